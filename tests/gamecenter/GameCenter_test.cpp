// The Game Center back end over the platform's game service fake, answering on its
// worker thread: callbacks are seen through a recording class standing where the
// script class GameCenterPlatform is looked up.
#include "Classes/Vanta/GameCenter.h"
#include "api/CommonClasses.h"
#include "objrt/register.h"
#include "plat/gamekit.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/scripting/ScriptingApi.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gamecenter_test
{
using VantaEngine::SocialPlatforms::GameCenter::GcUserProfileData;

std::mutex g_Mutex;
std::vector<std::string> g_Calls;

void Record(const std::string& call)
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Calls.push_back(call);
}

std::string Text(const objrt::Ref<System::String>& text)
{
    return text ? objrt::ToUtf8(text) : std::string("null");
}

// Stands for GameCenterPlatform: every callback leaves one line.
class RecordingPlatform : public System::Object
{
    OBJRT_CLASS(RecordingPlatform, System::Object)

public:
    static void AuthenticateCallbackWrapper(int32_t value) { Record("AuthenticateCallbackWrapper(" + std::to_string(value) + ")"); }
    static void ClearFriends(int32_t count) { Record("ClearFriends(" + std::to_string(count) + ")"); }
    static void ClearUsers(int32_t count) { Record("ClearUsers(" + std::to_string(count) + ")"); }
    static void SetFriends(objrt::Ref<GcUserProfileData> user, int32_t index) { Record("SetFriends(" + Describe(user) + ", " + std::to_string(index) + ")"); }
    static void SetUser(objrt::Ref<GcUserProfileData> user, int32_t index) { Record("SetUser(" + Describe(user) + ", " + std::to_string(index) + ")"); }
    static void SetFriendImage(objrt::Ref<System::Object>, int32_t index) { Record("SetFriendImage(" + std::to_string(index) + ")"); }
    static void SetUserImage(objrt::Ref<System::Object>, int32_t index) { Record("SetUserImage(" + std::to_string(index) + ")"); }
    static void TriggerFriendsCallbackWrapper(int32_t value) { Record("TriggerFriendsCallbackWrapper(" + std::to_string(value) + ")"); }
    static void TriggerUsersCallbackWrapper() { Record("TriggerUsersCallbackWrapper()"); }
    // Queues another callback from inside a drained one.
    static void QueueAnother(int32_t value)
    {
        Record("QueueAnother(" + std::to_string(value) + ")");
        QueueSocialCallback("ClearUsers", value + 1);
    }

private:
    static std::string Describe(const objrt::Ref<GcUserProfileData>& user)
    {
        if (!user)
            return "null";
        return Text(user->userName) + " " + Text(user->userID) + " " + std::to_string(user->isFriend);
    }
};
} // namespace gamecenter_test

OBJRT_REGISTER(gamecenter_test::RecordingPlatform, "GameCenterTests", "RecordingPlatform")
{
    using T = gamecenter_test::RecordingPlatform;
    using namespace objrt::attrs;
    c.Method("AuthenticateCallbackWrapper", &T::AuthenticateCallbackWrapper, Public | Static);
    c.Method("ClearFriends", &T::ClearFriends, Public | Static);
    c.Method("ClearUsers", &T::ClearUsers, Public | Static);
    c.Method("SetFriends", &T::SetFriends, Public | Static);
    c.Method("SetUser", &T::SetUser, Public | Static);
    c.Method("SetFriendImage", &T::SetFriendImage, Public | Static);
    c.Method("SetUserImage", &T::SetUserImage, Public | Static);
    c.Method("TriggerFriendsCallbackWrapper", &T::TriggerFriendsCallbackWrapper, Public | Static);
    c.Method("TriggerUsersCallbackWrapper", &T::TriggerUsersCallbackWrapper, Public | Static);
    c.Method("QueueAnother", &T::QueueAnother, Public | Static);
}

