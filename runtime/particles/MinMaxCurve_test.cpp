/*
 * Checks the numeric core of particles: random draws, curves and their fast and segmented forms,
 * integer gradients, and the particle arrays. Curve tests build keys with Key and MakeCurve, then
 * compare a form's result with the keyed path, with the coefficients or with a value worked out by
 * hand. Storage tests use Fill to give each particle values that depend on its index, so that a
 * copy can be traced to its source. Exact comparison is used where the arithmetic must agree to
 * the bit, and EXPECT_NEAR where rounding may differ.
 */
#include "runtime/core/math/Random.h"
#include "runtime/particles/MinMaxCurve.h"
#include "runtime/particles/ParticleStorage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
AnimationCurve MakeCurve(std::vector<Keyframe> keys)
{
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    return curve;
}

// Slopes default to 0, so a curve made from bare keys eases flat into and out of each key instead
// of running straight between them.
Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

TEST(RandomGenerator, SeedsAndDrawsAsXorshift128)
{
    RandomGenerator zero(0);
    EXPECT_EQ(zero.x, 0u);
    EXPECT_EQ(zero.y, 1u);
    EXPECT_EQ(zero.z, 0x6C078966u);
    EXPECT_EQ(zero.w, 0x714ACB3Fu);
    // The largest 23-bit value maps to exactly 1; bits 15-22 form the byte.
    EXPECT_EQ(RandomGenerator::ToFloat(0x7FFFFFu), 1.0f);
    // Just the low 23 bits count: the nine bits set here lie above them, so the float is 0.
    EXPECT_EQ(RandomGenerator::ToFloat(0xFF800000u), 0.0f);
    EXPECT_EQ(RandomGenerator::ToByte(0x7F8000u), 0xFFu);
    // The stateless per-particle value is the first draw of a fresh generator.
    RandomGenerator fresh(1234u + 0x96AA4DE3u);
    EXPECT_EQ(RandomFloatForSeed(1234u, 0x96AA4DE3u), fresh.GetFloat());
}

TEST(MinMaxCurve, TwoKeyCurveEvaluatesAlikeThroughTheFastFormAndTheKeys)
{
    MinMaxCurve curve;
    curve.minMaxState = kMinMaxCurve;
    curve.scalar = 2.0f;
    curve.maxCurve = MakeCurve({Key(0, 0, 0, 3), Key(1, 1, -1, 0)});
    ASSERT_TRUE(curve.BuildPolynomials(curve.scalar, curve.minMaxState));
    for (int i = 0; i <= 20; ++i)
    {
        const float t = i / 20.0f;
        // BuildPolynomials does not set the flag, so it is switched by hand. The forms remain
        // built in both passes, and the two results differ by the path taken and not by the data.
        // The scale of 2 is already baked into the fast form.
        curve.polynomialReady = true;
        const float fast = curve.Evaluate(t, 0.5f);
        curve.polynomialReady = false;
        EXPECT_NEAR(fast, curve.Evaluate(t, 0.5f), 1e-5f) << t;
    }
}

TEST(MinMaxCurve, TheMiddleKeyBelongsToTheFirstSegment)
{
    SplitCubicCurve form;
    ASSERT_TRUE(BuildSplitCubic(MakeCurve({Key(0, 0, 0, 4), Key(0.3f, 1, 2, -5), Key(1, 0, 1, 1)}), 1.0f, form));
    EXPECT_EQ(form.split, 0.3f);
    const float t0 = 0.3f;
    // Both segments pass through value 1 at the split, so a tolerance would hide a wrong choice.
    // Exact equality with the first polynomial pins the strict t > split test in Evaluate.
    EXPECT_EQ(form.Evaluate(t0), ((form.a0 * t0 + form.b0) * t0 + form.c0) * t0 + form.d0);
    const float u = 0.3001f - form.split;
    EXPECT_EQ(form.Evaluate(0.3001f), ((form.a1 * u + form.b1) * u + form.c1) * u + form.d1);
    // Guards the checks above: if both segments had the same leading coefficient, they would tell
    // less about which one was evaluated.
    EXPECT_NE(form.a0, form.a1);
}

