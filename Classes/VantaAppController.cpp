/*
 * Turns the platform's application events into calls on the engine and on optional shell hooks.
 * Launch starts the engine without graphics, selects the rendering API and has the display and
 * views built; the first activation queues startVanta, which brings up graphics, loads the first
 * level and starts the display link. Until startVanta sets ShellAppReady, activation and
 * resignation do not reach the player; afterwards they drive its pause and focus. Notifications
 * and URLs that arrive at the running application are posted to the notification center. The
 * process-wide flags are shared with the frame loop, which skips frames and presents by them.
 */
#include "Classes/VantaAppController.h"

#include "Classes/UI/VantaView.h"
#include "Classes/UI/ViewHandling.h"
#include "Classes/Vanta/DisplayManager.h"

#include "Classes/PlayerEntry.h"
#include "plat/analytics.h"
#include "plat/bundle.h"
#include "plat/files.h"
#include "plat/host.h"
#include "plat/localnotify.h"
#include "plat/notify.h"
#include "plat/queue.h"
#include "plat/view.h"

#include <cstdio>
#include <map>
#include <utility>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

bool ShellStartScheduled = false;
bool ShellGfxInited = false;
bool ShellAppReady = false;
bool ShellDidResignActive = false;
bool ShellSkipPresent = false;
bool ShellAutorotationActive = false;

namespace
{
VantaAppController* g_Current = nullptr;

// The shell's lifecycle lines: progress, left out with --quiet.
void Log(const char* line)
{
    plat::PrintProgress("%s\n", line);
}
} // namespace

VantaAppController::VantaAppController()
{
    g_Current = this;
}

