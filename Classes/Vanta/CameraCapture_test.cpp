// Camera capture over the platform's capture devices: preset and frame-rate choice,
// frames through the sampler to the camera texture's hook, the upside-down read and
// the rotation table.
#include "Classes/Vanta/CameraCapture.h"

#include "Classes/PlayerEntry.h"
#include "Classes/VantaAppController.h"
#include "plat/clock.h"
#include "runtime/audio/VideoTexture.h"
#include "plat/media.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "plat/sandbox.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
struct Arrival
{
    uintptr_t texture;
    void* userData;
};
// Global because the hook is a plain function pointer and cannot carry a reference to the fixture;
// SetUp empties it for each test.
std::vector<Arrival> g_Arrivals;

void RecordArrival(uintptr_t texture, void* userData)
{
    g_Arrivals.push_back({texture, userData});
}

// Devices, queue, hook, home directory and selected API are all process-wide, so the fixture
// resets or restores each of them around a test.
class CameraCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedHome = plat::GetHomeDirectory();
        plat::SetHomeDirectory(m_Home.Path());
        m_SavedFlag = ShellModernUIFlag;
        m_SavedApi = VantaSelectedRenderingAPI();
        ShellModernUIFlag = false;
        SetSelectedRenderingAPIForTests(apiOpenGLES2);
        plat::CaptureDevices::Get().Reset();
        plat::MainQueue::Get().Clear();
        g_Arrivals.clear();
        SetWebCamFrameArrivedHook(&RecordArrival);
    }
    void TearDown() override
    {
        SetWebCamFrameArrivedHook(nullptr);
        plat::MainQueue::Get().Clear();
        plat::CaptureDevices::Get().Reset();
        ShellModernUIFlag = m_SavedFlag;
        SetSelectedRenderingAPIForTests(m_SavedApi);
        plat::SetHomeDirectory(m_SavedHome);
    }
    // The log lies under the home directory, which SetUp points at a fresh temporary one, so a
    // test sees only its own lines and an empty string when nothing was logged.
    std::string SystemLog() const { return vanta::test::ReadFile(m_Home.Path() + "/Library/Logs/system.log"); }

    vanta::test::TempDir m_Home;
    std::string m_SavedHome;
    bool m_SavedFlag = false;
    int m_SavedApi = 0;
};

// Adds nothing to the fixture; it only puts its test in a suite of its own name.
class CameraOutputSettingsTest : public CameraCaptureTest
{
};

TEST_F(CameraCaptureTest, PresetsFollowTheWidthOnly)
{
    CameraCaptureController controller;
    // Needed before any pick, since presets are checked against the session that initCapture
    // makes.
    ASSERT_TRUE(controller.initCapture(plat::CaptureDevices::Get().Devices()[0], 640, 480, 30.0f));
    const struct
    {
        int width, height;
        const char* preset;
    } cases[] = {
        {496, 0, plat::kCapturePreset352x288}, // as far from 352 as from 640: the earlier row
        {2000, 0, plat::kCapturePreset1920x1080},
        {0, 0, plat::kCapturePreset352x288},
        {640, 1080, plat::kCapturePreset640x480},
        {640, 10, plat::kCapturePreset640x480},
        {1300, 2000, plat::kCapturePreset1280x720},
    };
    // The heights are deliberately at odds with the widths: 640 picks the same preset with height
    // 1080 as with 10. Width 2000, beyond every row, takes the nearest, 1920.
    for (const auto& c : cases)
        EXPECT_EQ(controller.pickPresetFromWidth(c.width, c.height), c.preset) << c.width << "x" << c.height;
    EXPECT_EQ(SystemLog(), "");
    // A session that can use none of the four: the high preset, logged, and capture goes on.
    plat::CaptureDevices::Get().Devices()[0]->presets = {plat::kCapturePresetHigh};
    // The session is asked again on each call, so the device's shortened preset list takes effect
    // without a new initCapture.
    EXPECT_EQ(controller.pickPresetFromWidth(640, 480), plat::kCapturePresetHigh);
    EXPECT_NE(SystemLog().find("Cannot pick capture preset"), std::string::npos) << SystemLog();
}

