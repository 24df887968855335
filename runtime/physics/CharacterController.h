#pragma once
// The character controller: a capsule collider that scripts move with collide-and-slide
// instead of simulating it.
#include "runtime/physics/Collider.h"

class CharacterController : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 143;

    CharacterController(MemoryLabel label, int mode);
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
