#include "api/Physics.h"

#include "api/Mesh.h"

#include "objrt/icalls.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/physics/Collider.h"

namespace VantaEngine
{
static_assert(sizeof(Vector3) == sizeof(Vector3f) && sizeof(Bounds) == sizeof(AABB) &&
                  sizeof(RaycastHit) == sizeof(RaycastHitRecord),
              "the script values have the engine's layouts");

namespace
{
Vector3f* AsEngine(Vector3& value)
{
    return reinterpret_cast<Vector3f*>(&value);
}
}

bool Physics::INTERNAL_CALL_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hitInfo, float distance,
                                             int32_t layerMask)
{
    static auto call =
        OBJRT_ICALL(bool(Vector3f*, Vector3f*, RaycastHitRecord*, float, int32_t),
                    "VantaEngine.Physics::INTERNAL_CALL_Internal_Raycast(VantaEngine.Vector3&,VantaEngine.Vector3&,"
                    "VantaEngine.RaycastHit&,System.Single,System.Int32)");
    return call(AsEngine(origin), AsEngine(direction), reinterpret_cast<RaycastHitRecord*>(&hitInfo), distance,
                layerMask);
}

objrt::Ref<Physics::Hits> Physics::INTERNAL_CALL_RaycastAll(Vector3& origin, Vector3& direction, float distance,
                                                            int32_t layerMask)
{
    static auto call = OBJRT_ICALL(objrt::ArrayObject*(Vector3f*, Vector3f*, float, int32_t),
                                   "VantaEngine.Physics::INTERNAL_CALL_RaycastAll(VantaEngine.Vector3&,"
                                   "VantaEngine.Vector3&,System.Single,System.Int32)");
    return objrt::Ref<Hits>::FromRaw(call(AsEngine(origin), AsEngine(direction), distance, layerMask));
}

bool Physics::INTERNAL_CALL_Internal_RaycastTest(Vector3& origin, Vector3& direction, float distance,
                                                 int32_t layerMask)
{
    static auto call = OBJRT_ICALL(bool(Vector3f*, Vector3f*, float, int32_t),
                                   "VantaEngine.Physics::INTERNAL_CALL_Internal_RaycastTest(VantaEngine.Vector3&,"
                                   "VantaEngine.Vector3&,System.Single,System.Int32)");
    return call(AsEngine(origin), AsEngine(direction), distance, layerMask);
}

objrt::Ref<Physics::Colliders> Physics::INTERNAL_CALL_OverlapSphere(Vector3& position, float radius,
                                                                    int32_t layerMask)
{
    static auto call = OBJRT_ICALL(objrt::ArrayObject*(Vector3f*, float, int32_t),
                                   "VantaEngine.Physics::INTERNAL_CALL_OverlapSphere(VantaEngine.Vector3&,"
                                   "System.Single,System.Int32)");
    return objrt::Ref<Colliders>::FromRaw(call(AsEngine(position), radius, layerMask));
}

void Physics::INTERNAL_get_gravity(Vector3& value)
{
    static auto call =
        OBJRT_ICALL(void(Vector3f*), "VantaEngine.Physics::INTERNAL_get_gravity(VantaEngine.Vector3&)");
    call(AsEngine(value));
}

void Collider::set_sharedMaterial(Ref<PhysicMaterial> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.Collider::set_sharedMaterial(VantaEngine.PhysicMaterial)");
    call(this, value.Raw());
}

void SphereCollider::INTERNAL_get_center(Vector3& value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Vector3f*),
                                   "VantaEngine.SphereCollider::INTERNAL_get_center(VantaEngine.Vector3&)");
    call(this, AsEngine(value));
}

bool Collider::INTERNAL_CALL_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hitInfo, float distance)
{
    static auto call = OBJRT_ICALL(bool(System::Object*, Vector3f*, Vector3f*, RaycastHitRecord*, float),
                                   "VantaEngine.Collider::INTERNAL_CALL_Internal_Raycast(VantaEngine.Vector3&,"
                                   "VantaEngine.Vector3&,VantaEngine.RaycastHit&,System.Single)");
    return call(this, AsEngine(origin), AsEngine(direction), reinterpret_cast<RaycastHitRecord*>(&hitInfo),
                distance);
}

bool Collider::get_enabled()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.Collider::get_enabled()");
    return call(this);
}

