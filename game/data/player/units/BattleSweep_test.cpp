// Finishing a cleared quest with pass tickets: each ticket's result from the
// quest's rewards, its ticket loot and a gold bonus, granted by the caller.
#include "api/bindings/ApiBindings.h"
#include "game/base/GameLoader.h"
#include "game/data/player/units/UnitsTestSupport.h"

namespace
{
using namespace units_test;
using game::BattleData;
using game::GameUtility;

int g_SweepPosts = 0;
void CountSweepPost() { ++g_SweepPosts; }

class SweepTest : public UnitsFixture
{
protected:
    void SetUp() override
    {
        UnitsFixture::SetUp();
        g_SweepPosts = 0;
        Populate("dungeon_stats", Rows({{5, R"("mr": 50, "lr": 60, "tl": 61, "dt": 1, "gg": 150, "pe": 20, "ue": 40)"}}));
        Populate("dungeon_battle_group", Rows({{1, R"("gi": 50, "mq": 1, "ch": 1, "rl": 101)"},
                                               {2, R"("gi": 50, "mq": 2, "ch": 1, "rl": 101)"},
                                               {3, R"("gi": 50, "mq": 3, "ch": 1, "rl": 101)"}}));
        Populate("mob_group_data", Rows({{1, R"("gi": 101, "mp": 1, "mt": 1, "mi": 11)"}}));
        // The ticket loot: two pieces of item 700, two shards of unit 3, 5 gold,
        // and nothing of a diamond.
        Populate("loot_data", Rows({{1, R"("ri": 61, "t": 4, "li": 700, "qr": "2;2", "ch": 100)"},
                                    {2, R"("ri": 61, "t": 3, "li": 3, "qr": "2;2", "ch": 100)"},
                                    {3, R"("ri": 61, "t": 2, "li": 0, "qr": "5;5", "ch": 100)"},
                                    {4, R"("ri": 61, "t": 5, "li": 800, "qr": "0;0", "ch": 100)"},
                                    {5, R"("ri": 61, "t": 1, "li": 0, "qr": "9;9", "ch": 100)"}}));
        Populate("game_variables", Rows({{2, R"("v": "10")"}, {3, R"("v": "20")"}}));
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->postingToS3RestrictionCheck =
            objrt::NewDelegate<UlviBase::PostingToS3RestrictionCheck>(&CountSweepPost);
    }
    void TearDown() override
    {
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->postingToS3RestrictionCheck = nullptr;
        UnitsFixture::TearDown();
    }
};

TEST_F(SweepTest, ATicketsResultHoldsTheQuestsRewardsLootAndBonus)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u})
    {
        ::ReseedScriptRandomForTests(seed);
        Ref<BattleData> battle = Player()->GetBattleForQuest(5u, true);
        // Each wave's mob carries one drop.
        for (Ref<game::WaveData> wave : *battle->waves)
            wave->mobUnits->get_Item(0)->reward_item = objrt::New<game::RewardItem>(4, 701u);
        Ref<game::StageResult> result = battle->FinishBattleByPass();
        EXPECT_GE(result->gold, 150 + 15 + 5) << seed;
        EXPECT_LE(result->gold, 150 + 30 + 5) << seed;
        EXPECT_EQ(result->exp, 20);
        EXPECT_EQ(result->unitExp, 40);
        EXPECT_EQ(record_test::Values(result->material_ids), (std::vector<int32_t>{700, 700}));
        EXPECT_EQ(result->equipments->get_Count(), 0);
        ASSERT_TRUE(result->unit_shards);
        EXPECT_EQ(result->unit_shards->get_Item(3u), 2);
        // The first two waves' drops under 1, the third's under 2.
        EXPECT_EQ(battle->curr_wave, 3);
        EXPECT_EQ(battle->drop_items->get_Item(1)->get_Count(), 2);
        EXPECT_EQ(battle->drop_items->get_Item(2)->get_Count(), 1);
    }
}

// A drop whose count, read from master data or a server answer, is beyond any real
// drop is cut to 10000 pieces instead of growing the result without bound.
class SweepDropBoundTest : public SweepTest
{
};

