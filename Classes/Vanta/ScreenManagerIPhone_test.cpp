/*
 * Exercises the screen record through the calls that the views and the scripts make: requests,
 * size reports, and the orientation answers of view controllers. The record, the hooks and the
 * version flag are process-wide, so each test starts from a new manager and puts back what it
 * changed. Most expectations depend on the order of request and report, because a request becomes
 * the current size when the next report arrives.
 */
#include "Classes/Vanta/ScreenManagerIPhone.h"

#include "Classes/PlayerEntry.h"
#include "Classes/UI/InterfaceOrientation.h"
#include "Classes/UI/VantaView.h"
#include "Classes/UI/ViewHandling.h"
#include "Classes/Vanta/MotionInput.h"
#include "Classes/Vanta/PlatformUtils.h"
#include "Classes/Vanta/TouchInput.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class ScreenManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // CreateIPhoneScreenManager returns early when a manager exists, so an old one has to go
        // first or its state would leak into this test.
        SetScreenManager(nullptr);
        CreateIPhoneScreenManager();
        manager = &GetScreenManager();
    }
    void TearDown() override
    {
        SetScreenManager(nullptr);
        // The record outlives the manager destroyed above and needs its own reset.
        GetIPhoneScreenState() = IPhoneScreenState();
        ViewHandling::Get().Reset();
    }

    // Borrowed from the engine's manager slot; it dangles once TearDown clears that slot.
    ScreenManager* manager = nullptr;
};

TEST_F(ScreenManagerTest, ResolutionRequestFollowsTheOrientationsShape)
{
    struct Case
    {
        int requestedOrientation; // 0: none ever requested
        int currentOrientation;   // reported by the view before the request
        int width, height;
        int expectWidth, expectHeight;
    };
    // In the first row 640 x 960 is tall, so kLandscapeLeft swaps it to 960 x 640; the second row
    // already fits. The autorotation rows take their shape from the current orientation.
    const Case cases[] = {
        {kLandscapeLeft, kPortrait, 640, 960, 960, 640},
        {kLandscapeRight, kPortrait, 960, 640, 960, 640},
        {kPortrait, kLandscapeLeft, 960, 640, 640, 960},
        {kAutoRotation, kLandscapeLeft, 640, 960, 960, 640}, // content landscape
        {kAutoRotation, kPortrait, 960, 640, 640, 960},
        {0, kLandscapeLeft, 640, 960, 640, 960}, // no orientation requested: unchanged
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.requestedOrientation << " " << c.width << "x" << c.height);
        // Clears the size and orientation requested by the previous row.
        GetIPhoneScreenState() = IPhoneScreenState();
        // The landscape values come after the portrait ones, so one comparison tells the two
        // apart.
        bool landscape = c.currentOrientation >= kLandscapeLeft;
        // The reported size agrees with the orientation, so the report does not correct it.
        SetShellSystemResolution(landscape ? 1136 : 640, landscape ? 640 : 1136, c.currentOrientation);
        // The row with 0 makes no call, which leaves the record's requested orientation at its
        // initial 0.
        if (c.requestedOrientation != 0)
            manager->RequestOrientation(c.requestedOrientation);
        manager->RequestResolution(c.width, c.height, true, -1);
        EXPECT_EQ(GetIPhoneScreenState().requestedWidth, c.expectWidth);
        EXPECT_EQ(GetIPhoneScreenState().requestedHeight, c.expectHeight);
    }
}

// An orientation request fits a recorded drawing size to a portrait or landscape
// orientation asked for; AutoRotation leaves it as recorded.
class ScreenManagerOrientationRequestTest : public ScreenManagerTest
{
};

