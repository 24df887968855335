/*
 * Pins down the light falloff with exact values at chosen points and a sweep of 1025 samples that
 * must never rise or go negative.
 */
#include "runtime/gfx/texture/BuiltinTextures.h"

#include <gtest/gtest.h>

TEST(LightAttenuation, QuadraticFactorIsTwentyFiveOverRangeSquared)
{
    EXPECT_EQ(LightQuadraticAttenuation(10.0f), 0.25f);
    // 25 / (5 * 5) is exactly 1.
    EXPECT_EQ(LightQuadraticAttenuation(5.0f), 1.0f);
}

TEST(LightAttenuation, CurveTable)
{
    struct Case
    {
        float x, expected;
    };
    // At 0.5 the divisor is 1 + 25 * 0.5 = 13.5.
    const Case cases[] = {
        {0.0f, 1.0f},
        {0.5f, 1.0f / 13.5f},
        {0.64f, 1.0f / (1.0f + 25.0f * 0.64f)}, // just below the fade: no fade yet
        {1.0f, 0.0f},
        {1.2f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LightAttenuationCurve(c.x), c.expected) << "x = " << c.x;
    // Halfway through the fade the curve is half the unfaded value.
    EXPECT_NEAR(LightAttenuationCurve(0.82f), 0.5f / 21.5f, 1e-6f);
}

TEST(LightAttenuation, CurveFallsMonotonicallyToZero)
{
    // Starts above the curve's value of 1 at x = 0, so the first comparison passes.
    float previous = 2.0f;
    for (int i = 0; i <= 1024; ++i)
    {
        const float v = LightAttenuationCurve(static_cast<float>(i) / 1024.0f);
        EXPECT_LE(v, previous) << i;
        EXPECT_GE(v, 0.0f) << i;
        previous = v;
    }
}
