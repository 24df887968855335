// Internal calls of VantaEngine.AssetBundle over the engine's bundles: the main asset,
// lookup by name and type (a game object answers with its component of the type),
// loading an entry's dependencies in the background (a preload-queue operation of the
// asset loader), and unloading.
#include "objrt/object.h"
#include "runtime/assets/AssetBundle.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/objects/GameObject.h"
#include "runtime/scripting/ComponentLookup.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <cstring>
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
    if (!klass)
        return nullptr;
    // The entries are matched by the script class: an asset whose wrapper is of the
    // class, or a game object's component of it. Only the matching entry loads its
    // preload objects.
    AssetMatch match;
    match.matchesObject = [klass](Object& object) {
        ScriptingObject* wrapper = GetScriptingWrapper(&object);
        return wrapper && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass);
    };
    match.componentOf = [klass](GameObject& gameObject) -> Object* {
        ScriptingObject* component = ScriptingGetComponentOfClass(gameObject, klass);
        return component ? Object::FindByInstanceID(ScriptingWrapperGetInstanceID(component)) : nullptr;
    };
    return GetScriptingWrapper(bundle.LoadByName(ScriptingStringToUTF8(name), match));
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
    PreloadManagerOperation* operation = bundle.LoadEntryAsync(ScriptingStringToUTF8(name));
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
