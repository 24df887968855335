// Internal calls of VantaEngine.Physics (gravity, the nearest hit, any hit and every hit
// along a ray, the colliders in a sphere), Collider (enabled, trigger, material, bounds),
// BoxCollider (centre and size) and SphereCollider (centre). Ray queries
// refuse a direction of length 1e-5 or less (or not a number) without asking the scene,
// and hand the scene a unit direction; hits reach scripts with the collider's wrapper in
// place of its pointer.
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Joint.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/physics/PhysicsQueries.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
// The script RaycastHit: the native record with a script reference in its last field.
struct ScriptRaycastHit
{
    // The fields before collider are filled by one raw byte copy in ToScriptHit, so their order
    // and types have to follow RaycastHitRecord; a reordering on one side alone would put values
    // under the wrong names.
    Vector3f point;
    Vector3f normal;
    int32_t faceID;
    float distance;
    Vector2f uv;
    // Holds a script object reference where the native record holds a Collider pointer. Both are
    // pointers, so the slot has the same size, but the value has to be translated and can't be
    // copied.
    ScriptingObject* collider;
};
// Two places depend on this: the raycast calls cast the script's RaycastHitRecord pointer to
// ScriptRaycastHit, and ToScriptHit copies bytes up to the offset of collider. A field added to
// one struct alone stops the build here.
static_assert(sizeof(ScriptRaycastHit) == sizeof(RaycastHitRecord) &&
                  offsetof(ScriptRaycastHit, collider) == offsetof(RaycastHitRecord, collider),
              "the script hit has the native record's layout");

// The ray with a unit direction; false when the direction is too short to have one.
bool MakeRay(const Vector3f& origin, const Vector3f& direction, Ray& ray)
{
    // A direction of (0, 3, 4) has length 5 and leaves as (0, 0.6, 0.8).
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Written as a negated "less than" because a comparison with NaN is false: a NaN length is
    // refused here, whereas "length <= 1e-5f" would let it through to the divisions below.
    if (!(1e-5f < length))
        return false;
    // The ray is written after the length test, so on false it still holds whatever the caller had
    // in it and must not be used.
    ray.origin = origin;
    ray.direction = Vector3f(direction.x / length, direction.y / length, direction.z / length);
    return true;
}

// Turns a native hit into the script's form, for the nearest hit and for each element of
// RaycastAll. The output may be a script's own variable or a slot inside a script array, so it is
// written in place.
void ToScriptHit(const RaycastHitRecord& record, ScriptRaycastHit& out)
{
    // The copy stops just short of collider, so the native pointer is never stored in memory that
    // scripts read as an object reference.
    std::memcpy(&out, &record, offsetof(RaycastHitRecord, collider));
    // The null test comes first, so GetScriptingWrapper is not asked about a record that names no
    // collider.
    out.collider = record.collider ? GetScriptingWrapper(record.collider) : nullptr;
}

// The script's hit arrives as the native record's bytes (its layout is the record's).
bool Physics_INTERNAL_CALL_Internal_Raycast(Vector3f* origin, Vector3f* direction, RaycastHitRecord* hit,
                                            float distance, int32_t layerMask)
{
    // From here on the memory is treated as the script struct; reading hit->collider as a native
    // pointer would misread a script reference.
    ScriptRaycastHit& out = *reinterpret_cast<ScriptRaycastHit*>(ScriptingNotNull(hit));
    // Cleared before any early return, so a refused direction or a miss leaves a null collider.
    // The point, normal, distance and other fields then keep what the script passed in, and mean
    // something only when the call returns true.
    out.collider = nullptr;
    Ray ray;
    if (!MakeRay(*ScriptingNotNull(origin), *ScriptingNotNull(direction), ray))
        return false;
    // The query fills a local record, not the script's struct, so the script's memory never holds
    // a native Collider pointer, even for a moment.
    RaycastHitRecord record;
    // The cast keeps the mask's bits: a script mask of -1 becomes 0xFFFFFFFF, with all 32 layer
    // bits set.
    if (!RaycastClosest(ray, distance, record, static_cast<uint32_t>(layerMask)))
        return false;
    ToScriptHit(record, out);
    return true;
}

