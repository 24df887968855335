#include "runtime/serialize/PersistentManager.h"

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
    return m_Remapper.LocalToInstanceID(FileLocalID{FileIndexForPath(path), pathID});
}

bool PersistentManager::InstanceIDToPathAndLocalID(InstanceID instanceID, std::string* path, int32_t* pathID)
{
    MutexLock lock(m_Mutex);
    FileLocalID local;
    if (!m_Remapper.InstanceIDToLocal(instanceID, local))
        return false;
    if (path)
        *path = m_Paths[static_cast<size_t>(local.serializedFileIndex)];
    if (pathID)
        *pathID = local.localIdentifierInFile;
    return true;
}

void PersistentManager::MakeObjectNonPersistent(InstanceID instanceID, int)
{
    {
        MutexLock lock(m_Mutex);
        m_Remapper.RemoveInstanceID(instanceID);
    }
    if (Object* object = Object::FindByInstanceID(instanceID))
        object->SetPersistent(false);
}

void PersistentManager::ReserveFirstInstanceIDs()
{
    {
        MutexLock lock(m_Mutex);
        if (m_Remapper.GetHighestInstanceID() < FileIDRemapper::kStartupReservedInstanceIDs)
            m_Remapper.SetHighestInstanceID(FileIDRemapper::kStartupReservedInstanceIDs);
    }
    ReserveLowRuntimeInstanceIDs();
}

InstanceID PersistentManager::GetHighestInstanceID()
{
    MutexLock lock(m_Mutex);
    return m_Remapper.GetHighestInstanceID();
}

void PersistentManager::InstanceIDToFileReference(InstanceID, LocalFileReference& reference)
{
    // No serialized file is being written.
    reference = LocalFileReference{};
}

void PersistentManager::FileReferenceToInstanceID(const LocalFileReference&, InstanceID& instanceID)
{
    // No serialized file is being read.
    instanceID = 0;
}

void InstanceIDToLocalFileReference(InstanceID instanceID, LocalFileReference& reference)
{
    GetPersistentManager().InstanceIDToFileReference(instanceID, reference);
}

void LocalFileReferenceToInstanceID(const LocalFileReference& reference, InstanceID& instanceID)
{
    GetPersistentManager().FileReferenceToInstanceID(reference, instanceID);
}
