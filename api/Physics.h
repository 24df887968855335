#pragma once
// VantaEngine.Physics (gravity; ray casts: the nearest hit, any hit, every hit along a
// ray; the colliders in a sphere), its hit value VantaEngine.RaycastHit, the collider
// wrappers VantaEngine.Collider, BoxCollider and SphereCollider, and the surface material
// VantaEngine.PhysicMaterial. Direction checks, normalisation and the hit conversion are
// the engine's; the script side adds the overloads' defaults.
#include "api/Behaviours.h"
#include "api/values/Geometry.h"
#include "api/values/Quaternion.h"
#include "api/values/Vector.h"
#include "objrt/array.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace VantaEngine
{
class Collider;
class Rigidbody;

// A collider's surface material (its properties live in the engine).
class PhysicMaterial : public Object
{
    OBJRT_CLASS(PhysicMaterial, Object)
};

// One hit, copied from the engine's record as raw memory.
struct RaycastHit
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_FaceID;
    float m_Distance;
    Vector2 m_UV;
    objrt::Ref<Collider> m_Collider;

    Vector3 get_point() { return m_Point; }
    Vector3 get_normal() { return m_Normal; }
    float get_distance() { return m_Distance; }
    objrt::Ref<Collider> get_collider() { return m_Collider; }
    // The hit collider's attached body; none without a collider, without touching the engine.
    objrt::Ref<Rigidbody> get_rigidbody();
};
static_assert(sizeof(RaycastHit) == 40 + sizeof(void*) && offsetof(RaycastHit, m_Collider) == 40,
              "RaycastHit is the engine's hit record with a script reference last");

class Physics : public System::Object
{
    OBJRT_CLASS(Physics, System::Object)

public:
    // All layers but layer 2 ("Ignore Raycast").
    static constexpr int32_t kDefaultRaycastLayers = -5;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    using Hits = objrt::Array<RaycastHit>;

    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance, int32_t layerMask)
    {
        return Internal_Raycast(origin, direction, hitInfo, distance, layerMask);
    }
    static bool Raycast(Ray ray, RaycastHit& hitInfo, float distance, int32_t layerMask)
    {
        return Internal_Raycast(ray.get_origin(), ray.get_direction(), hitInfo, distance, layerMask);
    }
    static bool Raycast(Ray ray, RaycastHit& hitInfo, float distance)
    {
        return Raycast(ray, hitInfo, distance, kDefaultRaycastLayers);
    }
    static bool Raycast(Ray ray, RaycastHit& hitInfo) { return Raycast(ray, hitInfo, kInfinity, kDefaultRaycastLayers); }
    // Whether a collider of the mask lies on the ray within the distance, without a hit record.
    static bool Raycast(Ray ray, float distance, int32_t layerMask)
    {
        return Internal_RaycastTest(ray.get_origin(), ray.get_direction(), distance, layerMask);
    }
    static bool Raycast(Ray ray, float distance) { return Raycast(ray, distance, kDefaultRaycastLayers); }
    static objrt::Ref<Hits> RaycastAll(Ray ray, float distance, int32_t layerMask)
    {
        return RaycastAll(ray.get_origin(), ray.get_direction(), distance, layerMask);
    }
    static objrt::Ref<Hits> RaycastAll(Vector3 origin, Vector3 direction, float distance, int32_t layerMask)
    {
        return INTERNAL_CALL_RaycastAll(origin, direction, distance, layerMask);
    }

    // Whether a collider of the mask lies on the segment from start to end, the nearest
    // hit written to hitInfo. The direction goes to the engine unnormalised: start equal
    // to end is a zero direction, which hits nothing.
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hitInfo, int32_t layerMask)
    {
        const Vector3 direction(end.x - start.x, end.y - start.y, end.z - start.z);
        const float distance = std::sqrt(direction.x * direction.x + direction.y * direction.y +
                                         direction.z * direction.z);
        return Internal_Raycast(start, direction, hitInfo, distance, layerMask);
    }
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hitInfo)
    {
        return Linecast(start, end, hitInfo, kDefaultRaycastLayers);
    }

    using Colliders = objrt::Array<objrt::Ref<Collider>>;
    static bool Raycast(Vector3 origin, Vector3 direction, float distance, int32_t layerMask)
    {
        return Internal_RaycastTest(origin, direction, distance, layerMask);
    }
    static bool Raycast(Vector3 origin, Vector3 direction, float distance)
    {
        return Internal_RaycastTest(origin, direction, distance, kDefaultRaycastLayers);
    }
    static bool Internal_RaycastTest(Vector3 origin, Vector3 direction, float distance, int32_t layerMask)
    {
        return INTERNAL_CALL_Internal_RaycastTest(origin, direction, distance, layerMask);
    }
    static objrt::Ref<Colliders> OverlapSphere(Vector3 position, float radius, int32_t layerMask)
    {
        return INTERNAL_CALL_OverlapSphere(position, radius, layerMask);
    }
    static objrt::Ref<Colliders> OverlapSphere(Vector3 position, float radius)
    {
        return OverlapSphere(position, radius, -1);
    }
    static Vector3 get_gravity()
    {
        Vector3 value{0.0f, 0.0f, 0.0f};
        INTERNAL_get_gravity(value);
        return value;
    }
    static bool INTERNAL_CALL_Internal_RaycastTest(Vector3& origin, Vector3& direction, float distance,
                                                   int32_t layerMask);
    static objrt::Ref<Colliders> INTERNAL_CALL_OverlapSphere(Vector3& position, float radius, int32_t layerMask);
    static void INTERNAL_get_gravity(Vector3& value);

    static bool Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance,
                                 int32_t layerMask)
    {
        return INTERNAL_CALL_Internal_Raycast(origin, direction, hitInfo, distance, layerMask);
    }
    static bool INTERNAL_CALL_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hitInfo,
                                               float distance, int32_t layerMask);
    static objrt::Ref<Hits> INTERNAL_CALL_RaycastAll(Vector3& origin, Vector3& direction, float distance,
                                                     int32_t layerMask);
};

