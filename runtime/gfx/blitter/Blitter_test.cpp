/*
 * Checks the blitter's public operations and its scaling arithmetic against values worked out by
 * hand. Most tests build small TestImage objects, fill them with a pattern or a constant, run one
 * operation and compare every pixel. Distinct fill bytes in destinations and row padding reveal
 * writes that should not happen. The internal header is included so that step set-up and luminance
 * weights can be tested directly, apart from the blits that use them.
 */
#include "runtime/gfx/blitter/Blitter.h"
#include "runtime/gfx/blitter/BlitterInternal.h"
#include "runtime/gfx/blitter/BlitterTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using blitter_test::Format;
using blitter_test::kLuminance8;
using blitter_test::TestImage;

namespace
{
// Pixel (x, y) of a test pattern: distinct in every byte.
uint32_t Pattern(int x, int y)
{
    // The low three bytes all hold x + 16 * y and the top byte holds y + 1, as long as the sum
    // stays below 256: Pattern(2, 3) is 0x04323232.
    return 0x01000000u * static_cast<uint32_t>(y + 1) + 0x10101u * static_cast<uint32_t>(x + 16 * y);
}

void FillPattern(TestImage& image)
{
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.SetPixel(x, y, Pattern(x, y) & (image.Image().m_Format.BytesPerPixel() == 4 ? ~0u : 0xffffffu));
}
}

TEST(Blitter, IntersectRects)
{
    struct Case
    {
        BlitterRect a, b;
        int result;
        BlitterRect out;
    };
    // Covers partial overlap, rectangles that only touch, containment both ways and a zero width.
    // In the last case the second right edge exceeds the int range; the first ends at 0x7ffffffe,
    // which leaves 15 columns.
    const Case cases[] = {
        {{0, 0, 8, 8}, {-2, -3, 4, 4}, 1, {0, 0, 2, 1}},
        {{0, 0, 8, 8}, {8, 0, 4, 4}, 0, {}},
        {{0, 0, 8, 8}, {0, 8, 4, 4}, 0, {}},
        {{0, 0, 8, 8}, {-4, 0, 4, 4}, 0, {}},
        {{0, 0, 8, 8}, {2, 3, 4, 4}, 1, {2, 3, 4, 4}},
        {{0, 0, 8, 8}, {6, 6, 10, 10}, 1, {6, 6, 2, 2}},
        {{0, 0, 8, 8}, {-1, -1, 20, 20}, 1, {0, 0, 8, 8}},
        {{0, 0, 8, 8}, {2, 2, 0, 3}, 0, {}},
        {{0, 0, 0x7fffffff, 8}, {0x7ffffff0, 0, 0x7fffffff, 1}, 1, {0x7ffffff0, 0, 15, 1}},
    };
    for (const Case& c : cases)
    {
        // The sentinel shows that out is left untouched when the result is 0.
        BlitterRect out{-7, -7, -7, -7};
        ASSERT_EQ(IntersectBlitterRects(out, c.a, c.b), c.result);
        BlitterRect expected = c.result ? c.out : BlitterRect{-7, -7, -7, -7};
        EXPECT_EQ(out.x, expected.x);
        EXPECT_EQ(out.y, expected.y);
        EXPECT_EQ(out.width, expected.width);
        EXPECT_EQ(out.height, expected.height);
    }
}

TEST(Blitter, SubImageIsClippedToTheDestination)
{
    TestImage src(4, 4, kBlitterFormatBGRA32);
    FillPattern(src);
    TestImage dst(8, 8, kBlitterFormatBGRA32);
    // Only the last source row and its two right-hand columns land inside, at destination (0, 0)
    // and (1, 0).
    BlitSubImage(dst, -2, -3, src);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            uint32_t expected = y == 0 && x < 2 ? Pattern(x + 2, 3) : 0;
            EXPECT_EQ(dst.Pixel(x, y), expected) << x << "," << y;
        }
    std::vector<uint8_t> before = dst.Bytes();
    // Both placements only touch the destination: column 8 is the first one outside, and four rows
    // from -4 end at row -1.
    BlitSubImage(dst, 8, 0, src);
    BlitSubImage(dst, 0, -4, src);
    EXPECT_EQ(dst.Bytes(), before);

    // Inside the destination with a format change: RGB565 into ARGB8888 at (5, 6).
    TestImage rgb565(4, 4, Format(TextureFormat::RGB565));
    // Full red and full blue, no green. Each 5-bit channel widens to 0xF8, and alpha is filled
    // with 0xFF because RGB565 has none.
    rgb565.Fill(0xF81F);
    // At (5, 6) only 3 columns and 2 rows of the 4 x 4 source fit; the pixels of the first blit
    // must remain.
    BlitSubImage(dst, 5, 6, rgb565);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (x >= 5 && y >= 6)
                EXPECT_EQ(dst.Pixel(x, y), 0xFFF800F8u);
            else
                EXPECT_EQ(dst.Pixel(x, y), y == 0 && x < 2 ? Pattern(x + 2, 3) : 0);
}

