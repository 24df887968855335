// Row functions that scale an integer image into an image of the same format:
// point copies (kind 1) and bilinear filters (kind 5), generic and dedicated.
#include "runtime/gfx/blitter/BlitterInternal.h"
#include "runtime/core/utility/VectorPaths.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace
{
template <int Bytes> const uint8_t* PixelAt(const uint8_t* row, uint32_t column)
{
    return row + static_cast<size_t>(column) * Bytes;
}

// ---------------------------------------------------------------------------
// Point copies

template <int Bytes> void PointCopyRow(const BlitConverter&, const BlitRowContext& context)
{
    const BlitRowContext ctx = context; // a local copy: pixel writes cannot change it
    uint32_t x = ctx.xStart;
    for (int i = 0; i < ctx.count; ++i, x += ctx.xStep)
        WriteBlitPixel<Bytes>(ctx.dst + static_cast<size_t>(i) * Bytes,
                              ReadBlitPixel<Bytes>(PixelAt<Bytes>(ctx.src, x >> 16)));
}

// ---------------------------------------------------------------------------
// Bilinear sampling. Destination pixel i samples the upper and lower source rows at
// column c = x >> 16 and its right-hand neighbour (c itself on the last column,
// where the neighbour's weight is 0); each channel is interpolated across, then down,
// rounding down after each stage.

struct BilinearTaps
{
    uint32_t upperLeft, upperRight, lowerLeft, lowerRight;
    uint32_t fx; // 16-bit fraction
};

template <int Bytes> BilinearTaps ReadTaps(const BlitRowContext& ctx, uint32_t x, uint32_t lastColumn)
{
    uint32_t column = x >> 16;
    uint32_t next = std::min(column + 1, lastColumn);
    return {ReadBlitPixel<Bytes>(PixelAt<Bytes>(ctx.src, column)), ReadBlitPixel<Bytes>(PixelAt<Bytes>(ctx.src, next)),
            ReadBlitPixel<Bytes>(PixelAt<Bytes>(ctx.srcNext, column)),
            ReadBlitPixel<Bytes>(PixelAt<Bytes>(ctx.srcNext, next)), x & 0xffff};
}

// Generic members: every channel as the 8 bits ending at its top bit, 16-bit weights.
inline uint32_t Unpack8(const BlitChannelShift& c, uint32_t p)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(p) >> c.right) << c.left) & 0xff;
}

inline uint32_t Pack8(const BlitChannelShift& c, uint32_t v)
{
    return c.mask & static_cast<uint32_t>((static_cast<uint64_t>(v) >> c.left) << c.right);
}

inline uint32_t Lerp16(uint32_t a, uint32_t b, uint32_t w)
{
    return (a * (0x10000 - w) + b * w) >> 16;
}

template <int Bytes, bool Luminance> void GenericBilinearRow(const BlitConverter& c, const BlitRowContext& context)
{
    const BlitRowContext ctx = context; // a local copy: pixel writes cannot change it
    constexpr int kChannels = Luminance ? 2 : 4;
    BlitChannelShift channels[kChannels];
    if constexpr (Luminance)
    {
        channels[0] = c.luminance;
        channels[1] = c.alpha;
    }
    else
    {
        channels[0] = c.red;
        channels[1] = c.green;
        channels[2] = c.blue;
        channels[3] = c.alpha;
    }
    const uint32_t fy = ctx.yFraction;
    const uint32_t lastColumn = static_cast<uint32_t>(ctx.srcWidth - 1);
    uint32_t x = ctx.xStart;
    for (int i = 0; i < ctx.count; ++i, x += ctx.xStep)
    {
        BilinearTaps t = ReadTaps<Bytes>(ctx, x, lastColumn);
        uint32_t out = 0;
        for (const BlitChannelShift& channel : channels)
        {
            uint32_t upper = Lerp16(Unpack8(channel, t.upperLeft), Unpack8(channel, t.upperRight), t.fx);
            uint32_t lower = Lerp16(Unpack8(channel, t.lowerLeft), Unpack8(channel, t.lowerRight), t.fx);
            out |= Pack8(channel, Lerp16(upper, lower, fy));
        }
        WriteBlitPixel<Bytes>(ctx.dst + static_cast<size_t>(i) * Bytes, out);
    }
}

