#pragma once
// Inside the blitter: converters, row contexts and the row-function families that
// BlitImage chooses from once per call.
#include "runtime/gfx/blitter/Blitter.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are read as little-endian integers");

// Bits of the blit kind derived per call.
enum BlitKind : uint32_t
{
    kBlitKindScale = 1,
    kBlitKindConvert = 2,
    kBlitKindBilinear = 4,
};

// Transfer of one channel: value = mask & ((pixel >> right) << left).
struct BlitChannelShift
{
    uint32_t left;
    uint32_t right;
    uint32_t mask;
};

// Source rows already filtered across by a bilinear row function, kept for the next
// destination rows of the same blit (which read the same source rows again). One per
// scaled blit; row functions that do not filter across ignore it.
struct BlitAcrossRows
{
    const uint8_t* source[2] = {nullptr, nullptr};
    std::vector<uint8_t> filtered[2];
};

// The row of one blit a row function works on. Row functions read it and never
// write it.
struct BlitRowContext
{
    uint8_t* dst;
    const uint8_t* src;
    const uint8_t* srcNext; // bilinear: the lower row (the upper row itself when that is the last)
    int32_t count;          // destination pixels
    uint32_t xStart;        // 16.16
    uint32_t xStep;         // 16.16
    uint32_t yFraction;     // low 16 bits of the source row position
    int32_t srcWidth;       // bilinear: the right-hand neighbour of the last column is the column itself
    BlitAcrossRows* across; // bilinear: rows filtered across for the rows that follow, or null
};

struct BlitConverter;
using BlitRowFunction = void (*)(const BlitConverter& converter, const BlitRowContext& row);

// What one integer blit needs: the channel parameters of the generic row functions
// and the row function chosen for the pair of formats. Built per call.
struct BlitConverter
{
    BlitChannelShift red, green, blue, alpha;
    BlitChannelShift luminance;
    uint32_t alphaFill; // ORed into every converted pixel
    PixelFormatDesc dstFormat;
    PixelFormatDesc srcFormat;
    uint32_t kind;
    BlitRowFunction rowFunction; // null: the blit cannot be done
};

// Integer layouts with dedicated row functions.
enum BlitKnownFormat
{
    kBlitUnknownFormat = -1,
    kBlitRGB332 = 0,
    kBlitRGB565,
    kBlitRGB888,
    kBlitARGB1555,
    kBlitARGB4444,
    kBlitARGB8888,
    kBlitKnownFormatCount
};

inline constexpr PixelFormatDesc kBlitKnownFormats[kBlitKnownFormatCount] = {
    MakePixelFormatDesc(8, 0xe0, 0x1c, 0x3, 0, kPixelFormatInteger),
    MakePixelFormatDesc(16, 0xf800, 0x7e0, 0x1f, 0, kPixelFormatInteger),
    MakePixelFormatDesc(24, 0xff0000, 0xff00, 0xff, 0, kPixelFormatInteger),
    MakePixelFormatDesc(16, 0x7c00, 0x3e0, 0x1f, 0x8000, kPixelFormatInteger),
    MakePixelFormatDesc(16, 0xf00, 0xf0, 0xf, 0xf000, kPixelFormatInteger),
    MakePixelFormatDesc(32, 0xff0000, 0xff00, 0xff, 0xff000000, kPixelFormatInteger),
};

// Index in kBlitKnownFormats, or kBlitUnknownFormat.
int FindBlitKnownFormat(const PixelFormatDesc& format);

// Grey weights of an 8-bit channel value: int(i × 0.114f), int(i × 0.587f),
// int(i × 0.299f). The grey of (r, g, b) is red[r] + green[g] + blue[b], at most 254.
struct LuminanceWeight
{
    uint8_t blue, green, red, unused;
};
extern const std::array<LuminanceWeight, 256> LuminanceWeightTable;

inline uint32_t GreyOf(uint32_t red, uint32_t green, uint32_t blue)
{
    return LuminanceWeightTable[red].red + LuminanceWeightTable[green].green + LuminanceWeightTable[blue].blue;
}

// The shift that lines up a source channel's top bit with the destination's.
constexpr BlitChannelShift AlignChannel(uint32_t srcMask, uint32_t dstMask)
{
    if (srcMask == 0 || dstMask == 0)
        return {0, 0, 0};
    int d = static_cast<int>(MaskTopBitCount(dstMask)) - static_cast<int>(MaskTopBitCount(srcMask));
    uint32_t left = d > 0 ? static_cast<uint32_t>(d) : 0;
    uint32_t right = d > 0 ? 0 : static_cast<uint32_t>(-d);
    return {left, right, dstMask & ((srcMask >> right) << left)};
}

// Fills `converter` for one blit of the given kind and chooses its row function.
BlitConverter& BuildBlitConverter(BlitConverter& converter, const PixelFormatDesc& dstFormat,
                                  const PixelFormatDesc& srcFormat, uint32_t kind);
// The generic conversion parameters of a converter whose formats and kind are set
// (kinds 2 and 3); returns the generic row function, or null for pixel sizes
// outside 1-4 bytes.
BlitRowFunction SetupGenericConversion(BlitConverter& converter);

// Row-function families (converters and scaling rows). Null where none exists.
BlitRowFunction GetGenericConvertRow(bool luminanceDst, bool pointSample, int srcBytes, int dstBytes);
BlitRowFunction GetDedicatedConvertRow(int srcKnown, int dstKnown, bool pointSample);
BlitRowFunction GetPointCopyRow(int bytes);
BlitRowFunction GetGenericBilinearRow(bool luminance, int bytes);
BlitRowFunction GetDedicatedBilinearRow(int known);

// Blits in which at least one image lacks kPixelFormatInteger.
void BlitFloatImages(const BlitterImage& dst, const BlitterImage& src, int mode);

// 16.16 stepping along one axis of a scaled blit.
struct BlitAxisSteps
{
    uint32_t start;
    uint32_t step;
};
BlitAxisSteps PointAxisSteps(int dstSize, int srcSize);
BlitAxisSteps BilinearAxisSteps(int dstSize, int srcSize);
// Largest source width or height that 16.16 positions can address.
inline constexpr int kBlitMaxScaledSourceSize = 0xffff;

// Pixels as little-endian integers of 1-4 bytes.
template <int Bytes> inline uint32_t ReadBlitPixel(const uint8_t* p)
{
    if constexpr (Bytes == 1)
        return *p;
    else if constexpr (Bytes == 2)
    {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    else if constexpr (Bytes == 3)
        return p[0] | (p[1] << 8) | (p[2] << 16);
    else
    {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

template <int Bytes> inline void WriteBlitPixel(uint8_t* p, uint32_t v)
{
    if constexpr (Bytes == 1)
        *p = static_cast<uint8_t>(v);
    else if constexpr (Bytes == 2)
    {
        uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(p, &w, 2);
    }
    else if constexpr (Bytes == 3)
    {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
    }
    else
        std::memcpy(p, &v, 4);
}
