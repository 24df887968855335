// The social records, the player's social data, the settings flags and inbox
// marks, levels and limits, and inbox messages with their gifts, on a player of
// the game loader and a device clock the tests set.
#include "System/DateTime.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/InboxRecords.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/RecordTestSupport.h"
#include "game/online/AnalyticsManager.h"
#include "game/tests/AnalyticsTestSupport.h"
#include "game/online/FacebookHelper.h"
#include "objrt/box.h"
#include "objrt/reflection.h"

#include <algorithm>
#include <set>

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;
using game::Friend;
using game::FriendRequest;
using game::GamePlayer;
using game::SocialData;
using game::SocialPlayer;
using game::SYNC_STATUS;
using game::Unit;

// The tests state their times relative to this second, which is also where the device clock is set
// before each one.
constexpr int64_t kNow = 1767225600;  // 2026-01-01 00:00:00 UTC
// Returns a reference to a function-local static, so a test can move the clock by assigning to it.
// The value outlives a test, which is why SetUp sets it back to kNow.
int64_t& ClockSeconds()
{
    static int64_t s_Seconds = kNow;
    return s_Seconds;
}
// Read anew on each call, so a change to ClockSeconds takes effect at once. Seconds become 100 ns
// ticks counted from year 1.
int64_t Clock()
{
    return ClockSeconds() * 10000000 + System::DateTime::UnixEpochTicks;
}

Ref<String> S(const std::string& text)
{
    return String::NewUtf8(text);
}
// Takes a text whose outermost value is an object, since the result is used as a Dict.
Ref<UlviBase::Dict> Table(const std::string& json)
{
    return UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>();
}

// Gives each test a fresh player, reached in two ways: the code under test finds it through the
// game loader's state manager, the tests through m_PlayerRecord. Both must name the same object,
// or a test would check a player the code has not touched.
class SocialTest : public RecordFixture
{
protected:
    void SetUp() override
    {
        RecordFixture::SetUp();
        ClockSeconds() = kNow;
        objrt::time::SetClock(&Clock);
        // The level table is not among those installed here. The test of levels depends on that
        // when it first reads the player without one.
        Install({"unit_data", "class_type_data"});
        Ref<GamePlayer> player = objrt::New<GamePlayer>();
        player->RunDefaultStateScript();
        // Enough room for the largest number of friends a test adds; the one about a full list
        // lowers it to 1.
        player->friend_capacity_purchased = 100;
        m_PlayerRecord = objrt::Handle<GamePlayer>(player);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
    }
    void TearDown() override
    {
        // The loader lets go of the player before the handle does, so it is not left with a player
        // of a finished test.
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
        m_PlayerRecord.Reset();
        objrt::time::SetClock(nullptr);
        RecordFixture::TearDown();
    }
    Ref<GamePlayer> Player() const { return m_PlayerRecord.Target(); }
    Ref<SocialData> Social() const { return Player()->socialData; }
    // The name differs from the key, so a test can tell which of the two was shown: the key "bot"
    // gets the name "name-bot". There is no social id and no battle use unless the test sets them.
    static Ref<SocialPlayer> Someone(const std::string& key, uint32_t unit = 3901)
    {
        Ref<Unit> leader = objrt::New<Unit>(unit);
        return objrt::New<SocialPlayer>(S(key), S("name-" + key), 3, leader, kNow - 100, Ref<String>(nullptr),
                                        static_cast<int64_t>(0));
    }
    // Keeps the order of the list, which is what the ally tests check. A null list gives no keys.
    static std::vector<std::string> Keys(const Ref<game::SocialPlayerList>& list)
    {
        std::vector<std::string> keys;
        for (int32_t i = 0; list && i < list->get_Count(); ++i)
            keys.push_back(objrt::ToUtf8(list->get_Item(i)->playerKey));
        return keys;
    }
    objrt::Handle<GamePlayer> m_PlayerRecord;
};

// ---- records

TEST_F(SocialTest, DisplayNamesFollowTheBotTheSocialNetworkAndTheKey)
{
    game::FacebookHelper::get_fbFriends()->Add(S("fb-1"), objrt::New<game::FacebookFriend>(S("fb-1"), S("Net Name")));
    // Has the same social id as the linked player below. It still shows its own name, so being a
    // bot is decided before the network name is looked up.
    Ref<SocialPlayer> bot = Someone("bot");
    bot->isBot = true;
    bot->socialId = S("fb-1");
    Ref<SocialPlayer> linked = Someone("linked");
    linked->socialId = S("fb-1");
    // Its social id belongs to nobody in the friend list. The key is shown then, and not the
    // record's own name, just as for a player with no social id.
    Ref<SocialPlayer> unknown = Someone("unknown");
    unknown->socialId = S("fb-9");
    EXPECT_EQ(objrt::ToUtf8(bot->getDisplayName()), "name-bot");
    EXPECT_EQ(objrt::ToUtf8(linked->getDisplayName()), "Net Name");
    EXPECT_EQ(objrt::ToUtf8(unknown->getDisplayName()), "unknown");
    EXPECT_EQ(objrt::ToUtf8(Someone("plain")->getDisplayName()), "plain");
}

