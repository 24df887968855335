#include "runtime/animation/ClipCurves.h"
#include "runtime/core/utility/VectorPaths.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace
{
constexpr int kSlopeBits = 6;

// Hundredths of a second above the base, truncated (single precision); times beyond
// the 32-bit range saturate.
uint32_t Hundredths(float time, float base)
{
    const float scaled = (time - base) * 100.0f;
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(scaled);
}

bool SameSlopes(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
}

void CompressQuaternionCurve(const QuaternionCurve& in, CompressedAnimationCurve& out)
{
    const AnimationCurveQuat& curve = in.curve;
    const int count = curve.GetKeyCount();
    const size_t n = static_cast<size_t>(count);

    float base = 0.0f;
    for (int k = 0; k < count; ++k)
        base = std::min(base, curve.GetKey(k).time);
    std::vector<uint32_t> differences(n);
    uint32_t previous = 0;
    for (int k = 0; k < count; ++k)
    {
        const uint32_t d = Hundredths(curve.GetKey(k).time, base);
        differences[static_cast<size_t>(k)] = d - previous;
        previous = d;
    }
    out.m_Times.PackInts(differences.data(), n);

    std::vector<Quaternionf> values(n);
    bool slopesMatch = true;
    std::vector<float> slopes(8 * n);
    for (int k = 0; k < count; ++k)
    {
        const auto& key = curve.GetKey(k);
        const size_t i = static_cast<size_t>(k);
        values[i] = key.value;
        const float in4[4] = {key.inSlope.x, key.inSlope.y, key.inSlope.z, key.inSlope.w};
        const float out4[4] = {key.outSlope.x, key.outSlope.y, key.outSlope.z, key.outSlope.w};
        std::copy(in4, in4 + 4, slopes.begin() + static_cast<ptrdiff_t>(4 * i));
        std::copy(out4, out4 + 4, slopes.begin() + static_cast<ptrdiff_t>(4 * (n + i)));
        slopesMatch = slopesMatch && SameSlopes(key.inSlope, key.outSlope);
    }
    out.m_Values.bits.PackQuaternions(values.data(), n);
    out.m_Values.bits.bitSize = 0; // the quaternion form stores no bit size
    out.m_Slopes.PackFloats(slopes.data(), 1, sizeof(float), slopesMatch ? 4 * n : 8 * n, kSlopeBits, false);

    out.m_PreInfinity = curve.GetPreInfinity();
    out.m_PostInfinity = curve.GetPostInfinity();
    out.m_Path = in.path;
}

bool DecompressQuaternionCurve(const CompressedAnimationCurve& in, QuaternionCurve& out)
{
    using Key = KeyframeTpl<Quaternionf>;
    out.path = in.m_Path;
    out.curve.SetPreInfinity(in.m_PreInfinity);
    out.curve.SetPostInfinity(in.m_PostInfinity);

    const uint32_t n = in.m_Times.numItems;
    const uint64_t slopeCount = in.m_Slopes.numItems;
    const bool valid = in.m_Values.bits.numItems == n && in.m_Times.IsReadable() &&
                       in.m_Values.bits.data.size() >= static_cast<uint64_t>(n) * 4 &&
                       (slopeCount == 4ull * n || slopeCount == 8ull * n) && in.m_Slopes.IsReadable();
    if (!valid || n == 0)
    {
        out.curve.Assign(nullptr, nullptr);
        return valid;
    }

    std::vector<uint32_t> differences(n);
    in.m_Times.UnpackInts(differences.data());
    std::vector<Quaternionf> values(n);
    in.m_Values.bits.UnpackQuaternions(values.data());
    std::vector<float> slopes(static_cast<size_t>(slopeCount));
    in.m_Slopes.UnpackFloats(slopes.data(), 1, sizeof(float), 0, -1);
    const bool separateOut = slopeCount == 8ull * n;

    std::vector<Key> keys(n);
    uint64_t sum = 0;
    for (uint32_t k = 0; k < n; ++k)
    {
        sum += differences[k];
        Key& key = keys[k];
        key.time = static_cast<float>(static_cast<double>(sum) * 0.01);
        key.value = values[k];
        const float* inSlope = slopes.data() + 4 * static_cast<size_t>(k);
        const float* outSlope = separateOut ? slopes.data() + 4 * (static_cast<size_t>(n) + k) : inSlope;
        key.inSlope = Quaternionf(inSlope[0], inSlope[1], inSlope[2], inSlope[3]);
        key.outSlope = Quaternionf(outSlope[0], outSlope[1], outSlope[2], outSlope[3]);
    }
    // Keys come back in stored order (their times never fall: the differences are unsigned).
    out.curve.Assign(keys.data(), keys.data() + n);
    out.curve.ResetCache();
    return true;
}

namespace
{
// Whether any of the words, read as floats, is an infinity or a NaN: its magnitude bits
// (the word without its sign) reach the exponent's. Four floats a register, four
// independent registers a step (so that no load waits on the one before); adding the
// exponent's lowest bit to a magnitude at or above the exponent's carries into the
// word's sign bit (never into another float's).
bool AnyNonFinitePlain(const unsigned char* bytes, size_t words)
{
    using Words = uint32_t __attribute__((vector_size(16)));
    constexpr size_t kLanes = sizeof(Words) / sizeof(uint32_t);
    Words carried0{}, carried1{}, carried2{}, carried3{};
    const auto flag = [&](size_t at) {
        Words four;
        std::memcpy(&four, bytes + at * sizeof(uint32_t), sizeof four);
        return (four & 0x7fffffffu) + 0x00800000u;
    };
    size_t i = 0;
    for (; i + 4 * kLanes <= words; i += 4 * kLanes)
    {
        carried0 |= flag(i);
        carried1 |= flag(i + kLanes);
        carried2 |= flag(i + 2 * kLanes);
        carried3 |= flag(i + 3 * kLanes);
    }
    for (; i + kLanes <= words; i += kLanes)
        carried0 |= flag(i);
    const Words carried = carried0 | carried1 | carried2 | carried3;
    uint32_t any = 0;
    for (size_t lane = 0; lane < kLanes; ++lane)
        any |= carried[lane];
    for (; i < words; ++i)
    {
        uint32_t word;
        std::memcpy(&word, bytes + i * sizeof word, sizeof word);
        any |= (word & 0x7fffffffu) + 0x00800000u;
    }
    return (any & 0x80000000u) != 0;
}

// Copies the words from `first` on one at a time (the tail a vector loop leaves),
// answering whether any of them is an infinity or a NaN.
inline bool CopyTailFindingNonFinite(unsigned char* out, const unsigned char* bytes, size_t first, size_t words)
{
    bool any = false;
    for (size_t i = first; i < words; ++i)
    {
        uint32_t word;
        std::memcpy(&word, bytes + i * sizeof word, sizeof word);
        std::memcpy(out + i * sizeof word, &word, sizeof word);
        any |= (word & 0x7fffffffu) >= 0x7f800000u;
    }
    return any;
}

// Copies the words, answering whether any of them is an infinity or a NaN: the largest
// magnitude tells. Eight floats a register, four registers a step.
__attribute__((target("avx2"))) bool CopyFindingNonFiniteAvx2(unsigned char* out, const unsigned char* bytes,
                                                              size_t words)
{
    const __m256i magnitude = _mm256_set1_epi32(0x7fffffff);
    __m256i largest0 = _mm256_setzero_si256(), largest1 = largest0, largest2 = largest0, largest3 = largest0;
    const auto copy = [&](size_t word) __attribute__((target("avx2"), always_inline)) {
        const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + word * 4));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + word * 4), eight);
        return _mm256_and_si256(eight, magnitude);
    };
    size_t i = 0;
    for (; i + 32 <= words; i += 32)
    {
        largest0 = _mm256_max_epu32(largest0, copy(i));
        largest1 = _mm256_max_epu32(largest1, copy(i + 8));
        largest2 = _mm256_max_epu32(largest2, copy(i + 16));
        largest3 = _mm256_max_epu32(largest3, copy(i + 24));
    }
    for (; i + 8 <= words; i += 8)
        largest0 = _mm256_max_epu32(largest0, copy(i));
    const __m256i largest =
        _mm256_max_epu32(_mm256_max_epu32(largest0, largest1), _mm256_max_epu32(largest2, largest3));
    const __m256i reached = _mm256_cmpeq_epi32(_mm256_max_epu32(largest, _mm256_set1_epi32(0x7f800000)), largest);
    const bool any = _mm256_movemask_epi8(reached) != 0;
    return CopyTailFindingNonFinite(out, bytes, i, words) || any;
}

