/*
 * Checks the PVRTC decoder against values worked out by hand and against stored hashes. Each test
 * packs modulation and colour words into 8-byte blocks, decodes them into an RGBA32 buffer and
 * compares bytes. The hand-made cases use uniform modulation or equal colours, so the expected
 * values follow from the blending of block colours alone, while the last test runs over
 * pseudo-random blocks. Refused calls are checked by filling the destination with a marker
 * beforehand.
 */
#include "runtime/gfx/image/PVRTCDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Stores block `index` as two 32-bit words, modulation first and colours second, lowest byte first
// whatever the host's byte order. The low half of the colour word is colour A, whose bit 0 selects
// the modulation mode, and the high half is colour B. `data` must already hold (index + 1) * 8
// bytes.
void PutBlock(std::vector<uint8_t>& data, int index, uint32_t modulation, uint32_t colors)
{
    for (int i = 0; i < 4; ++i)
    {
        data[index * 8 + i] = static_cast<uint8_t>(modulation >> (8 * i));
        data[index * 8 + 4 + i] = static_cast<uint8_t>(colors >> (8 * i));
    }
}

// An opaque colour word half: red, green, blue in 5 bits.
uint32_t Opaque(int r, int g, int b)
{
    // Bit 15 marks the colour opaque. In the colour A half an odd blue would set bit 0 of the word
    // and switch the block to mode 1.
    return 0x8000u | uint32_t(r) << 10 | uint32_t(g) << 5 | uint32_t(b);
}

int Expand5(int value)
{
    // Repeating the top bits below keeps the range full: 0 stays 0 and 31 gives 248 | 7 = 255.
    return value << 3 | value >> 2;
}

TEST(PVRTCDecoderTest, SmallLevelInterpolatesOverTwiddledWrappedBlocks)
{
    // 4 x 4 at 4 bpp: a 2 x 2 grid of blocks; twiddled index 2 is row 0, column 1.
    std::vector<uint8_t> data(32, 0);
    for (int i = 0; i < 4; ++i)
        PutBlock(data, i, 0, Opaque(0, 0, 0) | Opaque(0, 0, 0) << 16);
    PutBlock(data, 2, 0, Opaque(31, 0, 0) | Opaque(0, 0, 0) << 16);
    std::vector<uint8_t> out(4 * 4 * 4, 0);
    ASSERT_TRUE(DecodePVRTC(32, 4, 4, data.data(), data.size(), out.data()));
    const int expectedRed[4] = {127, 191, 0, 63};
    for (int x = 0; x < 4; ++x)
    {
        // Row 2 passes through the centres of block row 0, so the vertical blend adds nothing and
        // red shows the horizontal blend alone.
        EXPECT_EQ(out[(2 * 4 + x) * 4 + 0], expectedRed[x]) << x;
        EXPECT_EQ(out[(2 * 4 + x) * 4 + 3], 255) << x;
    }
    EXPECT_FALSE(DecodePVRTC(32, 4, 4, data.data(), 31, out.data())); // short source
}

TEST(PVRTCDecoderTest, OpaqueWhiteForEveryModulationAndPunchThroughAlpha)
{
    for (int format : {32, 33, 30, 31})
    {
        SCOPED_TRACE(format);
        std::vector<uint8_t> data(16 * 8, 0);
        // Clearing only bit 0 selects mode 0 and still leaves both colours opaque white, since
        // colour A's blue keeps just its upper 4 bits. White blended with white hides the
        // modulation, which differs from block to block.
        for (int i = 0; i < 16; ++i)
            PutBlock(data, i, 0x1B6C93E4u * uint32_t(i + 1), 0xFFFFFFFEu);
        // Both widths give 4 x 4 blocks: 32 / 8 at 2 bpp and 16 / 4 at 4 bpp.
        const int width = format <= 31 ? 32 : 16;
        std::vector<uint8_t> out(static_cast<size_t>(width) * 16 * 4, 0);
        ASSERT_TRUE(DecodePVRTC(format, width, 16, data.data(), data.size(), out.data()));
        for (uint8_t value : out)
            ASSERT_EQ(value, 255);
    }
    // Mode 1 at 4 bpp with every value 2: punch-through, alpha 0 whatever the colours.
    std::vector<uint8_t> data(32, 0);
    for (int i = 0; i < 4; ++i)
        PutBlock(data, i, 0xAAAAAAAAu, 0xFFFFFFFFu);
    // The fill of 7 differs from both expected values, 0 and 255, so an unwritten texel cannot
    // pass.
    std::vector<uint8_t> out(4 * 4 * 4, 7);
    ASSERT_TRUE(DecodePVRTC(33, 4, 4, data.data(), data.size(), out.data()));
    for (int p = 0; p < 16; ++p)
    {
        EXPECT_EQ(out[p * 4 + 3], 0);
        EXPECT_EQ(out[p * 4 + 0], 255); // half-way between two whites
    }
}

