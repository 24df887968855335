/*
 * Carries physics calls from the script classes to the engine and registers those classes, enums
 * and values with the script runtime. A forwarder looks its native function up by script signature
 * on the first call and keeps it in a static. Vectors, rotations, bounds and hit records travel by
 * address, reinterpreted as the engine's own types, so native reads and writes act directly on the
 * caller's value. Objects go in as raw pointers and come back wrapped by Ref::FromRaw. The
 * registrations in the second half decide which members scripts can read, write or call.
 */
#include "api/Physics.h"

#include "api/GameObject.h"
#include "api/Mesh.h"

#include "objrt/icalls.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Quaternion.h"
#include "runtime/physics/Collider.h"

namespace VantaEngine
{
using objrt::Ref;

// The casts in this file treat one type as the other, so a native write stays inside the script
// value only if the sizes agree. Equal size says nothing about the order of fields: a change to
// the fields of one type has to be mirrored in the other.
static_assert(sizeof(Vector3) == sizeof(Vector3f) && sizeof(Bounds) == sizeof(AABB) &&
                  sizeof(RaycastHit) == sizeof(RaycastHitRecord),
              "the script values have the engine's layouts");

namespace
{
// Makes no copy. The result points into the caller's value, so it is valid only as long as that
// value, and whatever the engine writes through it appears there.
Vector3f* AsEngine(Vector3& value)
{
    return reinterpret_cast<Vector3f*>(&value);
}
}

// Has two outputs: the bool, and the hit record that the native side can fill in place through
// hitInfo. The caller has to keep hitInfo alive for the length of the call.
bool Physics::INTERNAL_CALL_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hitInfo, float distance,
                                             int32_t layerMask)
{
    // The adjacent literals join into one signature, with no space after a comma; "&" marks an
    // argument passed by address. When splitting such a string elsewhere, keep the joined text
    // identical.
    static auto call =
        OBJRT_ICALL(bool(Vector3f*, Vector3f*, RaycastHitRecord*, float, int32_t),
                    "VantaEngine.Physics::INTERNAL_CALL_Internal_Raycast(VantaEngine.Vector3&,VantaEngine.Vector3&,"
                    "VantaEngine.RaycastHit&,System.Single,System.Int32)");
    return call(AsEngine(origin), AsEngine(direction), reinterpret_cast<RaycastHitRecord*>(&hitInfo), distance,
                layerMask);
}

// The native function returns an untyped array object. FromRaw gives it the element type of Hits,
// so the typed access that follows relies on the native side having built an array of that type.
objrt::Ref<Physics::Hits> Physics::INTERNAL_CALL_RaycastAll(Vector3& origin, Vector3& direction, float distance,
                                                            int32_t layerMask)
{
    static auto call = OBJRT_ICALL(objrt::ArrayObject*(Vector3f*, Vector3f*, float, int32_t),
                                   "VantaEngine.Physics::INTERNAL_CALL_RaycastAll(VantaEngine.Vector3&,"
                                   "VantaEngine.Vector3&,System.Single,System.Int32)");
    return objrt::Ref<Hits>::FromRaw(call(AsEngine(origin), AsEngine(direction), distance, layerMask));
}

// Takes the same ray as Internal_Raycast but has no hit record, for callers that need only the yes
// or no.
bool Physics::INTERNAL_CALL_Internal_RaycastTest(Vector3& origin, Vector3& direction, float distance,
                                                 int32_t layerMask)
{
    static auto call = OBJRT_ICALL(bool(Vector3f*, Vector3f*, float, int32_t),
                                   "VantaEngine.Physics::INTERNAL_CALL_Internal_RaycastTest(VantaEngine.Vector3&,"
                                   "VantaEngine.Vector3&,System.Single,System.Int32)");
    return call(AsEngine(origin), AsEngine(direction), distance, layerMask);
}

// The centre goes by address like other vectors, while the radius and the layer mask go by value.
// The array is typed by FromRaw, as in INTERNAL_CALL_RaycastAll.
objrt::Ref<Physics::Colliders> Physics::INTERNAL_CALL_OverlapSphere(Vector3& position, float radius,
                                                                    int32_t layerMask)
{
    static auto call = OBJRT_ICALL(objrt::ArrayObject*(Vector3f*, float, int32_t),
                                   "VantaEngine.Physics::INTERNAL_CALL_OverlapSphere(VantaEngine.Vector3&,"
                                   "System.Single,System.Int32)");
    return objrt::Ref<Colliders>::FromRaw(call(AsEngine(position), radius, layerMask));
}

