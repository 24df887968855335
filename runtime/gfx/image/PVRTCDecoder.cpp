#include "runtime/gfx/image/PVRTCDecoder.h"

#include "runtime/gfx/image/CompressedBlocks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr int kNormalWeights[4] = {0, 3, 5, 8};
constexpr int kPunchThroughWeights[4] = {0, 4, 4, 8};

bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

int Log2(int value)
{
    int bits = 0;
    while ((1 << bits) < value)
        ++bits;
    return bits;
}

uint32_t ReadWord(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// Index of the block at (row, column) in twiddled order.
uint32_t TwiddleIndex(uint32_t row, uint32_t column, int blocksX, int blocksY)
{
    const int smaller = blocksX < blocksY ? blocksX : blocksY;
    const int bits = Log2(smaller);
    uint32_t index = 0;
    for (int k = 0; k < bits; ++k)
    {
        index |= ((row >> k) & 1u) << (2 * k);
        index |= ((column >> k) & 1u) << (2 * k + 1);
    }
    const uint32_t high = (blocksX > blocksY ? column : row) >> bits;
    return index | high << (2 * bits);
}

struct Rgba
{
    int r, g, b, a;
};

// Colours A and B of a block: red, green, blue in 5 bits, alpha in 4.
void UnpackPVRTCColors(uint32_t colorWord, Rgba& colorA, Rgba& colorB)
{
    const uint32_t a = colorWord & 0xFFFEu;
    const uint32_t b = colorWord >> 16;
    if (a & 0x8000u)
    {
        int blue = a & 0x1F;
        colorA = {int((a >> 10) & 0x1F), int((a >> 5) & 0x1F), blue | blue >> 4, 15};
    }
    else
    {
        int red = int((a >> 8) & 0xF) << 1;
        int green = int((a >> 4) & 0xF) << 1;
        int blue = int(a & 0xF) << 1;
        colorA = {red | red >> 4, green | green >> 4, blue | blue >> 3, int((a >> 12) & 7) << 1};
    }
    if (b & 0x8000u)
        colorB = {int((b >> 10) & 0x1F), int((b >> 5) & 0x1F), int(b & 0x1F), 15};
    else
    {
        int red = int((b >> 8) & 0xF) << 1;
        int green = int((b >> 4) & 0xF) << 1;
        int blue = int(b & 0xF) << 1;
        colorB = {red | red >> 4, green | green >> 4, blue | blue >> 4, int((b >> 12) & 7) << 1};
    }
}

// Modulation of the 2 x 2 block neighbourhood: per window position the stored value
// (-1 where a 2 bpp interpolated block stores none) and the block's mode (0 direct,
// 1 punch-through or four-neighbour average, 2 left-right average, 3 up-down average).
struct Window
{
    int value[8][16];
    int mode[8][16];
};

void UnpackModulation(const uint8_t* block, bool twoBpp, int offsetX, int offsetY, Window& window)
{
    uint32_t bits = ReadWord(block);
    int mode = int(ReadWord(block + 4) & 1u);
    if (!twoBpp)
    {
        for (int i = 0; i < 16; ++i)
        {
            window.value[offsetY + i / 4][offsetX + i % 4] = int((bits >> (2 * i)) & 3u);
            window.mode[offsetY + i / 4][offsetX + i % 4] = mode;
        }
        return;
    }
    if (mode == 0)
    {
        for (int i = 0; i < 32; ++i)
        {
            window.value[offsetY + i / 8][offsetX + i % 8] = (bits >> i) & 1u ? 3 : 0;
            window.mode[offsetY + i / 8][offsetX + i % 8] = 0;
        }
        return;
    }
    // Interpolated 2 bpp: the low bit of the first stored value chooses a one-axis
    // average, the low bit of the centre value (row 2, column 4) which axis; both
    // values then read their high bit twice.
    if (bits & 1u)
    {
        mode = bits & (1u << 20) ? 3 : 2;
        bits = bits & (1u << 21) ? bits | (1u << 20) : bits & ~(1u << 20);
    }
    bits = bits & 2u ? bits | 1u : bits & ~1u;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            window.mode[offsetY + y][offsetX + x] = mode;
            if (((x ^ y) & 1) == 0)
            {
                window.value[offsetY + y][offsetX + x] = int(bits & 3u);
                bits >>= 2;
            }
            else
                window.value[offsetY + y][offsetX + x] = -1;
        }
}

