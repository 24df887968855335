/*
 * Turns the settings of two joint components into descriptions of a kit D6 joint. Create starts a
 * description with ReadBack, overwrites it from the members, lets SetupCommon complete it and then
 * updates or makes the kit joint. Limit setters store the value first and run Create only while
 * the joint is active; axis setters go through UpdateFrames, which rewrites just the frames of an
 * existing joint. Angular limits are kept in degrees in the members and become radians on the way
 * into the description.
 */
#include "runtime/physics/ConfigurableJoint.h"

#include "runtime/core/math/Matrix.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr float kDegreesToRadians = 2.0f * 3.14159265358979323846f / 360.0f;

// Only the limit value is converted, and only for angles: 40 degrees becomes about 0.698.
// Bounciness, spring and damper pass through unchanged. The result is filled by position, so the
// order here must match the kit struct's fields.
kit::JointLimitSoftDesc KitLimit(const SoftJointLimit& limit, bool angle)
{
    return {angle ? limit.limit * kDegreesToRadians : limit.limit, limit.bounciness, limit.spring, limit.damper};
}

kit::JointDriveDesc KitDrive(const JointDrive& drive)
{
    return {drive.mode, drive.positionSpring, drive.positionDamper, drive.maximumForce};
}

// The twist's two ends in order: a lower end above the upper exchanges the whole records.
void SetTwist(kit::JointDesc& desc, const SoftJointLimit& low, const SoftJointLimit& high)
{
    // With a low end of 70 and a high end of -20 the description gets -20 and 70, each with its
    // own spring and damper. The component's members keep the order they were given.
    desc.twistLimitLow = KitLimit(low, true);
    desc.twistLimitHigh = KitLimit(high, true);
    if (desc.twistLimitLow.value > desc.twistLimitHigh.value)
        std::swap(desc.twistLimitLow, desc.twistLimitHigh);
}

void SetCollisionFlag(kit::JointDesc& desc, bool enable)
{
    // The cast comes before the complement so that the mask is a full 32-bit value: just the
    // collision bit is cleared and the other joint flags stay.
    desc.jointFlags = enable ? (desc.jointFlags | kit::kJointCollisionEnabled)
                             : (desc.jointFlags & ~uint32_t(kit::kJointCollisionEnabled));
}

// Touches the three angular motions only. Create locks the linear ones itself, and the other
// callers keep those that ReadBack left in the description.
void LimitAngularMotions(kit::JointDesc& desc)
{
    desc.motions[kit::kD6Swing1] = desc.motions[kit::kD6Swing2] = desc.motions[kit::kD6Twist] = kit::kD6Limited;
}

// Normal, axis and anchor describe one frame per end and must move together. Doing this twice
// restores the start, which ConfigurableJoint::UpdateFrames relies on.
void SwapEnds(kit::JointDesc& desc)
{
    std::swap(desc.localNormal[0], desc.localNormal[1]);
    std::swap(desc.localAxis[0], desc.localAxis[1]);
    std::swap(desc.localAnchor[0], desc.localAnchor[1]);
}

float ClampDegrees(float value, float low, float high)
{
    return value < low ? low : std::min(value, high);
}
} // namespace

// ---------------------------------------------------------------------------

CharacterJoint::CharacterJoint(MemoryLabel label, int mode) : Joint(label, mode)
{
}

// The default twist range runs from -20 to 70 degrees, with 40 degrees for the first swing and 0
// for the second.
void CharacterJoint::Reset()
{
    Super::Reset();
    m_DriveSpring = 50.0f;
    m_DriveDamper = 5.0f;
    m_DriveMaximumForce = 20.0f;
    m_LowTwistLimit = {-20.0f, 0.0f, 0.0f, 0.0f};
    m_HighTwistLimit = {70.0f, 0.0f, 0.0f, 0.0f};
    m_Swing1Limit = {40.0f, 0.0f, 0.0f, 0.0f};
    m_Swing2Limit = {0.0f, 0.0f, 0.0f, 0.0f};
}

// Twist ends are signed, swings are not, hence the different lower bounds: a swing of -10 becomes
// 0, a twist of -200 becomes -180. A low twist above the high one is left alone here, since
// SetTwist orders the pair when the description is built.
void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_LowTwistLimit.limit = ClampDegrees(m_LowTwistLimit.limit, -180.0f, 180.0f);
    m_HighTwistLimit.limit = ClampDegrees(m_HighTwistLimit.limit, -180.0f, 180.0f);
    m_Swing1Limit.limit = ClampDegrees(m_Swing1Limit.limit, 0.0f, 180.0f);
    m_Swing2Limit.limit = ClampDegrees(m_Swing2Limit.limit, 0.0f, 180.0f);
}

