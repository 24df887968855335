/*
 * Answers curve lookups by converting the segment around a time into cubic coefficients, which are
 * reused while later times stay inside that segment. A miss in either cache searches for the
 * segment, or sets up a constant stretch beyond the keys, and then evaluates what it just stored.
 * Outside the keys, modes other than repeat and clamp fold the time and blend the keys directly,
 * leaving the cache untouched. The searches depend on keys sorted by time, and the caches copy key
 * data, so an edit must keep the order and reset both caches.
 */
#include "runtime/core/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
// Compared with == when it marks a stepped slope, so negative infinity does not count as a step.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Narrowest segment width of the cached path (0x38D1B717), so that two keys at one time never divide by zero.
constexpr float kMinSegmentWidth = 0.0001f;
// Clamped times before the first key are cached over [t − 1000, first).
constexpr float kHoldBeforeSpan = 1000.0f;
}

template <class T>
std::pair<float, float> AnimationCurveTpl<T>::GetTimeRange() const
{
    // The inverted pair leaves the other range unchanged when two ranges are merged by minimum and
    // maximum.
    if (m_Curve.Empty())
        return {kInfinity, -kInfinity};
    return {m_Curve[0].time, m_Curve.Back().time};
}

template <class T>
void AnimationCurveTpl<T>::FindSegment(const Cache& cache, float t, int& lhs, int& rhs) const
{
    const KeyframeType* keys = m_Curve.Data();
    const int n = static_cast<int>(m_Curve.Size());
    int i = cache.index;
    if (i >= n)
        i = -1; // a hint left from other keys is no hint

    if (i != -1)
    {
        if (keys[i].time < t)
        {
            // Look at most three keys ahead.
            for (int k = 0; k < 3; ++k)
            {
                // Scanning upwards, the first later key proves that its predecessor is at or
                // before t. With keys at 0, 1, 2, 3, 4, hint 0 and t = 2.5, the scan stops at c =
                // 3 and returns 2 and 3.
                int c = i + k + 1;
                if (c < n && keys[c].time > t)
                {
                    lhs = i + k;
                    rhs = c;
                    return;
                }
            }
        }
        else
        {
            // At most three keys back (a NaN time comes here too).
            for (int k = 0; k < 3; ++k)
            {
                if (i >= 0 && keys[i].time <= t)
                {
                    lhs = i;
                    // At the last key both indices are the same, which gives a segment of zero
                    // width.
                    rhs = std::min(i + 1, n - 1);
                    return;
                }
                --i;
            }
        }
    }

    // The first key later than t.
    const KeyframeType* upper =
        std::upper_bound(keys, keys + n, t, [](float time, const KeyframeType& key) { return time < key.time; });
    // With keys at 0, 1, 2 and t = 1, u is 2 and the pair is 1, 2. At t = 2, u is 3 and both
    // indices become 2. A NaN time also ends with both on the last key, so the indices stay in
    // range.
    int u = static_cast<int>(upper - keys);
    lhs = std::max(u - 1, 0); // callers search at or after the first key
    rhs = std::min(u, n - 1);
}

template <class T>
void AnimationCurveTpl<T>::BuildSegmentCache(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    using C = curve_detail::Components<T>;
    const KeyframeType& left = m_Curve[static_cast<uint32_t>(lhs)];
    const KeyframeType& right = m_Curve[static_cast<uint32_t>(rhs)];
    // Only the interval moves. The coefficients depend on differences between the keys, so a
    // repeated period can share them.
    cache.time = left.time + timeOffset;
    cache.timeEnd = right.time + timeOffset;
    cache.index = lhs;

    float dx = std::max(right.time - left.time, kMinSegmentWidth);
    float dx2 = dx * dx;
    const float* leftValue = C::Of(left.value);
    const float* leftOut = C::Of(left.outSlope);
    const float* rightValue = C::Of(right.value);
    const float* rightIn = C::Of(right.inSlope);
    float* a = C::Of(cache.a);
    float* b = C::Of(cache.b);
    float* c = C::Of(cache.c);
    float* d = C::Of(cache.d);

    bool holdAll = false;
    if constexpr (C::kHoldWhole)
    {
        // Holding one component while the others move would mix two rotations, so one stepped
        // component holds the whole quaternion.
        for (int i = 0; i < C::kCount; ++i)
            if (leftOut[i] == kInfinity || rightIn[i] == kInfinity)
                holdAll = true;
    }
    for (int i = 0; i < C::kCount; ++i)
    {
        if (holdAll || leftOut[i] == kInfinity || rightIn[i] == kInfinity)
        {
            // An infinite slope in the formulas below would make the coefficients infinite or NaN,
            // so a step is stored as a constant.
            a[i] = 0.0f;
            b[i] = 0.0f;
            c[i] = 0.0f;
            d[i] = leftValue[i];
            continue;
        }
        // Slopes are per unit of time; multiplied by the width they become changes across the
        // segment. For width 2, flat slopes and a rise of 4, a = −1 and b = 3, and at x = 2 the
        // cubic gives 12 − 8 = 4.
        float m1 = leftOut[i] * dx;
        float m2 = rightIn[i] * dx;
        float dv = rightValue[i] - leftValue[i];
        a[i] = ((m1 + m2 - 2.0f * dv) / dx2) / dx;
        b[i] = (3.0f * dv - 2.0f * m1 - m2) / dx2;
        c[i] = leftOut[i];
        d[i] = leftValue[i];
    }
}

