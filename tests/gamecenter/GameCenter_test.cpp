// The Game Center back end over the platform's game service fake, answering on its
// worker thread: callbacks are seen through a recording class standing where the
// script class GameCenterPlatform is looked up.
#include "Classes/Vanta/GameCenter.h"
#include "Classes/Vanta/GameCenterAchievements.h"
#include "Classes/Vanta/GameCenterBindings.h"
#include "api/Textures.h"
#include "api/social/GameCenter.h"
#include "api/CommonClasses.h"
#include "objrt/register.h"
#include "plat/gamekit.h"
#include "plat/sandbox.h"
#include "tests/support/LogCapture.h"
#include "Classes/Vanta/GameCenterManager.h"
#include "Classes/Vanta/NativeMessageQueue.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace gamecenter_test
{
using VantaEngine::SocialPlatforms::GameCenter::GcAchievementData;
using VantaEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData;
using VantaEngine::SocialPlatforms::GameCenter::GcScoreData;
using VantaEngine::SocialPlatforms::GameCenter::GcUserProfileData;

// Guards g_Calls, because a callback may be recorded on the service's worker thread while the test
// thread collects the list. Record and TakeCalls both hold it for their whole access.
std::mutex g_Mutex;
// Lines in the order the callbacks ran. The tests compare whole lists, so a missing, extra or
// swapped callback fails them.
std::vector<std::string> g_Calls;

// Safe to call from either thread. The argument is built by the caller before the lock is taken,
// so the lock covers the append alone.
void Record(const std::string& call)
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Calls.push_back(call);
}

// A null string prints as "null" and an empty one as nothing, so the two stay apart in a recorded
// line. Two empty strings in a row show up as three spaces, as in "b Second   1 0".
std::string Text(const objrt::Ref<System::String>& text)
{
    return text ? objrt::ToUtf8(text) : std::string("null");
}

// Stands for GameCenterPlatform: every callback leaves one line.
class RecordingPlatform : public System::Object
{
    OBJRT_CLASS(RecordingPlatform, System::Object)

public:
    // The text of each line is the callback's name with its arguments in brackets, and the tests
    // spell it out letter for letter. A changed format here has to be changed in the expected
    // lists too.
    static void AuthenticateCallbackWrapper(int32_t value) { Record("AuthenticateCallbackWrapper(" + std::to_string(value) + ")"); }
    static void ClearFriends(int32_t count) { Record("ClearFriends(" + std::to_string(count) + ")"); }
    static void ClearUsers(int32_t count) { Record("ClearUsers(" + std::to_string(count) + ")"); }
    static void SetFriends(objrt::Ref<GcUserProfileData> user, int32_t index) { Record("SetFriends(" + Describe(user) + ", " + std::to_string(index) + ")"); }
    static void SetUser(objrt::Ref<GcUserProfileData> user, int32_t index) { Record("SetUser(" + Describe(user) + ", " + std::to_string(index) + ")"); }
    static void SetFriendImage(objrt::Ref<System::Object> image, int32_t index) { Record("SetFriendImage(" + Picture(image) + ", " + std::to_string(index) + ")"); }
    static void SetUserImage(objrt::Ref<System::Object> image, int32_t index) { Record("SetUserImage(" + Picture(image) + ", " + std::to_string(index) + ")"); }
    static void TriggerFriendsCallbackWrapper(int32_t value) { Record("TriggerFriendsCallbackWrapper(" + std::to_string(value) + ")"); }
    static void TriggerUsersCallbackWrapper() { Record("TriggerUsersCallbackWrapper()"); }
    static void ProgressCallbackWrapper(int32_t value) { Record("ProgressCallbackWrapper(" + std::to_string(value) + ")"); }
    static void ScoreCallbackWrapper(int32_t value) { Record("ScoreCallbackWrapper(" + std::to_string(value) + ")"); }
    static void LeaderboardCallbackWrapper(int32_t value) { Record("LeaderboardCallbackWrapper(" + std::to_string(value) + ")"); }
    static void TriggerResetAchievementCallback(int32_t value) { Record("TriggerResetAchievementCallback(" + std::to_string(value) + ")"); }
    static void ClearAchievementDescriptions(int32_t count) { Record("ClearAchievementDescriptions(" + std::to_string(count) + ")"); }
    static void TriggerAchievementDescriptionCallback() { Record("TriggerAchievementDescriptionCallback()"); }
    // The description must not be null, since its fields are read without a check. The order is
    // identifier, title, achieved text, unachieved text, hidden as 0 or 1, points, and then the
    // index after a comma.
    static void SetAchievementDescription(objrt::Ref<GcAchievementDescriptionData> d, int32_t index)
    {
        Record("SetAchievementDescription(" + Text(d->m_Identifier) + " " + Text(d->m_Title) + " " +
               Text(d->m_AchievedDescription) + " " + Text(d->m_UnachievedDescription) + " " +
               std::to_string(d->m_Hidden) + " " + std::to_string(d->m_Points) + ", " + std::to_string(index) + ")");
    }
    static void SetAchievementDescriptionImage(objrt::Ref<System::Object> image, int32_t index)
    {
        Record("SetAchievementDescriptionImage(" + Picture(image) + ", " + std::to_string(index) + ")");
    }
    // A picture as its texture's size and the colour of its top-left pixel, which the
    // service makes from the picture's name.
    static std::string Picture(const objrt::Ref<System::Object>& image)
    {
        // A 76 by 76 texture reads "76x76", and an object with no texture behind it reads "null".
        // Pictures of equal size give the same text, so a test that cares about the content has to
        // read pixels itself.
        Texture2D* texture = TextureOfPicture(image.Raw());
        if (!texture)
            return "null";
        std::string text = std::to_string(texture->GetDataWidth()) + "x" + std::to_string(texture->GetDataHeight());
        return text;
    }
    // A null array and an empty one both record "AchievementCallbackWrapper()", because the loop
    // condition tests the reference before its length. The entries themselves must not be null.
    static void AchievementCallbackWrapper(objrt::Ref<objrt::Array<objrt::Ref<GcAchievementData>>> achievements)
    {
        std::string line = "AchievementCallbackWrapper(";
        for (int32_t i = 0; achievements && i < achievements->Length(); ++i)
        {
            const auto& a = (*achievements)[i];
            // The percentage is cut to a whole number, so 50.0 prints as 50. The fields after it
            // are completed, hidden and the last report date in seconds, giving for example "done
            // 100 1 1 1400000000".
            line += (i ? ", " : "") + Text(a->m_Identifier) + " " + std::to_string(static_cast<int>(a->m_PercentCompleted)) +
                    " " + std::to_string(a->m_Completed) + " " + std::to_string(a->m_Hidden) + " " +
                    std::to_string(a->m_LastReportedDate);
        }
        Record(line + ")");
    }
    static void ScoreLoaderCallbackWrapper(objrt::Ref<objrt::Array<objrt::Ref<GcScoreData>>> scores)
    {
        Record("ScoreLoaderCallbackWrapper(" + DescribeScores(scores) + ")");
    }
    // Prints the two 32-bit halves as low/high, so 4294967301 reads "5/1". The rank follows a #
    // and the date an @.
    static std::string DescribeScore(const objrt::Ref<GcScoreData>& s)
    {
        return Text(s->m_Category) + " " + std::to_string(s->m_ValueLow) + "/" + std::to_string(s->m_ValueHigh) + " " +
               Text(s->m_PlayerID) + " " + Text(s->m_FormattedValue) + " #" + std::to_string(s->m_Rank) + " @" +
               std::to_string(s->m_Date);
    }
    // Shared with RecordingBoard, so scores read the same whether they arrive through the platform
    // class or through a board. Null and empty arrays both give an empty text.
    static std::string DescribeScores(const objrt::Ref<objrt::Array<objrt::Ref<GcScoreData>>>& scores)
    {
        std::string line;
        for (int32_t i = 0; scores && i < scores->Length(); ++i)
            line += (i ? ", " : "") + DescribeScore((*scores)[i]);
        return line;
    }
    // Queues another callback from inside a drained one.
    static void QueueAnother(int32_t value)
    {
        Record("QueueAnother(" + std::to_string(value) + ")");
        // The value goes up by one so that the nested callback can be told from its cause:
        // QueueAnother(3) leads to ClearUsers(4). It is queued while the queue is being drained,
        // which the queue has to allow.
        QueueSocialCallback("ClearUsers", value + 1);
    }

private:
    // Alias, player id and friend flag, the flag as 0 or 1: "Bo G:2 1" is a friend and "Cy G:3 0"
    // is not.
    static std::string Describe(const objrt::Ref<GcUserProfileData>& user)
    {
        if (!user)
            return "null";
        return Text(user->userName) + " " + Text(user->userID) + " " + std::to_string(user->isFriend);
    }
};

