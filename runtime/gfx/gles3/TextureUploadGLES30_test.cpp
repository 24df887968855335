/*
 * Runs texture uploads through the real GLES 3 device on a headless context and checks them from
 * several sides. A recorder swaps the GL entry points for versions that note each call and then
 * pass it on, so a test can compare the calls, the maximum mip levels, the memory record, the
 * console text and the pixels read back through a framebuffer. The fixture builds the device for
 * every test and restores the global caps afterwards. Recorded calls live in static storage, so
 * one recorder at a time may be active, and it must be created after any setup upload that should
 * not be counted.
 */
#include "runtime/gfx/gles3/TextureUploadGLES30.h"

#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/TextureUploadGLES20.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/image/ImageCodecs.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/gfx/image/PixelImage.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"

#include <GLES2/gl2ext.h>
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// One texture call as GL received it.
struct UploadCall
{
    // Fields that a call does not have stay 0, except `depth`, which is 1 for the 2D calls. `size`
    // is filled by the compressed calls, and CompressedTexSubImage2D stores its format argument in
    // `internalFormat`.
    std::string function;
    GLenum target = 0;
    GLint level = 0;
    GLenum internalFormat = 0;
    GLsizei width = 0, height = 0, depth = 0;
    GLenum format = 0, type = 0;
    GLsizei size = 0;
};

// While it lives, the texture calls of the upload are recorded before they reach the
// driver.
class UploadRecorder
{
public:
    // The replacements are lambdas without captures, because the tables hold plain function
    // pointers. What they share therefore sits in static functions instead of members.
    UploadRecorder()
    {
        // The driver's table must be saved before the recording one is installed; saved
        // afterwards, each lambda would forward to itself without end.
        Driver() = GL();
        // The lists are static and survive the previous recorder, so they are emptied here. This
        // is what lets a new recorder start counting from zero.
        Calls().clear();
        Parameters().clear();
        // Starts as a full copy, so entry points that are not replaced below still reach the
        // driver.
        GlesCoreFunctions table = GL();
        table.TexImage2D = [](GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                              GLenum format, GLenum type, const void* pixels) {
            Calls().push_back({"TexImage2D", target, level, static_cast<GLenum>(internal), w, h, 1, format, type, 0});
            Driver().TexImage2D(target, level, internal, w, h, border, format, type, pixels);
        };
        table.TexSubImage2D = [](GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                                 GLenum type, const void* pixels) {
            Calls().push_back({"TexSubImage2D", target, level, 0, w, h, 1, format, type, 0});
            Driver().TexSubImage2D(target, level, x, y, w, h, format, type, pixels);
        };
        table.CompressedTexImage2D = [](GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h,
                                        GLint border, GLsizei size, const void* data) {
            Calls().push_back({"CompressedTexImage2D", target, level, internal, w, h, 1, 0, 0, size});
            Driver().CompressedTexImage2D(target, level, internal, w, h, border, size, data);
        };
        table.TexParameteri = [](GLenum target, GLenum name, GLint value) {
            // Other parameters are forwarded without being noted, so MaxLevels holds nothing but
            // the mip limits.
            if (name == GL_TEXTURE_MAX_LEVEL)
                Parameters().push_back(value);
            Driver().TexParameteri(target, name, value);
        };
        SetGlesCoreFunctions(&table);
        // Static because SetTextureUploadFunctionsGLES30 keeps the pointer, which must stay valid
        // after this constructor returns.
        static const TextureUploadFunctionsGLES30 extra{
            [](GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLsizei d, GLint border,
               GLenum format, GLenum type, const void* pixels) {
                Calls().push_back({"TexImage3D", target, level, static_cast<GLenum>(internal), w, h, d, format, type, 0});
                // Calls the GL function directly, since this entry point is not taken from the
                // saved core table.
                glTexImage3D(target, level, internal, w, h, d, border, format, type, pixels);
            },
            [](GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLsizei size,
               const void* data) {
                Calls().push_back({"CompressedTexSubImage2D", target, level, format, w, h, 1, 0, 0, size});
                glCompressedTexSubImage2D(target, level, x, y, w, h, format, size, data);
            }};
        SetTextureUploadFunctionsGLES30(&extra);
    }
    // Null puts the driver's functions back in both tables, so uploads after this point are no
    // longer recorded.
    ~UploadRecorder()
    {
        SetGlesCoreFunctions(nullptr);
        SetTextureUploadFunctionsGLES30(nullptr);
    }
    // A copy would restore the entry points a second time when destroyed, possibly while another
    // recorder is still running.
    UploadRecorder(const UploadRecorder&) = delete;
    UploadRecorder& operator=(const UploadRecorder&) = delete;

