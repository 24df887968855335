// Blitter images, the blit entry with its converter selection, and the whole-image
// operations beside it (sub-image blit, vertical flip, clear).
#include "runtime/gfx/blitter/Blitter.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/blitter/BlitterInternal.h"

#include <algorithm>
#include <cstddef>

namespace
{
// Each product is truncated on its own, which keeps the three weights of one value inside a byte:
// 255 gives 29, 149 and 76, together 254. Rounding up would give 30 + 150 + 77 = 257, and GreyOf
// has no clamp.
constexpr std::array<LuminanceWeight, 256> MakeLuminanceWeights()
{
    std::array<LuminanceWeight, 256> table{};
    for (int i = 0; i < 256; ++i)
    {
        float value = static_cast<float>(i);
        table[i].blue = static_cast<uint8_t>(static_cast<unsigned>(value * 0.114f));
        table[i].green = static_cast<uint8_t>(static_cast<unsigned>(value * 0.587f));
        table[i].red = static_cast<uint8_t>(static_cast<unsigned>(value * 0.299f));
        table[i].unused = 0;
    }
    return table;
}

// Widens before multiplying, because a row offset can pass the int range: 65536 bytes per row
// times row 40000 is 2621440000.
ptrdiff_t RowOffset(int rowBytes, int row)
{
    return static_cast<ptrdiff_t>(rowBytes) * row;
}
}

// The initialiser is a constant expression, so the table is ready before dynamic initialisers in
// other translation units run.
const std::array<LuminanceWeight, 256> LuminanceWeightTable = MakeLuminanceWeights();

// ---------------------------------------------------------------------------
// Images and rectangles

void InitBlitterImage(BlitterImage& image, int width, int height, int rowBytes, const PixelFormatDesc& format,
                      void* data)
{
    // Nothing is checked or clamped here; a negative size or null data is stored as given and
    // makes IsEmpty true later.
    image.m_Width = width;
    image.m_Height = height;
    image.m_RowBytes = rowBytes;
    image.m_Format = format;
    image.m_Data = static_cast<uint8_t*>(data);
}

ScratchBlitterImage::ScratchBlitterImage(int width, int height, const PixelFormatDesc& format)
{
    int bytesPerPixel = format.BytesPerPixel();
    // Negative sizes count as zero pixels for the allocation but stay in m_Width and m_Height, so
    // such an image still reports itself empty. A 5 x 3 image of 3-byte pixels gets 3 * (15 + 1) =
    // 48 bytes.
    size_t pixels = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
    InitBlitterImage(*this, width, height, width * bytesPerPixel, format,
                     new uint8_t[static_cast<size_t>(bytesPerPixel) * (pixels + 1)]);
}

// Frees whatever m_Data holds at this point, so it must still be the pointer the constructor
// stored. The base class has no virtual destructor, so a scratch image must not be deleted through
// a BlitterImage pointer.
ScratchBlitterImage::~ScratchBlitterImage()
{
    if (m_Data != nullptr)
        delete[] m_Data;
}

int IntersectBlitterRects(BlitterRect& out, const BlitterRect& a, const BlitterRect& b)
{
    // Edges are inclusive; 64-bit sums keep rectangles near the int limits apart.
    int64_t aRight = static_cast<int64_t>(a.x) + a.width - 1, aBottom = static_cast<int64_t>(a.y) + a.height - 1;
    int64_t bRight = static_cast<int64_t>(b.x) + b.width - 1, bBottom = static_cast<int64_t>(b.y) + b.height - 1;
    if (b.x > aRight || b.y > aBottom || bRight < a.x || bBottom < a.y)
        return 0;
    int64_t x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int64_t x1 = std::min(bRight, aRight), y1 = std::min(bBottom, aBottom);
    // Catches empty rectangles that the edge test lets through: {2, 2, 0, 3} inside {0, 0, 8, 8}
    // has its right edge at 1, left of its own x of 2.
    if (x1 < x0 || y1 < y0)
        return 0;
    // The overlap lies within both inputs, so narrowing to 32 bits loses nothing. For {0, 0, 8, 8}
    // and {-2, -3, 4, 4} the inclusive edges are x 0 to 1 and y 0 to 0, giving {0, 0, 2, 1}.
    out = {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0 + 1),
           static_cast<int32_t>(y1 - y0 + 1)};
    return 1;
}

