#include "runtime/gfx/image/CompressedBlocks.h"

#include "runtime/gfx/image/ImageSize.h"

#include <algorithm>
#include <cstring>

namespace
{
// ---- ETC1 / ETC2 / EAC tables ----

const int kIntensityModifiers[8][2] = {{2, 8},   {5, 17},  {9, 29},   {13, 42},
                                       {18, 60}, {24, 80}, {33, 106}, {47, 183}};
const int kDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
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

inline uint64_t ReadBigEndian64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

inline uint32_t Bits(uint64_t v, int high, int low)
{
    return static_cast<uint32_t>((v >> low) & ((uint64_t(1) << (high - low + 1)) - 1));
}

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

inline int SignExtend3(uint32_t v)
{
    return v >= 4 ? static_cast<int>(v) - 8 : static_cast<int>(v);
}

// The 2-bit index of texel i: most significant bit at 16 + i, least at i.
inline int PixelIndex(uint64_t block, int i)
{
    return static_cast<int>(((block >> (16 + i)) & 1) << 1 | ((block >> i) & 1));
}

void SetTexel(uint8_t* rgb, uint8_t* alpha, int i, int r, int g, int b, int a)
{
    rgb[i * 3 + 0] = static_cast<uint8_t>(Clamp255(r));
    rgb[i * 3 + 1] = static_cast<uint8_t>(Clamp255(g));
    rgb[i * 3 + 2] = static_cast<uint8_t>(Clamp255(b));
    if (alpha)
        alpha[i] = static_cast<uint8_t>(a);
}

// T and H modes: four paint colours, index 2 transparent without the opaque bit.
void DecodePaintColors(uint64_t block, const int paint[4][3], bool transparentTwo, uint8_t* rgb, uint8_t* alpha)
{
    for (int i = 0; i < 16; ++i)
    {
        const int index = PixelIndex(block, i);
        if (transparentTwo && index == 2)
            SetTexel(rgb, alpha, i, 0, 0, 0, 0);
        else
            SetTexel(rgb, alpha, i, paint[index][0], paint[index][1], paint[index][2], 255);
    }
}

// ---- DXT ----

void Color565(uint32_t c, int out[3])
{
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    out[0] = static_cast<int>(r << 3 | r >> 2);
    out[1] = static_cast<int>(g << 2 | g >> 4);
    out[2] = static_cast<int>(b << 3 | b >> 2);
}

// One DXT colour block into 16 RGBA texels in row order (texel = y * 4 + x).
void DecodeDXTColorBlock(const uint8_t* block, bool allowThreeColors, uint8_t out[64])
{
    const uint32_t c0 = block[0] | uint32_t(block[1]) << 8;
    const uint32_t c1 = block[2] | uint32_t(block[3]) << 8;
    const uint32_t bits = block[4] | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 | uint32_t(block[7]) << 24;
    int colors[4][4];
    Color565(c0, colors[0]);
    Color565(c1, colors[1]);
    colors[0][3] = colors[1][3] = 255;
    if (c0 > c1 || !allowThreeColors)
    {
        for (int k = 0; k < 3; ++k)
        {
            colors[2][k] = (2 * colors[0][k] + colors[1][k]) / 3;
            colors[3][k] = (colors[0][k] + 2 * colors[1][k]) / 3;
        }
        colors[2][3] = colors[3][3] = 255;
    }
    else
    {
        for (int k = 0; k < 3; ++k)
        {
            colors[2][k] = (colors[0][k] + colors[1][k]) / 2;
            colors[3][k] = 0;
        }
        colors[2][3] = 255;
        colors[3][3] = 0;
    }
    for (int i = 0; i < 16; ++i)
    {
        const int index = (bits >> (2 * i)) & 3;
        for (int k = 0; k < 4; ++k)
            out[i * 4 + k] = static_cast<uint8_t>(colors[index][k]);
    }
}

// Writes the 16 RGBA texels of block (bx, by), given in the order texel(x, y), clipped.
template <class TexelIndex>
void WriteBlock(uint8_t* dst, int dstWidth, int dstHeight, int bx, int by, const uint8_t* rgba, TexelIndex index)
{
    for (int y = 0; y < 4; ++y)
    {
        const int64_t py = int64_t(by) * 4 + y;
        if (py >= dstHeight)
            break;
        for (int x = 0; x < 4; ++x)
        {
            const int64_t px = int64_t(bx) * 4 + x;
            if (px >= dstWidth)
                break;
            std::memcpy(dst + (py * dstWidth + px) * 4, rgba + index(x, y) * 4, 4);
        }
    }
}

// Runs the block decoder over every block of the image.
template <class DecodeBlock>
void DecodeImage(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight,
                 int blockBytes, bool etcOrder, DecodeBlock decode)
{
    if (!dst || !src || width <= 0 || height <= 0 || dstWidth <= 0 || dstHeight <= 0)
        return;
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    uint8_t rgba[64];
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            decode(src, rgba);
            src += blockBytes;
            if (etcOrder)
                WriteBlock(dst, dstWidth, dstHeight, bx, by, rgba, [](int x, int y) { return x * 4 + y; });
            else
                WriteBlock(dst, dstWidth, dstHeight, bx, by, rgba, [](int x, int y) { return y * 4 + x; });
        }
}