VantaAppController::~VantaAppController()
{
    // The hooks run in the destructor's body, while the display link and the render delegate still
    // exist as members.
    if (GetShellHooks().stopMotionSensors)
        GetShellHooks().stopMotionSensors();
    if (GetShellHooks().releaseViewHierarchy)
        GetShellHooks().releaseViewHierarchy();
    // An older controller may be destroyed after a newer one was made; it must not clear the newer
    // one's entry.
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
    plat::NotificationFake& notifications = plat::NotificationFake::Get();
    // Badge, sound and alert, no categories.
    constexpr int kUserNotificationTypes = 7;
    const bool hasSettings = plat::NotificationFake::HasUserNotificationSettings();
    if (hasSettings)
        notifications.RegisterUserNotificationSettings(kUserNotificationTypes);
    plat::AppAnalytics::StartWithLaunchOptions(options.url, options.localNotification, options.remoteNotification);
    // Remote notifications: the answer (a token or an error) comes on a later pass.
    if (hasSettings)
    {
        notifications.RegisterUserNotificationSettings(kUserNotificationTypes);
        notifications.RegisterForRemoteNotifications();
    }
    else
    {
        notifications.RegisterForRemoteNotificationTypes(kUserNotificationTypes);
    }
    Log("-> applicationDidFinishLaunching()");
    // A notification that launched the application goes straight to its hook, before the engine is
    // initialised. Unlike one that arrives later, it is not posted to the notification center.
    if (!options.localNotification.empty() && hooks.onLocalNotification)
        hooks.onLocalNotification(options.localNotification);
    if (!options.remoteNotification.empty() && hooks.onRemoteNotification)
        hooks.onRemoteNotification(options.remoteNotification);
    if (!plat::IsGeneratingDeviceOrientationNotifications())
        plat::BeginGeneratingDeviceOrientationNotifications();
    InitEngineWithoutGraphics(plat::Bundle::Main().GetPath());
    // Has to precede renderingAPI() below, which raises an assertion while nothing is selected. A
    // second launch call in the same process would trip the check against selecting twice, unless
    // the selection was cleared.
    selectRenderingAPI();
    // The game view's layer class follows the API (views are made from here on).
    VantaRenderingView::InitializeForAPI(renderingAPI());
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
    plat::AttributionTracker::TrackAppLaunch();
    // A ready application resumes and regains focus, and the first activation schedules the start.
    // A further activation before startVanta has run does neither, because ShellStartScheduled
    // stays set and keeps a second start out of the queue.
    if (ShellAppReady)
    {
        // Resumes only after a resignation, so an activation without one leaves a pause set by
        // other code alone.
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
    // Cleared last, because the resume test above still needs the old value.
    ShellDidResignActive = false;
}

void VantaAppController::willResignActive()
{
    Log("-> applicationWillResignActive()");
    if (ShellAppReady)
    {
        // Focus is taken away first, then the player is paused, then one pausing frame runs. It
        // calls RunShellFrame directly because repaint runs no frame for a paused player.
        ForwardFocusFromShell(0);
        SetPlayerPausedFromShell(true);
        if (GetShellHooks().stopCurrentMovie)
            GetShellHooks().stopCurrentMovie();
        RunShellFrame(true);
    }
    // Set after the pausing frame, since callbackPresent drops presents while the flag is true. It
    // is also set before the engine is ready.
    ShellDidResignActive = true;
}

void VantaAppController::didEnterBackground()
{
    // Only logs: the player was already paused in willResignActive, which iOS calls before this
    // event.
    Log("-> applicationDidEnterBackground()");
}

void VantaAppController::willEnterForeground()
{
    Log("-> applicationWillEnterForeground()");
    // repaint calls the same hook before each frame; here it runs without waiting for the next
    // tick. Before startup is complete the event is only logged.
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
    // An empty part leaves its key out, so listeners must be ready for a missing key. The result
    // is true whatever the listeners do with the URL.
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

namespace
{
// A notification's user info from a JSON object: texts as they are, other values as
// JSON text.
std::map<std::string, std::string> UserInfoFromJson(const std::string& json)
{
    std::map<std::string, std::string> info;
    // Nesting is limited before parsing because the writer below descends into nested values
    // recursively; the iterative flag spares the parser the same recursion. Text that is too deep,
    // malformed or not an object, such as [1], gives an empty map. The callers still post their
    // notification then, and hand the raw JSON to the hook.
    if (!plat::JsonNestingWithin(json))
        return info;
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (document.HasParseError() || !document.IsObject())
        return info;
    for (const auto& member : std::as_const(document).GetObject())
    {
        std::string key(member.name.GetString(), member.name.GetStringLength());
        // For example, {"id":7,"to":"a","x":{"k":[1]}} gives 7 for id, a without quotes for to,
        // and {"k":[1]} for x. A repeated key keeps its last value. Passing the length preserves
        // zero characters inside a text.
        if (member.value.IsString())
            info[key].assign(member.value.GetString(), member.value.GetStringLength());
        else
        {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            member.value.Accept(writer);
            info[key] = buffer.GetString();
        }
    }
    return info;
}
} // namespace

void VantaAppController::didReceiveLocalNotification(const std::string& json)
{
    plat::NotificationCenter::Default().Post(
        {plat::notification::kDidReceiveLocalNotification, this, UserInfoFromJson(json)});
    if (GetShellHooks().onLocalNotification)
        GetShellHooks().onLocalNotification(json);
}

void VantaAppController::didReceiveRemoteNotification(const std::string& json)
{
    plat::AppAnalytics::HandleRemoteNotification(json);
    plat::NotificationCenter::Default().Post(
        {plat::notification::kDidReceiveRemoteNotification, this, UserInfoFromJson(json)});
    if (GetShellHooks().onRemoteNotification)
        GetShellHooks().onRemoteNotification(json);
}

void VantaAppController::didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token)
{
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    // Each byte gives two digits, high half first, so leading zeros survive: the bytes 0x0A and
    // 0xF3 become 0af3. Analytics and listeners get this text, while the hook gets the raw bytes.
    for (uint8_t byte : token)
    {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    plat::AppAnalytics::RegisterDeviceToken(hex);
    plat::NotificationCenter::Default().Post(
        {plat::notification::kDidRegisterForRemoteNotificationsWithDeviceToken, this, {{"deviceToken", hex}}});
    if (GetShellHooks().onRemoteNotificationDeviceToken)
        GetShellHooks().onRemoteNotificationDeviceToken(token);
}

void VantaAppController::didFailToRegisterForRemoteNotificationsWithError(const std::string& description)
{
    plat::NotificationCenter::Default().Post(
        {plat::notification::kDidFailToRegisterForRemoteNotificationsWithError, this, {{"error", description}}});
    if (GetShellHooks().onRemoteNotificationRegistrationError)
        GetShellHooks().onRemoteNotificationRegistrationError(description);
}

void VantaAppController::startVanta()
{
    // A second start would load the first level again and replace the running display link.
    if (ShellAppReady)
        ShellAssertionFailure("-[VantaAppController startVanta:]", "Classes/VantaAppController.mm", 69,
                              "[VantaAppController startVanta:] called after Vanta has been initialized");
    const ShellHooks& hooks = GetShellHooks();
    InitEngineGraphics();
    if (hooks.updateDisplayList)
        hooks.updateDisplayList();
    if (hooks.updateOrientationFromSplash)
        hooks.updateOrientationFromSplash();
    LoadFirstLevel();
    if (hooks.showGameUI)
        hooks.showGameUI();
    // Set only after the level is loaded and the game UI hook has run, so lifecycle events cannot
    // pause or focus a half-started player. The display link is made afterwards, so no tick comes
    // before this point.
    ShellAppReady = true;
    createDisplayLink();
    // didBecomeActive forwards focus only to a ready application, so the focus of the first
    // activation is delivered here.
    ForwardFocusFromShell(1);
}

bool VantaAppController::paused() const
{
    return IsPlayerPaused();
}

void VantaAppController::setPaused(int paused)
{
    // Only 1 pauses; 0 and any other number, such as 2 or -1, resume.
    SetPlayerPausedFromShell(paused == 1);
}

VantaView* VantaAppController::vantaView() const
{
    return ViewHandling::Get().vantaView();
}

plat::Window* VantaAppController::window() const
{
    DisplayConnection* main = mainDisplay();
    // Null when there is no main display, so callers have to check the window before using it.
    return main ? main->window() : nullptr;
}

plat::View* VantaAppController::rootView() const
{
    return ViewHandling::Get().rootView();
}

VantaViewControllerBase* VantaAppController::rootViewController() const
{
    return ViewHandling::Get().rootViewController();
}

DisplayConnection* VantaAppController::mainDisplay() const
{
    return DisplayManager::Instance().mainDisplay();
}
