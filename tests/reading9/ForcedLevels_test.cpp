// The battle result's forced level-up: the player's unit of the row's kind rises six
// levels, held at the player's own level.
#include "game/battle/data/UnitDefinitions.h"
#include "game/data/player/WaveData.h"
#include "game/data/player/units/UnitsTestSupport.h"
#include "game/screens/battle/BattleRewardListHandler.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace units_test;
using game::Unit;

class ForcedLevelsTest : public UnitsFixture
{
protected:
    void SetUp() override
    {
        UnitsFixture::SetUp();
        Populate("unit_data", Rows({{3, R"("br": 3)"}}));
        // Unit level i ends at 100 i experience; the player stands at level `playerLevel`.
        std::string units = R"({"key": "1", "data": {)";
        for (int i = 1; i <= 12; ++i)
            units += (i > 1 ? "," : "") + std::string("\"") + std::to_string(i) + "\": {\"_id\": " +
                     std::to_string(i) + ", \"exp\": " + std::to_string(100 * i) + "}";
        Populate("unit_xp_data", units + "}}");
    }
    void PlayerAtLevel(int level)
    {
        std::string levels = R"({"key": "1", "data": {)";
        for (int i = 1; i <= 10; ++i)
            levels += (i > 1 ? "," : "") + std::string("\"") + std::to_string(i) + "\": {\"_id\": " +
                      std::to_string(i) + ", \"xp\": " + std::to_string(10 * i) + ", \"st\": 15}";
        Populate("player_xp_data", levels + "}}");
        Player()->set_exp(level >= 10 ? 1000 : 10 * level);
        ASSERT_EQ(Player()->GetCurrentLevel(), level);
    }
    Ref<Unit> Owned(uint32_t kind)
    {
        Ref<Unit> unit = objrt::New<Unit>(kind);
        unit->set_ID(Player()->get_GetUniqueID());
        unit->is_aquired = true;
        Player()->units->Add(String::NewUtf8(std::to_string(unit->get_ID())), unit);
        return unit;
    }
};

TEST_F(ForcedLevelsTest, TheRowsUnitRisesSixLevelsUpToThePlayersLevel)
{
    PlayerAtLevel(10);
    Ref<Unit> owned = Owned(3u);
    ASSERT_EQ(owned->GetCurrentLevel(), 1);
    // The row's data names the kind through a unit of its own.
    Ref<game::UnitData> data = objrt::New<game::UnitData>();
    data->set_unit(objrt::New<Unit>(3u));
    Ref<VantaEngine::GameObject> holder = objrt::New<VantaEngine::GameObject>(String::NewUtf8("Row"));
    Ref<game::BattleResultUnitItemHandler> row = holder->AddComponent<game::BattleResultUnitItemHandler>();
    row->ForceUnitLevelup(data);
    EXPECT_EQ(owned->GetCurrentLevel(), 7);
    row->ForceUnitLevelup(data);
    // Held at the player's level 10.
    EXPECT_EQ(owned->GetCurrentLevel(), 10);
    // A kind the player does not own changes nothing.
    Ref<game::UnitData> other = objrt::New<game::UnitData>();
    other->set_unit(objrt::New<Unit>(9u));
    row->ForceUnitLevelup(other);
    EXPECT_EQ(owned->GetCurrentLevel(), 10);
}
}