TEST(PVRTCDecoderTest, BlockCentresAtModulationZeroAreColourA)
{
    for (bool twoBpp : {false, true})
    {
        SCOPED_TRACE(twoBpp);
        const int bw = twoBpp ? 8 : 4;
        const int blocksX = 32 / bw, blocksY = 2;
        std::vector<uint8_t> data(static_cast<size_t>(blocksX) * blocksY * 8, 0);
        struct Colour
        {
            int r, g, b;
        };
        std::vector<Colour> colours;
        for (int by = 0; by < blocksY; ++by)
            for (int bx = 0; bx < blocksX; ++bx)
            {
                // The even blue keeps the block in mode 0, where modulation 0 takes colour A
                // alone.
                Colour c{(bx * 7 + by * 3) % 32, (bx * 5 + by * 11 + 4) % 32, (bx * 6 + by * 10) % 32 & ~1};
                colours.push_back(c);
                // Twiddled index with the smaller count 2: row bit 0, column bit 1, then the column's high bits.
                const int index = (by & 1) | (bx & 1) << 1 | (bx >> 1) << 2;
                // Colour B is white everywhere, so a share of it leaking in would brighten the
                // result. For by = 1 and bx = 3 the index is 1 | 2 | 4 = 7.
                PutBlock(data, index, 0, Opaque(c.r, c.g, c.b) | Opaque(31, 31, 31) << 16);
            }
        std::vector<uint8_t> out(32 * 8 * 4, 0);
        ASSERT_TRUE(DecodePVRTC(twoBpp ? 30 : 32, 32, 8, data.data(), data.size(), out.data()));
        for (int by = 0; by < blocksY; ++by)
            for (int bx = 0; bx < blocksX; ++bx)
            {
                const Colour& c = colours[by * blocksX + bx];
                // At this texel, two rows down and half a block across, the block's own colours
                // have full weight and its neighbours none.
                const uint8_t* pixel = &out[((by * 4 + 2) * 32 + bx * bw + bw / 2) * 4];
                EXPECT_EQ(pixel[0], Expand5(c.r)) << bx << "," << by;
                EXPECT_EQ(pixel[1], Expand5(c.g)) << bx << "," << by;
                // Colour A's 4-bit blue is widened to 5 bits by repeating its top bit: 18 becomes
                // 18 | 1 = 19, which expands to 156.
                EXPECT_EQ(pixel[2], Expand5(c.b | c.b >> 4)) << bx << "," << by;
                EXPECT_EQ(pixel[3], 255);
            }
    }
}

