/*
 * Turns joint components into joints of the physics kit and keeps the two in step. Create of the
 * fixed, hinge and spring joints fills a description, lets SetupCommon add break limits, actors
 * and frames, and passes it to Commit, which updates the live kit joint or makes one. Some setters
 * run Create again on an active object, while others edit the live joint directly. The shared
 * state is m_KitJoint: null means no joint in the scene, and SetupCommon clears it when either end
 * gets another actor, so that Commit builds anew.
 */
#include "runtime/physics/Joint.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/GameObjectBounds.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
constexpr float kDegreesToRadians = 2.0f * 3.14159265358979323846f / 360.0f;

// +infinity reaches the kit as the largest finite float.
float KitLimit(float value)
{
    return value == std::numeric_limits<float>::infinity() ? FLT_MAX : value;
}
} // namespace

Joint::Joint(MemoryLabel label, int mode) : Component(label, mode)
{
}

Joint::~Joint()
{
    // Covers an object destroyed without Deactivate. After Deactivate the pointer is already null
    // and this does nothing.
    ReleaseKitJoint();
}


bool Joint::IsActive() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject && gameObject->IsActiveInHierarchy();
}

Rigidbody* Joint::GetOwnBody() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject ? static_cast<Rigidbody*>(gameObject->FindComponentDerivedFrom(Rigidbody::kClassID)) : nullptr;
}

Rigidbody* Joint::GetConnectedBodyPtr() const
{
    // The reference is resolved as references are (loaded when needed), its class checked.
    return m_ConnectedBody.Get();
}

void Joint::PostLoad(int mode)
{
    // The fields must be loaded before Create reads them. An existing kit joint is brought up to
    // date by the same call.
    Super::PostLoad(mode);
    if (IsActive())
        Create();
    else
        ReleaseKitJoint();
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    Rigidbody* connected = GetConnectedBodyPtr();
    // A joint cannot tie a body to itself, so such a reference is dropped and the far end is then
    // treated as the world.
    if (connected && connected == GetOwnBody())
        m_ConnectedBody = PPtr<Rigidbody>();
}

void Joint::Reset()
{
    Super::Reset();
    m_Anchor = Vector3f(0.0f, 0.0f, 0.0f);
    AABB bounds;
    // The default anchor is the top of the local bounds: a centre at y 0.5 with an extent of 1
    // gives (0, 1.5, 0). The centre's x and z are not used, and without bounds the anchor stays at
    // the origin.
    if (GameObject* gameObject = GetGameObjectPtr(); gameObject && GetGameObjectLocalAABB(*gameObject, bounds))
        m_Anchor = Vector3f(0.0f, bounds.m_Center.y + bounds.m_Extent.y, 0.0f);
    m_ConnectedAnchor = Vector3f(0.0f, 0.0f, 0.0f);
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
}

void Joint::Deactivate(int mode)
{
    ReleaseKitJoint();
    Super::Deactivate(mode);
}

void Joint::ReleaseKitJoint()
{
    if (!m_KitJoint)
        return;
    m_KitJoint->GetScene().ReleaseJoint(*m_KitJoint);
    // Commit and the setters take a non-null pointer for a live joint, so it must be cleared along
    // with the release.
    m_KitJoint = nullptr;
}

// The number passed to UpdateFrames picks what is rewritten: 1 the axes and normals, 2 the
// anchors, 3 both.
void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    UpdateFrames(1);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    UpdateFrames(2);
}

// While auto-configuring is on, the value lasts only until the frames are next set up, when
// GetConnectedAnchorWorld replaces it with a computed one.
void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    UpdateFrames(2);
}

void Joint::SetAutoConfigureConnectedAnchor(bool on)
{
    m_AutoConfigureConnectedAnchor = on;
    UpdateFrames(3);
}

void Joint::SetEnableCollision(bool enable)
{
    // Only stored here; SetupCommon turns it into the joint flag at the next Create.
    // SetEnableCollisionOfKind is the way to change a live joint at once.
    m_EnableCollision = enable;
}

