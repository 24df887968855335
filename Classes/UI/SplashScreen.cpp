/*
 * Puts a launch picture over the window and takes it away again. ShowLaunchSplash makes the
 * controller, whose create() works out the settings from the bundle's allowed orientations, the
 * screen and the system version, then builds the view and loads its picture. The compositor draws
 * a turned copy of that picture, so a change of image or transform shows only after another
 * ShowSplashPicture. On rotation the splash either picks a new picture or is turned back to its
 * fixed orientation. View, controller and settings are file-wide state, and HideLaunchSplash
 * releases the first two.
 */
#include "Classes/UI/SplashScreen.h"

#include "Classes/PlayerEntry.h"
#include "Classes/UI/ViewHandling.h"
#include "Classes/Vanta/PlatformUtils.h"
#include "plat/bundle.h"
#include "plat/compositor.h"
#include "plat/profile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace
{
LaunchSplashSettings g_Settings;
std::unique_ptr<SplashScreen> g_Splash;
std::unique_ptr<SplashScreenController> g_Controller;
// Not owned. It is used again when hiding, to clear the root controller, so the window has to live
// until then.
plat::Window* g_SplashWindow = nullptr;

bool PortraitAllowed(const LaunchSplashSettings& s)
{
    return s.portraitAllowed || s.upsideDownAllowed;
}

bool LandscapeAllowed(const LaunchSplashSettings& s)
{
    return s.landscapeRightAllowed || s.landscapeLeftAllowed;
}

// Rounds up to the next suffix: 1 gives none, 2 gives "@2x", 2.5 gives "@3x".
const char* ScaleSuffix(float scale)
{
    return scale <= 1.0f ? "" : scale <= 2.0f ? "@2x" : "@3x";
}

bool PhoneIdiom()
{
    return plat::CurrentProfile().idiom != "tablet";
}

SplashDevice CurrentSplashDevice()
{
    SplashDevice device;
    device.phoneIdiom = PhoneIdiom();
    plat::Size bounds = plat::Screen::Main().GetBounds();
    device.width = bounds.width;
    device.height = bounds.height;
    device.scale = plat::Screen::Main().GetScale();
    device.system70OrNewer = SystemVersion70OrNewer;
    return device;
}

// The orientation splashes that do not rotate are held in.
int FixedOrientation()
{
    return g_Settings.landscapeOnlyLaunchScreen ? 3 : 1;
}

// Anything outside 1..4 counts as 1, portrait, so an unknown orientation of 0 still yields a
// usable splash.
int ControllerOrientation(const plat::ViewController& controller)
{
    int orientation = controller.GetInterfaceOrientation();
    return orientation >= 1 && orientation <= 4 ? orientation : 1;
}

// The compositor draws the splash while it is up: the picture its view shows, turned
// as the view is.
constexpr const char* kSplashOverlay = "splash";

// Quarter turns clockwise on the screen (y down) of a rotation: 0..3.
int QuarterTurns(const plat::AffineTransform& t)
{
    // Rounding absorbs the float error of the angles. A quarter turn back gives -1, which the
    // modulo steps bring to 3; a half turn may come out as 2 or -2, and both end as 2.
    const double turns = std::atan2(t.b, t.a) / 1.5707963267948966;
    return ((static_cast<int>(std::lround(turns)) % 4) + 4) % 4;
}

// Expects four bytes per pixel, width times height of them. Odd turns swap the sides, so 320x568
// becomes 568x320.
plat::Image Turned(const plat::Image& in, int turns)
{
    if (turns == 0)
        return in;
    plat::Image out;
    out.width = turns == 2 ? in.width : in.height;
    out.height = turns == 2 ? in.height : in.width;
    out.rgba.resize(in.rgba.size());
    const size_t w = static_cast<size_t>(in.width), h = static_cast<size_t>(in.height);
    for (size_t y = 0; y < static_cast<size_t>(out.height); ++y)
        for (size_t x = 0; x < static_cast<size_t>(out.width); ++x)
        {
            // The loop walks the output and looks up the source pixel for each place. With a 2x3
            // picture and one turn, output (2, 0) reads sx = 0, sy = 3 - 1 - 2 = 0: the top left
            // corner lands at the top right.
            size_t sx, sy;
            if (turns == 1) // the picture's top goes right
                sx = y, sy = h - 1 - x;
            else if (turns == 3) // its top goes left
                sx = w - 1 - y, sy = x;
            else
                sx = w - 1 - x, sy = h - 1 - y;
            std::memcpy(&out.rgba[(y * static_cast<size_t>(out.width) + x) * 4u], &in.rgba[(sy * w + sx) * 4u], 4);
        }
    return out;
}

void ShowSplashPicture(const SplashScreen& splash)
{
    plat::Compositor& compositor = plat::Compositor::Get();
    std::shared_ptr<const plat::Image> picture = splash.GetShownImage();
    if (!picture || picture->width <= 0 || picture->height <= 0)
    {
        // A missing or unreadable picture shows nothing.
        compositor.RemoveOverlay(kSplashOverlay);
        return;
    }
    // The turn is read from the view's transform, so the transform has to be set before this
    // function is called.
    compositor.SetOverlay(kSplashOverlay, Turned(*picture, QuarterTurns(splash.GetTransform())));
}
} // namespace

