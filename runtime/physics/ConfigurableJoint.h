/*
 * Declares the settings of two joints and the hooks through which the base Joint puts them into
 * the physics scene. The base calls Create when an active joint is loaded or rebuilt, and its
 * frame code asks GetWorldFrame for the anchor, axis and normal. Transfer hands the settings over
 * between the base's leading and trailing fields. ConfigurableJoint also gives out references to
 * its fields, and writing through one does not by itself touch the live kit joint: Apply has to
 * follow.
 */
#pragma once
// The six-axis joints: the character joint (linear motion locked, a twist about the main
// axis and two swings within soft limits) and the configurable joint (each axis locked,
// limited or free, with drives, targets, projection, a world-space frame and the option
// to exchange the two bodies).
#include "runtime/core/math/Quaternion.h"
#include "runtime/physics/Joint.h"

// A limit that may give: the limit (degrees for an angle), its bounciness and, with a
// spring above 0, a soft end.
struct SoftJointLimit
{
    // The order of these four members matters, because CharacterJoint fills them by position:
    // {-20, 0, 0, 0} is a limit of -20 with no bounce, spring or damper.
    float limit = 0.0f;
    float bounciness = 0.0f;
    float spring = 0.0f;
    float damper = 0.0f;

    static const char* GetTypeString() { return "SoftJointLimit"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit", 0x800);
        transfer.Transfer(bounciness, "bounciness", 0x800);
        transfer.Transfer(spring, "spring", 0x800);
        transfer.Transfer(damper, "damper", 0x800);
    }
};

// A drive of one axis: its mode (1 position, 2 velocity), spring, damper and force limit.
struct JointDrive
{
    // Starts at 0, which is neither of the two modes, so a mode has to be chosen as well as a
    // spring or damper.
    int32_t mode = 0;
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    // The largest finite float, so a new drive has in effect no force limit. Joint.cpp turns an
    // infinite break force into the same value.
    float maximumForce = 3.4028235e38f;

    static const char* GetTypeString() { return "JointDrive"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is stated before the first field, as it describes the layout of the fields
        // that follow.
        transfer.SetVersion(2);
        transfer.Transfer(mode, "mode", 0x800);
        transfer.Transfer(positionSpring, "positionSpring", 0x800);
        transfer.Transfer(positionDamper, "positionDamper", 0x800);
        transfer.Transfer(maximumForce, "maximumForce", 0x800);
    }
};

class CharacterJoint : public Joint
{
public:
    using Super = Joint;
    static constexpr int kClassID = 144;