TEST_F(SocialTest, AFriendRestsAnHourAfterBattleOnTheDeviceClock)
{
    ASSERT_TRUE(Player()->AddFriend(Someone("f")));
    Ref<Friend> f = Social()->friends->get_Item(S("f"));
    struct Case
    {
        int64_t usedAgo;
        bool usable;
        // The cooldown is 3600 seconds less the time since use: 3600 - 3599 = 1, and 3600 - 7200 =
        // -3600, which is not cut off at zero. With the clock set back by 10 seconds it is 3610. A
        // friend is usable once this is zero or less.
        int64_t remaining;
    };
    // A negative age: the clock was set back after the battle.
    const Case cases[] = {{3599, false, 1}, {3600, true, 0}, {7200, true, -3600}, {-10, false, 3610}};
    for (const Case& c : cases)
    {
        f->lastUsedTime = kNow - c.usedAgo;
        EXPECT_EQ(f->CanUseForBattle(), c.usable) << c.usedAgo;
        EXPECT_EQ(f->GetRemainingCooldownTime(), c.remaining) << c.usedAgo;
    }
    f->lastUsedTime = 0;
    EXPECT_TRUE(f->CanUseForBattle());

    // Strangers and deleted friends never rest, and choosing them records nothing.
    Ref<SocialPlayer> stranger = Someone("s");
    ASSERT_TRUE(Player()->AddFriend(Someone("gone")));
    ASSERT_TRUE(Player()->DeleteFriend(S("gone")));
    // Deleting leaves the record in the map with another status, so it can still be fetched. The
    // deletion has to be kept somewhere until it is reported to the server.
    Ref<Friend> gone = Social()->friends->get_Item(S("gone"));
    for (Ref<SocialPlayer> p : {stranger, Ref<SocialPlayer>(gone)})
    {
        p->lastUsedTime = kNow;
        EXPECT_TRUE(p->CanUseForBattle());
        // -1 says that no cooldown applies, even though the last use was this very second.
        EXPECT_EQ(p->GetRemainingCooldownTime(), -1);
        // Cleared just before the selection, so a dirty flag afterwards can only come from it.
        Player()->set_IsDirty(false);
        p->FriendSelectedForBattle();
        EXPECT_EQ(p->lastUsedTime, kNow);
        EXPECT_FALSE(Player()->get_IsDirty());
    }
    // For a real friend the same call stores the device time and marks the player for saving. The
    // loop above left the flag clear.
    f->FriendSelectedForBattle();
    EXPECT_EQ(f->lastUsedTime, kNow);
    EXPECT_TRUE(Player()->get_IsDirty());
}

TEST_F(SocialTest, TheSevenOrders)
{
    // unit_data: 3901 el 5 br 3 hp 500 at 120 rc 40; the others as written below.
    Manager()->PopulateTable(S("unit_data"), Table(R"({"data": {
        "3901": {"_id": 3901, "el": 5, "br": 3, "hp": 500, "at": 120, "rc": 40, "ct": 10},
        "3902": {"_id": 3902, "el": 6, "br": 4, "hp": 300, "at": 200, "rc": 90, "ct": 10},
        "3903": {"_id": 3903, "el": 5, "br": 3, "hp": 900, "at": 10, "rc": 10, "ct": 10}}, "key": "1"})"));
    // Their master unit records, of the same elements and rarity tiers.
    Manager()->PopulateTable(S("unit_stats"), Table(R"({"data": {
        "3901": {"_id": 3901, "ue": 5, "rt": 3}, "3902": {"_id": 3902, "ue": 6, "rt": 4},
        "3903": {"_id": 3903, "ue": 5, "rt": 3}}, "key": "1"})"));
    Ref<SocialPlayer> a = Someone("a", 3901);
    Ref<SocialPlayer> b = Someone("b", 3902);
    Ref<SocialPlayer> c = Someone("c", 3903);
    a->lastLoginTime = 10;
    b->lastLoginTime = 30;
    c->lastLoginTime = 20;
    Ref<SocialPlayer> leaderless = Someone("d");
    leaderless->leaderCard = nullptr;
    // Sorts the same three players from the same start for each comparer and returns their keys in
    // a row. Compare below zero puts the left player first, and stable_sort keeps a, b, c among
    // equals, so a result does not depend on the sort's own choices.
    auto order = [&](auto comparer) {
        objrt::RootedVector<Ref<SocialPlayer>> players{a, b, c};
        std::stable_sort(players.begin(), players.end(),
                         [&](const Ref<SocialPlayer>& l, const Ref<SocialPlayer>& r) { return comparer->Compare(l, r) < 0; });
        std::string keys;
        for (auto& p : players)
            keys += objrt::ToUtf8(p->playerKey);
        return keys;
    };
    // The latest login comes first: 30 for b, 20 for c, 10 for a.
    EXPECT_EQ(order(objrt::New<game::SortSocialPlayerByLastLogin>()), "bca");
    // The highest value comes first: 900 for c, 500 for a, 300 for b. Attack (200, 120, 10) and
    // recovery (90, 40, 10) below both give b, a, c.
    EXPECT_EQ(order(objrt::New<game::SortSocialPlayerByHP>()), "cab");
    EXPECT_EQ(order(objrt::New<game::SortSocialPlayerByAtk>()), "bac");
    EXPECT_EQ(order(objrt::New<game::SortSocialPlayerByElementAtk>()), "bac");
    EXPECT_EQ(order(objrt::New<game::SortSocialPlayerByRecovery>()), "bac");
    // Rarity first (b), then the lower id first (a before c) or the higher (c before a).
    EXPECT_EQ(order(objrt::New<game::SortSocialPlayerByElement>()), "bac");
    EXPECT_EQ(order(objrt::New<game::SortSocialPlayerByRarity>()), "bca");
    // Without a leader every order but the last-login one says equal.
    EXPECT_EQ(objrt::New<game::SortSocialPlayerByHP>()->Compare(a, leaderless), 0);
    EXPECT_EQ(objrt::New<game::SortSocialPlayerByRarity>()->Compare(leaderless, b), 0);
    // The login order does not look at the leader, so the two different login times decide as
    // usual.
    EXPECT_NE(objrt::New<game::SortSocialPlayerByLastLogin>()->Compare(a, leaderless), 0);
}

// ---- social data