TEST(Blitter, FlipRowsKeepsRowTails)
{
    // Rows of 3-byte pixels with two bytes of padding after each row.
    for (int height : {1, 2, 3, 4})
    {
        // Height 1 has nothing to swap, and odd heights must keep their middle row.
        SCOPED_TRACE(height);
        TestImage image(3, height, Format(TextureFormat::RGB24), 2);
        // Rows are 11 bytes long, so even 4 rows give 44 distinct values and any misplaced byte
        // shows.
        for (size_t i = 0; i < image.Bytes().size(); ++i)
            image.Bytes()[i] = static_cast<uint8_t>(i);
        TestImage original = image;
        FlipBlitterImageY(image);
        for (int y = 0; y < height; ++y)
        {
            EXPECT_EQ(image.RowPixels(y), original.RowPixels(height - 1 - y));
            const uint8_t* tail = image.At(3, y);
            EXPECT_EQ(tail[0], original.At(3, y)[0]);
            EXPECT_EQ(tail[1], original.At(3, y)[1]);
        }
    }
}

TEST(Blitter, FlipByFormatKind)
{
    struct Case
    {
        PixelFormatDesc format;
        bool flips;
    };
    // An integer format too wide for the flip, which accepts integer pixels of 1 to 4 bytes.
    PixelFormatDesc wideInteger = MakePixelFormatDesc(64, 0xff, 0, 0, 0, kPixelFormatInteger);
    const Case cases[] = {
        {kLuminance8, true},
        {Format(TextureFormat::RGB565), true},
        {Format(TextureFormat::RGBA32), true},
        {Format(TextureFormat::ARGBFloat), true},
        {Format(TextureFormat::RGBAHalf), true},
        {wideInteger, false},
        {PixelFormatDesc{}, false},
    };
    for (const Case& c : cases)
    {
        TestImage image(5, 3, c.format, 0);
        image.Bytes().resize(image.Bytes().size() + 8); // an all-zero format has no row bytes
        for (size_t i = 0; i < image.Bytes().size(); ++i)
            image.Bytes()[i] = static_cast<uint8_t>(i * 7);
        BlitterImage view = image;
        // The resize may have moved the bytes, so the view takes the pointer again; the 8 added
        // bytes make sure there is storage to point at.
        view.m_Data = image.Bytes().data();
        // A non-zero stride gives the view distinct rows, so the unchanged bytes are due to the
        // format and not to rows that coincide.
        if (view.m_RowBytes == 0)
            view.m_RowBytes = 4;
        TestImage original = image;
        FlipBlitterImageY(view);
        if (c.flips)
        {
            EXPECT_EQ(image.RowPixels(0), original.RowPixels(2));
            EXPECT_EQ(image.RowPixels(1), original.RowPixels(1));
            EXPECT_EQ(image.RowPixels(2), original.RowPixels(0));
        }
        else
            EXPECT_EQ(image.Bytes(), original.Bytes());
    }
}

