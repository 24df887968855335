// The application's lifecycle over the real engine, driven by the host loop with
// injected lifecycle events: launch, activations and resigns before and after the
// engine's second start-up phase, the frame loop, and termination. The engine
// starts once per process, so everything runs in one test of its own program.
#include "Classes/PlayerEntry.h"
#include "Classes/VantaAppController.h"
#include "Classes/Vanta/LocalNotifications.h"
#include "plat/analytics.h"
#include "plat/localnotify.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/VantaView.h"
#include "Classes/Vanta/PlatformUtils.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/assets/QualitySettings.h"
#include "runtime/assets/UnloadUnusedAssets.h"
#include "runtime/core/files/PlayerPrefs.h"
#include "plat/app.h"
#include "plat/bundle.h"
#include "plat/clock.h"
#include "plat/defaults.h"
#include "plat/host.h"
#include "plat/queue.h"
#include "plat/sandbox.h"
#include "plat/textinput.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/PlayerStartup.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include "runtime/gfx/device/GfxDeviceTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

namespace
{
std::vector<std::string>& ScriptCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

void RecordScriptCall(const char* className, const char* methodName)
{
    ScriptCalls().push_back(std::string(className) + "." + methodName);
    // A request made while its callback runs is cleared with the flag.
    if (std::string(className) == "Display")
        RequestDisplaysUpdatedCallback();
}

std::vector<int>& GfxInitOrder()
{
    static std::vector<int> order;
    return order;
}

bool CountGfxDevice()
{
    GfxInitOrder().push_back(GetLoadedLevelIndex());
    return true;
}

// The start's orientation from the launch screen, and the level loaded when it ran.
std::vector<int>& SplashOrientationOrder()
{
    static std::vector<int> order;
    return order;
}
void (*g_SplashOrientation)() = nullptr;

void RecordSplashOrientation()
{
    SplashOrientationOrder().push_back(GetLoadedLevelIndex());
    if (g_SplashOrientation)
        g_SplashOrientation();
}

void Deliver(plat::LifecycleEvent event)
{
    plat::DeliverLifecycleEvent(event);
}

// The platform's screen manager, recording what the engine asks of the cursor (the
// records outlive the manager, which the shutdown destroys).
std::vector<bool> g_CursorLockCalls;
std::vector<bool> g_CursorInsideCalls;
class CursorRecordingScreenManager : public ScreenManagerIPhone
{
public:
    void SetLockCursor(bool locked) override { g_CursorLockCalls.push_back(locked); }
    void SetCursorInsideWindow(bool inside) override
    {
        g_CursorInsideCalls.push_back(inside);
        ScreenManagerIPhone::SetCursorInsideWindow(inside);
    }
};

bool ManagersReleased()
{
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        if (GetManagerInSlot(slot))
            return false;
    return true;
}
} // namespace

