/*
 * Exercises texture uploads through a real OpenGL ES 2 device on a headless context. Tests judge
 * an upload in two ways: UploadRecorder captures the arguments of the GL calls, and the fixture's
 * Sample draws the texture and reads the texels back. Paths that depend on the driver are forced
 * by overwriting the global caps, which the fixture saves before each test and restores after it.
 * Expected texels mostly come from the engine's own blitter and decoder, so those tests check that
 * GL and the engine agree on a format's layout.
 */
#include "runtime/gfx/gles/TextureUploadGLES20.h"

#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesTestSupport.h"
#include "runtime/gfx/image/CompressedBlocks.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/gfx/image/PixelImage.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using gles_test::Pixel;

// The arguments of the glTexImage2D, glCompressedTexImage2D and glTexParameteri calls
// the upload makes (the calls still reach the driver).
struct UploadCall
{
    std::string function;
    GLenum target;
    GLint level;
    // For glTexParameteri calls this holds the parameter name instead, which is what the mip level
    // test searches for.
    GLenum internalFormat;
    GLsizei width, height;
    GLenum format, type;
    GLint value; // glTexParameteri's value
};
// Static because the recording functions are lambdas without captures, the only kind that converts
// to a plain function pointer, and so cannot carry a list of their own. The calls outlive the
// recorder until the next one clears them.
std::vector<UploadCall>& Recorded()
{
    static std::vector<UploadCall> calls;
    return calls;
}
// The table as it was before recording began; the recording functions forward to it so that the
// upload really happens.
GlesCoreFunctions& DriverTable()
{
    static GlesCoreFunctions driver;
    return driver;
}

// Records for as long as it lives. Two recorders must not overlap: the second would save the first
// one's functions as the driver's, and these would then call themselves without end.
class UploadRecorder
{
public:
    UploadRecorder()
    {
        // Saved before the new table is installed, since the forwarding calls read it from their
        // first use.
        DriverTable() = GL();
        Recorded().clear();
        GlesCoreFunctions table = GL();
        table.TexImage2D = [](GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                              GLenum format, GLenum type, const void* pixels) {
            Recorded().push_back({"glTexImage2D", target, level, static_cast<GLenum>(internal), w, h, format, type, 0});
            DriverTable().TexImage2D(target, level, internal, w, h, border, format, type, pixels);
        };
        table.CompressedTexImage2D = [](GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h,
                                        GLint border, GLsizei size, const void* data) {
            // A compressed upload has no pixel format or type, so both are stored as 0.
            Recorded().push_back({"glCompressedTexImage2D", target, level, internal, w, h, 0, 0, 0});
            DriverTable().CompressedTexImage2D(target, level, internal, w, h, border, size, data);
        };
        table.TexParameteri = [](GLenum target, GLenum name, GLint value) {
            Recorded().push_back({"glTexParameteri", target, 0, name, 0, 0, 0, 0, value});
            DriverTable().TexParameteri(target, name, value);
        };
        SetGlesCoreFunctions(&table);
    }
    ~UploadRecorder() { SetGlesCoreFunctions(nullptr); }
    // Leaves the parameter calls out, so the size of the result is the number of levels sent.
    std::vector<UploadCall> Images() const
    {
        std::vector<UploadCall> out;
        for (const UploadCall& call : Recorded())
            if (call.function != "glTexParameteri")
                out.push_back(call);
        return out;
    }
};

// The reference texels: red, half-transparent green, blue, transparent white (bottom
// row first).
const uint8_t kTexels[16] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0};

