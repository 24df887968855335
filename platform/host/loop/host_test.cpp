/*
 * Runs the host's main loop with short input scripts on a virtual clock and checks which calls
 * reach a recording delegate, in what order and on which pass. Script text goes through the parser
 * into the host's options, the application entry point runs the loop until its tick limit, a quit,
 * a terminate or a failed expectation, and the delegate keeps what it heard as strings. The host,
 * the main queue and the application are process-wide, so the fixture resets them around a test,
 * and tests that run the loop for several cases repeat those steps by hand. Further tests leave
 * the loop out and use the parser, the queue, the display link, the watchdog or the log tap
 * directly.
 */
#include "plat/ads.h"
#include "plat/app.h"
#include "plat/clock.h"
#include "plat/compositor.h"
#include "plat/displaylink.h"
#include "plat/host.h"
#include "plat/input.h"
#include "plat/logtap.h"
#include "plat/media.h"
#include "plat/net.h"
#include "plat/notify.h"
#include "plat/pattern.h"
#include "plat/queue.h"
#include "plat/view.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Records the calls of the host in order.
class RecordingDelegate : public plat::ApplicationDelegate
{
public:
    // Arguments follow the name after a space, so a test can compare a whole run or pick out one
    // kind of call by its prefix.
    std::vector<std::string> calls;
    // Null until the task posted by the first activation has run. Declared after calls, so it is
    // destroyed before the vector its callback writes to.
    std::unique_ptr<plat::DisplayLink> link;

    bool didFinishLaunching(const plat::LaunchOptions&) override
    {
        calls.push_back("launch");
        return true;
    }
    void didBecomeActive() override
    {
        calls.push_back("activate");
        // A later activation, after a resign, finds the link and queues nothing, so "start" is not
        // recorded twice. The work is posted rather than done here: it shows when the loop first
        // drains the queue.
        if (!link)
            plat::MainQueue::Get().Post([this] {
                calls.push_back("start");
                link = std::make_unique<plat::DisplayLink>([this] { calls.push_back("tick"); });
                // Ticks come on even passes, so a run limited to N ticks takes 2N passes. The pass
                // numbers in the scripts below count on this.
                link->SetFrameInterval(2);
            });
    }
    void willResignActive() override { calls.push_back("resign"); }
    void didEnterBackground() override { calls.push_back("background"); }
    void willEnterForeground() override { calls.push_back("foreground"); }
    void didReceiveMemoryWarning() override { calls.push_back("memory-warning"); }
    void willTerminate() override { calls.push_back("terminate"); }
    bool openURL(const std::string& url, const std::string& source, const std::string&) override
    {
        calls.push_back("url " + url + " " + source);
        // Read inside the callback, so it is the pass that delivered the line. Entries run
        // parallel to the "url" entries in calls.
        urlPasses.push_back(plat::Host::Get().PassCount());
        return true;
    }
    std::vector<uint64_t> urlPasses;
    void didReceiveLocalNotification(const std::string& json) override { calls.push_back("local " + json); }
    void didReceiveRemoteNotification(const std::string& json) override { calls.push_back("remote " + json); }
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token) override
    {
        std::string bytes;
        // Bytes are written in decimal: the token 00ff10 is recorded as "token 0 255 16".
        for (uint8_t b : token)
            bytes += " " + std::to_string(b);
        calls.push_back("token" + bytes);
    }
    void didFailToRegisterForRemoteNotificationsWithError(const std::string& text) override
    {
        calls.push_back("token error " + text);
    }
};

class HostTest : public ::testing::Test
{
protected:
    // Also called from test bodies, after TearDown, to run the loop again within one test.
    void SetUp() override
    {
        plat::Clock::SetMode(plat::Clock::Mode::Virtual);
        plat::Host::Get().Reset();
        plat::MainQueue::Get().Clear();
        plat::Application::Shared().Reset();
    }
    void TearDown() override
    {
        // The link goes first, while the delegate its callback uses is still there. With the
        // pointer null, the next run's activation queues a new start. The recorded calls are not
        // cleared here, so a test that runs again clears them itself.
        delegate.link.reset();
        plat::Host::Get().Reset();
        plat::MainQueue::Get().Clear();
        plat::Application::Shared().Reset();
    }

    // Here frames is a limit in ticks, not passes. A script that does not parse marks the test as
    // failed, but the loop is still run. Configure comes before ApplicationMain, which takes no
    // options of its own here.
    int Run(const std::string& script, long frames)
    {
        plat::HostOptions options;
        options.frames = frames;
        std::string error;
        EXPECT_TRUE(plat::ParseInputScript(script, "script", options.script, error)) << error;
        plat::Host::Get().Configure(options);
        return plat::ApplicationMain(delegate, {});
    }

    // Compares whole strings, so a call with arguments has to be given with them.
    size_t Count(const std::string& call) const
    {
        return std::count(delegate.calls.begin(), delegate.calls.end(), call);
    }

    RecordingDelegate delegate;
};

TEST_F(HostTest, LaunchesActivatesRunsTicksAndStops)
{
    // Reaching the tick limit is a normal end: the host then sends resign, background and
    // terminate itself. The start is recorded after the activation because it waits in the queue
    // until the loop drains it.
    EXPECT_EQ(Run("", 3), plat::kExitNormal);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"launch", "activate", "start", "tick", "tick", "tick",
                                                        "resign", "background", "terminate"}));
    // The link fires on every second refresh.
    EXPECT_EQ(plat::Host::Get().PassCount(), 6u);
    EXPECT_EQ(plat::Host::Get().TickCount(), 3u);
}