// Passes no object, because gravity belongs to the physics world and not to one body. The result
// arrives through value.
void Physics::INTERNAL_get_gravity(Vector3& value)
{
    static auto call =
        OBJRT_ICALL(void(Vector3f*), "VantaEngine.Physics::INTERNAL_get_gravity(VantaEngine.Vector3&)");
    call(AsEngine(value));
}

// The pointer is passed on without a check here, so a null material reaches the native setter as
// null.
void Collider::set_sharedMaterial(objrt::Ref<PhysicMaterial> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.Collider::set_sharedMaterial(VantaEngine.PhysicMaterial)");
    call(this, value.Raw());
}

// The hit stores its collider but no body, so the body is looked up through the collider on each
// call. A hit without a collider gives null instead of a call on a null reference.
objrt::Ref<Rigidbody> RaycastHit::get_rigidbody()
{
    return m_Collider ? m_Collider->get_attachedRigidbody() : nullptr;
}

// Also serves RaycastHit::get_rigidbody, which has tested the collider for null before it calls
// this.
objrt::Ref<Rigidbody> Collider::get_attachedRigidbody()
{
    static auto call =
        OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.Collider::get_attachedRigidbody()");
    return objrt::Ref<Rigidbody>::FromRaw(call(this));
}

// Defines a getter and a setter from one name: mass yields get_mass and set_mass, with
// "VantaEngine.Rigidbody::get_mass()" and "VantaEngine.Rigidbody::set_mass(System.Single)" as
// signatures. Each generated method has its own static, so the two cached functions do not mix.
#define VANTA_BODY_FLOAT(Name)                                                                                     \
    float Rigidbody::get_##Name()                                                                                  \
    {                                                                                                              \
        static auto call = OBJRT_ICALL(float(System::Object*), "VantaEngine.Rigidbody::get_" #Name "()");          \
        return call(this);                                                                                         \
    }                                                                                                              \
    void Rigidbody::set_##Name(float value)                                                                        \
    {                                                                                                              \
        static auto call =                                                                                         \
            OBJRT_ICALL(void(System::Object*, float), "VantaEngine.Rigidbody::set_" #Name "(System.Single)");     \
        call(this, value);                                                                                         \
    }
// The names are pasted into the signatures as written, so their spelling and letter case count.
VANTA_BODY_FLOAT(drag)
VANTA_BODY_FLOAT(angularDrag)
VANTA_BODY_FLOAT(mass)
#undef VANTA_BODY_FLOAT

#define VANTA_BODY_BOOL(Name)                                                                                      \
    bool Rigidbody::get_##Name()                                                                                   \
    {                                                                                                              \
        static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.Rigidbody::get_" #Name "()");           \
        return call(this);                                                                                         \
    }                                                                                                              \
    void Rigidbody::set_##Name(bool value)                                                                         \
    {                                                                                                              \
        static auto call =                                                                                         \
            OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.Rigidbody::set_" #Name "(System.Boolean)");     \
        call(this, value);                                                                                         \
    }
VANTA_BODY_BOOL(isKinematic)
VANTA_BODY_BOOL(useGravity)
#undef VANTA_BODY_BOOL

void Rigidbody::set_freezeRotation(bool value)
{
    // Stands apart from VANTA_BODY_BOOL, which would define a getter as well; this property has
    // only a setter.
    static auto call =
        OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.Rigidbody::set_freezeRotation(System.Boolean)");
    call(this, value);
}

bool Rigidbody::IsSleeping()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.Rigidbody::IsSleeping()");
    return call(this);
}

// The vector is an output: the engine receives its address and the result is read from it after
// the call. The other INTERNAL_get_ methods work in the same way.
void Rigidbody::INTERNAL_get_velocity(Vector3& value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Vector3f*),
                                   "VantaEngine.Rigidbody::INTERNAL_get_velocity(VantaEngine.Vector3&)");
    call(this, AsEngine(value));
}

// Here the vector is an input, though it has the same type as in the getter. The reference is not
// const because AsEngine needs a modifiable one, so a caller has to pass a named vector and not a
// temporary.
void Rigidbody::INTERNAL_set_velocity(Vector3& value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Vector3f*),
                                   "VantaEngine.Rigidbody::INTERNAL_set_velocity(VantaEngine.Vector3&)");
    call(this, AsEngine(value));
}