void CharacterJoint::GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    axis = m_Axis;
    // The test is on the squared length, so an axis shorter than about 0.003 counts as missing and
    // x takes its place; a zero axis has no direction to normalise.
    if (Dot(axis, axis) < 1e-5f)
        axis = Vector3f(1.0f, 0.0f, 0.0f);
    normal = m_SwingAxis;
    OrthoNormalizePair(axis, normal);
    Transform& transform = *GetGameObject().GetTransformComponent();
    anchor = transform.TransformPoint(m_Anchor);
    axis = transform.TransformDirection(axis);
    normal = transform.TransformDirection(normal);
    // The axes become the rows of the matrix, and the cross product is a unit vector only because
    // the pair was made orthonormal above. The rotation is stored as a side effect: Create needs
    // it for the drive orientation, so this must have run by then.
    Matrix3x3f basis;
    basis.SetRows(axis, normal, Cross(axis, normal));
    m_ConfigurationSpace = QuaternionFromRotationMatrix(basis) * Conjugate(transform.GetRotation());
}

void CharacterJoint::Create()
{
    if (!GetOwnBody())
        return;
    kit::JointDesc desc;
    ReadBack(desc, kit::kJointD6);
    // All linear axes are locked, so the bodies can only turn against each other at the anchor.
    desc.motions[kit::kD6X] = desc.motions[kit::kD6Y] = desc.motions[kit::kD6Z] = kit::kD6Locked;
    SetTwist(desc, m_LowTwistLimit, m_HighTwistLimit);
    desc.swing1Limit = KitLimit(m_Swing1Limit, true);
    desc.swing2Limit = KitLimit(m_Swing2Limit, true);
    LimitAngularMotions(desc);
    desc.driveAngularVelocity = m_TargetAngularVelocity;
    // The slerp flag is set, yet the twist and swing drives get the same spring, damper and force
    // as the slerp drive.
    desc.d6Flags = kit::kD6SlerpDrive;
    const kit::JointDriveDesc drive{m_DriveMode, m_DriveSpring, m_DriveDamper, m_DriveMaximumForce};
    desc.slerpDrive = desc.twistDrive = desc.swingDrive = drive;
    SetupCommon(desc, 0);
    Commit(desc);
    // Commit can leave no kit joint behind, and the drive orientation is set on the joint itself,
    // not through the description.
    if (!m_KitJoint)
        return;
    m_InitialRotation = NormalizeOrIdentity(GetGameObject().GetTransformComponent()->GetRotation());
    // Carries the inverse of the starting rotation into the joint's configuration space. An object
    // that starts unrotated gives c times its own conjugate, which is the identity for a unit
    // quaternion.
    const Quaternionf& c = m_ConfigurationSpace;
    m_KitJoint->SetDriveOrientation(c * Conjugate(m_InitialRotation) * Conjugate(c));
}

// Updates the frames of a live joint in place, without the full rebuild of Create. With no joint
// there is nothing to do: the axis is already stored in its member for a later Create.
void CharacterJoint::UpdateFrames(int mask)
{
    if (!IsActive() || !m_KitJoint)
        return;
    kit::JointDesc desc;
    ReadBack(desc, kit::kJointD6);
    LimitAngularMotions(desc);
    SetupFrames(desc, mask);
    m_KitJoint->LoadFromDesc(desc);
}

void CharacterJoint::SetEnableCollision(bool enable)
{
    // Tests the kit joint alone, not IsActive. Without one, the flag is just stored in the member.
    if (m_KitJoint)
    {
        kit::JointDesc desc;
        ReadBack(desc, kit::kJointD6);
        LimitAngularMotions(desc);
        SetCollisionFlag(desc, enable);
        m_KitJoint->LoadFromDesc(desc);
    }
    m_EnableCollision = enable;
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    UpdateFrames(1);
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    // Stored before Create, which reads the member and not the argument. On an inactive joint the
    // value simply waits for the next Create; the other limit setters work the same way.
    m_LowTwistLimit = limit;
    if (IsActive())
        Create();
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    m_HighTwistLimit = limit;
    if (IsActive())
        Create();
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    m_Swing1Limit = limit;
    if (IsActive())
        Create();
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    m_Swing2Limit = limit;
    if (IsActive())
        Create();
}

IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint)

void CharacterJoint::RegisterClass()
{
    RegisterClassRecordOf<CharacterJoint>("CharacterJoint", false);
}

// ---------------------------------------------------------------------------

ConfigurableJoint::ConfigurableJoint(MemoryLabel label, int mode) : Joint(label, mode)
{
}

void ConfigurableJoint::Reset()
{
    Super::Reset();
    std::fill(std::begin(m_Motions), std::end(m_Motions), 2);
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = m_AngularYLimit = m_AngularZLimit = SoftJointLimit();
    m_XDrive = m_YDrive = m_ZDrive = m_AngularYZDrive = m_AngularXDrive = m_SlerpDrive = JointDrive();
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    // In degrees like the limits; Create converts it, so 5 reaches the kit as about 0.087 radians.
    m_ProjectionAngle = 5.0f;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_TargetRotation = Quaternionf::identity();
    m_TargetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    m_TargetAngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    m_SecondaryAxis = Vector3f(0.0f, 1.0f, 0.0f);
}

