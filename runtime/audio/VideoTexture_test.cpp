/*
 * Checks the sizes, padding, uploads and camera handling of video textures against a recording
 * graphics device and a camera layer in memory. TestVideoTexture exposes the image so that tests
 * can write pixels by hand, while FakeCameras fills the hook record, counts the calls and keeps
 * the capture record, through which a test delivers frames as the shell would. The fixture resets
 * the fake cameras and restores the shared graphics caps around each test, so tests may change
 * both freely.
 */
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/audio/VideoTexture.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/image/PixelImage.h"
#include "tests/support/LogCapture.h"

#include <cstring>
#include <thread>

namespace
{
using namespace audio_test;
using vanta::test::LogCapture;

// A camera layer in memory: its devices, the frame size, and what the texture asked.
struct FakeCameras
{
    // Name and front-facing flag, reported in this order.
    std::vector<std::pair<std::string, bool>> devices;
    int frameWidth = 8, frameHeight = 4;
    int opened = 0, started = 0, paused = 0, closed = 0, reads = 0;
    // The user data given to open; tests pass it to FrameArrived.
    void* record = nullptr;
    // Only the address is used: any non-null handle counts as an opened capture.
    int handle = 1;

    static FakeCameras& Get()
    {
        static FakeCameras s;
        return s;
    }
    static const WebCamCaptureHooks* Hooks()
    {
        // The record is filled by position, so the order must follow the struct's. The two nulls
        // at the end are rendersWithMetal and textureCacheAvailable, which leaves the tests on the
        // path without Metal.
        static const WebCamCaptureHooks hooks{
            [](void* userData, void (*callback)(void*, const char*, bool)) {
                for (const auto& device : Get().devices)
                    callback(userData, device.first.c_str(), device.second);
            },
            [](int, int, int, int, void* record) -> void* {
                ++Get().opened;
                Get().record = record;
                return &Get().handle;
            },
            [](void*) { ++Get().started; },
            [](void*) { ++Get().paused; },
            [](void*) { ++Get().closed; },
            [](void*, int* width, int* height) {
                *width = Get().frameWidth;
                *height = Get().frameHeight;
            },
            [](void*, void* destination, int width, int height) {
                ++Get().reads;
                auto* pixels = static_cast<uint32_t*>(destination);
                // Each pixel holds its own index under a fixed top byte, so pixel 5 reads
                // 0xff000005 and a test can tell that the rows landed in place.
                for (int i = 0; i < width * height; ++i)
                    pixels[i] = 0xff000000u | static_cast<uint32_t>(i);
            },
            [](void*) { return 90; },
            [](void*) { return true; },
            nullptr,
            nullptr};
        return &hooks;
    }
};

// A video texture fed by hand.
class TestVideoTexture : public BaseVideoTexture
{
public:
    TestVideoTexture() : BaseVideoTexture(kMemTexture, kCreateObjectDefault) {}
    // Counts the updates and draws nothing; tests write the pixels through Image().
    void UpdateFrame() override { ++frames; }
    uint32_t* Image() { return image; }
    int frames = 0;
};

class VideoTextureTest : public AudioFixture
{
protected:
    void SetUp() override
    {
        AudioFixture::SetUp();
        // The fake is one static object, so counts and devices from an earlier test must be wiped.
        FakeCameras::Get() = FakeCameras{};
        SetWebCamCaptureHooks(FakeCameras::Hooks());
        // The caps are shared by the whole process, and tests overwrite this value.
        m_SavedNpot = GetGraphicsCaps().npotTextureSupport;
    }
    void TearDown() override
    {
        GetGraphicsCaps().npotTextureSupport = m_SavedNpot;
        // The hooks go before the base class destroys the test's objects, so a camera texture
        // still capturing at that point is destroyed without a close call.
        SetWebCamCaptureHooks(nullptr);
        AudioFixture::TearDown();
    }
    // Declared before the scope that makes it current, so it is destroyed after it. Both outlive
    // TearDown, and textures destroyed there still find a device.
    gfx_test::RecordingGfxDevice device;
    gfx_test::ScopedCurrentDevice current{&device};

private:
    int m_SavedNpot = 0;
};

TEST_F(VideoTextureTest, WithoutNonPowerOfTwoTheImageIsPaddedIntoAPowerOfTwoTexture)
{
    GetGraphicsCaps().npotTextureSupport = 0;
    TestVideoTexture texture;
    texture.AllocateImage(100, 50);
    EXPECT_EQ(texture.GetTextureWidth(), 128);
    EXPECT_EQ(texture.GetTextureHeight(), 64);
    // One column and one row more than the picture, as 128 x 64 leaves room for them.
    EXPECT_EQ(texture.GetPaddedWidth(), 101);
    EXPECT_EQ(texture.GetPaddedHeight(), 51);
    // 100 / 128 and 50 / 64 are the same share.
    EXPECT_FLOAT_EQ(texture.GetUVScaleX(), 0.78125f);
    EXPECT_FLOAT_EQ(texture.GetUVScaleY(), 0.78125f);
    EXPECT_EQ(texture.Image()[0], 255u);

    // A power-of-two size is its own padding and goes up whole, image and all.
    device.uploadedTextures.clear();
    texture.AllocateImage(128, 64);
    EXPECT_EQ(texture.GetPaddedWidth(), 128);
    EXPECT_EQ(texture.GetPaddedHeight(), 64);
    // One upload creates the texture and carries the image as well. No partial upload has happened
    // by now, not even for the padded size above, because allocation does not send a picture.
    EXPECT_EQ(device.uploadedTextures.size(), 1u);
    EXPECT_TRUE(device.subDataUploads.empty());

    // With non-power-of-two support the texture is the video's size.
    GetGraphicsCaps().npotTextureSupport = 2;
    texture.AllocateImage(100, 50);
    EXPECT_EQ(texture.GetTextureWidth(), 100);
    EXPECT_EQ(texture.GetPaddedWidth(), 100);
}

TEST_F(VideoTextureTest, PaddingRepeatsTheLastRowAndColumn)
{
    GetGraphicsCaps().npotTextureSupport = 0;
    TestVideoTexture texture;
    texture.AllocateImage(3, 3); // 4 x 4 texture, padded 4 x 4
    ASSERT_EQ(texture.GetPaddedWidth(), 4);
    uint32_t* image = texture.Image();
    // Rows are 4 pixels apart, the padded width, although the picture is 3 wide. The value 10 * y
    // + x shows where each pixel came from.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            image[y * 4 + x] = static_cast<uint32_t>(10 * y + x);
    texture.UploadImage();
    ASSERT_FALSE(device.subDataUploads.empty());
    const auto& upload = device.subDataUploads.back();
    EXPECT_EQ(upload.width, 4);
    EXPECT_EQ(upload.height, 4);
    // 4 x 4 pixels at 4 bytes each.
    ASSERT_EQ(upload.bytes.size(), 64u);
    std::vector<uint32_t> sent(16);
    std::memcpy(sent.data(), upload.bytes.data(), 64);
    // Read as rows of four: each row ends with its third pixel repeated, and the last row repeats
    // the one above, corner included.
    const std::vector<uint32_t> expected = {0, 1, 2, 2, 10, 11, 12, 12, 20, 21, 22, 22, 20, 21, 22, 22};
    EXPECT_EQ(sent, expected);
    EXPECT_TRUE(texture.updatedThisFrame);
}

TEST_F(VideoTextureTest, TheImageIsCopiedIntoACallersViewOnlyWhileItExists)
{
    GetGraphicsCaps().npotTextureSupport = 0;
    TestVideoTexture texture;
    uint32_t copy[9] = {};
    // The view is tightly packed at 12 bytes a row, while the image's rows are 16 bytes apart, so
    // a plain block copy would fail the comparison below.
    PixelImageRef view(3, 3, 3 * 4, texture.GetImageFormat(), copy);
    EXPECT_FALSE(texture.ExtractImage(view, 0));

    texture.AllocateImage(3, 3); // rows 4 pixels apart
    uint32_t* image = texture.Image();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            image[y * 4 + x] = 0xff000000u | static_cast<uint32_t>(10 * y + x);
    ASSERT_TRUE(texture.ExtractImage(view, 0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(copy[y * 3 + x], 0xff000000u | static_cast<uint32_t>(10 * y + x)) << x << "," << y;

    texture.FreeImage();
    EXPECT_FALSE(texture.ExtractImage(view, 0));
}

TEST_F(VideoTextureTest, AnOversizedImageIsRefusedBeforeAnythingIsAllocated)
{
    GetGraphicsCaps().npotTextureSupport = 2;
    TestVideoTexture texture;
    LogCapture log;
    // With its extra row this is 4,900,070,000 pixels, more than 32 bits can count.
    texture.AllocateImage(70000, 70000);
    EXPECT_NE(log.ConsoleText().find("integer overflow in multiplication"), std::string::npos);
    EXPECT_EQ(texture.Image(), nullptr);
    // The width is harmless here; it is the height that leaves no room for the extra row.
    texture.AllocateImage(1, std::numeric_limits<int32_t>::max());
    EXPECT_NE(log.ConsoleText().find("integer overflow in addition"), std::string::npos);
    EXPECT_EQ(texture.Image(), nullptr);
}

TEST_F(VideoTextureTest, DevicesAreFoundByUniqueNamesAndAMissingCameraIsReported)
{
    auto* texture = MakeObject<WebCamTexture>();
    {
        LogCapture log;
        texture->Play();
        EXPECT_NE(log.ConsoleText().find("No available webcams are found. Either there is no webcam connected, or "
                                         "they are all in use by other applications (like Skype)."),
                  std::string::npos);
        // Playing is only the requested state, so it is set even though no capture started.
        EXPECT_TRUE(texture->IsPlaying());
        EXPECT_FALSE(texture->IsCaptureStarted());
        // Without a capture the update returns early and must not touch the missing record.
        UpdateAllVideoTextures();
        EXPECT_FALSE(texture->updatedThisFrame);
    }
    texture->Stop();

    // Three equal names make the search tell them apart.
    FakeCameras::Get().devices = {{"X", false}, {"X", true}, {"X", false}};
    struct Case
    {
        const char* name;
        // The third "X" finds both "X" and "X 1" taken and becomes "X 1 2", so "X 2" names no
        // device. An empty name picks the first.
        int index;
    } cases[] = {{"X", 0}, {"X 1", 1}, {"X 1 2", 2}, {"", 0}, {"X 2", -1}};
    for (const Case& c : cases)
    {
        // A fresh capture for each case keeps one case's error from satisfying another.
        LogCapture log;
        texture->deviceName = c.name;
        EXPECT_EQ(texture->FindDevice(), c.index) << c.name;
        if (c.index == -1)
        {
            EXPECT_NE(log.ConsoleText().find(std::string("Cannot find webcam device ") + c.name + "."),
                      std::string::npos);
        }
    }
}

TEST_F(VideoTextureTest, FramesFromTheCaptureReachTheTextureAndAreReadOncePerFrame)
{
    FakeCameras& cameras = FakeCameras::Get();
    cameras.devices = {{"Back Camera", false}};
    auto* texture = MakeObject<WebCamTexture>();
    texture->Play();
    ASSERT_TRUE(texture->IsCaptureStarted());
    EXPECT_EQ(cameras.opened, 1);
    EXPECT_EQ(cameras.started, 1);
    EXPECT_FALSE(texture->IsReadable());
    {
        LogCapture log;
        // Refused because the texture is playing, whatever value is asked for.
        EXPECT_FALSE(texture->CanChangeReadable(true));
        EXPECT_NE(log.ConsoleText().find("Can't change readable state while already playing."), std::string::npos);
    }

    UpdateAllVideoTextures();
    EXPECT_FALSE(texture->updatedThisFrame); // no frame yet
    // The shell's thread delivers a frame.
    std::thread capture([&] { WebCamTexture::FrameArrived(0x1234, cameras.record); });
    // Joining before the update makes sure the frame has been recorded, so the test does not
    // depend on timing.
    capture.join();
    UpdateAllVideoTextures();
    EXPECT_TRUE(texture->updatedThisFrame);
    EXPECT_EQ(texture->GetDataWidth(), 8);
    EXPECT_EQ(texture->GetDataHeight(), 4);
    UpdateAllVideoTextures();
    // The same frame must not count as new a second time.
    EXPECT_FALSE(texture->updatedThisFrame);

    uint32_t* first = texture->GetImage();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first[5], 0xff000005u);
    texture->GetImage();
    // The second call returned the image already copied, without going to the camera.
    EXPECT_EQ(cameras.reads, 1);
    // A new frame of another size is read again into a new image.
    cameras.frameWidth = 16;
    cameras.frameHeight = 8;
    WebCamTexture::FrameArrived(0x5678, cameras.record);
    // No update is needed in between: GetImage asks the capture for the frame size itself. The
    // change of size frees the old buffer, so `first` must not be used from here on.
    uint32_t* second = texture->GetImage();
    EXPECT_EQ(cameras.reads, 2);
    EXPECT_EQ(texture->GetTextureWidth(), 16);
    // The last of 16 x 8 = 128 pixels, index 127 or 0x7f.
    EXPECT_EQ(second[127], 0xff00007fu);
    EXPECT_EQ(texture->GetRotationDegrees(), 90);
    EXPECT_TRUE(texture->IsVerticallyMirrored());

    texture->Pause();
    EXPECT_EQ(cameras.paused, 1);
    texture->Play();
    // Play after Pause starts the same capture again, so the open count stays at 1 while the start
    // count rises to 2.
    EXPECT_EQ(cameras.opened, 1);
    EXPECT_EQ(cameras.started, 2);
    StopAllVideoTextures();
    EXPECT_EQ(cameras.closed, 1);
    EXPECT_FALSE(texture->IsCaptureStarted());
    // Allowed now because the stop ended playing, and turning readability on does not need the
    // texture cache that the fake leaves out.
    EXPECT_TRUE(texture->CanChangeReadable(true));
}
} // namespace

namespace
{
// Adds nothing to the fixture; it gives the memory test a suite name of its own.
class VideoTextureMemoryTest : public VideoTextureTest
{
};

// The memory a video texture reports is its texture's pixels at 4 bytes, padding included.
TEST_F(VideoTextureMemoryTest, TheRuntimeMemoryIsTheTexturesPixelsAtFourBytes)
{
    TestVideoTexture texture;
    EXPECT_EQ(texture.GetRuntimeMemorySize(), 16 * 16 * 4); // the 16 x 16 texture before any image
    GetGraphicsCaps().npotTextureSupport = 0;
    texture.AllocateImage(100, 50); // a 128 x 64 texture
    // The device texture's size counts, 32768 bytes, and not the padded 101 x 51 image.
    EXPECT_EQ(texture.GetRuntimeMemorySize(), 128 * 64 * 4);
    GetGraphicsCaps().npotTextureSupport = 2;
    texture.AllocateImage(100, 50);
    // With non-power-of-two support the same picture takes 20000 bytes.
    EXPECT_EQ(texture.GetRuntimeMemorySize(), 100 * 50 * 4);

    // The two int-taking slots change nothing: not the image, its size or the playing state.
    texture.Play();
    const uint32_t* image = texture.GetImage();
    // Zero, both signs and a large value, so that an effect tied to one kind of argument would
    // show.
    for (int value : {0, 1, -1, 1 << 30})
    {
        texture.IntSlotNoOpA(value);
        texture.IntSlotNoOpB(value);
    }
    EXPECT_TRUE(texture.IsPlaying());
    EXPECT_EQ(texture.GetImage(), image);
    EXPECT_EQ(texture.GetRuntimeMemorySize(), 100 * 50 * 4);
}
} // namespace
