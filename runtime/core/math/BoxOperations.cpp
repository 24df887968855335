/*
 * Measures, tests and grows a centre-and-extent box one axis at a time, so no axis influences
 * another. Contains and Encapsulate rebuild the low and high faces as centre minus and plus
 * extent, while SqrDistance works in offsets from the centre. Extents are taken to be zero or
 * more, and nothing here checks that.
 */
#include "runtime/core/math/BoxOperations.h"

float SqrDistance(const Vector3f& point, const AABB& box)
{
    const Vector3f offset = point - box.m_Center;
    float distance = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float d = offset[axis];
        const float extent = box.m_Extent[axis];
        if (d < -extent)
        {
            const float outside = d + extent;
            distance += outside * outside;
        }
        else if (d > extent)
        {
            const float outside = d - extent;
            distance += outside * outside;
        }
    }
    return distance;
}

void GetCorners(const AABB& box, Vector3f corners[8])
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    for (int i = 0; i < 8; ++i)
        corners[i] = Vector3f((i & 1) ? c.x + e.x : c.x - e.x, (i & 2) ? c.y + e.y : c.y - e.y,
                              (i & 4) ? c.z + e.z : c.z - e.z);
}

bool Contains(const AABB& box, const Vector3f& point)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (point[axis] < box.m_Center[axis] - box.m_Extent[axis])
            return false;
        if (point[axis] > box.m_Center[axis] + box.m_Extent[axis])
            return false;
    }
    return true;
}

void Encapsulate(AABB& box, const Vector3f& point)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        float low = box.m_Center[axis] - box.m_Extent[axis];
        float high = box.m_Center[axis] + box.m_Extent[axis];
        if (point[axis] < low)
            low = point[axis];
        if (point[axis] > high)
            high = point[axis];
        // Both values are rebuilt from the two faces, so growth on one side also moves the centre:
        // -1..1 taking in 3 becomes -1..3, centre 1, extent 2.
        box.m_Center[axis] = (low + high) * 0.5f;
        box.m_Extent[axis] = (high - low) * 0.5f;
    }
}
