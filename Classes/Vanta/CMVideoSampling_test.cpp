// The video frame sampler and the texture cache on a headless GLES context: frames
// of BGRA pixels become GL textures that read back with the frame's colours.
#include "Classes/Vanta/CMVideoSampling.h"

#include "Classes/PlayerEntry.h"
#include "Classes/VantaAppController.h"
#include "plat/media.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>

namespace
{
// One frame of a single BGRA colour.
plat::SampleBuffer Frame(int width, int height, std::array<uint8_t, 4> bgra)
{
    plat::SampleBuffer sample;
    sample.imageBuffer = plat::PixelBuffer::Create(width, height);
    uint8_t* pixels = sample.imageBuffer->BaseAddress();
    // Fills the buffer as one run of width * height * 4 bytes: in a 2x2 frame the last pixel
    // starts at byte 12.
    for (int i = 0; i < width * height; ++i)
        for (int c = 0; c < 4; ++c)
            pixels[i * 4 + c] = bgra[static_cast<size_t>(c)];
    return sample;
}

// The texture's first pixel as RGBA, read through a framebuffer.
std::array<uint8_t, 4> FirstPixel(GLuint texture)
{
    // GLES 2 cannot read a texture back directly, so the texture is attached to a temporary
    // framebuffer and read from there.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Stays all zero when the framebuffer is incomplete, which matches none of the colours the
    // tests expect, so the comparison fails instead of using stray data.
    std::array<uint8_t, 4> rgba{};
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return rgba;
}

// Saves and restores the two process-wide settings that steer the sampler, the cache switch and
// the rendering API. Each test starts with the cache off and GLES 2 selected, and changes them
// itself if it needs to.
class VideoSamplingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedFlag = ShellModernUIFlag;
        m_SavedApi = VantaSelectedRenderingAPI();
        ShellModernUIFlag = false;
        SetSelectedRenderingAPIForTests(apiOpenGLES2);
    }
    void TearDown() override
    {
        ShellModernUIFlag = m_SavedFlag;
        SetSelectedRenderingAPIForTests(m_SavedApi);
    }
    bool m_SavedFlag = false;
    int m_SavedApi = 0;
};

TEST_F(VideoSamplingTest, WithTheCacheOffNothingIsMadeAndNothingSaid)
{
    vanta::test::LogCapture log;
    EXPECT_EQ(NewCVTextureCache(), nullptr);
    plat::SampleBuffer frame = Frame(2, 2, {1, 2, 3, 4});
    std::shared_ptr<plat::GLTextureCache> gl;
    // The context argument is just the fixture's address, not a real context, so the next call has
    // to return before any GL work is tried.
    ASSERT_EQ(plat::GLTextureCache::Create(reinterpret_cast<plat::GLContext*>(this), gl), plat::kMediaSuccess);
    // Cache and image are both present here, so the switch alone is what makes the result null.
    EXPECT_EQ(NewTextureFromCVTextureCache(WrapGLTextureCache(gl), frame.imageBuffer, 2, 2), nullptr);
    EXPECT_EQ(GetGLTextureFromCVTextureCache(nullptr), 0u);
    // A disabled cache is a normal state and prints nothing, unlike a cache that could not be
    // created.
    EXPECT_EQ(log.ConsoleText(), "");
}

