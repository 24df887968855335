// A won battle: its stars, the history and quest-map progress it records, the
// rewards it grants and the cloud post after them; an event battle's answer;
// and the wave step.
#include "game/base/GameLoader.h"
#include "game/battle/data/BattleResumeData.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/units/UnitsTestSupport.h"
#include "game/online/AnalyticsManager.h"
#include "game/tests/AnalyticsTestSupport.h"

namespace
{
using namespace units_test;
using game::BattleCompleteData;
using game::BattleData;
using game::Unit;

// The delegate is bound to a plain function without an object, so the count has to live outside
// the fixture. SetUp puts it back to 0 for each test.
int g_Posts = 0;
void CountPost() { ++g_Posts; }

// A missing dictionary reads "null" and an empty one "{}", so the two can be told apart in an
// expectation. Comparing the text also fixes the order of the keys.
std::string Json(const Ref<UlviBase::Dict>& dict)
{
    return dict ? objrt::ToUtf8(UlviBase::Json::Serialize(dict)) : "null";
}

class CompletionTest : public UnitsFixture
{
protected:
    void SetUp() override
    {
        UnitsFixture::SetUp();
        g_Posts = 0;
        // Quests 10 and 12 of chapter 1 (10 a big node), 11 opens chapter 2;
        // 20 an event's gold quest.
        Populate("dungeon_stats",
                 Rows({{10, R"("dt": 1, "ch": 1, "bn": 1, "nd": 11, "pe": 50, "ue": 100, "gg": 150, "rn": "q10")"},
                       {12, R"("dt": 1, "ch": 1, "bn": 0, "nd": 13, "pe": 5, "ue": 10, "gg": 10, "rn": "q12")"},
                       {11, R"("dt": 1, "ch": 2, "bn": 1, "nd": 0, "rn": "q11")"},
                       {20, R"("dt": 5, "ch": 9, "rn": "gold")"}}));
        Populate("unit_data", Rows({{3, R"("br": 3)"}}));
        // The hook stands in for the step that posts the player's state, so a test can count the
        // posts without one going out.
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->postingToS3RestrictionCheck =
            objrt::NewDelegate<UlviBase::PostingToS3RestrictionCheck>(&CountPost);
        Player()->m_selectedChapter = 1;
        // Quest 10 is the node the player stands at, so winning it can move the quest map on.
        Player()->m_curNormalNode = 10;
    }
    void TearDown() override
    {
        // The hook hangs on the loader's instance and not on this fixture, so it is taken off
        // here; otherwise it would stay set after the test.
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->postingToS3RestrictionCheck = nullptr;
        UnitsFixture::TearDown();
    }
    Ref<BattleData> Quest(uint32_t qid)
    {
        Ref<BattleData> battle = objrt::New<BattleData>();
        battle->qid = qid;
        return battle;
    }
    // Both steps are needed: the formation slot holds just the number, and the unit itself is
    // looked up in the player's list under the same id written as text.
    Ref<Unit> InSquad(uint32_t id, int32_t slot)
    {
        Ref<Unit> unit = objrt::New<Unit>(3u);
        unit->set_ID(id);
        unit->is_aquired = true;
        Player()->units->Add(String::NewUtf8(std::to_string(id)), unit);
        Player()->formations->get_Item(0)->set_Item(slot, static_cast<int32_t>(id));
        return unit;
    }
    // Each share belongs to a unit of its own, made for the battle report and not added to the
    // player. The ids start at 500 to keep clear of the squad's 1 and 2.
    Ref<BattleCompleteData> Shares(std::initializer_list<float> shares)
    {
        Ref<BattleCompleteData> data = objrt::New<BattleCompleteData>();
        data->units = objrt::New<BattleCompleteData::Shares>();
        uint32_t id = 500;
        for (float share : shares)
        {
            Ref<Unit> unit = objrt::New<Unit>();
            unit->set_ID(id++);
            data->units->Add(unit, share);
        }
        return data;
    }
    Ref<UlviBase::Dict> History(const char* table, uint32_t id)
    {
        return Player()->GetPlayerHistory(String::NewUtf8(table), id);
    }
};

TEST_F(CompletionTest, StarsCountTheFallen)
{
    // A share of 0 counts as fallen, and each fallen unit here costs one star: none gives 3, one
    // gives 2, two give 1. The other units' remaining health does not matter, so 0.001 alone still
    // rates 3.
    EXPECT_EQ(BattleData::RateBattle(Shares({1.0f, 0.5f})), 3);
    EXPECT_EQ(BattleData::RateBattle(Shares({0.0f, 0.5f})), 2);
    EXPECT_EQ(BattleData::RateBattle(Shares({0.0f, 0.0f, 0.01f})), 1);
    EXPECT_EQ(BattleData::RateBattle(Shares({0.001f})), 3);
    EXPECT_EQ(BattleData::RateBattle(Shares({})), 3);
    // A report without a unit list, or no report at all, gets the lowest rating, whereas an empty
    // list has no fallen and rates 3.
    EXPECT_EQ(BattleData::RateBattle(objrt::New<BattleCompleteData>()), 1);
    EXPECT_EQ(BattleData::RateBattle(nullptr), 1);
}

TEST_F(CompletionTest, AFirstClearRecordsTheQuestAndTheChapterAndGrants)
{
    InSquad(1, 0);
    InSquad(2, 2);
    Ref<UlviBase::Dict> entry = objrt::New<UlviBase::Dict>();
    Player()->SaveExtraInfo(String::NewUtf8("curr-level"), String::NewUtf8("quest-temp-data"), entry);
    Ref<game::SocialPlayer> ally = objrt::New<game::SocialPlayer>();
    Player()->SetOtherData(String::NewUtf8(game::GameConstant::KEY_SELECTED_ALLY), ally);
    uint32_t gold = Player()->GetGold();
    Ref<BattleData> battle = Quest(10);
    // The 7 stands for gold collected before the end. Completion adds the dungeon's 150 to it
    // instead of overwriting it, which gives the 157 granted.
    battle->m_lastStageResult->gold = 7;

    // A quest battle answers false even when it is won and recorded, while an event battle answers
    // true. The return value does not tell success from failure.
    EXPECT_FALSE(battle->BattleCompleted(Shares({1.0f})));
    Ref<game::StageResult> result = battle->GetLastStageResult();
    EXPECT_EQ(result->stars, 3);
    // The dungeon's 100 unit experience is split between the two units in the squad, so each gets
    // 50.
    EXPECT_EQ(result->unitExp, 50);
    EXPECT_EQ(result->gold, 157);
    // The ally is taken into the result before the player's stored selection is cleared. In the
    // other order the result would have none.
    EXPECT_EQ(result->m_ally.Raw(), ally.Raw());
    EXPECT_EQ(Player()->GetGold(), gold + 157);
    EXPECT_EQ(Player()->GetUnitByID(1u)->exp, 50);
    EXPECT_EQ(Json(History("level_stats", 10)), R"({"diamonds":0,"stars":3,"reward-claimed3":0})");
    EXPECT_EQ(Player()->totalQuestStars, 3);
    EXPECT_EQ(Player()->totalNormalDungeonCleared, 1);
    // The chapter's first record: quest 12 never played counts 0, (3 + 0) / 2.
    EXPECT_EQ(Json(History("parent_zone", 1)), R"({"1":{"stars":1,"reward-claimed3":0}})");
    EXPECT_TRUE(result->m_zoneCompleted);
    // The last quest of chapter 1 opens chapter 2's; the map keeps chapter 1.
    EXPECT_EQ(Player()->m_curNormalNode, 11);
    EXPECT_EQ(Player()->m_selectedChapter, 1);
    // A finished quest takes away its resume entry and the chosen ally, so neither carries over
    // into the next battle.
    EXPECT_FALSE(Player()->GetExtraInfo(String::NewUtf8("curr-level"), String::NewUtf8("quest-temp-data")));
    EXPECT_FALSE(Player()->GetOtherData(String::NewUtf8(game::GameConstant::KEY_SELECTED_ALLY)));
    EXPECT_EQ(g_Posts, 1);
    bool tracked = false;
    // Other profile events may be logged around this one, so the line is looked for anywhere in
    // the log rather than at a fixed place.
    for (const std::string& line : game_test::KitLines({"Profile"}))
        tracked |= line == "Profile TrackEvent In-Game|Dungeon_Normal_q10_Level_1";
    EXPECT_TRUE(tracked);

    // A later quest of the chapter leaves the chapter's record.
    Ref<BattleData> later = Quest(12);
    later->BattleCompleted(Shares({}));
    // Two ratings of 3 would now average 3, but the chapter's record is written once and not
    // worked out again, so it keeps its 1.
    EXPECT_EQ(Json(History("parent_zone", 1)), R"({"1":{"stars":1,"reward-claimed3":0}})");
    EXPECT_FALSE(later->GetLastStageResult()->m_zoneCompleted);
    // BigNode 0 adds no stars.
    EXPECT_EQ(Player()->totalQuestStars, 3);
}

TEST_F(CompletionTest, ABetterRatingRaisesTheStarsAnEqualOneRecordsNothing)
{
    Ref<UlviBase::Dict> earlier = Table(R"({"diamonds": 0, "stars": 1, "reward-claimed3": 1})");
    Player()->SavePlayerHistory(String::NewUtf8("level_stats"), 10u, earlier);
    // The total is set by hand to match the record just saved. The better rating then adds the
    // difference, 3 - 1 = 2, and not the full 3.
    Player()->totalQuestStars = 1;
    Quest(10)->BattleCompleted(Shares({}));
    // Raising the stars keeps the rest of the record. Were it written afresh, the claimed reward
    // would go back to 0 and could be claimed again.
    EXPECT_EQ(Json(History("level_stats", 10)), R"({"diamonds":0,"stars":3,"reward-claimed3":1})");
    EXPECT_EQ(Player()->totalQuestStars, 3);
    // The quest already had a record, so this win is no first clear and the count of cleared
    // dungeons stays at 0.
    EXPECT_EQ(Player()->totalNormalDungeonCleared, 0);

    Ref<UlviBase::Dict> best = History("level_stats", 10);
    uint32_t gold = Player()->GetGold();
    Quest(10)->BattleCompleted(Shares({}));
    // The comparison is by object, not by content: a win that is no better leaves the very same
    // record in place.
    EXPECT_EQ(History("level_stats", 10).Raw(), best.Raw());
    EXPECT_EQ(Player()->totalQuestStars, 3);
    // The rewards are still granted and the state still posted.
    EXPECT_EQ(Player()->GetGold(), gold + 150);
    EXPECT_EQ(g_Posts, 2);
}

TEST_F(CompletionTest, AnEmptySquadSharesNoExperienceAndAnOwnedUnitBecomesShards)
{
    // The unit is owned but stands in no squad slot, so there is nobody to share the experience.
    // The division must not run with a count of zero, and the result is 0.
    Ref<Unit> owned = Player()->AddUnit(3u, false, false);
    Ref<BattleData> battle = Quest(10);
    battle->m_lastStageResult->units->Add(3);
    battle->BattleCompleted(Shares({}));
    EXPECT_EQ(battle->GetLastStageResult()->unitExp, 0);
    // Unit 3 is owned already, so the reward adds shards to it and the player's list stays at one
    // unit.
    EXPECT_EQ(owned->shard_count, 30);
    EXPECT_EQ(Player()->units->get_Count(), 1);
    // An unknown quest answers false and changes nothing.
    EXPECT_FALSE(Quest(99)->BattleCompleted(Shares({})));
    // The one post belongs to the battle of quest 10; the unknown quest stops before it posts.
    EXPECT_EQ(g_Posts, 1);
}

TEST_F(CompletionTest, AnEventBattleAnswersTrueAndGrantsNothing)
{
    Ref<game::MEventStartData> start = objrt::New<game::MEventStartData>();
    start->location_id = 20;
    start->event_mission_id = 4;
    start->event_type = 2;
    start->battle_data = objrt::New<game::Waves>();
    Ref<BattleData> battle = objrt::New<BattleData>(start, nullptr, nullptr);
    // The 40 would show up in the player's gold if an event battle granted its result as a quest
    // does.
    battle->m_lastStageResult->gold = 40;
    Ref<UlviBase::Dict> entry = objrt::New<UlviBase::Dict>();
    Player()->SaveExtraInfo(String::NewUtf8("curr-level"), String::NewUtf8("event-temp-data"), entry);
    Ref<game::MEventData> event = objrt::New<game::MEventData>();
    event->dt = 1;
    Player()->SetOtherData(String::NewUtf8(game::GameConstant::KEY_MEVENT_DATA), event);
    // No difficulty stored: the easiest.
    uint32_t gold = Player()->GetGold();

    EXPECT_TRUE(battle->BattleCompleted(Shares({0.0f})));
    // The rating is still worked out for an event, one fallen giving 2 stars, but it stays in the
    // result and is not filed under the quest's history.
    EXPECT_EQ(battle->GetLastStageResult()->stars, 2);
    EXPECT_EQ(Player()->GetGold(), gold);
    EXPECT_EQ(Json(History("level_stats", 20)), "{}");
    EXPECT_EQ(Player()->m_curNormalNode, 10);
    // Unlike a quest, an event leaves its resume entry in place on completion.
    EXPECT_TRUE(Player()->GetExtraInfo(String::NewUtf8("curr-level"), String::NewUtf8("event-temp-data")));
    EXPECT_EQ(g_Posts, 0);
    std::vector<std::string> events = game_test::KitLines({"Profile"});
    // Calling back() on an empty vector is undefined, so the test stops here if no event was
    // logged.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "Profile TrackEvent In-Game|Vortex_CompleteGOLD_EASY_Level_1");
    battle->curr_wave = 2;
    EXPECT_EQ(Json(battle->GetEventParameters()), R"({"event_mission_id":4,"event_type":2,"current_wave":0,"stars":2})");
}

TEST_F(CompletionTest, TheWaveStepMovesOnAndKeepsTheResumeRecord)
{
    Ref<BattleData> battle = Quest(10);
    battle->WaveCompleted(2, nullptr);
    // The wave in force is the finished one plus one, so finishing 2 gives 3, and the two drops
    // below are filed together under key 3.
    EXPECT_EQ(battle->curr_wave, 3);
    // Drops are filed under the wave in force.
    battle->AddWaveReward(objrt::New<game::RewardItem>(2, 900u));
    battle->AddWaveReward(objrt::New<game::RewardItem>(2, 901u));
    EXPECT_EQ(battle->drop_items->get_Item(3)->get_Count(), 2);
    // A resume record lands only where the battle's entry exists.
    battle->WaveCompleted(3, objrt::New<game::BattleResumeData>());
    // Without an entry for the battle the resume record is dropped, and no entry is made for it.
    EXPECT_FALSE(Player()->GetExtraInfo(String::NewUtf8("curr-level"), String::NewUtf8("quest-temp-data")));
    Ref<UlviBase::Dict> entry = Table(R"({"qid": 10})");
    Player()->SaveExtraInfo(String::NewUtf8("curr-level"), String::NewUtf8("quest-temp-data"), entry);
    // The same call now finds the entry and adds the record under "unit-data", beside the "qid"
    // already there.
    battle->WaveCompleted(3, objrt::New<game::BattleResumeData>());
    EXPECT_EQ(Json(Player()->GetExtraInfo(String::NewUtf8("curr-level"), String::NewUtf8("quest-temp-data"))),
              R"({"qid":10,"unit-data":{"m_currentWave":0,"m_coinReward":0}})");
}
}
