#pragma once
// The process entry and the plain functions through which the shell drives the
// engine: start without graphics, start of graphics, the first level, one frame,
// pause, focus and shutdown. Main thread only.
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

// Process-wide system version flags, set once by InitShellEnvironment from the
// device's system version (numeric comparison) and only read afterwards.
extern bool SystemVersion60OrNewer;
extern bool SystemVersion70OrNewer;
extern bool SystemVersion80OrNewer;
extern bool SystemVersion81OrNewer;
extern bool SystemVersion82OrNewer;
// Capability flags set to true at the same time: the first is read by the system
// font catalogue, the second also by the video texture cache, the game view's
// accessibility set-up and the Game Center views.
extern bool ShellSystemFontCatalogueFlag;
extern bool ShellModernUIFlag;
// Gyroscope and device-motion updates may start (set by the process entry).
extern bool ShellGyroscopeAllowed;

// Sets the five version flags from a version text ("8.0", "7.1.2", "10.0").
void ComputeSystemVersionFlags(const std::string& systemVersion);

// Engine screen orientations; the platform's interface orientations 1..4 carry the
// same numbers.
enum ScreenOrientation
{
    kOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5,
};

// What the shell calls of subsystems above it or built later. Each is installed by
// its subsystem at start-up; an entry that is not set is skipped (the setters keep
// their documented fallback).
struct ShellHooks
{
    // Scripting bridge.
    void (*initScriptingRuntime)() = nullptr;                           // process entry step 4
    bool (*setManagedDataFolder)(const std::string& folder) = nullptr; // not set: success
    // Runs a static script method without arguments (deferred platform callbacks).
    void (*invokeStaticScriptMethod)(const char* className, const char* methodName) = nullptr;
    // Graphics device: creates the device for VantaSelectedRenderingAPI(); not set:
    // the player runs without a graphics device.
    bool (*initializeGfxDevice)() = nullptr;
    // Graphics ready: the rendering set-up of the selected API and the main surface.
    void (*initRendering)(int renderingApi) = nullptr;
    // After the render delegate has been told of the main display: the game view's
    // first real surface; requested screenshots come from the main display.
    void (*mainSurfaceAfterGfxInit)() = nullptr;
    // Screen manager: autorotation permissions and the start orientation.
    void (*applyStartScreenSettings)() = nullptr;
    // Sensors, game controllers and touches.
    void (*loadGameControllerFramework)() = nullptr;
    void (*startMotionSensors)() = nullptr;
    void (*stopMotionSensors)() = nullptr;
    void (*sampleMotionSensors)() = nullptr;
    void (*initTouchInput)() = nullptr;
    // Touch input forgets its touches when the player shuts down.
    void (*shutdownTouchInput)() = nullptr;
    void (*processInputForFrame)() = nullptr;
    // Displays, views and the keyboard.
    void (*createMainDisplay)() = nullptr;
    void (*initKeyboard)() = nullptr;
    void (*createViewHierarchy)() = nullptr;
    // The application controller's end: the launch screen and its indicator go.
    void (*releaseViewHierarchy)() = nullptr;
    void (*updateDisplayList)() = nullptr;
    // The engine takes the orientation the launch screen shows, before the first level.
    void (*updateOrientationFromSplash)() = nullptr;
    void (*showGameUI)() = nullptr;
    void (*checkOrientationRequest)() = nullptr;
    void (*recreateSurfaceIfNeeded)() = nullptr;
    void (*prepareFrameRendering)() = nullptr;
    void (*teardownRendering)() = nullptr;
    // Full-screen movie.
    void (*stopCurrentMovie)() = nullptr;
    // Notifications received at launch or while running (JSON texts), and the answer
    // to the registration for remote notifications.
    void (*onLocalNotification)(const std::string& json) = nullptr;
    void (*onRemoteNotification)(const std::string& json) = nullptr;
    void (*onRemoteNotificationDeviceToken)(const std::vector<uint8_t>& token) = nullptr;
    void (*onRemoteNotificationRegistrationError)(const std::string& description) = nullptr;
};
ShellHooks& GetShellHooks();

// The process: host flags, then the entry's steps, then the application's run.
// Returns the exit status.
int RunPlayerProcess(int argc, char** argv);

// The uncaught-exception logger: logs "Uncaught exception: <name>: <reason>" and the
// call stack (system log and standard error), then runs the handler it replaced.
void InstallUncaughtExceptionLogger();
void InitShellEnvironment();
// InitEngineStatics, the level loader, the shell's player-loop services, then the
// engine's command line. Always 1.
int ParsePlayerCommandLine(int argc, const char* const* argv);
// The engine folders of a bundle: <bundle>/Data and <bundle>/Data/Managed.
std::string GetDataFolderForBundle(const std::string& bundlePath);
std::string GetManagedFolderForBundle(const std::string& bundlePath);
// Start-up failures print "   <message>\n" and end the process with status 1.
void InitEngineWithoutGraphics(const std::string& bundlePath);
void InitEngineGraphics();
void LoadFirstLevel();
void PlayerTick();
void PlayerTickWhilePausing();
void ForwardFocusFromShell(int focus);
void UpdateMotionAndInput();
void SetPlayerPausedFromShell(bool paused);
bool IsPlayerPaused();
void ShutdownFromShell();
// Console hook: copies the engine's console output to the system log and returns 1
// (print to standard output as well).
int ForwardLogToSystemLog(int level, const char* format, va_list args);

// A programming error of the shell: logs the method, the file and the line, then
// aborts the process.
[[noreturn]] void ShellAssertionFailure(const char* method, const char* file, int line, const char* text);
