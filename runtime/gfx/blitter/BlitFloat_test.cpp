/*
 * Tests of blits that involve float or half-float pixels, together with the FloatToHalf and
 * HalfToFloat conversions underneath them. The conversions are checked first, against fixed bit
 * patterns and a slow double-precision reference, because later tests use them to build half
 * inputs and expected half results. The blit tests then fill small images, call BlitImage and
 * compare elements, packed pixels or whole buffers for exact equality, with no tolerance. Scaling
 * between integer and float images is checked by splitting one blit into two steps that must give
 * the same bytes. The last test covers format pairs for which scaling must leave the destination
 * alone, and what is logged for them.
 */
#include "runtime/gfx/blitter/BlitterHalf.h"
#include "runtime/gfx/blitter/BlitterTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using blitter::FloatToHalf;
using blitter::HalfToFloat;
using blitter_test::Format;
using blitter_test::TestImage;

namespace
{
// Both texts are compared whole with the captured log in ScalingRefusals, so a change of wording
// in the blitter has to be repeated here.
const char* const kDifferentFormats = "Bilinear floating-point blitter is not supported for different pixel formats";
const char* const kOnlyRGBAFloat = "Bilinear floating-point blitter is only supported for RGBA float formats";

// Element indexes of the 128-bit float format (alpha, red, green, blue) and of the
// 64-bit half format (red, green, blue, alpha).
enum
{
    kFA = 0,
    kFR = 1,
    kFG = 2,
    kFB = 3
};
enum
{
    kHR = 0,
    kHG = 1,
    kHB = 2,
    kHA = 3
};

// Goes through memcpy because reading a uint32_t through a float pointer is undefined in C++. It
// lets the tests make values that have no literal, such as a NaN with a chosen payload.
float Bits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Inverse of Bits. Comparing the result tells -0 from +0 and one NaN from another, which float
// comparison cannot do.
uint32_t BitsOf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// Rounds to the nearest half, ties away from zero, working on exact values in
// double precision; magnitudes below 2^-25 become +0.
uint16_t ReferenceFloatToHalf(float value)
{
    // A NaN keeps its sign and the top 10 of its 23 mantissa bits. A payload held only in the low
    // 13 bits disappears, so 0x7f800001 becomes 0x7c00, which is infinity.
    if (std::isnan(value))
        return static_cast<uint16_t>(((BitsOf(value) >> 16) & 0x8000) | 0x7c00 | ((BitsOf(value) & 0x7fffff) >> 13));
    uint16_t sign = std::signbit(value) ? 0x8000 : 0;
    double a = std::fabs(static_cast<double>(value));
    // Returns before the sign is applied, so -0 and tiny negative values also give +0. Exactly
    // 2^-25 is not caught here and rounds up to the smallest denormal below.
    if (a < std::ldexp(1.0, -25))
        return 0;
    // 65520 lies midway between the largest half, 65504, and 65536, the next step of 32. From
    // there on rounding gives infinity.
    if (a >= 65520.0)
        return sign | 0x7c00;
    // Denormal halves count in units of 2^-24. A value of 1023.5 units rounds to 1024 = 0x0400,
    // which is already the pattern of the smallest normal, so the carry needs no case of its own.
    if (a < std::ldexp(1.0, -14))
        return sign | static_cast<uint16_t>(std::floor(a / std::ldexp(1.0, -24) + 0.5));
    int e;
    std::frexp(a, &e); // a = m × 2^e, m in [0.5, 1)
    --e;               // a = 1.x × 2^e
    double n = std::floor(a / std::ldexp(1.0, e - 10) + 0.5); // 1024 to 2048
    // Subtracting 1024 removes the implicit leading bit. For 2049, e is 11 and the unit is 2, so n
    // = floor(1024.5 + 0.5) = 1025 and the result is (26 << 10) + 1 = 0x6801. When n reaches 2048
    // the extra 1024 carries into the exponent, giving the next power of two.
    return sign | static_cast<uint16_t>(((e + 15) << 10) + static_cast<int>(n) - 1024);
}

// The masks name elements by bit: luminance is element 0 and alpha element 1, which are the
// indexes the tests pass to Float and Half.
PixelFormatDesc FloatLuminanceFormat(bool half)
{
    PixelFormatDesc f = MakePixelFormatDesc(half ? 32 : 64, 0, 0, 1, 2, half ? kPixelFormatHalf : kPixelFormatFloat);
    // Replaces the flags as a whole, so the bit count and the element kind have to be given again
    // next to the luminance flag.
    f.m_Flags = (half ? 32u : 64u) | (half ? kPixelFormatHalf : kPixelFormatFloat) | kPixelFormatLuminance;
    return f;
}
}

