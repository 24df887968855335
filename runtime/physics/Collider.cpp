/*
 * Keeps a shape in the physics scene in step with each collider's values, transform and rigid
 * body. Each concrete Create fills a description, and CreateShape puts it on the nearest usable
 * body's actor or on a static actor of its own. Setters and transform messages first check that
 * the values are valid, then update the shape's pose and dimensions or make it anew. Static box
 * colliders put such changes on a shared list, which is worked off before the physics scene or the
 * shape is read. A null m_Shape means no shape exists; m_ShapeRefused marks one turned down for
 * its values, to be made once they are valid again.
 */
#include "runtime/physics/Collider.h"

#include "runtime/assets/UnloadUnusedAssets.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/GameObjectBounds.h"
#include "runtime/physics/ConstantForce.h"
#include "runtime/physics/MeshCooking.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/physics/PhysicsQueries.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// The floor for the world sizes of spheres, capsules and rays, so that a zero radius or scale
// still gives a positive size. Boxes do not use it.
constexpr float kMinDimension = 1e-5f;
const char* const kIllegalParameters =
    "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";
const char* const kCouldNotCreateActor =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";
const char* const kNotFinite = "Invalid parameter because it was infinity or nan.";

Vector3f Abs(const Vector3f& v)
{
    return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

// Rotates without building a matrix and needs a unit quaternion. A quarter turn about Z, (0, 0,
// 0.7071, 0.7071), on (1, 0, 0): t is (0, 1.4142, 0), and the sum (1, 1, 0) + (-1, 0, 0) gives (0,
// 1, 0).
Vector3f RotateVector(const Quaternionf& q, const Vector3f& v)
{
    const Vector3f u(q.x, q.y, q.z);
    const Vector3f t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

// The conjugate, which is the inverse just for unit quaternions; callers pass normalized ones.
Quaternionf Inverse(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, q.w);
}

Quaternionf Normalized(const Quaternionf& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Written as a negated comparison so that a NaN length also ends at identity, as do a
    // near-zero and an infinite one.
    if (!(length > 1e-5f) || !std::isfinite(length))
        return Quaternionf::identity();
    return q / length;
}

bool ExtentsFinite(const Vector3f& e)
{
    return std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z);
}

bool PoseFinite(const kit::Pose& pose)
{
    for (float v : {pose.position.x, pose.position.y, pose.position.z, pose.rotation.x, pose.rotation.y,
                    pose.rotation.z, pose.rotation.w})
        if (!std::isfinite(v))
            return false;
    return true;
}

// A box's values are valid when its world extents and its world pose are finite: what
// BoxCollider::InputsValid answers, here from extents and a pose worked out already.
bool BoxValuesValid(const Vector3f& extents, const kit::Pose& world)
{
    return ExtentsFinite(extents) && PoseFinite(world);
}

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    // A body's simulated pose moves its colliders' shapes with it.
    if (IsWritingPhysicsPoses())
        return;
    static_cast<Collider*>(receiver)->TransformChanged(static_cast<uint32_t>(data.GetInt()));
}

// A collision skeleton from its points and 32-bit triangles (null without a kit).
kit::CCDSkeleton* MakeSkeleton(const Vector3f* points, uint32_t vertexCount, const uint32_t* triangles,
                               uint32_t triangleCount)
{
    kit::SDK* sdk = GetPhysicsSDK();
    if (!sdk)
        return nullptr;
    kit::CCDSkeletonDesc desc;
    desc.numVertices = vertexCount;
    desc.numTriangles = triangleCount;
    // Twelve bytes are three floats for a point and three 32-bit indices for a triangle, both
    // tightly packed.
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 12;
    desc.points = points;
    desc.triangles = triangles;
    desc.flags = 0;
    return sdk->CreateCCDSkeleton(desc);
}

void OnLayersChangedMessage(Object* receiver, int, MessageData&)
{
    auto* collider = static_cast<Collider*>(receiver);
    // The shape's group is the layer kept within 0 to 31, the same rule CreateShape uses, so a
    // layer change needs no new shape.
    if (kit::Shape* shape = collider->GetShape())
        if (GameObject* gameObject = collider->GetGameObjectPtr())
            shape->SetGroup(static_cast<uint16_t>(gameObject->GetLayer() & 31));
}

void OnForceRecreateMessage(Object* receiver, int, MessageData&)
{
    // Made anew from its values (a mesh collider's mesh cooked again).
    auto* collider = static_cast<Collider*>(receiver);
    // The qualified call goes past MeshCollider's own Recreate, which would keep the cooked mesh.
    // It does nothing without a shape, so EnsureShape then covers a collider that has none.
    collider->Collider::Recreate();
    collider->EnsureShape();
}

// The static shapes whose transform changes wait for the next read of the physics scene
// (or of the shape), in the order they were first kept back. Main thread.
std::vector<Collider*> g_Deferred;
// While they are told: a collider leaving the list leaves a gap, closed at the end.
bool g_ApplyingDeferred = false;

// The box's, sphere's and capsule's world pose is at their centre.
kit::Pose PoseAtCenter(Transform* transform, const Vector3f& center)
{
    kit::Pose pose;
    // Without a transform the default pose is returned and the centre is not applied.
    if (transform)
    {
        Quaternionf rotation;
        transform->TransformPointAndRotation(center, pose.position, rotation);
        pose.rotation = Normalized(rotation);
    }
    return pose;
}

// The capsule's axis rotations: the kit capsule's Y onto X, Y or Z.
Quaternionf CapsuleAxisRotation(int direction)
{
    // Case 0 is a quarter turn about Z and case 2 a quarter turn about X. The default is a half
    // turn about X, which sends Y to -Y: a capsule looks the same either way, and a ray ends up
    // pointing down.
    switch (direction)
    {
    case 0:
        return Quaternionf(0.0f, 0.0f, 0.70710677f, 0.70710677f);
    case 2:
        return Quaternionf(0.70710677f, 0.0f, 0.0f, 0.70710677f);
    default:
        return Quaternionf(1.0f, 0.0f, 0.0f, -4.371139e-8f);
    }
}
}

// ---------------------------------------------------------------------------
// Collider

Collider::Collider(MemoryLabel label, int mode) : Component(label, mode)
{
    // The slot is handed back on destruction to take the collider off the live list.
    AddLiveCollider(this, m_LiveSlot);
}

Collider::~Collider()
{
    // Subclass parts are already destroyed here and this resolves to Collider's own Cleanup, so a
    // subclass owning something the shape refers to must clean up in its own destructor.
    Cleanup();
    ForgetDeferredChanges();
    RemoveLiveCollider(this, m_LiveSlot);
}

void Collider::DeferTransformChange(uint32_t mask)
{
    // A collider enters the list once and further changes are merged into its mask: 0x1 and then
    // 0x8 wait as 0x9. The slot lets it leave without a search.
    if (!m_ChangesDeferred)
    {
        m_ChangesDeferred = true;
        m_DeferredChanges = 0;
        m_DeferredSlot = g_Deferred.size();
        g_Deferred.push_back(this);
    }
    m_DeferredChanges |= mask;
}

