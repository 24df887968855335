// The modules' per-particle work: colour and size over lifetime, the texture sheet, the
// velocity limit, rotation speeds and velocity over lifetime, and the stored ranges'
// repairs.
#include "runtime/particles/ParticleDrawTestSupport.h"

#include <cmath>

namespace
{
using namespace particle_draw_test;

// Particles of a life of 2 at the given ages, at rest, white, size 1.
void Ages(ParticleStorage& p, std::initializer_list<float> ages)
{
    // The writes below index arrays that this call has to size first. On failure the ASSERT
    // returns from this helper before anything is written, but the calling test carries on.
    ASSERT_TRUE(p.Resize(static_cast<uint32_t>(ages.size())));
    uint32_t i = 0;
    for (float age : ages)
    {
        p.positions[i] = p.velocities[i] = p.animatedVelocities[i] = Vector3f(0, 0, 0);
        p.rotations[i] = 0;
        p.sizes[i] = 1;
        p.colors[i] = ColorRGBA32(255, 255, 255, 255);
        // Fixed seeds make every run repeat, while the step of one gives neighbouring particles
        // different seeds, which the per-particle blend in StepCurveVariantTest depends on.
        p.randomSeeds[i] = 77u + i;
        p.startLifetimes[i] = 2.0f;
        // The field holds the life that remains, not the age: an age of 0.5 is stored as 1.5, and
        // the modules see the normalized age (2 - 1.5) / 2 = 0.25.
        p.lifetimes[i] = 2.0f - age;
        ++i;
    }
}

// A curve going linearly from `from` to `to` over [0, 1].
void Linear(MinMaxCurve& curve, float from, float to)
{
    Keyframe keys[2] = {Keyframe(0, from), Keyframe(1, to)};
    // With keys one unit apart, a tangent equal to the value difference turns the cubic segment
    // into a straight line. From 0 to 2 the slope is 2, so the curve reads 1 at 0.5.
    keys[0].inSlope = keys[0].outSlope = keys[1].inSlope = keys[1].outSlope = to - from;
    curve.maxCurve.Assign(keys, keys + 2);
    curve.scalar = 1.0f;
    curve.minMaxState = kMinMaxCurve;
    // This comes last, once the keys, scalar and state that the caches are built from are in
    // place.
    curve.RebuildCaches();
}

TEST(RenderModulesTest, ColourAndSizeOverLifetimeAtStartMiddleAndEnd)
{
    ParticleStorage p;
    Ages(p, {0.0f, 1.0f, 2.0f});
    ColorModule color;
    color.gradient.minMaxState = 1;
    GradientNEW& g = color.gradient.maxGradient;
    g.GetKey(0) = ColorRGBA32(255, 0, 0, 255);
    g.GetKey(1) = ColorRGBA32(0, 0, 255, 255);
    std::vector<ColorRGBA32> colors(3, ColorRGBA32(255, 255, 255, 255));
    color.Update(p, colors.data(), 0, 3);
    EXPECT_EQ(colors[0], ColorRGBA32(255, 0, 0, 255));
    // Halfway from red to blue each channel is 127.5, so the tolerance accepts rounding either
    // way.
    EXPECT_NEAR(colors[1].r, 127, 1);
    EXPECT_NEAR(colors[1].b, 127, 1);
    EXPECT_EQ(colors[2], ColorRGBA32(0, 0, 255, 255));

    SizeModule size;
    Linear(size.curve, 0.0f, 2.0f);
    // The curve's value is a factor on the size passed in: at normalized ages 0, 0.5 and 1 it is
    // 0, 1 and 2, so 1.5 becomes 0, 1.5 and 3.
    std::vector<float> sizes(3, 1.5f);
    size.Update(p, sizes.data(), 0, 3);
    EXPECT_NEAR(sizes[0], 0.0f, 1e-5f);
    EXPECT_NEAR(sizes[1], 1.5f, 1e-5f);
    EXPECT_NEAR(sizes[2], 3.0f, 1e-5f);
    // Negative factors draw nothing rather than mirrored.
    Linear(size.curve, -1.0f, -1.0f);
    // The buffer still holds the previous results, so the last entry goes in as 3 and a factor of
    // -1 would make it -3 without the cut at zero.
    size.Update(p, sizes.data(), 0, 3);
    EXPECT_EQ(sizes[2], 0.0f);
}

// Damaged data: a speed range read as NaN (the repair keeps it) and infinite lifetimes
// (a NaN age) sample the gradient's start instead of converting NaN to a key time.
TEST(RenderModulesTest, NaNSpeedsAndAgesSampleTheGradientStart)
{
    const ColorRGBA32 red(255, 0, 0, 255), white(255, 255, 255, 255);
    ParticleStorage p;
    Ages(p, {1.0f, 1.0f});
    p.velocities[0] = Vector3f(3, 0, 0);
    p.startLifetimes[1] = p.lifetimes[1] = INFINITY;
    ColorBySpeedModule bySpeed;
    bySpeed.gradient.minMaxState = 1;
    bySpeed.gradient.maxGradient.GetKey(0) = red;
    bySpeed.gradient.maxGradient.GetKey(1) = ColorRGBA32(0, 0, 255, 255);
    bySpeed.range = Vector2f(NAN, 1.0f);
    bySpeed.CheckConsistency();
    std::vector<ColorRGBA32> colors(2, white);
    // Ranges are half open. This call covers particle 0, which has the speed, and the later one
    // covers particle 1, which has the infinite lifetimes, so the two kinds of damage are tested
    // apart.
    bySpeed.Update(p, colors.data(), 0, 1);
    EXPECT_EQ(colors[0], red);

    ColorModule color;
    color.gradient = bySpeed.gradient;
    color.Update(p, colors.data(), 1, 2);
    EXPECT_EQ(colors[1], red);
}

using RenderValuesTest = ParticleDrawFixture;

TEST_F(RenderValuesTest, ComputedValuesStartFromTheStoredOnesThroughTheEnabledModules)
{
    ParticleSystem* system = MakeSystem("sys", Vector3f(0, 0, 0), 2);
    ParticleStorage& p = system->GetParticles();
    p.colors[1] = ColorRGBA32(100, 50, 25, 255);
    p.sizes[1] = 3.0f;
    std::vector<ColorRGBA32> colors(2);
    std::vector<float> sizes(2);
    ParticleRenderData values;
    // The colour and size buffers are lent by the test, whereas sheetFrames starts out null and
    // gets allocated by ComputeRenderValues once the sheet module is on.
    values.colors = colors.data();
    values.sizes = sizes.data();
    values.capacity = 2;
    system->ComputeRenderValues(p, values, 0, 2);
    EXPECT_EQ(colors[1], ColorRGBA32(100, 50, 25, 255));
    EXPECT_EQ(sizes[1], 3.0f);
    EXPECT_EQ(values.sheetFrames, nullptr);

    system->GetSizeModule().enabled = true;
    system->GetSizeModule().curve.scalar = 0.5f;
    system->GetColorModule().enabled = true;
    // The gradient colour multiplies the stored one per channel: green 50 * 0 gives 0, alpha 255 *
    // 127 / 255 gives 127, and red and blue pass through. The size goes from 3 to 1.5 in the same
    // way.
    system->GetColorModule().gradient.maxColor = ColorRGBA32(255, 0, 255, 127);
    system->GetUVModule().enabled = true;
    system->GetUVModule().frameOverTime.scalar = 0.25f;
    system->ComputeRenderValues(p, values, 1, 2);
    EXPECT_EQ(colors[1], ColorRGBA32(100, 0, 25, 127));
    EXPECT_EQ(sizes[1], 1.5f);
    ASSERT_NE(values.sheetFrames, nullptr);
    EXPECT_EQ(values.sheetFrames[0], 0.0f); // before the range: zeroed when made
    EXPECT_EQ(values.sheetFrames[1], 0.25f);
    // A sheet switched off writes frame 0 for the evaluated range.
    system->GetUVModule().enabled = false;
    // The frame array from the previous call is still attached and holds 0.25, so skipping a
    // disabled sheet would leave a stale frame behind.
    system->ComputeRenderValues(p, values, 1, 2);
    EXPECT_EQ(values.sheetFrames[1], 0.0f);
    // The array outlives the calls that fill it, so the test releases it, under its
    // temporary-allocation label.
    FreeWithLabel(values.sheetFrames, kMemTempAlloc);
}

TEST(RenderModulesTest, StoredRangesAreRepaired)
{
    ColorBySpeedModule colorBySpeed;
    colorBySpeed.range = Vector2f(2, 2);
    colorBySpeed.CheckConsistency();
    // Equal ends leave no span to scale a speed over. This module opens the range by lowering the
    // start, 2 to 1.999, while the rotation module below raises the end, 3 to 3.001.
    EXPECT_FLOAT_EQ(colorBySpeed.range.x, 1.999f);
    EXPECT_EQ(colorBySpeed.range.y, 2.0f);
    RotationBySpeedModule rotationBySpeed;
    rotationBySpeed.range = Vector2f(3, 3);
    rotationBySpeed.CheckConsistency();
    EXPECT_EQ(rotationBySpeed.range.x, 3.0f);
    EXPECT_FLOAT_EQ(rotationBySpeed.range.y, 3.001f);
    UVModule uv;
    uv.cycles = 2.7f;
    uv.CheckConsistency();
    // The fraction is cut off, not rounded: rounding 2.7 would give 3.
    EXPECT_EQ(uv.cycles, 2.0f);
}

TEST(ParticleSheetTilesTest, TheSheetGivesItsColumnsAndRows)
{
    UVModule uv;
    // Starting from 0 proves that the 1 by 1 answer is written by GetTiles and isn't left over
    // from the caller.
    int x = 0, y = 0;
    uv.GetTiles(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    uv.tilesX = 4;
    uv.tilesY = 3;
    uv.GetTiles(x, y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 3);
}

TEST(RenderModulesTest, SpeedTenLimitedToFour)
{
    // Dampen is the share of the excess speed that one update removes. At speed 10 and limit 4 the
    // excess is 6, so 1 takes it all and leaves 4, and 0.5 takes 3 and leaves 7.
    struct Case
    {
        float dampen;
        float expected;
    };
    for (const Case& c : {Case{1.0f, 4.0f}, Case{0.5f, 7.0f}})
    {
        ParticleStorage p;
        Ages(p, {0.5f});
        p.velocities[0] = Vector3f(6, 0, 0);
        p.animatedVelocities[0] = Vector3f(0, 8, 0); // total speed 10
        ClampVelocityModule clamp;
        clamp.magnitude.scalar = 4.0f;
        clamp.dampen = c.dampen;
        ParticleSystemSettings settings;
        ParticleSystemRunState state;
        clamp.Update(settings, state, p, 0, 1);
        // The limit applies to the sum of both velocities, but the correction goes into the
        // particle's own part. For a total of 4 along (0.6, 0.8) the sum is (2.4, 3.2), so
        // velocities becomes (2.4, -4.8) beside the untouched (0, 8).
        const Vector3f total = p.velocities[0] + p.animatedVelocities[0];
        EXPECT_NEAR(Magnitude(total), c.expected, 1e-5f) << "dampen " << c.dampen;
        EXPECT_NEAR(total.x / total.y, 0.75f, 1e-5f); // same direction
        EXPECT_EQ(p.animatedVelocities[0], Vector3f(0, 8, 0));
    }
}

TEST(RenderModulesTest, SeparateAxesKeepTheirSigns)
{
    ParticleStorage p;
    Ages(p, {0.5f});
    p.velocities[0] = Vector3f(-5, 2, 3);
    ClampVelocityModule clamp;
    // Each component is compared by its size with its own limit and then gets its sign back: -5
    // against 1 becomes -1, and 3 stays below 10.
    clamp.separateAxis = true;
    clamp.x.scalar = 1.0f;
    clamp.y.scalar = 2.0f; // equal to the component: unchanged
    clamp.z.scalar = 10.0f;
    ParticleSystemSettings settings;
    ParticleSystemRunState state;
    clamp.Update(settings, state, p, 0, 1);
    EXPECT_EQ(p.velocities[0], Vector3f(-1, 2, 3));
}

TEST(RenderModulesTest, TextureSheetOverTheWholeSheetAndOneRow)
{
    ParticleStorage p;
    // The normalized ages are 0.5, 0, 0.5 and 0.9995.
    Ages(p, {1.0f, 0.0f, 1.0f, 1.999f});
    UVModule uv;
    uv.tilesX = uv.tilesY = 4;
    Linear(uv.frameOverTime, 0.0f, 1.0f);
    float frames[4] = {};
    uv.Update(p, frames, 0, 1);
    EXPECT_NEAR(frames[0], 0.5f, 1e-5f);
    // Two cycles turn 0.5 into 1.0, which wraps round to the first frame.
    uv.cycles = 2.0f;
    uv.Update(p, frames, 0, 1);
    EXPECT_NEAR(frames[0], 0.0f, 1e-5f);
    // Row 2 of 4 runs from 0.5 to 0.75.
    uv.cycles = 1.0f;
    uv.animationType = 1;
    uv.randomRow = false;
    uv.rowIndex = 2;
    // One row is a quarter of the sheet, so the frame is 0.5 + age * 0.25: 0.5 at birth and 0.625
    // halfway. At 0.9995 it is 0.749875, hence the wider tolerance on the last check.
    uv.Update(p, frames, 0, 4);
    EXPECT_NEAR(frames[1], 0.5f, 1e-5f);
    EXPECT_NEAR(frames[2], 0.625f, 1e-5f);
    EXPECT_NEAR(frames[3], 0.75f, 1e-3f);
    // The default constant curve of 1 shows the start of the sheet.
    UVModule constant;
    constant.Update(p, frames, 0, 1);
    EXPECT_EQ(frames[0], 0.0f);
}

TEST(RenderModulesTest, RotationSpeedsAddUpAndNeedTheirArray)
{
    ParticleStorage p;
    Ages(p, {0.5f});
    RotationModule rotation;
    rotation.curve.scalar = 2.0f;
    RotationBySpeedModule bySpeed;
    bySpeed.curve.scalar = 3.0f;
    rotation.Update(p, 0, 1); // no rotational speeds: nothing
    EXPECT_FALSE(p.usesRotationalSpeed);
    p.EnableRotationalSpeed();
    rotation.Update(p, 0, 1);
    bySpeed.Update(p, 0, 1);
    // Both modules add to the array instead of overwriting it, so 0 + 2 + 3 gives 5.
    EXPECT_EQ(p.rotationalSpeeds[0], 5.0f);
}

TEST(RenderModulesTest, VelocityOverLifetimeTurnsWithTheEmitterInWorldSpaceSimulation)
{
    ParticleStorage p;
    Ages(p, {0.5f});
    VelocityModule velocity;
    velocity.y.scalar = 1.0f;
    velocity.x.scalar = velocity.z.scalar = 0.0f;
    ParticleSystemSettings settings;
    settings.moveWithTransform = false; // world-space simulation, local-space velocity
    ParticleSystemRunState state;
    // The quaternion takes half the angle, so this is a quarter turn about z, which carries (0, 1,
    // 0) to (-1, 0, 0). The translation of 5 is there to show that a velocity picks up the
    // rotation but not the position.
    state.localToWorld.SetTR(Vector3f(5, 0, 0), Quaternionf(0, 0, std::sin(0.785398163f), std::cos(0.785398163f)));
    velocity.Update(settings, state, p, 0, 1);
    EXPECT_NEAR(p.animatedVelocities[0].x, -1.0f, 1e-5f);
    EXPECT_NEAR(p.animatedVelocities[0].y, 0.0f, 1e-5f);
    // Matching spaces apply no matrix.
    settings.moveWithTransform = true;
    // Cleared so that the check sees the second update alone.
    p.animatedVelocities[0] = Vector3f(0, 0, 0);
    velocity.Update(settings, state, p, 0, 1);
    EXPECT_EQ(p.animatedVelocities[0], Vector3f(0, 1, 0));
}

// Rotation speeds and the magnitude limit read a two-constant curve without polynomial
// forms by its max side alone, and with them blend the two sides per particle.
TEST(StepCurveVariantTest, TwoConstantsWithoutPolynomialsTakeTheMaxSide)
{
    auto twoConstants = [](MinMaxCurve& curve, float low, float high, bool polynomials) {
        const Keyframe lowKey[1] = {Keyframe(0.0f, low)};
        const Keyframe highKey[1] = {Keyframe(0.0f, high)};
        curve.minMaxState = kMinMaxTwoScalars;
        curve.scalar = 1.0f;
        curve.minCurve.Assign(lowKey, lowKey + 1);
        curve.maxCurve.Assign(highKey, highKey + 1);
        // The forms are built in both runs and only the flag is then switched, so the two runs
        // share the same curve data. If building failed, the flag would stay false and the blend
        // check below would report it.
        const bool built = curve.BuildPolynomials(curve.scalar, curve.minMaxState);
        curve.polynomialReady = polynomials && built;
    };
    for (const bool polynomials : {false, true})
    {
        SCOPED_TRACE(polynomials ? "polynomial forms" : "keyed curves");
        ParticleStorage p;
        Ages(p, {0.1f, 0.5f, 0.9f, 1.3f});
        p.EnableRotationalSpeed();
        RotationModule rotation;
        twoConstants(rotation.curve, 1.0f, 4.0f, polynomials);
        RotationBySpeedModule bySpeed;
        twoConstants(bySpeed.curve, 10.0f, 20.0f, polynomials);
        rotation.Update(p, 0, 4);
        bySpeed.Update(p, 0, 4);
        bool blended = false;
        for (uint32_t i = 0; i < 4; ++i)
        {
            if (!polynomials)
            {
                // The max sides add up to 4 + 20 = 24.
                EXPECT_FLOAT_EQ(p.rotationalSpeeds[i], 24.0f) << i;
            }
            blended = blended || p.rotationalSpeeds[i] != 24.0f;
        }
        // One particle away from 24 is enough to prove blending, since the seeds decide how far
        // each one moves. Without the forms none may differ.
        EXPECT_EQ(blended, polynomials);

        ClampVelocityModule clamp;
        twoConstants(clamp.magnitude, 1.0f, 4.0f, polynomials);
        // A speed of 10 lies above both sides of the limit, so every particle is clamped whichever
        // limit it draws.
        for (uint32_t i = 0; i < 4; ++i)
            p.velocities[i] = Vector3f(10, 0, 0);
        ParticleSystemSettings settings;
        ParticleSystemRunState state;
        clamp.Update(settings, state, p, 0, 4);
        for (uint32_t i = 0; i < 4; ++i)
        {
            if (!polynomials)
            {
                EXPECT_FLOAT_EQ(p.velocities[i].x, 4.0f) << i;
            }
            else
            {
                // The blended limit lies somewhere from 1 to 4 depending on the seed, so just the
                // upper bound can be checked.
                EXPECT_LE(p.velocities[i].x, 4.0f) << i;
            }
        }
    }
}
} // namespace
