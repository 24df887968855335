/*
 * Reduces 3 to 8 points to a counter-clockwise convex hull that Box2D accepts, or returns 0 when
 * there is none. ConvexHullForLibrary welds near points, wraps a hull around the rest, then tests
 * its edges and area; ValidateConvexPolygon runs it into a scratch buffer and keeps only the yes
 * or no.
 */
#include "runtime/physics2d/ConvexPolygon.h"

#include <cmath>

namespace
{
constexpr int kMaxVertices = 8;

float Cross(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

float LengthSquared(const Vector2f& a)
{
    return a.x * a.x + a.y * a.y;
}
}

int ConvexHullForLibrary(const Vector2f* points, int count, Vector2f* hullOut)
{
    if (count < 3 || count > kMaxVertices)
        return 0;
    Vector2f p[kMaxVertices];
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        bool unique = true;
        // Compared with the points kept so far, so the first of a close group stays; 0.0025 is
        // 0.05 squared.
        for (int j = 0; j < n; ++j)
            if (LengthSquared(points[i] - p[j]) < 0.0025f)
            {
                unique = false;
                break;
            }
        if (unique)
            p[n++] = points[i];
    }
    if (n < 3)
        return 0;

    // Gift wrapping from the right-most point (lowest of ties).
    int start = 0;
    for (int i = 1; i < n; ++i)
        if (p[i].x > p[start].x || (p[i].x == p[start].x && p[i].y < p[start].y))
            start = i;
    int hull[kMaxVertices];
    int m = 0;
    int h = start;
    for (;;)
    {
        // Stops a write past the end of hull if rounding keeps the wrap from coming back to start.
        if (m == kMaxVertices)
            return 0;
        hull[m++] = h;
        int e = 0;
        for (int j = 1; j < n; ++j)
        {
            if (e == h)
            {
                e = j;
                continue;
            }
            const Vector2f r = p[e] - p[h];
            const Vector2f v = p[j] - p[h];
            const float c = Cross(r, v);
            // A negative cross product puts p[j] clockwise of the candidate, so the hull runs
            // counter-clockwise: in a unit square (1, 0) is followed by (1, 1). On a tie the
            // farther point wins, which drops points lying inside an edge.
            if (c < 0.0f || (c == 0.0f && LengthSquared(v) > LengthSquared(r)))
                e = j;
        }
        h = e;
        if (e == start)
            break;
    }
    if (m < 3)
        return 0;
    float area = 0.0f;
    for (int i = 0; i < m; ++i)
    {
        const Vector2f& a = p[hull[i]];
        const Vector2f& b = p[hull[(i + 1) % m]];
        // The negated comparison also refuses NaN, which fails every ordering test.
        if (!(LengthSquared(b - a) > 1.4210855e-14f))
            return 0;
        area += Cross(a, b);
    }
    area *= 0.5f;
    if (!(std::isfinite(area) && area > 1.1920929e-7f))
        return 0;
    // The library computes the area again from its first hull point (the same point as
    // here) and refuses a polygon whose area that way is not above its epsilon; far from
    // the origin the two sums differ in their rounding.
    const Vector2f& s0 = p[hull[0]];
    float libraryArea = 0.0f;
    for (int i = 0; i < m; ++i)
    {
        const Vector2f e1 = p[hull[i]] - s0;
        const Vector2f e2 = p[hull[(i + 1) % m]] - s0;
        libraryArea += 0.5f * Cross(e1, e2);
    }
    if (!(libraryArea > 1.1920929e-7f))
        return 0;
    // The only write to hullOut, so a refused input leaves it untouched.
    for (int i = 0; i < m; ++i)
        hullOut[i] = p[hull[i]];
    return m;
}

bool ValidateConvexPolygon(const Vector2f* points, int count)
{
    Vector2f hull[kMaxVertices];
    return ConvexHullForLibrary(points, count, hull) != 0;
}

bool IsWithinWorldRange(const Vector2f& point)
{
    return std::fabs(point.x) <= 1e6f && std::fabs(point.y) <= 1e6f;
}
