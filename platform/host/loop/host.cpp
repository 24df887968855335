#include "plat/host.h"
#include "plat/alert.h"
#include "plat/store.h"

#include "plat/ads.h"
#include "plat/clock.h"
#include "plat/compositor.h"
#include "plat/displaylink.h"
#include "plat/gamekit.h"
#include "plat/localnotify.h"
#include "plat/logtap.h"
#include "plat/media.h"
#include "plat/motion.h"
#include "plat/net.h"
#include "plat/notify.h"
#include "plat/queue.h"
#include "plat/textinput.h"
#include "plat/view.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <filesystem>
#include <cstdarg>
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
// How long of real time a pass on the virtual clock waits for the requests that are out.
constexpr std::chrono::seconds kNetworkWaitLimit{10};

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

ScriptCommandHook g_ScriptCommandHook = nullptr;

// The first stop signal's number (0: none yet); written by the handler only.
volatile sig_atomic_t g_StopSignal = 0;

void StopSignalArrived(int signal)
{
    if (g_StopSignal != 0)
        _exit(kExitSignalBase + signal);
    g_StopSignal = signal;
}

void Note(const ScriptCommand& command, const std::string& text)
{
    NoteScriptLine(command, text);
}

Vector3d VectorArgs(const std::vector<std::string>& a)
{
    return Vector3d{std::strtod(a[0].c_str(), nullptr), std::strtod(a[1].c_str(), nullptr),
                    std::strtod(a[2].c_str(), nullptr)};
}

// Game controller `number` (1-based) for a script line; missing ones up to it connect
// with the extended profile. Null when the device has no game controllers.
std::shared_ptr<GameController> ScriptPad(const ScriptCommand& command, size_t number)
{
    GamePads& pads = GamePads::Get();
    if (!pads.Available())
    {
        Note(command, "the device has no game controllers");
        return nullptr;
    }
    while (pads.controllers().size() < number)
        pads.Connect(true);
    return pads.controllers()[number - 1];
}

void DeliverPadCommand(const ScriptCommand& command)
{
    const std::vector<std::string>& a = command.args;
    size_t number = std::strtoul(a[0].c_str(), nullptr, 10);
    GamePads& pads = GamePads::Get();
    if (a[1] == "connect")
    {
        if (!pads.Available())
            Note(command, "the device has no game controllers");
        else if (pads.controllers().size() >= number)
            Note(command, "game controller " + a[0] + " is already connected");
        else
        {
            while (pads.controllers().size() + 1 < number)
                pads.Connect(true);
            pads.Connect(a[2] == "extended");
        }
        return;
    }
    std::shared_ptr<GameController> pad = ScriptPad(command, number);
    if (!pad)
        return;
    if (a[1] == "axis")
    {
        int axis = std::atoi(a[2].c_str());
        float value = static_cast<float>(std::strtod(a[3].c_str(), nullptr));
        if (!pad->extended)
        {
            if (axis > 1)
                Note(command, "a basic game controller has axes 0 and 1 (its d-pad) only");
            else
                (axis == 0 ? pad->dpadX : pad->dpadY) = value;
            return;
        }
        float* axes[] = {&pad->leftX, &pad->leftY, &pad->rightX, &pad->rightY};
        *axes[axis] = value;
    }
    else if (a[1] == "button")
    {
        std::vector<std::string>& pressed = pad->pressed;
        pressed.erase(std::remove(pressed.begin(), pressed.end(), a[2]), pressed.end());
        if (a[3] == "down")
            pressed.push_back(a[2]);
    }
    else
        pads.PressPause(number - 1);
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

namespace
{
std::atomic<int> g_OutputFailures{0};
}

void ReportOutputFailure(const std::string& message)
{
    g_OutputFailures.fetch_add(1);
    std::fprintf(stderr, "vanta-player: %s\n", message.c_str());
    std::fflush(stderr);
}

int OutputFailureCount()
{
    return g_OutputFailures.load();
}

void NoteScriptLine(const ScriptCommand& command, const std::string& text)
{
    std::fprintf(stderr, "vanta-player: %s:%d: %s\n", command.file.c_str(), command.line, text.c_str());
    std::fflush(stderr);
}

namespace
{
// A line of the host's own on standard output, also seen by the log watches.
void PrintLine(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    LogTap::Get().Feed(text);
}
} // namespace

void PrintProgress(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int size = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (size < 0)
        return;
    std::string text(buffer, std::min<size_t>(static_cast<size_t>(size), sizeof(buffer) - 1));
    if (static_cast<size_t>(size) >= sizeof(buffer))
    {
        text.resize(static_cast<size_t>(size) + 1);
        va_start(args, format);
        std::vsnprintf(text.data(), text.size(), format, args);
        va_end(args);
        text.pop_back();
    }
    PrintLine(text);
}

void InstallStopSignalHandlers()
{
    g_StopSignal = 0;
    struct sigaction action{};
    action.sa_handler = &StopSignalArrived;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void UninstallStopSignalHandlers()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    g_StopSignal = 0;
}

bool StartWatchdog(double seconds)
{
    if (!(seconds <= kMaxWatchdogSeconds))
        return false;
    itimerval timer{};
    if (seconds > 0.0)
    {
        std::signal(SIGALRM, &WatchdogFired);
        timer.it_value.tv_sec = static_cast<time_t>(seconds);
        timer.it_value.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(timer.it_value.tv_sec)) * 1e6);
        if (timer.it_value.tv_sec == 0 && timer.it_value.tv_usec == 0)
            timer.it_value.tv_usec = 1;
    }
    return setitimer(ITIMER_REAL, &timer, nullptr) == 0;
}

