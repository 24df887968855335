#pragma once
// Bounding-box unions and transforms, box, sphere and plane-set tests, and ray and
// segment intersections for culling and picking. Pure functions: no state, no
// allocation, callable from any thread. A point is inside a plane when
// normal . p + distance >= 0.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"

#include <cstdint>
#include <vector>

// A box by its minimum and maximum corners. The empty box (EmptyMinMaxBox) has
// min = +infinity and max = -infinity on every axis.
struct MinMaxBox
{
    Vector3f min;
    Vector3f max;
};

MinMaxBox EmptyMinMaxBox();
// A box whose min is +infinity on all three axes, or whose max is -infinity on all
// three, is empty.
bool IsEmpty(const MinMaxBox& box);
// Grows the box by the point (component-wise min and max).
void ExtendMinMaxBox(MinMaxBox& box, const Vector3f& point);

struct Plane
{
    Vector3f normal;
    float distance;

    float GetDistanceToPoint(const Vector3f& p) const
    {
        return normal.x * p.x + normal.y * p.y + normal.z * p.z + distance;
    }
};
static_assert(sizeof(Plane) == 16);

struct Ray
{
    Vector3f origin;
    Vector3f direction; // need not be normalised; parameters are in units of its length
};

struct Sphere
{
    Vector3f center;
    float radius;
};

MinMaxBox UnionMinMaxBoxes(const MinMaxBox& a, const MinMaxBox& b);

AABB TransformAABBByPose(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix);
// Through the eight corners: exact for shearing matrices too.
AABB TransformAABBByCorners(const AABB& box, const Matrix4x4f& matrix);
AABB InverseTransformAABBByPose(const AABB& box, const Vector3f& position, const Quaternionf& rotation);

// Strict: boxes that only touch do not intersect.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// Touching boxes intersect.
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
bool IntersectAABBSphere(const AABB& box, const Sphere& sphere);
// False as soon as the box lies wholly behind one plane; true for count <= 0.
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
bool IntersectAABBFrustum(const AABB& box, const Plane planes[6]);
// The same test for the planes whose bit (1 << i) is set in the mask.
bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, unsigned mask);
// The distance to the nearest plane the point lies behind; 0 when behind none.
float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count);

// Stores t (also a negative one) unless the ray is parallel; true when t > 0.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t);
bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f* hit);
// Both faces are hit; a ray starting on the triangle hits at t = 0.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& p, const Vector3f& q, const Vector3f& r, float* t);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& p, const Vector3f& q, const Vector3f& r);
// Slab method; a ray starting inside the box gives a negative tNear.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tNear, float* tFar);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tNear);
float TriangleArea(const Vector3f& p, const Vector3f& q, const Vector3f& r);

// ---- Frustum and light-volume geometry ----
//
// Corner order of a frustum: 0-3 on the near plane, 4-7 on the far plane, each four in
// the order (-1, -1), (+1, -1), (+1, +1), (-1, +1) of device x, y.

void GetFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f corners[8]);
void GetFrustumSlice(const Vector3f corners[8], float nearFraction, float farFraction, Vector3f out[8]);
void GetSpotLightPyramid(float range, float cotangentHalfAngle, const Matrix4x4f& lightToWorld, Vector3f out[5]);

// One clipping pass of a convex polygon (at most 255 vertices) against a plane. At most
// outCapacity vertices are written to `out` (count + 1 is enough for a convex polygon),
// and never more than 255, the most a count byte holds. Every intersection point is
// also appended to newPoints at *newCount (which the caller owns and does not reset
// between polygons) while *newCount is below newCapacity. Returns whether any vertex
// remains.
bool ClipPolygonByPlane(int count, const Vector3f* in, const Plane& plane, uint8_t* outCount, Vector3f* out,
                        int outCapacity, uint8_t* newCount, Vector3f* newPoints, int newCapacity);

// The vertices of all polygons, clipped by the plane and projected by viewProj, extend
// *bounds (which the caller sets to the empty box); then min.x, min.y are clamped to at
// least -1 and max.x, max.y to at most 1.
void ProjectClippedPolygonsBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount,
                                  const Plane& clip, const Matrix4x4f& viewProj, MinMaxBox* bounds);

// The frustum slice clipped to the box, plus for every surviving vertex the point where
// the ray towards the light (P - t * lightDir) leaves the box. `out` is unchanged when
// nothing survives.
void CalculateShadowCasterPoints(const Vector3f corners[8], const Vector3f& lightDir, const MinMaxBox& box,
                                 std::vector<Vector3f>* out);

void CalculateSliceBoundingSphere(const Vector3f corners[8], Vector3f* center, float* radius);
// The sphere through four points; determinants in double precision.
void CircumscribedSphere(const Vector3f points[4], Vector3f* center, float* radius);