TEST_F(SocialTest, TheBotIsMadeAgainAndNeverSaved)
{
    ASSERT_TRUE(Player()->AddFriend(Someone("f")));
    Social()->AddStranger(Someone("s"));
    Ref<UlviBase::Dict> saved = Social()->ToDict();
    std::string text = objrt::ToUtf8(UlviBase::Json::Serialize(saved));
    EXPECT_EQ(text.find("ziride"), std::string::npos) << text;
    // Built from the saved text and not from the first object, so whatever is present here came
    // through the save or was made by the constructor.
    Ref<SocialData> read = objrt::New<SocialData>(Table(text));
    // The count of friends is a value of its own beside the map and has to be right again after
    // loading.
    EXPECT_EQ(read->get_currentFriends(), 1u);
    EXPECT_EQ(Keys(read->getFriends()), std::vector<std::string>{"f"});
    EXPECT_EQ(Keys(read->getStrangers()), std::vector<std::string>{"s"});
    // The save has no bot in it, so this one was made while reading.
    ASSERT_EQ(read->bots->get_Count(), 1);
    Ref<SocialPlayer> bot = read->bots->get_Item(S("ziride"));
    EXPECT_TRUE(bot->isBot);
    EXPECT_EQ(objrt::ToUtf8(bot->getDisplayName()), "ZIRIDE");
    EXPECT_EQ(bot->leaderCard->unit_id, 5001181u);
    EXPECT_TRUE(bot->leaderCard->is_locked);
    // The login time is drawn at random from the last day, so only its range can be checked: later
    // than kNow - 86400 and no later than kNow.
    EXPECT_LE(bot->lastLoginTime, kNow);
    EXPECT_GT(bot->lastLoginTime, kNow - 86400);

    // A save without the lists reads as empty ones; the least form's maps read too.
    Ref<SocialData> bare = objrt::New<SocialData>(Table("{}"));
    // Counts cannot be negative, so a sum of zero means that each of the three lists is empty. It
    // also means that each exists, or the calls would fail.
    EXPECT_EQ(bare->friends->get_Count() + bare->friendRequests->get_Count() + bare->strangers->get_Count(), 0);
    Ref<SocialData> least = objrt::New<SocialData>(
        Table(R"({"friends": {"p": {"playerKey": "p", "status": 2}, "q": {"playerKey": "q"}}})"));
    // The entry with status 2 is in the map and yet is not a friend, so IsFriend looks at more
    // than the key. The entry without a status counts as a friend.
    EXPECT_FALSE(least->IsFriend(S("p")));
    EXPECT_TRUE(least->IsFriend(S("q")));
}

TEST_F(SocialTest, AFullListRefusesEveryAdd)
{
    // Room for one friend, taken by "first". The four ways in that follow, by adding directly,
    // from a stranger, from the bot and by accepting a request, must each see the limit.
    Player()->friend_capacity_purchased = 1;
    ASSERT_TRUE(Player()->AddFriend(Someone("first")));
    Social()->AddStranger(Someone("s"));
    Social()->AddFriendRequest(objrt::New<FriendRequest>(Someone("r"), kNow + 100));
    EXPECT_FALSE(Player()->AddFriend(Someone("second")));
    EXPECT_FALSE(Social()->AddStrangerAsFriend(Social()->strangers->get_Item(S("s"))));
    EXPECT_FALSE(Social()->AddBotAsFriend(Social()->bots->get_Item(S("ziride"))));
    EXPECT_FALSE(Player()->AcceptFriendRequest(S("r")));
    // The refused request stays in the list, so the player can accept it later when there is room.
    EXPECT_TRUE(Social()->friendRequests->ContainsKey(S("r")));
    EXPECT_EQ(Keys(Player()->getFriends()), std::vector<std::string>{"first"});
}

TEST_F(SocialTest, TheServerListDecidesWhatIsSyncedDeletedOrSentAgain)
{
    // An answer without a list changes nothing.
    ASSERT_TRUE(Player()->AddFriend(Someone("local")));
    ASSERT_TRUE(Player()->AddFriend(Someone("kept")));
    // These two values exist only on the device. The server's answer below does not carry them,
    // and merging must not reset them.
    Social()->friends->get_Item(S("kept"))->isFavourite = true;
    Social()->friends->get_Item(S("kept"))->lastUsedTime = 77;
    Social()->UpdateFriendsFromServer(UlviBase::Json::Read<game::UpdateFriendsResponse>("{}"));
    EXPECT_EQ(Social()->friends->get_Count(), 2);

    // The answer names "kept" and "server-only" but not "local", which gives one friend for each
    // case: known to both sides, known to the server alone and known to the device alone.
    Social()->UpdateFriendsFromServer(UlviBase::Json::Read<game::UpdateFriendsResponse>(
        R"({"friend_info": [{"player_key": "kept", "name": "Kept", "level": 9, "leader": {"unit_id": 3902}},
                            {"player_key": "server-only", "name": "S", "level": 2}]})"));
    Ref<Friend> kept = Social()->friends->get_Item(S("kept"));
    EXPECT_EQ(kept->status, SYNC_STATUS::SYNCED);
    EXPECT_EQ(kept->playerLevel, 9);
    EXPECT_EQ(kept->leaderCard->unit_id, 3902u);
    EXPECT_TRUE(kept->isFavourite);
    EXPECT_EQ(kept->lastUsedTime, 77);
    Ref<Friend> serverOnly = Social()->friends->get_Item(S("server-only"));
    // The device's list is the one that counts. A friend only the server knows is recorded as
    // deleted, so the next report asks the server to drop it.
    EXPECT_EQ(serverOnly->status, SYNC_STATUS::DELETED);
    // The answer gave this player no leader, so the default unit stands in. It is the same unit
    // the bot has.
    EXPECT_EQ(serverOnly->leaderCard->unit_id, 5001181u);
    // The server does not know this friend yet, so it stays unsynced and is sent again.
    EXPECT_EQ(Social()->friends->get_Item(S("local"))->status, SYNC_STATUS::UNSYNCED);

    Ref<SocialData::Keys> added = nullptr;
    Ref<SocialData::Keys> deleted = nullptr;
    // Both arguments are passed by reference and filled by the call: "local" goes into the added
    // keys and "server-only" into the deleted ones.
    Social()->GetUpdatedFriendIDs(added, deleted);
    ASSERT_TRUE(added && deleted);
    EXPECT_EQ(objrt::ToUtf8(added->get_Item(0)), "local");
    EXPECT_EQ(objrt::ToUtf8(deleted->get_Item(0)), "server-only");

    // A bot friend is never reported; only synced friends give two null lists.
    Ref<SocialData> fresh = objrt::New<SocialData>();
    ASSERT_TRUE(fresh->AddBotAsFriend(fresh->bots->get_Item(S("ziride"))));
    fresh->GetUpdatedFriendIDs(added, deleted);
    ASSERT_TRUE(added);
    // The bot counts as an unsynced friend when the call decides that there is something to send,
    // but its key is left out. The list therefore exists and is empty, which differs from the null
    // of the synced case below.
    EXPECT_EQ(added->get_Count(), 0);
    EXPECT_FALSE(deleted);
    fresh->friends->get_Item(S("ziride"))->status = SYNC_STATUS::SYNCED;
    fresh->GetUpdatedFriendIDs(added, deleted);
    // The variable still held the list of the call before, so the null shows that the call clears
    // its outputs as well as filling them.
    EXPECT_FALSE(added);
    EXPECT_FALSE(deleted);
}

