/*
 * Ties a game object's rigidbody settings and transform to an actor in the physics kit.
 * CreateActor makes that actor in the active or the inactive scene, PostLoad and Deactivate move
 * it between them, and setters store the setting and pass it on when an actor exists. Poses travel
 * both ways: TransformChanged carries transform edits to the actor, WritePoseToTransform brings
 * simulated poses back, and m_KinematicTarget stops a pose that came from the transform being
 * written back to it. File-level lists order the bodies by hierarchy depth and hold those that
 * want interpolation; they are changed without a lock.
 */
#include "runtime/physics/Rigidbody.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/player/AnimatorMoveArgs.h"
#include "runtime/player/TimeManager.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <vector>

namespace
{
// One list per hierarchy depth: 0 to 62 have their own, and 63 takes everything deeper.
constexpr int kOrderingLists = 64;
std::array<std::vector<Rigidbody*>, kOrderingLists> g_Ordering;
std::vector<Rigidbody*> g_WriteOrder;
// Set whenever a depth list changes; the flat order is rebuilt at the next request, so many
// registrations in a row cost one rebuild.
bool g_WriteOrderDirty = true;
std::vector<Rigidbody*> g_Interpolated;

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->TransformChanged(static_cast<uint32_t>(data.GetInt()));
}

void OnAnimatorMoveMessage(Object* receiver, int, MessageData& data)
{
    if (auto* move = data.GetPointer<AnimatorMoveArgs>())
        static_cast<Rigidbody*>(receiver)->AnimatorMove(*move);
}

// Zero-length, tiny and non-finite quaternions become identity, so the division cannot pass NaN on
// to the kit.
Quaternionf Normalized(const Quaternionf& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return length > 1e-5f && std::isfinite(length) ? q / length : Quaternionf::identity();
}

bool Finite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

kit::Pose PoseOf(Transform& transform)
{
    kit::Pose pose;
    pose.position = transform.GetPosition();
    pose.rotation = Normalized(transform.GetRotation());
    return pose;
}

// Rotates without building a matrix, for a unit quaternion. A quarter turn about z, q = (0, 0,
// 0.707, 0.707), takes (1,0,0) like this: t = (0, 1.414, 0), t * w = (0,1,0), u x t = (-1,0,0),
// and the sum is (0,1,0).
Vector3f Rotate(const Quaternionf& q, const Vector3f& v)
{
    const Vector3f u(q.x, q.y, q.z);
    const Vector3f t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}
}

// Bodies come out parents first. Writing a parent's pose after its child's would carry the child
// away from the pose it had just been given. The returned list is shared and its contents are
// replaced when it is rebuilt.
const std::vector<Rigidbody*>& GetRigidbodiesInWriteOrder()
{
    if (g_WriteOrderDirty)
    {
        g_WriteOrder.clear();
        for (const std::vector<Rigidbody*>& list : g_Ordering)
            g_WriteOrder.insert(g_WriteOrder.end(), list.begin(), list.end());
        g_WriteOrderDirty = false;
    }
    return g_WriteOrder;
}

const std::vector<Rigidbody*>& GetInterpolatedRigidbodies()
{
    return g_Interpolated;
}

// How far the frame lies into the fixed step, held to 0..1. With a fixed time of 1.00, a step of
// 0.02 and a frame time of 1.005 the result is 0.25. A step of zero or less gives 1, the newest
// pose.
float InterpolationFraction(double frameTime, double fixedTime, float fixedStep)
{
    const float elapsed = static_cast<float>(frameTime - fixedTime);
    const float t = fixedStep > 0.0f ? elapsed / fixedStep : 1.0f;
    // The negated test sends NaN to 0 together with negative values.
    if (!(t >= 0.0f))
        return 0.0f;
    return std::min(1.0f, t);
}

