/*
 * Checks the row converters from two sides: fixed pixels sent through BlitImage, and row functions
 * called directly on raw byte buffers. The direct calls build a converter, then set the function
 * BuildBlitConverter chose against the one SetupGenericConversion returns for the same shifts and
 * masks. The outputs must agree byte for byte, apart from the alpha of three format pairs, which
 * is worked out again from the source pixel. The last test covers requests that must yield no row
 * function and leave the destination as it was.
 */
#include "runtime/gfx/blitter/BlitterInternal.h"
#include "runtime/gfx/blitter/BlitterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using blitter_test::Format;
using blitter_test::kLuminance8;
using blitter_test::TestImage;

namespace
{
const PixelFormatDesc& Known(int index)
{
    return kBlitKnownFormats[index];
}

// Indexed by the same numbers as kBlitKnownFormats. The names go into failure traces and nowhere
// else, so an entry out of order would mislabel a failure without causing one.
const char* const kKnownNames[] = {"RGB332", "RGB565", "RGB888", "ARGB1555", "ARGB4444", "ARGB8888"};

// Converts one pixel through BlitImage, unscaled (kind 2) or point-sampled (kind 3,
// a 1 × 1 source stretched over 3 × 1).
uint32_t ConvertPixel(const PixelFormatDesc& dstFormat, const PixelFormatDesc& srcFormat, uint32_t pixel,
                      bool pointSample)
{
    TestImage src(1, 1, srcFormat);
    src.SetPixel(0, 0, pixel);
    TestImage dst(pointSample ? 3 : 1, 1, dstFormat);
    BlitImage(dst, src, pointSample ? kBlitPointScale : kBlitNoScale);
    // The stretched row repeats its one source pixel, so its pixels must agree before the first
    // can stand for the result.
    for (int x = 1; x < dst.Width(); ++x)
        EXPECT_EQ(dst.Pixel(x, 0), dst.Pixel(0, 0));
    return dst.Pixel(0, 0);
}
}

TEST(BlitConverters, SinglePixels)
{
    struct Case
    {
        const char* name;
        PixelFormatDesc src, dst;
        uint32_t pixel, expected;
    };
    // Channels are aligned on their top bits, so narrowing drops low bits and widening leaves
    // zeros below. ARGB8888 0x12345678 to RGB565: red 0x34 >> 3 = 6, green 0x56 >> 2 = 21, blue
    // 0x78 >> 3 = 15, packed as 0x32AF. ARGB1555 0xFFFF to RGB565 gives 0xFFDF because five green
    // bits leave the sixth clear.
    const Case cases[] = {
        {"RGB565 to ARGB8888", Known(kBlitRGB565), Known(kBlitARGB8888), 0xF81F, 0xFFF800F8},
        {"ARGB4444 to ARGB8888", Known(kBlitARGB4444), Known(kBlitARGB8888), 0x1234, 0x11203040},
        {"ARGB1555 to ARGB4444", Known(kBlitARGB1555), Known(kBlitARGB4444), 0x8000, 0xF000},
        {"ARGB1555 to ARGB8888", Known(kBlitARGB1555), Known(kBlitARGB8888), 0xFFFF, 0xFFF8F8F8},
        {"ARGB1555 to RGB565", Known(kBlitARGB1555), Known(kBlitRGB565), 0xFFFF, 0xFFDF},
        {"ARGB8888 to ARGB1555", Known(kBlitARGB8888), Known(kBlitARGB1555), 0x7F102030, 0x0886},
        {"ARGB8888 to ARGB4444", Known(kBlitARGB8888), Known(kBlitARGB4444), 0x7F102030, 0x7123},
        {"ARGB8888 to RGB565", Known(kBlitARGB8888), Known(kBlitRGB565), 0x12345678, 0x32AF},
        {"RGB332 to ARGB8888", Known(kBlitRGB332), Known(kBlitARGB8888), 0xFF, 0xFFE0E0C0},
        {"ARGB4444 to ARGB1555", Known(kBlitARGB4444), Known(kBlitARGB1555), 0x7FFF, 0x7BDE},
        {"RGB565 to luminance", Known(kBlitRGB565), kLuminance8, 0xFFFF, 249},
        {"white to luminance", Known(kBlitARGB8888), kLuminance8, 0xFFFFFFFF, 254},
        {"RGBA32 to RGB565 (generic)", Format(TextureFormat::RGBA32), Known(kBlitRGB565), 0x12785634, 0x32AF},
        {"Alpha8 to RGBA32", Format(TextureFormat::Alpha8), Format(TextureFormat::RGBA32), 0x7F, 0x7F000000},
        {"RGBA32 to Alpha8", Format(TextureFormat::RGBA32), Format(TextureFormat::Alpha8), 0xA0FFFFFF, 0xA0},
        {"RGB24 to RGBA32 fills alpha", Format(TextureFormat::RGB24), Format(TextureFormat::RGBA32), 0x332211,
         0xFF332211},
        {"RGBA4444 to ARGB32", Format(TextureFormat::RGBA4444), Format(TextureFormat::ARGB32), 0x1234, 0x30201040},
        {"luminance to ARGB4444", kLuminance8, Known(kBlitARGB4444), 0xC8, 0xFCCC},
    };
    for (const Case& c : cases)
        for (bool point : {false, true})
            EXPECT_EQ(ConvertPixel(c.dst, c.src, c.pixel, point), c.expected) << c.name << (point ? " point" : "");
}