// Results are compared as 16-bit patterns, so the sign of a zero and the payload of a NaN count
// too.
TEST(BlitFloat, FloatToHalfRoundsHalfUp)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    const Case cases[] = {
        {1.0f, 0x3c00},
        {-1.0f, 0xbc00},
        {65504.0f, 0x7bff},
        {65519.0f, 0x7bff},
        {65520.0f, 0x7c00},                  // rounds up to infinity (a truncating conversion keeps 0x7bff)
        {std::ldexp(1.0f, -24), 0x0001},     // smallest denormal
        {std::ldexp(1.0f, -25), 0x0001},     // half of it rounds up
        {std::ldexp(1.0f, -26), 0x0000},
        {-std::ldexp(1.0f, -26), 0x0000},    // the sign is dropped
        {std::ldexp(1.0f, -14), 0x0400},     // smallest normal
        {std::ldexp(1023.5f, -24), 0x0400},  // the largest denormal rounds up into the normals
        {1.0f + std::ldexp(1.0f, -11), 0x3c01}, // a tie rounds up
        {2049.0f, 0x6801},
        {0.0f, 0x0000},
        {-0.0f, 0x0000},
        {std::numeric_limits<float>::infinity(), 0x7c00},
        {-std::numeric_limits<float>::infinity(), 0xfc00},
        {Bits(0x7fc00000), 0x7e00},
        {Bits(0x7f800001), 0x7c00}, // only low mantissa bits: infinity
        {1e10f, 0x7c00},
        {-1e10f, 0xfc00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalf(c.value), c.half) << std::hexfloat << c.value;
}

TEST(BlitFloat, FloatToHalfMatchesExactRounding)
{
    // Every float exponent with random mantissas, plus the mantissas around the
    // rounding points of each exponent.
    std::mt19937 random(5);
    // Exponent 0 brings in zeros and denormals. Exponent 255 is left out because infinities and
    // NaNs are in the table of the previous test.
    for (uint32_t sign : {0u, 0x80000000u})
        for (uint32_t exponent = 0; exponent < 255; ++exponent)
        {
            // A normal result drops 13 mantissa bits, so 0x1000 is a tie, 0x0fff lies just below
            // it and 0x3000 is a tie above an odd result. 0x7fe000 needs no rounding, 0x7fdfff
            // rounds up to it, and 0x7fffff carries into the next exponent.
            std::vector<uint32_t> mantissas = {0, 1, 0x7fffff, 0x7fe000, 0x7fdfff, 0x001000, 0x000fff, 0x003000};
            for (int i = 0; i < 2000; ++i)
                mantissas.push_back(random() & 0x7fffff);
            for (uint32_t m : mantissas)
            {
                float f = Bits(sign | (exponent << 23) | m);
                // ASSERT rather than EXPECT: the loops make about a million comparisons, and a
                // broken conversion would otherwise flood the output.
                ASSERT_EQ(FloatToHalf(f), ReferenceFloatToHalf(f)) << std::hex << BitsOf(f);
            }
        }
}

