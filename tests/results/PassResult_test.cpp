// The pass-ticket results over a code-built layer: one row per sweep a pitch apart,
// the no-reward text, and the level-up popup over them for the levels the sweeps
// gained together.
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/screens/battle/LevelupPopupHandler.h"
#include "game/screens/battle/BattleRewardListHandler.h"
#include "game/screens/battle/MorvaPassBattleResultHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/widgets/UILabel.h"
#include "tests/popups/PopupsTestSupport.h"

namespace results_pass_result_test
{
namespace
{
using game::MorvaPassBattleResultHandler;
using game::MorvaPassBattleResultListItem;
using namespace popups_test;

// Feeds made-up stage results to the pass-ticket popup and reads back its rows, their reward lists
// and the level-up popup that may open above. SetUp builds the whole layer in code, including the
// row template that the popup copies for each result. Result makes the input, Show opens the popup
// and finds its handler in the popup stack, and Table20 gives the player a level where a test
// needs one. The derived fixture further down reuses all of this for the merging of rewards.
class PassResultTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        UseBundleTexts();
        m_Tables = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData({}));
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        m_Player = objrt::Handle<game::GamePlayer>(player);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
        // The layer: a list parent and the row template 40 high at (0, 60).
        Ref<VE::GameObject> root = Prefab("MorvaPassBattleResult");
        Ref<MorvaPassBattleResultHandler> handler = root->AddComponent<MorvaPassBattleResultHandler>();
        handler->m_battleResultListObject = Make("Rows", root);
        Ref<VE::GameObject> row = Make("Row", handler->m_battleResultListObject);
        // The first row is expected at the template's own position, and the later ones below it
        // with the same x of 5.
        row->get_transform()->set_localPosition(VE::Vector3(5, 60, 0));
        // The collider's height of 40 is the distance between rows that the first test expects.
        row->AddComponent<VE::BoxCollider>()->set_size(VE::Vector3(300, 40, 0));
        Ref<MorvaPassBattleResultListItem> item = row->AddComponent<MorvaPassBattleResultListItem>();
        item->goldLabel = Label(row, "Gold");
        item->xpLabel = Label(row, "Xp");
        // This field is a game object and not a label, so a row shows or hides the text by
        // switching the object.
        item->noRewardsLabel = Make("NoRewards", row);
        item->noRewardsLabel->AddComponent<game::UILabel>();
        item->rewardsListObject = Make("Rewards", row);
        Ref<game::BattleRewardListHandler> rewards = item->rewardsListObject->AddComponent<game::BattleRewardListHandler>();
        rewards->m_listItemTemplate = Make("ItemTemplate", item->rewardsListObject);
        rewards->m_listItemTemplate->AddComponent<game::BattleRewardMenuItemHandler>();
        // The template stays inactive, so it does not show up as a reward of its own.
        rewards->m_listItemTemplate->SetActive(false);
        handler->m_battleResultItemObject = row;
        // The level-up popup the results may open.
        Prefab("BattleRewardLevelupPopup")->AddComponent<game::LevelupPopupHandler>();
    }
    void TearDown() override
    {
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
        m_Player.Reset();
        m_Tables.Reset();
        PopupsFixture::TearDown();
    }
    // Experience is a tenth of the gold by integer division, so 120 gold gives 12. The flag adds
    // one material, 3021; without it the result holds no reward that would be listed.
    static Ref<game::StageResult> Result(int32_t gold, int32_t levels, bool item)
    {
        Ref<game::StageResult> result = objrt::New<game::StageResult>();
        result->gold = gold;
        result->exp = gold / 10;
        result->m_totalLevelGain = levels;
        if (item)
            result->material_ids->Add(3021);
        return result;
    }
    Ref<MorvaPassBattleResultHandler> Show(std::initializer_list<Ref<game::StageResult>> results)
    {
        Ref<MorvaPassBattleResultHandler::Results> list = objrt::New<MorvaPassBattleResultHandler::Results>();
        for (const Ref<game::StageResult>& r : results)
            list->Add(r);
        Popups()->ShowMorvaPassBattleResult(list);
        // The results' layer, under the level-up popup it may have opened.
        auto layers = Popups()->m_popupStack->ToArray();
        // The level-up popup may lie on the same stack, so the layers are searched for the one
        // holding this handler. Dead entries are skipped, and null comes back when none matches.
        for (int32_t i = 0; i < layers->Length(); ++i)
            if (Alive((*layers)[i]))
                if (Ref<MorvaPassBattleResultHandler> found =
                        (*layers)[i]->GetComponentInChildren<MorvaPassBattleResultHandler>())
                    return found;
        return nullptr;
    }

    // Twenty levels 100 experience apart and a player past them all: level 20.
    void Table20()
    {
        // Writes the rows as text, with a comma before each one but the first. Level 1 gets an
        // "xp" of 100 and level 20 gets 2000.
        std::string json = "{\"data\": {";
        for (int level = 1; level <= 20; ++level)
            json += (level > 1 ? ", \"" : "\"") + std::to_string(level) + "\": {\"_id\": " + std::to_string(level) +
                    ", \"xp\": " + std::to_string(level * 100) + ", \"st\": 20, \"si\": 0}";
        json += "}, \"key\": \"1\"}";
        m_Tables.Target()->PopulateTable(S("player_xp_data"),
                                         UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>());
        // 5000 is beyond the 2000 of the last row, so the player stands at level 20, the highest
        // in the table.
        m_Player.Target()->exp = 5000;
        ASSERT_EQ(m_Player.Target()->GetCurrentLevel(), 20);
    }

    objrt::Handle<game::GameMetaManager> m_Tables;
    objrt::Handle<game::GamePlayer> m_Player;
};