// ---------------------------------------------------------------------------
// Converter selection

int FindBlitKnownFormat(const PixelFormatDesc& format)
{
    // The loop index is returned as a BlitKnownFormat, so kBlitKnownFormats must stay in the order
    // of that enum.
    for (int i = 0; i < kBlitKnownFormatCount; ++i)
        if (PixelFormatsEqual(format, kBlitKnownFormats[i]))
            return i;
    return kBlitUnknownFormat;
}

namespace
{
// A channel brought to 8 bits, top bit at bit 7 (luminance destinations).
BlitChannelShift ChannelTo8Bits(uint32_t srcMask)
{
    if (srcMask == 0)
        return {0, 0, 0};
    // At most one of the two shifts is non-zero. Red of RGB565 (0xf800) shifts right by 8 and blue
    // (0x1f) left by 3; both end up with mask 0xf8.
    int d = 8 - static_cast<int>(MaskTopBitCount(srcMask));
    uint32_t left = static_cast<uint32_t>(std::max(d, 0)), right = static_cast<uint32_t>(std::max(-d, 0));
    return {left, right, ((srcMask >> right) << left) & 0xff};
}

// An 8-bit value placed at the top of a destination channel.
BlitChannelShift ChannelFrom8Bits(uint32_t dstMask)
{
    if (dstMask == 0)
        return {0, 0, 0};
    // The reverse of ChannelTo8Bits: a 5-bit channel at 0x1f drops the low 3 bits of the value,
    // while one at 0xf800 shifts it left by 8 and keeps its top 5 bits.
    int e = static_cast<int>(MaskTopBitCount(dstMask)) - 8;
    uint32_t left = static_cast<uint32_t>(std::max(e, 0)), right = static_cast<uint32_t>(std::max(-e, 0));
    return {left, right, dstMask & ((0xffu >> right) << left)};
}

// The 8 bits ending at a channel's top bit, for the generic bilinear filter; an
// absent channel shifts everything out (right 32).
BlitChannelShift BilinearChannel(uint32_t mask)
{
    if (mask == 0)
        return {0, 32, 0};
    int d = 8 - static_cast<int>(MaskTopBitCount(mask));
    uint32_t left = static_cast<uint32_t>(std::max(d, 0)), right = static_cast<uint32_t>(std::max(-d, 0));
    // This mask is in the source pixel's own bit positions, unlike the masks of the two helpers
    // above, which apply after the shifts. A 10-bit channel 0x3ff00000 keeps its top 8 bits,
    // 0x3fc00000, with right = 22.
    return {left, right, mask & ((0xffu >> left) << right)};
}
}

BlitRowFunction SetupGenericConversion(BlitConverter& c)
{
    const PixelFormatDesc& src = c.srcFormat;
    const PixelFormatDesc& dst = c.dstFormat;
    bool srcLuminance = src.Has(kPixelFormatLuminance);
    bool dstLuminance = dst.Has(kPixelFormatLuminance);
    // A luminance format keeps its grey in the blue mask, so all three colour channels read from
    // there and grey spreads evenly over red, green and blue.
    uint32_t srcRed = srcLuminance ? src.m_BlueMask : src.m_RedMask;
    uint32_t srcGreen = srcLuminance ? src.m_BlueMask : src.m_GreenMask;
    uint32_t srcBlue = src.m_BlueMask;
    if (dstLuminance)
    {
        // Grey is weighted from 8-bit values, the index range of LuminanceWeightTable, so the
        // channels are first brought to 8 bits and the result is placed into the destination by
        // c.luminance.
        c.red = ChannelTo8Bits(srcRed);
        c.green = ChannelTo8Bits(srcGreen);
        c.blue = ChannelTo8Bits(srcBlue);
        c.luminance = ChannelFrom8Bits(dst.m_BlueMask);
    }
    else
    {
        // Low bits that the source lacks stay zero instead of being replicated: full 5-bit red,
        // 0xf800, becomes 0xf80000 in an 8-bit channel at 0xff0000.
        c.red = AlignChannel(srcRed, dst.m_RedMask);
        c.green = AlignChannel(srcGreen, dst.m_GreenMask);
        c.blue = AlignChannel(srcBlue, dst.m_BlueMask);
        c.luminance = {0, 0, 0};
    }
    c.alpha = AlignChannel(src.m_AlphaMask, dst.m_AlphaMask);
    // A source without alpha converts to fully opaque pixels; if the destination has no alpha
    // either, its mask is 0 and nothing is ORed in.
    c.alphaFill = src.m_AlphaMask == 0 ? dst.m_AlphaMask : 0;
    return GetGenericConvertRow(dstLuminance, (c.kind & kBlitKindScale) != 0, src.BytesPerPixel(),
                                dst.BytesPerPixel());
}