using VantaEngine::SocialPlatforms::GameCenter::GcLeaderboard;
// A GcLeaderboard that records the board callbacks.
class RecordingBoard : public GcLeaderboard
{
    OBJRT_CLASS(RecordingBoard, GcLeaderboard)

public:
    void ctor() { GcLeaderboard::ctor(nullptr); }
    // Nothing in the tests calls the setters of this class directly. They are reached through the
    // names registered below, so a setter dropped from that registration would no longer be
    // recorded.
    void SetScores(objrt::Ref<objrt::Array<objrt::Ref<GcScoreData>>> scores)
    {
        Record("SetScores(" + RecordingPlatform::DescribeScores(scores) + ")");
    }
    void SetLocalScore(objrt::Ref<GcScoreData> score) { Record("SetLocalScore(" + RecordingPlatform::DescribeScore(score) + ")"); }
    void SetMaxRange(uint32_t range) { Record("SetMaxRange(" + std::to_string(range) + ")"); }
    void SetTitle(objrt::Ref<System::String> title) { Record("SetTitle(" + Text(title) + ")"); }
};
// A board whose SetScores takes two parameters: it is not called.
class TwoParameterBoard : public GcLeaderboard
{
    OBJRT_CLASS(TwoParameterBoard, GcLeaderboard)

public:
    void ctor() { GcLeaderboard::ctor(nullptr); }
    // Leaves a line of its own, so a call made in spite of the wrong parameter count would show up
    // in the test. SetTitle below does record, which proves that the load reached this board at
    // all.
    void SetScores(objrt::Ref<objrt::Array<objrt::Ref<GcScoreData>>>, int32_t) { Record("SetScores(two)"); }
    void SetTitle(objrt::Ref<System::String> title) { Record("SetTitle(" + Text(title) + ")"); }
};
} // namespace gamecenter_test

OBJRT_REGISTER(gamecenter_test::RecordingBoard, "GameCenterTests", "RecordingBoard")
{
    using T = gamecenter_test::RecordingBoard;
    using namespace objrt::attrs;
    c.Method("SetScores", &T::SetScores);
    c.Method("SetLocalScore", &T::SetLocalScore);
    c.Method("SetMaxRange", &T::SetMaxRange);
    c.Method("SetTitle", &T::SetTitle);
}
OBJRT_REGISTER(gamecenter_test::TwoParameterBoard, "GameCenterTests", "TwoParameterBoard")
{
    using T = gamecenter_test::TwoParameterBoard;
    // Registered under the usual name with the two-parameter signature. The name alone would
    // match, so the test depends on the parameter count being looked at as well.
    c.Method("SetScores", &T::SetScores);
    c.Method("SetTitle", &T::SetTitle);
}

// Callbacks are found by the name given here, not by the C++ symbol, so each string has to match
// what the back end asks for. They are registered as static because there is no instance to call
// them on. A queued name that is absent from this list is dropped when its turn comes, as the
// queue test shows with "NoSuchCallback".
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
    c.Method("ProgressCallbackWrapper", &T::ProgressCallbackWrapper, Public | Static);
    c.Method("ScoreCallbackWrapper", &T::ScoreCallbackWrapper, Public | Static);
    c.Method("LeaderboardCallbackWrapper", &T::LeaderboardCallbackWrapper, Public | Static);
    c.Method("TriggerResetAchievementCallback", &T::TriggerResetAchievementCallback, Public | Static);
    c.Method("ClearAchievementDescriptions", &T::ClearAchievementDescriptions, Public | Static);
    c.Method("TriggerAchievementDescriptionCallback", &T::TriggerAchievementDescriptionCallback, Public | Static);
    c.Method("SetAchievementDescription", &T::SetAchievementDescription, Public | Static);
    c.Method("SetAchievementDescriptionImage", &T::SetAchievementDescriptionImage, Public | Static);
    c.Method("AchievementCallbackWrapper", &T::AchievementCallbackWrapper, Public | Static);
    c.Method("ScoreLoaderCallbackWrapper", &T::ScoreLoaderCallbackWrapper, Public | Static);
}

