#include "plat/host.h"

#include "plat/clock.h"
#include "plat/compositor.h"
#include "plat/displaylink.h"
#include "plat/notify.h"
#include "plat/queue.h"
#include "plat/view.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/time.h>
#include <unistd.h>

namespace plat
{
namespace
{
void WatchdogFired(int)
{
    static const char kMessage[] = "vanta-player: the run went past --max-wall-seconds; stopped by the watchdog\n";
    ssize_t ignored = write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
    (void)ignored;
    _exit(kExitWatchdog);
}

LifecycleEvent EventNamed(const std::string& name)
{
    if (name == "resign")
        return LifecycleEvent::Resign;
    if (name == "activate")
        return LifecycleEvent::Activate;
    if (name == "background")
        return LifecycleEvent::Background;
    if (name == "foreground")
        return LifecycleEvent::Foreground;
    if (name == "memory-warning")
        return LifecycleEvent::MemoryWarning;
    if (name == "time-change")
        return LifecycleEvent::TimeChange;
    return LifecycleEvent::Terminate;
}

void SleepSeconds(double seconds)
{
    if (seconds <= 0.0)
        return;
    timespec wait;
    wait.tv_sec = static_cast<time_t>(seconds);
    wait.tv_nsec = static_cast<long>((seconds - static_cast<double>(wait.tv_sec)) * 1e9);
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR)
    {
    }
}
} // namespace

void StartWatchdog(double seconds)
{
    itimerval timer{};
    if (seconds > 0.0)
    {
        std::signal(SIGALRM, &WatchdogFired);
        timer.it_value.tv_sec = static_cast<time_t>(seconds);
        timer.it_value.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(timer.it_value.tv_sec)) * 1e6);
        if (timer.it_value.tv_sec == 0 && timer.it_value.tv_usec == 0)
            timer.it_value.tv_usec = 1;
    }
    setitimer(ITIMER_REAL, &timer, nullptr);
}

Host& Host::Get()
{
    static Host host;
    return host;
}

void Host::Configure(const HostOptions& options)
{
    m_FrameLimit = options.frames;
    m_SecondsLimit = options.seconds;
    m_RealClock = options.realClock;
    SetScript(options.script);
}

void Host::SetScript(std::vector<ScriptCommand> script)
{
    m_Script = std::move(script);
    m_NextCommand = 0;
}

void Host::Reset()
{
    *this = Host();
}

bool Host::Deliver(const ScriptCommand& command)
{
    if (command.command == "lifecycle")
    {
        LifecycleEvent event = EventNamed(command.args[0]);
        DeliverLifecycleEvent(event);
        if (event == LifecycleEvent::Terminate)
        {
            m_Terminated = true;
            m_StopRequested = true;
        }
    }
    else if (command.command == "open-url")
    {
        std::string source;
        if (command.args.size() == 2)
            source = command.args[1].substr(std::strlen("source="));
        if (ApplicationDelegate* delegate = Application::Shared().GetDelegate())
            delegate->openURL(command.args[0], source, std::string());
    }
    else if (command.command == "log")
    {
        std::printf("%s\n", command.args[0].c_str());
        std::fflush(stdout);
    }
    else if (command.command == "quit")
        m_StopRequested = true;
    else
        return DeliverViewCommand(command);
    return true;
}