BlitConverter& BuildBlitConverter(BlitConverter& c, const PixelFormatDesc& dstFormat,
                                  const PixelFormatDesc& srcFormat, uint32_t kind)
{
    // The reset leaves rowFunction null, so an early return or an unhandled kind tells BlitImage
    // that there is nothing to run. It also zeroes the channels a case does not set.
    c = BlitConverter{};
    if (dstFormat.PixelBits() > 32 || srcFormat.PixelBits() > 32)
        return c;
    c.kind = kind;
    c.dstFormat = dstFormat;
    c.srcFormat = srcFormat;
    int srcKnown = FindBlitKnownFormat(srcFormat);
    int dstKnown = FindBlitKnownFormat(dstFormat);
    switch (kind)
    {
    case kBlitKindScale:
        // BlitImage asks for scaling without conversion only when the formats are equal, so one
        // pixel size describes both sides.
        c.rowFunction = GetPointCopyRow(srcFormat.BytesPerPixel());
        break;
    case kBlitKindConvert:
    case kBlitKindConvert | kBlitKindScale:
        if (srcKnown != kBlitUnknownFormat && dstKnown != kBlitUnknownFormat && srcKnown != dstKnown)
            c.rowFunction = GetDedicatedConvertRow(srcKnown, dstKnown, (kind & kBlitKindScale) != 0);
        else
            c.rowFunction = SetupGenericConversion(c);
        break;
    case kBlitKindBilinear | kBlitKindScale:
        // A known format without a dedicated filter falls back to the generic one below, which
        // needs the channel parameters filled in first.
        c.rowFunction = srcKnown != kBlitUnknownFormat ? GetDedicatedBilinearRow(srcKnown) : nullptr;
        if (c.rowFunction == nullptr)
        {
            bool luminance = srcFormat.Has(kPixelFormatLuminance);
            if (luminance)
            {
                c.luminance = BilinearChannel(srcFormat.m_BlueMask);
                c.alpha = BilinearChannel(srcFormat.m_AlphaMask);
            }
            else
            {
                c.red = BilinearChannel(srcFormat.m_RedMask);
                c.green = BilinearChannel(srcFormat.m_GreenMask);
                c.blue = BilinearChannel(srcFormat.m_BlueMask);
                c.alpha = BilinearChannel(srcFormat.m_AlphaMask);
            }
            c.rowFunction = GetGenericBilinearRow(luminance, srcFormat.BytesPerPixel());
        }
        break;
    default:
        break;
    }
    return c;
}

// ---------------------------------------------------------------------------
// The blit entry

BlitAxisSteps PointAxisSteps(int dstSize, int srcSize)
{
    // Starting half a step in samples at the centre of each destination pixel: 4 to 2 gives step
    // 0x20000 and start 0x10000, picking pixels 1 and 3. The last position stays below srcSize <<
    // 16. dstSize must be positive, which BlitImage ensures by rejecting empty images.
    uint32_t step = static_cast<uint32_t>((static_cast<int64_t>(srcSize) << 16) / dstSize);
    return {step >> 1, step};
}

