#include "runtime/animation/ClipCurves.h"

#include <algorithm>
#include <cmath>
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
