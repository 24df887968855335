/*
 * Checks the configuration parser's error texts and the game service fake's promises: when and on
 * which thread callbacks run, how prompts count frames, what survives in the state folder and when
 * a service is installed at all. Tests that care about timing use the main queue and drain it by
 * hand; the others let the worker answer and call WaitIdle before looking at results. The last
 * test covers remote notification registration. The main queue, the current profile, the installed
 * service and the application's delegate are shared by the whole process, so tests clear or
 * restore what they use.
 */
#include "plat/gamekit.h"

#include "plat/notify.h"
#include "plat/queue.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace
{
TEST(GameServiceConfigTest, BadConfigurationsSayWhy)
{
    // Valid JSON but an array, so the expected "nested deeper" also shows that depth is checked
    // before the top-level type. It is declared ahead of the table, which keeps a pointer into it.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const struct
    {
        const char* json;
        // Only a part of the message, searched for within the whole error, so wording around it
        // may change.
        const char* error;
    } cases[] = {
        {"[1]", "must be an object"},
        {"{", "is not JSON"},
        {R"({"available": 1})", "\"available\" must be true or false"},
        {R"({"localPlayer": {"authenticate": "maybe"}})", "\"authenticate\" must be \"succeeds\" or \"fails\""},
        {R"({"friends": [1]})", "\"friends\" must hold only strings"},
        {R"({"players": [{"id": "G:1", "photo": "gif"}]})", "\"photo\" must be \"png\" or \"fails\""},
        {R"({"achievements": [{"id": "a", "percent": "x"}]})", "\"percent\" must be a number"},
        {R"({"scores": [{"category": "c", "rank": -1}]})", "\"rank\" must be from 0"},
        {R"({"failures": ["everything"]})", "unknown operation in \"failures\""},
        {R"({"callbacks": "later"})", "\"callbacks\" must be \"thread\" or \"main\""},
        {R"({"localPlayer": {"authenticate": "prompts"}})", "\"promptFrames\" must be a whole number from 1"},
        {R"({"localPlayer": {"authenticate": "prompts", "promptFrames": 0}})", "\"promptFrames\" must be"},
        {deep.c_str(), "nested deeper"},
    };
    for (const auto& c : cases)
    {
        plat::GameServiceConfig config;
        std::string error;
        EXPECT_FALSE(plat::ParseGameServiceConfig(c.json, config, error)) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << ": " << error;
    }
}

// The callback must run on another thread than the caller's.
TEST(GameServiceFakeTest, AnswersOnItsWorkerThreadNeverInsideTheCall)
{
    plat::GameServiceConfig config;
    std::string error;
    ASSERT_TRUE(plat::ParseGameServiceConfig(
        R"({"friends": ["G:2"], "players": [{"id": "G:2", "alias": "Bo"}],
            "scores": [{"category": "c", "player": "G:2", "value": 7}, {"category": "c", "player": "G:1", "value": 9},
                       {"category": "d", "player": "G:2", "value": 1}]})",
        config, error))
        << error;
    // Built directly, not through Install, so the process-wide instance is not involved.
    plat::GameServiceFake service(config);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> answered{false};
    std::thread::id answeredOn;
    plat::GameScoreAnswer scores;
    // Asks for ten places from the first one. The lambda writes to locals by reference, which is
    // fine because WaitIdle returns only after it has run.
    service.LoadScores({"c", 2, 0, 1, 10, {}}, [&](bool failed, plat::GameScoreAnswer answer) {
        EXPECT_FALSE(failed);
        scores = answer;
        answeredOn = std::this_thread::get_id();
        answered = true;
    });
    service.WaitIdle();
    ASSERT_TRUE(answered);
    EXPECT_NE(answeredOn, caller);
    // The score in category "d" is filtered out; 9 comes before 7 although it was configured
    // later.
    ASSERT_EQ(scores.scores.size(), 2u);
    EXPECT_EQ(scores.scores[0].playerID, "G:1");
    EXPECT_EQ(scores.scores[0].rank, 1);
    EXPECT_EQ(scores.scores[1].value, 7);
    // The configuration has no localPlayer, so the 9 of "G:1" counts as the local score through
    // the default player ID.
    ASSERT_TRUE(scores.localPlayerScore);
    EXPECT_EQ(scores.localPlayerScore->value, 9);
    EXPECT_EQ(scores.maxRange, 2u);
    EXPECT_EQ(service.Requests(), std::vector<std::string>{"load-scores c 1 10"});
}

