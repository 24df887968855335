#include "Classes/VantaAppController.h"

#include "Classes/PlayerEntry.h"
#include "plat/bundle.h"
#include "plat/notify.h"
#include "plat/queue.h"
#include "plat/view.h"

#include <cstdio>

bool ShellStartScheduled = false;
bool ShellGfxInited = false;
bool ShellAppReady = false;
bool ShellDidResignActive = false;
bool ShellSkipPresent = false;
bool ShellAutorotationActive = false;

namespace
{
VantaAppController* g_Current = nullptr;

void Log(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}
} // namespace

VantaAppController::VantaAppController()
{
    g_Current = this;
}

VantaAppController::~VantaAppController()
{
    if (GetShellHooks().stopMotionSensors)
        GetShellHooks().stopMotionSensors();
    if (g_Current == this)
        g_Current = nullptr;
}

VantaAppController* VantaAppController::Current()
{
    return g_Current;
}

bool VantaAppController::didFinishLaunching(const plat::LaunchOptions& options)
{
    const ShellHooks& hooks = GetShellHooks();
    Log("-> applicationDidFinishLaunching()");
    if (!options.localNotification.empty() && hooks.onLocalNotification)
        hooks.onLocalNotification(options.localNotification);
    if (!options.remoteNotification.empty() && hooks.onRemoteNotification)
        hooks.onRemoteNotification(options.remoteNotification);
    if (!plat::IsGeneratingDeviceOrientationNotifications())
        plat::BeginGeneratingDeviceOrientationNotifications();
    InitEngineWithoutGraphics(plat::Bundle::Main().GetPath());
    selectRenderingAPI();
    if (hooks.createMainDisplay)
        hooks.createMainDisplay();
    if (hooks.initKeyboard)
        hooks.initKeyboard();
    if (hooks.createViewHierarchy)
        hooks.createViewHierarchy();
    preStartVanta();
    return true;
}

void VantaAppController::didBecomeActive()
{
    Log("-> applicationDidBecomeActive()");
    if (ShellAppReady)
    {
        if (ShellDidResignActive)
            SetPlayerPausedFromShell(false);
        ForwardFocusFromShell(1);
    }
    else if (!ShellStartScheduled)
    {
        ShellStartScheduled = true;
        // After the activation returns: a delayed perform with delay 0.
        plat::MainQueue::Get().Post([this] { startVanta(); });
    }
    ShellDidResignActive = false;
}

void VantaAppController::willResignActive()
{
    Log("-> applicationWillResignActive()");
    if (ShellAppReady)
    {
        ForwardFocusFromShell(0);
        SetPlayerPausedFromShell(true);
        if (GetShellHooks().stopCurrentMovie)
            GetShellHooks().stopCurrentMovie();
        RunShellFrame(true);
    }
    ShellDidResignActive = true;
}

void VantaAppController::didEnterBackground()
{
    Log("-> applicationDidEnterBackground()");
}

void VantaAppController::willEnterForeground()
{
    Log("-> applicationWillEnterForeground()");
    if (ShellAppReady && GetShellHooks().recreateSurfaceIfNeeded)
        GetShellHooks().recreateSurfaceIfNeeded();
}

void VantaAppController::didReceiveMemoryWarning()
{
    Log("WARNING -> applicationDidReceiveMemoryWarning()");
}

void VantaAppController::willTerminate()
{
    Log("-> applicationWillTerminate()");
    ShutdownFromShell();
}

bool VantaAppController::openURL(const std::string& url, const std::string& sourceApplication,
                                 const std::string& annotation)
{
    plat::Notification notification{plat::notification::kOnOpenURL, this, {}};
    if (!url.empty())
        notification.userInfo["url"] = url;
    if (!sourceApplication.empty())
        notification.userInfo["sourceApplication"] = sourceApplication;
    if (!annotation.empty())
        notification.userInfo["annotation"] = annotation;
    plat::NotificationCenter::Default().Post(notification);
    return true;
}

void VantaAppController::startVanta()
{
    if (ShellAppReady)
        ShellAssertionFailure("-[VantaAppController startVanta:]", "Classes/VantaAppController.mm", 69,
                              "[VantaAppController startVanta:] called after Vanta has been initialized");
    const ShellHooks& hooks = GetShellHooks();
    InitEngineGraphics();
    if (hooks.updateDisplayList)
        hooks.updateDisplayList();
    LoadFirstLevel();
    if (hooks.showGameUI)
        hooks.showGameUI();
    ShellAppReady = true;
    createDisplayLink();
    ForwardFocusFromShell(1);
}

bool VantaAppController::paused() const
{
    return IsPlayerPaused();
}

void VantaAppController::setPaused(int paused)
{
    SetPlayerPausedFromShell(paused == 1);
}
