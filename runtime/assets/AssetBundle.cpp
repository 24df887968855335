#include "runtime/assets/AssetBundle.h"

#include "runtime/assets/LevelLoading.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/webstream/WebStream.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>

AssetBundle::AssetBundle(MemoryLabel label, int mode) : NamedObject(label, mode)
{
    SetHideFlags(kDontSave);
}

AssetBundle::~AssetBundle()
{
    if (m_WebStream)
        m_WebStream->Release();
    delete m_CachedFiles;
}

template <class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    if constexpr (TransferFunction::IsReading())
        m_RuntimeCompatibility = 0;
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    transfer.Transfer(m_ScriptCompatibility, "m_ScriptCompatibility");
    transfer.Transfer(m_ClassCompatibility, "m_ClassCompatibility");
    transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
}

IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

void AssetBundle::RegisterClass()
{
    RegisterClassRecordOf<AssetBundle>("AssetBundle", false);
}

void AssetBundle::AttachWebStream(WebStream* stream)
{
    if (stream)
        stream->Retain();
    if (m_WebStream)
        m_WebStream->Release();
    m_WebStream = stream;
}

void AssetBundle::SetCachedFiles(CachedBundleFiles* files)
{
    delete m_CachedFiles;
    m_CachedFiles = files;
}

AssetBundle::Range AssetBundle::GetPathRange(const std::string& name) const
{
    std::string lowered = name;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return m_Container.equal_range(lowered);
}

bool AssetBundle::Contains(const std::string& name) const
{
    Range range = GetPathRange(name);
    return range.first != range.second;
}

void AssetBundle::PreloadSlice(const AssetInfo& info)
{
    // The slice comes from the file: only the part inside the table is resolved.
    int64_t begin = std::max<int64_t>(info.preloadIndex, 0);
    int64_t end = std::min<int64_t>(static_cast<int64_t>(info.preloadIndex) + std::max(info.preloadSize, 0),
                                    static_cast<int64_t>(m_PreloadTable.size()));
    for (int64_t i = begin; i < end; ++i)
        ResolveObjectPPtr(m_PreloadTable[static_cast<size_t>(i)].GetInstanceID());
}

AssetMatch AssetMatch::ForClassID(int classID)
{
    AssetMatch match;
    match.matchesObject = [classID](Object& object) {
        return Object::IsDerivedFrom(object.GetStoredClassID(), classID);
    };
    match.componentOf = [classID](GameObject& gameObject) -> Object* {
        return gameObject.FindComponentDerivedFrom(classID);
    };
    return match;
}

void AssetBundle::CollectAssets(Range range, const AssetMatch& match, std::vector<Object*>& results, bool stopAtFirst)
{
    for (auto it = range.first; it != range.second; ++it)
    {
        const AssetInfo info = it->second; // resolving may not touch the container, but keep a copy
        Object* object = ResolveObjectPPtr(info.asset.GetInstanceID());
        if (!object)
            continue;
        if (match.matchesObject && match.matchesObject(*object))
        {
            PreloadSlice(info);
            results.push_back(object);
            if (stopAtFirst)
                return;
        }
        if (match.componentOf && Object::IsDerivedFrom(object->GetStoredClassID(), kClassGameObject))
        {
            Object* component = match.componentOf(*static_cast<GameObject*>(object));
            if (component)
            {
                PreloadSlice(info);
                results.push_back(component);
                if (stopAtFirst)
                    return;
            }
        }
    }
}

Object* AssetBundle::LoadByName(const std::string& name, int classID)
{
    return LoadByName(name, AssetMatch::ForClassID(classID));
}

Object* AssetBundle::LoadByName(const std::string& name, const AssetMatch& match)
{
    std::vector<Object*> results;
    CollectAssets(GetPathRange(name), match, results, true);
    return results.empty() ? nullptr : results.front();
}

bool AssetBundle::FindEntryInfo(const std::string& name, AssetInfo& info) const
{
    if (name.empty())
    {
        info = m_MainAsset;
        return true;
    }
    Range range = GetPathRange(name);
    if (range.first == range.second)
        return false;
    info = range.first->second;
    return true;
}

void AssetBundle::PreloadAsset(const std::string& name)
{
    AssetInfo info;
    if (!FindEntryInfo(name, info))
        return;
    if (Object::FindByInstanceID(info.asset.GetInstanceID()))
        return;
    if (info.preloadSize <= 0)
        return;
    PreloadSlice(info);
}

PreloadLevelOperation* AssetBundle::LoadEntryAsync(const std::string& name)
{
    AssetInfo info;
    if (!FindEntryInfo(name, info) || Object::FindByInstanceID(info.asset.GetInstanceID()) || info.preloadSize <= 0)
        return PreloadLevelOperation::CreateCompleted();
    // The slice comes from the file: only the part inside the table is read.
    const int64_t begin = std::max<int64_t>(info.preloadIndex, 0);
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(info.preloadIndex) + info.preloadSize,
                                          static_cast<int64_t>(m_PreloadTable.size()));
    std::vector<InstanceID> ids;
    for (int64_t i = begin; i < end; ++i)
        if (InstanceID id = m_PreloadTable[static_cast<size_t>(i)].GetInstanceID())
            ids.push_back(id);
    if (ids.empty())
        return PreloadLevelOperation::CreateCompleted();
    PreloadLevelOperation* operation = PreloadLevelOperation::CreateUnqueued(kLoadAssetBundleEntry);
    for (InstanceID id : ids)
        *operation->GetPreloadList().AppendSlot() = id;
    GetPreloadQueue().Add(operation);
    return operation;
}

Object* AssetBundle::GetMainAsset()
{
    PreloadAsset(std::string());
    return ResolveObjectPPtr(m_MainAsset.asset.GetInstanceID());
}

namespace
{
// Deletes every live object of the file, without destroy rules.
void DestroyObjectsOfFile(PersistentManager& manager, const std::string& path)
{
    std::set<InstanceID> ids;
    manager.GetLoadedInstanceIDsAtPath(path, ids);
    ObjectRegistryLock lock;
    for (InstanceID id : ids)
        if (Object* object = Object::FindByInstanceIDLocked(id))
            Object::DeleteInternal(object);
}
} // namespace

void AssetBundle::Unload(bool unloadAllLoadedObjects)
{
    PreloadQueue& queue = GetPreloadQueue();
    queue.LockPreloading();

    std::vector<std::string> fileNames;
    bool found = false;
    if (m_WebStream && m_WebStream->GetFileStream())
    {
        FileStream* files = m_WebStream->GetFileStream();
        int kind = files->GetStreamKind();
        if (kind == kCompressedFileStreamMemory || kind == kUncompressedFileStream)
        {
            MutexLock lock(files->GetMutex());
            for (const DirectoryEntry& entry : files->GetEntries())
                fileNames.push_back(entry.name);
            found = true;
        }
    }
    if (!found && m_CachedFiles)
    {
        fileNames = m_CachedFiles->fileNames;
        found = true;
    }
    if (!found)
    {
        ErrorString("Resource file has already been unloaded.");
        queue.UnlockPreloading();
        return;
    }

    // The bundle itself may live in one of the files: nothing of `this` is used below.
    InstanceID self = GetInstanceID();
    PersistentManager& manager = GetPersistentManager();
    for (const std::string& name : fileNames)
    {
        if (unloadAllLoadedObjects)
            DestroyObjectsOfFile(manager, name);
        manager.RemoveInstanceIDsOfPath(name);
    }
    Object::DestroyByInstanceID(self);
    for (const std::string& name : fileNames)
        manager.UnloadStream(name);
    queue.UnlockPreloading();
}