TEST(GameServiceFakeTest, MainQueueAnswersWaitForTheDrain)
{
    // The queue is shared by all tests in the process; tasks left by an earlier one would
    // otherwise run in this test's Drain.
    plat::MainQueue::Get().Clear();
    plat::GameServiceConfig config;
    config.answerOnMainQueue = true;
    config.failures = {"report-achievement"};
    plat::GameServiceFake service(config);
    int answers = 0;
    bool failed = false;
    service.ReportAchievement("a", 50.0, [&](bool error) {
        failed = error;
        ++answers;
    });
    // Success adds 1 and failure 100, so the total of 2 below means the report was answered once
    // and the sign-in succeeded; a failed sign-in would give 101.
    service.Authenticate([&](bool error) { answers += error ? 100 : 1; });
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(service.IsAuthenticated());
    plat::MainQueue::Get().Drain();
    EXPECT_EQ(answers, 2);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(service.IsAuthenticated());
}

TEST(GameServiceFakeTest, APromptAnswersAfterItsFramesAndTheChangeIsPosted)
{
    plat::MainQueue::Get().Clear();
    plat::GameServiceConfig config;
    std::string error;
    ASSERT_TRUE(plat::ParseGameServiceConfig(
        R"({"localPlayer": {"authenticate": "prompts", "promptFrames": 3}, "callbacks": "main"})", config, error))
        << error;
    // Installed this time, because UpdateLoaded acts only on the installed service.
    plat::GameServiceFake::Install(config);
    plat::GameServiceFake* service = plat::GameServiceFake::Loaded();
    ASSERT_NE(service, nullptr);
    int changes = 0;
    int token = plat::NotificationCenter::Default().AddObserver(plat::kGameAuthenticationDidChange, nullptr,
                                                                 [&](const plat::Notification&) { ++changes; });
    int answers = 0;
    service->Authenticate([&](bool failed) { answers += failed ? 100 : 1; });
    // Each pass stands for one frame. The check at its top proves there is no answer after two
    // frames; the third update brings the count to zero and the Drain after it runs the callback.
    for (int pass = 1; pass <= 3; ++pass)
    {
        SCOPED_TRACE(pass);
        EXPECT_EQ(answers, 0);
        plat::GameServiceFake::UpdateLoaded();
        plat::MainQueue::Get().Drain();
    }
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(service->IsAuthenticated());
    // The change is posted on the main queue behind the answer.
    EXPECT_EQ(changes, 0);
    // A second Drain is needed: the change was posted while the first one was running the answer.
    plat::MainQueue::Get().Drain();
    EXPECT_EQ(changes, 1);
    // Signing in again changes nothing: no second post.
    service->Authenticate([&](bool) { ++answers; });
    // Signing in again waits its three frames as well, although the player is already signed in.
    for (int pass = 0; pass < 3; ++pass)
    {
        plat::GameServiceFake::UpdateLoaded();
        plat::MainQueue::Get().Drain();
    }
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(changes, 1);
    // The observer refers to the local changes, so it has to be removed before the test returns.
    plat::NotificationCenter::Default().RemoveObserver(token);
    plat::GameServiceFake::Uninstall();
}