TEST(ShellLifecycleTest, StartsInTwoPhasesPausesOnlyAfterResignAndShutsDown)
{
    vanta::test::TempDir home;
    vanta::test::LogCapture log;
    plat::SetHomeDirectory(home.Path());
    plat::Bundle::Main().SetPath(VANTA_DEMO_BUNDLE);
    plat::Clock::SetMode(plat::Clock::Mode::Virtual);
    ComputeSystemVersionFlags("8.1");
    const char* args[] = {"vanta-player", "-batchmode"};
    ASSERT_EQ(ParsePlayerCommandLine(2, args), 1);
    // A level switch hides the on-screen keyboard through the hook the shell installs.
    ASSERT_NE(GetLevelLoadServices().hideKeyboard, nullptr);
    ShowKeyboard(0, true, false, false, false, "Hero", "Name");
    plat::MainQueue::Get().Drain();
    plat::MainQueue::Get().Drain();
    EXPECT_TRUE(IsKeyboardActive());
    GetLevelLoadServices().hideKeyboard();
    EXPECT_FALSE(IsKeyboardActive());
    KeyboardDelegate::DestroyForTests();
    plat::SystemKeyboard::Get().Reset();
    plat::MainQueue::Get().Drain();
    GetShellHooks().invokeStaticScriptMethod = &RecordScriptCall;
    GetShellHooks().initializeGfxDevice = &CountGfxDevice;
    g_SplashOrientation = GetShellHooks().updateOrientationFromSplash;
    GetShellHooks().updateOrientationFromSplash = &RecordSplashOrientation;

    // The shell's screen-manager steps, as the player's entry installs them; they keep
    // a screen manager made before them.
    InstallScreenManagerSteps();
    SetScreenManager(nullptr);
    SetScreenManager(std::make_unique<CursorRecordingScreenManager>());
    ScreenManager* screen = GetScreenManagerPtr();

    VantaAppController controller;
    plat::Application::Shared().SetDelegate(&controller);
    plat::Host& host = plat::Host::Get();
    host.Reset();
    host.SetScript({});

    // Launch: the engine starts without graphics and the API is chosen. The launch
    // options' notifications reach the lists that later deliveries join.
    InstallNotificationShellHooks();
    ResetNotificationsForTests();
    const size_t settingsBefore = plat::NotificationFake::Get().UserNotificationSettingsRegistrations().size();
    plat::ClearRecordedKitCalls();
    ASSERT_TRUE(controller.didFinishLaunching(
        {"", R"({"alertBody": "Energy full"})", R"({"aps": {"alert": "at launch", "badge": 2}})"}));
    // The analytics service starts at launch with the launch options (URL, local and
    // remote notification), before the engine does anything.
    ASSERT_FALSE(plat::RecordedKitCalls().empty());
    EXPECT_EQ(plat::RecordedKitCalls()[0],
              (plat::KitCall{"AppAnalytics", "StartWithLaunchOptions",
                             {"", R"({"alertBody": "Energy full"})", R"({"aps": {"alert": "at launch", "badge": 2}})"}}));
    controller.didReceiveRemoteNotification(R"({"aps": {"alert": "while running"}})");
    // On 8.1 the badge, sound and alert settings are registered twice, then remote
    // notifications are asked for without types.
    const std::vector<int> settings = plat::NotificationFake::Get().UserNotificationSettingsRegistrations();
    ASSERT_EQ(settings.size(), settingsBefore + 2);
    EXPECT_EQ(settings[settingsBefore], 7);
    EXPECT_EQ(settings[settingsBefore + 1], 7);
    EXPECT_TRUE(plat::NotificationFake::Get().RemoteNotificationTypeRegistrations().empty());
    EXPECT_TRUE(plat::NotificationFake::Get().IsRegisteredForRemoteNotifications());
    ASSERT_EQ(GetReceivedRemoteNotifications().size(), 2u);
    EXPECT_EQ(GetReceivedRemoteNotifications()[0]->alertBody, "at launch");
    EXPECT_EQ(GetReceivedRemoteNotifications()[0]->badge, 2);
    EXPECT_EQ(GetReceivedRemoteNotifications()[1]->alertBody, "while running");
    ASSERT_EQ(GetReceivedLocalNotifications().size(), 1u);
    EXPECT_EQ(GetReceivedLocalNotifications()[0]->notification->alertBody, "Energy full");
    ResetNotificationsForTests();
    EXPECT_EQ(GetDataFolder(), std::string(VANTA_DEMO_BUNDLE) + "/Data");
    EXPECT_NE(GetManagerInSlot(kPlayerSettingsSlot), nullptr);
    EXPECT_EQ(GetManagerInSlot(kTimeManagerSlot), nullptr); // loaded with the graphics
    EXPECT_EQ(VantaSelectedRenderingAPI(), apiOpenGLES3);
    // The game view's layer class follows the chosen API.
    ASSERT_NE(VantaRenderingView::layerClass(), nullptr);
    EXPECT_STREQ(VantaRenderingView::layerClass(), "CAEAGLLayer");
    EXPECT_FALSE(ShellGfxInited);

    // Activation schedules the second phase; resign and activate before it runs pause
    // nothing and schedule nothing more.
    plat::ClearRecordedKitCalls();
    Deliver(plat::LifecycleEvent::Activate);
    EXPECT_TRUE(ShellStartScheduled);
    // Every activation starts the attribution service's launch tracking.
    EXPECT_EQ(plat::RecordedKitCalls(), (std::vector<plat::KitCall>{{"Attribution", "TrackAppLaunch", {}}}));
    EXPECT_FALSE(ShellGfxInited); // not inside the activation
    Deliver(plat::LifecycleEvent::Resign);
    EXPECT_TRUE(ShellDidResignActive);
    Deliver(plat::LifecycleEvent::Activate);
    EXPECT_FALSE(ShellDidResignActive);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    // Queued: the remote registration's answer (from the launch) and the start.
    EXPECT_EQ(plat::MainQueue::Get().Pending(), 2u);

    // The main queue drains: graphics start, then the first level loads and the
    // device's frame timing starts again.
    {
        gfx_test::RecordingGfxDevice device;
        gfx_test::ScopedCurrentDevice current(&device);
        plat::Clock::AdvanceRefreshes(1);
        host.RunPass();
        EXPECT_TRUE(device.GetFrameStats().inFrame);
        EXPECT_GT(device.GetFrameStats().frameStartTime, 0.0);
    }
    EXPECT_TRUE(ShellGfxInited);
    EXPECT_TRUE(ShellAppReady);
    EXPECT_EQ(GfxInitOrder(), std::vector<int>{-1}); // the device before the level
    EXPECT_EQ(SplashOrientationOrder(), std::vector<int>{-1}); // the launch screen's orientation, before the level
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
    EXPECT_NE(GetManagerInSlot(kTimeManagerSlot), nullptr);
    ASSERT_NE(controller.displayLink(), nullptr);
    EXPECT_EQ(controller.displayLink()->GetFrameInterval(), 2); // target rate -1: 30 frames a second

    // The demo's quality settings: six levels, "Good" current, no multisampling.
    QualitySettings* quality = GetQualitySettings();
    ASSERT_NE(quality, nullptr);
    EXPECT_EQ(quality->GetLevelNames().size(), 6u);
    EXPECT_EQ(quality->GetQualityLevel(), 3);
    EXPECT_EQ(GetQualityAntiAliasing(), 0);

    // The loop steps the preload queue every frame: a queued operation completes there.
    UnloadUnusedAssetsOperation* unload = UnloadUnusedAssetsOperation::Create();
    EXPECT_FALSE(unload->IsDone());

    // Frames run on every second refresh; deferred callbacks run once per pass, in order.
    uint32_t frames = GetEngineFrameCounter();
    RequestInterstitialWasLoadedCallback();
    RequestDisplaysUpdatedCallback();
    RequestDisplaysUpdatedCallback();
    RequestBannerWasClickedCallback();
    for (int i = 0; i < 4; ++i)
        host.RunPass();
    EXPECT_EQ(GetEngineFrameCounter(), frames + 2);
    // The loading thread needs real time between the frames.
    for (int i = 0; i < 60000 && !unload->IsDone(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        host.RunPass();
    }
    EXPECT_TRUE(unload->IsDone());
    unload->Release();
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"Display.FireDisplaysUpdated", "ADBannerView.FireBannerWasClicked",
                                                       "ADInterstitialAd.FireInterstitialWasLoaded"}));

    // A later target frame rate changes the interval by the rule for changes, even
    // when it is the rate the link was created with (-1: 60 frames a second).
    SetTargetFrameRate(-1);
    for (int i = 0; i < 2; ++i)
        host.RunPass();
    EXPECT_EQ(controller.displayLink()->GetFrameInterval(), 1);
    SetTargetFrameRate(20);
    for (int i = 0; i < 2; ++i)
        host.RunPass();
    EXPECT_EQ(controller.displayLink()->GetFrameInterval(), 3);
    SetTargetFrameRate(-1);
    for (int i = 0; i < 3; ++i)
        host.RunPass();
    EXPECT_EQ(controller.displayLink()->GetFrameInterval(), 1);

    // Resign pauses (one pausing frame runs) and writes the preferences; ticks then
    // run no frame. Activation resumes.
    PlayerPrefs::SetInt("lifecycle", 7);
    frames = GetEngineFrameCounter();
    // The pause clears the cursor-inside-window flag and releases the cursor lock
    // before its frame runs.
    ASSERT_EQ(GetScreenManagerPtr(), screen);
    screen->SetCursorInsideWindow(true);
    g_CursorInsideCalls.clear();
    g_CursorLockCalls.clear();
    Deliver(plat::LifecycleEvent::Resign);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    ASSERT_FALSE(g_CursorInsideCalls.empty());
    EXPECT_FALSE(g_CursorInsideCalls.front());
    EXPECT_EQ(g_CursorLockCalls, std::vector<bool>{false});
    EXPECT_EQ(GetEngineFrameCounter(), frames + 1);
    EXPECT_TRUE(std::filesystem::exists(plat::UserDefaults::Standard().GetFilePath()));
    for (int i = 0; i < 4; ++i)
        host.RunPass();
    EXPECT_EQ(GetEngineFrameCounter(), frames + 1);
    EXPECT_TRUE(controller.paused());

    // Background, foreground and memory warnings change nothing.
    Deliver(plat::LifecycleEvent::Background);
    Deliver(plat::LifecycleEvent::Foreground);
    Deliver(plat::LifecycleEvent::MemoryWarning);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);

    Deliver(plat::LifecycleEvent::Activate);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    host.RunPass();
    host.RunPass();
    EXPECT_EQ(GetEngineFrameCounter(), frames + 3);
    // An activation without a resign only gives focus.
    Deliver(plat::LifecycleEvent::Activate);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    // setPaused with a value other than 1 resumes.
    controller.setPaused(1);
    EXPECT_TRUE(controller.paused());
    controller.setPaused(2);
    EXPECT_FALSE(controller.paused());

    // Terminate shuts the player down; the quit clears the cursor state again.
    g_CursorInsideCalls.clear();
    g_CursorLockCalls.clear();
    Deliver(plat::LifecycleEvent::Terminate);
    EXPECT_EQ(g_CursorInsideCalls, std::vector<bool>{false});
    EXPECT_EQ(g_CursorLockCalls, std::vector<bool>{false});
    EXPECT_TRUE(ManagersReleased());
    EXPECT_EQ(GetPreloadQueueIfCreated(), nullptr); // stopped at quit, destroyed at shutdown

    plat::Application::Shared().SetDelegate(nullptr);
    GetShellHooks() = ShellHooks{};
    plat::MainQueue::Get().Clear();
    SetScreenManager(nullptr);
    GetEngineStepHooks().createScreenManager = nullptr;
    GetEngineStepHooks().destroyScreenManager = nullptr;
    GetPlayerLoopServices().setCursorInsideWindow = nullptr;
    GetPlayerLoopServices().setCursorLock = nullptr;
}