TEST_F(PassResultTest, ThreeSweepsMakeThreeRowsAPitchApartWithTheirFigures)
{
    Ref<MorvaPassBattleResultHandler> popup = Show({Result(150, 0, true), Result(120, 0, false), Result(90, 0, true)});
    ASSERT_TRUE(popup);
    // One ticket is counted for each result in the list.
    EXPECT_EQ(popup->m_passTicketUsed, 3);
    // The rows are fetched by index below, so a wrong count has to end the test here.
    ASSERT_EQ(popup->m_morvaPassBattleResultListItemsList->get_Count(), 3);
    EXPECT_FALSE(popup->m_battleResultItemObject->get_activeSelf()) << "the template is hidden";
    for (int32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        Ref<MorvaPassBattleResultListItem> row = popup->m_morvaPassBattleResultListItemsList->get_Item(i);
        // The rows stand at y = 60, 20 and -20, one collider height apart.
        EXPECT_EQ(row->get_transform()->get_localPosition(), VE::Vector3(5, 60 - 40.0f * i, 0));
        // Rows are named from 1, while the list is indexed from 0.
        EXPECT_EQ(objrt::ToUtf8(row->get_gameObject()->get_name()), std::to_string(i + 1));
        EXPECT_TRUE(objrt::ReferenceEquals(row->get_transform()->get_parent(),
                                           popup->m_battleResultListObject->get_transform()));
    }
    Ref<MorvaPassBattleResultListItem> second = popup->m_morvaPassBattleResultListItemsList->get_Item(1);
    EXPECT_EQ(Text(second->goldLabel), "120");
    EXPECT_EQ(Text(second->xpLabel), "12");
    EXPECT_TRUE(second->noRewardsLabel->get_activeSelf()) << "no shards, items or equipment";
    EXPECT_FALSE(second->rewardsListObject->get_activeSelf());
    EXPECT_FALSE(popup->m_morvaPassBattleResultListItemsList->get_Item(0)->noRewardsLabel->get_activeSelf());
    // A sweep's material is a row of its reward list, keyed as the reward scene keys it.
    Ref<MorvaPassBattleResultListItem> first = popup->m_morvaPassBattleResultListItemsList->get_Item(0);
    Ref<game::BattleRewardListHandler> rewards = first->rewardsListObject->GetComponent<game::BattleRewardListHandler>();
    // An ASSERT, because the next line takes the first created item.
    ASSERT_EQ(rewards->get_createdItems()->get_Count(), 1);
    EXPECT_EQ(objrt::ToUtf8(rewards->get_createdItems()->get_Item(0)->get_name()), "ItemOrEvo ID: 3021");
    EXPECT_TRUE(first->rewardsListObject->get_activeSelf());
    // The row without rewards has an empty list as well as a hidden one, so nothing from the first
    // row has spilled into it.
    EXPECT_EQ(second->rewardsListObject->GetComponent<game::BattleRewardListHandler>()->get_createdItems()->get_Count(), 0);
}

