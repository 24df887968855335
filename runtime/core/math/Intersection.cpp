/*
 * Tests boxes, spheres, planes, rays and triangles against each other, transforms boxes, and
 * derives points and bounds from frustums and light volumes. A plane is dot(normal, p) + distance,
 * with negative values outside. The pose and matrix box transforms meet in TransformByRows, the
 * box and plane tests in BoxPlaneExtreme, and both the projected bounds and the shadow caster
 * points are built on ClipPolygonByPlane. Nothing is kept between calls; results travel through
 * return values and output pointers, some of which are left untouched when a test fails.
 */
#include "runtime/core/math/Intersection.h"

#include "runtime/core/math/BoxOperations.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Rows of the rotation matrix of a unit quaternion.
void QuaternionRows(const Quaternionf& q, float r[3][3])
{
    // The rows multiply a column vector: a quarter turn about z has z * z = z * w = 0.5, which
    // makes row 0 equal to (0, -1, 0).
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    r[0][0] = 1 - 2 * (y * y + z * z);
    r[0][1] = 2 * (x * y - z * w);
    r[0][2] = 2 * (x * z + y * w);
    r[1][0] = 2 * (x * y + z * w);
    r[1][1] = 1 - 2 * (x * x + z * z);
    r[1][2] = 2 * (y * z - x * w);
    r[2][0] = 2 * (x * z - y * w);
    r[2][1] = 2 * (y * z + x * w);
    r[2][2] = 1 - 2 * (x * x + y * y);
}

AABB TransformByRows(const float r[3][3], const Vector3f& center, const Vector3f& extent, const Vector3f& offset)
{
    // The centre moves as a point, while the extent goes through the absolute values of the rows,
    // which gives the smallest axis-aligned box around the turned one. An extent of (1, 1, 1)
    // turned 45 degrees about z becomes about (1.414, 1.414, 1).
    AABB result;
    for (int i = 0; i < 3; ++i)
    {
        result.m_Center[i] = r[i][0] * center.x + r[i][1] * center.y + r[i][2] * center.z + offset[i];
        result.m_Extent[i] =
            std::fabs(r[i][0] * extent.x) + std::fabs(r[i][1] * extent.y) + std::fabs(r[i][2] * extent.z);
    }
    return result;
}

// normal . center + distance + |normal| . extent: below 0 when the box is wholly behind.
float BoxPlaneExtreme(const AABB& box, const Plane& p)
{
    // The absolute normal times the extent is the reach of the corner furthest along the normal.
    // For centre z = -2, extent 1 and the plane z = 0 facing up, the result is -2 + 1 = -1: wholly
    // behind.
    const Vector3f& n = p.normal;
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    return n.x * c.x + n.y * c.y + n.z * c.z + p.distance +
           (std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z);
}

// rows 0-2 of M applied to (p, 1), divided by row 3's result; (0, 0, 0) when |w| <= 1e-7.
Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& p)
{
    const float* d = m.m_Data;
    // The matrix is stored by columns, so elements 3, 7, 11 and 15 make up row 3.
    const float w = d[3] * p.x + d[7] * p.y + d[11] * p.z + d[15];
    // Written as a negated comparison so that a NaN w also takes this exit.
    if (!(std::fabs(w) > 1e-7f))
        return Vector3f(0, 0, 0);
    const float x = d[0] * p.x + d[4] * p.y + d[8] * p.z + d[12];
    const float y = d[1] * p.x + d[5] * p.y + d[9] * p.z + d[13];
    const float z = d[2] * p.x + d[6] * p.y + d[10] * p.z + d[14];
    return Vector3f(x / w, y / w, z / w);
}