TEST_F(ScreenManagerOrientationRequestTest, ARecordedSizeTakesTheShapeOfTheOrientationItLeadsTo)
{
    struct Case
    {
        int currentOrientation;
        int requestedOrientation;
        int recordedWidth, recordedHeight;
        int expectWidth, expectHeight;
    };
    // The first two rows hold a size that contradicts the current orientation and still keep it,
    // since autorotation names no shape. The next two name one and are swapped; the last already
    // fits.
    const Case cases[] = {
        {kPortrait, kAutoRotation, 960, 640, 960, 640},
        {kLandscapeLeft, kAutoRotation, 640, 960, 640, 960},
        {kPortrait, kLandscapeRight, 640, 960, 960, 640},
        {kLandscapeLeft, kPortraitUpsideDown, 960, 640, 640, 960},
        {kPortrait, kPortrait, 640, 960, 640, 960},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.currentOrientation << " " << c.requestedOrientation);
        GetIPhoneScreenState() = IPhoneScreenState();
        const bool landscape = c.currentOrientation >= kLandscapeLeft;
        SetShellSystemResolution(landscape ? 1136 : 640, landscape ? 640 : 1136, c.currentOrientation);
        IPhoneScreenState& state = GetIPhoneScreenState();
        // Written straight into the record after the report. Done earlier, the report would have
        // turned the first row's 960 x 640 into 640 x 960 before the request under test ran.
        state.requestedWidth = c.recordedWidth;
        state.requestedHeight = c.recordedHeight;
        manager->RequestOrientation(c.requestedOrientation);
        EXPECT_EQ(state.requestedWidth, c.expectWidth);
        EXPECT_EQ(state.requestedHeight, c.expectHeight);
    }
}

TEST_F(ScreenManagerTest, LandscapeLeftRequestGivesTheEngineA960By640Screen)
{
    manager->RequestOrientation(kLandscapeLeft);
    // The orientation is already requested, so this tall size is stored as 960 x 640. It becomes
    // the current size with the report on the next line.
    manager->RequestResolution(640, 960, true, -1);
    SetShellSystemResolution(1136, 640, kLandscapeLeft);
    // The engine sees the requested 960 x 640, not the view's 1136 x 640.
    EXPECT_EQ(manager->GetWidth(), 960);
    EXPECT_EQ(manager->GetHeight(), 640);
    int width = 0, height = 0;
    GetShellRenderingResolution(&width, &height);
    EXPECT_EQ(width, 960);
    EXPECT_EQ(height, 640);
    ScreenResolution current = manager->GetCurrentResolution();
    EXPECT_EQ(current.width, 960);
    EXPECT_EQ(current.refreshRate, 60);

    // Turning the request to portrait swaps it; a request of 0 x 0 clears it and the
    // next report gives the view's size again.
    manager->RequestOrientation(kPortrait);
    // Swapped by the orientation request alone; no size report has come in between.
    EXPECT_EQ(GetIPhoneScreenState().requestedWidth, 640);
    EXPECT_EQ(GetIPhoneScreenState().requestedHeight, 960);
    manager->RequestResolution(0, 0, true, -1);
    SetShellSystemResolution(640, 1136, kPortrait);
    EXPECT_EQ(manager->GetWidth(), 640);
    EXPECT_EQ(manager->GetHeight(), 1136);
}

TEST_F(ScreenManagerTest, ReportedShapeCorrectsTheOrientation)
{
    // The corrections are not symmetric: kPortrait turns into kLandscapeLeft, but kLandscapeLeft
    // turns into kPortraitUpsideDown. An orientation of 0 has no shape to contradict and is kept.
    const int cases[][4] = {
        // width, height, reported, expected
        {1024, 768, kPortrait, kLandscapeLeft},
        {1024, 768, kPortraitUpsideDown, kLandscapeRight},
        {768, 1024, kLandscapeLeft, kPortraitUpsideDown},
        {768, 1024, kLandscapeRight, kPortrait},
        {768, 1024, kPortrait, kPortrait},
        {1024, 768, 0, 0},
    };
    for (const auto& c : cases)
    {
        // Needs no reset between rows, because the orientation is worked out from this report
        // alone.
        SetShellSystemResolution(c[0], c[1], c[2]);
        EXPECT_EQ(manager->GetScreenOrientation(), c[3]) << c[0] << "x" << c[1] << " reported " << c[2];
    }
}