void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    // The break limits enter the description in SetupCommon, so Create has to run again for a live
    // joint to get them.
    if (IsActive())
        Create();
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    if (IsActive())
        Create();
}

void Joint::SetConnectedBody(PPtr<Rigidbody> body)
{
    if (body.GetInstanceID() != m_ConnectedBody.GetInstanceID())
        m_ConnectedBody = body;
    // Runs even when the same body is given. With a different one, SetupCommon sees another actor
    // at that end and releases the old kit joint, and Commit makes its successor.
    if (IsActive())
        Create();
}

void Joint::GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    axis = m_Axis;
    // An axis shorter than about 0.003 has no usable direction, so x stands in for it.
    if (Dot(axis, axis) < 1e-5f)
        axis = Vector3f(1.0f, 0.0f, 0.0f);
    // Any direction across the axis would do as normal; the anchor gives a repeatable one. Axis
    // (1, 0, 0) with anchor (0, 1.5, 0) gives (0, 0, 1.5), which is then normalized. For an anchor
    // at the origin or along the axis the product is zero.
    normal = Cross(axis, m_Anchor);
    OrthoNormalizePair(axis, normal);
    Transform& transform = *GetGameObject().GetTransformComponent();
    anchor = transform.TransformPoint(m_Anchor);
    axis = transform.TransformDirection(axis);
    normal = transform.TransformDirection(normal);
}

