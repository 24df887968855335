#include "runtime/core/math/Intersection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();

AABB Box(float cx, float cy, float cz, float e)
{
    return AABB(Vector3f(cx, cy, cz), Vector3f(e, e, e));
}

TEST(Intersection, MinMaxBoxUnionIgnoresEmptyOperands)
{
    const MinMaxBox filled{Vector3f(-1, 0, 2), Vector3f(3, 4, 5)};
    const MinMaxBox empty = EmptyMinMaxBox();
    const MinMaxBox halfEmpty{Vector3f(kInf, kInf, kInf), Vector3f(100, 100, 100)};
    EXPECT_TRUE(IsEmpty(empty));
    EXPECT_TRUE(IsEmpty(halfEmpty));
    EXPECT_FALSE(IsEmpty(filled));
    for (const MinMaxBox& other : {empty, halfEmpty})
    {
        MinMaxBox u = UnionMinMaxBoxes(other, filled);
        EXPECT_EQ(u.min, filled.min);
        EXPECT_EQ(u.max, filled.max);
        u = UnionMinMaxBoxes(filled, other);
        EXPECT_EQ(u.min, filled.min);
        EXPECT_EQ(u.max, filled.max);
    }
    MinMaxBox none = UnionMinMaxBoxes(empty, empty);
    EXPECT_EQ(none.min, Vector3f(kInf, kInf, kInf));
    EXPECT_EQ(none.max, Vector3f(-kInf, -kInf, -kInf));
    MinMaxBox both = UnionMinMaxBoxes(filled, MinMaxBox{Vector3f(-5, 1, 1), Vector3f(0, 9, 1)});
    EXPECT_EQ(both.min, Vector3f(-5, 0, 1));
    EXPECT_EQ(both.max, Vector3f(3, 9, 5));
}

TEST(Intersection, BoxTests)
{
    // Two unit boxes whose faces touch.
    const AABB a = Box(0, 0, 0, 0.5f), b = Box(1, 0, 0, 0.5f), c = Box(0.9f, 0, 0, 0.5f);
    EXPECT_FALSE(IntersectAABBAABB(a, b));
    EXPECT_TRUE(IntersectAABBAABBInclusive(a, b));
    EXPECT_TRUE(IntersectAABBAABB(a, c));
    EXPECT_FALSE(IntersectAABBAABBInclusive(a, Box(1.01f, 0, 0, 0.5f)));

    EXPECT_TRUE(IntersectAABBSphere(a, Sphere{Vector3f(1.4f, 0, 0), 1.0f}));
    EXPECT_FALSE(IntersectAABBSphere(a, Sphere{Vector3f(1.5f, 0, 0), 1.0f})); // distance exactly 1: strict

    // Tangent plane: extreme signed distance 0 does not reject; -epsilon does.
    const Plane tangent{Vector3f(1, 0, 0), 0.5f};
    EXPECT_TRUE(IntersectAABBPlanes(a, &tangent, 1));
    const Plane behind{Vector3f(1, 0, 0), -0.75f};
    EXPECT_FALSE(IntersectAABBPlanes(a, &behind, 1));
    EXPECT_TRUE(IntersectAABBPlanes(a, &behind, 0));

    // Mask 0b1010 tests planes 1 and 3 only.
    const Plane pass{Vector3f(0, 1, 0), 10.0f};
    Plane planes[32];
    for (Plane& p : planes)
        p = pass;
    planes[0] = behind;
    planes[2] = behind;
    EXPECT_TRUE(IntersectAABBPlanesMasked(a, planes, 0b1010));
    EXPECT_TRUE(IntersectAABBPlanesMasked(a, planes, 0));
    planes[3] = behind;
    EXPECT_FALSE(IntersectAABBPlanesMasked(a, planes, 0b1010));
    // Bit 31 is reached without an overflowing shift.
    planes[3] = pass;
    planes[31] = behind;
    EXPECT_FALSE(IntersectAABBPlanesMasked(a, planes, 0x80000000u));
    EXPECT_TRUE(IntersectAABBPlanesMasked(a, planes, 0x7FFFFFF0u));

    const Plane two[2] = {{Vector3f(1, 0, 0), -2.0f}, {Vector3f(0, 1, 0), -0.5f}};
    EXPECT_EQ(DistanceOutsidePlanes(Vector3f(0, 0, 0), two, 2), 0.5f);
    EXPECT_EQ(DistanceOutsidePlanes(Vector3f(5, 5, 0), two, 2), 0.0f);
    EXPECT_EQ(DistanceOutsidePlanes(Vector3f(0, 0, 0), two, 0), 0.0f);
}

