// Refilling values on the virtual clock (energy, elite tries and refreshes),
// experience and level over a small level table, gold and its cap.
#include "game/base/Service.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/data/records/RecordTestSupport.h"
#include "game/ui/PopupService.h"
#include "System/DateTime.h"

#include <cstdlib>
#include <ctime>

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;
using game::GamePlayer;
using game::TimeBasedResource;

double g_Now = 0;
int64_t Clock() { return static_cast<int64_t>(g_Now * 10000000.0) + System::DateTime::UnixEpochTicks; }

Ref<UlviBase::Dict> ResourcesTable(const char* json) { return UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>(); }

class ResourcesTest : public RecordFixture
{
protected:
    static constexpr double kStart = 1767225600;  // 2026-01-01 00:00:00 UTC

    void SetUp() override
    {
        RecordFixture::SetUp();
        g_Now = kStart;
        objrt::time::SetClock(&Clock);
        Install({});
        // Levels end at 100, 300 and 600 experience.
        Manager()->PopulateTable(String::NewUtf8("player_xp_data"),
                                 ResourcesTable(R"({"data": {"1": {"_id": 1, "xp": 100, "st": 15, "si": 2},
                                                    "2": {"_id": 2, "xp": 300, "st": 17, "si": 3},
                                                    "3": {"_id": 3, "xp": 600, "st": 20, "si": 4}}, "key": "1"})"));
        Manager()->PopulateTable(String::NewUtf8("vip_info"),
                                 ResourcesTable(R"({"data": {"0": {"_id": 0, "edr": 2}}, "key": "1"})"));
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
    Ref<TimeBasedResource> Energy() const { return Player()->GetTimeBasedResource(String::NewUtf8("energy")); }
    void SetEnergy(int32_t value, int32_t max, double since)
    {
        Energy()->value = value;
        Energy()->max_value = max;
        Energy()->last_save_time = since;
    }
    void GameVariable(uint32_t id, const char* value)
    {
        std::string json = std::string(R"({"data": {")") + std::to_string(id) + R"(": {"_id": )" + std::to_string(id) +
                           R"(, "v": ")" + value + R"("}}, "key": "1"})";
        Manager()->PopulateTable(String::NewUtf8("game_variables"), ResourcesTable(json.c_str()));
    }
    objrt::Handle<GamePlayer> m_PlayerRecord;
};

TEST_F(ResourcesTest, EnergyRefillsOneUnitPerWholeInterval)
{
    SetEnergy(14, 15, kStart);
    g_Now = kStart + 650;
    Player()->set_IsDirty(false);
    EXPECT_EQ(Energy()->get_Value(), 15);
    EXPECT_DOUBLE_EQ(Energy()->last_save_time, g_Now - 50);
    EXPECT_TRUE(Player()->get_IsDirty());
    EXPECT_EQ(Energy()->GetRemainingTime(), -1);

    // 299.9 s is not yet a whole interval.
    SetEnergy(10, 15, kStart);
    g_Now = kStart + 299.9;
    EXPECT_EQ(Energy()->get_Value(), 10);
    EXPECT_DOUBLE_EQ(Energy()->last_save_time, kStart);

    // The deduction tests the stored value, before the two units due.
    SetEnergy(4, 15, kStart);
    g_Now = kStart + 600;
    EXPECT_FALSE(Player()->DeductEnergy(5));
    EXPECT_EQ(Energy()->value, 4);
    EXPECT_DOUBLE_EQ(Energy()->last_save_time, kStart);

    // A full record starts its interval with the spending.
    SetEnergy(15, 15, kStart - 5000);
    g_Now = kStart;
    EXPECT_TRUE(Player()->DeductEnergy(5));
    EXPECT_EQ(Energy()->value, 10);
    EXPECT_EQ(Energy()->GetRemainingTime(), 300);

    // Adding: no cap, or up to the maximum and refused when full.
    SetEnergy(14, 15, kStart);
    EXPECT_TRUE(Energy()->AddValue(5));
    EXPECT_EQ(Energy()->get_Value(), 19);
    EXPECT_EQ(Energy()->GetRemainingTime(), -1);
    SetEnergy(14, 15, kStart);
    EXPECT_TRUE(Energy()->AddValueWithChecks(5));
    EXPECT_EQ(Energy()->value, 15);
    EXPECT_FALSE(Energy()->AddValueWithChecks(5));

    // 10 of 15, 100 s into an interval: 200 + 4 x 300.
    SetEnergy(10, 15, kStart - 100);
    EXPECT_EQ(Player()->GetTotalEnergyRefillTime(), 1400);

    // A record that never refills (no interval) keeps its value.
    SetEnergy(3, 15, 0);
    Energy()->fill_time = 0;
    EXPECT_EQ(Energy()->get_Value(), 3);
}

TEST_F(ResourcesTest, EnergyLimitOfTheGameVariable)
{
    struct Case
    {
        const char* limit;  // nullptr: no record
        int32_t stored;
        int32_t expected;
    };
    const Case cases[] = {{"40", 38, 40}, {"40", 40, 45}, {"40", 20, 25}, {"abc", 38, 43}, {nullptr, 38, 43}};
    for (const Case& c : cases)
    {
        if (c.limit)
            GameVariable(game::GameConstant::MAX_STAMINA_LIMIT, c.limit);
        else
            Manager()->PopulateTable(String::NewUtf8("game_variables"), ResourcesTable(R"({"data": {}, "key": "1"})"));
        SetEnergy(c.stored, 15, kStart);
        EXPECT_TRUE(Player()->AddEnergy(5, false));
        EXPECT_EQ(Energy()->value, c.expected) << (c.limit ? c.limit : "none") << " " << c.stored;
    }
    Player()->time_based_resources = nullptr;
    EXPECT_FALSE(Player()->AddEnergy(5, false));
    EXPECT_FALSE(Player()->DeductEnergy(1));
    EXPECT_EQ(Player()->GetMaxEnergy(), 0);
    EXPECT_EQ(Player()->GetTotalEnergyRefillTime(), 0);
}

TEST_F(ResourcesTest, LevelFollowsExperience)
{
    struct Case
    {
        int32_t exp;
        int32_t level;
        float percent;
    };
    const Case cases[] = {{0, 1, 0.0f}, {99, 1, 0.99f}, {100, 2, 0.0f}, {200, 2, 0.5f}, {600, 3, 1.0f}, {-5, 1, -0.05f}};
    for (const Case& c : cases)
    {
        Player()->set_exp(c.exp);
        EXPECT_EQ(Player()->GetCurrentLevel(), c.level) << c.exp;
        EXPECT_FLOAT_EQ(Player()->GetCurrentExpPercent(), c.percent) << c.exp;
    }
    Player()->set_exp(600);
    EXPECT_EQ(Player()->GetMaxEnergy(), 20);

    // Two levels at once: the new maximum, the old level's bonus once.
    Player()->set_exp(50);
    SetEnergy(5, 15, kStart);
    EXPECT_EQ(Player()->AddXP(300), 2);
    EXPECT_EQ(Energy()->max_value, 20);
    EXPECT_EQ(Energy()->value, 7);
    EXPECT_EQ(Player()->AddXP(1), 0);

    // Without a level table the level is 1 and nothing is granted.
    Manager()->PopulateTable(String::NewUtf8("player_xp_data"), ResourcesTable(R"({"data": {}, "key": "1"})"));
    EXPECT_EQ(Player()->GetCurrentLevel(), 1);
    EXPECT_EQ(Player()->GetMaxEnergy(), 0);
    EXPECT_FLOAT_EQ(Player()->GetCurrentExpPercent(), 1.0f);
}

// The level read again at the same experience follows every change of the level table
// in between: a record overwritten, one removed, one added, a table read anew.
TEST_F(ResourcesTest, LevelAtTheSameExperienceFollowsTheTablesChanges)
{
    using game::MPlayerExp;
    using Table = UlviBase::MetaTable<MPlayerExp>;
    auto table = [&] {
        return Manager()->GetMetaTable(String::NewUtf8("player_xp_data")).Cast<Table>();
    };
    auto record = [](int32_t level, uint32_t total) {
        Ref<MPlayerExp> r = objrt::New<MPlayerExp>();
        r->_id = static_cast<uint32_t>(level);
        r->xp = total;
        return r;
    };
    Player()->set_exp(250);
    ASSERT_EQ(Player()->GetCurrentLevel(), 2);
    // Level 2 now ends at 200: 250 is level 3.
    table()->data->set_Item(String::NewUtf8("2"), record(2, 200));
    EXPECT_EQ(Player()->GetCurrentLevel(), 3);
    // Level 1 ends at 300: 250 is level 1.
    table()->data->set_Item(String::NewUtf8("1"), record(1, 300));
    EXPECT_EQ(Player()->GetCurrentLevel(), 1);
    // Without level 1 two records are left: the walk goes up to level 2, which 250 is past,
    // and answers the last level it walked.
    table()->data->Remove(String::NewUtf8("1"));
    EXPECT_EQ(Player()->GetCurrentLevel(), 2);
    // A table read anew, of the same size: level 2 ends at 260.
    Manager()->PopulateTable(String::NewUtf8("player_xp_data"),
                             ResourcesTable(R"({"data": {"1": {"_id": 1, "xp": 100}, "2": {"_id": 2, "xp": 260},
                                                "3": {"_id": 3, "xp": 600}}, "key": "1"})"));
    EXPECT_EQ(Player()->GetCurrentLevel(), 2);
    Player()->set_exp(260);
    EXPECT_EQ(Player()->GetCurrentLevel(), 3);
}