// Not a plain getter: with auto-configuring on, it also overwrites m_ConnectedAnchor so that both
// anchors meet at one world point. With the own anchor at (2, 3, 0) and an unrotated, unscaled
// connected body at (2, 0, 0), it stores (0, 3, 0).
Vector3f Joint::GetConnectedAnchorWorld()
{
    Rigidbody* connected = GetConnectedBodyPtr();
    Transform* other = connected ? connected->GetGameObject().GetTransformComponent() : nullptr;
    if (m_AutoConfigureConnectedAnchor)
    {
        const Vector3f world = GetGameObject().GetTransformComponent()->TransformPoint(m_Anchor);
        if (other)
        {
            m_ConnectedAnchor = other->InverseTransformPoint(world);
            return other->TransformPoint(m_ConnectedAnchor);
        }
        m_ConnectedAnchor = world;
        return world;
    }
    // Without a connected body the stored anchor is already in world space.
    return other ? other->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

void Joint::ReadBack(kit::JointDesc& desc, kit::JointType type) const
{
    desc = kit::JointDesc();
    desc.type = type;
    // Reading the live joint first keeps the settings a caller doesn't touch. A joint that is no
    // longer active, or is of another type, leaves the defaults with just the type set.
    if (m_KitJoint && m_KitJoint->GetState() == kit::kJointActive && m_KitJoint->GetType() == type)
        m_KitJoint->SaveToDesc(desc);
}

void Joint::SetupFrames(kit::JointDesc& desc, int mask)
{
    Vector3f anchor, axis, normal;
    GetWorldFrame(anchor, axis, normal);
    const Vector3f connectedAnchor = GetConnectedAnchorWorld();
    Transform& own = *GetGameObject().GetTransformComponent();
    Rigidbody* connected = GetConnectedBodyPtr();
    Transform* other = connected ? connected->GetGameObject().GetTransformComponent() : nullptr;
    // The conjugate is the inverse only for a unit quaternion, hence the normalizing before it.
    const Quaternionf ownInverse = Conjugate(NormalizeOrIdentity(own.GetRotation()));
    if (mask & 2)
    {
        // Only position and rotation are undone, not scale: an unrotated body at (1, 0, 0) and a
        // world anchor at (1, 2, 0) give (0, 2, 0).
        desc.localAnchor[0] = RotateVectorByQuat(ownInverse, anchor - own.GetPosition());
        desc.localAnchor[1] = other ? RotateVectorByQuat(Conjugate(NormalizeOrIdentity(other->GetRotation())), connectedAnchor - other->GetPosition())
                                    : connectedAnchor;
    }
    if (mask & 1)
    {
        desc.localAxis[0] = RotateVectorByQuat(ownInverse, axis);
        desc.localNormal[0] = RotateVectorByQuat(ownInverse, normal);
        if (other)
        {
            // The same world axis and normal are expressed in both bodies' spaces, so the present
            // pose becomes the joint's rest pose. Running this again after the bodies have turned
            // moves that rest pose.
            const Quaternionf otherInverse = Conjugate(NormalizeOrIdentity(other->GetRotation()));
            desc.localAxis[1] = RotateVectorByQuat(otherInverse, axis);
            desc.localNormal[1] = RotateVectorByQuat(otherInverse, normal);
        }
        else
        {
            desc.localAxis[1] = axis;
            desc.localNormal[1] = normal;
        }
    }
}

// Call it after the description has been read back, since it may release the kit joint, and before
// Commit. The own actor goes to slot ownIndex, 0 or 1, and the connected one to the other slot.
void Joint::SetupCommon(kit::JointDesc& desc, int ownIndex)
{
    desc.maxForce = KitLimit(m_BreakForce);
    desc.maxTorque = KitLimit(m_BreakTorque);
    desc.userData = this;
    desc.jointFlags = m_EnableCollision ? (desc.jointFlags | kit::kJointCollisionEnabled)
                                        : (desc.jointFlags & ~uint32_t(kit::kJointCollisionEnabled));
    Rigidbody* own = GetOwnBody();
    kit::Actor* ownActor = own ? own->EnsureActor() : nullptr;
    // The frames are computed from the transforms, so the actor has to stand where its transform
    // does before the joint is set up.
    if (own)
        own->SyncPoseFromTransform();
    bool ownChanged = false;
    if (desc.actors[ownIndex] != ownActor)
    {
        desc.actors[ownIndex] = ownActor;
        ownChanged = true;
    }
    kit::Actor* otherActor = nullptr;
    if (Rigidbody* connected = GetConnectedBodyPtr())
    {
        GameObject* gameObject = connected->GetGameObjectPtr();
        // A connected body on an inactive object gets no actor, so the slot stays null.
        if (gameObject && gameObject->IsActiveInHierarchy())
        {
            otherActor = connected->EnsureActor();
            connected->SyncPoseFromTransform();
        }
    }
    if (desc.actors[1 - ownIndex] != otherActor)
    {
        desc.actors[1 - ownIndex] = otherActor;
        // A changed actor calls for a new joint rather than an update. The release comes before
        // the frame test below, which relies on the null pointer to give the new joint its frames.
        ReleaseKitJoint();
    }
    else if (ownChanged)
        ReleaseKitJoint();
    m_FramesWritten = false;
    // A joint that lives on keeps the frames read back from it. Otherwise changing the motor of a
    // hinge that has turned by 30 degrees would make that angle its new zero.
    if (!m_FramesInitialized || !m_KitJoint)
    {
        SetupFrames(desc, 3);
        m_FramesInitialized = true;
        m_FramesWritten = true;
    }
}

void Joint::Commit(const kit::JointDesc& desc)
{
    if (m_KitJoint)
    {
        m_KitJoint->LoadFromDesc(desc);
        return;
    }
    kit::Scene* scene = GetPhysicsScene();
    // Without a scene the pointer stays null, and a later Create tries again.
    m_KitJoint = scene ? scene->CreateJoint(desc) : nullptr;
}

void Joint::UpdateFramesOfKind(kit::JointType type, int mask)
{
    if (!IsActive() || !m_KitJoint)
        return;
    kit::JointDesc desc;
    ReadBack(desc, type);
    SetupFrames(desc, mask);
    // The actors are left as they were read back, so the live joint can be updated in place
    // without SetupCommon.
    m_KitJoint->LoadFromDesc(desc);
}

void Joint::SetEnableCollisionOfKind(kit::JointType type, bool enable)
{
    if (m_KitJoint)
    {
        kit::JointDesc desc;
        ReadBack(desc, type);
        desc.jointFlags = enable ? (desc.jointFlags | kit::kJointCollisionEnabled)
                                 : (desc.jointFlags & ~uint32_t(kit::kJointCollisionEnabled));
        m_KitJoint->LoadFromDesc(desc);
    }
    // Stored whether or not a joint exists, so one made later gets the flag from SetupCommon.
    m_EnableCollision = enable;
}

IMPLEMENT_OBJECT_SERIALIZE(Joint)

namespace
{
// An object of class Joint itself, made when produced by class id: it makes no joint in the
// physics scene.
class PlainJoint final : public Joint
{
public:
    using Joint::Joint;
    void Create() override {}
    void UpdateFrames(int) override {}
};
} // namespace

void Joint::RegisterClass()
{
    // The base class has to be registered before a record can name it as parent.
    EnsureClassRegistered(Super::kClassID);
    Object::RegisterClassRecord(kClassID, Super::kClassID, "Joint", static_cast<int>(sizeof(Joint)), &CreateObjectOfClass<PlainJoint>,
                                true);
}

// ---------------------------------------------------------------------------

FixedJoint::FixedJoint(MemoryLabel label, int mode) : Joint(label, mode)
{
}

void FixedJoint::Create()
{
    if (!GetOwnBody())
        return;
    kit::JointDesc desc;
    desc.type = kit::kJointD6;
    // All six axes are locked. ReadBack is not used here because it starts by resetting the
    // description, which would wipe these motions.
    std::fill(std::begin(desc.motions), std::end(desc.motions), int(kit::kD6Locked));
    if (m_KitJoint && m_KitJoint->GetState() == kit::kJointActive && m_KitJoint->GetType() == kit::kJointD6)
        m_KitJoint->SaveToDesc(desc);
    SetupCommon(desc, 0);
    Commit(desc);
}

IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)

