// Internal calls of VantaEngine.Resources and VantaEngine.ScriptableObject served by
// the bridge: the editor-only asset lookup (always null in the player) and the
// creation of scriptable objects from a script type.
#include "runtime/scripting/ScriptableObjects.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/bindings/Bindings.h"

namespace
{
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
    RegisterInternalCall("VantaEngine.Resources::LoadAssetAtPath", &Resources_LoadAssetAtPath);
    RegisterInternalCall("VantaEngine.ScriptableObject::CreateInstanceFromType",
                         &ScriptableObject_CreateInstanceFromType);
}
