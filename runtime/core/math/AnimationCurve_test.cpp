/*
 * Compares evaluated curves with values known in closed form and inspects the caches to tell
 * whether a result was computed, reused or discarded. The helpers build curves with fresh caches,
 * and the unit ease lets results outside the keys be stated as the ease at a folded time. Within a
 * test the cache carries over from one evaluation to the next, so the order of the calls is often
 * part of what is being checked.
 */
#include "runtime/core/math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();

// Setting the modes resets both caches, so the returned curve has nothing cached yet.
AnimationCurve MakeCurve(std::vector<Keyframe> keys, int pre = kCurveWrapClamp, int post = kCurveWrapClamp)
{
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    curve.SetPreInfinity(pre);
    curve.SetPostInfinity(post);
    return curve;
}

// Keys (0, 0) and (1, 1) with flat slopes: v(t) = 3t² − 2t³ inside.
AnimationCurve UnitEase(int pre, int post)
{
    // The two-argument key constructor zeroes both slopes, which gives the flat ends.
    return MakeCurve({Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)}, pre, post);
}

// Ease(0.25) is 0.15625 and Ease(0.75) is 0.84375; the two add up to 1 by symmetry, so a time
// folded the wrong way is noticed.
float Ease(float t)
{
    return 3.0f * t * t - 2.0f * t * t * t;
}
}

TEST(AnimationCurveTest, EmptyAndSingleKeyCurves)
{
    AnimationCurve empty;
    EXPECT_EQ(empty.GetPreInfinity(), kCurveWrapClamp);
    EXPECT_EQ(empty.GetPostInfinity(), kCurveWrapClamp);
    for (float t : {-5.0f, 0.0f, 3.0f})
        EXPECT_EQ(empty.Evaluate(t), 0.0f);
    EXPECT_EQ(empty.EvaluateClamped(1.0f), 0.0f);
    EXPECT_EQ(empty.GetTimeRange().first, kInf);
    EXPECT_EQ(empty.GetTimeRange().second, -kInf);

    // Neither mode is clamp, which shows that a single key answers before the modes matter.
    AnimationCurve single = MakeCurve({Keyframe(2.0f, 7.5f)}, kCurveWrapRepeat, kCurveWrapPingPong);
    for (float t : {-100.0f, 2.0f, 2.5f, 1000.0f})
        EXPECT_EQ(single.Evaluate(t), 7.5f);
    EXPECT_EQ(single.GetCache().time, kInf); // never filled
    // On the key itself the search returns index 0 for both sides; the later time below fills a
    // hold instead.
    EXPECT_EQ(single.EvaluateClamped(2.0f), 7.5f);
    EXPECT_EQ(single.EvaluateClamped(9.0f), 7.5f);
}

TEST(AnimationCurveTest, CubicSegment)
{
    AnimationCurve curve = UnitEase(kCurveWrapClamp, kCurveWrapClamp);
    EXPECT_EQ(curve.Evaluate(0.5f), 0.5f);
    // A reference into the curve, so it shows whatever the latest evaluation stored.
    const CurveSegmentCache<float>& cache = curve.GetCache();
    EXPECT_EQ(cache.a, -2.0f);
    EXPECT_EQ(cache.b, 3.0f);
    EXPECT_EQ(cache.c, 0.0f);
    EXPECT_EQ(cache.d, 0.0f);
    EXPECT_EQ(cache.time, 0.0f);
    EXPECT_EQ(cache.timeEnd, 1.0f);
    // Served from the segment stored by the first call. Quarters and their small powers are exact
    // in binary, so exact equality can be asked for.
    EXPECT_EQ(curve.Evaluate(0.25f), Ease(0.25f));
    EXPECT_EQ(curve.Evaluate(0.0f), 0.0f);

    // Slopes: v(t) = t on a straight segment, across three segments with the search hint moving.
    AnimationCurve line;
    std::vector<Keyframe> keys;
    for (int i = 0; i <= 8; ++i)
    {
        Keyframe k(static_cast<float>(i), static_cast<float>(i));
        // With both slopes equal to the rise per unit of time, the cubic and square terms cancel
        // and a straight line remains.
        k.inSlope = k.outSlope = 1.0f;
        keys.push_back(k);
    }
    line.Assign(keys.data(), keys.data() + keys.size());
    // The order exercises each way of searching. 1.5 is found by looking ahead from the hint, and
    // 0.1 on the third step back from key 2. 4.25, 7.75, 2.5 and 6 lie out of reach of the hint
    // and need the binary search.
    for (float t : {0.5f, 1.5f, 4.25f, 7.75f, 2.5f, 0.1f, 6.0f})
        EXPECT_FLOAT_EQ(line.Evaluate(t), t) << t;
}