// Mode 1 blends from the previous pose to the current one by t; mode 2 carries the current pose on
// by its velocities for the elapsed time. Other modes return false and leave the outputs
// untouched.
bool InterpolatedPose(int mode, const Rigidbody::InterpolationState& state, const Vector3f& position,
                      const Quaternionf& rotation, const Vector3f& velocity, const Vector3f& angularVelocity,
                      float t, float elapsed, Vector3f& outPosition, Quaternionf& outRotation)
{
    if (mode == 1)
    {
        // Going from x = 0 to x = 4 with t = 0.25 gives 0 * 0.75 + 4 * 0.25 = 1.
        outPosition = state.previousPosition * (1.0f - t) + position * t;
        outRotation = Slerp(state.previousRotation, rotation, t);
        return true;
    }
    if (mode == 2)
    {
        outPosition = position + velocity * elapsed;
        const float w = Magnitude(angularVelocity);
        Quaternionf q = Quaternionf::identity();
        // Below this speed the axis cannot be had by dividing by the magnitude, so the identity
        // turn stays.
        if (w > 1e-5f)
        {
            // A quaternion holds half the turn's angle: 2 radians per second for 0.01 seconds is a
            // turn of 0.02, so h is 0.01.
            const float h = w * elapsed * 0.5f;
            const Vector3f axis = angularVelocity / w * std::sin(h);
            q = Quaternionf(axis.x, axis.y, axis.z, std::cos(h));
            const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            q = length < 1e-5f ? Quaternionf::identity() : q / length;
        }
        // The extra turn multiplies from the left because the angular velocity is in world axes.
        outRotation = q * rotation;
        return true;
    }
    return false;
}

namespace
{
// Atomic so that bodies may be counted from several threads; relaxed order is enough because the
// number guards no other data.
std::atomic<size_t> g_RigidbodyCount{0};
}

Rigidbody::Rigidbody(MemoryLabel label, int mode) : Component(label, mode)
{
    g_RigidbodyCount.fetch_add(1, std::memory_order_relaxed);
}

bool Rigidbody::AnyExist()
{
    return g_RigidbodyCount.load(std::memory_order_relaxed) != 0;
}

Rigidbody::~Rigidbody()
{
    g_RigidbodyCount.fetch_sub(1, std::memory_order_relaxed);
    // The actor goes first, while this object can still be reached through its colliders. They are
    // not built again, and the two calls after it also clear the lists for a body that had no
    // actor.
    ReleaseActor(false);
    Unregister();
    UpdateInterpolationNode();
}

void Rigidbody::SetInterpolation(int mode)
{
    m_Interpolate = static_cast<uint8_t>(mode);
    UpdateInterpolationNode();
}

void Rigidbody::UpdateInterpolationNode()
{
    // Called after changes to the mode or the scene; the flag m_Interpolated tells whether the
    // body is listed, so repeated calls neither add it twice nor search for it in vain.
    const bool wanted = m_Interpolate != 0 && IsInPhysicsScene();
    if (wanted == m_Interpolated)
        return;
    if (wanted)
    {
        // Starts from a blank state, so a body that returns to the list does not blend from a pose
        // of its earlier stay.
        m_InterpolationState = InterpolationState();
        g_Interpolated.insert(g_Interpolated.begin(), this);
    }
    else
        g_Interpolated.erase(std::remove(g_Interpolated.begin(), g_Interpolated.end(), this), g_Interpolated.end());
    m_Interpolated = wanted;
}

void Rigidbody::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.05f;
    m_Constraints = 0;
    m_IsKinematic = false;
    m_UseGravity = true;
    m_CollisionDetection = 0;
    m_Interpolate = 0;
    m_KinematicTarget = false;
    // Without an actor the members alone are enough, since CreateActor reads them later.
    if (m_Actor)
        ApplySettings();
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // Raises zero and negative masses to the minimum, and NaN as well, which a plain less-than
    // test would let through.
    if (!(m_Mass > 1e-7f))
        m_Mass = 1e-7f;
}

Transform* Rigidbody::GetTransformPtr() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject ? gameObject->GetTransformComponent() : nullptr;
}