class Collider : public Component
{
    OBJRT_CLASS(Collider, Component)

public:
    bool get_enabled();
    void set_enabled(bool value);
    void set_isTrigger(bool value);
    void set_sharedMaterial(objrt::Ref<PhysicMaterial> value);
    objrt::Ref<Rigidbody> get_attachedRigidbody();
    // The ray against this collider alone, within the distance (positive infinity
    // allowed); fills the hit on success.
    bool Raycast(Ray ray, RaycastHit& hitInfo, float distance)
    {
        Vector3 origin = ray.get_origin(), direction = ray.get_direction();
        return INTERNAL_CALL_Internal_Raycast(origin, direction, hitInfo, distance);
    }
    bool INTERNAL_CALL_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hitInfo, float distance);
    Bounds get_bounds()
    {
        Bounds value{};
        INTERNAL_get_bounds(value);
        return value;
    }
    void INTERNAL_get_bounds(Bounds& value);
};

class BoxCollider : public Collider
{
    OBJRT_CLASS(BoxCollider, Collider)

public:
    Vector3 get_center()
    {
        Vector3 value{0.0f, 0.0f, 0.0f};
        INTERNAL_get_center(value);
        return value;
    }
    void set_center(Vector3 value) { INTERNAL_set_center(value); }
    Vector3 get_size()
    {
        Vector3 value{0.0f, 0.0f, 0.0f};
        INTERNAL_get_size(value);
        return value;
    }
    void set_size(Vector3 value) { INTERNAL_set_size(value); }

    void INTERNAL_get_center(Vector3& value);
    void INTERNAL_set_center(Vector3& value);
    void INTERNAL_get_size(Vector3& value);
    void INTERNAL_set_size(Vector3& value);
};

