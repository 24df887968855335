// Polygons of 2D colliders and sprite outlines: editing paths, the pixel rectangle, the
// region handed to the tracer (never outside the texture) and the placement of its
// points in units.
#include "runtime/gfx/sprites/SpriteOutline.h"

#include "runtime/core/math/Bounds.h"
#include "runtime/gfx/image/SpriteOutline.h"
#include "runtime/gfx/sprites/Sprite.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Copy of the last request. Its rgba pointer refers to memory of the GenerateSpriteShape call and
// must not be followed afterwards; the pixels are kept in s_LastRegion.
SpriteOutlineRequest s_LastRequest;
std::vector<uint8_t> s_LastRegion;
// Counts the calls of SquareTracer alone, so an unchanged count shows that a shape was given up
// before tracing.
int s_Traces = 0;

// A tracer that outlines the whole region as one square.
void SquareTracer(const SpriteOutlineRequest& request, SpriteOutlineTracer& record)
{
    ++s_Traces;
    s_LastRequest = request;
    // The region is tightly packed, four bytes a pixel. The cast to size_t comes first, so the
    // whole product is computed in that type.
    s_LastRegion.assign(request.rgba, request.rgba + size_t(request.width) * request.height * 4);
    const float w = static_cast<float>(request.width), h = static_cast<float>(request.height);
    Outline& square = record.outlines.emplace_back();
    // The corners are in pixels of the region, starting at its own origin. The tests rely on the
    // order: point 0 is the low corner and point 2 the one opposite.
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}})
    {
        OutlinePoint point;
        point.x = x;
        point.y = y;
        square.points.push_back(point);
    }
    square.width = request.width;
    square.height = request.height;
    // Comes after the points are in, since the bounds are computed from them.
    ComputeOutlineBounds(square);
}

// A tracer that finds nothing.
void EmptyTracer(const SpriteOutlineRequest&, SpriteOutlineTracer&) {}

// Runs each test with SquareTracer in place, so results can be worked out by hand from the
// region's size. The fixture owns the textures the tests produce and destroys them afterwards.
class SpriteOutlineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The graphics classes have to be registered before the object model starts, or Texture2D
        // could not be produced.
        AddClassRegistration(&RegisterGraphicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }
    void SetUp() override
    {
        // Set again for each test, because some of them switch to EmptyTracer or to null.
        SetSpriteOutlineTraceFunction(&SquareTracer);
        s_Traces = 0;
    }
    void TearDown() override
    {
        // Null brings back the built-in image tracer, so the square one does not leak into other
        // suites.
        SetSpriteOutlineTraceFunction(nullptr);
        for (Object* object : objects)
            DestroyObjectNow(object);
    }
    // A readable RGBA32 texture whose pixel (x, y) holds (x, y, 0, 255).
    Texture2D* MakeTexture(int width, int height)
    {
        auto* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Recorded before the checks below, so the texture is destroyed even when one of them
        // fails.
        objects.push_back(texture);
        // EXPECT and not ASSERT: a fatal assertion can only be used in a function that returns
        // void.
        EXPECT_TRUE(texture->InitTexture(width, height, 4, 0, 1));
        uint8_t* data = texture->GetRawImageData();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // Rows follow each other without padding: in a texture 32 wide, pixel (3, 2)
                // starts at byte (2 * 32 + 3) * 4 = 268.
                uint8_t* p = data + (size_t(y) * width + x) * 4;
                // The cast would wrap from 256 on; the textures made here are at most 32 pixels a
                // side, so a byte names its coordinate exactly.
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = 0;
                p[3] = 255;
            }
        return texture;
    }
    vanta::test::LogCapture log;
    std::vector<Object*> objects;
};
} // namespace