// Dedicated members: the channels of a pixel spread over one 64-bit word with room
// above each for its product with an s-bit weight, so one multiply filters all of them.
struct Bilinear565
{
    static constexpr int kBytes = 2, kShift = 5;
    static constexpr uint64_t kMask = 0x07e0f81f; // green in the high half, red and blue in the low
    static uint64_t Spread(uint32_t p) { return (p | (static_cast<uint64_t>(p) << 16)) & kMask; }
    static uint32_t Pack(uint64_t v, uint32_t) { return static_cast<uint32_t>((v | (v >> 16)) & 0xffff); }
};

struct Bilinear1555
{
    static constexpr int kBytes = 2, kShift = 5;
    static constexpr uint64_t kMask = 0x03e07c1f;
    static uint64_t Spread(uint32_t p) { return (p | (static_cast<uint64_t>(p) << 16)) & kMask; }
    // Alpha is not filtered: it comes from the upper-left pixel.
    static uint32_t Pack(uint64_t v, uint32_t upperLeft)
    {
        return static_cast<uint32_t>((v | (v >> 16)) & 0x7fff) | (upperLeft & 0x8000);
    }
};

struct Bilinear4444
{
    static constexpr int kBytes = 2, kShift = 4;
    static constexpr uint64_t kMask = 0x0f0f0f0f; // one nibble per byte
    static uint64_t Spread(uint32_t p) { return (p & 0x0f0f) | (static_cast<uint64_t>(p & 0xf0f0) << 12); }
    static uint32_t Pack(uint64_t v, uint32_t) { return static_cast<uint32_t>((v & 0x0f0f) | ((v >> 12) & 0xf0f0)); }
};

struct Bilinear8888
{
    static constexpr int kBytes = 4, kShift = 8;
    static constexpr uint64_t kMask = 0x00ff00ff00ff00ffull; // one byte per 16-bit field
    static uint64_t Spread(uint32_t p)
    {
        return (p & 0x00ff00ffu) | (static_cast<uint64_t>(p & 0xff00ff00u) << 24);
    }
    static uint32_t Pack(uint64_t v, uint32_t)
    {
        return static_cast<uint32_t>((v & 0x00ff00ffu) | ((v >> 24) & 0xff00ff00u));
    }
};

struct Bilinear888 : Bilinear8888
{
    static constexpr int kBytes = 3;
};

template <class Layout> inline uint64_t LerpSpread(uint64_t a, uint64_t b, uint32_t w)
{
    constexpr uint32_t kOne = 1u << Layout::kShift;
    return ((a * (kOne - w) + b * w) >> Layout::kShift) & Layout::kMask;
}

template <class Layout> void DedicatedBilinearRow(const BlitConverter&, const BlitRowContext& context)
{
    const BlitRowContext ctx = context; // a local copy: pixel writes cannot change it
    constexpr int kBytes = Layout::kBytes;
    constexpr int kDrop = 16 - Layout::kShift;
    const uint32_t wy = ctx.yFraction >> kDrop;
    const uint32_t lastColumn = static_cast<uint32_t>(ctx.srcWidth - 1);
    uint32_t x = ctx.xStart;
    for (int i = 0; i < ctx.count; ++i, x += ctx.xStep)
    {
        BilinearTaps t = ReadTaps<kBytes>(ctx, x, lastColumn);
        uint32_t wx = t.fx >> kDrop;
        uint64_t upper = LerpSpread<Layout>(Layout::Spread(t.upperLeft), Layout::Spread(t.upperRight), wx);
        uint64_t lower = LerpSpread<Layout>(Layout::Spread(t.lowerLeft), Layout::Spread(t.lowerRight), wx);
        WriteBlitPixel<kBytes>(ctx.dst + static_cast<size_t>(i) * kBytes,
                               Layout::Pack(LerpSpread<Layout>(upper, lower, wy), t.upperLeft));
    }
}

