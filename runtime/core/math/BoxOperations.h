#pragma once
// Operations on axis-aligned boxes: the centre-and-extent box (script Bounds) and
// the minimum-and-maximum box that builders grow point by point.
#include "runtime/core/math/Bounds.h"

#include <limits>

// The squared distance from the point to the box; 0 inside the box or on its surface.
float SqrDistance(const Vector3f& point, const AABB& box);
// The eight corners, x varying fastest, then y, then z (the first is the minimum corner).
void GetCorners(const AABB& box, Vector3f corners[8]);
// Whether the point lies inside the box or on its surface.
bool Contains(const AABB& box, const Vector3f& point);
// Grows the box just enough to hold the point.
void Encapsulate(AABB& box, const Vector3f& point);

// A box given by its minimum and maximum corners; empty (minimum above maximum) until
// the first point is added.
struct MinMaxAABB
{
    Vector3f m_Min = Vector3f(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::max());
    Vector3f m_Max = Vector3f(-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max());

    void Encapsulate(const Vector3f& point)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            if (point[axis] < m_Min[axis])
                m_Min[axis] = point[axis];
            if (point[axis] > m_Max[axis])
                m_Max[axis] = point[axis];
        }
    }
    bool IsValid() const { return m_Min.x <= m_Max.x && m_Min.y <= m_Max.y && m_Min.z <= m_Max.z; }
};