// With the record below the current level missing, the experience inside the level is 0.
class LevelExpGapTest : public ResourcesTest
{
};

TEST_F(LevelExpGapTest, AMissingRecordBelowTheLevelGivesNoExperienceInside)
{
    using Table = UlviBase::MetaTable<game::MPlayerExp>;
    Ref<Table> table = Manager()->GetMetaTable(String::NewUtf8("player_xp_data")).Cast<Table>();
    Player()->set_exp(250);
    ASSERT_EQ(Player()->GetCurrentLevel(), 2);
    EXPECT_FLOAT_EQ(Player()->GetCurrentExpForThisLevel(), 150.0f);
    EXPECT_FLOAT_EQ(Player()->GetNextLevelRequiredExpForThisLevel(), 200.0f);
    table->data->Remove(String::NewUtf8("1"));
    ASSERT_EQ(Player()->GetCurrentLevel(), 2);
    EXPECT_FLOAT_EQ(Player()->GetCurrentExpForThisLevel(), 0.0f);
}

// A level record whose total is 0 ends nothing: the experience the level spans is 0,
// not the unsigned difference with the level below.
class LevelZeroTotalTest : public ResourcesTest
{
};

TEST_F(LevelZeroTotalTest, ALevelWhoseTotalIsZeroSpansNothing)
{
    using Table = UlviBase::MetaTable<game::MPlayerExp>;
    Ref<Table> table = Manager()->GetMetaTable(String::NewUtf8("player_xp_data")).Cast<Table>();
    Player()->set_exp(250);
    ASSERT_EQ(Player()->GetCurrentLevel(), 2);
    Ref<game::MPlayerExp> second = table->data->get_Item(String::NewUtf8("2"));
    second->xp = 0;
    ASSERT_EQ(Player()->GetCurrentLevel(), 2);
    EXPECT_FLOAT_EQ(Player()->GetNextLevelRequiredExpForThisLevel(), 0.0f);
}