namespace
{
using gamecenter_test::g_Calls;
using Platform = VantaEngine::SocialPlatforms::GameCenter::GameCenterPlatform;
using Calls = std::vector<std::string>;

// Has the shape of the lookup function that SetUp installs, so the back end gets this class
// wherever it would look for the script one.
ScriptingClass* RecordingClass()
{
    return gamecenter_test::RecordingPlatform::StaticClass();
}

class GameCenterTest : public ::testing::Test
{
protected:
    // Builds the engine first, then the device profile, then the back end. A failed ASSERT here
    // ends SetUp, and gtest then skips the test body but still runs TearDown, which therefore has
    // to cope with a half-built fixture.
    void SetUp() override
    {
        Thread::SetCurrentThreadAsMainThread();
        // Pictures are engine textures handed over as their script wrappers.
        AddClassRegistration(&RegisterGraphicsClasses);
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"VantaEngine.dll"});
        m_Registry->PostLoad(0);
        // Each test starts from this profile. Tests that need an older system copy the current
        // profile, change systemVersion and set it again; they need not restore it, because the
        // next SetUp loads it afresh.
        plat::DeviceProfile profile;
        std::string error;
        ASSERT_TRUE(plat::DeviceProfile::Load("phone-ios81", profile, error)) << error;
        plat::SetCurrentProfile(profile);
        RegisterGameCenterBindings();
        ResetGameCenterForTests();
        ResetGameCenterAchievementsForTests();
        SetGameCenterPlatformClassLookup(&RecordingClass);
        // g_Calls is global and outlives a test, so lines left by an earlier one are thrown away
        // here.
        TakeCalls();
    }
    void TearDown() override
    {
        plat::GameServiceFake::Uninstall();
        // Cleared and not drained: work still waiting is dropped instead of running against the
        // state that is being reset below.
        plat::MainQueue::Get().Clear();
        ResetGameCenterForTests();
        ResetGameCenterAchievementsForTests();
        // Takes the recording class away again, so the lookup does not outlast the fixture that
        // installed it.
        SetGameCenterPlatformClassLookup(nullptr);
        TakeCalls();
        // Asked for through the global accessor and not through m_Registry, so nothing is
        // destroyed if SetUp stopped before making one. It has to go before m_Player, which holds
        // the engine it lives in.
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }
    std::unique_ptr<player_test::PlayerFixture> m_Player;
    // A plain pointer that frees nothing by itself; TearDown destroys the object explicitly.
    RiziManager* m_Registry = nullptr;

    // Installs the service from a configuration text.
    void Install(const std::string& json)
    {
        // An ASSERT leaves only this function, so after a bad configuration the calling test goes
        // on with whatever service was there before, already marked as failed.
        plat::GameServiceConfig config;
        std::string error;
        ASSERT_TRUE(plat::ParseGameServiceConfig(json, config, error)) << error;
        plat::GameServiceFake::Install(config);
        // Forgets the state gained from an earlier service. That is why a test may install twice
        // and find the player signed out again the second time.
        ResetGameCenterForTests();
    }
    // Lets the service's worker answer everything asked so far, and the main thread make
    // the pictures it answered into textures (the host loop's drain of the main queue).
    static void Settle()
    {
        // The wait comes before the drain because the worker's answers put picture work on the
        // main queue; the other way round that work would still be waiting on return. With no
        // service loaded there is nothing to wait for, and only the queue is run.
        if (plat::GameServiceFake* kit = plat::GameServiceFake::Loaded())
            kit->WaitIdle();
        plat::MainQueue::Get().Drain();
    }
    // Hands over the recorded lines and leaves the list empty, so each check sees what happened
    // since the last one. The swap keeps the time under the lock short.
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
        // One drain delivers at most one queued callback, so two queued callbacks need two calls.
        // Lines recorded earlier and not yet taken would be returned along with it, which is why
        // tests take the immediate calls first.
        DrainSocialCallbackQueue();
        return TakeCalls();
    }
    // Needs a service whose sign-in succeeds and a back end that is not yet signed in, since a
    // second sign-in answers without a frame. It uses up one frame and leaves no recorded lines
    // behind.
    void Authenticate()
    {
        Platform::Internal_Authenticate();
        Settle();
        // The service has answered by now, yet nothing may have reached the script side: the
        // result waits in the queue for the next frame.
        EXPECT_EQ(TakeCalls(), Calls{});
        EXPECT_EQ(Frame(), Calls{"AuthenticateCallbackWrapper(1)"});
        ASSERT_TRUE(Platform::Internal_Authenticated());
    }
    // A null entry in the list becomes a null reference in the array, and an empty list becomes an
    // array of length zero, not a null array. Tests use both.
    static objrt::Ref<objrt::Array<objrt::Ref<System::String>>> Ids(const std::vector<const char*>& ids)
    {
        auto array = objrt::Array<objrt::Ref<System::String>>::New(static_cast<int32_t>(ids.size()));
        for (size_t i = 0; i < ids.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = ids[i] ? objrt::Ref<System::String>(ScriptingStringNew(ids[i])) : nullptr;
        return array;
    }
};

TEST_F(GameCenterTest, AuthenticationAnswersOnALaterFrameAndThenAtOnce)
{
    Install(R"({"localPlayer": {"alias": "Ann", "playerID": "G:7", "underage": true}})");
    EXPECT_FALSE(Platform::Internal_Authenticated());
    Authenticate();
    EXPECT_EQ(objrt::ToUtf8(Platform::Internal_UserName()), "Ann");
    EXPECT_EQ(objrt::ToUtf8(Platform::Internal_UserID()), "G:7");
    EXPECT_TRUE(Platform::Internal_Underage());
    // Already authenticated: the answer comes at once.
    Platform::Internal_Authenticate();
    // Checked with neither Settle nor Frame in between, so the line can only come from inside the
    // call itself.
    EXPECT_EQ(TakeCalls(), Calls{"AuthenticateCallbackWrapper(1)"});
    EXPECT_EQ(PendingSocialCallbackCount(), 0u);
}