// The lane-wise unsigned maximum (the zero-masked form: the plain one starts from an
// undefined register, which the compiler warns of).
__attribute__((target("avx512f"), always_inline)) inline __m512i Max(__m512i a, __m512i b)
{
    return _mm512_maskz_max_epu32(0xFFFF, a, b);
}

// The same with registers of sixteen floats.
__attribute__((target("avx512f"))) bool CopyFindingNonFiniteAvx512(unsigned char* out, const unsigned char* bytes,
                                                                   size_t words)
{
    const __m512i magnitude = _mm512_set1_epi32(0x7fffffff);
    __m512i largest0 = _mm512_setzero_si512(), largest1 = largest0, largest2 = largest0, largest3 = largest0;
    const auto copy = [&](size_t word) __attribute__((target("avx512f"), always_inline)) {
        const __m512i sixteen = _mm512_loadu_si512(bytes + word * 4);
        _mm512_storeu_si512(out + word * 4, sixteen);
        return _mm512_and_si512(sixteen, magnitude);
    };
    size_t i = 0;
    for (; i + 64 <= words; i += 64)
    {
        largest0 = Max(largest0, copy(i));
        largest1 = Max(largest1, copy(i + 16));
        largest2 = Max(largest2, copy(i + 32));
        largest3 = Max(largest3, copy(i + 48));
    }
    for (; i + 16 <= words; i += 16)
        largest0 = Max(largest0, copy(i));
    const __m512i largest = Max(Max(largest0, largest1), Max(largest2, largest3));
    const bool any = _mm512_cmpge_epu32_mask(largest, _mm512_set1_epi32(0x7f800000)) != 0;
    return CopyTailFindingNonFinite(out, bytes, i, words) || any;
}
}

