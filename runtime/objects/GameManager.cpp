/*
 * Registers class records for EditorExtension and the manager classes, names managers after their
 * class, and clears a dying manager from the slots.
 */
#include "runtime/objects/GameManager.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"

void EditorExtension::RegisterClass()
{
    RegisterClassRecordOf<EditorExtension>("EditorExtension", false);
}

GameManager::~GameManager()
{
    // Otherwise a slot would keep pointing at the destroyed manager.
    ClearManagerSlotsHolding(this);
}

void GameManager::RegisterClass()
{
    RegisterClassRecordOf<GameManager>("GameManager", true);
}

void LevelGameManager::RegisterClass()
{
    RegisterClassRecordOf<LevelGameManager>("LevelGameManager", true);
}

void GlobalGameManager::RegisterClass()
{
    RegisterClassRecordOf<GlobalGameManager>("GlobalGameManager", true);
}

const char* LevelGameManager::GetName() const
{
    // GetClassID is virtual, so a derived manager overriding it reports its own class name.
    return ClassIDToName(GetClassID()).c_str();
}

const char* GlobalGameManager::GetName() const
{
    return ClassIDToName(GetClassID()).c_str();
}