ScriptingArray* Physics_INTERNAL_CALL_RaycastAll(Vector3f* origin, Vector3f* direction, float distance,
                                                 int32_t layerMask)
{
    // The element class comes from the manager's table of common classes, and is null when there
    // is no manager. It is fetched before the ray is tested because the empty result needs it too.
    RiziManager* manager = GetRiziManagerPtr();
    ScriptingClass* hitClass = manager ? manager->GetCommonClasses().raycastHit : nullptr;
    Ray ray;
    // A refused direction gives an array of length 0 and not null, so a script can loop over the
    // result without a test.
    if (!MakeRay(*ScriptingNotNull(origin), *ScriptingNotNull(direction), ray))
        return ScriptingArrayNew(hitClass, sizeof(ScriptRaycastHit), 0);
    // The scene's list is shared; making wrappers starts no other query.
    const std::vector<RaycastHitRecord>& records = RaycastAll(ray, distance, static_cast<uint32_t>(layerMask));
    // The list is held by reference and not copied, so its size and elements stay valid just as
    // long as nothing refills it. Any call added to the loop below must not run another
    // RaycastAll.
    const int count = static_cast<int>(records.size());
    // The elements are whole structs stored inline, sizeof(ScriptRaycastHit) bytes apart, which is
    // why the loop asks for an element's address and writes there instead of storing references.
    ScriptingArray* array = ScriptingArrayNew(hitClass, sizeof(ScriptRaycastHit), count);
    for (int i = 0; i < count; ++i)
        ToScriptHit(records[i], *static_cast<ScriptRaycastHit*>(
                                    ScriptingArrayElementAddress(array, i, sizeof(ScriptRaycastHit))));
    // The hits keep the order in which the scene listed them; nothing is sorted here.
    return array;
}

// Answers yes or no without building a record or a wrapper, which makes it the call to use when
// the script doesn't need to know what was hit.
bool Physics_INTERNAL_CALL_Internal_RaycastTest(Vector3f* origin, Vector3f* direction, float distance,
                                                int32_t layerMask)
{
    Ray ray;
    if (!MakeRay(*ScriptingNotNull(origin), *ScriptingNotNull(direction), ray))
        return false;
    return RaycastTest(ray, distance, static_cast<uint32_t>(layerMask));
}

// Collects native colliders into a list, then copies their wrappers into a script array of the
// same length. The search goes through the physics manager when there is one and through
// OverlapSphereColliders otherwise.
ScriptingArray* Physics_INTERNAL_CALL_OverlapSphere(Vector3f* position, float radius, int32_t layerMask)
{
    RiziManager* manager = GetRiziManagerPtr();
    ScriptingClass* colliderClass = manager ? manager->GetCommonClasses().collider : nullptr;
    // Kept between calls so that its storage can be reused. It is shared by all calls of this
    // function, so one call has to finish before the next begins: a nested call would clear the
    // list while the loop below is still reading it.
    static std::vector<Collider*> s_Found;
    // The search without a manager receives the list as an output argument, so results of an
    // earlier call are removed first. The manager's branch replaces the whole list anyway.
    s_Found.clear();
    if (PhysicsManager* physics = GetPhysicsManager())
        s_Found = physics->OverlapSphere(*ScriptingNotNull(position), radius, static_cast<uint32_t>(layerMask));
    else
        OverlapSphereColliders(*ScriptingNotNull(position), radius, static_cast<uint32_t>(layerMask), s_Found);
    const int count = static_cast<int>(s_Found.size());
    // Unlike the raycast array, the elements are references, so the element size is that of one
    // pointer. Nothing found gives an array of length 0.
    ScriptingArray* array = ScriptingArrayNew(colliderClass, sizeof(ScriptingObject*), count);
    for (int i = 0; i < count; ++i)
        ScriptingArraySetPtrElement(array, i, GetScriptingWrapper(s_Found[static_cast<size_t>(i)]));
    return array;
}

void Physics_INTERNAL_get_gravity(Vector3f* value)
{
    // Without a physics manager the script still gets a usable value, 9.81 downwards along y,
    // instead of zero.
    PhysicsManager* manager = GetPhysicsManager();
    *ScriptingNotNull(value) = manager ? manager->GetGravity() : Vector3f(0.0f, -9.81f, 0.0f);
}

