#pragma once
// The global manager (slot 6) that keeps shaders referenced whether or not a scene uses
// them. Its class callbacks create and destroy the camera registry.
#include "runtime/objects/GameManager.h"
#include "runtime/objects/LabelAllocator.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/shaders/Shader.h"

#include <vector>


class GraphicsSettings : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 30;

    GraphicsSettings(MemoryLabel label, int mode) : GlobalGameManager(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // Leaves the list as it is.
    void Reset() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    // The global-manager part, then a count and one reference per shader.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    }

    static void RegisterClass();

    std::vector<PPtr<Shader>, LabelAllocator<PPtr<Shader>, kMemRenderer>> m_AlwaysIncludedShaders;
};

// The manager in slot 6, or null.
GraphicsSettings* GetGraphicsSettings();