TEST(Intersection, BoxTransforms)
{
    const AABB box(Vector3f(1, 2, 3), Vector3f(1, 2, 0.5f));
    AABB moved = TransformAABBByPose(box, Vector3f(10, 0, -1), Quaternionf::identity());
    EXPECT_EQ(moved.m_Center, Vector3f(11, 2, 2));
    EXPECT_EQ(moved.m_Extent, box.m_Extent);
    AABB back = InverseTransformAABBByPose(moved, Vector3f(10, 0, -1), Quaternionf::identity());
    EXPECT_EQ(back, box);

    // A quarter turn about z swaps the x and y extents.
    const float h = std::sqrt(0.5f);
    AABB turned = TransformAABBByPose(box, Vector3f(0, 0, 0), Quaternionf(0, 0, h, h));
    EXPECT_NEAR(turned.m_Extent.x, 2.0f, 1e-5f);
    EXPECT_NEAR(turned.m_Extent.y, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.m_Center.x, -2.0f, 1e-5f);

    Matrix4x4f shear = Matrix4x4f::Identity();
    shear.Get(0, 1) = 1.0f; // x += y
    shear.SetPosition(Vector3f(0, 0, 5));
    AABB sheared = TransformAABBByCorners(box, shear);
    EXPECT_EQ(sheared.m_Center, Vector3f(3, 2, 8));
    EXPECT_EQ(sheared.m_Extent, Vector3f(3, 2, 0.5f));
    AABB affine = TransformAABB(box, shear);
    EXPECT_EQ(affine.m_Center, sheared.m_Center);
    EXPECT_EQ(affine.m_Extent, sheared.m_Extent);
}