// Owns the context, the device and a 2x2 render target that Sample draws into. Each test gets a
// fresh device, so no texture or cached binding passes from one test to the next.
class GLES20Upload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nothing below works without a current context. A fatal failure here skips the test body,
        // but TearDown still runs; its loop over the ids is then empty and does not touch the null
        // device.
        ASSERT_TRUE(m_Context.Start());
        m_SavedCaps = GetGraphicsCaps();
        m_SavedGles = GetGraphicsCapsGLES();
        // Captures what device creation logs; it ends with SetUp, so a test that checks messages
        // starts a capture of its own.
        vanta::test::LogCapture quiet;
        m_Device.reset(static_cast<GfxDeviceGLES20*>(CreateRealGfxDevice(kGfxRendererOpenGLES20)));
        ASSERT_NE(m_Device, nullptr);
        SetCurrentGfxDevice(m_Device.get());
        glGenTextures(1, &m_Target);
        glBindTexture(GL_TEXTURE_2D, m_Target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Target, 0);
        glViewport(0, 0, 2, 2);
    }
    void TearDown() override
    {
        // The order matters: textures go while the device still exists, the device stops being
        // current before it is destroyed, and the plain GL objects are deleted while the context
        // is still there.
        for (TextureID id : m_Ids)
            m_Device->DeleteTexture(id);
        SetCurrentGfxDevice(nullptr);
        m_Device.reset();
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteTextures(1, &m_Target);
        // The caps are shared by the whole process, so a support flag or size limit changed by one
        // test would otherwise reach the tests after it.
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGLES() = m_SavedGles;
        PublishGlesExtFunctions(nullptr);
    }

    // Remembers the id so that TearDown deletes it. A test may delete it earlier as well; the id
    // is then passed to DeleteTexture twice.
    TextureID NewId()
    {
        m_Ids.push_back(m_Device->CreateTextureID());
        return m_Ids.back();
    }
    // Uses colour space 0, which selects the linear column of the format table. Tests of other
    // colour spaces or dimensions call the device directly.
    void Upload(TextureID id, const std::vector<uint8_t>& data, int width, int height, int format, int mips = 1,
                int skip = 0)
    {
        m_Device->UploadTexture2D(id, kTexDim2D, data.data(), static_cast<int>(data.size()), width, height,
                                  static_cast<TextureFormat>(format), mips, 0, skip, static_cast<TextureUsageMode>(0),
                                  static_cast<TextureColorSpace>(0));
    }

    // Draws the texture 1:1 over the 2x2 target and reads the four texels back.
    std::array<Pixel, 4> Sample(TextureID id)
    {
        const GLuint name = FindGLTexture(id);
        // EXPECT rather than ASSERT, because a fatal assertion can only return from a void
        // function.
        EXPECT_NE(name, 0u);
        // Maps clip space -1..1 to 0..1. On the 2x2 target the pixel centres lie at -0.5 and 0.5,
        // giving 0.25 and 0.75, exactly the centres of the texels of a 2x2 texture, so each pixel
        // shows one texel.
        static const char* vs = "attribute vec2 p; varying vec2 uv;"
                                "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }";
        static const char* fs = "precision mediump float; uniform sampler2D t; varying vec2 uv;"
                                "void main() { gl_FragColor = texture2D(t, uv); }";
        GLuint program = glCreateProgram();
        for (auto [type, text] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}})
        {
            GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            // The shader stays alive while it is attached, so this only marks it to go away
            // together with the program.
            glDeleteShader(shader);
        }
        // Attribute locations take effect at link time, so this has to precede glLinkProgram.
        glBindAttribLocation(program, 0, "p");
        glLinkProgram(program);
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, name);
        // The default minification filter wants mipmaps; with it a texture of a single level would
        // be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glUniform1i(glGetUniformLocation(program, "t"), 0);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glViewport(0, 0, 2, 2);
        // The device may have left any of this state on, and blending, culling or a colour mask
        // would alter the texels read back.
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // With a buffer bound, the quad pointer below would be taken as an offset into that buffer
        // instead of as client memory.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableVertexAttribArray(0);
        uint8_t rgba[16] = {};
        glReadPixels(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glUseProgram(0);
        glDeleteProgram(program);
        // The calls above went to GL behind the device's back, so its idea of the bound program,
        // textures and state is stale; without this a later device call could skip a bind that is
        // needed.
        m_Device->InvalidateState();
        std::array<Pixel, 4> out{};
        for (int i = 0; i < 4; ++i)
            out[i] = {rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]};
        return out;
    }

    // Declared first so that it is destroyed last, after the device whose GL objects need the
    // context.
    vanta::test::HeadlessGLES m_Context;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    GraphicsCaps m_SavedCaps;
    GraphicsCapsGLES m_SavedGles;
    GLuint m_Framebuffer = 0, m_Target = 0;
    std::vector<TextureID> m_Ids;
};

