/*
 * Keeps a wheel's suspension, friction, radius and mass values and mirrors them onto a wheel shape
 * of the physics kit. A setter returns early on an unchanged value, stores the new one, and when a
 * shape exists writes that one property to it and wakes its actor. Create builds the shape from
 * the stored fields, so values set before there is a shape are picked up there. Radius and
 * suspension travel are pushed after scaling by the transform's lossy y scale; poses are pushed
 * relative to the rigid body or, without one, as a world pose.
 */
#include "runtime/physics/WheelCollider.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/GameObjectBounds.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr WheelFrictionCurve kResetCurve{1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f};

kit::TireFunctionDesc KitCurve(const WheelFrictionCurve& curve)
{
    return {curve.extremumSlip, curve.extremumValue, curve.asymptoteSlip, curve.asymptoteValue, curve.stiffnessFactor};
}

// The cut at 1e-5 gives 100000, the reciprocal of the bound, so a zero or negative mass still
// yields a finite positive inverse. Mass 20 gives 0.05.
float InverseWheelMass(float mass)
{
    return mass < 1e-5f ? 100000.0f : 1.0f / mass;
}

bool WheelPoseFinite(const kit::Pose& pose)
{
    const Quaternionf& q = pose.rotation;
    return std::isfinite(pose.position.x) && std::isfinite(pose.position.y) && std::isfinite(pose.position.z) &&
           std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
} // namespace

WheelCollider::WheelCollider(MemoryLabel label, int mode) : Collider(label, mode)
{
}

void WheelCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_SuspensionSpring = JointSpring{1.0f, 0.0f, 0.0f};
    m_ForwardFriction = kResetCurve;
    m_SidewaysFriction = kResetCurve;
    m_Radius = 1.0f;
    m_SuspensionDistance = 0.1f;
    m_Mass = 1.0f;
}

void WheelCollider::ResetWithContext()
{
    Super::ResetWithContext();
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject && GetGameObjectLocalAABB(*gameObject, bounds))
    {
        SetCenter(bounds.m_Center);
        // The extent is a half size: geometry 2 units tall has m_Extent.y = 1, which gives radius
        // 1 and suspension distance 0.1.
        SetRadius(bounds.m_Extent.y);
        SetSuspensionDistance(0.1f * bounds.m_Extent.y);
    }
    else
    {
        SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
        SetRadius(1.0f);
        SetSuspensionDistance(0.1f);
    }
    SetForwardFriction(kResetCurve);
    SetSidewaysFriction(kResetCurve);
}

void WheelCollider::PostLoad(int mode)
{
    if (m_Shape)
    {
        // Loaded values reach the live wheel through the setters.
        const Vector3f center = m_Center;
        const float radius = m_Radius, distance = m_SuspensionDistance, mass = m_Mass;
        const JointSpring spring = m_SuspensionSpring;
        const WheelFrictionCurve forward = m_ForwardFriction, sideways = m_SidewaysFriction;
        // The setters return early on an equal value, and NaN compares unequal to everything,
        // itself included. Overwriting the field with NaN first therefore forces the loaded value
        // through to the shape; for the spring and the curves one NaN member is enough.
        m_Center = Vector3f(NAN, NAN, NAN);
        SetCenter(center);
        m_Radius = NAN;
        SetRadius(radius);
        m_SuspensionDistance = NAN;
        SetSuspensionDistance(distance);
        m_SuspensionSpring.spring = NAN;
        SetSuspensionSpring(spring);
        m_ForwardFriction.extremumSlip = NAN;
        SetForwardFriction(forward);
        m_SidewaysFriction.extremumSlip = NAN;
        SetSidewaysFriction(sideways);
        m_Mass = NAN;
        SetMass(mass);
    }
    Super::PostLoad(mode);
}

float WheelCollider::GetScaledRadius() const
{
    Transform* transform = GetTransformPtr();
    const float s = transform ? transform->GetLossyScale().y : 1.0f;
    // The absolute value keeps a mirrored scale usable, and the floor keeps a zero scale above the
    // kit's demand for a radius greater than 0. Radius 0.5 under a y scale of -2 gives 1.
    return std::max(std::fabs(m_Radius * s), 1e-5f);
}

float WheelCollider::GetScaledSuspensionDistance() const
{
    Transform* transform = GetTransformPtr();
    const float s = transform ? transform->GetLossyScale().y : 1.0f;
    return std::max(std::fabs(m_SuspensionDistance * s), 1e-5f);
}

void WheelCollider::Create(Rigidbody* ignoredBody)
{
    Cleanup();
    kit::ShapeDesc desc;
    desc.type = kit::kShapeWheel;
    desc.radius = GetScaledRadius();
    desc.suspensionTravel = GetScaledSuspensionDistance();
    desc.suspension = {m_SuspensionSpring.spring, m_SuspensionSpring.damper, m_SuspensionSpring.targetPosition};
    desc.longitudalTireForceFunction = KitCurve(m_ForwardFriction);
    desc.lateralTireForceFunction = KitCurve(m_SidewaysFriction);
    desc.inverseWheelMass = InverseWheelMass(m_Mass);
    desc.wheelFlags = kit::kWheelLateralSlipVelocity | kit::kWheelLongitudinalSlipVelocity;
    desc.materialIndex = kFrictionlessMaterial;
    m_IsTrigger = false;
    // Without a rigid body the call logs an error and returns before CreateShape, so it makes no
    // shape; the stored values stay for a later Create.
    if (!FindNewAttachedRigidbody(ignoredBody))
    {
        ErrorStringObject("WheelCollider requires an attached Rigidbody to function.", this);
        return;
    }
    CreateShape(desc, false, ignoredBody);
}