void Collider::ForgetDeferredChanges()
{
    if (!m_ChangesDeferred)
        return;
    m_ChangesDeferred = false;
    m_DeferredChanges = 0;
    // The list is touched only when the slot still holds this collider.
    if (m_DeferredSlot >= g_Deferred.size() || g_Deferred[m_DeferredSlot] != this)
        return;
    if (g_ApplyingDeferred)
    {
        // While the list is walked, its entries must not move. With three waiting, putting the
        // last into slot 0 during the first one's turn would make the walk pass it by.
        g_Deferred[m_DeferredSlot] = nullptr;
        return;
    }
    // The last one takes the place.
    Collider* last = g_Deferred.back();
    g_Deferred[m_DeferredSlot] = last;
    // The moved collider must learn its new slot, or its own removal would miss it. When the last
    // entry itself leaves, it is written over itself and popped.
    last->m_DeferredSlot = m_DeferredSlot;
    g_Deferred.pop_back();
}

uint32_t Collider::TakeDeferredChanges()
{
    // Read before the call below, which sets the mask to zero.
    const uint32_t mask = m_DeferredChanges;
    ForgetDeferredChanges();
    return mask;
}

void Collider::ApplyDeferredChanges()
{
    // The collider leaves the list before its change is applied, so cleaning up or making a shape
    // on the way finds nothing waiting.
    if (m_ChangesDeferred)
        ApplyTransformChange(TakeDeferredChanges());
}

void ApplyDeferredColliderChanges(kit::Scene&)
{
    // Applying a change can lead to another read of the scene and so back here; the flag ends that
    // inner call. The scene passed in is not looked at: the whole list is applied.
    if (g_Deferred.empty() || g_ApplyingDeferred)
        return;
    g_ApplyingDeferred = true;
    // Telling one may make or release shapes, never keep a change back: the list only
    // loses entries (to gaps) while it is walked.
    for (size_t i = 0; i < g_Deferred.size(); ++i)
        if (Collider* collider = g_Deferred[i])
            collider->ApplyDeferredChanges();
    g_Deferred.clear();
    g_ApplyingDeferred = false;
}

Transform* Collider::GetTransformPtr() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject ? gameObject->GetTransformComponent() : nullptr;
}

bool Collider::ActiveAndEnabled() const
{
    if (!m_Enabled)
        return false;
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject && gameObject->IsActiveInHierarchy();
}

void Collider::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (ActiveAndEnabled())
    {
        // A shape that survived loading takes the loaded material and trigger state here.
        // Subclasses push their own sizes and centres before calling this.
        if (m_Shape)
        {
            if (SupportsMaterial())
                m_Shape->SetMaterial(static_cast<uint16_t>(GetMaterialIndex()));
            SetIsTrigger(m_IsTrigger);
        }
        EnsureShape();
    }
    else
        Cleanup();
}

void Collider::Deactivate(int mode)
{
    Cleanup();
    Super::Deactivate(mode);
}

void Collider::MessageInterestChanged(uint32_t mask)
{
    // Only a static actor carries the group derived from this object's message interest, as
    // CreateShape gave it; a body's actor is left alone.
    if (m_Shape && !m_Shape->GetActor().IsDynamic())
        m_Shape->GetActor().SetGroup(static_cast<uint16_t>(ContactReportClassOf(mask)));
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    // Serves both directions: disabling ends here, since EnsureShape makes a shape just for an
    // enabled collider on an active object.
    Cleanup();
    EnsureShape();
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (!m_Shape)
        return;
    m_Shape->SetFlag(kit::kTriggerEnable, trigger);
    PhysicsManager* manager = GetPhysicsManager();
    // Without a manager, raycasts count as hitting triggers. The flag is set only for a trigger
    // that rays should pass through and is cleared otherwise, so turning the trigger off makes the
    // shape hittable again.
    const bool hitTriggers = manager ? manager->GetRaycastsHitTriggers() : true;
    m_Shape->SetFlag(kit::kDisableRaycasting, trigger && !hitTriggers);
    UpdateAttachedMass();
}

void Collider::SetMaterial(const PPtr<PhysicMaterial>& material)
{
    if (!SupportsMaterial())
    {
        const std::string message = std::string("Setting the Material property is not supported for Colliders of type ") +
                                    Object::ClassIDToName(GetClassID()) + ".";
        ErrorStringObject(message.c_str(), this);
    }
    m_Material = material;
    if (m_Shape)
        m_Shape->SetMaterial(static_cast<uint16_t>(GetMaterialIndex()));
}

int Collider::GetMaterialIndex() const
{
    PhysicMaterial* material = m_Material.Get();
    // No material means index 0.
    return material ? material->GetMaterialIndex() : 0;
}

Rigidbody* Collider::GetRigidbody() const
{
    // A body's actor carries the body in its userData, while a static actor made here carries
    // none. Without a shape the answer is null even below a body; FindNewAttachedRigidbody tells
    // where a shape would go.
    return m_Shape ? static_cast<Rigidbody*>(m_Shape->GetActor().userData) : nullptr;
}