// The reference texels in an uncompressed format (through the blitter) and what
// sampling that format gives (the same conversion back to RGBA32).
std::vector<uint8_t> Encode(int format)
{
    // The blit works with 16 spare bytes behind the image, the same margin the uploader leaves.
    // They are cut off again below, because the size of the vector is passed on as the data size.
    std::vector<uint8_t> out(static_cast<size_t>(CalculateImageSize(2, 2, format)) + 16);
    PixelImageRef from(2, 2, 8, 4, const_cast<uint8_t*>(kTexels));
    PixelImageRef to(2, 2, 2 * GetBytesPerPixel(format), format, out.data());
    BlitPixelImage(to, from, 0);
    out.resize(static_cast<size_t>(CalculateImageSize(2, 2, format)));
    return out;
}
// The reverse of Encode. Comparing with this instead of kTexels keeps the rounding of a narrow
// format out of the test, since the expected texels have already lost the same bits.
std::array<Pixel, 4> Decode(int format, const std::vector<uint8_t>& data)
{
    uint8_t rgba[16] = {};
    PixelImageRef from(2, 2, 2 * GetBytesPerPixel(format), format, const_cast<uint8_t*>(data.data()));
    PixelImageRef to(2, 2, 8, 4, rgba);
    BlitPixelImage(to, from, 0);
    std::array<Pixel, 4> out{};
    for (int i = 0; i < 4; ++i)
        out[i] = {rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]};
    return out;
}

// A GL_ALPHA texture samples its colour as 0, so alphaOnly leaves red, green and blue out. A
// format without alpha samples as fully opaque, so opaque expects 255 whatever the decoded value
// says.
void ExpectTexelsNear(const std::array<Pixel, 4>& got, const std::array<Pixel, 4>& want, int tolerance, bool alphaOnly,
                bool opaque, const std::string& what)
{
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
        {
            if (alphaOnly && c < 3)
                continue;
            const int expected = c == 3 && opaque ? 255 : want[i][c];
            EXPECT_LE(std::abs(got[i][c] - expected), tolerance) << what << " texel " << i << " channel " << c;
        }
}

TEST_F(GLES20Upload, EveryUncompressedFormatSamplesItsTexels)
{
    struct Case
    {
        int format;
        int tolerance;
        bool alphaOnly;
        bool opaque;
    };
    // 1 Alpha8, 2 ARGB4444, 3 RGB24, 4 RGBA32, 5 ARGB32, 6 float, 7 RGB565, 8 BGR24,
    // 13 RGBA4444, 14 BGRA32, 17 half float.
    const Case cases[] = {{1, 0, true, false},  {2, 17, false, false}, {3, 0, false, true}, {4, 0, false, false},
                          {5, 0, false, false}, {6, 1, false, false},  {7, 8, false, true}, {8, 0, false, true},
                          {13, 17, false, false}, {14, 0, false, false}, {17, 1, false, false}};
    for (const Case& c : cases)
    {
        // Formats without a row (5, 8 and 17) are always tested, as they are converted to a
        // fallback and need nothing special from the driver.
        if (!GetGraphicsCaps().supportsTextureFormat[c.format] && GetTextureFormatGLES(c.format).format != 0)
            continue; // the driver lacks the extension (BGRA, half floats)
        const std::vector<uint8_t> data = Encode(c.format);
        const TextureID id = NewId();
        Upload(id, data, 2, 2, c.format);
        ExpectTexelsNear(Sample(id), Decode(c.format, data), c.tolerance, c.alphaOnly, c.opaque,
                   "format " + std::to_string(c.format));
    }
}

// Format 5 has no table row, so its fallback 4 decides the GL format and type. Only the call is
// checked here; the texels are compared in the test of all uncompressed formats.
TEST_F(GLES20Upload, ARGB32GoesThroughTheBlitterAsRGBA32)
{
    UploadRecorder recorder;
    const TextureID id = NewId();
    Upload(id, Encode(5), 2, 2, 5);
    const auto images = recorder.Images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].format, static_cast<GLenum>(GL_RGBA));
    EXPECT_EQ(images[0].type, static_cast<GLenum>(GL_UNSIGNED_BYTE));
}