#if defined(__SSE2__)
// ARGB8888 with the four bytes of a pixel in 16-bit lanes: the same products and
// shifts as the packed scalar member (every sum stays below 65536).
// The channels of pixels `left` and `right` of a row interleaved in 16-bit lanes:
// left 0, right 0, left 1, right 1, ...
inline __m128i InterleavePair(const uint8_t* row, uint32_t left, uint32_t right)
{
    uint32_t a, b;
    std::memcpy(&a, row + static_cast<size_t>(left) * 4, 4);
    std::memcpy(&b, row + static_cast<size_t>(right) * 4, 4);
    return _mm_unpacklo_epi8(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b))),
        _mm_setzero_si128());
}

// Exact halving, as a mipmap level is made (x start 0x8000, step 0x20000, y fraction
// 0x8000): every weight is 128, so each stage is an average rounded down, four
// destination pixels at a time.
inline __m128i AverageDown(__m128i a, __m128i b)
{
    __m128i half = _mm_and_si128(_mm_srli_epi16(_mm_xor_si128(a, b), 1), _mm_set1_epi8(0x7f));
    return _mm_add_epi8(_mm_and_si128(a, b), half);
}

// Pixels 0, 2, 4, 6 and 1, 3, 5, 7 of eight consecutive pixels, averaged.
inline __m128i AverageAdjacent(const uint8_t* p)
{
    __m128i first = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _MM_SHUFFLE(3, 1, 2, 0));
    __m128i second =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), _MM_SHUFFLE(3, 1, 2, 0));
    return AverageDown(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second));
}

// The horizontal taps of a row layout, the same for every row of one blit: each
// destination pixel's left column and its weights (256 - fx four times, then fx four
// times, for the left and right pixel's channels). `paired` counts the leading pixels
// whose right-hand neighbour is the next column (all but those on the last column).
struct BilinearColumns
{
    uint32_t xStart = 0, xStep = 0;
    int32_t count = -1, srcWidth = 0;
    int32_t paired = 0;
    std::vector<uint32_t> columns;
    std::vector<int16_t> weights;
    // For the 256-bit filter, per pair of destination pixels (2 k, 2 k + 1) whose four
    // taps lie within the 16 bytes from the first one's left column: byte shuffles
    // that spread the taps over 16-bit lanes as left, right pairs per channel (one
    // pixel per 128-bit half) and the weights 256 - fx, fx per pair of lanes. `quads`
    // counts the leading pixels, in fours, whose two pairs both qualify.
    int32_t quads = 0;
    std::vector<uint8_t> pairShapes;     // per pair: index into PairShuffles
    std::vector<uint32_t> pixelWeights;  // per pixel: 256 - fx | fx << 16