TEST_F(GameCenterTest, TheLocalPlayersPhotoIsStoredAtSignInAndAPlaceholderOtherwise)
{
    Install(R"({"localPlayer": {"playerID": "G:7"}})");
    // Not signed in: a new placeholder each time, 76 x 76 ARGB32.
    ScriptingObject* placeholder = Platform::Internal_UserImage().Raw();
    // The test compares object pointers as well as contents. Before sign-in two calls must give
    // different objects; after it they must give the same one.
    Texture2D* texture = TextureOfPicture(placeholder);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 76);
    EXPECT_EQ(texture->GetTextureFormat(), 5);
    EXPECT_NE(Platform::Internal_UserImage().Raw(), placeholder);

    Authenticate();
    ScriptingObject* photo = Platform::Internal_UserImage().Raw();
    EXPECT_EQ(Platform::Internal_UserImage().Raw(), photo);
    // Script code receives it as a VantaEngine.Texture2D.
    ASSERT_NE(photo, nullptr);
    EXPECT_TRUE(ScriptingClassIsSubclassOf(ScriptingObjectGetClass(photo), objrt::ClassOf<VantaEngine::Texture2D>()));
    texture = TextureOfPicture(photo);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->GetDataWidth(), 76);
    ASSERT_EQ(texture->GetDataHeight(), 76);
    // The photo's top-left pixel is the texture's last row's first.
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The expected pixels come from the same generator the fake service uses, keyed by the player
    // id, so the comparison needs no stored image.
    ASSERT_TRUE(plat::DecodeGamePicture(plat::MakeGamePicture("G:7").png, width, height, rgba));
    for (int y : {75, 0})
    {
        // Texture rows count from the bottom, so with 76 rows y = 75 is the picture's top row and
        // is held against the first pixel of the decoded data.
        ColorRGBAf pixel;
        ASSERT_TRUE(texture->GetPixels(0, y, 1, 1, 0, &pixel, 0));
        const uint8_t* expected = y == 75 ? &rgba[0] : &rgba[rgba.size() - 4];
        // Channels are floats from 0 to 1. Scaled by 255 they must lie within half a step of the
        // source byte, which allows for rounding but not for a value that is off by one.
        EXPECT_NEAR(pixel.r * 255.0f, expected[0], 0.5f) << y;
        EXPECT_NEAR(pixel.g * 255.0f, expected[1], 0.5f) << y;
        EXPECT_NEAR(pixel.b * 255.0f, expected[2], 0.5f) << y;
    }

    // A photo that fails gives the placeholder.
    Install(R"({"localPlayer": {"playerID": "G:7"}, "failures": ["photo"]})");
    Authenticate();
    texture = TextureOfPicture(Platform::Internal_UserImage().Raw());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 76);
}

TEST_F(GameCenterTest, AFailedAuthenticationQueuesZero)
{
    Install(R"({"localPlayer": {"authenticate": "fails"}})");
    Platform::Internal_Authenticate();
    Settle();
    EXPECT_EQ(TakeCalls(), Calls{});
    // A refused sign-in takes the same route as a successful one, through the queue to a later
    // frame, and differs only in the value.
    EXPECT_EQ(Frame(), Calls{"AuthenticateCallbackWrapper(0)"});
    EXPECT_FALSE(Platform::Internal_Authenticated());
    // Friends need an authenticated player: 0 at once.
    Platform::Internal_LoadFriends();
    // No request is made to the service here, so the refusal is there before Settle or Frame has
    // run.
    EXPECT_EQ(TakeCalls(), Calls{"TriggerFriendsCallbackWrapper(0)"});
}

TEST_F(GameCenterTest, WithoutTheServiceEveryCallAnswersAtOnce)
{
    for (const char* json : {R"({"available": false})", R"({"available": true})"})
    {
        SCOPED_TRACE(json);
        Install(json);
        // Tells the two rounds apart by their text: only the second configuration contains "true".
        // The first has no service, the second a service on a system that is too old.
        if (std::string(json).find("true") != std::string::npos)
        {
            // The service is there, but the system is older than 4.1.
            plat::DeviceProfile profile = plat::CurrentProfile();
            profile.systemVersion = "4.0.2";
            plat::SetCurrentProfile(profile);
            // Install has already reset the back end, but under the former version. The second
            // reset comes after the profile change, so the back end starts out on 4.0.2.
            ResetGameCenterForTests();
        }
        Platform::Internal_Authenticate();
        EXPECT_EQ(TakeCalls(), Calls{"AuthenticateCallbackWrapper(0)"});
        EXPECT_FALSE(Platform::Internal_Authenticated());
        EXPECT_FALSE(Platform::Internal_Underage());
        EXPECT_EQ(objrt::ToUtf8(Platform::Internal_UserName()), "");
        EXPECT_EQ(objrt::ToUtf8(Platform::Internal_UserID()), "");
        Platform::Internal_LoadFriends();
        EXPECT_EQ(TakeCalls(), Calls{"TriggerFriendsCallbackWrapper(0)"});
        // Nothing may be left for a later frame either: the immediate answer replaces the queued
        // one and does not come on top of it.
        EXPECT_EQ(PendingSocialCallbackCount(), 0u);
    }
}

TEST_F(GameCenterTest, AnEmptyFriendsListOnlyFinishesOnALaterFrame)
{
    // Three ways to end up without friends: an empty list, a failed friends request and a failed
    // request for the players behind the ids. All three finish with 1 and no ClearFriends, so
    // script code cannot tell them apart by this callback.
    for (const char* json : {R"({"friends": []})", R"({"friends": ["G:2"], "failures": ["friends"]})",
                             R"({"friends": ["G:2"], "failures": ["players"]})"})
    {
        SCOPED_TRACE(json);
        Install(json);
        Authenticate();
        Platform::Internal_LoadFriends();
        Settle();
        EXPECT_EQ(TakeCalls(), Calls{});
        EXPECT_EQ(Frame(), Calls{"TriggerFriendsCallbackWrapper(1)"});
        // A second frame proves that the finish was queued exactly once.
        EXPECT_EQ(Frame(), Calls{});
        plat::GameServiceFake::Uninstall();
    }
}

TEST_F(GameCenterTest, AUsersLoadWithoutIdsOnlyFinishes)
{
    Install("{}");
    Platform::Internal_LoadUsers(Ids({}));
    EXPECT_EQ(TakeCalls(), Calls{});
    // No Settle is needed, since the finish is queued by the call itself and does not depend on an
    // answer from the worker. ClearUsers is not sent, so the script side keeps whatever users it
    // had.
    EXPECT_EQ(Frame(), Calls{"TriggerUsersCallbackWrapper()"});
}

