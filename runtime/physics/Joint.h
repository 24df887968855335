#pragma once
// Joints: the component base that ties its game object's rigid body to another body or to
// the world through one kit joint, and the simple joints (fixed, hinge, spring). The
// settings live in the component and are mirrored into the kit joint, which exists only
// while the game object is active; a joint past its break force or torque breaks in the
// step and is destroyed after its "OnJointBreak".
#include "runtime/core/math/Vector.h"
#include "runtime/objects/Component.h"
#include "runtime/physics/kit/PhysicsKit.h"
#include "runtime/serialize/PPtr.h"

#include <limits>

class Rigidbody;
class Transform;

// A spring towards a target: for a hinge the target is an angle in degrees.
struct JointSpring
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;

    static const char* GetTypeString() { return "JointSpring"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring", 0x800);
        transfer.Transfer(damper, "damper", 0x800);
        transfer.Transfer(targetPosition, "targetPosition", 0x800);
    }
};

// Rotation limits in degrees; the hardness of each end is not serialized.
struct JointLimits
{
    float min = 0.0f;
    float minBounce = 0.0f;
    float minHardness = 0.0f;
    float max = 0.0f;
    float maxBounce = 0.0f;
    float maxHardness = 0.0f;

    static const char* GetTypeString() { return "JointLimits"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min", 0x800);
        transfer.Transfer(max, "max", 0x800);
        transfer.Transfer(minBounce, "minBounce", 0x800);
        transfer.Transfer(maxBounce, "maxBounce", 0x800);
    }
};

// A motor towards a target speed in degrees per second.
struct JointMotor
{
    float targetVelocity = 0.0f;
    float force = 0.0f;
    int32_t freeSpin = 0;

    static const char* GetTypeString() { return "JointMotor"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity", 0x800);
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin", 0x100);
    }
};

class Joint : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 57;
    static constexpr uint32_t kMetaVector = 0x200000;

    Joint(MemoryLabel label, int mode);
    ~Joint() override;
    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int mode) override;

    kit::Joint* GetKitJoint() const { return m_KitJoint; }
    // The kit joint broke: the kit releases it.
    void ForgetBrokenKitJoint() { m_KitJoint = nullptr; }

    const Vector3f& GetAxis() const { return m_Axis; }
    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool on);
    bool GetEnableCollision() const { return m_EnableCollision; }
    virtual void SetEnableCollision(bool enable);
    float GetBreakForce() const { return m_BreakForce; }
    float GetBreakTorque() const { return m_BreakTorque; }
    // Stored, then the kit joint made again with them.
    void SetBreakForce(float force);
    void SetBreakTorque(float torque);
    const PPtr<Rigidbody>& GetConnectedBody() const { return m_ConnectedBody; }
    // Stores a different body, then makes the kit joint again when active (a kit joint
    // between the same bodies is updated in place).
    void SetConnectedBody(PPtr<Rigidbody> body);
    // The own end's frame in world space.
    virtual void GetWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal);
    // The connected end's world anchor; with auto-configuration the connected anchor is
    // rewritten from the own anchor first.
    Vector3f GetConnectedAnchorWorld();

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static void RegisterClass();

protected:
    // Makes or updates the kit joint from the settings.
    virtual void Create() = 0;
    // The kit joint's frames from the current anchors (mask 2) and axes (mask 1).
    virtual void UpdateFrames(int mask) = 0;
    // A fresh descriptor of the kind, with the active kit joint's settings read back.
    void ReadBack(kit::JointDesc& desc, kit::JointType type) const;
    // Break limits, user data, collision flag and both bodies; frames when new.
    void SetupCommon(kit::JointDesc& desc, int ownIndex);
    void SetupFrames(kit::JointDesc& desc, int mask);
    // The descriptor into the kit joint, or a new kit joint from it.
    void Commit(const kit::JointDesc& desc);
    void ReleaseKitJoint();
    Rigidbody* GetOwnBody() const;
    Rigidbody* GetConnectedBodyPtr() const;
    bool IsActive() const;
    // Frames, read back and loaded into an existing kit joint of the kind.
    void UpdateFramesOfKind(kit::JointType type, int mask);
    void SetEnableCollisionOfKind(kit::JointType type, bool enable);

    template <class TransferFunction>
    void TransferBase(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", 0x800);
        transfer.Transfer(m_Anchor, "m_Anchor", 0x800 | kMetaVector);
        transfer.Transfer(m_Axis, "m_Axis", 0x800 | kMetaVector);
        transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", 0x800);
        transfer.Align();
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", 0x800 | kMetaVector);
    }
    template <class TransferFunction>
    void TransferTail(TransferFunction& transfer)
    {
        transfer.Transfer(m_BreakForce, "m_BreakForce");
        transfer.Transfer(m_BreakTorque, "m_BreakTorque");
        transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    }

    kit::Joint* m_KitJoint = nullptr;
    // Whether the last SetupCommon wrote the frames (a new kit joint's).
    bool m_FramesWritten = false;
    bool m_AutoConfigureConnectedAnchor = true;
    Vector3f m_Anchor{0.0f, 0.0f, 0.0f};
    Vector3f m_ConnectedAnchor{0.0f, 0.0f, 0.0f};
    Vector3f m_Axis{1.0f, 0.0f, 0.0f};
    bool m_FramesInitialized = false;
    float m_BreakForce = std::numeric_limits<float>::infinity();
    float m_BreakTorque = std::numeric_limits<float>::infinity();
    bool m_EnableCollision = false;
    PPtr<Rigidbody> m_ConnectedBody;
};