// Every finite half has an exact float value, so plain equality is enough. The fixed values are
// needed beside the round trip, which would miss an error that both conversions make in opposite
// directions.
TEST(BlitFloat, HalfToFloatIsExact)
{
    EXPECT_EQ(HalfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(HalfToFloat(0x03ff), std::ldexp(1023.0f, -24));
    EXPECT_EQ(HalfToFloat(0x0400), std::ldexp(1.0f, -14));
    EXPECT_EQ(HalfToFloat(0x3c00), 1.0f);
    EXPECT_EQ(HalfToFloat(0x7bff), 65504.0f);
    EXPECT_EQ(HalfToFloat(0x7c00), std::numeric_limits<float>::infinity());
    EXPECT_EQ(HalfToFloat(0xfc00), -std::numeric_limits<float>::infinity());
    // Compared by bits because -0.0f == 0.0f holds.
    EXPECT_EQ(BitsOf(HalfToFloat(0x8000)), 0x80000000u);
    EXPECT_TRUE(std::isnan(HalfToFloat(0x7e00)));
    // Every half survives the trip through float, except -0, which becomes +0.
    for (uint32_t h = 0; h < 65536; ++h)
    {
        if (h == 0x8000)
            continue;
        // The range includes both infinities and all half NaNs, so HalfToFloat must carry the 10
        // payload bits to where FloatToHalf picks them up.
        ASSERT_EQ(FloatToHalf(HalfToFloat(static_cast<uint16_t>(h))), h) << std::hex << h;
    }
    EXPECT_EQ(FloatToHalf(HalfToFloat(0x8000)), 0);
}

TEST(BlitFloat, IntegerToFloat)
{
    // Engine ARGB32 pixel: alpha 0x80, red 0xff, green 0, blue 0.
    TestImage src(1, 1, Format(TextureFormat::ARGB32));
    // Alpha is in the lowest byte of the pixel value and red in the next one up. The alpha of 0x80
    // becomes 128 / 255 = 0.50196.
    src.SetPixel(0, 0, 0x0000FF80);
    TestImage dst(1, 1, Format(TextureFormat::ARGBFloat));
    BlitImage(dst, src, kBlitNoScale);
    EXPECT_EQ(dst.Float(0, 0, kFA), 0.50196081f);
    EXPECT_EQ(dst.Float(0, 0, kFR), 1.0f);
    EXPECT_EQ(dst.Float(0, 0, kFG), 0.0f);
    EXPECT_EQ(dst.Float(0, 0, kFB), 0.0f);

    // Through the 32-bit intermediate (RGB565 has no whole-byte channels), into halves;
    // a missing alpha reads as 255.
    TestImage rgb565(1, 1, Format(TextureFormat::RGB565));
    rgb565.SetPixel(0, 0, 0xF81F);
    TestImage half(1, 1, Format(TextureFormat::RGBAHalf));
    BlitImage(half, rgb565, kBlitNoScale);
    // Red and blue are 31 of 31 in 0xF81F but arrive as 248: the five bits move to the top of the
    // byte and the low three stay zero, so full intensity gives about 0.973 and not 1.
    EXPECT_EQ(half.Half(0, 0, kHR), FloatToHalf(248 * 0.003921569f));
    EXPECT_EQ(half.Half(0, 0, kHG), 0);
    EXPECT_EQ(half.Half(0, 0, kHB), FloatToHalf(248 * 0.003921569f));
    EXPECT_EQ(half.Half(0, 0, kHA), 0x3c00);

    // Luminance destinations weigh the channels after dividing by 255.
    for (bool isHalf : {false, true})
    {
        TestImage bgra(1, 1, kBlitterFormatBGRA32);
        bgra.SetPixel(0, 0, 0x40C08020); // alpha 0x40, red 0xC0, green 0x80, blue 0x20
        TestImage grey(1, 1, FloatLuminanceFormat(isHalf));
        BlitImage(grey, bgra, kBlitNoScale);
        // The brackets matter: float addition is not associative, and the exact comparison needs
        // green and blue summed before red is added. The sum here is about 0.534.
        float luminance = 192 / 255.0f * 0.299f + (128 / 255.0f * 0.587f + 32 / 255.0f * 0.114f);
        float alpha = 64 / 255.0f;
        if (isHalf)
        {
            EXPECT_EQ(grey.Half(0, 0, 0), FloatToHalf(luminance));
            EXPECT_EQ(grey.Half(0, 0, 1), FloatToHalf(alpha));
        }
        else
        {
            EXPECT_EQ(grey.Float(0, 0, 0), luminance);
            EXPECT_EQ(grey.Float(0, 0, 1), alpha);
        }
    }
}

TEST(BlitFloat, FloatToInteger)
{
    TestImage src(1, 1, Format(TextureFormat::ARGBFloat));
    // Channels are clamped to 0..1, then scaled by 255 and rounded. So -0.2 gives 0, 1.7 gives
    // 255, 0.5 gives 128 (127.5 + 0.5) and 0.25 gives 64 (63.75 + 0.5, rounded down).
    src.SetFloat(0, 0, kFR, -0.2f);
    src.SetFloat(0, 0, kFG, 1.7f);
    src.SetFloat(0, 0, kFB, 0.5f);
    src.SetFloat(0, 0, kFA, 0.25f);
    struct Case
    {
        TextureFormat format;
        uint32_t expected;
    };
    const Case cases[] = {
        {TextureFormat::RGBA32, 0x4080FF00},   // through the 32-bit intermediate
        {TextureFormat::BGRA32, 0x4000FF80},   // direct
        {TextureFormat::ARGB32, 0x80FF0040},   // direct
        {TextureFormat::RGB24, 0x80FF00},      // direct, alpha dropped
        {TextureFormat::RGB565, 0x07F0},       // 0 → 0, 255 → 0x3f, 128 → 0x10
        {TextureFormat::ARGB4444, 0x40F8},
        {TextureFormat::Alpha8, 0x40},
    };
    for (const Case& c : cases)
    {
        TestImage dst(1, 1, Format(c.format));
        BlitImage(dst, src, kBlitNoScale);
        EXPECT_EQ(dst.Pixel(0, 0), c.expected) << static_cast<int>(c.format);
    }

    // Halves, luminance sources, and values outside 0..1 (NaN counts as 0).
    TestImage half(1, 1, Format(TextureFormat::RGBAHalf));
    // Expected bytes are red 0x80 from 0.5, green 0 from the NaN, blue 0 from minus infinity and
    // alpha 0xFF from plus infinity.
    half.SetHalf(0, 0, kHR, FloatToHalf(0.5f));
    half.SetHalf(0, 0, kHG, 0x7e00);
    half.SetHalf(0, 0, kHB, 0xfc00);
    half.SetHalf(0, 0, kHA, 0x7c00);
    TestImage bgra(1, 1, kBlitterFormatBGRA32);
    BlitImage(bgra, half, kBlitNoScale);
    EXPECT_EQ(bgra.Pixel(0, 0), 0xFF800000u);

    TestImage grey(1, 1, FloatLuminanceFormat(false));
    grey.SetFloat(0, 0, 0, 0.2f);
    grey.SetFloat(0, 0, 1, 1.0f);
    BlitImage(bgra, grey, kBlitNoScale);
    EXPECT_EQ(bgra.Pixel(0, 0), 0xFF333333u); // 0.2 × 255 + 0.5 = 51.5
}

TEST(BlitFloat, UnscaledConversionsCoverTheOverlap)
{
    for (TextureFormat dstFormat : {TextureFormat::RGB565, TextureFormat::BGRA32, TextureFormat::RGBAHalf})
    {
        // The source is narrower but taller than the destination, so the overlap of 2 by 2 is
        // bounded by the source in x and by the destination in y.
        TestImage src(2, 3, Format(TextureFormat::ARGBFloat));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 2; ++x)
                for (int e = 0; e < 4; ++e)
                    src.SetFloat(x, y, e, 0.7f);
        // Zero marks an untouched byte. That works because 0.7 leaves no zero byte in these
        // formats: it is 0xB3 in BGRA32, 0xB596 in RGB565 and 0x399A as a half.
        TestImage dst(4, 2, Format(dstFormat), 0, 0x00);
        BlitImage(dst, src, kBlitNoScale);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                for (int i = 0; i < Format(dstFormat).BytesPerPixel(); ++i)
                    EXPECT_EQ(dst.At(x, y)[i] != 0, x < 2) << x << "," << y;
    }
}

