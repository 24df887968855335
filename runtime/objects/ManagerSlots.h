#pragma once
// The table of manager slots: the current manager of each kind, reached by slot
// number. Slots 0-16 hold project-wide managers (GlobalGameManager), 17-21 the
// managers of the loaded scene (LevelGameManager).
#include <cstdint>

class Object;

enum ManagerSlot
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot = 1,
    kTagManagerSlot = 2,
    kAudioManagerSlot = 3,
    kScriptMapperSlot = 4,
    kScriptManagerSlot = 5,
    kGraphicsSettingsSlot = 6,
    kTimeManagerSlot = 7,
    kDelayedCallManagerSlot = 8,
    kPhysicsManagerSlot = 9,
    kBuildSettingsSlot = 10,
    kQualitySettingsSlot = 11,
    kResourceManagerSlot = 12,
    kNetworkManagerSlot = 13,
    kMasterServerInterfaceSlot = 14,
    kNavMeshLayersSlot = 15,
    kPhysics2DSettingsSlot = 16,
    kSceneSettingsSlot = 17,
    kRenderSettingsSlot = 18,
    kHaloManagerSlot = 19,
    kLightmapSettingsSlot = 20,
    kNavMeshSettingsSlot = 21,

    kManagerSlotCount = 22,
    kGlobalManagerSlotCount = 17, // slots 0-16
};

// The 22 manager pointers followed by the class id each slot expects (-1: slot not in use).
struct ManagerSlotTable
{
    Object* managers[kManagerSlotCount];
    int32_t classIDs[kManagerSlotCount];
};

// The object held in the slot, or null; callers pass slot numbers 0..21.
Object* GetManagerInSlot(int slot);
void SetManagerInSlot(int slot, Object* manager);
bool IsManagerSlotFilled(int slot);
ManagerSlotTable& GetManagerSlotTable();
// The class name each slot expects ("PlayerSettings", "InputManager", ...).
const char* GetManagerSlotClassName(int slot);
// Looks every slot's class name up in the class registry; an unregistered name gives -1.
void InitManagerSlotClassIDs();
// Empties every slot that holds the object (the managers' destructor calls it).
void ClearManagerSlotsHolding(const Object* manager);
