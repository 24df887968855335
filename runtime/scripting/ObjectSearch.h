#pragma once
// The engine side of the script API's object-level services: finding the loaded
// objects of a script type and destroying objects from script code. Failures are
// logged; nothing raises. Main thread only.
#include "runtime/objects/Object.h"
#include "runtime/scripting/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>

enum FindObjectsMode
{
    kFindSceneObjects = 1, // Object.FindObjectsOfType: active scene objects
    kFindAllObjects = 2,   // Resources.FindObjectsOfTypeAll: everything
};

namespace scripting_detail
{
// Per thread, direct-mapped by the address of the type object: the script types no
// live behaviour can be of, because none of their classes has ever had one (a
// search for a screen that is not up yet, asked every frame), with the type's empty
// answer. A class has one type object, never collected, so the object names its class.
// An entry holds while the class answer generation it was filled under stays: the type
// still stands for script components (the same script manager and class registry) and
// no script class has had its first behaviour since.
struct NoScriptClassEntry
{
    const ScriptingObject* type;
    ScriptingArray* empty;
    uint32_t generation;
};
inline constexpr size_t kNoScriptClassMemoSize = 16;
extern constinit thread_local NoScriptClassEntry t_NoScriptClassMemo[kNoScriptClassMemoSize];

inline size_t NoScriptClassSlot(const ScriptingObject* type)
{
    return static_cast<size_t>(reinterpret_cast<uintptr_t>(type) >> 4) & (kNoScriptClassMemoSize - 1);
}
} // namespace scripting_detail

// The search behind FindAllObjectsOfType.
ScriptingArray* SearchAllObjectsOfType(ScriptingObject* systemType, int mode);

// The calling thread's memo answer for a script type none of whose classes has ever had
// a behaviour (the type's shared empty array); null when the type must be searched.
inline ScriptingArray* NoScriptClassAnswer(const ScriptingObject* systemType)
{
    using namespace scripting_detail;
    if (!systemType) [[unlikely]]
        return nullptr;
    const NoScriptClassEntry& entry = t_NoScriptClassMemo[NoScriptClassSlot(systemType)];
    if (entry.type == systemType && entry.generation == Object::GetClassAnswerGeneration())
        return entry.empty;
    return nullptr;
}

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
