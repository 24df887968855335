/*
 * Decodes ETC1, ETC2, EAC and DXT blocks to RGBA8 and moves compressed blocks between images of
 * different sizes. DecompressTextureData picks a decoder by format number and checks the source
 * size; the decoder hands a per-block function to DecodeImage, which walks the 4x4 blocks and
 * clips each one to the destination. ETC data numbers its texels column by column and DXT data row
 * by row, so the ETC paths reorder theirs before the row-ordered block is written. The copying and
 * widening functions work on whole blocks and never decode. Nothing here keeps state between
 * calls.
 */
#include "runtime/gfx/image/CompressedBlocks.h"

#include "runtime/gfx/image/ImageSize.h"

#include <algorithm>
#include <cstring>

namespace
{
// ---- ETC1 / ETC2 / EAC tables ----

const int kIntensityModifiers[8][2] = {{2, 8},   {5, 17},  {9, 29},   {13, 42},
                                       {18, 60}, {24, 80}, {33, 106}, {47, 183}};
// Offsets added to and subtracted from a paint colour in the T and H modes; the three-bit index is
// put together differently in each.
const int kDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// One row per table number of an EAC block. Indices 0 to 3 lower the base value and 4 to 7 raise
// it or, in one row, leave it unchanged.
const int kEACModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10}, {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},  {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

inline int Clamp255(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// ETC fields are numbered from bit 63 in the first byte down to bit 0 in the last, so the block is
// assembled byte by byte, whatever the host's byte order.
inline uint64_t ReadBigEndian64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Both ends are inclusive: Bits(v, 39, 37) yields three bits. The width must stay below 64, or the
// mask shift is undefined.
inline uint32_t Bits(uint64_t v, int high, int low)
{
    return static_cast<uint32_t>((v >> low) & ((uint64_t(1) << (high - low + 1)) - 1));
}

// The Extend functions widen a channel to 8 bits by repeating its top bits below it, so zero stays
// 0 and the maximum becomes 255. Examples: 4-bit 10 gives 170, 5-bit 16 gives 132, 6-bit 32 gives
// 130, 7-bit 64 gives 129. The input must already fit its width.
inline int Extend4(uint32_t v)
{
    return static_cast<int>(v << 4 | v);
}
inline int Extend5(uint32_t v)
{
    return static_cast<int>(v << 3 | v >> 2);
}
inline int Extend6(uint32_t v)
{
    return static_cast<int>(v << 2 | v >> 4);
}
inline int Extend7(uint32_t v)
{
    return static_cast<int>(v << 1 | v >> 6);
}

// Reads three bits as two's complement, -4 to 3: 3 stays 3, 5 becomes -3 and 7 becomes -1.
inline int SignExtend3(uint32_t v)
{
    return v >= 4 ? static_cast<int>(v) - 8 : static_cast<int>(v);
}

// The 2-bit index of texel i: most significant bit at 16 + i, least at i.
inline int PixelIndex(uint64_t block, int i)
{
    return static_cast<int>(((block >> (16 + i)) & 1) << 1 | ((block >> i) & 1));
}

// Clamps the colour channels, so callers may pass sums outside 0 to 255; alpha is not clamped and
// must be in range. Red takes the low byte, which a little-endian host stores first.
inline uint32_t Pack(int r, int g, int b, int a)
{
    return static_cast<uint32_t>(Clamp255(r)) | static_cast<uint32_t>(Clamp255(g)) << 8 |
           static_cast<uint32_t>(Clamp255(b)) << 16 | static_cast<uint32_t>(a) << 24;
}

// Texels of a 4x4 block, row by row (texel y * 4 + x), as RGBA bytes in memory order.
using BlockTexels = uint32_t[16];

// Every texel takes its paint colour by its 2-bit index (T and H modes).
void PaintTexels(uint64_t block, const uint32_t paint[4], BlockTexels out)
{
    // The block numbers texels down the columns (x * 4 + y), while the output runs along the rows
    // (y * 4 + x).
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            out[y * 4 + x] = paint[PixelIndex(block, x * 4 + y)];
}

// Decodes one ETC2 colour block (punch-through: the differential bit is the opaque bit).
void DecodeETC2Texels(const uint8_t* bytes, bool punchThrough, BlockTexels out)
{
    const uint64_t block = ReadBigEndian64(bytes);
    const bool diffBit = Bits(block, 33, 33) != 0;
    // With punch-through the differential mode is the only one.
    const bool differential = punchThrough || diffBit;
    // Only a punch-through block with the bit clear may hold transparent texels; in the paint and
    // palette modes index 2 then selects them.
    const bool transparentAllowed = punchThrough && !diffBit;
    // Transparent texels are zero in colour as well as alpha.
    const uint32_t kTransparent = 0;

    int base[2][3];
    if (differential)
    {
        // Red, green and blue of the first half have five bits each; the second half is stored as
        // signed three-bit differences from them.
        const int r = static_cast<int>(Bits(block, 63, 59)), g = static_cast<int>(Bits(block, 55, 51)),
                  b = static_cast<int>(Bits(block, 47, 43));
        const int r2 = r + SignExtend3(Bits(block, 58, 56));
        const int g2 = g + SignExtend3(Bits(block, 50, 48));
        const int b2 = b + SignExtend3(Bits(block, 42, 40));
        // A sum outside 0 to 31 is no valid colour and instead selects another mode: red 30 with
        // difference 3 gives 33, hence T mode. The tests must run red, green, blue, because once
        // one channel overflows, the bits of the later ones carry other data.
        if (r2 < 0 || r2 > 31)
        {
            // T mode.
            const int c1[3] = {Extend4(Bits(block, 60, 59) << 2 | Bits(block, 57, 56)), Extend4(Bits(block, 55, 52)),
                               Extend4(Bits(block, 51, 48))};
            const int c2[3] = {Extend4(Bits(block, 47, 44)), Extend4(Bits(block, 43, 40)),
                               Extend4(Bits(block, 39, 36))};
            // Two bits from 35..34 and one from 32 form the index, skipping bit 33, which holds
            // the differential or opaque flag. Values 2 and 1 give index 5, a distance of 32.
            const int d = kDistances[Bits(block, 35, 34) << 1 | Bits(block, 32, 32)];
            // The first colour is used as it is, the second at plus distance, unchanged and at
            // minus distance.
            const uint32_t paint[4] = {Pack(c1[0], c1[1], c1[2], 255), Pack(c2[0] + d, c2[1] + d, c2[2] + d, 255),
                                       transparentAllowed ? kTransparent : Pack(c2[0], c2[1], c2[2], 255),
                                       Pack(c2[0] - d, c2[1] - d, c2[2] - d, 255)};
            PaintTexels(block, paint, out);
            return;
        }
        if (g2 < 0 || g2 > 31)
        {
            // H mode.
            const uint32_t r1 = Bits(block, 62, 59), g1 = Bits(block, 58, 56) << 1 | Bits(block, 52, 52),
                           b1 = Bits(block, 51, 51) << 3 | Bits(block, 49, 47);
            const uint32_t rr2 = Bits(block, 46, 43), gg2 = Bits(block, 42, 39), bb2 = Bits(block, 38, 35);
            const uint32_t first = r1 << 8 | g1 << 4 | b1, second = rr2 << 8 | gg2 << 4 | bb2;
            // The lowest index bit is not stored: it follows from which packed 12-bit colour is
            // larger, so the order of the two colours carries data. With bit 34 set, bit 32 clear
            // and first >= second, the index is 5 and the distance 32.
            const int d = kDistances[Bits(block, 34, 34) << 2 | Bits(block, 32, 32) << 1 | (first >= second ? 1 : 0)];
            const int c1[3] = {Extend4(r1), Extend4(g1), Extend4(b1)};
            const int c2[3] = {Extend4(rr2), Extend4(gg2), Extend4(bb2)};
            // Unlike T mode, both colours are spread by the distance, and neither appears
            // unmodified.
            const uint32_t paint[4] = {Pack(c1[0] + d, c1[1] + d, c1[2] + d, 255),
                                       Pack(c1[0] - d, c1[1] - d, c1[2] - d, 255),
                                       transparentAllowed ? kTransparent : Pack(c2[0] + d, c2[1] + d, c2[2] + d, 255),
                                       Pack(c2[0] - d, c2[1] - d, c2[2] - d, 255)};
            PaintTexels(block, paint, out);
            return;
        }
        if (b2 < 0 || b2 > 31)
        {
            // Planar mode: always opaque.
            const int ro = Extend6(Bits(block, 62, 57));
            const int go = Extend7(Bits(block, 56, 56) << 6 | Bits(block, 54, 49));
            const int bo = Extend6(Bits(block, 48, 48) << 5 | Bits(block, 44, 43) << 3 | Bits(block, 41, 39));
            const int rh = Extend6(Bits(block, 38, 34) << 1 | Bits(block, 32, 32));
            const int gh = Extend7(Bits(block, 31, 25));
            const int bh = Extend6(Bits(block, 24, 19));
            const int rv = Extend6(Bits(block, 18, 13));
            const int gv = Extend7(Bits(block, 12, 6));
            const int bv = Extend6(Bits(block, 5, 0));
            // Adding 2 before the shift rounds the division by 4. With origin 100, horizontal 200
            // and vertical 100, texel (2, 0) gives (200 + 400 + 2) >> 2 = 150. Far corners can
            // leave 0 to 255, which Pack clamps.
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    out[y * 4 + x] = Pack((x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2,
                                          (x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2,
                                          (x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2, 255);
            return;
        }
        // Reached only when all three sums lie within 0 to 31, so the casts to unsigned lose
        // nothing.
        base[0][0] = Extend5(static_cast<uint32_t>(r));
        base[0][1] = Extend5(static_cast<uint32_t>(g));
        base[0][2] = Extend5(static_cast<uint32_t>(b));
        base[1][0] = Extend5(static_cast<uint32_t>(r2));
        base[1][1] = Extend5(static_cast<uint32_t>(g2));
        base[1][2] = Extend5(static_cast<uint32_t>(b2));
    }
    else
    {
        // Individual mode stores two independent 4-bit colours, with the two halves' nibbles
        // interleaved channel by channel.
        base[0][0] = Extend4(Bits(block, 63, 60));
        base[1][0] = Extend4(Bits(block, 59, 56));
        base[0][1] = Extend4(Bits(block, 55, 52));
        base[1][1] = Extend4(Bits(block, 51, 48));
        base[0][2] = Extend4(Bits(block, 47, 44));
        base[1][2] = Extend4(Bits(block, 43, 40));
    }
    // The four colours of each half: index 0 +a, 1 +b, 2 -a, 3 -b of the half's table row;
    // without the opaque bit index 0 is the base itself and index 2 transparent.
    uint32_t palette[2][4];
    // Each half has its own modifier row, so the halves can differ in contrast as well as in base
    // colour.
    const uint32_t tables[2] = {Bits(block, 39, 37), Bits(block, 36, 34)};
    for (int sub = 0; sub < 2; ++sub)
    {
        const int* row = kIntensityModifiers[tables[sub]];
        // One modifier shifts all three channels alike. Base 100 with row {9, 29} gives 109, 129,
        // 91 and 71 for indices 0 to 3.
        const int modifiers[4] = {transparentAllowed ? 0 : row[0], row[1], -row[0], -row[1]};
        for (int i = 0; i < 4; ++i)
            palette[sub][i] = Pack(base[sub][0] + modifiers[i], base[sub][1] + modifiers[i],
                                   base[sub][2] + modifiers[i], 255);
        if (transparentAllowed)
            palette[sub][2] = kTransparent;
    }
    // With the flip bit set the halves lie one above the other, two rows each; otherwise side by
    // side, two columns each.
    const bool flip = Bits(block, 32, 32) != 0;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            const int sub = flip ? (y >= 2) : (x >= 2);
            out[y * 4 + x] = palette[sub][PixelIndex(block, x * 4 + y)];
        }
}

// ---- DXT ----

void Color565(uint32_t c, int out[3])
{
    // Expands by repeating top bits, as Extend5 and Extend6 do: 0x8410 holds 16, 32, 16 and
    // becomes 132, 130, 132.
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    out[0] = static_cast<int>(r << 3 | r >> 2);
    out[1] = static_cast<int>(g << 2 | g >> 4);
    out[2] = static_cast<int>(b << 3 | b >> 2);
}

// One DXT colour block into 16 RGBA texels in row order (texel = y * 4 + x).
void DecodeDXTColorBlock(const uint8_t* block, bool allowThreeColors, uint8_t out[64])
{
    // Endpoints and index bits are little-endian, the reverse of the ETC blocks; reading single
    // bytes also spares the source any alignment.
    const uint32_t c0 = block[0] | uint32_t(block[1]) << 8;
    const uint32_t c1 = block[2] | uint32_t(block[3]) << 8;
    const uint32_t bits = block[4] | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 | uint32_t(block[7]) << 24;
    int colors[4][4];
    Color565(c0, colors[0]);
    Color565(c1, colors[1]);
    colors[0][3] = colors[1][3] = 255;
    // The raw 16-bit endpoints are compared, not the expanded colours, so their order selects the
    // palette. DXT3 and DXT5 pass false and get four colours in either order.
    if (c0 > c1 || !allowThreeColors)
    {
        for (int k = 0; k < 3; ++k)
        {
            // Endpoints 255 and 0 give 170 and 85 here; the integer division truncates.
            colors[2][k] = (2 * colors[0][k] + colors[1][k]) / 3;
            colors[3][k] = (colors[0][k] + 2 * colors[1][k]) / 3;
        }
        colors[2][3] = colors[3][3] = 255;
    }
    else
    {
        for (int k = 0; k < 3; ++k)
        {
            // The third colour is the midpoint, 127 for endpoints 255 and 0, and index 3 becomes
            // transparent black. Equal endpoints come here too.
            colors[2][k] = (colors[0][k] + colors[1][k]) / 2;
            colors[3][k] = 0;
        }
        colors[2][3] = 255;
        colors[3][3] = 0;
    }
    for (int i = 0; i < 16; ++i)
    {
        // Texel 0 uses the lowest two bits and numbering runs along the rows, so no reordering is
        // needed.
        const int index = (bits >> (2 * i)) & 3;
        for (int k = 0; k < 4; ++k)
            out[i * 4 + k] = static_cast<uint8_t>(colors[index][k]);
    }
}

// Writes the 16 RGBA texels of block (bx, by), row by row, clipped to the destination.
void WriteBlock(uint8_t* dst, int dstWidth, int dstHeight, int bx, int by, const uint8_t* rgba)
{
    const int64_t x0 = int64_t(bx) * 4, y0 = int64_t(by) * 4;
    // In a destination 10 texels wide, block 2 starts at column 8 and copies 2 columns. The block
    // must start inside the destination: a negative count would turn into a huge size, which
    // DecodeImage's loop bounds prevent.
    const int64_t columns = std::min<int64_t>(4, dstWidth - x0);
    for (int y = 0; y < 4 && y0 + y < dstHeight; ++y)
        std::memcpy(dst + ((y0 + y) * dstWidth + x0) * 4, rgba + y * 16, static_cast<size_t>(columns) * 4);
}

// Runs the block decoder (16 texels, row by row) over every block of the image.
template <class DecodeBlock>
void DecodeImage(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight,
                 int blockBytes, DecodeBlock decode)
{
    if (!dst || !src || width <= 0 || height <= 0 || dstWidth <= 0 || dstHeight <= 0)
        return;
    // Partial blocks are stored whole, so a width of 5 takes 2 blocks.
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    alignas(16) uint8_t rgba[64];
    // The loops stop at whichever image ends first; destination texels beyond the last source
    // block keep their contents. Padding texels of a partial source block are written where the
    // destination has room.
    for (int by = 0; by < blocksY && int64_t(by) * 4 < dstHeight; ++by)
    {
        // The stride comes from the source width, so a narrower destination still finds the start
        // of each block row.
        const uint8_t* row = src + int64_t(by) * blocksX * blockBytes;
        for (int bx = 0; bx < blocksX && int64_t(bx) * 4 < dstWidth; ++bx)
        {
            decode(row + int64_t(bx) * blockBytes, rgba);
            WriteBlock(dst, dstWidth, dstHeight, bx, by, rgba);
        }
    }
}

void ETC2ToRGBA(const uint8_t* block, const uint8_t* alphaBlock, bool punchThrough, uint8_t* rgba)
{
    BlockTexels texels;
    DecodeETC2Texels(block, punchThrough, texels);
    std::memcpy(rgba, texels, 64);
    // Without an alpha block, the alpha from the colour decoder stays: 255, or 0 for punch-through
    // texels.
    if (alphaBlock)
    {
        uint8_t alpha[16];
        DecodeEACBlock(alphaBlock, alpha);
        // EAC values come column by column: alpha[1] belongs to x = 0, y = 1 and lands in byte 19
        // of the row-ordered texels.
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y)
                rgba[(y * 4 + x) * 4 + 3] = alpha[x * 4 + y];
    }
}
} // namespace

// Returns texels in the block's own column order, unlike the image decoders: texel (1, 0) is
// number 4 and its red lies at outRGB[12]. A null outAlpha drops the alpha.
void DecodeETC2Block(const uint8_t blockBytes[8], uint8_t outRGB[48], uint8_t* outAlpha, bool punchThrough)
{
    BlockTexels texels;
    DecodeETC2Texels(blockBytes, punchThrough, texels);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            const uint32_t t = texels[y * 4 + x];
            const int i = x * 4 + y;
            outRGB[i * 3 + 0] = static_cast<uint8_t>(t);
            outRGB[i * 3 + 1] = static_cast<uint8_t>(t >> 8);
            outRGB[i * 3 + 2] = static_cast<uint8_t>(t >> 16);
            if (outAlpha)
                outAlpha[i] = static_cast<uint8_t>(t >> 24);
        }
}

// Yields base + modifier * multiplier per texel, clamped to 0 to 255, in column order. Base 100,
// multiplier 2 and a modifier of 9 give 118; a multiplier of 0 makes all 16 values equal the base.
void DecodeEACBlock(const uint8_t blockBytes[8], uint8_t outValues[16])
{
    const uint64_t block = ReadBigEndian64(blockBytes);
    const int base = static_cast<int>(Bits(block, 63, 56));
    const int multiplier = static_cast<int>(Bits(block, 55, 52));
    const int* table = kEACModifiers[Bits(block, 51, 48)];
    for (int i = 0; i < 16; ++i)
    {
        // Sixteen 3-bit indices fill the low 48 bits from the top down: texel 0 at bits 47..45,
        // texel 15 at bits 2..0.
        const int index = static_cast<int>((block >> (45 - 3 * i)) & 7);
        outValues[i] = static_cast<uint8_t>(Clamp255(base + table[index] * multiplier));
    }
}

void DecodeETC2RGB(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight)
{
    DecodeImage(dst, src, width, height, dstWidth, dstHeight, 8,
                [](const uint8_t* block, uint8_t* rgba) { ETC2ToRGBA(block, nullptr, false, rgba); });
}

void DecodeETC2RGBA1(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight)
{
    DecodeImage(dst, src, width, height, dstWidth, dstHeight, 8,
                [](const uint8_t* block, uint8_t* rgba) { ETC2ToRGBA(block, nullptr, true, rgba); });
}

// Each 16-byte block holds the EAC alpha first and the ETC2 colour in its second half.
void DecodeETC2RGBA8(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight)
{
    DecodeImage(dst, src, width, height, dstWidth, dstHeight, 16,
                [](const uint8_t* block, uint8_t* rgba) { ETC2ToRGBA(block + 8, block, false, rgba); });
}

void DecodeDXT1(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight)
{
    DecodeImage(dst, src, width, height, dstWidth, dstHeight, 8,
                [](const uint8_t* block, uint8_t* rgba) { DecodeDXTColorBlock(block, true, rgba); });
}

void DecodeDXT3(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight)
{
    DecodeImage(dst, src, width, height, dstWidth, dstHeight, 16, [](const uint8_t* block, uint8_t* rgba) {
        DecodeDXTColorBlock(block + 8, false, rgba);
        for (int i = 0; i < 16; ++i)
        {
            // Each byte holds two texels, the low nibble first: texel 5 is the high nibble of byte
            // 2. Multiplying by 17 maps 15 to 255 and 8 to 136.
            const int nibble = (block[i / 2] >> ((i & 1) * 4)) & 15;
            rgba[i * 4 + 3] = static_cast<uint8_t>(nibble * 17);
        }
    });
}

void DecodeDXT5(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight)
{
    DecodeImage(dst, src, width, height, dstWidth, dstHeight, 16, [](const uint8_t* block, uint8_t* rgba) {
        DecodeDXTColorBlock(block + 8, false, rgba);
        const int a0 = block[0], a1 = block[1];
        int alphas[8] = {a0, a1};
        // The endpoint order selects the ramp. Alphas 200 and 60 give six values between them, the
        // first (1200 + 60 + 3) / 7 = 180. With 60 and 200 there are only four, the first (240 +
        // 200 + 2) / 5 = 88, and indices 6 and 7 mean 0 and 255.
        if (a0 > a1)
            for (int k = 1; k < 7; ++k)
                alphas[k + 1] = ((7 - k) * a0 + k * a1 + 3) / 7; // rounded to nearest
        else
        {
            for (int k = 1; k < 5; ++k)
                alphas[k + 1] = ((5 - k) * a0 + k * a1 + 2) / 5;
            alphas[6] = 0;
            alphas[7] = 255;
        }
        uint64_t bits = 0;
        // Going from byte 7 down to byte 2 leaves byte 2 lowest, so texel 0's index is in bits
        // 2..0.
        for (int b = 7; b >= 2; --b)
            bits = bits << 8 | block[b];
        for (int i = 0; i < 16; ++i)
            rgba[i * 4 + 3] = static_cast<uint8_t>(alphas[(bits >> (3 * i)) & 7]);
    });
}

// Returns false, with the destination untouched, for a format without a decoder, a null pointer, a
// size that is not positive or too little source data. The destination's capacity is not passed
// in: the caller must provide dstWidth * dstHeight * 4 bytes.
bool DecompressTextureData(int format, int width, int height, const void* source, size_t sourceSize, int dstWidth,
                           int dstHeight, void* dst)
{
    using Decoder = void (*)(uint8_t*, const uint8_t*, int, int, int, int);
    Decoder decoder = nullptr;
    switch (format)
    {
    case 10:
        decoder = &DecodeDXT1;
        break;
    case 11:
        decoder = &DecodeDXT3;
        break;
    case 12:
        decoder = &DecodeDXT5;
        break;
    case 34: // an ETC1 stream decodes as ETC2 RGB
    case 45:
        decoder = &DecodeETC2RGB;
        break;
    case 46:
        decoder = &DecodeETC2RGBA1;
        break;
    case 47:
        decoder = &DecodeETC2RGBA8;
        break;
    default:
        return false;
    }
    if (!source || !dst || width <= 0 || height <= 0 || dstWidth <= 0 || dstHeight <= 0)
        return false;
    // Counts whole blocks, as DecodeImage reads them: a 10x6 image in format 10 has 3 * 2 blocks
    // and needs 48 bytes.
    const int64_t blocks = int64_t((width + 3) / 4) * ((height + 3) / 4);
    if (static_cast<uint64_t>(blocks * GetCompressedBlockBytes(format)) > sourceSize)
        return false;
    decoder(static_cast<uint8_t*>(dst), static_cast<const uint8_t*>(source), width, height, dstWidth, dstHeight);
    return true;
}

// Unlisted formats also report 16, so the result does not show that a format is block-compressed.
int GetCompressedBlockBytes(int format)
{
    switch (format)
    {
    case 10:
    case 34:
    case 35:
    case 41:
    case 42:
    case 45:
    case 46:
        return 8;
    default:
        return 16;
    }
}

// Copies the block rectangle common to both images, aligned at the top left, without looking
// inside the blocks. An empty source is allowed and, with clearRest, zeroes the whole destination.
// The buffers must not overlap, since memcpy is used.
void CopyCompressedBlocks(int format, const void* src, int width, int height, void* dst, int dstWidth,
                          int dstHeight, bool clearRest)
{
    if (!src || !dst || width < 0 || height < 0 || dstWidth <= 0 || dstHeight <= 0)
        return;
    const size_t blockBytes = static_cast<size_t>(GetCompressedBlockBytes(format));
    const int64_t srcBlocksX = (int64_t(width) + 3) / 4, srcRows = (int64_t(height) + 3) / 4;
    const int64_t dstBlocksX = (int64_t(dstWidth) + 3) / 4, dstRows = (int64_t(dstHeight) + 3) / 4;
    const int64_t copyX = std::min(srcBlocksX, dstBlocksX), copyRows = std::min(srcRows, dstRows);
    const auto* in = static_cast<const uint8_t*>(src);
    auto* out = static_cast<uint8_t*>(dst);
    const size_t dstRowBytes = static_cast<size_t>(dstBlocksX) * blockBytes;
    for (int64_t row = 0; row < copyRows; ++row)
    {
        uint8_t* dstRow = out + row * dstRowBytes;
        std::memcpy(dstRow, in + row * srcBlocksX * blockBytes, static_cast<size_t>(copyX) * blockBytes);
        // Clears the blocks to the right of the copy. In format 10, a source 8 wide and a
        // destination 20 wide have 2 and 5 blocks per row: 16 bytes are copied and 24 zeroed.
        if (clearRest)
            std::memset(dstRow + copyX * blockBytes, 0, static_cast<size_t>(dstBlocksX - copyX) * blockBytes);
    }
    if (clearRest && dstRows > copyRows)
        std::memset(out + copyRows * dstRowBytes, 0, static_cast<size_t>(dstRows - copyRows) * dstRowBytes);
}

// Columns are clipped to the destination but rows are not, so the destination must have room for
// all source block rows.
void WidenDXT1ToDXT5(const void* src, int width, int height, void* dst, int dstWidth)
{
    if (!src || !dst || width <= 0 || height <= 0 || dstWidth <= 0)
        return;
    const int64_t blocksX = (int64_t(width) + 3) / 4, rows = (int64_t(height) + 3) / 4;
    const int64_t dstBlocksX = (int64_t(dstWidth) + 3) / 4;
    const int64_t copyX = std::min(blocksX, dstBlocksX);
    const auto* in = static_cast<const uint8_t*>(src);
    auto* out = static_cast<uint8_t*>(dst);
    for (int64_t row = 0; row < rows; ++row)
        for (int64_t x = 0; x < copyX; ++x)
        {
            uint8_t* block = out + (row * dstBlocksX + x) * 16;
            // With eight 0xFF bytes both alpha endpoints are 255 and each index is 7. Equal
            // endpoints select the shorter ramp in DecodeDXT5, where index 7 means 255, so the
            // block is opaque.
            std::memset(block, 0xFF, 8);
            std::memcpy(block + 8, in + (row * blocksX + x) * 8, 8);
        }
}