// Shared entry for the Collider calls. The result is dereferenced without a null test, so the code
// counts on the conversion raising a script exception rather than returning null for a wrapper it
// can't resolve.
Collider& ColliderOf(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<Collider>(self);
}
// One collider against the ray: its own shape only, on any layer.
bool Collider_INTERNAL_CALL_Internal_Raycast(ScriptingObject* self, Vector3f* origin, Vector3f* direction,
                                             RaycastHitRecord* hit, float distance)
{
    // The collider is resolved before the script's hit is touched, so if the conversion raises,
    // the hit is left as it was.
    Collider& collider = ColliderOf(self);
    ScriptRaycastHit& out = *reinterpret_cast<ScriptRaycastHit*>(ScriptingNotNull(hit));
    // As in the scene's raycast, a null collider marks a miss while the remaining fields keep
    // their old contents.
    out.collider = nullptr;
    // A direction too short to have one gives no hit, as for the scene's rays; the kit
    // measures hit distances along a unit direction.
    Ray ray;
    if (!MakeRay(*ScriptingNotNull(origin), *ScriptingNotNull(direction), ray))
        return false;
    RaycastHitRecord record;
    // There is no layer mask to pass: the script has already chosen the collider.
    if (!RaycastOneCollider(collider, ray, distance, record))
        return false;
    // The hit names the collider through the object the script called on.
    std::memcpy(&out, &record, offsetof(RaycastHitRecord, collider));
    // The calling object is already the right wrapper, so no lookup is made, and the record's own
    // collider pointer is ignored.
    out.collider = self;
    return true;
}
bool Collider_get_enabled(ScriptingObject* self)
{
    return ColliderOf(self).GetEnabled();
}
void Collider_set_enabled(ScriptingObject* self, bool value)
{
    ColliderOf(self).SetEnabled(value);
}
void Collider_set_isTrigger(ScriptingObject* self, bool value)
{
    ColliderOf(self).SetIsTrigger(value);
}
// The material is handed over as an instance ID and not as a pointer, so this call neither looks
// the material up nor checks its class.
void Collider_set_sharedMaterial(ScriptingObject* self, ScriptingObject* material)
{
    // A none material becomes instance ID 0, the reference to nothing, which is how a script
    // clears the material.
    ColliderOf(self).SetMaterial(PPtr<PhysicMaterial>::FromInstanceID(
        material ? ScriptingObjectGetInstanceID(ToEngineScriptingObject(material)) : 0));
}
// Structs such as AABB and Vector3f go out through a pointer to the script's variable, while bools
// and floats are returned directly. The native signature has to agree with the script declaration
// on this.
void Collider_INTERNAL_get_bounds(ScriptingObject* self, AABB* value)
{
    *ScriptingNotNull(value) = ColliderOf(self).GetBounds();
}

// Resolves to BoxCollider and not to the base class, since centre and size are reached through
// that type.
BoxCollider& BoxOf(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<BoxCollider>(self);
}
void BoxCollider_INTERNAL_get_center(ScriptingObject* self, Vector3f* value)
{
    *ScriptingNotNull(value) = BoxOf(self).GetCenter();
}
void BoxCollider_INTERNAL_set_center(ScriptingObject* self, Vector3f* value)
{
    BoxOf(self).SetCenter(*ScriptingNotNull(value));
}
void BoxCollider_INTERNAL_get_size(ScriptingObject* self, Vector3f* value)
{
    *ScriptingNotNull(value) = BoxOf(self).GetSize();
}
void BoxCollider_INTERNAL_set_size(ScriptingObject* self, Vector3f* value)
{
    // The size is passed on as given; any limit on it, such as for negative values, is up to
    // SetSize.
    BoxOf(self).SetSize(*ScriptingNotNull(value));
}
void SphereCollider_INTERNAL_get_center(ScriptingObject* self, Vector3f* value)
{
    *ScriptingNotNull(value) = ScriptingObjectToEngineObjectOrRaise<SphereCollider>(self)->GetCenter();
}
// A collider need not belong to a body, so null is an ordinary answer here and scripts have to
// expect it.
ScriptingObject* Collider_get_attachedRigidbody(ScriptingObject* self)
{
    Rigidbody* body = ColliderOf(self).GetRigidbody();
    return body ? GetScriptingWrapper(body) : nullptr;
}

