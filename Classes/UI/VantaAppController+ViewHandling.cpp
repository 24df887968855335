// The view hierarchy and orientation handling of the application delegate, and the
// shell hooks that wire displays, views, surfaces and touches into the frame loop.
#include "Classes/PlayerEntry.h"
#include "runtime/assets/PlayerSettings.h"
#include "runtime/render/Camera.h"
#include "Classes/UI/VantaView.h"
#include "Classes/UI/InterfaceOrientation.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/ViewHandling.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/Vanta/DisplayManager.h"
#include "Classes/Vanta/DeviceInfo.h"
#include "Classes/Vanta/GlesHelper.h"
#include "Classes/Vanta/MetalHelper.h"
#include "Classes/Vanta/MotionInput.h"
#include "Classes/Vanta/FullScreenVideoPlayer.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/Vanta/ShellBindings.h"
#include "Classes/Vanta/TouchInput.h"
#include "Classes/VantaAppController.h"
#include "plat/bundle.h"
#include "plat/notify.h"
#include "plat/process.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/scripting/ScriptingRuntime.h"

namespace
{
// The notification carries the shell's current root controller, not the controller whose callback
// posts it; the two differ once a transition has replaced the latter.
void PostMainViewNotification(const char* name)
{
    plat::NotificationCenter::Default().Post({name, GetShellRootViewController(), {}});
}

// The shell hooks.
// The start orientation and the autorotation permissions from the player settings
// (without them: automatic rotation in all four orientations).
void ApplyStartScreenSettings()
{
    // Creates the manager that GetScreenManager returns on the next line.
    CreateIPhoneScreenManager();
    ScreenManager& manager = GetScreenManager();
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    auto allowed = [settings](int orientation) { return settings ? settings->GetAutorotationAllowed(orientation) : true; };
    // The permissions go in before the request below, because automatic rotation is judged against
    // them, as in SupportedOrientationsImpl.
    manager.SetupAutorotationFromPlayerSettings(allowed(0), allowed(1), allowed(2), allowed(3));
    // Setting 4 is automatic rotation; 0 to 3 are the fixed orientations; any other
    // value requests nothing.
    const int setting = settings ? settings->defaultScreenOrientation : 4;
    if (setting == 4)
        manager.RequestOrientation(kAutoRotation);
    else
        manager.RequestDefaultOrientation(setting);
}

int AccelerometerFrequencySetting()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings ? settings->accelerometerFrequency : 60;
}

// Without a screen manager it returns false and leaves both outputs as they were, so the caller
// must check the result before using them.
bool GetScreenSizeService(int* width, int* height)
{
    ScreenManager* manager = GetScreenManagerPtr();
    if (!manager)
        return false;
    *width = manager->GetWidth();
    *height = manager->GetHeight();
    return true;
}

// Installed as the player loop's end-of-frame step.
void ApplyPendingScreenRequests()
{
    if (ScreenManager* manager = GetScreenManagerPtr())
        manager->ApplyPendingRequests();
}

// Builds the main display and its view. It has to run before createViewHierarchy, which takes its
// window from the main display and reports a failure when the window or the game view is missing.
void CreateMainDisplay()
{
    CreateIPhoneScreenManager();
    PlayerLoopServices& services = GetPlayerLoopServices();
    services.getScreenSize = &GetScreenSizeService;
    services.screenManagerEndOfFrame = &ApplyPendingScreenRequests;
    // Without the engine's graphics device nothing draws or presents the frame: the
    // player loop's present step clears the main display and presents it. A device,
    // once made, installs its own present.
    if (!services.devicePresentFrame)
        services.devicePresentFrame = &PresentFrameWithoutDevice;
    ScreenManager::SetRotationRequestHook(&RequestRotationToDeviceOrientation);
    // The manager has to be initialized before Instance() is asked for its main display.
    DisplayManager::Initialize();
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    main->createView(true, false);
}

// The hook wrappers look up the singleton at each call and keep no pointer to a view or display,
// so they can be installed before any of these exist.
void CreateViewHierarchyHook()
{
    ViewHandling::Get().createViewHierarchy();
}