// The dedicated converters compute the generic rule with constant shifts; only three
// pairs widen alpha differently. Random rows at every alignment of source and
// destination, unscaled and point-sampled.
TEST(BlitConverters, DedicatedMatchGeneric)
{
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(30);
    for (int s = 0; s < kBlitKnownFormatCount; ++s)
        for (int d = 0; d < kBlitKnownFormatCount; ++d)
        {
            // A format paired with itself has no dedicated function: its table entry is null.
            if (s == d)
                continue;
            SCOPED_TRACE(std::string(kKnownNames[s]) + " to " + kKnownNames[d]);
            const int srcBytes = Known(s).BytesPerPixel(), dstBytes = Known(d).BytesPerPixel();
            for (bool point : {false, true})
            {
                BlitConverter dedicated;
                BuildBlitConverter(dedicated, Known(d), Known(s), point ? 3 : 2);
                ASSERT_NE(dedicated.rowFunction, nullptr);
                // The copy keeps the shifts and masks and swaps just the row function. The check
                // that the two functions differ keeps the loop from comparing one with itself.
                BlitConverter generic = dedicated;
                generic.rowFunction = SetupGenericConversion(generic);
                ASSERT_NE(generic.rowFunction, nullptr);
                ASSERT_NE(generic.rowFunction, dedicated.rowFunction);

                // 16-bit sources: every value once; others: random pixels.
                const int srcCount = srcBytes == 2 ? 65536 + 3 : 4099;
                // The 8 spare bytes leave room for a start offset of up to 3.
                std::vector<uint8_t> source(static_cast<size_t>(srcCount) * srcBytes + 8);
                for (auto& b : source)
                    b = static_cast<uint8_t>(random());
                if (srcBytes == 2)
                    for (int i = 0; i < 65536; ++i)
                    {
                        // Low byte first, as a little-endian 16-bit load expects. The values begin
                        // at byte 4, behind two random pixels.
                        source[4 + 2 * i] = static_cast<uint8_t>(i);
                        source[5 + 2 * i] = static_cast<uint8_t>(i >> 8);
                    }
                // These reach each part of the two-pixels-per-word path for 16-bit pairs, taken
                // when source and destination agree in address bit 1. With buffers on a 4-byte
                // boundary, offsets 2 and 2 with count 5 give one leading pixel and two words;
                // offsets 0 and 0 give two words and a trailing pixel. Offsets 0 and 2 fall back
                // to single pixels.
                for (int srcOffset : {0, 1, 2, 3})
                    for (int dstOffset : {0, 1, 2, 3})
                        for (int count : {0, 1, 2, 5, srcCount - 4})
                        {
                            BlitRowContext row{};
                            row.src = source.data() + srcOffset;
                            row.count = count;
                            if (point)
                            {
                                // Shrinks the row to about half: 5 source pixels become 3. The
                                // added 1 and the max turn a count of 0 into one pixel sampled
                                // from one.
                                row.count = count / 2 + 1;
                                BlitAxisSteps steps = PointAxisSteps(row.count, std::max(count, 1));
                                row.xStart = steps.start;
                                row.xStep = steps.step;
                            }
                            // 0xCD marks bytes the converters must not touch. Both buffers start
                            // out equal, so they can be compared whole.
                            std::vector<uint8_t> a(static_cast<size_t>(row.count) * dstBytes + 8, 0xCD);
                            std::vector<uint8_t> b = a;
                            row.dst = a.data() + dstOffset;
                            dedicated.rowFunction(dedicated, row);
                            row.dst = b.data() + dstOffset;
                            generic.rowFunction(generic, row);

                            // Bytes outside the row stay untouched.
                            for (int i = 0; i < dstOffset; ++i)
                                ASSERT_EQ(a[i], 0xCD);
                            for (size_t i = dstOffset + static_cast<size_t>(row.count) * dstBytes; i < a.size(); ++i)
                                ASSERT_EQ(a[i], 0xCD);

                            // The same three pairs that KnownPair::Convert treats apart.
                            bool alphaDiffers = (s == kBlitARGB1555 && (d == kBlitARGB4444 || d == kBlitARGB8888)) ||
                                                (s == kBlitARGB4444 && d == kBlitARGB8888);
                            if (!alphaDiffers)
                            {
                                ASSERT_EQ(a, b) << "offsets " << srcOffset << "," << dstOffset << " count " << count
                                                << (point ? " point" : "");
                                continue;
                            }
                            // Colour as the generic rule; alpha all ones for a set 1-bit alpha,
                            // the 4-bit alpha repeated into 8 bits.
                            const uint32_t alphaMask = Known(d).m_AlphaMask;
                            for (int i = 0; i < row.count; ++i)
                            {
                                // Repeats the 16.16 fixed-point stepping of the point-sampling
                                // walk to find the source pixel behind output pixel i.
                                size_t srcIndex = point ? (row.xStart + i * row.xStep) >> 16 : i;
                                // Zeroed first because copying fewer than four bytes leaves the
                                // rest of the word as it was.
                                uint32_t p = 0, outA = 0, outB = 0;
                                std::memcpy(&p, row.src + srcIndex * srcBytes, srcBytes);
                                std::memcpy(&outA, a.data() + dstOffset + i * dstBytes, dstBytes);
                                std::memcpy(&outB, b.data() + dstOffset + i * dstBytes, dstBytes);
                                ASSERT_EQ(outA & ~alphaMask, outB & ~alphaMask) << i;
                                // Taking the mask from the destination covers both 1-bit pairs:
                                // 0xF000 for ARGB4444 and 0xFF000000 for ARGB8888. For a 4-bit
                                // source, alpha 0xA becomes 0xA × 0x11 = 0xAA in the top byte.
                                uint32_t alpha = s == kBlitARGB1555 ? ((p & 0x8000) ? alphaMask : 0)
                                                                    : ((p >> 12) & 0xf) * 0x11000000u;
                                ASSERT_EQ(outA & alphaMask, alpha) << std::hex << p;
                            }
                        }
            }
        }
}