    CharacterJoint(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    // The joint check, then the twist limits clamped to [-180, 180] and the swings to
    // [0, 180].
    void CheckConsistency() override;
    void SetEnableCollision(bool enable) override;
    // The base's SetupFrames calls this virtually, so the anchor, axis and normal returned here,
    // in world space, become the local frames of both ends.
    void GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void SetSwingAxis(const Vector3f& axis);

    const Vector3f& GetSwingAxis() const { return m_SwingAxis; }
    const SoftJointLimit& GetLowTwistLimit() const { return m_LowTwistLimit; }
    const SoftJointLimit& GetHighTwistLimit() const { return m_HighTwistLimit; }
    const SoftJointLimit& GetSwing1Limit() const { return m_Swing1Limit; }
    const SoftJointLimit& GetSwing2Limit() const { return m_Swing2Limit; }
    // Stored, then the kit joint made again with them.
    void SetLowTwistLimit(const SoftJointLimit& limit);
    void SetHighTwistLimit(const SoftJointLimit& limit);
    void SetSwing1Limit(const SoftJointLimit& limit);
    void SetSwing2Limit(const SoftJointLimit& limit);
    const Quaternionf& GetInitialRotation() const { return m_InitialRotation; }
    const Quaternionf& GetConfigurationSpace() const { return m_ConfigurationSpace; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The base's fields are split around the ones below: TransferBase comes first and
        // TransferTail last, so a new field of this class belongs between the two calls.
        TransferBase(transfer);
        transfer.Transfer(m_SwingAxis, "m_SwingAxis", kMetaVector);
        transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
        transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
        transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
        transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
        TransferTail(transfer);
    }

    static void RegisterClass();

protected:
    // Must cope with a kit joint that already exists: the base calls it after loading and again
    // from setters such as SetBreakForce and SetConnectedBody while the object is active.
    void Create() override;
    // Bit 1 of the mask asks for the axes and bit 2 for the anchors: SetAxis passes 1, SetAnchor 2
    // and SetAutoConfigureConnectedAnchor 3.
    void UpdateFrames(int mask) override;

private:
    // This field and the three after it, like the drive values further down, are not given to
    // Transfer, so loading a joint does not restore them.
    uint8_t m_DriveMode = 0;
    Quaternionf m_InitialRotation = Quaternionf::identity();
    Vector3f m_TargetAngularVelocity{0.0f, 0.0f, 0.0f};
    Quaternionf m_ConfigurationSpace = Quaternionf::identity();
    // Perpendicular to the main axis (1, 0, 0) that Joint::Reset sets, so the default pair already
    // spans a valid frame.
    Vector3f m_SwingAxis{0.0f, 1.0f, 0.0f};
    float m_DriveSpring = 50.0f;
    float m_DriveDamper = 5.0f;
    float m_DriveMaximumForce = 20.0f;
    // Degrees. With the high limit of 70 the default twist range is 90 degrees wide and lopsided
    // about the rest pose. The springs are 0, so neither end is soft.
    SoftJointLimit m_LowTwistLimit{-20.0f, 0.0f, 0.0f, 0.0f};
    SoftJointLimit m_HighTwistLimit{70.0f, 0.0f, 0.0f, 0.0f};
    // By default one swing may reach 40 degrees, while the other has a limit of 0 and so no range.
    SoftJointLimit m_Swing1Limit{40.0f, 0.0f, 0.0f, 0.0f};
    SoftJointLimit m_Swing2Limit{0.0f, 0.0f, 0.0f, 0.0f};
};

class ConfigurableJoint : public Joint
{
public:
    using Super = Joint;
    static constexpr int kClassID = 153;
    static constexpr uint32_t kMetaQuaternion = 0x200000;

