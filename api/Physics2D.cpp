/*
 * Forwards 2D ray queries and collider settings from script values to native engine functions, and
 * registers the 2D types with the script runtime. Each native wrapper resolves its function from a
 * signature string, keeps it in a function-local static, and hands over pointers to the caller's
 * own values instead of converted copies. That works only while script and engine layouts agree.
 * Hit and collision records then answer questions about their owner by trying the rigid body
 * before the collider. The registrations at the end tie script-visible names to the members
 * defined here and in the header.
 */
#include "api/Physics2D.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "objrt/icalls.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Vector.h"
#include "runtime/physics2d/Physics2DWorld.h"

namespace VantaEngine
{
// The casts below reinterpret these values in place, so both sides must agree in field order and
// types as well as in the total size compared here.
static_assert(sizeof(Vector2) == sizeof(Vector2f) && sizeof(Ray) == sizeof(::Ray) &&
                  sizeof(RaycastHit2D) == sizeof(::RaycastHit2D),
              "the script values have the engine's layouts");

namespace
{
Vector2f* AsEngine(Vector2& value)
{
    // No copy is made: the engine reads and writes the caller's own value, which must outlive the
    // native call.
    return reinterpret_cast<Vector2f*>(&value);
}

// Turns an empty reference into a null pointer instead of dereferencing it. The result is a bare
// pointer, so the caller's reference has to stay in scope until the native call returns.
template <class T>
objrt::ArrayObject* Raw(const objrt::Ref<objrt::Array<T>>& array)
{
    return array ? array->Object() : nullptr;
}
}

objrt::Ref<Rigidbody2D> RaycastHit2D::get_rigidbody()
{
    // A hit without a collider ends here, so the attached body is never requested through an empty
    // reference.
    if (!VantaEngine::Object::op_Implicit(m_Collider))
        return nullptr;
    return m_Collider->get_attachedRigidbody();
}

// The body wins over the collider: when a child's collider belongs to a body on its parent, the
// result is the parent's transform, not the child's. The collider's own transform is used only if
// there is no body, and a hit with neither gives null.
objrt::Ref<Transform> RaycastHit2D::get_transform()
{
    objrt::Ref<Rigidbody2D> body = get_rigidbody();
    if (VantaEngine::Object::op_Implicit(body))
        return body->get_transform();
    if (VantaEngine::Object::op_Implicit(m_Collider))
        return m_Collider->get_transform();
    return nullptr;
}

void Physics2D::Statics::Init(Statics& s)
{
    // The list starts out empty but present, so code running after Init finds an object here, not
    // null.
    s.m_LastDisabledRigidbody2D = objrt::New<RigidbodyList>();
}

// Nothing is returned; the engine writes the outcome straight into the caller's raycastHit through
// the cast pointer.
void Physics2D::INTERNAL_CALL_Internal_Raycast(Vector2& origin, Vector2& direction, float distance, int32_t layerMask,
                                               float minDepth, float maxDepth, RaycastHit2D& raycastHit)
{
    S();
    // Being a function-local static, the lookup runs on the first call and is reused afterwards.
    // The C++ function type and the signature text describe the same parameters, so a change to
    // one needs the same change in the other.
    static auto call = OBJRT_ICALL(
        void(Vector2f*, Vector2f*, float, int32_t, float, float, ::RaycastHit2D*),
        "VantaEngine.Physics2D::INTERNAL_CALL_Internal_Raycast(VantaEngine.Vector2&,VantaEngine.Vector2&,"
        "System.Single,System.Int32,System.Single,System.Single,VantaEngine.RaycastHit2D&)");
    call(AsEngine(origin), AsEngine(direction), distance, layerMask, minDepth, maxDepth,
         reinterpret_cast<::RaycastHit2D*>(&raycastHit));
}

objrt::Ref<Physics2D::Hits> Physics2D::INTERNAL_CALL_RaycastAll(Vector2& origin, Vector2& direction, float distance,
                                                                int32_t layerMask, float minDepth, float maxDepth)
{
    S();
    static auto call = OBJRT_ICALL(objrt::ArrayObject*(Vector2f*, Vector2f*, float, int32_t, float, float),
                                   "VantaEngine.Physics2D::INTERNAL_CALL_RaycastAll(VantaEngine.Vector2&,"
                                   "VantaEngine.Vector2&,System.Single,System.Int32,System.Single,System.Single)");
    // The raw array pointer carries no element type in C++, so Hits must match the array that the
    // native function builds.
    return objrt::Ref<Hits>::FromRaw(
        call(AsEngine(origin), AsEngine(direction), distance, layerMask, minDepth, maxDepth));
}

// Works on the array the caller supplies, where RaycastAll receives a new reference from the
// engine. The native integer is passed back unchanged, and an empty results reference reaches the
// engine as null.
int32_t Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc(Ray& ray, objrt::Ref<Hits> results, float distance,
                                                            int32_t layerMask)
{
    S();
    static auto call = OBJRT_ICALL(int32_t(::Ray*, objrt::ArrayObject*, float, int32_t),
                                   "VantaEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc(VantaEngine.Ray&,"
                                   "VantaEngine.RaycastHit2D[],System.Single,System.Int32)");
    return call(reinterpret_cast<::Ray*>(&ray), Raw(results), distance, layerMask);
}

objrt::Ref<Rigidbody2D> Collider2D::get_attachedRigidbody()
{
    static auto call =
        OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.Collider2D::get_attachedRigidbody()");
    // The downcast is unchecked at run time, so it relies on the native function returning a
    // Rigidbody2D or null; null stays null through the cast.
    return objrt::Ref<Rigidbody2D>::FromRaw(static_cast<Rigidbody2D*>(call(this)));
}

void Collider2D::set_sharedMaterial(objrt::Ref<PhysicsMaterial2D> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.Collider2D::set_sharedMaterial(VantaEngine.PhysicsMaterial2D)");
    // The by-value parameter holds its reference for the whole native call, so the bare pointer
    // stays valid that long.
    call(this, value.Get());
}

void BoxCollider2D::INTERNAL_set_center(Vector2& value)
{
    // The native function takes the collider itself as its first argument, which the signature
    // text leaves out; the other instance wrappers follow the same pattern.
    static auto call = OBJRT_ICALL(void(System::Object*, Vector2f*),
                                   "VantaEngine.BoxCollider2D::INTERNAL_set_center(VantaEngine.Vector2&)");
    call(this, AsEngine(value));
}

void BoxCollider2D::INTERNAL_set_size(Vector2& value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Vector2f*),
                                   "VantaEngine.BoxCollider2D::INTERNAL_set_size(VantaEngine.Vector2&)");
    call(this, AsEngine(value));
}

