/*
 * Checks scaled blits by comparing BlitImage output with results worked out one pixel and one
 * channel at a time. ExpectedBilinear walks the destination, gathers the four neighbouring source
 * pixels and their fractions into Taps, and hands them to a reference callable that applies Filter
 * per channel. Two such references exist because the dedicated and generic members differ in
 * channel width and weight precision, so their rounding differs. The remaining tests use literal
 * values for positions, edges and row calls, and the row test fills a BlitRowContext itself
 * instead of going through BlitImage.
 */
#include "runtime/gfx/blitter/BlitterInternal.h"
#include "runtime/gfx/blitter/BlitterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using blitter_test::Format;
using blitter_test::kLuminance8;
using blitter_test::TestImage;

namespace
{
// The filter written out channel by channel: interpolate across, then down, rounding
// down after each stage, with s-bit weights.
uint32_t Filter(uint32_t a, uint32_t b, uint32_t d, uint32_t e, uint32_t wx, uint32_t wy, int s)
{
    // Weights run from 0 to one - 1, so the second tap never gets full weight. The largest case
    // used here, 8-bit values with s = 16, peaks at 255 × 65536, which still fits in 32 bits.
    uint32_t one = 1u << s;
    uint32_t upper = (a * (one - wx) + b * wx) >> s;
    uint32_t lower = (d * (one - wx) + e * wx) >> s;
    // Rounding a second time is part of the expected result: merging both stages into one shift
    // would keep fractions that the first stage drops and give different low bits.
    return (upper * (one - wy) + lower * wy) >> s;
}

// The pixels are raw packed values and the fractions keep all 16 bits, so one set serves both
// references; each cuts out its own channels and weight bits.
struct Taps
{
    uint32_t a, b, d, e; // upper left, upper right, lower left, lower right
    uint32_t fx, fy;     // 16-bit fractions
};

// A dedicated member: each channel at its own width with s-bit weights.
uint32_t DedicatedReference(const PixelFormatDesc& format, int s, const Taps& t)
{
    uint32_t out = 0;
    bool alphaCopied = format.m_AlphaMask == 0x8000; // ARGB1555
    for (uint32_t mask : {format.m_RedMask, format.m_GreenMask, format.m_BlueMask, format.m_AlphaMask})
    {
        // An absent channel must be skipped, since counting the trailing or leading zeros of 0 is
        // undefined.
        if (mask == 0)
            continue;
        if (alphaCopied && mask == 0x8000)
        {
            // The single alpha bit comes from the upper-left pixel unfiltered. Filtering would
            // round it down: 1 and 0 at half weight give (1 × 16) >> 5 = 0.
            out |= t.a & mask;
            continue;
        }
        int low = __builtin_ctz(mask);
        auto v = [&](uint32_t p) { return (p & mask) >> low; };
        // Only the top s bits of each fraction count: 0x8000 with s = 5 becomes weight 16 of 32.
        // The result never exceeds the largest tap, so it cannot spill into the neighbouring
        // channel.
        out |= Filter(v(t.a), v(t.b), v(t.d), v(t.e), t.fx >> (16 - s), t.fy >> (16 - s), s) << low;
    }
    return out;
}

// A generic member: the 8 bits ending at each channel's top bit, 16-bit weights.
uint32_t GenericReference(const PixelFormatDesc& format, const Taps& t)
{
    uint32_t out = 0;
    for (uint32_t mask : {format.m_RedMask, format.m_GreenMask, format.m_BlueMask, format.m_AlphaMask})
    {
        if (mask == 0)
            continue;
        // One past the channel's highest bit: 16 for mask 0xF000, 4 for mask 0x000F.
        int top = 32 - __builtin_clz(mask);
        auto unpack = [&](uint32_t p) {
            // A channel narrower than 8 bits brings along the bits beneath it, and these take part
            // in the rounding. When the channel ends below bit 8, zeros are shifted in instead:
            // mask 0x000F turns 0xA into 0xA0.
            return top >= 8 ? (p >> (top - 8)) & 0xff : (p << (8 - top)) & 0xff;
        };
        uint32_t v = Filter(unpack(t.a), unpack(t.b), unpack(t.d), unpack(t.e), t.fx, t.fy, 16);
        // The mask drops the borrowed low bits again. Channels that share one mask compute the
        // same value, so OR-ing them together changes nothing.
        out |= mask & (top >= 8 ? v << (top - 8) : v >> (8 - top));
    }
    return out;
}

// Expected result of a bilinear blit, computed from the step set-up.
template <class Reference> TestImage ExpectedBilinear(const TestImage& src, int width, int height, Reference ref)
{
    TestImage expected(width, height, src.Image().m_Format);
    // Positions are 16.16 fixed point. Because they come from BilinearAxisSteps, a change there
    // moves the expected pixels too; the tests with literal results are the ones that pin
    // positions down.
    BlitAxisSteps xs = BilinearAxisSteps(width, src.Width()), ys = BilinearAxisSteps(height, src.Height());
    for (int y = 0; y < height; ++y)
    {
        uint32_t sy = ys.start + static_cast<uint32_t>(y) * ys.step;
        // Only the second tap is clamped, so the steps must keep every position below the source
        // size. On the last row, or in a source one row high, both taps are the same row and the
        // fraction has no effect.
        int upper = static_cast<int>(sy >> 16), lower = std::min(upper + 1, src.Height() - 1);
        for (int x = 0; x < width; ++x)
        {
            uint32_t sx = xs.start + static_cast<uint32_t>(x) * xs.step;
            int left = static_cast<int>(sx >> 16), right = std::min(left + 1, src.Width() - 1);
            Taps t{src.Pixel(left, upper),  src.Pixel(right, upper), src.Pixel(left, lower),
                   src.Pixel(right, lower), sx & 0xffff,            sy & 0xffff};
            expected.SetPixel(x, y, ref(t));
        }
    }
    return expected;
}

// Both images must have the same size, as only the actual one bounds the loops. ASSERT_EQ returns
// from this helper alone, so a mismatch reports one pixel and the caller carries on with its next
// size.
void ExpectSamePixels(const TestImage& actual, const TestImage& expected)
{
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x)
            ASSERT_EQ(actual.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
}

// Sources one pixel wide or high make both taps of that axis coincide, and several entries halve
// the size exactly. Others enlarge one axis while reducing the other, such as 7x5 to 16x3.
const int kSizes[][4] = {
    // source width, height → destination width, height
    {2, 2, 3, 3},   {4, 4, 2, 2}, {7, 5, 16, 3}, {16, 9, 5, 17}, {1, 1, 3, 2}, {3, 1, 9, 1}, {33, 17, 32, 18},
    {16, 8, 8, 4},  {18, 6, 9, 3}, {10, 3, 5, 3}, {24, 2, 12, 1}, {3, 40, 1, 20},
    // Rows long enough for the filters that take pixels in pairs, reduced and enlarged.
    {70, 5, 51, 4}, {41, 3, 64, 5}, {64, 4, 47, 3},
};
}

