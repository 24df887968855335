// Images with 32-bit or 16-bit float channels: conversion to and from integer
// images and between the float kinds, bilinear scaling of 128-bit RGBA float
// images, and the half-float conversion all of it uses.
#include "runtime/core/files/Log.h"
#include "runtime/gfx/blitter/BlitterHalf.h"
#include "runtime/gfx/blitter/BlitterInternal.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>

// ---------------------------------------------------------------------------
// Half floats

namespace
{
// Widens the half field by field: the exponent bias goes from 15 to 127, hence + 112, and the
// 10-bit mantissa moves up 13 bits to fill 23. For 0x3C00 the exponent 15 becomes 127, giving
// 0x3F800000, which is 1.0.
uint32_t HalfBitsToFloatBits(uint32_t half)
{
    uint32_t sign = (half & 0x8000) << 16;
    uint32_t exponent = (half >> 10) & 0x1f;
    uint32_t mantissa = half & 0x3ff;
    // Infinity and NaN: exponent 31 must become 255 rather than 31 + 112, and keeping the mantissa
    // lets a NaN stay a NaN.
    if (exponent == 31)
        return sign | 0x7f800000 | (mantissa << 13);
    if (exponent != 0)
        return sign | ((exponent + 112) << 23) | (mantissa << 13);
    // Signed zero has to leave here, as __builtin_clz is undefined for 0.
    if (mantissa == 0)
        return sign;
    // A denormal, mantissa × 2^-24: normalise on its top bit.
    uint32_t top = 31 - static_cast<uint32_t>(__builtin_clz(mantissa));
    // The leading one is worth 2^(top - 24), so the exponent field is top - 24 + 127 = top + 103.
    // The mask drops that leading one, which a float leaves implicit. Mantissa 1 has top 0 and
    // gives exponent 103, that is 2^-24.
    return sign | ((top + 103) << 23) | ((mantissa << (23 - top)) & 0x7fffff);
}

// Sign and exponent of the half for the top 9 bits of a float whose half is a
// normal number (float exponents 113 to 141); 0 elsewhere.
constexpr std::array<uint16_t, 512> MakeHalfBaseTable()
{
    std::array<uint16_t, 512> table{};
    for (uint32_t i = 0; i < 512; ++i)
    {
        // Index bit 8 is the float's sign, moved to bit 15 of the half; the low eight bits are its
        // exponent. Exponent 127 gives 15 << 10 = 0x3C00. The smallest entry set here is 0x400, so
        // 0 is free to tell FloatToHalf to take its slower path.
        uint32_t exponent = i & 0xff;
        if (exponent >= 113 && exponent <= 141)
            table[i] = static_cast<uint16_t>(((i & 0x100) << 7) | ((exponent - 112) << 10));
    }
    return table;
}
constexpr std::array<uint16_t, 512> kHalfBase = MakeHalfBaseTable();
}

