#pragma once
// Keyframed cubic Hermite curves over float, Vector3f and Quaternionf values,
// with clamp, repeat and ping-pong behaviour outside the keys and two
// one-segment caches (wrapped and clamped evaluation).
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"
#include "runtime/core/memory/DynamicArray.h"

#include <cstdint>
#include <limits>
#include <utility>

// What a curve does outside its keys (the values stored in m_PreInfinity and m_PostInfinity).
enum CurveWrapMode
{
    kCurveWrapPingPong = 0,
    kCurveWrapRepeat = 1,
    kCurveWrapClamp = 2,
};

namespace curve_detail
{
// The float components of a key value. Stepped segments hold per component,
// except for quaternions, which are held whole.
template <class T>
struct Components;
template <>
struct Components<float>
{
    static constexpr int kCount = 1;
    static constexpr bool kHoldWhole = false;
    static float* Of(float& v) { return &v; }
    static const float* Of(const float& v) { return &v; }
};
template <>
struct Components<Vector3f>
{
    static constexpr int kCount = 3;
    static constexpr bool kHoldWhole = false;
    static float* Of(Vector3f& v) { return &v.x; }
    static const float* Of(const Vector3f& v) { return &v.x; }
};
template <>
struct Components<Quaternionf>
{
    static constexpr int kCount = 4;
    static constexpr bool kHoldWhole = true;
    static float* Of(Quaternionf& v) { return &v.x; }
    static const float* Of(const Quaternionf& v) { return &v.x; }
};
}

// One key. A slope of +infinity marks a stepped side: the segment it bounds holds
// its left key's value.
template <class T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    KeyframeTpl() = default;
    KeyframeTpl(float keyTime, const T& keyValue) : time(keyTime), value(keyValue), inSlope(), outSlope() {}

    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Vector and quaternion values are marked as vectors in the type tree.
        constexpr uint32_t kValueMeta = curve_detail::Components<T>::kCount > 1 ? 0x200000u : 0u;
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value", kValueMeta);
        transfer.Transfer(inSlope, "inSlope", kValueMeta);
        transfer.Transfer(outSlope, "outSlope", kValueMeta);
    }
};

using Keyframe = KeyframeTpl<float>;
static_assert(sizeof(Keyframe) == 16 && sizeof(KeyframeTpl<Vector3f>) == 40 && sizeof(KeyframeTpl<Quaternionf>) == 52);

// One cached segment: value(t) = d + x·(c + x·(b + x·a)) with x = t − time, for
// time <= t < timeEnd. A time of +infinity means invalid; index is the search hint
// of the next segment search (−1 = none).
template <class T>
struct CurveSegmentCache
{
    int index;
    float time;
    float timeEnd;
    T a, b, c, d;

    bool Contains(float t) const { return time <= t && t < timeEnd; }
    void Invalidate()
    {
        index = 0;
        time = std::numeric_limits<float>::infinity();
    }
};

template <class T>
class AnimationCurveTpl
{
public:
    using KeyframeType = KeyframeTpl<T>;
    using Cache = CurveSegmentCache<T>;
    using KeyArray = DynamicArray<KeyframeType>;

    // Both wrap modes clamp; both caches invalid.
    AnimationCurveTpl();

    // The value at the time with the wrap modes applied; reads and refills the wrapped cache.
    T Evaluate(float t)
    {
        if (m_Cache.Contains(t))
            return EvaluateCache(m_Cache, t);
        return EvaluateMiss(t);
    }
    // The value at the time, held at the first and last key outside the key range
    // whatever the wrap modes; reads and refills the clamped cache. Zero without keys.
    T EvaluateClamped(float t)
    {
        if (m_ClampCache.Contains(t))
            return EvaluateCache(m_ClampCache, t);
        return EvaluateClampedMiss(t);
    }
    // The path of Evaluate for wrap modes other than repeat and clamp; writes nothing.
    T EvaluateUncached(float t) const;
    // Maps a time outside the key range into it by the wrap modes.
    float WrapTimeIntoRange(float t) const;
    // Indices of the two keys around the time, searching from the cache's hint.
    void FindSegment(const Cache& cache, float t, int& lhs, int& rhs) const;
    // Fills a cache with the cubic of keys lhs and rhs, its interval moved by timeOffset.
    void BuildSegmentCache(Cache& cache, int lhs, int rhs, float timeOffset) const;
    void ResetCache()
    {
        m_Cache.Invalidate();
        m_ClampCache.Invalidate();
    }
    // (first key time, last key time); (+infinity, −infinity) without keys.
    std::pair<float, float> GetTimeRange() const;

