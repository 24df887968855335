/*
 * Turns dimensions and a numeric format into byte counts, using 64-bit arithmetic.
 * CalculateImageSize applies whole blocks, bits with minimum dimensions, or bytes per pixel,
 * depending on the format. The mip functions sum its results over the levels, so a change to a
 * format's rule there also changes chain sizes.
 */
#include "runtime/gfx/image/ImageSize.h"

#include "runtime/gfx/TextureFormat.h"

#include <algorithm>

namespace
{
int64_t Blocks(int width, int height, int n)
{
    // Partial blocks count whole: 5 x 5 with n = 4 gives 2 * 2 = 4 blocks.
    return (static_cast<int64_t>(width) + n - 1) / n * ((static_cast<int64_t>(height) + n - 1) / n);
}

int64_t Bits(int width, int minWidth, int height, int minHeight, int bitsPerPixel)
{
    // Rounds up to whole bytes: 5 x 5 at 4 bits is 100 bits, so 13 bytes.
    return (static_cast<int64_t>(std::max(width, minWidth)) * bitsPerPixel * std::max(height, minHeight) + 7) / 8;
}
} // namespace

int CalculateMipMapCount(int width, int height, int depth)
{
    const int largest = std::max({width, height, depth});
    // __builtin_clz is undefined for 0. For 300 it gives 23, so the count is 9.
    if (largest <= 0)
        return 0;
    return 32 - __builtin_clz(static_cast<unsigned>(largest));
}

int64_t CalculateImageSize(int width, int height, int format)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    switch (format)
    {
    case 10:
    case 35:
        return 8 * Blocks(width, height, 4);
    case 11:
    case 12:
    case 36:
        return 16 * Blocks(width, height, 4);
    case 30:
    case 31:
        return Bits(width, 16, height, 8, 2);
    case 32:
    case 33:
        return Bits(width, 8, height, 8, 4);
    case 34:
    case 41:
    case 42:
    case 45:
    case 46:
        return Bits(width, 4, height, 4, 4);
    case 43:
    case 44:
    case 47:
        return Bits(width, 4, height, 4, 8);
    case 38:
    case 39:
    case 40:
        return 0;
    default:
        break;
    }
    if (format >= 48 && format <= 59)
    {
        static const int kBlock[6] = {4, 5, 6, 8, 10, 12};
        // The six block edges repeat from 54: format 55 gives index 1, a 5 x 5 block.
        return 16 * Blocks(width, height, kBlock[(format - 48) % 6]);
    }
    return static_cast<int64_t>(height) * width * GetBytesPerPixel(format);
}

int64_t CalculateImageSizeExpanded24(int width, int height, int format)
{
    return CalculateImageSize(width, height, format == 3 || format == 8 ? 5 : format);
}

int64_t CalculateMipMappedImageSize(int width, int height, int format, int mipCount)
{
    // Must come before the loop, where max(1, ...) would count a zero dimension as 1.
    if (width <= 0 || height <= 0 || mipCount <= 0)
        return 0;
    // Shifts past 31 count as 31: every level from 32 on is 1 x 1.
    const int looped = std::min(mipCount, 32);
    int64_t total = 0;
    for (int i = 0; i < looped; ++i)
        total += CalculateImageSize(std::max(1, width >> i), std::max(1, height >> i), format);
    if (mipCount > looped)
        total += static_cast<int64_t>(mipCount - looped) * CalculateImageSize(1, 1, format);
    return total;
}

int64_t CalculateFullMipChainSize(int width, int height, int format)
{
    return CalculateMipMappedImageSize(width, height, format, CalculateMipMapCount(width, height, 1));
}