int NormalWeight(const Window& window, int row, int column)
{
    const int value = window.value[row][column];
    return value < 0 ? 0 : kNormalWeights[value];
}

// The weight at a window position; punchThrough is set for a 4 bpp punch-through texel.
int ModulationWeight(const Window& window, int row, int column, bool twoBpp, bool& punchThrough)
{
    punchThrough = false;
    const int mode = window.mode[row][column];
    const int value = window.value[row][column];
    if (mode == 0)
        return kNormalWeights[value];
    if (!twoBpp)
    {
        punchThrough = value == 2;
        return kPunchThroughWeights[value];
    }
    if (value >= 0)
        return kNormalWeights[value];
    const int up = NormalWeight(window, row + 1, column), down = NormalWeight(window, row - 1, column);
    const int left = NormalWeight(window, row, column - 1), right = NormalWeight(window, row, column + 1);
    if (mode == 1)
        return (up + down + left + right + 2) / 4;
    if (mode == 2)
        return (left + right + 1) / 2;
    return (up + down + 1) / 2;
}

// The neighbourhood's colour along one row of pixels: c(u) = base + u * step per channel
// (the bilinear form of Interpolate with v fixed), before scaling to 8 bits.
struct RowColour
{
    int base[4], step[4];

    void Set(const Rgba& p, const Rgba& q, const Rgba& r, const Rgba& s, int v, int bw)
    {
        const int ps[4] = {p.r, p.g, p.b, p.a}, qs[4] = {q.r, q.g, q.b, q.a};
        const int rs[4] = {r.r, r.g, r.b, r.a}, ss[4] = {s.r, s.g, s.b, s.a};
        for (int k = 0; k < 4; ++k)
        {
            base[k] = 4 * ps[k] * bw + v * (rs[k] - ps[k]) * bw;
            step[k] = 4 * (qs[k] - ps[k]) + v * ((ss[k] - rs[k]) - (qs[k] - ps[k]));
        }
    }
    Rgba At(int u, bool twoBpp) const
    {
        Rgba out{base[0] + u * step[0], base[1] + u * step[1], base[2] + u * step[2], base[3] + u * step[3]};
        const int shift = twoBpp ? 2 : 1;
        out.r >>= shift;
        out.g >>= shift;
        out.b >>= shift;
        if (twoBpp)
            out.a >>= 1;
        out.r += out.r >> 5;
        out.g += out.g >> 5;
        out.b += out.b >> 5;
        out.a += out.a >> 4;
        return out;
    }
};
} // namespace

