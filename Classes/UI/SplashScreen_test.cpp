/*
 * Follows the launch splash from the choice of its picture's name to its removal from the window.
 * The fixture writes a temporary bundle, points the main bundle at it and drops the answers kept
 * from the previous one; a test then shows the splash over a window of its own and reads back the
 * settings, the views, the held orientation and the compositor's overlay. The system version
 * flags, screen, device profile, bundle path and shell hooks are shared by the whole process, so
 * each change has to be undone or set anew before the next test. The image names and the
 * orientation transforms are checked without a window.
 */
#include "Classes/UI/SplashScreen.h"

#include "Classes/PlayerEntry.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/ViewHandling.h"
#include "Classes/VantaAppController.h"
#include "Classes/Vanta/PlatformUtils.h"
#include "plat/bundle.h"
#include "plat/compositor.h"
#include "plat/profile.h"
#include "plat/view.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
TEST(SplashScreenTest, LaunchImageNames)
{
    LaunchSplashSettings all;
    all.portraitAllowed = all.upsideDownAllowed = all.landscapeLeftAllowed = all.landscapeRightAllowed = true;
    // The only difference from "all" is the rotating flag, and it alone brings the orientation
    // part into the name: the rows with "all" have no "-Portrait" or "-Landscape".
    LaunchSplashSettings rotating = all;
    rotating.rotatingSplash = true;
    // The parts come in a fixed order: system, orientation, height, scale, then "~ipad" for
    // tablets. The height is the longer side, so 736 x 414 still gives "736h", and 320 x 480
    // phones get none. A 375 x 667 phone keeps "@2x" even at scale 3; the 736-point one is the row
    // with "@3x".
    const struct
    {
        bool phone;
        float width, height, scale;
        bool system70;
        const LaunchSplashSettings& settings;
        int orientation;
        const char* name;
    } cases[] = {
        {true, 320, 568, 2, true, all, 1, "LaunchImage-700-568h@2x"},
        {true, 375, 667, 2, true, all, 1, "LaunchImage-800-667h@2x"},
        {true, 375, 667, 3, true, all, 1, "LaunchImage-800-667h@2x"},
        {true, 414, 736, 3, true, rotating, 1, "LaunchImage-800-Portrait-736h@3x"},
        {true, 736, 414, 3, true, rotating, 3, "LaunchImage-800-Landscape-736h@3x"},
        {true, 320, 480, 2, false, all, 1, "LaunchImage@2x"},
        {true, 320, 480, 1, false, all, 1, "LaunchImage"},
        {false, 1024, 768, 2, true, rotating, 3, "LaunchImage-700-Landscape@2x~ipad"},
        {false, 768, 1024, 1, false, rotating, 1, "LaunchImage-Portrait~ipad"},
    };
    for (const auto& c : cases)
    {
        SplashDevice device{c.phone, c.width, c.height, c.scale, c.system70};
        EXPECT_EQ(LaunchImageName(device, c.settings, c.orientation), c.name) << c.name;
    }
    // Nothing allowed on a rotating device: landscape.
    LaunchSplashSettings none;
    none.rotatingSplash = true;
    // Portrait is the orientation asked for, so the answer shows that the allowed flags decide
    // before the orientation does.
    EXPECT_EQ(SplashOrientationSuffix(none, 1), "-Landscape");
}