TEST_F(GameCenterTest, PlayersArriveAtOnceWithTheirPhotosAndFinishOnALaterFrame)
{
    Install(R"({"friends": ["G:2"],
                "players": [{"id": "G:2", "alias": "Bo"}, {"id": "G:3", "alias": "Cy", "photo": "fails"}]})");
    // Unknown and null ids are asked for too; only known players come back.
    Platform::Internal_LoadUsers(Ids({"G:3", nullptr, "G:2"}));
    Settle();
    // Three ids were asked for and two are known, so the count is 2. Indices follow the order of
    // the request, G:3 before G:2, and the records all come before the pictures. Cy's photo fails,
    // yet index 0 still gets a 76x76 picture. Bo carries the friend flag because the configuration
    // lists G:2 as a friend.
    EXPECT_EQ(TakeCalls(), (Calls{"ClearUsers(2)", "SetUser(Cy G:3 0, 0)", "SetUser(Bo G:2 1, 1)", "SetUserImage(76x76, 0)",
                                  "SetUserImage(76x76, 1)"}));
    EXPECT_EQ(Frame(), Calls{"TriggerUsersCallbackWrapper()"});

    // Loading users worked without a sign-in; loading friends needs one.
    Authenticate();
    Platform::Internal_LoadFriends();
    Settle();
    EXPECT_EQ(TakeCalls(), (Calls{"ClearFriends(1)", "SetFriends(Bo G:2 1, 0)", "SetFriendImage(76x76, 0)"}));
    EXPECT_EQ(Frame(), Calls{"TriggerFriendsCallbackWrapper(1)"});
}

// The main thread looks objects up without a lock while the service's worker answers:
// the worker hands the records over at once and leaves the pictures' textures to the
// main thread, which makes them and hands them over when it runs its queue.
TEST_F(GameCenterTest, PicturesBecomeTexturesOnTheMainThread)
{
    Install(R"({"players": [{"id": "G:2", "alias": "Bo"}, {"id": "G:3", "alias": "Cy"}, {"id": "G:4", "alias": "Di"}]})");
    // Run-time ids go down in steps of two, so this is the id the next created object would get.
    // It has to be read before the load starts.
    const InstanceID next = GetRuntimeInstanceIDCounter() - 2;
    Platform::Internal_LoadUsers(Ids({"G:2", "G:3", "G:4"}));
    // Meanwhile the player loop finds objects, those the next run-time ids name among them.
    for (int round = 0; round < 2000; ++round)
        for (InstanceID id = next; id > next - 16; id -= 2)
            EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
    // Waits for the worker but leaves the main queue alone, unlike Settle, so the state between
    // the two steps can be seen: the records are there, while no picture object exists yet.
    plat::GameServiceFake::Loaded()->WaitIdle();
    EXPECT_EQ(TakeCalls(), (Calls{"ClearUsers(3)", "SetUser(Bo G:2 0, 0)", "SetUser(Cy G:3 0, 1)", "SetUser(Di G:4 0, 2)"}));
    EXPECT_EQ(Object::FindByInstanceID(next), nullptr);
    plat::MainQueue::Get().Drain();
    EXPECT_EQ(TakeCalls(), (Calls{"SetUserImage(76x76, 0)", "SetUserImage(76x76, 1)", "SetUserImage(76x76, 2)"}));
    EXPECT_EQ(Frame(), Calls{"TriggerUsersCallbackWrapper()"});

    // Below 5.0 the records carry placeholders: they come from the main thread, the
    // end of the load after them.
    plat::DeviceProfile profile = plat::CurrentProfile();
    profile.systemVersion = "4.3";
    plat::SetCurrentProfile(profile);
    Platform::Internal_LoadUsers(Ids({"G:2"}));
    plat::GameServiceFake::Loaded()->WaitIdle();
    // The count arrives straight from the worker, but the record needs its placeholder first and
    // so waits for the main queue.
    EXPECT_EQ(TakeCalls(), Calls{"ClearUsers(1)"});
    // The finish must not overtake the record. It is not queued until the drain below has handed
    // the record over, so this frame is empty.
    EXPECT_EQ(Frame(), Calls{});
    plat::MainQueue::Get().Drain();
    EXPECT_EQ(TakeCalls(), Calls{"SetUser(Bo G:2 0, 0)"});
    EXPECT_EQ(Frame(), Calls{"TriggerUsersCallbackWrapper()"});
}

TEST_F(GameCenterTest, BelowFiveNoPhotosFollowAndTheLoadFinishesAtOnce)
{
    // The version is set before Install, whose reset then happens under 4.3.
    plat::DeviceProfile profile = plat::CurrentProfile();
    profile.systemVersion = "4.3";
    plat::SetCurrentProfile(profile);
    Install(R"({"players": [{"id": "G:2", "alias": "Bo"}]})");
    Platform::Internal_LoadUsers(Ids({"G:2"}));
    Settle();
    EXPECT_EQ(TakeCalls(), (Calls{"ClearUsers(1)", "SetUser(Bo G:2 0, 0)"}));
    EXPECT_EQ(Frame(), Calls{"TriggerUsersCallbackWrapper()"});
    // The request log holds the player load and nothing else, which shows that no photo was asked
    // for, not merely that none was delivered.
    EXPECT_EQ(plat::GameServiceFake::Loaded()->Requests(), (Calls{"load-players 1"}));
}

// Adds nothing to the fixture; it gives these tests a group name of their own.
class GameCenterDetailTest : public GameCenterTest
{
};

TEST_F(GameCenterDetailTest, SignInBelowFiveKeepsAPlaceholderAsTheLocalPicture)
{
    plat::DeviceProfile profile = plat::CurrentProfile();
    profile.systemVersion = "4.3";
    plat::SetCurrentProfile(profile);
    Install(R"({"localPlayer": {"playerID": "G:7"}})");
    Authenticate();
    // Kept at sign-in, before any script asks for it.
    ScriptingObject* kept = GetSystemVersionCheck().localUserImage.Target().Raw();
    ASSERT_NE(kept, nullptr);
    Texture2D* texture = TextureOfPicture(kept);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 76);
    EXPECT_EQ(texture->GetDataHeight(), 76);
    // The getter must hand out the kept object and not make a new one, as it does for a player who
    // is not signed in.
    EXPECT_EQ(Platform::Internal_UserImage().Raw(), kept);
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
    // The turn of "NoSuchCallback": it records nothing but still uses up its frame. ClearUsers(4)
    // stood behind it in the queue and follows on the next one.
    EXPECT_EQ(Frame(), Calls{});
    EXPECT_EQ(Frame(), Calls{"ClearUsers(4)"});
    EXPECT_EQ(PendingSocialCallbackCount(), 0u);
}

