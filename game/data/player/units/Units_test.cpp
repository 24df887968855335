// The player's units: levels over the experience table, the player-level cap,
// shard amounts, the reward rule, summoning, and the duplicate conversion.
#include "game/data/player/units/UnitsTestSupport.h"
#include "game/tutorial/TutorialService.h"

namespace
{
using namespace units_test;
using game::GamePlayer;
using game::GameUtility;
using game::Unit;
using game::UnitType;

// Levels 1 to `count` end at 100, 200, ... experience.
std::string EvenLevels(int count)
{
    std::string json = R"({"key": "1", "data": {)";
    for (int i = 1; i <= count; ++i)
        json += (i > 1 ? "," : "") + std::string("\"") + std::to_string(i) + "\": {\"_id\": " + std::to_string(i) +
                ", \"exp\": " + std::to_string(100 * i) + "}";
    return json + "}}";
}

class UnitsTest : public UnitsFixture
{
protected:
    void SetUp() override
    {
        UnitsFixture::SetUp();
        // Kinds 1, 2 and 3 of base rarities 1, 2 and 3; kind 4 of rarity 7.
        Populate("unit_data", Rows({{1, R"("br": 1)"}, {2, R"("br": 2)"}, {3, R"("br": 3)"}, {4, R"("br": 7)"}}));
    }
    Ref<Unit> Stored(uint32_t kind, int32_t exp, int32_t shards)
    {
        Ref<Unit> unit = objrt::New<Unit>(kind);
        unit->set_ID(Player()->get_GetUniqueID());
        unit->exp = exp;
        unit->shard_count = shards;
        unit->is_aquired = true;
        Player()->units->Add(String::NewUtf8(std::to_string(unit->get_ID())), unit);
        return unit;
    }
};

TEST_F(UnitsTest, LevelsFollowTheExperienceTable)
{
    struct Case
    {
        const char* table;
        int32_t exp;
        int32_t level;
    };
    const std::string full = Rows({{1, R"("exp": 100)"}, {2, R"("exp": 250)"}, {3, R"("exp": 500)"}});
    const std::string gap = Rows({{1, R"("exp": 100)"}, {3, R"("exp": 500)"}});
    const std::string empty = R"({"key": "1", "data": {}})";
    // Thresholds out of order: a level counts when its own threshold exceeds the amount.
    const std::string unordered = Rows({{1, R"("exp": 100)"}, {2, R"("exp": 50)"}, {3, R"("exp": 500)"}});
    const std::pair<const std::string*, Case> cases[] = {
        {&full, {"1 2 3", 99, 1}},   {&full, {"1 2 3", 100, 2}}, {&full, {"1 2 3", 250, 3}},
        {&full, {"1 2 3", 10000, 3}}, {&gap, {"1 3", 150, 3}},   {&empty, {"empty", 50, 0}},
        {&unordered, {"100 50 500", 70, 1}}, {&unordered, {"100 50 500", 120, 3}}, {&full, {"1 2 3 again", 120, 2}},
    };
    for (const auto& [json, c] : cases)
    {
        Populate("unit_xp_data", *json);
        Ref<Unit> unit = objrt::New<Unit>(3u);
        unit->exp = c.exp;
        EXPECT_EQ(unit->GetCurrentLevel(), c.level) << c.table << " at " << c.exp;
    }
    // A kind without a "unit_data" record is level 1 whatever the table.
    EXPECT_EQ(objrt::New<Unit>(9u)->GetCurrentLevel(), 1);
}

TEST_F(UnitsTest, ExperienceIsHeldAtThePlayersLevel)
{
    Populate("unit_xp_data", EvenLevels(12));
    std::string levels = R"({"key": "1", "data": {)";
    for (int i = 1; i <= 10; ++i)
        levels += (i > 1 ? "," : "") + std::string("\"") + std::to_string(i) + "\": {\"_id\": " + std::to_string(i) +
                  ", \"xp\": " + std::to_string(10 * i) + ", \"st\": 15}";
    Populate("player_xp_data", levels + "}}");
    Player()->set_exp(1000);
    ASSERT_EQ(Player()->GetCurrentLevel(), 10);

    Ref<Unit> unit = objrt::New<Unit>(3u);
    EXPECT_FALSE(unit->AddXP(1150));
    // Enough for level 12; the unit stops one short of level 10's end.
    EXPECT_EQ(unit->exp, 999);
    EXPECT_EQ(unit->GetCurrentLevel(), 10);
    // Below the cap the experience is added as given.
    Ref<Unit> small = objrt::New<Unit>(3u);
    small->AddXP(250);
    EXPECT_EQ(small->exp, 250);
    EXPECT_EQ(small->GetCurrentLevel(), 3);
}

TEST_F(UnitsTest, ShardAmountsAndTheRewardRule)
{
    EXPECT_EQ(GameUtility::GetShardAmount(1u), 7);
    EXPECT_EQ(GameUtility::GetShardAmount(2u), 18);
    EXPECT_EQ(GameUtility::GetShardAmount(3u), 30);
    EXPECT_EQ(GameUtility::GetShardAmount(4u), 0);
    EXPECT_EQ(GameUtility::GetShardAmount(9u), 0);
    EXPECT_EQ(GameUtility::GetShardAmount(Ref<Unit>()), 0);
    EXPECT_EQ(objrt::New<Unit>(4u)->get_ShardToSummon(), 160);
    EXPECT_EQ(objrt::New<Unit>(9u)->get_ShardToSummon(), 0);

    // A kind held only as shards becomes owned, keeping its shards.
    Ref<Unit> shards = Player()->AddUnitShard(3u, 5);
    EXPECT_EQ(shards->get_ID(), 1001u);
    EXPECT_FALSE(shards->is_aquired);
    Ref<Unit> owned = Player()->AddUnit(3u, false, false);
    EXPECT_EQ(owned.Raw(), shards.Raw());
    EXPECT_TRUE(owned->is_aquired);
    EXPECT_EQ(owned->shard_count, 5);
    EXPECT_EQ(Player()->units->get_Count(), 1);
    EXPECT_TRUE(Player()->IsUnitExist(3u, UnitType::FULL_UNIT));
    EXPECT_FALSE(Player()->IsUnitExist(1u, UnitType::ALL));
}

TEST_F(UnitsTest, EnoughShardsQueueTheSummonPoint)
{
    [[maybe_unused]] Ref<game::TutorialService> tutorial = UlviBase::Service::Get<game::TutorialService>();
    Ref<Unit> unit = Player()->AddUnitShard(1u, 10);
    EXPECT_TRUE(unit->get_isCanSummon());
    EXPECT_EQ(record_test::Values(Player()->tutorialTriggerList), std::vector<int32_t>{22});
    EXPECT_EQ(Player()->GetSetting(String::NewUtf8("tutorial_summon_trigger_unitid")), 1);
    // A completed point is neither queued again nor given a new unit.
    Player()->tutorialTriggerList->Clear();
    Player()->SaveSetting(String::NewUtf8("tutorial_trigger_point_22"), 1);
    Player()->AddUnitShard(2u, 20);
    EXPECT_EQ(Player()->tutorialTriggerList->get_Count(), 0);
    EXPECT_EQ(Player()->GetSetting(String::NewUtf8("tutorial_summon_trigger_unitid")), 1);
}

TEST_F(UnitsTest, SummoningAMissingUnitGivesNoneYetMarksTheState)
{
    Player()->set_IsDirty(false);
    EXPECT_FALSE(Player()->SummonUnit(77u));
    EXPECT_TRUE(Player()->get_IsDirty());

    Ref<Unit> unit = Player()->AddUnitShard(2u, 25);
    Ref<Unit> summoned = Player()->SummonUnit(unit->get_ID());
    EXPECT_TRUE(summoned->is_aquired);
    EXPECT_EQ(summoned->shard_count, 5);
}

TEST_F(UnitsTest, DuplicatesLeaveTheHighestLevelHoldingTheOthersShards)
{
    Populate("unit_xp_data", EvenLevels(12));
    // Three of kind 3 at levels 5, 9 and 7.
    Stored(3u, 450, 2);
    Ref<Unit> nine = Stored(3u, 850, 2);
    Stored(3u, 650, 2);
    // Two of kind 1 at one level: the higher rarity stays.
    Stored(1u, 150, 0);
    Ref<Unit> rarer = Stored(1u, 150, 0);
    rarer->rarity = 2;
    // Two of kind 2 alike in level and rarity: the first in the map stays.
    Ref<Unit> first = Stored(2u, 50, 0);
    Stored(2u, 50, 0);
    Stored(4u, 0, 0);
    EXPECT_TRUE(Player()->IsDuplicateUnit(3u));
    EXPECT_FALSE(Player()->IsDuplicateUnit(4u));

    Player()->GiveDuplicateUnitShard();
    EXPECT_EQ(Player()->units->get_Count(), 4);
    EXPECT_EQ(Player()->GetUnitByMetaId(3u).Raw(), nine.Raw());
    EXPECT_EQ(nine->shard_count, 2 + 30 + 30);
    EXPECT_EQ(Player()->GetUnitByMetaId(1u).Raw(), rarer.Raw());
    EXPECT_EQ(rarer->shard_count, 7);
    EXPECT_EQ(Player()->GetUnitByMetaId(2u).Raw(), first.Raw());
    EXPECT_EQ(first->shard_count, 18);
    EXPECT_EQ(Player()->GetDuplicateUnitList()->get_Count(), 0);
}

TEST_F(UnitsTest, TheDuplicateStatusIsASetting)
{
    EXPECT_FALSE(Player()->GetDuplicateUnitCompleteStatus());
    Player()->SaveSetting(String::NewUtf8("duplicate-unit-status"), 2);
    EXPECT_FALSE(Player()->GetDuplicateUnitCompleteStatus());
    Player()->set_IsDirty(false);
    Player()->SetDuplicateUnitCompleteStatus();
    EXPECT_TRUE(Player()->GetDuplicateUnitCompleteStatus());
    EXPECT_TRUE(Player()->get_IsDirty());
    EXPECT_EQ(Player()->GetSetting(String::NewUtf8("duplicate-unit-status")), 1);
}
}