// Leaves the index alone, so the next search still starts from the last segment found.
template <class T>
void AnimationCurveTpl<T>::HoldCache(Cache& cache, float start, float end, const T& value)
{
    cache.time = start;
    cache.timeEnd = end;
    cache.a = T();
    cache.b = T();
    cache.c = T();
    cache.d = value;
}

template <class T>
T AnimationCurveTpl<T>::EvaluateMiss(float t)
{
    const int n = static_cast<int>(m_Curve.Size());
    if (n == 0)
        return T();
    // Returned before the wrap modes are looked at, and without filling the cache.
    if (n == 1)
        return m_Curve[0].value;

    const float first = m_Curve[0].time;
    const float last = m_Curve.Back().time;
    bool repeat = false;
    // The last key belongs here because cached segments exclude their end. Under repeat, t = last
    // therefore already gives the first key's value.
    if (t >= last)
    {
        if (m_PostInfinity == kCurveWrapRepeat)
            repeat = true;
        else if (m_PostInfinity == kCurveWrapClamp)
            HoldCache(m_Cache, last, kInfinity, m_Curve.Back().value);
        else
            return EvaluateUncached(t);
    }
    else if (t < first)
    {
        if (m_PreInfinity == kCurveWrapRepeat)
            repeat = true;
        else if (m_PreInfinity == kCurveWrapClamp)
            HoldCache(m_Cache, t - kHoldBeforeSpan, first, m_Curve[0].value);
        else
            return EvaluateUncached(t);
    }
    else
    {
        // A NaN time fails both comparisons above and also lands here.
        int lhs, rhs;
        FindSegment(m_Cache, t, lhs, rhs);
        BuildSegmentCache(m_Cache, lhs, rhs, 0.0f);
    }

    if (repeat)
    {
        // The segment of the wrapped time, moved into t's period.
        float range = last - first;
        float wrapped = first;
        // Floor, not truncation, keeps times before the first key in range. With keys from 0 to 1,
        // t = −0.25 wraps to 0.75, and the offset of −1 places the segment one period earlier.
        if (range != 0.0f)
            wrapped = first + ((t - first) - range * std::floor((t - first) / range));
        int lhs, rhs;
        FindSegment(m_Cache, wrapped, lhs, rhs);
        BuildSegmentCache(m_Cache, lhs, rhs, t - wrapped);
    }
    return EvaluateCache(m_Cache, t);
}

template <class T>
T AnimationCurveTpl<T>::EvaluateClampedMiss(float t)
{
    const int n = static_cast<int>(m_Curve.Size());
    if (n == 0)
        return T();
    const float first = m_Curve[0].time;
    const float last = m_Curve.Back().time;
    // Strictly later, unlike EvaluateMiss. At the last of distinct key times the search returns
    // that key on both sides, and x = 0 yields its value.
    if (t > last)
        HoldCache(m_ClampCache, last, kInfinity, m_Curve.Back().value);
    else if (t < first)
        HoldCache(m_ClampCache, t - kHoldBeforeSpan, first, m_Curve[0].value);
    else
    {
        int lhs, rhs;
        FindSegment(m_ClampCache, t, lhs, rhs);
        BuildSegmentCache(m_ClampCache, lhs, rhs, 0.0f);
    }
    return EvaluateCache(m_ClampCache, t);
}