TEST_F(GameCenterTest, CallbacksQueuedFromManyThreadsAllArrive)
{
    Install("{}");
    std::vector<std::thread> threads;
    // Four threads queue 25 callbacks each, 100 in all, while the main thread is already draining.
    // Only the number is checked, since the order between threads is open.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 25; ++i)
                QueueSocialCallback("ClearUsers", i);
        });
    size_t delivered = 0;
    while (delivered < 100)
    {
        delivered += Frame().size();
        // An empty queue here means that the threads are still busy, so the main thread gives up
        // its time slice instead of spinning.
        if (delivered < 100 && PendingSocialCallbackCount() == 0)
            std::this_thread::yield();
    }
    // Each thread has to be joined before the vector goes away; destroying a running std::thread
    // ends the program.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(delivered, 100u);
}

ScriptingString* Str(const char* text)
{
    return ScriptingStringNew(text);
}

TEST_F(GameCenterTest, ProgressIsSentOnlyWhenItRaisesTheCachedPercent)
{
    Install(R"({"achievements": [{"id": "half", "percent": 50}, {"id": "done", "percent": 100, "hidden": true,
                                  "date": 1400000000}]})");
    // This load fills the cache that the cases below are measured against: half at 50 and done at
    // 100.
    Platform::Internal_LoadAchievements();
    Settle();
    EXPECT_EQ(TakeCalls(), Calls{"AchievementCallbackWrapper(half 50 0 0 0, done 100 1 1 1400000000)"});
    plat::GameServiceFake* kit = plat::GameServiceFake::Loaded();
    // The rows depend on their order, since a progress report that is sent also raises the cached
    // percentage for the rows after it.
    const struct
    {
        const char* id;
        double percent;
        int answer;
        const char* sent; // the request that reaches the service, or null
    } cases[] = {
        {"half", 50.0, 0, nullptr},
        {"done", 50.0, 0, nullptr},
        {"done", 100.0, 0, nullptr},
        {"half", 60.0, 1, "report-achievement half 60"},
        {"half", 55.0, 0, nullptr}, // the cache now holds 60
        {"new", 10.0, 1, "report-achievement new 10"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.percent));
        size_t before = kit->Requests().size();
        Platform::Internal_ReportProgress(Str(c.id), c.percent);
        Settle();
        EXPECT_EQ(TakeCalls(), Calls{});
        // A report that was held back also answers on a later frame, so the caller sees the same
        // timing whether or not the service was asked.
        EXPECT_EQ(Frame(), Calls{"ProgressCallbackWrapper(" + std::to_string(c.answer) + ")"});
        Calls after = kit->Requests();
        // The expected log is the earlier requests plus this one, so the check catches a second
        // request as well as a wrong one.
        if (c.sent)
            EXPECT_EQ(after, [&] { Calls expected(after.begin(), after.begin() + before); expected.push_back(c.sent); return expected; }());
        else
            EXPECT_EQ(after.size(), before);
    }
    // A reset keeps the cache: 60 still stands.
    Platform::Internal_ResetAllAchievements();
    Settle();
    EXPECT_EQ(Frame(), Calls{"TriggerResetAchievementCallback(1)"});
    EXPECT_EQ(GameCenterCachedPercent("half"), 60.0);
}

class GameCenterLogDateTest : public GameCenterTest
{
};

// The achievement lines of the system log show the last report date's description.
TEST_F(GameCenterLogDateTest, AchievementLinesShowTheDateAsText)
{
    // Reads the whole log anew at each call, so the text before and after the load can be
    // compared.
    auto logText = [] {
        std::ifstream file(plat::GetLibraryDirectory() + "/Logs/system.log");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    const size_t before = logText().size(); // the log is appended to
    Install(R"({"achievements": [{"id": "half", "percent": 50}, {"id": "done", "percent": 100,
                                  "date": 1400000000}]})");
    Platform::Internal_LoadAchievements();
    Settle();
    TakeCalls();
    // Cuts off what was in the log before this test, so lines from earlier tests cannot satisfy
    // the searches below.
    const std::string added = logText().substr(before);
    // 1400000000 seconds after the start of 1970 is 16:53:20 on 13 May 2014, UTC. The number
    // before the date is the completed flag, 1 at 100 percent and 0 at 50. An achievement without
    // a date counts as zero seconds and shows the first moment of 1970.
    EXPECT_NE(added.find("Nr 1: done - 1 - 2014-05-13 16:53:20 +0000\n"), std::string::npos) << added;
    EXPECT_NE(added.find("Nr 0: half - 0 - 1970-01-01 00:00:00 +0000\n"), std::string::npos);
}