// On the virtual clock a pass does not run on while a request is out: an answer that
// takes real time comes in the pass after the request, within a run whose passes would
// otherwise all be over before it.
TEST_F(HostTest, VirtualClockWaitsForARequestThatIsOut)
{
    httplib::Server server;
    server.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        response.set_content("late", "text/plain");
    });
    // The server closes the connection after one response instead of keeping it open for more
    // requests.
    server.set_keep_alive_max_count(1);
    // The system picks a free port, so the test does not clash with others on the machine. Binding
    // before the thread starts makes the number known here.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    // Waits in steps of 1 ms, 2000 at most, so a server that does not come up cannot hang the test
    // at this point.
    for (int i = 0; i < 2000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    struct Answer : plat::net::ConnectionDelegate
    {
        // A negative time stands for "not finished", so the comparison with the start time fails
        // if the answer does not come.
        double finishedAt = -1.0;
        std::string failure;
        void didReceiveResponse(plat::net::Connection&, const plat::net::Response&) override {}
        void didReceiveData(plat::net::Connection&, const uint8_t*, size_t) override {}
        void didFailWithError(plat::net::Connection&, const std::string& text) override { failure = text; }
        void didFinishLoading(plat::net::Connection&) override
        {
            finishedAt = plat::Clock::GetMonotonicSeconds();
        }
    } answer;
    std::shared_ptr<plat::net::Connection> connection;
    // Queued before the run, so the request is sent by the loop from within a pass, not by the
    // test ahead of it.
    plat::MainQueue::Get().Post([&] {
        plat::net::Request request;
        request.url = "http://127.0.0.1:" + std::to_string(port) + "/slow";
        connection = plat::net::Connection::Start(request, &answer);
    });
    // Taken from the virtual clock, as finishedAt is. The 200 ms the server sleeps are real time
    // and must not show up in the difference.
    const double start = plat::Clock::GetMonotonicSeconds();
    // 60 ticks: 120 passes, 2 s on the clock.
    EXPECT_EQ(Run("", 60), plat::kExitNormal);
    EXPECT_EQ(answer.failure, "");
    EXPECT_GT(answer.finishedAt, start) << "the run ended before the answer came";
    // The pass that sent the request waits for its end: the answer, 200 ms of real time
    // later, comes in the next pass, as it would from an instant server, so a run does
    // not depend on the server's or the machine's speed.
    EXPECT_LE(answer.finishedAt, start + 2.0 / plat::Clock::kRefreshesPerSecond + 1e-9);
    // Still null if the queued task did not run.
    if (connection)
        connection->cancel();
    // Runs whatever is still queued while answer and connection, which the tasks may refer to, are
    // in scope.
    plat::MainQueue::Get().Drain();
    server.stop();
    thread.join();
}

TEST_F(HostTest, DeliversScriptedLifecycleEventsAtTheirTimes)
{
    // Four ways to give a time: f2 waits for the second tick, +3 counts passes from the line
    // above, 8 is a pass and 0.2s a time on the clock. The second tick comes on pass 4, so resign
    // lands on pass 5 and +3 gives pass 8, the same pass as the memory warning. The tick of pass 6
    // falls between: resigning does not stop the ticks.
    const char* script =
        "# resign at the second tick, come back three passes later\n"
        "f2 lifecycle resign\n"
        "+3 lifecycle activate\n"
        "8 lifecycle memory-warning\n"
        "0.2s open-url vanta://reward?id=3 source=com.example.app\n";
    EXPECT_EQ(Run(script, 10), plat::kExitNormal);
    // Ticks come on passes 2, 4, 6, 8 and 10; a line is delivered at the start of a pass.
    std::vector<std::string> expected{"launch", "activate", "start",          "tick", "tick", "resign",
                                      "tick",   "activate", "memory-warning", "tick", "tick"};
    // Guards the iterator arithmetic below. Just the first 11 calls are compared; the URL, due at
    // 0.2 s or about refresh 12, comes after them and is counted on its own.
    ASSERT_GE(delegate.calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(delegate.calls.begin(), delegate.calls.begin() + expected.size()), expected);
    EXPECT_EQ(Count("url vanta://reward?id=3 com.example.app"), 1u);
    EXPECT_EQ(delegate.calls.back(), "terminate");
}

TEST_F(HostTest, TerminateAndQuitEndTheLoop)
{
    // A scripted terminate ends the run at once: neither resign nor background is sent. It is due
    // at the first tick and lands before the second, hence one tick.
    EXPECT_EQ(Run("f1 lifecycle terminate\n", 1000), plat::kExitNormal);
    EXPECT_EQ(Count("terminate"), 1u); // no second terminate from the stop sequence
    EXPECT_EQ(Count("tick"), 1u);
    EXPECT_EQ(Count("resign"), 0u);

    // A second run in the same test needs the shared objects reset and the recorded calls cleared,
    // or the counts below would include the first run.
    TearDown();
    SetUp();
    delegate.calls.clear();
    // Unlike terminate, quit goes through the full stop sequence. The pass that delivers it is
    // counted, so the count is 5, far from the limit of 1000 ticks.
    EXPECT_EQ(Run("5 quit\n", 1000), plat::kExitNormal);
    EXPECT_EQ(plat::Host::Get().PassCount(), 5u);
    EXPECT_EQ(Count("resign"), 1u);
    EXPECT_EQ(Count("terminate"), 1u);
}

TEST_F(HostTest, TerminateBeforeTheStartRunsNothingQueued)
{
    // The start is queued by the activation; a terminate in the first passes ends the
    // run before the queue is drained.
    for (const char* script : {"0 lifecycle terminate\n", "1 lifecycle terminate\n"})
    {
        SCOPED_TRACE(script);
        TearDown();
        SetUp();
        delegate.calls.clear();
        EXPECT_EQ(Run(script, 1000), plat::kExitNormal);
        // Launch and activation come before the host looks at the script, so even a line for pass
        // 0 does not hold them back.
        EXPECT_EQ(delegate.calls, (std::vector<std::string>{"launch", "activate", "terminate"}));
        EXPECT_TRUE(plat::Host::Get().WasTerminated());
    }
}