double Det3(double a, double b, double c, double d, double e, double f, double g, double h, double i)
{
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

// Determinant of a 4x4 matrix given by rows.
double Det4(const double m[4][4])
{
    double det = 0.0;
    for (int c = 0; c < 4; ++c)
    {
        // Row 0 is expanded: the minor for column c holds rows 1 to 3 without that column, and the
        // signs alternate starting with plus.
        double minor[9];
        int k = 0;
        for (int r = 1; r < 4; ++r)
            for (int cc = 0; cc < 4; ++cc)
                if (cc != c)
                    minor[k++] = m[r][cc];
        const double cofactor =
            Det3(minor[0], minor[1], minor[2], minor[3], minor[4], minor[5], minor[6], minor[7], minor[8]);
        det += (c % 2 == 0 ? 1.0 : -1.0) * m[0][c] * cofactor;
    }
    return det;
}
} // namespace

MinMaxBox EmptyMinMaxBox()
{
    // With the corners inverted like this, the first point added becomes both the minimum and the
    // maximum.
    return MinMaxBox{Vector3f(kInfinity, kInfinity, kInfinity), Vector3f(-kInfinity, -kInfinity, -kInfinity)};
}

bool IsEmpty(const MinMaxBox& box)
{
    // One corner at its starting infinity on all three axes is enough to count as empty.
    const bool minInfinite = box.min.x == kInfinity && box.min.y == kInfinity && box.min.z == kInfinity;
    const bool maxInfinite = box.max.x == -kInfinity && box.max.y == -kInfinity && box.max.z == -kInfinity;
    return minInfinite || maxInfinite;
}

void ExtendMinMaxBox(MinMaxBox& box, const Vector3f& p)
{
    for (int i = 0; i < 3; ++i)
    {
        // The box value comes first in both calls, so a NaN coordinate compares false and leaves
        // the box as it was.
        box.min[i] = std::min(box.min[i], p[i]);
        box.max[i] = std::max(box.max[i], p[i]);
    }
}

MinMaxBox UnionMinMaxBoxes(const MinMaxBox& a, const MinMaxBox& b)
{
    MinMaxBox result = EmptyMinMaxBox();
    if (!IsEmpty(a))
        result = a;
    // An empty box has to be skipped: extending by its maximum of minus infinity would stretch the
    // result's minimum to minus infinity.
    if (!IsEmpty(b))
    {
        ExtendMinMaxBox(result, b.max);
        ExtendMinMaxBox(result, b.min);
    }
    return result;
}

AABB TransformAABBByPose(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    float r[3][3];
    QuaternionRows(rotation, r);
    return TransformByRows(r, box.m_Center, box.m_Extent, position);
}

AABB InverseTransformAABBByPose(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    float r[3][3];
    // For a unit quaternion the conjugate is the inverse rotation, so the input must be
    // normalised.
    QuaternionRows(Quaternionf(-rotation.x, -rotation.y, -rotation.z, rotation.w), r);
    // The pose rotates and then moves, so its inverse subtracts the position first and then
    // rotates, with nothing left to add.
    return TransformByRows(r, box.m_Center - position, box.m_Extent, Vector3f(0, 0, 0));
}

AABB TransformAABB(const AABB& box, const Matrix4x4f& m)
{
    float r[3][3];
    // Only the upper 3x3 part and the translation are used: scale and shear are honoured, while
    // row 3 of the matrix has no effect.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = m.Get(i, j);
    return TransformByRows(r, box.m_Center, box.m_Extent, m.GetPosition());
}