TEST_F(GameCenterDetailTest, ANewAchievementCarriesTheCompletionBannerChoice)
{
    Install(R"({"achievements": [{"id": "half", "percent": 50}]})");
    Platform::Internal_LoadAchievements();
    Settle();
    TakeCalls();
    plat::GameServiceFake* kit = plat::GameServiceFake::Loaded();
    GameCenter_ShowDefaultAchievementBanner(true);
    // The banner needs three things together: the choice switched on, an id the cache does not
    // hold, and a new enough system. The second row fails on the id and the third on the version,
    // and both are still sent, just without the banner.
    const struct
    {
        const char* id;
        double percent;
        const char* version;
        const char* sent;
    } cases[] = {
        {"new", 10.0, "7.0", "report-achievement new 10 banner"},
        {"half", 60.0, "7.0", "report-achievement half 60"}, // known already: no banner
        {"older", 10.0, "4.3", "report-achievement older 10"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        plat::DeviceProfile profile = plat::CurrentProfile();
        profile.systemVersion = c.version;
        // The version changes between cases without a reset of the back end, so it has to be taken
        // into account at the time of each report.
        plat::SetCurrentProfile(profile);
        Platform::Internal_ReportProgress(Str(c.id), c.percent);
        Settle();
        EXPECT_EQ(Frame(), Calls{"ProgressCallbackWrapper(1)"});
        // Guards the back() below, which must not be called on an empty list.
        ASSERT_FALSE(kit->Requests().empty());
        EXPECT_EQ(kit->Requests().back(), c.sent);
    }
}

TEST_F(GameCenterDetailTest, ASpecificLeaderboardViewShowsItsCategoryAndTimeScope)
{
    Install(R"({"localPlayer": {"playerID": "G:7"}})");
    std::string category;
    // Starts at a value the test never asks for, so a query that succeeds without writing the
    // scope would be noticed.
    int timeScope = -1;
    Platform::Internal_ShowSpecificLeaderboardUI(objrt::Ref<System::String>(Str("laps")), 1);
    ASSERT_TRUE(GameCenterLeaderboardViewShown());
    ASSERT_TRUE(GameCenterLeaderboardViewBoard(&category, &timeScope));
    EXPECT_EQ(category, "laps");
    EXPECT_EQ(timeScope, 1);
    // Takes the first view away. Without this the next check for a shown view could pass on the
    // old one.
    ResetGameCenterAchievementsForTests();
    // The default view is given no board.
    Platform::Internal_ShowLeaderboardUI();
    ASSERT_TRUE(GameCenterLeaderboardViewShown());
    EXPECT_FALSE(GameCenterLeaderboardViewBoard(&category, &timeScope));
}

TEST_F(GameCenterTest, WithoutACacheProgressLoadsTheAchievementsFirst)
{
    Install(R"({"achievements": [{"id": "half", "percent": 50}]})");
    // The whole test rests on there being no cache yet, so this is checked before the first
    // report.
    ASSERT_FALSE(GameCenterAchievementCacheExists());
    Platform::Internal_ReportProgress(Str("half"), 50.0);
    Settle();
    EXPECT_EQ(Frame(), Calls{"ProgressCallbackWrapper(0)"});
    // The report triggers a load, finds half at 50 and has nothing to raise, so the load is the
    // only request in the log.
    EXPECT_EQ(plat::GameServiceFake::Loaded()->Requests(), Calls{"load-achievements"});

    // The preliminary load fails: no answer at all, and still no cache.
    Install(R"({"failures": ["achievements"]})");
    // The first half left a cache behind. It has to go, or the report of 70 would be compared with
    // it and no preliminary load would run.
    ResetGameCenterAchievementsForTests();
    Platform::Internal_ReportProgress(Str("half"), 70.0);
    Settle();
    // A report whose preliminary load failed is dropped: 70 is not sent, and no
    // ProgressCallbackWrapper tells the script about it.
    EXPECT_EQ(Frame(), Calls{});
    EXPECT_FALSE(GameCenterAchievementCacheExists());
    EXPECT_EQ(plat::GameServiceFake::Loaded()->Requests(), Calls{"load-achievements"});
    // A failing achievements load answers an empty array at once.
    Platform::Internal_LoadAchievements();
    Settle();
    EXPECT_EQ(TakeCalls(), Calls{"AchievementCallbackWrapper()"});
}

TEST_F(GameCenterTest, ScoresTravelAsSixtyFourBitsInHalves)
{
    Install(R"({"localPlayer": {"playerID": "G:1"}, "failures": []})");
    // The lowest value here that fills both halves unequally: 4294967301 has 1 in the high half
    // and 5 in the low one. A score cut to 32 bits would come back as 5, and swapped halves would
    // read 1/5.
    const int64_t score = (int64_t{1} << 32) + 5;
    Platform::Internal_ReportScore(score, Str("board"));
    Settle();
    EXPECT_EQ(Frame(), Calls{"ScoreCallbackWrapper(1)"});
    EXPECT_EQ(plat::GameServiceFake::Loaded()->Requests(), Calls{"report-score board 4294967301"});
    Platform::Internal_LoadScores(Str("board"));
    Settle();
    EXPECT_EQ(TakeCalls(), Calls{"ScoreLoaderCallbackWrapper(board 5/1 G:1 4294967301 #1 @0)"});
    // A score load on the platform class has no separate finish; the scores themselves are the
    // answer.
    EXPECT_EQ(Frame(), Calls{});
}

TEST_F(GameCenterTest, FailedScoreLoadsAnswerEmptyOrZero)
{
    Install(R"({"failures": ["scores", "report-score", "reset"]})");
    Platform::Internal_LoadScores(Str("board"));
    Settle();
    // An empty array comes at once on failure, while the two operations below report their 0
    // through the queue.
    EXPECT_EQ(TakeCalls(), Calls{"ScoreLoaderCallbackWrapper()"});
    Platform::Internal_ReportScore(3, Str("board"));
    Platform::Internal_ResetAllAchievements();
    Settle();
    // Two operations were started together, and each answer takes a frame of its own, in the order
    // of the calls.
    EXPECT_EQ(Frame(), Calls{"ScoreCallbackWrapper(0)"});
    EXPECT_EQ(Frame(), Calls{"TriggerResetAchievementCallback(0)"});

    auto board = objrt::New<gamecenter_test::RecordingBoard>();
    board->Internal_LoadScores(Str("board"), 1, 10, 0, 2);
    Settle();
    // A failed board load touches none of the board's setters, so the board keeps what it had and
    // only the finish with 0 is queued.
    EXPECT_EQ(TakeCalls(), Calls{});
    EXPECT_EQ(Frame(), Calls{"LeaderboardCallbackWrapper(0)"});
    board->Dispose();
}

TEST_F(GameCenterTest, ABoardLoadAnswersTheBoardThenFinishesOnALaterFrame)
{
    Install(R"({"localPlayer": {"playerID": "G:1"},
                "scores": [{"category": "b", "player": "G:2", "value": 30, "date": 9, "formatted": "30 pts"},
                           {"category": "b", "player": "G:1", "value": 20},
                           {"category": "b", "player": "G:3", "value": 10}]})");
    auto board = objrt::New<gamecenter_test::RecordingBoard>();
    EXPECT_FALSE(board->Loading());
    board->Internal_LoadScores(Str("b"), 1, 2, 0, 2);
    Settle();
    // Two of the three scores are returned, while SetMaxRange gets 3, the number the service holds
    // for this board. The local player's score comes again on its own, with rank 0 there and 2 in
    // the list. A score without a formatted text shows its plain value.
    EXPECT_EQ(TakeCalls(), (Calls{"SetScores(b 30/0 G:2 30 pts #1 @9, b 20/0 G:1 20 #2 @0)",
                                  "SetLocalScore(b 20/0 G:1 20 #0 @0)", "SetMaxRange(3)", "SetTitle(b)"}));
    EXPECT_FALSE(board->Loading());
    EXPECT_EQ(Frame(), Calls{"LeaderboardCallbackWrapper(1)"});

    // Given players only; a SetScores of two parameters is not called.
    auto two = objrt::New<gamecenter_test::TwoParameterBoard>();
    two->Internal_LoadScoresWithUsers(Str("b"), 2, Ids({"G:3"}));
    Settle();
    // The load goes on past the setter it cannot call: the title still arrives, and the finish
    // still answers 1.
    EXPECT_EQ(TakeCalls(), Calls{"SetTitle(b)"});
    EXPECT_EQ(Frame(), Calls{"LeaderboardCallbackWrapper(1)"});

    // Dispose twice is harmless; a disposed board answers Loading false.
    board->Dispose();
    board->Dispose();
    // Dispose leaves the handle at zero, which is how the second call and Loading can tell that
    // nothing is left to release or ask.
    EXPECT_EQ(board->m_InternalLeaderboard, 0);
    EXPECT_FALSE(board->Loading());
    two->Dispose();
}

