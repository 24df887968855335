#include "runtime/objects/GlobalManagers.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/GameManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/PostLoadQueue.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

const int kPreloadedManagerSlots[kPreloadedManagerSlotCount] = {
    kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kGraphicsSettingsSlot, kQualitySettingsSlot,
};

namespace
{
struct PersistentManagerLock
{
    explicit PersistentManagerLock(PersistentManager& manager) : m_Manager(manager) { m_Manager.Lock(); }
    ~PersistentManagerLock() { m_Manager.Unlock(); }
    PersistentManagerLock(const PersistentManagerLock&) = delete;
    PersistentManagerLock& operator=(const PersistentManagerLock&) = delete;

private:
    PersistentManager& m_Manager;
};

int ExpectedClassID(int slot)
{
    return GetManagerSlotTable().classIDs[slot];
}
}

GlobalManagerList CollectGlobalManagersInFile(const std::string& path)
{
    GlobalManagerList list;
    PersistentManager& persistent = GetPersistentManager();
    PersistentManagerLock lock(persistent);
    SerializedFile* file = persistent.GetSerializedFileForPath(path);
    if (!file)
        return list;
    std::vector<int32_t> pathIDs;
    file->GetLoadableObjectIDs(pathIDs);
    for (int32_t pathID : pathIDs)
    {
        int classID = file->GetClassIDOfObject(pathID);
        if (Object::IsDerivedFrom(classID, kClassGlobalGameManager))
            list.emplace_back(classID, persistent.InstanceIDForPathAndLocalID(path, pathID));
    }
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return list;
}

Object* FindLoadedManagerOfClass(const GlobalManagerList& list, int classID)
{
    auto it = std::lower_bound(list.begin(), list.end(), classID,
                               [](const auto& entry, int id) { return entry.first < id; });
    if (it == list.end() || it->first != classID)
        return nullptr;
    return ResolveObjectPPtr(it->second);
}

Object* CreateManagerFromCode(int classID)
{
    // The manager classes flagged abstract give no manager: such a slot stays empty.
    const Object::ClassRecord* record = Object::ClassIDToRecord(classID);
    if (record && record->isAbstract)
        return nullptr;
    Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (!manager)
        return nullptr;
    manager->Reset();
    manager->PostLoad(0);
    manager->SetName(Object::ClassIDToName(classID).c_str());
    return manager;
}

std::string PreloadGlobalManagers(const std::string& path)
{
    GlobalManagerList list = CollectGlobalManagersInFile(path);
    for (int position = 0; position < kPreloadedManagerSlotCount; ++position)
    {
        int slot = kPreloadedManagerSlots[position];
        int expected = ExpectedClassID(slot);
        Object* manager = FindLoadedManagerOfClass(list, expected);
        SetManagerInSlot(slot, manager);
        if (!manager || !Object::IsDerivedFrom(manager->GetStoredClassID(), expected))
            return FormatString("Could..... not preload global game manager #%i   i=%i", slot, position);
    }
    return "";
}

std::string PlayerLoadGlobalManagers(const std::string& path)
{
    GlobalManagerList list = CollectGlobalManagersInFile(path);
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
    {
        int expected = ExpectedClassID(slot);
        if (expected == -1)
        {
            SetManagerInSlot(slot, nullptr);
            continue;
        }
        Object* manager = FindLoadedManagerOfClass(list, expected);
        if (!manager)
        {
            manager = CreateManagerFromCode(expected);
            PrintConsole("Loading manager failed, creating from code %d\n", expected);
        }
        SetManagerInSlot(slot, manager);
    }

    std::string errors = VerifyGlobalManagerSlots();
    if (!errors.empty())
        return FormatString("PlayerLoadGlobalManagers: %s\n", errors.c_str());

    // Objects created or loaded from now on get ids beyond 10000 in magnitude.
    GetPersistentManager().ReserveFirstInstanceIDs();
    return "";
}

std::string VerifyGlobalManagerSlots()
{
    std::vector<Object*> managers;
    Object::FindObjectsOfClass(kClassGameManager, &managers, 0);
    std::string errors;
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
    {
        SetManagerInSlot(slot, nullptr);
        int expected = ExpectedClassID(slot);
        if (expected == -1)
            continue;
        Object* found = nullptr;
        int count = 0;
        for (Object* manager : managers)
            if (Object::IsDerivedFrom(manager->GetStoredClassID(), expected))
            {
                found = manager;
                ++count;
            }
        if (count == 1)
            SetManagerInSlot(slot, found);
        else if (slot < kGlobalManagerSlotCount)
            errors += (count == 0 ? " Missing " : " Too many instances of ") + Object::ClassIDToName(expected);
    }
    return errors;
}

void InstallLoadedManagers(PostLoadQueue& queue)
{
    queue.RunBucketSortedByID(0, 3);
    queue.ClearBucket(0);

    std::vector<Object*> managers;
    Object::FindObjectsOfClass(kClassGameManager, &managers, 0);
    std::map<int, std::set<Object*>> byClass; // objects of one class ordered by address
    for (Object* manager : managers)
        byClass[manager->GetStoredClassID()].insert(manager);

    for (int slot = 0; slot < kManagerSlotCount; ++slot)
    {
        SetManagerInSlot(slot, nullptr);
        int expected = ExpectedClassID(slot);
        if (expected == -1)
            continue;
        auto it = byClass.find(expected);
        if (it == byClass.end() || it->second.empty())
        {
            SetManagerInSlot(slot, CreateManagerFromCode(expected));
            continue;
        }
        if (it->second.size() > 1)
            LogEngineMessage(("Multiple managers are loaded of type: " + Object::ClassIDToName(expected)).c_str(), 0, "",
                             __LINE__, kLogError);
        SetManagerInSlot(slot, *it->second.begin());
    }
}

void CollectLevelManagerIDs(DynamicArray<int>& ids)
{
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
    {
        Object* manager = GetManagerInSlot(slot);
        if (manager && Object::IsDerivedFrom(manager->GetStoredClassID(), kClassLevelGameManager))
            if (int* entry = ids.AppendSlot())
                *entry = manager->GetInstanceID();
    }
}

void DestroyLevelManagers()
{
    DynamicArray<int> ids(kMemDynamicArray);
    CollectLevelManagerIDs(ids);
    for (int id : ids)
        DestroyObjectNow(Object::FindByInstanceID(id)); // no loading; null is ignored
}

void DestroyAllManagers()
{
    std::vector<Object*> managers;
    Object::FindObjectsOfClass(kClassGameManager, &managers, 0);
    for (Object* manager : managers)
        DestroyObjectNow(manager);
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        SetManagerInSlot(slot, nullptr);
}