    // Inserts the key in time order and returns its index; −1 (nothing inserted) when a
    // key already has that time. Both caches are reset either way.
    int InsertKey(const KeyframeType& key);
    // Multiplies every key time by the factor and divides the slopes by it.
    void ScaleTime(float factor);
    // Replaces the keys with a copy sorted by time.
    void Assign(const KeyframeType* first, const KeyframeType* last);

    // Copies keys held in storage the curve does not own (a reader's room) into storage
    // of its own.
    void OwnKeys()
    {
        if (!m_Curve.OwnsData())
            m_Curve = KeyArray(m_Curve);
    }

    int GetKeyCount() const { return static_cast<int>(m_Curve.Size()); }
    const KeyframeType& GetKey(int index) const { return m_Curve[static_cast<uint32_t>(index)]; }
    const KeyArray& GetKeys() const { return m_Curve; }
    int GetPreInfinity() const { return m_PreInfinity; }
    int GetPostInfinity() const { return m_PostInfinity; }
    void SetPreInfinity(int mode)
    {
        m_PreInfinity = mode;
        ResetCache();
    }
    void SetPostInfinity(int mode)
    {
        m_PostInfinity = mode;
        ResetCache();
    }
    const Cache& GetCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

    static constexpr int kVersion = 2;
    static const char* GetTypeString() { return "AnimationCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Keys are read as one raw block (a key is plain floats, stored as it lies in
        // memory), so an infinite slope comes back bit for bit.
        transfer.SetVersion(kVersion);
        transfer.Transfer(m_Curve, "m_Curve", 1);
        transfer.Transfer(m_PreInfinity, "m_PreInfinity", 1);
        transfer.Transfer(m_PostInfinity, "m_PostInfinity", 1);
        // New keys: the caches describe the old ones.
        if constexpr (TransferFunction::IsReading())
            ResetCache();
    }

    // The cached cubic at the time.
    static T EvaluateCache(const Cache& cache, float t)
    {
        using C = curve_detail::Components<T>;
        float x = t - cache.time;
        T result;
        float* r = C::Of(result);
        const float* a = C::Of(cache.a);
        const float* b = C::Of(cache.b);
        const float* c = C::Of(cache.c);
        const float* d = C::Of(cache.d);
        for (int i = 0; i < C::kCount; ++i)
            r[i] = d[i] + x * (c[i] + x * (b[i] + x * a[i]));
        return result;
    }

private:
    T EvaluateMiss(float t);
    T EvaluateClampedMiss(float t);
    void HoldCache(Cache& cache, float start, float end, const T& value);

    Cache m_Cache;
    Cache m_ClampCache;
    KeyArray m_Curve;
    int m_PreInfinity;
    int m_PostInfinity;
};

// Inline: curves are made by the hundred when a clip is read.
template <class T>
inline AnimationCurveTpl<T>::AnimationCurveTpl()
    : m_Cache(), m_ClampCache(), m_Curve(kMemDynamicArray), m_PreInfinity(kCurveWrapClamp),
      m_PostInfinity(kCurveWrapClamp)
{
    m_Cache.timeEnd = 0.0f;
    m_ClampCache.timeEnd = 0.0f;
    ResetCache();
}

using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVec3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuat = AnimationCurveTpl<Quaternionf>;

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