bool Host::DeliverViewCommand(const ScriptCommand& command)
{
    const std::vector<std::string>& a = command.args;
    auto number = [&](size_t i) { return static_cast<float>(std::strtod(a[i].c_str(), nullptr)); };
    TouchInjector& touches = TouchInjector::Get();
    if (command.command == "touch")
    {
        int finger = std::atoi(a[1].c_str());
        if (a[0] == "cancel")
            touches.Cancel(finger);
        else if (a[0] == "down")
            touches.Down(finger, {number(2), number(3)}, a.size() == 5 ? std::atoi(a[4].c_str() + 5) : 1);
        else if (a[0] == "move")
            touches.Move(finger, {number(2), number(3)});
        else
            touches.Up(finger, {number(2), number(3)});
    }
    else if (command.command == "tap")
    {
        int finger = m_NextScriptFinger++;
        Point at{number(0), number(1)};
        touches.Down(finger, at);
        m_PendingTouches.push_back({m_Ticks + 1, [finger, at] { TouchInjector::Get().Up(finger, at); }});
    }
    else if (command.command == "drag")
    {
        int finger = m_NextScriptFinger++;
        Point from{number(0), number(1)}, to{number(2), number(3)};
        uint64_t steps = std::strtoull(a[4].c_str(), nullptr, 10);
        touches.Down(finger, from);
        for (uint64_t i = 1; i <= steps; ++i)
        {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            Point at{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
            m_PendingTouches.push_back({m_Ticks + i, [finger, at] { TouchInjector::Get().Move(finger, at); }});
        }
        m_PendingTouches.push_back({m_Ticks + steps, [finger, to] { TouchInjector::Get().Up(finger, to); }});
    }
    else if (command.command == "device-orientation")
        SetDeviceOrientation(std::atoi(a[0].c_str()));
    else if (command.command == "screenshot")
        Compositor::Get().RequestScreenshot(a[0]);
    else if (command.command == "hash")
    {
        std::printf("frame hash %08x\n", Compositor::Get().MainFrameHash());
        std::fflush(stdout);
    }
    return true;
}

void Host::RunPendingTouches()
{
    // In the order they were scheduled; a step may schedule nothing new.
    std::vector<PendingTouch> due;
    for (auto it = m_PendingTouches.begin(); it != m_PendingTouches.end();)
    {
        if (it->tick <= m_Ticks)
        {
            due.push_back(std::move(*it));
            it = m_PendingTouches.erase(it);
        }
        else
            ++it;
    }
    for (PendingTouch& pending : due)
        pending.step();
}

void Host::DeliverDueScript()
{
    double now = Clock::GetMonotonicSeconds();
    while (m_NextCommand < m_Script.size() && !m_Terminated)
    {
        const ScriptCommand& command = m_Script[m_NextCommand];
        bool due = false;
        switch (command.when)
        {
        case ScriptCommand::When::Pass:
            due = m_Pass >= (command.relative ? m_LastDeliveredPass + command.count : command.count);
            break;
        case ScriptCommand::When::Tick:
            due = m_Ticks >= command.count;
            break;
        case ScriptCommand::When::Seconds:
            due = now >= command.seconds;
            break;
        }
        if (!due)
            break;
        ++m_NextCommand;
        m_LastDeliveredPass = m_Pass;
        Deliver(command);
    }
}

void Host::RunPass()
{
    ++m_Pass;
    double passStart = Clock::GetMonotonicSeconds();
    RunPendingTouches();
    DeliverDueScript();
    MainQueue::Get().Drain();
    if (!m_Terminated)
    {
        if (DisplayLink::FireDue(m_Pass) > 0)
            ++m_Ticks;
        MainQueue::Get().Drain();
    }
    Compositor::Get().EndOfPass(m_Ticks);
    if (m_FrameLimit >= 0 && static_cast<long>(m_Ticks) >= m_FrameLimit)
        m_StopRequested = true;
    if (m_RealClock)
        SleepSeconds(passStart + 1.0 / Clock::kRefreshesPerSecond - Clock::GetMonotonicSeconds());
    else
        Clock::AdvanceRefreshes(1);
    if (m_SecondsLimit >= 0.0 && Clock::GetMonotonicSeconds() >= m_SecondsLimit)
        m_StopRequested = true;
}

int Host::Run()
{
    if (m_FrameLimit >= 0 && static_cast<long>(m_Ticks) >= m_FrameLimit)
        m_StopRequested = true;
    while (!m_StopRequested)
        RunPass();
    return m_Status;
}

int ApplicationMain(ApplicationDelegate& delegate, const LaunchOptions& launchOptions)
{
    Application& application = Application::Shared();
    application.SetDelegate(&delegate);
    delegate.didFinishLaunching(launchOptions);
    NotificationCenter::Default().Post({notification::kApplicationDidFinishLaunching, &application, {}});
    DeliverLifecycleEvent(LifecycleEvent::Activate);

    Host& host = Host::Get();
    int status = host.Run();
    std::printf("Ran %llu frames (%s), shutting down.\n", static_cast<unsigned long long>(host.TickCount()),
                host.WasTerminated() ? "terminated" : "stopped by the host");
    if (Compositor::Get().PresentedFrames() > 0)
        std::printf("Presented %llu frames.\n", static_cast<unsigned long long>(Compositor::Get().PresentedFrames()));
    std::fflush(stdout);
    if (!host.WasTerminated())
    {
        // The host's stop sequence.
        if (application.GetState() == ApplicationState::Active)
            DeliverLifecycleEvent(LifecycleEvent::Resign);
        if (application.GetState() != ApplicationState::Background)
            DeliverLifecycleEvent(LifecycleEvent::Background);
        DeliverLifecycleEvent(LifecycleEvent::Terminate);
    }
    application.SetDelegate(nullptr);
    return status;
}
} // namespace plat