TEST_F(SpriteOutlineTest, PathsAreSetWithinTheirCount)
{
    Polygon2D polygon;
    // A new polygon is not empty: it starts with one path of four points.
    ASSERT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(polygon.GetPath(0).Size(), 4u);
    EXPECT_EQ(polygon.GetPath(0)[1].y, 1.0f);
    const Vector2f points[3] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
    polygon.SetPathCount(0);
    polygon.SetPath(0, points, 3); // an empty polygon gets its first path
    ASSERT_EQ(polygon.GetPathCount(), 1);
    EXPECT_EQ(polygon.GetPath(0).Size(), 3u);
    // 1 is just past the last index and -1 is below the first. Two points are passed where path 0
    // has three, so a path replaced by mistake would show in its size.
    for (int index : {1, -1})
    {
        log.Clear();
        polygon.SetPath(index, points, 2);
        EXPECT_EQ(log.CountMessages("Failed setting path. Index is out of bounds."), 1) << index;
        EXPECT_EQ(polygon.GetPathCount(), 1);
        EXPECT_EQ(polygon.GetPath(0).Size(), 3u);
    }
    // Growing the count adds empty paths behind the existing one.
    polygon.SetPathCount(3);
    EXPECT_EQ(polygon.GetPath(2).Size(), 0u);
    // SetPoints drops the three paths and leaves a single one.
    polygon.SetPoints(points, 2);
    EXPECT_EQ(polygon.GetPathCount(), 1);
}

TEST_F(SpriteOutlineTest, RegionPointsArePlacedInUnitsAroundTheRectangle)
{
    Texture2D* texture = MakeTexture(32, 32);
    Polygon2D polygon;
    float uv[4] = {};
    GenerateSpriteShape(texture, 100.0f, Rectf(0, 0, 32, 32), Vector2f(0, 0), 0.25f, 200, true, 0, true, &polygon, uv);
    ASSERT_EQ(s_Traces, 1);
    // The tolerance is one minus the detail, here 1 - 0.25. The extrude of 0 reaches the tracer as
    // 1.
    EXPECT_FLOAT_EQ(s_LastRequest.tolerance, 0.75f);
    EXPECT_EQ(s_LastRequest.extrude, 1u);
    EXPECT_EQ(s_LastRequest.alphaTolerance, 200);
    ASSERT_EQ(polygon.GetPathCount(), 1);
    const Polygon2DPath& path = polygon.GetPath(0);
    // A point is moved by half the rectangle and divided by the pixels per unit: (0 - 16) / 100 =
    // -0.16 and (32 - 16) / 100 = 0.16.
    EXPECT_FLOAT_EQ(path[0].x, -0.16f);
    EXPECT_FLOAT_EQ(path[0].y, -0.16f);
    EXPECT_FLOAT_EQ(path[2].x, 0.16f);
    EXPECT_FLOAT_EQ(path[2].y, 0.16f);
    // Scale and offset, for x and then y, that lead from units back to pixels: -0.16 * 100 + 16 =
    // 0.
    EXPECT_FLOAT_EQ(uv[0], 100.0f);
    EXPECT_FLOAT_EQ(uv[1], 16.0f);
    EXPECT_FLOAT_EQ(uv[2], 100.0f);
    EXPECT_FLOAT_EQ(uv[3], 16.0f);

    struct Case
    {
        float detail;
        unsigned extrude;
        float tolerance;
        unsigned passedExtrude;
    };
    // A detail of 2 counts as 1 and gives tolerance 0, while -1 is passed on as it is instead of
    // becoming 2. The extrude of 100 is cut to 32, the size of the texture; 5 lies within the
    // range and stays.
    for (const Case& c : {Case{2.0f, 100, 0.0f, 32}, Case{-1.0f, 5, -1.0f, 5}})
    {
        GenerateSpriteShape(texture, 100.0f, Rectf(0, 0, 32, 32), Vector2f(0, 0), c.detail, 200, true, c.extrude, true,
                            &polygon, nullptr);
        EXPECT_FLOAT_EQ(s_LastRequest.tolerance, c.tolerance);
        EXPECT_EQ(s_LastRequest.extrude, c.passedExtrude);
    }
}