// A DXT block of one colour: both endpoints the same 565 colour, every index 0.
std::vector<uint8_t> SolidDXTBlock(int format, uint16_t color565, uint8_t alpha)
{
    std::vector<uint8_t> block;
    if (format == 11)
        for (int i = 0; i < 8; ++i)
            block.push_back(static_cast<uint8_t>((alpha >> 4) * 0x11));
    if (format == 12)
        block.insert(block.end(), {alpha, alpha, 0, 0, 0, 0, 0, 0});
    const uint8_t lo = static_cast<uint8_t>(color565 & 0xFF), hi = static_cast<uint8_t>(color565 >> 8);
    // The colour part holds two little-endian 565 endpoints and 32 index bits: red 0xF800 becomes
    // 00 F8 00 F8 00 00 00 00. Equal endpoints put DXT1 in its three-colour mode, but index 0
    // still means the first endpoint and stays opaque.
    block.insert(block.end(), {lo, hi, lo, hi, 0, 0, 0, 0});
    return block;
}

TEST_F(GLES20Upload, CompressedFormatsWithAndWithoutDriverSupport)
{
    // Red (0xF800), green (0x07E0) and blue (0x001F) blocks; DXT3 and DXT5 with alpha 0x88.
    struct Case
    {
        int format;
        uint16_t color;
        Pixel want;
    };
    const Case cases[] = {{10, 0xF800, {255, 0, 0, 255}}, {11, 0x07E0, {0, 255, 0, 0x88}},
                          {12, 0x001F, {0, 0, 255, 0x88}}};
    for (bool driverDecodes : {true, false})
        for (const Case& c : cases)
        {
            // The second pass turns support off to force decoding on the CPU. The first turns it
            // on only where the saved caps had it, so a driver without DXT takes the decoding path
            // twice.
            GetGraphicsCaps().supportsTextureFormat[c.format] = driverDecodes && m_SavedCaps.supportsTextureFormat[c.format];
            const TextureID id = NewId();
            vanta::test::LogCapture log;
            UploadRecorder recorder;
            // A 2x2 level still takes a whole 4x4 block, so the 8 or 16 bytes of one block are
            // exactly its data.
            Upload(id, SolidDXTBlock(c.format, c.color, 0x88), 2, 2, c.format);
            const auto images = recorder.Images();
            ASSERT_EQ(images.size(), 1u);
            if (GetGraphicsCaps().supportsTextureFormat[c.format])
                EXPECT_EQ(images[0].function, "glCompressedTexImage2D");
            else
            {
                EXPECT_EQ(images[0].function, "glTexImage2D");
                EXPECT_EQ(images[0].format, static_cast<GLenum>(GL_RGBA));
                EXPECT_NE(log.ConsoleText().find("WARNING: DXT texture format is not supported, decompressing texture\n"),
                          std::string::npos);
            }
            // Every texel is compared with the one block colour; the tolerance of 4 leaves room
            // for decoders that expand 565 colours differently.
            for (const Pixel& p : Sample(id))
                ExpectTexelsNear({p, p, p, p}, {c.want, c.want, c.want, c.want}, 4, false, false,
                           "format " + std::to_string(c.format) + (driverDecodes ? " driver" : " decoded"));
        }
}

TEST_F(GLES20Upload, ETCFormatsSampleTheirDecodedTexels)
{
    // An ETC1/ETC2 individual-mode block: both base colours 0xF0 red, 0 green, 0x80 blue.
    const std::vector<uint8_t> block = {0xFF, 0x00, 0x88, 0x00, 0x00, 0x00, 0x00, 0x00};
    // Room for the full 4x4 block, 16 texels of 4 bytes. The first texel then stands for all of
    // them, because the block has a single colour.
    uint8_t want[64] = {};
    ASSERT_TRUE(DecompressTextureData(34, 4, 4, block.data(), block.size(), 4, 4, want));
    // Format 45 has no table row and is always decoded on the CPU, while 34 goes to the driver
    // when it is supported. One expected colour serves both because ETC2 decodes ETC1 blocks
    // unchanged.
    for (int format : {34, 45})
    {
        const TextureID id = NewId();
        Upload(id, block, 2, 2, format);
        const auto got = Sample(id);
        const Pixel expected = {want[0], want[1], want[2], 255};
        ExpectTexelsNear(got, {expected, expected, expected, expected}, 2, false, false, "format " + std::to_string(format));
    }
}