TEST(AnimationCurveTest, WrapModesOutsideTheKeys)
{
    struct Case
    {
        const char* name;
        int pre, post;
        float time;
        float expected;
    };
    // The cases at the last key differ on purpose: repeat has already started again at 0, while
    // ping-pong has just reached 1. For 2.25 ping-pong removes one full period of 2, leaving 0.25
    // on the way forward. Mode 7 takes the uncached path and is folded like repeat.
    const Case cases[] = {
        {"clamp after", kCurveWrapClamp, kCurveWrapClamp, 3.0f, 1.0f},
        {"clamp at last", kCurveWrapClamp, kCurveWrapClamp, 1.0f, 1.0f},
        {"clamp before", kCurveWrapClamp, kCurveWrapClamp, -2.0f, 0.0f},
        {"repeat at last", kCurveWrapClamp, kCurveWrapRepeat, 1.0f, 0.0f},
        {"repeat after", kCurveWrapClamp, kCurveWrapRepeat, 1.25f, Ease(0.25f)},
        {"repeat far after", kCurveWrapClamp, kCurveWrapRepeat, 7.75f, Ease(0.75f)},
        {"repeat before", kCurveWrapRepeat, kCurveWrapClamp, -0.25f, Ease(0.75f)},
        {"ping-pong after", kCurveWrapPingPong, kCurveWrapPingPong, 1.25f, Ease(0.75f)},
        {"ping-pong second period", kCurveWrapPingPong, kCurveWrapPingPong, 2.25f, Ease(0.25f)},
        {"ping-pong before", kCurveWrapPingPong, kCurveWrapPingPong, -0.25f, Ease(0.25f)},
        {"ping-pong at last", kCurveWrapPingPong, kCurveWrapPingPong, 1.0f, 1.0f},
        {"unknown mode repeats", 7, 7, 1.25f, Ease(0.25f)},
        {"inside", kCurveWrapPingPong, kCurveWrapRepeat, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new curve for each case keeps a cached segment from answering the next one.
        AnimationCurve curve = UnitEase(c.pre, c.post);
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-6f);
        // A second evaluation (from the cache where one was filled) gives the same.
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-6f);
        // The clamped evaluation ignores the modes.
        float clamped = c.time <= 0.0f ? 0.0f : c.time >= 1.0f ? 1.0f : Ease(c.time);
        EXPECT_NEAR(curve.EvaluateClamped(c.time), clamped, 1e-6f);
    }
}

TEST(AnimationCurveTest, CachesCoverTheirIntervals)
{
    // Before the keys with clamp: the cache holds [t − 1000, first).
    AnimationCurve curve = MakeCurve({Keyframe(10.0f, 4.0f), Keyframe(11.0f, 6.0f)});
    EXPECT_EQ(curve.Evaluate(5.0f), 4.0f);
    EXPECT_EQ(curve.GetCache().time, 5.0f - 1000.0f);
    EXPECT_EQ(curve.GetCache().timeEnd, 10.0f);
    // −989 lies inside the stored [−995, 10). A miss would have moved the start to −1989, so the
    // unchanged start below proves a hit.
    EXPECT_EQ(curve.Evaluate(10.0f - 999.0f), 4.0f);
    EXPECT_EQ(curve.GetCache().time, 5.0f - 1000.0f); // answered from the cache

    // After the keys: [last, +infinity).
    EXPECT_EQ(curve.Evaluate(50.0f), 6.0f);
    EXPECT_EQ(curve.GetCache().time, 11.0f);
    EXPECT_EQ(curve.GetCache().timeEnd, kInf);

    // Repeat moves the segment into the current period.
    AnimationCurve loop = UnitEase(kCurveWrapClamp, kCurveWrapRepeat);
    // 5.25 wraps to 0.25 with an offset of 5, which moves the segment [0, 1) to [5, 6).
    EXPECT_NEAR(loop.Evaluate(5.25f), Ease(0.25f), 1e-6f);
    EXPECT_EQ(loop.GetCache().time, 5.0f);
    EXPECT_EQ(loop.GetCache().timeEnd, 6.0f);

    // The two caches do not evict each other.
    AnimationCurve both = UnitEase(kCurveWrapClamp, kCurveWrapClamp);
    // The first call stores the segment starting at 0, the second the hold starting at 1, each in
    // its own cache.
    both.Evaluate(0.5f);
    both.EvaluateClamped(5.0f);
    EXPECT_EQ(both.GetCache().time, 0.0f);
    EXPECT_EQ(both.GetClampCache().time, 1.0f);
    EXPECT_EQ(both.EvaluateClamped(1.0f), 1.0f); // exactly the last key

    // Changing the keys or the modes invalidates both.
    both.SetPostInfinity(kCurveWrapRepeat);
    EXPECT_EQ(both.GetCache().time, kInf);
    EXPECT_EQ(both.GetClampCache().time, kInf);
}

