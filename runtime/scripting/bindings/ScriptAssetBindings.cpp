// Internal calls of VantaEngine.Resources and VantaEngine.ScriptableObject that search
// every loaded object and make scriptable objects by class name or for a script
// object made with `new`.
#include "runtime/scripting/ObjectSearch.h"
#include "runtime/scripting/ScriptableObjects.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/bindings/Bindings.h"

namespace
{
ScriptingArray* Resources_FindObjectsOfTypeAll(ScriptingObject* type)
{
    return FindAllObjectsOfType(type, kFindAllObjects);
}

ScriptingObject* ScriptableObject_CreateInstance(ScriptingString* className)
{
    return CreateScriptableObjectByName(ScriptingStringToUTF8(className));
}

void ScriptableObject_Internal_CreateScriptableObject(ScriptingObject* self)
{
    CreateScriptableObjectForNew(self);
}
} // namespace

void RegisterScriptAssetBindings()
{
    RegisterInternalCall("VantaEngine.Resources::FindObjectsOfTypeAll", &Resources_FindObjectsOfTypeAll);
    RegisterInternalCall("VantaEngine.ScriptableObject::CreateInstance", &ScriptableObject_CreateInstance);
    RegisterInternalCall("VantaEngine.ScriptableObject::Internal_CreateScriptableObject",
                         &ScriptableObject_Internal_CreateScriptableObject);
}
