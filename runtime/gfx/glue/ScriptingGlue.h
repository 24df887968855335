#pragma once
// Glue between the engine's internal calls and the script runtime: the process-wide
// string map that lives from engine start to engine shut-down.
#include <map>
#include <string>

// Ordered by key; nothing in the engine fills it yet.
using ScriptingStringMap = std::map<std::string, void*>;

// Null before the engine statics started and after they were shut down.
ScriptingStringMap* GetScriptingStringMap();
// The start-up and shut-down hooks (registered with the engine statics, order 0, by
// the device code, which every program using the graphics library links).
void CreateScriptingStringMap();
void DestroyScriptingStringMap();