TEST_F(ScreenManagerTest, SleepTimeoutDrivesTheIdleTimerAndDirectOrientationIsRefused)
{
    // -1 is the one value that switches the idle timer off, and it reads back as -1.
    manager->SetSleepTimeout(-1);
    EXPECT_FALSE(IsIdleTimerEnabled());
    EXPECT_EQ(manager->GetSleepTimeout(), -1);
    manager->SetSleepTimeout(30);
    // The 30 is not stored; an enabled idle timer reads back as 15.
    EXPECT_EQ(manager->GetSleepTimeout(), 15);

    SetShellSystemResolution(640, 1136, kPortrait);
    // Created before the refused call so that it catches the message.
    vanta::test::LogCapture log;
    manager->SetScreenOrientation(kLandscapeLeft);
    EXPECT_EQ(log.ConsoleText(), "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    // The refused call left the orientation from the report in place.
    EXPECT_EQ(manager->GetScreenOrientation(), kPortrait);
}

TEST_F(ScreenManagerTest, AutorotationMaskFollowsThePermissionBits)
{
    manager->RequestOrientation(kAutoRotation);
    // A new manager allows no orientation yet, so the mask is empty.
    EXPECT_EQ(SupportedOrientationsImpl(), 0);
    manager->SetAutorotationAllowed(ScreenManager::kAutorotateToLandscapeLeft, true);
    manager->SetAutorotationAllowed(ScreenManager::kAutorotateToLandscapeRight, true);
    // Each orientation adds one bit: 8 for landscape left and 16 for landscape right make 24.
    EXPECT_EQ(SupportedOrientationsImpl(), 24);
    VantaDefaultViewController controller;
    EXPECT_EQ(controller.supportedInterfaceOrientations(), 24);
    manager->SetAutorotationAllowed(ScreenManager::kAutorotateToPortrait, true);
    // Portrait adds 2 to the 24.
    EXPECT_EQ(SupportedOrientationsImpl(), 26);

    manager->RequestOrientation(kLandscapeLeft);
    // A fixed orientation gives its own bit and ignores the three permissions set above.
    EXPECT_EQ(SupportedOrientationsImpl(), 8);
    manager->RequestOrientation(0);
    // With no orientation requested the answer is the portrait bit.
    EXPECT_EQ(SupportedOrientationsImpl(), 2);
}

// Below 6.0 the platform asks the autorotating controller about one orientation.
class LegacyAutorotationTest : public ScreenManagerTest
{
};

TEST_F(LegacyAutorotationTest, TheAnswerFollowsTheRequest)
{
    VantaDefaultViewController controller;
    // True even before any orientation has been requested.
    EXPECT_TRUE(controller.shouldAutorotate());
    manager->RequestOrientation(kAutoRotation);
    // Stays set for all the rows, yet it shows in the autorotation row alone: the fixed requests
    // answer for their own orientation.
    manager->SetAutorotationAllowed(ScreenManager::kAutorotateToLandscapeLeft, true);
    const struct
    {
        int requested;
        bool answers[4]; // interface orientations 1..4
    } cases[] = {
        {kAutoRotation, {false, false, true, false}},
        {kLandscapeRight, {false, false, false, true}},
        {kPortrait, {true, false, false, false}},
        // A request outside 1..5: no interface orientation is the requested one.
        {0, {false, false, false, false}},
    };
    for (const auto& c : cases)
    {
        manager->RequestOrientation(c.requested);
        // Interface orientations count from 1 and the answers from 0, hence the index one lower.
        for (int orientation = 1; orientation <= 4; ++orientation)
            EXPECT_EQ(controller.shouldAutorotateToInterfaceOrientation(orientation), c.answers[orientation - 1])
                << c.requested << " " << orientation;
    }
}

TEST_F(ScreenManagerTest, FixedOrientationInstallsALockedControllerFromSystem8)
{
    manager->RequestOrientation(kLandscapeLeft);
    // The version flag is process-wide, so its value is kept here and put back at the end of the
    // test.
    bool saved = SystemVersion80OrNewer;
    SystemVersion80OrNewer = true;
    auto locked = ViewHandling::Get().createRootViewController();
    // The cast gives null for any other controller type, which makes it a check of the type
    // created.
    auto* lockedController = dynamic_cast<VantaOrientationLockedViewController*>(locked.get());
    ASSERT_NE(lockedController, nullptr);
    EXPECT_EQ(lockedController->supportedInterfaceOrientations(), 8);
    SystemVersion80OrNewer = false;
    auto autorotating = ViewHandling::Get().createRootViewController();
    // Below system 8 the same fixed request gets the autorotating controller, and the request
    // still narrows its mask to 8.
    EXPECT_NE(dynamic_cast<VantaDefaultViewController*>(autorotating.get()), nullptr);
    EXPECT_EQ(autorotating->supportedInterfaceOrientations(), 8);
    SystemVersion80OrNewer = saved;
}

TEST_F(ScreenManagerTest, GameViewReportsItsPixelSizeAndMarksSizeChanges)
{
    // Creating the view is enough to report its size: 320 x 568 points at scale 2 are 640 x 1136
    // pixels.
    VantaView view({320.0f, 568.0f}, 2.0f);
    int width = 0, height = 0;
    GetShellSystemResolution(&width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 1136);
    view.layoutSubviews();
    // A layout with unchanged bounds does not ask for the surface to be made again.
    EXPECT_FALSE(view.needsRecreate());
    // Swapping the sides changes the pixel size, so the next layout marks the view and reports 568
    // x 2 = 1136 as the width.
    view.SetBounds({568.0f, 320.0f});
    view.layoutSubviews();
    EXPECT_TRUE(view.needsRecreate());
    GetShellSystemResolution(&width, &height);
    EXPECT_EQ(width, 1136);
}

using GameViewPixelSizeTest = ScreenManagerTest;

// A scale that is not whole: each pixel size is truncated toward zero (480 x 2.61 is
// 1252.8, reported as 1252), on creation and on a new layout alike.
TEST_F(GameViewPixelSizeTest, AScaleThatIsNotWholeTruncatesThePixelSize)
{
    VantaView odd({320.0f, 480.0f}, 2.61f);
    int width = 0, height = 0;
    GetShellSystemResolution(&width, &height);
    // 320 x 2.61 is 835.2, so the fraction is dropped here as well.
    EXPECT_EQ(width, 835);
    EXPECT_EQ(height, 1252);
    // Changes the width alone; the height has to come out as 1252 again.
    odd.SetBounds({333.0f, 480.0f});
    odd.layoutSubviews();
    GetShellSystemResolution(&width, &height);
    EXPECT_EQ(width, 869) << "333 x 2.61 is 869.13";
    EXPECT_EQ(height, 1252);
}

TEST_F(ScreenManagerTest, KeyboardAndSensorsFollowTheGameViewsOrientation)
{
    InstallDisplayShellHooks();
    EXPECT_EQ(ShellInterfaceOrientation(), kPortrait); // no game view yet
    // The local owns the view and keeps it alive for the checks below.
    std::unique_ptr<plat::View> view = ViewHandling::Get().initVantaView();
    GetShellVantaView()->willRotateTo(kLandscapeLeft);
    EXPECT_EQ(ShellInterfaceOrientation(), kLandscapeLeft);
    ASSERT_NE(GetMotionInputHooks().inputFrameCounter, nullptr);
    // The motion input has to count the same frames as the touch input, so both counters must
    // agree.
    EXPECT_EQ(GetMotionInputHooks().inputFrameCounter(), GetInputFrameCounter());

    // The fixture's TearDown does not cover these process-wide hooks, so they are cleared here
    // before the next test.
    SetInterfaceOrientationSource(nullptr);
    GetMotionInputHooks() = MotionInputHooks();
    GetShellHooks() = ShellHooks();
}
} // namespace