void ReleaseViewHierarchyHook()
{
    ViewHandling::Get().releaseViewHierarchy();
}

void ShowGameUIHook()
{
    ViewHandling::Get().showGameUI();
}

// Every value other than apiMetal gets the GLES path.
void InitRenderingHook(int api)
{
    if (api == apiMetal)
        InitRenderingMTL();
    else
        InitRenderingGLES();
}

// The first real surface, once the render delegate knows the main display.
void MainSurfaceAfterGfxInitHook()
{
    // The surface is recreated first, so that the screenshot flag below is set on the one the
    // display holds afterwards.
    if (VantaView* view = ViewHandling::Get().vantaView())
        view->recreateGLESSurface();
    if (VantaDisplaySurfaceBase* surface = DisplayManager::Instance().mainDisplay()->surface())
        surface->screenshotEnabled = 1;
}

void CheckOrientationRequestHook()
{
    ViewHandling::Get().checkOrientationRequest();
}

void RecreateSurfaceIfNeededHook()
{
    if (VantaView* view = ViewHandling::Get().vantaView())
        view->recreateGLESSurfaceIfNeeded();
}

void PrepareFrameRenderingHook()
{
    DisplayManager::Instance().prepareFrameRendering();
}

void TeardownRenderingHook()
{
    DisplayManager::Instance().teardownRendering();
}

void UpdateDisplayListHook()
{
    DisplayManager::Instance().updateDisplayListInVanta();
}

// While the splash is up its controller knows the interface orientation. Once it is hidden the
// getter returns null and the update does nothing.
void UpdateOrientationFromSplashHook()
{
    ViewHandling::Get().updateOrientationFromController(GetSplashScreenController());
}
} // namespace

// Builds the mask with bit 1 << orientation for each supported orientation. In automatic rotation
// with only 1 and 3 enabled, it is 2 + 8 = 10.
int SupportedOrientationsImpl()
{
    int requested = GetRequestedScreenOrientation();
    if (requested == kAutoRotation)
    {
        int mask = 0;
        for (int orientation = 1; orientation <= 4; ++orientation)
        {
            int bit = 0;
            // The returned orientation is not needed here; the call is made for the permission
            // flag it writes through the pointer.
            InterfaceOrientationToScreenOrientation(orientation, &bit);
            if (IsAutorotationOrientationEnabled(bit))
                mask |= 1 << orientation;
        }
        return mask;
    }
    if (requested >= 1 && requested <= 4)
        return 1 << requested;
    // Any other request counts as portrait, 1 << 1.
    return 2;
}

// Rotation is never refused here; SupportedOrientationsImpl does the limiting through its mask.
bool ShouldAutorotateImpl()
{
    return true;
}

// The same question for systems that ask about one orientation at a time instead of taking a mask.
// In automatic rotation both use the same permission flags.
bool LegacyShouldAutorotateImpl(int orientation)
{
    const int requested = GetRequestedScreenOrientation();
    if (requested == kAutoRotation)
    {
        int bit = 0;
        InterfaceOrientationToScreenOrientation(orientation, &bit);
        return IsAutorotationOrientationEnabled(bit);
    }
    return orientation == requested;
}

VantaViewControllerBase::VantaViewControllerBase() = default;

// First half of a rotation, to be followed by didRotateFromInterfaceOrientation, which turns
// animations back on and ends the keyboard's reorientation. Animations stay on during the turn
// only when the system's own autorotation is in use. The game view is told the target as a screen
// orientation, not as the interface one received.
void VantaViewControllerBase::willRotateToInterfaceOrientation(int orientation, double)
{
    plat::View::SetAnimationsEnabled(GetUseOSAutorotation());
    if (m_VantaView)
        m_VantaView->willRotateTo(InterfaceOrientationToScreenOrientation(orientation));
    KeyboardDelegate::StartReorientation();
}

void VantaViewControllerBase::didRotateFromInterfaceOrientation(int)
{
    // The layout is run at once and not left to a later pass, so it is done before the game view's
    // didRotate.
    if (plat::View* view = GetView())
        view->layoutSubviews();
    if (m_VantaView)
        m_VantaView->didRotate();
    plat::View::SetAnimationsEnabled(true);
    KeyboardDelegate::FinishReorientation();
}

