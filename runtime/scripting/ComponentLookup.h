#pragma once
// Component lookup for script code: by script type (an engine wrapper class, a user
// script class or an interface) on one game object, down its hierarchy or up its
// parents, into a new script array or a caller's list; and by name. Main thread only.
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingTypes.h"

#include <string>

class GameObject;

// The classes a search walks over and which matches it collects.
struct ComponentSearchOptions
{
    bool isGenericTypeArray = false; // the array's element class is the searched class
    bool recursive = false;          // the children (or, with reverse, the parents) too
    bool includeInactive = false;    // game objects inactive in the hierarchy contribute
    bool reverse = false;            // walk up to the root instead of down the children
};

// A new array of the matches' wrappers in search order. Its element class is the
// searched class with isGenericTypeArray, else VantaEngine.Component.
ScriptingArray* ScriptingGetComponentsArray(GameObject& gameObject, ScriptingObject* systemType,
                                            const ComponentSearchOptions& options);
// Fills the script list (a List`1) with the matches; raises ArgumentException for a
// null list. Storage shorter than the result is replaced by an array of the class of
// listElementType.
void ScriptingGetComponentsIntoList(GameObject& gameObject, ScriptingObject* searchType,
                                    ScriptingObject* listElementType, const ComponentSearchOptions& options,
                                    ScriptingObject* list);
ScriptingObject* ScriptingGetComponentOfClass(GameObject& gameObject, ScriptingClass* klass);
// The first match's wrapper on the game object itself (inactive included), by the engine
// class id the search class stands for, or by the script class.
ScriptingObject* ScriptingFirstComponentOfEngineClass(GameObject& gameObject, int classID);
ScriptingObject* ScriptingFirstComponentOfScriptClass(GameObject& gameObject, ScriptingClass* klass);
[[noreturn]] void ScriptingRaiseNullComponentType();

// The first match on the game object itself (inactive included); raises
// ArgumentException "Type cannot be null." for a null type. Inline into the internal
// calls: the common path is a few compares before the search itself.
inline ScriptingObject* ScriptingGetComponent(GameObject& gameObject, ScriptingObject* systemType)
{
    if (!systemType)
        ScriptingRaiseNullComponentType();
    ScriptingClass* klass = ScriptingClassFromSystemType(systemType);
    if (!klass)
        return nullptr;
    const int classID = ScriptingClassToExactClassIDOfCurrentManager(klass);
    return classID >= 0 ? ScriptingFirstComponentOfEngineClass(gameObject, classID)
                        : ScriptingFirstComponentOfScriptClass(gameObject, klass);
}
// An engine component class name, else a script class name (the script registry's,
// else a full class name of one of the game object's scripts).
ScriptingObject* ScriptingGetComponentByName(GameObject& gameObject, const std::string& name);