void SetScriptCommandHook(ScriptCommandHook hook)
{
    g_ScriptCommandHook = hook;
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
    m_AutoDismissTicks = options.autoDismiss;
    SetScript(options.script);
    bool captures = false;
    for (const ScriptCommand& command : options.script)
        captures = captures || command.command == "hash" || command.command == "screenshot";
    Compositor::Get().SetScriptCaptures(captures);
    if (captures && options.drawOnlyReadFrames)
        Compositor::Get().SetCaptureNearQuery([this] { return CaptureLineNear(Clock::GetMonotonicSeconds()); });
}

void Host::SetScript(std::vector<ScriptCommand> script)
{
    for (ScriptStream& stream : m_Scripts)
    {
        LogTap::Get().Forget(stream.triggerWatch);
        LogTap::Get().Forget(stream.expectWatch);
    }
    m_Scripts.clear();
    for (ScriptCommand& command : script)
    {
        auto stream = std::find_if(m_Scripts.begin(), m_Scripts.end(), [&](const ScriptStream& s) {
            return s.commands.front().source == command.source;
        });
        if (stream == m_Scripts.end())
            stream = m_Scripts.insert(m_Scripts.end(), ScriptStream());
        stream->commands.push_back(std::move(command));
    }
    for (ScriptStream& stream : m_Scripts)
        ArmNextLine(stream);
}

void Host::ArmNextLine(ScriptStream& stream)
{
    stream.triggerWatch = stream.expectWatch = 0;
    stream.armedPass = m_Pass;
    stream.armedTick = m_Ticks;
    if (stream.next >= stream.commands.size())
        return;
    const ScriptCommand& command = stream.commands[stream.next];
    if (command.when == ScriptCommand::When::Log)
        stream.triggerWatch = LogTap::Get().Watch(command.pattern, std::string());
    if (command.command == "expect-log")
        stream.expectWatch = LogTap::Get().Watch(nullptr, command.args[0]);
}

void Host::CheckExpectations()
{
    for (auto it = m_Expectations.begin(); it != m_Expectations.end();)
    {
        uint64_t pass = 0;
        const bool seen = LogTap::Get().Seen(it->watch, pass);
        if (!seen && m_Ticks < it->deadlineTick)
        {
            ++it;
            continue;
        }
        if (!seen)
        {
            Note(it->command, "expect-log \"" + it->command.args[0] + "\": not logged within " +
                                  std::to_string(it->command.amount) + " ticks");
            StopWithStatus(kExitExpectationFailed);
        }
        LogTap::Get().Forget(it->watch);
        it = m_Expectations.erase(it);
    }
}

int Host::FailPendingExpectations()
{
    CheckExpectations();
    const int failed = static_cast<int>(m_Expectations.size());
    for (const Expectation& expectation : m_Expectations)
    {
        Note(expectation.command, "expect-log \"" + expectation.command.args[0] + "\": the run ended at tick " +
                                      std::to_string(m_Ticks) + ", before it was logged");
        LogTap::Get().Forget(expectation.watch);
    }
    m_Expectations.clear();
    return failed;
}

