#pragma once
// Scriptable objects: objects of script classes deriving from ScriptableObject, kept
// by the engine as script components without a game object. Failures are logged and
// give null; nothing raises. Main thread only.
#include "runtime/scripting/ScriptingTypes.h"

#include <string>

// ScriptableObject.CreateInstance (class name): the script object of a new scriptable
// object, or null with an error.
ScriptingObject* CreateScriptableObjectByName(const std::string& className);
// ScriptableObject.CreateInstanceFromType: null for a null type, without a message.
ScriptingObject* CreateScriptableObjectFromType(ScriptingObject* systemType);
// The script-side constructor's call: an object made with `new` (it has no instance
// id yet) gets its engine object, with a warning; nothing for one made above.
void CreateScriptableObjectForNew(ScriptingObject* scriptObject);