namespace blitter
{
// On the heap rather than in the library's data: the collector reads the program's data
// at every collection, and 256 KB of floats there were a third of it.
const uint32_t* HalfToFloatTable()
{
    // Built once, on the first call; the language makes initialising a local static thread-safe.
    // The table is never freed, so the returned pointer stays valid.
    static const std::array<uint32_t, 65536>* s_Table = [] {
        auto* table = new std::array<uint32_t, 65536>;
        for (uint32_t i = 0; i < 65536; ++i)
            (*table)[i] = HalfBitsToFloatBits(i);
        return table;
    }();
    return s_Table->data();
}

// Rounds to the nearest half, ties away from zero. Most normal results come from kHalfBase in one
// step; the code after it handles denormals, infinity, NaN and values near or past the top of the
// range. Both zeros return +0, so the sign of -0.0f is lost.
uint16_t FloatToHalf(float value)
{
    uint32_t f;
    std::memcpy(&f, &value, sizeof(f));
    if ((f & 0x7fffffff) == 0)
        return 0;
    uint32_t mantissa = f & 0x7fffff;
    uint32_t base = kHalfBase[f >> 23];
    // Adding 0x1000 rounds on the highest of the 13 dropped bits. The largest float below 2.0 has
    // mantissa 0x7fffff, which rounds to 0x400; added to base 0x3C00 that makes 0x4000, exactly
    // 2.0.
    if (base != 0)
        return static_cast<uint16_t>(base + ((mantissa + 0x1000) >> 13)); // a carry moves into the exponent
    uint32_t sign = (f >> 16) & 0x8000;
    int exponent = static_cast<int>((f >> 23) & 0xff);
    int e = exponent - 112;
    if (e <= 0)
    {
        // Under 2^-25 the value is nearer to zero than to the smallest denormal, 2^-24, and the
        // result is +0 for either sign. The test also keeps the shift below between 1 and 11.
        if (e < -10)
            return 0;
        // Puts the implicit one back and shifts to the denormal scale; bit 12 then decides the
        // rounding. For 2^-25 the exponent is 102, 0x800000 >> 11 = 0x1000, and adding 0x2000
        // gives 0x3000 >> 13 = 1, the smallest denormal. Rounding up past 0x3ff yields 0x400, the
        // smallest normal half.
        uint32_t v = (mantissa | 0x800000) >> (113 - exponent);
        if (v & 0x1000)
            v += 0x2000;
        return static_cast<uint16_t>(sign | (v >> 13));
    }
    // Has to come before the range test below, which would turn a NaN into infinity.
    if (exponent == 255)
        return static_cast<uint16_t>(sign | 0x7c00 | (mantissa >> 13));
    // Finite values from exponent 142 up remain. 65504 has mantissa 0x7fe000 and becomes 0x7bff,
    // the largest finite half. 65520 has 0x7ff000, which carries out of the 23 bits, raises e to
    // 31 and so becomes infinity below.
    if (mantissa & 0x1000)
    {
        mantissa += 0x2000;
        if (mantissa & 0x800000)
        {
            mantissa = 0;
            e = exponent - 111;
        }
    }
    if (e >= 31)
        return static_cast<uint16_t>(sign | 0x7c00);
    return static_cast<uint16_t>(sign | (static_cast<uint32_t>(e) << 10) | (mantissa >> 13));
}
}

// ---------------------------------------------------------------------------
// Float images

