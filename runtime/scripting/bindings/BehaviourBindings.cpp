// Internal calls of VantaEngine.Behaviour (the enabled state), VantaEngine.RiziBehaviour
// (invokes by name and coroutines) and VantaEngine.Coroutine (the release of its
// native record).
#include "runtime/scripting/DelayedCallsByName.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <cstring>
#include <string>

namespace
{
// Connects script behaviours to their native side: enabled state, delayed calls by method name,
// and coroutines. Delayed calls are handed to the by-name scheduler, while coroutine calls go to
// methods of the native behaviour. A coroutine handle carries a raw pointer to its native record
// just after the object header; RecordOfHandle reads it, stopping by handle uses it, and the
// release clears it. That slot is the state these calls share, so a handle must not be used to
// stop a coroutine once it has been released.
bool Behaviour_get_enabled(ScriptingObject* self)
{
    return ScriptingObjectToEngineObjectOrRaise<Behaviour>(self)->GetEnabled();
}

void Behaviour_set_enabled(ScriptingObject* self, bool value)
{
    ScriptingObjectToEngineObjectOrRaise<Behaviour>(self)->SetEnabled(value);
}

// The answer comes from whether the behaviour is added to its manager, not from the enabled flag
// that get_enabled reads, so the two can differ.
bool Behaviour_get_isActiveAndEnabled(ScriptingObject* self)
{
    return ScriptingObjectToEngineObjectOrRaise<Behaviour>(self)->IsAddedToManager();
}

// Does nothing and does not even resolve its object; it exists so that the script constructor has
// a native function to call.
void RiziBehaviour_ctor(ScriptingObject*)
{
}

void RiziBehaviour_Invoke(ScriptingObject* self, ScriptingString* methodName, float delay)
{
    // The last argument is the repeat rate, and 0 stands for a single call. InvokeRepeating with a
    // rate of 0 therefore makes exactly the same request as Invoke.
    ScheduleInvoke(*ScriptingObjectToEngineObjectOrRaise<RiziBehaviour>(self), methodName, delay, 0.0f);
}

void RiziBehaviour_InvokeRepeating(ScriptingObject* self, ScriptingString* methodName, float delay, float rate)
{
    ScheduleInvoke(*ScriptingObjectToEngineObjectOrRaise<RiziBehaviour>(self), methodName, delay, rate);
}

void RiziBehaviour_CancelInvoke(ScriptingObject* self, ScriptingString* methodName)
{
    CancelInvokeByName(*ScriptingObjectToEngineObjectOrRaise<RiziBehaviour>(self), methodName);
}

// The behaviour of a coroutine call, converted as a script component (an object found
// by its id that is not one raises the null reference); an object the wrapper caches
// that is not a script component raises the refusal.
RiziBehaviour* CoroutineTarget(ScriptingObject* self, const char* refusal)
{
    Object* object = ScriptingObjectToEngineObjectOrRaise(self, kClassRiziBehaviour);
    // The lookup above yields a plain Object, so the class must be checked before the static_cast
    // below, which checks nothing itself. An object with instance id 0 is refused before its class
    // is looked at.
    if (object->GetInstanceID() == 0 || !Object::IsDerivedFrom(object->GetStoredClassID(), kClassRiziBehaviour))
        ScriptingRaiseArgumentException("%s", refusal);
    return static_cast<RiziBehaviour*>(object);
}

constexpr const char* kStartRefusal = "Coroutines can only be started from a RiziBehaviour";
constexpr const char* kStopRefusal = "Coroutines can only be stopped on a RiziBehaviour";

ScriptingObject* RiziBehaviour_StartCoroutine_Auto(ScriptingObject* self, ScriptingObject* routine)
{
    // The routine is checked before the behaviour, so when both are bad the script sees the null
    // reference for the routine.
    ScriptingNotNull(routine);
    return CoroutineTarget(self, kStartRefusal)->StartCoroutineManaged(routine);
}

void RiziBehaviour_StartCoroutineNoHandle(ScriptingObject* self, ScriptingObject* routine)
{
    ScriptingNotNull(routine);
    // The false argument is what sets this apart from StartCoroutine_Auto; whatever the start
    // returns is dropped, and the script gets no handle.
    CoroutineTarget(self, kStartRefusal)->StartCoroutineManaged(routine, false);
}

ScriptingObject* RiziBehaviour_StartCoroutine(ScriptingObject* self, ScriptingString* methodName,
                                              ScriptingObject* value)
{
    ScriptingNotNull(methodName);
    // The converted name is held in a local so that the pointer from c_str stays valid for the
    // whole call. The null check has to come before the conversion.
    std::string name = ScriptingStringToUTF8(methodName);
    return CoroutineTarget(self, kStartRefusal)->StartCoroutineByName(name.c_str(), value);
}

void RiziBehaviour_StopCoroutine(ScriptingObject* self, ScriptingString* methodName)
{
    // This uses the typed conversion instead of CoroutineTarget, so the kStopRefusal text is not
    // raised from here.
    auto* behaviour = ScriptingObjectToEngineObjectOrRaise<RiziBehaviour>(self);
    std::string name = ScriptingStringToUTF8(methodName);
    behaviour->StopCoroutineByName(name.c_str());
}

void RiziBehaviour_StopCoroutineViaEnumerator_Auto(ScriptingObject* self, ScriptingObject* routine)
{
    ScriptingNotNull(routine);
    CoroutineTarget(self, kStopRefusal)->StopCoroutineByEnumerator(routine);
}

// Reads the pointer stored directly behind the object header, so the script class must keep its
// native pointer as its first field. The bytes are copied with memcpy, which avoids reading the
// object through an unrelated type. A null handle gives a null record.
Coroutine* RecordOfHandle(ScriptingObject* handle)
{
    Coroutine* record = nullptr;
    if (handle)
        std::memcpy(&record, reinterpret_cast<const char*>(handle) + objrt::kObjectHeaderSize, sizeof(record));
    return record;
}

void RiziBehaviour_StopCoroutine_Auto(ScriptingObject* self, ScriptingObject* routine)
{
    // Two checks are nested here: the inner one rejects a null handle, the outer one a handle
    // whose record is null, which is how Coroutine_ReleaseCoroutine leaves it. Both come before
    // the behaviour is resolved.
    Coroutine* record = ScriptingNotNull(RecordOfHandle(ScriptingNotNull(routine)));
    CoroutineTarget(self, kStopRefusal)->StopCoroutineRecord(record);
}

void RiziBehaviour_StopAllCoroutines(ScriptingObject* self)
{
    ScriptingObjectToEngineObjectOrRaise<RiziBehaviour>(self)->StopAllCoroutines();
}

void Coroutine_ReleaseCoroutine(ScriptingObject* self)
{
    // The record must be read before the slot is cleared below. A second release of the same
    // handle finds null in the slot and passes that on, so the old record is not released twice.
    Coroutine::ReleaseFromManaged(RecordOfHandle(self));
    // The handle no longer names the record, which may be freed now.
    Coroutine* none = nullptr;
    if (self)
        std::memcpy(reinterpret_cast<char*>(self) + objrt::kObjectHeaderSize, &none, sizeof(none));
}
}

