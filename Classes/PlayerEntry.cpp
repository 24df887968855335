#include "Classes/PlayerEntry.h"
#include "platform/metal/Metal.h"

#include "Classes/VantaAppController.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/Vanta/DeviceInfo.h"
#include "Classes/Vanta/GameCenter.h"
#include "Classes/Vanta/HardwareStats.h"
#include "Classes/Vanta/NativeMessageQueue.h"
#include "Classes/Vanta/CameraCapture.h"
#include "Classes/Vanta/ShellServices.h"
#include "Classes/Vanta/WWWConnection.h"
#include "Classes/Vanta/PlatformUtils.h"
#include "runtime/core/files/PlayerPrefs.h"
#include "platform/audiokit/AudioKit.h"
#include "plat/host.h"
#include "plat/files.h"
#include "plat/logtap.h"
#include "plat/process.h"
#include "plat/profile.h"
#include "plat/sandbox.h"
#include "plat/version.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/core/files/CommandLine.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/files/ConsoleQuiet.h"
#include "runtime/core/files/PathUtility.h"
#include "runtime/core/memory/LowLevelAllocator.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/player/InputManager.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/EngineVersion.h"
#include "runtime/render/Screenshot.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/shaders/GrabPass.h"

#include <algorithm>
#include <csignal>
#include <execinfo.h>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <typeinfo>

bool SystemVersion60OrNewer = false;
bool SystemVersion70OrNewer = false;
bool SystemVersion80OrNewer = false;
bool SystemVersion81OrNewer = false;
bool SystemVersion82OrNewer = false;
bool ShellSystemFontCatalogueFlag = false;
bool ShellModernUIFlag = false;
bool ShellGyroscopeAllowed = false;

namespace
{
ShellHooks g_Hooks;
std::terminate_handler g_PreviousTerminate = nullptr;
// The engine's log file (--log FILE), or empty.
std::string g_LogFile;

// A table whose address the registration line names.
const char kScriptModuleTable[] = "VantaEngine";

// The call stack of the throw: with no handler anywhere the exception is not
// unwound, so the terminate handler still runs on the thrower's stack.
std::string CallStackSymbols()
{
    void* frames[64];
    int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    std::string text;
    for (int i = 0; symbols && i < count; ++i)
    {
        if (i > 0)
            text += '\n';
        text += symbols[i];
    }
    std::free(symbols);
    return text;
}

void LogUncaughtException()
{
    if (std::exception_ptr current = std::current_exception())
    {
        std::string name = "unknown", reason = "(no description)";
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& e)
        {
            name = typeid(e).name();
            reason = e.what();
        }
        catch (...)
        {
        }
        const std::string stack = CallStackSymbols();
        plat::SystemLog("Uncaught exception: %s: %s\n%s", name.c_str(), reason.c_str(), stack.c_str());
        std::fprintf(stderr, "Uncaught exception: %s: %s\n%s\n", name.c_str(), reason.c_str(), stack.c_str());
        std::fflush(stderr);
    }
    if (g_PreviousTerminate)
        g_PreviousTerminate();
    std::abort();
}

// A start-up that fails says why on standard error too, whatever the console shows:
// the step that failed and the engine's last line before it (its reason).
[[noreturn]] void StartupFailure(const char* message)
{
    const std::string reason = plat::LogTap::Get().LastLine();
    PrintConsole("   %s\n", message);
    std::string line = std::string("vanta-player: start-up failed: ") + message;
    if (!reason.empty())
        line += ": " + reason;
    if (!g_LogFile.empty())
        line += " (the log is in " + g_LogFile + ")";
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    plat::Process::Exit(plat::kExitStartupFailure);
}

// Standard output without a position (a pipe, a terminal) is copied to the system log.
bool g_ConsoleToSystemLog = false;

// Every console line reaches the log watches of the scripted input; then the system
// log where standard output is copied there. Detail lines, which standard output does
// not show, always go to the system log.
int ShellConsoleHook(int level, const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const std::string text = FormatStringV(format, copy);
    va_end(copy);
    plat::LogTap::Get().Feed(text);
    return g_ConsoleToSystemLog || level == kConsoleDetail ? ForwardLogToSystemLog(level, format, args) : 1;
}