void Rigidbody::Register()
{
    // Leaving the old list first makes a repeated call harmless and refiles the body when its
    // depth has changed.
    Unregister();
    if (!IsInPhysicsScene())
        return;
    Transform* transform = GetTransformPtr();
    int depth = 0;
    for (Transform* parent = transform ? transform->GetParent() : nullptr; parent; parent = parent->GetParent())
        ++depth;
    // The depth is the number of parents, so a root has 0. A body with 62 parents still gets list
    // 62; with 63 or more it goes to list 63, where order among nested bodies is no longer by
    // depth.
    if (depth > 62)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = 63;
    }
    m_Depth = depth;
    g_Ordering[static_cast<size_t>(depth)].push_back(this);
    m_Registered = true;
    g_WriteOrderDirty = true;
}

void Rigidbody::Unregister()
{
    if (!m_Registered)
        return;
    // Uses the depth stored at registration, as the hierarchy may have changed since and a fresh
    // count could point at the wrong list.
    std::vector<Rigidbody*>& list = g_Ordering[static_cast<size_t>(m_Depth)];
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_Registered = false;
    g_WriteOrderDirty = true;
}

// Leaves the body with an actor in the wanted scene, creating it or replacing the one in the other
// scene. It does nothing when the actor is already there, and gives up without touching an
// existing actor when the scene, transform or game object is missing.
void Rigidbody::CreateActor(bool active)
{
    if (m_Actor && m_InPhysicsScene == active)
        return;
    kit::Scene* scene = active ? GetPhysicsScene() : GetInactiveScene();
    Transform* transform = GetTransformPtr();
    GameObject* gameObject = GetGameObjectPtr();
    if (!scene || !transform || !gameObject)
        return;
    kit::BodyDesc body;
    if (m_Actor)
    {
        // The actor lives in the other scene: its velocities, flags, mass and sleep state
        // go over to the new one.
        m_Actor->SaveBodyToDesc(body);
        // Must follow the save, as it destroys the actor the values are read from. It also builds
        // the colliders again without this body; PostLoad later brings them onto the new actor.
        ReleaseActor(true);
    }
    else
    {
        body.mass = m_Mass;
        body.linearDamping = m_Drag;
        body.angularDamping = m_AngularDrag;
        // Gravity is stored as a wish to use it but the kit has a flag to disable it, so the sense
        // is turned round. Constraint bits are passed through as they are, cut to the kit's frozen
        // mask.
        body.flags = (m_UseGravity ? 0u : uint32_t(kit::kBodyDisableGravity)) |
                     (m_IsKinematic ? uint32_t(kit::kBodyKinematic) : 0u) | (uint32_t(m_Constraints) & kit::kBodyFrozen);
    }
    if (!std::isfinite(body.mass) || body.mass < 0.0f)
        body.mass = 1e-7f;
    kit::ActorDesc desc;
    desc.globalPose = PoseOf(*transform);
    // A position with NaN or infinity is replaced by the origin as a whole, so the kit gets finite
    // coordinates.
    if (!std::isfinite(desc.globalPose.position.x) || !std::isfinite(desc.globalPose.position.y) ||
        !std::isfinite(desc.globalPose.position.z))
        desc.globalPose.position = Vector3f(0.0f, 0.0f, 0.0f);
    desc.body = &body;
    desc.userData = this;
    m_Actor = scene->CreateActor(desc);
    // After a failed creation the body is left without an actor, which the other methods accept.
    if (!m_Actor)
        return;
    if (m_CollisionDetection != 0)
        m_Actor->SetContinuousCollision(m_CollisionDetection);
    // Remembers what the actor was made with, so that setting the same mode again does not rebuild
    // the colliders.
    m_AppliedCollisionDetection = m_CollisionDetection;
    m_InPhysicsScene = active;
    if (active)
        MessageInterestChanged(gameObject->GetMessageInterest());
    UpdateInterpolationNode();
}

// Creates the actor on demand, for instance before PostLoad has run. A missing or inactive game
// object gives null, as does an actor that is not in the physics scene.
kit::Actor* Rigidbody::EnsureActor()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject || !gameObject->IsActiveInHierarchy())
        return nullptr;
    CreateActor(true);
    return IsInPhysicsScene() ? m_Actor : nullptr;
}