AABB Collider::GetBounds()
{
    // Without a shape the result is a box of zero size at the transform's position, or at the
    // origin without a transform.
    if (kit::Shape* shape = GetShape())
        return shape->GetWorldBounds();
    Transform* transform = GetTransformPtr();
    return AABB(transform ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

bool Collider::Raycast(const Ray& ray, float maxDistance, RaycastHitRecord& hit) const
{
    kit::Shape* shape = GetShape();
    if (!shape)
        return false;
    // Positive infinity, the usual way to ask for an unlimited ray, becomes the largest finite
    // float; other values pass as they are.
    const float distance = std::isinf(maxDistance) && maxDistance > 0.0f ? FLT_MAX : maxDistance;
    kit::RaycastHit kitHit;
    // On a miss the caller's record is left untouched.
    if (!shape->Raycast(ray.origin, ray.direction, distance, kitHit))
        return false;
    hit.point = kitHit.worldImpact;
    hit.normal = kitHit.worldNormal;
    hit.faceID = static_cast<int32_t>(kitHit.faceID);
    hit.distance = kitHit.distance;
    hit.uv = Vector2f(kitHit.u, kitHit.v);
    hit.collider = const_cast<Collider*>(this);
    return true;
}

void Collider::EnsureShape()
{
    if (!m_Shape && ActiveAndEnabled())
        Create(nullptr);
}

// Makes the shape anew while passing over one body, so it lands on the next usable body up the
// parents or on a static actor. Unlike EnsureShape, it also replaces an existing shape.
void Collider::CreateIgnoring(Rigidbody* ignoredBody)
{
    if (ActiveAndEnabled())
        Create(ignoredBody);
}

void Collider::Recreate()
{
    if (!m_Shape)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::Cleanup()
{
    ForgetDeferredChanges();
    if (!m_Shape)
        return;
    // Fetched before the shape goes, since the shape cannot be asked afterwards, and released
    // after it, because the shape refers to it until then.
    kit::CCDSkeleton* skeleton = m_Shape->GetCCDSkeleton();
    kit::Actor& actor = m_Shape->GetActor();
    // A body's actor stays with its other shapes and loses just this one. A static actor holds
    // this shape alone, so the whole actor is released.
    if (actor.userData)
        actor.ReleaseShape(*m_Shape);
    else
        actor.GetScene().ReleaseActor(actor);
    if (skeleton)
        if (kit::SDK* sdk = GetPhysicsSDK())
            sdk->ReleaseCCDSkeleton(*skeleton);
    m_Shape = nullptr;
}

// By default a collider has no skeleton; box, sphere and capsule override this.
kit::CCDSkeleton* Collider::CreateCCDSkeleton(float)
{
    return nullptr;
}

void Collider::UpdateCCDSkeleton()
{
    Rigidbody* body = GetRigidbody();
    // Only a body with continuous detection sweeps skeletons, so otherwise there is nothing to
    // renew.
    if (!m_Shape || !body || body->GetCollisionDetectionMode() == 0)
        return;
    kit::CCDSkeleton* old = m_Shape->GetCCDSkeleton();
    // The new skeleton is set before the old one is released, so the shape does not point at a
    // released one in between.
    m_Shape->SetCCDSkeleton(CreateCCDSkeleton(0.5f));
    if (old)
        if (kit::SDK* sdk = GetPhysicsSDK())
            sdk->ReleaseCCDSkeleton(*old);
}

Rigidbody* Collider::FindNewAttachedRigidbody(Rigidbody* ignoredBody) const
{
    // With no body in existence the walk up the parents is spared.
    if (!Rigidbody::AnyExist())
        return nullptr;
    auto usable = [ignoredBody](GameObject* gameObject) -> Rigidbody* {
        if (!gameObject)
            return nullptr;
        auto* body = static_cast<Rigidbody*>(gameObject->FindComponentDerivedFrom(Rigidbody::kClassID));
        // An ignored body or one on an inactive object does not end the search; the walk goes on
        // to the next parent.
        if (body && body != ignoredBody && gameObject->IsActiveInHierarchy())
            return body;
        return nullptr;
    };
    // The collider's own object comes first, then the parents from the nearest up, so the closest
    // usable body wins.
    if (Rigidbody* own = usable(GetGameObjectPtr()))
        return own;
    Transform* transform = GetTransformPtr();
    for (Transform* parent = transform ? transform->GetParent() : nullptr; parent; parent = parent->GetParent())
        if (Rigidbody* body = usable(parent->GetGameObjectPtr()))
            return body;
    return nullptr;
}

kit::Pose Collider::GetWorldPose()
{
    kit::Pose pose;
    if (Transform* transform = GetTransformPtr())
    {
        pose.position = transform->GetPosition();
        pose.rotation = Normalized(transform->GetRotation());
    }
    return pose;
}

// Gives the pose in the body's frame, or the world pose without a body. With a body at (5, 0, 0)
// turned a quarter about Z and the collider at (5, 2, 0), the offset (0, 2, 0) turns back to (2,
// 0, 0). The body's scale is not divided out, because shapes carry world sizes.
bool Collider::GetRelativePose(kit::Pose& pose)
{
    kit::Pose world = GetWorldPose();
    Rigidbody* body = GetRigidbody();
    // With no shape yet, the body it would be attached to is used.
    if (!body && m_Shape == nullptr)
        body = FindNewAttachedRigidbody(nullptr);
    Transform* bodyTransform = nullptr;
    if (body && body->GetGameObjectPtr())
        bodyTransform = body->GetGameObjectPtr()->GetTransformComponent();
    if (bodyTransform)
    {
        const Quaternionf bodyRotation = Normalized(bodyTransform->GetRotation());
        const Quaternionf inverse = Inverse(bodyRotation);
        pose.rotation = Normalized(inverse * world.rotation);
        pose.position = RotateVector(inverse, world.position - bodyTransform->GetPosition());
    }
    else
        pose = world;
    if (!PoseFinite(pose))
    {
        ErrorString(kNotFinite);
        return false;
    }
    return true;
}

void Collider::UpdateShapePose()
{
    if (!m_Shape)
        return;
    const kit::Pose pose = GetWorldPose();
    // A pose that is not finite is not passed on: the shape stays where it was.
    if (PoseFinite(pose))
        m_Shape->SetGlobalPose(pose);
}

// Expects m_Shape to be empty, which the Create methods ensure by cleaning up first. On failure it
// stays null, so callers must test it.
void Collider::CreateShape(kit::ShapeDesc& desc, bool applyMaterial, Rigidbody* ignoredBody)
{
    kit::Scene* scene = GetPhysicsScene();
    GameObject* gameObject = GetGameObjectPtr();
    if (!scene || !gameObject)
        return;
    if (m_IsTrigger)
    {
        // The same two flags SetIsTrigger keeps up to date later.
        desc.flags |= kit::kTriggerEnable;
        PhysicsManager* manager = GetPhysicsManager();
        if (manager && !manager->GetRaycastsHitTriggers())
            desc.flags |= kit::kDisableRaycasting;
    }
    Rigidbody* body = FindNewAttachedRigidbody(ignoredBody);
    desc.userData = this;
    if (applyMaterial)
        desc.materialIndex = static_cast<uint16_t>(GetMaterialIndex());
    desc.group = static_cast<uint16_t>(gameObject->GetLayer() & 31);
    // The mark is set again below just for bad values. A failed actor does not set it, so
    // FollowValidity does not retry that case with each change.
    m_ShapeRefused = false;
    if (!desc.IsValid())
    {
        m_ShapeRefused = true;
        ErrorStringObject(kIllegalParameters, this);
        return;
    }
    if (body)
    {
        kit::Actor* actor = body->EnsureActor();
        if (!actor)
        {
            ErrorStringObject(kCouldNotCreateActor, this);
            return;
        }
        Transform* bodyTransform = body->GetGameObjectPtr()->GetTransformComponent();
        // Worked out here because GetRelativePose, with no shape yet, would look for a body
        // without passing over the ignored one.
        kit::Pose world = GetWorldPose();
        const Quaternionf inverse = Inverse(Normalized(bodyTransform->GetRotation()));
        kit::Pose local;
        local.rotation = Normalized(inverse * world.rotation);
        local.position = RotateVector(inverse, world.position - bodyTransform->GetPosition());
        if (!PoseFinite(local))
        {
            m_ShapeRefused = true;
            ErrorString(kNotFinite);
            return;
        }
        desc.localPose = local;
        // A continuous body sweeps the shape's skeleton; mode 2 against other moving
        // bodies too.
        if (body->GetCollisionDetectionMode() != 0)
            desc.ccdSkeleton = CreateCCDSkeleton(0.5f);
        if (body->GetCollisionDetectionMode() == 2)
            desc.flags |= kit::kDynamicDynamicCcd;
        m_Shape = actor->CreateShape(desc);
        // A skeleton no shape took is the collider's to release.
        if (!m_Shape && desc.ccdSkeleton)
            if (kit::SDK* sdk = GetPhysicsSDK())
                sdk->ReleaseCCDSkeleton(*desc.ccdSkeleton);
        // Triggers and raycast colliders do not have the body's mass worked out here. For the
        // others it is done once the shape exists, since the mass depends on it.
        if (m_Shape && !m_IsTrigger && GetClassID() != RaycastCollider::kClassID)
            body->UpdateMassDistribution();
        return;
    }
    const kit::Pose world = GetWorldPose();
    if (!PoseFinite(world))
    {
        m_ShapeRefused = true;
        ErrorString(kNotFinite);
        return;
    }
    kit::ActorDesc actorDesc;
    actorDesc.globalPose = world;
    actorDesc.group = static_cast<uint16_t>(ContactReportClassOf(gameObject->GetMessageInterest()));
    kit::Actor* actor = scene->CreateActor(actorDesc, desc);
    // Cleanup releases a static actor as a whole, so it must hold exactly this one shape; an actor
    // that does not is given back.
    if (!actor || actor->GetShapeCount() != 1)
    {
        if (actor)
            scene->ReleaseActor(*actor);
        ErrorStringObject(kCouldNotCreateActor, this);
        return;
    }
    m_Shape = actor->GetShape(0);
    // The desc was made at the pose already; subclasses place their own shapes.
    if (!MadeAtWorldPose())
        UpdateShapePose();
}

bool Collider::InputsValid()
{
    return PoseFinite(GetWorldPose());
}

bool Collider::FollowValidity()
{
    // Asked first so that the pose and sizes, which walk up the parents, are not worked out for
    // nothing.
    if (!HasShapeToFollow())
        return false;
    return FollowValidity(InputsValid());
}

// True means a shape exists that the caller still has to update. False means there is none, or
// that one was just made from the current values and needs nothing more.
bool Collider::FollowValidity(bool valid)
{
    if (m_Shape && !valid)
    {
        // The error comes once: the next invalid value finds no shape and does not get here.
        Cleanup();
        m_ShapeRefused = true;
        ErrorStringObject(kIllegalParameters, this);
        return false;
    }
    // Only a shape refused for its values is made here; one missing for another reason is left to
    // its own path.
    if (!m_Shape && valid && m_ShapeRefused && ActiveAndEnabled())
    {
        // Cleared before the attempt, as CreateShape may set it again.
        m_ShapeRefused = false;
        Create(nullptr);
        return false;
    }
    return m_Shape != nullptr;
}

void Collider::UpdateAttachedMass()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

void Collider::TransformChanged(uint32_t mask)
{
    // A new parent matters only when it changes the body. Moving between two parents below the
    // same body keeps the shape, and the pose update that follows is enough.
    if (m_Shape && (mask & kTransformChangedParent) != 0 && GetRigidbody() != FindNewAttachedRigidbody(nullptr))
        Recreate();
}

void Collider::FollowTransformChange(uint32_t mask)
{
    if (!FollowValidity())
        return;
    // The base's step may make the shape anew on another body, or fail to, so the shape is tested
    // again afterwards.
    Collider::TransformChanged(mask);
    if (!m_Shape)
        return;
    if (Rigidbody* body = GetRigidbody())
    {
        kit::Pose pose;
        if (GetRelativePose(pose))
            m_Shape->SetLocalPose(pose);
        // On the body's own object a plain move carries the collider along and the mass stays as
        // it is. On a child object the collider moves relative to the body, and a scale change or
        // a forced one also calls for new mass.
        if (body->GetGameObjectPtr() != GetGameObjectPtr() || (mask & 0x8) || (mask & kForcedChange))
            body->UpdateMassDistribution();
    }
    else
        UpdateShapePose();
    // Bit 0x8 marks a change of scale, which alters the dimensions as well as the pose.
    if (mask & 0x8)
        ScaleChanged();
}

void Collider::RegisterClass()
{
    RegisterClassRecordOf<Collider>("Collider", true);
}

void Collider::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
    RegisterMessageHandler(kClassID, kOnLayersChanged, &OnLayersChangedMessage, kMessageParameterNone);
    RegisterMessageHandler(kClassID, kForceRecreateCollider, &OnForceRecreateMessage, kMessageParameterNone);
}

void ReleaseAllColliderShapes()
{
    // The components stay alive and keep their values; just their shapes and waiting changes go.
    ForEachLiveCollider([](Collider& collider) { collider.Cleanup(); });
}

// ---------------------------------------------------------------------------
// BoxCollider

BoxCollider::BoxCollider(MemoryLabel label, int mode) : Collider(label, mode)
{
}

void BoxCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
}

void BoxCollider::ResetWithContext()
{
    Super::ResetWithContext();
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject && GetGameObjectLocalAABB(*gameObject, bounds))
    {
        // Bounds hold half sizes, so an extent of 0.5 gives a size of 1.
        SetSize(bounds.m_Extent * 2.0f);
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetSize(Vector3f(1.0f, 1.0f, 1.0f));
        SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
    }
}

