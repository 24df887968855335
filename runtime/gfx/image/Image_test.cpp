#include "runtime/gfx/image/CompressedBlocks.h"
#include "runtime/gfx/image/ImageSize.h"
#include "runtime/gfx/image/PixelImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
TEST(ImageSize, SizesPerFormat)
{
    struct
    {
        int width, height, format;
        int64_t bytes;
    } cases[] = {
        {1, 1, 10, 8},        // DXT1: one block
        {5, 5, 10, 32},       // four blocks
        {1, 1, 12, 16},       // DXT5
        {1, 1, 32, 32},       // PVRTC 4 bits: at least 8 x 8
        {1, 1, 30, 32},       // PVRTC 2 bits: at least 16 x 8
        {2, 2, 34, 8},        // ETC: at least 4 x 4
        {2, 2, 47, 16},       // ETC2 RGBA8
        {5, 5, 48, 64},       // ASTC 4x4
        {13, 13, 53, 64},     // ASTC 12x12
        {8, 8, 39, 0},        // ATF
        {3, 2, 3, 18},        // RGB24
        {3, 2, 17, 48},       // half RGBA
        {-3, 2, 4, 0},        // negative sizes count as 0
        {65536, 65536, 6, int64_t(65536) * 65536 * 16}, // beyond 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalculateImageSize(c.width, c.height, c.format), c.bytes)
            << c.width << "x" << c.height << " format " << c.format;
    EXPECT_EQ(CalculateImageSizeExpanded24(2, 2, 3), 16);
    EXPECT_EQ(CalculateImageSizeExpanded24(2, 2, 8), 16);

    EXPECT_EQ(CalculateMipMapCount(1, 1, 1), 1);
    EXPECT_EQ(CalculateMipMapCount(256, 64, 1), 9);
    EXPECT_EQ(CalculateMipMapCount(300, 1, 1), 9);
    EXPECT_EQ(CalculateMipMapCount(0, 0, 0), 0);
    EXPECT_EQ(CalculateMipMappedImageSize(4, 4, 4, 3), 64 + 16 + 4);
    EXPECT_EQ(CalculateFullMipChainSize(4, 4, 4), 84);
    EXPECT_EQ(CalculateMipMappedImageSize(0, 4, 4, 3), 0);
    EXPECT_EQ(CalculateMipMappedImageSize(4, 4, 4, 0), 0);
    // Levels past 31 are 1 x 1; a huge count does not loop for ever.
    EXPECT_EQ(CalculateMipMappedImageSize(1, 1, 4, 1000000000), int64_t(4) * 1000000000);
}

TEST(PixelImageTest, ViewsAndSubRectangles)
{
    std::vector<uint8_t> pixels(8 * 4 * 4);
    PixelImageRef view(8, 4, 32, 4, pixels.data());
    EXPECT_EQ(view.data, pixels.data());
    EXPECT_EQ(PixelImageRef(8, 4, 32, 10, pixels.data()).data, nullptr); // compressed
    EXPECT_EQ(PixelImageRef(0, 4, 32, 4, pixels.data()).data, nullptr);

    PixelImageRef sub = GetPixelImageSubRect(view, 2, 1, 3, 10);
    EXPECT_EQ(sub.width, 3);
    EXPECT_EQ(sub.height, 3);
    EXPECT_EQ(sub.data, pixels.data() + 2 * 4 + 32);
    PixelImageRef past = GetPixelImageSubRect(view, 12, 0, 4, 4);
    EXPECT_EQ(past.width, 0);
    EXPECT_EQ(past.data, nullptr);
    PixelImageRef none = GetPixelImageSubRect(PixelImageRef(8, 4, 32, 10, pixels.data()), 0, 0, 2, 2);
    EXPECT_EQ(none.format, 10u);
    EXPECT_EQ(none.data, nullptr);

    int top = 0, count = 0;
    GetMaskBitRange(0x07E0, top, count);
    EXPECT_EQ(top, 10);
    EXPECT_EQ(count, 6);
    GetMaskBitRange(0, top, count);
    EXPECT_EQ(count, 0);
}

TEST(PixelImageTest, SetSizeAndFormatKeepsOrReplacesTheStorage)
{
    PixelImage image(64, 64, 4);
    ASSERT_NE(image.data, nullptr);
    uint8_t* storage = image.data;
    image.SetSizeAndFormat(32, 32, 4, false);
    EXPECT_EQ(image.data, storage);
    EXPECT_EQ(image.rowBytes, 128);

    PixelImage exact(64, 64, 4);
    uint8_t* old = exact.data;
    exact.SetSizeAndFormat(32, 32, 4, true);
    EXPECT_NE(exact.data, nullptr);
    EXPECT_EQ(exact.width, 32);
    (void)old;

    // Not addressable: no storage.
    exact.SetSizeAndFormat(32, 32, 12, false);
    EXPECT_EQ(exact.data, nullptr);
}

TEST(PixelImageTest, ConvertFillAndFlip)
{
    PixelImage image(2, 2, 4);
    const uint8_t red[4] = {255, 0, 0, 128};
    FillPixelImage(image, red, 3);
    EXPECT_EQ(image.data[0], 255);
    EXPECT_EQ(image.data[3], 128);
    image.ReformatAndResize(4, 4, 14, 1); // BGRA32, point-scaled
    ASSERT_NE(image.data, nullptr);
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.data[2], 255); // red in the third byte
    EXPECT_EQ(image.data[0], 0);
    image.data[0] = 7;
    FlipPixelImageY(image);
    EXPECT_EQ(image.data[3 * 16], 7);
}

