#pragma once
// The achievements screen's tests against the development server on 127.0.0.1 with the
// shipped seed: the bundle's texts, the screen's master tables (and any a test adds), its
// prefabs, no achievement records, and the screen's state back at its start around each test.
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/screens/menus/AchievementLayerHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/ui/lists/AchievementListItem.h"
#include "tests/popups/PopupsTestSupport.h"

namespace achievements_test
{
using namespace popups_test;

class AchievementsFixture : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        if (!StartServerWithTexts())
            return;
        m_Meta = game_test::InstallMasterData(
            {"items_data", "evo_material_list", "unit_data", "unit_stats", "player_xp", "player_xp_data", "dungeon_stats"},
            VANTA_DEVSERVER_SEEDS "/masterdata");
        AddTables();
        UseBundlePrefabs({"uilayers/achievementlayer", "uilayers/achievementinfopopup", "uilayers/general_infopopup",
                          "persistent/blocking"});
        Reset();
        Player()->achievementMGR->m_achievements = objrt::New<game::AchievementManager::Achievements>();
    }
    void TearDown() override
    {
        Reset();
        PopupsFixture::TearDown();
    }
    // Master tables beside the seed's, in m_Meta before the prefabs load.
    virtual void AddTables() {}
    static void Reset()
    {
        game::AchievementLayerHandler::S() = game::AchievementLayerHandler::Statics{};
        game::AchievementListItem::S() = game::AchievementListItem::Statics{};
    }
    Ref<game::GameMetaManager> m_Meta;
};
} // namespace achievements_test