std::string SplashOrientationSuffix(const LaunchSplashSettings& settings, int orientation)
{
    if (!settings.rotatingSplash)
        return "";
    if ((orientation == 1 || orientation == 2) && PortraitAllowed(settings))
        return "-Portrait";
    if ((orientation == 3 || orientation == 4) && LandscapeAllowed(settings))
        return "-Landscape";
    // Reached when the orientation asked for is not allowed, so the other kind is used: a
    // portrait-only app held in landscape gets "-Portrait". With nothing allowed the answer is
    // "-Landscape".
    return PortraitAllowed(settings) ? "-Portrait" : "-Landscape";
}

// A 320x568 phone at scale 2 on system 7 or newer gives "LaunchImage-700-568h@2x"; a tablet with
// the same scale, held upright with portrait allowed, gives "LaunchImage-700-Portrait@2x~ipad".
std::string LaunchImageName(const SplashDevice& device, const LaunchSplashSettings& settings, int orientation)
{
    const std::string system = device.system70OrNewer ? "-700" : "";
    const std::string turned = SplashOrientationSuffix(settings, orientation);
    if (!device.phoneIdiom)
        return "LaunchImage" + system + turned + (device.scale > 1.0f ? "@2x" : "") + "~ipad";
    // Either side may match, because the bounds can be those of a turned screen: 568x320 is found
    // as well as 320x568.
    auto side = [&](float points) { return device.width == points || device.height == points; };
    if (side(568.0f))
        return "LaunchImage" + system + turned + "-568h" + ScaleSuffix(device.scale);
    // This size and the next carry "-800" whatever the system version. The suffix stops at "@2x"
    // here, even at scale 3.
    if (side(667.0f))
        return "LaunchImage-800" + turned + "-667h" + (device.scale > 2.0f ? "@2x" : ScaleSuffix(device.scale));
    if (side(736.0f))
        return "LaunchImage-800" + turned + "-736h" + ScaleSuffix(device.scale);
    return "LaunchImage" + system + turned + ScaleSuffix(device.scale);
}

SplashScreen::~SplashScreen()
{
    freeSubviews();
}

// Chooses and loads the content for an orientation; the settings must be complete by then. It
// leaves the view's transform and the compositor alone, which are the caller's next steps.
void SplashScreen::updateOrientation(int orientation)
{
    if (g_Settings.useLaunchScreenFile)
    {
        // The launch-screen file is loaded once; the launch image is not used.
        if (m_XibView)
            return;
        // Set even when loading fails. The view then stays empty, and the next call tries the file
        // again.
        m_ImageName = "LaunchScreen";
        std::vector<std::unique_ptr<plat::View>> objects = plat::LoadNibNamed("LaunchScreen");
        if (objects.empty())
            return;
        // Only the first top-level object is kept; the others are destroyed with the vector.
        m_XibView = std::move(objects.front());
        AddSubview(m_XibView.get());
        return;
    }
    m_ImageName = LaunchImageName(CurrentSplashDevice(), g_Settings, orientation);
    // With an error code, a path that cannot be examined counts as no file instead of throwing.
    std::error_code error;
    const std::string path = plat::Bundle::Main().GetPath() + "/" + m_ImageName + ".png";
    // A missing picture shows nothing (no image).
    m_ImagePath = std::filesystem::is_regular_file(path, error) ? path : std::string();
    std::shared_ptr<const plat::Image> image = plat::ImageWithContentsOfFile(m_ImagePath);
    if (m_ImageView)
    {
        unloadImage();
        m_ImageView->SetImage(std::move(image));
    }
    else
    {
        m_ImageView = std::make_unique<plat::ImageView>(std::move(image));
        AddSubview(m_ImageView.get());
    }
}

void SplashScreen::layoutSubviews()
{
    // The launch-screen view takes precedence. Before the first updateOrientation there is
    // neither, and nothing is laid out.
    plat::View* content = m_XibView ? m_XibView.get() : m_ImageView.get();
    if (content)
        content->SetFrame({0.0f, 0.0f, GetBounds().width, GetBounds().height});
}

void SplashScreen::unloadImage()
{
    if (m_ImageView && m_ImageView->GetImage())
        m_ImageView->SetImage(nullptr);
}

