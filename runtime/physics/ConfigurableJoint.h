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

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static void RegisterClass();
};

class ConfigurableJoint : public Joint
{
public:
    using Super = Joint;
    static constexpr int kClassID = 153;

    ConfigurableJoint(MemoryLabel label, int mode);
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