TEST(PixelImageTest, VolumeMipMapsAverageTwoSlices)
{
    // 4 x 4 x 3 Alpha8: level 0 is three slices of 16 bytes; level 1 is 2 x 2 x 1.
    const int64_t level0 = 16 * 3, level1 = 4;
    std::vector<uint8_t> data(level0 + level1 + 1 + 16, 0xEE);
    std::memset(data.data(), 100, 16);      // slice 0
    std::memset(data.data() + 16, 200, 16); // slice 1
    std::memset(data.data() + 32, 0, 16);   // slice 2 takes no part
    CreateMipMaps(data.data(), level0 + level1 + 1, 4, 4, 3, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(data[level0 + i], 150) << i;
    EXPECT_EQ(data[level0 + 4], 150); // level 2: 1 x 1
    EXPECT_EQ(data[level0 + 5], 0xEE);

    // A chain too small for its levels: the levels that do not fit are not written.
    std::vector<uint8_t> small(16 + 2, 0x11);
    CreateMipMaps(small.data(), 17, 4, 4, 1, 1);
    EXPECT_EQ(small[16], 0x11);
}

TEST(PixelImageTest, PadImageEdges)
{
    std::vector<uint8_t> pixels(4 * 3, 0);
    PixelImageRef view(4, 3, 4, 1, pixels.data());
    pixels[0] = 1;
    pixels[1] = 2;
    pixels[4] = 3;
    pixels[5] = 4;
    PadImageEdges(view, 2, 2);
    const std::vector<uint8_t> expected = {1, 2, 2, 2, 3, 4, 4, 4, 3, 4, 4, 4};
    EXPECT_EQ(pixels, expected);
}

// An ETC2 RGB block in differential mode with the given base (5 bits) and all texels
// at pixel index `index`.
std::vector<uint8_t> DifferentialBlock(int r, int g, int b, bool opaque, int index)
{
    const uint32_t msb = (index >> 1) ? 0xFFFF : 0, lsb = (index & 1) ? 0xFFFF : 0;
    return {uint8_t(r << 3), uint8_t(g << 3), uint8_t(b << 3), uint8_t(opaque ? 2 : 0),
            uint8_t(msb >> 8),  uint8_t(msb),   uint8_t(lsb >> 8), uint8_t(lsb)};
}

TEST(CompressedBlocks, A6x6ImageWritesItsTexelsAndNothingMore)
{
    std::vector<uint8_t> blocks;
    for (int i = 0; i < 4; ++i)
    {
        std::vector<uint8_t> b = DifferentialBlock(8 * i, 16, 24, true, 1);
        blocks.insert(blocks.end(), b.begin(), b.end());
    }
    std::vector<uint8_t> dst(6 * 6 * 4 + 64, 0xAB);
    ASSERT_TRUE(DecompressTextureData(45, 6, 6, blocks.data(), blocks.size(), 6, 6, dst.data()));
    int written = 0;
    for (int i = 0; i < 36; ++i)
        written += dst[i * 4 + 3] == 255;
    EXPECT_EQ(written, 36);
    for (size_t i = 36 * 4; i < dst.size(); ++i)
        ASSERT_EQ(dst[i], 0xAB) << i;
    // Texel (5, 0) comes from block 1, (0, 5) from block 2: base red 8 and 16, +8 (table 0, index 1).
    EXPECT_EQ(dst[5 * 4], 66 + 8);
    EXPECT_EQ(dst[(5 * 6) * 4], 132 + 8);
    // Too little source: refused.
    EXPECT_FALSE(DecompressTextureData(45, 6, 6, blocks.data(), blocks.size() - 1, 6, 6, dst.data()));
    EXPECT_FALSE(DecompressTextureData(35, 4, 4, blocks.data(), blocks.size(), 4, 4, dst.data()));
}

TEST(CompressedBlocks, PunchThroughBlocks)
{
    uint8_t rgb[48], alpha[16];
    // Every texel at index 2 without the opaque bit: transparent black.
    DecodeETC2Block(DifferentialBlock(16, 16, 16, false, 2).data(), rgb, alpha, true);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(alpha[i], 0);
        EXPECT_EQ(rgb[i * 3], 0);
    }
    // Index 0 without the opaque bit is the base colour itself.
    DecodeETC2Block(DifferentialBlock(16, 16, 16, false, 0).data(), rgb, alpha, true);
    EXPECT_EQ(alpha[0], 255);
    EXPECT_EQ(rgb[0], (16 << 3) | (16 >> 2));
    // With the opaque bit, index 2 is the base minus the small modifier.
    DecodeETC2Block(DifferentialBlock(16, 16, 16, true, 2).data(), rgb, alpha, true);
    EXPECT_EQ(alpha[5], 255);
    EXPECT_EQ(rgb[15], ((16 << 3) | (16 >> 2)) - 2);
}