namespace
{
using gamecenter_test::g_Calls;
using Calls = std::vector<std::string>;

ScriptingClass* RecordingClass()
{
    return gamecenter_test::RecordingPlatform::StaticClass();
}

class GameCenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Thread::SetCurrentThreadAsMainThread();
        plat::DeviceProfile profile;
        std::string error;
        ASSERT_TRUE(plat::DeviceProfile::Load("phone-ios81", profile, error)) << error;
        plat::SetCurrentProfile(profile);
        ResetGameCenterForTests();
        SetGameCenterPlatformClassLookup(&RecordingClass);
        TakeCalls();
    }
    void TearDown() override
    {
        plat::GameServiceFake::Uninstall();
        plat::MainQueue::Get().Clear();
        ResetGameCenterForTests();
        SetGameCenterPlatformClassLookup(nullptr);
        TakeCalls();
    }

    // Installs the service from a configuration text.
    void Install(const std::string& json)
    {
        plat::GameServiceConfig config;
        std::string error;
        ASSERT_TRUE(plat::ParseGameServiceConfig(json, config, error)) << error;
        plat::GameServiceFake::Install(config);
        ResetGameCenterForTests();
    }
    // Lets the service's worker answer everything asked so far.
    static void Settle()
    {
        if (plat::GameServiceFake* kit = plat::GameServiceFake::Loaded())
            kit->WaitIdle();
    }
    static Calls TakeCalls()
    {
        std::lock_guard<std::mutex> lock(gamecenter_test::g_Mutex);
        Calls calls;
        calls.swap(g_Calls);
        return calls;
    }
    // One frame of the player loop: its Game Center slot.
    static Calls Frame()
    {
        DrainSocialCallbackQueue();
        return TakeCalls();
    }
    void Authenticate()
    {
        GameCenter_Authenticate();
        Settle();
        EXPECT_EQ(TakeCalls(), Calls{});
        EXPECT_EQ(Frame(), Calls{"AuthenticateCallbackWrapper(1)"});
        ASSERT_TRUE(GameCenter_Authenticated());
    }
    static ScriptingArray* Ids(const std::vector<const char*>& ids)
    {
        ScriptingArray* array = ScriptingArrayNew(objrt::ClassOf<System::String>(), sizeof(void*), static_cast<int>(ids.size()));
        for (size_t i = 0; i < ids.size(); ++i)
            ScriptingArraySetPtrElement(array, static_cast<int>(i), ids[i] ? ScriptingStringNew(ids[i]) : nullptr);
        return array;
    }
};

TEST_F(GameCenterTest, AuthenticationAnswersOnALaterFrameAndThenAtOnce)
{
    Install(R"({"localPlayer": {"alias": "Ann", "playerID": "G:7", "underage": true}})");
    EXPECT_FALSE(GameCenter_Authenticated());
    Authenticate();
    EXPECT_EQ(ScriptingStringToUTF8(GameCenter_UserName()), "Ann");
    EXPECT_EQ(ScriptingStringToUTF8(GameCenter_UserID()), "G:7");
    EXPECT_TRUE(GameCenter_Underage());
    // Already authenticated: the answer comes at once.
    GameCenter_Authenticate();
    EXPECT_EQ(TakeCalls(), Calls{"AuthenticateCallbackWrapper(1)"});
    EXPECT_EQ(PendingSocialCallbackCount(), 0u);
}

TEST_F(GameCenterTest, AFailedAuthenticationQueuesZero)
{
    Install(R"({"localPlayer": {"authenticate": "fails"}})");
    GameCenter_Authenticate();
    Settle();
    EXPECT_EQ(TakeCalls(), Calls{});
    EXPECT_EQ(Frame(), Calls{"AuthenticateCallbackWrapper(0)"});
    EXPECT_FALSE(GameCenter_Authenticated());
    // Friends need an authenticated player: 0 at once.
    GameCenter_LoadFriends();
    EXPECT_EQ(TakeCalls(), Calls{"TriggerFriendsCallbackWrapper(0)"});
}

TEST_F(GameCenterTest, WithoutTheServiceEveryCallAnswersAtOnce)
{
    for (const char* json : {R"({"available": false})", R"({"available": true})"})
    {
        SCOPED_TRACE(json);
        Install(json);
        if (std::string(json).find("true") != std::string::npos)
        {
            // The service is there, but the system is older than 4.1.
            plat::DeviceProfile profile = plat::CurrentProfile();
            profile.systemVersion = "4.0.2";
            plat::SetCurrentProfile(profile);
            ResetGameCenterForTests();
        }
        GameCenter_Authenticate();
        EXPECT_EQ(TakeCalls(), Calls{"AuthenticateCallbackWrapper(0)"});
        EXPECT_FALSE(GameCenter_Authenticated());
        EXPECT_FALSE(GameCenter_Underage());
        EXPECT_EQ(ScriptingStringToUTF8(GameCenter_UserName()), "");
        EXPECT_EQ(ScriptingStringToUTF8(GameCenter_UserID()), "");
        GameCenter_LoadFriends();
        EXPECT_EQ(TakeCalls(), Calls{"TriggerFriendsCallbackWrapper(0)"});
        EXPECT_EQ(PendingSocialCallbackCount(), 0u);
    }
}