// Each test gets its own temporary bundle directory and starts as system 8.1, which is new enough
// for the launch-screen file.
class SplashOverWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Read before any test can call UseBundle, so that TearDown puts back the real path.
        m_Bundle = plat::Bundle::Main().GetPath();
        ComputeSystemVersionFlags("8.1");
        plat::Screen::Reset();
    }
    void TearDown() override
    {
        // The indicator may be a subview of the splash, so it goes first, in the same order as in
        // ViewHandling::releaseViewHierarchy. Both calls do nothing when the test has already
        // cleaned up.
        StopLoadingIndicator();
        HideLaunchSplash();
        plat::Bundle::Main().SetPath(m_Bundle);
        // The storyboard name and the status bar answers are kept after their first reading.
        // Without these resets the next test would still get those of this temporary bundle.
        ResetLaunchStoryboardNameForTests();
        ResetStatusBarCacheForTests();
        plat::Screen::Reset();
    }
    // Makes the temporary directory the main bundle, with the given text as its Info.json. Call it
    // before ShowLaunchSplash, which takes its settings from that file.
    void UseBundle(const std::string& info)
    {
        ASSERT_TRUE(vanta::test::WriteFile(m_Dir.Path() + "/Info.json", info));
        plat::Bundle::Main().SetPath(m_Dir.Path());
        ResetLaunchStoryboardNameForTests();
        ResetStatusBarCacheForTests();
    }
    // A picture of that size in the bundle.
    void WritePicture(const std::string& name, int width, int height)
    {
        plat::Image picture;
        picture.width = width;
        picture.height = height;
        // Four bytes a pixel: a 4 x 8 picture takes 128 bytes, each with the value 128. The tests
        // tell pictures apart by their size, not by their colour.
        picture.rgba.assign(static_cast<size_t>(width * height * 4), 128);
        std::string error;
        ASSERT_TRUE(plat::WritePng(m_Dir.Path() + "/" + name + ".png", picture, error)) << error;
    }

    vanta::test::TempDir m_Dir;
    std::string m_Bundle;
};

// Both landscape orientations are listed but only landscape right survives: with the launch-screen
// file on a phone that allows no portrait, the splash is fixed to one orientation and the left
// flag is cleared.
TEST_F(SplashOverWindowTest, ALandscapeOnlyPhoneWithALaunchScreenIsHeldInLandscapeRight)
{
    UseBundle(R"({"UILaunchStoryboardName": "LaunchScreen",
                  "UISupportedInterfaceOrientations": ["UIInterfaceOrientationLandscapeLeft",
                                                       "UIInterfaceOrientationLandscapeRight"]})");
    // The width of 4 is what identifies this picture when GetShownImage is checked below.
    WritePicture("LaunchScreen", 4, 8);
    plat::Window window(&plat::Screen::Main());
    ShowLaunchSplash(&window);
    const LaunchSplashSettings& settings = GetLaunchSplashSettings();
    EXPECT_TRUE(settings.controllerMethodsAdded);
    EXPECT_TRUE(settings.useLaunchScreenFile);
    EXPECT_TRUE(settings.landscapeOnlyLaunchScreen);
    EXPECT_TRUE(settings.landscapeRightAllowed);
    EXPECT_FALSE(settings.landscapeLeftAllowed);
    ASSERT_NE(GetSplashScreenController(), nullptr);
    // The mask has the bit 1 << orientation, so landscape right alone is 1 << 3 = 8.
    EXPECT_EQ(GetSplashScreenController()->supportedInterfaceOrientations(), 8);
    SplashScreen* splash = GetSplashScreen();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->ShowsLaunchScreenFile());
    // The launch-screen file's view, a subview of the splash, shows its picture; no
    // launch image is used.
    plat::View* launchScreen = splash->GetLaunchScreenView();
    ASSERT_NE(launchScreen, nullptr);
    EXPECT_EQ(launchScreen->GetSuperview(), splash);
    EXPECT_EQ(splash->GetImageView(), nullptr);
    ASSERT_NE(splash->GetShownImage(), nullptr);
    EXPECT_EQ(splash->GetShownImage()->width, 4);
    EXPECT_TRUE(plat::Compositor::Get().HasOverlay("splash"));
    // Laid out, it covers the splash (held in landscape: 568 x 320).
    window.LayoutIfNeeded();
    EXPECT_EQ(launchScreen->GetFrame(), (plat::Rect{0.0f, 0.0f, 568.0f, 320.0f}));
    // It is loaded once.
    splash->updateOrientation(1);
    EXPECT_EQ(splash->GetLaunchScreenView(), launchScreen);
    EXPECT_EQ(splash->GetSubviews().size(), 1u);
    EXPECT_TRUE(GetSplashScreenController()->WantsFullScreenLayout());
    EXPECT_EQ(splash->GetShownOrientation(), 3);
    EXPECT_EQ(window.GetRootViewController(), GetSplashScreenController());
    // A rotation turns it back to its one orientation.
    GetSplashScreenController()->didRotateFromInterfaceOrientation(4);
    EXPECT_EQ(splash->GetShownOrientation(), 3);
    HideLaunchSplash();
    EXPECT_EQ(GetSplashScreen(), nullptr);
    EXPECT_EQ(window.GetRootViewController(), nullptr);
    EXPECT_TRUE(window.GetSubviews().empty());
    EXPECT_FALSE(plat::Compositor::Get().HasOverlay("splash"));
    // A second call with nothing up must be harmless, since TearDown makes one after every test of
    // this fixture.
    HideLaunchSplash();
}

