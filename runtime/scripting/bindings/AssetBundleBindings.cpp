// Internal calls of VantaEngine.AssetBundle over the engine's bundles: the main asset,
// lookup by name and type (a game object answers with its component of the type),
// loading an entry's dependencies in the background, and unloading.
#include "objrt/object.h"
#include "runtime/assets/AssetBundle.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/objects/GameObject.h"
#include "runtime/scripting/ComponentLookup.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace
{
AssetBundle& BundleOf(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<AssetBundle>(self);
}

ScriptingObject* AssetBundle_get_mainAsset(ScriptingObject* self)
{
    return GetScriptingWrapper(BundleOf(self).GetMainAsset());
}

bool AssetBundle_Contains(ScriptingObject* self, ScriptingString* name)
{
    const std::string key = ScriptingStringToUTF8(name);
    return BundleOf(self).Contains(key);
}

ScriptingObject* AssetBundle_Load(ScriptingObject* self, ScriptingString* name, ScriptingObject* systemType)
{
    if (!systemType)
        ScriptingRaiseNullReference("(null)");
    AssetBundle& bundle = BundleOf(self);
    ScriptingClass* klass = ScriptingClassFromSystemType(systemType);
    const AssetBundle::Range range = bundle.GetPathRange(ScriptingStringToUTF8(name));
    for (auto it = range.first; it != range.second; ++it)
    {
        // Resolving the entry's asset loads its preload objects with it.
        std::vector<Object*> loaded;
        bundle.CollectAssets(AssetBundle::Range(it, std::next(it)), kClassObject, loaded, true);
        if (loaded.empty())
            continue;
        Object* asset = loaded.front();
        ScriptingObject* wrapper = GetScriptingWrapper(asset);
        if (wrapper && klass && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
            return wrapper;
        if (klass && asset->GetStoredClassID() == kClassGameObject)
            if (ScriptingObject* component = ScriptingGetComponentOfClass(*static_cast<GameObject*>(asset), klass))
                return component;
    }
    return nullptr;
}

// Reads the objects of one entry's preload slice on the loading thread; made complete
// when there is nothing to read.
class BundleAssetLoadOperation : public PreloadManagerOperation
{
public:
    explicit BundleAssetLoadOperation(std::vector<InstanceID> ids) : m_IDs(std::move(ids))
    {
        if (m_IDs.empty())
            MarkDone();
    }
    void Perform() override
    {
        PersistentManager& manager = GetPersistentManager();
        float progress = 0.0f;
        LoadProgress record;
        record.target = &progress;
        record.total = static_cast<float>(m_IDs.size());
        manager.LoadObjectsThreaded(m_IDs.data(), static_cast<int>(m_IDs.size()), &record);
        manager.WaitForIntegration();
        MarkDone();
    }
    bool HasIntegrateMainThread() const override { return false; }

private:
    std::vector<InstanceID> m_IDs;
};

// The operation that brings the named entry's dependencies (an empty name: the main
// asset's) into memory: queued when the entry's asset is not loaded and has preload
// objects, else complete at once. One reference for the caller.
PreloadManagerOperation* LoadAssetAsync(AssetBundle& bundle, const std::string& name)
{
    std::vector<InstanceID> ids;
    AssetInfo info;
    bool found = name.empty();
    if (found)
        info = bundle.m_MainAsset;
    else
    {
        const AssetBundle::Range range = bundle.GetPathRange(name);
        if ((found = range.first != range.second))
            info = range.first->second;
    }
    if (found && !Object::FindByInstanceID(info.asset.GetInstanceID()))
    {
        // The slice comes from the file: only the part inside the table counts.
        const int64_t tableSize = static_cast<int64_t>(bundle.m_PreloadTable.size());
        const int64_t begin = std::clamp<int64_t>(info.preloadIndex, 0, tableSize);
        const int64_t end =
            std::clamp<int64_t>(int64_t{info.preloadIndex} + std::max(info.preloadSize, 0), begin, tableSize);
        for (int64_t i = begin; i < end; ++i)
            if (InstanceID id = bundle.m_PreloadTable[static_cast<size_t>(i)].GetInstanceID())
                ids.push_back(id);
    }
    auto* operation = new BundleAssetLoadOperation(std::move(ids));
    if (!operation->IsDone())
        GetPreloadQueue().Add(operation);
    return operation;
}

// Writes a reference into a field of the request class.
void SetRequestField(ScriptingObject* request, ScriptingClass* klass, const char* name, ScriptingObject* value)
{
    if (const ScriptingField* field = ScriptingClassGetField(klass, name))
        std::memcpy(reinterpret_cast<char*>(request) + ScriptingFieldGetOffset(field), &value, sizeof(value));
}

ScriptingObject* AssetBundle_LoadAsync(ScriptingObject* self, ScriptingString* name, ScriptingObject* systemType)
{
    AssetBundle& bundle = BundleOf(self);
    RiziManager* manager = GetRiziManagerPtr();
    ScriptingClass* klass = manager ? manager->GetCommonClasses().assetBundleRequest : nullptr;
    if (!klass)
        return nullptr;
    PreloadManagerOperation* operation = LoadAssetAsync(bundle, ScriptingStringToUTF8(name));
    // The request holds the caller's reference in m_Ptr (its first field), released by
    // its finalizer.
    ScriptingObject* request = ScriptingInstantiate(klass);
    std::memcpy(reinterpret_cast<char*>(request) + objrt::kObjectHeaderSize, &operation, sizeof(operation));
    SetRequestField(request, klass, "m_AssetBundle", GetScriptingWrapper(&bundle));
    SetRequestField(request, klass, "m_Path", name);
    SetRequestField(request, klass, "m_Type", systemType);
    return request;
}

void AssetBundle_Unload(ScriptingObject* self, bool unloadAllLoadedObjects)
{
    BundleOf(self).Unload(unloadAllLoadedObjects);
}
} // namespace

void RegisterAssetBundleBindings()
{
    RegisterInternalCall("VantaEngine.AssetBundle::get_mainAsset", &AssetBundle_get_mainAsset);
    RegisterInternalCall("VantaEngine.AssetBundle::Contains", &AssetBundle_Contains);
    RegisterInternalCall("VantaEngine.AssetBundle::Load", &AssetBundle_Load);
    RegisterInternalCall("VantaEngine.AssetBundle::LoadAsync", &AssetBundle_LoadAsync);
    RegisterInternalCall("VantaEngine.AssetBundle::Unload", &AssetBundle_Unload);
}