TEST_F(HostTest, SeveralInputFilesAreMergedByDueTime)
{
    // The first file's second line is due before its first: it waits for it. The
    // second file's line is not held up by the first file.
    std::vector<plat::ScriptCommand> script;
    std::string error;
    ASSERT_TRUE(plat::ParseInputScript("9 open-url a://late\n3 open-url a://after-late\n", "a.txt", script, error));
    std::vector<plat::ScriptCommand> second;
    ASSERT_TRUE(plat::ParseInputScript("4 open-url b://early\n+2 open-url b://next\n", "b.txt", second, error));
    // Marks the lines as a file of their own. Order and + offsets are kept per source; with one
    // source for both, these lines would wait behind the first file's line for pass 9.
    for (plat::ScriptCommand& command : second)
        command.source = 1;
    script.insert(script.end(), second.begin(), second.end());
    plat::HostOptions options;
    options.frames = 10;
    options.script = script;
    plat::Host::Get().Configure(options);
    plat::ApplicationMain(delegate, {});
    std::vector<std::string> urls;
    // rfind with position 0 tests for a prefix without searching the rest of the string.
    for (const std::string& call : delegate.calls)
        if (call.rfind("url ", 0) == 0)
            urls.push_back(call);
    // The second file lands on 4 and 4 + 2 = 6. The first file's line for pass 3 waits behind the
    // one for pass 9 and, being overdue by then, follows it in the same pass. The trailing space
    // is there because the lines name no source.
    EXPECT_EQ(urls, (std::vector<std::string>{"url b://early ", "url b://next ", "url a://late ", "url a://after-late "}));
    EXPECT_EQ(delegate.urlPasses, (std::vector<uint64_t>{4, 6, 9, 9}));
}

// A log-triggered line lands N passes after the pass that logged its line; it watches
// only the lines logged once the line above it was delivered. Each file watches for
// itself.
TEST_F(HostTest, LogTriggeredLinesLandNPassesAfterTheirLine)
{
    std::vector<plat::ScriptCommand> script;
    std::string error;
    // "early" is logged on pass 2, so the second file's line lands on 2 + 1 = 3. "screen ready" is
    // logged on pass 4, so the third line lands on 4 + 3 = 7. The fourth line starts watching
    // then, and "early" was logged long before, so its URL does not come.
    ASSERT_TRUE(plat::ParseInputScript("2 log \"early\"\n"
                                       "4 log \"screen ready\"\n"
                                       "log:\"^screen re.dy$\"+3 open-url a://ready\n"
                                       "log:\"early\"+1 open-url a://never\n",
                                       "a.txt", script, error))
        << error;
    std::vector<plat::ScriptCommand> second;
    ASSERT_TRUE(plat::ParseInputScript("log:\"early\"+1 open-url b://early\n", "b.txt", second, error)) << error;
    for (plat::ScriptCommand& command : second)
        command.source = 1;
    script.insert(script.end(), second.begin(), second.end());
    plat::HostOptions options;
    options.frames = 10;
    options.script = script;
    plat::Host::Get().Configure(options);
    // The captured text is not examined; this keeps the scripted log lines out of the test's own
    // output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(plat::ApplicationMain(delegate, {}), plat::kExitNormal);
    testing::internal::GetCapturedStdout();
    std::vector<std::string> urls;
    for (const std::string& call : delegate.calls)
        if (call.rfind("url ", 0) == 0)
            urls.push_back(call);
    EXPECT_EQ(urls, (std::vector<std::string>{"url b://early ", "url a://ready "}));
    EXPECT_EQ(delegate.urlPasses, (std::vector<uint64_t>{3, 7}));
}

// expect-log: the text must be logged after the line above it and at the latest in
// the Nth tick after it, else the run ends with status 3 and a note naming the line.
TEST_F(HostTest, ExpectLogFailsTheRunWhenItsTextDoesNotCome)
{
    struct Case
    {
        const char* script;
        long frames;
        int status;
        const char* note;
    };
    // The limit counts ticks, and a tick takes two passes here. From pass 1, four ticks reach to
    // pass 8: "ready" on pass 9 is too late, on pass 7 in time. The text may be part of a longer
    // line, as in "all ready". A run that ends first fails the expectation as well, with a note of
    // its own.
    const Case cases[] = {
        {"1 expect-log \"ready\" within 4\n9 log \"ready\"\n", 100, plat::kExitExpectationFailed,
         "script:1: expect-log \"ready\": not logged within 4 ticks"},
        {"1 expect-log \"ready\" within 4\n7 log \"all ready\"\n", 100, plat::kExitNormal, ""},
        // Logged while the line waited for its own time.
        {"1 log \"sign\"\nlog:\"sign\"+1 log \"tutorial shown\"\n+5 expect-log \"tutorial\" within 2\n", 20,
         plat::kExitNormal, ""},
        // Logged before the line above it was delivered: too early.
        {"1 log \"tutorial\"\n3 open-url a://x\n4 expect-log \"tutorial\" within 2\n", 20,
         plat::kExitExpectationFailed, "script:3: expect-log \"tutorial\": not logged within 2 ticks"},
        {"1 expect-log \"ready\" within 50\n", 5, plat::kExitExpectationFailed,
         "script:1: expect-log \"ready\": the run ended at tick 5, before it was logged"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        TearDown();
        SetUp();
        delegate.calls.clear();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = Run(c.script, c.frames);
        testing::internal::GetCapturedStdout();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status) << errors;
        EXPECT_NE(errors.find(c.note), std::string::npos) << errors;
        if (c.status != plat::kExitNormal)
        {
            // The first case may run for 100 ticks, so a count under 20 shows that the failure
            // ended the run and not the tick limit.
            EXPECT_LT(plat::Host::Get().TickCount(), 20u) << "a missed expectation stops the run";
        }
    }
}