TEST(MinMaxCurve, FastFormNeedsKeysOnZeroToOne)
{
    struct Case
    {
        std::vector<Keyframe> keys;
        // The tolerance at the ends is 1e-4: a first key at 0.00005 passes and one at 0.001 fails.
        // Four keys fail even from 0 to 1, since the form has two segments. With one key or none
        // there is no time condition.
        bool eligible;
    } cases[] = {
        {{Key(0.00005f, 1), Key(1, 2)}, true},
        {{Key(0.001f, 1), Key(1, 2)}, false},
        {{Key(0, 1), Key(0.99995f, 2)}, true},
        {{Key(0, 1), Key(0.5f, 2), Key(0.7f, 1), Key(1, 0)}, false},
        {{Key(0.4f, 3)}, true},
        {{}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPolynomialCurve(MakeCurve(c.keys)), c.eligible) << c.keys.size();
    // A curve that is not eligible leaves the form as it was.
    SplitCubicCurve form;
    // A marker value that a failed build must not overwrite.
    form.d0 = 7.0f;
    EXPECT_FALSE(BuildSplitCubic(MakeCurve({Key(0.001f, 1), Key(1, 2)}), 1.0f, form));
    EXPECT_EQ(form.d0, 7.0f);
}

TEST(MinMaxCurve, TwoConstantsIgnoreTime)
{
    MinMaxCurve curve;
    curve.minMaxState = kMinMaxTwoScalars;
    curve.scalar = 2.0f;
    curve.minCurve = MakeCurve({Key(0, 1), Key(1, 50)});
    curve.maxCurve = MakeCurve({Key(0, 3), Key(1, 90)});
    // Only the first key of each curve counts: the constants are 1 × 2 = 2 and 3 × 2 = 6, giving
    // 0.75 × 2 + 0.25 × 6 = 3 at both times. The second keys, 50 and 90, would show up at 0.9 if
    // time were used.
    EXPECT_EQ(curve.Evaluate(0.0f, 0.25f), 0.75f * 2.0f + 0.25f * 6.0f);
    EXPECT_EQ(curve.Evaluate(0.9f, 0.25f), 0.75f * 2.0f + 0.25f * 6.0f);
}

TEST(MinMaxCurve, IntegralRangesOfAFlatCurve)
{
    MinMaxCurve curve;
    curve.minMaxState = kMinMaxCurve;
    curve.maxCurve = MakeCurve({Key(0, 2), Key(1, 2)});
    // With the default scalar of 1 the curve is 2 throughout, so its integral 2t runs from 0 to 2
    // and its double integral t² from 0 to 1. No fast form is built beforehand.
    const auto once = curve.GetIntegralRange();
    EXPECT_NEAR(once.first, 0.0f, 1e-6f);
    EXPECT_NEAR(once.second, 2.0f, 1e-5f);
    const auto twice = curve.GetDoubleIntegralRange();
    EXPECT_NEAR(twice.first, 0.0f, 1e-6f);
    EXPECT_NEAR(twice.second, 1.0f, 1e-5f);
    // A curve falling below zero has a negative first integral through its root.
    curve.maxCurve = MakeCurve({Key(0, 1, -2, -2), Key(1, -1, -2, -2)});
    // The keys describe 1 − 2t, whose integral t − t² is 0 at both ends and peaks at 0.25 where
    // the curve crosses zero, t = 0.5. Looking at the ends alone would miss that maximum.
    const auto falling = curve.GetIntegralRange();
    EXPECT_NEAR(falling.second, 0.25f, 1e-4f);
    EXPECT_NEAR(falling.first, 0.0f, 1e-4f);
    EXPECT_EQ(curve.GetRange(), std::make_pair(-1.0f, 1.0f));
}

TEST(MinMaxCurve, SegmentedFormPadsWithConstants)
{
    SegmentedPolynomialCurve form;
    ASSERT_TRUE(form.Build(MakeCurve({Key(0.2f, 1), Key(0.8f, 3)}), 2.0f));
    // Two inner keys give three segments: a constant before 0.2, the cubic, and a constant after
    // 0.8. The last end lies past 1, so t = 1 still falls inside a segment.
    ASSERT_EQ(form.count, 3);
    EXPECT_EQ(form.ends[0], 0.2f);
    EXPECT_EQ(form.ends[1], 0.8f);
    EXPECT_EQ(form.ends[2], 1.01f);
    EXPECT_EQ(form.Evaluate(0.1f), 2.0f);
    EXPECT_EQ(form.Evaluate(0.9f), 6.0f);
    // The first integral carries its constants across segments.
    const SegmentedPolynomialCurve integral = form.IntegrateOnce();
    EXPECT_NEAR(integral.EvaluateIntegral(0.2f), 0.4f, 1e-5f);
    // The three areas add up to 4: 0.2 × 2 = 0.4, then 0.6 × 4 = 2.4 because the flat-ended cubic
    // from 2 to 6 averages 4, then 0.2 × 6 = 1.2.
    EXPECT_NEAR(integral.EvaluateIntegral(1.0f), 0.4f + 0.6f * 4.0f + 0.2f * 6.0f, 1e-4f);
}

TEST(MinMaxCurve, SegmentedFormTakesAtMostEightSegments)
{
    // Evenly spaced keys with rising values; count must be at least 2 because the spacing divides
    // by count − 1.
    auto keys = [](int count, float first, float last) {
        std::vector<Keyframe> k;
        for (int i = 0; i < count; ++i)
            k.push_back(Key(first + (last - first) * i / (count - 1), static_cast<float>(i)));
        return k;
    };
    struct Case
    {
        int count;
        float first, last;
        // Padding uses up segments too. Nine keys from 0 to 1 make 8, but eight keys from 0.1 to
        // 0.9 make 7 plus a constant at each end, which is 9 and too many.
        bool passes;
    } cases[] = {{9, 0, 1, true}, {10, 0, 1, false}, {8, 0.1f, 1, true}, {8, 0.1f, 0.9f, false}};
    for (const Case& c : cases)
    {
        MinMaxCurve curve;
        curve.minMaxState = kMinMaxCurve;
        curve.maxCurve = MakeCurve(keys(c.count, c.first, c.last));
        EXPECT_EQ(curve.CanUseSegmentedForm(), c.passes) << c.count << " " << c.first << " " << c.last;
        SegmentedPolynomialCurve form;
        // The eligibility check and the build must agree, or a caller that relied on the check
        // would be left with a form that was not built.
        EXPECT_EQ(form.Build(curve.maxCurve, 1.0f), c.passes);
    }
}

TEST(MinMaxCurve, CubicSolverFindsRealRoots)
{
    float roots[3];
    ASSERT_EQ(SolveCubic(1, -6, 11, -6, roots), 3); // (x − 1)(x − 2)(x − 3)
    std::vector<float> found(roots, roots + 3);
    // The order of the roots is not part of the contract, so they are sorted here and the larger
    // one is picked below.
    std::sort(found.begin(), found.end());
    EXPECT_NEAR(found[0], 1.0f, 1e-4f);
    EXPECT_NEAR(found[1], 2.0f, 1e-4f);
    EXPECT_NEAR(found[2], 3.0f, 1e-4f);
    ASSERT_EQ(SolveCubic(0, 1, 0, -4, roots), 2); // x² − 4
    EXPECT_NEAR(std::max(roots[0], roots[1]), 2.0f, 1e-5f);
    // With a and b both zero the equation is linear, 2x − 1 = 0, and has the single root 0.5.
    EXPECT_EQ(SolveCubic(0, 0, 2, -1, roots), 1);
    EXPECT_EQ(roots[0], 0.5f);
    EXPECT_EQ(SolveCubic(0, 1, 0, 1, roots), 0);
}

TEST(MinMaxGradient, IntegerEvaluationBlendsKeysAndFallsBackToWhite)
{
    GradientNEW gradient;
    gradient.GetKey(0) = ColorRGBA32(0, 100, 200, 0);
    gradient.GetKey(1) = ColorRGBA32(200, 100, 0, 255);
    // Half way: the blend weight is 128.
    const ColorRGBA32 mid = EvaluateGradientInteger(gradient, 32768);
    EXPECT_EQ(mid.r, 100);
    EXPECT_EQ(mid.g, 100);
    EXPECT_EQ(mid.b, 100);
    // The shift truncates: 255 × 128 >> 8 is 127, not 128.
    EXPECT_EQ(mid.a, 127);
    EXPECT_EQ(EvaluateGradientInteger(gradient, 0).GetUInt32(), ColorRGBA32(0, 100, 200, 0).GetUInt32());
    // A gradient made in code with a single colour key gives white RGB; alpha still blends.
    gradient.SetNumColorKeys(1);
    const ColorRGBA32 white = EvaluateGradientInteger(gradient, 65535);
    EXPECT_EQ(white.r, 255);
    EXPECT_EQ(white.g, 255);
    EXPECT_EQ(white.b, 255);
    EXPECT_EQ(white.a, 255);
    EXPECT_EQ(NormalizedTimeToKeyTime(1.5f), 65535u);
    EXPECT_EQ(NormalizedTimeToKeyTime(-1.0f), 0u);
    // 0.5 × 65535 + 0.5 is exactly 32768, the half-way time used above.
    EXPECT_EQ(NormalizedTimeToKeyTime(0.5f), 32768u);
    // Two colours blend per channel by the random byte.
    const ColorRGBA32 grey = BlendColorsByByte(ColorRGBA32(0, 0, 0, 0), ColorRGBA32(255, 255, 255, 255), 128);
    // 255 × 128 >> 8 is 127. For the same reason a byte of 255 yields 254, so this blend does not
    // quite reach the max colour.
    EXPECT_EQ(grey.r, 127);
}

// ---------------------------------------------------------------------------
// Storage

void Fill(ParticleStorage& storage, uint32_t count)
{
    // A fatal assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(storage.Resize(count));
    for (uint32_t i = 0; i < count; ++i)
    {
        storage.positions[i] = Vector3f(static_cast<float>(i), 0, 0);
        storage.velocities[i] = storage.animatedVelocities[i] = Vector3f(0, 0, 0);
        storage.rotations[i] = storage.sizes[i] = storage.lifetimes[i] = storage.startLifetimes[i] = 1.0f;
        storage.colors[i] = ColorRGBA32(1, 2, 3, 4);
        storage.randomSeeds[i] = i;
    }
}

TEST(ParticleStorage, KillingCopiesTheLastParticleAndOptionalArraysFollow)
{
    ParticleStorage storage;
    Fill(storage, 3);
    storage.CopyParticle(2, 2); // the last one onto itself
    ASSERT_TRUE(storage.Resize(2));
    EXPECT_EQ(storage.GetParticleCount(), 2u);
    // The destination comes first: particle 1 lands in slot 0. The count is untouched, so dropping
    // the last particle takes a separate Resize, as above.
    storage.CopyParticle(0, 1);
    EXPECT_EQ(storage.positions[0].x, 1.0f);
    EXPECT_EQ(storage.randomSeeds[0], 1u);

    storage.SetExtraFloatCount(1);
    storage.extraFloats[0][0] = 5.0f;
    storage.SetExtraFloatCount(2);
    EXPECT_EQ(storage.extraFloats[0][0], 5.0f);
    // A newly added array starts at zero for the particles that already exist.
    EXPECT_EQ(storage.extraFloats[1][0], 0.0f);
    storage.SetExtraFloatCount(1);
    EXPECT_EQ(storage.extraFloatCount, 1u);
    EXPECT_EQ(storage.extraFloats[1].Size(), 2u); // kept, only the count lowered
    storage.EnableRotationalSpeed();
    storage.EnableAxisOfRotation();
    ASSERT_TRUE(storage.Resize(5));
    EXPECT_EQ(storage.rotationalSpeeds.Size(), 5u);
    EXPECT_EQ(storage.axesOfRotation.Size(), 5u);
    EXPECT_EQ(storage.extraFloats[0].Size(), 5u);
    EXPECT_EQ(storage.axesOfRotation[0].y, 1.0f);
}

TEST(ParticleStorage, CollisionBuffersSwapAndEmpty)
{
    ParticleStorage storage;
    storage.SetCollisionEventsEnabled(true);
    storage.AddCollisionEvent(ParticleCollisionEvent{{}, {}, {}, 0, 9});
    storage.AddCollisionEvent(ParticleCollisionEvent{{}, {}, {}, 0, 3});
    storage.SortCollisionEvents();
    EXPECT_EQ(storage.GetCurrentCollisionEvents()[0].colliderInstanceID, 3);
    storage.SwapCollisionBuffers();
    EXPECT_EQ(storage.currentCollisionBuffer, 1);
    EXPECT_TRUE(storage.GetCurrentCollisionEvents().Empty());
    storage.SwapCollisionBuffers();
    EXPECT_EQ(storage.currentCollisionBuffer, 0);
    // The swap empties the buffer it turns to, so the two events added to buffer 0 are gone when
    // it becomes current again.
    EXPECT_TRUE(storage.GetCurrentCollisionEvents().Empty());
}

TEST(ParticleStorage, CopiesAppendAndViewsOfOutsideMemoryAreNeverFreed)
{
    ParticleStorage storage, empty;
    Fill(storage, 2);
    storage.CopyFrom(empty, 2, false, false);
    EXPECT_EQ(storage.GetParticleCount(), 2u);
    ParticleStorage other;
    Fill(other, 1);
    // The slot is made before the copy, which then writes from index 2 on.
    ASSERT_TRUE(storage.Resize(3));
    storage.CopyFrom(other, 2, false, false);
    EXPECT_EQ(storage.positions[2].x, 0.0f);
    EXPECT_EQ(storage.randomSeeds[2], 0u);

    std::vector<uint8_t> block(4 * ParticleStorage::GetMaxBytesPerParticle());
    {
        ParticleStorage view;
        view.ViewContiguous(block.data(), 4);
        EXPECT_FALSE(view.positions.OwnsData());
        EXPECT_EQ(reinterpret_cast<uint8_t*>(view.positions.Data()), block.data());
        view.positions[3] = Vector3f(7, 8, 9);
        // Growing copies into owned memory; the block stays the caller's.
        ASSERT_TRUE(view.Resize(6));
        EXPECT_TRUE(view.positions.OwnsData());
        EXPECT_EQ(view.positions[3].z, 9.0f);
    }
    // Read after the view is destroyed: the block still holds what was written through it before
    // the growth.
    EXPECT_EQ(reinterpret_cast<Vector3f*>(block.data())[3].x, 7.0f);
}
} // namespace