    void Prepare(const BlitRowContext& ctx)
    {
        if (ctx.xStart == xStart && ctx.xStep == xStep && ctx.count == count && ctx.srcWidth == srcWidth)
            return;
        xStart = ctx.xStart;
        xStep = ctx.xStep;
        count = ctx.count;
        srcWidth = ctx.srcWidth;
        const size_t pixels = static_cast<size_t>(std::max(count, 0));
        columns.resize(pixels);
        weights.resize(pixels * 8);
        paired = 0;
        uint32_t x = xStart;
        for (size_t i = 0; i < pixels; ++i, x += xStep)
        {
            columns[i] = x >> 16;
            const int16_t fx = static_cast<int16_t>((x & 0xffff) >> 8);
            for (int k = 0; k < 4; ++k)
            {
                weights[i * 8 + static_cast<size_t>(k)] = static_cast<int16_t>(256 - fx);
                weights[i * 8 + 4 + static_cast<size_t>(k)] = fx;
            }
            if (paired == static_cast<int32_t>(i) && static_cast<int64_t>(columns[i]) + 1 < srcWidth)
                paired = static_cast<int32_t>(i) + 1;
        }
        const size_t pairs = pixels / 2;
        pairShapes.resize(pairs);
        pixelWeights.resize(pixels);
        for (size_t i = 0; i < pixels; ++i)
            pixelWeights[i] = static_cast<uint32_t>(256 - weights[i * 8 + 4]) | static_cast<uint32_t>(weights[i * 8 + 4]) << 16;
        const uint32_t lastColumn = static_cast<uint32_t>(std::max(srcWidth - 1, 0));
        bool leading = true;
        quads = 0;
        for (size_t k = 0; k < pairs; ++k)
        {
            // Taps relative to the first pixel's left column: its right one (0 or 1),
            // the second pixel's left one and its right one (at most 3).
            const uint32_t base = columns[2 * k];
            const uint32_t right0 = std::min(base + 1, lastColumn) - base;
            const uint32_t left1 = columns[2 * k + 1] - base;
            const uint32_t right1 = std::min(columns[2 * k + 1] + 1, lastColumn) - base;
            const bool fits = static_cast<int64_t>(base) + 4 <= srcWidth && right1 < 4 && right1 - left1 <= 1;
            pairShapes[k] = fits ? static_cast<uint8_t>(right0 | left1 << 1 | (right1 - left1) << 3) : 0;
            leading = leading && fits;
            if (leading && k % 2 == 1)
                quads = static_cast<int32_t>(2 * (k + 1));
        }
    }
};

// The byte shuffles of the pair shapes: per 128-bit half, (left, right) 16-bit pairs
// per channel from the 16 bytes at the first pixel's left column.
struct PairShuffles
{
    alignas(32) uint8_t masks[16][32];

    PairShuffles()
    {
        std::memset(masks, 0x80, sizeof masks);
        for (uint32_t shape = 0; shape < 16; ++shape)
        {
            const uint32_t taps[2][2] = {{0, shape & 1}, {(shape >> 1) & 3, ((shape >> 1) & 3) + (shape >> 3)}};
            for (int half = 0; half < 2; ++half)
                for (uint32_t c = 0; c < 4; ++c)
                {
                    masks[shape][half * 16 + c * 4] = static_cast<uint8_t>(std::min(taps[half][0], 3u) * 4 + c);
                    masks[shape][half * 16 + c * 4 + 2] = static_cast<uint8_t>(std::min(taps[half][1], 3u) * 4 + c);
                }
        }
    }
};

// Two destination pixels of one source row: 16 bytes from the first one's left column
// in both 128-bit halves, shuffled to (left, right) 16-bit pairs per channel and
// weighted: 32-bit lanes hold (left * (256 - fx) + right * fx) >> 8, channels of pixel
// 2 k in the low half, of pixel 2 k + 1 in the high half.
__attribute__((target("avx2"), always_inline)) inline __m256i Avx2AcrossPair(const uint8_t* row, size_t column,
                                                                             __m256i shuffle, __m256i weights)
{
    const __m256i bytes = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + column * 4)));
    return _mm256_srli_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(bytes, shuffle), weights), 8);
}

// (upper * (256 - fy) + lower * fy) >> 8 per 32-bit lane.
__attribute__((target("avx2"), always_inline)) inline __m256i Avx2Down(__m256i upper, __m256i lower, __m256i wy)
{
    return _mm256_srli_epi32(_mm256_madd_epi16(_mm256_or_si256(upper, _mm256_slli_epi32(lower, 16)), wy), 8);
}

