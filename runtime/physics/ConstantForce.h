#pragma once
// A behaviour that pushes its game object's rigid body with four constant vectors every
// fixed step: a world force, a force in the body's frame, a world torque and a torque in
// the body's frame.
#include "runtime/core/math/Vector.h"
#include "runtime/player/Behaviour.h"

class ConstantForce : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 75;

    ConstantForce(MemoryLabel label, int mode);
    ~ConstantForce() override;
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void FixedUpdate() override;
    void EnterActiveState() override;
    void LeaveActiveState() override;

    void SetForce(const Vector3f& v) { m_Force = v; }
    void SetRelativeForce(const Vector3f& v) { m_RelativeForce = v; }
    void SetTorque(const Vector3f& v) { m_Torque = v; }
    void SetRelativeTorque(const Vector3f& v) { m_RelativeTorque = v; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(1);
        transfer.Transfer(m_Force, "m_Force");
        transfer.Transfer(m_RelativeForce, "m_RelativeForce");
        transfer.Transfer(m_Torque, "m_Torque");
        transfer.Transfer(m_RelativeTorque, "m_RelativeTorque");
    }

    static void RegisterClass();

private:
    Vector3f m_Force{0.0f, 0.0f, 0.0f};
    Vector3f m_RelativeForce{0.0f, 0.0f, 0.0f};
    Vector3f m_Torque{0.0f, 0.0f, 0.0f};
    Vector3f m_RelativeTorque{0.0f, 0.0f, 0.0f};
};