TEST(BlitFloat, BetweenFloatKinds)
{
    // 128-bit float to 64-bit half, channel by channel.
    TestImage f(1, 1, Format(TextureFormat::ARGBFloat));
    f.SetFloat(0, 0, kFR, 0.25f);
    f.SetFloat(0, 0, kFG, -2.0f);
    // Nothing is clamped between float kinds: -2 passes unchanged, and 65520 turns into infinity
    // only because it rounds past the largest half.
    f.SetFloat(0, 0, kFB, 65520.0f);
    f.SetFloat(0, 0, kFA, 0.1f);
    TestImage h(1, 1, Format(TextureFormat::RGBAHalf));
    BlitImage(h, f, kBlitNoScale);
    EXPECT_EQ(h.Half(0, 0, kHR), 0x3400);
    EXPECT_EQ(h.Half(0, 0, kHG), 0xc000);
    EXPECT_EQ(h.Half(0, 0, kHB), 0x7c00);
    EXPECT_EQ(h.Half(0, 0, kHA), FloatToHalf(0.1f));
    // And back.
    TestImage back(1, 1, Format(TextureFormat::ARGBFloat));
    BlitImage(back, h, kBlitNoScale);
    EXPECT_EQ(back.Float(0, 0, kFR), 0.25f);
    EXPECT_EQ(back.Float(0, 0, kFG), -2.0f);
    EXPECT_EQ(back.Float(0, 0, kFB), std::numeric_limits<float>::infinity());
    EXPECT_EQ(back.Float(0, 0, kFA), HalfToFloat(FloatToHalf(0.1f)));

    // RGBA to luminance, and a channel the source lacks counts as 1.
    PixelFormatDesc rgbFloat = MakePixelFormatDesc(96, 1, 2, 4, 0, kPixelFormatFloat);
    TestImage rgb(1, 1, rgbFloat);
    rgb.SetFloat(0, 0, 0, 0.5f);
    rgb.SetFloat(0, 0, 1, 0.25f);
    rgb.SetFloat(0, 0, 2, 2.0f);
    TestImage grey(1, 1, FloatLuminanceFormat(false));
    BlitImage(grey, rgb, kBlitNoScale);
    // Bracketed in the blitter's order of addition, as exact equality requires. Blue enters as
    // 2.0, unclamped.
    EXPECT_EQ(grey.Float(0, 0, 0), 0.5f * 0.299f + (0.25f * 0.587f + 2.0f * 0.114f));
    EXPECT_EQ(grey.Float(0, 0, 1), 1.0f);
    TestImage argb(1, 1, Format(TextureFormat::ARGBFloat));
    BlitImage(argb, rgb, kBlitNoScale);
    EXPECT_EQ(argb.Float(0, 0, kFR), 0.5f);
    EXPECT_EQ(argb.Float(0, 0, kFA), 1.0f);

    // Luminance to RGBA: red, green and blue all take the luminance.
    TestImage greyHalf(1, 1, FloatLuminanceFormat(true));
    greyHalf.SetHalf(0, 0, 0, 0x3800);
    greyHalf.SetHalf(0, 0, 1, 0x3400);
    BlitImage(argb, greyHalf, kBlitNoScale);
    EXPECT_EQ(argb.Float(0, 0, kFR), 0.5f);
    EXPECT_EQ(argb.Float(0, 0, kFG), 0.5f);
    EXPECT_EQ(argb.Float(0, 0, kFB), 0.5f);
    EXPECT_EQ(argb.Float(0, 0, kFA), 0.25f);

    // Between two float images a channel keeps its stored bits (a NaN payload too).
    PixelFormatDesc rgbaFloat = MakePixelFormatDesc(128, 1, 2, 4, 8, kPixelFormatFloat);
    TestImage other(1, 1, rgbaFloat);
    // This NaN has the top mantissa bit clear, and arithmetic on it would typically set that bit.
    // The element orders differ, so red has to move from element 1 to element 0 with its bits
    // intact.
    f.SetFloat(0, 0, kFR, Bits(0x7fa00001));
    BlitImage(other, f, kBlitNoScale);
    EXPECT_EQ(BitsOf(other.Float(0, 0, 0)), 0x7fa00001u);
    EXPECT_EQ(other.Float(0, 0, 3), 0.1f);
}