void Host::Reset()
{
    *this = Host();
    g_OutputFailures.store(0);
    LogTap::Get().Reset();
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
        if (command.args.size() == 2 && command.args[1].size() >= std::strlen("source="))
            source = command.args[1].substr(std::strlen("source="));
        if (ApplicationDelegate* delegate = Application::Shared().GetDelegate())
            delegate->openURL(command.args[0], source, std::string());
    }
    else if (command.command == "log")
        PrintLine(command.args[0] + "\n");
    else if (command.command == "expect-log")
    {
        // Not delivered as a command: the run watches for its text from here.
        return true;
    }
    else if (command.command == "quit")
        m_StopRequested = true;
    else if (command.command == "view")
    {
        // Read with the file: the touches below it carry their view.
        return true;
    }
    else if (command.command == "load-level")
    {
        if (g_ScriptCommandHook)
            g_ScriptCommandHook(command);
        else
            Note(command, "load-level: the player has no level loader");
    }
    else if (command.command == "engine-screenshot")
    {
        // The path is taken as for "screenshot" (relative paths under <run-dir>/out,
        // the folder made) and handed to the engine's capture.
        ScriptCommand resolved = command;
        resolved.args[0] = Compositor::Get().ResolveOutputPath(command.args[0]);
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::path(resolved.args[0]).parent_path();
        if (!folder.empty())
            std::filesystem::create_directories(folder, error);
        if (g_ScriptCommandHook)
            g_ScriptCommandHook(resolved);
        else
            Note(command, "engine-screenshot: the player has no engine capture");
    }
    else if (command.command == "store")
    {
        if (!StoreFake::Get().Answer(command.args[0], command.args[1]))
            Note(command, "store: no payment of " + command.args[1] + " waits for an answer");
    }
    else if (command.command == "alert")
    {
        if (!Alert::Answer(static_cast<int>(command.amount)))
            Note(command, "alert: no alert with a button " + std::to_string(command.amount) + " is shown");
    }
    else if (command.command == "ad")
        AdFake::Get().Click();
    else if (command.command == "audio-route-change")
    {
        Notification notification;
        notification.name = kAudioRouteChangeNotification;
        NotificationCenter::Default().Post(notification);
    }
    else if (command.command == "dismiss")
    {
        // The person closes the modal view shown last; nothing when none is shown.
        if (ViewController* modal = ViewController::TopModal())
            modal->UserDismiss();
    }
    else if (command.command == "notify-local" || command.command == "notify-remote" ||
             command.command == "push-token" || command.command == "push-token-error")
        DeliverNotificationCommand(command);
    else if (!DeliverDeviceCommand(command))
        return DeliverViewCommand(command);
    return true;
}

void Host::DeliverNotificationCommand(const ScriptCommand& command)
{
    ApplicationDelegate* delegate = Application::Shared().GetDelegate();
    if (!delegate)
        return;
    const std::string& name = command.command;
    const std::string& argument = command.args[0];
    if (name == "notify-local")
        delegate->didReceiveLocalNotification(argument);
    else if (name == "notify-remote")
        delegate->didReceiveRemoteNotification(argument);
    else if (name == "push-token-error")
        delegate->didFailToRegisterForRemoteNotificationsWithError(argument);
    else
    {
        std::vector<uint8_t> token;
        for (size_t i = 0; i + 1 < argument.size(); i += 2)
            token.push_back(static_cast<uint8_t>(std::stoul(argument.substr(i, 2), nullptr, 16)));
        delegate->didRegisterForRemoteNotificationsWithDeviceToken(token);
    }
}

