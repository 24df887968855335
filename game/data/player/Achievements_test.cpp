// The achievement rules over a small "achievement" table on the virtual clock:
// which records a reported action moves and how, completion and its analytics
// event, daily and repeatable restarts, locked and chained achievements, the
// server's state, the local claim ledger and the count text.
#include "game/data/player/GamePlayer.h"
#include "game/data/records/RecordTestSupport.h"
#include "game/online/AnalyticsManager.h"
#include "game/tests/AnalyticsTestSupport.h"
#include "System/DateTime.h"

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;
using game::AchievementCategory;
using game::AchievementData;
using game::AchievementManager;
using game::AchievementStatus;
using game::AchievementType;
using game::GamePlayer;

double g_Now = 0;
int64_t Clock() { return static_cast<int64_t>(g_Now * 10000000.0) + System::DateTime::UnixEpochTicks; }

Ref<UlviBase::Dict> Table(const char* json) { return UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>(); }

// 1 and 2: quests with the filters 5 and 6; 3: a unit's level (set); 4: a type
// that counts nothing; 5: daily stamina; 6: repeatable conversions, 7 the same
// but locked; 8: enhancements, unlocked by 9, a building level; 10: the player's
// level; 11: a type beyond the known ones.
constexpr const char* kAchievements = R"({"data": {
    "1": {"_id": 1, "ct": 1, "tp": 12, "tvx": 5, "tvy": 10},
    "2": {"_id": 2, "ct": 1, "tp": 12, "tvx": 6, "tvy": 10},
    "3": {"_id": 3, "ct": 1, "tp": 36, "tvy": 10},
    "4": {"_id": 4, "ct": 1, "tp": 14, "tvy": 1},
    "5": {"_id": 5, "ct": 3, "tp": 39, "tvy": 20},
    "6": {"_id": 6, "ct": 2, "tp": 38, "tvy": 1},
    "7": {"_id": 7, "ct": 2, "tp": 38, "tvy": 1, "ld": 1},
    "8": {"_id": 8, "ct": 1, "tp": 10, "tvy": 3, "ub": 9},
    "9": {"_id": 9, "ct": 1, "tp": 24, "tvy": 2},
    "10": {"_id": 10, "ct": 1, "tp": 2, "tvy": 3},
    "11": {"_id": 11, "ct": 1, "tp": 44, "tvy": 1}}, "key": "1"})";

class AchievementsTest : public RecordFixture
{
protected:
    static constexpr double kStart = 1767225600.25;

    void SetUp() override
    {
        RecordFixture::SetUp();
        g_Now = kStart;
        objrt::time::SetClock(&Clock);
        Install({});
        Manager()->PopulateTable(String::NewUtf8("achievement"), Table(kAchievements));
        Ref<GamePlayer> player = objrt::New<GamePlayer>();
        player->RunDefaultStateScript();
        m_PlayerRecord = objrt::Handle<GamePlayer>(player);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
    }
    void TearDown() override
    {
        objrt::time::SetClock(nullptr);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
        m_PlayerRecord.Reset();
        RecordFixture::TearDown();
    }
    Ref<GamePlayer> Player() const { return m_PlayerRecord.Target(); }
    Ref<AchievementManager> Achievements() const { return Player()->achievementMGR; }
    void Report(int32_t type, int32_t x, int32_t y) const
    {
        Achievements()->AchievmentActionCompleted(static_cast<AchievementType>(type), x, y);
    }
    // The stored record of the id, or null.
    Ref<AchievementData> Stored(uint32_t id) const
    {
        Ref<AchievementData> data = nullptr;
        if (Achievements()->m_achievements)
            Achievements()->m_achievements->TryGetValue(String::NewUtf8(std::to_string(id)), data);
        return data;
    }
    int32_t Count(uint32_t id) const
    {
        Ref<AchievementData> data = Stored(id);
        return data ? data->currentCount : -1000;
    }
    // The reports since the last look: the level-ups' tracker actions and the
    // achievements' hits.
    static std::vector<std::string> Events()
    {
        std::vector<std::string> lines = game_test::KitLines({"Measurement", "Hit"});
        plat::ClearRecordedKitCalls();
        return lines;
    }
    static std::vector<uint32_t> Ids(const Ref<AchievementManager::List>& list)
    {
        std::vector<uint32_t> ids;
        for (const Ref<AchievementData>& data : Values(list))
            ids.push_back(data->achievementId);
        return ids;
    }
    static Ref<game::MServerAchievement> Server(AchievementStatus status, int32_t count, double created, int32_t specific = 0)
    {
        Ref<game::MServerAchievement> server = objrt::New<game::MServerAchievement>();
        server->st = status;
        server->cc = count;
        server->ts = created;
        server->ss = specific;
        return server;
    }
    void SetServer(std::initializer_list<std::pair<const char*, Ref<game::MServerAchievement>>> entries) const
    {
        Ref<game::ServerAchievementData> data = objrt::New<game::ServerAchievementData>();
        data->achievement = objrt::New<game::ServerAchievementData::Records>();
        for (const auto& [key, server] : entries)
            data->achievement->Add(String::NewUtf8(key), server);
        Achievements()->SetServerAchievements(data);
    }
    objrt::Handle<GamePlayer> m_PlayerRecord;
};