class SphereCollider : public Collider
{
    OBJRT_CLASS(SphereCollider, Collider)

public:
    Vector3 get_center()
    {
        Vector3 value{0.0f, 0.0f, 0.0f};
        INTERNAL_get_center(value);
        return value;
    }
    void INTERNAL_get_center(Vector3& value);
};

class Rigidbody;

// How a force is applied.
enum class ForceMode : int32_t
{
    Force = 0,
    Impulse = 1,
    VelocityChange = 2,
    Acceleration = 5,
};

// A simulated body: forces, velocity, kinematic moves and its settings.
class Rigidbody : public Component
{
    OBJRT_CLASS(Rigidbody, Component)

public:
    float get_drag();
    void set_drag(float value);
    float get_angularDrag();
    void set_angularDrag(float value);
    bool get_isKinematic();
    void set_isKinematic(bool value);
    bool get_useGravity();
    void set_useGravity(bool value);
    void set_freezeRotation(bool value);
    float get_mass();
    void set_mass(float value);
    Vector3 get_velocity()
    {
        Vector3 value{0.0f, 0.0f, 0.0f};
        INTERNAL_get_velocity(value);
        return value;
    }
    void set_velocity(Vector3 value) { INTERNAL_set_velocity(value); }
    Vector3 get_centerOfMass()
    {
        Vector3 value{0.0f, 0.0f, 0.0f};
        INTERNAL_get_centerOfMass(value);
        return value;
    }
    void set_centerOfMass(Vector3 value) { INTERNAL_set_centerOfMass(value); }
    Vector3 get_position()
    {
        Vector3 value{0.0f, 0.0f, 0.0f};
        INTERNAL_get_position(value);
        return value;
    }
    Quaternion get_rotation()
    {
        Quaternion value{0.0f, 0.0f, 0.0f, 0.0f}; // all zero, as the native call fills it whole
        INTERNAL_get_rotation(value);
        return value;
    }
    void AddForce(Vector3 force, ForceMode mode) { INTERNAL_CALL_AddForce(force, mode); }
    void AddForce(Vector3 force) { AddForce(force, ForceMode::Force); }
    void MovePosition(Vector3 position) { INTERNAL_CALL_MovePosition(position); }
    void MoveRotation(Quaternion rotation) { INTERNAL_CALL_MoveRotation(rotation); }
    bool IsSleeping();

    void INTERNAL_get_velocity(Vector3& value);
    void INTERNAL_set_velocity(Vector3& value);
    void INTERNAL_get_centerOfMass(Vector3& value);
    void INTERNAL_set_centerOfMass(Vector3& value);
    void INTERNAL_get_position(Vector3& value);
    void INTERNAL_get_rotation(Quaternion& value);
    void INTERNAL_CALL_AddForce(Vector3& force, ForceMode mode);
    void INTERNAL_CALL_MovePosition(Vector3& position);
    void INTERNAL_CALL_MoveRotation(Quaternion& rotation);
};

// The sides a character controller's move touched.
enum class CollisionFlags : int32_t
{
    None = 0,
    Sides = 1,
    Above = 2,
    Below = 4,
    CollidedSides = 1,
    CollidedAbove = 2,
    CollidedBelow = 4,
};

// A collider that scripts move with collide-and-slide.
class CharacterController : public Collider
{
    OBJRT_CLASS(CharacterController, Collider)

public:
    CollisionFlags Move(Vector3 motion) { return static_cast<CollisionFlags>(INTERNAL_CALL_Move(motion)); }
    bool get_isGrounded();
    Vector3 get_velocity()
    {
        Vector3 value{0.0f, 0.0f, 0.0f};
        INTERNAL_get_velocity(value);
        return value;
    }

    int32_t INTERNAL_CALL_Move(Vector3& motion);
    void INTERNAL_get_velocity(Vector3& value);
};

