// Internal calls of VantaEngine.Resources and VantaEngine.ScriptableObject served by
// the bridge: assets of the resource folders by path and by folder, the editor-only
// asset lookup (always null in the player) and the creation of scriptable objects
// from a script type.
#include "runtime/assets/BuiltinResources.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/GameObject.h"
#include "runtime/scripting/ComponentLookup.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptableObjects.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <vector>

namespace
{
// The asset of one container entry as the requested type: its wrapper when that is of
// the class, else (for a game object) its component of the type; null otherwise.
ScriptingObject* ResourceAsType(const ResourceManager& manager, InstanceID id, ScriptingClass* klass)
{
    Object* object = ResolveObjectPPtr(id);
    if (!object)
        return nullptr;
    manager.PreloadDependencies(id);
    ScriptingObject* wrapper = GetScriptingWrapper(object);
    if (!wrapper)
        return nullptr;
    if (klass && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
        return wrapper;
    if (GameObject* gameObject = CastToGameObject(object); gameObject && klass)
        return ScriptingGetComponentOfClass(*gameObject, klass);
    return nullptr;
}

ScriptingObject* Resources_Load(ScriptingString* path, ScriptingObject* systemType)
{
    if (!systemType)
        ScriptingRaiseNullReference("(null)");
    ResourceManager* manager = GetResourceManager();
    if (!manager)
        return nullptr;
    ScriptingClass* klass = ScriptingClassFromSystemType(systemType);
    auto [first, last] = manager->GetPathRange(ScriptingStringToUTF8(path));
    for (auto it = first; it != last; ++it)
        if (ScriptingObject* found = ResourceAsType(*manager, it->second.GetInstanceID(), klass))
            return found;
    return nullptr;
}

ScriptingArray* Resources_LoadAll(ScriptingString* path, ScriptingObject* systemType)
{
    if (!systemType)
        ScriptingRaiseNullReference("(null)");
    std::vector<ScriptingObject*> taken;
    ScriptingClass* klass = ScriptingClassFromSystemType(systemType);
    if (ResourceManager* manager = GetResourceManager())
    {
        std::string folder = ScriptingStringToUTF8(path);
        for (char& c : folder)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        auto [first, last] = manager->GetAll();
        for (auto it = first; it != last; ++it)
            if (ResourceKeyIsInFolder(it->first, folder))
                if (ScriptingObject* found = ResourceAsType(*manager, it->second.GetInstanceID(), klass))
                    taken.push_back(found);
    }
    RiziManager* scripts = GetRiziManagerPtr();
    ScriptingClass* objectClass = scripts ? scripts->GetClassForClassID(0) : nullptr;
    ScriptingArray* array = ScriptingArrayNew(objectClass, sizeof(void*), static_cast<int>(taken.size()));
    for (size_t i = 0; i < taken.size(); ++i)
        ScriptingArraySetPtrElement(array, static_cast<int>(i), taken[i]);
    return array;
}

ScriptingObject* Resources_GetBuiltinResource(ScriptingObject* systemType, ScriptingString* path)
{
    if (!systemType)
        ScriptingRaiseNullReference("(null)");
    const std::string name = ScriptingStringToUTF8(path);
    if (name.empty())
        ScriptingRaiseArgumentException("Invalid path");
    ScriptingClass* klass = ScriptingClassFromSystemType(systemType);
    const int classID = klass ? ScriptingClassToClassID(klass) : -1;
    if (classID < 0)
        return nullptr;
    Object* object = GetBuiltinResourceStore().GetResource(classID, name);
    ScriptingObject* wrapper = object ? GetScriptingWrapper(object) : nullptr;
    if (wrapper && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
        return wrapper;
    return nullptr;
}

ScriptingObject* Resources_LoadAssetAtPath(ScriptingString*, ScriptingObject*)
{
    return nullptr;
}

ScriptingObject* ScriptableObject_CreateInstanceFromType(ScriptingObject* type)
{
    return CreateScriptableObjectFromType(type);
}
} // namespace

void RegisterResourceBindings()
{
    RegisterInternalCall("VantaEngine.Resources::Load", &Resources_Load);
    RegisterInternalCall("VantaEngine.Resources::LoadAll", &Resources_LoadAll);
    RegisterInternalCall("VantaEngine.Resources::GetBuiltinResource", &Resources_GetBuiltinResource);
    RegisterInternalCall("VantaEngine.Resources::LoadAssetAtPath", &Resources_LoadAssetAtPath);
    RegisterInternalCall("VantaEngine.ScriptableObject::CreateInstanceFromType",
                         &ScriptableObject_CreateInstanceFromType);
}