// Plays the part for the Rigidbody calls that ColliderOf plays for colliders, with the same
// reliance on the conversion raising instead of returning null.
Rigidbody& BodyOf(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<Rigidbody>(self);
}
float Rigidbody_get_drag(ScriptingObject* self)
{
    return BodyOf(self).GetDrag();
}
void Rigidbody_set_drag(ScriptingObject* self, float value)
{
    // The number reaches the body unchanged, as in the other float setters here, so a range rule
    // belongs in the native setter, where native callers get it too.
    BodyOf(self).SetDrag(value);
}
float Rigidbody_get_angularDrag(ScriptingObject* self)
{
    return BodyOf(self).GetAngularDrag();
}
void Rigidbody_set_angularDrag(ScriptingObject* self, float value)
{
    BodyOf(self).SetAngularDrag(value);
}
float Rigidbody_get_mass(ScriptingObject* self)
{
    return BodyOf(self).GetMass();
}
void Rigidbody_set_mass(ScriptingObject* self, float value)
{
    BodyOf(self).SetMass(value);
}
bool Rigidbody_get_isKinematic(ScriptingObject* self)
{
    return BodyOf(self).GetIsKinematic();
}
void Rigidbody_set_isKinematic(ScriptingObject* self, bool value)
{
    BodyOf(self).SetIsKinematic(value);
}
bool Rigidbody_get_useGravity(ScriptingObject* self)
{
    return BodyOf(self).GetUseGravity();
}
void Rigidbody_set_useGravity(ScriptingObject* self, bool value)
{
    BodyOf(self).SetUseGravity(value);
}
void Rigidbody_set_freezeRotation(ScriptingObject* self, bool value)
{
    BodyOf(self).SetFreezeRotation(value);
}
bool Rigidbody_IsSleeping(ScriptingObject* self)
{
    return BodyOf(self).IsSleeping();
}
void Rigidbody_INTERNAL_get_velocity(ScriptingObject* self, Vector3f* value)
{
    *ScriptingNotNull(value) = BodyOf(self).GetVelocity();
}
void Rigidbody_INTERNAL_set_velocity(ScriptingObject* self, Vector3f* value)
{
    BodyOf(self).SetVelocity(*ScriptingNotNull(value));
}
void Rigidbody_INTERNAL_get_centerOfMass(ScriptingObject* self, Vector3f* value)
{
    *ScriptingNotNull(value) = BodyOf(self).GetCenterOfMass();
}
void Rigidbody_INTERNAL_set_centerOfMass(ScriptingObject* self, Vector3f* value)
{
    BodyOf(self).SetCenterOfMass(*ScriptingNotNull(value));
}
// Position and rotation are asked of the Rigidbody itself and not of a Transform.
void Rigidbody_INTERNAL_get_position(ScriptingObject* self, Vector3f* value)
{
    *ScriptingNotNull(value) = BodyOf(self).GetPosition();
}
void Rigidbody_INTERNAL_get_rotation(ScriptingObject* self, Quaternionf* value)
{
    *ScriptingNotNull(value) = BodyOf(self).GetRotation();
}
// The mode travels as a plain integer and is interpreted by AddForce, so the script's enum values
// must agree with the numbers used there.
void Rigidbody_INTERNAL_CALL_AddForce(ScriptingObject* self, Vector3f* force, int32_t mode)
{
    BodyOf(self).AddForce(*ScriptingNotNull(force), mode);
}
void Rigidbody_INTERNAL_CALL_MovePosition(ScriptingObject* self, Vector3f* position)
{
    BodyOf(self).MovePosition(*ScriptingNotNull(position));
}
void Rigidbody_INTERNAL_CALL_MoveRotation(ScriptingObject* self, Quaternionf* rotation)
{
    BodyOf(self).MoveRotation(*ScriptingNotNull(rotation));
}