TEST_F(SocialTest, RequestsLapseAtTheirExpiry)
{
    // Expiring at this very second counts as lapsed, and one second more is still open. An expiry
    // of 0 is an ordinary time long past and does not mean that the request is open for good.
    Social()->AddFriendRequest(objrt::New<FriendRequest>(Someone("now"), kNow));
    Social()->AddFriendRequest(objrt::New<FriendRequest>(Someone("later"), kNow + 1));
    Social()->AddFriendRequest(objrt::New<FriendRequest>(Someone("zero"), static_cast<int64_t>(0)));
    EXPECT_EQ(Keys(Player()->getFriendRequests()), std::vector<std::string>{"later"});
    // Lapsed requests are left out when the list is read but stay in the map, so the size of the
    // map is not the number of open requests.
    EXPECT_EQ(Social()->friendRequests->get_Count(), 3);
    ASSERT_TRUE(Player()->AcceptFriendRequest(S("later")));
    EXPECT_TRUE(Player()->IsFriend(S("later")));
    // Accepting sends one profile event, while the adds before it sent none.
    EXPECT_EQ(game_test::KitLines({"Profile"}),
              std::vector<std::string>{"Profile TrackEvent Social|Friend_Request_Accepted"});
}

TEST_F(SocialTest, AlliesTakeUsableFriendsFirstThenRestingOnesThenStrangersAndTheBot)
{
    // Numbers start at 100, so the keys have equal length and sort as text in the order they were
    // added. An ASSERT returns only from the lambda, which must return void for that reason.
    auto friends = [&](int count, const char* prefix, int64_t lastUsed) {
        for (int i = 0; i < count; ++i)
        {
            std::string key = prefix + std::to_string(100 + i);
            ASSERT_TRUE(Player()->AddFriend(Someone(key)));
            Social()->friends->get_Item(S(key))->lastUsedTime = lastUsed;
        }
    };
    friends(25, "u", 0);
    std::vector<std::string> keys = Keys(Player()->getAllies(game::ELEMENT_TYPE::NONE, true));
    // At most 20 friends are taken, the first 20 of the 25, and the bot follows as the last: 20 +
    // 1 = 21.
    ASSERT_EQ(keys.size(), 21u);
    EXPECT_EQ(keys.front(), "u100");
    EXPECT_EQ(keys[19], "u119");
    EXPECT_EQ(keys.back(), "ziride");

    Social()->friends->Clear();
    // The count is kept apart from the map, so it has to be set to zero together with clearing the
    // map.
    Social()->set_currentFriends(0);
    // The resting friends are added first on purpose. If the result simply followed the order of
    // adding, the five usable ones would not come out in front.
    friends(30, "r", kNow);
    friends(5, "u", 0);
    keys = Keys(Social()->getAllies());
    ASSERT_EQ(keys.size(), 21u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(keys[i], "u" + std::to_string(100 + i));
    // Fifteen places remain after the five usable friends. Place 5 holds r100 and place 19 holds
    // r114, so r115 to r129 are left out.
    for (int i = 5; i < 20; ++i)
        EXPECT_EQ(keys[i], "r" + std::to_string(95 + i));
    EXPECT_EQ(keys.back(), "ziride");

    // With two strangers: one or two of them, then the bot; no player twice.
    Social()->AddStranger(Someone("s1"));
    Social()->AddStranger(Someone("s2"));
    keys = Keys(Social()->getAllies());
    std::set<std::string> unique(keys.begin(), keys.end());
    EXPECT_EQ(unique.size(), keys.size());
    // The friends and the bot make 21, and one or two strangers bring it to 22 or 23. How many are
    // drawn varies, so both sizes are accepted.
    EXPECT_TRUE(keys.size() == 22u || keys.size() == 23u) << keys.size();
    EXPECT_EQ(keys.back(), "ziride");
}

// ---- flags, levels and limits

TEST_F(SocialTest, EveryFlagKeyAndItsAbsentValue)
{
    Ref<GamePlayer> p = Player();
    struct Flag
    {
        const char* key;
        std::function<int32_t()> get;
        std::function<void()> set;
        // What the getter gives before anything is written. GetSetting itself gives -1 for a
        // missing key, so the getters with 0 here translate the absence into a value of their own.
        int32_t absent;
        int32_t written;
    };
    const Flag flags[] = {
        {"tutorial-step", [&] { return p->GetLastCompletedTutorialStep(); }, [&] { p->TutorialStepCompleted(4); }, -1, 4},
        {"tutorial-sub-step", [&] { return p->GetLastCompletedTutorialSubCheckpoint(); },
         [&] { p->TutorialSubCheckpointCompleted(2); }, -1, 2},
        {"vip-player-level-", [&] { return p->GetPlayerVIPLevel(); }, [&] { p->SetPlayerVIPLevel(3); }, -1, 3},
        {"duplicate-unit-status", [&] { return int32_t(p->GetDuplicateUnitCompleteStatus()); },
         [&] { p->SetDuplicateUnitCompleteStatus(); }, 0, 1},
        {"oldharth-last-node-tutorial-step", [&] { return int32_t(p->GetOldharthLastNodeCompleteStatus()); },
         [&] { p->SetOldharthLastNodeCompleted(); }, 0, 1},
        {"event-tutorial-step", [&] { return int32_t(p->GetEventTutorialStatus()); },
         [&] { p->SetEventTutorialCompleted(); }, 0, 1},
        {"earlybird-active", [&] { return p->GetEarlyBirdPromoStatus(); }, [&] { p->SetEarlyBirdPromoStatus(2); }, 0, 2},
        {"earlybird-duration", [&] { return p->GetEarlyBirdDuration(); }, [&] { p->SetEarlyBirdDuration(600); }, 0, 600},
    };
    for (const Flag& f : flags)
    {
        EXPECT_EQ(f.get(), f.absent) << f.key;
        // Setting up the player or the flag before this one may have left it dirty. Clearing it
        // shows that this setter marks the player for saving.
        p->set_IsDirty(false);
        f.set();
        EXPECT_TRUE(p->get_IsDirty()) << f.key;
        // Reading the raw setting ties the setter to this exact key. The getter alone would agree
        // even if both used a wrong one, and saves made earlier would then lose the value.
        EXPECT_EQ(p->GetSetting(S(f.key)), f.written) << f.key;
        EXPECT_EQ(f.get(), f.written) << f.key;
    }
    // A status flag holding anything but 1 is false.
    p->SaveSetting(S("event-tutorial-step"), 2);
    EXPECT_FALSE(p->GetEventTutorialStatus());
    EXPECT_EQ(p->GetSetting(S("never")), -1);
}

TEST_F(SocialTest, InboxMarksOfEachKindAndASecondMarkOfOneId)
{
    Ref<GamePlayer> p = Player();
    p->SetInboxRead(true, 7);
    EXPECT_TRUE(p->IsInboxRead(true, 7));
    EXPECT_FALSE(p->IsInboxRead(false, 7));
    // Marking the same message twice must not queue it twice, or the report to the server would
    // repeat the id. The list below therefore has one entry, for reading and for claiming alike.
    p->SetInboxRead(true, 7);
    p->SetInboxClaimed(false, 7);
    p->SetInboxClaimed(false, 7);
    // The lists are checked for null before they are used, and the test stops here if one is
    // missing.
    ASSERT_TRUE(p->inboxBroadcastReadServerUpdateList && p->inboxPlayerClaimedServerUpdateList);
    EXPECT_EQ(p->inboxBroadcastReadServerUpdateList->get_Count(), 1);
    EXPECT_EQ(p->inboxPlayerClaimedServerUpdateList->get_Count(), 1);
    // 1 is the value of a mark made on the device that has not been reported to the server.
    EXPECT_EQ(p->inboxBroadcastReadDictionary->get_Item(7), 1);
    EXPECT_TRUE(p->IsInboxClaimed(false, 7));
    EXPECT_FALSE(p->IsInboxClaimed(true, 7));
}

TEST_F(SocialTest, LevelsLimitsAndTheBattleInventory)
{
    Ref<GamePlayer> p = Player();
    // No level table: level 1 and nothing to reach.
    EXPECT_EQ(p->GetCurrentLevel(), 1);
    EXPECT_EQ(p->GetExpAtLevel(2), 0);
    EXPECT_EQ(p->GetNextLevelExp(), 0u);
    Manager()->PopulateTable(S("player_xp_data"), Table(R"({"data": {
        "1": {"_id": 1, "xp": 100, "st": 10}, "2": {"_id": 2, "xp": 300, "st": 12}, "3": {"_id": 3, "xp": 600, "st": 14}},
        "key": "1"})"));
    p->set_exp(150);
    // The xp of a row is the total that ends its level: 150 is past the 100 of level 1 and below
    // the 300 of level 2. That 300 is the next goal, and the 100 of the row before is where level
    // 2 starts.
    EXPECT_EQ(p->GetCurrentLevel(), 2);
    EXPECT_EQ(p->GetNextLevelExp(), 300u);
    EXPECT_EQ(p->GetExpAtLevel(2), 100);
    p->set_exp(590);
    EXPECT_EQ(p->GetCurrentLevel(), 3);
    // Level 3 is the last row, so there is no next level and the goal is 0, although the row's own
    // 600 has not been reached.
    EXPECT_EQ(p->GetNextLevelExp(), 0u);

    EXPECT_EQ(p->GetCurrentUnitInventoryLimit(), 9999);
    EXPECT_FALSE(p->CanUpgradeUnitInventory());
    EXPECT_FALSE(p->InceaseUnitInventoryLimit());
    EXPECT_EQ(p->GetCurrentItemInventoryLimit(), 100);
    int purchases = 0;
    // Buys until the limit is refused. Each of the 40 purchases adds 5 places: 100 + 40 * 5 = 300.
    while (p->InceaseItemInventoryLimit())
        ++purchases;
    EXPECT_EQ(purchases, 40);
    EXPECT_EQ(p->GetCurrentItemInventoryLimit(), 300);

    p->AddItem(21, 2);
    // Asks for 3 where only 2 are owned. The whole move is refused, and the checks below show that
    // nothing was taken or placed.
    EXPECT_FALSE(p->AddItemInBattleInventory(21, 0, 3));
    EXPECT_EQ(p->GetItemFromInventory(21)->amount, 2);
    EXPECT_FALSE(p->GetItemFromBattleInventory(21));
    p->AddItem(21, 3);
    ASSERT_TRUE(p->AddItemInBattleInventory(21, 0, 2));
    // A different index for an item already in the battle inventory adds to the entry it has: 2 +
    // 1 = 3 at index 0, and no second entry. The main inventory goes from 5 to 2.
    ASSERT_TRUE(p->AddItemInBattleInventory(21, 4, 1));
    EXPECT_EQ(p->battle_inventory->get_Count(), 1);
    EXPECT_EQ(p->GetItemFromBattleInventoryAtIndex(0)->amount, 3);
    EXPECT_EQ(p->GetItemFromInventory(21)->amount, 2);
    // More than the 3 that are there, so nothing is removed and the move back below still finds
    // all of them.
    EXPECT_FALSE(p->RemoveItemFromBattleInventory(21, 4));
    // Taking the last of an item removes its entry from the battle inventory, and the main one is
    // back at 2 + 3 = 5.
    ASSERT_TRUE(p->MoveFromBattleIventoryToMainInventory(21, 3));
    EXPECT_EQ(p->battle_inventory->get_Count(), 0);
    EXPECT_EQ(p->GetItemFromInventory(21)->amount, 5);
}