void ConfigurableJoint::GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    axis = m_Axis;
    if (Dot(axis, axis) < 1e-5f)
        axis = Vector3f(1.0f, 0.0f, 0.0f);
    normal = m_SecondaryAxis;
    OrthoNormalizePair(axis, normal);
    Transform& transform = *GetGameObject().GetTransformComponent();
    anchor = transform.TransformPoint(m_Anchor);
    // The flag concerns the two axes only: when set, they are taken as world directions already.
    // The anchor is a local point in both cases and is always transformed.
    if (!m_ConfiguredInWorldSpace)
    {
        axis = transform.TransformDirection(axis);
        normal = transform.TransformDirection(normal);
    }
}

void ConfigurableJoint::Create()
{
    if (!GetOwnBody())
        return;
    kit::JointDesc desc;
    ReadBack(desc, kit::kJointD6);
    for (int i = 0; i < 3; ++i)
        desc.motions[i] = m_Motions[i];
    // The component stores twist, swing 1 and swing 2 at places 3 to 5, and the kit's named
    // indexes map them to its own order. The limits pair up likewise: angular x with twist, y with
    // swing 1, z with swing 2.
    desc.motions[kit::kD6Twist] = m_Motions[3];
    desc.motions[kit::kD6Swing1] = m_Motions[4];
    desc.motions[kit::kD6Swing2] = m_Motions[5];
    desc.linearLimit = KitLimit(m_LinearLimit, false);
    desc.swing1Limit = KitLimit(m_AngularYLimit, true);
    desc.swing2Limit = KitLimit(m_AngularZLimit, true);
    SetTwist(desc, m_LowAngularXLimit, m_HighAngularXLimit);
    desc.xDrive = KitDrive(m_XDrive);
    desc.yDrive = KitDrive(m_YDrive);
    desc.zDrive = KitDrive(m_ZDrive);
    desc.twistDrive = KitDrive(m_AngularXDrive);
    desc.swingDrive = KitDrive(m_AngularYZDrive);
    desc.slerpDrive = KitDrive(m_SlerpDrive);
    desc.projectionMode = m_ProjectionMode;
    desc.projectionDistance = m_ProjectionDistance;
    desc.projectionAngle = m_ProjectionAngle * kDegreesToRadians;
    desc.d6Flags = m_RotationDriveMode != 0 ? uint32_t(kit::kD6SlerpDrive) : 0u;
    desc.drivePosition = m_TargetPosition;
    desc.driveOrientation = m_TargetRotation;
    desc.driveLinearVelocity = m_TargetVelocity;
    desc.driveAngularVelocity = m_TargetAngularVelocity;
    SetupCommon(desc, m_SwapBodies ? 1 : 0);
    // The frames were written for the own body at end 0: with the exchange they move to
    // end 1 (frames read back from the kit joint are already exchanged).
    if (m_SwapBodies && m_FramesWritten)
        SwapEnds(desc);
    // An existing joint is updated in place and kept unless it reports itself broken. A broken one
    // is released before its replacement is made, so the member never drops a joint it still
    // holds.
    if (m_KitJoint)
    {
        m_KitJoint->LoadFromDesc(desc);
        if (m_KitJoint->GetState() != kit::kJointBroken)
            return;
        ReleaseKitJoint();
    }
    kit::Scene* scene = GetPhysicsScene();
    // Without a physics scene the member becomes null, which UpdateFrames checks before it uses
    // the joint.
    m_KitJoint = scene ? scene->CreateJoint(desc) : nullptr;
}

void ConfigurableJoint::UpdateFrames(int mask)
{
    if (!IsActive() || !m_KitJoint)
        return;
    kit::JointDesc desc;
    ReadBack(desc, kit::kJointD6);
    // The frames read back have the ends exchanged, while SetupFrames writes the own body at end
    // 0. The first swap undoes the exchange and the second restores it; leaving out either would
    // put the new axis on the wrong body.
    if (m_SwapBodies)
        SwapEnds(desc);
    SetupFrames(desc, mask);
    if (m_SwapBodies)
        SwapEnds(desc);
    m_KitJoint->LoadFromDesc(desc);
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    UpdateFrames(1);
}

void ConfigurableJoint::SetMotion(int index, int motion)
{
    // Indexes 0 to 2 are the linear axes and 3 to 5 twist, swing 1 and swing 2; any other index is
    // ignored without rebuilding the joint.
    if (index < 0 || index >= 6)
        return;
    m_Motions[index] = motion;
    Apply();
}

// Pushes the stored settings to the kit by running the whole of Create. While inactive it does
// nothing, so members may be changed freely beforehand.
void ConfigurableJoint::Apply()
{
    if (IsActive())
        Create();
}

IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)

void ConfigurableJoint::RegisterClass()
{
    RegisterClassRecordOf<ConfigurableJoint>("ConfigurableJoint", false);
}

void ConfigurableJoint::InitializeClass()
{
}

void ConfigurableJoint::CleanupClass()
{
}
