#pragma once
// The engine side of the script API's object-level services: finding the loaded
// objects of a script type and destroying objects from script code. Failures are
// logged; nothing raises. Main thread only.
#include "runtime/objects/Object.h"
#include "runtime/scripting/NoScriptClassMemo.h"
#include "runtime/scripting/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>

enum FindObjectsMode
{
    kFindSceneObjects = 1, // Object.FindObjectsOfType: active scene objects
    kFindAllObjects = 2,   // Resources.FindObjectsOfTypeAll: everything
};

// The search behind FindAllObjectsOfType.
ScriptingArray* SearchAllObjectsOfType(ScriptingObject* systemType, int mode);

// An array (element class = the type's class) of the wrappers of the matching live
// objects in ascending instance-id order, the type's shared empty array when none
// matches; null after an error. A script type none of whose classes has ever had a
// behaviour is answered from the calling thread's memo.
inline ScriptingArray* FindAllObjectsOfType(ScriptingObject* systemType, int mode)
{
    if (ScriptingArray* none = NoScriptClassAnswer(systemType))
        return none;
    return SearchAllObjectsOfType(systemType, mode);
}

// Object.Destroy: with a delay of at most 0 the behaviours go disabled at once; the
// object itself goes when the delayed calls next run. Nothing for id 0.
void ScriptingDestroy(InstanceID instanceID, float delay);
// Object.DestroyImmediate; assets are never destroyed through it.
void ScriptingDestroyImmediate(Object* object);
// Resources.UnloadAsset: deletes the asset at once under the object-registry lock,
// without further bookkeeping; a later use of its instance id loads it again from its
// file. Nothing for null; a game object or component is refused with an error.
void ScriptingUnloadAsset(Object* object);
