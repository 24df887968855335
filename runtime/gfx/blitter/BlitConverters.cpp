// Row functions that convert between integer pixel formats, one source pixel per
// destination pixel (kind 2) or point-sampled (kind 3): the generic family driven by
// the converter's shifts and masks, and dedicated functions with constant shifts for
// the pairs of known formats.
#include "runtime/gfx/blitter/BlitterInternal.h"

#include <array>
#include <cstddef>
#include <utility>

namespace
{
inline uint32_t Apply(const BlitChannelShift& channel, uint32_t p)
{
    return channel.mask & ((p >> channel.right) << channel.left);
}

// The source pixel of destination pixel i: pixel i, or pixel x >> 16 when point
// sampling, x stepping from the row's start.
template <int Bytes, bool Point> struct SourceWalk
{
    const uint8_t* row;
    uint32_t x;
    uint32_t step;

    explicit SourceWalk(const BlitRowContext& ctx) : row(ctx.src), x(ctx.xStart), step(ctx.xStep) {}
    uint32_t Next(int i)
    {
        if constexpr (Point)
        {
            uint32_t p = ReadBlitPixel<Bytes>(row + static_cast<size_t>(x >> 16) * Bytes);
            x += step;
            return p;
        }
        else
            return ReadBlitPixel<Bytes>(row + static_cast<size_t>(i) * Bytes);
    }
};

// ---------------------------------------------------------------------------
// Generic converters

template <bool LuminanceDst, bool Point, int SrcBytes, int DstBytes>
void GenericConvertRow(const BlitConverter& c, const BlitRowContext& context)
{
    const BlitRowContext ctx = context; // a local copy: pixel writes cannot change it
    const BlitChannelShift red = c.red, green = c.green, blue = c.blue, alpha = c.alpha, luminance = c.luminance;
    const uint32_t fill = c.alphaFill;
    SourceWalk<SrcBytes, Point> source(ctx);
    uint8_t* dst = ctx.dst;
    for (int i = 0; i < ctx.count; ++i)
    {
        uint32_t p = source.Next(i);
        uint32_t out;
        if constexpr (LuminanceDst)
        {
            uint32_t grey = GreyOf(Apply(red, p), Apply(green, p), Apply(blue, p));
            out = Apply(luminance, grey) | Apply(alpha, p) | fill;
        }
        else
            out = fill | Apply(red, p) | Apply(green, p) | Apply(blue, p) | Apply(alpha, p);
        WriteBlitPixel<DstBytes>(dst + static_cast<size_t>(i) * DstBytes, out);
    }
}

template <bool LuminanceDst, bool Point>
constexpr BlitRowFunction kGenericRows[4][4] = {
    {GenericConvertRow<LuminanceDst, Point, 1, 1>, GenericConvertRow<LuminanceDst, Point, 1, 2>,
     GenericConvertRow<LuminanceDst, Point, 1, 3>, GenericConvertRow<LuminanceDst, Point, 1, 4>},
    {GenericConvertRow<LuminanceDst, Point, 2, 1>, GenericConvertRow<LuminanceDst, Point, 2, 2>,
     GenericConvertRow<LuminanceDst, Point, 2, 3>, GenericConvertRow<LuminanceDst, Point, 2, 4>},
    {GenericConvertRow<LuminanceDst, Point, 3, 1>, GenericConvertRow<LuminanceDst, Point, 3, 2>,
     GenericConvertRow<LuminanceDst, Point, 3, 3>, GenericConvertRow<LuminanceDst, Point, 3, 4>},
    {GenericConvertRow<LuminanceDst, Point, 4, 1>, GenericConvertRow<LuminanceDst, Point, 4, 2>,
     GenericConvertRow<LuminanceDst, Point, 4, 3>, GenericConvertRow<LuminanceDst, Point, 4, 4>},
};

// ---------------------------------------------------------------------------
// Dedicated converters

// One ordered pair of known formats: the generic rule with every shift and mask a
// constant, except three pairs that widen alpha to all ones or by repetition.
template <int Src, int Dst> struct KnownPair
{
    static constexpr PixelFormatDesc kSrc = kBlitKnownFormats[Src];
    static constexpr PixelFormatDesc kDst = kBlitKnownFormats[Dst];
    static constexpr int kSrcBytes = kSrc.BytesPerPixel();
    static constexpr int kDstBytes = kDst.BytesPerPixel();
    static constexpr BlitChannelShift kRed = AlignChannel(kSrc.m_RedMask, kDst.m_RedMask);
    static constexpr BlitChannelShift kGreen = AlignChannel(kSrc.m_GreenMask, kDst.m_GreenMask);
    static constexpr BlitChannelShift kBlue = AlignChannel(kSrc.m_BlueMask, kDst.m_BlueMask);
    static constexpr BlitChannelShift kAlpha = AlignChannel(kSrc.m_AlphaMask, kDst.m_AlphaMask);
    static constexpr uint32_t kFill = kSrc.m_AlphaMask == 0 ? kDst.m_AlphaMask : 0;

    static constexpr uint32_t Channel(BlitChannelShift c, uint32_t p, uint32_t maskCopies)
    {
        return (c.mask * maskCopies) & ((p >> c.right) << c.left);
    }

    // maskCopies 1 converts one pixel; 0x10001 converts two 16-bit pixels held in
    // one word, each half with its own channels.
    static uint32_t Convert(uint32_t p, uint32_t maskCopies = 1)
    {
        uint32_t out = kFill * maskCopies | Channel(kRed, p, maskCopies) | Channel(kGreen, p, maskCopies) |
                       Channel(kBlue, p, maskCopies);
        if constexpr (Src == kBlitARGB1555 && Dst == kBlitARGB4444)
            out |= ((p >> 15) & maskCopies) * 0xf000u;
        else if constexpr (Src == kBlitARGB1555 && Dst == kBlitARGB8888)
            out |= ((p >> 15) & 1) * 0xff000000u;
        else if constexpr (Src == kBlitARGB4444 && Dst == kBlitARGB8888)
            out |= ((p >> 12) & 0xf) * 0x11000000u;
        else
            out |= Channel(kAlpha, p, maskCopies);
        return out;
    }
};

template <int Src, int Dst, bool Point> void DedicatedConvertRow(const BlitConverter&, const BlitRowContext& context)
{
    const BlitRowContext ctx = context; // a local copy: pixel writes cannot change it
    using Pair = KnownPair<Src, Dst>;
    constexpr int S = Pair::kSrcBytes, D = Pair::kDstBytes;
    const uint8_t* src = ctx.src;
    uint8_t* dst = ctx.dst;
    int count = ctx.count;
    if constexpr (!Point && S == 2 && D == 2)
    {
        // Two pixels per 32-bit load and store once both rows are 4-byte aligned alike.
        if (((reinterpret_cast<uintptr_t>(src) ^ reinterpret_cast<uintptr_t>(dst)) & 2) == 0)
        {
            if ((reinterpret_cast<uintptr_t>(src) & 2) && count > 0)
            {
                WriteBlitPixel<2>(dst, Pair::Convert(ReadBlitPixel<2>(src)));
                src += 2;
                dst += 2;
                --count;
            }
            for (; count >= 2; count -= 2, src += 4, dst += 4)
                WriteBlitPixel<4>(dst, Pair::Convert(ReadBlitPixel<4>(src), 0x10001u));
            if (count > 0)
                WriteBlitPixel<2>(dst, Pair::Convert(ReadBlitPixel<2>(src)));
            return;
        }
    }
    BlitRowContext walkFrom = ctx;
    walkFrom.src = src;
    SourceWalk<S, Point> source(walkFrom);
    for (int i = 0; i < count; ++i)
        WriteBlitPixel<D>(dst + static_cast<size_t>(i) * D, Pair::Convert(source.Next(i)));
}

template <bool Point, int... I>
constexpr std::array<BlitRowFunction, kBlitKnownFormatCount * kBlitKnownFormatCount>
MakeDedicatedRows(std::integer_sequence<int, I...>)
{
    return {((I / kBlitKnownFormatCount) != (I % kBlitKnownFormatCount)
                 ? &DedicatedConvertRow<I / kBlitKnownFormatCount, I % kBlitKnownFormatCount, Point>
                 : nullptr)...};
}

template <bool Point>
constexpr auto kDedicatedRows =
    MakeDedicatedRows<Point>(std::make_integer_sequence<int, kBlitKnownFormatCount * kBlitKnownFormatCount>());
}

BlitRowFunction GetGenericConvertRow(bool luminanceDst, bool pointSample, int srcBytes, int dstBytes)
{
    if (srcBytes < 1 || srcBytes > 4 || dstBytes < 1 || dstBytes > 4)
        return nullptr;
    if (luminanceDst)
        return pointSample ? kGenericRows<true, true>[srcBytes - 1][dstBytes - 1]
                           : kGenericRows<true, false>[srcBytes - 1][dstBytes - 1];
    return pointSample ? kGenericRows<false, true>[srcBytes - 1][dstBytes - 1]
                       : kGenericRows<false, false>[srcBytes - 1][dstBytes - 1];
}

BlitRowFunction GetDedicatedConvertRow(int srcKnown, int dstKnown, bool pointSample)
{
    if (srcKnown < 0 || srcKnown >= kBlitKnownFormatCount || dstKnown < 0 || dstKnown >= kBlitKnownFormatCount)
        return nullptr;
    int index = srcKnown * kBlitKnownFormatCount + dstKnown;
    return pointSample ? kDedicatedRows<true>[index] : kDedicatedRows<false>[index];
}