TEST(BlitFloat, SameFormatAndSizeIsAPlainCopy)
{
    TestImage src(2, 2, Format(TextureFormat::ARGBFloat), 8);
    std::mt19937 random(1);
    src.Randomize(random); // arbitrary bits, NaNs included
    TestImage dst(2, 2, Format(TextureFormat::ARGBFloat), 8, 0x3C);
    // Bilinear mode is asked for on purpose: with equal sizes nothing is filtered, and NaN bits
    // must arrive unchanged.
    BlitImage(dst, src, kBlitBilinearScale);
    for (int y = 0; y < 2; ++y)
    {
        EXPECT_EQ(dst.RowPixels(y), src.RowPixels(y));
        // Column 2 is just past the two pixels of the row, in the 8 bytes of padding, which must
        // keep the fill value.
        EXPECT_EQ(dst.At(2, y)[0], 0x3C);
    }
}

TEST(BlitFloat, BilinearScalingOfFloatImages)
{
    TestImage src(2, 2, Format(TextureFormat::ARGBFloat));
    const float values[2][2][4] = {{{0.0f, 1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f, 7.0f}},
                                   {{8.0f, 9.0f, 10.0f, 11.0f}, {-1.0f, 0.5f, 0.25f, 100.0f}}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int e = 0; e < 4; ++e)
                src.SetFloat(x, y, e, values[y][x][e]);
    for (int mode : {kBlitPointScale, kBlitBilinearScale})
    {
        TestImage dst(3, 3, Format(TextureFormat::ARGBFloat));
        BlitImage(dst, src, mode); // point sampling is never used for float images
        for (int e = 0; e < 4; ++e)
        {
            // The middle pixel lies halfway between the four source pixels. For element 0 the
            // lower row gives 3.5 and the upper row 2, so the result is 2.75. These values and
            // weights are exact in binary, so rounding cannot disturb the comparison.
            float fx = 0.5f, fy = 0.5f;
            float expected = fy * (values[1][1][e] * fx + values[1][0][e] * (1 - fx)) +
                             (1 - fy) * (values[0][1][e] * fx + values[0][0][e] * (1 - fx));
            EXPECT_EQ(dst.Float(1, 1, e), expected);
            EXPECT_EQ(dst.Float(0, 0, e), values[0][0][e]);
            EXPECT_EQ(dst.Float(2, 2, e), values[1][1][e]);
        }
    }
}