// The names must match the script declarations exactly, suffixes such as _Auto included, since
// several start and stop variants differ in little else. The constructor is registered under its
// metadata name, .ctor, which accounts for the two colons followed by a dot.
void RegisterBehaviourBindings()
{
    RegisterInternalCall("VantaEngine.Behaviour::get_enabled", &Behaviour_get_enabled);
    RegisterInternalCall("VantaEngine.Behaviour::set_enabled", &Behaviour_set_enabled);
    RegisterInternalCall("VantaEngine.Behaviour::get_isActiveAndEnabled", &Behaviour_get_isActiveAndEnabled);
    RegisterInternalCall("VantaEngine.RiziBehaviour::.ctor", &RiziBehaviour_ctor);
    RegisterInternalCall("VantaEngine.RiziBehaviour::Invoke", &RiziBehaviour_Invoke);
    RegisterInternalCall("VantaEngine.RiziBehaviour::InvokeRepeating", &RiziBehaviour_InvokeRepeating);
    RegisterInternalCall("VantaEngine.RiziBehaviour::CancelInvoke", &RiziBehaviour_CancelInvoke);
    RegisterInternalCall("VantaEngine.RiziBehaviour::StartCoroutine_Auto", &RiziBehaviour_StartCoroutine_Auto);
    RegisterInternalCall("VantaEngine.RiziBehaviour::StartCoroutineNoHandle", &RiziBehaviour_StartCoroutineNoHandle);
    RegisterInternalCall("VantaEngine.RiziBehaviour::StartCoroutine", &RiziBehaviour_StartCoroutine);
    RegisterInternalCall("VantaEngine.RiziBehaviour::StopCoroutine", &RiziBehaviour_StopCoroutine);
    RegisterInternalCall("VantaEngine.RiziBehaviour::StopCoroutineViaEnumerator_Auto",
                         &RiziBehaviour_StopCoroutineViaEnumerator_Auto);
    RegisterInternalCall("VantaEngine.RiziBehaviour::StopCoroutine_Auto", &RiziBehaviour_StopCoroutine_Auto);
    RegisterInternalCall("VantaEngine.RiziBehaviour::StopAllCoroutines", &RiziBehaviour_StopAllCoroutines);
    RegisterInternalCall("VantaEngine.Coroutine::ReleaseCoroutine", &Coroutine_ReleaseCoroutine);
}