TEST(BlitScaling, BilinearCentreOfTwoByTwo)
{
    // Left column blue 0, right column 255: the centre (x = y = 0x8000) is 127
    // through the dedicated ARGB8888 filter and through the generic one (RGBA32).
    struct Case
    {
        const char* name;
        PixelFormatDesc format;
        uint32_t left, right, blueMask;
    };
    const Case cases[] = {
        {"ARGB8888", kBlitterFormatBGRA32, 0xFF000000, 0xFF0000FF, 0xff},
        {"RGBA32", Format(TextureFormat::RGBA32), 0xFF000000, 0xFFFF0000, 0xff0000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestImage src(2, 2, c.format);
        for (int y = 0; y < 2; ++y)
        {
            src.SetPixel(0, y, c.left);
            src.SetPixel(1, y, c.right);
        }
        TestImage dst(3, 3, c.format);
        BlitImage(dst, src, kBlitBilinearScale);
        uint32_t centre = dst.Pixel(1, 1);
        // Dividing the mask by 0xff gives the value of the channel's lowest bit, 1 or 0x10000,
        // which brings blue down to 0–255. Expected is (0 × 128 + 255 × 128) >> 8 = 127, and
        // 16-bit weights also round 127.5 down.
        EXPECT_EQ((centre & c.blueMask) / (c.blueMask / 0xff), 127u);
        EXPECT_EQ(centre >> 24, 0xFFu);
        // Corners land on source pixels.
        EXPECT_EQ(dst.Pixel(0, 0), c.left);
        // Column 2 sits at 0x10000: whole part 1, fraction 0, with the right tap clamped back to
        // column 1.
        EXPECT_EQ(dst.Pixel(2, 2), c.right);
    }
}

TEST(BlitScaling, DedicatedFiltersMatchThePerChannelRule)
{
    struct Case
    {
        int known;
        // Weight bits passed to DedicatedReference as s. RGB565 uses 5 for all its channels,
        // including the wider green.
        int shift;
    };
    const Case cases[] = {{kBlitRGB565, 5}, {kBlitRGB888, 8}, {kBlitARGB1555, 5}, {kBlitARGB4444, 4},
                          {kBlitARGB8888, 8}};
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 random(123);
    for (const Case& c : cases)
        for (const auto& size : kSizes)
        {
            const PixelFormatDesc& format = kBlitKnownFormats[c.known];
            SCOPED_TRACE(std::to_string(c.known) + ": " + std::to_string(size[0]) + "x" + std::to_string(size[1]) +
                         " to " + std::to_string(size[2]) + "x" + std::to_string(size[3]));
            TestImage src(size[0], size[1], format);
            src.Randomize(random);
            TestImage dst(size[2], size[3], format);
            BlitImage(dst, src, kBlitBilinearScale);
            ExpectSamePixels(dst, ExpectedBilinear(src, size[2], size[3], [&](const Taps& t) {
                                 return DedicatedReference(format, c.shift, t);
                             }));
        }
}

TEST(BlitScaling, GenericFiltersMatchThePerChannelRule)
{
    PixelFormatDesc luminanceAlpha = MakeLuminancePixelFormatDesc(0xff, 0xff00);
    luminanceAlpha.m_Flags = kPixelFormatInteger | kPixelFormatLuminance | 16;
    const PixelFormatDesc formats[] = {
        Format(TextureFormat::RGBA32), Format(TextureFormat::ARGB32),   Format(TextureFormat::RGB24),
        Format(TextureFormat::RGBA4444), Format(TextureFormat::Alpha8), kBlitKnownFormats[kBlitRGB332],
        kLuminance8,                   luminanceAlpha,
    };
    std::mt19937 random(7);
    for (const PixelFormatDesc& format : formats)
        for (const auto& size : kSizes)
        {
            SCOPED_TRACE(std::to_string(format.m_Flags) + ": " + std::to_string(size[0]) + " to " +
                         std::to_string(size[2]));
            TestImage src(size[0], size[1], format);
            src.Randomize(random);
            TestImage dst(size[2], size[3], format);
            BlitImage(dst, src, kBlitBilinearScale);
            ExpectSamePixels(dst, ExpectedBilinear(src, size[2], size[3],
                                                   [&](const Taps& t) { return GenericReference(format, t); }));
        }
}

TEST(BlitScaling, RowMemberEdgeCases)
{
    // RGB565 upper pixels 0x001F and 0x0000 with w_x = 16: blue (31 × 16 + 0 × 16) >> 5 = 15.
    uint16_t upper[2] = {0x001F, 0x0000};
    uint16_t out = 0;
    BlitConverter c;
    BuildBlitConverter(c, kBlitKnownFormats[kBlitRGB565], kBlitKnownFormats[kBlitRGB565], 5);
    BlitRowContext row{};
    row.dst = reinterpret_cast<uint8_t*>(&out);
    row.src = row.srcNext = reinterpret_cast<const uint8_t*>(upper);
    row.count = 1;
    // Half a pixel, which is weight 16 of 32. The value-initialised yFraction of 0 leaves the
    // result to the upper row alone.
    row.xStart = 0x8000;
    row.srcWidth = 2;
    c.rowFunction(c, row);
    EXPECT_EQ(out, 15);

    // ARGB1555 keeps the alpha bit of the upper-left pixel of each neighbourhood.
    for (uint16_t alpha : {0x0000, 0x8000})
    {
        // The other three neighbours carry the opposite alpha bit, and yFraction 0xC000 leans
        // three quarters towards the lower row, so taking alpha from the nearest row would fail.
        // The remaining row fields keep their values from the first case.
        uint16_t upperRow[2] = {static_cast<uint16_t>(alpha | 0x1234), static_cast<uint16_t>((alpha ^ 0x8000) | 0x7FFF)};
        uint16_t lowerRow[2] = {static_cast<uint16_t>(alpha ^ 0x8000), static_cast<uint16_t>(alpha ^ 0x8000)};
        BuildBlitConverter(c, kBlitKnownFormats[kBlitARGB1555], kBlitKnownFormats[kBlitARGB1555], 5);
        row.src = reinterpret_cast<const uint8_t*>(upperRow);
        row.srcNext = reinterpret_cast<const uint8_t*>(lowerRow);
        row.yFraction = 0xC000;
        c.rowFunction(c, row);
        EXPECT_EQ(out & 0x8000, alpha);
    }

    // RGBA4444 through the generic member: red's 8 unpacked bits are red and green,
    // only red's 4 bits return. Halfway between 0xF000 and 0x0F00 in red and green.
    PixelFormatDesc rgba4444 = Format(TextureFormat::RGBA4444);
    BuildBlitConverter(c, rgba4444, rgba4444, 5);
    uint16_t pair[2] = {0xF000, 0x0F00};
    row.src = row.srcNext = reinterpret_cast<const uint8_t*>(pair);
    row.yFraction = 0;
    c.rowFunction(c, row);
    // red unpacked: 0xF0 and 0x0F → 0x7F → 0x7; green unpacked: 0x00 and 0xF0 → 0x78 → 0x7.
    EXPECT_EQ(out, 0x7700);
}

TEST(BlitScaling, SingleRowSourceUsesTheSameRowTwice)
{
    TestImage src(2, 1, kBlitterFormatBGRA32);
    src.SetPixel(0, 0, 0x10203040);
    src.SetPixel(1, 0, 0x30405060);
    TestImage dst(4, 1, kBlitterFormatBGRA32);
    BlitImage(dst, src, kBlitBilinearScale);
    EXPECT_EQ(dst.Pixel(0, 0), 0x10203040u);
    // The step is 0x5555, so column 3 lies at 3 × 0x5555 = 0xFFFF, just short of source column 1.
    // For the top byte, (0x10 × 1 + 0x30 × 255) >> 8 = 0x2F.
    EXPECT_EQ(dst.Pixel(3, 0), 0x2F3F4F5Fu); // position 0xFFFF: 255/256 of the way, rounded down
    // Scaling only vertically keeps every column.
    TestImage tall(2, 3, kBlitterFormatBGRA32);
    BlitImage(tall, src, kBlitBilinearScale);
    for (int y = 0; y < 3; ++y)
    {
        EXPECT_EQ(tall.Pixel(0, y), 0x10203040u);
        EXPECT_EQ(tall.Pixel(1, y), 0x30405060u);
    }
}

TEST(BlitScaling, PointCopiesWholePixels)
{
    for (int bytes = 1; bytes <= 4; ++bytes)
    {
        PixelFormatDesc format = MakePixelFormatDesc(8 * bytes, bytes >= 3 ? 0xff0000 : 0, 0, 0xff, 0,
                                                     kPixelFormatInteger);
        TestImage src(3, 2, format);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                src.SetPixel(x, y, 0x01010101u * static_cast<uint32_t>(1 + x + 3 * y));
        TestImage dst(6, 1, format, 3, 0xEE);
        BlitImage(dst, src, kBlitPointScale);
        // Four bytes need their own case, because shifting a 32-bit value by 32 is undefined.
        const uint32_t mask = bytes == 4 ? ~0u : (1u << (8 * bytes)) - 1;
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dst.Pixel(x, 0), (0x01010101u * static_cast<uint32_t>(4 + x / 2)) & mask) << bytes;
        // The three bytes after the sixth pixel must still hold 0xEE, which catches a copy that
        // writes whole words past the end of a row.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(dst.At(6, 0)[i], 0xEE);
    }
}