bool Host::DeliverDeviceCommand(const ScriptCommand& command)
{
    const std::vector<std::string>& a = command.args;
    const std::string& name = command.command;
    if (name == "key")
    {
        SystemKeyboard& keyboard = SystemKeyboard::Get();
        if (!keyboard.FirstResponder())
            Note(command, "key " + a[0] + ": no text field has the keyboard");
        else if (a[0] == "text")
            keyboard.TypeText(a[1]);
        else if (!(a[0] == "done" ? keyboard.PressDone() : keyboard.PressCancel()))
            Note(command, "key " + a[0] + ": the keyboard shows no such button");
    }
    else if (name == "accel")
    {
        double ramp = a.size() == 4 ? std::strtod(a[3].c_str() + std::strlen("ramp="), nullptr) : 0.0;
        MotionSource::Get().SetAcceleration(VectorArgs(a), Clock::GetMonotonicSeconds(), ramp);
    }
    else if (name == "gyro-rate")
    {
        MotionSource& source = MotionSource::Get();
        source.SetGyro(GyroData{VectorArgs(a)});
        DeviceMotion motion = source.Motion();
        motion.rotationRate = VectorArgs(a);
        source.SetDeviceMotion(motion);
    }
    else if (name == "gyro-gravity" || name == "gyro-user-accel" || name == "gyro-attitude")
    {
        MotionSource& source = MotionSource::Get();
        DeviceMotion motion = source.Motion();
        if (name == "gyro-gravity")
            motion.gravity = VectorArgs(a);
        else if (name == "gyro-user-accel")
            motion.userAcceleration = VectorArgs(a);
        else
            motion.attitude = Quaterniond{std::strtod(a[0].c_str(), nullptr), std::strtod(a[1].c_str(), nullptr),
                                          std::strtod(a[2].c_str(), nullptr), std::strtod(a[3].c_str(), nullptr)};
        source.SetDeviceMotion(motion);
    }
    else if (name == "pad")
        DeliverPadCommand(command);
    else
        return false;
    return true;
}

