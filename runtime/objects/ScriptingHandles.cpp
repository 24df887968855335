/*
 * Forwards script-object calls to one table of function pointers. Each forwarder tests both its
 * argument and its own hook, so a null object, a zero handle or an empty entry gives 0, null or no
 * call.
 */
#include "runtime/objects/ScriptingHandles.h"

namespace
{
// Written once at start-up on the main thread, before script objects exist.
ScriptingRuntimeHooks g_Hooks{};
// Tells an installed table with empty entries from no table; the forwarders do not read it.
bool g_HasHooks = false;
}

void SetScriptingRuntimeHooks(const ScriptingRuntimeHooks* hooks)
{
    // Null clears the entries, which returns the forwarders to their default answers.
    g_Hooks = hooks ? *hooks : ScriptingRuntimeHooks{};
    g_HasHooks = hooks != nullptr;
}

bool HasScriptingRuntime()
{
    return g_HasHooks;
}

ScriptingGCHandle ScriptingGCHandleNew(ScriptingObjectPtr object, ScriptingGCHandleKind kind)
{
    return g_Hooks.gcHandleNew && object ? g_Hooks.gcHandleNew(object, kind) : 0;
}

void ScriptingGCHandleFree(ScriptingGCHandle handle)
{
    if (handle != 0 && g_Hooks.gcHandleFree)
        g_Hooks.gcHandleFree(handle);
}

ScriptingObjectPtr ScriptingGCHandleGetTarget(ScriptingGCHandle handle)
{
    return handle != 0 && g_Hooks.gcHandleTarget ? g_Hooks.gcHandleTarget(handle) : nullptr;
}

int32_t ScriptingObjectGetInstanceID(ScriptingObjectPtr object)
{
    return object && g_Hooks.getInstanceID ? g_Hooks.getInstanceID(object) : 0;
}

void* ScriptingObjectGetCachedPtr(ScriptingObjectPtr object)
{
    return object && g_Hooks.getCachedPtr ? g_Hooks.getCachedPtr(object) : nullptr;
}

void ScriptingObjectSetCachedPtr(ScriptingObjectPtr object, void* nativeObject)
{
    if (object && g_Hooks.setCachedPtr)
        g_Hooks.setCachedPtr(object, nativeObject);
}