TEST_F(SocialTest, TheRequestRecordSendsTheSquadWithEmptySlotsAsNull)
{
    Ref<GamePlayer> p = Player();
    Ref<Unit> unit = p->AddUnit(3901, true, false);
    ASSERT_TRUE(unit);
    auto ids = objrt::New<GamePlayer::IntList>();
    ids->Add(static_cast<int32_t>(unit->get_ID()));
    // 0 stands for an empty slot. It has to reach the server as null in its place, since leaving
    // it out would shift the units after it.
    ids->Add(0);
    p->formations->set_Item(p->curr_formation_id, ids);
    std::string text = objrt::ToUtf8(UlviBase::Json::Serialize(p->GetCustomData()));
    EXPECT_NE(text.find("\"def_formation\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"current_formation_units\":[{"), std::string::npos) << text;
    EXPECT_NE(text.find("},null]"), std::string::npos) << text;

    Ref<UlviBase::LoginResponse> login = objrt::New<UlviBase::LoginResponse>();
    login->player_key = S("pk-1");
    p->processServerResponse(login);
    // The stored value is the response object itself, not a copy, so the references are compared.
    EXPECT_EQ(p->GetOtherData(S("player-info-res")).As<UlviBase::LoginResponse>(), login);
    EXPECT_EQ(objrt::ToUtf8(p->game_user_id), "pk-1");
}

