#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Quaternion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace
{
uint32_t Bits(float f)
{
    return std::bit_cast<uint32_t>(f);
}

// Rotating by the identity gives what the general matrix product gives, bit for bit,
// signed zeros and non-finite values included; an identity with a negative zero takes
// the general path.
TEST(QuaternionRotate, TheIdentityMatchesTheMatrixProductBitForBit)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3f cases[] = {{1.5f, -2.25f, 3.0f}, {-0.0f, 0.0f, -0.0f}, {-0.0f, -1.0f, 2.0f}, {inf, 1.0f, 0.0f},
                              {1.0f, inf, -inf},     {nan, 0.0f, 1.0f},    {0.0f, nan, 0.0f},   {1e-40f, -1e38f, 7.0f}};
    for (const Quaternionf& q : {Quaternionf::identity(), Quaternionf(-0.0f, 0.0f, 0.0f, 1.0f)})
        for (const Vector3f& v : cases)
        {
            const Vector3f want = QuaternionToMatrix3x3(q).MultiplyVector3(v);
            const Vector3f got = RotateVectorByQuat(q, v);
            EXPECT_EQ(Bits(got.x), Bits(want.x)) << v.x << " " << v.y << " " << v.z;
            EXPECT_EQ(Bits(got.y), Bits(want.y)) << v.x << " " << v.y << " " << v.z;
            EXPECT_EQ(Bits(got.z), Bits(want.z)) << v.x << " " << v.y << " " << v.z;
        }
    const Vector3f turned = RotateVectorByQuat(Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f), Vector3f(1, 0, 0));
    EXPECT_NEAR(turned.z, -1.0f, 1e-6f) << "a quarter turn about y still turns";
}
}
