/*
 * Checks how Texture2D reads and writes pixels, rectangles and mip levels in the image bytes it
 * keeps in memory, and which message a refused call logs. The fixture makes a recording device
 * current and produces textures through the object model. Tests then write through the pixel calls
 * or straight into the raw bytes and compare what comes back. Refusals are recognised by the
 * newest captured message, so the log is looked at right after the call. Caps and current device
 * are global, so TearDown puts them back.
 */
#include "runtime/gfx/texture/Texture2D.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/image/PixelAccess.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace
{
class Texture2DPixelsTest : public ::testing::Test
{
protected:
    // Adds the graphics classes before the object model starts, so that Make can produce a
    // Texture2D by its class id.
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }
    void SetUp() override
    {
        // The caps are one global record, so the copy has to be taken before the first change.
        // Value 2 means full support for sizes that are not powers of two, such as the 6 x 6 and
        // 100 x 10 images used here.
        savedCaps = GetGraphicsCaps();
        GetGraphicsCaps().npotTextureSupport = 2;
        SetCurrentGfxDevice(&device);
    }
    void TearDown() override
    {
        // Objects go first, while the recording device is still current, so that whatever they
        // release on the device has one to go to.
        for (Object* t : objects)
            DestroyObjectNow(t);
        SetCurrentGfxDevice(nullptr);
        GetGraphicsCaps() = savedCaps;
    }
    Texture2D* Make(int w, int h, int format, bool mips = false)
    {
        auto* t = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Listed before InitTexture runs, so a texture whose initialisation fails is still
        // destroyed in TearDown.
        objects.push_back(t);
        t->SetName("pix");
        EXPECT_TRUE(t->InitTexture(w, h, format, mips ? Texture2D::kFlagMipMap : 0, 1));
        return t;
    }
    // Gives an empty string when nothing was logged, so a missing message fails the comparison
    // instead of reading the back of an empty list.
    std::string Last() const { return log.Messages().empty() ? "" : log.Messages().back().text; }

    vanta::test::LogCapture log;
    gfx_test::RecordingGfxDevice device;
    GraphicsCaps savedCaps;
    std::vector<Object*> objects;
};

TEST_F(Texture2DPixelsTest, FloatChannelsRoundAndClamp)
{
    struct Case
    {
        float value;
        int maximum;
        int expected;
    };
    // The value is scaled by the maximum, rounded with halves going up, and clamped: 0.5 * 255 =
    // 127.5 gives 128, and 0.5 * 63 = 31.5 gives 32. NAN compares false with everything, so the
    // clamp has to send it to 0 deliberately.
    for (const Case& c : {Case{0.5f, 255, 128}, Case{1.0001f, 255, 255}, Case{-0.2f, 255, 0}, Case{NAN, 255, 0},
                          Case{0.5f, 63, 32}, Case{2.0f, 31, 31}, Case{1.0f, 255, 255}})
        EXPECT_EQ(FloatToChannel(c.value, c.maximum), c.expected) << c.value << " " << c.maximum;

    Texture2D* t = Make(4, 4, 4);
    t->SetPixel(0, 1, 1, ColorRGBAf(2, -1, 0.5f, 1));
    // Row 1, column 1 of an image four pixels wide with four bytes a pixel: byte offset 20.
    const uint8_t* p = t->GetRawImageData() + (1 * 4 + 1) * 4;
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 128);
    EXPECT_EQ(p[3], 255);

    Texture2D* rgb565 = Make(2, 2, 7);
    rgb565->SetPixel(0, 0, 0, ColorRGBAf(0, 0.5f, 0, 1));
    // The two bytes form a little-endian 16-bit value with green in the six bits above the lowest
    // five and red in the top five. Green 0.5 becomes 32, and none of it may spill into red.
    const unsigned v = rgb565->GetRawImageData()[0] | rgb565->GetRawImageData()[1] << 8;
    EXPECT_EQ((v >> 5) & 63, 32u);
    EXPECT_EQ(v >> 11, 0u);
}