void BoxCollider::PostLoad(int mode)
{
    if (m_Shape)
    {
        // Setting each value to itself pushes what was loaded into the existing shape; without a
        // shape, the base's PostLoad makes one from the same fields.
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Super::PostLoad(mode);
}

Vector3f BoxCollider::GetWorldExtents() const
{
    Transform* transform = GetTransformPtr();
    const Vector3f scale = transform ? transform->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f);
    // Half the scaled size, made positive for mirrored transforms: scale -2 and size 1 give an
    // extent of 1.
    return Abs(Vector3f(scale.x * m_Size.x * 0.5f, scale.y * m_Size.y * 0.5f, scale.z * m_Size.z * 0.5f));
}

bool BoxCollider::ShapeFollows(const Vector3f& size, const Vector3f& center) const
{
    // Tells whether a static shape already stands at these values. The comparison is by bits, so 0
    // and -0 count as different, which costs no more than an extra update.
    if (!m_Applied || !m_Shape || HasDeferredChanges() || std::memcmp(&size, &m_AppliedSize, sizeof(Vector3f)) != 0 ||
        std::memcmp(&center, &m_AppliedCenter, sizeof(Vector3f)) != 0 || GetRigidbody())
        return false;
    // A change pending on a parent moves or scales the box too, so the whole chain is asked.
    for (Transform* t = GetTransformPtr(); t; t = t->GetParent())
        if (t->GetPendingChanges() != 0)
            return false;
    return true;
}