// All relative motion locked.
class FixedJoint : public Joint
{
public:
    using Super = Joint;
    static constexpr int kClassID = 138;

    FixedJoint(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void SetEnableCollision(bool enable) override { SetEnableCollisionOfKind(kit::kJointD6, enable); }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Component::Transfer(transfer);
        transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", 0x800);
        TransferTail(transfer);
    }

    static void RegisterClass();

protected:
    void Create() override;
    void UpdateFrames(int mask) override { UpdateFramesOfKind(kit::kJointD6, mask); }
};

// Rotation about the axis, with limits, a motor and a spring.
class HingeJoint : public Joint
{
public:
    using Super = Joint;
    static constexpr int kClassID = 59;

    HingeJoint(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void SetEnableCollision(bool enable) override { SetEnableCollisionOfKind(kit::kJointRevolute, enable); }

    const JointLimits& GetLimits() const { return m_Limits; }
    void SetLimits(const JointLimits& limits);
    const JointSpring& GetSpring() const { return m_Spring; }
    void SetSpring(const JointSpring& spring);
    const JointMotor& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor& motor);
    void SetUseLimits(bool use);
    void SetUseMotor(bool use);
    void SetUseSpring(bool use);
    // The settings as the kit receives them (limits clamped to ±360 degrees, in radians).
    void FillDesc(kit::JointDesc& desc);

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(m_UseSpring, "m_UseSpring");
        transfer.Align();
        transfer.Transfer(m_Spring, "m_Spring");
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
        transfer.Transfer(m_UseLimits, "m_UseLimits");
        transfer.Align();
        transfer.Transfer(m_Limits, "m_Limits");
        TransferTail(transfer);
    }

    static void RegisterClass();

protected:
    void Create() override;
    void UpdateFrames(int mask) override { UpdateFramesOfKind(kit::kJointRevolute, mask); }

private:
    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits = false;
    bool m_UseMotor = false;
    bool m_UseSpring = false;
};

// A range of distances between the anchors, held by a spring.
class SpringJoint : public Joint
{
public:
    using Super = Joint;
    static constexpr int kClassID = 145;

    SpringJoint(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void SetEnableCollision(bool enable) override { SetEnableCollisionOfKind(kit::kJointDistance, enable); }

    float GetSpring() const { return m_Spring; }
    float GetDamper() const { return m_Damper; }
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetSpring(float spring);
    void SetDamper(float damper);
    void SetMinDistance(float distance) { m_MinDistance = distance; }
    void SetMaxDistance(float distance);

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Component::Transfer(transfer);
        transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", 0x800);
        transfer.Transfer(m_Anchor, "m_Anchor", 0x800 | kMetaVector);
        transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", 0x800);
        transfer.Align();
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", 0x800 | kMetaVector);
        transfer.Transfer(m_Spring, "m_Spring", 0x800);
        transfer.Transfer(m_Damper, "m_Damper", 0x800);
        transfer.Transfer(m_MinDistance, "m_MinDistance", 0x800);
        transfer.Transfer(m_MaxDistance, "m_MaxDistance", 0x800);
        TransferTail(transfer);
    }

    static void RegisterClass();

protected:
    void Create() override;
    void UpdateFrames(int mask) override { UpdateFramesOfKind(kit::kJointDistance, mask); }

private:
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.5f;
    float m_Spring = 2.0f;
    float m_Damper = 0.2f;
};