TEST(CompressedBlocks, CopyAndWiden)
{
    // A DXT5 8 x 8 region into a 16 x 16 destination.
    std::vector<uint8_t> src(4 * 16);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<uint8_t>(i + 1);
    std::vector<uint8_t> dst(16 * 16, 0xCC);
    CopyCompressedBlocks(12, src.data(), 8, 8, dst.data(), 16, 16, true);
    EXPECT_EQ(0, std::memcmp(dst.data(), src.data(), 32));
    EXPECT_EQ(0, std::memcmp(dst.data() + 64, src.data() + 32, 32));
    for (int i : {32, 63, 96, 127, 128, 255})
        EXPECT_EQ(dst[i], 0) << i;
    // A source wider than the destination is cut at the destination's rows.
    std::vector<uint8_t> narrow(2 * 8 + 1, 0xCC);
    CopyCompressedBlocks(10, src.data(), 16, 4, narrow.data(), 8, 4, false);
    EXPECT_EQ(narrow[16], 0xCC);

    std::vector<uint8_t> dxt1(16);
    for (size_t i = 0; i < dxt1.size(); ++i)
        dxt1[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> wide(2 * 16 + 1, 0xCC);
    WidenDXT1ToDXT5(dxt1.data(), 8, 4, wide.data(), 8);
    EXPECT_EQ(wide[0], 0xFF);
    EXPECT_EQ(wide[8], 0);
    EXPECT_EQ(wide[16 + 8], 8);
    EXPECT_EQ(wide[32], 0xCC);
}

TEST(CompressedBlocks, DXTBlocks)
{
    // DXT1 with c0 <= c1: index 3 is transparent black.
    const uint8_t block[8] = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t out[64];
    ASSERT_TRUE(DecompressTextureData(10, 4, 4, block, 8, 4, 4, out));
    EXPECT_EQ(out[3], 0);
    // DXT5 alpha: a0 = 255, a1 = 0, index 1 everywhere.
    uint8_t dxt5[16] = {255, 0, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24};
    ASSERT_TRUE(DecompressTextureData(12, 4, 4, dxt5, 16, 4, 4, out));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i * 4 + 3], 0) << i;
}
} // namespace
