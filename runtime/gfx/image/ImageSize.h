#pragma once
// Mip-level counts and byte sizes of images per texture format. Sizes are 64-bit: a
// width and height from a file can make a size no 32-bit number holds. Negative sizes
// count as 0.
#include <cstdint>

// The index of the highest set bit of the largest of the three, plus 1 (0 when all are 0).
int CalculateMipMapCount(int width, int height, int depth);
// Bytes of one image of the format (block formats by their block rules).
int64_t CalculateImageSize(int width, int height, int format);
// CalculateImageSize with the three-byte formats counted at four bytes a pixel.
int64_t CalculateImageSizeExpanded24(int width, int height, int format);
// The sum over levels i < mipCount of CalculateImageSize(max(1, width >> i), max(1, height >> i));
// 0 when width or height is 0 or the count is not positive.
int64_t CalculateMipMappedImageSize(int width, int height, int format, int mipCount);
int64_t CalculateFullMipChainSize(int width, int height, int format);