// Takes the base class Joint, enough for the connected body and the anchor; spring settings go
// through SpringJointOf.
Joint& JointOf(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<Joint>(self);
}
ScriptingObject* Joint_get_connectedBody(ScriptingObject* self)
{
    // The joint holds a reference by instance ID, which is looked up among the objects each time.
    // If no object is found under that ID, the script gets null.
    Object* body = Object::FindByInstanceID(JointOf(self).GetConnectedBody().GetInstanceID());
    return body ? GetScriptingWrapper(body) : nullptr;
}
void Joint_set_connectedBody(ScriptingObject* self, ScriptingObject* body)
{
    // Passing none stores ID 0, so the joint is left with no connected body. Otherwise the ID
    // alone is stored, and a later read resolves it again.
    JointOf(self).SetConnectedBody(
        PPtr<Rigidbody>::FromInstanceID(body ? ScriptingObjectGetInstanceID(ToEngineScriptingObject(body)) : 0));
}
void Joint_INTERNAL_set_anchor(ScriptingObject* self, Vector3f* value)
{
    JointOf(self).SetAnchor(*ScriptingNotNull(value));
}
// Spring, damper and maximum distance are members reached through SpringJoint, so a wrapper is
// converted to that type before any of them is set.
SpringJoint& SpringJointOf(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<SpringJoint>(self);
}
void SpringJoint_set_spring(ScriptingObject* self, float value)
{
    SpringJointOf(self).SetSpring(value);
}
void SpringJoint_set_damper(ScriptingObject* self, float value)
{
    SpringJointOf(self).SetDamper(value);
}
void SpringJoint_set_maxDistance(ScriptingObject* self, float value)
{
    SpringJointOf(self).SetMaxDistance(value);
}
CharacterController& ControllerOf(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<CharacterController>(self);
}
int CharacterController_INTERNAL_CALL_Move(ScriptingObject* self, Vector3f* motion)
{
    // The native result is cast to int for the script, so its numeric values are part of the
    // script interface and can't be renumbered on one side alone.
    return static_cast<int>(ControllerOf(self).Move(*ScriptingNotNull(motion)));
}
bool CharacterController_get_isGrounded(ScriptingObject* self)
{
    return ControllerOf(self).IsGrounded();
}
void CharacterController_INTERNAL_get_velocity(ScriptingObject* self, Vector3f* value)
{
    *ScriptingNotNull(value) = ControllerOf(self).GetVelocity();
}
MeshCollider& MeshColliderOf(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<MeshCollider>(self);
}
ScriptingObject* MeshCollider_get_sharedMesh(ScriptingObject* self)
{
    // Resolves the stored reference with Get, and a reference that yields no mesh is reported to
    // the script as null.
    Mesh* mesh = MeshColliderOf(self).GetSharedMesh().Get();
    return mesh ? GetScriptingWrapper(mesh) : nullptr;
}
void MeshCollider_set_sharedMesh(ScriptingObject* self, ScriptingObject* mesh)
{
    // The same pattern as for materials and connected bodies: none becomes ID 0, anything else is
    // stored by its instance ID without being resolved here.
    MeshColliderOf(self).SetSharedMesh(
        PPtr<Mesh>::FromInstanceID(mesh ? ScriptingObjectGetInstanceID(ToEngineScriptingObject(mesh)) : 0));
}
void MeshCollider_set_convex(ScriptingObject* self, bool value)
{
    MeshColliderOf(self).SetConvex(value);
}
void MeshCollider_set_smoothSphereCollisions(ScriptingObject* self, bool value)
{
    MeshColliderOf(self).SetSmoothSphereCollisions(value);
}
} // namespace

namespace
{
// Declared early because the registration below takes its address while the definition comes
// later, after the helpers it uses. Unnamed namespaces in one source file are the same namespace,
// so both name one function; their signatures must stay identical.
ScriptingObjectPtr MakeControllerColliderHit(CharacterController& controller, const ControllerHitRecord& hit);
}