void Rigidbody::INTERNAL_get_centerOfMass(Vector3& value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Vector3f*),
                                   "VantaEngine.Rigidbody::INTERNAL_get_centerOfMass(VantaEngine.Vector3&)");
    call(this, AsEngine(value));
}

// Like the velocity setter, hands over the address of the caller's own vector; nothing is stored
// on the script side.
void Rigidbody::INTERNAL_set_centerOfMass(Vector3& value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Vector3f*),
                                   "VantaEngine.Rigidbody::INTERNAL_set_centerOfMass(VantaEngine.Vector3&)");
    call(this, AsEngine(value));
}

// Position and rotation have only getters in this class. A body is moved through MovePosition and
// MoveRotation instead.
void Rigidbody::INTERNAL_get_position(Vector3& value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Vector3f*),
                                   "VantaEngine.Rigidbody::INTERNAL_get_position(VantaEngine.Vector3&)");
    call(this, AsEngine(value));
}

void Rigidbody::INTERNAL_get_rotation(Quaternion& value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Quaternionf*),
                                   "VantaEngine.Rigidbody::INTERNAL_get_rotation(VantaEngine.Quaternion&)");
    // AsEngine takes only a Vector3, so the rotation is cast on the spot. The cast relies on both
    // quaternion types having the same layout.
    call(this, reinterpret_cast<Quaternionf*>(&value));
}

// The signature names the body as its first argument, and this is what fills that place.
void Rigidbody::INTERNAL_CALL_AddForce(Vector3& force, ForceMode mode)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Vector3f*, int32_t),
                                   "VantaEngine.Rigidbody::INTERNAL_CALL_AddForce(VantaEngine.Rigidbody,"
                                   "VantaEngine.Vector3&,VantaEngine.ForceMode)");
    // The mode crosses as a plain number, so the enum's values are part of the contract with the
    // engine. By the registered values, VelocityChange arrives as 2 and Acceleration as 5.
    call(this, AsEngine(force), static_cast<int32_t>(mode));
}

// Changes no script-side state; a later get_position asks the engine again.
void Rigidbody::INTERNAL_CALL_MovePosition(Vector3& position)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Vector3f*),
                                   "VantaEngine.Rigidbody::INTERNAL_CALL_MovePosition(VantaEngine.Rigidbody,"
                                   "VantaEngine.Vector3&)");
    call(this, AsEngine(position));
}

// The counterpart of MovePosition for the rotation, with the same direct cast as in
// INTERNAL_get_rotation.
void Rigidbody::INTERNAL_CALL_MoveRotation(Quaternion& rotation)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Quaternionf*),
                                   "VantaEngine.Rigidbody::INTERNAL_CALL_MoveRotation(VantaEngine.Rigidbody,"
                                   "VantaEngine.Quaternion&)");
    call(this, reinterpret_cast<Quaternionf*>(&rotation));
}

objrt::Ref<GameObject> ControllerColliderHit::get_gameObject()
{
    // The collider is tested with op_Implicit before it is used, so a collider that fails the test
    // gives null and not a call on it.
    return VantaEngine::Object::op_Implicit(m_Collider) ? m_Collider->get_gameObject() : nullptr;
}

// Tries the body before the collider, because the two can sit on different objects. With a body on
// Car and the touched collider on its child Wheel, the result is Car.
objrt::Ref<GameObject> Collision::get_gameObject()
{
    if (VantaEngine::Object::op_Implicit(m_Rigidbody))
        return m_Rigidbody->get_gameObject();
    // Reached when there is no usable body, as when the other side is scenery with a collider
    // only; the collider's own object is then the answer.
    if (VantaEngine::Object::op_Implicit(m_Collider))
        return m_Collider->get_gameObject();
    // Neither reference is usable, so the caller has to be ready for null.
    return nullptr;
}

void SphereCollider::INTERNAL_get_center(Vector3& value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Vector3f*),
                                   "VantaEngine.SphereCollider::INTERNAL_get_center(VantaEngine.Vector3&)");
    call(this, AsEngine(value));
}