TEST(GameServiceFakeTest, ProgressAndReportedScoresPersistInTheStateFolder)
{
    vanta::test::TempDir dir;
    plat::GameServiceConfig config;
    // The folder does not exist yet; the first save creates it.
    config.stateFolder = dir / "gamecenter";
    config.achievements = {plat::GameAchievement{.identifier = "configured", .percentComplete = 10.0}};
    config.scores = {plat::GameScore{.category = "b", .playerID = "G:2", .value = 50, .formattedValue = {}}};
    {
        plat::GameServiceFake service(config);
        service.ReportAchievement("a", 40.0, [](bool) {});
        service.ReportScore("b", 7, [](bool) {});
        service.WaitIdle();
    }
    // Turns the list into lines such as "a 40". Waiting inside the lambda is what lets the
    // callback fill a local by reference.
    auto achievements = [](plat::GameServiceFake& service) {
        std::vector<std::string> lines;
        service.LoadAchievements([&](bool, std::vector<plat::GameAchievement> list) {
            for (const plat::GameAchievement& a : list)
                lines.push_back(a.identifier + " " + std::to_string(static_cast<int>(a.percentComplete)));
        });
        service.WaitIdle();
        return lines;
    };
    {
        // The next run: the stored progress replaces the configured one; the reported
        // score joins the configured board once.
        plat::GameServiceFake service(config);
        EXPECT_EQ(achievements(service), (std::vector<std::string>{"configured 10", "a 40"}));
        std::vector<int64_t> values;
        service.LoadScores({"b", 2, 0, 1, 10, {}}, [&](bool, plat::GameScoreAnswer answer) {
            for (const plat::GameScore& score : answer.scores)
                values.push_back(score.value);
        });
        service.WaitIdle();
        EXPECT_EQ(values, (std::vector<int64_t>{50, 7}));
        // The reset has to outlast this service: the next one gets the same configuration with its
        // "configured" entry and must still come up empty.
        service.ResetAchievements([](bool) {});
        service.WaitIdle();
    }
    {
        plat::GameServiceFake service(config);
        EXPECT_EQ(achievements(service), std::vector<std::string>{});
    }
    // A state file that is no valid state is ignored: the configuration stands.
    ASSERT_TRUE(vanta::test::WriteFile(config.stateFolder + "/state.json", R"({"achievements": [{"id": 3}]})"));
    plat::GameServiceFake service(config);
    EXPECT_EQ(achievements(service), std::vector<std::string>{"configured 10"});
}

// Also checks that Uninstall empties the slot, so Loaded returns null again at the end.
TEST(GameServiceFakeTest, AnUnavailableServiceIsNotLoaded)
{
    plat::GameServiceConfig config;
    config.available = false;
    plat::GameServiceFake::Install(config);
    EXPECT_EQ(plat::GameServiceFake::Loaded(), nullptr);
    config.available = true;
    plat::GameServiceFake::Install(config);
    EXPECT_NE(plat::GameServiceFake::Loaded(), nullptr);
    plat::GameServiceFake::Uninstall();
    EXPECT_EQ(plat::GameServiceFake::Loaded(), nullptr);
}
} // namespace

#include "plat/app.h"
#include "plat/localnotify.h"
#include "plat/profile.h"

namespace
{
// Records the registration's answer.
class RegistrationDelegate : public plat::ApplicationDelegate
{
public:
    bool didFinishLaunching(const plat::LaunchOptions&) override { return true; }
    void didBecomeActive() override {}
    void willResignActive() override {}
    void willTerminate() override {}
    // Keeps its own copy of the token, so the test can compare it after the queue has been
    // drained.
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& bytes) override { token = bytes; }
    void didFailToRegisterForRemoteNotificationsWithError(const std::string& text) override { error = text; }
    std::vector<uint8_t> token;
    std::string error;
};

TEST(NotificationFakeTest, RegistrationAnswersOnTheNextPassWithTheTokenOrTheProfilesError)
{
    // The profile is process-wide, so it is put back at the end for the tests that follow.
    const plat::DeviceProfile saved = plat::CurrentProfile();
    plat::MainQueue::Get().Clear();
    RegistrationDelegate delegate;
    // The application is given a pointer to a local object, so the delegate is cleared again
    // before the test returns.
    plat::Application::Shared().SetDelegate(&delegate);
    plat::NotificationFake::Get().RegisterForRemoteNotifications();
    // Still empty right after the call: the answer comes only with the Drain.
    EXPECT_TRUE(delegate.token.empty());
    plat::MainQueue::Get().Drain();
    EXPECT_EQ(delegate.token.size(), 32u);
    EXPECT_EQ(delegate.token, plat::NotificationFake::DeviceToken());

    // Starts from the saved profile, so only the three settings below differ from the first half
    // of the test.
    plat::DeviceProfile failing = saved;
    failing.remoteRegistrationError = "no valid entitlement";
    failing.localNotificationClass = false;
    failing.gameKit = false;
    plat::SetCurrentProfile(failing);
    plat::NotificationFake::Get().RegisterForRemoteNotifications();
    plat::MainQueue::Get().Drain();
    EXPECT_EQ(delegate.error, "no valid entitlement");
    EXPECT_FALSE(plat::NotificationFake::Get().HasLocalNotificationClass());
    // A profile without the service: no configuration brings it back.
    plat::GameServiceFake::Install(plat::GameServiceConfig());
    EXPECT_EQ(plat::GameServiceFake::Loaded(), nullptr);

    plat::SetCurrentProfile(saved);
    plat::Application::Shared().SetDelegate(nullptr);
}
} // namespace