void VantaViewControllerBase::viewWillAppear(bool)
{
    PostMainViewNotification("kVantaMainViewWillAppear");
}

void VantaViewControllerBase::viewDidAppear(bool)
{
    PostMainViewNotification("kVantaMainViewDidAppear");
}

void VantaViewControllerBase::viewWillDisappear(bool)
{
    PostMainViewNotification("kVantaMainViewWillDisappear");
}

void VantaViewControllerBase::viewDidDisappear(bool)
{
    PostMainViewNotification("kVantaMainViewDidDisappear");
}

namespace
{
// The status bar's answers, read from the bundle's information once.
std::optional<bool> g_StatusBarHidden;
// Empty means not read yet. A plain int could not say so, since 0 is a valid style.
std::optional<int> g_StatusBarStyle;
} // namespace

// A value that is not a bool counts as absent, so the string "NO" still gives a hidden bar.
bool StatusBarHiddenImpl()
{
    // Hidden unless the bundle's information says otherwise.
    if (!g_StatusBarHidden)
        g_StatusBarHidden = plat::Bundle::Main().InfoBool("UIStatusBarHidden").value_or(true);
    return *g_StatusBarHidden;
}

// Reduces the style to 1 for the two black names and 0 for everything else, a missing key
// included.
int StatusBarStyleImpl()
{
    if (!g_StatusBarStyle)
    {
        std::optional<std::string> style = plat::Bundle::Main().InfoString("UIStatusBarStyle");
        g_StatusBarStyle =
            style && (*style == "UIStatusBarStyleBlackOpaque" || *style == "UIStatusBarStyleBlackTranslucent") ? 1 : 0;
    }
    return *g_StatusBarStyle;
}

// The answers otherwise last for the whole process, so a test that changes the main bundle calls
// this before it asks again.
void ResetStatusBarCacheForTests()
{
    g_StatusBarHidden.reset();
    g_StatusBarStyle.reset();
}

bool VantaViewControllerBase::prefersStatusBarHidden() const
{
    return StatusBarHiddenImpl();
}

int VantaViewControllerBase::preferredStatusBarStyle() const
{
    return StatusBarStyleImpl();
}

int VantaDefaultViewController::supportedInterfaceOrientations() const
{
    return SupportedOrientationsImpl();
}

bool VantaDefaultViewController::shouldAutorotate() const
{
    return ShouldAutorotateImpl();
}

bool VantaDefaultViewController::shouldAutorotateToInterfaceOrientation(int orientation) const
{
    return LegacyShouldAutorotateImpl(orientation);
}

ViewHandling& ViewHandling::Get()
{
    // Allocated and never deleted: the object has no destructor run at exit, so late callers still
    // find it valid.
    static ViewHandling& handling = *new ViewHandling();
    return handling;
}

// The two controllers are owned and are destroyed here. The views and the window belong to others,
// so their pointers are only cleared.
void ViewHandling::Reset()
{
    m_RootController.reset();
    m_PreviousController.reset();
    m_VantaView = nullptr;
    m_Window = nullptr;
    m_RootView = nullptr;
}

std::unique_ptr<VantaView> ViewHandling::initVantaViewImpl()
{
    return VantaView::initFromMainScreen();
}

std::unique_ptr<plat::View> ViewHandling::initVantaView()
{
    std::unique_ptr<VantaView> view = initVantaViewImpl();
    view->SetContentScaleFactor(ScreenScaleFactor(&plat::Screen::Main()));
    view->SetAutoresizingMask(18);
    // The caller receives ownership and this object keeps a plain pointer, which is valid only as
    // long as the caller keeps the view.
    m_VantaView = view.get();
    return view;
}

std::unique_ptr<plat::View> InitVantaView()
{
    return ViewHandling::Get().initVantaView();
}

VantaView* GetShellVantaView()
{
    return ViewHandling::Get().vantaView();
}

VantaViewControllerBase* GetShellRootViewController()
{
    return ViewHandling::Get().rootViewController();
}