TEST_F(AchievementsTest, EachTypesRuleMovesTheMatchingRecords)
{
    Player()->set_IsDirty(false);
    // Add if X: only the record whose filter is the reported value.
    Report(12, 5, 1);
    EXPECT_EQ(Count(1), 1);
    EXPECT_FALSE(Stored(2));
    EXPECT_TRUE(Player()->get_IsDirty());
    // A count change alone does not mark the player dirty.
    Player()->set_IsDirty(false);
    Report(12, 5, 2);
    EXPECT_EQ(Count(1), 3);
    EXPECT_FALSE(Player()->get_IsDirty());
    Report(12, 6, 4);
    EXPECT_EQ(Count(2), 4);

    // Set, which can lower a count that is not complete.
    Report(36, 0, 5);
    EXPECT_EQ(Count(3), 5);
    Report(36, 0, 4);
    EXPECT_EQ(Count(3), 4);

    // No rule, no master record of the type, a type beyond the table, a locked record.
    Report(14, 0, 1);
    Report(29, 0, 1);
    Report(44, 0, 1);
    Report(38, 0, 1);
    EXPECT_FALSE(Stored(4));
    EXPECT_FALSE(Stored(11));
    EXPECT_TRUE(Stored(6));
    EXPECT_FALSE(Stored(7));
    EXPECT_EQ(Achievements()->m_achievements->get_Count(), 4);

    // No achievement table: nothing moves, no list, no badge.
    Manager()->PopulateTable(String::NewUtf8("achievement"), Table(R"({"data": {}, "key": "2"})"));
    Report(12, 5, 1);
    EXPECT_EQ(Count(1), 3);
    EXPECT_FALSE(Achievements()->GetActiveAchievements(AchievementCategory::OneTime));
    EXPECT_FALSE(Achievements()->GetClaimedAchievements(AchievementCategory::OneTime));
    EXPECT_FALSE(Achievements()->isThereFinishedUnclaimedAchviements(AchievementCategory::OneTime));
}

