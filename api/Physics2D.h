#pragma once
// VantaEngine.Physics2D (ray casts against the 2D colliders: the nearest hit, every hit,
// the hits of a camera ray), its hit value VantaEngine.RaycastHit2D, the wrappers of the
// 2D components (colliders, rigid body, material) and the collision record that the 2D
// contact messages hand to scripts. The queries are the engine's; the script side adds
// the default depth range (every z) and the derived members of a hit.
#include "api/Behaviours.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"
#include "objrt/array.h"

#include <cstddef>
#include <limits>

namespace VantaEngine
{
class Collider2D;
class Rigidbody2D;
class PhysicsMaterial2D;

// One hit, copied from the engine's record as raw memory.
struct RaycastHit2D
{
    Vector2 m_Centroid;
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance;
    float m_Fraction;
    objrt::Ref<Collider2D> m_Collider;

    Vector2 get_point() { return m_Point; }
    Vector2 get_normal() { return m_Normal; }
    float get_fraction() { return m_Fraction; }
    objrt::Ref<Collider2D> get_collider() { return m_Collider; }
    // The collider's rigid body, null without a collider.
    objrt::Ref<Rigidbody2D> get_rigidbody();
    // The rigid body's transform, else the collider's.
    objrt::Ref<Transform> get_transform();
};
static_assert(sizeof(RaycastHit2D) == 32 + sizeof(void*) && offsetof(RaycastHit2D, m_Collider) == 32,
              "RaycastHit2D is the engine's hit record with a script reference last");

class Physics2D : public System::Object
{
    OBJRT_CLASS(Physics2D, System::Object)

public:
    using Hits = objrt::Array<RaycastHit2D>;
    using RigidbodyList = System::Collections::Generic::List<objrt::Ref<Rigidbody2D>>;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The class state, made by the class initialiser on first use of any member.
    struct Statics
    {
        objrt::Ref<RigidbodyList> m_LastDisabledRigidbody2D;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<Physics2D>(); }

    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
    {
        return Raycast(origin, direction, distance, layerMask, -kInfinity, kInfinity);
    }
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                float maxDepth)
    {
        S(); // every static member runs the class initialiser first
        RaycastHit2D hit{};
        Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, hit);
        return hit;
    }
    static objrt::Ref<Hits> RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
    {
        S();
        return INTERNAL_CALL_RaycastAll(origin, direction, distance, layerMask, -kInfinity, kInfinity);
    }
    // Fills at most results' length entries from its start; answers how many.
    static int32_t GetRayIntersectionNonAlloc(Ray ray, objrt::Ref<Hits> results, float distance, int32_t layerMask)
    {
        S();
        return INTERNAL_CALL_GetRayIntersectionNonAlloc(ray, results, distance, layerMask);
    }

    static void Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                 float maxDepth, RaycastHit2D& raycastHit)
    {
        S();
        INTERNAL_CALL_Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, raycastHit);
    }
    static void INTERNAL_CALL_Internal_Raycast(Vector2& origin, Vector2& direction, float distance, int32_t layerMask,
                                               float minDepth, float maxDepth, RaycastHit2D& raycastHit);
    static objrt::Ref<Hits> INTERNAL_CALL_RaycastAll(Vector2& origin, Vector2& direction, float distance,
                                                     int32_t layerMask, float minDepth, float maxDepth);
    static int32_t INTERNAL_CALL_GetRayIntersectionNonAlloc(Ray& ray, objrt::Ref<Hits> results, float distance,
                                                            int32_t layerMask);
};

class PhysicsMaterial2D : public Object
{
    OBJRT_CLASS(PhysicsMaterial2D, Object)
};

class Rigidbody2D : public Component
{
    OBJRT_CLASS(Rigidbody2D, Component)
};

class Collider2D : public Behaviour
{
    OBJRT_CLASS(Collider2D, Behaviour)

public:
    objrt::Ref<Rigidbody2D> get_attachedRigidbody();
    void set_sharedMaterial(objrt::Ref<PhysicsMaterial2D> value);
};

class BoxCollider2D : public Collider2D
{
    OBJRT_CLASS(BoxCollider2D, Collider2D)

public:
    void set_center(Vector2 value) { INTERNAL_set_center(value); }
    void set_size(Vector2 value) { INTERNAL_set_size(value); }
    void INTERNAL_set_center(Vector2& value);
    void INTERNAL_set_size(Vector2& value);
};

class CircleCollider2D : public Collider2D
{
    OBJRT_CLASS(CircleCollider2D, Collider2D)
};

class EdgeCollider2D : public Collider2D
{
    OBJRT_CLASS(EdgeCollider2D, Collider2D)

public:
    // Fewer than two points are refused (logged) and the old points stay.
    void set_points(objrt::Ref<objrt::Array<Vector2>> value);
};

class PolygonCollider2D : public Collider2D
{
    OBJRT_CLASS(PolygonCollider2D, Collider2D)

public:
    void set_points(objrt::Ref<objrt::Array<Vector2>> value);
};

// One point of a 2D collision.
struct ContactPoint2D
{
    Vector2 m_Point;
    Vector2 m_Normal;
    objrt::Ref<Collider2D> m_Collider;
    objrt::Ref<Collider2D> m_OtherCollider;

    Vector2 get_point() { return m_Point; }
    Vector2 get_normal() { return m_Normal; }
    objrt::Ref<Collider2D> get_collider() { return m_Collider; }
    objrt::Ref<Collider2D> get_otherCollider() { return m_OtherCollider; }
};

// The argument of "OnCollisionEnter2D", "OnCollisionStay2D" and "OnCollisionExit2D":
// the other side's rigid body and collider, the contact points and the relative velocity.
class Collision2D : public System::Object
{
    OBJRT_CLASS(Collision2D, System::Object)

public:
    objrt::Ref<Rigidbody2D> m_Rigidbody;
    objrt::Ref<Collider2D> m_Collider;
    objrt::Ref<objrt::Array<ContactPoint2D>> m_Contacts;
    Vector2 m_RelativeVelocity;

    objrt::Ref<Rigidbody2D> get_rigidbody() { return m_Rigidbody; }
    objrt::Ref<Collider2D> get_collider() { return m_Collider; }
    objrt::Ref<objrt::Array<ContactPoint2D>> get_contacts() { return m_Contacts; }
    Vector2 get_relativeVelocity() { return m_RelativeVelocity; }
    // The rigid body's transform, else the collider's; null without either.
    objrt::Ref<Transform> get_transform();
    // The rigid body's game object, else the collider's.
    objrt::Ref<GameObject> get_gameObject();
};
}