void Rigidbody::MessageInterestChanged(uint32_t mask)
{
    // The actor's group holds its class of contact reports, derived from the messages its game
    // object listens to, so it has to follow each change of that interest.
    if (m_Actor)
        m_Actor->SetGroup(static_cast<uint16_t>(ContactReportClassOf(mask)));
}

// Pushes the stored members to the actor through the setters. It needs an actor: the damping calls
// do not check for one.
void Rigidbody::ApplySettings()
{
    SetIsKinematic(m_IsKinematic);
    SetMass(m_Mass);
    m_Actor->SetLinearDamping(m_Drag);
    m_Actor->SetAngularDamping(m_AngularDrag);
    SetUseGravity(m_UseGravity);
    SetCollisionDetectionMode(m_CollisionDetection);
    SetConstraints(m_Constraints);
}

void Rigidbody::PostLoad(int mode)
{
    Super::PostLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject && gameObject->IsActiveInHierarchy();
    // Taken before CreateActor, which would otherwise hide whether an actor existed already.
    const bool made = m_Actor == nullptr;
    CreateActor(active);
    if (!m_Actor)
        return;
    // A fresh actor was described from the members, so it can skip this when the mode's lowest bit
    // is set. One that existed before, even if it has just changed scenes, carries the old actor's
    // values and needs the members applied.
    if (!made || (mode & 1) == 0)
        ApplySettings();
    UpdateInterpolationNode();
    // The pose is set before the colliders are told to rebuild, so they join a body that already
    // stands at its transform.
    if (active)
        SyncPoseFromTransform();
    if (!GetIsKinematic())
        m_KinematicTarget = false;
    // Colliders here and below move onto the body.
    Transform* transform = GetTransformPtr();
    if (active && transform)
    {
        MessageData data;
        transform->SendMessageToHierarchy(kForceRecreateCollider, data);
    }
    // Comes after CreateActor because Register files only bodies in the physics scene.
    Register();
}

void Rigidbody::Deactivate(int mode)
{
    // The actor waits in the inactive scene with its velocities; the colliders of a game
    // object still active (the body being removed) become static or join a body higher up.
    if (mode != 3)
        CreateActor(false);
    Unregister();
    Super::Deactivate(mode);
}

// Detaches the colliders, destroys the actor and takes the body off the lists. With
// recreateColliders the colliders are built again, ignoring this body; the destructor passes
// false.
void Rigidbody::ReleaseActor(bool recreateColliders)
{
    if (!m_Actor)
    {
        Unregister();
        return;
    }
    // The colliders of the actor's shapes lose them with it.
    std::vector<Collider*> colliders;
    // Gathered first because Cleanup may remove shapes from the actor, which would upset a loop
    // over its shape indices.
    for (int i = 0; i < m_Actor->GetShapeCount(); ++i)
        if (auto* collider = static_cast<Collider*>(m_Actor->GetShape(i)->userData))
            colliders.push_back(collider);
    for (Collider* collider : colliders)
        collider->Cleanup();
    kit::Actor* actor = m_Actor;
    // The members are cleared before the release, so code that runs during or after it finds no
    // actor on this body.
    m_Actor = nullptr;
    m_InPhysicsScene = false;
    actor->GetScene().ReleaseActor(*actor);
    UpdateInterpolationNode();
    if (recreateColliders)
        for (Collider* collider : colliders)
            collider->CreateIgnoring(this);
    Unregister();
}

// Derives the distribution from the shapes, unless a centre of mass was set by hand, which must
// not be overwritten.
void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor && m_ImplicitMassDistribution)
        m_Actor->UpdateMassFromShapes(m_Mass);
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor ? m_Actor->GetCenterOfMass() : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetCenterOfMass(const Vector3f& position)
{
    if (!m_Actor)
        return;
    m_Actor->SetCenterOfMass(position);
    // From here on a change of mass goes to the actor directly and no longer recomputes the
    // distribution from the shapes.
    m_ImplicitMassDistribution = false;
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    m_CollisionDetection = mode;
    if (!m_Actor)
        return;
    m_Actor->SetContinuousCollision(mode);
    if (mode == m_AppliedCollisionDetection)
        return;
    m_AppliedCollisionDetection = mode;
    // The shapes are made again for the mode (their skeletons and continuous flag), in
    // the actor's order; the colliders are taken first, as each re-creation changes it
    // (a collider with several shapes, as a terrain's trees, once).
    std::vector<InstanceID> colliders;
    for (int i = 0; i < m_Actor->GetShapeCount(); ++i)
        if (auto* collider = static_cast<Collider*>(m_Actor->GetShape(i)->userData))
            if (std::find(colliders.begin(), colliders.end(), collider->GetInstanceID()) == colliders.end())
                colliders.push_back(collider->GetInstanceID());
    for (InstanceID id : colliders)
        if (auto* collider = dynamic_cast<Collider*>(Object::FindByInstanceID(id)))
            collider->Recreate();
}

