#pragma once
// Glue between the engine's internal calls and the script runtime: the length of a
// managed array that may be null, and the process-wide string map that lives from
// engine start to engine shut-down.
#include "runtime/scripting/ScriptingTypes.h"

#include <cstdint>
#include <map>
#include <string>

// 0 for a null array, else the array's length.
int32_t ManagedArrayLength(ScriptingArray* array);

// Ordered by key; nothing in the engine fills it yet.
using ScriptingStringMap = std::map<std::string, void*>;

// Null before the engine statics started and after they were shut down.
ScriptingStringMap* GetScriptingStringMap();
// The start-up and shut-down hooks (registered with the engine statics, order 0).
void CreateScriptingStringMap();
void DestroyScriptingStringMap();