BlitAxisSteps BilinearAxisSteps(int dstSize, int srcSize)
{
    int64_t srcFixed = static_cast<int64_t>(srcSize) << 16;
    if (dstSize < srcSize)
    {
        // Shrinking samples at destination pixel centres, moved back half a source pixel because
        // the fraction blends towards the next one. For 4 to 2 the start is 0x8000, an equal mix
        // of pixels 0 and 1. The step is at least 0x10000 here, so the subtraction cannot wrap.
        uint32_t step = static_cast<uint32_t>(srcFixed / dstSize);
        return {(step >> 1) - 0x8000u, step};
    }
    // Enlarging maps first pixel to first and last to last: 2 to 4 steps by 0x10000 / 3 = 0x5555
    // and ends at 0xffff, just short of pixel 1. A single destination pixel implies a single
    // source pixel here, and the divisor 1 yields step 0.
    return {0, static_cast<uint32_t>((srcFixed - 0x10000) / (dstSize > 1 ? dstSize - 1 : 1))};
}

void BlitImage(const BlitterImage& dst, const BlitterImage& src, int mode)
{
    if (dst.IsEmpty() || src.IsEmpty())
        return;
    bool equal = PixelFormatsEqual(dst.m_Format, src.m_Format);
    bool sizesDiffer = dst.m_Width != src.m_Width || dst.m_Height != src.m_Height;
    uint32_t kind = equal ? 0u : static_cast<uint32_t>(kBlitKindConvert);
    if (sizesDiffer)
    {
        if (mode == kBlitBilinearScale)
            kind |= kBlitKindBilinear | kBlitKindScale;
        else if (mode == kBlitPointScale)
            kind |= kBlitKindScale;
    }
    int rows = std::min(dst.m_Height, src.m_Height);
    int columns = std::min(dst.m_Width, src.m_Width);

    // Equal formats without scaling are copied as raw bytes, which suits float layouts too, so
    // this comes before the integer test. Copying row by row respects differing row strides and
    // leaves the bytes after each row alone.
    if (kind == 0)
    {
        size_t bytes = static_cast<size_t>(columns) * static_cast<size_t>(src.m_Format.BytesPerPixel());
        for (int y = 0; y < rows; ++y)
            std::memcpy(dst.m_Data + RowOffset(dst.m_RowBytes, y), src.m_Data + RowOffset(src.m_RowBytes, y), bytes);
        return;
    }
    // The original mode is passed on, not kind, so the float path makes its own choice of scaling.
    if (!dst.m_Format.Has(kPixelFormatInteger) || !src.m_Format.Has(kPixelFormatInteger))
    {
        BlitFloatImages(dst, src, mode);
        return;
    }
    // Filtering never converts: a filtered blit between formats point-samples.
    if (kind & kBlitKindConvert)
        kind &= kBlitKindConvert | kBlitKindScale;
    BlitConverter converter;
    BuildBlitConverter(converter, dst.m_Format, src.m_Format, kind);
    if (converter.rowFunction == nullptr)
        return;

    // Zeroing matters for the unscaled path, which sets only count, dst and src and leaves across
    // null.
    BlitRowContext row{};
    if (!(kind & kBlitKindScale))
    {
        row.count = columns;
        for (int y = 0; y < rows; ++y)
        {
            row.dst = dst.m_Data + RowOffset(dst.m_RowBytes, y);
            row.src = src.m_Data + RowOffset(src.m_RowBytes, y);
            converter.rowFunction(converter, row);
        }
        return;
    }

    // 16.16 positions address at most 65535 source pixels per axis.
    if (src.m_Width > kBlitMaxScaledSourceSize || src.m_Height > kBlitMaxScaledSourceSize)
        return;
    bool bilinear = (kind & kBlitKindBilinear) != 0;
    BlitAxisSteps xSteps = bilinear ? BilinearAxisSteps(dst.m_Width, src.m_Width)
                                    : PointAxisSteps(dst.m_Width, src.m_Width);
    BlitAxisSteps ySteps = bilinear ? BilinearAxisSteps(dst.m_Height, src.m_Height)
                                    : PointAxisSteps(dst.m_Height, src.m_Height);
    row.count = dst.m_Width;
    row.xStart = xSteps.start;
    row.xStep = xSteps.step;
    row.srcWidth = src.m_Width;
    // Declared outside the loop so that filtered rows survive from one destination row to the
    // next. Enlarging a height of 2 to 4 reads source rows 0 and 1 for all four rows.
    BlitAcrossRows across;
    row.across = bilinear ? &across : nullptr;
    uint32_t y = ySteps.start;
    // The addition after the final row may wrap around 32 bits, but that value is not used.
    for (int i = 0; i < dst.m_Height; ++i, y += ySteps.step)
    {
        int srcRow = static_cast<int>(y >> 16);
        row.dst = dst.m_Data + RowOffset(dst.m_RowBytes, i);
        row.src = src.m_Data + RowOffset(src.m_RowBytes, srcRow);
        // On the last source row the lower neighbour is the row itself, so the filter does not
        // read past the image.
        row.srcNext = srcRow < src.m_Height - 1 ? row.src + src.m_RowBytes : row.src;
        row.yFraction = y & 0xffff;
        converter.rowFunction(converter, row);
    }
}