void EdgeCollider2D::set_points(objrt::Ref<objrt::Array<Vector2>> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, objrt::ArrayObject*),
                                   "VantaEngine.EdgeCollider2D::set_points(VantaEngine.Vector2[])");
    // The array goes down whole, and an empty reference arrives as null rather than as a
    // zero-length array.
    call(this, Raw(value));
}

void PolygonCollider2D::set_points(objrt::Ref<objrt::Array<Vector2>> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, objrt::ArrayObject*),
                                   "VantaEngine.PolygonCollider2D::set_points(VantaEngine.Vector2[])");
    call(this, Raw(value));
}

// Follows the body-then-collider order of the ray hit, but uses the body stored in the collision
// instead of asking the collider for its current one.
objrt::Ref<Transform> Collision2D::get_transform()
{
    if (VantaEngine::Object::op_Implicit(m_Rigidbody))
        return m_Rigidbody->get_transform();
    if (VantaEngine::Object::op_Implicit(m_Collider))
        return m_Collider->get_transform();
    return nullptr;
}

// Keep this order the same as in get_transform, so that both describe the same object for one
// collision.
objrt::Ref<GameObject> Collision2D::get_gameObject()
{
    if (VantaEngine::Object::op_Implicit(m_Rigidbody))
        return m_Rigidbody->get_gameObject();
    if (VantaEngine::Object::op_Implicit(m_Collider))
        return m_Collider->get_gameObject();
    return nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::RaycastHit2D, "VantaEngine", "RaycastHit2D")
{
    using T = VantaEngine::RaycastHit2D;
    // Fields are bound by name to struct members. The centroid and the distance are registered as
    // fields only, with no property below.
    c.Field("m_Centroid", &T::m_Centroid, Private);
    c.Field("m_Point", &T::m_Point, Private);
    c.Field("m_Normal", &T::m_Normal, Private);
    c.Field("m_Distance", &T::m_Distance, Private);
    c.Field("m_Fraction", &T::m_Fraction, Private);
    c.Field("m_Collider", &T::m_Collider, Private);
    // The null in the setter position makes a property read-only for scripts.
    c.Property("point", &T::get_point, nullptr, Public);
    c.Property("normal", &T::get_normal, nullptr, Public);
    c.Property("fraction", &T::get_fraction, nullptr, Public);
    c.Property("collider", &T::get_collider, nullptr, Public);
    // This and the transform have no backing field; they are worked out from the collider on each
    // read.
    c.Property("rigidbody", &T::get_rigidbody, nullptr, Public);
    c.Property("transform", &T::get_transform, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::Physics2D, "VantaEngine", "Physics2D")
{
    using T = VantaEngine::Physics2D;
    c.Sealed();
    // Binds the script's static field to the member of Statics that Init fills.
    c.StaticField("m_LastDisabledRigidbody2D", &T::Statics::m_LastDisabledRigidbody2D, Private);
}

OBJRT_REGISTER(VantaEngine::PhysicsMaterial2D, "VantaEngine", "PhysicsMaterial2D")
{
    c.Sealed();
}

OBJRT_REGISTER(VantaEngine::Rigidbody2D, "VantaEngine", "Rigidbody2D")
{
    c.Sealed();
}

// Not sealed, unlike the box, circle, edge and polygon colliders registered below.
OBJRT_REGISTER(VantaEngine::Collider2D, "VantaEngine", "Collider2D")
{
    using T = VantaEngine::Collider2D;
    c.Property("attachedRigidbody", &T::get_attachedRigidbody, nullptr, Public);
    // Here the getter is the null one, so scripts can assign the material but not read it back
    // through this property.
    c.Property("sharedMaterial", nullptr, &T::set_sharedMaterial, Public);
}

OBJRT_REGISTER(VantaEngine::BoxCollider2D, "VantaEngine", "BoxCollider2D")
{
    using T = VantaEngine::BoxCollider2D;
    c.Sealed();
    c.Property("center", nullptr, &T::set_center, Public);
    c.Property("size", nullptr, &T::set_size, Public);
}

OBJRT_REGISTER(VantaEngine::CircleCollider2D, "VantaEngine", "CircleCollider2D")
{
    c.Sealed();
}

OBJRT_REGISTER(VantaEngine::EdgeCollider2D, "VantaEngine", "EdgeCollider2D")
{
    using T = VantaEngine::EdgeCollider2D;
    c.Sealed();
    c.Property("points", nullptr, &T::set_points, Public);
}

OBJRT_REGISTER(VantaEngine::PolygonCollider2D, "VantaEngine", "PolygonCollider2D")
{
    using T = VantaEngine::PolygonCollider2D;
    c.Sealed();
    c.Property("points", nullptr, &T::set_points, Public);
}

OBJRT_REGISTER(VantaEngine::ContactPoint2D, "VantaEngine", "ContactPoint2D")
{
    using T = VantaEngine::ContactPoint2D;
    c.Field("m_Point", &T::m_Point, Private);
    c.Field("m_Normal", &T::m_Normal, Private);
    c.Field("m_Collider", &T::m_Collider, Private);
    c.Field("m_OtherCollider", &T::m_OtherCollider, Private);
    c.Property("point", &T::get_point, nullptr, Public);
    c.Property("normal", &T::get_normal, nullptr, Public);
    c.Property("collider", &T::get_collider, nullptr, Public);
    c.Property("otherCollider", &T::get_otherCollider, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::Collision2D, "VantaEngine", "Collision2D")
{
    using T = VantaEngine::Collision2D;
    c.Field("m_Rigidbody", &T::m_Rigidbody, Private);
    c.Field("m_Collider", &T::m_Collider, Private);
    c.Field("m_Contacts", &T::m_Contacts, Private);
    c.Field("m_RelativeVelocity", &T::m_RelativeVelocity, Private);
    c.Property("rigidbody", &T::get_rigidbody, nullptr, Public);
    c.Property("collider", &T::get_collider, nullptr, Public);
    c.Property("contacts", &T::get_contacts, nullptr, Public);
    c.Property("relativeVelocity", &T::get_relativeVelocity, nullptr, Public);
    // Computed on each read like the game object below, whereas the four properties above pair
    // with registered fields.
    c.Property("transform", &T::get_transform, nullptr, Public);
    c.Property("gameObject", &T::get_gameObject, nullptr, Public);
}
