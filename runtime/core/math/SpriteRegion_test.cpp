// The quad of an atlas region: an upright region anchored at its centre, the same
// region lying rotated in the atlas, and a trimmed one.
#include "runtime/core/math/SpriteRegion.h"

#include <gtest/gtest.h>

namespace
{
using sprites::PixelRect;
using sprites::QuadForRegion;

TEST(SpriteRegionTest, AnUprightRegionAnchoredAtItsCentre)
{
    const auto q = QuadForRegion(64, 32, 0.01f, PixelRect{0, 0, 64, 32}, PixelRect{0, 0, 64, 32}, 32, 16, false);
    EXPECT_FLOAT_EQ(q.positions[0][0], -0.32f);
    EXPECT_FLOAT_EQ(q.positions[0][1], -0.16f);
    EXPECT_FLOAT_EQ(q.positions[3][0], 0.32f);
    EXPECT_FLOAT_EQ(q.positions[3][1], 0.16f);
    EXPECT_FLOAT_EQ(q.uvs[0][0], 0.001f / 64);
    EXPECT_FLOAT_EQ(q.uvs[0][1], 1 - 32.001f / 32);
    EXPECT_FLOAT_EQ(q.uvs[3][0], 63.999f / 64);
    EXPECT_FLOAT_EQ(q.uvs[3][1], 1 + 0.001f / 32);
    EXPECT_FLOAT_EQ(q.boundsCenter[0], 0.0f);
    EXPECT_FLOAT_EQ(q.boundsSize[0], 0.64f);
    EXPECT_FLOAT_EQ(q.boundsSize[1], 0.32f);
    EXPECT_FLOAT_EQ(q.texelSize, 0.01f);
}

TEST(SpriteRegionTest, ARotatedRegionStandsUpAndATrimmedOneKeepsItsImagesBounds)
{
    const auto r = QuadForRegion(64, 32, 0.01f, PixelRect{0, 0, 64, 32}, PixelRect{0, 0, 32, 64}, 16, 32, true);
    EXPECT_FLOAT_EQ(r.positions[3][0] - r.positions[0][0], 0.32f);
    EXPECT_FLOAT_EQ(r.positions[3][1] - r.positions[0][1], 0.64f);
    EXPECT_FLOAT_EQ(r.uvs[0][1], r.uvs[2][1]); // the coordinates run round the corners
    EXPECT_FLOAT_EQ(r.uvs[1][0], r.uvs[0][0]);

    // A 10 × 10 region at (2, 3) of a 20 × 20 image anchored at its centre.
    const auto t = QuadForRegion(64, 64, 1, PixelRect{0, 0, 10, 10}, PixelRect{2, 3, 20, 20}, 10, 10, false);
    EXPECT_FLOAT_EQ(t.positions[2][0], -8.0f);
    EXPECT_FLOAT_EQ(t.positions[2][1], 7.0f);
    EXPECT_FLOAT_EQ(t.boundsSize[0], 20.0f);
    EXPECT_FLOAT_EQ(t.boundsCenter[1], 0.0f);
}
} // namespace