TEST_F(VideoSamplingTest, WithoutTheCacheTwoTexturesTakeTheFramesInTurn)
{
    vanta::test::HeadlessGLES gles;
    ASSERT_TRUE(gles.Start());
    vanta::test::LogCapture log;
    CMVideoSampling sampling;
    InitVideoSampling(&sampling);
    ASSERT_NE(sampling.glTex[0], 0u);
    ASSERT_NE(sampling.glTex[1], 0u);
    // Remembered before sampling, because each frame swaps the two entries in the record.
    const GLuint first = sampling.glTex[0], second = sampling.glTex[1];

    uint32_t width = 0, height = 0;
    // BGRA (0, 0, 255, 255) is red; (255, 0, 0, 255) blue.
    const uintptr_t red = SampleVideoFrame(&sampling, Frame(4, 2, {0, 0, 255, 255}), &width, &height);
    EXPECT_EQ(width, 4u);
    EXPECT_EQ(height, 2u);
    // The first frame lands in the back texture, which the swap then puts at index 0.
    EXPECT_EQ(red, second);
    EXPECT_EQ(sampling.glTex[0], second);
    const uintptr_t blue = SampleVideoFrame(&sampling, Frame(3, 3, {255, 0, 0, 255}), &width, &height);
    EXPECT_EQ(blue, first);
    EXPECT_EQ(sampling.glTex[0], first);
    // Null size pointers are accepted. The third frame is back in the texture that held red and
    // overwrites it.
    EXPECT_EQ(SampleVideoFrame(&sampling, Frame(1, 1, {0, 255, 0, 255}), nullptr, nullptr), second);
    ASSERT_NE(sampling.cvImageBuffer, nullptr);
    // The record holds the latest frame's buffer, the 1x1 one, not an earlier one.
    EXPECT_EQ(sampling.cvImageBuffer->Width(), 1);
    // No texture is left bound; linear filtering and edge clamping are set.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(blue));
    const std::array<GLenum, 4> parameters = {GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_WRAP_S,
                                              GL_TEXTURE_WRAP_T};
    const std::array<GLint, 4> expected = {GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, parameters[i], &value);
        EXPECT_EQ(value, expected[i]) << i;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // Blue went in as BGRA (255, 0, 0, 255) and comes back as RGBA (0, 0, 255, 255). It is still
    // intact after the green upload, which went to the other texture.
    EXPECT_EQ(FirstPixel(static_cast<GLuint>(blue)), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(FirstPixel(static_cast<GLuint>(second)), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(log.ConsoleText(), "");

    ReleaseVideoSampling(&sampling);
    EXPECT_EQ(sampling.glTex[0], 0u);
    EXPECT_EQ(sampling.cvImageBuffer, nullptr);
    // Releasing twice, or releasing a record that was never initialised, must be harmless. No GL
    // names are left to delete in either case.
    ReleaseVideoSampling(&sampling);
    CMVideoSampling never;
    ReleaseVideoSampling(&never);
}

TEST_F(VideoSamplingTest, ACacheTextureHoldsTheFramesPixels)
{
    vanta::test::HeadlessGLES gles;
    ASSERT_TRUE(gles.Start());
    ShellModernUIFlag = true;
    std::shared_ptr<plat::GLTextureCache> cache;
    ASSERT_EQ(plat::GLTextureCache::Create(plat::GLContext::Current(), cache), plat::kMediaSuccess);
    CMVideoSampling sampling;
    // The cache is built on the headless context and put in by hand, because InitVideoSampling
    // would ask for the main display's context instead.
    sampling.cvTextureCache = WrapGLTextureCache(cache);
    uint32_t width = 0, height = 0;
    const uintptr_t texture = SampleVideoFrame(&sampling, Frame(2, 2, {10, 20, 30, 40}), &width, &height);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(CurrentSampledTexture(&sampling), texture);
    // Red and blue change places between the BGRA input and the RGBA read: 10, 20, 30, 40 becomes
    // 30, 20, 10, 40.
    EXPECT_EQ(FirstPixel(static_cast<GLuint>(texture)), (std::array<uint8_t, 4>{30, 20, 10, 40}));
    // The next frame replaces the texture; the cache is flushed first.
    SampleVideoFrame(&sampling, Frame(2, 2, {1, 2, 3, 4}), &width, &height);
    // Two frames give one flush, since the first frame had no earlier texture to drop.
    EXPECT_EQ(cache->FlushCount(), 1);
    EXPECT_EQ(FirstPixel(static_cast<GLuint>(CurrentSampledTexture(&sampling))), (std::array<uint8_t, 4>{3, 2, 1, 4}));
    EXPECT_FALSE(CVTextureIsFlipped(sampling.cvTextureCacheTexture));
    ReleaseVideoSampling(&sampling);
    // Only the record's reference is gone; the local variable still holds the platform cache.
    EXPECT_EQ(sampling.cvTextureCache, nullptr);
}

// With the switch on but no display, cache creation fails under both APIs: GLES has no context and
// Metal has no device.
TEST_F(VideoSamplingTest, WithoutAMainDisplayTheCacheFailsAndFramesGiveNoTexture)
{
    ShellModernUIFlag = true;
    for (int api : {apiOpenGLES2, apiMetal})
    {
        SetSelectedRenderingAPIForTests(api);
        vanta::test::LogCapture log;
        CMVideoSampling sampling;
        InitVideoSampling(&sampling);
        EXPECT_EQ(sampling.cvTextureCache, nullptr);
        // A failed cache does not fall back to the upload path, so no GL textures are made either.
        EXPECT_EQ(sampling.glTex[0], 0u);
        // The Metal flavour says the same, without the line break.
        EXPECT_EQ(log.ConsoleText(), api == apiMetal ? "Error at CVOpenGLESTextureCacheCreate: -6661"
                                                     : "Error at CVOpenGLESTextureCacheCreate: -6661\n");
        uint32_t width = 0, height = 0;
        if (api != apiMetal)
        {
            // The frame's size is reported and its buffer kept even though no texture could be
            // made. The null cache leads to a null texture and so to handle 0.
            EXPECT_EQ(SampleVideoFrame(&sampling, Frame(5, 7, {0, 0, 0, 0}), &width, &height), 0u);
            EXPECT_EQ(width, 5u);
            EXPECT_EQ(height, 7u);
            EXPECT_NE(sampling.cvImageBuffer, nullptr);
        }
        ReleaseVideoSampling(&sampling);
    }
}
} // namespace