// A tablet without a launch storyboard uses launch images, and a rotation exchanges the picture
// inside the one image view instead of building a new view.
TEST_F(SplashOverWindowTest, ARotatingSplashSwapsTheImageOfItsImageView)
{
    UseBundle(R"({"UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait",
                                                       "UIInterfaceOrientationLandscapeLeft"]})");
    // A 768 x 1024 tablet at scale 2 on 8.1 rotates its splash.
    const plat::DeviceProfile saved = plat::CurrentProfile();
    plat::DeviceProfile tablet = saved;
    tablet.idiom = "tablet";
    tablet.mainScreen = {768, 1024, 2.0f, 2.0f};
    tablet.orientation = 1;
    plat::SetCurrentProfile(tablet);
    // The window below is built on the main screen, so the tablet's profile and this reset have to
    // come before it.
    plat::Screen::Reset();
    // The portrait picture is 6 wide and the landscape one 8, so the width alone tells which of
    // them is loaded.
    WritePicture("LaunchImage-700-Portrait@2x~ipad", 6, 8);
    WritePicture("LaunchImage-700-Landscape@2x~ipad", 8, 6);
    plat::Window window(&plat::Screen::Main());
    ShowLaunchSplash(&window);
    SplashScreen* splash = GetSplashScreen();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(GetLaunchSplashSettings().rotatingSplash);
    // 18 is 2 + 16, flexible width and flexible height in UIKit's mask: the splash grows and
    // shrinks with its window.
    EXPECT_EQ(splash->GetAutoresizingMask(), 18);
    EXPECT_TRUE(splash->GetAutoresizesSubviews());
    plat::ImageView* imageView = splash->GetImageView();
    ASSERT_NE(imageView, nullptr);
    EXPECT_EQ(imageView->GetSuperview(), splash);
    EXPECT_EQ(splash->GetLaunchScreenView(), nullptr);
    ASSERT_NE(imageView->GetImage(), nullptr);
    EXPECT_EQ(imageView->GetImage()->width, 6);
    window.LayoutIfNeeded();
    EXPECT_EQ(imageView->GetFrame(), (plat::Rect{0.0f, 0.0f, 768.0f, 1024.0f}));

    // Turning to landscape: the same image view takes the landscape image.
    GetSplashScreenController()->willRotateToInterfaceOrientation(3, 0.0);
    EXPECT_EQ(splash->GetImageView(), imageView);
    ASSERT_NE(imageView->GetImage(), nullptr);
    EXPECT_EQ(imageView->GetImage()->width, 8);
    EXPECT_EQ(splash->GetShownImage(), imageView->GetImage());
    // The splash takes the landscape bounds: its image view follows.
    splash->SetBounds({1024.0f, 768.0f});
    window.LayoutIfNeeded();
    EXPECT_EQ(imageView->GetFrame(), (plat::Rect{0.0f, 0.0f, 1024.0f, 768.0f}));

    // Letting the picture go leaves the image view in place, which is why its pointer can still be
    // read on the next line.
    splash->unloadImage();
    EXPECT_EQ(imageView->GetImage(), nullptr);
    EXPECT_EQ(splash->GetShownImage(), nullptr);
    splash->unloadImage(); // nothing held: nothing to do
    // This frees the image view, so the local pointer to it must not be used from here on; the
    // checks below go through the splash.
    splash->freeSubviews();
    EXPECT_EQ(splash->GetImageView(), nullptr);
    EXPECT_TRUE(splash->GetSubviews().empty());
    splash->layoutSubviews(); // neither view: nothing happens
    HideLaunchSplash();
    // TearDown resets the screen after this, so the next test's screen is not left with the
    // tablet's profile.
    plat::SetCurrentProfile(saved);
}

