/*
 * Stores each shape in a minimal form and derives the rest on demand: Rect gets its far edges from
 * corner and size, Bounds its corners from centre and half size. A setter that moves one edge
 * therefore has to read the opposite edge before it writes. Corner changes to a Bounds all end in
 * SetMinMax, while the Expand overloads and the plain setters write the fields directly. Nothing
 * here reorders swapped edges, so negative sizes are kept as given. The fields are public, and Ray
 * and Plane normalise only in their constructors, so a direct write to a direction or normal has
 * to supply a unit vector itself.
 */
#pragma once
// VantaEngine.Rect (corner and size, never normalised), Bounds (centre and half
// size), Ray (origin and unit direction) and Plane (unit normal and distance). All
// pure values except three Bounds queries, which are internal calls.
#include "api/values/Vector.h"

namespace VantaEngine
{
struct Rect
{
    float m_XMin, m_YMin, m_Width, m_Height;

    // A plain local Rect r; holds indeterminate values; Rect{} or Rect() zeroes all four.
    Rect() = default;
    constexpr Rect(float left, float top, float width, float height)
        : m_XMin(left), m_YMin(top), m_Width(width), m_Height(height)
    {
    }

    // Takes edges instead of a size: (2, 3, 10, 8) becomes width 8 and height 5. A right edge left
    // of the left one gives a negative width.
    static Rect MinMaxRect(float left, float top, float right, float bottom)
    {
        return Rect(left, top, right - left, bottom - top);
    }
    void Set(float left, float top, float width, float height) { *this = Rect(left, top, width, height); }

    float get_x() const { return m_XMin; }
    void set_x(float value) { m_XMin = value; }
    float get_y() const { return m_YMin; }
    void set_y(float value) { m_YMin = value; }
    float get_width() const { return m_Width; }
    void set_width(float value) { m_Width = value; }
    float get_height() const { return m_Height; }
    void set_height(float value) { m_Height = value; }
    float get_xMin() const { return m_XMin; }
    float get_yMin() const { return m_YMin; }
    float get_xMax() const { return m_XMin + m_Width; }
    float get_yMax() const { return m_YMin + m_Height; }
    // Keep the far edge.
    void set_xMin(float value)
    {
        // Read before m_XMin changes, since get_xMax depends on it. With x 1 and width 4, setting
        // xMin to 3 keeps the edge at 5 and leaves width 2; setting it to 7 gives width -2.
        float xMax = get_xMax();
        m_XMin = value;
        m_Width = xMax - m_XMin;
    }
    void set_yMin(float value)
    {
        float yMax = get_yMax();
        m_YMin = value;
        m_Height = yMax - m_YMin;
    }
    void set_xMax(float value) { m_Width = value - m_XMin; }
    void set_yMax(float value) { m_Height = value - m_YMin; }
    Vector2 get_position() const { return Vector2(m_XMin, m_YMin); }
    Vector2 get_center() const { return Vector2(get_x() + m_Width * 0.5f, get_y() + m_Height * 0.5f); }
    Vector2 get_size() const { return Vector2(m_Width, m_Height); }

    // The edges at xMin and yMin are inside, those at xMax and yMax outside.
    bool Contains(Vector2 point) const
    {
        // Half-open ranges let two rectangles that share an edge claim a point on it only once. A
        // zero or negative width or height contains no point, because no value can pass both
        // tests.
        return point.x >= get_xMin() && point.x < get_xMax() && point.y >= get_yMin() && point.y < get_yMax();
    }
    bool Contains(Vector3 point) const { return Contains(Vector2(point.x, point.y)); }

    objrt::Ref<System::String> ToString() const;
    bool Equals(objrt::Ref<System::Object> other) const;
    int32_t GetHashCode() const
    {
        // The different shifts keep equal fields from cancelling under the exclusive or, as they
        // would in a square placed at (0, 0).
        return detail::FloatHash(m_XMin) ^ (detail::FloatHash(m_Width) << 2) ^ (detail::FloatHash(m_YMin) >> 2) ^
               (detail::FloatHash(m_Height) >> 1);
    }

    // Exact, field by field.
    friend bool operator==(const Rect& lhs, const Rect& rhs)
    {
        return lhs.m_XMin == rhs.m_XMin && lhs.m_YMin == rhs.m_YMin && lhs.m_Width == rhs.m_Width &&
               lhs.m_Height == rhs.m_Height;
    }
    friend bool operator!=(const Rect& lhs, const Rect& rhs) { return !(lhs == rhs); }
};

struct Ray
{
    Vector3 m_Origin;
    Vector3 m_Direction;

    Ray() = default;
    Ray(Vector3 origin, Vector3 direction) : m_Origin(origin), m_Direction(Vector3::Normalize(direction)) {}

    Vector3 get_origin() const { return m_Origin; }
    Vector3 get_direction() const { return m_Direction; }
    // Distance is in world units only while m_Direction has length 1; a negative distance gives a
    // point behind the origin.
    Vector3 GetPoint(float distance) const { return m_Origin + m_Direction * distance; }

    objrt::Ref<System::String> ToString() const;
};

struct Bounds
{
    Vector3 m_Center;
    Vector3 m_Extents;

    Bounds() = default;
    Bounds(Vector3 center, Vector3 size) : m_Center(center), m_Extents(size * 0.5f) {}

