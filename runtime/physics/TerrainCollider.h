#pragma once
// The terrain collider: one heightfield shape built on the heightfield of its terrain
// data's heightmap, reached through the terrain module's interface.
#include "runtime/physics/Collider.h"

class TerrainCollider : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 154;

    TerrainCollider(MemoryLabel label, int mode);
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