// ---- inbox messages

Ref<game::InboxObject> Message(const std::string& json)
{
    return UlviBase::Json::Read<game::InboxObject>(json);
}

TEST_F(SocialTest, TimeLeftExpiryAndBanners)
{
    Player()->set_server_time(static_cast<double>(kNow));
    struct Case
    {
        double left;
        const char* text;
    };
    // The largest unit that fits is shown, rounded down: 3600 seconds are 1 hour, but 3599 are 59
    // minutes. Zero and negative times both read as 0 minutes, and both count as expired.
    const Case cases[] = {{3600, "1 INBOX_HOURS_LEFT"}, {3599, "59 INBOX_MINUTES_LEFT"}, {86400, "1 INBOX_DAYS_LEFT"},
                          {0, "0 INBOX_MINUTES_LEFT"}, {-5, "0 INBOX_MINUTES_LEFT"},
                          // An answer's time beyond 64 bits of days is shown saturated.
                          {1e300, "9223372036854775807 INBOX_DAYS_LEFT"}};
    for (const Case& c : cases)
    {
        Ref<game::InboxObject> m = Message("{\"expire_time\": " + objrt::ToUtf8(objrt::Box(kNow + c.left)->ToString()) + "}");
        EXPECT_EQ(objrt::ToUtf8(m->GetTimeLeftString()), c.text) << c.left;
        EXPECT_EQ(m->IsExpire(), c.left <= 0) << c.left;
    }
    // The name is what follows the last slash: everything when there is none, and nothing when the
    // address ends in one.
    const std::pair<const char*, const char*> banners[] = {
        {"http://a/b/c/banner.png", "banner.png"}, {"banner.png", "banner.png"}, {"http://a/", ""}};
    for (const auto& [image, name] : banners)
        EXPECT_EQ(objrt::ToUtf8(Message(std::string("{\"image\": \"") + image + "\"}")->GetBannerName()), name);
    Ref<game::InboxObject> m = Message(R"({"image": "http://a/b.png"})");
    EXPECT_EQ(objrt::ToUtf8(m->GetBannerLocalPath()), objrt::ToUtf8(UlviBase::LocalPath::get_BannerPath()) + "b.png");
    EXPECT_FALSE(m->CheckBannerFileExists());
}

TEST_F(SocialTest, GiftsEnterTheStateByTheirExactType)
{
    Ref<GamePlayer> p = Player();
    uint32_t gold = p->GetGold();
    // Only the first entry may change anything. "arena_coin" is not granted here, "Gold" differs
    // in its case, and the item's key is negative.
    Ref<game::InboxObject> coins = Message(R"({"message_id": 3, "gift": [{"type": "gold", "quantity": 40},
        {"type": "arena_coin", "quantity": 5}, {"type": "Gold", "quantity": 1000}, {"type": "consumable_item",
        "quantity": 2, "key": -4}]})");
    EXPECT_TRUE(coins->ClaimRewards());
    int32_t arena = p->arena_coin;
    coins->AddRewardsInGameState();
    // The gold was read before ClaimRewards, and both calls together raise it by 40, so the gift
    // is granted once and not by each of them.
    EXPECT_EQ(p->GetGold(), gold + 40);
    EXPECT_EQ(p->arena_coin, arena);
    // The same conversion a negative key would go through: -4 becomes 4294967292, and no item may
    // turn up under that id.
    EXPECT_FALSE(p->GetItemFromInventory(static_cast<uint32_t>(-4)));
    EXPECT_TRUE(p->IsInboxClaimed(false, 3));
    EXPECT_TRUE(coins->IsRewardClaimed());

    Ref<game::InboxObject> none = Message(R"({"message_id": 4, "gift": [{"type": "unit", "quantity": 0, "key": 3901}]})");
    EXPECT_FALSE(none->ClaimRewards());
    // A gift of quantity 0 gives no unit, but the message is still marked as claimed and so does
    // not stay open.
    none->AddRewardsInGameState();
    EXPECT_FALSE(p->IsUnitExist(3901, game::UnitType::ALL));
    EXPECT_TRUE(p->IsInboxClaimed(false, 4));

    // Three copies of a unit not owned: the unit, then two copies' shards and one
    // information popup (its layer's prefab is not in this test's bundle, which the
    // popup service logs).
    Ref<game::InboxObject> twice = Message(R"({"message_id": 5, "isBroadcast": true,
        "gift": [{"type": "unit", "quantity": 3, "key": 3901, "level": 1}]})");
    twice->AddRewardsInGameState();
    EXPECT_TRUE(p->IsUnitExist(3901, game::UnitType::FULL_UNIT));
    // The failed load of the popup's layer is logged once per attempt, so this line counts the
    // popups asked for.
    EXPECT_EQ(Logged("UiLayers/General_InfoPopup"), 1);
    EXPECT_TRUE(p->IsInboxClaimed(true, 5));
}

class InboxGiftCopiesTest : public SocialTest
{
};