    // Refers to the live list, so later uploads show up in a reference taken earlier.
    const std::vector<UploadCall>& Uploads() const { return Calls(); }
    // The GL_TEXTURE_MAX_LEVEL values set, in order.
    const std::vector<GLint>& MaxLevels() const { return Parameters(); }

private:
    // Function-local statics are reachable from the captureless lambdas and are created on first
    // use.
    static GlesCoreFunctions& Driver()
    {
        static GlesCoreFunctions driver;
        return driver;
    }
    static std::vector<UploadCall>& Calls()
    {
        static std::vector<UploadCall> calls;
        return calls;
    }
    static std::vector<GLint>& Parameters()
    {
        static std::vector<GLint> values;
        return values;
    }
};

// Where the pixel cases leave their PNGs: $VANTA_TEST_PNG_DIR, else the tests' output
// folder ($VANTA_TEST_TMP/png, else the system's temp folder), never the working directory.
std::string PngPath(const std::string& name)
{
    // A variable that is set but empty counts as unset, hence the `*dir` and `*tmp` tests below.
    const char* dir = std::getenv("VANTA_TEST_PNG_DIR");
    const char* tmp = std::getenv("VANTA_TEST_TMP");
    const std::filesystem::path base =
        dir && *dir ? std::filesystem::path(dir)
                    : std::filesystem::path(tmp && *tmp ? tmp : std::filesystem::temp_directory_path().string()) /
                          "png";
    // A folder that cannot be made raises nothing here; it shows up as a failed PNG write in
    // ReadLevel.
    std::error_code ignored;
    std::filesystem::create_directories(base, ignored);
    return (base / (name + ".png")).string();
}

