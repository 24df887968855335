// Zone progress, refills, stage results, the day's gem conversions, and the news
// and arena records the answers are read into.
#include "game/base/Json.h"
#include "game/battle/data/Squad.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/data/player/services/ServicesTestSupport.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/data/records/QuestLevelRecords.h"

namespace
{
using namespace services_test;
using game::GemConversionData;
using game::ParentZone;

// The rows filled in SetUp are the world of the zone tests: quest ids 11, 12, 21 and 31 have a
// record, while an id such as 99 stands for a quest without one. Changing a row here changes what
// several tests below expect.
class ZoneRecordsTest : public ServicesFixture
{
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        // Zone 1000: level 1 nodes 1 and 2, level 2 node 1, and a quest of zone 2000.
        Populate("parent_zone", Rows({{1000, ""}}));
        // Quest 31 has the same level and node as quest 11 and differs in its zone alone, so a
        // lookup that forgot to compare "pzid" would bring 31 into the lists expected below.
        Populate("level_stats", Rows({{11, R"("pzid": 1000, "lvid": 1, "nid": 1)"},
                                      {12, R"("pzid": 1000, "lvid": 1, "nid": 2)"},
                                      {21, R"("pzid": 1000, "lvid": 2, "nid": 1)"},
                                      {31, R"("pzid": 2000, "lvid": 1, "nid": 1)"}}));
    }
    // A null list gives an empty vector, so a missing list fails the comparison with its ids
    // instead of crashing. It also means null and empty look alike here, so a test for null has to
    // look at the list itself.
    static std::vector<uint32_t> Ids(const Ref<game::MParentZone::Levels>& levels)
    {
        std::vector<uint32_t> ids;
        for (int32_t i = 0; levels && i < levels->get_Count(); ++i)
            ids.push_back(levels->get_Item(i)->get_ID());
        return ids;
    }
};

TEST_F(ZoneRecordsTest, TheReachedQuestOnlyMovesForward)
{
    Ref<ParentZone> zone = objrt::New<ParentZone>(1000u);
    zone->ChangeQuestID(12);
    EXPECT_EQ(zone->reached_quest_id, 12u);
    struct Case
    {
        const char* what;
        uint32_t quest;
        uint32_t reached;
    };
    // The rows run in order on one zone and build on each other: the reached quest stays 12 for
    // three rows, the fourth raises it to 21, and the last tries 12 against that 21. Reordering
    // them changes the expected values.
    const Case cases[] = {
        {"an earlier node of the level", 11, 12},
        {"a quest without record", 99, 12},
        {"the same quest", 12, 12},
        {"the next level", 21, 21},
        {"an earlier level", 12, 21},
    };
    for (const Case& c : cases)
    {
        // The 5 is a marker that no row uses. It is written again before each call, so a 5
        // afterwards shows that ChangeQuestID left the current quest alone.
        zone->curr_quest_id = 5;
        zone->ChangeQuestID(c.quest);
        EXPECT_EQ(zone->reached_quest_id, c.reached) << c.what;
        // A quest that is accepted becomes the current one too, even when it equals the reached
        // quest: 12 against 12 gives 12. A refused one, such as 11 against 12, leaves both fields
        // as they were.
        EXPECT_EQ(zone->curr_quest_id, c.reached == c.quest ? c.quest : 5u) << c.what;
    }
    // Entering a quest keeps the cached record until the quest moves.
    zone->curr_quest_id = 0;
    ASSERT_TRUE(zone->GetLevelStats());
    EXPECT_EQ(zone->GetLevelStats()->get_ID(), 21u);
    // Entering quest 11 does not reread the level record, so GetLevelStats still answers 21.
    // RefreshMeta has to follow before the record matches the quest entered.
    zone->EnterIntoQuest(11);
    EXPECT_EQ(zone->GetLevelStats()->get_ID(), 21u);
    zone->RefreshMeta();
    EXPECT_EQ(zone->GetLevelStats()->get_ID(), 11u);
    // With false the list holds the quests of level 1, where the quest just entered lies; with
    // true it holds those of both levels of the zone.
    EXPECT_EQ(Ids(zone->GetZoneQuests(false)), (std::vector<uint32_t>{11, 12}));
    EXPECT_EQ(Ids(zone->GetZoneQuests(true)), (std::vector<uint32_t>{11, 12, 21}));

    // The field is written directly because ChangeQuestID would refuse to go back from 21 to 11.
    zone->reached_quest_id = 11;
    // The list ends with the reached quest itself. At 11 the next node of the same level, 12, is
    // still locked; at 21 both nodes of level 1 are open as well.
    EXPECT_EQ(Ids(zone->GetUnlockedQuests()), (std::vector<uint32_t>{11}));
    zone->reached_quest_id = 21;
    EXPECT_EQ(Ids(zone->GetUnlockedQuests()), (std::vector<uint32_t>{11, 12, 21}));
    zone->reached_quest_id = 99;
    // A reached quest without a record gives a null list rather than an empty one, so callers have
    // to check before they loop.
    EXPECT_FALSE(zone->GetUnlockedQuests());
}

