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

bool ValidateConvexPolygon(const Vector2f* points, int count)
{
    if (count < 3 || count > kMaxVertices)
        return false;
    Vector2f p[kMaxVertices];
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        bool unique = true;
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
        return false;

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
        if (m == kMaxVertices)
            return false;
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
            if (c < 0.0f || (c == 0.0f && LengthSquared(v) > LengthSquared(r)))
                e = j;
        }
        h = e;
        if (e == start)
            break;
    }
    if (m < 3)
        return false;
    float area = 0.0f;
    for (int i = 0; i < m; ++i)
    {
        const Vector2f& a = p[hull[i]];
        const Vector2f& b = p[hull[(i + 1) % m]];
        if (!(LengthSquared(b - a) > 1.4210855e-14f))
            return false;
        area += Cross(a, b);
    }
    area *= 0.5f;
    return std::isfinite(area) && area > 1.1920929e-7f;
}

bool IsWithinWorldRange(const Vector2f& point)
{
    return std::fabs(point.x) <= 1e6f && std::fabs(point.y) <= 1e6f;
}