AABB TransformAABBByCorners(const AABB& box, const Matrix4x4f& m)
{
    Vector3f corners[8];
    GetCorners(box, corners);
    // The inverted infinities let the first corner set both bounds on each axis.
    Vector3f lo(kInfinity, kInfinity, kInfinity), hi(-kInfinity, -kInfinity, -kInfinity);
    for (const Vector3f& corner : corners)
    {
        const Vector3f p = m.MultiplyPoint3(corner);
        for (int i = 0; i < 3; ++i)
        {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
    }
    return AABB((hi + lo) * 0.5f, (hi - lo) * 0.5f);
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    // Strict, so boxes that only touch do not intersect: centres 0 and 2 with extents of 1 compare
    // 2 < 2. The negated form also returns false for NaN.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    // Here touching counts: centres 0 and 2 with extents of 1 compare 2 <= 2.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    // Comparing squares saves the root. The test is strict: a sphere that only touches the box
    // fails, and so does one of radius 0 even inside the box, since 0 < 0 is false.
    return SqrDistance(sphere.center, box) < sphere.radius * sphere.radius;
}

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    // The box is rejected only if it lies wholly behind a single plane. A box outside near an
    // edge, but not wholly behind either plane there, still passes, so true means possibly
    // visible. With no planes the result is true.
    for (int i = 0; i < count; ++i)
        if (BoxPlaneExtreme(box, planes[i]) < 0.0f)
            return false;
    return true;
}

bool IntersectAABBFrustum(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlanes(box, planes, 6);
}

bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, unsigned mask)
{
    for (unsigned i = 0; i < 32; ++i)
    {
        const unsigned bit = 1u << i;
        // No higher bit can be set once the bit exceeds the mask. Mask 5 tests planes 0 and 2 and
        // stops at bit value 8, so entries of the array beyond the highest set bit are not read.
        if (bit > mask)
            break;
        if ((mask & bit) && BoxPlaneExtreme(box, planes[i]) < 0.0f)
            return false;
    }
    return true;
}

float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count)
{
    // Among the planes the point is behind, the one with the smallest gap decides: distances of
    // -5, -2 and 3 give 2. A point behind none of them gives 0.
    bool outside = false;
    float nearest = -kInfinity;
    for (int i = 0; i < count; ++i)
    {
        const float d = planes[i].GetDistanceToPoint(point);
        if (d < 0.0f && d > nearest)
        {
            nearest = d;
            outside = true;
        }
    }
    return outside ? std::fabs(nearest) : 0.0f;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t)
{
    const float denom = Dot(plane.normal, ray.direction);
    // The ray runs nearly parallel to the plane; *t is not written in this case.
    if (std::fabs(denom) < 1e-6f)
        return false;
    // From z = 5 looking down at the plane z = 0, this is -5 / -1 = 5. The value is stored even if
    // it is negative, but the result is true only for hits strictly in front of the origin.
    const float value = (-Dot(plane.normal, ray.origin) - plane.distance) / denom;
    *t = value;
    return value > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f* hit)
{
    const Vector3f d = p1 - p0;
    // The segment direction is not normalised, so t is a fraction of its length: from z = 1 to z =
    // -3 across z = 0 it is -1 / -4 = 0.25. Both end points count as hits.
    const float denom = Dot(plane.normal, d);
    if (std::fabs(denom) < 1e-6f)
        return false;
    const float t = (-Dot(plane.normal, p0) - plane.distance) / denom;
    if (t < 0.0f || t > 1.0f)
        return false;
    *hit = p0 + d * t;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& p, const Vector3f& q, const Vector3f& r, float* t)
{
    // The Möller–Trumbore test: u and v are the weights of q and r at the hit point, and p has the
    // weight 1 - u - v, so the bounds on u and v describe the triangle.
    const Vector3f e1 = q - p;
    const Vector3f e2 = r - p;
    const Vector3f h = Cross(ray.direction, e2);
    const float det = Dot(e1, h);
    // Near zero for a ray parallel to the triangle or a triangle without area. The absolute value
    // accepts either winding, so both faces can be hit.
    if (std::fabs(det) < 1e-6f)
        return false;
    const float inv = 1.0f / det;
    const Vector3f s = ray.origin - p;
    const float u = Dot(s, h) * inv;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f qv = Cross(s, e1);
    const float v = Dot(ray.direction, qv) * inv;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float hitT = Dot(e2, qv) * inv;
    // Hits behind the origin are dropped, while one exactly at the origin counts. *t is written
    // only on success.
    if (hitT < 0.0f)
        return false;
    *t = hitT;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& p, const Vector3f& q, const Vector3f& r)
{
    float t;
    return IntersectRayTriangle(ray, p, q, r, &t);
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tNear, float* tFar)
{
    float far = kInfinity;
    float near = -kInfinity;
    const Vector3f d = box.m_Center - ray.origin;
    for (int i = 0; i < 3; ++i)
    {
        // A direction component of 0 gives an infinite inverse. With the origin strictly between
        // the two faces the bounds become minus and plus infinity, and this axis does not narrow
        // the interval.
        const float inv = 1.0f / ray.direction[i];
        const float t1 = inv * (d[i] + box.m_Extent[i]);
        const float t2 = inv * (d[i] - box.m_Extent[i]);
        // The order of the comparisons matters: a not-a-number bound (0 * infinity, a
        // ray in the plane of a face) compares false everywhere and leaves the
        // interval as it is.
        const float a = std::min(t1, t2);
        const float b = std::max(t1, t2);
        far = std::min(far, b);
        near = std::max(near, a);
        // The slabs share no common stretch, or the box lies wholly behind the origin. A negative
        // near alone is not a miss: it means the origin is inside the box. From the centre of a
        // box with extent 1 along +x, near is -1 and far is 1.
        if (far < near || far < 0.0f)
            return false;
    }
    *tNear = near;
    *tFar = far;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* tNear)
{
    float far;
    return IntersectRayAABB(ray, box, tNear, &far);
}