void Collider::set_enabled(bool value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.Collider::set_enabled(System.Boolean)");
    call(this, value);
}

void Collider::set_isTrigger(bool value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.Collider::set_isTrigger(System.Boolean)");
    call(this, value);
}

void Collider::INTERNAL_get_bounds(Bounds& value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, AABB*),
                                   "VantaEngine.Collider::INTERNAL_get_bounds(VantaEngine.Bounds&)");
    call(this, reinterpret_cast<AABB*>(&value));
}

// The box's vectors travel by address.
#define VANTA_BOX_VECTOR_CALL(Name)                                                                                \
    void BoxCollider::Name(Vector3& value)                                                                         \
    {                                                                                                              \
        static auto call =                                                                                         \
            OBJRT_ICALL(void(System::Object*, Vector3f*), "VantaEngine.BoxCollider::" #Name "(VantaEngine.Vector3&)"); \
        call(this, AsEngine(value));                                                                               \
    }
VANTA_BOX_VECTOR_CALL(INTERNAL_get_center)
VANTA_BOX_VECTOR_CALL(INTERNAL_set_center)
VANTA_BOX_VECTOR_CALL(INTERNAL_get_size)
VANTA_BOX_VECTOR_CALL(INTERNAL_set_size)
#undef VANTA_BOX_VECTOR_CALL

Ref<Mesh> MeshCollider::get_sharedMesh()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.MeshCollider::get_sharedMesh()");
    return Ref<Mesh>::FromRaw(call(this));
}

void MeshCollider::set_sharedMesh(Ref<Mesh> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.MeshCollider::set_sharedMesh(VantaEngine.Mesh)");
    call(this, value.Raw());
}

void MeshCollider::set_convex(bool value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.MeshCollider::set_convex(System.Boolean)");
    call(this, value);
}

void MeshCollider::set_smoothSphereCollisions(bool value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, bool),
                                   "VantaEngine.MeshCollider::set_smoothSphereCollisions(System.Boolean)");
    call(this, value);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::RaycastHit, "VantaEngine", "RaycastHit")
{
    using T = VantaEngine::RaycastHit;
    c.Field("m_Point", &T::m_Point, Private);
    c.Field("m_Normal", &T::m_Normal, Private);
    c.Field("m_FaceID", &T::m_FaceID, Private);
    c.Field("m_Distance", &T::m_Distance, Private);
    c.Field("m_UV", &T::m_UV, Private);
    c.Field("m_Collider", &T::m_Collider, Private);
    c.Property("point", &T::get_point, nullptr, Public);
    c.Property("normal", &T::get_normal, nullptr, Public);
    c.Property("distance", &T::get_distance, nullptr, Public);
    c.Property("collider", &T::get_collider, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::Physics, "VantaEngine", "Physics")
{
    using T = VantaEngine::Physics;
    c.Sealed();
    c.Method("get_gravity", &T::get_gravity, Public | Static);
}

OBJRT_REGISTER(VantaEngine::PhysicMaterial, "VantaEngine", "PhysicMaterial")
{
    c.Sealed();
}

OBJRT_REGISTER(VantaEngine::Collider, "VantaEngine", "Collider")
{
    using T = VantaEngine::Collider;
    c.Method("Raycast", &T::Raycast, Public);
    c.Property("enabled", &T::get_enabled, &T::set_enabled, Public);
    c.Property("isTrigger", nullptr, &T::set_isTrigger, Public);
    c.Property("sharedMaterial", nullptr, &T::set_sharedMaterial, Public);
    c.Property("bounds", &T::get_bounds, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::BoxCollider, "VantaEngine", "BoxCollider")
{
    using T = VantaEngine::BoxCollider;
    c.Property("center", &T::get_center, &T::set_center, Public);
    c.Property("size", &T::get_size, &T::set_size, Public);
}

OBJRT_REGISTER(VantaEngine::SphereCollider, "VantaEngine", "SphereCollider")
{
    using T = VantaEngine::SphereCollider;
    c.Property("center", &T::get_center, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::MeshCollider, "VantaEngine", "MeshCollider")
{
    using T = VantaEngine::MeshCollider;
    c.Property("sharedMesh", &T::get_sharedMesh, &T::set_sharedMesh, Public);
    c.Property("convex", nullptr, &T::set_convex, Public);
    c.Property("smoothSphereCollisions", nullptr, &T::set_smoothSphereCollisions, Public);
}