TEST(BlitFloat, ScalingAcrossKindsFiltersInFloat)
{
    std::mt19937 random(9);
    // The range goes beyond 0..1 so that the order of filtering and clamping shows: 1.25 and 0.75
    // average to 1.0, but to 0.875 if clamped first.
    std::uniform_real_distribution<float> value(-0.25f, 1.25f);
    TestImage src(5, 4, Format(TextureFormat::ARGBFloat));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            for (int e = 0; e < 4; ++e)
                src.SetFloat(x, y, e, value(random));

    // Float into a differently sized integer image: filter in float, then clamp and round.
    for (TextureFormat format : {TextureFormat::BGRA32, TextureFormat::RGBA32, TextureFormat::RGB565})
    {
        TestImage direct(7, 3, Format(format));
        BlitImage(direct, src, kBlitBilinearScale);
        TestImage filtered(7, 3, Format(TextureFormat::ARGBFloat));
        BlitImage(filtered, src, kBlitBilinearScale);
        TestImage expected(7, 3, Format(format));
        BlitImage(expected, filtered, kBlitNoScale);
        EXPECT_EQ(direct.Bytes(), expected.Bytes()) << static_cast<int>(format);
    }

    // Integer into a differently sized float image: convert, then filter.
    TestImage bytes(3, 3, kBlitterFormatBGRA32);
    bytes.Randomize(random);
    TestImage direct(5, 2, Format(TextureFormat::ARGBFloat));
    BlitImage(direct, bytes, kBlitBilinearScale);
    TestImage converted(3, 3, Format(TextureFormat::ARGBFloat));
    BlitImage(converted, bytes, kBlitNoScale);
    TestImage expected(5, 2, Format(TextureFormat::ARGBFloat));
    BlitImage(expected, converted, kBlitBilinearScale);
    EXPECT_EQ(direct.Bytes(), expected.Bytes());
}