// The bundle allows landscape left too, but a phone of this size has a fixed splash. Portrait
// wins, and the mask is 1 << 1 = 2.
TEST_F(SplashOverWindowTest, APortraitPhoneShowsItsLaunchImageAndNoLandscape)
{
    UseBundle(R"({"UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait",
                                                       "UIInterfaceOrientationLandscapeLeft"]})");
    plat::Window window(&plat::Screen::Main());
    ShowLaunchSplash(&window);
    EXPECT_FALSE(GetLaunchSplashSettings().useLaunchScreenFile);
    EXPECT_EQ(GetSplashScreenController()->supportedInterfaceOrientations(), 2);
    // The default profile: a 320x568 phone at scale 2 on 8.1; the image is missing.
    EXPECT_EQ(GetSplashScreen()->GetImageName(), "LaunchImage-700-568h@2x");
    // The name is worked out whether or not the file exists; only the path shows that nothing was
    // found.
    EXPECT_EQ(GetSplashScreen()->GetImagePath(), "");
    // Its image view shows nothing, and nothing is drawn over the screen.
    ASSERT_NE(GetSplashScreen()->GetImageView(), nullptr);
    EXPECT_EQ(GetSplashScreen()->GetImageView()->GetImage(), nullptr);
    EXPECT_FALSE(plat::Compositor::Get().HasOverlay("splash"));
    EXPECT_EQ(GetSplashScreen()->GetShownOrientation(), 1);
    // Hidden while its window is still there.
    HideLaunchSplash();
}

// The indicator is a single object for the process: a negative style creates none, and a second
// start while one exists changes neither the object nor its style.
TEST_F(SplashOverWindowTest, TheIndicatorNeedsAStyleAndStaysSingle)
{
    plat::View parent({320.0f, 568.0f});
    StartLoadingIndicator(&parent, -1);
    EXPECT_EQ(GetActivityIndicator(), nullptr);
    StartLoadingIndicator(&parent, 2);
    ActivityIndicator* first = GetActivityIndicator();
    ASSERT_NE(first, nullptr);
    // Style 0 is a valid style, so the refusal here comes from the indicator that is already there
    // and not from the number.
    StartLoadingIndicator(&parent, 0);
    EXPECT_EQ(GetActivityIndicator(), first);
    EXPECT_EQ(first->GetStyle(), 2);
    EXPECT_TRUE(first->IsAnimating());
    // It is a subview of its parent, centred there by the layout pass.
    EXPECT_EQ(first->GetSuperview(), &parent);
    EXPECT_EQ(parent.GetSubviews(), (std::vector<plat::View*>{first}));
    parent.LayoutIfNeeded();
    // Half of the parent's 320 x 568.
    EXPECT_EQ(first->CenterX(), 160.0f);
    EXPECT_EQ(first->CenterY(), 284.0f);
    StopLoadingIndicator();
    EXPECT_EQ(GetActivityIndicator(), nullptr);
    EXPECT_TRUE(parent.GetSubviews().empty());
    StopLoadingIndicator();
    // A parent that goes first: the indicator is centred at the origin.
    {
        // The parent is destroyed at the end of this block while the indicator lives on, so the
        // parent does not own it and the indicator must cope with having none.
        plat::View shortLived({100.0f, 100.0f});
        StartLoadingIndicator(&shortLived, 1);
    }
    ASSERT_NE(GetActivityIndicator(), nullptr);
    // Called directly, since no parent is left whose layout pass would reach it.
    GetActivityIndicator()->layoutSubviews();
    EXPECT_EQ(GetActivityIndicator()->CenterX(), 0.0f);
    StopLoadingIndicator();
}