void FixedJoint::RegisterClass()
{
    RegisterClassRecordOf<FixedJoint>("FixedJoint", false);
}

// ---------------------------------------------------------------------------

HingeJoint::HingeJoint(MemoryLabel label, int mode) : Joint(label, mode)
{
}

void HingeJoint::FillDesc(kit::JointDesc& desc)
{
    desc.motor.velTarget = m_Motor.targetVelocity * kDegreesToRadians;
    desc.motor.maxForce = m_Motor.force;
    desc.motor.freeSpin = m_Motor.freeSpin != 0;
    // Angles beyond a full turn are reported and pinned to the nearer bound: 400 becomes 360, or
    // about 6.283 radians.
    auto clamp = [](float degrees) {
        if (degrees < -360.0f || degrees > 360.0f)
        {
            ErrorString("Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.");
            degrees = degrees < 0.0f ? -360.0f : 360.0f;
        }
        return degrees * kDegreesToRadians;
    };
    const float low = clamp(m_Limits.min), high = clamp(m_Limits.max);
    // Limits given the wrong way round are exchanged together with their bounce and hardness. A
    // min of 45 and max of -30 give a low end of -30 with the max's values and a high end of 45
    // with the min's.
    if (high > low)
    {
        desc.limitLow = {low, m_Limits.minBounce, m_Limits.minHardness};
        desc.limitHigh = {high, m_Limits.maxBounce, m_Limits.maxHardness};
    }
    else
    {
        desc.limitLow = {high, m_Limits.maxBounce, m_Limits.maxHardness};
        desc.limitHigh = {low, m_Limits.minBounce, m_Limits.minHardness};
    }
    desc.spring.spring = m_Spring.spring;
    desc.spring.damper = m_Spring.damper;
    desc.spring.targetValue = m_Spring.targetPosition * kDegreesToRadians;
    // Assigned rather than added to the flags read back, so that switching a motor, limit or
    // spring off clears its bit.
    desc.revoluteFlags = (m_UseMotor ? uint32_t(kit::kRevoluteMotorEnabled) : 0u) |
                         (m_UseLimits ? uint32_t(kit::kRevoluteLimitEnabled) : 0u) |
                         (m_UseSpring ? uint32_t(kit::kRevoluteSpringEnabled) : 0u);
}