namespace
{
enum class ValueKind
{
    None,
    Integer,
    Float,
    Half,
};

// The order matters when a description carries several flags: the first match wins. None makes
// BlitFloatImages do nothing.
ValueKind KindOf(const PixelFormatDesc& format)
{
    if (format.Has(kPixelFormatInteger))
        return ValueKind::Integer;
    if (format.Has(kPixelFormatFloat))
        return ValueKind::Float;
    if (format.Has(kPixelFormatHalf))
        return ValueKind::Half;
    return ValueKind::None;
}

bool IsFloatKind(ValueKind kind)
{
    return kind == ValueKind::Float || kind == ValueKind::Half;
}

// Widens before multiplying: with 64-bit pointers, row 40000 of 65536-byte rows starts at
// 2621440000, more than an int holds.
ptrdiff_t RowOffset(int rowBytes, int row)
{
    return static_cast<ptrdiff_t>(rowBytes) * row;
}

void LogDifferentFormats()
{
    LogEngineMessage("Bilinear floating-point blitter is not supported for different pixel formats", 0, "", 488,
                     kLogError, nullptr, 0);
}

void LogOnlyRGBAFloat()
{
    LogEngineMessage("Bilinear floating-point blitter is only supported for RGBA float formats", 0, "", 493, kLogError,
                     nullptr, 0);
}

// Half images cannot be scaled.
void RefuseHalfScaling(const PixelFormatDesc& dst, const PixelFormatDesc& src)
{
    // BlitFloatImages passes one format twice when the other image holds integers, which selects
    // the first message.
    if (PixelFormatsEqual(dst, src))
        LogOnlyRGBAFloat();
    else
        LogDifferentFormats();
}

// An integer layout the converters can read or write through a 32-bit intermediate.
bool IsConvertibleInteger(const PixelFormatDesc& format)
{
    int bytes = format.BytesPerPixel();
    return format.Has(kPixelFormatInteger) && format.PixelBits() <= 32 && bytes >= 1 && bytes <= 4;
}

// Integer layouts whose channels are whole bytes the float conversions address directly.
bool IsByteAlignedLayout(const PixelFormatDesc& f)
{
    // An exact match on the four masks, so other byte layouts, such as 32 bits with red in the low
    // byte or without alpha, take the detour through a BGRA32 scratch image.
    auto masks = [&](uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
        return f.m_RedMask == r && f.m_GreenMask == g && f.m_BlueMask == b && f.m_AlphaMask == a;
    };
    if (f.PixelBits() == 32)
        return masks(0xff0000, 0xff00, 0xff, 0xff000000) || masks(0xff00, 0xff0000, 0xff000000, 0xff);
    if (f.PixelBits() == 24)
        return masks(0xff0000, 0xff00, 0xff, 0) || masks(0xff, 0xff00, 0xff0000, 0);
    return false;
}

// Byte of a channel in a byte-aligned layout, or -1 when absent.
int ChannelByte(uint32_t mask)
{
    return mask == 0 ? -1 : static_cast<int>(MaskTopBitCount(mask) - 1) / 8;
}

// Element of a channel in a float layout (the mask is one-hot), or -1 when absent.
int ChannelElement(uint32_t mask)
{
    // In float layouts a mask names a position among the stored values, not bits of a word: mask 1
    // is element 0 and mask 8 is element 3.
    return mask == 0 ? -1 : static_cast<int>(MaskTopBitCount(mask) - 1);
}

// The channels of a float or half layout, as element indexes.
struct FloatLayout
{
    bool luminance;
    int red, green, blue, alpha; // in the luminance layout `blue` is the luminance