    Vector3 get_center() const { return m_Center; }
    void set_center(Vector3 value) { m_Center = value; }
    Vector3 get_extents() const { return m_Extents; }
    void set_extents(Vector3 value) { m_Extents = value; }
    Vector3 get_size() const { return m_Extents * 2.0f; }
    void set_size(Vector3 value) { m_Extents = value * 0.5f; }
    Vector3 get_min() const { return m_Center - m_Extents; }
    Vector3 get_max() const { return m_Center + m_Extents; }
    // Both arguments are computed before SetMinMax writes anything, so the old maximum corner
    // survives the change. Centre and extents both move.
    void set_min(Vector3 value) { SetMinMax(value, get_max()); }
    void set_max(Vector3 value) { SetMinMax(get_min(), value); }
    void SetMinMax(Vector3 min, Vector3 max)
    {
        // The extents come first because the centre is built from them. On one axis, min 2 and max
        // 6 give extent 2 and then centre 4.
        m_Extents = (max - min) * 0.5f;
        m_Center = min + m_Extents;
    }
    // Grows the box just enough to reach the point: 0 to 2 with a point at 5 becomes 0 to 5. A
    // zeroed Bounds is a point at the origin, not an empty box, so the origin stays inside
    // whatever is added to it.
    void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(get_min(), point), Vector3::Max(get_max(), point)); }
    void Encapsulate(Bounds bounds)
    {
        // Two opposite corners are enough, since the minimum and maximum are taken on each axis
        // separately. The argument is a copy, so a box can also be passed to itself.
        Encapsulate(bounds.m_Center - bounds.m_Extents);
        Encapsulate(bounds.m_Center + bounds.m_Extents);
    }
    void Expand(float amount)
    {
        // The amount is growth of the full size, so half goes to each side: Expand(2) moves every
        // face out by 1. A negative amount shrinks the box and can turn the extents negative.
        amount *= 0.5f;
        m_Extents = m_Extents + Vector3(amount, amount, amount);
    }
    void Expand(Vector3 amount) { m_Extents = m_Extents + amount * 0.5f; }
    // Touching boxes intersect.
    bool Intersects(Bounds bounds) const
    {
        Vector3 min = get_min(), max = get_max(), otherMin = bounds.get_min(), otherMax = bounds.get_max();
        // The boxes are apart as soon as one axis shows a gap, so the result is the negation of
        // six gap tests. The strict comparisons are what make touching faces count.
        return !(min.x > otherMax.x || max.x < otherMin.x || min.y > otherMax.y || max.y < otherMin.y ||
                 min.z > otherMax.z || max.z < otherMin.z);
    }

    // Faces count as inside.
    bool Contains(Vector3 point) const { return Internal_Contains(*this, point); }
    float SqrDistance(Vector3 point) const { return Internal_SqrDistance(*this, point); }
    bool IntersectRay(Ray ray) const
    {
        // Only receives the out value of the internal call; this overload reports just the hit and
        // drops the distance.
        float distance;
        return Internal_IntersectRay(ray, *this, distance);
    }
    // The entry distance, negative when the origin lies inside.
    bool IntersectRay(Ray ray, float& distance) const { return Internal_IntersectRay(ray, *this, distance); }

    objrt::Ref<System::String> ToString() const;
    objrt::Ref<System::String> ToString(objrt::Ref<System::String> format) const;
    bool Equals(objrt::Ref<System::Object> other) const;
    int32_t GetHashCode() const { return m_Center.GetHashCode() ^ (m_Extents.GetHashCode() << 2); }

    friend bool operator==(const Bounds& lhs, const Bounds& rhs)
    {
        return lhs.m_Center == rhs.m_Center && lhs.m_Extents == rhs.m_Extents;
    }
    friend bool operator!=(const Bounds& lhs, const Bounds& rhs) { return !(lhs == rhs); }

private:
    static bool Internal_Contains(Bounds bounds, Vector3 point);
    static float Internal_SqrDistance(Bounds bounds, Vector3 point);
    static bool Internal_IntersectRay(Ray ray, Bounds bounds, float& distance);
    static bool INTERNAL_CALL_Internal_Contains(Bounds* bounds, Vector3* point);
    static float INTERNAL_CALL_Internal_SqrDistance(Bounds* bounds, Vector3* point);
    static bool INTERNAL_CALL_Internal_IntersectRay(Ray* ray, Bounds* bounds, float* distance);
};

struct Plane
{
    // Must stay declared before m_Distance: members are initialised in declaration order, and the
    // constructor computes the distance from the already normalised m_Normal. Normal (0,2,0)
    // through (0,3,0) is stored as (0,1,0) and -3, so points on the plane satisfy Dot(m_Normal, p)
    // + m_Distance = 0.
    Vector3 m_Normal;
    float m_Distance;

    Plane() = default;
    // Through inPoint; the normal is normalised first.
    Plane(Vector3 inNormal, Vector3 inPoint)
        : m_Normal(Vector3::Normalize(inNormal)), m_Distance(-Vector3::Dot(m_Normal, inPoint))
    {
    }

    Vector3 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    // True when the ray meets the plane in front of its origin; enter is 0 for a ray
    // parallel to the plane.
    bool Raycast(Ray ray, float& enter) const;
};

// Guards the layout as packed floats without padding; Bounds and Ray are handed to the internal
// calls by address.
static_assert(sizeof(Rect) == 16 && sizeof(Bounds) == 24 && sizeof(Ray) == 24 && sizeof(Plane) == 16);
} // namespace VantaEngine