float TriangleArea(const Vector3f& p, const Vector3f& q, const Vector3f& r)
{
    // The cross product's length is the area of the parallelogram: legs of 2 and 3 at a right
    // angle give 6, and so a triangle of 3.
    const Vector3f c = Cross(q - p, r - p);
    return 0.5f * std::sqrt(Dot(c, c));
}

// ---------------------------------------------------------------------------
// Frustum and light volumes

void GetFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f corners[8])
{
    // Corners 0 to 3 lie on the near plane (z = -1) and 4 to 7 on the far plane, both in the same
    // order around. GetFrustumSlice and the face table in CalculateShadowCasterPoints rely on this
    // order, in which i and i + 4 share an edge.
    static const float kXY[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 8; ++i)
        corners[i] = ProjectPoint(clipToWorld, Vector3f(kXY[i % 4][0], kXY[i % 4][1], i < 4 ? -1.0f : 1.0f));
}

void GetFrustumSlice(const Vector3f corners[8], float nearFraction, float farFraction, Vector3f out[8])
{
    for (int i = 0; i < 4; ++i)
    {
        // Fractions run along each edge from its near corner: with a near z of 1 and a far z of
        // 11, a fraction of 0.5 gives 6. The output keeps the order of the input corners.
        out[i] = corners[i] * (1.0f - nearFraction) + corners[i + 4] * nearFraction;
        out[i + 4] = corners[i] * (1.0f - farFraction) + corners[i + 4] * farFraction;
    }
}

void GetSpotLightPyramid(float range, float k, const Matrix4x4f& lightToWorld, Vector3f out[5])
{
    // k is the ratio of the range to half the width of the base: a range of 10 with k = 2 gives
    // corners 5 to each side. The apex comes first, then the base corners in order around.
    const float s = range / k;
    out[0] = lightToWorld.GetPosition();
    out[1] = lightToWorld.MultiplyPoint3(Vector3f(-s, -s, range));
    out[2] = lightToWorld.MultiplyPoint3(Vector3f(s, -s, range));
    out[3] = lightToWorld.MultiplyPoint3(Vector3f(s, s, range));
    out[4] = lightToWorld.MultiplyPoint3(Vector3f(-s, s, range));
}