TEST_F(AchievementsTest, TheReachingReportTellsAnalyticsOnce)
{
    Report(12, 5, 8);
    EXPECT_EQ(Events(), std::vector<std::string>{});
    Report(12, 5, 5);
    EXPECT_EQ(Count(1), 13);
    EXPECT_EQ(Events(), std::vector<std::string>{"Hit EventHit Achievement|Completed|Category OneTime ID 1 Player Level 1|1"});
    // Complete: the count stays and nothing more is told.
    Report(12, 5, 1);
    EXPECT_EQ(Count(1), 13);
    EXPECT_EQ(Events(), std::vector<std::string>{});

    struct TextCase
    {
        uint32_t id;
        int32_t count;
        const char* text;
    };
    // Shown up to the target, a negative count as it is; set types show none.
    const TextCase texts[] = {{1, 13, "10/10"}, {1, -2, "-2/10"}, {1, 0, "0/10"}, {3, 4, ""}, {11, 1, ""}};
    for (const TextCase& c : texts)
    {
        Ref<AchievementData> data = objrt::New<AchievementData>(c.id);
        data->currentCount = c.count;
        EXPECT_EQ(objrt::ToUtf8(data->GetCountStatus()), c.text) << c.id << " " << c.count;
    }
    Ref<AchievementData> negative = objrt::New<AchievementData>(1u);
    negative->currentCount = -2;
    EXPECT_FALSE(negative->IsCompleted());
    EXPECT_EQ(negative->get_sortType(), 1);
    EXPECT_EQ(Stored(1)->get_sortType(), 0);
    Stored(1)->set_IsClaimed(true);
    EXPECT_EQ(Stored(1)->sort_type, 2);
    EXPECT_FALSE(Achievements()->isThereFinishedUnclaimedAchviements(AchievementCategory::OneTime));

    // The player's level: AddXP tells analytics and sets the level achievement.
    Manager()->PopulateTable(String::NewUtf8("player_xp_data"),
                             Table(R"({"data": {"1": {"_id": 1, "xp": 100, "st": 15}, "2": {"_id": 2, "xp": 300, "st": 17},
                                       "3": {"_id": 3, "xp": 600, "st": 20}}, "key": "1"})"));
    EXPECT_EQ(Player()->AddXP(350), 2);
    EXPECT_EQ(Count(10), 3);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Measurement MeasureAction Player-Level|3",
                                                  "Hit EventHit Achievement|Completed|Category OneTime ID 10 Player Level 3|1"}));
}

TEST_F(AchievementsTest, DailyAndRepeatableRecordsStartAfresh)
{
    Report(39, 0, 5);
    EXPECT_DOUBLE_EQ(Stored(5)->createdTime, kStart);
    g_Now = kStart + 86400;
    Report(39, 0, 1);
    EXPECT_EQ(Count(5), 6);
    g_Now = kStart + 86400.5;
    Report(39, 0, 20);
    EXPECT_EQ(Count(5), 20);
    EXPECT_DOUBLE_EQ(Stored(5)->createdTime, g_Now);
    EXPECT_EQ(Events(), std::vector<std::string>{"Hit EventHit Daily Achievement|Completed|Category Daily ID 5 Player Level 1|1"});

    Report(38, 0, 1);
    EXPECT_EQ(Events(), std::vector<std::string>{"Hit EventHit Achievement|Completed|Category Repeatable ID 6 Player Level 1|1"});
    Stored(6)->set_IsClaimed(true);
    Report(38, 0, 1);
    EXPECT_EQ(Count(6), 1);
    EXPECT_FALSE(Stored(6)->isClaimed);
    EXPECT_EQ(Events(), std::vector<std::string>{"Hit EventHit Achievement|Completed|Category Repeatable ID 6 Player Level 1|1"});
}

