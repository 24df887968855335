// Video frames under Metal: the texture cache over the Metal device makes a BGRA texture
// holding a frame's pixels, and a texture id that started on the 4 x 4 placeholder takes
// the frame's texture through UpdateTextureFromNative. A camera texture played under
// Metal starts on that placeholder (until its first frame's texture takes its place).
#include "Classes/PlayerEntry.h"
#include "Classes/Vanta/CMVideoSampling.h"
#include "Classes/Vanta/CameraCapture.h"
#include "Classes/VantaAppController.h"
#include "plat/clock.h"
#include "plat/media.h"
#include "plat/queue.h"
#include "plat/sandbox.h"
#include "runtime/audio/VideoTexture.h"
#include "runtime/gfx/metal/MetalTestSupport.h"
#include "runtime/gfx/metal/MetalTextures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{
// Holds the process-wide state these tests change. The shell flag and the selected API are put
// back after each test, so a later test in the same run does not start under Metal by accident.
class VideoSamplingMetalTest : public metal_test::MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        // Saved before the assertion below, because googletest still calls TearDown after a fatal
        // failure in SetUp and TearDown writes both values back.
        m_SavedFlag = ShellModernUIFlag;
        m_SavedApi = VantaSelectedRenderingAPI();
        ASSERT_TRUE(CreateMetalDevice());
        SetSelectedRenderingAPIForTests(apiMetal);
        ShellModernUIFlag = true;
    }
    void TearDown() override
    {
        ShellModernUIFlag = m_SavedFlag;
        SetSelectedRenderingAPIForTests(m_SavedApi);
        // Released before the base fixture's own tear-down, the mirror of the order in SetUp.
        ReleaseMetalDevice();
        MetalDeviceTest::TearDown();
    }
    bool m_SavedFlag = false;
    int m_SavedApi = 0;
};

// A sample of one solid colour. Pixel i takes bytes i * 4 to i * 4 + 3 in the order blue, green,
// red, alpha, counted straight through the buffer without a row stride.
plat::SampleBuffer Frame(int width, int height, std::array<uint8_t, 4> bgra)
{
    plat::SampleBuffer sample;
    sample.imageBuffer = plat::PixelBuffer::Create(width, height);
    for (int i = 0; i < width * height; ++i)
        for (int c = 0; c < 4; ++c)
            sample.imageBuffer->BaseAddress()[i * 4 + c] = bgra[size_t(c)];
    return sample;
}

TEST_F(VideoSamplingMetalTest, AFrameBecomesAMetalTextureThatAPlaceholderIdTakes)
{
    const TextureID id = Device().CreateTextureID();
    BindPlaceholderTextureMetal(id);
    auto* placeholder = static_cast<mtl::Texture*>(Device().GetNativeTexturePointer(id));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->width(), 4u);
    EXPECT_EQ(placeholder->pixelFormat(), uint32_t(mtl::PixelFormatBGRA8Unorm));
    // The second id is never given a frame, so it can show later that updating the first id leaves
    // the shared placeholder alone.
    const TextureID other = Device().CreateTextureID();
    BindPlaceholderTextureMetal(other);
    EXPECT_EQ(Device().GetNativeTexturePointer(other), placeholder) << "one placeholder for every id";

    CMVideoSampling sampling;
    InitVideoSampling(&sampling);
    ASSERT_NE(sampling.cvTextureCache, nullptr);
    EXPECT_EQ(sampling.glTex[0], 0u);
    uint32_t width = 0, height = 0;
    // Under Metal the returned handle is the texture's address widened to an integer, which is why
    // it can be cast back below.
    const uintptr_t first = SampleVideoFrame(&sampling, Frame(3, 2, {10, 20, 30, 255}), &width, &height);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(width, 3u);
    auto* frame = reinterpret_cast<mtl::Texture*>(first);
    EXPECT_EQ(frame->width(), 3u);
    EXPECT_EQ(frame->height(), 2u);
    uint8_t texel[4] = {};
    // Reads one pixel at x 2, y 1, the far corner of the 3 x 2 picture, so four bytes per row are
    // enough. A copy that stopped short would show here.
    ASSERT_TRUE(frame->getBytes(texel, 4, mtl::MakeRegion(2, 1, 1, 1), 0));
    EXPECT_EQ(std::vector<int>(texel, texel + 4), (std::vector<int>{10, 20, 30, 255}));
    EXPECT_EQ(GetMetalTextureFromCVTextureCache(sampling.cvTextureCacheTexture), frame);
    EXPECT_FALSE(CVTextureIsFlipped(sampling.cvTextureCacheTexture));

    // The id is pointed at the frame's own texture: the pointer read back is the same one, not a
    // copy.
    Device().UpdateTextureFromNative(id, frame);
    EXPECT_EQ(Device().GetNativeTexturePointer(id), frame);
    EXPECT_EQ(Device().GetNativeTexturePointer(other), placeholder);

    // The next frame replaces the texture after a flush; a frame of another size than
    // asked is refused.
    const uintptr_t second = SampleVideoFrame(&sampling, Frame(3, 2, {1, 2, 3, 4}), nullptr, nullptr);
    EXPECT_NE(second, 0u);
    // Two frames have been sampled but one flush counted, so the first frame, with nothing to
    // replace, needs none.
    EXPECT_EQ(sampling.cvTextureCache->metalFlushes, 1);
    EXPECT_EQ(CurrentSampledTexture(&sampling), second);
    // The image is 2 x 2 and the request 3 x 2.
    EXPECT_EQ(NewTextureFromCVTextureCache(sampling.cvTextureCache, Frame(2, 2, {}).imageBuffer, 3, 2), nullptr);
    Device().DeleteTexture(id);
    Device().DeleteTexture(other);
    ReleaseVideoSampling(&sampling);
    EXPECT_EQ(sampling.cvTextureCache, nullptr);
}
TEST_F(VideoSamplingMetalTest, ACameraTexturePlayedUnderMetalStartsOnThePlaceholder)
{
    vanta::test::TempDir home;
    const std::string savedHome = plat::GetHomeDirectory();
    plat::SetHomeDirectory(home.Path());
    plat::CaptureDevices::Get().Reset();
    plat::MainQueue::Get().Clear();
    // No frame is posted and the queue is not drained in this test, so whatever the texture shows
    // was bound by Play itself.
    plat::Clock::SetMode(plat::Clock::Mode::Virtual);
    InstallWebCamCaptureHooks();
    {
        // The inner block destroys the texture while the capture hooks are still installed; they
        // are cleared only after it.
        auto texture = std::make_unique<WebCamTexture>(kMemTexture, 0);
        texture->deviceName = "Front Camera";
        texture->requestedWidth = 352;
        texture->requestedHeight = 288;
        texture->Play();
        ASSERT_TRUE(texture->IsCaptureStarted());
        // The request was 352 x 288, so a size of 4 x 4 can only be the placeholder's.
        auto* shown = static_cast<mtl::Texture*>(Device().GetNativeTexturePointer(texture->GetTextureID()));
        ASSERT_NE(shown, nullptr) << "bound before any frame";
        EXPECT_EQ(shown->width(), 4u);
        EXPECT_EQ(shown->height(), 4u);
        EXPECT_EQ(shown->pixelFormat(), uint32_t(mtl::PixelFormatBGRA8Unorm));

        texture->Stop();
    }
    SetWebCamCaptureHooks(nullptr);
    SetWebCamFrameArrivedHook(nullptr);
    plat::MainQueue::Get().Clear();
    plat::CaptureDevices::Get().Reset();
    plat::SetHomeDirectory(savedHome);
}
} // namespace