bool ClipPolygonByPlane(int count, const Vector3f* in, const Plane& plane, uint8_t* outCount, Vector3f* out,
                        int outCapacity, uint8_t* newCount, Vector3f* newPoints, int newCapacity)
{
    if (count <= 2)
    {
        *outCount = 0;
        return false;
    }
    // Counts travel in bytes, and the outside array has 255 entries, so both input and output stop
    // at 255 points.
    count = std::min(count, 255);
    const int capacity = std::min(outCapacity, 255);
    bool outside[255];
    // A point exactly on the plane counts as inside.
    for (int i = 0; i < count; ++i)
        outside[i] = plane.GetDistanceToPoint(in[i]) < 0.0f;

    int emitted = 0;
    auto emit = [&](const Vector3f& p) {
        if (emitted < capacity)
            out[emitted++] = p;
    };
    // *newCount is read as well as written: points are appended behind those already there, so the
    // caller must set it before the first call. That allows one list to be collected over several
    // polygons.
    auto remember = [&](const Vector3f& p) {
        if (*newCount < newCapacity && *newCount < 255)
            newPoints[(*newCount)++] = p;
    };
    for (int j = 0; j < count; ++j)
    {
        // Each edge runs from j to k and emits its end point when that is inside, so no vertex is
        // written twice. A triangle with one vertex outside yields four points: one from the inner
        // edge, one crossing on the way out, then a crossing and the end point on the way back.
        const int k = j + 1 == count ? 0 : j + 1;
        Vector3f hit;
        if (!outside[j] && !outside[k])
            emit(in[k]);
        else if (!outside[j] && outside[k])
        {
            // An edge almost parallel to the plane can report no hit even though its ends lie on
            // different sides; then no crossing point is added.
            if (IntersectSegmentPlane(in[j], in[k], plane, &hit))
            {
                emit(hit);
                remember(hit);
            }
        }
        else if (outside[j] && !outside[k])
        {
            if (IntersectSegmentPlane(in[j], in[k], plane, &hit))
            {
                emit(hit);
                remember(hit);
            }
            emit(in[k]);
        }
    }
    *outCount = static_cast<uint8_t>(emitted);
    return emitted != 0;
}

void ProjectClippedPolygonsBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount,
                                  const Plane& clip, const Matrix4x4f& viewProj, MinMaxBox* bounds)
{
    // Room for the largest polygon (255 vertices) plus the one a clip can add.
    Vector3f clipped[256];
    Vector3f created[256];
    uint8_t createdCount = 0;
    for (int polygon = 0; polygon < polygonCount; ++polygon)
    {
        const int count = counts[polygon];
        uint8_t clippedCount = 0;
        // ClipPolygonByPlane appends to this count, so it starts again at 0 for each polygon.
        createdCount = 0;
        // Clipping comes before the projection so that points behind the clip plane never reach
        // the division by w.
        if (ClipPolygonByPlane(count, vertices, clip, &clippedCount, clipped, 256, &createdCount, created, 256))
            for (int i = 0; i < clippedCount; ++i)
                ExtendMinMaxBox(*bounds, ProjectPoint(viewProj, clipped[i]));
        // The polygons are packed back to back, so the pointer moves on by the original count even
        // if the polygon was clipped away.
        vertices += count;
    }
    // The bounds are extended, not reset, so the caller supplies the starting box. Limiting x and
    // y to -1..1 leaves an empty box empty, since its minimum stays at plus infinity. The z range
    // is not limited.
    bounds->min.x = std::max(bounds->min.x, -1.0f);
    bounds->min.y = std::max(bounds->min.y, -1.0f);
    bounds->max.x = std::min(bounds->max.x, 1.0f);
    bounds->max.y = std::min(bounds->max.y, 1.0f);
}

namespace
{
// A set of polygons in fixed storage (no allocation while clipping).
struct PolygonSet
{
    // CalculateShadowCasterPoints starts with 6 faces and adds at most one polygon for each of the
    // first five planes, so it needs no more than 11.
    static constexpr int kMaxPolygons = 32;
    static constexpr int kMaxVertices = 1024;
    Vector3f vertices[kMaxVertices];
    uint8_t counts[kMaxPolygons];
    int polygonCount = 0;
    int vertexCount = 0;