// The shuffles and horizontal weights of destination pixels at .. at + 3 (at even): pair
// at / 2 (pixels at, at + 1) in *0, pair at / 2 + 1 (pixels at + 2, at + 3) in *1, the
// first pixel's weights in the low half of each, the second's in the high half.
struct Avx2QuadInputs
{
    __m256i shuffle0, shuffle1, weights0, weights1;
};

__attribute__((target("avx2"), always_inline)) inline Avx2QuadInputs Avx2QuadInputsAt(const PairShuffles& shuffles,
                                                                                      const BilinearColumns& layout,
                                                                                      int32_t at)
{
    const size_t k = static_cast<size_t>(at) / 2;
    const uint8_t* shapes = layout.pairShapes.data();
    const __m256i four =
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(layout.pixelWeights.data() + at)));
    return {_mm256_load_si256(reinterpret_cast<const __m256i*>(shuffles.masks[shapes[k]])),
            _mm256_load_si256(reinterpret_cast<const __m256i*>(shuffles.masks[shapes[k + 1]])),
            _mm256_permutevar8x32_epi32(four, _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1)),
            _mm256_permutevar8x32_epi32(four, _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3))};
}

// Stores `quad(at)`'s four pixels (16-bit channels: at and at + 2 low, at + 1 and at + 3
// high) to `out` from index i (even) while four more fit below `quads`, eight at a time
// first. Returns the next pixel index.
template <class Quad>
__attribute__((target("avx2"), always_inline)) inline int32_t Avx2StoreQuads(uint8_t* out, int32_t i, int32_t quads,
                                                                             Quad&& quad)
{
    for (; i + 8 <= quads; i += 8)
    {
        // Bytes: pixels i, i + 2, i + 4, i + 6 low; i + 1, i + 3, i + 5, i + 7 high.
        const __m256i bytes = _mm256_packus_epi16(quad(i), quad(i + 4));
        const __m128i even = _mm256_castsi256_si128(bytes), odd = _mm256_extracti128_si256(bytes, 1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + static_cast<size_t>(i) * 4), _mm_unpacklo_epi32(even, odd));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + static_cast<size_t>(i) * 4 + 16),
                         _mm_unpackhi_epi32(even, odd));
    }
    for (; i + 4 <= quads; i += 4)
    {
        const __m256i words = quad(i);
        const __m256i bytes = _mm256_packus_epi16(words, words);
        const __m128i pixels = _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + static_cast<size_t>(i) * 4), pixels);
    }
    // Clean upper halves: the SSE2 code that follows (and any other) runs without the
    // processor's penalty for mixing them.
    _mm256_zeroupper();
    return i;
}

// The leading `quads` destination pixels of a row, four at a time, from index i (even).
// Returns the next pixel index.
__attribute__((target("avx2"))) int32_t Bilinear8888QuadsAvx2(const BlitRowContext& ctx, int32_t i,
                                                             const BilinearColumns& layout, uint32_t fy)
{
    static const PairShuffles s_Shuffles;
    const __m256i wy = _mm256_set1_epi32(static_cast<int>((fy << 16) | (256 - fy)));
    const uint32_t* columns = layout.columns.data();
    // Two pairs of destination pixels: pixels i and i + 2 in the low halves of the result,
    // i + 1 and i + 3 in the high halves (32-bit lanes per channel).
    auto quad = [&](int32_t at) __attribute__((target("avx2"), always_inline)) {
        const Avx2QuadInputs in = Avx2QuadInputsAt(s_Shuffles, layout, at);
        const size_t column0 = columns[at], column1 = columns[at + 2];
        const __m256i first = Avx2Down(Avx2AcrossPair(ctx.src, column0, in.shuffle0, in.weights0),
                                       Avx2AcrossPair(ctx.srcNext, column0, in.shuffle0, in.weights0), wy);
        const __m256i second = Avx2Down(Avx2AcrossPair(ctx.src, column1, in.shuffle1, in.weights1),
                                        Avx2AcrossPair(ctx.srcNext, column1, in.shuffle1, in.weights1), wy);
        return _mm256_packs_epi32(first, second);
    };
    return Avx2StoreQuads(ctx.dst, i, layout.quads, quad);
}