void PrintDeviceInfo()
{
    const plat::DeviceProfile& profile = plat::CurrentProfile();
    ComputeSystemVersionFlags(profile.systemVersion);
    std::printf("profile: %s\n", profile.name.c_str());
    std::printf("operatingSystem: %s\n", GetOperatingSystemString().c_str());
    std::printf("deviceModel: %s\n", GetDeviceModel());
    std::printf("deviceName: %s\n", GetDeviceName());
    std::printf("generation: %d\n", GetDeviceGeneration());
    std::printf("dpi: %g\n", GetDeviceDPI());
    std::printf("systemLanguage: %d (%s)\n", GetSystemLanguage(), SystemLanguageCode(GetSystemLanguage()));
    std::printf("country: %s\n", profile.country.c_str());
    std::printf("timeZone: %+d seconds\n", profile.timeZoneSeconds);
    std::printf("processorType: %s\n", GetProcessorTypeString().c_str());
    std::printf("processorCount: %d\n", GetProcessorCount());
    std::printf("systemMemorySize: %d\n", GetSystemMemorySizeMB());
    std::printf("deviceUniqueIdentifier: %s\n", GetVendorIdentifier());
    std::printf("screen: %dx%d points at scale %g\n", profile.mainScreen.widthPoints, profile.mainScreen.heightPoints,
                profile.mainScreen.scale);
    static const char* const kOrientations[] = {"unknown", "portrait", "portrait upside down", "landscape left",
                                                "landscape right"};
    std::printf("orientation: %d (%s)\n", profile.orientation,
                profile.orientation >= 1 && profile.orientation <= 4 ? kOrientations[profile.orientation] : "unknown");
    static const char* const kReachability[] = {"not reachable", "carrier data network", "local area network"};
    const int reachability = GetInternetReachability();
    std::printf("internetReachability: %d (%s)\n", reachability,
                reachability >= 0 && reachability <= 2 ? kReachability[reachability] : "unknown");
    std::printf("systemVersionFlags: 6.0=%d 7.0=%d 8.0=%d 8.1=%d 8.2=%d\n", SystemVersion60OrNewer,
                SystemVersion70OrNewer, SystemVersion80OrNewer, SystemVersion81OrNewer, SystemVersion82OrNewer);
    const int api = ChooseRenderingApi(GetRenderingProbes());
    std::printf("renderingApi: %d (%s)\n", api, RenderingApiName(api));
}
// A level load makes the graphics device forget its cached render state.
void ForgetDeviceRenderState()
{
    if (GfxDevice* device = CurrentGfxDevicePtr())
        device->InvalidateState();
}

// A scripted level load that cannot load: the line is named and the run ends with
// status 2 (the engine has logged why).
void ScriptedLevelLoadFailed(const plat::ScriptCommand& command)
{
    plat::NoteScriptLine(command, "load-level " + command.args[0] + ": the level cannot be loaded");
    plat::Host::Get().StopWithStatus(plat::kExitUsage);
}

// The scripted level loads still queued, with a reference to each operation.
std::vector<std::pair<PreloadLevelOperation*, plat::ScriptCommand>> g_ScriptedLevelLoads;

void ReleaseScriptedLevelLoads()
{
    for (auto& [operation, command] : g_ScriptedLevelLoads)
        operation->Release();
    g_ScriptedLevelLoads.clear();
}

// A level load has ended: one of the script's whose file could not be read fails its line.
void LevelLoadEnded(const PreloadLevelOperation* operation, bool loaded)
{
    auto it = std::find_if(g_ScriptedLevelLoads.begin(), g_ScriptedLevelLoads.end(),
                           [&](const auto& entry) { return entry.first == operation; });
    if (it == g_ScriptedLevelLoads.end())
        return;
    if (!loaded)
        ScriptedLevelLoadFailed(it->second);
    it->first->Release();
    g_ScriptedLevelLoads.erase(it);
}

