// A friends answer naming players this device does not know (20, 50 and 10^5 of them, before
// the player's own 12 friends) keeps all 12 friends, across a restart of the player's data:
// the unknown players are filed as deleted friends that take no place under the limit, a
// longer answer than the limit is read to the limit with one line, and a later friend is
// still taken.
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "tests/friends/FriendsTestSupport.h"
#include "tests/support/GcStress.h"
#include "tests/support/LogCapture.h"

#include <sstream>

namespace
{
using namespace friends_test;

class UnknownFriendsTest : public FriendsFixture
{
protected:
    void SetUp() override
    {
        FriendsFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetShellQueryHooks(&Online());
    }
    static std::string Key(int32_t i) { return "own" + std::to_string(i); }
    // `unknown` players first, then the player's own friends.
    static std::string Answer(int32_t unknown, int32_t own)
    {
        std::ostringstream out;
        out << R"({"friend_info": [)";
        for (int32_t i = 0; i < unknown + own; ++i)
            out << (i ? "," : "") << R"({"player_key": ")" << (i < unknown ? "stranger" + std::to_string(i) : Key(i - unknown))
                << R"(", "name": "Player )" << i << R"(", "level": 3, "last_login": 1})";
        out << "]}";
        return out.str();
    }
    // The player's friends who hold a place (not deleted) among the given keys.
    static int32_t OwnFriends(const Ref<game::SocialData>& social, int32_t own)
    {
        int32_t n = 0;
        for (int32_t i = 0; i < own; ++i)
        {
            Ref<game::Friend> f = nullptr;
            n += social->friends->TryGetValue(S(Key(i).c_str()), f) && f->status != game::SYNC_STATUS::DELETED;
        }
        return n;
    }
    int Lines(const std::string& start)
    {
        int n = 0;
        for (const auto& m : m_Log.Messages())
            n += m.text.compare(0, start.size(), start) == 0;
        return n;
    }
    vanta::test::LogCapture m_Log;
};

TEST_F(UnknownFriendsTest, UnknownPlayersInAnAnswerKeepAllTwelveFriendsAcrossARestart)
{
    constexpr int32_t kOwn = 12;
    const int32_t limit = static_cast<int32_t>(Player()->GetCurrentFriendLimit());
    ASSERT_GT(limit, kOwn);
    for (const int32_t unknown : {20, 50, vanta::test::GcStressed() ? 2000 : 100000})
    {
        SCOPED_TRACE(unknown);
        Ref<game::SocialData> social = Player()->socialData;
        social->friends->Clear();
        social->m_currentFriends = 0;
        for (int32_t i = 0; i < kOwn; ++i)
            ASSERT_TRUE(social->AddFriend(objrt::New<game::SocialPlayer>(S(Key(i).c_str())), game::SYNC_STATUS::SYNCED));
        ASSERT_EQ(social->m_currentFriends, static_cast<uint32_t>(kOwn));

        ASSERT_TRUE(m_Server->SetFault("base/friend/update/", R"({"call_data": )" + Answer(unknown, kOwn) + "}"));
        const int before = Lines("UpdateFriendsResponse success");
        const std::string bound = "The friends answer names " + std::to_string(unknown + kOwn) + " players";
        const int boundBefore = Lines(bound);
        Player()->updateSocialData();
        ASSERT_TRUE(StepUntil([&] { return Lines("UpdateFriendsResponse success") > before; }, 6000));
        Step(2);
        EXPECT_EQ(Lines(bound), boundBefore + 1) << "one line for an answer past the limit";
        EXPECT_EQ(OwnFriends(social, kOwn), kOwn);
        EXPECT_EQ(social->m_currentFriends, static_cast<uint32_t>(kOwn));
        EXPECT_LE(social->friends->get_Count(), limit + kOwn) << "the answer is read to the limit";
        for (int32_t i = 0; i < kOwn; ++i)
            EXPECT_TRUE(Player()->IsFriend(S(Key(i).c_str()))) << Key(i);

        // The player's data as saved and read back at the next start.
        Ref<game::SocialData> restarted = objrt::New<game::SocialData>(social->ToDict());
        EXPECT_EQ(OwnFriends(restarted, kOwn), kOwn);
        EXPECT_EQ(restarted->m_currentFriends, static_cast<uint32_t>(kOwn));

        // A later friend still has a place.
        EXPECT_TRUE(restarted->AddFriend(objrt::New<game::SocialPlayer>(S("later")), game::SYNC_STATUS::UNSYNCED));
        EXPECT_EQ(restarted->m_currentFriends, static_cast<uint32_t>(kOwn + 1));
    }
}

// A state saved while deleted friends still took places holds a count above its friends:
// the count read back is that of the friends it holds.
TEST_F(UnknownFriendsTest, TheSavedCountIsThatOfTheFriendsRead)
{
    Ref<game::SocialData> social = objrt::New<game::SocialData>();
    for (int32_t i = 0; i < 3; ++i)
        ASSERT_TRUE(social->AddFriend(objrt::New<game::SocialPlayer>(S(Key(i).c_str())), game::SYNC_STATUS::SYNCED));
    ASSERT_TRUE(social->AddFriend(objrt::New<game::SocialPlayer>(S("gone")), game::SYNC_STATUS::DELETED));
    EXPECT_EQ(social->m_currentFriends, 3u);
    social->m_currentFriends = 25;
    Ref<game::SocialData> restarted = objrt::New<game::SocialData>(social->ToDict());
    EXPECT_EQ(restarted->m_currentFriends, 3u);
}
}