TEST_F(GLES20Upload, PVRTCWithoutTheExtensionWarnsOncePerUploadAndStoresRGBA32)
{
    for (int f = 30; f <= 33; ++f)
        GetGraphicsCaps().supportsTextureFormat[f] = false;
    const int format = 32;
    // Three levels of 8x8, 4x4, 2x2 (each 32 bytes: PVRTC 4 bits pads to 8x8).
    std::vector<uint8_t> data(static_cast<size_t>(CalculateMipMappedImageSize(8, 8, format, 3)), 0x55);
    vanta::test::LogCapture log;
    UploadRecorder recorder;
    Upload(NewId(), data, 8, 8, format, 3);
    const std::string text = log.ConsoleText();
    const std::string warning = "WARNING: PVRTC texture format is not supported, decompressing texture\n";
    ASSERT_NE(text.find(warning), std::string::npos);
    // Searching on from just behind the first hit proves that there is no second warning: the
    // format is chosen once per upload, not once for each of the three levels.
    EXPECT_EQ(text.find(warning, text.find(warning) + 1), std::string::npos);
    const auto images = recorder.Images();
    ASSERT_EQ(images.size(), 3u);
    for (const UploadCall& call : images)
    {
        EXPECT_EQ(call.function, "glTexImage2D");
        EXPECT_EQ(call.format, static_cast<GLenum>(GL_RGBA));
        EXPECT_EQ(call.type, static_cast<GLenum>(GL_UNSIGNED_BYTE));
    }
}

// Of the widths 16, 8, 4, 2 and 1 the first two are skipped, so the 4-wide level becomes GL level
// 0 and the 1-wide one level 2, which is also the expected maximum level.
TEST_F(GLES20Upload, SkippedLevelsRenumberAndSetTheMaximumLevel)
{
    // Forced on so that the parameter call is made on every driver; the recorder sees it even if
    // the driver does not know the parameter.
    GetGraphicsCapsGLES().hasMipMaxLevel = true;
    std::vector<uint8_t> data(static_cast<size_t>(CalculateMipMappedImageSize(16, 16, 4, 5)));
    UploadRecorder recorder;
    Upload(NewId(), data, 16, 16, 4, 5, 2);
    const auto images = recorder.Images();
    ASSERT_EQ(images.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(images[i].level, i);
        EXPECT_EQ(images[i].width, 4 >> i);
    }
    bool maxLevelSet = false;
    // Reads the full list, as Images() leaves the parameter calls out.
    for (const UploadCall& call : Recorded())
        if (call.function == "glTexParameteri" && call.internalFormat == GL_TEXTURE_MAX_LEVEL_APPLE)
        {
            EXPECT_EQ(call.value, 2);
            maxLevelSet = true;
        }
    EXPECT_TRUE(maxLevelSet);
}

// No skip count is given, so the size limit alone drops the 4096-wide level. The 2048-wide one
// equals the limit, is still allowed, and takes its place as GL level 0.
TEST_F(GLES20Upload, LevelsOverTheMaximumSizeAreSkipped)
{
    GetGraphicsCaps().maxTextureSize = 2048;
    std::vector<uint8_t> data(static_cast<size_t>(CalculateMipMappedImageSize(4096, 1, 1, 2)));
    UploadRecorder recorder;
    Upload(NewId(), data, 4096, 1, 1, 2);
    const auto images = recorder.Images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].level, 0);
    EXPECT_EQ(images[0].width, 2048);
}