// The scripted-input test aid "load-level NAME|INDEX [additive]": what the script
// call Application.LoadLevel asks for (digits only name a build index). A level that
// is not in the build, or whose file cannot be read, ends the run with status 2.
void LoadLevelFromScriptedInput(const plat::ScriptCommand& command)
{
    const std::string& level = command.args[0];
    const bool additive = command.args.size() == 2;
    const bool isIndex = level.find_first_not_of("0123456789") == std::string::npos;
    PreloadLevelOperation* operation = isIndex ? LoadLevelAsync(std::string(), std::atoi(level.c_str()), additive, true)
                                               : LoadLevelAsync(level, -1, additive, true);
    if (!operation)
    {
        ScriptedLevelLoadFailed(command);
        return;
    }
    g_ScriptedLevelLoads.emplace_back(operation, command);
}

// A scripted engine screenshot that was not stored is an output the run lost.
void ScriptScreenshotFailed(const std::string& path, const char* reason)
{
    plat::ReportOutputFailure("cannot write the engine screenshot " + path + ": " + reason);
}

// The scripted-input commands of the player: "load-level" and the test aid
// "engine-screenshot PATH [SUPERSIZE]", the engine's own capture of its next presented
// frame (the host resolved the path and checked the super size).
void RunPlayerScriptCommand(const plat::ScriptCommand& command)
{
    if (command.command == "load-level")
        LoadLevelFromScriptedInput(command);
    else if (command.command == "engine-screenshot")
        RequestScreenshot(command.args[0], static_cast<int>(command.amount), &ScriptScreenshotFailed);
}
} // namespace

ShellHooks& GetShellHooks()
{
    return g_Hooks;
}

void ComputeSystemVersionFlags(const std::string& systemVersion)
{
    SystemVersion60OrNewer = plat::CompareVersions(systemVersion, "6.0") >= 0;
    SystemVersion70OrNewer = plat::CompareVersions(systemVersion, "7.0") >= 0;
    SystemVersion80OrNewer = plat::CompareVersions(systemVersion, "8.0") >= 0;
    SystemVersion81OrNewer = plat::CompareVersions(systemVersion, "8.1") >= 0;
    SystemVersion82OrNewer = plat::CompareVersions(systemVersion, "8.2") >= 0;
}

void ShellAssertionFailure(const char* method, const char* file, int line, const char* text)
{
    std::fprintf(stderr, "*** Assertion failure in %s, %s:%d: %s\n", method, file, line, text);
    plat::SystemLog("*** Assertion failure in %s, %s:%d: %s", method, file, line, text);
    std::fflush(stderr);
    std::abort();
}