// A log-triggered line with a limit (/T refreshes, /Ts seconds of game time) whose line
// never comes ends the run with status 3 and a note naming what it waited for, long
// before the run's own limit; one whose line comes in time goes on.
class LogWaitLimitTest : public HostTest
{
};

TEST_F(LogWaitLimitTest, ALogWaitWithALimitEndsTheRunWhenItsLineNeverComes)
{
    struct Case
    {
        const char* script;
        int status;
        const char* note;
        // Chosen with room to spare, but far below the 1000 ticks the run may take.
        uint64_t mostTicks; // the run stops by then
    };
    // This limit counts refreshes, where expect-log counts ticks: /10 is about 5 ticks, and /2s is
    // 2 x 60 = 120 refreshes or about 60 ticks. In the third case the wait starts at pass 50 and
    // ends near pass 60, about tick 30. The last case shows that text logged by the line directly
    // above meets the watch.
    const Case cases[] = {
        {"log:\"ready\"+1/10 quit\n", plat::kExitExpectationFailed,
         "script:1: log:\"ready\": not logged within /10 (10 refreshes of game time, waiting since tick 0); the run stops",
         20},
        {"log:\"ready\"+1/2s quit\n", plat::kExitExpectationFailed,
         "script:1: log:\"ready\": not logged within /2s (120 refreshes of game time", 200},
        // The limit counts from the line above's delivery.
        {"50 log \"sign\"\nlog:\"ready\"+1/10 quit\n", plat::kExitExpectationFailed,
         "script:2: log:\"ready\": not logged within /10", 80},
        {"5 log \"ready\"\nlog:\"ready\"+1/10 log \"went on\"\n", plat::kExitNormal, "", 1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        TearDown();
        SetUp();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = Run(c.script, 1000);
        const std::string output = testing::internal::GetCapturedStdout();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status) << errors;
        EXPECT_NE(errors.find(c.note), std::string::npos) << errors;
        // A wait that was met lets the run go on to its tick limit, so the tick count tells
        // nothing. The text logged by the waiting line shows that it was delivered.
        if (c.status != plat::kExitNormal)
            EXPECT_LE(plat::Host::Get().TickCount(), c.mostTicks) << "the wait stops the run";
        else
            EXPECT_NE(output.find("went on"), std::string::npos) << output;
    }
}

TEST_F(HostTest, DragsMakeTheirStepsWhenDue)
{
    // 50 drags of 100000 ticks each: one pending entry per drag, not one per step.
    std::string script;
    // Adding all steps up front would make 50 x 100000 = 5 million entries. 100000 is also the
    // largest step count the parser takes.
    for (int i = 0; i < 50; ++i)
        script += "1 drag 0 0 100 100 100000\n";
    script += "1 tap 5 5\n";
    EXPECT_EQ(Run(script, 3), plat::kExitNormal);
    // Three ticks are six passes, so the drags are still far from their end. The tap has finished
    // by then and leaves no entry, or the count would be 51.
    EXPECT_EQ(plat::Host::Get().PendingTouchCount(), 50u);
}

TEST_F(HostTest, ScriptedNotificationsAndTokensReachTheDelegate)
{
    // The JSON is taken as the rest of the line: its quotes and inner spaces stay and the two
    // trailing spaces go. The error text is an ordinary quoted argument and loses its quotes.
    const char* script = "2 notify-local {\"alertBody\":\"Energy full\"}  \n"
                         "3 notify-remote {\"aps\":{\"alert\":\"hi\",\"badge\":3}}\n"
                         "4 push-token 00ff10\n"
                         "5 push-token-error \"no entitlement\"\n";
    // Four ticks are eight passes, enough for the line due on pass 5.
    EXPECT_EQ(Run(script, 4), plat::kExitNormal);
    std::vector<std::string> seen;
    for (const std::string& call : delegate.calls)
        if (call.rfind("local", 0) == 0 || call.rfind("remote", 0) == 0 || call.rfind("token", 0) == 0)
            seen.push_back(call);
    EXPECT_EQ(seen, (std::vector<std::string>{"local {\"alertBody\":\"Energy full\"}",
                                              "remote {\"aps\":{\"alert\":\"hi\",\"badge\":3}}",
                                              "token 0 255 16", "token error no entitlement"}));
}

// The hooks below capture nothing, so they reach their record through this function. It outlives a
// test, and a test that uses it clears it first.
std::vector<std::string>& HookedCommands()
{
    static std::vector<std::string> s_Commands;
    return s_Commands;
}

TEST_F(HostTest, LevelLoadLinesGoToTheInstalledCommandHookInOrder)
{
    HookedCommands().clear();
    plat::SetScriptCommandHook([](const plat::ScriptCommand& command) {
        std::string line = command.command;
        // An argument that was quoted in the script comes as one string without its quotes. Joined
        // with spaces, "Second Level" looks like two arguments here.
        for (const std::string& arg : command.args)
            line += " " + arg;
        HookedCommands().push_back(line);
    });
    EXPECT_EQ(Run("2 load-level 1\n+1 load-level \"Second Level\" additive\n", 4), plat::kExitNormal);
    plat::SetScriptCommandHook(nullptr);
    EXPECT_EQ(HookedCommands(), (std::vector<std::string>{"load-level 1", "load-level Second Level additive"}));
    // Without a hook the line only leaves a note; the run goes on.
    HookedCommands().clear();
    // Starts the pass count over, so that "2" is again a pass to come. The delegate keeps its
    // link, so this second activation queues no new start.
    plat::Host::Get().Reset();
    EXPECT_EQ(Run("2 load-level 1\n", 2), plat::kExitNormal);
    EXPECT_TRUE(HookedCommands().empty());
}

