/*
 * Checks the path from an RGBA image to a triangle mesh: tracing opaque regions into outlines,
 * growing and simplifying those, and tessellating the result. Helpers draw images from text rows
 * or from a predicate and build loops by hand, while two separate geometry helpers measure area
 * and containment, so the results are not judged by the code under test. An outline holds its
 * traced loop in sourcePoints and the simplified one in points, and several tests compare the two.
 * Outer loops are expected to have a positive signed area and holes a negative one.
 */
#include "runtime/gfx/image/SpriteOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// An RGBA32 image from rows of text, '#' opaque (alpha 255), '.' clear; row 0 first.
std::vector<uint8_t> Image(const std::vector<std::string>& rows, int& width, int& height, uint8_t opaque = 255)
{
    // The width comes from the first row, so the list must not be empty and no row may be shorter
    // than the first.
    height = static_cast<int>(rows.size());
    width = static_cast<int>(rows[0].size());
    // Colour bytes stay 0 and alpha, the fourth byte of a pixel, is the one written; pixel (1, 2)
    // of a 3-wide image has its alpha at (2 * 3 + 1) * 4 + 3 = 31.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rows[y][x] == '#')
                rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] = opaque;
    return rgba;
}

// Builds an image by asking the predicate about each pixel. The parameter is a plain function
// pointer, so a lambda passed here must not capture anything.
std::vector<uint8_t> Filled(int width, int height, bool (*opaque)(int x, int y))
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] = opaque(x, y) ? 255 : 0;
    return rgba;
}

