#pragma once
// The project's table of the 32 navigation areas (manager slot 15): each area's name,
// traversal cost factor and edit type, loaded from the project settings.
#include "runtime/objects/GameManager.h"

#include <cstdint>
#include <string>

struct NavMeshLayerData
{
    std::string name;
    float cost = 0.0f;
    int32_t editType = 0;

    static const char* GetTypeString() { return "NavMeshLayerData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The edit type says which fields an editor may change; the run time only marks them.
        transfer.Transfer(name, "name", (editType & 1) ? 0u : 0x10u);
        transfer.Transfer(cost, "cost", (editType & 2) ? 0u : 0x10u);
        transfer.Transfer(editType, "editType", 0x11u);
    }
};

class NavMeshLayers : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 126;
    static constexpr int kLayerCount = 32;

    NavMeshLayers(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void Reset() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        for (int i = 0; i < kLayerCount; ++i)
            transfer.Transfer(m_Layers[i], LayerFieldName(i));
    }

    // The cost of an area; any other index logs "Index out of bounds" and gives 0.
    float GetLayerCost(unsigned index) const;
    const NavMeshLayerData& GetLayer(int index) const { return m_Layers[index]; }
    NavMeshLayerData& GetLayer(int index) { return m_Layers[index]; }

    // "Built-in Layer 0".."Built-in Layer 2", then "User Layer 0".."User Layer 28".
    static const char* LayerFieldName(int index);
    static void RegisterClass();

private:
    NavMeshLayerData m_Layers[kLayerCount];
};

NavMeshLayers* GetNavMeshLayers();
