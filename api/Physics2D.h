#pragma once
// VantaEngine.Physics2D as far as the mouse events use it: the ray query
// against 2D colliders. The 2D physics world is not part of the engine yet, so
// the query finds nothing.
#include "api/Behaviours.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"

namespace VantaEngine
{
// One 2D hit: where, and the collider and body that were hit.
struct RaycastHit2D
{
    Vector2 m_Centroid;
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance;
    float m_Fraction;
    objrt::Ref<Component> m_Collider;
    objrt::Ref<Component> m_Rigidbody;

    objrt::Ref<Component> get_collider() { return m_Collider; }
    objrt::Ref<Component> get_rigidbody() { return m_Rigidbody; }
};

class Physics2D
{
public:
    // Fills results with the colliders the ray meets within distance on the
    // layers of the mask, nearest first; answers how many were written.
    static int32_t GetRayIntersectionNonAlloc(Ray, RaycastHit2D* results, int32_t capacity, float distance,
                                              int32_t layerMask)
    {
        (void)results;
        (void)capacity;
        (void)distance;
        (void)layerMask;
        return 0;
    }
};
}