// Ties each script method to its native function by a "class::method" string. The strings are
// matched at run time, so the compiler can't notice a misspelt name or a signature that differs
// from the script's declaration. A new binding needs both its function above and a line here.
void RegisterPhysicsBindings()
{
    RegisterInternalCall("VantaEngine.Physics::INTERNAL_CALL_Internal_Raycast", &Physics_INTERNAL_CALL_Internal_Raycast);
    RegisterInternalCall("VantaEngine.Physics::INTERNAL_CALL_RaycastAll", &Physics_INTERNAL_CALL_RaycastAll);
    RegisterInternalCall("VantaEngine.Physics::INTERNAL_CALL_Internal_RaycastTest",
                         &Physics_INTERNAL_CALL_Internal_RaycastTest);
    RegisterInternalCall("VantaEngine.Physics::INTERNAL_CALL_OverlapSphere", &Physics_INTERNAL_CALL_OverlapSphere);
    RegisterInternalCall("VantaEngine.Physics::INTERNAL_get_gravity", &Physics_INTERNAL_get_gravity);
    RegisterInternalCall("VantaEngine.Collider::set_sharedMaterial", &Collider_set_sharedMaterial);
    RegisterInternalCall("VantaEngine.Collider::get_attachedRigidbody", &Collider_get_attachedRigidbody);
    RegisterInternalCall("VantaEngine.Joint::get_connectedBody", &Joint_get_connectedBody);
    RegisterInternalCall("VantaEngine.Joint::set_connectedBody", &Joint_set_connectedBody);
    RegisterInternalCall("VantaEngine.Joint::INTERNAL_set_anchor", &Joint_INTERNAL_set_anchor);
    RegisterInternalCall("VantaEngine.SpringJoint::set_spring", &SpringJoint_set_spring);
    RegisterInternalCall("VantaEngine.SpringJoint::set_damper", &SpringJoint_set_damper);
    RegisterInternalCall("VantaEngine.SpringJoint::set_maxDistance", &SpringJoint_set_maxDistance);
    RegisterInternalCall("VantaEngine.CharacterController::INTERNAL_CALL_Move", &CharacterController_INTERNAL_CALL_Move);
    RegisterInternalCall("VantaEngine.CharacterController::get_isGrounded", &CharacterController_get_isGrounded);
    RegisterInternalCall("VantaEngine.CharacterController::INTERNAL_get_velocity",
                         &CharacterController_INTERNAL_get_velocity);
    // Not an internal call but a hook in the other direction: native code receives a function that
    // builds the script object for a controller hit.
    SetControllerHitObjectMaker(&MakeControllerColliderHit);
    RegisterInternalCall("VantaEngine.Rigidbody::get_drag", &Rigidbody_get_drag);
    RegisterInternalCall("VantaEngine.Rigidbody::set_drag", &Rigidbody_set_drag);
    RegisterInternalCall("VantaEngine.Rigidbody::get_angularDrag", &Rigidbody_get_angularDrag);
    RegisterInternalCall("VantaEngine.Rigidbody::set_angularDrag", &Rigidbody_set_angularDrag);
    RegisterInternalCall("VantaEngine.Rigidbody::get_mass", &Rigidbody_get_mass);
    RegisterInternalCall("VantaEngine.Rigidbody::set_mass", &Rigidbody_set_mass);
    RegisterInternalCall("VantaEngine.Rigidbody::get_isKinematic", &Rigidbody_get_isKinematic);
    RegisterInternalCall("VantaEngine.Rigidbody::set_isKinematic", &Rigidbody_set_isKinematic);
    RegisterInternalCall("VantaEngine.Rigidbody::get_useGravity", &Rigidbody_get_useGravity);
    RegisterInternalCall("VantaEngine.Rigidbody::set_useGravity", &Rigidbody_set_useGravity);
    RegisterInternalCall("VantaEngine.Rigidbody::set_freezeRotation", &Rigidbody_set_freezeRotation);
    RegisterInternalCall("VantaEngine.Rigidbody::IsSleeping", &Rigidbody_IsSleeping);
    RegisterInternalCall("VantaEngine.Rigidbody::INTERNAL_get_velocity", &Rigidbody_INTERNAL_get_velocity);
    RegisterInternalCall("VantaEngine.Rigidbody::INTERNAL_set_velocity", &Rigidbody_INTERNAL_set_velocity);
    RegisterInternalCall("VantaEngine.Rigidbody::INTERNAL_get_centerOfMass", &Rigidbody_INTERNAL_get_centerOfMass);
    RegisterInternalCall("VantaEngine.Rigidbody::INTERNAL_set_centerOfMass", &Rigidbody_INTERNAL_set_centerOfMass);
    RegisterInternalCall("VantaEngine.Rigidbody::INTERNAL_get_position", &Rigidbody_INTERNAL_get_position);
    RegisterInternalCall("VantaEngine.Rigidbody::INTERNAL_get_rotation", &Rigidbody_INTERNAL_get_rotation);
    RegisterInternalCall("VantaEngine.Rigidbody::INTERNAL_CALL_AddForce", &Rigidbody_INTERNAL_CALL_AddForce);
    RegisterInternalCall("VantaEngine.Rigidbody::INTERNAL_CALL_MovePosition", &Rigidbody_INTERNAL_CALL_MovePosition);
    RegisterInternalCall("VantaEngine.Rigidbody::INTERNAL_CALL_MoveRotation", &Rigidbody_INTERNAL_CALL_MoveRotation);
    RegisterInternalCall("VantaEngine.SphereCollider::INTERNAL_get_center", &SphereCollider_INTERNAL_get_center);
    // Shares its method name with the Physics raycast; the class part of the string keeps the two
    // apart.
    RegisterInternalCall("VantaEngine.Collider::INTERNAL_CALL_Internal_Raycast",
                         &Collider_INTERNAL_CALL_Internal_Raycast);
    RegisterInternalCall("VantaEngine.Collider::get_enabled", &Collider_get_enabled);
    RegisterInternalCall("VantaEngine.Collider::set_enabled", &Collider_set_enabled);
    RegisterInternalCall("VantaEngine.Collider::set_isTrigger", &Collider_set_isTrigger);
    RegisterInternalCall("VantaEngine.Collider::INTERNAL_get_bounds", &Collider_INTERNAL_get_bounds);
    RegisterInternalCall("VantaEngine.BoxCollider::INTERNAL_get_center", &BoxCollider_INTERNAL_get_center);
    RegisterInternalCall("VantaEngine.BoxCollider::INTERNAL_set_center", &BoxCollider_INTERNAL_set_center);
    RegisterInternalCall("VantaEngine.BoxCollider::INTERNAL_get_size", &BoxCollider_INTERNAL_get_size);
    RegisterInternalCall("VantaEngine.BoxCollider::INTERNAL_set_size", &BoxCollider_INTERNAL_set_size);
    RegisterInternalCall("VantaEngine.MeshCollider::get_sharedMesh", &MeshCollider_get_sharedMesh);
    RegisterInternalCall("VantaEngine.MeshCollider::set_sharedMesh", &MeshCollider_set_sharedMesh);
    RegisterInternalCall("VantaEngine.MeshCollider::set_convex", &MeshCollider_set_convex);
    RegisterInternalCall("VantaEngine.MeshCollider::set_smoothSphereCollisions",
                         &MeshCollider_set_smoothSphereCollisions);
}