// Unlike the form in Physics, this one passes the collider itself and takes no layer mask, as the
// target is already chosen. The hit record is filled through its address in the same way.
bool Collider::INTERNAL_CALL_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hitInfo, float distance)
{
    static auto call = OBJRT_ICALL(bool(System::Object*, Vector3f*, Vector3f*, RaycastHitRecord*, float),
                                   "VantaEngine.Collider::INTERNAL_CALL_Internal_Raycast(VantaEngine.Vector3&,"
                                   "VantaEngine.Vector3&,VantaEngine.RaycastHit&,System.Single)");
    return call(this, AsEngine(origin), AsEngine(direction), reinterpret_cast<RaycastHitRecord*>(&hitInfo),
                distance);
}

bool CharacterController::get_isGrounded()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.CharacterController::get_isGrounded()");
    return call(this);
}

// The native result is returned as a bare int32_t; no conversion to an enum takes place at this
// level. The motion is passed by address.
int32_t CharacterController::INTERNAL_CALL_Move(Vector3& motion)
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*, Vector3f*),
                                   "VantaEngine.CharacterController::INTERNAL_CALL_Move(VantaEngine.Vector3&)");
    return call(this, AsEngine(motion));
}

// Asks the controller's own native function, not the one of Rigidbody, so the two velocities are
// separate sources.
void CharacterController::INTERNAL_get_velocity(Vector3& value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Vector3f*),
                                   "VantaEngine.CharacterController::INTERNAL_get_velocity(VantaEngine.Vector3&)");
    call(this, AsEngine(value));
}

// The raw pointer from the engine is wrapped on return; a joint without a connected body has to be
// expected by callers, so test the reference before using it.
objrt::Ref<Rigidbody> Joint::get_connectedBody()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.Joint::get_connectedBody()");
    return objrt::Ref<Rigidbody>::FromRaw(call(this));
}

// Hands over the raw pointer only for the length of the call; the script-side Joint keeps no
// reference of its own here.
void Joint::set_connectedBody(objrt::Ref<Rigidbody> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.Joint::set_connectedBody(VantaEngine.Rigidbody)");
    call(this, value.Raw());
}

void Joint::INTERNAL_set_anchor(Vector3& value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Vector3f*),
                                   "VantaEngine.Joint::INTERNAL_set_anchor(VantaEngine.Vector3&)");
    call(this, AsEngine(value));
}

// Generates setters only, so the three spring values can be written but not read back through this
// class.
#define VANTA_SPRING_SETTER(Name)                                                                                  \
    void SpringJoint::set_##Name(float value)                                                                      \
    {                                                                                                              \
        static auto call =                                                                                         \
            OBJRT_ICALL(void(System::Object*, float), "VantaEngine.SpringJoint::set_" #Name "(System.Single)");    \
        call(this, value);                                                                                         \
    }
// Each name has to match a set_ method declared in SpringJoint, since the macro only defines them.
VANTA_SPRING_SETTER(spring)
VANTA_SPRING_SETTER(damper)
VANTA_SPRING_SETTER(maxDistance)
#undef VANTA_SPRING_SETTER

bool Collider::get_enabled()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.Collider::get_enabled()");
    return call(this);
}

// The collider has its own native pair for this flag, with signatures under Collider, so the type
// name in the string must stay Collider and not that of a derived class.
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

// The bounds are an output. The cast to AABB is covered by the size check at the top of the file.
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
// One macro serves both directions, because getter and setter have the same C++ shape: a vector
// passed by address. Only the native function chosen by the name decides whether it is read or
// written.
VANTA_BOX_VECTOR_CALL(INTERNAL_get_center)
VANTA_BOX_VECTOR_CALL(INTERNAL_set_center)
VANTA_BOX_VECTOR_CALL(INTERNAL_get_size)
VANTA_BOX_VECTOR_CALL(INTERNAL_set_size)
#undef VANTA_BOX_VECTOR_CALL

Ref<Mesh> MeshCollider::get_sharedMesh()
{
    // Returns the engine's mesh wrapped in a typed reference; no copy of the mesh is made on this
    // side.
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.MeshCollider::get_sharedMesh()");
    return Ref<Mesh>::FromRaw(call(this));
}

// The mesh goes over as a raw pointer and without a null check here.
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