bool CopyFindingNonFiniteOfWidth(int width, void* out, const void* source, size_t size)
{
    const bool avx2 = VectorPathAvx2();
    const bool avx512 = VectorPathAvx512();
    const auto* bytes = static_cast<const unsigned char*>(source);
    const size_t words = size / sizeof(uint32_t);
    if (size % sizeof(uint32_t) != 0)
    {
        std::memcpy(out, source, size);
        return true; // not a run of floats: answered as though it held one
    }
    if (width >= 16 && avx512)
        return CopyFindingNonFiniteAvx512(static_cast<unsigned char*>(out), bytes, words);
    if (width >= 8 && avx2)
        return CopyFindingNonFiniteAvx2(static_cast<unsigned char*>(out), bytes, words);
    if (size)
        std::memcpy(out, source, size);
    return AnyNonFinitePlain(bytes, words);
}

bool CopyFindingNonFinite(void* out, const void* source, size_t size)
{
    return CopyFindingNonFiniteOfWidth(16, out, source, size);
}

namespace
{
// A key is a run of floats (time, value, in and out slopes), so the usual case is
// settled in one pass over the curve's floats. Only a curve holding an infinity or a
// NaN is looked at key by key, to tell a stepped slope from an infinite time or value.
template <class Value> bool KeysSound(const AnimationCurveTpl<Value>& curve)
{
    using Key = KeyframeTpl<Value>;
    constexpr size_t kFloats = sizeof(Key) / sizeof(float);
    constexpr size_t kFinite = 1 + curve_detail::Components<Value>::kCount; // the time and the value
    static_assert(sizeof(Key) == kFloats * sizeof(float) && offsetof(Key, time) == 0 &&
                      offsetof(Key, value) == sizeof(float) && offsetof(Key, inSlope) == kFinite * sizeof(float),
                  "a key is its time, value and slopes as floats, in that order");
    constexpr uint32_t kExponent = 0x7f800000u, kMagnitude = 0x7fffffffu;
    const auto* bytes = reinterpret_cast<const unsigned char*>(curve.GetKeys().begin());
    const size_t count = static_cast<size_t>(curve.GetKeyCount());
    if (!AnyNonFinitePlain(bytes, count * kFloats))
        return true;
    for (size_t k = 0; k < count; ++k)
        for (size_t f = 0; f < kFloats; ++f)
        {
            uint32_t word;
            std::memcpy(&word, bytes + (k * kFloats + f) * sizeof word, sizeof word);
            const uint32_t magnitude = word & kMagnitude;
            if (magnitude > kExponent || (f < kFinite && magnitude == kExponent))
                return false;
        }
    return true;
}
}

bool CurveKeysSound(const AnimationCurve& curve)
{
    return KeysSound(curve);
}

bool CurveKeysSound(const AnimationCurveVec3& curve)
{
    return KeysSound(curve);
}

bool CurveKeysSound(const AnimationCurveQuat& curve)
{
    return KeysSound(curve);
}