    explicit FloatLayout(const PixelFormatDesc& f)
        : luminance(f.Has(kPixelFormatLuminance)), red(ChannelElement(f.m_RedMask)),
          green(ChannelElement(f.m_GreenMask)), blue(ChannelElement(f.m_BlueMask)),
          alpha(ChannelElement(f.m_AlphaMask))
    {
    }
};

// Reads and writes one channel of a pixel, hiding whether it is stored as a half or a float. Apart
// from ReadOr1, the methods need an element of 0 or more, so callers filter out the -1 of an
// absent channel. Going through memcpy keeps the accesses valid at any byte address.
template <bool Half> struct FloatElements
{
    using Stored = std::conditional_t<Half, uint16_t, uint32_t>;
    static constexpr int kSize = sizeof(Stored);

    const uint32_t* halfTable = Half ? blitter::HalfToFloatTable() : nullptr;

    Stored Bits(const uint8_t* pixel, int element) const
    {
        Stored bits;
        std::memcpy(&bits, pixel + element * kSize, kSize);
        return bits;
    }
    void SetBits(uint8_t* pixel, int element, Stored bits) const
    {
        std::memcpy(pixel + element * kSize, &bits, kSize);
    }
    float Read(const uint8_t* pixel, int element) const
    {
        uint32_t bits = Half ? halfTable[Bits(pixel, element)] : Bits(pixel, element);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    // A channel the pixel lacks reads as 1.
    float ReadOr1(const uint8_t* pixel, int element) const { return element < 0 ? 1.0f : Read(pixel, element); }
    void Write(uint8_t* pixel, int element, float value) const
    {
        if constexpr (Half)
            SetBits(pixel, element, blitter::FloatToHalf(value));
        else
        {
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof(bits));
            SetBits(pixel, element, bits);
        }
    }
};

// Walks the overlapping top-left region of two images pixel by pixel.
template <class PixelFunction> void ForEachPixel(const BlitterImage& dst, const BlitterImage& src, PixelFunction fn)
{
    // Pixels of dst beyond the overlap are left as they are, and if either image is empty fn is
    // not called.
    int rows = std::min(dst.m_Height, src.m_Height);
    int columns = std::min(dst.m_Width, src.m_Width);
    size_t dstBytes = static_cast<size_t>(dst.m_Format.BytesPerPixel());
    size_t srcBytes = static_cast<size_t>(src.m_Format.BytesPerPixel());
    for (int y = 0; y < rows; ++y)
    {
        uint8_t* d = dst.m_Data + RowOffset(dst.m_RowBytes, y);
        const uint8_t* s = src.m_Data + RowOffset(src.m_RowBytes, y);
        for (int x = 0; x < columns; ++x, d += dstBytes, s += srcBytes)
            fn(d, s);
    }
}

// Integer source in a byte-aligned layout → float or half destination.
template <bool DstHalf> void ConvertBytesToFloat(const BlitterImage& dst, const BlitterImage& src)
{
    const int r = ChannelByte(src.m_Format.m_RedMask), g = ChannelByte(src.m_Format.m_GreenMask);
    const int b = ChannelByte(src.m_Format.m_BlueMask), a = ChannelByte(src.m_Format.m_AlphaMask);
    const FloatLayout out(dst.m_Format);
    const FloatElements<DstHalf> elements;
    // A channel the source lacks counts as 255, so a 24-bit source gives alpha 1.0.
    auto byteOf = [](const uint8_t* s, int index) -> uint32_t { return index < 0 ? 255u : s[index]; };
    if (out.luminance)
    {
        ForEachPixel(dst, src, [&](uint8_t* d, const uint8_t* s) {
            float red = static_cast<float>(byteOf(s, r)), green = static_cast<float>(byteOf(s, g));
            float blue = static_cast<float>(byteOf(s, b)), alpha = static_cast<float>(byteOf(s, a));
            if (out.blue >= 0)
                elements.Write(d, out.blue, red / 255.0f * 0.299f + (green / 255.0f * 0.587f + blue / 255.0f * 0.114f));
            if (out.alpha >= 0)
                elements.Write(d, out.alpha, alpha / 255.0f);
        });
        return;
    }
    ForEachPixel(dst, src, [&](uint8_t* d, const uint8_t* s) {
        // Pairs of destination element and source byte. Multiplying by the rounded 1 / 255 still
        // maps 255 to exactly 1.0f, but for other bytes it can differ in the last bit from the
        // division used for luminance.
        const int channels[4][2] = {{out.red, r}, {out.green, g}, {out.blue, b}, {out.alpha, a}};
        for (const auto& channel : channels)
            if (channel[0] >= 0)
                elements.Write(d, channel[0], static_cast<float>(byteOf(s, channel[1])) * 0.003921569f);
    });
}

void ConvertToFloatImage(const BlitterImage& dst, const BlitterImage& src)
{
    auto direct = [&](const BlitterImage& bytes) {
        if (KindOf(dst.m_Format) == ValueKind::Half)
            ConvertBytesToFloat<true>(dst, bytes);
        else
            ConvertBytesToFloat<false>(dst, bytes);
    };
    if (IsByteAlignedLayout(src.m_Format))
    {
        direct(src);
        return;
    }
    // Integer pixels wider than 32 bits end here, with dst untouched and nothing logged.
    if (!IsConvertibleInteger(src.m_Format))
        return;
    // Other layouts carry the widening of BlitImage with them: a full 5-bit red arrives as 0xF8 =
    // 248 and ends up near 0.973, not 1.0.
    ScratchBlitterImage scratch(src.m_Width, src.m_Height, kBlitterFormatBGRA32);
    BlitImage(scratch, src, kBlitNoScale);
    direct(scratch);
}

// A float channel value as a byte: clamped to 0..1 (NaN as 0), rounded half up.
uint32_t FloatToByte(float value)
{
    // NaN fails both comparisons and so reaches the final 0. 0.5 gives 127.5 + 0.5 = 128; 1.0
    // gives 255.5, cut to 255.
    if (value > 1.0f)
        return 255;
    if (value >= 0.0f)
        return static_cast<uint32_t>(value * 255.0f + 0.5f);
    return 0;
}

// Float or half source → integer destination in a byte-aligned layout.
template <bool SrcHalf> void ConvertFloatToBytes(const BlitterImage& dst, const BlitterImage& src)
{
    const int r = ChannelByte(dst.m_Format.m_RedMask), g = ChannelByte(dst.m_Format.m_GreenMask);
    const int b = ChannelByte(dst.m_Format.m_BlueMask), a = ChannelByte(dst.m_Format.m_AlphaMask);
    const FloatLayout in(src.m_Format);
    const FloatElements<SrcHalf> elements;
    // An absent source channel yields 255, so a float image without alpha becomes opaque.
    auto byteOf = [&](const uint8_t* s, int element) -> uint32_t {
        return element < 0 ? 255u : FloatToByte(elements.Read(s, element));
    };
    ForEachPixel(dst, src, [&](uint8_t* d, const uint8_t* s) {
        uint32_t red, green, blue;
        if (in.luminance)
            red = green = blue = byteOf(s, in.blue);
        else
        {
            red = byteOf(s, in.red);
            green = byteOf(s, in.green);
            blue = byteOf(s, in.blue);
        }
        uint32_t alpha = byteOf(s, in.alpha);
        if (r >= 0)
            d[r] = static_cast<uint8_t>(red);
        if (g >= 0)
            d[g] = static_cast<uint8_t>(green);
        if (b >= 0)
            d[b] = static_cast<uint8_t>(blue);
        if (a >= 0)
            d[a] = static_cast<uint8_t>(alpha);
    });
}

void ConvertFromFloatImage(const BlitterImage& dst, const BlitterImage& src)
{
    auto direct = [&](const BlitterImage& bytes) {
        if (KindOf(src.m_Format) == ValueKind::Half)
            ConvertFloatToBytes<true>(bytes, src);
        else
            ConvertFloatToBytes<false>(bytes, src);
    };
    if (IsByteAlignedLayout(dst.m_Format))
    {
        direct(dst);
        return;
    }
    if (!IsConvertibleInteger(dst.m_Format))
        return;
    // The intermediate covers just the overlap, so nothing outside it reaches dst.
    ScratchBlitterImage scratch(std::min(dst.m_Width, src.m_Width), std::min(dst.m_Height, src.m_Height),
                                kBlitterFormatBGRA32);
    // The scratch image is no larger than src in either direction, so this fills it completely
    // before the blit reads it.
    direct(scratch);
    BlitImage(dst, scratch, kBlitNoScale);
}

// Float or half → float or half, channel by channel.
template <bool SrcHalf, bool DstHalf> void ConvertFloatRows(const BlitterImage& dst, const BlitterImage& src)
{
    const FloatLayout in(src.m_Format), out(dst.m_Format);
    const FloatElements<SrcHalf> reader;
    const FloatElements<DstHalf> writer;
    // The same channel of the same kind keeps its stored bits.
    auto copy = [&](uint8_t* d, int dstElement, const uint8_t* s, int srcElement) {
        if (dstElement < 0)
            return;
        // Skipping the trip through float matters for halves: 0x8000, negative zero, would come
        // back from FloatToHalf as 0.
        if constexpr (SrcHalf == DstHalf)
        {
            if (srcElement >= 0)
            {
                writer.SetBits(d, dstElement, reader.Bits(s, srcElement));
                return;
            }
        }
        // Reached when the kinds differ or the source lacks the channel, which then becomes 1.0,
        // stored as 0x3C00 in a half.
        writer.Write(d, dstElement, reader.ReadOr1(s, srcElement));
    };
    auto write = [&](uint8_t* d, int dstElement, float value) {
        if (dstElement >= 0)
            writer.Write(d, dstElement, value);
    };
    if (in.luminance == out.luminance)
    {
        ForEachPixel(dst, src, [&](uint8_t* d, const uint8_t* s) {
            copy(d, out.red, s, in.red);
            copy(d, out.green, s, in.green);
            copy(d, out.blue, s, in.blue);
            copy(d, out.alpha, s, in.alpha);
        });
    }
    else if (out.luminance)
    {
        // Colour to luminance, with the weights ConvertBytesToFloat uses. They add up to 1, so
        // white stays white up to rounding.
        ForEachPixel(dst, src, [&](uint8_t* d, const uint8_t* s) {
            float red = reader.ReadOr1(s, in.red), green = reader.ReadOr1(s, in.green);
            float blue = reader.ReadOr1(s, in.blue);
            write(d, out.blue, red * 0.299f + (green * 0.587f + blue * 0.114f));
            copy(d, out.alpha, s, in.alpha);
        });
    }
    else
    {
        // Luminance to colour: one value is spread over whichever of red, green and blue the
        // destination has.
        ForEachPixel(dst, src, [&](uint8_t* d, const uint8_t* s) {
            float luminance = reader.ReadOr1(s, in.blue);
            write(d, out.red, luminance);
            write(d, out.green, luminance);
            write(d, out.blue, luminance);
            copy(d, out.alpha, s, in.alpha);
        });
    }
}

void ConvertFloatImage(const BlitterImage& dst, const BlitterImage& src)
{
    bool srcHalf = KindOf(src.m_Format) == ValueKind::Half;
    bool dstHalf = KindOf(dst.m_Format) == ValueKind::Half;
    if (srcHalf)
        dstHalf ? ConvertFloatRows<true, true>(dst, src) : ConvertFloatRows<true, false>(dst, src);
    else
        dstHalf ? ConvertFloatRows<false, true>(dst, src) : ConvertFloatRows<false, false>(dst, src);
}

// A compiler vector of four floats: arithmetic works lane by lane, and a scalar factor applies to
// each lane.
typedef float Float4 __attribute__((vector_size(16)));

Float4 LoadFloat4(const uint8_t* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// Bilinear scaling between two images of one 128-bit float format; false (logged)
// when the formats differ or are not 128-bit, with nothing written.
bool BilinearBlitFloatRGBA(const BlitterImage& dst, const BlitterImage& src)
{
    if (!PixelFormatsEqual(dst.m_Format, src.m_Format))
    {
        LogDifferentFormats();
        return false;
    }
    // The loop below steps in 16-byte pixels and blends their four floats alike, so it needs no
    // channel masks but does need this exact size.
    if (src.m_Format.PixelBits() != 128)
    {
        LogOnlyRGBAFloat();
        return false;
    }
    // Positions are 16.16 fixed point in 32 bits, leaving 16 bits for a source row or column. This
    // refusal is not logged.
    if (src.m_Width > kBlitMaxScaledSourceSize || src.m_Height > kBlitMaxScaledSourceSize)
        return false;
    const BlitAxisSteps xSteps = BilinearAxisSteps(dst.m_Width, src.m_Width);
    const BlitAxisSteps ySteps = BilinearAxisSteps(dst.m_Height, src.m_Height);
    const uint32_t lastColumn = static_cast<uint32_t>(src.m_Width - 1);
    const float kFraction = 1.52587890625e-05f; // 1 / 65536
    uint32_t y = ySteps.start;
    for (int i = 0; i < dst.m_Height; ++i, y += ySteps.step)
    {
        int upperRow = static_cast<int>(y >> 16);
        // On the last row both names point at the same pixels, so the blend returns that row
        // instead of reading past the image.
        int lowerRow = upperRow < src.m_Height - 1 ? upperRow + 1 : upperRow;
        const uint8_t* upper = src.m_Data + RowOffset(src.m_RowBytes, upperRow);
        const uint8_t* lower = src.m_Data + RowOffset(src.m_RowBytes, lowerRow);
        uint8_t* out = dst.m_Data + RowOffset(dst.m_RowBytes, i);
        const float fy = static_cast<float>(y & 0xffff) * kFraction;
        uint32_t x = xSteps.start;
        for (int j = 0; j < dst.m_Width; ++j, x += xSteps.step, out += 16)
        {
            size_t left = static_cast<size_t>(x >> 16) * 16;
            // The same clamp for columns. x = 0x28000 means column 2 and fx 0.5, an even mix of
            // columns 2 and 3 if the source has both.
            size_t right = static_cast<size_t>(std::min((x >> 16) + 1, lastColumn)) * 16;
            const float fx = static_cast<float>(x & 0xffff) * kFraction;
            Float4 result = fy * (LoadFloat4(lower + right) * fx + LoadFloat4(lower + left) * (1.0f - fx)) +
                            (1.0f - fy) * (LoadFloat4(upper + right) * fx + LoadFloat4(upper + left) * (1.0f - fx));
            std::memcpy(out, &result, sizeof(result));
        }
    }
    return true;
}
}

// Chooses a path from the value kinds of the two images and from whether they must be scaled.
// Equal sizes, or a mode other than the two scaling ones, mean a plain conversion of the overlap.
// Point scaling has no path of its own: it takes the same branches as bilinear and is filtered the
// same way.
void BlitFloatImages(const BlitterImage& dst, const BlitterImage& src, int mode)
{
    bool sizesDiffer = dst.m_Width != src.m_Width || dst.m_Height != src.m_Height;
    bool scale = sizesDiffer && (mode == kBlitPointScale || mode == kBlitBilinearScale);
    ValueKind srcKind = KindOf(src.m_Format), dstKind = KindOf(dst.m_Format);

    if (srcKind == ValueKind::Integer && IsFloatKind(dstKind))
    {
        if (!scale)
            ConvertToFloatImage(dst, src);
        else if (dstKind == ValueKind::Half)
            RefuseHalfScaling(dst.m_Format, dst.m_Format);
        else
        {
            // The scaler takes two images of one format, so the source is converted at its own
            // size first and scaled in float afterwards.
            ScratchBlitterImage scratch(src.m_Width, src.m_Height, dst.m_Format);
            ConvertToFloatImage(scratch, src);
            BilinearBlitFloatRGBA(dst, scratch);
        }
        return;
    }
    if (dstKind == ValueKind::Integer && IsFloatKind(srcKind))
    {
        if (!scale)
            ConvertFromFloatImage(dst, src);
        else if (srcKind == ValueKind::Half)
            RefuseHalfScaling(src.m_Format, src.m_Format);
        else
        {
            // The reverse order: scale in float, then convert to integers. If the scaler refuses,
            // scratch holds no result and must not reach dst.
            ScratchBlitterImage scratch(dst.m_Width, dst.m_Height, src.m_Format);
            if (BilinearBlitFloatRGBA(scratch, src))
                ConvertFromFloatImage(dst, scratch);
        }
        return;
    }
    if (IsFloatKind(srcKind) && IsFloatKind(dstKind))
    {
        // Scaling works just for float to float. Two half images are refused, and a mix of float
        // and half logs the different-formats message.
        if (!scale)
            ConvertFloatImage(dst, src);
        else if (srcKind == ValueKind::Float && dstKind == ValueKind::Float)
            BilinearBlitFloatRGBA(dst, src);
        else if (srcKind == ValueKind::Half && dstKind == ValueKind::Half)
            RefuseHalfScaling(dst.m_Format, src.m_Format);
        else
            LogDifferentFormats();
    }
    // A description without any value kind: nothing can be done.
}