namespace
{
template <bool twoBpp>
void DecodeLevel(int width, int height, int blocksX, int blocksY, const uint8_t* source, uint8_t* destination)
{
    constexpr int bw = twoBpp ? 8 : 4;
    // The twiddled index splits into a part from the row and a part from the column.
    std::vector<uint32_t> rowPart(static_cast<size_t>(blocksY)), columnPart(static_cast<size_t>(blocksX));
    for (int r = 0; r < blocksY; ++r)
        rowPart[r] = TwiddleIndex(static_cast<uint32_t>(r), 0, blocksX, blocksY);
    for (int c = 0; c < blocksX; ++c)
        columnPart[c] = TwiddleIndex(0, static_cast<uint32_t>(c), blocksX, blocksY);

    Window window;
    Rgba colorA[4], colorB[4];
    uint32_t modulationWord[4] = {0, 0, 0, 0};
    bool punchThroughBlock[4] = {false, false, false, false};
    RowColour rowA{}, rowB{};
    for (int y = 0; y < height; ++y)
    {
        const int row0 = ((y - 2) & (height - 1)) / 4;
        const int row1 = (row0 + 1) % blocksY;
        const int ym = y & 3;
        const int v = ym < 2 ? ym + 2 : ym - 2;
        const int windowRow = ym < 2 ? ym + 4 : ym;
        int loadedColumn = -1; // a row reuses each neighbourhood while its blocks stay the same
        uint8_t* out = destination + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, out += 4)
        {
            const int column0 = ((x - bw / 2) & (width - 1)) / bw;
            if (column0 != loadedColumn)
            {
                const int column1 = (column0 + 1) % blocksX;
                const uint32_t blocks[4] = {rowPart[row0] | columnPart[column0], rowPart[row0] | columnPart[column1],
                                            rowPart[row1] | columnPart[column0], rowPart[row1] | columnPart[column1]};
                for (int i = 0; i < 4; ++i)
                {
                    const uint8_t* block = source + static_cast<size_t>(blocks[i]) * 8;
                    UnpackPVRTCColors(ReadWord(block + 4), colorA[i], colorB[i]);
                    if (twoBpp)
                        UnpackModulation(block, twoBpp, (i & 1) * bw, (i >> 1) * 4, window);
                }
                loadedColumn = column0;
                rowA.Set(colorA[0], colorA[1], colorA[2], colorA[3], v, bw);
                rowB.Set(colorB[0], colorB[1], colorB[2], colorB[3], v, bw);
                // At 4 bpp a pixel's modulation is its own block's: Q on the left half of
                // a block, P on the right half (rows: S and R likewise below).
                if (!twoBpp)
                    for (int i = 0; i < 4; ++i)
                    {
                        modulationWord[i] = ReadWord(source + static_cast<size_t>(blocks[i]) * 8);
                        punchThroughBlock[i] = (source[static_cast<size_t>(blocks[i]) * 8 + 4] & 1u) != 0;
                    }
            }
            const int xm = x & (bw - 1);
            const int u = xm < bw / 2 ? xm + bw / 2 : xm - bw / 2;
            const Rgba a = rowA.At(u, twoBpp);
            const Rgba b = rowB.At(u, twoBpp);
            const int windowColumn = xm < bw / 2 ? xm + bw : xm;
            bool punchThrough = false;
            int weight;
            if (twoBpp)
                weight = ModulationWeight(window, windowRow, windowColumn, twoBpp, punchThrough);
            else
            {
                const int which = (windowRow >= 4 ? 2 : 0) + (windowColumn >= 4 ? 1 : 0);
                const int value = int((modulationWord[which] >> (2 * ((windowRow & 3) * 4 + (windowColumn & 3)))) & 3u);
                if (punchThroughBlock[which])
                {
                    punchThrough = value == 2;
                    weight = kPunchThroughWeights[value];
                }
                else
                    weight = kNormalWeights[value];
            }
            out[0] = static_cast<uint8_t>((a.r * 8 + (b.r - a.r) * weight) >> 3);
            out[1] = static_cast<uint8_t>((a.g * 8 + (b.g - a.g) * weight) >> 3);
            out[2] = static_cast<uint8_t>((a.b * 8 + (b.b - a.b) * weight) >> 3);
            out[3] = punchThrough ? 0 : static_cast<uint8_t>((a.a * 8 + (b.a - a.a) * weight) >> 3);
        }
    }
}

#if defined(__SSE2__)
// Per pair of pixels in one block: their two 2-bit modulation values (low bits the
// first pixel's) and the block's punch-through bit give the weights of the pair's
// lanes and the mask that clears a punch-through texel's alpha.
struct PairModulation
{
    __m128i weights[32];
    __m128i keep[32];

    PairModulation()
    {
        for (int index = 0; index < 32; ++index)
        {
            const bool punchThrough = index >= 16;
            int16_t weight[8], keepLane[8];
            for (int pixel = 0; pixel < 2; ++pixel)
            {
                const int value = (index >> (2 * pixel)) & 3;
                for (int lane = 0; lane < 4; ++lane)
                {
                    weight[pixel * 4 + lane] =
                        static_cast<int16_t>(punchThrough ? kPunchThroughWeights[value] : kNormalWeights[value]);
                    keepLane[pixel * 4 + lane] = lane == 3 && punchThrough && value == 2 ? 0 : -1;
                }
            }
            std::memcpy(&weights[index], weight, sizeof weight);
            std::memcpy(&keep[index], keepLane, sizeof keepLane);
        }
    }
};