TEST(Blitter, ClearWritesTheSelectedChannels)
{
    struct Case
    {
        const char* name;
        PixelFormatDesc format;
        uint32_t before, colour, flags, after;
    };
    PixelFormatDesc luminanceAlpha16 = MakeLuminancePixelFormatDesc(0xff, 0xff00);
    // The flags are written out so that the pixel is 16 bits wide, with grey in the low byte and
    // alpha in the high one.
    luminanceAlpha16.m_Flags = kPixelFormatInteger | kPixelFormatLuminance | 16;
    // In the first case red 0xFF gives 0xF800, green 0x80 gives 0x0400 and blue 0x40 gives 0x0008,
    // together 0xFC08. RGB565 has no alpha mask, so the alpha flag adds nothing. The cases with a
    // single flag start from non-zero pixels where channels outside the selection must survive.
    const Case cases[] = {
        {"RGB565 colour and alpha", Format(TextureFormat::RGB565), 0x0000, 0x80FF8040, 3, 0xFC08},
        {"ARGB4444 alpha only", Format(TextureFormat::ARGB4444), 0x1234, 0xA0FFFFFF, 2, 0xA234},
        {"ARGB4444 colour only", Format(TextureFormat::ARGB4444), 0x1234, 0xA0F08010, 1, 0x1F81},
        {"Alpha8 colour writes nothing", Format(TextureFormat::Alpha8), 0x33, 0xFFFFFFFF, 1, 0x33},
        {"Alpha8 alpha", Format(TextureFormat::Alpha8), 0x33, 0x7F000000, 2, 0x7F},
        {"RGB24 colour", Format(TextureFormat::RGB24), 0x000000, 0x00112233, 1, 0x332211},
        {"ARGB32 both", Format(TextureFormat::ARGB32), 0, 0x80112233, 3, 0x33221180},
        {"luminance of white", kLuminance8, 0, 0xFFFFFFFF, 1, 254},
        {"luminance and alpha", luminanceAlpha16, 0, 0x40FFFFFF, 3, 0x40FE},
        {"no flags", Format(TextureFormat::RGBA32), 0x12345678, 0xFFFFFFFF, 0, 0x12345678},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One padding byte per row, set to 0x5A; Fill then overwrites the pixels but not the
        // padding.
        TestImage image(3, 2, c.format, 1, 0x5A);
        image.Fill(c.before);
        ClearBlitterImage(image, c.colour, c.flags);
        for (int y = 0; y < 2; ++y)
        {
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(image.Pixel(x, y), c.after);
            EXPECT_EQ(*image.At(3, y), 0x5A); // padding
        }
    }
}

TEST(Blitter, ClearingAFloatImageIsRefused)
{
    for (TextureFormat format : {TextureFormat::ARGBFloat, TextureFormat::RGBAHalf})
    {
        // A fresh capture for each format, so exactly one message is expected per refused clear.
        vanta::test::LogCapture log;
        TestImage image(2, 2, Format(format), 0, 0x11);
        ClearBlitterImage(image, 0xFFFFFFFF, 3);
        EXPECT_EQ(log.Texts(), std::vector<std::string>{"Clearing float images not supported in player"});
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].line, 3984);
        EXPECT_EQ(log.Messages()[0].mode, kLogError);
        // The refusal must come before anything is written.
        for (uint8_t b : image.Bytes())
            EXPECT_EQ(b, 0x11);
    }
}

TEST(Blitter, SameFormatCopiesOnlyThePixelsOfEachRow)
{
    TestImage src(3, 2, kBlitterFormatBGRA32, 4, 0xEE);
    FillPattern(src);
    TestImage dst(3, 2, kBlitterFormatBGRA32, 4, 0x77);
    // The sizes match, so the filtering mode is ignored and the rows are copied as they are.
    BlitImage(dst, src, kBlitBilinearScale);
    for (int y = 0; y < 2; ++y)
    {
        EXPECT_EQ(dst.RowPixels(y), src.RowPixels(y));
        // The source padding is 0xEE; finding 0x77 here shows that the copy stopped at the last
        // pixel of the row.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dst.At(3, y)[i], 0x77);
    }
}

TEST(Blitter, ModeZeroTransfersTheOverlap)
{
    // A 4 × 4 source into a 2 × 8 destination copies the 2 × 4 top-left block, in any
    // format pair and with every mode value that does not scale.
    struct Case
    {
        PixelFormatDesc dst;
        int mode;
    };
    // Modes 7 and -1 are not in BlitMode and must act like 0. The RGBA32 case sends the same
    // overlap through a converter instead of the raw copy.
    for (const Case& c : {Case{kBlitterFormatBGRA32, 0}, Case{kBlitterFormatBGRA32, 7}, Case{kBlitterFormatBGRA32, -1},
                          Case{Format(TextureFormat::RGBA32), 0}})
    {
        TestImage src(4, 4, kBlitterFormatBGRA32);
        FillPattern(src);
        TestImage dst(2, 8, c.dst, 0, 0x99);
        BlitImage(dst, src, c.mode);
        bool swizzle = !PixelFormatsEqual(c.dst, kBlitterFormatBGRA32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 2; ++x)
            {
                uint32_t p = Pattern(x, y);
                // Rows from 4 on lie below the source and keep their fill. A converted pixel has
                // red and blue exchanged, with green and alpha in place.
                uint32_t expected = y >= 4    ? 0x99999999u
                                    : swizzle ? (p & 0xff00ff00u) | ((p >> 16) & 0xff) | ((p & 0xff) << 16)
                                              : p;
                EXPECT_EQ(dst.Pixel(x, y), expected) << x << "," << y << " mode " << c.mode;
            }
    }
}

