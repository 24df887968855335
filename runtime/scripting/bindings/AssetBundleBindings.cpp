// Internal calls of VantaEngine.AssetBundle over the engine's bundles: the main asset,
// lookup by name and type (a game object answers with its component of the type),
// and unloading.
#include "runtime/assets/AssetBundle.h"
#include "runtime/objects/GameObject.h"
#include "runtime/scripting/ComponentLookup.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <iterator>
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
    RegisterInternalCall("VantaEngine.AssetBundle::Unload", &AssetBundle_Unload);
}
