#pragma once
// The asset layer's place in the player: its classes (bundles, preload data, quality
// settings), the preload queue stepped by the player loop every frame, stopped when
// the player quits and destroyed at shutdown.
#include "runtime/objects/NamedObject.h"
#include "runtime/serialize/PPtr.h"

#include <vector>

// A level's list of the assets it needs, in load order (path id 1 of its shared assets).
class PreloadData : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 150;

    PreloadData(MemoryLabel label, int mode) : NamedObject(label, mode) {}
    bool ClassTraitQuery() const override { return true; }
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Assets, "m_Assets");
    }
    static void RegisterClass();

    std::vector<PPtr<Object>> m_Assets;
};

// Enters the layer's classes with the class registry (runs inside the player's class
// registration).
void RegisterAssetClasses();

// At start-up, before the engine starts: the classes, the loop's preload service and
// the quit and shutdown steps of the queue.
void InstallAssetLoading();