void BlitSubImage(const BlitterImage& dst, int x, int y, const BlitterImage& src)
{
    BlitterRect overlap;
    // Both rectangles are in destination coordinates; a negative x or y cuts off the left or top
    // of the source.
    if (!IntersectBlitterRects(overlap, {0, 0, dst.m_Width, dst.m_Height}, {x, y, src.m_Width, src.m_Height}))
        return;
    BlitterImage dstView, srcView;
    InitBlitterImage(dstView, overlap.width, overlap.height, dst.m_RowBytes, dst.m_Format,
                     dst.m_Data + static_cast<ptrdiff_t>(overlap.x) * dst.m_Format.BytesPerPixel() +
                         RowOffset(dst.m_RowBytes, overlap.y));
    // The source view starts where the overlap begins relative to (x, y): with x = -2 and y = -3
    // an overlap at (0, 0) starts at source column 2, row 3. Widening first keeps the differences
    // from overflowing.
    InitBlitterImage(srcView, overlap.width, overlap.height, src.m_RowBytes, src.m_Format,
                     src.m_Data +
                         (static_cast<ptrdiff_t>(overlap.x) - x) * src.m_Format.BytesPerPixel() +
                         static_cast<ptrdiff_t>(src.m_RowBytes) * (static_cast<ptrdiff_t>(overlap.y) - y));
    // Both views have the overlap's size, so the mode has no effect on the result.
    BlitImage(dstView, srcView, kBlitNoScale);
}

// ---------------------------------------------------------------------------
// Flip and clear

void FlipBlitterImageY(const BlitterImage& image)
{
    if (image.IsEmpty())
        return;
    const PixelFormatDesc& format = image.m_Format;
    size_t pixelBytes = static_cast<size_t>(format.BytesPerPixel()) * static_cast<size_t>(image.m_Width);
    size_t rowBytes;
    // Half and float rows are cut to whole 2-byte or 4-byte elements. Integer pixels wider than 4
    // bytes, and formats with none of these flags, leave the image unchanged.
    if (format.Has(kPixelFormatHalf))
        rowBytes = pixelBytes / 2 * 2;
    else if (format.Has(kPixelFormatFloat))
        rowBytes = pixelBytes / 4 * 4;
    else if (format.Has(kPixelFormatInteger) && format.BytesPerPixel() >= 1 && format.BytesPerPixel() <= 4)
        rowBytes = pixelBytes;
    else
        return;
    // Zero for a single row, which must not enter the loop below: it swaps before it compares, and
    // swap_ranges needs two separate ranges.
    ptrdiff_t span = RowOffset(image.m_RowBytes, image.m_Height - 1);
    if (span <= 0)
        return;
    uint8_t* top = image.m_Data;
    uint8_t* bottom = image.m_Data + span;
    // The pointers close in from both ends. With 3 rows they meet on the middle row, which stays;
    // with 4 they cross after two swaps.
    do
    {
        std::swap_ranges(top, top + rowBytes, bottom);
        bottom -= image.m_RowBytes;
        top += image.m_RowBytes;
    } while (top < bottom);
}

