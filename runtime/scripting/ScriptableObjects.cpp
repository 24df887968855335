/*
 * Makes the engine object behind a ScriptableObject from a class name, a system type or a script
 * object that already exists. Each path produces a bare RiziBehaviour, gives it its script or
 * class, and then runs the shared set-up, whose wake-up can run script code. The script or class
 * must be assigned before that set-up.
 */
#include "runtime/scripting/ScriptableObjects.h"

#include "runtime/core/files/Log.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingApi.h"

namespace
{
constexpr int kAwakeAsNewObject = 4;

RiziBehaviour* NewScriptableObject()
{
    return static_cast<RiziBehaviour*>(
        Object::Produce(kClassRiziBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
}

// The set-up of an object made at run time: its two resets, then its wake-up.
ScriptingObject* SetUpNewObject(RiziBehaviour& behaviour)
{
    // Read up front because the wake-up may destroy the behaviour; after PostLoad the reference
    // must not be used, and only the id can tell whether the object still exists.
    InstanceID id = behaviour.GetInstanceID();
    behaviour.Reset();
    behaviour.ResetWithContext();
    behaviour.PostLoad(kAwakeAsNewObject);
    // Script code run by the wake-up may have destroyed it.
    auto* alive = static_cast<RiziBehaviour*>(Object::FindByInstanceID(id));
    // Null here means the object was destroyed during its own wake-up; the callers pass that on
    // without a message.
    return alive ? alive->GetInstance() : nullptr;
}
}

ScriptingObject* CreateScriptableObjectByName(const std::string& className)
{
    RiziScript* script = FindRiziScriptByClassName(className);
    if (!script)
    {
        ErrorString(FormatString("Instance of %s couldn't be created because there is no script with that name.",
                                 className.c_str())
                        .c_str());
        return nullptr;
    }
    // The kind and class tested below are read after this, so a script without a cache is not
    // judged before it has been rebuilt.
    if (!script->GetCache())
        script->RebuildCache();
    if (script->GetKind() != kScriptKindScriptableObject)
    {
        ErrorString(FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                                 "ScriptableObject.",
                                 className.c_str())
                        .c_str());
        return nullptr;
    }
    if (!script->GetClass())
    {
        ErrorString(FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!",
                                 className.c_str())
                        .c_str());
        return nullptr;
    }
    // Produced only once all checks have passed, so a refused name leaves no engine object behind.
    RiziBehaviour* behaviour = NewScriptableObject();
    behaviour->AssignScript(PPtr<RiziScript>(script));
    return SetUpNewObject(*behaviour);
}

ScriptingObject* CreateScriptableObjectFromType(ScriptingObject* systemType)
{
    ScriptingClass* klass = ScriptingClassFromSystemType(systemType);
    if (!klass)
        return nullptr;
    RiziBehaviour* behaviour = NewScriptableObject();
    behaviour->AssignScriptClass(klass);
    return SetUpNewObject(*behaviour);
}

void CreateScriptableObjectForNew(ScriptingObject* scriptObject)
{
    // A nonzero instance id means an engine object already belongs to this script object; going on
    // would make a second one.
    if (!scriptObject || ScriptingObjectGetInstanceID(ToEngineScriptingObject(scriptObject)) != 0)
        return;
    ScriptingClass* klass = ScriptingObjectGetClass(scriptObject);
    const char* nameSpace = ScriptingClassGetNamespace(klass);
    const char* name = ScriptingClassGetName(klass);
    // The dot appears only with a namespace: "Game" and "Item" give "Game.Item must be
    // instantiated", an empty namespace gives "Item must be instantiated".
    WarningString(FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead "
                               "of new %s.",
                               nameSpace, *nameSpace ? "." : "", name, name)
                      .c_str());
    RiziBehaviour* behaviour = NewScriptableObject();
    // Passes the existing script object along with its class, unlike the by-type path, which has
    // none to pass.
    behaviour->AssignScriptClass(klass, scriptObject);
    SetUpNewObject(*behaviour);
}
