// The four-lane helpers of the pose stages: the arctangent against the library's, and
// four quaternions normalised at once against one at a time.
#include "runtime/animation/kinetra/XformMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace kinetra;

TEST(FourLaneMath, TheArctangentIsWithinTwoTenMillionthsOfTheLibrarys)
{
    // Each side of the two reduction bounds (tan pi/8, tan 3pi/8), tiny, huge and infinite.
    const float values[] = {0.0f,       1e-30f,     1e-6f,      0.25f,       0.41421354f, 0.41421357f, 0.7f,
                            1.0f,       1.9f,       2.4142134f, 2.4142137f,  10.0f,       1e6f,        3.4e38f,
                            -0.41421357f, -2.5f,    -1e4f,      std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (const float v : values)
    {
        const float lanes = math::First(math::Atan(_mm_set1_ps(v)));
        const double exact = std::atan(static_cast<double>(v));
        EXPECT_NEAR(lanes, exact, 2e-7 * std::max(1.0, std::fabs(exact))) << v;
    }
    // Lanes are independent, and -0 and NaN come through as they are.
    alignas(16) float out[4];
    _mm_store_ps(out, math::Atan(_mm_setr_ps(-0.0f, 0.5f, std::numeric_limits<float>::quiet_NaN(), -30.0f)));
    EXPECT_TRUE(std::signbit(out[0]) && out[0] == 0.0f);
    EXPECT_NEAR(out[1], std::atan(0.5), 2e-7);
    EXPECT_TRUE(std::isnan(out[2]));
    EXPECT_NEAR(out[3], std::atan(-30.0), 4e-7);
}

TEST(FourLaneMath, FourQuaternionsNormalisedAtOnceHaveTheBitsOfOneAtATime)
{
    // A long one, a short one, one too small to normalise and zero (both the identity).
    const float4 q[4] = {float4(3, -1, 0.5f, 2), float4(0.01f, 0.02f, -0.003f, 0.04f), float4(1e-20f, 0, 0, 0),
                         float4(0, 0, 0, 0)};
    __m128 v[4] = {math::Load(q[0]), math::Load(q[1]), math::Load(q[2]), math::Load(q[3])};
    math::QuatNormalize4(v[0], v[1], v[2], v[3]);
    for (int k = 0; k < 4; ++k)
    {
        const float4 one = math::QuatNormalize(q[k]);
        float4 four;
        math::Store(four, v[k]);
        EXPECT_EQ(std::memcmp(&one, &four, sizeof(float4)), 0) << k;
    }
    EXPECT_EQ(math::First(_mm_shuffle_ps(v[2], v[2], _MM_SHUFFLE(3, 3, 3, 3))), 1.0f);
}