TEST(Intersection, RaysAndSegments)
{
    float t = 123.0f;
    const Plane floor{Vector3f(0, 1, 0), 0.0f};
    EXPECT_TRUE(IntersectRayPlane(Ray{Vector3f(0, 2, 0), Vector3f(0, -1, 0)}, floor, &t));
    EXPECT_EQ(t, 2.0f);
    // A plane behind the origin: negative t stored, false.
    EXPECT_FALSE(IntersectRayPlane(Ray{Vector3f(0, 2, 0), Vector3f(0, 1, 0)}, floor, &t));
    EXPECT_EQ(t, -2.0f);
    t = 7.0f;
    EXPECT_FALSE(IntersectRayPlane(Ray{Vector3f(0, 2, 0), Vector3f(1, 0, 0)}, floor, &t));
    EXPECT_EQ(t, 7.0f);

    Vector3f hit;
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(0, 1, 0), floor, &hit)); // t = 0
    EXPECT_EQ(hit, Vector3f(0, 0, 0));
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(0, 0, 0), floor, &hit)); // t = 1
    EXPECT_EQ(hit, Vector3f(0, 0, 0));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(0, 0.5f, 0), floor, &hit));

    // Ray along +x starting inside a box.
    float tNear = 0, tFar = 0;
    EXPECT_TRUE(IntersectRayAABB(Ray{Vector3f(0, 0, 0), Vector3f(1, 0, 0)}, Box(0, 0, 0, 1), &tNear, &tFar));
    EXPECT_LT(tNear, 0.0f);
    EXPECT_GT(tFar, 0.0f);
    EXPECT_TRUE(IntersectRayAABB(Ray{Vector3f(-5, 0, 0), Vector3f(1, 0, 0)}, Box(0, 0, 0, 1), &tNear));
    EXPECT_EQ(tNear, 4.0f);
    EXPECT_FALSE(IntersectRayAABB(Ray{Vector3f(-5, 3, 0), Vector3f(1, 0, 0)}, Box(0, 0, 0, 1), &tNear));
    EXPECT_FALSE(IntersectRayAABB(Ray{Vector3f(5, 0, 0), Vector3f(1, 0, 0)}, Box(0, 0, 0, 1), &tNear));
    // A zero direction component inside the slab: the slab bounds are infinite.
    EXPECT_TRUE(IntersectRayAABB(Ray{Vector3f(-5, 0.5f, 0), Vector3f(1, 0, 0)}, Box(0, 0, 0, 1), &tNear, &tFar));
    EXPECT_EQ(tNear, 4.0f);
    EXPECT_EQ(tFar, 6.0f);
    // In the plane of a face: 0 * infinity leaves the interval alone.
    EXPECT_TRUE(IntersectRayAABB(Ray{Vector3f(-5, 1, 0), Vector3f(1, 0, 0)}, Box(0, 0, 0, 1), &tNear, &tFar));
    EXPECT_EQ(tNear, 4.0f);
    EXPECT_EQ(tFar, 6.0f);

    const Vector3f p(0, 0, 0), q(1, 0, 0), r(0, 1, 0);
    EXPECT_TRUE(IntersectRayTriangle(Ray{Vector3f(0.2f, 0.2f, 1), Vector3f(0, 0, -1)}, p, q, r, &t));
    EXPECT_EQ(t, 1.0f);
    EXPECT_TRUE(IntersectRayTriangle(Ray{Vector3f(0.2f, 0.2f, -1), Vector3f(0, 0, 1)}, p, q, r)); // back face
    EXPECT_TRUE(IntersectRayTriangle(Ray{Vector3f(0.2f, 0.2f, 0), Vector3f(0, 0, 1)}, p, q, r, &t));
    EXPECT_EQ(t, 0.0f);
    EXPECT_FALSE(IntersectRayTriangle(Ray{Vector3f(0.8f, 0.8f, 1), Vector3f(0, 0, -1)}, p, q, r));
    // A tiny triangle whose det is 5e-7: refused although the ray crosses it.
    const float s = std::sqrt(5e-7f);
    EXPECT_FALSE(IntersectRayTriangle(Ray{Vector3f(s / 4, s / 4, 1), Vector3f(0, 0, -1)}, p, Vector3f(s, 0, 0),
                                      Vector3f(0, s, 0)));
    EXPECT_EQ(TriangleArea(p, Vector3f(2, 0, 0), Vector3f(0, 3, 0)), 3.0f);
}

TEST(FrustumGeometry, CornersSliceAndPyramid)
{
    Matrix4x4f clipToWorld = Matrix4x4f::Identity();
    Vector3f corners[8];
    GetFrustumCorners(clipToWorld, corners);
    EXPECT_EQ(corners[0], Vector3f(-1, -1, -1));
    EXPECT_EQ(corners[2], Vector3f(1, 1, -1));
    EXPECT_EQ(corners[7], Vector3f(-1, 1, 1));

    // w of 5e-8 at every corner gives (0, 0, 0).
    Matrix4x4f tiny = Matrix4x4f::Identity();
    tiny.Get(3, 3) = 5e-8f;
    GetFrustumCorners(tiny, corners);
    for (const Vector3f& c : corners)
        EXPECT_EQ(c, Vector3f(0, 0, 0));

    GetFrustumCorners(clipToWorld, corners);
    Vector3f slice[8];
    GetFrustumSlice(corners, 0.0f, 1.0f, slice);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(slice[i], corners[i]);
    GetFrustumSlice(corners, 0.5f, 0.75f, slice);
    EXPECT_EQ(slice[0], Vector3f(-1, -1, 0));
    EXPECT_EQ(slice[4], Vector3f(-1, -1, 0.5f));

    Vector3f pyramid[5];
    Matrix4x4f light;
    light.SetTranslate(Vector3f(1, 2, 3));
    GetSpotLightPyramid(4.0f, 2.0f, light, pyramid);
    EXPECT_EQ(pyramid[0], Vector3f(1, 2, 3));
    EXPECT_EQ(pyramid[1], Vector3f(-1, 0, 7));
    EXPECT_EQ(pyramid[3], Vector3f(3, 4, 7));
}

