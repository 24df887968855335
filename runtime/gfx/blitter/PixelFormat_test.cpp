/*
 * Checks the format table, the values derived from the masks and the equality rule. Formats go in
 * as plain integers cast to the enum, which lets the same calls cover numbers the switch does not
 * handle.
 */
#include "runtime/gfx/blitter/PixelFormat.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(PixelFormat, TextureFormatDescriptions)
{
    struct Case
    {
        int format;
        uint32_t flags, red, green, blue, alpha;
    };
    // Flags combine kind, layout and bits per pixel: 0x90000010 is integer 0x80000000 plus RGBA
    // 0x10000000 plus 16 bits. The first row has the luminance bit 0x08000000 in place of the RGBA
    // one.
    const Case cases[] = {
        {1, 0x88000008, 0, 0, 0, 0xff},
        {2, 0x90000010, 0xf00, 0xf0, 0xf, 0xf000},
        {3, 0x90000018, 0xff, 0xff00, 0xff0000, 0},
        {4, 0x90000020, 0xff, 0xff00, 0xff0000, 0xff000000},
        {5, 0x90000020, 0xff00, 0xff0000, 0xff000000, 0xff},
        {6, 0x30000080, 2, 4, 8, 1},
        {7, 0x90000010, 0xf800, 0x7e0, 0x1f, 0},
        {8, 0x90000018, 0xff0000, 0xff00, 0xff, 0},
        {13, 0x90000010, 0xf000, 0xf00, 0xf0, 0xf},
        {14, 0x90000020, 0xff0000, 0xff00, 0xff, 0xff000000},
        {17, 0x50000040, 1, 2, 4, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        PixelFormatDesc desc = TextureFormatToPixelFormatDesc(static_cast<TextureFormat>(c.format));
        EXPECT_EQ(desc.m_Flags, c.flags);
        EXPECT_EQ(desc.m_RedMask, c.red);
        EXPECT_EQ(desc.m_GreenMask, c.green);
        EXPECT_EQ(desc.m_BlueMask, c.blue);
        EXPECT_EQ(desc.m_AlphaMask, c.alpha);
    }
    // Compressed, unknown and unaddressable numbers give the all-zero description.
    for (int format : {0, 9, 10, 12, 15, 16, 18, 34, 47, 59, 60, -1})
    {
        PixelFormatDesc desc;
        // The 0xab fill makes any byte the call leaves untouched show up. Comparing raw memory
        // works because five words and eight bytes fill the 28-byte struct without padding.
        std::memset(&desc, 0xab, sizeof(desc));
        TextureFormatToPixelFormatDesc(desc, static_cast<TextureFormat>(format));
        PixelFormatDesc zero{};
        EXPECT_EQ(std::memcmp(&desc, &zero, sizeof(desc)), 0) << format;
    }
}

TEST(PixelFormat, BitCountsAndTopIndexesFollowTheMasks)
{
    PixelFormatDesc desc;
    // Green 0x7e0 covers bits 5 to 10, which gives a count of 6 and a top index of 10.
    InitPixelFormatDesc(desc, 16, 0xf800, 0x7e0, 0x1f, 0, kPixelFormatInteger);
    EXPECT_EQ(desc.m_Flags, 0x90000010u);
    EXPECT_EQ(desc.m_RedBits, 5);
    EXPECT_EQ(desc.m_GreenBits, 6);
    EXPECT_EQ(desc.m_BlueBits, 5);
    EXPECT_EQ(desc.m_AlphaBits, 0);
    EXPECT_EQ(desc.m_RedTop, 15);
    EXPECT_EQ(desc.m_GreenTop, 10);
    EXPECT_EQ(desc.m_BlueTop, 4);
    EXPECT_EQ(desc.m_AlphaTop, 255);
    EXPECT_EQ(desc.BytesPerPixel(), 2);

    // Float masks are one-hot: the top index is the element index.
    PixelFormatDesc argbFloat = TextureFormatToPixelFormatDesc(TextureFormat::ARGBFloat);
    EXPECT_EQ(argbFloat.m_AlphaTop, 0);
    EXPECT_EQ(argbFloat.m_RedTop, 1);
    EXPECT_EQ(argbFloat.m_BlueTop, 3);
    // 128 bits shifted right by 3 gives 16; the 0x1fff mask drops the kind flags.
    EXPECT_EQ(argbFloat.BytesPerPixel(), 16);

    EXPECT_EQ(kBlitterFormatBGRA32.m_Flags, 0x90000020u);
    EXPECT_TRUE(PixelFormatsEqual(kBlitterFormatBGRA32, TextureFormatToPixelFormatDesc(TextureFormat::BGRA32)));
}

TEST(PixelFormat, EqualityIgnoresDerivedBytes)
{
    PixelFormatDesc a = TextureFormatToPixelFormatDesc(TextureFormat::RGB565);
    PixelFormatDesc b = a;
    b.m_RedBits = 1;
    b.m_GreenTop = 3;
    EXPECT_TRUE(PixelFormatsEqual(a, b));
    b.m_AlphaMask = 1;
    EXPECT_FALSE(PixelFormatsEqual(a, b));
    // Starts again from an equal copy so that the flags are the only difference left.
    b = a;
    b.m_Flags |= kPixelFormatLuminance;
    EXPECT_FALSE(PixelFormatsEqual(a, b));
}