TEST_F(HostTest, EngineScreenshotLinesReachTheHookWithTheirPathResolvedAndFolderMade)
{
    vanta::test::TempDir dir;
    // Relative paths in the script are resolved against this folder; an absolute one stays as it
    // is.
    plat::Compositor::Get().SetOutFolder(dir.Path());
    HookedCommands().clear();
    plat::SetScriptCommandHook([](const plat::ScriptCommand& command) {
        // The hook sees the path already resolved. The size arrives in amount and is 1 when the
        // line gives none.
        std::string line = command.command + " " + command.args[0] + " " + std::to_string(command.amount);
        HookedCommands().push_back(line);
    });
    const std::string absolute = dir / "abs/e3.png";
    EXPECT_EQ(Run("2 engine-screenshot shots/e1.png\n+1 engine-screenshot e2.png 8\n+1 engine-screenshot " + absolute +
                      " 2\n",
                  5),
              plat::kExitNormal);
    plat::SetScriptCommandHook(nullptr);
    // The fixture does not reset the compositor, so the test undoes its own output folder before
    // the temporary one goes out of scope.
    plat::Compositor::Get().Reset();
    EXPECT_EQ(HookedCommands(), (std::vector<std::string>{"engine-screenshot " + dir.Path() + "/shots/e1.png 1",
                                                          "engine-screenshot " + dir.Path() + "/e2.png 8",
                                                          "engine-screenshot " + absolute + " 2"}));
    // The hook writes no image, so these folders can only come from the host, which makes them so
    // that a real hook can save straight away.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "shots"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "abs"));

    // Bad lines stop the parse: no path, a super size outside 1..8, not digits, too many.
    for (const char* line : {"10 engine-screenshot", "10 engine-screenshot a.png 0", "10 engine-screenshot a.png 9",
                             "10 engine-screenshot a.png 2x", "10 engine-screenshot a.png 2 3",
                             "10 engine-screenshot \"\""})
    {
        std::vector<plat::ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(plat::ParseInputScript(line, "in.txt", commands, error)) << line;
        // The six lines get the same message, whether the path or the size is at fault.
        EXPECT_NE(error.find("engine-screenshot needs a file path"), std::string::npos) << error;
    }
}

TEST_F(HostTest, LifecycleNotificationsArePosted)
{
    std::vector<std::string> seen;
    auto& center = plat::NotificationCenter::Default();
    int a = center.AddObserver(plat::notification::kApplicationWillResignActive, nullptr,
                               [&](const plat::Notification& n) { seen.push_back(n.name); });
    // The second argument limits the observer to one sender. The activation is posted with another
    // sender, so this observer stays silent although the name matches.
    int b = center.AddObserver(plat::notification::kApplicationDidBecomeActive, &seen,
                               [&](const plat::Notification& n) { seen.push_back(n.name); });
    // No run of the loop has set the delegate here, and the lifecycle events below are delivered
    // directly.
    plat::Application::Shared().SetDelegate(&delegate);
    plat::DeliverLifecycleEvent(plat::LifecycleEvent::Resign);
    plat::DeliverLifecycleEvent(plat::LifecycleEvent::Activate); // posted by the application, not &seen
    EXPECT_EQ(seen, std::vector<std::string>{plat::notification::kApplicationWillResignActive});
    EXPECT_EQ(plat::Application::Shared().GetState(), plat::ApplicationState::Active);
    // The observers write to a local vector, so they have to be gone from the shared center before
    // it is.
    center.RemoveObserver(a);
    center.RemoveObserver(b);
}

