/*
 * Turns a texture format into the channel masks and flags the blitter works from, and compares two
 * such descriptions. The switch hands bit depth, masks and kind to InitPixelFormatDesc, which
 * rebuilds the whole description so that the derived counts always match the masks. The by-value
 * overload runs the same switch on a local.
 */
#include "runtime/gfx/blitter/PixelFormat.h"

PixelFormatDesc& InitPixelFormatDesc(PixelFormatDesc& desc, uint32_t bitsPerPixel, uint32_t red, uint32_t green,
                                     uint32_t blue, uint32_t alpha, uint32_t kind)
{
    desc = MakePixelFormatDesc(bitsPerPixel, red, green, blue, alpha, kind);
    return desc;
}

bool PixelFormatsEqual(const PixelFormatDesc& a, const PixelFormatDesc& b)
{
    // Bit counts and top indexes are skipped because they follow from the masks; kind and bits per
    // pixel are both covered by the flags.
    return a.m_Flags == b.m_Flags && a.m_RedMask == b.m_RedMask && a.m_GreenMask == b.m_GreenMask &&
           a.m_BlueMask == b.m_BlueMask && a.m_AlphaMask == b.m_AlphaMask;
}

PixelFormatDesc& TextureFormatToPixelFormatDesc(PixelFormatDesc& desc, TextureFormat format)
{
    switch (format)
    {
    case TextureFormat::Alpha8:
        desc = MakeLuminancePixelFormatDesc(0, 0xff);
        break;
    case TextureFormat::ARGB4444:
        InitPixelFormatDesc(desc, 16, 0xf00, 0xf0, 0xf, 0xf000, kPixelFormatInteger);
        break;
    case TextureFormat::RGB24:
        InitPixelFormatDesc(desc, 24, 0xff, 0xff00, 0xff0000, 0, kPixelFormatInteger);
        break;
    case TextureFormat::RGBA32:
        InitPixelFormatDesc(desc, 32, 0xff, 0xff00, 0xff0000, 0xff000000, kPixelFormatInteger);
        break;
    case TextureFormat::ARGB32:
        // Masks apply to a little-endian integer, so alpha in 0xff is the first byte in memory,
        // followed by red, green and blue.
        InitPixelFormatDesc(desc, 32, 0xff00, 0xff0000, 0xff000000, 0xff, kPixelFormatInteger);
        break;
    case TextureFormat::ARGBFloat:
        // One-hot masks: alpha 1 is element 0, red 2 element 1, green 4 element 2, blue 8 element
        // 3.
        InitPixelFormatDesc(desc, 128, 2, 4, 8, 1, kPixelFormatFloat);
        break;
    case TextureFormat::RGB565:
        InitPixelFormatDesc(desc, 16, 0xf800, 0x7e0, 0x1f, 0, kPixelFormatInteger);
        break;
    case TextureFormat::BGR24:
        InitPixelFormatDesc(desc, 24, 0xff0000, 0xff00, 0xff, 0, kPixelFormatInteger);
        break;
    case TextureFormat::RGBA4444:
        InitPixelFormatDesc(desc, 16, 0xf000, 0xf00, 0xf0, 0xf, kPixelFormatInteger);
        break;
    case TextureFormat::BGRA32:
        InitPixelFormatDesc(desc, 32, 0xff0000, 0xff00, 0xff, 0xff000000, kPixelFormatInteger);
        break;
    case TextureFormat::RGBAHalf:
        InitPixelFormatDesc(desc, 64, 1, 2, 4, 8, kPixelFormatHalf);
        break;
    default:
        desc = PixelFormatDesc{};
        break;
    }
    return desc;
}

PixelFormatDesc TextureFormatToPixelFormatDesc(TextureFormat format)
{
    // Left uninitialised because every switch branch, the default included, assigns the whole
    // description.
    PixelFormatDesc desc;
    TextureFormatToPixelFormatDesc(desc, format);
    return desc;
}