TEST_F(SweepDropBoundTest, AHugeDropIsCutToTheBound)
{
    Populate("loot_data", Rows({{1, R"("ri": 61, "t": 4, "li": 700, "qr": "2000000000;2000000000", "ch": 100)"},
                                {2, R"("ri": 61, "t": 5, "li": 800, "qr": "3;3", "ch": 100)"}}));
    Ref<BattleData> battle = Player()->GetBattleForQuest(5u, true);
    Ref<game::StageResult> result = battle->FinishBattleByPass();
    EXPECT_EQ(result->material_ids->get_Count(), 10000);
    EXPECT_EQ(result->equipments->get_Count(), 3);
    Ref<game::StageResult> direct = objrt::New<game::StageResult>();
    Ref<game::RewardItem> item = objrt::New<game::RewardItem>(5, 801u);
    item->set_Quantity(2147483647);
    battle->AddRewardInResult(direct, item);
    EXPECT_EQ(direct->equipments->get_Count(), 10000);
    item->set_Quantity(4);
    battle->AddRewardInResult(direct, item);
    EXPECT_EQ(direct->equipments->get_Count(), 10004);
}

TEST_F(SweepTest, TheBonusDropsFractionsAndAReversedRangeGivesTheMinimum)
{
    EXPECT_EQ(BattleData::PassGoldBonus(150, 3, 3), 4);
    EXPECT_EQ(BattleData::PassGoldBonus(150, 10, 10), 15);
    EXPECT_EQ(BattleData::PassGoldBonus(150, 5, 2), 7);
    EXPECT_EQ(BattleData::PassGoldBonus(150, 0, 0), 0);
}

TEST_F(SweepTest, TwoTicketsGiveTwoResultsEachGrantedAndPosted)
{
    Ref<game::Unit> member = Player()->AddUnit(11u, false, false);
    Player()->formations->get_Item(0)->set_Item(0, static_cast<int32_t>(member->get_ID()));
    Ref<BattleData> first = Player()->GetBattleForQuest(5u, true);
    uint32_t gold = Player()->GetGold();
    Ref<GameUtility::StageResults> results = GameUtility::FinishBattleByPass(first, 2);
    ASSERT_EQ(results->get_Count(), 2);
    Ref<BattleData> second = Player()->battleData;
    EXPECT_NE(second.Raw(), first.Raw());
    int32_t earned = 0;
    for (Ref<game::StageResult> result : *results)
    {
        Player()->battleData->SetLastStageResult(result, false);
        Player()->battleData->GiveEndBattleReward(true);
        earned += result->gold;
    }
    EXPECT_EQ(g_SweepPosts, 2);
    EXPECT_EQ(Player()->GetGold(), gold + static_cast<uint32_t>(earned));
    EXPECT_EQ(Player()->GetItemFromInventory(700u)->amount, 4);
    // A sweep gives the squad no experience.
    EXPECT_EQ(member->exp, 0);
}
}

namespace
{
class SweepCurrentBattleTest : public SweepTest
{
};

// One ticket: the result comes from the battle handed in, and the player's current
// battle is then a fresh pass battle of the same quest; every ticket gives a result.
TEST_F(SweepCurrentBattleTest, OneTicketLeavesAFreshPassBattleOfTheSameQuestInPlace)
{
    Ref<game::Unit> member = Player()->AddUnit(11u, false, false);
    Player()->formations->get_Item(0)->set_Item(0, static_cast<int32_t>(member->get_ID()));
    Ref<BattleData> first = Player()->GetBattleForQuest(5u, true);
    Ref<GameUtility::StageResults> results = GameUtility::FinishBattleByPass(first, 1);
    ASSERT_EQ(results->get_Count(), 1);
    EXPECT_EQ(first->curr_wave, 3);
    Ref<BattleData> current = Player()->battleData;
    ASSERT_TRUE(current);
    EXPECT_NE(current.Raw(), first.Raw());
    EXPECT_EQ(current->qid, 5u);
    EXPECT_TRUE(current->m_bPassTicket);

    Ref<BattleData> again = Player()->GetBattleForQuest(5u, true);
    EXPECT_EQ(GameUtility::FinishBattleByPass(again, 3)->get_Count(), 3);
    EXPECT_NE(Player()->battleData.Raw(), again.Raw());
}
}