// 0 means that there is no game view yet; ContentOrientationOfGameView turns it into portrait.
int VantaCurrentOrientation()
{
    const VantaView* view = GetShellVantaView();
    return view ? view->contentOrientation() : 0;
}

// Joins the window, the root view and the root controller, then covers them with the splash. The
// root view is not added to the window here: that waits for showGameUI. The game view and the main
// display's window must exist beforehand.
void ViewHandling::createViewHierarchy()
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    m_Window = main ? main->window() : nullptr;
    if (!m_VantaView)
        ShellAssertionFailure("-[VantaAppController(ViewHandling) createViewHierarchy]",
                              "Classes/UI/VantaAppController+ViewHandling.mm", 53,
                              "_vantaView should be inited at this point");
    if (!m_Window)
        ShellAssertionFailure("-[VantaAppController(ViewHandling) createViewHierarchy]",
                              "Classes/UI/VantaAppController+ViewHandling.mm", 54,
                              "_window should be inited at this point");
    // This step has to set both m_RootView and m_RootController, since everything below uses them;
    // the two checks that follow hold it to that.
    createViewHierarchyImpl();
    if (!m_RootView)
        ShellAssertionFailure("-[VantaAppController(ViewHandling) createViewHierarchy]",
                              "Classes/UI/VantaAppController+ViewHandling.mm", 56,
                              "createViewHierarchyImpl must assign _rootView");
    if (!m_RootController)
        ShellAssertionFailure("-[VantaAppController(ViewHandling) createViewHierarchy]",
                              "Classes/UI/VantaAppController+ViewHandling.mm", 57,
                              "createViewHierarchyImpl must assign _rootController");
    // Repeats what initVantaView did for the game view, because the root view need not be that
    // same view.
    m_RootView->SetContentScaleFactor(ScreenScaleFactor(&plat::Screen::Main()));
    m_RootView->SetAutoresizingMask(18);
    m_RootController->SetWantsFullScreenLayout(true);
    m_RootController->SetView(m_RootView);
    // Every root controller of this delegate is a VantaViewControllerBase.
    m_RootController->assignVantaView(m_VantaView);
    m_Window->MakeKeyAndVisible();
    // Off until the game shows.
    plat::View::SetAnimationsEnabled(false);
    ShowLaunchSplash(m_Window);
    std::optional<double> style = plat::Bundle::Main().InfoNumber("Vanta_LoadingActivityIndicatorStyle");
    // The splash is the indicator's parent, so it has to be shown first. Without a style in the
    // bundle, -1 is passed and no indicator appears; a fractional number is cut, so 2.7 gives 2.
    StartLoadingIndicator(GetSplashScreen(), style ? static_cast<int>(*style) : -1);
    m_Window->SetBackgroundColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// The game view itself serves as the root view, with no container around it.
void ViewHandling::createViewHierarchyImpl()
{
    m_RootView = m_VantaView;
    m_RootController = createRootViewController();
}

// Used when the application controller ends. If the game UI has already been shown, both are gone
// and the calls do nothing.
void ViewHandling::releaseViewHierarchy()
{
    StopLoadingIndicator();
    HideLaunchSplash();
}

// Below 8.0 the autorotating controller is used even for a fixed request, because
// createVantaViewControllerForOrientation returns null there. The autorotating one still answers
// with the fixed orientation, through SupportedOrientationsImpl.
std::unique_ptr<VantaViewControllerBase> ViewHandling::createRootViewController()
{
    int requested = GetRequestedScreenOrientation();
    if (!SystemVersion80OrNewer || requested == kAutoRotation)
        return createAutorotatingVantaViewController();
    return createVantaViewControllerForOrientation(requested);
}

std::unique_ptr<VantaViewControllerBase> ViewHandling::createAutorotatingVantaViewController()
{
    auto controller = std::make_unique<VantaDefaultViewController>();
    // Without this the controller's rotation callbacks would skip the game view.
    controller->assignVantaView(m_VantaView);
    return controller;
}

