#pragma once
// The wheel collider: a suspension ray down its rigid body's axis with a spring, a damper
// and tire friction, its forces applied to the body each fixed step. It only works on a
// rigid body (its own game object's or one up the hierarchy).
#include "runtime/physics/Collider.h"
#include "runtime/physics/Joint.h"

// A tire force curve over the slip: rising to the extremum, falling to the asymptote,
// scaled by the stiffness factor; the force it gives is its value times the wheel's load.
struct WheelFrictionCurve
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;

    friend bool operator==(const WheelFrictionCurve&, const WheelFrictionCurve&) = default;

    static const char* GetTypeString() { return "WheelFrictionCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(extremumSlip, "extremumSlip", 0x800);
        transfer.Transfer(extremumValue, "extremumValue", 0x800);
        transfer.Transfer(asymptoteSlip, "asymptoteSlip", 0x800);
        transfer.Transfer(asymptoteValue, "asymptoteValue", 0x800);
        transfer.Transfer(stiffnessFactor, "stiffnessFactor", 0x800);
    }
};

class WheelCollider : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 146;
    static constexpr uint32_t kMetaVector = 0x200000;
    // The kit material without friction: the tire curves give the wheel's friction.
    static constexpr uint16_t kFrictionlessMaterial = 2;

    WheelCollider(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;
    void Reset() override;
    // Centre and radius from the visible geometry's local bounds (radius its half-height,
    // suspension a tenth of it), and both curves reset.
    void ResetWithContext() override;
    bool SupportsMaterial() const override { return false; }
    void TransformChanged(uint32_t mask) override;

    const Vector3f& GetCenter() const { return m_Center; }
    float GetRadius() const { return m_Radius; }
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    const JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    const WheelFrictionCurve& GetForwardFriction() const { return m_ForwardFriction; }
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_SidewaysFriction; }
    float GetMass() const { return m_Mass; }
    void SetCenter(const Vector3f& center);
    void SetRadius(float radius);
    void SetSuspensionDistance(float distance);
    void SetSuspensionSpring(const JointSpring& spring);
    void SetForwardFriction(const WheelFrictionCurve& curve);
    void SetSidewaysFriction(const WheelFrictionCurve& curve);
    // Stored as at least 1e-5.
    void SetMass(float mass);
    // |radius x lossy scale y| and |suspension x lossy scale y|, at least 1e-5.
    float GetScaledRadius() const;
    float GetScaledSuspensionDistance() const;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Component::Transfer(transfer);
        transfer.Transfer(m_Center, "m_Center", kMetaVector);
        transfer.Transfer(m_Radius, "m_Radius", 0x800);
        transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", 0x800);
        transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring", 0x800);
        transfer.Transfer(m_Mass, "m_Mass", 0x800);
        transfer.Transfer(m_ForwardFriction, "m_ForwardFriction");
        transfer.Transfer(m_SidewaysFriction, "m_SidewaysFriction");
        transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
        transfer.Align();
    }

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();

protected:
    void Create(Rigidbody* ignoredBody) override;
    void ScaleChanged() override;
    bool GetRelativePose(kit::Pose& pose) override;
    kit::Pose GetWorldPose() override;
    void UpdateShapePose() override;

private:
    void WakeActor();

    Vector3f m_Center{0.0f, 0.0f, 0.0f};
    JointSpring m_SuspensionSpring{1.0f, 0.0f, 0.0f};
    WheelFrictionCurve m_ForwardFriction;
    WheelFrictionCurve m_SidewaysFriction;
    float m_Radius = 1.0f;
    float m_SuspensionDistance = 0.1f;
    float m_Mass = 1.0f;
};