TEST_F(PassResultTest, TheLevelsTheSweepsGainedOpenTheLevelUpFromBeforeThem)
{
    // The player at level 20 after sweeps that gained 1 and 2 levels.
    Table20();
    Ref<MorvaPassBattleResultHandler> popup = Show({Result(10, 1, false), Result(10, 0, false), Result(10, 2, false)});
    ASSERT_TRUE(popup);
    // The gains of all sweeps are added: 1 + 0 + 2 = 3.
    EXPECT_EQ(popup->m_levelGainFromStage, 3);
    Ref<game::LevelupPopupHandler> levelup =
        OnlyLayer(Popups(), "BattleRewardLevelupPopup")->GetComponentInChildren<game::LevelupPopupHandler>();
    ASSERT_TRUE(levelup);
    EXPECT_EQ(levelup->m_currentPage, game::LevelupPopupHandler::Page::MorvaPass);
    // The old level is the current one less the total gain, 20 - 3 = 17. One popup covers all
    // sweeps, not one for each that gained a level.
    EXPECT_EQ(levelup->m_playerOldLevel, 17);
    EXPECT_EQ(levelup->m_playerNewLevel, 20);
}
}
}

namespace results_pass_result_test
{
namespace
{
// GoogleTest does not run the base fixture's tests again for a derived one; only the setup and the
// helpers are shared.
class PassRewardsTest : public PassResultTest
{
protected:
    // Turns each entry into "key type quantity", with the reward type as its number, in the
    // table's own order. The comparisons therefore check the order of the rewards as well as their
    // contents.
    static std::vector<std::string> Lines(const Ref<game::BattleRewardTable>& rewards)
    {
        std::vector<std::string> lines;
        for (auto entry : *rewards)
            lines.push_back(objrt::ToUtf8(entry.key) + " " + std::to_string(static_cast<int>(entry.value->m_rewardType)) +
                            " " + std::to_string(entry.value->m_itemQty));
        return lines;
    }
};

TEST_F(PassRewardsTest, ShardsMergeUnderTheUnitKeyWithTheirCountsAndWholeUnitsAreNoLine)
{
    // Two sweeps, each 3 shards of unit 7, a whole unit 9 and the same material twice.
    Ref<game::StageResult> first = Result(100, 0, true);
    // Result has already added 3021 once, so this second entry makes the quantity 2 under a single
    // key.
    first->material_ids->Add(3021);
    // The shard map is created here before use, while the material, unit and equipment lists are
    // filled without that step.
    first->unit_shards = objrt::New<game::StageResult::UnitShards>();
    first->unit_shards->set_Item(7u, 3);
    first->units->Add(9);
    first->equipments->Add(501);
    Ref<game::StageResult> second = Result(100, 0, false);
    second->unit_shards = objrt::New<game::StageResult::UnitShards>();
    second->unit_shards->set_Item(7u, 3);
    second->units->Add(9);
    // Both calls write into this one table, which is what lets the second sweep add to the first.
    Ref<game::BattleRewardTable> rewards = objrt::New<game::BattleRewardTable>();
    MorvaPassBattleResultListItem::AddStandardRewardToDictionary(first, rewards);
    // The three shards of unit 7 come first, then the material and the equipment. Unit 9 is in the
    // input but has no line.
    EXPECT_EQ(Lines(rewards), (std::vector<std::string>{"u_7 3 3", "i_3021 4 2", "w_501 5 1"}));
    MorvaPassBattleResultListItem::AddStandardRewardToDictionary(second, rewards);
    // The shards add up to 3 + 3 = 6 under the same key. The second sweep brings no material or
    // equipment, so those lines stay as they were.
    EXPECT_EQ(Lines(rewards), (std::vector<std::string>{"u_7 3 6", "i_3021 4 2", "w_501 5 1"}));

    // A sweep's row lists those lines: the shards with the shard glyph, no whole unit.
    Ref<MorvaPassBattleResultHandler> popup = Show({first});
    ASSERT_TRUE(popup);
    Ref<game::BattleRewardListHandler> list = popup->m_morvaPassBattleResultListItemsList->get_Item(0)
                                                  ->rewardsListObject->GetComponent<game::BattleRewardListHandler>();
    std::vector<std::string> names;
    for (int32_t i = 0; i < list->get_createdItems()->get_Count(); ++i)
        names.push_back(objrt::ToUtf8(list->get_createdItems()->get_Item(i)->get_name()));
    // Each kind of reward has its own name prefix, and the rows keep the order of the table:
    // shards, material, equipment.
    EXPECT_EQ(names, (std::vector<std::string>{"Unit ID: 7", "ItemOrEvo ID: 3021", "Equipment ID: 501"}));
}
}
}