std::unique_ptr<VantaViewControllerBase> ViewHandling::createVantaViewControllerForOrientation(int orientation)
{
    if (!SystemVersion80OrNewer)
        return nullptr;
    if (orientation < 1 || orientation > 4)
    {
        // No locked controller exists for it: reported, then the shell's conversions
        // treat such a value as portrait, and so does the autorotating controller (mask 2).
        plat::SystemLog("-[VantaAppController(ViewHandling) createVantaViewControllerForOrientation:], "
                        "Classes/UI/VantaAppController+ViewHandling.mm:41: bad ScreenOrientation provided");
        return createAutorotatingVantaViewController();
    }
    auto controller = std::make_unique<VantaOrientationLockedViewController>(orientation);
    controller->assignVantaView(m_VantaView);
    return controller;
}

// Replaces the splash with the game view and runs the first frame. createViewHierarchy must have
// run, as the window, the game view and the root controller are used without a check.
void ViewHandling::showGameUI()
{
    StopLoadingIndicator();
    HideLaunchSplash();
    // This call replaces m_RootController, by way of orientVanta and transitionToViewController,
    // so the lines below must read the member again and not keep a pointer from before.
    updateOrientationFromController(m_RootController.get());
    m_VantaView->recreateGLESSurface();
    m_Window->AddSubview(m_RootView);
    m_Window->SetRootViewController(m_RootController.get());
    m_Window->BringSubviewToFront(m_RootView);
    // The appearance callbacks are called by hand, so that the will and did notifications are
    // posted once the controller is on the window.
    m_RootController->viewWillAppear(false);
    m_RootController->viewDidAppear(false);
    ShellAppReady = true;
    // The flag is up for just one frame, run here unless the player is paused. It is lowered
    // before repaint, which may then present.
    ShellSkipPresent = true;
    if (!IsPlayerPaused())
        RunShellFrame(false);
    ShellSkipPresent = false;
    if (VantaAppController* controller = VantaAppController::Current())
        controller->repaint();
    plat::View::SetAnimationsEnabled(true);
}

// Brings the game view in line with the controller's interface orientation. The render delegate
// hears of it before the turn. The controller is read only at the start, because orientVanta may
// replace it.
void ViewHandling::updateOrientationFromController(plat::ViewController* controller)
{
    if (!controller)
        return;
    const int orientation = InterfaceOrientationToScreenOrientation(controller->GetInterfaceOrientation());
    PerformOnRenderDelegateWithArg(RenderDelegateMessage::OnOrientationChange, orientation);
    orientVanta(orientation);
}

void ViewHandling::orientVanta(int orientation)
{
    // Before the app is ready there is no frame to wait for, as on the first call from showGameUI.
    if (ShellAppReady)
        FinishGraphics();
    // The turn shows as one change; the keyboard settles in a second one.
    plat::Transaction::Begin();
    KeyboardDelegate::StartReorientation();
    onForcedOrientation(orientation);
    // Part of the first transaction, so the interface orientation changes together with the views.
    plat::SetInterfaceOrientation(ScreenOrientationToInterfaceOrientation(orientation));
    plat::Transaction::Commit();
    plat::Transaction::Begin();
    KeyboardDelegate::FinishReorientation();
    plat::Transaction::Commit();
}

// The new controller is made between the two calls, so the game view is prepared before the change
// and settles after the layout. createRootViewController goes by the requested orientation; the
// argument reaches only the game view.
void ViewHandling::onForcedOrientation(int orientation)
{
    m_VantaView->willRotateTo(orientation);
    transitionToViewController(createRootViewController());
    m_VantaView->didRotate();
}

// Hands the root view to a new controller. Null is ignored and leaves the present controller in
// place.
void ViewHandling::transitionToViewController(std::unique_ptr<VantaViewControllerBase> controller)
{
    if (!controller)
        return;
    // The old controller lets the view go before the new one takes it, so that two controllers
    // never hold it at once.
    if (m_RootController)
        m_RootController->SetView(nullptr);
    controller->SetView(m_RootView);
    // The old controller may still be on the stack of the caller (a rotation callback).
    m_PreviousController = std::move(m_RootController);
    // The member is empty after the move above, so it is filled before the window is given the new
    // controller.
    m_RootController = std::move(controller);
    if (m_Window)
        m_Window->SetRootViewController(m_RootController.get());
    if (m_RootView)
        m_RootView->layoutSubviews();
}