kit::Pose WheelCollider::GetWorldPose()
{
    kit::Pose pose;
    if (Transform* transform = GetTransformPtr())
    {
        pose.position = transform->TransformPoint(m_Center);
        pose.rotation = NormalizeOrIdentity(transform->GetRotation());
    }
    return pose;
}

bool WheelCollider::GetRelativePose(kit::Pose& pose)
{
    Rigidbody* body = GetRigidbody();
    Transform* bodyTransform = body && body->GetGameObjectPtr() ? body->GetGameObjectPtr()->GetTransformComponent()
                                                                 : nullptr;
    const kit::Pose world = GetWorldPose();
    if (!bodyTransform)
        pose = world;
    else
    {
        // The conjugate of the body's rotation takes the world pose into the body's frame, with
        // scale left out. A body at (10, 0, 0) without rotation and a wheel at (11, 0, 2) give the
        // local position (1, 0, 2).
        const Quaternionf inverse = Conjugate(NormalizeOrIdentity(bodyTransform->GetRotation()));
        pose.rotation = NormalizeOrIdentity(inverse * world.rotation);
        pose.position = RotateVectorByQuat(inverse, world.position - bodyTransform->GetPosition());
    }
    if (!WheelPoseFinite(pose))
    {
        ErrorString("Invalid parameter because it was infinity or nan.");
        return false;
    }
    return true;
}

void WheelCollider::UpdateShapePose()
{
    if (!m_Shape)
        return;
    const kit::Pose pose = GetWorldPose();
    if (WheelPoseFinite(pose))
        m_Shape->SetGlobalPose(pose);
}

void WheelCollider::WakeActor()
{
    if (m_Shape)
        m_Shape->GetActor().WakeUp();
}

void WheelCollider::TransformChanged(uint32_t mask)
{
    Collider::TransformChanged(mask);
    if (!m_Shape)
        return;
    // With user data on the actor the wheel's pose is written relative to the body, which leaves
    // the body where it is. Without it the world pose goes through SetGlobalPose, which moves the
    // whole actor.
    if (m_Shape->GetActor().userData)
    {
        kit::Pose pose;
        if (GetRelativePose(pose))
            m_Shape->SetLocalPose(pose);
    }
    else
        UpdateShapePose();
    // Radius and travel depend on scale, so they are pushed again when bit 0x8 is set; a pure move
    // or turn leaves them alone.
    if (mask & 0x8)
        ScaleChanged();
    WakeActor();
}

void WheelCollider::ScaleChanged()
{
    if (!m_Shape)
        return;
    m_Shape->SetRadius(GetScaledRadius());
    m_Shape->SetSuspensionTravel(GetScaledSuspensionDistance());
    WakeActor();
}

void WheelCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    // The mask 3 lacks bit 0x8: a new centre places the shape again without touching its scaled
    // sizes.
    if (m_Shape)
        TransformChanged(3);
}

void WheelCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    if (!m_Shape)
        return;
    m_Shape->SetRadius(GetScaledRadius());
    WakeActor();
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    if (distance == m_SuspensionDistance)
        return;
    m_SuspensionDistance = distance;
    if (!m_Shape)
        return;
    m_Shape->SetSuspensionTravel(GetScaledSuspensionDistance());
    WakeActor();
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    if (spring.spring == m_SuspensionSpring.spring && spring.damper == m_SuspensionSpring.damper &&
        spring.targetPosition == m_SuspensionSpring.targetPosition)
        return;
    m_SuspensionSpring = spring;
    if (!m_Shape)
        return;
    m_Shape->SetSuspension(spring.spring, spring.damper, spring.targetPosition);
    WakeActor();
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    if (curve == m_ForwardFriction)
        return;
    m_ForwardFriction = curve;
    if (!m_Shape)
        return;
    m_Shape->SetLongitudalTireForceFunction(KitCurve(curve));
    WakeActor();
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    if (curve == m_SidewaysFriction)
        return;
    m_SidewaysFriction = curve;
    if (!m_Shape)
        return;
    m_Shape->SetLateralTireForceFunction(KitCurve(curve));
    WakeActor();
}

void WheelCollider::SetMass(float mass)
{
    if (mass == m_Mass)
        return;
    // The floor keeps the reciprocal below finite: a mass of 0 is stored as 1e-5 and pushed as an
    // inverse of about 100000.
    m_Mass = std::max(mass, 1e-5f);
    if (!m_Shape)
        return;
    m_Shape->SetInverseWheelMass(1.0f / m_Mass);
    WakeActor();
}

IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)

void WheelCollider::RegisterClass()
{
    RegisterClassRecordOf<WheelCollider>("WheelCollider", false);
}

void WheelCollider::InitializeClass()
{
}

void WheelCollider::CleanupClass()
{
}