// The leading `quads` pixels of one source row filtered across, four at a time, from
// index i (even): (left * (256 - fx) + right * fx) >> 8 per channel. Returns the next
// pixel index.
__attribute__((target("avx2"))) int32_t Across8888QuadsAvx2(const uint8_t* row, uint8_t* out, int32_t i,
                                                           const BilinearColumns& layout)
{
    static const PairShuffles s_Shuffles;
    const uint32_t* columns = layout.columns.data();
    // Pixels i and i + 2 in the low halves, i + 1 and i + 3 in the high halves.
    auto quad = [&](int32_t at) __attribute__((target("avx2"), always_inline)) {
        const Avx2QuadInputs in = Avx2QuadInputsAt(s_Shuffles, layout, at);
        return _mm256_packs_epi32(Avx2AcrossPair(row, columns[at], in.shuffle0, in.weights0),
                                  Avx2AcrossPair(row, columns[at + 2], in.shuffle1, in.weights1));
    };
    return Avx2StoreQuads(out, i, layout.quads, quad);
}

// One source row filtered across into `out` (count pixels).
void Across8888(const BlitRowContext& ctx, const uint8_t* row, uint8_t* out, const BilinearColumns& layout)
{
    const bool avx2 = VectorPathAvx2();
    int32_t i = avx2 ? Across8888QuadsAvx2(row, out, 0, layout) : 0;
    const uint32_t* columns = layout.columns.data();
    const int16_t* weights = layout.weights.data();
    const __m128i zero = _mm_setzero_si128();
    for (; i + 2 <= layout.paired; i += 2)
    {
        const size_t left0 = static_cast<size_t>(columns[i]) * 4, left1 = static_cast<size_t>(columns[i + 1]) * 4;
        const __m128i w0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + static_cast<size_t>(i) * 8));
        const __m128i w1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + static_cast<size_t>(i) * 8 + 8));
        const __m128i u0 = _mm_mullo_epi16(
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + left0)), zero), w0);
        const __m128i u1 = _mm_mullo_epi16(
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + left1)), zero), w1);
        const __m128i across = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(u0, u1), _mm_unpackhi_epi64(u0, u1)), 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + static_cast<size_t>(i) * 4), _mm_packus_epi16(across, across));
    }
    const uint32_t lastColumn = static_cast<uint32_t>(ctx.srcWidth - 1);
    uint32_t x = ctx.xStart + static_cast<uint32_t>(i) * ctx.xStep;
    for (; i < ctx.count; ++i, x += ctx.xStep)
    {
        const uint32_t column = x >> 16, next = std::min(column + 1, lastColumn);
        const uint32_t fx = (x & 0xffff) >> 8;
        const uint8_t* left = row + static_cast<size_t>(column) * 4;
        const uint8_t* right = row + static_cast<size_t>(next) * 4;
        for (size_t c = 0; c < 4; ++c)
            out[static_cast<size_t>(i) * 4 + c] = static_cast<uint8_t>((left[c] * (256 - fx) + right[c] * fx) >> 8);
    }
}

// The filtered form of source row `row`, from the blit's kept rows or made now in the
// slot that does not hold `keep` (the other row the destination row needs).
const uint8_t* FilteredAcross(const BlitRowContext& ctx, const uint8_t* row, const uint8_t* keep,
                              const BilinearColumns& layout)
{
    BlitAcrossRows& rows = *ctx.across;
    for (int slot = 0; slot < 2; ++slot)
        if (rows.source[slot] == row)
            return rows.filtered[slot].data();
    const int slot = rows.source[0] == keep ? 1 : 0;
    std::vector<uint8_t>& out = rows.filtered[slot];
    out.resize(static_cast<size_t>(ctx.count) * 4);
    Across8888(ctx, row, out.data(), layout);
    rows.source[slot] = row;
    return out.data();
}