bool Host::DeliverViewCommand(const ScriptCommand& command)
{
    const std::vector<std::string>& a = command.args;
    auto number = [&](size_t i) { return static_cast<float>(std::strtod(a[i].c_str(), nullptr)); };
    // A point of the line's view in the main view's points: scaled by the heights, the
    // view's middle on the main view's middle (or its left or right edge on that edge).
    const Size screen = Screen::Main().GetBounds();
    const float scale = command.viewHeight > 0.0f ? screen.height / command.viewHeight : 1.0f;
    auto point = [&](size_t i) {
        if (command.viewHeight <= 0.0f)
            return Point{number(i), number(i + 1)};
        const float x = number(i);
        switch (command.viewEdge)
        {
        case ScriptCommand::ViewEdge::Left:
            return Point{x * scale, number(i + 1) * scale};
        case ScriptCommand::ViewEdge::Right:
            return Point{screen.width - (command.viewWidth - x) * scale, number(i + 1) * scale};
        case ScriptCommand::ViewEdge::Stretch:
            return Point{x * screen.width / command.viewWidth, number(i + 1) * scale};
        case ScriptCommand::ViewEdge::Middle:
            break;
        }
        return Point{screen.width * 0.5f + (x - command.viewWidth * 0.5f) * scale, number(i + 1) * scale};
    };
    TouchInjector& touches = TouchInjector::Get();
    if (command.command == "touch")
    {
        int finger = std::atoi(a[1].c_str());
        if (a[0] == "cancel")
            touches.Cancel(finger);
        else if (a[0] == "down")
            touches.Down(finger, point(2), static_cast<int>(std::max<uint64_t>(command.amount, 1)));
        else if (a[0] == "move")
            touches.Move(finger, point(2));
        else
            touches.Up(finger, point(2));
    }
    else if (command.command == "tap")
    {
        int finger = m_NextScriptFinger++;
        Point at = point(0);
        touches.Down(finger, at);
        m_PendingTouches.push_back({m_Ticks + 1, [finger, at] {
                                        TouchInjector::Get().Up(finger, at);
                                        return false;
                                    }});
    }
    else if (command.command == "drag")
    {
        int finger = m_NextScriptFinger++;
        Point from = point(0), to = point(2);
        uint64_t steps = std::max<uint64_t>(command.amount, 1);
        touches.Down(finger, from);
        // One move per tick, made when it is due; the last one ends with the finger up.
        m_PendingTouches.push_back({m_Ticks + 1, [finger, from, to, steps, i = uint64_t(0)]() mutable {
                                        ++i;
                                        float t = static_cast<float>(i) / static_cast<float>(steps);
                                        Point at{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
                                        TouchInjector::Get().Move(finger, at);
                                        if (i < steps)
                                            return true;
                                        TouchInjector::Get().Up(finger, to);
                                        return false;
                                    }});
    }
    else if (command.command == "device-orientation")
        SetDeviceOrientation(std::atoi(a[0].c_str()));
    else if (command.command == "screenshot")
        Compositor::Get().RequestScreenshot(a[0]);
    else if (command.command == "hash")
    {
        if (!Compositor::Get().CheckMainFrameDrawn("hash"))
            return true;
        char line[32];
        std::snprintf(line, sizeof(line), "frame hash %08x\n", Compositor::Get().MainFrameHash());
        PrintLine(line);
    }
    return true;
}

void Host::RunPendingTouches()
{
    // In the order they were scheduled; a step that goes on stays in its place.
    std::vector<PendingTouch> pending;
    pending.swap(m_PendingTouches);
    for (PendingTouch& touch : pending)
    {
        if (touch.tick > m_Ticks)
            continue;
        if (touch.step())
            touch.tick = m_Ticks + 1;
        else
            touch.step = nullptr;
    }
    pending.erase(std::remove_if(pending.begin(), pending.end(), [](const PendingTouch& t) { return !t.step; }),
                  pending.end());
    // Steps scheduled while these ran come after them.
    pending.insert(pending.end(), std::make_move_iterator(m_PendingTouches.begin()),
                   std::make_move_iterator(m_PendingTouches.end()));
    m_PendingTouches.swap(pending);
}

bool Host::IsDue(const ScriptCommand& command, uint64_t lastDeliveredPass, double now) const
{
    switch (command.when)
    {
    case ScriptCommand::When::Pass:
        return m_Pass >= (command.relative ? lastDeliveredPass + command.count : command.count);
    case ScriptCommand::When::Tick:
        return m_Ticks >= command.count;
    case ScriptCommand::When::Seconds:
        return now >= command.seconds;
    case ScriptCommand::When::Log:
        return false; // DeliverDueScript asks the stream's watch
    }
    return false;
}

void Host::DeliverDueScript()
{
    // Each file's lines in order; files merged by due time. Among lines due in one
    // pass, earlier files go first.
    double now = Clock::GetMonotonicSeconds();
    for (ScriptStream& stream : m_Scripts)
    {
        while (stream.next < stream.commands.size() && !m_Terminated)
        {
            const ScriptCommand& command = stream.commands[stream.next];
            if (command.when == ScriptCommand::When::Log)
            {
                uint64_t loggedIn = 0;
                const bool seen = LogTap::Get().Seen(stream.triggerWatch, loggedIn);
                if (!seen && command.waitLimit > 0 && m_Pass >= stream.armedPass + command.waitLimit)
                {
                    // The line the script waits for never came (a server gone, a tap that
                    // missed): the run ends now rather than idling to its limit.
                    Note(command, "log:\"" + command.logPattern + "\": not logged within /" + command.waitText +
                                      " (" + std::to_string(command.waitLimit) + " refreshes of game time, waiting since tick " +
                                      std::to_string(stream.armedTick) +
                                      "); the run stops");
                    LogTap::Get().Forget(stream.triggerWatch);
                    stream.triggerWatch = 0;
                    stream.next = stream.commands.size();
                    StopWithStatus(kExitExpectationFailed);
                    break;
                }
                if (!seen || m_Pass < loggedIn + command.count)
                    break;
            }
            else if (!IsDue(command, stream.lastDeliveredPass, now))
                break;
            ++stream.next;
            stream.lastDeliveredPass = m_Pass;
            LogTap::Get().Forget(stream.triggerWatch);
            if (command.command == "expect-log")
            {
                if (m_Expectations.size() >= kMaxPendingExpectations)
                {
                    Note(command, "more than " + std::to_string(kMaxPendingExpectations) +
                                      " expect-log lines wait at the same time");
                    StopWithStatus(kExitUsage);
                    LogTap::Get().Forget(stream.expectWatch);
                }
                else
                    m_Expectations.push_back({command, stream.expectWatch, m_Ticks + command.amount});
            }
            // The next line watches the lines logged from here on, this one's included.
            ArmNextLine(stream);
            Deliver(command);
        }
    }
}

namespace
{
// Passes a frame may stay the last one presented (the display link's frame interval).
constexpr uint64_t kCaptureLookaheadPasses = 4;
}

bool Host::CaptureLineNear(double now) const
{
    // A "hash" line reads the frame presented before its pass, a "screenshot" line the
    // last frame presented by the end of its pass, which is an older pass's where its own
    // presents none (the display link fires every second pass at 30 frames a second):
    // the frame that begins is needed when such a line may come within the next
    // kCaptureLookaheadPasses passes. A stream's lines are followed from its next one
    // while each comes at a known pass (a line after one comes no sooner than it); the
    // log lines of this pass so far count (a frame begins after the scripts' updates).
    // A "hash" line waiting on a log line not logged yet may come at any pass.
    const uint64_t horizon = m_Pass + kCaptureLookaheadPasses;
    for (const ScriptStream& stream : m_Scripts)
    {
        uint64_t due = 0; // the pass the line comes in at the earliest
        uint64_t previous = stream.lastDeliveredPass;
        for (size_t i = stream.next; i < stream.commands.size(); ++i)
        {
            const ScriptCommand& command = stream.commands[i];
            const bool capture = command.command == "hash" || command.command == "screenshot";
            bool known = true;
            switch (command.when)
            {
            case ScriptCommand::When::Log:
            {
                uint64_t loggedIn = 0;
                if (i == stream.next && LogTap::Get().Seen(stream.triggerWatch, loggedIn))
                    due = loggedIn + command.count;
                else
                    known = false;
                break;
            }
            case ScriptCommand::When::Pass:
                due = command.relative ? previous + command.count : command.count;
                break;
            case ScriptCommand::When::Tick:
                known = m_Ticks + kCaptureLookaheadPasses >= command.count;
                due = m_Pass;
                break;
            case ScriptCommand::When::Seconds:
                known = now + static_cast<double>(kCaptureLookaheadPasses) / Clock::kRefreshesPerSecond >=
                        command.seconds;
                due = m_Pass;
                break;
            }
            if (!known)
            {
                if (capture && command.command == "hash" && command.when == ScriptCommand::When::Log)
                    return true;
                break;
            }
            due = std::max(due, previous);
            if (due > horizon)
                break;
            if (capture)
                return true;
            previous = due;
        }
    }
    return false;
}

void Host::DismissModalWhenDue()
{
    ViewController* modal = ViewController::TopModal();
    if (m_AutoDismissTicks <= 0 || !modal)
    {
        m_ModalSeen = nullptr;
        return;
    }
    if (modal != m_ModalSeen)
    {
        m_ModalSeen = modal;
        m_ModalSeenAtTick = m_Ticks;
    }
    else if (m_Ticks - m_ModalSeenAtTick >= static_cast<uint64_t>(m_AutoDismissTicks))
    {
        m_ModalSeen = nullptr;
        modal->UserDismiss();
    }
}

void Host::RunPass()
{
    ++m_Pass;
    LogTap::Get().SetPass(m_Pass);
    double passStart = Clock::GetMonotonicSeconds();
    const auto realStart = std::chrono::steady_clock::now();
    const uint64_t networkEvents = net::EventsPosted();
    RunPendingTouches();
    DeliverDueScript();
    if (m_Terminated)
    {
        // The application was told it terminates: nothing queued for it runs again.
        m_StopRequested = true;
        return;
    }
    // Local notifications that fall due now, on the wall clock; Game Center sign-in
    // prompts that the person answers now.
    NotificationFake::Get().Update();
    GameServiceFake::UpdateLoaded();
    // Frames of running capture sessions, on the main queue.
    CaptureSession::PostDueFramesOfAll(Clock::GetMonotonicSeconds());
    // Movies that have played to their end.
    MediaPlayer::PostEndsOfAll();
    MoviePlayer::PostDueFinishes();
    // Ad requests and banner actions that are due.
    AdFake::Get().Update();
    // The accelerometer samples of this pass, handled on their motion queue threads
    // before the frame reads them.
    if (MotionSource::Get().ReleaseDueSamples(passStart) > 0)
        MotionSource::Get().WaitUntilDelivered();
    Compositor& compositor = Compositor::Get();
    compositor.SetTick(m_Ticks, false);
    MainQueue::Get().Drain();
    if (!m_Terminated)
    {
        // The frame of a tick is drawn by the block the link posts: frames presented
        // in this drain belong to the tick.
        const bool ticked = DisplayLink::FireDue(m_Pass) > 0;
        if (ticked)
            ++m_Ticks;
        compositor.SetTick(m_Ticks, ticked);
        MainQueue::Get().Drain();
        compositor.SetTick(m_Ticks, false);
    }
    DismissModalWhenDue();
    // The platform lays out the views marked for layout once per turn of its loop.
    if (Window* key = Window::Key())
        key->LayoutIfNeeded();
    CheckExpectations();
    compositor.EndOfPass(m_Ticks);
    if (compositor.ErrorCount() > 0 || OutputFailureCount() > 0)
    {
        // A requested output that cannot be written ends the run.
        m_StopRequested = true;
        m_Status = kExitOutputFailed;
    }
    if (m_FrameLimit >= 0 && static_cast<long>(m_Ticks) >= m_FrameLimit)
        m_StopRequested = true;
    if (m_RealClock)
        SleepSeconds(passStart + 1.0 / Clock::kRefreshesPerSecond - Clock::GetMonotonicSeconds());
    else
    {
        // The virtual clock does not run ahead of the network: a pass waits until every
        // request that is out has ended on the network thread, so that its answer comes
        // in the next pass whatever the speed of the server and of the machine, and runs
        // are repeatable. A request still out after kNetworkWaitLimit of real time (a
        // server that holds it) is waited for as before from then on: each pass up to
        // one refresh of real time while nothing of it arrives, so that the game's
        // time-outs measure the server, not how fast frames draw.
        if (net::TransfersInFlight() == 0)
            m_NetworkStalled = false;
        if (!m_NetworkStalled)
        {
            const auto limit = std::chrono::steady_clock::now() + kNetworkWaitLimit;
            while (net::TransfersInFlight() > 0 && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            m_NetworkStalled = net::TransfersInFlight() > 0;
        }
        const auto deadline = realStart + std::chrono::microseconds(1000000 / Clock::kRefreshesPerSecond);
        while (m_NetworkStalled && net::TransfersInFlight() > 0 && net::EventsPosted() == networkEvents &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        Clock::AdvanceRefreshes(1);
    }
    if (m_SecondsLimit >= 0.0 && Clock::GetMonotonicSeconds() >= m_SecondsLimit)
        m_StopRequested = true;
    StopOnSignal();
}

void Host::StopOnSignal()
{
    if (g_StopSignal == 0 || m_SignalSeen)
        return;
    m_SignalSeen = true;
    m_StopRequested = true;
    m_Status = kExitSignalBase + g_StopSignal;
}

int Host::Run()
{
    if (m_Ticks == 0)
    {
        // The screen as the launch left it, before the first display-link tick (the
        // launch splash): the screenshots due at tick 0.
        Compositor& compositor = Compositor::Get();
        compositor.EndOfPass(0);
        if (compositor.ErrorCount() > 0)
        {
            m_StopRequested = true;
            m_Status = kExitOutputFailed;
        }
    }
    if (m_FrameLimit >= 0 && static_cast<long>(m_Ticks) >= m_FrameLimit)
        m_StopRequested = true;
    StopOnSignal(); // one that came during the launch
    while (!m_StopRequested)
        RunPass();
    return m_Status;
}

int ApplicationMain(ApplicationDelegate& delegate, const LaunchOptions& launchOptions)
{
    Application& application = Application::Shared();
    application.SetDelegate(&delegate);
    InstallStopSignalHandlers();
    delegate.didFinishLaunching(launchOptions);
    NotificationCenter::Default().Post({notification::kApplicationDidFinishLaunching, &application, {}});
    DeliverLifecycleEvent(LifecycleEvent::Activate);

    Host& host = Host::Get();
    int status = host.Run();
    PrintProgress("Ran %llu frames (%s), shutting down.\n", static_cast<unsigned long long>(host.TickCount()),
                  host.WasTerminated()  ? "terminated"
                  : host.StopSignal()   ? "stopped by a signal"
                                        : "stopped by the host");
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
    UninstallStopSignalHandlers();
    // What the stop sequence logged counts; what is still awaited now never came.
    if (host.FailPendingExpectations() > 0 && status == kExitNormal)
        status = kExitExpectationFailed;
    // Hash lines of frames presented by the stop sequence, and the outputs that were
    // asked for but never came due.
    if ((!Compositor::Get().Finish(host.TickCount()) || OutputFailureCount() > 0) && status == kExitNormal)
        status = kExitOutputFailed;
    // The stop sequence's pausing frame included.
    if (Compositor::Get().PresentedFrames() > 0)
        PrintProgress("Presented %llu frames.\n",
                      static_cast<unsigned long long>(Compositor::Get().PresentedFrames()));
    std::fflush(stdout);
    return status;
}
} // namespace plat