float Rigidbody::GetMass() const
{
    // With an actor its own value is reported, which may differ from the stored member; the
    // getters for drag and the kinematic flag work the same way.
    return m_Actor ? m_Actor->GetMass() : m_Mass;
}

void Rigidbody::SetMass(float mass)
{
    m_Mass = mass;
    if (!m_Actor)
        return;
    if (m_ImplicitMassDistribution)
        UpdateMassDistribution();
    else
        m_Actor->SetMass(mass);
}

float Rigidbody::GetDrag() const
{
    return m_Actor ? m_Actor->GetLinearDamping() : m_Drag;
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor)
        m_Actor->SetLinearDamping(drag);
}

float Rigidbody::GetAngularDrag() const
{
    return m_Actor ? m_Actor->GetAngularDamping() : m_AngularDrag;
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor)
        m_Actor->SetAngularDamping(drag);
}

void Rigidbody::SetUseGravity(bool use)
{
    m_UseGravity = use;
    if (!m_Actor)
        return;
    if (use)
    {
        m_Actor->ClearBodyFlag(kit::kBodyDisableGravity);
        // A sleeping body would otherwise stay at rest until something else woke it, even though
        // gravity now applies.
        m_Actor->WakeUp();
    }
    else
        m_Actor->RaiseBodyFlag(kit::kBodyDisableGravity);
}

bool Rigidbody::GetIsKinematic() const
{
    return m_Actor ? (m_Actor->GetBodyFlags() & kit::kBodyKinematic) != 0 : m_IsKinematic;
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor)
    {
        if (kinematic)
            m_Actor->RaiseBodyFlag(kit::kBodyKinematic);
        else
            m_Actor->ClearBodyFlag(kit::kBodyKinematic);
    }
    // Dropped on either change of mode, so an old target does not keep WritePoseToTransform from
    // writing the pose.
    m_KinematicTarget = false;
}

void Rigidbody::SetConstraints(int constraints)
{
    const uint32_t frozen = static_cast<uint32_t>(constraints) & kit::kBodyFrozen;
    if (m_Actor)
    {
        const uint32_t old = m_Actor->GetBodyFlags() & kit::kBodyFrozen;
        // True when an axis is released: old bits 011 and new bits 001 leave 010, and the body is
        // woken so that it can move along it. Adding constraints does not wake it.
        if (old & ~frozen)
            m_Actor->WakeUp();
        m_Actor->SetBodyFlags((m_Actor->GetBodyFlags() & ~kit::kBodyFrozen) | frozen);
    }
    // Stores the masked bits, so bits outside the kit's frozen mask are lost even without an
    // actor.
    m_Constraints = static_cast<int>(frozen);
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    const int current = m_Actor ? static_cast<int>(m_Actor->GetBodyFlags() & kit::kBodyFrozen) : m_Constraints;
    SetConstraints(freeze ? (current | 0x70) : (current & ~0x71));
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor ? m_Actor->GetLinearVelocity() : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor)
        m_Actor->SetLinearVelocity(velocity);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor ? m_Actor->GetAngularVelocity() : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor)
        m_Actor->SetAngularVelocity(velocity);
}