TEST_F(SpriteOutlineTest, TheMeshAndBoundsOutputsCoverTheOutlines)
{
    Texture2D* texture = MakeTexture(32, 32);
    // Both outputs start with one element, so the sizes checked below show that they are replaced
    // and not appended to.
    std::vector<SpriteVertex> vertices(1);
    std::vector<uint16_t> indices(1, 7);
    Rectf bounds;
    // Polygon and uv may be null when only the mesh is wanted. At 16 pixels per unit half of the
    // 32 pixels is one unit, hence corners at 1 and -1.
    GenerateSpriteShape(texture, 16.0f, Rectf(0, 0, 32, 32), Vector2f(0, 0), 0, 0, false, 0, true, nullptr, nullptr,
                        &vertices, &indices, &bounds);
    // The square as two triangles over its four corners, placed around the centre.
    ASSERT_EQ(vertices.size(), 4u);
    ASSERT_EQ(indices.size(), 6u);
    for (const SpriteVertex& v : vertices)
    {
        EXPECT_FLOAT_EQ(std::fabs(v.pos.x), 1.0f);
        EXPECT_FLOAT_EQ(std::fabs(v.pos.y), 1.0f);
        EXPECT_EQ(v.pos.z, 0.0f);
        EXPECT_EQ(v.uv.x, 0.0f);
    }
    for (uint16_t index : indices)
        EXPECT_LT(index, 4u);
    // Reversed order: the triangles wind the other way round from the tessellator's.
    std::vector<Vector2f> points;
    std::vector<int> triangles;
    SpriteOutlineTracer record;
    // The request's pixels were the call's own: the tracer reads the copy it kept.
    const std::vector<uint8_t> region = s_LastRegion;
    SpriteOutlineRequest again = s_LastRequest;
    // A separate copy is needed: SquareTracer refills s_LastRegion from this pointer, and a vector
    // must not be assigned from its own elements.
    again.rgba = region.data();
    SquareTracer(again, record);
    TessellateOutlines(record.outlines, &points, &triangles);
    ASSERT_EQ(triangles.size(), 6u);
    EXPECT_EQ(indices.front(), triangles.back());
    EXPECT_EQ(indices.back(), triangles.front());
    // The bounds are in pixels of the region, not in units around the centre like the vertices.
    EXPECT_EQ(bounds.x, 0.0f);
    EXPECT_EQ(bounds.width, 32.0f);
    EXPECT_EQ(bounds.height, 32.0f);

    // Without an outline: the mesh keeps what it held; the bounds are the whole region.
    SetSpriteOutlineTraceFunction(&EmptyTracer);
    GenerateSpriteShape(texture, 16.0f, Rectf(4, 4, 8, 6), Vector2f(0, 0), 0, 0, false, 0, true, nullptr, nullptr,
                        &vertices, &indices, &bounds);
    EXPECT_EQ(vertices.size(), 4u);
    EXPECT_EQ(indices.size(), 6u);
    EXPECT_EQ(bounds.width, 8.0f);
    EXPECT_EQ(bounds.height, 6.0f);
}

