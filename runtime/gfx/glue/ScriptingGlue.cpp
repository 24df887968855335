/*
 * Owns one process-wide string map in engine memory; creating it again while it exists keeps the
 * current one.
 */
#include "runtime/gfx/glue/ScriptingGlue.h"

#include "runtime/core/memory/MemoryManager.h"

#include <new>

namespace
{
ScriptingStringMap* g_ScriptingStringMap = nullptr;
} // namespace

ScriptingStringMap* GetScriptingStringMap()
{
    return g_ScriptingStringMap;
}

void CreateScriptingStringMap()
{
    if (g_ScriptingStringMap)
        return;
    void* memory = AllocateForObject(sizeof(ScriptingStringMap), kMemManager, 16, __FILE__, __LINE__);
    g_ScriptingStringMap = new (memory) ScriptingStringMap();
}

void DestroyScriptingStringMap()
{
    // Placement new built the map, so its destructor must run by hand before the memory goes back.
    if (g_ScriptingStringMap)
        g_ScriptingStringMap->~ScriptingStringMap();
    FreeForObject(g_ScriptingStringMap, kMemManager);
    g_ScriptingStringMap = nullptr;
}