    void Clear()
    {
        polygonCount = 0;
        vertexCount = 0;
    }
    // Appends a polygon when it fits.
    void Add(const Vector3f* points, int count)
    {
        // A polygon that does not fit is left out whole, never cut short.
        if (count <= 0 || polygonCount == kMaxPolygons || vertexCount + count > kMaxVertices)
            return;
        for (int i = 0; i < count; ++i)
            vertices[vertexCount + i] = points[i];
        counts[polygonCount++] = static_cast<uint8_t>(count);
        vertexCount += count;
    }
};
} // namespace

void CalculateShadowCasterPoints(const Vector3f corners[8], const Vector3f& lightDir, const MinMaxBox& box,
                                 std::vector<Vector3f>* out)
{
    // Each row is one frustum face as a loop of corner indices, in the corner order of
    // GetFrustumCorners.
    static const int kFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4},
                                     {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    // The normals point into the box, so distances inside it are positive: for min.y = 2 the first
    // plane gives y - 2.
    const Plane planes[6] = {
        {Vector3f(0, 1, 0), -box.min.y}, {Vector3f(0, -1, 0), box.max.y}, {Vector3f(1, 0, 0), -box.min.x},
        {Vector3f(-1, 0, 0), box.max.x}, {Vector3f(0, 0, 1), -box.min.z}, {Vector3f(0, 0, -1), box.max.z},
    };
    // Each plane reads one set and writes the other, and the two then trade places.
    PolygonSet buffers[2];
    PolygonSet* current = &buffers[0];
    PolygonSet* next = &buffers[1];
    current->Clear();
    for (const auto& face : kFaces)
    {
        const Vector3f quad[4] = {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]};
        current->Add(quad, 4);
    }

    for (int p = 0; p < 6; ++p)
    {
        next->Clear();
        Vector3f created[256];
        // Declared outside the polygon loop so that it gathers the points that all polygons gain
        // on this one plane.
        uint8_t createdCount = 0;
        const Vector3f* polygon = current->vertices;
        for (int i = 0; i < current->polygonCount; ++i)
        {
            const int count = current->counts[i];
            Vector3f clipped[256];
            uint8_t clippedCount = 0;
            if (ClipPolygonByPlane(count, polygon, planes[p], &clippedCount, clipped, 256, &createdCount, created,
                                   256))
                next->Add(clipped, clippedCount);
            polygon += count;
        }
        // The new points become a polygon of their own, so that later planes clip them as well.
        // After the last plane this is not needed, because each new point is already part of a
        // clipped polygon.
        if (p < 5 && createdCount > 0)
            next->Add(created, createdCount);
        std::swap(current, next);
    }
    // The frustum and the box have no surface in common: *out keeps whatever it held before.
    if (current->polygonCount == 0)
        return;

    // Each vertex adds itself and at most one more point, and both are appended to what *out
    // already holds.
    out->reserve(out->size() + 2 * static_cast<size_t>(current->vertexCount));
    for (int v = 0; v < current->vertexCount; ++v)
    {
        const Vector3f& point = current->vertices[v];
        out->push_back(point);
        // The ray point - t * lightDir (t >= 0) through the box, slabs z, y, x.
        float enter = 0.0f;
        float exit = 1e30f;
        bool miss = false;
        for (int axis = 2; axis >= 0 && !miss; --axis)
        {
            const float d = lightDir[axis];
            // The ray runs along this slab: it either stays between the two faces for its whole
            // length or misses the box, and there is no division by a tiny component.
            if (std::fabs(d) <= 1e-10f)
            {
                if (point[axis] < box.min[axis] || point[axis] > box.max[axis])
                    miss = true;
                continue;
            }
            // Solves point - t * d = face. For a point at 4, d = -1 and a slab of 0..10, the
            // values are -4 and 6, and the ray leaves at 4 + 6 = 10.
            float t0 = (point[axis] - box.min[axis]) / d;
            float t1 = (point[axis] - box.max[axis]) / d;
            if (t0 > t1)
                std::swap(t0, t1);
            // enter starts at 0, so the part of the line behind the point is ignored.
            enter = std::max(enter, t0);
            exit = std::min(exit, t1);
            if (enter > exit)
                miss = true;
        }
        // The second point is where the ray against the light direction leaves the box, which
        // stretches the set towards the light.
        if (!miss)
            out->push_back(point - lightDir * exit);
    }
}