TEST(BlitConverters, GenericAlphaWidening)
{
    // The generic rule widens alpha without repetition, as the dedicated pairs do not.
    BlitConverter c;
    BuildBlitConverter(c, Known(kBlitARGB8888), Known(kBlitARGB4444), 2);
    TestImage src(1, 1, Known(kBlitARGB4444));
    src.SetPixel(0, 0, 0xA000);
    TestImage dst(1, 1, Known(kBlitARGB8888));
    BlitRowContext row{};
    row.src = src.At(0, 0);
    row.dst = dst.At(0, 0);
    row.count = 1;
    // The generic function is called without being stored in c, so c.rowFunction below is still
    // the one built for the pair. Alpha 0xA widens to 0xA0 here and to 0xAA there.
    SetupGenericConversion(c)(c, row);
    EXPECT_EQ(dst.Pixel(0, 0), 0xA0000000u);
    c.rowFunction(c, row);
    EXPECT_EQ(dst.Pixel(0, 0), 0xAA000000u);
}

TEST(BlitConverters, NoConverterForWidePixels)
{
    BlitConverter c;
    // 40 bits make five bytes per pixel, beyond the 1 to 4 that GetGenericConvertRow has functions
    // for.
    PixelFormatDesc wide = MakePixelFormatDesc(40, 0xff, 0xff00, 0xff0000, 0, kPixelFormatInteger);
    EXPECT_EQ(BuildBlitConverter(c, wide, kBlitterFormatBGRA32, 2).rowFunction, nullptr);
    EXPECT_EQ(BuildBlitConverter(c, kBlitterFormatBGRA32, wide, 3).rowFunction, nullptr);
    // Both formats are convertible here, so the kind 6 alone has to give the null function.
    EXPECT_EQ(BuildBlitConverter(c, kBlitterFormatBGRA32, kBlitterFormatBGRA32, 6).rowFunction, nullptr);

    TestImage src(2, 2, wide, 0, 0x11);
    TestImage dst(2, 2, kBlitterFormatBGRA32, 0, 0x22);
    // Without a converter the blit must write nothing, so the destination keeps its 0x22 bytes.
    BlitImage(dst, src, kBlitNoScale);
    for (uint8_t b : dst.Bytes())
        EXPECT_EQ(b, 0x22);
}
