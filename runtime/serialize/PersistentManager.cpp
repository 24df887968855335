#include "runtime/serialize/PersistentManager.h"

namespace
{
constexpr InstanceID kReservedPersistentInstanceIDs = 10000;
}

PersistentManager::PersistentManager() = default;

PersistentManager& GetPersistentManager()
{
    static PersistentManager* s_Manager = new PersistentManager();
    return *s_Manager;
}

Object* PersistentManager::LoadObject(InstanceID)
{
    // No serialized file is loaded: no file holds the id.
    return nullptr;
}

Object* PersistentManager::LoadObjectThreaded(InstanceID)
{
    return nullptr;
}

bool PersistentManager::IsInstanceIDAvailable(InstanceID)
{
    return false;
}

int PersistentManager::FileIndexForPath(const std::string& path)
{
    auto it = m_PathToFileIndex.find(path);
    if (it != m_PathToFileIndex.end())
        return it->second;
    int index = static_cast<int>(m_Paths.size());
    m_Paths.push_back(path);
    m_PathToFileIndex.emplace(path, index);
    return index;
}

InstanceID PersistentManager::InstanceIDForPathAndLocalID(const std::string& path, int32_t pathID)
{
    MutexLock lock(m_Mutex);
    FileReference reference{FileIndexForPath(path), pathID};
    auto it = m_FileToInstanceID.find(reference);
    if (it != m_FileToInstanceID.end())
        return it->second;
    m_HighestInstanceID += 2;
    InstanceID instanceID = m_HighestInstanceID;
    m_FileToInstanceID.emplace(reference, instanceID);
    m_InstanceIDToFile.emplace(instanceID, reference);
    return instanceID;
}

bool PersistentManager::InstanceIDToPathAndLocalID(InstanceID instanceID, std::string* path, int32_t* pathID)
{
    MutexLock lock(m_Mutex);
    auto it = m_InstanceIDToFile.find(instanceID);
    if (it == m_InstanceIDToFile.end())
        return false;
    if (path)
        *path = m_Paths[static_cast<size_t>(it->second.fileIndex)];
    if (pathID)
        *pathID = it->second.pathID;
    return true;
}

void PersistentManager::MakeObjectNonPersistent(InstanceID instanceID, int)
{
    MutexLock lock(m_Mutex);
    auto it = m_InstanceIDToFile.find(instanceID);
    if (it != m_InstanceIDToFile.end())
    {
        m_FileToInstanceID.erase(it->second);
        m_InstanceIDToFile.erase(it);
    }
    if (Object* object = Object::FindByInstanceID(instanceID))
        object->SetPersistent(false);
}

void PersistentManager::ReserveFirstInstanceIDs()
{
    {
        MutexLock lock(m_Mutex);
        if (m_HighestInstanceID < kReservedPersistentInstanceIDs)
            m_HighestInstanceID = kReservedPersistentInstanceIDs;
    }
    ReserveLowRuntimeInstanceIDs();
}

InstanceID PersistentManager::GetHighestInstanceID()
{
    MutexLock lock(m_Mutex);
    return m_HighestInstanceID;
}