TEST_F(AchievementsTest, ListsMergeTheServerAndHoldChainedAchievementsBack)
{
    const auto one = AchievementCategory::OneTime;
    // Unchained records are made by the list; 8 waits for 9.
    EXPECT_EQ(Ids(Achievements()->GetActiveAchievements(one)), (std::vector<uint32_t>{1, 2, 3, 4, 9, 10, 11}));
    EXPECT_FALSE(Stored(8));
    // A reported action makes 8's record, listed once 9 is complete and claimed.
    Report(10, 0, 1);
    EXPECT_EQ(Count(8), 1);
    Report(24, 0, 2);
    EXPECT_TRUE(Achievements()->isThereFinishedUnclaimedAchviements(one));
    EXPECT_EQ(Ids(Achievements()->GetActiveAchievements(one)), (std::vector<uint32_t>{1, 2, 3, 4, 9, 10, 11}));
    Stored(9)->set_IsClaimed(true);
    EXPECT_EQ(Ids(Achievements()->GetActiveAchievements(one)), (std::vector<uint32_t>{1, 2, 3, 4, 8, 10, 11}));
    EXPECT_EQ(Ids(Achievements()->GetClaimedAchievements(one)), (std::vector<uint32_t>{9}));

    // Without a local record, a chained achievement the server follows is made
    // by the first list and listed by the second.
    Achievements()->m_achievements->Remove(String::NewUtf8("8"));
    SetServer({{"8", Server(AchievementStatus::InProgress, 2, 1000.0)},
               {"2", Server(AchievementStatus::InProgress, 7, 2000.0, 1)},
               {"3", Server(AchievementStatus::Claimed, 1, 3000.0, 1)},
               {"4", Server(AchievementStatus::Completed, 1, 4000.0)}});
    EXPECT_EQ(Ids(Achievements()->GetActiveAchievements(one)), (std::vector<uint32_t>{1, 2, 4, 10, 11}));
    EXPECT_EQ(Count(8), 2);
    EXPECT_DOUBLE_EQ(Stored(8)->createdTime, 1000.0);
    EXPECT_EQ(Ids(Achievements()->GetActiveAchievements(one)), (std::vector<uint32_t>{1, 2, 4, 8, 10, 11}));
    // A server-specific record is copied in; another is listed as it stands.
    EXPECT_EQ(Count(2), 7);
    EXPECT_EQ(Count(4), 0);

    // The server's claims: the claimed list makes a missing record from them.
    EXPECT_FALSE(Achievements()->IsLocalAchievement(Stored(4)));
    EXPECT_TRUE(Achievements()->IsLocalAchievement(Stored(1)));
    Achievements()->MarkServerAchievementClaimed(Stored(4));
    Achievements()->MarkServerAchievementClaimed(Stored(8));
    EXPECT_EQ(Achievements()->m_serverAchievements->get_Item(String::NewUtf8("4"))->st, AchievementStatus::Claimed);
    EXPECT_EQ(Achievements()->m_serverAchievements->get_Item(String::NewUtf8("8"))->st, AchievementStatus::InProgress);
    Achievements()->m_achievements->Remove(String::NewUtf8("4"));
    EXPECT_EQ(Ids(Achievements()->GetClaimedAchievements(one)), (std::vector<uint32_t>{4, 9}));
    EXPECT_TRUE(Stored(4)->isClaimed);
}

TEST_F(AchievementsTest, TheClaimLedgerReadsBackTheRecordsOwnTime)
{
    // A clock time with more digits than the general 15-digit form keeps.
    g_Now = 1767225600.123456789;
    Report(12, 5, 1);
    Ref<AchievementData> record = Stored(1);
    Ref<AchievementManager> manager = Achievements();
    EXPECT_FALSE(manager->CheckRewardClaimedLocally(record));
    Player()->set_IsDirty(false);
    manager->AddRewardClaimedLocally(record);
    EXPECT_TRUE(Player()->get_IsDirty());
    EXPECT_TRUE(manager->CheckRewardClaimedLocally(record));

    // Saved and read back, the record and its ledger entry still agree.
    Ref<UlviBase::Dict> saved =
        UlviBase::Json::Deserialize(UlviBase::Json::Serialize(manager->ToDict())).As<UlviBase::Dict>();
    Ref<AchievementManager> loaded = objrt::New<AchievementManager>();
    loaded->FromDict(objrt::New<UlviBase::DictionaryExtended>(saved));
    Ref<AchievementData> back = loaded->m_achievements->get_Item(String::NewUtf8("1"));
    EXPECT_EQ(back->createdTime, record->createdTime);
    EXPECT_TRUE(loaded->CheckRewardClaimedLocally(back));

    // A later instance replaces the entry; the earlier one no longer counts.
    Ref<AchievementData> later = objrt::New<AchievementData>(1u);
    later->createdTime = record->createdTime + 86401;
    manager->AddRewardClaimedLocally(later);
    EXPECT_EQ(manager->m_localClaimedAchievements->get_Count(), 1);
    EXPECT_TRUE(manager->CheckRewardClaimedLocally(later));
    EXPECT_FALSE(manager->CheckRewardClaimedLocally(record));
    Player()->set_IsDirty(false);
    manager->RemoveFromClaimedLocally(later);
    EXPECT_TRUE(Player()->get_IsDirty());
    EXPECT_FALSE(manager->CheckRewardClaimedLocally(later));

    // A manager that never made a record writes nothing; a form without records
    // keeps those held.
    EXPECT_EQ(objrt::New<AchievementManager>()->ToDict()->get_Count(), 0);
    loaded->FromDict(Info(R"({"m_localClaimedAchievements": {}})"));
    EXPECT_EQ(loaded->m_achievements->get_Count(), 1);
    EXPECT_EQ(loaded->m_localClaimedAchievements->get_Count(), 0);
}
}