template <class T>
T AnimationCurveTpl<T>::EvaluateUncached(float t) const
{
    using C = curve_detail::Components<T>;
    const int n = static_cast<int>(m_Curve.Size());
    if (n == 0)
        return T();
    if (n == 1)
        return m_Curve[0].value;

    float wrapped = WrapTimeIntoRange(t);
    int lhs, rhs;
    // The wrapped cache only lends its hint here, which is why this method can be const.
    FindSegment(m_Cache, wrapped, lhs, rhs);
    const KeyframeType& left = m_Curve[static_cast<uint32_t>(lhs)];
    const KeyframeType& right = m_Curve[static_cast<uint32_t>(rhs)];
    // The width is not widened here as it is for the cache. At zero width s stays 0, so h00 is 1
    // and the left key's value results.
    float dx = right.time - left.time;
    float s = 0.0f;
    if (dx != 0.0f)
        s = (wrapped - left.time) / dx;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = 3.0f * s2 - 2.0f * s3;
    float h11 = s3 - s2;

    const float* leftValue = C::Of(left.value);
    const float* leftOut = C::Of(left.outSlope);
    const float* rightValue = C::Of(right.value);
    const float* rightIn = C::Of(right.inSlope);
    bool holdAll = false;
    if constexpr (C::kHoldWhole)
    {
        for (int i = 0; i < C::kCount; ++i)
            if (leftOut[i] == kInfinity || rightIn[i] == kInfinity)
                holdAll = true;
    }
    T result;
    float* r = C::Of(result);
    for (int i = 0; i < C::kCount; ++i)
    {
        if (holdAll || leftOut[i] == kInfinity || rightIn[i] == kInfinity)
        {
            r[i] = leftValue[i];
            continue;
        }
        // Skipping the product at zero width matters for a slope of negative infinity, since
        // infinity times zero is NaN.
        float m1 = dx != 0.0f ? leftOut[i] * dx : 0.0f;
        float m2 = dx != 0.0f ? rightIn[i] * dx : 0.0f;
        r[i] = h00 * leftValue[i] + h10 * m1 + h01 * rightValue[i] + h11 * m2;
    }
    return result;
}

template <class T>
float AnimationCurveTpl<T>::WrapTimeIntoRange(float t) const
{
    if (m_Curve.Empty())
        return t;
    const float first = m_Curve[0].time;
    const float last = m_Curve.Back().time;
    int mode;
    // Both ends count as inside, so ping-pong at exactly the last key returns the last time
    // unchanged.
    if (t < first)
    {
        mode = m_PreInfinity;
        if (mode == kCurveWrapClamp)
            return first;
    }
    else if (t > last)
    {
        mode = m_PostInfinity;
        if (mode == kCurveWrapClamp)
            return last;
    }
    else
        return t;

    float range = last - first;
    if (range == 0.0f)
        return first; // all keys at one time: nothing to fold over
    float x = t - first;
    if (mode == kCurveWrapPingPong)
    {
        // A period is once forward and once back. With keys from 0 to 1, x = 1.25 gives 1 − |1.25
        // − 1| = 0.75, and x = −0.25 first becomes 1.75 and then gives 0.25.
        float twice = 2.0f * range;
        return first + (range - std::fabs(x - twice * std::floor(x / twice) - range));
    }
    // Repeat and unrecognised mode values both end here.
    return first + (x - range * std::floor(x / range));
}

template <class T>
int AnimationCurveTpl<T>::InsertKey(const KeyframeType& key)
{
    ResetCache();
    KeyframeType* position = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                                              [](const KeyframeType& k, float time) { return k.time < time; });
    if (position != m_Curve.end() && position->time == key.time)
        return -1;
    // Taken before the insertion, which may move the storage that position points into.
    int index = static_cast<int>(position - m_Curve.begin());
    m_Curve.InsertRange(position, &key, &key + 1);
    return index;
}

template <class T>
void AnimationCurveTpl<T>::ScaleTime(float factor)
{
    using C = curve_detail::Components<T>;
    // The factor must be positive: a negative one would reverse the key order and turn a +infinity
    // step marker into −infinity. Doubling the times halves a slope of 1 to 0.5, so the curve
    // keeps its shape.
    for (KeyframeType& key : m_Curve)
    {
        key.time *= factor;
        float* in = C::Of(key.inSlope);
        float* out = C::Of(key.outSlope);
        for (int i = 0; i < C::kCount; ++i)
        {
            in[i] /= factor;
            out[i] /= factor;
        }
    }
    ResetCache();
}

template <class T>
void AnimationCurveTpl<T>::Assign(const KeyframeType* first, const KeyframeType* last)
{
    m_Curve.Assign(first, last);
    const auto earlier = [](const KeyframeType& a, const KeyframeType& b) { return a.time < b.time; };
    // Keys mostly arrive in order: the sort (and its buffer) only when they are not. With
    // a NaN time the order is no ordering and the sort may still move keys, so it runs.
    const bool anyNaN = std::any_of(m_Curve.begin(), m_Curve.end(),
                                    [](const KeyframeType& k) { return std::isnan(k.time); });
    if (anyNaN || !std::is_sorted(m_Curve.begin(), m_Curve.end(), earlier))
        std::stable_sort(m_Curve.begin(), m_Curve.end(), earlier);
    ResetCache();
}

// The member bodies live in this source file, so a further value type needs its own instantiation
// here.
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
