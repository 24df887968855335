/*
 * Pins the format helpers to a table of numbers, then checks over a wider range that they agree
 * with each other. The render texture formats form a separate numbering with its own tests.
 */
#include "runtime/gfx/TextureFormat.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{
TEST(TextureFormat, PropertiesOfEachNumber)
{
    // A pixel size of 0 is shared by invalid numbers and by valid block formats such as 10, so
    // validity has its own column.
    struct Case
    {
        int format;
        bool valid;
        int bytesPerPixel;
        int blockSize;
        int minSize;
    } cases[] = {
        {0, false, 0, 1, 1},   {1, true, 1, 1, 1},    {3, true, 3, 1, 1},     {6, true, 16, 1, 1},
        {8, true, 3, 1, 1},    {9, true, 2, 1, 1},    {10, true, 0, 4, 4},    {11, true, 0, 4, 4},
        {12, true, 0, 4, 4},   {13, true, 2, 1, 1},   {14, true, 4, 1, 1},    {15, false, 0, 1, 1},
        {16, false, 0, 1, 1},  {17, true, 8, 1, 1},   {18, false, 0, 1, 1},   {29, false, 0, 1, 1},
        {30, true, 0, 1, 16},  {31, true, 0, 1, 16},  {32, true, 0, 1, 8},    {33, true, 0, 1, 8},
        {34, true, 0, 4, 4},   {36, true, 0, 4, 4},   {37, false, 0, 1, 1},   {38, true, 0, 1, 1},
        {40, true, 0, 1, 1},   {41, true, 0, 4, 4},   {47, true, 0, 4, 4},    {48, true, 0, 1, 1},
        {59, true, 0, 1, 1},   {60, false, 0, 1, 1},  {-1, false, 0, 1, 1},   {1000, false, 0, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(IsValidTextureFormat(c.format), c.valid);
        EXPECT_EQ(GetBytesPerPixel(c.format), c.bytesPerPixel);
        EXPECT_EQ(GetTextureFormatBlockSize(c.format), c.blockSize);
        EXPECT_EQ(GetTextureFormatMinSize(c.format), c.minSize);
    }
}

TEST(TextureFormat, CompressedFormatsHaveNoPixelSize)
{
    int largest = 0;
    // Runs past both ends of the valid numbers, so invalid values are covered too.
    for (int f = -2; f < 64; ++f)
    {
        if (IsCompressedTextureFormat(f))
        {
            EXPECT_TRUE(IsValidTextureFormat(f)) << f;
            EXPECT_EQ(GetBytesPerPixel(f), 0) << f;
        }
        else if (IsValidTextureFormat(f))
        {
            EXPECT_GT(GetBytesPerPixel(f), 0) << f;
        }
        largest = std::max(largest, GetBytesPerPixel(f));
    }
    // GetMaxBytesPerPixel must be the true maximum, not just a bound.
    EXPECT_EQ(largest, GetMaxBytesPerPixel());
    // Five pixels of 4-byte format 5 make 20 bytes.
    EXPECT_EQ(GetRowSize(5, 5), 20);
}

TEST(TextureFormat, RenderTextureFormatClasses)
{
    // Formats 1 and 3 belong to both classes; 2, 13 and 15 only to the second.
    for (int f = 0; f < 21; ++f)
    {
        EXPECT_EQ(IsDepthRenderTextureFormat(f), f == 1 || f == 3) << f;
        EXPECT_EQ(IsHalfOrDepthRenderTextureFormat(f), f == 1 || f == 2 || f == 3 || f == 13 || f == 15) << f;
    }
}
} // namespace
