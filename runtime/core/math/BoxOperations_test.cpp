/*
 * Checks the box operations on small hand-computed boxes. Distances, corners and grown boxes are
 * compared with exact equality, which works because the chosen coordinates are whole numbers and
 * halves that floats hold without rounding.
 */
#include "runtime/core/math/BoxOperations.h"

#include <gtest/gtest.h>

namespace
{
// The faces lie at 0 and 2 in x, 1 and 3 in y, 2 and 4 in z: the extent is half a side.
const AABB kUnitBox(Vector3f(1, 2, 3), Vector3f(1, 1, 1));

TEST(BoxOperations, SqrDistanceAddsTheOutsidePartOfEachAxis)
{
    struct Case
    {
        Vector3f point;
        float expected;
    };
    // For the point (5, 7, 3) the offsets from the centre are 4, 5 and 0; less the extent 1 that
    // leaves 3 and 4, so 9 + 16 = 25.
    const Case cases[] = {
        {Vector3f(1, 2, 3), 0.0f},            // centre
        {Vector3f(2, 2, 3), 0.0f},            // on a face
        {Vector3f(0, 1, 2), 0.0f},            // on the minimum corner
        {Vector3f(5, 7, 3), 25.0f},           // 3 beyond the x face, 4 beyond the y face
        {Vector3f(-3, -3, 3), 25.0f},         // the same on the low side
        {Vector3f(1, 2, 6), 4.0f},            // z alone
        {Vector3f(3, 4, 5), 3.0f},            // one beyond each axis
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqrDistance(c.point, kUnitBox), c.expected) << c.point.x << "," << c.point.y << "," << c.point.z;
}

TEST(BoxOperations, ContainsCountsTheSurfaceAsInside)
{
    Vector3f corners[8];
    GetCorners(kUnitBox, corners);
    for (const Vector3f& corner : corners)
        EXPECT_TRUE(Contains(kUnitBox, corner));
    EXPECT_TRUE(Contains(kUnitBox, Vector3f(1, 2, 3)));
    EXPECT_FALSE(Contains(kUnitBox, Vector3f(2.001f, 2, 3)));
    EXPECT_FALSE(Contains(kUnitBox, Vector3f(1, 0.999f, 3)));
    EXPECT_FALSE(Contains(kUnitBox, Vector3f(1, 2, 4.5f)));
}

TEST(BoxOperations, CornersRunXFastestThenYThenZ)
{
    Vector3f corners[8];
    GetCorners(AABB(Vector3f(0, 0, 0), Vector3f(1, 2, 3)), corners);
    const Vector3f expected[8] = {{-1, -2, -3}, {1, -2, -3}, {-1, 2, -3}, {1, 2, -3},
                                  {-1, -2, 3},  {1, -2, 3},  {-1, 2, 3},  {1, 2, 3}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], expected[i]) << i;
}

TEST(BoxOperations, EncapsulateGrowsJustEnough)
{
    AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    Encapsulate(box, Vector3f(3, 0, 0));
    // The x faces go from -1..1 to -1..3, hence centre 1 and extent 2.
    EXPECT_EQ(box, AABB(Vector3f(1, 0, 0), Vector3f(2, 1, 1)));
    Encapsulate(box, Vector3f(0, -2, 0.5f)); // y grows downwards, z already holds the point
    EXPECT_EQ(box, AABB(Vector3f(1, -0.5f, 0), Vector3f(2, 1.5f, 1)));
    const AABB before = box;
    Encapsulate(box, Vector3f(2, 0, 0)); // inside: the corners stay
    EXPECT_EQ(box, before);
}

TEST(BoxOperations, MinMaxBoxStartsEmptyAndTakesEachPoint)
{
    MinMaxAABB box;
    // The default minimum is above the default maximum, so the first point replaces both corners.
    EXPECT_FALSE(box.IsValid());
    box.Encapsulate(Vector3f(1, -2, 3));
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(box.m_Min, Vector3f(1, -2, 3));
    EXPECT_EQ(box.m_Max, Vector3f(1, -2, 3));
    box.Encapsulate(Vector3f(-1, 5, 3));
    EXPECT_EQ(box.m_Min, Vector3f(-1, -2, 3));
    EXPECT_EQ(box.m_Max, Vector3f(1, 5, 3));
}
}