namespace
{
// Gives a writable reference to a script object's field, found by name. The caller must pass a
// field that exists in klass and a T that matches its type, because neither is checked here. A
// mismatched T would read or overwrite neighbouring fields.
template <class T>
T& CollisionField(ScriptingObject* object, ScriptingClass* klass, const char* name)
{
    const ScriptingField* field = ScriptingClassGetField(klass, name);
    // The offset counts bytes, hence the step through char*: with an offset of 24, the reference
    // lies 24 bytes past the start of the object.
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + ScriptingFieldGetOffset(field));
}

// The script ContactPoint.
struct ScriptContactPoint
{
    // The contacts array stores these structs inline, so the field order and sizes here have to
    // match the script's struct. sizeof of this type is used both to create the array and to find
    // its elements.
    Vector3f point;
    Vector3f normal;
    ScriptingObject* thisCollider;
    ScriptingObject* otherCollider;
};

// Takes any engine object and lets null through as null, so colliders and bodies that may be
// absent can be passed without a test at each use.
ScriptingObject* WrapperOf(Object* object)
{
    return object ? GetScriptingWrapper(object) : nullptr;
}
}

namespace
{
// The argument of "OnControllerColliderHit": a ControllerColliderHit with the controller,
// the collider met, the point, normal, move direction and length, and push 0.
ScriptingObjectPtr MakeControllerColliderHit(CharacterController& controller, const ControllerHitRecord& hit)
{
    ScriptingClass* klass = FindEngineScriptingClass("ControllerColliderHit", true);
    // Tests the class and two of the seven fields written below before creating anything, so a
    // failure returns null and leaves no half-filled object behind.
    if (!klass || !ScriptingClassGetField(klass, "m_Controller") || !ScriptingClassGetField(klass, "m_Push"))
        return nullptr;
    ScriptingObject* result = ScriptingObjectNew(klass);
    CollisionField<ScriptingObject*>(result, klass, "m_Controller") = WrapperOf(&controller);
    CollisionField<ScriptingObject*>(result, klass, "m_Collider") = WrapperOf(hit.collider);
    CollisionField<Vector3f>(result, klass, "m_Point") = hit.point;
    CollisionField<Vector3f>(result, klass, "m_Normal") = hit.normal;
    CollisionField<Vector3f>(result, klass, "m_MoveDirection") = hit.moveDirection;
    CollisionField<float>(result, klass, "m_MoveLength") = hit.moveLength;
    // Written as int32_t, so the script's field has to be four bytes wide.
    CollisionField<int32_t>(result, klass, "m_Push") = 0;
    return ToEngineScriptingObject(result);
}
} // namespace

