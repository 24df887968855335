#pragma once
// The six-axis joints: the character joint (a twist axis and two swing limits) and the
// configurable joint (each axis locked, limited or free, with drives).
#include "runtime/physics/Joint.h"

class CharacterJoint : public Joint
{
public:
    using Super = Joint;
    static constexpr int kClassID = 144;

    CharacterJoint(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void SetEnableCollision(bool enable) override { SetEnableCollisionOfKind(kit::kJointD6, enable); }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static void RegisterClass();

protected:
    // The six-axis settings come with their own issue: until then the joint holds nothing.
    void Create() override {}
    void UpdateFrames(int mask) override { UpdateFramesOfKind(kit::kJointD6, mask); }
};

class ConfigurableJoint : public Joint
{
public:
    using Super = Joint;
    static constexpr int kClassID = 153;

    ConfigurableJoint(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void SetEnableCollision(bool enable) override { SetEnableCollisionOfKind(kit::kJointD6, enable); }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();

protected:
    void Create() override {}
    void UpdateFrames(int mask) override { UpdateFramesOfKind(kit::kJointD6, mask); }
};
