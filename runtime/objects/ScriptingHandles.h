#pragma once
#include <cstdint>

// The engine's view of script objects: a 32-bit garbage-collector handle and an
// opaque pointer. Engine code never looks inside a script object; the few
// queries it needs go through the functions below, which forward to the hooks
// the script runtime installs at start-up. Before that (and in programs without
// a script runtime) there are no script objects: handles are 0 and the queries
// answer as for a null object.

struct ScriptingObjectOpaque;
using ScriptingObjectPtr = ScriptingObjectOpaque*;
using ScriptingGCHandle = uint32_t;

enum ScriptingGCHandleKind
{
    kGCHandleWeak = 0,
    kGCHandleStrong = 1, // keeps the object alive ("pinned")
};

// Filled by the scripting bridge when the script runtime starts.
struct ScriptingRuntimeHooks
{
    ScriptingGCHandle (*gcHandleNew)(ScriptingObjectPtr object, ScriptingGCHandleKind kind);
    void (*gcHandleFree)(ScriptingGCHandle handle);
    ScriptingObjectPtr (*gcHandleTarget)(ScriptingGCHandle handle);
    // The two fields that every script wrapper of an engine object starts with.
    int32_t (*getInstanceID)(ScriptingObjectPtr object);
    void* (*getCachedPtr)(ScriptingObjectPtr object);
    void (*setCachedPtr)(ScriptingObjectPtr object, void* nativeObject);
};

// Installs the hooks (copied); null removes them.
void SetScriptingRuntimeHooks(const ScriptingRuntimeHooks* hooks);
bool HasScriptingRuntime();

ScriptingGCHandle ScriptingGCHandleNew(ScriptingObjectPtr object, ScriptingGCHandleKind kind);
// Handle 0 is ignored.
void ScriptingGCHandleFree(ScriptingGCHandle handle);
ScriptingObjectPtr ScriptingGCHandleGetTarget(ScriptingGCHandle handle);
// The wrapper's `instanceID`; 0 for null.
int32_t ScriptingObjectGetInstanceID(ScriptingObjectPtr object);
// The wrapper's `cachedPtr` (the native object it stands for); null for null.
void* ScriptingObjectGetCachedPtr(ScriptingObjectPtr object);
void ScriptingObjectSetCachedPtr(ScriptingObjectPtr object, void* nativeObject);