TEST_F(Texture2DPixelsTest, ReadLayoutsPerFormat)
{
    const uint8_t argb4444[2] = {0xFF, 0xFF};
    // The high nibble n of a byte widens to n * 16 and the low nibble to n * 17, so 0xFF yields
    // 240 and 255. In the next case 0x43 yields red 64 and green 51 in the same way.
    const ColorRGBA32 c = GetImagePixel32(argb4444, 1, 1, 2, true, 0, 0);
    EXPECT_EQ(c, ColorRGBA32(255, 240, 255, 240));
    const uint8_t rgba4444[2] = {0x21, 0x43}; // r 4, g 3, b 2, a 1
    EXPECT_EQ(GetImagePixel32(rgba4444, 1, 1, 13, true, 0, 0), ColorRGBA32(64, 51, 32, 17));
    // Bytes are stored in another order than ColorRGBA32 takes them: alpha comes first in format 5
    // and blue first in format 14. Distinct values make a swapped channel visible.
    const uint8_t argb32[4] = {9, 1, 2, 3};
    EXPECT_EQ(GetImagePixel32(argb32, 1, 1, 5, true, 0, 0), ColorRGBA32(1, 2, 3, 9));
    const uint8_t bgra[4] = {1, 2, 3, 4};
    EXPECT_EQ(GetImagePixel32(bgra, 1, 1, 14, true, 0, 0), ColorRGBA32(3, 2, 1, 4));
    const uint8_t alpha[1] = {77};
    EXPECT_EQ(GetImagePixel32(alpha, 1, 1, 1, true, 0, 0), ColorRGBA32(255, 255, 255, 77));
    // A format the reader does not handle gives opaque white and a message; the stored 77 is not
    // used as alpha.
    EXPECT_EQ(GetImagePixel32(alpha, 1, 1, 32, true, 0, 0), ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(Last(), "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT");
}

TEST_F(Texture2DPixelsTest, OutsideCoordinatesWrapOrClamp)
{
    // The last argument selects clamping instead of repeating. Repeating needs a result from 0 to
    // size - 1, while the plain C++ remainder of -1 and 4 is -1. A size of 0 answers 0, as there
    // is nothing to divide by.
    EXPECT_EQ(WrapCoordinate(-1, 4, false), 3);
    EXPECT_EQ(WrapCoordinate(5, 4, false), 1);
    EXPECT_EQ(WrapCoordinate(INT_MIN, 4, false), 0);
    EXPECT_EQ(WrapCoordinate(INT_MIN, 3, false), 1); // -2147483648 = -715827883 * 3 + 1
    EXPECT_EQ(WrapCoordinate(INT_MAX, 4, true), 3);
    EXPECT_EQ(WrapCoordinate(7, 0, false), 0);

    struct Case
    {
        int wrap;
        int x, y;
    };
    // Pixel (-1, 5) in a 4 x 4 image lands on (3, 1) when repeated and on (0, 3) when clamped.
    for (const Case& c : {Case{kTextureWrapRepeat, 3, 1}, Case{kTextureWrapClamp, 0, 3}})
    {
        Texture2D* t = Make(4, 4, 1);
        t->SetWrapMode(c.wrap);
        t->SetPixel(0, -1, 5, ColorRGBAf(0, 0, 0, 1));
        // The format holds one alpha byte a pixel, so the index is y * 4 + x. Every other byte
        // must still hold 0xCD, the fill of fresh storage, which shows that exactly one pixel was
        // written.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(t->GetRawImageData()[y * 4 + x], x == c.x && y == c.y ? 255 : 0xCD) << x << "," << y;
    }
}

TEST_F(Texture2DPixelsTest, BilinearSamples)
{
    Texture2D* t = Make(2, 2, 4);
    const uint8_t texels[16] = {0, 0, 0, 255, 200, 0, 0, 255, 0, 100, 0, 255, 100, 50, 40, 255};
    std::copy(texels, texels + 16, t->GetRawImageData());
    // Coordinates are multiplied by the size without a half-texel shift: 0.5 * 2 = 1 hits column 1
    // and row 1 exactly, so nothing is blended.
    ColorRGBAf c = t->GetPixelBilinear(0, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(c.r, 100 / 255.0f); // exactly texel (1, 1)
    EXPECT_FLOAT_EQ(c.b, 40 / 255.0f);
    c = t->GetPixelBilinear(0, 0.75f, 0.5f); // texel (1, 1) and, repeated, texel (0, 1)
    // 0.75 * 2 = 1.5 lies midway between columns 1 and 2. Column 2 repeats to column 0, giving
    // green (50 + 100) / 2 = 75; with clamping it stays on column 1, giving 50.
    EXPECT_FLOAT_EQ(c.g, (50 + 100) / 2 / 255.0f);
    t->SetWrapMode(kTextureWrapClamp);
    c = t->GetPixelBilinear(0, 0.75f, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 50 / 255.0f);
    c = t->GetPixelBilinear(0, NAN, 0.0f);
    EXPECT_FLOAT_EQ(c.r, 0.0f);
    c = t->GetPixelBilinear(1, 0.5f, 0.5f);
    EXPECT_EQ(c, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(Last(), "GetPixelBilinear called on an undefined image (valid values are 0 - 0");

    Texture2D* rgb565 = Make(2, 2, 7);
    EXPECT_EQ(rgb565->GetPixelBilinear(0, 0, 0), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(Last(), "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT");
}

TEST_F(Texture2DPixelsTest, DXTRectangleReadsDecodeWholeBlocks)
{
    // A 6 x 6 DXT1 image: 2 x 2 blocks (a row of ceil(6 / 4) blocks). Block (1, 1) is
    // solid red (colour 0 = 0xF800, indices 0), the others solid blue.
    Texture2D* t = Make(6, 6, 10);
    uint8_t* d = t->GetRawImageData();
    for (int block = 0; block < 4; ++block)
    {
        // Blocks are stored row by row, so index 3 is block (1, 1). Each takes 8 bytes: two
        // little-endian 16-bit colours, then four bytes of indices.
        const uint16_t colour = block == 3 ? 0xF800 : 0x001F;
        d[block * 8 + 0] = uint8_t(colour);
        d[block * 8 + 1] = uint8_t(colour >> 8);
        d[block * 8 + 2] = 0;
        d[block * 8 + 3] = 0;
        for (int i = 4; i < 8; ++i)
            d[block * 8 + i] = 0;
    }
    // The result is packed row by row, out[i] being pixel (2 + i % 3, 2 + i / 3). The rectangle
    // crosses the block edge at 4 in both directions and so draws on all four blocks.
    ColorRGBAf out[9];
    ASSERT_TRUE(t->GetPixels(2, 2, 3, 3, 0, out, 0));
    EXPECT_FLOAT_EQ(out[0].b, 1.0f); // (2, 2): block (0, 0)
    EXPECT_FLOAT_EQ(out[4].b, 1.0f); // (3, 3): block (0, 0)
    EXPECT_FLOAT_EQ(out[8].r, 1.0f); // (4, 4): block (1, 1)
    EXPECT_FLOAT_EQ(out[8].b, 0.0f);
    EXPECT_FLOAT_EQ(out[2].b, 1.0f); // (4, 2): block (1, 0)
}

TEST_F(Texture2DPixelsTest, RectangleChecksAndMessages)
{
    Texture2D* t = Make(4, 4, 4, true);
    std::vector<ColorRGBAf> colors(16, ColorRGBAf(1, 0, 0, 1));
    struct Case
    {
        // SetPixels needs the count of colours supplied. GetPixels takes none, so the second table
        // leaves it at 0.
        int x, y, w, h, count, mip, image;
        const char* message;
    };
    // Each row breaks one rule: a 4 x 4 chain has levels 0 to 2, a 4 x 4 rectangle needs 16
    // colours, and 3 + 2 passes the width of 4.
    const Case sets[] = {
        {0, 0, 2, 2, 16, 3, 0, "Invalid mip level"},
        {0, 0, 2, 2, 16, 0, 1, "SetPixels called on an undefined image (valid values are 0 - 0"},
        {0, 0, -1, 2, 16, 0, 0, "Width and height must be positive"},
        {0, 0, 4, 4, 15, 0, 0, "Array size must be at least width*height"},
        {3, 0, 2, 2, 16, 0, 0, "Texture rectangle is out of bounds"},
    };
    for (const Case& c : sets)
    {
        t->SetPixels(c.x, c.y, c.w, c.h, c.count, colors.data(), c.mip, c.image);
        EXPECT_EQ(Last(), c.message);
    }
    const Case gets[] = {
        {0, 0, 2, 2, 0, 3, 0, "Invalid mip level"},
        {0, 0, 2, 2, 0, 0, 1, "GetPixels called on an undefined image (valid values are 0 - 0"},
        {-3, 0, 2, 2, 0, 0, 0, "Texture rectangle is out of bounds (-3 < 0)"},
        {-3, 3, 2, 2, 0, 0, 0, "Texture rectangle is out of bounds (3 + 2 > 4)"},
        {0, 0, 2, -2, 0, 0, 0, "Width and height must be positive"},
    };
    for (const Case& c : gets)
    {
        EXPECT_FALSE(t->GetPixels(c.x, c.y, c.w, c.h, c.mip, colors.data(), c.image));
        EXPECT_EQ(Last(), c.message);
    }
    // A rectangle of zero width is an empty success, with no message; only negative sizes are
    // refused.
    const size_t before = log.Messages().size();
    EXPECT_TRUE(t->GetPixels(0, 0, 0, 4, 0, colors.data(), 0));
    EXPECT_EQ(log.Messages().size(), before);

    t->SetPixels(1, 1, 2, 2, 4, colors.data(), 1, 0); // level 1 is 2 x 2
    EXPECT_EQ(Last(), "Texture rectangle is out of bounds");
    t->SetPixels(0, 0, 2, 2, 4, colors.data(), 1, 0);
    ColorRGBAf back[4];
    ASSERT_TRUE(t->GetPixels(0, 0, 2, 2, 1, back, 0));
    EXPECT_EQ(back[3], ColorRGBAf(1, 0, 0, 1));

    // Format 2 can be read, as ReadLayoutsPerFormat shows, but not written, so the message for
    // writing names fewer formats.
    Texture2D* argb4444 = Make(2, 2, 2);
    argb4444->SetPixels(0, 0, 1, 1, 1, colors.data(), 0, 0);
    EXPECT_EQ(Last(), "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8");
}

TEST_F(Texture2DPixelsTest, FreedCopyMessages)
{
    for (bool readable : {true, false})
    {
        Texture2D* t = Make(4, 4, 4);
        t->SetReadable(readable);
        // Uploading a texture that is not readable gives up its image bytes, while a readable one
        // keeps them.
        t->UploadTexture(false);
        if (readable)
            t->Resize(0, 0, 4, false); // no pixels at all
        ASSERT_EQ(t->GetRawImageData() == nullptr, !readable);
        if (readable)
            continue; // a 0 x 0 image still has (empty) storage
        ColorRGBAf c[1];
        EXPECT_FALSE(t->GetPixels(0, 0, 1, 1, 0, c, 0));
        EXPECT_EQ(Last(), "Texture 'pix' is not readable, the texture memory can not be accessed from scripts. You "
                          "can make the texture readable in the Texture Import Settings.");
        // Turning readability back on does not bring the bytes back, so the complaint changes from
        // access to missing data, and sampling falls back to white.
        t->SetReadable(true);
        t->SetPixel(0, 0, 0, ColorRGBAf(1, 1, 1, 1));
        EXPECT_EQ(Last(), "Texture 'pix' has no data");
        EXPECT_EQ(t->GetPixelBilinear(0, 0, 0), ColorRGBAf(1, 1, 1, 1));
    }
}

TEST_F(Texture2DPixelsTest, ReadPixelsChecksInOrder)
{
    Texture2D* t = Make(100, 10, 5);
    struct Case
    {
        int image, sx, sy, w, h, dx, dy;
        const char* message;
    };
    // The first row fails on the destination: 100 + 10 passes the width of 100.
    const Case cases[] = {
        {0, 0, 0, 10, 10, 100, 0, "Trying to read pixels out of bounds"},
        {0, 0, 0, -1, 10, 0, 0, "Negative read pixels rectangle width|height"},
        {1, 0, 0, 10, 10, 0, 0, "ReadPixels called on undefined image 1 (valid values are 0 - 0"},
    };
    for (const Case& c : cases)
    {
        t->ReadPixels(c.image, c.sx, c.sy, c.w, c.h, c.dx, c.dy, false, false);
        EXPECT_EQ(Last(), c.message);
    }
    // Outside a frame the message is logged and the read-back goes on to its checks.
    Texture2D* rgba = Make(4, 4, 4);
    rgba->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
    ASSERT_GE(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[log.Messages().size() - 2].text,
              "ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.");
    EXPECT_EQ(Last(), "Unsupported image format - the texture needs to be ARGB32 or RGB24");

    // The source starts 10 pixels left of the frame, so 10 columns are cut: sx moves to 0 and w
    // drops to 90.
    int sx = -10, sy = 0, w = 100, h = 10;
    ASSERT_TRUE(Texture2D::ClipReadPixelsRect(sx, sy, w, h, 0, 0, 100, 10));
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(w, 90);
    // Only sx and w are reset; sy and h carry over. The destination offset now does the cutting:
    // 100 - 30 leaves 70 columns and 10 - 5 leaves 5 rows.
    sx = 0, w = 100;
    ASSERT_TRUE(Texture2D::ClipReadPixelsRect(sx, sy, w, h, 30, 5, 100, 10));
    EXPECT_EQ(w, 70);
    EXPECT_EQ(h, 5);
}

TEST_F(Texture2DPixelsTest, ExtractMipLevelAsRGBA32)
{
    Texture2D* t = Make(4, 4, 3, true);
    // Format 3 has no alpha channel, so the 255 expected below must be supplied by the conversion,
    // while colour is copied from level 1.
    std::fill(t->GetRawImageData(), t->GetRawImageData() + t->GetCompleteImageSize(), uint8_t(60));
    std::vector<uint8_t> out(2 * 2 * 4, 0);
    ASSERT_TRUE(t->ExtractMipLevelRGBA32(1, out.data()));
    EXPECT_EQ(out[0], 60);
    EXPECT_EQ(out[3], 255);
}
} // namespace