void ETC2ToRGBA(const uint8_t* block, const uint8_t* alphaBlock, bool punchThrough, uint8_t rgba[64])
{
    uint8_t rgb[48], alpha[16];
    DecodeETC2Block(block, rgb, alpha, punchThrough);
    if (alphaBlock)
        DecodeEACBlock(alphaBlock, alpha);
    for (int i = 0; i < 16; ++i)
    {
        rgba[i * 4 + 0] = rgb[i * 3 + 0];
        rgba[i * 4 + 1] = rgb[i * 3 + 1];
        rgba[i * 4 + 2] = rgb[i * 3 + 2];
        rgba[i * 4 + 3] = alpha[i];
    }
}
} // namespace

void DecodeETC2Block(const uint8_t blockBytes[8], uint8_t outRGB[48], uint8_t* outAlpha, bool punchThrough)
{
    const uint64_t block = ReadBigEndian64(blockBytes);
    const bool diffBit = Bits(block, 33, 33) != 0;
    // With punch-through the bit is the opaque bit and the differential mode is the only one.
    const bool differential = punchThrough || diffBit;
    const bool transparentAllowed = punchThrough && !diffBit;
    const bool flip = Bits(block, 32, 32) != 0;

    int base[2][3];
    if (differential)
    {
        const int r = static_cast<int>(Bits(block, 63, 59)), g = static_cast<int>(Bits(block, 55, 51)),
                  b = static_cast<int>(Bits(block, 47, 43));
        const int r2 = r + SignExtend3(Bits(block, 58, 56));
        const int g2 = g + SignExtend3(Bits(block, 50, 48));
        const int b2 = b + SignExtend3(Bits(block, 42, 40));
        if (r2 < 0 || r2 > 31)
        {
            // T mode.
            const int c1[3] = {Extend4(Bits(block, 60, 59) << 2 | Bits(block, 57, 56)), Extend4(Bits(block, 55, 52)),
                               Extend4(Bits(block, 51, 48))};
            const int c2[3] = {Extend4(Bits(block, 47, 44)), Extend4(Bits(block, 43, 40)),
                               Extend4(Bits(block, 39, 36))};
            const int d = kDistances[Bits(block, 35, 34) << 1 | Bits(block, 32, 32)];
            const int paint[4][3] = {{c1[0], c1[1], c1[2]},
                                     {c2[0] + d, c2[1] + d, c2[2] + d},
                                     {c2[0], c2[1], c2[2]},
                                     {c2[0] - d, c2[1] - d, c2[2] - d}};
            DecodePaintColors(block, paint, transparentAllowed, outRGB, outAlpha);
            return;
        }
        if (g2 < 0 || g2 > 31)
        {
            // H mode.
            const uint32_t r1 = Bits(block, 62, 59), g1 = Bits(block, 58, 56) << 1 | Bits(block, 52, 52),
                           b1 = Bits(block, 51, 51) << 3 | Bits(block, 49, 47);
            const uint32_t rr2 = Bits(block, 46, 43), gg2 = Bits(block, 42, 39), bb2 = Bits(block, 38, 35);
            const uint32_t first = r1 << 8 | g1 << 4 | b1, second = rr2 << 8 | gg2 << 4 | bb2;
            const int d = kDistances[Bits(block, 34, 34) << 2 | Bits(block, 32, 32) << 1 | (first >= second ? 1 : 0)];
            const int c1[3] = {Extend4(r1), Extend4(g1), Extend4(b1)};
            const int c2[3] = {Extend4(rr2), Extend4(gg2), Extend4(bb2)};
            const int paint[4][3] = {{c1[0] + d, c1[1] + d, c1[2] + d},
                                     {c1[0] - d, c1[1] - d, c1[2] - d},
                                     {c2[0] + d, c2[1] + d, c2[2] + d},
                                     {c2[0] - d, c2[1] - d, c2[2] - d}};
            DecodePaintColors(block, paint, transparentAllowed, outRGB, outAlpha);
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
            for (int x = 0; x < 4; ++x)
                for (int y = 0; y < 4; ++y)
                    SetTexel(outRGB, outAlpha, x * 4 + y, (x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2,
                             (x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2,
                             (x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2, 255);
            return;
        }
        base[0][0] = Extend5(static_cast<uint32_t>(r));
        base[0][1] = Extend5(static_cast<uint32_t>(g));
        base[0][2] = Extend5(static_cast<uint32_t>(b));
        base[1][0] = Extend5(static_cast<uint32_t>(r2));
        base[1][1] = Extend5(static_cast<uint32_t>(g2));
        base[1][2] = Extend5(static_cast<uint32_t>(b2));
    }
    else
    {
        base[0][0] = Extend4(Bits(block, 63, 60));
        base[1][0] = Extend4(Bits(block, 59, 56));
        base[0][1] = Extend4(Bits(block, 55, 52));
        base[1][1] = Extend4(Bits(block, 51, 48));
        base[0][2] = Extend4(Bits(block, 47, 44));
        base[1][2] = Extend4(Bits(block, 43, 40));
    }
    const int tables[2] = {static_cast<int>(Bits(block, 39, 37)), static_cast<int>(Bits(block, 36, 34))};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            const int i = x * 4 + y;
            const int sub = flip ? (y >= 2) : (x >= 2);
            const int index = PixelIndex(block, i);
            const int* row = kIntensityModifiers[tables[sub]];
            if (transparentAllowed && index == 2)
            {
                SetTexel(outRGB, outAlpha, i, 0, 0, 0, 0);
                continue;
            }
            int modifier;
            switch (index)
            {
            case 0:
                modifier = transparentAllowed ? 0 : row[0];
                break;
            case 1:
                modifier = row[1];
                break;
            case 2:
                modifier = -row[0];
                break;
            default:
                modifier = -row[1];
                break;
            }
            SetTexel(outRGB, outAlpha, i, base[sub][0] + modifier, base[sub][1] + modifier, base[sub][2] + modifier,
                     255);
        }
}

void DecodeEACBlock(const uint8_t blockBytes[8], uint8_t outValues[16])
{
    const uint64_t block = ReadBigEndian64(blockBytes);
    const int base = static_cast<int>(Bits(block, 63, 56));
    const int multiplier = static_cast<int>(Bits(block, 55, 52));
    const int* table = kEACModifiers[Bits(block, 51, 48)];
    for (int i = 0; i < 16; ++i)
    {
        const int index = static_cast<int>((block >> (45 - 3 * i)) & 7);
        outValues[i] = static_cast<uint8_t>(Clamp255(base + table[index] * multiplier));
    }
}

void DecodeETC2RGB(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight)
{
    DecodeImage(dst, src, width, height, dstWidth, dstHeight, 8, true,
                [](const uint8_t* block, uint8_t* rgba) { ETC2ToRGBA(block, nullptr, false, rgba); });
}

void DecodeETC2RGBA1(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight)
{
    DecodeImage(dst, src, width, height, dstWidth, dstHeight, 8, true,
                [](const uint8_t* block, uint8_t* rgba) { ETC2ToRGBA(block, nullptr, true, rgba); });
}

void DecodeETC2RGBA8(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight)
{
    DecodeImage(dst, src, width, height, dstWidth, dstHeight, 16, true,
                [](const uint8_t* block, uint8_t* rgba) { ETC2ToRGBA(block + 8, block, false, rgba); });
}

void DecodeDXT1(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight)
{
    DecodeImage(dst, src, width, height, dstWidth, dstHeight, 8, false,
                [](const uint8_t* block, uint8_t* rgba) { DecodeDXTColorBlock(block, true, rgba); });
}

void DecodeDXT3(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight)
{
    DecodeImage(dst, src, width, height, dstWidth, dstHeight, 16, false, [](const uint8_t* block, uint8_t* rgba) {
        DecodeDXTColorBlock(block + 8, false, rgba);
        for (int i = 0; i < 16; ++i)
        {
            const int nibble = (block[i / 2] >> ((i & 1) * 4)) & 15;
            rgba[i * 4 + 3] = static_cast<uint8_t>(nibble * 17);
        }
    });
}

void DecodeDXT5(uint8_t* dst, const uint8_t* src, int width, int height, int dstWidth, int dstHeight)
{
    DecodeImage(dst, src, width, height, dstWidth, dstHeight, 16, false, [](const uint8_t* block, uint8_t* rgba) {
        DecodeDXTColorBlock(block + 8, false, rgba);
        const int a0 = block[0], a1 = block[1];
        int alphas[8] = {a0, a1};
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
        for (int b = 7; b >= 2; --b)
            bits = bits << 8 | block[b];
        for (int i = 0; i < 16; ++i)
            rgba[i * 4 + 3] = static_cast<uint8_t>(alphas[(bits >> (3 * i)) & 7]);
    });
}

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
    const int64_t blocks = int64_t((width + 3) / 4) * ((height + 3) / 4);
    if (static_cast<uint64_t>(blocks * GetCompressedBlockBytes(format)) > sourceSize)
        return false;
    decoder(static_cast<uint8_t*>(dst), static_cast<const uint8_t*>(source), width, height, dstWidth, dstHeight);
    return true;
}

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
        if (clearRest)
            std::memset(dstRow + copyX * blockBytes, 0, static_cast<size_t>(dstBlocksX - copyX) * blockBytes);
    }
    if (clearRest && dstRows > copyRows)
        std::memset(out + copyRows * dstRowBytes, 0, static_cast<size_t>(dstRows - copyRows) * dstRowBytes);
}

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
            std::memset(block, 0xFF, 8);
            std::memcpy(block + 8, in + (row * blocksX + x) * 8, 8);
        }
}
