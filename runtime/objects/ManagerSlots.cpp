#include "runtime/objects/ManagerSlots.h"

#include "runtime/objects/Object.h"

namespace
{
ManagerSlotTable g_ManagerSlots = {{}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}};

constexpr const char* kManagerSlotClassNames[kManagerSlotCount] = {
    "PlayerSettings",   "InputManager",    "TagManager",      "AudioManager",       "ScriptMapper",
    "RiziManager",      "GraphicsSettings", "TimeManager",    "DelayedCallManager", "PhysicsManager",
    "BuildSettings",    "QualitySettings", "ResourceManager", "NetworkManager",     "MasterServerInterface",
    "NavMeshLayers",    "Physics2DSettings", "SceneSettings", "RenderSettings",     "HaloManager",
    "LightmapSettings", "NavMeshSettings",
};
}

Object* GetManagerInSlot(int slot)
{
    return g_ManagerSlots.managers[slot];
}

void SetManagerInSlot(int slot, Object* manager)
{
    g_ManagerSlots.managers[slot] = manager;
    // The script manager answers which engine class a script class stands for.
    Object::ChangeClassAnswers();
}

bool IsManagerSlotFilled(int slot)
{
    return g_ManagerSlots.managers[slot] != nullptr;
}

ManagerSlotTable& GetManagerSlotTable()
{
    return g_ManagerSlots;
}

const char* GetManagerSlotClassName(int slot)
{
    return kManagerSlotClassNames[slot];
}

void InitManagerSlotClassIDs()
{
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        g_ManagerSlots.classIDs[slot] = -1;
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        g_ManagerSlots.classIDs[slot] = Object::CStringToClassID(kManagerSlotClassNames[slot]);
}

void ClearManagerSlotsHolding(const Object* manager)
{
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        if (g_ManagerSlots.managers[slot] == manager)
        {
            g_ManagerSlots.managers[slot] = nullptr;
            Object::ChangeClassAnswers();
        }
}