// May run twice, as when HideLaunchSplash calls it and the destructor follows; the second run
// finds nothing. Each child leaves its parent before it is destroyed, so the parent keeps no
// pointer to it.
void SplashScreen::freeSubviews()
{
    if (m_ImageView)
    {
        m_ImageView->RemoveFromSuperview();
        m_ImageView->SetImage(nullptr);
        m_ImageView.reset();
    }
    if (m_XibView)
    {
        m_XibView->RemoveFromSuperview();
        m_XibView.reset();
    }
}

std::shared_ptr<const plat::Image> SplashScreen::GetShownImage() const
{
    if (m_XibView)
    {
        // Only a launch-screen file whose top object is itself an image view has a picture to
        // give. Any other yields null, and the compositor's overlay is removed.
        const auto* shown = dynamic_cast<const plat::ImageView*>(m_XibView.get());
        return shown ? shown->GetImage() : nullptr;
    }
    return m_ImageView ? m_ImageView->GetImage() : nullptr;
}

void SplashScreenController::create(plat::Window* window)
{
    LaunchSplashSettings& s = g_Settings;
    // The one setting that survives a new splash; the rest start from their defaults, so nothing
    // of an earlier launch remains.
    const bool methodsAdded = s.controllerMethodsAdded;
    s = LaunchSplashSettings();
    s.controllerMethodsAdded = methodsAdded;
    std::vector<std::string> allowed =
        plat::Bundle::Main().InfoStringArray("UISupportedInterfaceOrientations").value_or(std::vector<std::string>());
    auto has = [&](const char* name) { return std::find(allowed.begin(), allowed.end(), name) != allowed.end(); };
    s.portraitAllowed = has("UIInterfaceOrientationPortrait");
    s.upsideDownAllowed = has("UIInterfaceOrientationPortraitUpsideDown");
    s.landscapeRightAllowed = has("UIInterfaceOrientationLandscapeRight");
    s.landscapeLeftAllowed = has("UIInterfaceOrientationLandscapeLeft");
    plat::Size bounds = plat::Screen::Main().GetBounds();
    // Tablets and phones with a 736-point side follow the device; other phones keep the splash in
    // one orientation.
    s.rotatingSplash = !PhoneIdiom() || bounds.width == 736.0f || bounds.height == 736.0f;
    const char* storyboard = GetLaunchStoryboardName();
    s.useLaunchScreenFile =
        SystemVersion80OrNewer && storyboard && std::strcmp(storyboard, "LaunchScreen") == 0 && PhoneIdiom();
    // Selects orientation 3 instead of 1 as the fixed one, which happens only with a launch-screen
    // file and no portrait allowed.
    s.landscapeOnlyLaunchScreen = s.useLaunchScreenFile && !PortraitAllowed(s);

    g_Splash = std::make_unique<SplashScreen>(bounds);
    g_Splash->SetContentScaleFactor(plat::Screen::Main().GetScale());
    // For a fixed splash that allows portrait, both landscapes are struck out so the controller
    // refuses to turn to them: a mask of 2 + 8 + 16 = 26 shrinks to 2.
    if (s.rotatingSplash)
    {
        g_Splash->SetAutoresizingMask(plat::kAutoresizingFlexibleWidth | plat::kAutoresizingFlexibleHeight);
        g_Splash->SetAutoresizesSubviews(true);
    }
    else if (PortraitAllowed(s))
        s.landscapeRightAllowed = s.landscapeLeftAllowed = false;
    // With both landscapes allowed only the right one stays, the same side as fixed orientation 3.
    if (s.useLaunchScreenFile && s.landscapeRightAllowed)
        s.landscapeLeftAllowed = false;

    // The controller is handed a plain pointer; g_Splash remains the owner.
    SetView(g_Splash.get());
    SetWantsFullScreenLayout(true);
    if (window)
    {
        window->AddSubview(g_Splash.get());
        window->SetRootViewController(this);
        window->BringSubviewToFront(g_Splash.get());
    }
    // The picture is chosen for the orientation the controller reports. Only afterwards is a fixed
    // splash switched to its own, and its image name has no orientation part anyway.
    int orientation = ControllerOrientation(*this);
    g_Splash->updateOrientation(orientation);
    if (!s.rotatingSplash)
        orientation = FixedOrientation();
    ApplyOrientationToView(*this, *g_Splash, orientation);
    g_Splash->SetShownOrientation(orientation);
    ShowSplashPicture(*g_Splash);
}

bool SplashScreenController::shouldAutorotateToInterfaceOrientation(int orientation) const
{
    switch (orientation)
    {
    case 1:
        return g_Settings.portraitAllowed;
    case 2:
        return g_Settings.upsideDownAllowed;
    case 3:
        return g_Settings.landscapeRightAllowed;
    case 4:
        return g_Settings.landscapeLeftAllowed;
    default:
        return false;
    }
}