TEST_F(ZoneRecordsTest, ARefillCountsWholeStepsAndKeepsTheRest)
{
    Ref<game::TimeBasedResource> energy = Player()->GetTimeBasedResource(String::NewUtf8("energy"));
    energy->fill_time = 300;
    energy->value = 10;
    energy->max_value = 15;
    energy->last_save_time = kStart;
    // 1000 seconds at 300 a step make three whole steps, 10 + 3 = 13, with 100 seconds left over.
    // The maximum of 15 is not reached, so it plays no part here.
    Now() = kStart + 1000;
    EXPECT_EQ(energy->get_Value(), 13);
    // Reading the value moves the save time forward by the 900 seconds used, not up to now. The
    // 100 seconds left plus the next 200 then complete a fourth step; saving the present time
    // would have lost them.
    EXPECT_DOUBLE_EQ(energy->last_save_time, Now() - 100);
    Now() += 200;
    EXPECT_EQ(energy->get_Value(), 14);
}

TEST_F(ZoneRecordsTest, StageResultsAddTheRewardAndReadTheDungeon)
{
    Ref<game::StageResult> result = objrt::New<game::StageResult>();
    Ref<game::MLevelReward> reward =
        UlviBase::Json::Read<game::MLevelReward>(R"({"coins": 50, "dia": 2, "un1": 0, "un2": 7, "un3": 0})");
    ASSERT_TRUE(reward);
    // Adding the same reward twice shows that amounts are summed, 50 + 50 and 2 + 2, while units
    // are appended one by one, giving 7 twice. The unit fields that hold 0 add no entry.
    result->AddRewardFromData(reward);
    result->AddRewardFromData(reward);
    EXPECT_EQ(result->gold, 100);
    EXPECT_EQ(result->primary_currency, 4);
    EXPECT_EQ(record_test::Values(result->units), (std::vector<int32_t>{7, 7}));
    // This result has been given rewards but no dungeon, and its questions about the dungeon then
    // answer 0 or false.
    EXPECT_EQ(result->GetNextUnlockedLocationID(), 0u);
    EXPECT_FALSE(result->IsBigNodeDungeon());
    EXPECT_FALSE(result->IsEvent());
}

TEST_F(ZoneRecordsTest, GemConversionsCountPerServerDay)
{
    Populate("vip_info", Rows({{1, R"("gcl": 2)"}}));
    // The gem price comes from the row of the next conversion: 10 for the first, 20 for the
    // second. After two conversions there is no third row, and GetGem answers 0.
    Populate("gold_conversion_draw", Rows({{1, R"("gm": 10)"}, {2, R"("gm": 20)"}}));
    Player()->vip_rank = 0;
    Ref<GemConversionData> gems = Player()->gem_conversion;
    Now() = kStart + 86400 - 10; // 23:59:50 UTC
    EXPECT_TRUE(gems->IsNewDay());
    EXPECT_EQ(gems->GetRemainingConversions(), 2);
    // Once the remaining count has been read the day no longer counts as new. Code that wants to
    // react to the change of day has to ask before it reads the count.
    EXPECT_FALSE(gems->IsNewDay());
    EXPECT_EQ(gems->GetGem(), 10);
    uint32_t gold = Player()->GetGold();
    EXPECT_TRUE(gems->ConvertGemToGoldGains(500));
    EXPECT_EQ(gems->GetGem(), 20);
    EXPECT_TRUE(gems->ConvertGemToGoldGains(500));
    EXPECT_TRUE(gems->HasConvertLimitReachForTheDay());
    // The third conversion exceeds the limit of 2. It answers false and pays nothing, so the gold
    // stands at two times 500 above the start.
    EXPECT_FALSE(gems->ConvertGemToGoldGains(500));
    EXPECT_EQ(Player()->GetGold(), gold + 1000);
    EXPECT_EQ(gems->GetGem(), 0);
    EXPECT_EQ(gems->GetShard(), 0);
    // The server clock's midnight starts a new count, the device's does not.
    Player()->set_server_time_difference(-20);
    // The device clock is 5 seconds past midnight, but with the difference of -20 the server's is
    // at 23:59:45, still the day of the two conversions. Setting the difference to 0 brings the
    // server past midnight too.
    Now() = kStart + 86400 + 5;
    EXPECT_FALSE(gems->IsNewDay());
    Player()->set_server_time_difference(0);
    EXPECT_TRUE(gems->IsNewDay());
    EXPECT_EQ(gems->GetRemainingConversions(), 2);
    EXPECT_EQ(gems->m_vipLevelDuringConvert, -1);
    // A VIP rank without record allows none.
    Player()->vip_rank = 3;
    EXPECT_EQ(gems->GetRemainingConversions(), 0);
}

