/*
 * Fills the navigation area table with defaults, answers cost lookups and builds the names under
 * which the entries are serialized. The accessor at the end fetches the table from its manager
 * slot on each call.
 */
#include "runtime/navigation/NavMeshLayers.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstdio>

NavMeshLayers::NavMeshLayers(MemoryLabel label, int mode) : GlobalGameManager(label, mode)
{
}

void NavMeshLayers::Reset()
{
    Super::Reset();
    m_Layers[0].name = "Default";
    m_Layers[0].cost = 1.0f;
    m_Layers[0].editType = 2;
    m_Layers[1].name = "Not Walkable";
    m_Layers[1].cost = 1.0f;
    m_Layers[1].editType = 0;
    m_Layers[2].name = "Jump";
    m_Layers[2].cost = 2.0f;
    m_Layers[2].editType = 2;
    for (int i = 3; i < kLayerCount; ++i)
    {
        m_Layers[i].cost = 1.0f;
        // The value 3 has both bits the entry's transfer tests, so name and cost go without the
        // 0x10 flag; 2 does so for the cost alone, 0 for neither.
        m_Layers[i].editType = 3;
    }
}

float NavMeshLayers::GetLayerCost(unsigned index) const
{
    // A negative int converts to a huge unsigned value, so one test covers both ends.
    if (index >= unsigned(kLayerCount))
    {
        ErrorString("Index out of bounds");
        return 0.0f;
    }
    return m_Layers[index].cost;
}

const char* NavMeshLayers::LayerFieldName(int index)
{
    static char names[kLayerCount][24];
    // Built once, on the first call, in static storage, so returned pointers stay valid; the index
    // must be 0 to 31.
    static const bool made = [] {
        for (int i = 0; i < kLayerCount; ++i)
        {
            if (i < 3)
                std::snprintf(names[i], sizeof names[i], "Built-in Layer %d", i);
            else
                std::snprintf(names[i], sizeof names[i], "User Layer %d", i - 3);
        }
        return true;
    }();
    (void)made;
    return names[index];
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshLayers)

void NavMeshLayers::RegisterClass()
{
    EnsureClassRegistered(kClassGlobalGameManager);
    RegisterClassRecordOf<NavMeshLayers>("NavMeshLayers", false);
}

NavMeshLayers* GetNavMeshLayers()
{
    return static_cast<NavMeshLayers*>(GetManagerInSlot(kNavMeshLayersSlot));
}