TEST(AnimationCurveTest, SteppedAndDegenerateSegments)
{
    Keyframe first(0.0f, 2.0f);
    first.outSlope = kInf;
    AnimationCurve stepped = MakeCurve({first, Keyframe(1.0f, 5.0f)});
    for (float t : {0.0f, 0.5f, 0.999f})
        EXPECT_EQ(stepped.Evaluate(t), 2.0f) << t;
    // The step ends at the right key: this time is past the segment and gets the last value.
    EXPECT_EQ(stepped.Evaluate(1.0f), 5.0f);

    // Stepped also on the uncached (ping-pong) path.
    AnimationCurve steppedPingPong = MakeCurve({first, Keyframe(1.0f, 5.0f)}, kCurveWrapPingPong, kCurveWrapPingPong);
    // 1.5 folds back to 0.5, inside the stepped segment.
    EXPECT_EQ(steppedPingPong.Evaluate(1.5f), 2.0f);

    // Negative infinity is no step marker.
    Keyframe negative(0.0f, 2.0f);
    negative.outSlope = -kInf;
    AnimationCurve notStepped = MakeCurve({negative, Keyframe(1.0f, 5.0f)});
    // Opposite infinities meet in the cubic and give NaN, which differs from any number, so the
    // check can only rule out the held value.
    EXPECT_NE(notStepped.Evaluate(0.5f), 2.0f);

    // A segment narrower than 0.0001 is built with that width: finite coefficients.
    AnimationCurve narrow = MakeCurve({Keyframe(0.0f, 0.0f), Keyframe(0.00005f, 1.0f), Keyframe(1.0f, 1.0f)});
    float v = narrow.Evaluate(0.00002f);
    EXPECT_TRUE(std::isfinite(v));
    // Calling the builder directly on a separate cache exposes the coefficients of the chosen pair
    // of keys.
    CurveSegmentCache<float> cache{};
    narrow.BuildSegmentCache(cache, 0, 1, 0.0f);
    // The rise is 1 and the slopes are flat, so b is 3 divided by the squared width. The real
    // width of 0.00005 would make it four times as large.
    EXPECT_EQ(cache.b, 3.0f / (0.0001f * 0.0001f));

    // All keys at one time: the zero-width segment gives the left key, outside too.
    for (int mode : {kCurveWrapPingPong, kCurveWrapRepeat, kCurveWrapClamp})
    {
        SCOPED_TRACE(mode);
        AnimationCurve pinned = MakeCurve({Keyframe(1.0f, 5.0f), Keyframe(1.0f, 7.0f)}, mode, mode);
        // Clamp holds the last key, which is 7 because equal times keep their order. The other
        // modes fold to the shared time and take the left key, 5.
        float expectedAfter = mode == kCurveWrapClamp ? 7.0f : 5.0f;
        EXPECT_EQ(pinned.Evaluate(3.0f), expectedAfter);
        EXPECT_EQ(pinned.Evaluate(-3.0f), 5.0f);
    }

    // A NaN time gives NaN, without touching memory it should not.
    AnimationCurve curve = UnitEase(kCurveWrapRepeat, kCurveWrapPingPong);
    EXPECT_TRUE(std::isnan(curve.Evaluate(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(curve.EvaluateClamped(std::numeric_limits<float>::quiet_NaN())));
}

TEST(AnimationCurveTest, EditingKeys)
{
    AnimationCurve curve = UnitEase(kCurveWrapClamp, kCurveWrapClamp);
    curve.Evaluate(0.5f);
    EXPECT_EQ(curve.InsertKey(Keyframe(0.5f, 3.0f)), 1);
    EXPECT_EQ(curve.InsertKey(Keyframe(-1.0f, 3.0f)), 0);
    // The keys are now at −1, 0, 0.5, 1 and 9, so the latest one lands at index 4.
    EXPECT_EQ(curve.InsertKey(Keyframe(9.0f, 3.0f)), 4);
    ASSERT_EQ(curve.GetKeyCount(), 5);
    // Refills the cache; otherwise the reset by the refused insertion could not be seen.
    curve.Evaluate(0.25f);
    EXPECT_EQ(curve.InsertKey(Keyframe(0.5f, 4.0f)), -1);
    EXPECT_EQ(curve.GetKeyCount(), 5);
    EXPECT_EQ(curve.GetKey(2).value, 3.0f);
    EXPECT_EQ(curve.GetCache().time, kInf); // reset even when refused
    // Strictly increasing, since insertion refuses a time already present.
    for (int i = 1; i < curve.GetKeyCount(); ++i)
        EXPECT_LT(curve.GetKey(i - 1).time, curve.GetKey(i).time);

    Keyframe a(0.0f, 0.0f), b(1.0f, 1.0f);
    a.inSlope = a.outSlope = b.inSlope = b.outSlope = 1.0f;
    AnimationCurve scaled = MakeCurve({a, b});
    scaled.Evaluate(0.5f);
    // Times 0 and 1 become 0 and 2 and slopes of 1 become 0.5, so the line now passes through 0.5
    // at time 1.
    scaled.ScaleTime(2.0f);
    EXPECT_EQ(scaled.GetKey(0).time, 0.0f);
    EXPECT_EQ(scaled.GetKey(1).time, 2.0f);
    EXPECT_EQ(scaled.GetKey(1).inSlope, 0.5f);
    EXPECT_EQ(scaled.GetKey(0).outSlope, 0.5f);
    EXPECT_EQ(scaled.GetCache().time, kInf);
    EXPECT_FLOAT_EQ(scaled.Evaluate(1.0f), 0.5f);
}

TEST(AnimationCurveTest, VectorAndQuaternionCurves)
{
    AnimationCurveQuat rotation;
    KeyframeTpl<Quaternionf> keys[2] = {KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)),
                                        KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0, 0, 1, 0))};
    rotation.Assign(keys, keys + 2);
    // The components are blended separately, so a caller needing a unit rotation must normalise
    // the result itself.
    EXPECT_EQ(rotation.EvaluateClamped(0.5f), Quaternionf(0.0f, 0.0f, 0.5f, 0.5f)); // not normalised

    // One stepped component holds the whole quaternion.
    keys[0].outSlope.y = kInf;
    // The curve keeps its own copy of the keys, so the changed slope has to be assigned again.
    rotation.Assign(keys, keys + 2);
    EXPECT_EQ(rotation.EvaluateClamped(0.5f), Quaternionf(0, 0, 0, 1));

    // Vector curves hold per component.
    KeyframeTpl<Vector3f> v[2] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 0, 0)),
                                  KeyframeTpl<Vector3f>(2.0f, Vector3f(2, 4, 6))};
    v[0].outSlope.y = kInf;
    AnimationCurveVec3 position;
    position.Assign(v, v + 2);
    Vector3f mid = position.EvaluateClamped(1.0f);
    // At the midpoint x and z are halfway, 1 and 3, while the stepped y stays at 0.
    EXPECT_EQ(mid, Vector3f(1.0f, 0.0f, 3.0f));
    EXPECT_EQ(position.EvaluateClamped(2.0f), Vector3f(2, 4, 6));
    EXPECT_EQ(position.EvaluateClamped(-1.0f), Vector3f(0, 0, 0));
    EXPECT_EQ(position.GetTimeRange(), std::make_pair(0.0f, 2.0f));
}