TEST_F(InboxGiftCopiesTest, EachCopyOfAnOwnedUnitIsItsShardsAndBadCountsAreRefused)
{
    Ref<GamePlayer> p = Player();
    Ref<game::InboxObject> first =
        Message(R"({"message_id": 5, "gift": [{"type": "unit", "quantity": 1, "key": 3901, "level": 1}]})");
    first->AddRewardsInGameState();
    ASSERT_TRUE(p->IsUnitExist(3901, game::UnitType::FULL_UNIT));
    // The first copy becomes the unit itself. With nothing turned into shards there is no popup to
    // show.
    EXPECT_EQ(Logged("UiLayers/General_InfoPopup"), 0) << "no copy converted";

    // Each copy of a unit the player has is one copy's shards, added and reported on its
    // own; one popup for the gift.
    const int32_t perCopy = game::GameUtility::GetShardAmount(3901);
    // With 0 shards a copy, the sums below would hold whether or not anything was granted.
    ASSERT_GT(perCopy, 0);
    const int32_t before = p->GetUnitByMetaId(3901)->shard_count;
    // Counts the analytics lines of an inbox earning that end in a bar and the shards of one copy.
    // With 10 shards the ending is "|10", so a single line for all three copies, ending in "|30",
    // would not count. The length is checked first because the subtraction is unsigned and would
    // wrap on a short line.
    auto earnings = [&] {
        int n = 0;
        for (const std::string& line : game_test::KitLines({"Hit"}))
            n += line.find("Earned_") != std::string::npos && line.find("INBOX") != std::string::npos &&
                 line.size() > std::to_string(perCopy).size() &&
                 line.compare(line.size() - std::to_string(perCopy).size() - 1, std::string::npos,
                              "|" + std::to_string(perCopy)) == 0;
        return n;
    };
    const int earned = earnings();
    Ref<game::InboxObject> owned = Message(R"({"message_id": 7,
        "gift": [{"type": "unit", "quantity": 3, "key": 3901, "level": 1}]})");
    owned->AddRewardsInGameState();
    // Three copies add three times the shards of one. The unit is owned already, so none of them
    // is used up as the unit itself.
    EXPECT_EQ(p->GetUnitByMetaId(3901)->shard_count, before + 3 * perCopy);
    EXPECT_EQ(earnings() - earned, 3) << "one earning of one copy's shards per copy";
    EXPECT_EQ(Logged("UiLayers/General_InfoPopup"), 1);

    // An answer's count of copies past what a gift may carry is refused whole; the
    // message is still claimed.
    Ref<game::InboxObject> many = Message(R"({"message_id": 6,
        "gift": [{"type": "unit", "quantity": 2147483647, "key": 3901, "level": 1}]})");
    many->AddRewardsInGameState();
    // Marked as claimed although nothing was granted, so the refused gift is not offered again.
    EXPECT_TRUE(p->IsInboxClaimed(false, 6));
    // Unchanged, so the count is not cut down to the 1000 allowed. Multiplying it by the shards of
    // a copy would also pass the range of 32 bits.
    EXPECT_EQ(p->GetUnitByMetaId(3901)->shard_count, before + 3 * perCopy);
    EXPECT_EQ(Logged("UiLayers/General_InfoPopup"), 1);
    EXPECT_EQ(Logged("a unit gift of 2147483647 copies is more than 1000 and is refused"), 1);

    // A gold gift below zero grants nothing and says so; the next gift still counts.
    const uint32_t purse = p->GetGold();
    Ref<game::InboxObject> negative = Message(R"({"message_id": 8,
        "gift": [{"type": "gold", "quantity": -5}, {"type": "gold", "quantity": 7}]})");
    negative->AddRewardsInGameState();
    // The refused -5 neither lowers the gold nor ends the loop over the gifts, so the 7 after it
    // arrives.
    EXPECT_EQ(p->GetGold(), purse + 7);
    EXPECT_EQ(Logged("Inbox message 8: a gold gift of a negative quantity -5 is refused"), 1);
}

TEST_F(InboxGiftCopiesTest, AMessageShowsItsLanguageAndUnitsReadOnly)
{
    Ref<game::InboxObject> m = Message(R"({"language": 2, "unit_id": [3901, 3902]})");
    EXPECT_EQ(m->get_Language(), game::Language::FRENCH);
    ASSERT_TRUE(m->get_UnitIDs());
    EXPECT_EQ(m->get_UnitIDs()->get_Count(), 2);
    EXPECT_EQ(m->get_UnitIDs()->get_Item(1), 3902);
    const objrt::ClassInfo* klass = objrt::ClassOf<game::InboxObject>();
    for (const char* name : {"Language", "UnitIDs"})
    {
        const objrt::PropertyInfo* property = objrt::reflection::FindPropertyInHierarchy(klass, name);
        ASSERT_NE(property, nullptr) << name;
        // Code that goes by name can read these two properties but not write them, because they
        // are registered without a setter.
        EXPECT_EQ(property->setter, nullptr) << name;
    }
}
}

namespace
{
class SocialAllyElementTest : public SocialTest
{
};

// The element form of the ally choice matches the element of each leader's master unit
// record (getMetaUnit), not the playable-unit record's own element.
TEST_F(SocialAllyElementTest, ALeaderMatchesByItsMasterUnitsElement)
{
    // 3901 and 3902 swap their elements between the two tables.
    Manager()->PopulateTable(S("unit_data"), Table(R"({"data": {
        "3901": {"_id": 3901, "el": 5, "br": 1}, "3902": {"_id": 3902, "el": 6, "br": 1}}, "key": "1"})"));
    // Here 3901 has element 6 and 3902 element 5, the reverse of the table above. If the wrong
    // record were read, the two friends would change places in the results.
    Manager()->PopulateTable(S("unit_stats"), Table(R"({"data": {
        "3901": {"_id": 3901, "ue": 6, "rt": 1}, "3902": {"_id": 3902, "ue": 5, "rt": 1}}, "key": "1"})"));
    ASSERT_TRUE(Player()->AddFriend(Someone("water", 3901)));
    ASSERT_TRUE(Player()->AddFriend(Someone("fire", 3902)));
    Social()->AddStranger(Someone("stranger-water", 3901));
    struct Case
    {
        game::ELEMENT_TYPE element;
        std::vector<std::string> keys;
    };
    // Friends come before strangers within an element. The second argument is false in these
    // calls, and the bot is then absent, which is why the list for earth is empty.
    const Case cases[] = {{game::ELEMENT_TYPE::WATER, {"water", "stranger-water"}},
                          {game::ELEMENT_TYPE::FIRE, {"fire"}},
                          {game::ELEMENT_TYPE::EARTH, {}}};
    for (const Case& c : cases)
        EXPECT_EQ(Keys(Player()->getAllies(c.element, false)), c.keys) << static_cast<int>(c.element);
}