TEST(MainQueueTest, TasksPostedWhileDrainingWaitForTheNextDrain)
{
    auto& queue = plat::MainQueue::Get();
    // These tests have no fixture, so tasks left by an earlier test are dropped here.
    queue.Clear();
    std::vector<int> ran;
    queue.Post([&] {
        ran.push_back(1);
        queue.Post([&] { ran.push_back(3); });
    });
    queue.Post([&] { ran.push_back(2); });
    // Drain takes the tasks queued at its start as one batch and returns how many it ran. Task 3
    // is posted while the batch runs and is left for the next call, so a task that posts itself
    // again cannot keep one drain going without end.
    EXPECT_EQ(queue.Drain(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(queue.Drain(), 0u);

    // A task that drains the queue itself runs what was posted before it, once; the
    // outer drain goes on with its own batch, and later posts still run.
    ran.clear();
    queue.Post([&] {
        ran.push_back(1);
        queue.Post([&] { ran.push_back(3); });
        // The outer batch, tasks 1 and 2, has already been taken, so the inner drain finds just
        // task 3. The order is therefore 1, 3, 2, and the outer drain still returns 2: it does not
        // count what the inner one ran.
        EXPECT_EQ(queue.Drain(), 1u);
    });
    queue.Post([&] { ran.push_back(2); });
    EXPECT_EQ(queue.Drain(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(queue.Drain(), 0u);
    // Task 4 is cleared before it can run; task 5 shows that the queue still takes work after a
    // Clear.
    queue.Post([&] { ran.push_back(4); });
    queue.Clear();
    EXPECT_EQ(queue.Drain(), 0u);
    queue.Post([&] { ran.push_back(5); });
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 2, 5}));
}

TEST(DisplayLinkTest, FiresOnMultiplesOfItsIntervalUnlessPaused)
{
    int fired = 0;
    plat::DisplayLink link([&] { ++fired; });
    link.SetFrameInterval(3);
    // Due at 3, 6 and 9: the refresh number itself is tested, not the refreshes since the link was
    // made.
    for (uint64_t refresh = 1; refresh <= 9; ++refresh)
        plat::DisplayLink::FireDue(refresh);
    EXPECT_EQ(fired, 3);
    link.SetPaused(true);
    // 12 is a multiple of 3, so the pause alone keeps the link silent.
    plat::DisplayLink::FireDue(12);
    EXPECT_EQ(fired, 3);
    link.SetPaused(false);
    link.SetFrameInterval(0); // raised to 1
    EXPECT_EQ(link.GetFrameInterval(), 1);
    // With the interval at 1 and the pause lifted, refresh 13 would be due; the count stays at 3
    // because of Invalidate.
    link.Invalidate();
    plat::DisplayLink::FireDue(13);
    EXPECT_EQ(fired, 3);
}

TEST(InputScriptTest, RefusesBadLines)
{
    // Some entries sit just outside a limit: 100001 steps, 100000001 ticks or refreshes, and
    // 1666667 s, which at 60 refreshes a second is 100000020. The accepted side is checked below
    // for 1000 taps and 100000 steps.
    const char* bad[] = {
        "x lifecycle resign",      "10 lifecycle sleep",  "10",
        "10 touch down 0 1",       "log:\"x\"+0 quit",    "10 log \"unterminated",
        "+ lifecycle resign",      "f lifecycle resign",  "10 quit now",
        "10 open-url",             "-5s quit",            "10 no-such-command",
        "10 touch up 0 1 2 3",    "10 touch press 0 1 2", "10 touch down x 1 2",
        "10 touch down 0 1 2 taps=0", "10 tap 1",         "10 drag 0 0 1 1 0",
        "10 device-orientation 5", "10 screenshot",       "10 hash now",
        // Whole numbers are digits only: what passes the check is what is used.
        "10 touch down 0 1 2 taps=1e3", "10 drag 0 0 1 1 1e5", "10 touch down 1.0 1 2",
        "10 drag 0 0 1 1 100001",  "10 touch down 0 1 2 taps=+3",
        "10 notify-local [1]",     "10 notify-remote {",  "10 notify-local",
        "10 push-token 0",         "10 push-token zz",    "10 push-token-error",
        "10 load-level",           "10 load-level 1 additive now", "10 load-level 1 single",
        "10 load-level 12345678901",
        // Log-triggered lines and expectations.
        "log:\"x\"", "log:\"x\"+", "log:\"x\"+1", "log:\"x\" quit", "log:\"x\"+1x quit", "log:\"x+1 quit",
        "log:x+1 quit", "log:\"\"+1 quit", "log:\"(a\"+1 quit", "log:\"a\\q\"+1 quit", "log:\"a\"+1 no-such",
        "log:\"a\"+1/0 quit", "log:\"a\"+1/ quit", "log:\"a\"+1/5m quit", "log:\"a\"+1/s quit", "log:\"a\"/5 quit",
        "log:\"a\"+1/100000001 quit", "log:\"a\"+1/1666667s quit",
        "10 expect-log \"a\"", "10 expect-log \"a\" within", "10 expect-log \"a\" within 0",
        "10 expect-log \"a\" after 5", "10 expect-log \"\" within 5", "10 expect-log \"a\" within 5 more",
        "10 expect-log \"a\" within 100000001",
    };
    // A NUL inside a number is not its end.
    const std::string nul(1, '\0');
    // The NUL is joined in as a std::string because a string literal converted from a char pointer
    // would end at it. A C number routine would read "100", a NUL and "00" as 100; the parser has
    // to look at the whole word and refuse it.
    for (const std::string& line : {"10 drag 0 0 1 1 100" + nul + "00", "1" + nul + " quit", "10 tap 1" + nul + "5 2",
                                    "2" + nul + "s quit", "10 touch down 0 1 2 taps=2" + nul + "0"})
    {
        std::vector<plat::ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(plat::ParseInputScript(line, "in.txt", commands, error)) << line;
    }
    for (const char* line : bad)
    {
        std::vector<plat::ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(plat::ParseInputScript(line, "in.txt", commands, error)) << line;
        // The message starts with file and line, so the one who wrote the script can find the
        // place.
        EXPECT_EQ(error.rfind("in.txt:1: ", 0), 0u) << error;
        EXPECT_TRUE(commands.empty());
    }
    std::vector<plat::ScriptCommand> commands;
    std::string error;
    // Bytes of a bad line are shown escaped, never sent to the terminal raw.
    EXPECT_FALSE(plat::ParseInputScript("10 \x1b[2J\x07" "bell", "in.txt", commands, error));
    // The literal above is split before "bell" because \x takes as many hex digits as follow, and
    // b and e are hex digits.
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
    EXPECT_NE(error.find("\\x1b[2J\\x07bell"), std::string::npos) << error;

    ASSERT_TRUE(plat::ParseInputScript("1 touch down 0 1 2 taps=1000\n2 drag 0 0 1 1 100000\n", "in.txt", commands,
                                       error))
        << error;
    ASSERT_EQ(commands.size(), 2u);
    // One field serves several commands: the tap count for a touch, the step count for a drag.
    EXPECT_EQ(commands[0].amount, 1000u);
    EXPECT_EQ(commands[1].amount, 100000u);
    commands.clear();
    ASSERT_TRUE(plat::ParseInputScript("\n# comment\n2.5s log \"a # b\"  # note\n", "in.txt", commands, error));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].when, plat::ScriptCommand::When::Seconds);
    EXPECT_DOUBLE_EQ(commands[0].seconds, 2.5);
    // A "#" inside quotes is text; the one after the closing quote starts a comment.
    EXPECT_EQ(commands[0].args, std::vector<std::string>{"a # b"});
    // Blank and comment lines are counted too, so the number matches the file as an editor shows
    // it.
    EXPECT_EQ(commands[0].line, 3);
}
// log:"REGEX"+N: the pattern is the text between the quotes, \" a quote and every other
// backslash the pattern's; "#" inside it starts no comment.
TEST(InputScriptTest, LogTriggersAndExpectations)
{
    std::vector<plat::ScriptCommand> commands;
    std::string error;
    // Two layers of escapes: \\\" in this literal is \" in the script and a plain quote in the
    // pattern, while \\d is \d in the script and stays so in the pattern.
    ASSERT_TRUE(plat::ParseInputScript("  log:\"Main \\\"screen\\\" (ready|shown) #\\d\"+30 tap 1 2 # a note\n"
                                       "log:\"x\"+1   expect-log \"Tutorial # 1\" within 600\n",
                                       "in.txt", commands, error))
        << error;
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].when, plat::ScriptCommand::When::Log);
    EXPECT_EQ(commands[0].logPattern, "Main \"screen\" (ready|shown) #\\d");
    EXPECT_EQ(commands[0].count, 30u);
    // Stops the test here, since the next line uses the pattern through this pointer.
    ASSERT_TRUE(commands[0].pattern);
    EXPECT_TRUE(commands[0].pattern->Search("Main \"screen\" shown #4"));
    EXPECT_EQ(commands[0].command, "tap");
    EXPECT_EQ(commands[0].args, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(commands[1].command, "expect-log");
    EXPECT_EQ(commands[1].args, std::vector<std::string>{"Tutorial # 1"});
    // For expect-log the "within" number is kept in amount, while the number after + goes to
    // count, as for other log-triggered lines.
    EXPECT_EQ(commands[1].amount, 600u);

    // A bad pattern names the file and the line.
    commands.clear();
    EXPECT_FALSE(plat::ParseInputScript("1 quit\nlog:\"[a\"+1 quit\n", "in.txt", commands, error));
    EXPECT_EQ(error, "in.txt:2: bad pattern in log:\"[a\": a '[' without its ']'");
    // Many large patterns together are refused before they take much memory.
    std::string many;
    // A pattern of 100 x 19 = 1900 repeats is not what is refused; 200 of them make 380000, and
    // the limit named in the message is on the sum.
    for (int i = 0; i < 200; ++i)
        many += "log:\"(a{100}){19}\"+1 quit\n";
    EXPECT_FALSE(plat::ParseInputScript(many, "in.txt", commands, error));
    EXPECT_NE(error.find("the script's patterns together are too large"), std::string::npos) << error;
    // Lines read before the refusal are not handed over, so a caller cannot run half a script.
    EXPECT_TRUE(commands.empty());
}