TEST_F(CameraCaptureTest, FrameRateRangesAreReplacedOnlyWhenStrictlyCloser)
{
    std::shared_ptr<plat::CaptureDevice> device = plat::CaptureDevices::Get().Devices()[0];
    CameraCaptureController controller;
    ASSERT_TRUE(controller.initCapture(device, 640, 480, 30.0f));
    // Ranges 2-30 and 1-60: 30 fits both (the first stays), 120 is nearer 60.
    EXPECT_EQ(controller.pickFrameRateRange(30.0f), &device->frameRateRanges[0]);
    EXPECT_EQ(controller.pickFrameRateRange(120.0f), &device->frameRateRanges[1]);
    // Clamping 0.5 gives 2 in the first range (1.5 away) and 1 in the second (0.5 away).
    EXPECT_EQ(controller.pickFrameRateRange(0.5f), &device->frameRateRanges[1]);
    // The chosen range's durations went to the device at creation.
    EXPECT_EQ(device->activeMinFrameDuration.timescale, 30000);
    // The shortest duration comes from the highest rate and the longest from the lowest, so 30 and
    // 2 appear as timescales 30000 and 2000.
    EXPECT_EQ(device->activeMaxFrameDuration.timescale, 2000);

    // Without an active format: the output's minimum duration, the rate truncated.
    device->hasActiveFormat = false;
    CameraCaptureController older;
    ASSERT_TRUE(older.initCapture(device, 640, 480, 24.9f));
    // This null is what sends initCapture to the session's minimum duration instead of the
    // device's limits.
    EXPECT_EQ(older.pickFrameRateRange(24.9f), nullptr);
    ASSERT_NE(older.captureSession(), nullptr);
    EXPECT_EQ(older.captureSession()->MinFrameDuration().value, 1);
    // 24.9 loses its fraction in the cast, giving a duration of 1/24 s.
    EXPECT_EQ(older.captureSession()->MinFrameDuration().timescale, 24);
}

TEST_F(CameraOutputSettingsTest, TheOutputDropsLateFramesAndAsksForBGRA)
{
    CameraCaptureController controller;
    ASSERT_TRUE(controller.initCapture(plat::CaptureDevices::Get().Devices()[0], 640, 480, 30.0f));
    plat::CaptureSession* session = controller.captureSession();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->AlwaysDiscardsLateVideoFrames());
    EXPECT_EQ(session->VideoPixelFormat(), plat::kPixelFormat32BGRA);

    // Three frames late: one arrives when late frames are dropped, three when kept.
    int frames = 0;
    // Takes the place of the controller's own handler, so frames are only counted and no texture
    // is made; this test therefore starts no GL context.
    session->SetFrameHandler([&](const plat::SampleBuffer&) { ++frames; });
    for (bool discard : {true, false})
    {
        SCOPED_TRACE(discard);
        frames = 0;
        session->SetAlwaysDiscardsLateVideoFrames(discard);
        session->StartRunning();
        // The first post sets the starting point of the timing. Whatever it delivers is drained
        // and the count cleared, so only the late frames are measured.
        session->PostDueFrames(100.0);
        plat::MainQueue::Get().Drain();
        frames = 0;
        // Three frame periods at 30 per second, plus a hair so that rounding cannot leave the
        // third frame just short of due.
        session->PostDueFrames(100.0 + 3.0 / 30.0 + 1e-6);
        plat::MainQueue::Get().Drain();
        EXPECT_EQ(frames, discard ? 1 : 3);
        // Stopped so that the second pass begins a new run at time 100 again.
        session->StopRunning();
    }
}

