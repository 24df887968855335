#pragma once
// What the level-loading fuzz targets need around each load: the live objects, the
// managers put back, and everything a level made destroyed again.
#include "runtime/objects/GlobalManagers.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/serialize/PostLoadQueue.h"

#include <set>
#include <vector>

namespace vanta::fuzz
{
inline std::set<InstanceID> LiveObjectIDs()
{
    std::vector<InstanceID> ids;
    Object::FindObjectIDsOfClass(kClassObject, &ids, 0);
    return {ids.begin(), ids.end()};
}

// A level load replaces the level managers; those made anew are not left-overs.
inline std::set<InstanceID> LiveObjectIDsBesideLevelManagers()
{
    std::set<InstanceID> ids = LiveObjectIDs();
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        if (Object* manager = GetManagerInSlot(slot);
            manager && Object::IsDerivedFrom(manager->GetStoredClassID(), kClassLevelGameManager))
            ids.erase(manager->GetInstanceID());
    return ids;
}

// Every manager slot holds a manager (made from code where none is loaded).
inline void InstallManagers()
{
    PostLoadQueue none(kMemTempAlloc);
    InstallLoadedManagers(none);
}

// Destroys what the level made: game objects with their hierarchies first, then
// anything else (orphaned components, assets, managers of the file).
inline void DestroyObjectsNotIn(const std::set<InstanceID>& keep)
{
    for (InstanceID id : LiveObjectIDs())
    {
        if (keep.count(id))
            continue;
        Object* object = Object::FindByInstanceID(id);
        if (object && object->GetStoredClassID() == kClassGameObject)
            DestroyObjectImmediate(object, true);
    }
    for (InstanceID id : LiveObjectIDs())
        if (!keep.count(id))
            DestroyObjectNow(Object::FindByInstanceID(id));
}
} // namespace vanta::fuzz