// Compares the requested orientation with the present state and acts only on a difference, so it
// can be called again and again. With 3 requested and the content at 1 it turns the view; once the
// content reports 3, further calls do nothing.
void ViewHandling::checkOrientationRequest()
{
    if (!m_VantaView)
        return;
    int requested = GetRequestedScreenOrientation();
    if (requested == kAutoRotation)
    {
        if (!ShellAutorotationActive)
        {
            // The new controller is in place before the platform is asked to rotate, so that its
            // permissions decide whether the turn is allowed.
            transitionToViewController(createRootViewController());
            plat::AttemptRotationToDeviceOrientation();
        }
        ShellAutorotationActive = true;
    }
    else
    {
        if (requested != m_VantaView->contentOrientation())
            orientVanta(requested);
        // Lowered so that the next request for automatic rotation makes a new controller again.
        ShellAutorotationActive = false;
    }
}

void RequestRotationToDeviceOrientation()
{
    plat::AttemptRotationToDeviceOrientation();
}

namespace
{
// The keyboard and the sensors follow the content's orientation as the game view keeps it.
ScreenOrientation ContentOrientationOfGameView()
{
    // A missing view gives 0, which is outside the range and so becomes portrait; the keyboard and
    // sensors thus get a usable value before the view exists.
    const int orientation = VantaCurrentOrientation();
    return orientation >= kPortrait && orientation <= kLandscapeRight ? static_cast<ScreenOrientation>(orientation)
                                                                      : kPortrait;
}
} // namespace

namespace
{
// The main display connection's screen size in pixels, for the target rendering size.
bool MainDisplayScreenSize(float* width, float* height)
{
    // Without a main display the result is false and the outputs stay untouched.
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    if (!main)
        return false;
    *width = main->screenSize().width;
    *height = main->screenSize().height;
    return true;
}
} // namespace

// Connects this code to the frame loop by storing functions; the displays and views are looked up
// when a hook runs, so it can be called before they are made.
void InstallDisplayShellHooks()
{
    SetMainDisplaySizeProvider(&MainDisplayScreenSize);
    SetDisplayCountProvider(&ShellDisplayCount);
    SetDisplaySizeProvider(&ShellDisplaySize);
    SetInterfaceOrientationSource(&ContentOrientationOfGameView);
    GetMotionInputHooks().inputFrameCounter = &GetInputFrameCounter;
    // The motion input asks through this function each time and so sees player settings that are
    // loaded later.
    GetMotionInputHooks().accelerometerFrequency = &AccelerometerFrequencySetting;
    ShellHooks& hooks = GetShellHooks();
    hooks.applyStartScreenSettings = &ApplyStartScreenSettings;
    hooks.createMainDisplay = &CreateMainDisplay;
    hooks.createViewHierarchy = &CreateViewHierarchyHook;
    hooks.releaseViewHierarchy = &ReleaseViewHierarchyHook;
    hooks.showGameUI = &ShowGameUIHook;
    hooks.initRendering = &InitRenderingHook;
    hooks.mainSurfaceAfterGfxInit = &MainSurfaceAfterGfxInitHook;
    hooks.checkOrientationRequest = &CheckOrientationRequestHook;
    hooks.recreateSurfaceIfNeeded = &RecreateSurfaceIfNeededHook;
    hooks.prepareFrameRendering = &PrepareFrameRenderingHook;
    hooks.teardownRendering = &TeardownRenderingHook;
    hooks.stopCurrentMovie = &StopCurrentMovie;
    hooks.updateDisplayList = &UpdateDisplayListHook;
    hooks.updateOrientationFromSplash = &UpdateOrientationFromSplashHook;
    hooks.initTouchInput = &InitTouchInput;
    hooks.shutdownTouchInput = &ShutdownTouchInput;
    hooks.processInputForFrame = &ProcessInputForFrame;
    AddShellInternalCallRegistrations();
}