TEST_F(CameraCaptureTest, FramesReachTheCameraTextureAndReadBackUpsideDown)
{
    // The fixture selects OpenGL ES 2, so turning frames into textures needs a live GL context.
    vanta::test::HeadlessGLES gles;
    ASSERT_TRUE(gles.Start());
    std::vector<std::string> names;
    // A lambda without captures converts to the plain callback pointer, so the list travels
    // through the user data.
    VantaCameraCaptureListDevices(&names, [](void* user, const char* name, bool front) {
        static_cast<std::vector<std::string>*>(user)->push_back(std::string(name) + (front ? " front" : " back"));
    });
    EXPECT_EQ(names, (std::vector<std::string>{"Back Camera back", "Front Camera front"}));

    int user = 0;
    void* capture = VantaCameraCaptureCreate(0, 352, 288, 30, &user);
    ASSERT_NE(capture, nullptr);
    // Starting at -1 shows that the zeros below were really written.
    int width = -1, height = -1;
    VantaCameraCaptureFrameSize(capture, &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_FALSE(VantaCameraCaptureIsMirrored(capture));
    uint8_t untouched = 0xAB;
    // 0 x 0 matches the size before any frame, so the size check passes and the call returns
    // without writing a byte.
    VantaCameraCaptureReadToMemory(capture, &untouched, 0, 0);
    EXPECT_EQ(untouched, 0xAB);

    // Running: a frame per frame duration of virtual time, on the main queue.
    plat::Clock::SetMode(plat::Clock::Mode::Virtual);
    VantaCameraCaptureStart(capture);
    for (int pass = 0; pass < 4; ++pass)
    {
        plat::CaptureSession::PostDueFramesOfAll(plat::Clock::GetMonotonicSeconds());
        // Frames reach the handler through the main queue, so nothing arrives until it is drained.
        plat::MainQueue::Get().Drain();
        plat::Clock::AdvanceRefreshes(1);
    }
    // 4 refreshes at 60 Hz and a frame every 1/30 s: frames at the first and third.
    ASSERT_EQ(g_Arrivals.size(), 2u);
    EXPECT_NE(g_Arrivals[0].texture, 0u);
    EXPECT_EQ(g_Arrivals[0].userData, &user);
    VantaCameraCaptureFrameSize(capture, &width, &height);
    EXPECT_EQ(width, 352);
    EXPECT_EQ(height, 288);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    VantaCameraCaptureReadToMemory(capture, pixels.data(), width, height);
    // The frame's first row (frame number 1 in its first pixel's blue byte) comes last.
    const size_t lastRow = static_cast<size_t>(height - 1) * static_cast<size_t>(width) * 4u;
    // Row 287 of 352 pixels begins at byte 287 * 352 * 4 = 404096.
    EXPECT_EQ(pixels[lastRow], 1);
    EXPECT_EQ(pixels[lastRow + 3], 255);
    EXPECT_EQ(pixels[0], 255); // a white bar's blue byte, first pixel of the bottom row

    // Paused: no more frames, the last one kept.
    VantaCameraCapturePause(capture);
    // A full second on, many frames would be due if the session were still running.
    plat::CaptureSession::PostDueFramesOfAll(plat::Clock::GetMonotonicSeconds() + 1.0);
    plat::MainQueue::Get().Drain();
    EXPECT_EQ(g_Arrivals.size(), 2u);
    VantaCameraCaptureFrameSize(capture, &width, &height);
    EXPECT_EQ(width, 352);
    VantaCameraCaptureDestroy(capture);
}

// The engine's camera texture over the shell's synthetic camera, through the hooks the
// shell installs: frames arrive, the texture updates and reads the picture back.
TEST_F(CameraCaptureTest, TheCameraTextureTakesTheSyntheticCamerasFrames)
{
    vanta::test::HeadlessGLES gles;
    ASSERT_TRUE(gles.Start());
    // Replaces the fixture's recording hook, so frames go to the camera texture and not to
    // g_Arrivals.
    InstallWebCamCaptureHooks();
    auto texture = std::make_unique<WebCamTexture>(kMemTexture, 0);
    texture->deviceName = "Front Camera";
    texture->requestedWidth = 352;
    texture->requestedHeight = 288;
    plat::Clock::SetMode(plat::Clock::Mode::Virtual);
    texture->Play();
    ASSERT_TRUE(texture->IsCaptureStarted());
    // Two refreshes at 60 Hz cover a single frame at 30 per second, due in the first pass.
    for (int pass = 0; pass < 2; ++pass)
    {
        plat::CaptureSession::PostDueFramesOfAll(plat::Clock::GetMonotonicSeconds());
        plat::MainQueue::Get().Drain();
        plat::Clock::AdvanceRefreshes(1);
    }
    // Frames only arrive through the hook; this call is what makes the texture take the newest
    // one.
    UpdateAllVideoTextures();
    EXPECT_TRUE(texture->updatedThisFrame);
    EXPECT_EQ(texture->GetDataWidth(), 352);
    EXPECT_EQ(texture->GetDataHeight(), 288);
    const uint32_t* image = texture->GetImage();
    ASSERT_NE(image, nullptr);
    // The top byte of the 32-bit pixel is its alpha.
    EXPECT_EQ(image[0] >> 24, 255u); // opaque
    UpdateAllVideoTextures();
    // No frame came in between the two updates, so the second finds nothing new.
    EXPECT_FALSE(texture->updatedThisFrame);
    texture->Stop();
    EXPECT_FALSE(texture->IsCaptureStarted());
    // Destroyed while the hooks it was started through are still installed.
    texture.reset();
    SetWebCamCaptureHooks(nullptr);
    SetWebCamFrameArrivedHook(&RecordArrival);
}

TEST_F(CameraCaptureTest, RotationByContentOrientationAndCameraSide)
{
    // One row per orientation from 1 to 4, the back camera's angle first and the front's second.
    const int expected[4][2] = {{90, 90}, {270, 270}, {0, 180}, {180, 0}};
    for (int orientation = 1; orientation <= 4; ++orientation)
    {
        EXPECT_EQ(CameraRotationDegrees(orientation, false), expected[orientation - 1][0]) << orientation;
        EXPECT_EQ(CameraRotationDegrees(orientation, true), expected[orientation - 1][1]) << orientation;
    }
}

TEST_F(CameraCaptureTest, DeniedOrRestrictedAccessMakesNoCapture)
{
    const struct
    {
        int status;
        bool answers;
        int query;
        // The last case repeats status 2 without a query: the stored refusal is ignored and a
        // capture is made.
        bool made;
    } cases[] = {{0, true, 0, true}, {1, true, 2, false}, {2, true, 2, false}, {3, true, 1, true}, {2, false, 1, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.status) + (c.answers ? "" : " (no query)"));
        plat::CaptureDevices::Get().authorizationStatus = c.status;
        plat::CaptureDevices::Get().answersAuthorizationQuery = c.answers;
        EXPECT_EQ(QueryCaptureAuthorization(1), c.query);
        void* capture = VantaCameraCaptureCreate(1, 640, 480, 30, nullptr);
        EXPECT_EQ(capture != nullptr, c.made);
        if (capture)
            VantaCameraCaptureDestroy(capture);
    }
    // Refused for the kind alone: the last case left the query switched off, which would otherwise
    // answer 1.
    EXPECT_EQ(QueryCaptureAuthorization(3), 2);
    // Access counts as granted at this point, so the null comes from the index, past the end of
    // the device list.
    EXPECT_EQ(VantaCameraCaptureCreate(5, 640, 480, 30, nullptr), nullptr);
}

