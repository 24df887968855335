#pragma once
// Flags of an engine object that script code reads at every frame (a behaviour's
// enabled, a game object's active state), read in place by the script API for a wrapper
// bound to a built engine object. That is the case the internal calls' own conversion
// answers inline (ScriptingObjectToEngineObjectOrRaise), so the answer is the call's.
// Every other wrapper (null, unbound, its object gone, a placeholder) gets null here and
// is left to the internal call, which decides and raises as it always did.
#include "runtime/objects/GameObject.h"
#include "runtime/player/Behaviour.h"
#include "runtime/scripting/ScriptingWrappers.h"

// The engine object of a wrapper bound to a built object (no placeholder), as the T the
// wrapper's script class stands for; null where the internal call must decide.
template <class T> inline T* ScriptingBoundBuiltObject(ScriptingObject* wrapper)
{
    Object* object = ScriptingBoundEngineObject(wrapper);
    if (object && !object->IsPlaceholder()) [[likely]]
        return static_cast<T*>(object);
    return nullptr;
}