TEST_F(GameCenterTest, AnEmptyFriendsListOnlyFinishesOnALaterFrame)
{
    for (const char* json : {R"({"friends": []})", R"({"friends": ["G:2"], "failures": ["friends"]})",
                             R"({"friends": ["G:2"], "failures": ["players"]})"})
    {
        SCOPED_TRACE(json);
        Install(json);
        Authenticate();
        GameCenter_LoadFriends();
        Settle();
        EXPECT_EQ(TakeCalls(), Calls{});
        EXPECT_EQ(Frame(), Calls{"TriggerFriendsCallbackWrapper(1)"});
        EXPECT_EQ(Frame(), Calls{});
        plat::GameServiceFake::Uninstall();
    }
}

TEST_F(GameCenterTest, AUsersLoadWithoutIdsOnlyFinishes)
{
    Install("{}");
    GameCenter_LoadUsers(Ids({}));
    EXPECT_EQ(TakeCalls(), Calls{});
    EXPECT_EQ(Frame(), Calls{"TriggerUsersCallbackWrapper()"});
}

TEST_F(GameCenterTest, PlayersArriveAtOnceWithTheirPhotosAndFinishOnALaterFrame)
{
    Install(R"({"friends": ["G:2"],
                "players": [{"id": "G:2", "alias": "Bo"}, {"id": "G:3", "alias": "Cy", "photo": "fails"}]})");
    // Unknown and null ids are asked for too; only known players come back.
    GameCenter_LoadUsers(Ids({"G:3", nullptr, "G:2"}));
    Settle();
    EXPECT_EQ(TakeCalls(), (Calls{"ClearUsers(2)", "SetUser(Cy G:3 0, 0)", "SetUser(Bo G:2 1, 1)", "SetUserImage(0)",
                                  "SetUserImage(1)"}));
    EXPECT_EQ(Frame(), Calls{"TriggerUsersCallbackWrapper()"});

    Authenticate();
    GameCenter_LoadFriends();
    Settle();
    EXPECT_EQ(TakeCalls(), (Calls{"ClearFriends(1)", "SetFriends(Bo G:2 1, 0)", "SetFriendImage(0)"}));
    EXPECT_EQ(Frame(), Calls{"TriggerFriendsCallbackWrapper(1)"});
}

TEST_F(GameCenterTest, BelowFiveNoPhotosFollowAndTheLoadFinishesAtOnce)
{
    plat::DeviceProfile profile = plat::CurrentProfile();
    profile.systemVersion = "4.3";
    plat::SetCurrentProfile(profile);
    Install(R"({"players": [{"id": "G:2", "alias": "Bo"}]})");
    GameCenter_LoadUsers(Ids({"G:2"}));
    Settle();
    EXPECT_EQ(TakeCalls(), (Calls{"ClearUsers(1)", "SetUser(Bo G:2 0, 0)"}));
    EXPECT_EQ(Frame(), Calls{"TriggerUsersCallbackWrapper()"});
    EXPECT_EQ(plat::GameServiceFake::Loaded()->Requests(), (Calls{"load-players 1"}));
}

TEST_F(GameCenterTest, QueuedCallbacksArriveOnePerFrameInOrder)
{
    Install("{}");
    QueueSocialCallback("ClearUsers", 1);
    QueueSocialCallbackNoArg("TriggerUsersCallbackWrapper");
    QueueSocialCallback("QueueAnother", 3);
    QueueSocialCallback("NoSuchCallback", 5);
    EXPECT_EQ(Frame(), Calls{"ClearUsers(1)"});
    EXPECT_EQ(Frame(), Calls{"TriggerUsersCallbackWrapper()"});
    // A drained callback may queue another: it waits behind the ones already queued.
    EXPECT_EQ(Frame(), Calls{"QueueAnother(3)"});
    EXPECT_EQ(Frame(), Calls{});
    EXPECT_EQ(Frame(), Calls{"ClearUsers(4)"});
    EXPECT_EQ(PendingSocialCallbackCount(), 0u);
}

TEST_F(GameCenterTest, CallbacksQueuedFromManyThreadsAllArrive)
{
    Install("{}");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 25; ++i)
                QueueSocialCallback("ClearUsers", i);
        });
    size_t delivered = 0;
    while (delivered < 100)
    {
        delivered += Frame().size();
        if (delivered < 100 && PendingSocialCallbackCount() == 0)
            std::this_thread::yield();
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(delivered, 100u);
}
} // namespace