// A rotation by an angle has a = d = cosine, b = sine and c = -sine, so two numbers in a row give
// all four checks. The values 0 and 7 are outside 1 to 4 and give the identity.
TEST(SplashTransformTest, RotationsByOrientation)
{
    const struct
    {
        int orientation;
        double a, b;
    } cases[] = {{1, 1.0, 0.0}, {2, -1.0, 0.0}, {3, 0.0, 1.0}, {4, 0.0, -1.0}, {0, 1.0, 0.0}, {7, 1.0, 0.0}};
    for (const auto& c : cases)
    {
        plat::AffineTransform t = RotationForOrientation(c.orientation);
        EXPECT_NEAR(t.a, c.a, 1e-6) << c.orientation;
        EXPECT_NEAR(t.b, c.b, 1e-6) << c.orientation;
        EXPECT_NEAR(t.c, -c.b, 1e-6) << c.orientation;
        EXPECT_NEAR(t.d, c.a, 1e-6) << c.orientation;
    }
    // From landscape left to portrait: a quarter turn back.
    plat::AffineTransform between = RotationBetweenOrientations(3, 1);
    // The angle is the target's less the start's: 0 - pi/2 = -pi/2, with cosine 0 and sine -1.
    EXPECT_NEAR(between.a, 0.0, 1e-6);
    EXPECT_NEAR(between.b, -1.0, 1e-6);
    between = RotationBetweenOrientations(4, 4);
    EXPECT_NEAR(between.a, 1.0, 1e-6);
    EXPECT_NEAR(between.b, 0.0, 1e-6);
}

// The bounds are swapped exactly when the view is turned by a quarter. On 8.1 with the interface
// at 3, target 1 needs -pi/2, so 568 x 320 becomes 320 x 568; on 7.1 the same target has the
// identity as its own rotation and the size stays.
TEST(SplashTransformTest, ApplyingAnOrientationTurnsTheViewAndSwapsItsBounds)
{
    const struct
    {
        const char* system;
        int interfaceOrientation;
        int target;
        float width, height; // the bounds after
        double b;            // the transform's sine
    } cases[] = {
        // 8.0 and newer: relative to the interface orientation.
        {"8.1", 3, 1, 320.0f, 568.0f, -1.0},
        {"8.1", 3, 3, 568.0f, 320.0f, 0.0},
        {"8.1", 1, 4, 320.0f, 568.0f, -1.0},
        // Older systems: the orientation's own rotation.
        {"7.1", 3, 1, 568.0f, 320.0f, 0.0},
        {"7.1", 3, 3, 320.0f, 568.0f, 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.system) + " " + std::to_string(c.interfaceOrientation) + " to " +
                     std::to_string(c.target));
        // The system decides which of the two rules applies, so the flags are computed anew for
        // each row and set back to 8.1 after the loop.
        ComputeSystemVersionFlags(c.system);
        plat::ViewController controller;
        controller.SetInterfaceOrientation(c.interfaceOrientation);
        // Each row starts from a fresh landscape view with no transform; otherwise the swap of one
        // row would carry over into the next.
        plat::View view({568.0f, 320.0f});
        ApplyOrientationToView(controller, view, c.target);
        EXPECT_FLOAT_EQ(view.GetBounds().width, c.width);
        EXPECT_FLOAT_EQ(view.GetBounds().height, c.height);
        EXPECT_NEAR(view.GetTransform().b, c.b, 1e-6);
        // Applied again, it stays as it is.
        ApplyOrientationToView(controller, view, c.target);
        EXPECT_FLOAT_EQ(view.GetBounds().width, c.width);
        EXPECT_FLOAT_EQ(view.GetBounds().height, c.height);
    }
    ComputeSystemVersionFlags("8.1");
}

