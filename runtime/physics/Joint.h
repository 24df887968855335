#pragma once
// Joints: the component base that ties its game object's rigid body to another body or to
// the world through one kit joint, and the simple joints (fixed, hinge, spring).
#include "runtime/objects/Component.h"

class Joint : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 57;

    Joint(MemoryLabel label, int mode);
    ~Joint() override;
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static void RegisterClass();
};

class FixedJoint : public Joint
{
public:
    using Super = Joint;
    static constexpr int kClassID = 138;

    FixedJoint(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static void RegisterClass();
};

class HingeJoint : public Joint
{
public:
    using Super = Joint;
    static constexpr int kClassID = 59;

    HingeJoint(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static void RegisterClass();
};

class SpringJoint : public Joint
{
public:
    using Super = Joint;
    static constexpr int kClassID = 145;

    SpringJoint(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static void RegisterClass();
};