TEST_F(CameraCaptureTest, TheProfileNamesTheCamerasAndTheAnswerAboutAccess)
{
    const plat::DeviceProfile saved = plat::CurrentProfile();
    plat::DeviceProfile profile = saved;
    std::string error;
    ASSERT_TRUE(plat::DeviceProfile::Parse(
        R"({"capture": {"access": "restricted", "devices": [{"name": "Selfie", "position": "front"}]}})", profile, error))
        << error;
    plat::SetCurrentProfile(profile);
    // The device list is rebuilt from the current profile, so the reset has to follow the change
    // of profile.
    plat::CaptureDevices::Get().Reset();
    std::vector<std::string> names;
    VantaCameraCaptureListDevices(&names, [](void* user, const char* name, bool front) {
        static_cast<std::vector<std::string>*>(user)->push_back(std::string(name) + (front ? " front" : " back"));
    });
    EXPECT_EQ(names, std::vector<std::string>{"Selfie front"});
    // Index 0 exists, so it is the restricted access that refuses the capture.
    EXPECT_EQ(VantaCameraCaptureCreate(0, 640, 480, 30, nullptr), nullptr);
    // Put back before TearDown resets the devices, so the next test finds the usual cameras.
    plat::SetCurrentProfile(saved);
}
} // namespace