// Keys are put in time order as a stable sort does (equal times keep their order), with
// or without keys already in order and whatever a NaN time does to the order.
TEST(AnimationCurveTest, AssignedKeysEndInTheOrderOfAStableSort)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::vector<float> times;
    };
    // NaN compares false both ways, so the times 1, NaN, 0 pass a check of neighbouring pairs
    // although 0 comes after 1. These lists therefore also cover the path where the sort must run
    // without that check asking for it.
    const std::vector<Case> cases = {
        {"in order", {0, 1, 2, 3}},
        {"reversed", {3, 2, 1, 0}},
        {"equal times", {1, 0, 1, 0, 1}},
        {"a NaN before a smaller time", {1, nan, 0}},
        {"NaNs among many", {5, nan, 4, 3, nan, 2, 1, 0, 9, 8, 7, nan, 6, 5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Keyframe> keys;
        // The value records the original position. It tells keys with equal times apart and can be
        // compared even where the time is NaN.
        for (size_t i = 0; i < c.times.size(); ++i)
            keys.emplace_back(c.times[i], static_cast<float>(i));
        std::vector<Keyframe> expected = keys;
        // Uses the same algorithm and the same comparison as the curve, because with NaN times no
        // sorted order is defined to check against.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
        const AnimationCurve curve = MakeCurve(keys);
        ASSERT_EQ(curve.GetKeyCount(), static_cast<int>(expected.size()));
        for (int i = 0; i < curve.GetKeyCount(); ++i)
            EXPECT_EQ(curve.GetKey(i).value, expected[static_cast<size_t>(i)].value) << i;
    }
}
