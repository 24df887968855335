// Internal calls of VantaEngine.Object that decide identity and liveness.
#include "runtime/objects/Object.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingTypes.h"
#include "runtime/scripting/bindings/Bindings.h"

namespace
{
// A reference counts as null when it is null or names no live engine object.
bool CountsAsNull(ScriptingObject* wrapper)
{
    return !IsScriptWrapperAlive(ToEngineScriptingObject(wrapper));
}

bool CompareBaseObjectsInternal(ScriptingObject* lhs, ScriptingObject* rhs)
{
    bool lhsNull = CountsAsNull(lhs);
    bool rhsNull = CountsAsNull(rhs);
    if (lhsNull || rhsNull)
        return lhsNull && rhsNull;
    return ScriptingObjectGetInstanceID(ToEngineScriptingObject(lhs)) ==
           ScriptingObjectGetInstanceID(ToEngineScriptingObject(rhs));
}
}

void RegisterObjectBindings()
{
    RegisterInternalCall("VantaEngine.Object::CompareBaseObjectsInternal", &CompareBaseObjectsInternal);
}

void RegisterBuiltInBindings()
{
    RegisterObjectBindings();
    RegisterBehaviourBindings();
}