// Like convex, this is write-only: nothing on the script side remembers the value that was set.
void MeshCollider::set_smoothSphereCollisions(bool value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, bool),
                                   "VantaEngine.MeshCollider::set_smoothSphereCollisions(System.Boolean)");
    call(this, value);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::ForceMode, "VantaEngine", "ForceMode")
{
    // The numbers are not consecutive: 5 follows 2. AddForce sends them unchanged, so they must
    // not be renumbered.
    c.Enum({{"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 5}});
}

OBJRT_REGISTER(VantaEngine::CollisionFlags, "VantaEngine", "CollisionFlags")
{
    // The values are separate bits and can be combined: Sides with Below is 1 + 4 = 5. The three
    // Collided names repeat the values 1, 2 and 4, so they are second names for the same flags.
    c.Enum({{"None", 0},
            {"Sides", 1},
            {"Above", 2},
            {"Below", 4},
            {"CollidedSides", 1},
            {"CollidedAbove", 2},
            {"CollidedBelow", 4}});
}

OBJRT_REGISTER(VantaEngine::RaycastHit, "VantaEngine", "RaycastHit")
{
    using T = VantaEngine::RaycastHit;
    // The fields are registered under their own names but private, so scripts read a hit through
    // the properties below. Those have no setters, which makes a hit read-only to them.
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
    // Scripts cannot derive from a sealed class; the one method registered for it is static and
    // needs no instance.
    c.Sealed();
    c.Method("get_gravity", &T::get_gravity, Public | Static);
}

OBJRT_REGISTER(VantaEngine::Rigidbody, "VantaEngine", "Rigidbody")
{
    using T = VantaEngine::Rigidbody;
    c.Property("drag", &T::get_drag, &T::set_drag, Public);
    c.Property("angularDrag", &T::get_angularDrag, &T::set_angularDrag, Public);
    c.Property("mass", &T::get_mass, &T::set_mass, Public);
    c.Property("isKinematic", &T::get_isKinematic, &T::set_isKinematic, Public);
    c.Property("useGravity", &T::get_useGravity, &T::set_useGravity, Public);
    // Write-only, in line with the class, which defines no getter for it.
    c.Property("freezeRotation", nullptr, &T::set_freezeRotation, Public);
    c.Property("velocity", &T::get_velocity, &T::set_velocity, Public);
    c.Property("centerOfMass", &T::get_centerOfMass, &T::set_centerOfMass, Public);
    // Position and rotation are read-only to scripts, in contrast to velocity and centerOfMass
    // above.
    c.Property("position", &T::get_position, nullptr, Public);
    c.Property("rotation", &T::get_rotation, nullptr, Public);
    c.Method("IsSleeping", &T::IsSleeping, Public);
    c.Method("MovePosition", &T::MovePosition, Public);
    c.Method("MoveRotation", &T::MoveRotation, Public);
}

OBJRT_REGISTER(VantaEngine::CharacterController, "VantaEngine", "CharacterController")
{
    using T = VantaEngine::CharacterController;
    c.Method("Move", &T::Move, Public);
    c.Property("isGrounded", &T::get_isGrounded, nullptr, Public);
    // Read-only: a script changes the controller's motion by calling Move.
    c.Property("velocity", &T::get_velocity, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::Joint, "VantaEngine", "Joint")
{
    using T = VantaEngine::Joint;
    c.Property("connectedBody", &T::get_connectedBody, &T::set_connectedBody, Public);
    // The anchor can be set but not read, while connectedBody works both ways.
    c.Property("anchor", nullptr, &T::set_anchor, Public);
}

// An empty body still registers the type under its name; it just adds no members of its own. The
// same holds for the other joints and the wheel collider registered this way.
OBJRT_REGISTER(VantaEngine::FixedJoint, "VantaEngine", "FixedJoint")
{
}

OBJRT_REGISTER(VantaEngine::HingeJoint, "VantaEngine", "HingeJoint")
{
}

OBJRT_REGISTER(VantaEngine::SpringJoint, "VantaEngine", "SpringJoint")
{
    using T = VantaEngine::SpringJoint;
    // The null getters match VANTA_SPRING_SETTER, which defines setters only.
    c.Property("spring", nullptr, &T::set_spring, Public);
    c.Property("damper", nullptr, &T::set_damper, Public);
    c.Property("maxDistance", nullptr, &T::set_maxDistance, Public);
}

OBJRT_REGISTER(VantaEngine::CharacterJoint, "VantaEngine", "CharacterJoint")
{
}

OBJRT_REGISTER(VantaEngine::ConfigurableJoint, "VantaEngine", "ConfigurableJoint")
{
}

OBJRT_REGISTER(VantaEngine::WheelCollider, "VantaEngine", "WheelCollider")
{
}

OBJRT_REGISTER(VantaEngine::ControllerColliderHit, "VantaEngine", "ControllerColliderHit")
{
    using T = VantaEngine::ControllerColliderHit;
    c.Field("m_Controller", &T::m_Controller, Private);
    c.Field("m_Collider", &T::m_Collider, Private);
    c.Field("m_Point", &T::m_Point, Private);
    c.Field("m_Normal", &T::m_Normal, Private);
    c.Field("m_MoveDirection", &T::m_MoveDirection, Private);
    c.Field("m_MoveLength", &T::m_MoveLength, Private);
    // Registered as a field without a property, so it is part of the value but has no public way
    // in for scripts.
    c.Field("m_Push", &T::m_Push, Private);
    c.Property("controller", &T::get_controller, nullptr, Public);
    c.Property("collider", &T::get_collider, nullptr, Public);
    // Has no field behind it: the object is worked out from m_Collider on each read and can be
    // null.
    c.Property("gameObject", &T::get_gameObject, nullptr, Public);
    c.Property("point", &T::get_point, nullptr, Public);
    c.Property("normal", &T::get_normal, nullptr, Public);
    c.Property("moveDirection", &T::get_moveDirection, nullptr, Public);
    c.Property("moveLength", &T::get_moveLength, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::ContactPoint, "VantaEngine", "ContactPoint")
{
    using T = VantaEngine::ContactPoint;
    // A contact is four stored values, and each property below simply exposes one of them without
    // a setter.
    c.Field("m_Point", &T::m_Point, Private);
    c.Field("m_Normal", &T::m_Normal, Private);
    c.Field("m_ThisCollider", &T::m_ThisCollider, Private);
    c.Field("m_OtherCollider", &T::m_OtherCollider, Private);
    c.Property("point", &T::get_point, nullptr, Public);
    c.Property("normal", &T::get_normal, nullptr, Public);
    c.Property("thisCollider", &T::get_thisCollider, nullptr, Public);
    c.Property("otherCollider", &T::get_otherCollider, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::Collision, "VantaEngine", "Collision")
{
    using T = VantaEngine::Collision;
    c.Field("m_RelativeVelocity", &T::m_RelativeVelocity, Private);
    c.Field("m_Rigidbody", &T::m_Rigidbody, Private);
    c.Field("m_Collider", &T::m_Collider, Private);
    // The contacts are held as a field of the collision, so reading the property makes no query to
    // the engine.
    c.Field("m_Contacts", &T::m_Contacts, Private);
    c.Property("relativeVelocity", &T::get_relativeVelocity, nullptr, Public);
    c.Property("rigidbody", &T::get_rigidbody, nullptr, Public);
    c.Property("collider", &T::get_collider, nullptr, Public);
    c.Property("contacts", &T::get_contacts, nullptr, Public);
    // The one property here that is computed: it prefers the body's object to the collider's and
    // can be null.
    c.Property("gameObject", &T::get_gameObject, nullptr, Public);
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
    // Trigger state and shared material are write-only, whereas enabled works both ways and bounds
    // is read-only.
    c.Property("isTrigger", nullptr, &T::set_isTrigger, Public);
    c.Property("sharedMaterial", nullptr, &T::set_sharedMaterial, Public);
    c.Property("bounds", &T::get_bounds, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::BoxCollider, "VantaEngine", "BoxCollider")
{
    using T = VantaEngine::BoxCollider;
    // Both box vectors are readable and writable, through the four calls made by
    // VANTA_BOX_VECTOR_CALL.
    c.Property("center", &T::get_center, &T::set_center, Public);
    c.Property("size", &T::get_size, &T::set_size, Public);
}

OBJRT_REGISTER(VantaEngine::SphereCollider, "VantaEngine", "SphereCollider")
{
    using T = VantaEngine::SphereCollider;
    // Read-only, unlike the centre of the box collider: this class has a native getter and no
    // setter for it.
    c.Property("center", &T::get_center, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::MeshCollider, "VantaEngine", "MeshCollider")
{
    using T = VantaEngine::MeshCollider;
    c.Property("sharedMesh", &T::get_sharedMesh, &T::set_sharedMesh, Public);
    // Only the mesh can be read back; the two flags have setters alone.
    c.Property("convex", nullptr, &T::set_convex, Public);
    c.Property("smoothSphereCollisions", nullptr, &T::set_smoothSphereCollisions, Public);
}