TEST(PVRTCDecoderTest, RefusedFormatsAndSizesLeaveTheDestination)
{
    std::vector<uint8_t> data(256, 0x55);
    std::vector<uint8_t> out(16 * 16 * 4, 0x3C);
    EXPECT_FALSE(DecompressNativeTextureFormat(34, 8, 8, data.data(), data.size(), 8, 8, out.data()));
    EXPECT_FALSE(DecompressNativeTextureFormat(10, 8, 8, data.data(), data.size(), 8, 8, out.data()));
    EXPECT_FALSE(DecodePVRTC(32, 12, 8, data.data(), data.size(), out.data())); // not a power of two
    EXPECT_FALSE(DecodePVRTC(32, 16, 16, data.data(), 64, out.data()));         // shorter than the level
    for (uint8_t value : out)
        ASSERT_EQ(value, 0x3C);
    // A wider destination keeps the rows apart.
    EXPECT_TRUE(DecompressNativeTextureFormat(32, 8, 8, data.data(), data.size(), 16, 8, out.data()));
    // Row 0 of the 8-texel level ends at byte 32 of a 64-byte row, and the marker right after it
    // must survive.
    EXPECT_EQ(out[8 * 4], 0x3C);
}
} // namespace

// Random blocks at every size class (fewer than two blocks a side, square, wide, tall)
// decode to images whose hashes were recorded from a plain per-pixel decoder, so a
// faster path cannot drift by one in any channel or at the wrapped edges.
TEST(PVRTCDecoderTest, RandomBlocksDecodeToTheRecordedImages)
{
    const struct
    {
        int format, width, height;
        uint64_t hash;
    } cases[] = {
        {33, 64, 32, 0xcd4e175b35f1bd6full},
        {33, 32, 64, 0x433d143e4746115eull},
        {33, 8, 8, 0xef110960a5ebea96ull},
        {33, 4, 4, 0x2f8be59f7b8fab08ull},
        {33, 2, 2, 0xab814dcdd7c787b4ull},
        {33, 16, 4, 0x7551ae7cb9074843ull},
        {33, 256, 256, 0x63cf02c9344e1114ull},
        {32, 64, 32, 0x4c6983a8a98e1586ull},
        {32, 32, 64, 0xaf4091bc30d24904ull},
        {32, 8, 8, 0xe791306f10b437ffull},
        {32, 4, 4, 0x7472b3733c88285aull},
        {32, 2, 2, 0x154b5bcab64dc06cull},
        {32, 16, 4, 0x3af415198ea637a0ull},
        {32, 256, 256, 0xfe8cca07a45c2963ull},
        {31, 64, 32, 0x7584a0002d938cf6ull},
        {31, 32, 64, 0x6870f915a4aadf36ull},
        {31, 8, 8, 0x11b5475b8af38d6full},
        {31, 4, 4, 0x96aeb406f3684deaull},
        {31, 2, 2, 0x94a079c2d556cb78ull},
        {31, 16, 4, 0x71b807134af81091ull},
        {31, 256, 256, 0xe1c2606caa751de4ull},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.width << "x" << c.height);
        const int bw = c.format <= 31 ? 8 : 4;
        // Levels under two blocks a side still store two: 4 x 4 at 2 bpp gives 4 / 8 = 0, raised
        // to 2, and so 2 * 2 * 8 = 32 bytes.
        const int blocksX = c.width / bw < 2 ? 2 : c.width / bw, blocksY = c.height / 4 < 2 ? 2 : c.height / 4;
        std::vector<uint8_t> data(static_cast<size_t>(blocksX) * blocksY * 8);
        // The recorded hashes hold only for this exact byte sequence, so the seed formula and both
        // constants must stay as they are.
        uint32_t state = static_cast<uint32_t>(c.width * 131 + c.height * 7 + c.format);
        for (uint8_t& byte : data)
        {
            state = state * 1664525u + 1013904223u;
            // The top byte is used because the low bits of such a generator repeat after short
            // periods.
            byte = static_cast<uint8_t>(state >> 24);
        }
        std::vector<uint8_t> out(static_cast<size_t>(c.width) * c.height * 4);
        ASSERT_TRUE(DecodePVRTC(c.format, c.width, c.height, data.data(), data.size(), out.data()));
        // The hash covers the output bytes in order. Both the xor and the multiplication by an odd
        // number are reversible in 64 bits, so two images that differ in a single byte cannot
        // share a hash.
        uint64_t hash = 1469598103934665603ull;
        for (uint8_t byte : out)
            hash = (hash ^ byte) * 1099511628211ull;
        EXPECT_EQ(hash, c.hash);
    }
}