class GLES30TextureUpload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The context has to run first: the device and the framebuffer below both need a current
        // GL context.
        ASSERT_TRUE(m_Context.Start()) << "no GLES context through EGL (surfaceless Mesa)";
        // Tests switch off entries of the global caps to force decoding, so both sets are copied
        // here and put back in TearDown.
        m_SavedCaps = GetGraphicsCaps();
        m_SavedGles = GetGraphicsCapsGLES();
        // Holds the log output of device creation for the rest of this function.
        vanta::test::LogCapture quiet;
        m_Device.reset(static_cast<GfxDeviceGLES30*>(CreateRealGfxDevice(kGfxRendererOpenGLES30)));
        ASSERT_NE(m_Device, nullptr);
        SetCurrentGfxDevice(m_Device.get());
        glGenFramebuffers(1, &m_Framebuffer);
    }
    void TearDown() override
    {
        // GL objects go while the context and the device are still there; the caps are put back
        // last, once the device is gone.
        glDeleteFramebuffers(1, &m_Framebuffer);
        // Covers the ids used in this file: 11 to 14, 15 to 26 for the format cases and 31 to 34.
        // A new test should take its id from 11 to 39 or widen the loop. The device test matters
        // because TearDown also runs after a failed SetUp.
        for (TextureID id = 11; id < 40; ++id)
            if (m_Device)
                m_Device->DeleteTexture(id);
        // The current device pointer is cleared before the object it points to is destroyed.
        SetCurrentGfxDevice(nullptr);
        m_Device.reset();
        DataBufferPoolGLES30::DestroyPool();
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGLES() = m_SavedGles;
        PublishGlesExtFunctions(nullptr);
    }

    // The pixels of one level of a 2D texture (or one cube face), read through a
    // framebuffer; also written as a PNG.
    std::vector<uint8_t> ReadLevel(TextureID texture, GLenum target, int level, int width, int height,
                                   const std::string& png)
    {
        // The tests use engine ids, while the framebuffer call needs the GL name behind the id.
        const GLuint name = FindGLTexture(texture);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, name, level);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // Sized for RGBA bytes whatever the texture's format is, because the read below asks GL
        // for GL_RGBA with GL_UNSIGNED_BYTE.
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        // Rows of the result are packed without padding, matching the `width * 4` stride given to
        // the PNG image.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Detaches the level so that the framebuffer holds no reference to a texture which a later
        // step deletes.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, 0, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        PixelImageRef image(width, height, width * 4, static_cast<int>(TextureFormat::RGBA32), pixels.data());
        EXPECT_TRUE(WriteImageAsPNGFile(image, PngPath(png)));
        return pixels;
    }

    // Returns the largest size_t when there is no record, which keeps a missing record apart from
    // a recorded size of 0.
    size_t RecordedBytes(TextureID texture)
    {
        ExternalAllocation record{};
        return FindExternalAllocation(TextureMemoryKey(texture), &record) ? record.size : static_cast<size_t>(-1);
    }

    // Declared first and so destroyed last: members go in reverse order, and the device must not
    // outlive its context.
    vanta::test::HeadlessGLES m_Context{3};
    GraphicsCaps m_SavedCaps;
    GraphicsCapsGLES m_SavedGles;
    std::unique_ptr<GfxDeviceGLES30> m_Device;
    GLuint m_Framebuffer = 0;
};

// 8 bytes of DXT1: colour 0 pure red, colour 1 black, every texel colour 0.
constexpr std::array<uint8_t, 8> kRedDXT1Block = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};

TEST_F(GLES30TextureUpload, SkippedLevelsStartTheChainLower)
{
    // The full chain of a 256 pixel side has 9 levels, 256 down to 1. Skipping 2 leaves 7, from 64
    // down to 1.
    const int64_t bytes = CalculateMipMappedImageSize(256, 256, 4, 9);
    std::vector<uint8_t> data(static_cast<size_t>(bytes), 0x80);
    UploadRecorder recorder;
    m_Device->UploadTexture2D(11, kTexDim2D, data.data(), static_cast<int>(bytes), 256, 256, TextureFormat::RGBA32,
                              9, 0, 2, TextureUsageMode{}, TextureColorSpace{});
    const std::vector<UploadCall>& calls = recorder.Uploads();
    ASSERT_EQ(calls.size(), 7u);
    for (size_t i = 0; i < calls.size(); ++i)
    {
        // Levels are renumbered: the first one sent is GL level 0 although it was level 2 in the
        // data.
        EXPECT_EQ(calls[i].level, static_cast<GLint>(i));
        EXPECT_EQ(calls[i].width, 64 >> i);
        EXPECT_EQ(calls[i].height, 64 >> i);
        EXPECT_EQ(calls[i].internalFormat, static_cast<GLenum>(GL_RGBA8));
    }
    ASSERT_EQ(recorder.MaxLevels().size(), 1u);
    // Seven levels are numbered 0 to 6, so sampling must stop at 6.
    EXPECT_EQ(recorder.MaxLevels()[0], 6);
    // The skipped levels must not be counted. The record holds the chain from 64x64 down, 5461
    // pixels or 21844 bytes, not the size of the data passed in.
    EXPECT_EQ(RecordedBytes(11), static_cast<size_t>(CalculateMipMappedImageSize(64, 64, 4, 7)));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLES30TextureUpload, LevelsThatDoNotFitTheDataEndTheUpload)
{
    // Three whole levels of 8x8 and half of the fourth.
    const int64_t whole = CalculateMipMappedImageSize(8, 8, 4, 3);
    // The fourth level is 1x1 and needs 4 bytes, but only 2 follow the whole levels, so the size
    // check has to reject it.
    std::vector<uint8_t> data(static_cast<size_t>(whole) + 2, 0xff);
    UploadRecorder recorder;
    m_Device->UploadTexture2D(12, kTexDim2D, data.data(), static_cast<int>(data.size()), 8, 8,
                              TextureFormat::RGBA32, 4, 0, 0, TextureUsageMode{}, TextureColorSpace{});
    // Three calls show that the short level was dropped before it reached GL and that the levels
    // before it stayed.
    EXPECT_EQ(recorder.Uploads().size(), 3u);
    ASSERT_EQ(recorder.MaxLevels().size(), 1u);
    EXPECT_EQ(recorder.MaxLevels()[0], 2) << "the texture stays complete";
    EXPECT_EQ(RecordedBytes(12), static_cast<size_t>(whole));
}

