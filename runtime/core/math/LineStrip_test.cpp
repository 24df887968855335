#include "runtime/core/math/LineStrip.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Strip
{
    std::vector<LineVertex> vertices;
    MinMaxAABB bounds;
};

Strip Build(const std::vector<Vector3f>& points, LineParameters params)
{
    Strip strip;
    strip.vertices.resize(2 * points.size() + 1);
    strip.vertices.back().uv = Vector2f(-7, -7); // guard
    params.vertexOutput = strip.vertices.data();
    params.bounds = &strip.bounds;
    BuildLineStrip(points.data(), static_cast<int>(points.size()), params);
    EXPECT_EQ(strip.vertices.back().uv, Vector2f(-7, -7)) << "wrote past the strip";
    strip.vertices.pop_back();
    return strip;
}

TEST(LineStrip, TwoPointsMakeAQuadWideningFromStartToEnd)
{
    LineParameters params;
    params.startWidth = 2.0f;
    params.endWidth = 4.0f;
    params.worldToCamera.SetTranslate(Vector3f(0, 0, 5)); // the line lies 5 in front of the camera
    Strip strip = Build({Vector3f(0, 0, 0), Vector3f(2, 0, 0)}, params);
    ASSERT_EQ(strip.vertices.size(), 4u);
    // Both points get the side vector (0, -1): the first widens by 1 each way, the second by 2.
    const Vector3f positions[] = {{0, 1, 5}, {0, -1, 5}, {2, 2, 5}, {2, -2, 5}};
    const Vector2f uvs[] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(strip.vertices[i].position, positions[i]) << i;
        EXPECT_EQ(strip.vertices[i].uv, uvs[i]) << i;
        EXPECT_EQ(strip.vertices[i].color, ColorRGBA32(255, 255, 255, 255)) << i;
    }
    // The bounds hold the world-space points, not the camera-space or widened vertices.
    EXPECT_EQ(strip.bounds.m_Min, Vector3f(0, 0, 0));
    EXPECT_EQ(strip.bounds.m_Max, Vector3f(2, 0, 0));
}

TEST(LineStrip, PointsAlongTheViewDirectionCollapse)
{
    Strip strip = Build({Vector3f(0, 0, 1), Vector3f(0, 0, 3), Vector3f(1, 0, 3)}, LineParameters());
    // The first segment runs straight away from the camera: no side vector.
    EXPECT_EQ(strip.vertices[0].position, strip.vertices[1].position);
    EXPECT_EQ(strip.vertices[0].position, Vector3f(0, 0, 1));
    // The last point keeps the direction of the segment before it.
    EXPECT_EQ(strip.vertices[2].position.y - strip.vertices[3].position.y,
              strip.vertices[4].position.y - strip.vertices[5].position.y);
    EXPECT_NE(strip.vertices[4].position, strip.vertices[5].position);
}

TEST(LineStrip, GradientColoursStepTowardsTheNextColour)
{
    const ColorRGBA32 gradient[5] = {{10, 20, 30, 40},  {50, 60, 70, 80}, {0, 0, 0, 0},
                                     {0, 200, 0, 100}, {255, 100, 128, 110}};
    LineParameters params;
    params.colorGradient = gradient;
    Strip strip = Build({Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(2, 0, 1)}, params);
    struct Case
    {
        int point;
        ColorRGBA32 color;
    };
    const Case cases[] = {
        {0, gradient[0]},
        // t = 0.5: u = 131071, the second colour 255/256 of the way down to the third,
        // rounded down: all the way.
        {1, ColorRGBA32(0, 0, 0, 0)},
        // t = 1: the fourth colour 255/256 of the way to the fifth, rounded down.
        {2, ColorRGBA32(254, 100, 127, 109)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(strip.vertices[2 * c.point].color, c.color) << c.point;
        EXPECT_EQ(strip.vertices[2 * c.point + 1].color, c.color) << c.point;
    }
}

TEST(LineStrip, StartAndEndColoursAreExactAtTheEnds)
{
    LineParameters params;
    params.m_StartColor = ColorRGBA32(10, 20, 30, 255);
    params.m_EndColor = ColorRGBA32(250, 0, 128, 7);
    Strip strip = Build({Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(2, 0, 1), Vector3f(3, 0, 1)}, params);
    EXPECT_EQ(strip.vertices[0].color, params.m_StartColor);
    EXPECT_EQ(strip.vertices[7].color, params.m_EndColor);
    // A third of the way: 10 + 240 / 3 = 90.
    EXPECT_NEAR(strip.vertices[2].color.r, 90, 1);
}

TEST(LineStrip, FewerThanTwoPointsWriteNothing)
{
    LineVertex guard{Vector3f(9, 9, 9), ColorRGBA32(1, 2, 3, 4), Vector2f(5, 6)};
    LineParameters params;
    params.vertexOutput = &guard;
    const Vector3f point(1, 1, 1);
    BuildLineStrip(&point, 1, params);
    BuildLineStrip(nullptr, 0, params);
    EXPECT_EQ(guard.position, Vector3f(9, 9, 9));
}
}
