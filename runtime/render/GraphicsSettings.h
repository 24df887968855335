#pragma once
// The global manager (slot 6) that keeps shaders referenced whether or not a scene uses
// them. Its class callbacks create and destroy the camera registry.
#include "runtime/objects/GameManager.h"
#include "runtime/serialize/PPtr.h"

#include <vector>

class Shader;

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
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();

    std::vector<PPtr<Shader>> m_AlwaysIncludedShaders;
};

// The manager in slot 6, or null.
GraphicsSettings* GetGraphicsSettings();
