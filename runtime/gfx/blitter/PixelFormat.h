#pragma once
// Pixel-format descriptions of the software blitter: how the channels of one
// pixel lie in memory.
#include "runtime/gfx/TextureFormat.h"

#include <cstdint>

// Kind flags in the top bits of PixelFormatDesc::m_Flags; the low 16 bits hold the
// bits per pixel.
enum PixelFormatFlags : uint32_t
{
    kPixelFormatLuminance = 0x08000000u, // luminance in the blue mask, alpha in the alpha mask
    kPixelFormatRGBA = 0x10000000u,      // red, green, blue, alpha layout
    kPixelFormatFloat = 0x20000000u,     // each channel a 32-bit float; masks are one-hot element indexes
    kPixelFormatHalf = 0x40000000u,      // each channel a 16-bit float; masks are one-hot element indexes
    kPixelFormatInteger = 0x80000000u,   // little-endian integer of 1-4 bytes, masks select the channel bits
};

// One pixel layout. A mask of 0 means the layout has no such channel; the bit
// counts and top-bit indexes are derived from the masks and take no part in
// equality. An all-zero description stands for a format the blitter cannot handle.
struct PixelFormatDesc
{
    uint32_t m_Flags;
    uint32_t m_RedMask;
    uint32_t m_GreenMask;
    uint32_t m_BlueMask; // the luminance channel in the luminance layout
    uint32_t m_AlphaMask;
    uint8_t m_BlueBits, m_GreenBits, m_RedBits, m_AlphaBits;
    uint8_t m_BlueTop, m_GreenTop, m_RedTop, m_AlphaTop; // 255 for an absent channel

    constexpr int BytesPerPixel() const { return static_cast<int>((m_Flags >> 3) & 0x1fff); }
    // Bits per pixel rounded down to whole bytes, as pixel sizes are compared.
    constexpr uint32_t PixelBits() const { return m_Flags & 0xfff8; }
    constexpr bool Has(uint32_t flag) const { return (m_Flags & flag) != 0; }
};
static_assert(sizeof(PixelFormatDesc) == 28, "the description is five words and eight bytes");

// Index of the highest set bit plus one; 0 for 0.
constexpr uint32_t MaskTopBitCount(uint32_t mask)
{
    return mask == 0 ? 0u : 32u - static_cast<uint32_t>(__builtin_clz(mask));
}

// The description of (bits per pixel, masks, value-kind flag): the kind and
// kPixelFormatRGBA join the bits in the flags; each channel's bit count (lowest
// to highest set bit, inclusive) and top-bit index (255 when absent) are derived.
constexpr PixelFormatDesc MakePixelFormatDesc(uint32_t bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue,
                                              uint32_t alpha, uint32_t kind)
{
    auto bits = [](uint32_t mask) -> uint8_t {
        return mask == 0 ? 0 : static_cast<uint8_t>(MaskTopBitCount(mask) - __builtin_ctz(mask));
    };
    auto top = [](uint32_t mask) -> uint8_t {
        return mask == 0 ? 255 : static_cast<uint8_t>(MaskTopBitCount(mask) - 1);
    };
    return PixelFormatDesc{bitsPerPixel | kind | kPixelFormatRGBA,
                           red,
                           green,
                           blue,
                           alpha,
                           bits(blue),
                           bits(green),
                           bits(red),
                           bits(alpha),
                           top(blue),
                           top(green),
                           top(red),
                           top(alpha)};
}

// Fills `desc` as MakePixelFormatDesc and returns it.
PixelFormatDesc& InitPixelFormatDesc(PixelFormatDesc& desc, uint32_t bitsPerPixel, uint32_t red, uint32_t green,
                                     uint32_t blue, uint32_t alpha, uint32_t kind);

// The 8-bit luminance layout with the given luminance and alpha masks.
constexpr PixelFormatDesc MakeLuminancePixelFormatDesc(uint32_t luminance, uint32_t alpha)
{
    PixelFormatDesc desc = MakePixelFormatDesc(8, 0, 0, luminance, alpha, kPixelFormatInteger);
    desc.m_Flags = kPixelFormatInteger | kPixelFormatLuminance | 8;
    return desc;
}

// The blitter's standard 32-bit layout: bytes blue, green, red, alpha in memory.
// Colours given to ClearBlitterImage use it.
inline constexpr PixelFormatDesc kBlitterFormatBGRA32 =
    MakePixelFormatDesc(32, 0xff0000, 0xff00, 0xff, 0xff000000, kPixelFormatInteger);

// True when the flags and the four masks are equal.
bool PixelFormatsEqual(const PixelFormatDesc& a, const PixelFormatDesc& b);

// The blitter description of a texture format; formats the blitter cannot address
// (compressed or unknown numbers) give an all-zero description.
PixelFormatDesc& TextureFormatToPixelFormatDesc(PixelFormatDesc& desc, TextureFormat format);
PixelFormatDesc TextureFormatToPixelFormatDesc(TextureFormat format);