void BoxCollider::SetSize(const Vector3f& size)
{
    // A new collider is given its size again as it is reset and loaded: with the shape
    // already at it, the world extents are not worked out again.
    const bool follows = ShapeFollows(size, m_Center);
    m_Size = size;
    if (follows || !HasShapeToFollow())
        return;
    // A static shape takes its new size with its next pose.
    if (m_Shape && !GetRigidbody())
    {
        // Told as a scale change tells it: the world extents to the shape.
        DeferTransformChange(kTransformChangedScale);
        return;
    }
    // From here on the box is on a body, or has no shape and may become valid with the new size.
    // The size is stored first because the extents read it.
    const Vector3f extents = GetWorldExtents();
    if (!FollowValidity(BoxValuesValid(extents, GetWorldPose())))
        return;
    m_Shape->SetDimensions(extents);
    m_AppliedSize = m_Size;
    m_AppliedExtents = extents;
    UpdateAttachedMass();
    UpdateCCDSkeleton();
}

kit::CCDSkeleton* BoxCollider::CreateCCDSkeleton(float scale)
{
    // At a scale of 0.5 the skeleton is a box half as large, lying inside the shape.
    const Vector3f e = GetWorldExtents() * scale;
    // The corner's index tells its signs: bit 0 is +z, bit 1 is +y and bit 2 is -x. Corner 6 is
    // thus (-x, +y, -z).
    const Vector3f points[8] = {{e.x, -e.y, -e.z}, {e.x, -e.y, e.z},   {e.x, e.y, -e.z},   {e.x, e.y, e.z},
                                {-e.x, -e.y, -e.z}, {-e.x, -e.y, e.z}, {-e.x, e.y, -e.z}, {-e.x, e.y, e.z}};
    // Two triangles for each of the six faces, indexing the corners above.
    static const uint32_t triangles[36] = {0, 1, 3, 0, 3, 2, 3, 7, 6, 3, 6, 2, 1, 5, 7, 1, 7, 3,
                                           4, 6, 7, 4, 7, 5, 1, 0, 4, 5, 1, 4, 4, 0, 2, 4, 2, 6};
    return MakeSkeleton(points, 8, triangles, 12);
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    const bool follows = ShapeFollows(m_Size, center);
    m_Center = center;
    if (follows)
        return;
    // Follows the values' validity first, as every transform change does.
    TransformChanged(0x80000003u);
}

void BoxCollider::Cleanup()
{
    // The applied values describe the shape that is about to go, so they stop counting.
    m_Applied = false;
    Super::Cleanup();
}

kit::Pose BoxCollider::GetWorldPose()
{
    return PoseAtCenter(GetTransformPtr(), m_Center);
}

void BoxCollider::Create(Rigidbody* ignoredBody)
{
    Cleanup();
    kit::ShapeDesc desc;
    desc.type = kit::kShapeBox;
    desc.dimensions = GetWorldExtents();
    CreateShape(desc, true, ignoredBody);
    // Stored whether or not a shape was made; m_Applied tells if they count. On a body it stays
    // false, since ShapeFollows speaks for static shapes only.
    m_AppliedSize = m_Size;
    m_AppliedCenter = m_Center;
    m_AppliedExtents = desc.dimensions;
    // A shape made without a body was made from finite extents (the desc's check) at a
    // finite pose (CreateShape's): the box's values are valid.
    m_Applied = m_Shape && !GetRigidbody();
}

bool BoxCollider::InputsValid()
{
    return BoxValuesValid(GetWorldExtents(), GetWorldPose());
}

void BoxCollider::ScaleChanged()
{
    if (m_Shape)
    {
        m_AppliedExtents = GetWorldExtents();
        m_Shape->SetDimensions(m_AppliedExtents);
        m_AppliedSize = m_Size;
        UpdateCCDSkeleton();
    }
}

void BoxCollider::TransformChanged(uint32_t mask)
{
    if (!HasShapeToFollow())
        return;
    // A static shape is told where it went when something reads it; a change of parent
    // (which may put it on a body) is told at once, with any kept back.
    if (m_Shape && !GetRigidbody())
    {
        // Waiting is possible because a move or scale change does not alter which actor the shape
        // belongs to.
        if ((mask & kTransformChangedParent) == 0)
        {
            DeferTransformChange(mask);
            return;
        }
        // Merged so that an earlier change is not lost: a scale change still waiting must reach
        // the shape together with the new parent.
        mask |= TakeDeferredChanges();
    }
    ApplyTransformChange(mask);
}

void BoxCollider::ApplyTransformChange(uint32_t mask)
{
    if (!HasShapeToFollow())
        return;
    // The world extents and pose are worked out once (each walks the parents) for the
    // validity check and the shape's update alike.
    const Vector3f extents = GetWorldExtents();
    const kit::Pose world = GetWorldPose();
    if (!FollowValidity(BoxValuesValid(extents, world)))
        return;
    // This may attach the shape to another body or a new static actor, so the body is looked up
    // again below and not remembered from before.
    Super::TransformChanged(mask);
    if (!m_Shape)
        return;
    if (Rigidbody* body = GetRigidbody())
    {
        // A shape on a body is placed relative to it, so the recorded static values no longer
        // describe it.
        m_Applied = false;
        kit::Pose pose;
        if (GetRelativePose(pose))
            m_Shape->SetLocalPose(pose);
        if (body->GetGameObjectPtr() != GetGameObjectPtr() || (mask & 0x8) || (mask & kForcedChange))
            body->UpdateMassDistribution();
    }
    else
    {
        m_Shape->SetGlobalPose(world);
        m_AppliedCenter = m_Center;
    }
    // The dimensions are sent only with a scale change. If the extents differ from the applied
    // ones without it, the record is dropped, so the next setter does a full update and does not
    // take the shape as current.
    if (mask & 0x8)
    {
        m_Shape->SetDimensions(extents);
        m_AppliedSize = m_Size;
        m_AppliedExtents = extents;
        UpdateCCDSkeleton();
    }
    else if (std::memcmp(&extents, &m_AppliedExtents, sizeof(Vector3f)) != 0)
        m_Applied = false;
}

IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

namespace
{
// The unused-asset pass follows a box collider's and a mesh collider's references
// directly: the game object and the physic material, and a mesh collider's shared mesh.
void TraverseBoxCollider(Object& object, UnloadMarker& marker)
{
    auto& collider = static_cast<BoxCollider&>(object);
    marker.MarkObject(collider.GetGameObjectPtr());
    marker.MarkInstanceID(collider.GetMaterial().GetInstanceID());
}

void TraverseMeshCollider(Object& object, UnloadMarker& marker)
{
    auto& collider = static_cast<MeshCollider&>(object);
    marker.MarkObject(collider.GetGameObjectPtr());
    marker.MarkInstanceID(collider.GetMaterial().GetInstanceID());
    marker.MarkInstanceID(collider.GetSharedMesh().GetInstanceID());
}
} // namespace

void BoxCollider::RegisterClass()
{
    RegisterClassRecordOf<BoxCollider>("BoxCollider", false);
    RegisterUnloadTraversal(kClassID, &TraverseBoxCollider);
}

// ---------------------------------------------------------------------------
// SphereCollider