TEST(InputScriptTest, FilesThatAreNotScriptsAreRefused)
{
    vanta::test::TempDir dir;
    const std::string big = dir / "big.txt";
    // One byte over the limit and nothing but line ends, so the size is the one thing to object
    // to.
    ASSERT_TRUE(vanta::test::WriteFile(big, std::string(plat::kMaxInputScriptBytes + 1, '\n')));
    struct Case
    {
        std::string path;
        const char* reason;
    };
    // /dev/zero has no end and reports no useful size, so the limit has to hold without trusting a
    // size asked for beforehand. A folder can be opened on some systems but is no script.
    const Case cases[] = {
        {"/dev/zero", "larger than"},
        {dir.Path(), "not a file"},
        {big, "larger than"},
        {dir / "missing.txt", "missing.txt: no such file"},
    };
    for (const Case& c : cases)
    {
        std::vector<plat::ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(plat::LoadInputScript(c.path, commands, error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(commands.empty());
    }
}

TEST(WatchdogTest, RefusesTimesTheTimerCannotHold)
{
    // Finite as a double, yet far beyond what a timer's integer fields can hold, so it has to be
    // refused before it is converted.
    EXPECT_FALSE(plat::StartWatchdog(1e300));
    EXPECT_FALSE(plat::StartWatchdog(plat::kMaxWatchdogSeconds * 2));
    // Zero is accepted and sets no timer. A real time here would leave a watchdog running over the
    // tests that follow.
    EXPECT_TRUE(plat::StartWatchdog(0.0)); // none
}
} // namespace

namespace
{
// A modal view whose close is answered by its delegate, as the system's views are.
class ClosingController : public plat::ViewController
{
public:
    int closes = 0;
    // Called for the scripted dismiss and for the automatic one. The view has to take itself down
    // here: if it stayed, it would remain the top modal and a second dismiss would reach it again.
    void UserDismiss() override
    {
        ++closes;
        DismissViewController(true);
    }
};

TEST_F(HostTest, ScriptedDismissClosesTheModalShownLast)
{
    plat::ViewController root;
    ClosingController modal;
    // Shown before the loop starts, so the dismiss on pass 2 finds it.
    ASSERT_TRUE(root.PresentViewController(&modal, true));
    // The second dismiss finds nothing shown.
    EXPECT_EQ(Run("2 dismiss\n3 dismiss\n", 3), plat::kExitNormal);
    EXPECT_EQ(modal.closes, 1);
    // The top modal is shared by all controllers, so it must not still name this local one when
    // the test ends.
    EXPECT_EQ(plat::ViewController::TopModal(), nullptr);
    std::vector<plat::ScriptCommand> script;
    std::string error;
    EXPECT_FALSE(plat::ParseInputScript("1 dismiss now\n", "bad.txt", script, error));
    EXPECT_NE(error.find("dismiss takes no arguments"), std::string::npos) << error;
}

TEST_F(HostTest, AutoDismissClosesAModalAfterItsTicks)
{
    plat::ViewController root;
    ClosingController modal;
    ASSERT_TRUE(root.PresentViewController(&modal, true));
    plat::HostOptions options;
    options.frames = 3;
    // No script line closes the modal in this run, so this option alone accounts for the close.
    // The limit of 3 leaves the host a tick beyond it.
    options.autoDismiss = 2;
    plat::Host::Get().Configure(options);
    EXPECT_EQ(plat::ApplicationMain(delegate, {}), plat::kExitNormal);
    EXPECT_EQ(modal.closes, 1);
    EXPECT_EQ(plat::ViewController::TopModal(), nullptr);
}

// Records what an ad banner and the audio route tell.
class BannerRecorder : public plat::AdBannerViewDelegate
{
public:
    std::vector<std::string> heard;
    bool bannerViewActionShouldBegin(plat::AdBannerView*, bool leaves) override
    {
        heard.push_back(leaves ? "click leaves" : "click stays");
        // Agrees to the click, so the action begins and its end can be heard later.
        return true;
    }
    void bannerViewActionDidFinish(plat::AdBannerView*) override { heard.push_back("action done"); }
    void bannerViewDidLoadAd(plat::AdBannerView*) override { heard.push_back("loaded"); }
    void bannerViewDidFailToReceiveAd(plat::AdBannerView*, const std::string& error) override
    {
        heard.push_back("failed " + error);
    }
};

TEST_F(HostTest, ScriptedAdClicksAndAudioRouteChangesReachTheirListeners)
{
    // The fake is shared and the fixture does not reset it, so the test does so before and after.
    // The settings below have to follow this first reset.
    plat::AdFake::Get().Reset();
    plat::AdFake::Get().settings.actionPasses = 2;
    BannerRecorder recorder;
    plat::AdBannerView banner;
    banner.SetDelegate(&recorder);
    int routeChanges = 0;
    int token = plat::NotificationCenter::Default().AddObserver(plat::kAudioRouteChangeNotification, nullptr,
                                                                 [&](const plat::Notification&) { ++routeChanges; });
    // Loaded on the first pass, clicked on the third; the action lasts two passes.
    EXPECT_EQ(Run("3 ad click\n4 audio-route-change\n", 6), plat::kExitNormal);
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"loaded", "click stays", "action done"}));
    EXPECT_EQ(routeChanges, 1);
    // The observer counts into a local variable and must be removed before that goes out of scope.
    plat::NotificationCenter::Default().RemoveObserver(token);
    plat::AdFake::Get().Reset();

    const struct
    {
        const char* line;
        const char* reason;
    } bad[] = {{"1 ad tap\n", "ad needs click"}, {"1 ad\n", "ad needs click"},
               {"1 audio-route-change now\n", "audio-route-change takes no arguments"}};
    for (const auto& c : bad)
    {
        std::vector<plat::ScriptCommand> script;
        std::string error;
        EXPECT_FALSE(plat::ParseInputScript(c.line, "bad.txt", script, error)) << c.line;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
} // namespace