TEST_F(GLES30TextureUpload, UnsupportedDXTIsDecodedFromWholeBlocks)
{
    // Pretends that the driver lacks DXT1 (format 10), whatever it really offers. TearDown puts
    // the caps back.
    GetGraphicsCaps().supportsTextureFormat[10] = false;
    vanta::test::LogCapture log;
    UploadRecorder recorder;
    // A 4x4 level and its 2x2 and 1x1 levels, each one block.
    std::vector<uint8_t> data;
    // Even the 2x2 and 1x1 levels take a full 8-byte block, so the data is 24 bytes long.
    for (int i = 0; i < 3; ++i)
        data.insert(data.end(), kRedDXT1Block.begin(), kRedDXT1Block.end());
    m_Device->UploadTexture2D(13, kTexDim2D, data.data(), static_cast<int>(data.size()), 4, 4, TextureFormat::DXT1,
                              3, 0, 0, TextureUsageMode{}, TextureColorSpace{});
    // Repeats the same upload on the same texture, to show that the warning is not limited to the
    // first time and that the memory record is replaced.
    m_Device->UploadTexture2D(13, kTexDim2D, data.data(), static_cast<int>(data.size()), 4, 4, TextureFormat::DXT1,
                              3, 0, 0, TextureUsageMode{}, TextureColorSpace{});
    EXPECT_EQ(log.Count("WARNING: DXT compressed texture format not supported, decompressing!\n"), 2u)
        << "on every such upload";
    // Two uploads of three levels each. Index 2 is therefore the 1x1 level of the first upload.
    ASSERT_EQ(recorder.Uploads().size(), 6u);
    const UploadCall& last = recorder.Uploads()[2];
    EXPECT_EQ(last.function, "TexImage2D");
    EXPECT_EQ(last.internalFormat, static_cast<GLenum>(GL_RGBA8));
    EXPECT_EQ(last.width, 1);
    EXPECT_EQ(last.height, 1);
    // Each level counts a whole 4x4 block of 32-bit pixels.
    EXPECT_EQ(RecordedBytes(13), 3u * 64u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The texture is 1x1 here although the decoder wrote a 4x4 block, so this reads the block's
    // top-left pixel.
    const std::vector<uint8_t> one = ReadLevel(13, GL_TEXTURE_2D, 2, 1, 1, "upload_dxt1_1x1");
    EXPECT_EQ(std::vector<uint8_t>(one.begin(), one.end()), (std::vector<uint8_t>{255, 0, 0, 255}));
    const std::vector<uint8_t> two = ReadLevel(13, GL_TEXTURE_2D, 1, 2, 2, "upload_dxt1_2x2");
    // Steps by 4 to look at the red byte of each pixel.
    for (size_t i = 0; i < two.size(); i += 4)
        EXPECT_EQ(two[i], 255);
}

TEST_F(GLES30TextureUpload, AFailedDecodeUploadsZeros)
{
    GetGraphicsCaps().supportsTextureFormat[35] = false; // ATC has no CPU decoder
    vanta::test::LogCapture log;
    // Nonzero source bytes, so that zeros in the texture cannot come from the data itself.
    std::vector<uint8_t> data(8, 0xff);
    m_Device->UploadTexture2D(14, kTexDim2D, data.data(), 8, 4, 4, TextureFormat::ATC_RGB4, 1, 0, 0,
                              TextureUsageMode{}, TextureColorSpace{});
    EXPECT_EQ(log.Count("WARNING: ATC compressed texture format not supported, decompressing!\n"), 1u);
    EXPECT_NE(log.Find("Decompressing level 0 failed!"), nullptr);
    // The upload must still create the level; without storage the framebuffer would not be
    // complete and ReadLevel would fail.
    const std::vector<uint8_t> pixels = ReadLevel(14, GL_TEXTURE_2D, 0, 4, 4, "upload_failed_decode");
    // 4 * 4 * 4 = 64 zero bytes, alpha included: transparent black.
    EXPECT_EQ(pixels, std::vector<uint8_t>(64, 0));
}

// Format, colour space → what GL received, the console warning expected, and the
// pixel read back for a source pixel of the given bytes.
struct FormatCase
{
    TextureFormat format;
    int colorSpace;
    // For compressed formats this is one whole block rather than one pixel.
    std::vector<uint8_t> pixel; // one source pixel
    const char* function;
    GLenum internalFormat;
    GLenum type;
    const char* warning;                // null: none
    // The first entry alone decides whether to read back, so {-1} is enough even though the other
    // three become 0.
    std::array<int, 4> readBack;        // -1: not read back
};

TEST_F(GLES30TextureUpload, FormatTable)
{
    const float argbFloat[4] = {1.0f, 0.25f, 0.5f, 1.0f}; // alpha, red, green, blue
    // The float pixel is copied in as raw bytes, since the case table holds source pixels as byte
    // vectors.
    std::vector<uint8_t> floatPixel(16);
    std::memcpy(floatPixel.data(), argbFloat, 16);
    // The RGB565 row asks for sRGB and expects the plain format, as that format has no sRGB form;
    // its bytes 0x00, 0xF8 are the little-endian word 0xF800, full red. The ARGB32, BGR24 and
    // BGRA32 rows list their bytes in source order and expect RGBA order back. In the RGBAHalf
    // row, 0x3C00 is 1.0 as a half float.
    const std::vector<FormatCase> cases = {
        {TextureFormat::RGBA32, 0, {10, 20, 30, 40}, "TexImage2D", GL_RGBA8, GL_UNSIGNED_BYTE, nullptr, {10, 20, 30, 40}},
        {TextureFormat::RGBA32, 2, {10, 20, 30, 40}, "TexImage2D", GL_SRGB8_ALPHA8, GL_UNSIGNED_BYTE, nullptr, {-1}},
        {TextureFormat::RGB24, 1, {1, 2, 3}, "TexImage2D", GL_SRGB8, GL_UNSIGNED_BYTE, nullptr, {-1}},
        {TextureFormat::RGB24, 0, {1, 2, 3}, "TexImage2D", GL_RGB8, GL_UNSIGNED_BYTE, nullptr, {1, 2, 3, 255}},
        {TextureFormat::RGB565, 1, {0x00, 0xF8}, "TexImage2D", GL_RGB565, GL_UNSIGNED_SHORT_5_6_5, nullptr,
         {255, 0, 0, 255}},
        {TextureFormat::ARGB32, 0, {40, 10, 20, 30}, "TexImage2D", GL_RGBA8, GL_UNSIGNED_BYTE,
         "WARNING: no native support for texture format 5, converting to 4!\n", {10, 20, 30, 40}},
        {TextureFormat::BGR24, 0, {3, 2, 1}, "TexImage2D", GL_RGB8, GL_UNSIGNED_BYTE,
         "WARNING: no native support for texture format 8, converting to 3!\n", {1, 2, 3, 255}},
        {TextureFormat::BGRA32, 0, {30, 20, 10, 40}, "TexImage2D", GL_RGBA8, GL_UNSIGNED_BYTE, nullptr,
         {10, 20, 30, 40}},
        {TextureFormat::ARGBFloat, 0, floatPixel, "TexImage2D", GL_RGBA16F, GL_HALF_FLOAT, nullptr, {-1}},
        {TextureFormat::RGBAHalf, 0, {0, 0x3C, 0, 0, 0, 0x3C, 0, 0x3C}, "TexImage2D", GL_RGBA16F, GL_HALF_FLOAT,
         nullptr, {-1}},
        {TextureFormat::ETC_RGB4, 0, std::vector<uint8_t>(8, 0), "CompressedTexImage2D", GL_COMPRESSED_RGB8_ETC2, 0,
         nullptr, {-1}},
        {TextureFormat::ETC2_RGBA8, 0, std::vector<uint8_t>(16, 0), "CompressedTexImage2D",
         GL_COMPRESSED_RGBA8_ETC2_EAC, 0, nullptr, {-1}},
    };
    // Each case gets a new texture, so no storage or format is left over from the case before. The
    // twelve cases use 15 to 26.
    TextureID id = 15;
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(c.format) << " colour space " << c.colorSpace);
        const bool compressed = IsCompressedTextureFormat(static_cast<int>(c.format));
        // One 4x4 block is the smallest whole unit of the compressed formats listed; the others
        // need just one pixel.
        const int side = compressed ? 4 : 1;
        // One level of side x side pixels, all the same pixel (compressed: one block).
        std::vector<uint8_t> data;
        for (int i = 0; i < (compressed ? 1 : side * side); ++i)
            data.insert(data.end(), c.pixel.begin(), c.pixel.end());
        vanta::test::LogCapture log;
        // Made inside the loop because its constructor empties the lists; the check for exactly
        // one call depends on that.
        UploadRecorder recorder;
        m_Device->UploadTexture2D(id, kTexDim2D, data.data(), static_cast<int>(data.size()), side, side, c.format, 1,
                                  0, 0, TextureUsageMode{}, static_cast<TextureColorSpace>(c.colorSpace));
        ASSERT_EQ(recorder.Uploads().size(), 1u);
        const UploadCall& call = recorder.Uploads()[0];
        EXPECT_EQ(call.function, c.function);
        EXPECT_EQ(call.internalFormat, c.internalFormat);
        EXPECT_EQ(call.type, c.type);
        // The recorder passes calls on to the driver, so this also shows that GL accepts the
        // format combination and not just that it was requested.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // BGRA32 and the float format are converted too but have no warning listed, so they must
        // stay silent.
        if (c.warning)
            EXPECT_EQ(log.Count(c.warning), 1u);
        else
            EXPECT_EQ(log.Count("WARNING"), 0u);
        if (c.readBack[0] >= 0)
        {
            const std::vector<uint8_t> p = ReadLevel(id, GL_TEXTURE_2D, 0, 1, 1,
                                                     "upload_format_" + std::to_string(static_cast<int>(c.format)));
            // One step of tolerance per channel leaves room for rounding in conversion and
            // read-back.
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(p[static_cast<size_t>(i)], c.readBack[static_cast<size_t>(i)], 1) << "channel " << i;
        }
        ++id;
    }
}