// Two pixels from their colours A (`a`, lanes of pixel 0 then pixel 1) and B (`b`)
// before scaling, with their weights and alpha mask: RowColour::At's scaling to
// 8 bits (the alpha lanes hold twice their value, so one shift halves the colour
// channels and restores alpha; then c += c >> 5, alpha c >> 4, as a high multiply) and
// (a * 8 + (b - a) * weight) >> 3. Every value stays within 0..2047.
[[gnu::always_inline]] inline __m128i MixPair(__m128i a, __m128i b, __m128i weights, __m128i keep)
{
    const __m128i topUp = _mm_setr_epi16(1 << 11, 1 << 11, 1 << 11, 1 << 12, 1 << 11, 1 << 11, 1 << 11, 1 << 12);
    a = _mm_srli_epi16(a, 1);
    a = _mm_add_epi16(a, _mm_mulhi_epu16(a, topUp));
    b = _mm_srli_epi16(b, 1);
    b = _mm_add_epi16(b, _mm_mulhi_epu16(b, topUp));
    const __m128i mixed =
        _mm_srai_epi16(_mm_add_epi16(_mm_slli_epi16(a, 3), _mm_mullo_epi16(_mm_sub_epi16(b, a), weights)), 3);
    return _mm_and_si128(mixed, keep);
}

// 4 bpp with the arithmetic of DecodeLevel<false>, a neighbourhood of blocks P Q / R S
// (four pixels of a row) at a time. Each block's two colours are unpacked once, as
// lanes A.r A.g A.b 2A.a B.r B.g B.b 2B.a; along a row the neighbourhood gives
// c(u) = base + u * step for both colours at once.
void DecodeLevel4bppSse2(int width, int height, int blocksX, int blocksY, const uint8_t* source,
                         uint8_t* destination)
{
    static const PairModulation s_Pairs;
    std::vector<uint32_t> rowParts(static_cast<size_t>(blocksY)), columnParts(static_cast<size_t>(blocksX));
    for (int r = 0; r < blocksY; ++r)
        rowParts[r] = TwiddleIndex(static_cast<uint32_t>(r), 0, blocksX, blocksY);
    for (int c = 0; c < blocksX; ++c)
        columnParts[c] = TwiddleIndex(0, static_cast<uint32_t>(c), blocksX, blocksY);

    const size_t blockCount = static_cast<size_t>(blocksX) * static_cast<size_t>(blocksY);
    std::vector<int16_t> colourLanes(blockCount * 8);
    for (size_t i = 0; i < blockCount; ++i)
    {
        Rgba a, b;
        UnpackPVRTCColors(ReadWord(source + i * 8 + 4), a, b);
        const int lanes[8] = {a.r, a.g, a.b, 2 * a.a, b.r, b.g, b.b, 2 * b.a};
        for (int k = 0; k < 8; ++k)
            colourLanes[i * 8 + static_cast<size_t>(k)] = static_cast<int16_t>(lanes[k]);
    }
    const int16_t* colours = colourLanes.data();
    const uint32_t* rowPart = rowParts.data();
    const uint32_t* columnPart = columnParts.data();
    const __m128i* pairWeights = s_Pairs.weights;
    const __m128i* pairKeep = s_Pairs.keep;

    for (int y = 0; y < height; ++y)
    {
        const int row0 = ((y - 2) & (height - 1)) / 4;
        const int row1 = (row0 + 1) % blocksY;
        const int ym = y & 3;
        const int v = ym < 2 ? ym + 2 : ym - 2;
        // Rows 0 and 1 of a block take their modulation from the lower blocks.
        const uint32_t modulationRow = ym < 2 ? rowPart[row1] : rowPart[row0];
        const int rowBit = 8 * ym;
        const __m128i vv = _mm_set1_epi16(static_cast<short>(v));
        uint8_t* const rowOut = destination + static_cast<size_t>(y) * width * 4;
        // Neighbourhood n covers the pixels x = 4 n + 2 .. 4 n + 5 (u = 0 .. 3), wrapped
        // around the row: pixels 0 and 1 belong to the last one. A row narrower than
        // 4 pixels has only pixels 0 and 1 of neighbourhood 0.
        const int neighbourhoods = width >= 4 ? width / 4 : 1;
        for (int n = 0; n < neighbourhoods; ++n)
        {
            const int column1 = n + 1 < blocksX ? n + 1 : 0;
            const uint32_t left = columnPart[n], right = columnPart[column1];
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + size_t(rowPart[row0] | left) * 8));
            const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + size_t(rowPart[row0] | right) * 8));
            const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + size_t(rowPart[row1] | left) * 8));
            const __m128i sc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + size_t(rowPart[row1] | right) * 8));
            // base = 16 p + 4 v (r - p); step = 4 (q - p) + v ((s - r) - (q - p)).
            const __m128i qp = _mm_sub_epi16(q, p);
            const __m128i c0 = _mm_add_epi16(_mm_slli_epi16(p, 4),
                                             _mm_slli_epi16(_mm_mullo_epi16(vv, _mm_sub_epi16(r, p)), 2));
            const __m128i step =
                _mm_add_epi16(_mm_slli_epi16(qp, 2), _mm_mullo_epi16(vv, _mm_sub_epi16(_mm_sub_epi16(sc, r), qp)));
            const __m128i c1 = _mm_add_epi16(c0, step), c2 = _mm_add_epi16(c1, step), c3 = _mm_add_epi16(c2, step);
            // u 0, 1 (x mod 4 = 2, 3) take the left block's modulation, u 2, 3 (x mod 4 = 0, 1) the right's.
            const uint8_t* leftBlock = source + size_t(modulationRow | left) * 8;
            const uint8_t* rightBlock = source + size_t(modulationRow | right) * 8;
            const unsigned leftPair = ((ReadWord(leftBlock) >> (rowBit + 4)) & 15u) | (leftBlock[4] & 1u) << 4;
            const unsigned rightPair = ((ReadWord(rightBlock) >> rowBit) & 15u) | (rightBlock[4] & 1u) << 4;
            const __m128i first = MixPair(_mm_unpacklo_epi64(c0, c1), _mm_unpackhi_epi64(c0, c1),
                                          pairWeights[leftPair], pairKeep[leftPair]);
            const __m128i second = MixPair(_mm_unpacklo_epi64(c2, c3), _mm_unpackhi_epi64(c2, c3),
                                           pairWeights[rightPair], pairKeep[rightPair]);
            const __m128i pixels = _mm_packus_epi16(first, second);
            if (width >= 4)
            {
                uint8_t* out = rowOut + size_t(4 * n + 2) * 4;
                if (n + 1 < neighbourhoods)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), pixels);
                else
                {
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), pixels);
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(rowOut), _mm_unpackhi_epi64(pixels, pixels));
                }
            }
            else
            {
                uint8_t two[8];
                _mm_storel_epi64(reinterpret_cast<__m128i*>(two), _mm_unpackhi_epi64(pixels, pixels));
                std::memcpy(rowOut, two, static_cast<size_t>(width) * 4);
            }
        }
    }
}
#endif
} // namespace