// A mistyped command is called unknown and the message lists the commands there are;
// each listed command is one the parser knows (its own complaint, if any, is another).
TEST(InputScriptUnknownCommandTest, MistypedCommandsAreUnknownAndTheKnownOnesListed)
{
    // "10 Tap 1 2" is among them because command names are matched with their case. The
    // log-triggered line shows that the check is the same behind a trigger.
    for (const char* line : {"10 screnshot a.png", "log:\"x\"+1 qiut", "10 Tap 1 2", "10 no-such-command"})
    {
        std::vector<plat::ScriptCommand> commands;
        std::string error;
        ASSERT_FALSE(plat::ParseInputScript(line, "in.txt", commands, error)) << line;
        EXPECT_NE(error.find("unknown command '"), std::string::npos) << error;
        EXPECT_EQ(error.find("not supported"), std::string::npos) << error;
        const std::string prefix = "the commands are: ";
        const size_t at = error.find(prefix);
        ASSERT_NE(at, std::string::npos) << error;
        std::vector<std::string> listed;
        std::stringstream names(error.substr(at + prefix.size()));
        // The list runs to the end of the message, so it is split at commas and the space after
        // each comma is cut.
        for (std::string name; std::getline(names, name, ',');)
            listed.push_back(name.substr(name.find_first_not_of(' ')));
        // Change this number together with the parser's list of commands.
        EXPECT_EQ(listed.size(), 30u) << error;
        for (const std::string& name : listed)
        {
            std::vector<plat::ScriptCommand> parsed;
            std::string complaint;
            // The result is left unused on purpose: many commands need arguments and fail here,
            // which is fine as long as they are not called unknown.
            plat::ParseInputScript("10 " + name, "in.txt", parsed, complaint);
            EXPECT_EQ(complaint.find("unknown command"), std::string::npos) << name << ": " << complaint;
        }
    }
}

// Lines the run logged without printing them (the game's lines below its console level)
// reach the waits as printed lines do, and leave the printed text's unfinished line and
// its last line alone.
TEST(LogTapUnprintedTest, UnprintedLinesMeetTheirWatchesWithoutTouchingThePrintedText)
{
    plat::LogTap& tap = plat::LogTap::Get();
    // The tap is shared by the process, so watches left by earlier tests would make Waiting true
    // from the start.
    tap.Reset();
    EXPECT_FALSE(tap.Waiting());
    const int screen = tap.Watch(nullptr, "Screen Start_TermsConditionsPopup:");
    const int printed = tap.Watch(nullptr, "half line");
    EXPECT_TRUE(tap.Waiting());
    tap.SetPass(7);
    // Without a line end this text stays an unfinished line, and the watch for "half line" is not
    // met yet.
    tap.Feed("half ");
    // Holds two lines, split at \r\n; the last one counts as complete without a line end. Joined
    // to the pending "half ", it would spoil the printed line that is finished below.
    tap.FeedUnprinted("first\r\nScreen Start_TermsConditionsPopup: root (0, 0)");
    uint64_t pass = 0;
    EXPECT_TRUE(tap.Seen(screen, pass));
    // Seen also gives the pass on which the line came, here the 7 set before feeding.
    // Log-triggered script lines count their N passes from such a number.
    EXPECT_EQ(pass, 7u);
    EXPECT_FALSE(tap.Seen(printed, pass));
    tap.Feed("line\n");
    EXPECT_TRUE(tap.Seen(printed, pass));
    // The printed halves have been put together, and the unprinted lines in between have not
    // become the last line.
    EXPECT_EQ(tap.LastLine(), "half line");
    // Both watches are met, and a watch that is met no longer counts as waiting, even though
    // neither was forgotten.
    EXPECT_FALSE(tap.Waiting());
    // A watch forgotten before its line came waits no more.
    const int never = tap.Watch(nullptr, "never logged");
    EXPECT_TRUE(tap.Waiting());
    tap.Forget(never);
    EXPECT_FALSE(tap.Waiting());
    tap.Reset();
}