// (upper * (256 - fy) + lower * fy) >> 8 per byte of two filtered rows.
void Down8888(uint8_t* dst, const uint8_t* upper, const uint8_t* lower, size_t bytes, uint32_t fy)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i wyUpper = _mm_set1_epi16(static_cast<short>(256 - fy));
    const __m128i wyLower = _mm_set1_epi16(static_cast<short>(fy));
    size_t at = 0;
    for (; at + 16 <= bytes; at += 16)
    {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + at));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + at));
        const __m128i low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(u, zero), wyUpper),
                                                         _mm_mullo_epi16(_mm_unpacklo_epi8(l, zero), wyLower)),
                                           8);
        const __m128i high = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(u, zero), wyUpper),
                                                          _mm_mullo_epi16(_mm_unpackhi_epi8(l, zero), wyLower)),
                                            8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at), _mm_packus_epi16(low, high));
    }
    for (; at < bytes; ++at)
        dst[at] = static_cast<uint8_t>((upper[at] * (256 - fy) + lower[at] * fy) >> 8);
}

void Bilinear8888RowSse2(const BlitConverter&, const BlitRowContext& context)
{
    const BlitRowContext ctx = context;
    int i = 0;
    if (ctx.xStart == 0x8000 && ctx.xStep == 0x20000 && (ctx.yFraction >> 8) == 128 &&
        static_cast<int64_t>(ctx.count) * 2 <= ctx.srcWidth)
    {
        for (; i + 4 <= ctx.count; i += 4)
        {
            size_t at = static_cast<size_t>(i) * 8;
            __m128i out = AverageDown(AverageAdjacent(ctx.src + at), AverageAdjacent(ctx.srcNext + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(ctx.dst + static_cast<size_t>(i) * 4), out);
        }
    }
    if (i == ctx.count)
        return;
    const uint32_t fy = ctx.yFraction >> 8;
    // Two destination pixels at a time in 16-bit lanes: each product and each sum of
    // two weighted channels stays below 65536 (255 * 256 at most).
    thread_local BilinearColumns t_Columns;
    BilinearColumns& layout = t_Columns;
    layout.Prepare(ctx);
    if (ctx.across && i == 0 && ctx.count > 0)
    {
        // Filtered across once per source row: the next destination row mostly reads
        // one of the same two source rows again.
        const uint8_t* upper = FilteredAcross(ctx, ctx.src, ctx.srcNext, layout);
        const uint8_t* lower = ctx.srcNext == ctx.src ? upper : FilteredAcross(ctx, ctx.srcNext, ctx.src, layout);
        Down8888(ctx.dst, upper, lower, static_cast<size_t>(ctx.count) * 4, fy);
        return;
    }
    const uint32_t* columns = layout.columns.data();
    const int16_t* weights = layout.weights.data();
    const int32_t paired = layout.paired;
    const bool avx2 = VectorPathAvx2();
    if (avx2)
        i = Bilinear8888QuadsAvx2(ctx, i, layout, fy);
    const __m128i zero = _mm_setzero_si128();
    const __m128i wyUpper = _mm_set1_epi16(static_cast<short>(256 - fy));
    const __m128i wyLower = _mm_set1_epi16(static_cast<short>(fy));
    for (; i + 2 <= paired; i += 2)
    {
        const size_t left0 = static_cast<size_t>(columns[i]) * 4, left1 = static_cast<size_t>(columns[i + 1]) * 4;
        const __m128i w0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + static_cast<size_t>(i) * 8));
        const __m128i w1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + static_cast<size_t>(i) * 8 + 8));
        // Left and right pixel of each tap pair, weighted.
        const __m128i u0 = _mm_mullo_epi16(
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(ctx.src + left0)), zero), w0);
        const __m128i u1 = _mm_mullo_epi16(
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(ctx.src + left1)), zero), w1);
        const __m128i l0 = _mm_mullo_epi16(
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(ctx.srcNext + left0)), zero), w0);
        const __m128i l1 = _mm_mullo_epi16(
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(ctx.srcNext + left1)), zero), w1);
        const __m128i upper = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(u0, u1), _mm_unpackhi_epi64(u0, u1)), 8);
        const __m128i lower = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(l0, l1), _mm_unpackhi_epi64(l0, l1)), 8);
        const __m128i down =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(upper, wyUpper), _mm_mullo_epi16(lower, wyLower)), 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(ctx.dst + static_cast<size_t>(i) * 4), _mm_packus_epi16(down, down));
    }
    const __m128i wy = _mm_set1_epi32(static_cast<int>((fy << 16) | (256 - fy)));
    const uint32_t lastColumn = static_cast<uint32_t>(ctx.srcWidth - 1);
    uint32_t x = ctx.xStart + static_cast<uint32_t>(i) * ctx.xStep;
    for (; i < ctx.count; ++i, x += ctx.xStep)
    {
        uint32_t column = x >> 16, next = std::min(column + 1, lastColumn);
        uint32_t fx = (x & 0xffff) >> 8;
        const __m128i wx = _mm_set1_epi32(static_cast<int>((fx << 16) | (256 - fx)));
        // Each channel of the left and right pixel side by side, weighted and summed.
        __m128i upper = _mm_srli_epi32(_mm_madd_epi16(InterleavePair(ctx.src, column, next), wx), 8);
        __m128i lower = _mm_srli_epi32(_mm_madd_epi16(InterleavePair(ctx.srcNext, column, next), wx), 8);
        __m128i down = _mm_srli_epi32(_mm_madd_epi16(_mm_or_si128(upper, _mm_slli_epi32(lower, 16)), wy), 8);
        down = _mm_packs_epi32(down, down);
        uint32_t out = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(down, down)));
        std::memcpy(ctx.dst + static_cast<size_t>(i) * 4, &out, 4);
    }
}
#endif
}