// A joint between the game object's body and another body or the world.
class Joint : public Component
{
    OBJRT_CLASS(Joint, Component)

public:
    objrt::Ref<Rigidbody> get_connectedBody();
    void set_connectedBody(objrt::Ref<Rigidbody> value);
    void set_anchor(Vector3 value) { INTERNAL_set_anchor(value); }
    void INTERNAL_set_anchor(Vector3& value);
};

class FixedJoint : public Joint
{
    OBJRT_CLASS(FixedJoint, Joint)
};

class HingeJoint : public Joint
{
    OBJRT_CLASS(HingeJoint, Joint)
};

// A spring holding the distance between the anchors within a range.
class SpringJoint : public Joint
{
    OBJRT_CLASS(SpringJoint, Joint)

public:
    void set_spring(float value);
    void set_damper(float value);
    void set_maxDistance(float value);
};

// One point of a collision: where, the surface normal, and the two colliders.
struct ContactPoint
{
    Vector3 m_Point;
    Vector3 m_Normal;
    objrt::Ref<Collider> m_ThisCollider;
    objrt::Ref<Collider> m_OtherCollider;

    Vector3 get_point() { return m_Point; }
    Vector3 get_normal() { return m_Normal; }
    objrt::Ref<Collider> get_thisCollider() { return m_ThisCollider; }
    objrt::Ref<Collider> get_otherCollider() { return m_OtherCollider; }
};

// The argument of "OnCollisionEnter", "OnCollisionStay" and "OnCollisionExit": the
// relative velocity, the other side's rigid body and collider, and the contact points.
class Collision : public System::Object
{
    OBJRT_CLASS(Collision, System::Object)

public:
    Vector3 m_RelativeVelocity;
    objrt::Ref<Rigidbody> m_Rigidbody;
    objrt::Ref<Collider> m_Collider;
    objrt::Ref<objrt::Array<ContactPoint>> m_Contacts;

    Vector3 get_relativeVelocity() { return m_RelativeVelocity; }
    objrt::Ref<Rigidbody> get_rigidbody() { return m_Rigidbody; }
    objrt::Ref<Collider> get_collider() { return m_Collider; }
    objrt::Ref<objrt::Array<ContactPoint>> get_contacts() { return m_Contacts; }
    // The rigid body's game object, else the collider's.
    objrt::Ref<GameObject> get_gameObject();
};

// The argument of "OnControllerColliderHit": the controller that moved, the collider it
// met, where and with which surface normal, and the move's direction and length.
class ControllerColliderHit : public System::Object
{
    OBJRT_CLASS(ControllerColliderHit, System::Object)

public:
    objrt::Ref<CharacterController> m_Controller;
    objrt::Ref<Collider> m_Collider;
    Vector3 m_Point;
    Vector3 m_Normal;
    Vector3 m_MoveDirection;
    float m_MoveLength = 0.0f;
    int32_t m_Push = 0;

    objrt::Ref<CharacterController> get_controller() { return m_Controller; }
    objrt::Ref<Collider> get_collider() { return m_Collider; }
    objrt::Ref<GameObject> get_gameObject();
    Vector3 get_point() { return m_Point; }
    Vector3 get_normal() { return m_Normal; }
    Vector3 get_moveDirection() { return m_MoveDirection; }
    float get_moveLength() { return m_MoveLength; }
};

class CharacterJoint : public Joint
{
    OBJRT_CLASS(CharacterJoint, Joint)
};

class ConfigurableJoint : public Joint
{
    OBJRT_CLASS(ConfigurableJoint, Joint)
};

// A wheel on suspension under its rigid body.
class WheelCollider : public Collider
{
    OBJRT_CLASS(WheelCollider, Collider)
};

class Mesh;
// A collider shaped by a mesh (its mesh and flags; the queries do not meet it yet).
class MeshCollider : public Collider
{
    OBJRT_CLASS(MeshCollider, Collider)

public:
    objrt::Ref<Mesh> get_sharedMesh();
    void set_sharedMesh(objrt::Ref<Mesh> value);
    void set_convex(bool value);
    void set_smoothSphereCollisions(bool value);
};
}
