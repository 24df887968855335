#pragma once
// The wheel collider: a suspension ray down its rigid body's axis with a spring, a damper
// and tire friction, its forces applied to the body each fixed step.
#include "runtime/physics/Collider.h"

class WheelCollider : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 146;

    WheelCollider(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
};