SphereCollider::SphereCollider(MemoryLabel label, int mode) : Collider(label, mode)
{
}

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void SphereCollider::ResetWithContext()
{
    Super::ResetWithContext();
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject && GetGameObjectLocalAABB(*gameObject, bounds))
    {
        // The largest half size makes the sphere reach the box's faces on its longest axis:
        // extents (1, 2, 0.5) give a radius of 2.
        SetRadius(std::max(bounds.m_Extent.x, std::max(bounds.m_Extent.y, bounds.m_Extent.z)));
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetRadius(0.5f);
        SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
    }
}

void SphereCollider::PostLoad(int mode)
{
    if (m_Shape)
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Super::PostLoad(mode);
}

float SphereCollider::GetWorldRadius() const
{
    Transform* transform = GetTransformPtr();
    const Vector3f s = Abs(transform ? transform->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f));
    // A sphere has one radius, so the largest axis scale decides: radius 0.5 under scale (1, -3,
    // 2) gives 1.5. Infinity passes the floor and is left for InputsValid to turn down.
    return std::max(kMinDimension, std::fabs(m_Radius * std::max(s.x, std::max(s.y, s.z))));
}

void SphereCollider::SetRadius(float radius)
{
    // Stored before the check, because FollowValidity reads the member and may make the shape from
    // it.
    m_Radius = radius;
    if (!FollowValidity())
        return;
    m_Shape->SetRadius(GetWorldRadius());
    UpdateAttachedMass();
    UpdateCCDSkeleton();
}

kit::CCDSkeleton* SphereCollider::CreateCCDSkeleton(float scale)
{
    const float r = GetWorldRadius() * scale;
    // An octahedron: point 0 is the bottom, 5 the top and 1 to 4 the ring between. The eight
    // triangles join each ring edge to both tips.
    const Vector3f points[6] = {{0.0f, -r, 0.0f}, {-r, 0.0f, 0.0f}, {0.0f, 0.0f, -r},
                                {r, 0.0f, 0.0f},  {0.0f, 0.0f, r},  {0.0f, r, 0.0f}};
    static const uint32_t triangles[24] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4};
    return MakeSkeleton(points, 6, triangles, 8);
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // The pose alone is updated: the mask lacks 0x8, so the radius is not sent again.
    if (FollowValidity())
        TransformChanged(0x80000003u);
}

kit::Pose SphereCollider::GetWorldPose()
{
    return PoseAtCenter(GetTransformPtr(), m_Center);
}

void SphereCollider::Create(Rigidbody* ignoredBody)
{
    // The old shape goes first; CreateShape overwrites m_Shape, and the old one could then no
    // longer be released.
    Cleanup();
    kit::ShapeDesc desc;
    desc.type = kit::kShapeSphere;
    desc.radius = GetWorldRadius();
    CreateShape(desc, true, ignoredBody);
}

bool SphereCollider::InputsValid()
{
    return std::isfinite(GetWorldRadius()) && Collider::InputsValid();
}

void SphereCollider::ScaleChanged()
{
    if (!m_Shape)
        return;
    m_Shape->SetRadius(GetWorldRadius());
    UpdateCCDSkeleton();
}

void SphereCollider::TransformChanged(uint32_t mask)
{
    FollowTransformChange(mask);
}

AABB SphereCollider::GetBounds()
{
    if (!m_Shape)
        return Collider::GetBounds();
    // Taken from the collider's own values and not from the shape. A sphere's box does not turn
    // with it, so the centre and radius are enough.
    const float r = GetWorldRadius();
    Transform* transform = GetTransformPtr();
    return AABB(transform ? transform->TransformPoint(m_Center) : m_Center, Vector3f(r, r, r));
}

IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)

void SphereCollider::RegisterClass()
{
    RegisterClassRecordOf<SphereCollider>("SphereCollider", false);
}

// ---------------------------------------------------------------------------
// CapsuleCollider

CapsuleCollider::CapsuleCollider(MemoryLabel label, int mode) : Collider(label, mode)
{
}

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void CapsuleCollider::ResetWithContext()
{
    Super::ResetWithContext();
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject && GetGameObjectLocalAABB(*gameObject, bounds))
    {
        // Here the box is taken as standing along Y: X and Z give the radius and the full Y size
        // gives the height. Extents (0.3, 1, 0.2) give radius 0.3 and height 2.
        SetRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.z));
        SetHeight(2.0f * bounds.m_Extent.y);
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(1.0f);
        SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
    }
}

void CapsuleCollider::PostLoad(int mode)
{
    if (m_Shape)
    {
        SetRadius(m_Radius);
        SetHeight(m_Height);
        SetCenter(m_Center);
        // The setters do not cover the direction; this places the shape with the loaded one. The
        // forced bit also has the body's mass worked out again when the body is on the same
        // object.
        TransformChanged(kForcedChange);
    }
    Super::PostLoad(mode);
}

// m_Height includes both round caps, while the kit's height is the straight part between them.
// Radius 0.5 and height 2 at scale 1 give 2 - 1 = 1; a height of 0.5 would give -0.5 and is raised
// to the floor, leaving nearly a sphere.
void CapsuleCollider::GetWorldDimensions(float& radius, float& height) const
{
    Transform* transform = GetTransformPtr();
    const Vector3f s = transform ? transform->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f);
    const float r = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    radius = std::max(kMinDimension, r);
    height = std::max(kMinDimension, std::max(kMinDimension, std::fabs(m_Height * s.y)) - 2.0f * r);
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (!FollowValidity())
        return;
    float r, h;
    GetWorldDimensions(r, h);
    m_Shape->SetRadius(r);
    UpdateAttachedMass();
    UpdateCCDSkeleton();
}

void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    if (!FollowValidity())
        return;
    float r, h;
    GetWorldDimensions(r, h);
    // The kit gets the straight part, not m_Height itself.
    m_Shape->SetHeight(h);
    UpdateAttachedMass();
    UpdateCCDSkeleton();
}

kit::CCDSkeleton* CapsuleCollider::CreateCCDSkeleton(float scale)
{
    float radius, height;
    GetWorldDimensions(radius, height);
    // With a scale of 0.5, h is half the straight part, so the rings below sit at its two ends,
    // while the radius shrinks to half.
    const float a = radius * scale, h = height * scale;
    // Point 0 is the bottom tip, 1 to 4 the lower ring, 5 to 8 the upper ring and 9 the top tip.
    const Vector3f points[10] = {{0.0f, -a - h, 0.0f}, {-a, -h, 0.0f}, {0.0f, -h, -a}, {a, -h, 0.0f},
                                 {0.0f, -h, a},        {-a, h, 0.0f},  {0.0f, h, -a},  {a, h, 0.0f},
                                 {0.0f, h, a},         {0.0f, h + a, 0.0f}};
    // Four triangles close each end and eight go round the side, sixteen in all.
    static const uint32_t triangles[48] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3,
                                           3, 7, 8, 3, 8, 4, 4, 8, 5, 4, 5, 1, 9, 6, 5, 9, 7, 6, 9, 8, 7, 9, 5, 8};
    return MakeSkeleton(points, 10, triangles, 16);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (FollowValidity())
        TransformChanged(0x80000003u);
}

