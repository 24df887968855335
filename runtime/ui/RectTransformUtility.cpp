/*
 * Answers whether a screen point hits a rect transform, and moves points and rectangles onto whole
 * pixels of a canvas. The hit test takes the corners to world space and either casts a camera ray
 * at them or, without a camera, compares their x and y with the screen point directly. Both
 * adjusting functions let PreparePixelSnap fill a PixelSnap once and then pass their points
 * through Snap. When preparation declines, they return their input unchanged.
 */
#include "runtime/ui/RectTransformUtility.h"

#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace
{
// Projects p onto the line and clamps to the ends. For a = (0, 0), b = (10, 0), p = (13, 4), t is
// 130 / 100 = 1.3, so the distance to b counts: 5.
float DistanceToSegment(const Vector3f& p, const Vector3f& a, const Vector3f& b)
{
    const Vector3f ab = b - a;
    const float lengthSquared = SqrMagnitude(ab);
    // An edge of a rectangle without width or height has no length; dividing by it would give NaN.
    if (lengthSquared == 0.0f)
        return Magnitude(p - a);
    const float t = Dot(p - a, ab) / lengthSquared;
    if (t < 0.0f)
        return Magnitude(p - a);
    if (t > 1.0f)
        return Magnitude(p - b);
    return Magnitude(p - (a + ab * t));
}

// Even-odd crossings of the closed polygon's edges by a ray from the point towards +x.
bool InsidePolygon(const Vector3f* corners, int count, const Vector2f& s)
{
    bool inside = false;
    // j trails i and starts at the last corner, so the closing edge is included.
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        const Vector3f& a = corners[j];
        const Vector3f& b = corners[i];
        // The first test holds only when the ends lie on different sides of s.y, so it skips
        // horizontal edges, keeps the division from hitting zero and counts a shared corner once.
        if ((a.y > s.y) != (b.y > s.y) && s.x < (b.x - a.x) * (s.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// M·(p, 1) divided by w; the origin when w is (almost) 0.
Vector3f MultiplyPointProjected(const Matrix4x4f& m, const Vector3f& p)
{
    // The matrix is stored by columns, so these four elements are its bottom row.
    const float* d = m.m_Data;
    const float w = d[3] * p.x + d[7] * p.y + d[11] * p.z + d[15];
    if (std::fabs(w) <= 0.0000001f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return m.MultiplyPoint3(p) / w;
}

// What snapping an element of a canvas needs: the element-to-canvas matrix and back,
// the canvas rectangle's corner, the root scale and the parents' rounding offset.
struct PixelSnap
{
    Matrix4x4f toCanvas, fromCanvas;
    float cornerX = 0.0f, cornerY = 0.0f, scale = 1.0f;
    Vector3f offset{0.0f, 0.0f, 0.0f};

    // Rounds in canvas pixels, halves upwards, and leaves z alone. With scale 2 and corner -284, x
    // = 10.3 gives floor(20.6 + 284 + 0.5) = 305, then (305 - 284) / 2 = 10.5.
    Vector3f Snap(const Vector3f& p) const
    {
        Vector3f q = MultiplyPointProjected(toCanvas, p);
        q.x = (cornerX + std::floor(scale * q.x - cornerX + 0.5f)) / scale;
        q.y = (cornerY + std::floor(scale * q.y - cornerY + 0.5f)) / scale;
        return MultiplyPointProjected(fromCanvas, q);
    }
};

bool PreparePixelSnap(Transform* element, Canvas* canvas, PixelSnap& snap)
{
    if (!canvas || !element || canvas->GetEffectiveRenderMode() == kRenderModeWorldSpace)
        return false;
    const float scale = canvas->GetScaleFactor();
    // Snap divides by the scale.
    if (scale == 0.0f)
        return false;
    Transform* canvasTransform = canvas->GetTransformPtr();
    // Makes the cast below valid.
    if (!canvasTransform || canvasTransform->GetClassID() != kClassRectTransform)
        return false;
    RectTransform* canvasRect = static_cast<RectTransform*>(canvasTransform);

    Matrix4x4f elementToWorld;
    element->GetLocalToWorldMatrix(elementToWorld);
    snap.toCanvas = canvasRect->GetWorldToLocalMatrix() * elementToWorld;
    Matrix4x4f::Invert(snap.toCanvas, snap.fromCanvas);
    const Rectf canvasRectangle = canvasRect->GetRect();
    snap.cornerX = canvasRectangle.x;
    snap.cornerY = canvasRectangle.y;
    snap.scale = scale;

    Vector3f offset(0.0f, 0.0f, 0.0f);
    // Sums the shift each parent below the canvas would get from rounding; the element's own
    // position is left out.
    for (Transform* t = element->GetParent(); t && t != canvasTransform; t = t->GetParent())
    {
        const Vector3f& local = t->GetLocalPosition();
        // With scale 2 and x = 10.3 this adds 21 - 20.6 = 0.4 pixels, or 0.2 units after the
        // division below. Using 0.4999 sends exact halves down.
        offset.x += std::floor(scale * local.x + 0.4999f) - scale * local.x;
        offset.y += std::floor(scale * local.y + 0.4999f) - scale * local.y;
    }
    snap.offset = offset / scale;
    return true;
}
} // namespace

bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& screenPoint, Camera* camera)
{
    // No rectangle means no restriction.
    if (!rect)
        return true;
    const Rectf r = rect->GetRect();
    Vector3f corners[4] = {Vector3f(r.x, r.y, 0.0f), Vector3f(r.x, r.y + r.height, 0.0f),
                           Vector3f(r.x + r.width, r.y + r.height, 0.0f), Vector3f(r.x + r.width, r.y, 0.0f)};
    for (Vector3f& corner : corners)
        corner = rect->TransformPoint(corner);

    if (camera)
    {
        // Two triangles sharing the diagonal from corner 0 to corner 2 cover the rectangle.
        const Ray ray = camera->ScreenPointToRay(screenPoint);
        return IntersectRayTriangle(ray, corners[0], corners[1], corners[2]) ||
               IntersectRayTriangle(ray, corners[0], corners[2], corners[3]);
    }

    if (InsidePolygon(corners, 4, screenPoint))
        return true;
    // Outside by the crossing rule: inside after all when the point lies on an edge.
    Vector3f flat[4];
    // Depth is dropped, or a tilted rectangle's edges would never be at distance 0.
    for (int i = 0; i < 4; ++i)
        flat[i] = Vector3f(corners[i].x, corners[i].y, 0.0f);
    const Vector3f p(screenPoint.x, screenPoint.y, 0.0f);
    float nearest = DistanceToSegment(p, flat[0], flat[1]);
    for (int i = 1; i < 4; ++i)
        nearest = std::min(nearest, DistanceToSegment(p, flat[i], flat[(i + 1) % 4]));
    return nearest == 0.0f;
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas)
{
    PixelSnap snap;
    if (!PreparePixelSnap(element, canvas, snap))
        return point;
    const Vector3f q = snap.Snap(Vector3f(point.x + snap.offset.x, point.y + snap.offset.y, snap.offset.z));
    return Vector2f(q.x, q.y);
}

// Snaps the midpoints of the left, bottom, right and top edges separately, so the size can change
// too: at scale 1, edges at 0.4 and 10.7 become 0 and 11.
Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas)
{
    const Rectf r = rect ? rect->GetRect() : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    PixelSnap snap;
    if (!PreparePixelSnap(rect, canvas, snap))
        return r;
    const Vector3f& o = snap.offset;
    const Vector3f a = snap.Snap(Vector3f(r.x + o.x, r.y + r.height / 2 + o.y, o.z));
    const Vector3f b = snap.Snap(Vector3f(r.x + r.width / 2 + o.x, r.y + o.y, o.z));
    const Vector3f c = snap.Snap(Vector3f(r.x + r.width + o.x, r.y + r.height / 2 + o.y, o.z));
    const Vector3f d = snap.Snap(Vector3f(r.x + r.width / 2 + o.x, r.y + r.height + o.y, o.z));
    return Rectf(a.x, b.y, c.x - a.x, d.y - b.y);
}
