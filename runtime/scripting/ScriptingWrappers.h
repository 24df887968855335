#pragma once
// Script wrappers of engine objects: an engine object has at most one wrapper, made
// on demand the first time the object is handed to script code and bound to it under
// the object-registry lock. A wrapper names its object by instance id and, while the
// binding stands, by pointer. Also the two mappings between engine class ids and
// script classes.
#include "runtime/objects/Object.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingTypes.h"

void ScriptingObjectSetInstanceID(ScriptingObject* wrapper, int32_t instanceID);

// A new object of the class without constructor (fields zero); null for a null class.
ScriptingObject* ScriptingInstantiate(ScriptingClass* klass);
// A new wrapper object of the script class that the class-id table gives for the id
// (its own, else its nearest base's); null when none.
ScriptingObject* InstantiateWrapperForClassID(int classID);

// A native record that script code sees as a tracked reference (an animation state, for
// example) keeps the handle of its script object here; the record's owner releases it
// with ReleaseTrackedScriptObject when the record goes away.
struct TrackedScriptReference
{
    ScriptingGCHandle handle = 0;
};
// The record's script object: the one its handle holds while that object exists;
// otherwise a new object of the class (no constructor) whose first field after the
// header is the record's address, held by a new strong handle. Null for a null record
// or class, and for a class without a pointer-sized first field.
ScriptingObject* ScriptingTrackedObjectFor(TrackedScriptReference* record, ScriptingClass* klass);
// Frees the record's handle; its script object then finds no record (the address is cleared).
void ReleaseTrackedScriptObject(TrackedScriptReference* record);

// The object's wrapper, made and bound when needed. Null for a null object, for a
// script component without a script object (it makes its own) and for a class whose
// chain has no script class. A wrapper bound already is read without a call.
ScriptingObject* BindScriptingWrapper(Object* object);
inline ScriptingObject* GetScriptingWrapper(Object* object)
{
    if (object)
        if (ScriptingObjectPtr existing = object->GetManagedWrapper())
            return ToScriptingObject(existing);
    return BindScriptingWrapper(object);
}
// Null for 0; else the wrapper of the object the id names (loaded when needed).
ScriptingObject* ScriptingWrapperForInstanceID(int32_t instanceID);

// The engine object of a wrapper: the cached pointer while bound (no class test);
// else the object of its instance id (loaded when needed) when its class is the
// expected one or derives from it (0 accepts every class). Null otherwise.
Object* ScriptingObjectToEngineObject(ScriptingObject* wrapper, int expectedClassID);
// The same; where that gives null, raises System.NullReferenceException with an empty
// message into the calling script code. Internal-call bodies only.
Object* ScriptingObjectToEngineObjectOrRaise(ScriptingObject* wrapper, int expectedClassID);

// A bound wrapper's object without a call (the common case of every internal call on
// an engine object); null where the full conversion must decide.
inline Object* ScriptingBoundEngineObject(ScriptingObject* wrapper)
{
    if (!wrapper || ScriptingWrapperGetInstanceID(wrapper) == 0)
        return nullptr;
    return static_cast<Object*>(ScriptingWrapperGetCachedPtr(wrapper));
}

// A placeholder (the stand-in of a class this player does not build) is an instance of
// its nearest built base only: true when that base is the class or derives from it.
bool ScriptingPlaceholderIsA(const Object* placeholder, int classID);
// Raises System.NullReferenceException naming the class the placeholder stands in for.
[[noreturn]] void ScriptingRaiseForPlaceholder(const Object* placeholder);

// The engine object as a T; null where it is none, and for a placeholder that is no T.
template <class T>
T* ScriptingObjectToEngineObject(ScriptingObject* wrapper)
{
    Object* object = ScriptingBoundEngineObject(wrapper);
    if (!object)
        object = ScriptingObjectToEngineObject(wrapper, T::kClassID);
    if (object && object->IsPlaceholder() && !ScriptingPlaceholderIsA(object, T::kClassID))
        return nullptr;
    return static_cast<T*>(object);
}
// The conversion below for the wrappers it does not answer inline: unbound ones and
// placeholders (raising where the result would be null or no T).
Object* ScriptingObjectToEngineObjectOrRaiseSlow(ScriptingObject* wrapper, int expectedClassID);
// The same, raising where the plain form gives null. Internal-call bodies only. A bound
// wrapper of a built class, the common case, is answered inline.
template <class T>
inline T* ScriptingObjectToEngineObjectOrRaise(ScriptingObject* wrapper)
{
    Object* object = ScriptingBoundEngineObject(wrapper);
    if (object && !object->IsPlaceholder()) [[likely]]
        return static_cast<T*>(object);
    return static_cast<T*>(ScriptingObjectToEngineObjectOrRaiseSlow(wrapper, T::kClassID));
}

// The engine class id a script class stands for: user script classes (deriving from
// VantaEngine.RiziBehaviour or VantaEngine.ScriptableObject) give 114, wrapper classes
// their own class, their subclasses the nearest engine class above them; -1 for a
// class outside VantaEngine.Object.
int ScriptingClassToClassID(ScriptingClass* klass);
// The id of the engine class whose own script class this is; -1 when none.
int ScriptingClassToExactClassID(ScriptingClass* klass);