bool SplashScreenController::prefersStatusBarHidden() const
{
    return StatusBarHiddenImpl();
}

int SplashScreenController::preferredStatusBarStyle() const
{
    return StatusBarStyleImpl();
}

// Each orientation n is bit 1 << n, so portrait and landscape right together are 2 + 8 = 10. The
// settings read here are already narrowed by create().
int SplashScreenController::supportedInterfaceOrientations() const
{
    return (g_Settings.portraitAllowed ? 2 : 0) | (g_Settings.upsideDownAllowed ? 4 : 0) |
           (g_Settings.landscapeRightAllowed ? 8 : 0) | (g_Settings.landscapeLeftAllowed ? 16 : 0);
}

// Only the picture changes, since a rotating splash is turned along with its window. Once the
// splash view is gone the call does nothing.
void SplashScreenController::willRotateToInterfaceOrientation(int orientation, double)
{
    if (g_Settings.rotatingSplash && g_Splash)
    {
        g_Splash->updateOrientation(orientation);
        g_Splash->SetShownOrientation(orientation);
        ShowSplashPicture(*g_Splash);
    }
}

// Waits until the turn is over, because the correction is computed from the orientation the
// controller then reports.
void SplashScreenController::didRotateFromInterfaceOrientation(int)
{
    if (!g_Settings.rotatingSplash && g_Splash)
    {
        ApplyOrientationToView(*this, *g_Splash, FixedOrientation());
        g_Splash->SetShownOrientation(FixedOrientation());
        ShowSplashPicture(*g_Splash);
    }
}

plat::AffineTransform RotationForOrientation(int orientation)
{
    switch (orientation)
    {
    case 2:
        return plat::AffineTransform::Rotation(3.1415927f);
    case 3:
        return plat::AffineTransform::Rotation(1.5707964f);
    case 4:
        return plat::AffineTransform::Rotation(-1.5707964f);
    default:
        return plat::AffineTransform();
    }
}

// Undoes the first rotation and applies the second: from 3 to 1 is a quarter turn back, and equal
// orientations give no turn.
plat::AffineTransform RotationBetweenOrientations(int from, int to)
{
    return plat::AffineTransform::Concat(RotationForOrientation(from).Inverted(), RotationForOrientation(to));
}

void ApplyOrientationToView(const plat::ViewController& controller, plat::View& view, int orientation)
{
    // From system 8 on the turn is relative to the controller's present orientation; before that
    // it is the full rotation for the wanted one.
    const int current = ControllerOrientation(controller);
    const plat::AffineTransform turn =
        SystemVersion80OrNewer ? RotationBetweenOrientations(current, orientation) : RotationForOrientation(orientation);
    const double w = view.GetBounds().width;
    const double h = view.GetBounds().height;
    // The difference between the old transform and the new one, so it must be taken before
    // SetTransform. Going from upright to a quarter turn, 320x568 becomes 568x320; repeating the
    // same call gives no difference and leaves the size as it is.
    const plat::AffineTransform m = plat::AffineTransform::Concat(view.GetTransform().Inverted(), turn);
    view.SetTransform(turn);
    view.SetBounds({static_cast<float>(std::fabs(w * m.a + h * m.c)), static_cast<float>(std::fabs(w * m.b + h * m.d))});
}

void ShowLaunchSplash(plat::Window* window)
{
    HideLaunchSplash();
    // The answers are the controller class's own (shouldAutorotateToInterfaceOrientation,
    // prefersStatusBarHidden, preferredStatusBarStyle); adding them is recorded once.
    g_Settings.controllerMethodsAdded = true;
    // Set after HideLaunchSplash, which clears it.
    g_SplashWindow = window;
    g_Controller = std::make_unique<SplashScreenController>();
    g_Controller->create(window);
}

// Can be called with no splash up, since each part is checked first. The view is taken out of the
// window before it is destroyed, and the controller goes last.
void HideLaunchSplash()
{
    plat::Compositor::Get().RemoveOverlay(kSplashOverlay);
    if (g_Splash)
    {
        g_Splash->RemoveFromSuperview();
        g_Splash->freeSubviews();
        g_Splash.reset();
    }
    if (g_Controller)
    {
        // The window does not keep a controller that is gone as its root.
        if (g_SplashWindow && g_SplashWindow->GetRootViewController() == g_Controller.get())
            g_SplashWindow->SetRootViewController(nullptr);
        g_Controller.reset();
    }
    g_SplashWindow = nullptr;
}

SplashScreen* GetSplashScreen()
{
    return g_Splash.get();
}

SplashScreenController* GetSplashScreenController()
{
    return g_Controller.get();
}

// Hiding the splash does not reset these, so they keep describing the last one shown.
const LaunchSplashSettings& GetLaunchSplashSettings()
{
    return g_Settings;
}
