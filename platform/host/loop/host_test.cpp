#include "plat/app.h"
#include "plat/clock.h"
#include "plat/displaylink.h"
#include "plat/host.h"
#include "plat/input.h"
#include "plat/notify.h"
#include "plat/queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Records the calls of the host in order.
class RecordingDelegate : public plat::ApplicationDelegate
{
public:
    std::vector<std::string> calls;
    std::unique_ptr<plat::DisplayLink> link;

    bool didFinishLaunching(const plat::LaunchOptions&) override
    {
        calls.push_back("launch");
        return true;
    }
    void didBecomeActive() override
    {
        calls.push_back("activate");
        if (!link)
            plat::MainQueue::Get().Post([this] {
                calls.push_back("start");
                link = std::make_unique<plat::DisplayLink>([this] { calls.push_back("tick"); });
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
        return true;
    }
};

class HostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::Clock::SetMode(plat::Clock::Mode::Virtual);
        plat::Host::Get().Reset();
        plat::MainQueue::Get().Clear();
        plat::Application::Shared().Reset();
    }
    void TearDown() override
    {
        delegate.link.reset();
        plat::Host::Get().Reset();
        plat::MainQueue::Get().Clear();
        plat::Application::Shared().Reset();
    }

    int Run(const std::string& script, long frames)
    {
        plat::HostOptions options;
        options.frames = frames;
        std::string error;
        EXPECT_TRUE(plat::ParseInputScript(script, "script", options.script, error)) << error;
        plat::Host::Get().Configure(options);
        return plat::ApplicationMain(delegate, {});
    }

    size_t Count(const std::string& call) const
    {
        return std::count(delegate.calls.begin(), delegate.calls.end(), call);
    }

    RecordingDelegate delegate;
};

TEST_F(HostTest, LaunchesActivatesRunsTicksAndStops)
{
    EXPECT_EQ(Run("", 3), plat::kExitNormal);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"launch", "activate", "start", "tick", "tick", "tick",
                                                        "resign", "background", "terminate"}));
    // The link fires on every second refresh.
    EXPECT_EQ(plat::Host::Get().PassCount(), 6u);
    EXPECT_EQ(plat::Host::Get().TickCount(), 3u);
}

TEST_F(HostTest, DeliversScriptedLifecycleEventsAtTheirTimes)
{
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
    ASSERT_GE(delegate.calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(delegate.calls.begin(), delegate.calls.begin() + expected.size()), expected);
    EXPECT_EQ(Count("url vanta://reward?id=3 com.example.app"), 1u);
    EXPECT_EQ(delegate.calls.back(), "terminate");
}

TEST_F(HostTest, TerminateAndQuitEndTheLoop)
{
    EXPECT_EQ(Run("f1 lifecycle terminate\n", 1000), plat::kExitNormal);
    EXPECT_EQ(Count("terminate"), 1u); // no second terminate from the stop sequence
    EXPECT_EQ(Count("tick"), 1u);
    EXPECT_EQ(Count("resign"), 0u);

    TearDown();
    SetUp();
    delegate.calls.clear();
    EXPECT_EQ(Run("5 quit\n", 1000), plat::kExitNormal);
    EXPECT_EQ(plat::Host::Get().PassCount(), 5u);
    EXPECT_EQ(Count("resign"), 1u);
    EXPECT_EQ(Count("terminate"), 1u);
}

TEST_F(HostTest, LifecycleNotificationsArePosted)
{
    std::vector<std::string> seen;
    auto& center = plat::NotificationCenter::Default();
    int a = center.AddObserver(plat::notification::kApplicationWillResignActive, nullptr,
                               [&](const plat::Notification& n) { seen.push_back(n.name); });
    int b = center.AddObserver(plat::notification::kApplicationDidBecomeActive, &seen,
                               [&](const plat::Notification& n) { seen.push_back(n.name); });
    plat::Application::Shared().SetDelegate(&delegate);
    plat::DeliverLifecycleEvent(plat::LifecycleEvent::Resign);
    plat::DeliverLifecycleEvent(plat::LifecycleEvent::Activate); // posted by the application, not &seen
    EXPECT_EQ(seen, std::vector<std::string>{plat::notification::kApplicationWillResignActive});
    EXPECT_EQ(plat::Application::Shared().GetState(), plat::ApplicationState::Active);
    center.RemoveObserver(a);
    center.RemoveObserver(b);
}

TEST(MainQueueTest, TasksPostedWhileDrainingWaitForTheNextDrain)
{
    auto& queue = plat::MainQueue::Get();
    queue.Clear();
    std::vector<int> ran;
    queue.Post([&] {
        ran.push_back(1);
        queue.Post([&] { ran.push_back(3); });
    });
    queue.Post([&] { ran.push_back(2); });
    EXPECT_EQ(queue.Drain(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(DisplayLinkTest, FiresOnMultiplesOfItsIntervalUnlessPaused)
{
    int fired = 0;
    plat::DisplayLink link([&] { ++fired; });
    link.SetFrameInterval(3);
    for (uint64_t refresh = 1; refresh <= 9; ++refresh)
        plat::DisplayLink::FireDue(refresh);
    EXPECT_EQ(fired, 3);
    link.SetPaused(true);
    plat::DisplayLink::FireDue(12);
    EXPECT_EQ(fired, 3);
    link.SetPaused(false);
    link.SetFrameInterval(0); // raised to 1
    EXPECT_EQ(link.GetFrameInterval(), 1);
    link.Invalidate();
    plat::DisplayLink::FireDue(13);
    EXPECT_EQ(fired, 3);
}

TEST(InputScriptTest, RefusesBadLines)
{
    const char* bad[] = {
        "x lifecycle resign",      "10 lifecycle sleep",  "10",
        "10 touch down 0 1",       "log:\"x\"+3 quit",    "10 log \"unterminated",
        "+ lifecycle resign",      "f lifecycle resign",  "10 quit now",
        "10 open-url",             "-5s quit",            "10 no-such-command",
        "10 touch up 0 1 2 3",    "10 touch press 0 1 2", "10 touch down x 1 2",
        "10 touch down 0 1 2 taps=0", "10 tap 1",         "10 drag 0 0 1 1 0",
        "10 device-orientation 5", "10 screenshot",       "10 hash now",
    };
    for (const char* line : bad)
    {
        std::vector<plat::ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(plat::ParseInputScript(line, "in.txt", commands, error)) << line;
        EXPECT_EQ(error.rfind("in.txt:1: ", 0), 0u) << error;
        EXPECT_TRUE(commands.empty());
    }
    std::vector<plat::ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(plat::ParseInputScript("\n# comment\n2.5s log \"a # b\"  # note\n", "in.txt", commands, error));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].when, plat::ScriptCommand::When::Seconds);
    EXPECT_DOUBLE_EQ(commands[0].seconds, 2.5);
    EXPECT_EQ(commands[0].args, std::vector<std::string>{"a # b"});
    EXPECT_EQ(commands[0].line, 3);
}
} // namespace