namespace
{
// A channel of the clear colour moved onto an image channel, top bits aligned.
uint32_t ClearChannel(uint32_t imageMask, uint32_t standardMask, uint32_t colour)
{
    if (imageMask == 0)
        return 0;
    // For red of ARGB4444 the top bits are 12 apart, so colour 0xF08010 shifts right to 0xF08 and
    // the mask 0xf00 leaves 0xF00.
    int d = static_cast<int>(MaskTopBitCount(imageMask)) - static_cast<int>(MaskTopBitCount(standardMask));
    uint32_t left = static_cast<uint32_t>(std::max(d, 0)), right = static_cast<uint32_t>(std::max(-d, 0));
    uint32_t mask = imageMask & ((standardMask >> right) << left);
    return mask & ((colour >> right) << left);
}

template <int Bytes> void ClearRows(const BlitterImage& image, uint32_t value, uint32_t writeMask)
{
    // Bits outside writeMask survive in each pixel. Clearing only alpha of the ARGB4444 pixel
    // 0x1234 to 0xA sets 0xA000 and keeps 0x0234, giving 0xA234.
    uint32_t keep = ~writeMask, set = value & writeMask;
    for (int y = 0; y < image.m_Height; ++y)
    {
        uint8_t* p = image.m_Data + RowOffset(image.m_RowBytes, y);
        for (int x = 0; x < image.m_Width; ++x, p += Bytes)
            WriteBlitPixel<Bytes>(p, set | (ReadBlitPixel<Bytes>(p) & keep));
    }
}
}

void ClearBlitterImage(const BlitterImage& image, uint32_t colour, uint32_t flags)
{
    if (image.IsEmpty())
        return;
    const PixelFormatDesc& format = image.m_Format;
    if (!format.Has(kPixelFormatInteger))
    {
        // The clearing test compares this text, the number 3984 and kLogError exactly.
        LogEngineMessage("Clearing float images not supported in player", 0, "", 3984, kLogError, nullptr, 0);
        return;
    }
    uint32_t value = 0, writeMask = 0;
    if (format.Has(kPixelFormatLuminance))
    {
        if (flags & kClearBlitterColor)
            writeMask |= format.m_BlueMask;
        // The grey is an 8-bit value at bit 0, hence the standard mask 0xff in the next call.
        // White gives 254, not 255.
        uint32_t grey = GreyOf((colour >> 16) & 0xff, (colour >> 8) & 0xff, colour & 0xff);
        value |= ClearChannel(format.m_BlueMask, 0xff, grey);
    }
    else
    {
        if (flags & kClearBlitterColor)
            writeMask |= format.m_RedMask | format.m_GreenMask | format.m_BlueMask;
        // All channels are computed whatever the flags say; ClearRows drops the ones that
        // writeMask does not select.
        value |= ClearChannel(format.m_RedMask, kBlitterFormatBGRA32.m_RedMask, colour);
        value |= ClearChannel(format.m_GreenMask, kBlitterFormatBGRA32.m_GreenMask, colour);
        value |= ClearChannel(format.m_BlueMask, kBlitterFormatBGRA32.m_BlueMask, colour);
    }
    if (flags & kClearBlitterAlpha)
        writeMask |= format.m_AlphaMask;
    value |= ClearChannel(format.m_AlphaMask, kBlitterFormatBGRA32.m_AlphaMask, colour);

    switch (format.BytesPerPixel())
    {
    case 1:
        ClearRows<1>(image, value, writeMask);
        break;
    case 2:
        ClearRows<2>(image, value, writeMask);
        break;
    case 3:
        ClearRows<3>(image, value, writeMask);
        break;
    case 4:
        ClearRows<4>(image, value, writeMask);
        break;
    default:
        break;
    }
}