TEST(FrustumGeometry, PolygonClipping)
{
    const Plane plane{Vector3f(0, 1, 0), 0.0f}; // keep y >= 0
    Vector3f out[8], created[8];
    uint8_t outCount = 99, createdCount = 0;

    // A triangle with one vertex behind: a quad and two new points.
    const Vector3f tri[3] = {Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(0.5f, -1, 0)};
    EXPECT_TRUE(ClipPolygonByPlane(3, tri, plane, &outCount, out, 4, &createdCount, created, 8));
    EXPECT_EQ(outCount, 4);
    EXPECT_EQ(createdCount, 2);
    EXPECT_EQ(created[0].y, 0.0f);
    EXPECT_EQ(created[1].y, 0.0f);

    // The counter is not reset between polygons; wholly behind gives false and 0.
    const Vector3f below[3] = {Vector3f(0, -1, 0), Vector3f(1, -1, 0), Vector3f(0, -2, 0)};
    EXPECT_FALSE(ClipPolygonByPlane(3, below, plane, &outCount, out, 4, &createdCount, created, 8));
    EXPECT_EQ(outCount, 0);
    EXPECT_EQ(createdCount, 2);

    // A vertex on the plane is inside.
    const Vector3f onPlane[3] = {Vector3f(0, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
    EXPECT_TRUE(ClipPolygonByPlane(3, onPlane, plane, &outCount, out, 4, &createdCount, created, 8));
    EXPECT_EQ(outCount, 3);

    outCount = 5;
    EXPECT_FALSE(ClipPolygonByPlane(2, tri, plane, &outCount, out, 4, &createdCount, created, 8));
    EXPECT_EQ(outCount, 0);
}

TEST(FrustumGeometry, A255VertexPolygonClipsWithinItsBuffers)
{
    // A convex polygon of 255 vertices: 254 on an upper half circle, one below the plane.
    // Clipping would make 256 vertices, more than a count byte holds.
    std::vector<Vector3f> polygon(255);
    for (int i = 0; i < 254; ++i)
    {
        const float a = kPI * i / 253.0f;
        polygon[i] = Vector3f(std::cos(a), std::sin(a) + 0.1f, 0);
    }
    polygon[254] = Vector3f(0, -1, 0);
    const Plane plane{Vector3f(0, 1, 0), 0.0f};
    std::vector<Vector3f> out(256, Vector3f(7, 7, 7)), created(4, Vector3f(7, 7, 7));
    uint8_t outCount = 0, createdCount = 0;
    EXPECT_TRUE(ClipPolygonByPlane(255, polygon.data(), plane, &outCount, out.data(), 256, &createdCount,
                                   created.data(), 4));
    EXPECT_EQ(outCount, 255);
    EXPECT_EQ(out[255], Vector3f(7, 7, 7));
    EXPECT_EQ(createdCount, 2);

    // Projection of the same polygon stays in its own buffers.
    const uint8_t counts[1] = {255};
    MinMaxBox bounds = EmptyMinMaxBox();
    ProjectClippedPolygonsBounds(polygon.data(), counts, 1, plane, Matrix4x4f::Identity(), &bounds);
    // The vertex past the 255th is left out, so the right end comes from its neighbour.
    EXPECT_EQ(bounds.min.x, -1.0f);
    EXPECT_NEAR(bounds.max.x, 1.0f, 1e-3f);
    EXPECT_EQ(bounds.min.y, 0.0f);
    EXPECT_EQ(bounds.max.y, 1.0f);
}

TEST(FrustumGeometry, LightRectangle)
{
    // A quad wholly behind the clip plane: the bounds stay empty except for the clamps.
    const Vector3f quad[4] = {Vector3f(0, 0, -1), Vector3f(1, 0, -1), Vector3f(1, 1, -1), Vector3f(0, 1, -1)};
    const uint8_t counts[1] = {4};
    const Plane clip{Vector3f(0, 0, 1), 0.0f};
    MinMaxBox bounds = EmptyMinMaxBox();
    ProjectClippedPolygonsBounds(quad, counts, 1, clip, Matrix4x4f::Identity(), &bounds);
    EXPECT_EQ(bounds.min.x, kInf);
    EXPECT_EQ(bounds.min.y, kInf);
    EXPECT_EQ(bounds.max.x, -kInf);
    EXPECT_EQ(bounds.max.y, -kInf);
    EXPECT_FALSE(bounds.min.x < bounds.max.x || bounds.min.y < bounds.max.y);

    // In front: projected and clamped to [-1, 1] on x and y.
    const Vector3f big[4] = {Vector3f(-3, -0.5f, 1), Vector3f(3, -0.5f, 1), Vector3f(3, 0.5f, 1),
                             Vector3f(-3, 0.5f, 1)};
    bounds = EmptyMinMaxBox();
    ProjectClippedPolygonsBounds(big, counts, 1, clip, Matrix4x4f::Identity(), &bounds);
    EXPECT_EQ(bounds.min.x, -1.0f);
    EXPECT_EQ(bounds.max.x, 1.0f);
    EXPECT_EQ(bounds.min.y, -0.5f);
    EXPECT_EQ(bounds.min.z, 1.0f);
}

TEST(FrustumGeometry, ShadowCasterPoints)
{
    // A frustum slice: the cube [-1, 1]^3.
    Vector3f corners[8];
    GetFrustumCorners(Matrix4x4f::Identity(), corners);
    const MinMaxBox box{Vector3f(-2, -2, -2), Vector3f(2, 5, 2)};
    std::vector<Vector3f> points;
    CalculateShadowCasterPoints(corners, Vector3f(0, -1, 0), box, &points);
    ASSERT_FALSE(points.empty());
    ASSERT_EQ(points.size() % 2, 0u);
    for (size_t i = 0; i < points.size(); i += 2)
    {
        // Every extra point lies on the face y = max.y right above its vertex.
        EXPECT_EQ(points[i + 1].x, points[i].x);
        EXPECT_EQ(points[i + 1].z, points[i].z);
        EXPECT_EQ(points[i + 1].y, 5.0f);
    }

    // A slice wholly outside the box leaves the output as it was.
    const MinMaxBox far{Vector3f(10, 10, 10), Vector3f(11, 11, 11)};
    std::vector<Vector3f> none;
    CalculateShadowCasterPoints(corners, Vector3f(0, -1, 0), far, &none);
    EXPECT_TRUE(none.empty());
}

TEST(FrustumGeometry, SliceBoundingSphere)
{
    // A slice whose far diagonal sphere contains both near corners: that sphere.
    Vector3f corners[8];
    for (int i = 0; i < 4; ++i)
    {
        const float x = (i == 1 || i == 2) ? 1.0f : -1.0f;
        const float y = (i >= 2) ? 1.0f : -1.0f;
        corners[i] = Vector3f(x * 0.1f, y * 0.1f, 1);
        corners[i + 4] = Vector3f(x * 4, y * 4, 5);
    }
    Vector3f center;
    float radius = 0;
    CalculateSliceBoundingSphere(corners, &center, &radius);
    const Vector3f mid = (corners[5] + corners[7]) * 0.5f;
    EXPECT_EQ(center, mid);
    EXPECT_NEAR(radius, std::sqrt(32.0f), 1e-5f);

    // Four points of a known sphere: centre (1, 2, 3), radius 2.
    const Vector3f points[4] = {Vector3f(3, 2, 3), Vector3f(1, 4, 3), Vector3f(1, 2, 5), Vector3f(-1, 2, 3)};
    CircumscribedSphere(points, &center, &radius);
    EXPECT_NEAR(center.x, 1.0f, 1e-5f);
    EXPECT_NEAR(center.y, 2.0f, 1e-5f);
    EXPECT_NEAR(center.z, 3.0f, 1e-5f);
    EXPECT_NEAR(radius, 2.0f, 1e-5f);
}
} // namespace

// The shared zero box: centre and extent (0, 0, 0), usable in constant expressions.
TEST(ZeroBoxTest, TheSharedZeroBoxIsEmptyAtTheOrigin)
{
    static_assert(AABB::zero.m_Extent.x == 0.0f);
    EXPECT_EQ(AABB::zero, AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
    EXPECT_EQ(AABB::zero.GetMin(), AABB::zero.GetMax());
}