TEST_F(SplashOverWindowTest, BelowSixTheSplashAnswersEachOrientationAndShowsTheGamesStatusBar)
{
    UseBundle(R"({"UISupportedInterfaceOrientations": ["UIInterfaceOrientationPortrait",
                                                       "UIInterfaceOrientationPortraitUpsideDown",
                                                       "UIInterfaceOrientationLandscapeRight"],
                  "UIStatusBarHidden": false, "UIStatusBarStyle": "UIStatusBarStyleBlackOpaque"})");
    const plat::DeviceProfile saved = plat::CurrentProfile();
    plat::DeviceProfile old = saved;
    // The profile and the version flags hold the system version separately, so both are set to
    // 5.1.
    old.systemVersion = "5.1";
    plat::SetCurrentProfile(old);
    ComputeSystemVersionFlags("5.1");
    plat::Window window(&plat::Screen::Main());
    window.MakeKeyAndVisible();
    ShowLaunchSplash(&window);
    SplashScreenController* controller = GetSplashScreenController();
    ASSERT_NE(controller, nullptr);
    // A fixed portrait splash: the landscape flag is cleared.
    const bool expected[] = {false, true, true, false, false, false};
    for (int orientation = 0; orientation <= 5; ++orientation)
        EXPECT_EQ(controller->shouldAutorotateToInterfaceOrientation(orientation), expected[orientation]) << orientation;
    // The platform asks that question below 6.0.
    plat::SetDeviceOrientation(2);
    EXPECT_EQ(controller->GetInterfaceOrientation(), 2);
    // The refused turn leaves the controller at 2, the last orientation it accepted.
    plat::SetDeviceOrientation(3);
    EXPECT_EQ(controller->GetInterfaceOrientation(), 2);
    // The device orientation outlives this test, so it goes back to portrait.
    plat::SetDeviceOrientation(1);
    EXPECT_FALSE(controller->prefersStatusBarHidden());
    EXPECT_EQ(controller->preferredStatusBarStyle(), 1);
    HideLaunchSplash();
    plat::SetCurrentProfile(saved);
}

// Destroying the application controller must run the release hook, which takes down the indicator
// and the splash although the game UI was never shown.
TEST_F(SplashOverWindowTest, TheApplicationControllersEndRemovesTheLaunchScreenAndItsIndicator)
{
    ShellHooks saved = GetShellHooks();
    // Emptied first, so that the release is the only hook the controller can run here.
    GetShellHooks() = ShellHooks{};
    // The view code's release, as the process entry installs it.
    GetShellHooks().releaseViewHierarchy = [] { ViewHandling::Get().releaseViewHierarchy(); };

    // Declared outside the block so that it outlives the controller and can be checked for
    // leftover views.
    plat::Window window(&plat::Screen::Main());
    {
        VantaAppController controller;
        ShowLaunchSplash(&window);
        // The splash is the indicator's parent, as in createViewHierarchy.
        StartLoadingIndicator(GetSplashScreen(), 0);
        ASSERT_NE(GetActivityIndicator(), nullptr);
    }
    EXPECT_EQ(GetActivityIndicator(), nullptr);
    EXPECT_EQ(GetSplashScreen(), nullptr);
    EXPECT_EQ(window.GetRootViewController(), nullptr);
    EXPECT_TRUE(window.GetSubviews().empty());
    GetShellHooks() = saved;
}
} // namespace