    ConfigurableJoint(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    // The kind must match the live kit joint: the base reads the joint's present settings back
    // only when the types agree, and otherwise would load a default description into it.
    void SetEnableCollision(bool enable) override { SetEnableCollisionOfKind(kit::kJointD6, enable); }
    void GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void SetSecondaryAxis(const Vector3f& axis);

    // The motions: 0 locked, 1 limited, 2 free; x, y, z, then angular x, y, z.
    int GetMotion(int index) const { return m_Motions[index]; }
    // The index runs from 0 to 5, and GetMotion uses it on the array directly without a check.
    // Index 4, for example, is the angular y motion.
    void SetMotion(int index, int motion);
    // These accessors return the fields themselves, so several can be changed in a row and then
    // passed on with one Apply.
    SoftJointLimit& LinearLimit() { return m_LinearLimit; }
    SoftJointLimit& LowAngularXLimit() { return m_LowAngularXLimit; }
    SoftJointLimit& HighAngularXLimit() { return m_HighAngularXLimit; }
    SoftJointLimit& AngularYLimit() { return m_AngularYLimit; }
    SoftJointLimit& AngularZLimit() { return m_AngularZLimit; }
    JointDrive& XDrive() { return m_XDrive; }
    JointDrive& YDrive() { return m_YDrive; }
    JointDrive& ZDrive() { return m_ZDrive; }
    JointDrive& AngularXDrive() { return m_AngularXDrive; }
    JointDrive& AngularYZDrive() { return m_AngularYZDrive; }
    JointDrive& SlerpDrive() { return m_SlerpDrive; }
    Vector3f& TargetPosition() { return m_TargetPosition; }
    Quaternionf& TargetRotation() { return m_TargetRotation; }
    Vector3f& TargetVelocity() { return m_TargetVelocity; }
    Vector3f& TargetAngularVelocity() { return m_TargetAngularVelocity; }
    int& ProjectionMode() { return m_ProjectionMode; }
    float& ProjectionDistance() { return m_ProjectionDistance; }
    float& ProjectionAngle() { return m_ProjectionAngle; }
    int& RotationDriveMode() { return m_RotationDriveMode; }
    bool GetConfiguredInWorldSpace() const { return m_ConfiguredInWorldSpace; }
    // Stores the flag alone. A live joint keeps the frames it has until they are set up again.
    void SetConfiguredInWorldSpace(bool on) { m_ConfiguredInWorldSpace = on; }
    bool GetSwapBodies() const { return m_SwapBodies; }
    void SetSwapBodies(bool on) { m_SwapBodies = on; }
    // The changed fields into the kit joint (made again when active).
    void Apply();

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis", kMetaVector);
        // The motions are one array in memory but six separately named fields here, so the index
        // order x, y, z, angular x, y, z has to stay in step with the names.
        transfer.Transfer(m_Motions[0], "m_XMotion");
        transfer.Transfer(m_Motions[1], "m_YMotion");
        transfer.Transfer(m_Motions[2], "m_ZMotion");
        transfer.Transfer(m_Motions[3], "m_AngularXMotion");
        transfer.Transfer(m_Motions[4], "m_AngularYMotion");
        transfer.Transfer(m_Motions[5], "m_AngularZMotion");
        transfer.Transfer(m_LinearLimit, "m_LinearLimit");
        transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
        transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
        transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
        transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
        transfer.Transfer(m_TargetPosition, "m_TargetPosition", kMetaVector);
        transfer.Transfer(m_TargetVelocity, "m_TargetVelocity", kMetaVector);
        transfer.Transfer(m_XDrive, "m_XDrive");
        transfer.Transfer(m_YDrive, "m_YDrive");
        transfer.Transfer(m_ZDrive, "m_ZDrive");
        transfer.Transfer(m_TargetRotation, "m_TargetRotation", kMetaQuaternion);
        transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity", kMetaVector);
        transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
        transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
        transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
        transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
        transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
        transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
        transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
        transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
        transfer.Transfer(m_SwapBodies, "m_SwapBodies");
        // The two bools just above take a byte each; this brings the position back to an aligned
        // one before the base's tail. Without it the tail's fields would be read from the wrong
        // place in existing data.
        transfer.Align();
        TransferTail(transfer);
    }

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();

protected:
    void Create() override;
    // The frames of the ends, exchanged like the bodies when they are.
    void UpdateFrames(int mask) override;

private:
    // All six start free, so a new joint holds nothing back until some motion is locked or
    // limited.
    int32_t m_Motions[6] = {2, 2, 2, 2, 2, 2};
    SoftJointLimit m_LinearLimit;
    // Only the angular x axis has separate low and high ends; y and z have a single limit each.
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    JointDrive m_XDrive, m_YDrive, m_ZDrive;
    // Angular y and z share one drive, unlike the linear axes, which have one each.
    JointDrive m_AngularYZDrive, m_AngularXDrive, m_SlerpDrive;
    int32_t m_ProjectionMode = 0;
    float m_ProjectionDistance = 0.1f;
    float m_ProjectionAngle = 5.0f;
    int32_t m_RotationDriveMode = 0;
    bool m_ConfiguredInWorldSpace = false;
    // The base's SetupFrames writes the own body's frame at index 0 whatever this says, so the
    // frames must be exchanged whenever the actors are, or each body would get the other's anchor.
    bool m_SwapBodies = false;
    Vector3f m_TargetPosition{0.0f, 0.0f, 0.0f};
    // Identity rather than zeros, since a quaternion of four zeros is no rotation.
    Quaternionf m_TargetRotation = Quaternionf::identity();
    Vector3f m_TargetVelocity{0.0f, 0.0f, 0.0f};
    Vector3f m_TargetAngularVelocity{0.0f, 0.0f, 0.0f};
    Vector3f m_SecondaryAxis{0.0f, 1.0f, 0.0f};
};