kit::Pose CapsuleCollider::GetWorldPose()
{
    kit::Pose pose = PoseAtCenter(GetTransformPtr(), m_Center);
    // The axis rotation stands on the right, so it turns the capsule in its own space before the
    // transform's rotation applies.
    pose.rotation = Normalized(pose.rotation * CapsuleAxisRotation(m_Direction));
    return pose;
}

void CapsuleCollider::UpdateShapePose()
{
    if (!m_Shape)
        return;
    const kit::Pose pose = GetWorldPose();
    if (!PoseFinite(pose))
        return;
    // Moves the actor and not the shape. This is right for static colliders, whose actor holds one
    // shape; those on a body are placed by local pose instead.
    m_Shape->GetActor().SetGlobalPosition(pose.position);
    m_Shape->GetActor().SetGlobalOrientation(pose.rotation);
}

void CapsuleCollider::Create(Rigidbody* ignoredBody)
{
    Cleanup();
    kit::ShapeDesc desc;
    desc.type = kit::kShapeCapsule;
    GetWorldDimensions(desc.radius, desc.height);
    desc.capsuleFlags = 0;
    CreateShape(desc, true, ignoredBody);
}

bool CapsuleCollider::InputsValid()
{
    float r, h;
    GetWorldDimensions(r, h);
    // Both sizes are checked beside the pose, since an infinite radius or height would not show
    // there.
    return std::isfinite(r) && std::isfinite(h) && Collider::InputsValid();
}

void CapsuleCollider::ScaleChanged()
{
    if (!m_Shape)
        return;
    float r, h;
    GetWorldDimensions(r, h);
    // The straight part depends on the scaled radius too, so both are sent together.
    m_Shape->SetRadius(r);
    m_Shape->SetHeight(h);
    UpdateCCDSkeleton();
}

void CapsuleCollider::TransformChanged(uint32_t mask)
{
    FollowTransformChange(mask);
}

AABB CapsuleCollider::GetBounds()
{
    if (!m_Shape)
        return Collider::GetBounds();
    float r, h;
    GetWorldDimensions(r, h);
    const kit::Pose pose = GetWorldPose();
    // Half the straight part is turned into world space, and its absolute value plus the radius
    // gives the half size. Lying along X with h 1 and r 0.5, that is (1, 0.5, 0.5).
    const Vector3f axis = RotateVector(pose.rotation, Vector3f(0.0f, h * 0.5f, 0.0f));
    return AABB(pose.position, Abs(axis) + Vector3f(r, r, r));
}

IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)

void CapsuleCollider::RegisterClass()
{
    RegisterClassRecordOf<CapsuleCollider>("CapsuleCollider", false);
}

// ---------------------------------------------------------------------------
// RaycastCollider

RaycastCollider::RaycastCollider(MemoryLabel label, int mode) : Collider(label, mode)
{
}

void RaycastCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_Length = 1.0f;
}

void RaycastCollider::ResetWithContext()
{
    Super::ResetWithContext();
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject && GetGameObjectLocalAABB(*gameObject, bounds))
    {
        // The ray starts at the centre and goes down, so half the box's height brings it to the
        // bottom face.
        SetLength(bounds.m_Extent.y);
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetLength(1.0f);
        SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
    }
}

void RaycastCollider::PostLoad(int mode)
{
    if (m_Shape)
    {
        SetLength(m_Length);
        SetCenter(m_Center);
    }
    Super::PostLoad(mode);
}

float RaycastCollider::GetWorldLength() const
{
    Transform* transform = GetTransformPtr();
    const Vector3f s = transform ? transform->GetLossyScale() : Vector3f(1.0f, 1.0f, 1.0f);
    // The length follows the Y scale alone; a mirrored scale still gives a positive length.
    return std::max(kMinDimension, std::fabs(m_Length * s.y));
}

void RaycastCollider::SetLength(float length)
{
    m_Length = length;
    // No mass update is needed here, as CreateShape does not count raycast colliders towards the
    // body's mass either.
    if (FollowValidity())
        m_Shape->SetHeight(GetWorldLength());
}

void RaycastCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (FollowValidity())
        TransformChanged(3);
}

kit::Pose RaycastCollider::GetWorldPose()
{
    kit::Pose pose =
        PoseAtCenter(GetTransformPtr(), Vector3f(m_Center.x, m_Center.y - 0.5f * m_Length, m_Center.z));
    pose.rotation = Normalized(pose.rotation * CapsuleAxisRotation(1));
    return pose;
}

void RaycastCollider::UpdateShapePose()
{
    if (!m_Shape)
        return;
    const kit::Pose pose = GetWorldPose();
    if (!PoseFinite(pose))
        return;
    // As with the capsule, the static actor itself is moved, since it holds just this shape.
    m_Shape->GetActor().SetGlobalPosition(pose.position);
    m_Shape->GetActor().SetGlobalOrientation(pose.rotation);
}

void RaycastCollider::Create(Rigidbody* ignoredBody)
{
    Cleanup();
    kit::ShapeDesc desc;
    desc.type = kit::kShapeCapsule;
    desc.radius = m_IsTrigger ? 0.05f : kMinDimension;
    desc.height = GetWorldLength();
    // Added to the description's default flags, where a plain capsule sets them to 0.
    desc.capsuleFlags |= kit::kCapsuleSwept;
    CreateShape(desc, true, ignoredBody);
}

bool RaycastCollider::InputsValid()
{
    return std::isfinite(GetWorldLength()) && Collider::InputsValid();
}

void RaycastCollider::ScaleChanged()
{
    if (m_Shape)
        m_Shape->SetHeight(GetWorldLength());
}

void RaycastCollider::TransformChanged(uint32_t mask)
{
    if (!FollowValidity())
        return;
    if (GetRigidbody())
    {
        kit::Pose pose;
        if (GetRelativePose(pose))
            m_Shape->SetLocalPose(pose);
    }
    else
        UpdateShapePose();
    if (mask & 0x8)
        ScaleChanged();
}

IMPLEMENT_OBJECT_SERIALIZE(RaycastCollider)

void RaycastCollider::RegisterClass()
{
    RegisterClassRecordOf<RaycastCollider>("RaycastCollider", false);
}

void RaycastCollider::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
}

// ---------------------------------------------------------------------------
// MeshCollider

MeshCollider::MeshCollider(MemoryLabel label, int mode) : Collider(label, mode)
{
}

MeshCollider::~MeshCollider()
{
    // The shape refers to the cooked mesh: it goes first.
    Cleanup();
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    // The collider's own mesh, already built: nothing to do. A mesh set while the collider
    // was inactive or disabled (not built yet) is taken, also when it is the one built
    // before.
    if (mesh.GetInstanceID() == m_BuiltMesh && mesh.GetInstanceID() == m_Mesh.GetInstanceID())
        return;
    m_Mesh = mesh;
    if (ActiveAndEnabled())
        Create(nullptr);
}

