#pragma once
// What the GUI and event calls offer other calls of the bridge.
#include "runtime/scripting/ScriptingTypes.h"

#include <cstdint>

// The shader property id of a script string: -1 for null, else the id the property
// name table gives the string's UTF-8 text.
int32_t ScriptingStringToPropertyName(ScriptingString* name);