Vector3f Rigidbody::GetPosition() const
{
    return m_Actor ? m_Actor->GetGlobalPose().position : Vector3f(0.0f, 0.0f, 0.0f);
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor ? m_Actor->GetGlobalPose().rotation : Quaternionf::identity();
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (!m_Actor)
        return;
    // Marks the jump so that interpolation does not sweep the body from its old place to the new
    // one. MovePosition and MoveRotation leave the mark alone.
    if (!GetIsKinematic())
        m_InterpolationState.poseReset = true;
    m_Actor->SetGlobalPosition(position);
    if (GetIsKinematic())
    {
        // Aims the kinematic target at the pose just set, so that an earlier target does not pull
        // the body away again.
        m_Actor->MoveGlobalPose(m_Actor->GetGlobalPose());
        m_KinematicTarget = false;
    }
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (!m_Actor)
        return;
    if (!GetIsKinematic())
        m_InterpolationState.poseReset = true;
    m_Actor->SetGlobalOrientation(Normalized(rotation));
    if (GetIsKinematic())
    {
        m_Actor->MoveGlobalPose(m_Actor->GetGlobalPose());
        m_KinematicTarget = false;
    }
}

void Rigidbody::MovePosition(const Vector3f& position)
{
    if (!m_Actor)
        return;
    if (GetIsKinematic())
    {
        kit::Pose pose = m_Actor->GetGlobalPose();
        pose.position = position;
        m_Actor->MoveGlobalPose(pose);
        // The transform does not have this pose yet, so writing back must stay enabled.
        m_KinematicTarget = false;
    }
    else
        m_Actor->SetGlobalPosition(position);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (!m_Actor)
        return;
    if (GetIsKinematic())
    {
        kit::Pose pose = m_Actor->GetGlobalPose();
        pose.rotation = Normalized(rotation);
        m_Actor->MoveGlobalPose(pose);
        m_KinematicTarget = false;
    }
    else
        m_Actor->SetGlobalOrientation(Normalized(rotation));
}

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    // Forces and torques on a kinematic body are dropped here and do not reach the kit.
    if (m_Actor && !GetIsKinematic())
        m_Actor->AddForce(force, mode);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    // The force is given in the body's own axes and turned to world axes by the actor's current
    // rotation, not the transform's.
    if (m_Actor && !GetIsKinematic())
        m_Actor->AddForce(Rotate(m_Actor->GetGlobalPose().rotation, force), mode);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Actor && !GetIsKinematic())
        m_Actor->AddTorque(torque, mode);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor && !GetIsKinematic())
        m_Actor->AddTorque(Rotate(m_Actor->GetGlobalPose().rotation, torque), mode);
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor && m_Actor->IsSleeping();
}

void Rigidbody::SyncPoseFromTransform()
{
    Transform* transform = GetTransformPtr();
    if (!m_Actor || !transform)
        return;
    const kit::Pose pose = PoseOf(*transform);
    // Unlike CreateActor, a non-finite position here leaves the actor's last pose in place.
    if (!Finite(pose.position))
        return;
    m_Actor->SetGlobalPose(pose);
    if (GetIsKinematic())
    {
        m_Actor->MoveGlobalPose(pose);
        // The pose came from the transform, so WritePoseToTransform is told not to send it back.
        m_KinematicTarget = true;
    }
}

void Rigidbody::TransformChanged(uint32_t mask)
{
    Transform* transform = GetTransformPtr();
    if (!m_Actor || !transform)
        return;
    const bool kinematic = GetIsKinematic();
    // While physics writes poses, the change is the echo of the body's own pose or of a parent's
    // and must not disturb the simulation. Sleeping bodies are let through: their pose is not
    // written, so they have to follow a moved parent.
    if (!kinematic && IsWritingPhysicsPoses() && !m_Actor->IsSleeping())
        return;
    if ((mask & (0x1 | 0x2 | 0x8)) == 0)
        return;
    const kit::Pose pose = PoseOf(*transform);
    if (!Finite(pose.position))
        return;
    // Starts from the actor's pose and replaces only what changed: bit 0x1 the position, 0x2 the
    // rotation, 0x8 both. A mask of 0x2 thus keeps the simulated position.
    kit::Pose target = m_Actor->GetGlobalPose();
    if ((mask & 0x1) || (mask & 0x8))
        target.position = pose.position;
    if ((mask & 0x2) || (mask & 0x8))
        target.rotation = pose.rotation;
    if (!kinematic)
    {
        m_Actor->SetGlobalPose(target);
        m_Actor->WakeUp();
        m_InterpolationState.poseReset = true;
        return;
    }
    // Without the move-only bit the body jumps to the pose at once; with it the body is just given
    // the target to travel to.
    if ((mask & kKinematicMoveOnly) == 0)
        m_Actor->SetGlobalPose(target);
    m_Actor->MoveGlobalPose(target);
    m_KinematicTarget = true;
}