TEST_F(GLES30TextureUpload, ACubeRegistersSixFaces)
{
    // Each face a different colour, two levels of 4x4 and 2x2.
    const int faceBytes = static_cast<int>(CalculateMipMappedImageSize(4, 4, 4, 2));
    std::vector<uint8_t> data(static_cast<size_t>(faceBytes) * 6);
    for (int face = 0; face < 6; ++face)
        for (int i = 0; i < faceBytes; i += 4)
        {
            uint8_t* p = &data[static_cast<size_t>(face * faceBytes + i)];
            // Red tells the faces apart: 0, 40, 80, 120, 160 and 200, all within a byte.
            p[0] = static_cast<uint8_t>(40 * face);
            p[1] = 7;
            p[2] = 9;
            p[3] = 255;
        }
    UploadRecorder recorder;
    m_Device->UploadTextureCube(31, data.data(), static_cast<int>(data.size()), faceBytes, 4, TextureFormat::RGBA32,
                                2, 0, TextureColorSpace{});
    // Six faces of two levels each. Calls come face by face, so the first level of a face is at
    // index face * 2.
    ASSERT_EQ(recorder.Uploads().size(), 12u);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(recorder.Uploads()[static_cast<size_t>(face * 2)].target,
                  static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face));
    // The mip limit is set once for the whole cube, after all faces, and not once per face.
    ASSERT_EQ(recorder.MaxLevels().size(), 1u);
    EXPECT_EQ(recorder.MaxLevels()[0], 1);
    EXPECT_EQ(RecordedBytes(31), static_cast<size_t>(faceBytes) * 6);
    for (int face = 0; face < 6; ++face)
    {
        // Reads the smaller level, which comes out right only if both the face's start and the
        // offset past its first level are right.
        const std::vector<uint8_t> p = ReadLevel(31, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 1, 2, 2,
                                                 "upload_cube_face" + std::to_string(face));
        EXPECT_EQ(p[0], 40 * face);
    }
}