bool DecodePVRTC(int format, int width, int height, const uint8_t* source, size_t sourceSize, uint8_t* destination)
{
    if (format < 30 || format > 33 || !source || !destination || !IsPowerOfTwo(width) || !IsPowerOfTwo(height))
        return false;
    const bool twoBpp = format <= 31;
    const int bw = twoBpp ? 8 : 4;
    const int blocksX = width / bw < 2 ? 2 : width / bw;
    const int blocksY = height / 4 < 2 ? 2 : height / 4;
    if (static_cast<uint64_t>(blocksX) * blocksY * 8 > sourceSize)
        return false;

    if (twoBpp)
        DecodeLevel<true>(width, height, blocksX, blocksY, source, destination);
    else
#if defined(__SSE2__)
        DecodeLevel4bppSse2(width, height, blocksX, blocksY, source, destination);
#else
        DecodeLevel<false>(width, height, blocksX, blocksY, source, destination);
#endif
    return true;
}

bool DecompressNativeTextureFormat(int format, int width, int height, const uint8_t* source, size_t sourceSize,
                                   int destinationWidth, int destinationHeight, uint8_t* destination)
{
    if (format >= 30 && format <= 33)
    {
        if (destinationWidth < width || !IsPowerOfTwo(width) || !IsPowerOfTwo(height))
            return false;
        if (destinationWidth == width)
            return DecodePVRTC(format, width, height, source, sourceSize, destination);
        // Rows of the destination are wider than the level.
        uint8_t* packed = new uint8_t[static_cast<size_t>(width) * height * 4];
        const bool decoded = DecodePVRTC(format, width, height, source, sourceSize, packed);
        if (decoded)
            for (int y = 0; y < height; ++y)
                std::memcpy(destination + static_cast<size_t>(y) * destinationWidth * 4,
                            packed + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
        delete[] packed;
        return decoded;
    }
    if (format >= 45 && format <= 47)
        return DecompressTextureData(format, width, height, source, sourceSize, destinationWidth, destinationHeight,
                                     destination);
    return false;
}