TEST(Blitter, EmptyImagesWriteNothing)
{
    TestImage src(4, 4, kBlitterFormatBGRA32, 0, 0x11);
    TestImage dst(4, 4, Format(TextureFormat::RGB565), 0, 0x22);
    std::vector<BlitterImage> empties;
    for (int which = 0; which < 4; ++which)
    {
        // Only the description is copied: the view shares the pixels of src, so a stray flip or
        // clear would show in the final check of src.
        BlitterImage e = src;
        if (which == 0)
            e.m_Width = 0;
        else if (which == 1)
            e.m_Height = 0;
        else if (which == 2)
            e.m_Data = nullptr;
        else
            e.m_Width = -3;
        empties.push_back(e);
    }
    for (const BlitterImage& e : empties)
    {
        for (int mode : {0, 1, 2})
        {
            BlitImage(dst, e, mode);
            BlitterImage emptyDst = dst;
            // Gives the destination the same defect as e, so each kind of emptiness is tried on
            // both sides of the blit.
            emptyDst.m_Height = e.m_Height == 0 ? 0 : emptyDst.m_Height;
            emptyDst.m_Width = e.m_Width <= 0 ? e.m_Width : emptyDst.m_Width;
            emptyDst.m_Data = e.m_Data == nullptr ? nullptr : emptyDst.m_Data;
            BlitImage(emptyDst, src, mode);
        }
        FlipBlitterImageY(e);
        ClearBlitterImage(e, 0, 3);
    }
    for (uint8_t b : dst.Bytes())
        EXPECT_EQ(b, 0x22);
    for (uint8_t b : src.Bytes())
        EXPECT_EQ(b, 0x11);
}

TEST(Blitter, PointScalingPicksColumnsAndRows)
{
    struct Case
    {
        int srcSize, dstSize;
        std::vector<int> picked;
    };
    // For 3 to 5 the step is 0x9999 and the start 0x4ccc, so the samples fall near 0.3, 0.9, 1.5,
    // 2.1 and 2.7 and pick 0, 0, 1, 2, 2. For 5 to 1 the only sample is at 2.5.
    const Case cases[] = {
        {4, 2, {1, 3}},
        {2, 4, {0, 0, 1, 1}},
        {3, 5, {0, 0, 1, 2, 2}},
        {5, 1, {2}},
    };
    for (const Case& c : cases)
    {
        // Both axes, in a 3-byte format (whole pixels, no leaking neighbour bytes)
        // and through a converter (kind 3).
        TestImage src(c.srcSize, c.srcSize, Format(TextureFormat::RGB24));
        FillPattern(src);
        TestImage same(c.dstSize, c.dstSize, Format(TextureFormat::RGB24));
        TestImage converted(c.dstSize, c.dstSize, Format(TextureFormat::BGR24));
        BlitImage(same, src, kBlitPointScale);
        BlitImage(converted, src, kBlitPointScale);
        for (int y = 0; y < c.dstSize; ++y)
            for (int x = 0; x < c.dstSize; ++x)
            {
                uint32_t p = Pattern(c.picked[x], c.picked[y]) & 0xffffff;
                EXPECT_EQ(same.Pixel(x, y), p);
                // BGR24 holds the same channels with the outer two bytes exchanged.
                EXPECT_EQ(converted.Pixel(x, y), ((p & 0xff) << 16) | (p & 0xff00) | (p >> 16));
            }
    }
}

TEST(Blitter, ScalingStepSetUp)
{
    struct Case
    {
        bool bilinear;
        int dst, src;
        uint32_t start, step;
    };
    // Shrinking 3 to 2 with filtering steps by 0x18000 and starts at 0xC000 - 0x8000 = 0x4000. The
    // 40000 case has a step beyond the signed 32-bit range that still fits unsigned, so it fails
    // if the shift is done in int.
    const Case cases[] = {
        {false, 2, 4, 0x10000, 0x20000}, {false, 4, 2, 0x4000, 0x8000}, {true, 4, 2, 0, 0x5555},
        {true, 2, 4, 0x8000, 0x20000},   {true, 1, 1, 0, 0},           {true, 3, 2, 0, 0x8000},
        {true, 2, 3, 0x4000, 0x18000},   {false, 1, 40000, 40000u << 15, 40000u << 16},
    };
    for (const Case& c : cases)
    {
        BlitAxisSteps steps = c.bilinear ? BilinearAxisSteps(c.dst, c.src) : PointAxisSteps(c.dst, c.src);
        EXPECT_EQ(steps.start, c.start) << c.dst << " from " << c.src;
        EXPECT_EQ(steps.step, c.step) << c.dst << " from " << c.src;
    }
}