BlitRowFunction GetPointCopyRow(int bytes)
{
    static constexpr BlitRowFunction kRows[4] = {PointCopyRow<1>, PointCopyRow<2>, PointCopyRow<3>, PointCopyRow<4>};
    return bytes >= 1 && bytes <= 4 ? kRows[bytes - 1] : nullptr;
}

BlitRowFunction GetGenericBilinearRow(bool luminance, int bytes)
{
    static constexpr BlitRowFunction kRows[2][4] = {
        {GenericBilinearRow<1, false>, GenericBilinearRow<2, false>, GenericBilinearRow<3, false>,
         GenericBilinearRow<4, false>},
        {GenericBilinearRow<1, true>, GenericBilinearRow<2, true>, GenericBilinearRow<3, true>,
         GenericBilinearRow<4, true>},
    };
    return bytes >= 1 && bytes <= 4 ? kRows[luminance ? 1 : 0][bytes - 1] : nullptr;
}

BlitRowFunction GetDedicatedBilinearRow(int known)
{
    switch (known)
    {
    case kBlitRGB565:
        return DedicatedBilinearRow<Bilinear565>;
    case kBlitRGB888:
        return DedicatedBilinearRow<Bilinear888>;
    case kBlitARGB1555:
        return DedicatedBilinearRow<Bilinear1555>;
    case kBlitARGB4444:
        return DedicatedBilinearRow<Bilinear4444>;
    case kBlitARGB8888:
#if defined(__SSE2__)
        return Bilinear8888RowSse2;
#else
        return DedicatedBilinearRow<Bilinear8888>;
#endif
    default:
        return nullptr; // RGB332 takes the generic filter
    }
}