TEST_F(ZoneRecordsTest, NewsTimingAndTheReadList)
{
    // The second item has nothing but its id. It is there for the read list, where marking item 4
    // must leave item 5 new.
    Ref<game::ServerNewsData> answer = UlviBase::Json::Read<game::ServerNewsData>(
        R"({"news_list": [{"news_id": 4, "time": 100.0, "expire_time": 200.0, "title": "A"}, {"news_id": 5}]})");
    ASSERT_TRUE(answer && answer->news_list && answer->news_list->get_Count() == 2);
    Ref<game::NewsData> news = answer->news_list->get_Item(0);
    // Both ends are excluded from the current span: at 100 and at 200 the item is not current. The
    // end belongs to the expired side, so at exactly 200 it is expired.
    EXPECT_FALSE(news->IsCurrent(100.0));
    EXPECT_TRUE(news->IsCurrent(150.0));
    EXPECT_FALSE(news->IsCurrent(200.0));
    EXPECT_TRUE(news->IsExpired(200.0));
    EXPECT_FALSE(news->IsExpired(199.5));
    EXPECT_TRUE(news->IsNew());
    // The item holds no read flag of its own. IsNew looks into the player's list at each call, so
    // adding the id changes the answer at once, and a null list counts as nothing read.
    Player()->newsReadList->Add(4);
    EXPECT_FALSE(news->IsNew());
    EXPECT_TRUE(answer->news_list->get_Item(1)->IsNew());
    Player()->newsReadList = nullptr;
    EXPECT_TRUE(news->IsNew());
}

// The time left on a news item is a span between the two local date-times.
class NewsTimeLeftTest : public ZoneRecordsTest
{
};

TEST_F(NewsTimeLeftTest, TheSpanToTheEndIsWholeMillisecondsAndNegativeOnceEnded)
{
    Ref<game::NewsData> news = UlviBase::Json::Read<game::NewsData>(R"({"news_id": 4, "time": 100.0, "expire_time": 200.0})");
    ASSERT_TRUE(news);
    System::TimeSpan left = news->GetTimeLeft(150.0);
    EXPECT_EQ(left.get_Ticks(), 50 * System::TimeSpan::TicksPerSecond);
    EXPECT_EQ(news->GetTimeLeft(200.0).get_Ticks(), 0);
    // A quarter of a second has an exact binary form, so 200 - 200.25 gives exactly -250
    // milliseconds and the ticks can be compared for equality.
    EXPECT_EQ(news->GetTimeLeft(200.25).get_Ticks(), -250 * System::TimeSpan::TicksPerMillisecond);
    EXPECT_EQ(news->GetTimeLeft(86400.0 + 200.0).get_Days(), -1);
}