TEST_F(GameCenterTest, ABoardDisposedBeforeItsAnswerHearsNothing)
{
    plat::GameServiceConfig config;
    // Answers wait in the main queue until the test drains it. That fixes the order, load then
    // dispose then answer, which a worker thread would leave to chance.
    config.answerOnMainQueue = true;
    config.scores = {{"b", "G:2", 30, 0, "30", 0}};
    plat::GameServiceFake::Install(config);
    // The configuration is filled in directly and not parsed from text, so the reset that the
    // fixture's Install would do is done by hand.
    ResetGameCenterForTests();
    auto board = objrt::New<gamecenter_test::RecordingBoard>();
    board->Internal_LoadScores(Str("b"), 1, 10, 0, 2);
    EXPECT_TRUE(board->Loading());
    board->Dispose();
    plat::MainQueue::Get().Drain();
    EXPECT_EQ(TakeCalls(), Calls{});
    // The finish is not tied to the board's life: it is still queued, and with 1, because the load
    // itself succeeded. Only the setters stay silent.
    EXPECT_EQ(Frame(), Calls{"LeaderboardCallbackWrapper(1)"});
}

TEST_F(GameCenterTest, DescriptionsArriveAtOnceAndFinishAfterTheirPictures)
{
    Install(R"({"descriptions": [{"id": "a", "title": "First", "achieved": "yes", "unachieved": "not yet", "points": 10},
                                 {"id": "b", "title": "Second", "hidden": true, "image": "fails"}]})");
    Platform::Internal_LoadAchievementDescriptions();
    Settle();
    // The second description's image fails, and no image call is made for index 1; there is no
    // placeholder as there is for players. Texts missing from the configuration arrive empty, not
    // null, and leave the gap in its line.
    EXPECT_EQ(TakeCalls(), (Calls{"ClearAchievementDescriptions(2)", "SetAchievementDescription(a First yes not yet 0 10, 0)",
                                  "SetAchievementDescription(b Second   1 0, 1)", "SetAchievementDescriptionImage(76x76, 0)"}));
    EXPECT_EQ(Frame(), Calls{"TriggerAchievementDescriptionCallback()"});

    // An empty list and a failed request send the same two callbacks but differ in timing. The
    // empty list clears at once and queues the finish, while the failure queues both and so needs
    // two frames.
    for (const char* json : {R"({"descriptions": []})", R"({"failures": ["descriptions"]})"})
    {
        SCOPED_TRACE(json);
        Install(json);
        Platform::Internal_LoadAchievementDescriptions();
        Settle();
        Calls now = TakeCalls();
        Calls frames = Frame();
        // The second frame collects the finish in the failure case; for the empty list it adds
        // nothing.
        for (const std::string& call : Frame())
            frames.push_back(call);
        if (now.empty()) // the failure queues both
            EXPECT_EQ(frames, (Calls{"ClearAchievementDescriptions(0)", "TriggerAchievementDescriptionCallback()"}));
        else
        {
            EXPECT_EQ(now, Calls{"ClearAchievementDescriptions(0)"});
            EXPECT_EQ(frames, Calls{"TriggerAchievementDescriptionCallback()"});
        }
        plat::GameServiceFake::Uninstall();
    }
}
// The plug-in's native sign-in observer: a post to "GameCenterManager" for each
// change of the local player's authentication it did not know, none otherwise.
class GameCenterObserverTest : public GameCenterTest
{
protected:
    void TearDown() override
    {
        // Runs before the base class takes the service away, so the observer lets go while the
        // service is still installed.
        GameCenterManager::ResetForTests();
        GameCenterTest::TearDown();
    }
    // Counts everything in the shared queue, whoever posted it, so tests compare it with a count
    // taken beforehand.
    static size_t Posted() { return GetNativeMessageQueue()->CountForTests(); }
};

TEST_F(GameCenterObserverTest, SignInAndSignOutArePostedOnceEach)
{
    Install(R"({"localPlayer": {"authenticate": "succeeds"}, "callbacks": "main"})");
    // The observer is a single shared object. Resetting it after Install and before its first use
    // makes it start with this service.
    GameCenterManager::ResetForTests();
    GameCenterManager& observer = GameCenterManager::sharedInstance();
    EXPECT_EQ(&observer, &GameCenterManager::sharedInstance());
    ASSERT_TRUE(observer.gameCenterAvailable());
    EXPECT_FALSE(observer.userAuthenticated());
    vanta::test::LogCapture log;
    const size_t before = Posted();

    // Signs in through the service directly and not through the platform class, so the observer
    // can learn of it only from the service's own notice.
    plat::GameServiceFake::Loaded()->Authenticate([](bool) {});
    Settle();
    // Settle has drained once already; this second pass runs work that was queued during the
    // first.
    plat::MainQueue::Get().Drain();
    EXPECT_TRUE(observer.userAuthenticated());
    EXPECT_EQ(Posted(), before + 1);
    EXPECT_NE(log.ConsoleText().find("Authentication changed: player authenticated."), std::string::npos);
    // A change it already knows posts nothing.
    observer.authenticationChanged();
    EXPECT_EQ(Posted(), before + 1);

    plat::GameServiceFake::Loaded()->SignOut();
    plat::MainQueue::Get().Drain();
    EXPECT_FALSE(observer.userAuthenticated());
    // One post for the sign-in and one for the sign-out, both counted from the same starting
    // value.
    EXPECT_EQ(Posted(), before + 2);
    EXPECT_NE(log.ConsoleText().find("Authentication changed: player not authenticated"), std::string::npos);
}

TEST_F(GameCenterObserverTest, WithoutTheServiceNothingIsObserved)
{
    Install(R"({"available": false})");
    GameCenterManager::ResetForTests();
    EXPECT_FALSE(GameCenterManager::sharedInstance().gameCenterAvailable());
    const size_t before = Posted();
    // Calls the handler by hand, since no service is there to do it, and shows that it stays quiet
    // even then.
    GameCenterManager::sharedInstance().authenticationChanged();
    EXPECT_EQ(Posted(), before);
}
} // namespace