TEST(BlitFloat, ScalingRefusals)
{
    PixelFormatDesc singleFloat = MakePixelFormatDesc(32, 1, 0, 0, 0, kPixelFormatFloat);
    struct Case
    {
        const char* name;
        PixelFormatDesc dst, src;
        const char* message; // null: nothing logged
        // Value the captured message must carry: 488 goes with kDifferentFormats and 493 with
        // kOnlyRGBAFloat.
        int line;
    };
    // Two float kinds that differ report the mismatch, even when one of them is half. The RGBA
    // float message appears when the formats are equal or one side is an integer format.
    const Case cases[] = {
        {"half to half", Format(TextureFormat::RGBAHalf), Format(TextureFormat::RGBAHalf), kOnlyRGBAFloat, 493},
        {"half to float", Format(TextureFormat::ARGBFloat), Format(TextureFormat::RGBAHalf), kDifferentFormats, 488},
        {"float to half", Format(TextureFormat::RGBAHalf), Format(TextureFormat::ARGBFloat), kDifferentFormats, 488},
        {"integer to half", Format(TextureFormat::RGBAHalf), kBlitterFormatBGRA32, kOnlyRGBAFloat, 493},
        {"half to integer", kBlitterFormatBGRA32, Format(TextureFormat::RGBAHalf), kOnlyRGBAFloat, 493},
        {"single float", singleFloat, singleFloat, kOnlyRGBAFloat, 493},
        {"integer to single float", singleFloat, kBlitterFormatBGRA32, kOnlyRGBAFloat, 493},
        {"float to float luminance", FloatLuminanceFormat(false), Format(TextureFormat::ARGBFloat), kDifferentFormats,
         488},
        {"integer to no kind", PixelFormatDesc{}, kBlitterFormatBGRA32, nullptr, 0},
        {"no kind to float", Format(TextureFormat::ARGBFloat), PixelFormatDesc{}, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Going from 2 by 2 to 3 by 1 changes both dimensions, so the blit has to scale. The two
        // fill bytes differ, so copied source bytes would show in the destination.
        TestImage src(2, 2, c.src, 4, 0x3F);
        TestImage dst(3, 1, c.dst, 4, 0x5A);
        vanta::test::LogCapture log;
        BlitImage(dst, src, kBlitBilinearScale);
        if (c.message)
        {
            EXPECT_EQ(log.Texts(), std::vector<std::string>{c.message});
            // Stops the test before element 0 is read from an empty list, since the EXPECT above
            // lets it continue.
            ASSERT_EQ(log.Messages().size(), 1u);
            EXPECT_EQ(log.Messages()[0].line, c.line);
        }
        else
            EXPECT_TRUE(log.Messages().empty());
        for (uint8_t b : dst.Bytes())
            ASSERT_EQ(b, 0x5A);
    }
    // Unscaled, no kind on either side still writes nothing and logs nothing.
    vanta::test::LogCapture log;
    TestImage src(2, 2, kBlitterFormatBGRA32, 4, 0x3F);
    TestImage dst(2, 2, PixelFormatDesc{}, 4, 0x5A);
    BlitImage(dst, src, kBlitNoScale);
    EXPECT_TRUE(log.Messages().empty());
}