TEST(Blitter, FilteringBetweenFormatsPointSamples)
{
    TestImage src(2, 1, Format(TextureFormat::RGB565));
    src.SetPixel(0, 0, 0x001F);
    src.SetPixel(1, 0, 0xF800);
    TestImage dst(4, 1, kBlitterFormatBGRA32);
    BlitImage(dst, src, kBlitBilinearScale);
    // Point steps for 2 to 4 start at 0x4000 and advance by 0x8000, so each source pixel appears
    // twice. A filtered blit would have mixed blue and red in the middle columns.
    EXPECT_EQ(dst.Pixel(0, 0), 0xFF0000F8u);
    EXPECT_EQ(dst.Pixel(1, 0), 0xFF0000F8u);
    EXPECT_EQ(dst.Pixel(2, 0), 0xFFF80000u);
    EXPECT_EQ(dst.Pixel(3, 0), 0xFFF80000u);
}

TEST(Blitter, LuminanceWeights)
{
    // The truncated weights 76, 149 and 29 add up to 254, so white does not reach 255.
    EXPECT_EQ(GreyOf(255, 255, 255), 254u);
    EXPECT_EQ(LuminanceWeightTable[255].red, 76);
    EXPECT_EQ(LuminanceWeightTable[255].green, 149);
    EXPECT_EQ(LuminanceWeightTable[255].blue, 29);
    EXPECT_EQ(LuminanceWeightTable[100].red, 29);   // 29.9 truncated
    EXPECT_EQ(LuminanceWeightTable[100].green, 58); // 58.7
    EXPECT_EQ(LuminanceWeightTable[100].blue, 11);  // 11.4
    EXPECT_EQ(LuminanceWeightTable[0].red + LuminanceWeightTable[0].green + LuminanceWeightTable[0].blue, 0);

    // White into a luminance image through the blit.
    TestImage white(1, 1, kBlitterFormatBGRA32);
    white.SetPixel(0, 0, 0xFFFFFFFF);
    TestImage grey(1, 1, kLuminance8);
    BlitImage(grey, white, kBlitNoScale);
    EXPECT_EQ(grey.Pixel(0, 0), 254u);
}

TEST(Blitter, OversizedScaledSourceWritesNothing)
{
    // 16.16 positions cannot address more than 65535 source columns.
    TestImage src(65536, 1, kBlitterFormatBGRA32, 0, 0x44);
    // Differs from the source fill 0x44, so a copied pixel would be noticed.
    TestImage dst(3, 1, kBlitterFormatBGRA32, 0, 0x55);
    BlitImage(dst, src, kBlitPointScale);
    BlitImage(dst, src, kBlitBilinearScale);
    EXPECT_EQ(dst.Pixel(0, 0), 0x55555555u);
    // The widest addressable source still scales, and its last columns are reachable.
    TestImage widest(65535, 1, kBlitterFormatBGRA32);
    // Each pixel stores its own column number, so a sampled value tells which column was read.
    for (int x = 0; x < 65535; ++x)
        widest.SetPixel(x, 0, static_cast<uint32_t>(x));
    TestImage one(1, 1, kBlitterFormatBGRA32);
    BlitImage(one, widest, kBlitPointScale);
    // The step is 65535 << 16 and the start half of that, position 32767.5, which truncates to
    // column 32767.
    EXPECT_EQ(one.Pixel(0, 0), 32767u);
    BlitImage(dst, widest, kBlitPointScale);
    // Three samples advance by 21845 columns from 10922.5, so the third is at 54612.5.
    EXPECT_EQ(dst.Pixel(2, 0), 54612u);
}

TEST(Blitter, ScratchImageOwnsTightRows)
{
    ScratchBlitterImage scratch(5, 3, Format(TextureFormat::RGB24));
    // Five pixels of 3 bytes with no padding. The allocation is 3 * (5 * 3 + 1) = 48 bytes,
    // exactly what the memset below covers.
    EXPECT_EQ(scratch.m_RowBytes, 15);
    ASSERT_NE(scratch.m_Data, nullptr);
    // Rows and the spare pixel after the last row are addressable.
    std::memset(scratch.m_Data, 0, 15 * 3 + 3);
}
