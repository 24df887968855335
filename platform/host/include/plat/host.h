#pragma once
#include "plat/app.h"
#include "plat/input.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat
{
// Exit statuses of the player process.
enum ExitStatus
{
    kExitNormal = 0,
    kExitStartupFailure = 1,
    kExitUsage = 2,
    kExitExpectationFailed = 3,
    kExitWatchdog = 4,
    kExitOutputFailed = 5, // a screenshot or the frame-hash file could not be written
    // A stop asked for by SIGINT or SIGTERM: 128 + the signal's number (130, 143).
    kExitSignalBase = 128,
};

// The platform flags of the command line (they start with "--").
struct HostOptions
{
    std::string bundle = "app";
    std::string home;      // --home, else <run-dir>/home
    std::string runDir = "run";
    std::string stateRoot; // device-wide state, <run-dir>/device (set by HostInit)
    // --print-device-info: stateRoot is a temporary folder, removed once printed.
    bool temporaryStateRoot = false;
    std::string profile = "phone-ios81";
    int width = 0, height = 0; // --size, points; 0 keeps the profile's
    float scale = 0.0f;        // --scale; 0 keeps the profile's
    int orientation = 0;       // --orientation 1..4; 0 keeps the profile's
    std::string gfx = "auto";  // auto, gles3, gles2, metal-recording
    std::string metalTraceFile; // --metal-trace FILE (relative paths are under <run-dir>/out)
    bool realClock = false;    // --clock real
    long seed = -1;            // --seed N; negative: not given
    long long calendar = -1;   // --calendar SECONDS; negative: the system's calendar
    // Display-link ticks (--frames); HostInit makes it kDefaultFrames when neither
    // --frames nor --seconds is given (a time limit alone sets no tick limit).
    long frames = -1;
    double seconds = -1.0;     // clock seconds; negative: no limit
    double maxWallSeconds = -1.0;
    std::vector<std::string> inputFiles;
    std::string logFile;
    // Host captures of the main screen (relative paths are under <run-dir>/out).
    std::vector<std::pair<uint64_t, std::string>> screenshotsAt; // --screenshot-at TICK:PATH
    uint64_t screenshotEvery = 0;                                 // --screenshot-every N
    std::string frameHashFile;                                    // --frame-hash FILE
    // --draw written: the main screen's frames are drawn only where an output reads them
    // (the default comes from the environment's VANTA_PLAYER_DRAW, else every).
    bool drawOnlyReadFrames = false;
    // --draw-report FILE: the shell writes a line per presented frame (relative paths are
    // under <run-dir>/out).
    std::string drawReportFile;
    // --audio-capture FILE: the audio kit writes its mix there as a WAV file; HostInit
    // makes a relative path absolute under <run-dir>/out and creates its folder.
    std::string audioCaptureFile;
    std::string outDir; // <run-dir>/out (set by HostInit)
    // --url-map FROM=TO, in command-line order (installed by HostInit).
    std::vector<std::pair<std::string, std::string>> urlMap;
    std::string net = "loopback"; // --net: the only policy so far
    LaunchOptions launch;            // --launch-url, --launch-notification
    long autoDismiss = 0;            // --auto-dismiss N: modal views close after N ticks (0: never)
    bool notificationTap = false;    // --notification-tap: notifications fired while inactive open the app
    std::string gameCenterConfig;    // --gamecenter-config FILE
    std::string gameCenterCallbacks; // --gamecenter-callbacks main|thread (the file's, else thread)
    std::string storeConfig;         // --store-config FILE
    bool printDeviceInfo = false;
    bool help = false;
    bool version = false; // --version: the player prints the engine's version
    bool quiet = false;   // --quiet: standard output shows only errors
    // --threaded-rendering: the engine draws through its threaded recording device.
    bool threadedRendering = false;
    std::vector<ScriptCommand> script; // the --input files, parsed
};

extern const char kHostUsage[];

// The seed HostInit chose for the engine's random generator: --seed N, else 0 under
// the virtual clock, so that a run repeats; false under the real clock without
// --seed (and before HostInit), when the engine seeds from the calendar.
bool GetRandomSeed(uint32_t& seed);
// --calendar SECONDS: the calendar time (seconds since 1970) the run starts at, moving on
// with the clock from there; false without it (the system's calendar).
bool GetCalendarStart(int64_t& seconds);
inline constexpr long kDefaultFrames = 60;

// --url-map-file FILE: one FROM=TO a line, as --url-map takes them; lines that are
// blank or start with "#" (after blanks) are skipped, blanks around a line are
// trimmed. The mappings are appended in file order; false with "<file>:<line>:
// <reason>" on the first bad line (nothing appended then). A file holds at most
// kMaxUrlMapFileBytes.
bool ParseUrlMapFile(const std::string& text, const std::string& fileName,
                     std::vector<std::pair<std::string, std::string>>& mappings, std::string& error);
inline constexpr size_t kMaxUrlMapFileBytes = 1u << 20;

// Takes the "--" flags out of argv (argc and argv then hold the program name and
// the engine's arguments), loads the profile, applies --size/--scale/--orientation,
// prepares the sandbox folders, the bundle path, the clock mode, the input scripts
// and the watchdog. Returns -1 when the player may go on (at once with --version set),
// else the exit status (0 for --help, after printing the usage; 2 for a usage error
// or an input file that cannot be used, after a message; 5 for a frame-hash file that
// cannot be opened). Unknown keys of the profile and the service files are reported
// on standard error; the run goes on.
int HostInit(int& argc, char**& argv, HostOptions& options);

// Arguments with one dash that the engine reads itself ("-batchmode", "-automated",
// "-fmodprofiler", and "-fmoddebuglevel N", the audio engine's debug level, a decimal
// integer), names compared without regard to ASCII case; anything else that does not
// start with "--" is refused, a single-dash form of a player option ("-frames") with a
// hint, and so is a value that follows no option taking one.
inline constexpr const char* kEngineArguments[] = {"batchmode", "automated", "fmodprofiler", "fmoddebuglevel"};
// The engine arguments above that take one value.
inline constexpr const char* kEngineValueArguments[] = {"fmoddebuglevel"};

// The host's and the shell's progress lines ("Ran N frames.", lifecycle lines) on
// standard output, also under --quiet and --log (which concern the engine's log).
void PrintProgress(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The device's system fonts: links in <stateRoot>/sysroot/System/Library/Fonts/Core/
// to the host's DejaVu font files (fonts-dejavu-core), made by HostInit. An existing
// link is kept; a link that cannot be made is skipped. Returns the links present.
int LinkHostSystemFonts(const std::string& stateRoot);
// The system frameworks a program finds by path: <stateRoot>/sysroot/System/Library/
// Frameworks/QuartzCore.framework always, Metal.framework on systems 8.0 and later (and
// removed below). Made by HostInit; false when a folder cannot be made.
bool MakeSystemFrameworkFolders(const std::string& stateRoot, const std::string& systemVersion);

// Ends the process with status 4 after the given real seconds, from a timer signal,
// whatever the main thread is doing. Negative or 0: no watchdog (and cancels one).
// False (and no timer) for a time the timer cannot hold (over kMaxWatchdogSeconds).
bool StartWatchdog(double seconds);
inline constexpr double kMaxWatchdogSeconds = 100000000.0; // about three years
// expect-log lines that may wait at the same time.
inline constexpr size_t kMaxPendingExpectations = 256;

// Scripted-input commands that belong to the layers above the platform (the player's
// "load-level" and "engine-screenshot", whose path arrives resolved as a "screenshot"
// path is, its folder made): the player installs the handler at start-up; without one
// such a line leaves a note on standard error. Null removes it.
using ScriptCommandHook = void (*)(const ScriptCommand& command);
void SetScriptCommandHook(ScriptCommandHook hook);

// An output the person asked for cannot be written (the Metal trace, an engine
// screenshot): "vanta-player: <message>" on standard error at once, and the run stops
// with status 5 at the end of the pass (or ends with it). Any thread.
void ReportOutputFailure(const std::string& message);
int OutputFailureCount();

// A script line that cannot take effect: "vanta-player: <file>:<line>: <text>" on
// standard error; the run goes on.
void NoteScriptLine(const ScriptCommand& command, const std::string& text);

// SIGINT and SIGTERM stop the host as a frame limit does (the stop sequence runs and the
// process exits with 128 + the signal's number); a second one ends the process at once
// with that status. Installed by ApplicationMain; Uninstall restores the defaults.
void InstallStopSignalHandlers();
void UninstallStopSignalHandlers();

// The host loop: runs passes until a stop condition, a script "quit" or a lifecycle
// terminate. See ApplicationMain.
class Host
{
public:
    static Host& Get();

    void Configure(const HostOptions& options);
    // Lines of different sources (--input files) are merged by due time; the lines of
    // one source are delivered in their order.
    void SetScript(std::vector<ScriptCommand> script);

    // One pass: deliver due script lines, drain the main queue, fire the due display
    // links, drain again, check the stop conditions, advance the clock.
    void RunPass();
    // Runs passes until stopped. Returns the exit status.
    int Run();

    void RequestStop() { m_StopRequested = true; }
    // Stops the run with the given exit status (a script line that failed).
    void StopWithStatus(int status)
    {
        m_StopRequested = true;
        m_Status = status;
    }
    bool IsStopped() const { return m_StopRequested; }
    // The end of the run: every expect-log line still waiting has failed (a note each).
    // Returns how many.
    int FailPendingExpectations();
    bool WasTerminated() const { return m_Terminated; }
    uint64_t PassCount() const { return m_Pass; }
    uint64_t TickCount() const { return m_Ticks; }
    // The signal that stopped the run (0: none).
    int StopSignal() const { return m_SignalSeen ? m_Status - kExitSignalBase : 0; }
    size_t PendingTouchCount() const { return m_PendingTouches.size(); }

    // Back to the state at process start (tests).
    void Reset();

private:
    void DeliverDueScript();
    bool Deliver(const ScriptCommand& command);
    bool DeliverViewCommand(const ScriptCommand& command);
    bool DeliverDeviceCommand(const ScriptCommand& command);
    void DeliverNotificationCommand(const ScriptCommand& command);
    void RunPendingTouches();
    // The person closes the modal view shown last once it has been up --auto-dismiss ticks.
    void DismissModalWhenDue();
    long m_AutoDismissTicks = 0;
    const void* m_ModalSeen = nullptr;
    uint64_t m_ModalSeenAtTick = 0;

    long m_FrameLimit = -1;
    double m_SecondsLimit = -1.0;
    bool m_RealClock = false;
    // On the virtual clock: a request outlasted the wait for the network, so passes wait
    // only up to a refresh for it until no request is out again.
    bool m_NetworkStalled = false;
    bool IsDue(const ScriptCommand& command, uint64_t lastDeliveredPass, double now) const;
    // A SIGINT or SIGTERM has come: stop as a frame limit does, with its status.
    void StopOnSignal();
    bool m_SignalSeen = false;

    struct ScriptStream
    {
        std::vector<ScriptCommand> commands;
        size_t next = 0;
        uint64_t lastDeliveredPass = 0;
        // The log watches of the next line (its log trigger, its expect-log text), made
        // when it became the next line; 0: none.
        int triggerWatch = 0;
        int expectWatch = 0;
        // The pass the next line began to wait in (its log trigger's limit counts from it).
        uint64_t armedPass = 0;
        uint64_t armedTick = 0;
    };
    std::vector<ScriptStream> m_Scripts;
    // Watches the lines logged for what the stream's next line waits on.
    void ArmNextLine(ScriptStream& stream);
    // Whether a script line that reads the main screen's last frame may be delivered
    // before the next frame is presented (`now`: the clock's seconds).
    bool CaptureLineNear(double now) const;
    // expect-log lines delivered and not yet met.
    struct Expectation
    {
        ScriptCommand command;
        int watch;
        uint64_t deadlineTick;
    };
    std::vector<Expectation> m_Expectations;
    void CheckExpectations();
    uint64_t m_Pass = 0;
    uint64_t m_Ticks = 0;
    bool m_StopRequested = false;
    bool m_Terminated = false;
    int m_Status = kExitNormal;
    // Touch steps of taps and drags, due at a display-link tick. A step returns true
    // when it has more to do at the next tick (a drag makes its moves one at a time).
    struct PendingTouch
    {
        uint64_t tick;
        std::function<bool()> step;
    };
    std::vector<PendingTouch> m_PendingTouches;
    int m_NextScriptFinger = 1 << 20; // fingers of taps and drags
};

// Replaces the platform's application main: hands the delegate to the shared
// application, calls did-finish-launching and did-become-active, then runs the host
// loop. When the host stops (frame or time limit, script quit, SIGINT or SIGTERM), the
// stop sequence runs: resign, enter background, will terminate. Returns the exit status.
int ApplicationMain(ApplicationDelegate& delegate, const LaunchOptions& launchOptions);
} // namespace plat