// Builds the script's Collision from one contact record, as seen by the side that receives the
// message. It returns null, before creating anything, when the record, either class or the
// contacts field is lacking.
ScriptingObject* MakeCollisionScriptObject(const void* message)
{
    // The untyped pointer is taken to be a ContactRecord, and nothing here can verify that. The
    // null test follows below, before the record is first read.
    const auto* record = static_cast<const ContactRecord*>(message);
    ScriptingClass* klass = FindEngineScriptingClass("Collision", true);
    ScriptingClass* pointClass = FindEngineScriptingClass("ContactPoint", true);
    if (!record || !klass || !pointClass || !ScriptingClassGetField(klass, "m_Contacts"))
        return nullptr;
    // The receiver sees the other side: side 1 hears of side 0 with the velocity as
    // stored, side 0 of side 1 with it negated; side 1's normals are negated.
    const int side = record->receiverSide ? 1 : 0;
    // Flips the index: 1 - 0 = 1 and 1 - 1 = 0, so side and other always name the two different
    // entries of the colliders and bodies arrays.
    const int other = 1 - side;
    // With a stored velocity of (0, -5, 0), a receiver on side 1 gets (0, -5, 0) and one on side 0
    // gets (0, 5, 0).
    const float sign = side == 1 ? 1.0f : -1.0f;
    ScriptingObject* result = ScriptingObjectNew(klass);
    // Both wrappers are fetched once, ahead of the loop, and shared by all contact points.
    ScriptingObject* thisWrapper = WrapperOf(record->colliders[side]);
    ScriptingObject* otherWrapper = WrapperOf(record->colliders[other]);
    CollisionField<Vector3f>(result, klass, "m_RelativeVelocity") = record->relativeVelocity * sign;
    // The body is the other side's, matching m_Collider; it is null when that side has no body.
    CollisionField<ScriptingObject*>(result, klass, "m_Rigidbody") = WrapperOf(record->bodies[other]);
    CollisionField<ScriptingObject*>(result, klass, "m_Collider") = otherWrapper;
    const int count = static_cast<int>(record->points.size());
    // A record without points gives an array of length 0, so m_Contacts is not null even then.
    ScriptingArray* points = ScriptingArrayNew(pointClass, sizeof(ScriptContactPoint), count);
    for (int i = 0; i < count; ++i)
    {
        auto& point = *static_cast<ScriptContactPoint*>(ScriptingArrayElementAddress(points, i, sizeof(ScriptContactPoint)));
        point.point = record->points[static_cast<size_t>(i)].point;
        // The factor is the opposite of the velocity's sign: a stored normal of (0, 1, 0) reaches
        // side 1 as (0, -1, 0) and side 0 unchanged. Reusing sign here would turn the normals
        // round for both sides.
        point.normal = record->points[static_cast<size_t>(i)].normal * (side == 1 ? -1.0f : 1.0f);
        point.thisCollider = thisWrapper;
        point.otherCollider = otherWrapper;
    }
    // The array is attached after its elements are filled, and its field is the one whose
    // existence was tested at the top.
    CollisionField<ScriptingArray*>(result, klass, "m_Contacts") = points;
    return result;
}