TEST_F(GLES30TextureUpload, ThreeDimensionalTextures)
{
    vanta::test::LogCapture log;
    UploadRecorder recorder;
    // More than the 32 bytes that four DXT1 slices of 4x4 take, so the refusal comes from the
    // format and not from a lack of data.
    std::vector<uint8_t> blocks(64, 0);
    m_Device->UploadTexture3D(32, blocks.data(), 64, 4, 4, 4, TextureFormat::DXT1, 1, 0);
    EXPECT_NE(log.Find("Compressed 3D textures are not supported!"), nullptr);
    // The refusal comes before any GL upload, and the record exists with size 0 instead of being
    // absent.
    EXPECT_TRUE(recorder.Uploads().empty());
    EXPECT_EQ(RecordedBytes(32), 0u);

    // ARGB32 slices: converted one by one, then sent as one level.
    std::vector<uint8_t> argb(2 * 2 * 2 * 4);
    // Writes alpha 255 and a red value equal to the pixel's byte offset, so a pixel can be traced
    // back to its place in the source.
    for (size_t i = 0; i < argb.size(); i += 4)
    {
        argb[i] = 255;
        argb[i + 1] = static_cast<uint8_t>(i);
    }
    m_Device->UploadTexture3D(33, argb.data(), static_cast<int>(argb.size()), 2, 2, 2, TextureFormat::ARGB32, 1, 0);
    EXPECT_EQ(log.Count("WARNING: no native support for texture format 5, converting to 4!\n"), 1u);
    // One call for both slices, and the first one in the list, as the refused upload above added
    // none.
    ASSERT_EQ(recorder.Uploads().size(), 1u);
    EXPECT_EQ(recorder.Uploads()[0].function, "TexImage3D");
    EXPECT_EQ(recorder.Uploads()[0].internalFormat, static_cast<GLenum>(GL_RGBA8));
    EXPECT_EQ(recorder.Uploads()[0].depth, 2);
    // 2 * 2 * 2 pixels of 4 bytes, counted in the converted format.
    EXPECT_EQ(RecordedBytes(33), 32u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The second slice's red bytes are where the conversion put them.
    const GLuint name = FindGLTexture(33);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    // Attaches layer 1, the second slice; a 3D texture cannot be attached through the 2D call that
    // ReadLevel uses.
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, name, 0, 1);
    uint8_t rgba[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The second slice starts after 4 pixels of 4 bytes, so its first pixel carries red 16. Slices
    // written to the wrong place would give another value.
    EXPECT_EQ(rgba[0], 16);
    EXPECT_EQ(rgba[3], 255);
}

TEST_F(GLES30TextureUpload, SubImagesKeepThePlainFormat)
{
    // A black and fully transparent base, so any pixel that a later rectangle changes stands out.
    std::vector<uint8_t> base(8 * 8 * 4, 0);
    // Runs before the recorder exists, so this full upload is not among the calls counted below.
    m_Device->UploadTexture2D(34, kTexDim2D, base.data(), static_cast<int>(base.size()), 8, 8, TextureFormat::RGBA32,
                              1, 0, 0, TextureUsageMode{}, TextureColorSpace{});
    // Sends the DXT1 rectangle through the decoder, which yields RGBA pixels that fit the RGBA32
    // texture.
    GetGraphicsCaps().supportsTextureFormat[10] = false;
    vanta::test::LogCapture log;
    UploadRecorder recorder;
    // A DXT1 rectangle decoded, an ARGB32 one converted.
    m_Device->UploadTextureSubData2D(34, kRedDXT1Block.data(), 8, 0, 0, 0, 4, 4, TextureFormat::DXT1,
                                     TextureColorSpace{});
    std::vector<uint8_t> argb(4 * 4 * 4);
    for (size_t i = 0; i < argb.size(); i += 4)
        argb[i] = 255, argb[i + 3] = 200; // alpha 255, blue 200
    // Goes to the lower right quarter by coordinates, at (4, 4), clear of the first rectangle at
    // (0, 0).
    m_Device->UploadTextureSubData2D(34, argb.data(), static_cast<int>(argb.size()), 0, 4, 4, 4, 4,
                                     TextureFormat::ARGB32, TextureColorSpace{});
    // Data shorter than the rectangle: nothing is sent.
    m_Device->UploadTextureSubData2D(34, argb.data(), 10, 0, 0, 4, 4, 4, TextureFormat::RGBA32, TextureColorSpace{});
    // The third upload needs 64 bytes and is given 10, so it leaves no call behind.
    ASSERT_EQ(recorder.Uploads().size(), 2u);
    EXPECT_EQ(recorder.Uploads()[0].format, static_cast<GLenum>(GL_RGBA));
    // A sub-image does not change the number of levels, so the mip limit must not be touched.
    EXPECT_TRUE(recorder.MaxLevels().empty());
    EXPECT_EQ(log.Count("WARNING: DXT compressed texture format not supported, decompressing!\n"), 1u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<uint8_t> p = ReadLevel(34, GL_TEXTURE_2D, 0, 8, 8, "upload_subimages");
    // Rows are 8 pixels of 4 bytes, so pixel (x, y) starts at (y * 8 + x) * 4.
    EXPECT_EQ(p[0], 255);             // (0, 0): red from the block
    EXPECT_EQ(p[(5 * 8 + 5) * 4 + 2], 200); // (5, 5): blue from the converted rectangle
    // This pixel lies inside the rejected rectangle at (0, 4). Had that one been sent, red would
    // be 255 here.
    EXPECT_EQ(p[(5 * 8 + 1) * 4], 0);       // (1, 5): untouched
}

// A plain TEST without the fixture, because the lookup needs neither a GL context nor a device.
TEST(GLES30TextureUploadTable, FamilyNames)
{
    // Mostly the first and last number of each family, where a wrong range limit would show. 48
    // lies just past the ETC2 range and 4 is not compressed; both must give "UNKNOWN".
    const std::pair<int, const char*> cases[] = {{30, "PVRTC"}, {33, "PVRTC"}, {10, "DXT"},  {12, "DXT"},
                                                 {34, "ETC1"},  {35, "ATC"},   {36, "ATC"},  {41, "EAC"},
                                                 {44, "EAC"},   {45, "ETC2"},  {47, "ETC2"}, {48, "UNKNOWN"},
                                                 {4, "UNKNOWN"}};
    for (const auto& [format, name] : cases)
        EXPECT_STREQ(GetCompressedFormatFamilyName(format), name) << format;
}
} // namespace