TEST_F(ZoneRecordsTest, OpponentSquadsFromTheArenaAnswer)
{
    // The three opponents cover a formation without units, a formation with two units in slots 0
    // and 2, and no formation at all.
    Ref<game::PVPData> arena = UlviBase::Json::Read<game::PVPData>(R"({"erc": 2, "matching_list": [
        {"name": "Ann", "opponent_formation": {"current_formation_units": [], "leader_id": 3}},
        {"name": "Bo", "opponent_formation": {"current_formation_units": [{"_id": 3, "unit_id": 1001}, {"_id": 4, "unit_id": 1002}],
                                               "leader_id": 4, "current_formation": [3, 0, 4, 0, 0, 0]}},
        {"name": "Cy"}]})");
    ASSERT_TRUE(arena && arena->matching_list && arena->matching_list->get_Count() == 3);
    EXPECT_EQ(arena->get_EnergyRefillCount(), 2);
    Ref<game::PVPOpponent> empty = arena->matching_list->get_Item(0);
    EXPECT_EQ(empty->GetFirstUnitID(), 0);
    auto squads = empty->GetOpponentFormation();
    // An empty formation still gives one squad, with six empty slots, so a caller can index the
    // slots without a special case.
    ASSERT_TRUE(squads && squads->get_Count() == 1);
    Ref<game::Squad> squad = squads->get_Item(0);
    EXPECT_EQ(squad->m_units->Length(), 6);
    EXPECT_EQ(squad->m_unitIDs->Length(), 6);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_FALSE((*squad->m_units)[i]) << i;
    // The answer names unit 3 as leader, but the unit list is empty, so the lookup finds nothing
    // and gives null.
    EXPECT_FALSE(empty->opponent_formation->GetLeader());

    Ref<game::PVPOpponent> full = arena->matching_list->get_Item(1);
    // This is the "unit_id" of the first unit, 1001, not its "_id" of 3. The leader is found the
    // other way round: leader_id 4 is matched against "_id" and leads to unit 1002.
    EXPECT_EQ(full->GetFirstUnitID(), 1001);
    ASSERT_TRUE(full->opponent_formation->GetLeader());
    EXPECT_EQ(full->opponent_formation->GetLeader()->unit_id, 1002u);
    Ref<game::Squad> two = full->GetOpponentFormation()->get_Item(0);
    // The two arrays differ in length and meaning: m_units has one place for each unit sent, while
    // m_unitIDs follows the slots 3, 0, 4, 0, 0, 0. An index into one does not fit the other.
    EXPECT_EQ(two->m_units->Length(), 2);
    EXPECT_EQ((*two->m_unitIDs)[2], 4);
    EXPECT_EQ(two->m_leadeId, 4);
    EXPECT_EQ(two->m_allyPosIdx, -1);

    Ref<game::PVPOpponent> none = arena->matching_list->get_Item(2);
    // Without a formation the squad list is null, unlike the empty formation above, which gives a
    // list with one squad.
    EXPECT_FALSE(none->GetOpponentFormation());
    EXPECT_FALSE(none->GetFormationUnit());
    EXPECT_EQ(none->GetFirstUnitID(), 0);

    Ref<game::PVPBattleLogs> logs = UlviBase::Json::Read<game::PVPBattleLogs>(R"({"attack_log": [{"name": "x"}]})");
    ASSERT_TRUE(logs);
    EXPECT_EQ(logs->attack_log->get_Count(), 1);
    // A list missing from the answer stays null and is not replaced by an empty one.
    EXPECT_FALSE(logs->defense_log);
}
} // namespace

// The rankings read their player entries by field name, and the arena answer's
// leagues are the league records with their reward sets.
TEST_F(ZoneRecordsTest, RankingsAndLeaguesFromTheArenaAnswers)
{
    Ref<game::ArenaOverallRankingList> overall = UlviBase::Json::Read<game::ArenaOverallRankingList>(
        R"({"around_player_ranking": [{"name": "Ann", "rank": 41, "rank_increment": -2, "league_id": 3}],
            "top100": [{"name": "Bo", "rank": 1}, {"name": "Cy", "rank": 2}]})");
    ASSERT_TRUE(overall && overall->around_player_ranking && overall->top100);
    EXPECT_EQ(overall->around_player_ranking->get_Item(0)->rank, 41);
    EXPECT_EQ(overall->around_player_ranking->get_Item(0)->rank_increment, -2);
    EXPECT_EQ(objrt::ToUtf8(overall->top100->get_Item(1)->name), "Cy");
    Ref<game::ArenaFriendRankingList> friends =
        UlviBase::Json::Read<game::ArenaFriendRankingList>(R"({"friends_ranking": [{"name": "Di", "league_id": 2}]})");
    ASSERT_TRUE(friends && friends->friends_ranking && friends->friends_ranking->get_Count() == 1);
    EXPECT_EQ(friends->friends_ranking->get_Item(0)->league_id, 2);

    Ref<game::PVPData> arena = UlviBase::Json::Read<game::PVPData>(
        R"({"league_detail_list": {"1": {"name": "Bronze", "league_id": 1, "rewards": [{"rt": 1, "ct": 3}]}}})");
    ASSERT_TRUE(arena && arena->league_detail_list);
    // The leagues are keyed by text as in the JSON object, so the lookup needs the string "1"
    // although league_id is a number.
    Ref<game::ArenaRankingReward> bronze = arena->league_detail_list->get_Item(System::String::NewUtf8("1"));
    EXPECT_EQ(objrt::ToUtf8(bronze->name), "Bronze");
    ASSERT_TRUE(bronze->rewards && bronze->rewards->get_Count() == 1);
    EXPECT_EQ(bronze->rewards->get_Item(0)->ct, 3);
}