void HingeJoint::Create()
{
    if (!GetOwnBody())
        return;
    kit::JointDesc desc;
    // Has to come before FillDesc, because it overwrites the whole description.
    ReadBack(desc, kit::kJointRevolute);
    FillDesc(desc);
    SetupCommon(desc, 0);
    Commit(desc);
}

// Like the setters below, goes through Create. While the actors stay the same, that ends in an
// update of the live joint, with its frames kept.
void HingeJoint::SetLimits(const JointLimits& limits)
{
    m_Limits = limits;
    if (IsActive())
        Create();
}

void HingeJoint::SetSpring(const JointSpring& spring)
{
    m_Spring = spring;
    if (IsActive())
        Create();
}

void HingeJoint::SetMotor(const JointMotor& motor)
{
    m_Motor = motor;
    if (IsActive())
        Create();
}

void HingeJoint::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (IsActive())
        Create();
}

void HingeJoint::SetUseMotor(bool use)
{
    m_UseMotor = use;
    if (IsActive())
        Create();
}

void HingeJoint::SetUseSpring(bool use)
{
    m_UseSpring = use;
    if (IsActive())
        Create();
}

IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)

void HingeJoint::RegisterClass()
{
    RegisterClassRecordOf<HingeJoint>("HingeJoint", false);
}

// ---------------------------------------------------------------------------

SpringJoint::SpringJoint(MemoryLabel label, int mode) : Joint(label, mode)
{
}

void SpringJoint::Reset()
{
    Super::Reset();
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.5f;
    m_Spring = 2.0f;
    m_Damper = 0.2f;
}

void SpringJoint::Create()
{
    if (!GetOwnBody())
        return;
    kit::JointDesc desc;
    ReadBack(desc, kit::kJointDistance);
    desc.distanceSpring.spring = m_Spring;
    desc.distanceSpring.damper = m_Damper;
    // The two distances are sorted for the kit while the fields stay as given: a min of 3 and max
    // of 1 give a range from 1 to 3.
    desc.minDistance = std::min(m_MinDistance, m_MaxDistance);
    desc.maxDistance = std::max(m_MinDistance, m_MaxDistance);
    desc.distanceFlags |= kit::kDistanceMaxEnabled | kit::kDistanceMinEnabled | kit::kDistanceSpringEnabled;
    SetupCommon(desc, 0);
    Commit(desc);
}

void SpringJoint::SetSpring(float spring)
{
    m_Spring = spring;
    // With no kit joint the value is only stored, and the next Create picks it up.
    if (!m_KitJoint)
        return;
    kit::JointDesc desc;
    ReadBack(desc, kit::kJointDistance);
    desc.distanceSpring.spring = spring;
    m_KitJoint->LoadFromDesc(desc);
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = damper;
    if (!m_KitJoint)
        return;
    kit::JointDesc desc;
    ReadBack(desc, kit::kJointDistance);
    desc.distanceSpring.damper = damper;
    m_KitJoint->LoadFromDesc(desc);
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    if (!m_KitJoint)
        return;
    kit::JointDesc desc;
    ReadBack(desc, kit::kJointDistance);
    // Both ends are written because the new distance may fall below the minimum: with a min of 2,
    // a distance of 1 gives the range 1 to 2.
    desc.minDistance = std::min(m_MinDistance, distance);
    desc.maxDistance = std::max(m_MinDistance, distance);
    m_KitJoint->LoadFromDesc(desc);
}

IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)

void SpringJoint::RegisterClass()
{
    RegisterClassRecordOf<SpringJoint>("SpringJoint", false);
}