int RunPlayerProcess(int argc, char** argv)
{
    // Before any thread of the host or the engine allocates.
    LowLevelAllocator::ConfigureProcessHeap();
    plat::HostOptions options;
    if (int status = plat::HostInit(argc, argv, options); status >= 0)
        return status;
    if (options.version)
    {
        std::printf("vanta-player, engine version %s\n", GetEngineVersionText());
        return plat::kExitNormal;
    }
    // The recording Metal device draws no pixels (its frames show only their clears), so a
    // run that writes frames never gets it unasked: auto chooses among the OpenGL ES devices,
    // and the recording Metal device is had by its name alone.
    SetRenderingApiUpperBound(options.gfx == "gles2" ? 2 : options.gfx == "metal-recording" ? -1 : 3);
    // The recording Metal device is tried alone: a device that cannot have it is a usage error.
    SetRenderingApiLowerBound(options.gfx == "metal-recording" ? apiMetal : -1);
    mtl::SetSystemRoot(options.stateRoot + "/sysroot");
    if (options.gfx == "metal-recording")
    {
        const plat::DeviceProfile profile = plat::CurrentProfile();
        if (plat::CompareVersions(profile.systemVersion, "8.0") < 0 || !profile.metal)
        {
            std::fprintf(stderr, "vanta-player: --gfx metal-recording needs a device profile with Metal and system "
                                 "8.0 or later (%s has system %s%s)\n",
                         profile.name.c_str(), profile.systemVersion.c_str(), profile.metal ? "" : " and no Metal");
            return plat::kExitUsage;
        }
    }
    if (!mtl::SetTraceFile(options.metalTraceFile))
    {
        std::fprintf(stderr, "vanta-player: cannot write the Metal trace %s\n", options.metalTraceFile.c_str());
        return plat::kExitOutputFailed;
    }
    if (!OpenDrawReport(options.drawReportFile))
    {
        std::fprintf(stderr, "vanta-player: cannot write the draw report %s\n", options.drawReportFile.c_str());
        return plat::kExitOutputFailed;
    }
    SetGfxDeviceClientRequest(options.threadedRendering);
    if (options.printDeviceInfo)
    {
        PrintDeviceInfo();
        if (options.temporaryStateRoot)
        {
            std::error_code ignored;
            std::filesystem::remove_all(options.stateRoot, ignored);
        }
        return plat::kExitNormal;
    }
    if (!options.logFile.empty())
    {
        // A device or a pipe with a reader may take the log; the open never waits for a
        // FIFO's reader.
        std::string failure;
        FILE* log = plat::OpenStreamForWriting(options.logFile, plat::WriteMode::Truncate, failure,
                                               plat::FileKinds::AlsoStreams);
        if (!log)
        {
            std::fprintf(stderr, "vanta-player: cannot write the log file %s (%s)\n", options.logFile.c_str(),
                         failure.c_str());
            return plat::kExitOutputFailed;
        }
        SetConsoleOutput(log); // closed by the process's exit
        g_LogFile = options.logFile;
    }
    SetConsoleQuiet(options.quiet);
    // Standard output shows stack traces under warnings, errors and exceptions only; the
    // log files (--log FILE, the system log's copy of the console) keep every trace.
    SetStackTraceLogType(kLogTypeLog, kStackTraceLogNone);
    SetShellSystemRoot(options.stateRoot + "/sysroot");
    audiokit::SetCaptureFile(options.audioCaptureFile);
    plat::Host::Get().Configure(options);
    InstallShellServiceHooks();
    InstallWebCamCaptureHooks();

    InitShellEnvironment();
    if (ParsePlayerCommandLine(argc, argv) != 1)
        return -1;
    if (g_Hooks.initScriptingRuntime)
        g_Hooks.initScriptingRuntime();
    plat::SystemLog("-> registered script modules (%p)", static_cast<const void*>(kScriptModuleTable));
    ShellGyroscopeAllowed = true;
    std::signal(SIGPIPE, SIG_IGN);

    VantaAppController controller;
    return plat::ApplicationMain(controller, options.launch);
}

void InstallUncaughtExceptionLogger()
{
    std::terminate_handler previous = std::set_terminate(&LogUncaughtException);
    if (previous != &LogUncaughtException)
        g_PreviousTerminate = previous;
}

void InitShellEnvironment()
{
    InstallUncaughtExceptionLogger();
    ShellSystemFontCatalogueFlag = true;
    ShellModernUIFlag = true;
    ComputeSystemVersionFlags(plat::CurrentProfile().systemVersion);
    // Standard output without a position (a pipe, a terminal) is copied to the system
    // log: a line feed is written first, then the position is asked for.
    std::fputc('\n', stdout);
    std::fflush(stdout);
    g_ConsoleToSystemLog = std::ftell(stdout) < 0;
    // The log watches read messages; only the system log's copy keeps their traces.
    SetConsoleHookKeepsTraces(g_ConsoleToSystemLog);
    SetConsoleHook(&ShellConsoleHook);
    setenv("XDG_CONFIG_HOME", JoinPath(plat::GetHomeDirectory(), "Documents").c_str(), 1);
    if (g_Hooks.loadGameControllerFramework)
        g_Hooks.loadGameControllerFramework();
}

int ParsePlayerCommandLine(int argc, const char* const* argv)
{
    InitEngineStatics();
    InstallLevelLoader();
    plat::SetScriptCommandHook(&RunPlayerScriptCommand);
    GetLevelLoadServices().forgetRenderState = &ForgetDeviceRenderState;
    GetLevelLoadServices().levelLoadEnded = &LevelLoadEnded;
    GetLevelLoadServices().hideKeyboard = &HideKeyboard;
    InstallAssetLoading();
    // A level load destroys every returned temporary render texture, then forgets the grabs.
    GetLevelLoadServices().collectTempRenderTextures = &CollectTempRenderTexturesAfterLevelLoad;
    GetLevelLoadServices().forgetGrabTextures = &ForgetGrabTextures;
    GetPreloadQueueServices().deviceGeneration = &GetDeviceGeneration;
    GetPreloadQueueServices().uploadQueuedTextures = &Texture2D::UploadQueuedTextures;
    InstallPlatformWWW();
    GetPlayerLoopServices().deliverPlatformEvents = &RunDeferredPlatformCallbacks;
    GetPlayerLoopServices().sendNativeMessages = &SendNativeMessages;
    GetPlayerLoopServices().processGameCenterCallback = &DrainSocialCallbackQueue;
    GetNativeMessageHooks().sendMessageToGameObject = &SendNativeMessageToScripts;
    SetupCommandLine(argc, argv);
    return 1;
}

