#pragma once
// Cloth: the behaviour base of a simulated cloth mesh (its welded simulation mesh and
// parameters), the interactive cloth in the physics scene and the skinned cloth that
// follows its skinned renderer.
#include "runtime/player/Behaviour.h"

class Cloth : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 183;

    Cloth(MemoryLabel label, int mode);
    ~Cloth() override;
    int GetClassID() const override { return kClassID; }
    void EnterActiveState() override {}
    void LeaveActiveState() override {}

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

class InteractiveCloth : public Cloth
{
public:
    using Super = Cloth;
    static constexpr int kClassID = 160;

    InteractiveCloth(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static void RegisterClass();
};

class SkinnedCloth : public Cloth
{
public:
    using Super = Cloth;
    static constexpr int kClassID = 163;

    SkinnedCloth(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static void RegisterClass();
};