// The rarity orders read the rarity tier and id of each leader's master unit record
// (getMetaUnit), not the playable-unit record's base rarity; a leader without a
// master record is an error of the master data.
TEST_F(SocialAllyElementTest, TheRarityOrdersReadTheLeadersMasterUnitRecord)
{
    // The playable-unit records rate 3902 highest; the master records 3901 and 3903.
    Manager()->PopulateTable(S("unit_data"), Table(R"({"data": {
        "3901": {"_id": 3901, "el": 5, "br": 1}, "3902": {"_id": 3902, "el": 6, "br": 5},
        "3903": {"_id": 3903, "el": 5, "br": 1}}, "key": "1"})"));
    // Tier 4 for 3901 and 3903, tier 2 for 3902. In the table above 3902 has the top rarity, so an
    // order that read that table would put b first and not last.
    Manager()->PopulateTable(S("unit_stats"), Table(R"({"data": {
        "3901": {"_id": 3901, "ue": 5, "rt": 4}, "3902": {"_id": 3902, "ue": 6, "rt": 2},
        "3903": {"_id": 3903, "ue": 5, "rt": 4}}, "key": "1"})"));
    Ref<SocialPlayer> a = Someone("a", 3901);
    Ref<SocialPlayer> b = Someone("b", 3902);
    Ref<SocialPlayer> c = Someone("c", 3903);
    auto order = [&](auto comparer) {
        // Starts as b, c, a, which is neither of the expected results, so a comparer that called
        // all players equal would fail.
        objrt::RootedVector<Ref<SocialPlayer>> players{b, c, a};
        std::stable_sort(players.begin(), players.end(),
                         [&](const Ref<SocialPlayer>& l, const Ref<SocialPlayer>& r) { return comparer->Compare(l, r) < 0; });
        std::string keys;
        for (auto& p : players)
            keys += objrt::ToUtf8(p->playerKey);
        return keys;
    };
    // Tier 4 first; between a and c the lower master id first, or the higher.
    EXPECT_EQ(order(objrt::New<game::SortSocialPlayerByElement>()), "acb");
    EXPECT_EQ(order(objrt::New<game::SortSocialPlayerByRarity>()), "cab");
    // Unit 3999 is in neither table. The comparison throws here, unlike the one with a missing
    // leader, which counts as equal.
    Ref<SocialPlayer> unknown = Someone("unknown", 3999);
    EXPECT_THROW(objrt::New<game::SortSocialPlayerByRarity>()->Compare(a, unknown), objrt::ManagedException);
}

// The operations the friend synchronisation and the screens reach by name.
TEST_F(SocialAllyElementTest, FriendOperationsAreRegisteredByName)
{
    const objrt::ClassInfo* klass = SocialData::StaticClass();
    const struct
    {
        const char* name;
        // Lookup goes by name and number of parameters, so the two forms of getAllies are listed
        // separately.
        int params;
    } methods[] = {{"createBots", 0},          {"getDefaultUnit", 0},       {"createUnit", 1},
                   {"getRandomLoginTime", 0},  {"getAllies", 0},            {"getAllies", 2},
                   {"GetUpdatedFriendIDs", 2}, {"AddFriend", 2},            {"AddStrangerAsFriend", 1},
                   {"AddBotAsFriend", 1},      {"DeleteFriend", 1},         {"AddFriendRequest", 1},
                   {"RejectAllFriendRequests", 0}, {"clearStrangers", 0},   {"AddStranger", 1},
                   {"UpdateFriendsFromServer", 1}};
    for (const auto& m : methods)
        EXPECT_NE(objrt::reflection::FindMethod(klass, m.name, m.params), nullptr) << m.name << "/" << m.params;
    // Both overloads of accepting and rejecting a request: by key and by request.
    for (const char* name : {"AcceptFriendRequest", "RejectFriendRequest"})
    {
        // Both overloads take one parameter, so name and count cannot tell them apart. The
        // registered methods are walked instead and the class of each parameter is collected; the
        // set must hold exactly the key's and the request's.
        std::set<const objrt::ClassInfo*> taken;
        for (const objrt::MethodInfo* m : klass->methods)
            if (m->name == name && m->ParamCount() == 1)
                taken.insert(m->params[0].type.klass);
        EXPECT_EQ(taken, (std::set<const objrt::ClassInfo*>{System::String::StaticClass(), FriendRequest::StaticClass()}))
            << name;
    }
    // The out-lists of the keys to send are by reference.
    const objrt::MethodInfo* updated = objrt::reflection::FindMethod(klass, "GetUpdatedFriendIDs", 2);
    ASSERT_NE(updated, nullptr);
    // The method hands back new lists through its arguments. Registered as plain values, they
    // would be lost to a caller that goes by name.
    EXPECT_TRUE(updated->params[0].type.byRef);
    EXPECT_TRUE(updated->params[1].type.byRef);
    // Called by name, the element form gives what the call in code gives.
    const objrt::MethodInfo* allies = objrt::reflection::FindMethod(klass, "getAllies", 2);
    ASSERT_NE(allies, nullptr);
    // Arguments travel as an array of objects, so the element and the flag are boxed, in the order
    // of the parameters.
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(game::ELEMENT_TYPE::NONE);
    (*args)[1] = objrt::Box(true);
    Ref<game::SocialPlayerList> list =
        Ref<System::Object>(objrt::reflection::Invoke(allies, Social().Raw(), args->Object())).As<game::SocialPlayerList>();
    // The lists are compared by their keys in order. This player has no strangers, whose random
    // choice could make two calls differ.
    EXPECT_EQ(Keys(list), Keys(Social()->getAllies(game::ELEMENT_TYPE::NONE, true)));
}
}