TEST_F(ResourcesTest, EliteTriesComeBackAfterADay)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Player()->DeductEliteDungeonTries(7)) << i;
    EXPECT_EQ(Player()->GetEliteDungeonTriesTBR(7)->value, 0);
    EXPECT_EQ(Player()->GetEliteDungeonTriesTBR(7)->get_ID(), 1001u);
    EXPECT_FALSE(Player()->DeductEliteDungeonTries(7));
    g_Now = kStart + 86399;
    EXPECT_TRUE(Player()->GetEliteDungeonTriesTBR(7));
    g_Now = kStart + 86400;
    EXPECT_EQ(Player()->GetEliteDungeonTriesTBR(7), nullptr);
    EXPECT_FALSE(Player()->time_based_resources->ContainsKey(String::NewUtf8("7")));

    // A refresh fills the record, which the next lookup drops.
    EXPECT_TRUE(Player()->DeductEliteDungeonTries(7));
    Player()->RefreshEliteDungeon(7);
    EXPECT_EQ(Player()->GetEliteDungeonTriesTBR(7), nullptr);
    Player()->RefreshEliteDungeon(8);
    EXPECT_FALSE(Player()->time_based_resources->ContainsKey(String::NewUtf8("8")));
}

TEST_F(ResourcesTest, EliteRefreshesResetAtTheLocalHour)
{
    GameVariable(game::GameConstant::CUSTOM_VARIABLE_ELITE_REFRESH_TIME, "400");
    const char* saved = std::getenv("TZ");
    std::string previous = saved ? saved : "";
    struct Case
    {
        const char* zone;
        int utcOffsetHours;  // local = UTC + offset
        int localHour;       // when the refresh is bought
        int startDayOffset;  // the record starts at 04:00 of this day relative to today
    };
    const Case cases[] = {{"UTC0", 0, 3, -1}, {"UTC0", 0, 5, 0}, {"EST5", -5, 3, -1}, {"EST5", -5, 5, 0}};
    for (const Case& c : cases)
    {
        setenv("TZ", c.zone, 1);
        tzset();
        Player()->time_based_resources->Remove(String::NewUtf8("dungeon_refresh"));
        // 2026-01-10 at the local hour.
        double localMidnightUtc = kStart + 9 * 86400 - c.utcOffsetHours * 3600.0;
        g_Now = localMidnightUtc + c.localHour * 3600;
        EXPECT_TRUE(Player()->DeductEliteDungeonRefresh());
        Ref<TimeBasedResource> record = Player()->GetEliteDungeonRefreshTBR();
        ASSERT_TRUE(record) << c.zone;
        EXPECT_DOUBLE_EQ(record->last_save_time, localMidnightUtc + c.startDayOffset * 86400 + 4 * 3600)
            << c.zone << " " << c.localHour;
        EXPECT_EQ(record->value, 1);
        EXPECT_EQ(record->max_value, 2);
    }
    if (saved)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();

    // The second refresh of the day uses the record; the third is refused.
    EXPECT_TRUE(Player()->DeductEliteDungeonRefresh());
    EXPECT_FALSE(Player()->DeductEliteDungeonRefresh());
    // Without the VIP rank's record no refresh is sold.
    Player()->vip_rank = 3;
    Player()->time_based_resources->Remove(String::NewUtf8("dungeon_refresh"));
    EXPECT_FALSE(Player()->DeductEliteDungeonRefresh());
}

TEST_F(ResourcesTest, GoldIsCappedAndShortGoldIsOffered)
{
    Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>();
    EXPECT_TRUE(Player()->AddGold(999999990u));
    EXPECT_EQ(Player()->GetGold(), 999999999u);
    EXPECT_TRUE(Player()->DeductGold(999999000u));
    EXPECT_EQ(Player()->GetGold(), 999u);
    EXPECT_FALSE(Player()->DeductGold(1000u));
    EXPECT_EQ(Player()->GetGold(), 999u);
    EXPECT_EQ(popups->get_ConvertGoldOffers(), 1);
    Player()->friend_capacity_purchased = 150;
    EXPECT_EQ(Player()->GetCurrentFriendLimit(), 100);
}
}
