#pragma once
// The launch splash: from the view hierarchy's creation until the game UI first shows,
// the window shows the bundle's launch image for the device, screen, scale and
// orientation, or the launch-screen file (the interface file "LaunchScreen", which
// the host keeps as LaunchScreen.png in the bundle) on phones of system 8.0 or newer
// whose launch storyboard is "LaunchScreen". Its controller
// reports the orientations of the bundle's information; tablets and 736-point phones
// rotate the splash and swap its image, other phones keep it in one orientation. The
// compositor draws the picture the splash view shows over the screen while it is up.
#include "plat/view.h"

#include <memory>
#include <string>

struct LaunchSplashSettings
{
    bool portraitAllowed = false;
    bool upsideDownAllowed = false;
    bool landscapeRightAllowed = false;
    bool landscapeLeftAllowed = false;
    bool rotatingSplash = false;
    bool useLaunchScreenFile = false;
    bool landscapeOnlyLaunchScreen = false;
    // The controller's extra answers (the legacy autorotation one, which the platform
    // asks only below 6.0, and the status bar ones) were added: once per process.
    bool controllerMethodsAdded = false;
};

// What the launch image's name depends on.
struct SplashDevice
{
    bool phoneIdiom = true;
    float width = 320.0f, height = 568.0f; // main screen bounds, points
    float scale = 2.0f;
    bool system70OrNewer = true;
};

// "-Portrait", "-Landscape" or nothing, for an orientation 1..4.
std::string SplashOrientationSuffix(const LaunchSplashSettings& settings, int orientation);
// The launch image's resource name (without ".png").
std::string LaunchImageName(const SplashDevice& device, const LaunchSplashSettings& settings, int orientation);

// The splash view (an image view): it holds the launch image in an image view of its
// own, or the launch-screen file's view, laid out over its bounds.
class SplashScreen : public plat::ImageView
{
public:
    explicit SplashScreen(plat::Size bounds) : plat::ImageView(bounds) {}
    ~SplashScreen() override;
    // Chooses the picture for the orientation: the launch-screen file once, or the
    // launch image of that orientation.
    void updateOrientation(int orientation);
    // The launch-screen view, else the image view, takes the splash's bounds.
    void layoutSubviews() override;
    // The image view lets its picture go.
    void unloadImage();
    // Takes the image view and the launch-screen view out and frees them.
    void freeSubviews();

    plat::ImageView* GetImageView() const { return m_ImageView.get(); }
    plat::View* GetLaunchScreenView() const { return m_XibView.get(); }
    // The picture the splash shows: the launch-screen view's, else the image view's;
    // null when it shows none.
    std::shared_ptr<const plat::Image> GetShownImage() const;
    // The launch image file found: its path, empty when the bundle has no such file.
    const std::string& GetImagePath() const { return m_ImagePath; }
    const std::string& GetImageName() const { return m_ImageName; }
    bool ShowsLaunchScreenFile() const { return m_XibView != nullptr; }
    // The orientation the splash is held in (turned by a transform on fixed splashes).
    int GetShownOrientation() const { return m_ShownOrientation; }
    void SetShownOrientation(int orientation) { m_ShownOrientation = orientation; }

private:
    std::unique_ptr<plat::ImageView> m_ImageView;
    std::unique_ptr<plat::View> m_XibView;
    std::string m_ImagePath;
    std::string m_ImageName;
    int m_ShownOrientation = 1;
};

class SplashScreenController : public plat::ViewController
{
public:
    void create(plat::Window* window);
    bool shouldAutorotate() const override { return true; }
    int supportedInterfaceOrientations() const override;
    // Systems below 6.0: the allowed flag of the orientation (1 portrait, 2 upside
    // down, 3 landscape right, 4 landscape left), NO for anything else.
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override;
    // The status bar as the game's controllers show it (the bundle's information).
    bool prefersStatusBarHidden() const;
    int preferredStatusBarStyle() const;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int orientation) override;
};

// Orientation transforms: a rotation by pi for 2, pi/2 for 3, -pi/2 for 4, the
// identity otherwise; from one orientation to another.
plat::AffineTransform RotationForOrientation(int orientation);
plat::AffineTransform RotationBetweenOrientations(int from, int to);
// Turns the view so that it shows in the orientation whatever the controller's
// interface orientation, with its bounds swapped to match.
void ApplyOrientationToView(const plat::ViewController& controller, plat::View& view, int orientation);

// Creates the controller and the splash over the window.
void ShowLaunchSplash(plat::Window* window);
// Removes and frees both; nothing when none is up.
void HideLaunchSplash();
SplashScreen* GetSplashScreen();
SplashScreenController* GetSplashScreenController();
const LaunchSplashSettings& GetLaunchSplashSettings();