TEST_F(GLES20Upload, ErrorsAndShortData)
{
    {
        vanta::test::LogCapture log;
        UploadRecorder recorder;
        m_Device->UploadTexture2D(NewId(), kTexDimCube, kTexels, 16, 2, 2, TextureFormat::RGBA32, 1, 0, 0,
                                  static_cast<TextureUsageMode>(0), static_cast<TextureColorSpace>(0));
        // The message carries the numeric value of kTexDimCube, so this also pins that enum to 4.
        EXPECT_NE(log.ConsoleText().find("Incorrect texture dimension! (dimension = 4)"), std::string::npos);
        EXPECT_TRUE(recorder.Images().empty());
    }
    {
        // Three levels of 4x4 RGBA32 need 64 + 16 + 4 bytes; 82 bytes hold two of them.
        const TextureID id = NewId();
        std::vector<uint8_t> data(82);
        UploadRecorder recorder;
        Upload(id, data, 4, 4, 4, 3);
        // The third level would end at byte 84, past the 82 given, so the chain stops there. The
        // two levels before it stay and make up the 80 bytes recorded.
        EXPECT_EQ(recorder.Images().size(), 2u);
        ExternalAllocation record{};
        // ASSERT, because the size read next means nothing when no record was found.
        ASSERT_TRUE(FindExternalAllocation(TextureMemoryKey(id), &record));
        EXPECT_EQ(record.size, 80u);
        m_Device->DeleteTexture(id);
        EXPECT_FALSE(FindExternalAllocation(TextureMemoryKey(id), &record));
    }
    {
        // PVRTC taken by the driver has no sRGB column: the upload ends unrecorded.
        GetGraphicsCaps().supportsTextureFormat[32] = true;
        GetGraphicsCapsGLES().hasSRGBReadWrite = true;
        vanta::test::LogCapture log;
        UploadRecorder recorder;
        const TextureID id = NewId();
        std::vector<uint8_t> data(32);
        // The 32 bytes are exactly one 8x8 level, so the size check passes and the missing sRGB
        // enum is what ends the upload, before its record would be made.
        m_Device->UploadTexture2D(id, kTexDim2D, data.data(), 32, 8, 8, TextureFormat::PVRTC_RGB4, 1, 0, 0,
                                  static_cast<TextureUsageMode>(0), static_cast<TextureColorSpace>(1));
        EXPECT_TRUE(recorder.Images().empty());
        EXPECT_NE(log.ConsoleText().find("Format not supported: 32!"), std::string::npos);
        ExternalAllocation record{};
        EXPECT_FALSE(FindExternalAllocation(TextureMemoryKey(id), &record));
    }
}

// GL drops the binding of a deleted texture, so the device has to forget it on each unit as well.
// If unit 3 still seemed to hold the id, the last SetTexture would take the bind for done and
// draws would sample no texture.
TEST_F(GLES20Upload, DeletingATextureBoundOnUnit3RebindsItThere)
{
    const TextureID id = NewId();
    Upload(id, Encode(4), 2, 2, 4);
    m_Device->SetTexture(kShaderFragment, 3, 3, id, kTexDim2D, 0.0f);
    m_Device->DeleteTexture(id);
    Upload(id, Encode(4), 2, 2, 4);
    // Started after the second upload, whose own bind on unit 0 would otherwise be counted too.
    gles_test::GLCallCounter counter;
    m_Device->SetTexture(kShaderFragment, 3, 3, id, kTexDim2D, 0.0f);
    EXPECT_EQ(counter.Count("glBindTexture"), 1u);
}

TEST_F(GLES20Upload, SubImagesOfConvertedFormats)
{
    const TextureID id = NewId();
    // Black first, so texels that match afterwards can only have come from the sub-image.
    std::vector<uint8_t> black(16, 0);
    Upload(id, black, 2, 2, 4);
    // The whole 2x2 again as ARGB32: converted like a level.
    const std::vector<uint8_t> argb = Encode(5);
    m_Device->UploadTextureSubData2D(id, argb.data(), static_cast<int>(argb.size()), 0, 0, 0, 2, 2,
                                     TextureFormat::ARGB32, static_cast<TextureColorSpace>(0));
    ExpectTexelsNear(Sample(id), Decode(5, argb), 0, false, false, "sub-image");
    // Data shorter than the rectangle is refused.
    gles_test::GLCallCounter counter;
    // A 2x2 rectangle of ARGB32 needs 16 bytes; with 8 the upload must return before it reaches
    // GL.
    m_Device->UploadTextureSubData2D(id, argb.data(), 8, 0, 0, 0, 2, 2, TextureFormat::ARGB32,
                                     static_cast<TextureColorSpace>(0));
    EXPECT_EQ(counter.Count("glTexSubImage2D"), 0u);
}
} // namespace
