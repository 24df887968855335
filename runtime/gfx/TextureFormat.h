#pragma once
#include <cstdint>

// Properties of texture and render-texture format numbers. Numbers come from files, so
// every question takes a plain int and answers for any value.

// The engine's texture format numbers; script code uses the same numbers. Formats
// 6, 8, 9, 11 and 17 have no script name.
enum class TextureFormat : int32_t
{
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    ARGBFloat = 6, // four 32-bit floats, in memory alpha, red, green, blue
    RGB565 = 7,
    BGR24 = 8,     // three bytes, in memory blue, green, red
    R16 = 9,       // one 16-bit channel
    DXT1 = 10,
    DXT3 = 11,
    DXT5 = 12,
    RGBA4444 = 13,
    BGRA32 = 14,
    RGBAHalf = 17, // four 16-bit floats, in memory red, green, blue, alpha
    PVRTC_RGB2 = 30,
    PVRTC_RGBA2 = 31,
    PVRTC_RGB4 = 32,
    PVRTC_RGBA4 = 33,
    ETC_RGB4 = 34,
    ATC_RGB4 = 35,
    ATC_RGBA8 = 36,
    ATF_RGB_DXT1 = 38,
    ATF_RGBA_JPG = 39,
    ATF_RGB_JPG = 40,
    EAC_R = 41,
    EAC_R_SIGNED = 42,
    EAC_RG = 43,
    EAC_RG_SIGNED = 44,
    ETC2_RGB = 45,
    ETC2_RGBA1 = 46,
    ETC2_RGBA8 = 47,
    ASTC_RGB_4x4 = 48,
    ASTC_RGB_5x5 = 49,
    ASTC_RGB_6x6 = 50,
    ASTC_RGB_8x8 = 51,
    ASTC_RGB_10x10 = 52,
    ASTC_RGB_12x12 = 53,
    ASTC_RGBA_4x4 = 54,
    ASTC_RGBA_5x5 = 55,
    ASTC_RGBA_6x6 = 56,
    ASTC_RGBA_8x8 = 57,
    ASTC_RGBA_10x10 = 58,
    ASTC_RGBA_12x12 = 59,
};

namespace texture_format_detail
{
// Bytes per pixel of formats 0..59; 0 for compressed formats and numbers that are not formats.
inline constexpr uint8_t kBytesPerPixel[60] = {
    0, 1, 2, 3, 4, 4, 16, 2, 3, 2,  // 0..9
    0, 0, 0, 2, 4, 0, 0, 8, 0, 0,   // 10..19
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 20..29
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 30..39
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 40..49
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 50..59
};
} // namespace texture_format_detail

inline constexpr int kTextureFormatCount = 60; // numbers 0..59 cover every format

// True for the numbers that name a format: 1..14, 17, 30..36 and 38..59.
constexpr bool IsValidTextureFormat(int format)
{
    return (format >= 1 && format <= 14) || format == 17 || (format >= 30 && format <= 36) ||
           (format >= 38 && format <= 59);
}

// Block-compressed formats (no CPU pixel access): 10..12, 30..36 and 38..59.
constexpr bool IsCompressedTextureFormat(int format)
{
    return (format >= 10 && format <= 12) || (format >= 30 && format <= 36) || (format >= 38 && format <= 59);
}

// Bytes of one pixel; 0 for compressed formats and for numbers that are not formats.
constexpr int GetBytesPerPixel(int format)
{
    return format >= 0 && format < kTextureFormatCount ? texture_format_detail::kBytesPerPixel[format] : 0;
}

constexpr int GetRowSize(int width, int format)
{
    return width * GetBytesPerPixel(format);
}

// Room for one pixel of any format.
constexpr int GetMaxBytesPerPixel()
{
    return 16;
}

// Side of the compression block: 4 for the DXT, ETC, ATC and EAC families, else 1
// (PVRTC, ATF and ASTC count 1 here).
constexpr int GetTextureFormatBlockSize(int format)
{
    return (format >= 10 && format <= 12) || (format >= 34 && format <= 36) || (format >= 41 && format <= 47) ? 4 : 1;
}

// Smallest side a mip level of the format may have.
constexpr int GetTextureFormatMinSize(int format)
{
    if (format == 30 || format == 31)
        return 16;
    if (format == 32 || format == 33)
        return 8;
    return GetTextureFormatBlockSize(format);
}

// Render-texture format numbers: 1 Depth and 3 the native shadow-map format.
constexpr bool IsDepthRenderTextureFormat(int format)
{
    return format == 1 || format == 3;
}

// Formats that need point filtering where the device cannot filter half-float textures:
// 2 ARGBHalf, 13 RGHalf, 15 RHalf and the two depth formats.
constexpr bool IsHalfOrDepthRenderTextureFormat(int format)
{
    return format == 2 || format == 13 || format == 15 || IsDepthRenderTextureFormat(format);
}