void MeshCollider::SetConvex(bool convex)
{
    m_Convex = convex;
    // Hull and triangle mesh are different kit meshes, so an existing shape is made anew. Without
    // one the flag waits for the next Create.
    if (m_Shape)
        Create(nullptr);
}

void MeshCollider::SetSmoothSphereCollisions(bool smooth)
{
    // The setting goes into the shape's description when it is made, so a live shape has to be
    // replaced.
    m_SmoothSphereCollisions = smooth;
    if (m_Shape)
        Create(nullptr);
}

void MeshCollider::Cleanup()
{
    // Leaves the mesh's receivers, so the mesh no longer sends messages to a collider that does
    // not use its data.
    m_MeshNode.Unlink();
    // The shape refers to the kit mesh: it goes first.
    Super::Cleanup();
    // The collider's own cooked copy is freed. The shared form comes from the mesh's cache, so
    // here the pointer is just dropped.
    m_Own.reset();
    m_Shared = nullptr;
}

void MeshCollider::Create(Rigidbody* ignoredBody)
{
    Cleanup();
    Mesh* mesh = m_Mesh.Get();
    // Recorded before the checks below, so giving the same mesh again counts as built even when it
    // yields no shape.
    m_BuiltMesh = mesh ? mesh->GetInstanceID() : 0;
    // A mesh with no vertices or no triangles gives no shape, a hull as well as a triangle mesh.
    if (!mesh || mesh->GetVertexCount() == 0 || mesh->GetTotalIndexCount() == 0)
        return;
    Matrix4x4f scale = Matrix4x4f::Identity();
    Transform* transform = GetTransformPtr();
    // Zero means there is no scale to bake in, which also holds without a transform.
    const int scaleKind = transform ? transform->GetWorldScaleMatrix(scale) : 0;
    CollisionMeshData& cache = mesh->GetCollisionMeshData();
    const kit::MeshData* data = nullptr;
    if (scaleKind != 0 || cache.HasChanged())
    {
        // A scaled collider, or a mesh whose cached forms are stale: a copy of the
        // collider's own, with the scale baked in.
        m_Own = CreateKitMesh(*mesh, m_Convex, scale, scaleKind);
        data = m_Own.get();
    }
    else
    {
        // Unscaled colliders of one mesh can share its cached form, which spares cooking it for
        // each of them.
        void* form = m_Convex ? cache.GetConvexMesh(*mesh) : cache.GetTriangleMesh(*mesh);
        m_Shared = static_cast<const kit::MeshData*>(form);
        data = m_Shared;
    }
    if (!data)
        return;
    // Keeps the collider told of the mesh's deletion while a shape may refer to its data. If no
    // shape comes of it, Cleanup unlinks the node again.
    mesh->AddMessageReceiver(m_MeshNode);
    CreateShapeFromMesh(*data, ignoredBody);
}

void MeshCollider::CreateShapeFromMesh(const kit::MeshData& data, Rigidbody* ignoredBody)
{
    kit::ShapeDesc desc;
    desc.type = m_Convex ? kit::kShapeConvexMesh : kit::kShapeTriangleMesh;
    // The description points at the kit mesh, so that mesh must outlive the shape.
    desc.mesh = &data;
    desc.meshFlags = m_SmoothSphereCollisions ? 1u : 0u;
    CreateShape(desc, true, ignoredBody);
    // Without a shape the kit mesh and the link to the mesh serve nothing. This can free the mesh
    // behind data, so data must not be used after it.
    if (!m_Shape)
        Cleanup();
}

void MeshCollider::Recreate()
{
    if (!m_Shape)
        return;
    // The kit mesh stays: only the shape on it is released and made again.
    const kit::MeshData* data = GetCookedMesh();
    if (!data)
    {
        Collider::Recreate();
        return;
    }
    // Qualified on purpose: MeshCollider's own Cleanup would free the kit mesh that the next call
    // needs.
    Collider::Cleanup();
    CreateShapeFromMesh(*data, nullptr);
}

void MeshCollider::ScaleChanged()
{
    // The scale is part of the kit mesh: it is cooked again.
    Create(nullptr);
}

void MeshCollider::TransformChanged(uint32_t mask)
{
    Super::TransformChanged(mask);
    // An active collider without a shape tries again with each transform change. A shape made here
    // is current, so nothing is left to update.
    if (!m_Shape)
    {
        if (ActiveAndEnabled())
            Create(nullptr);
        return;
    }
    if (Rigidbody* body = GetRigidbody())
    {
        kit::Pose pose;
        if (GetRelativePose(pose))
            m_Shape->SetLocalPose(pose);
        if (body->GetGameObjectPtr() != GetGameObjectPtr() || (mask & 0x8))
            body->UpdateMassDistribution();
    }
    else
        UpdateShapePose();
    // Comes last, because it replaces the shape and places the new one itself.
    if (mask & 0x8)
        ScaleChanged();
}

void MeshCollider::PostLoad(int mode)
{
    // The live shape is compared with the loaded fields, and it is replaced only where they
    // differ. Each step tests m_Shape again, since Create may leave none.
    if (m_Shape && (m_Shape->GetDesc().type == kit::kShapeConvexMesh) != m_Convex)
        Create(nullptr);
    if (m_Shape && ((m_Shape->GetDesc().meshFlags & 1u) != 0) != m_SmoothSphereCollisions)
        Create(nullptr);
    // Returns at once when the loaded mesh is the one already built, and builds the new one
    // otherwise.
    if (m_Shape)
        SetSharedMesh(m_Mesh);
    Super::PostLoad(mode);
}

void MeshCollider::ResetWithContext()
{
    Super::ResetWithContext();
    GameObject* gameObject = GetGameObjectPtr();
    auto* filter = gameObject ? static_cast<MeshFilter*>(gameObject->FindComponentDerivedFrom(MeshFilter::kClassID))
                              : nullptr;
    // A mesh already chosen is kept; the filter's mesh just fills an empty field.
    if (!filter || m_Mesh.GetInstanceID() != 0)
        return;
    m_Mesh = filter->GetSharedMesh();
    if (m_Mesh.GetInstanceID() != 0 && gameObject->IsActiveInHierarchy())
        Create(nullptr);
}

void MeshCollider::Reset()
{
    Super::Reset();
    m_Mesh = PPtr<Mesh>();
    m_Convex = false;
    m_SmoothSphereCollisions = false;
}

namespace
{
void OnMeshDeleted(Object* receiver, int, MessageData&)
{
    // The shape may rest on data held by the mesh's cache, so it is released with the mesh. The
    // reference in m_Mesh is left as it is.
    static_cast<MeshCollider*>(receiver)->Cleanup();
}

} // namespace

void MeshCollider::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &OnMeshDeleted, Mesh::kClassID);
}

IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

void MeshCollider::RegisterClass()
{
    RegisterClassRecordOf<MeshCollider>("MeshCollider", false);
    RegisterUnloadTraversal(kClassID, &TraverseMeshCollider);
}