// Signed area by the shoelace formula; the sign gives the direction of the loop. For (0,0), (4,0),
// (4,4), (0,4) the terms are 0, 16, 16 and 0, so the result is +16, and the same points in reverse
// give -16. An empty loop gives 0.
double ShoelaceArea(const std::vector<OutlinePoint>& p)
{
    double sum = 0;
    for (size_t i = 0; i < p.size(); ++i)
    {
        const OutlinePoint& a = p[i];
        // The modulo pairs the last point with the first, since loops are stored without repeating
        // their start.
        const OutlinePoint& b = p[(i + 1) % p.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum * 0.5;
}

// Even-odd test: counts the edges crossed by a ray from the point towards larger x, and an odd
// count means inside. An edge counts when its ends lie on different sides of the ray, which also
// rejects horizontal edges before the division by their height of 0.
bool Inside(const std::vector<OutlinePoint>& p, float x, float y)
{
    bool inside = false;
    // The index j trails i by one and starts at the last point, so the closing edge is tested
    // first.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            inside = !inside;
    return inside;
}

OutlinePoint Point(float x, float y)
{
    OutlinePoint p;
    p.x = x;
    p.y = y;
    return p;
}

// Builds a loop by hand. The points are also stored as sourcePoints because SimplifyOutline works
// from those, not from the current points.
Outline MakeLoop(std::initializer_list<std::pair<float, float>> points, int sign = Outline::kOuter)
{
    Outline o;
    for (auto [x, y] : points)
        o.points.push_back(Point(x, y));
    o.sign = sign;
    o.sourcePoints = o.points;
    return o;
}

TEST(SpriteOutline, SmallAndEmptyImages)
{
    // The alpha is given to the '#' pixels and the tolerance to the tracer; area is compared only
    // when an outline is expected.
    struct Case
    {
        std::vector<std::string> rows;
        uint8_t alpha;
        uint8_t tolerance;
        int outlines;
        float area;
    };
    const Case cases[] = {
        {{"...", ".#.", "..."}, 255, 0, 0, 0},    // one pixel: area 1, dropped
        {{"....", ".##.", ".##.", "...."}, 255, 0, 1, 4}, // 2x2 block
        {{"....", "....", "...."}, 255, 0, 0, 0}, // transparent
        {{"##", "##"}, 100, 100, 0, 0},            // alpha at the tolerance is clear
        {{"##", "##"}, 101, 100, 1, 4},            // one above it is opaque
    };
    for (const Case& c : cases)
    {
        int w = 0, h = 0;
        const std::vector<uint8_t> rgba = Image(c.rows, w, h, c.alpha);
        SpriteOutlineTracer tracer;
        // After the image size come the reduction, the alpha tolerance, hole detection, the
        // extrusion in pixels, the offset and the simplification mode (0 farthest point, 1
        // enclosing). Zeros here leave the traced shape as it is.
        TraceSpriteOutlines(&tracer, rgba.data(), w, h, 0.0f, c.tolerance, true, 0, 0.0f, 0);
        // Must be an ASSERT: the checks below index outlines[0].
        ASSERT_EQ(static_cast<int>(tracer.outlines.size()), c.outlines) << c.rows[1];
        Rectf bounds;
        // The call reports false when there is no outline to take bounds from.
        EXPECT_EQ(GetOutlinesBounds(&tracer, &bounds), c.outlines > 0);
        if (c.outlines)
        {
            EXPECT_EQ(tracer.outlines[0].area, c.area);
            EXPECT_EQ(tracer.outlines[0].sign, '+');
            EXPECT_EQ(ShoelaceArea(tracer.outlines[0].points), c.area);
        }
    }
}

TEST(SpriteOutline, SinglePixelTracesTheUnitSquareBeforeItIsDropped)
{
    // Runs the tracing steps by hand, because the full call would show just that the pixel is gone
    // and not that it was traced and consumed.
    int w = 0, h = 0;
    const std::vector<uint8_t> rgba = Image({"#"}, w, h);
    SpriteOutlineTracer tracer;
    BuildCornerBitmap(tracer.reference, rgba.data(), w, h, 0, 0);
    // The bitmap stores pixel corners rather than pixels, so it is one wider than the image: a 1x1
    // image gives 2x2 corners, and all four touch the opaque pixel.
    ASSERT_EQ(tracer.reference.GetWidth(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_TRUE(tracer.reference.Get(x, y));
    EXPECT_FALSE(tracer.reference.Get(2, 0)); // outside reads clear
    // The search consumes the work bitmap, so it needs a copy of the reference to run on.
    tracer.work = tracer.reference;
    std::vector<OutlinePoint> points;
    int sign = 0, scan = 0;
    float area = 0;
    // False means no outline was found that is worth keeping. The pixel's corners must still be
    // cleared from the work bitmap, or a later scan would meet them again.
    EXPECT_FALSE(FindNextOutline(tracer, points, sign, area, scan));
    // Nothing is left behind in the work bitmap.
    EXPECT_EQ(tracer.work.FindFirstSet(0), -1);
}

TEST(SpriteOutline, ExtrudeTwoMakesTheCityBlockDiamond)
{
    OutlineBitmap bitmap;
    // The 9x9 size leaves room around the centre: two steps from (4, 4) reach 2 and 6, so the
    // border does not cut the diamond.
    bitmap.Reset(9, 9);
    bitmap.Set(4, 4);
    // Growth goes to the four direct neighbours per step, so two steps reach the cells with |dx| +
    // |dy| <= 2: 1 + 4 + 8 = 13 cells.
    DilateBitmap(bitmap, 2);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(bitmap.Get(x, y), std::abs(x - 4) + std::abs(y - 4) <= 2) << x << "," << y;

    // Through the tracer the dilated pixel becomes one outline of the diamond's 13 pixels.
    std::vector<uint8_t> rgba(9 * 9 * 4, 0);
    // The alpha byte of pixel (4, 4) in a 9-wide image.
    rgba[(4 * 9 + 4) * 4 + 3] = 255;
    SpriteOutlineTracer tracer;
    TraceSpriteOutlines(&tracer, rgba.data(), 9, 9, 0.0f, 0, true, 2, 0.0f, 0);
    ASSERT_EQ(tracer.outlines.size(), 1u);
    // The corner cells span 2..7 both ways; the diagonal steps cut a triangle of area 2
    // off each corner of that 5x5 square.
    EXPECT_EQ(tracer.outlines[0].area, 25.0f - 4 * 2.0f);
}

TEST(SpriteOutline, RingsWithAndWithoutHoles)
{
    // 16x16 with a 2-pixel border: the hole is 12x12 pixels.
    auto border = [](int x, int y) { return x < 2 || y < 2 || x > 13 || y > 13; };
    // The hole has 144 pixels, well above a quarter of the image (64), so it must also survive the
    // automatic mode.
    const std::vector<uint8_t> big = Filled(16, 16, border);
    struct Case
    {
        bool detectHoles;
        float reduction;
        int outlines;
    };
    // A negative reduction selects the automatic mode. With hole detection off the ring yields its
    // outer loop alone.
    for (const Case& c : {Case{true, 0.0f, 2}, Case{false, 0.0f, 1}, Case{true, -1.0f, 2}})
    {
        SpriteOutlineTracer tracer;
        TraceSpriteOutlines(&tracer, big.data(), 16, 16, c.reduction, 0, c.detectHoles, 0, 0.0f, 0);
        ASSERT_EQ(static_cast<int>(tracer.outlines.size()), c.outlines);
        // The order matters as well as the count: the outer outline comes before its hole.
        EXPECT_EQ(tracer.outlines[0].sign, '+');
        EXPECT_GT(ShoelaceArea(tracer.outlines[0].points), 0.0);
        if (c.outlines == 2)
        {
            EXPECT_EQ(tracer.outlines[1].sign, '-');
            EXPECT_LT(ShoelaceArea(tracer.outlines[1].points), 0.0);
            EXPECT_GE(tracer.outlines[1].area, 16 * 16 * 0.25f);
        }
    }
    // A small hole (below a quarter of the image) does not survive the automatic mode.
    auto thick = [](int x, int y) { return x < 3 || y < 3 || x > 6 || y > 6; };
    // The hole covers pixels 3 to 6 both ways, 16 in all, against a limit of 100 / 4 = 25.
    const std::vector<uint8_t> small = Filled(10, 10, thick);
    SpriteOutlineTracer tracer;
    TraceSpriteOutlines(&tracer, small.data(), 10, 10, 0.0f, 0, true, 0, 0.0f, 0);
    ASSERT_EQ(tracer.outlines.size(), 2u);
    EXPECT_LT(tracer.outlines[1].area, 25.0f);
    // The same tracer is used again, so a count of 1 also shows that a new trace replaces the
    // earlier outlines instead of adding to them.
    TraceSpriteOutlines(&tracer, small.data(), 10, 10, -1.0f, 0, true, 0, 0.0f, 0);
    EXPECT_EQ(tracer.outlines.size(), 1u);
}

TEST(SpriteOutline, OffsetGrowsOuterOutlinesAndPointsEndIntegral)
{
    // Radius 13 around 15.5 covers pixels 3 to 28, so an offset of 1 still ends inside the 32x32
    // image.
    auto disc = [](int x, int y) { return (x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5) < 13.0 * 13.0; };
    const std::vector<uint8_t> rgba = Filled(32, 32, disc);
    SpriteOutlineTracer plain, grown;
    TraceSpriteOutlines(&plain, rgba.data(), 32, 32, 0.0f, 0, true, 0, 0.0f, 0);
    TraceSpriteOutlines(&grown, rgba.data(), 32, 32, 0.0f, 0, true, 0, 1.0f, 0);
    ASSERT_EQ(plain.outlines.size(), 1u);
    ASSERT_EQ(grown.outlines.size(), 1u);
    // The offset must move the outer loop outwards; a wrong normal direction would shrink it.
    EXPECT_GT(ShoelaceArea(grown.outlines[0].points), ShoelaceArea(plain.outlines[0].points));
    for (const SpriteOutlineTracer* t : {&plain, &grown})
        for (const OutlinePoint& p : t->outlines[0].points)
        {
            EXPECT_EQ(p.x, std::floor(p.x));
            EXPECT_EQ(p.y, std::floor(p.y));
        }
    // Straightening leaves far fewer points than the traced staircase.
    EXPECT_LT(plain.outlines[0].sourcePoints.size(), 80u);
    Rectf bounds;
    ASSERT_TRUE(GetOutlinesBounds(&grown, &bounds));
    EXPECT_GE(bounds.x, 0.0f);
    EXPECT_LE(bounds.x + bounds.width, 32.0f);
}

TEST(SpriteOutline, FullImageSquareIsClippedToItsBoundsOnlyInEnclosingMode)
{
    // The bytes are all 255, so the shape touches each image border and an offset of 1 has to push
    // it outside.
    const std::vector<uint8_t> rgba(4 * 4 * 4, 255);
    SpriteOutlineTracer farthest, enclosing;
    TraceSpriteOutlines(&farthest, rgba.data(), 4, 4, 0.5f, 0, true, 0, 1.0f, 0);
    TraceSpriteOutlines(&enclosing, rgba.data(), 4, 4, 0.5f, 0, true, 0, 1.0f, 1);
    ASSERT_EQ(farthest.outlines.size(), 1u);
    ASSERT_EQ(farthest.outlines[0].points.size(), 4u);
    for (const OutlinePoint& p : farthest.outlines[0].points)
    {
        // Mode 0 does not clip: the offset moves the corners from 0 and 4 to -1 and 5.
        EXPECT_TRUE(p.x == -1 || p.x == 5) << p.x;
        EXPECT_TRUE(p.y == -1 || p.y == 5) << p.y;
    }
    ASSERT_EQ(enclosing.outlines.size(), 1u);
    for (const OutlinePoint& p : enclosing.outlines[0].points)
    {
        EXPECT_TRUE(p.x == 0 || p.x == 4) << p.x;
        EXPECT_TRUE(p.y == 0 || p.y == 4) << p.y;
    }
    EXPECT_EQ(ShoelaceArea(enclosing.outlines[0].points), 16.0);
}

TEST(OutlineSimplify, FarthestPointSelection)
{
    auto disc = [](int x, int y) { return (x - 31.5) * (x - 31.5) + (y - 31.5) * (y - 31.5) < 28.0 * 28.0; };
    const std::vector<uint8_t> rgba = Filled(64, 64, disc);
    SpriteOutlineTracer tracer;
    TraceSpriteOutlines(&tracer, rgba.data(), 64, 64, 0.0f, 0, true, 0, 0.0f, 0);
    ASSERT_EQ(tracer.outlines.size(), 1u);
    Outline& outline = tracer.outlines[0];
    // Counts the source points, since the two simplifications below both start from them.
    const size_t n = outline.sourcePoints.size();
    // At least 20 source points keep the target below at 5 or more, above the floor of 4 points,
    // so the two bounds on the result cannot contradict each other.
    ASSERT_GE(n, 20u);
    SimplifyOutline(&outline, 0.0f, 0);
    EXPECT_EQ(outline.points.size(), n); // reduction 0 keeps every point
    SimplifyOutline(&outline, 0.75f, 0);
    const size_t target = static_cast<size_t>(static_cast<float>(n) * 0.25f);
    EXPECT_LE(outline.points.size(), target);
    EXPECT_GE(outline.points.size(), 4u);
    // The kept points are source points, in their order.
    size_t at = 0;
    for (const OutlinePoint& p : outline.points)
    {
        // The index moves forward only, so a kept point that is out of order or not a source point
        // runs it to n and fails the check below.
        while (at < n && !(outline.sourcePoints[at].x == p.x && outline.sourcePoints[at].y == p.y))
            ++at;
        EXPECT_LT(at, n);
    }
    // The simplified loop still covers most of the disc.
    EXPECT_GT(ShoelaceArea(outline.points), 0.8 * ShoelaceArea(outline.sourcePoints));
}

TEST(OutlineSimplify, EnclosingCollapseKeepsEveryOpaquePixelInside)
{
    // An irregular blob: a disc with notches.
    auto blob = [](int x, int y) {
        const double dx = x - 31.5, dy = y - 31.5;
        // The radius swings between 14 and 26 in five lobes, so the loop has concave parts, and it
        // stays inside the 64x64 image.
        const double r = 20.0 + 6.0 * std::sin(std::atan2(dy, dx) * 5.0);
        return dx * dx + dy * dy < r * r;
    };
    const std::vector<uint8_t> rgba = Filled(64, 64, blob);
    SpriteOutlineTracer tracer;
    TraceSpriteOutlines(&tracer, rgba.data(), 64, 64, 0.6f, 0, true, 0, 1.0f, 1);
    ASSERT_EQ(tracer.outlines.size(), 1u);
    const Outline& outline = tracer.outlines[0];
    EXPECT_LT(outline.points.size(), outline.sourcePoints.size());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            if (blob(x, y))
            {
                // Outline coordinates run along pixel edges, so the centre of pixel (x, y) lies at
                // (x + 0.5, y + 0.5).
                EXPECT_TRUE(Inside(outline.points, x + 0.5f, y + 0.5f)) << x << "," << y;
            }
        }

    // No collapse made the loop cross itself.
    const std::vector<OutlinePoint>& p = outline.points;
    const size_t n = p.size();
    // Twice the signed area of triangle o, a, b: the sign tells on which side of the line from o
    // to a the point b lies.
    auto cross = [](const OutlinePoint& o, const OutlinePoint& a, const OutlinePoint& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Starting at i + 2 skips the next edge, which shares a point with edge i.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j)
        {
            if (i == 0 && j == n - 1)
                continue; // neighbours through the closing edge
            const OutlinePoint &a = p[i], &b = p[(i + 1) % n], &c = p[j], &d = p[(j + 1) % n];
            // Two edges cross when the ends of each lie on strictly opposite sides of the other. A
            // mere touch gives a product of 0 and is not counted.
            const bool crosses = cross(a, b, c) * cross(a, b, d) < 0 && cross(c, d, a) * cross(c, d, b) < 0;
            EXPECT_FALSE(crosses) << "edges " << i << " and " << j;
        }

    // Reduction 0 still removes a point when a collapse is possible.
    Outline copy = outline;
    // The copy already has fewer points than its source, so ending exactly one below the source
    // count shows that simplification starts again from sourcePoints.
    SimplifyOutline(&copy, 0.0f, 1);
    EXPECT_EQ(copy.points.size() + 1, copy.sourcePoints.size()) << "one collapse";
}

TEST(OutlineSimplify, SmallLoopsAndAutomaticReduction)
{
    Outline square = MakeLoop({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    // Reduction 1 asks for no points at all, yet four are kept.
    SimplifyOutline(&square, 1.0f, 0);
    EXPECT_EQ(square.points.size(), 4u);

    SpriteOutlineTracer tracer;
    tracer.outlines.push_back(square); // 4 points: n = 2
    // The result is 1 - factor * size / n, not below 0. Here 4.0690103e-4 * 10000 / 2 is about
    // 2.03, so it is held at 0; with 100 it is 1 - 0.0203, about 0.98.
    EXPECT_EQ(ComputeAutomaticReduction(&tracer, 4.0690103e-4f, 10000.0f), 0.0f);
    EXPECT_FLOAT_EQ(ComputeAutomaticReduction(&tracer, 4.0690103e-4f, 100.0f), 1.0f - 4.0690103e-4f * 50.0f);
    tracer.outlines.push_back(MakeLoop({{1, 1}, {1, 2}, {2, 2}}, Outline::kHole)); // + 2
    // The hole raises n from 2 to 4, so the size of 100 is divided into 25.
    EXPECT_FLOAT_EQ(ComputeAutomaticReduction(&tracer, 4.0690103e-4f, 100.0f), 1.0f - 4.0690103e-4f * 25.0f);
    tracer.outlines.clear();
    // With no outlines n would be 0, and the answer must be 0 rather than the outcome of a
    // division by it.
    EXPECT_EQ(ComputeAutomaticReduction(&tracer, 4.0690103e-4f, 0.0f), 0.0f);
}

TEST(OutlineSimplify, CollinearPointsAndCrossings)
{
    struct Case
    {
        Outline loop;
        size_t left;
    };
    // The loops are closed, so the first and last points need testing too: (1, 0) lies between the
    // last point (0, 0) and (2, 0), and (1, 1) lies on the closing edge from (2, 2) to (0, 0).
    const Case cases[] = {
        {MakeLoop({{0, 0}, {1, 0}, {2, 0}, {2, 2}}), 3},           // middle of a run
        {MakeLoop({{1, 0}, {2, 0}, {2, 2}, {0, 0}}), 3},           // the first point
        {MakeLoop({{0, 0}, {2, 0}, {2, 2}, {1, 1}}), 3},           // the last point
        {MakeLoop({{0, 0}, {1, 0.00005f}, {2, 0}, {2, 2}}), 3},    // within 1e-4
        {MakeLoop({{0, 0}, {1, 0.01f}, {2, 0}, {2, 2}}), 4},       // not within
        {MakeLoop({{0, 0}, {1, 0}}), 2},                           // too short to touch
    };
    for (const Case& c : cases)
    {
        std::vector<OutlinePoint> points = c.loop.points;
        RemoveCollinearPoints(&points);
        EXPECT_EQ(points.size(), c.left);
    }

    const Outline square = MakeLoop({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    // The segment passes the edge y = 0 at (2, 0). The next one lies wholly inside and so meets no
    // edge.
    EXPECT_TRUE(SegmentCrossesOutline(square.points, Point(2, -1), Point(2, 1)));
    EXPECT_FALSE(SegmentCrossesOutline(square.points, Point(1, 1), Point(3, 3)));
    EXPECT_FALSE(SegmentCrossesOutline(square.points, Point(-1, -1), Point(5, -1))); // parallel
    // Edges that share an end with the segment are not counted.
    EXPECT_FALSE(SegmentCrossesOutline(square.points, Point(4, 0), Point(0, 4)));
}

TEST(OutlineTessellation, TrianglesCoverTheOutlinesAndShareCorners)
{
    std::vector<Outline> ring;
    // The outer loop and the hole run in opposite directions, with signed areas of +64 and -16.
    ring.push_back(MakeLoop({{0, 0}, {8, 0}, {8, 8}, {0, 8}}));
    ring.push_back(MakeLoop({{2, 2}, {2, 6}, {6, 6}, {6, 2}}, Outline::kHole));
    std::vector<Vector2f> vertices;
    std::vector<int> indices;
    TessellateOutlines(ring, &vertices, &indices);
    ASSERT_EQ(indices.size() % 3, 0u);
    ASSERT_FALSE(indices.empty());
    double area = 0;
    for (size_t t = 0; t < indices.size(); t += 3)
    {
        const Vector2f& a = vertices[indices[t]];
        const Vector2f& b = vertices[indices[t + 1]];
        const Vector2f& c = vertices[indices[t + 2]];
        // The absolute value makes the sum independent of triangle winding. A triangle laid over
        // the hole or over another one would raise the sum above 48, and a gap would lower it.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    EXPECT_DOUBLE_EQ(area, 64.0 - 16.0);
    // The 4 outer and 4 hole corners suffice: triangles share vertices and no extra points are
    // added.
    EXPECT_EQ(vertices.size(), 8u);

    // Two squares meeting at one corner weld it into one vertex.
    std::vector<Outline> touching;
    touching.push_back(MakeLoop({{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    touching.push_back(MakeLoop({{2, 2}, {4, 2}, {4, 4}, {2, 4}}));
    TessellateOutlines(touching, &vertices, &indices);
    // 4 + 4 corners less the shared (2, 2). The counts also show that the call replaces what the
    // vectors held from the ring.
    EXPECT_EQ(vertices.size(), 7u);
    EXPECT_EQ(indices.size(), 12u);

    // No outline leaves the outputs as they were.
    TessellateOutlines({}, &vertices, &indices);
    EXPECT_EQ(vertices.size(), 7u);
}

TEST(OutlineTessellation, TracedSpriteMeshCoversTheSprite)
{
    auto blob = [](int x, int y) { return (x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5) < 12.0 * 12.0; };
    const std::vector<uint8_t> rgba = Filled(32, 32, blob);
    SpriteOutlineTracer tracer;
    // Turns on extrusion, offset, reduction and enclosing mode together, so the tessellator gets a
    // loop like those of real use.
    TraceSpriteOutlines(&tracer, rgba.data(), 32, 32, 0.3f, 0, true, 1, 1.0f, 1);
    std::vector<Vector2f> vertices;
    std::vector<int> indices;
    TessellateOutlines(tracer.outlines, &vertices, &indices);
    double area = 0;
    for (size_t t = 0; t < indices.size(); t += 3)
    {
        const Vector2f& a = vertices[indices[t]];
        const Vector2f& b = vertices[indices[t + 1]];
        const Vector2f& c = vertices[indices[t + 2]];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    // The mesh must cover exactly the simplified loop; the small tolerance allows for rounding in
    // the sum over many triangles.
    EXPECT_NEAR(area, ShoelaceArea(tracer.outlines[0].points), 1e-3);
    for (const Vector2f& v : vertices)
        EXPECT_EQ(v.x, std::floor(v.x));
}
} // namespace