void CircumscribedSphere(const Vector3f points[4], Vector3f* center, float* radius)
{
    // Cramer's rule on the sphere equation: with s the squared length of a point, each variant
    // replaces one column of (x, y, z, 1) by s. The centre is (Dx, Dy, Dz) / 2a, and c / a is the
    // centre's squared length less the squared radius. The four points must not lie in one plane,
    // as a would be 0. Doubles limit the loss from subtracting large products.
    double rows[4][4];
    double s[4];
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<double>(points[i].x) * points[i].x + static_cast<double>(points[i].y) * points[i].y +
               static_cast<double>(points[i].z) * points[i].z;
    auto fill = [&](int variant) {
        for (int i = 0; i < 4; ++i)
        {
            const double x = points[i].x, y = points[i].y, z = points[i].z;
            switch (variant)
            {
            case 0: // a
                rows[i][0] = x, rows[i][1] = y, rows[i][2] = z, rows[i][3] = 1;
                break;
            case 1: // Dx
                rows[i][0] = s[i], rows[i][1] = y, rows[i][2] = z, rows[i][3] = 1;
                break;
            case 2: // Dy
                rows[i][0] = x, rows[i][1] = s[i], rows[i][2] = z, rows[i][3] = 1;
                break;
            case 3: // Dz
                rows[i][0] = x, rows[i][1] = y, rows[i][2] = s[i], rows[i][3] = 1;
                break;
            default: // c
                rows[i][0] = s[i], rows[i][1] = x, rows[i][2] = y, rows[i][3] = z;
                break;
            }
        }
        return Det4(rows);
    };
    const float a = static_cast<float>(fill(0));
    const float dx = static_cast<float>(fill(1));
    const float dy = static_cast<float>(fill(2));
    const float dz = static_cast<float>(fill(3));
    const float c = static_cast<float>(fill(4));
    *center = Vector3f(dx, dy, dz) / (2.0f * a);
    *radius = std::sqrt(Dot(*center, *center) - c / a);
}

void CalculateSliceBoundingSphere(const Vector3f corners[8], Vector3f* center, float* radius)
{
    // In the corner order of GetFrustumCorners, a and b span one side edge of the near face, while
    // c and d are opposite corners of the far face.
    const Vector3f& a = corners[0];
    const Vector3f& b = corners[3];
    const Vector3f& c = corners[5];
    const Vector3f& d = corners[7];
    auto sq = [](const Vector3f& v) { return Dot(v, v); };

    // First candidate: the sphere on the far diagonal, which suits a wide slice. With c = (4, -3,
    // 5), d = (-4, 3, 5) and a = (-0.8, -0.6, 1), the squared radius is 25 and a lies at 17, so it
    // fits.
    Vector3f mid = (c + d) * 0.5f;
    float r2 = sq(c - mid);
    if (sq(a - mid) <= r2 && sq(b - mid) <= r2)
    {
        *center = mid;
        *radius = std::sqrt(r2);
        return;
    }
    // Second candidate: the sphere with a and b at the ends of its diameter, accepted only if it
    // holds both far corners.
    mid = (a + b) * 0.5f;
    r2 = sq(a - mid);
    if (sq(c - mid) <= r2 && sq(d - mid) <= r2)
    {
        *center = mid;
        *radius = std::sqrt(r2);
        return;
    }
    // Neither pair's sphere holds the other two points, so the sphere through all four is used.
    const Vector3f points[4] = {a, b, c, d};
    CircumscribedSphere(points, center, radius);
}