std::string GetDataFolderForBundle(const std::string& bundlePath)
{
    return JoinPath(bundlePath, "Data");
}

std::string GetManagedFolderForBundle(const std::string& bundlePath)
{
    return JoinPath(GetDataFolderForBundle(bundlePath), "Managed");
}

void InitEngineWithoutGraphics(const std::string& bundlePath)
{
    std::string dataFolder = GetDataFolderForBundle(bundlePath);
    if (g_Hooks.setManagedDataFolder && !g_Hooks.setManagedDataFolder(GetManagedFolderForBundle(bundlePath)))
        StartupFailure("script runtime initialization failed");
    if (!PlayerInitEngineNoGraphics(dataFolder, bundlePath))
        StartupFailure("engine intialization failed");
    if (g_Hooks.applyStartScreenSettings)
        g_Hooks.applyStartScreenSettings();
}

void InitEngineGraphics()
{
    if (g_Hooks.initializeGfxDevice && !g_Hooks.initializeGfxDevice())
        StartupFailure("gfx device intialization failed");
    NotifyShellGfxInited();
    static const PlayerPlatformHooks kPlatformHooks = {
        [] {
            SetHardwareStatsSettings(HardwareStatsSettingsForPlayer());
            SendHardwareStatsReport(GetHardwareReportSlot());
        },
        [] {
            if (g_Hooks.shutdownTouchInput)
                g_Hooks.shutdownTouchInput();
        },
        [] { ReleaseHardwareReportDownload(GetHardwareReportSlot()); },
    };
    SetPlayerPlatformHooks(&kPlatformHooks);
    if (!PlayerInitEngineGraphics())
        StartupFailure("gfx intialization failed");
    if (g_Hooks.startMotionSensors)
        g_Hooks.startMotionSensors();
    if (g_Hooks.initTouchInput)
        g_Hooks.initTouchInput();
}

void LoadFirstLevel()
{
    PlayerLoadFirstLevel();
    // The graphics device's frame timing starts again here: valid, stamped now.
    if (GfxDevice* device = CurrentGfxDevicePtr())
        device->GetFrameStats().BeginFrameStats();
}

void PlayerTick()
{
    if (GetPlayerPauseState() != kPlayerRunning)
        return;
    PlayerLoop();
    InputManager* input = GetInputManager();
    if (input && input->IsQuitRequested())
    {
        ShutdownFromShell();
        plat::Process::Exit(plat::kExitNormal);
    }
}

void PlayerTickWhilePausing()
{
    PlayerLoop();
}

void ForwardFocusFromShell(int focus)
{
    ChangePlayerFocus(focus != 0);
}

void UpdateMotionAndInput()
{
    if (GetPlayerPauseState() != kPlayerRunning)
        return;
    if (g_Hooks.sampleMotionSensors)
        g_Hooks.sampleMotionSensors();
    if (g_Hooks.processInputForFrame)
        g_Hooks.processInputForFrame();
}

void SetPlayerPausedFromShell(bool paused)
{
    ChangePlayerPauseState(paused ? kPlayerPaused : kPlayerRunning);
    PlayerPrefs::Sync();
}

bool IsPlayerPaused()
{
    return GetPlayerPauseState() == kPlayerPaused;
}

void ShutdownFromShell()
{
    ReleaseScriptedLevelLoads();
    // The shutdown steps finish a screenshot still being written before the engine goes.
    // Shuts the touch input down and releases the hardware report's download too.
    ShutdownPlayer(1, true);
    // The engine's objects are gone: the script objects left go with their native memory.
    ReleaseScriptObjectsAtExit();
    ShutdownEngineStatics();
}

int ForwardLogToSystemLog(int, const char* format, va_list args)
{
    std::string text = FormatStringV(format, args);
    plat::SystemLog("%s", text.c_str());
    return 1;
}