TEST_F(SpriteOutlineTest, RegionsAreCutFromTheTextureAndNeverReadOutsideIt)
{
    int x0, y0, x1, y1;
    // The rectangle grows outwards to whole pixels: x runs from 10.5 to 30.5 and becomes 10 to 31,
    // y from 3.2 to 13.2 becomes 3 to 14. The result is false as nothing had to be clamped.
    EXPECT_FALSE(GetSpritePixelRect(64, 64, Rectf(10.5f, 3.2f, 20, 10), x0, y0, x1, y1));
    EXPECT_EQ(x0, 10);
    EXPECT_EQ(y0, 3);
    EXPECT_EQ(x1 - x0, 21);
    EXPECT_EQ(y1 - y0, 11);
    // The right edge at -4 + 30 = 26 is cut to the texture's 16, and the result true reports the
    // clamping.
    EXPECT_TRUE(GetSpritePixelRect(16, 16, Rectf(-4, -2, 30, 30), x0, y0, x1, y1));
    EXPECT_EQ(x1, 16);

    Texture2D* texture = MakeTexture(16, 16);
    Polygon2D polygon;
    GenerateSpriteShape(texture, 1.0f, Rectf(10.5f, 3.2f, 4, 4), Vector2f(0, 0), 0, 0, false, 0, true, &polygon,
                        nullptr);
    ASSERT_EQ(s_Traces, 1);
    // 10.5 to 14.5 covers the pixels from 10 up to 15, and 3.2 to 7.2 those from 3 up to 8, so a 4
    // by 4 rectangle gives a region of 5 by 5.
    EXPECT_EQ(s_LastRequest.width, 5);
    EXPECT_EQ(s_LastRequest.height, 5);
    // MakeTexture stored the coordinates in the pixels, so the first two bytes tell where the
    // region was cut.
    EXPECT_EQ(s_LastRegion[0], 10); // x of the region's first pixel
    EXPECT_EQ(s_LastRegion[1], 3);  // its row

    // Starting left of and below the texture: clamped to it.
    GenerateSpriteShape(texture, 1.0f, Rectf(-4, -2, 30, 30), Vector2f(0, 0), 0, 0, false, 0, true, &polygon,
                        nullptr);
    ASSERT_EQ(s_Traces, 2);
    EXPECT_EQ(s_LastRequest.width, 16);
    EXPECT_EQ(s_LastRequest.height, 16);
    EXPECT_EQ(s_LastRegion[0], 0);
    // Entirely outside, or not a number: no outline.
    GenerateSpriteShape(texture, 1.0f, Rectf(40, 40, 8, 8), Vector2f(0, 0), 0, 0, false, 0, true, &polygon, nullptr);
    GenerateSpriteShape(texture, 1.0f, Rectf(NAN, 0, 8, 8), Vector2f(0, 0), 0, 0, false, 0, true, &polygon, nullptr);
    // Still two: neither rectangle got as far as the tracer.
    EXPECT_EQ(s_Traces, 2);

    // A texture without pixels on the CPU side logs and outlines nothing.
    texture->SetReadable(false);
    // InitTexture is not called on this one, so it holds no image.
    auto* empty = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    objects.push_back(empty);
    GenerateSpriteShape(empty, 1.0f, Rectf(0, 0, 4, 4), Vector2f(0, 0), 0, 0, false, 0, true, &polygon, nullptr);
    EXPECT_EQ(s_Traces, 2);
}

TEST_F(SpriteOutlineTest, TheImageTracerOutlinesAnOpaqueSquare)
{
    SetSpriteOutlineTraceFunction(nullptr);
    Texture2D* texture = MakeTexture(32, 32);
    Polygon2D polygon;
    GenerateSpriteShape(texture, 100.0f, Rectf(0, 0, 32, 32), Vector2f(0, 0), 0.25f, 200, true, 0, true, &polygon,
                        nullptr);
    ASSERT_EQ(polygon.GetPathCount(), 1);
    // The start values lie beyond the expected 0.16 on the wrong side, so a path without points
    // would fail the checks too.
    float minX = 1, maxX = -1, minY = 1, maxY = -1;
    for (const Vector2f& p : polygon.GetPath(0))
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // One pixel is 0.01 units here; the margin lets the traced edge be off by about that much.
    EXPECT_NEAR(minX, -0.16f, 0.011f);
    EXPECT_NEAR(maxX, 0.16f, 0.011f);
    EXPECT_NEAR(minY, -0.16f, 0.011f);
    EXPECT_NEAR(maxY, 0.16f, 0.011f);
}