// Returns whether the transform was written. Sleeping bodies have not moved, and a kinematic
// target that came from the transform is already there.
bool Rigidbody::WritePoseToTransform()
{
    Transform* transform = GetTransformPtr();
    if (!m_Actor || !transform || m_Actor->IsSleeping() || m_KinematicTarget)
        return false;
    const kit::Pose pose = m_Actor->GetGlobalPose();
    transform->SetPositionAndRotation(pose.position, pose.rotation);
    return true;
}

void Rigidbody::SendVelocityMessage()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!m_Actor || !gameObject || (gameObject->GetMessageInterest() & kInterestDidVelocityChange) == 0)
        return;
    // Handlers get a pointer to this local, so it is valid only during the broadcast.
    Vector3f velocity = m_Actor->GetLinearVelocity();
    MessageData data = MessageData::Pointer(kMessageParameterVector3, &velocity);
    gameObject->BroadcastToComponents(kOnDidVelocityChange, data);
}

void Rigidbody::AnimatorMove(AnimatorMoveArgs& move)
{
    // Marks the move as taken at the end, so a second receiver of the same arguments does not
    // apply it again.
    if (!m_Actor || move.handled)
        return;
    if (GetIsKinematic())
    {
        SetPosition(GetPosition() + move.deltaPosition);
        SetRotation(move.targetRotation);
    }
    else
    {
        const Quaternionf r = GetRotation();
        const Quaternionf inverse = Conjugate(r);
        TimeManager* time = GetTimeManager();
        const float step = time ? time->GetDeltaTime() : 0.0f;
        // Turns the step's movement into a velocity: 0.1 in 0.02 seconds becomes 0.1 * 50 = 5.
        // Without a time manager or with a zero step the factor is 0, which avoids a division by
        // zero.
        const float k = step > 0.0f ? 1.0f / step : 0.0f;
        const Vector3f desired = RotateVectorByQuat(inverse, move.deltaPosition * k);
        const Vector3f current = RotateVectorByQuat(inverse, GetVelocity());
        const float w = move.gravityWeight;
        // Only the body's local y is blended. With w = 0.25, a desired 2 and a current -4 give 2 *
        // 0.75 - 4 * 0.25 = 0.5; x and z come from the animation alone.
        const Vector3f local(desired.x, desired.y * (1.0f - w) + current.y * w, desired.z);
        // The animation carries the body down as far as the gravity weight leaves it to
        // the animation, so gravity acts only with the rest.
        if (!(m_Actor->GetBodyFlags() & kit::kBodyDisableGravity))
        {
            PhysicsManager* manager = GetPhysicsManager();
            if (manager)
                m_Actor->AddForce(manager->GetGravity() * -(1.0f - w), kit::kForce);
        }
        const Vector3f velocity = RotateVectorByQuat(r, local);
        // A non-finite result leaves the actor's velocity as it was.
        if (Finite(velocity))
            m_Actor->SetLinearVelocity(velocity);
        MoveRotation(move.targetRotation);
    }
    move.handled = true;
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

void Rigidbody::RegisterClass()
{
    RegisterClassRecordOf<Rigidbody>("Rigidbody", false);
}

void Rigidbody::InitializeClass()
{
    // The parameter kind given here must match what the handler reads from the message data: an
    // int mask for this one, a pointer to the move's arguments for the next.
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
    RegisterMessageHandler(kClassID, kOnAnimatorMoveBuiltin, &OnAnimatorMoveMessage, kMessageParameterAnimatorMove);
}
