// Internal calls of VantaEngine.Animation, AnimationState, AnimationClip and
// AnimationEvent, and what the legacy animation needs of the scripting layer: the
// delivery of animation events to script methods, the script behaviours its curves
// bind to, and the clearing of a state's script wrapper when the state goes away.
#include "objrt/object.h"
#include "runtime/animation/legacy/Animation.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/GameObject.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingInvocation.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <string>

namespace
{
// The first field of the tracked-reference and event script objects: the native record.
template <class T>
T*& NativeSlot(ScriptingObject* object)
{
    // The pointer sits right behind the object header. A reference is returned so that callers can
    // read, set and clear the slot. The object is not tested for null, and its class must really
    // have a native pointer as its first field.
    return *reinterpret_cast<T**>(reinterpret_cast<char*>(object) + objrt::kObjectHeaderSize);
}

// Null while there is no script manager; callers must test it before using any class from it.
const CommonScriptingClasses* Common()
{
    RiziManager* manager = GetRiziManagerPtr();
    return manager ? &manager->GetCommonClasses() : nullptr;
}

// Raises when the script object has no engine object behind it, so the calls below can use the
// result without a test.
Animation& Self(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<Animation>(self);
}

// The slot is null for a wrapper whose state is gone, since ReleaseStateWrapper clears it. Such a
// wrapper and a null self both raise here, before the pointer is followed.
AnimationState& StateOf(ScriptingObject* self)
{
    AnimationState* state = self ? NativeSlot<AnimationState>(self) : nullptr;
    if (!state)
        ScriptingRaiseNullReference("GetRef");
    return *state;
}

// DeliverAnimationEvent clears the slot of the event it lends to a handler. A script that keeps
// that event and uses it later ends up in this raise and does not read the native record.
AnimationEvent& EventOf(ScriptingObject* self)
{
    AnimationEvent* event = self ? NativeSlot<AnimationEvent>(self) : nullptr;
    if (!event)
        ScriptingRaiseNullReference("Animation Event is out of scope");
    return *event;
}

// A null script string becomes an empty one, so passing a null name is the same as passing an
// empty name.
std::string Text(ScriptingString* string)
{
    return string ? ScriptingStringToUTF8(string) : std::string();
}

// Lets a missing clip or reference reach the script as null.
ScriptingObject* WrapperOf(Object* object)
{
    return object ? GetScriptingWrapper(object) : nullptr;
}

// The state's tracked-reference wrapper, made on first use and kept by the state.
ScriptingObject* StateWrapper(AnimationState* state)
{
    if (!state)
        return nullptr;
    // A state that already has a live wrapper gives out the same one, so two lookups of one state
    // yield the same script object.
    if (ScriptingGCHandle handle = state->GetScriptHandle())
        if (ScriptingObjectPtr target = ScriptingGCHandleGetTarget(handle))
            return reinterpret_cast<ScriptingObject*>(target);
    // Without the script class no wrapper can be made, and the script gets null.
    const CommonScriptingClasses* common = Common();
    if (!common || !common->animationState)
        return nullptr;
    ScriptingObject* wrapper = ScriptingObjectNew(common->animationState);
    // The wrapper only points at the state and does not own it.
    NativeSlot<AnimationState>(wrapper) = state;
    // The strong handle keeps the wrapper alive even when no script refers to it. It lasts until
    // ReleaseStateWrapper frees it.
    state->SetScriptHandle(
        ScriptingGCHandleNew(reinterpret_cast<ScriptingObjectPtr>(wrapper), kGCHandleStrong));
    return wrapper;
}

// Called through the releaser hook set at registration. The slot is cleared first, because the
// wrapper is reached through the handle that is then freed; a script still holding the wrapper
// gets the raise in StateOf.
void ReleaseStateWrapper(ScriptingGCHandle handle)
{
    if (ScriptingObjectPtr target = ScriptingGCHandleGetTarget(handle))
        NativeSlot<AnimationState>(reinterpret_cast<ScriptingObject*>(target)) = nullptr;
    ScriptingGCHandleFree(handle);
}

// ---- AnimationEvent ----

void AnimationEvent_Create(ScriptingObject* self)
{
    // The record made here belongs to the script object until AnimationEvent_Destroy deletes it.
    NativeSlot<AnimationEvent>(ScriptingNotNull(self)) = new AnimationEvent();
}

void AnimationEvent_Destroy(ScriptingObject* self)
{
    if (!self)
        return;
    // The slot is null for an event that was lent to a handler and cleared afterwards. Deleting
    // null does nothing, so the record of the animation's own event is not freed with the wrapper.
    delete NativeSlot<AnimationEvent>(self);
}

// Also registered as get_stringParameter; both script names read the same field.
ScriptingString* AnimationEvent_get_data(ScriptingObject* self)
{
    return ScriptingStringNew(EventOf(self).data.c_str());
}

// Also registered as set_stringParameter. A null value stores an empty string.
void AnimationEvent_set_data(ScriptingObject* self, ScriptingString* value)
{
    EventOf(self).data = Text(value);
}

float AnimationEvent_get_floatParameter(ScriptingObject* self)
{
    return EventOf(self).floatParameter;
}

void AnimationEvent_set_floatParameter(ScriptingObject* self, float value)
{
    EventOf(self).floatParameter = value;
}

int32_t AnimationEvent_get_intParameter(ScriptingObject* self)
{
    return EventOf(self).intParameter;
}

void AnimationEvent_set_intParameter(ScriptingObject* self, int32_t value)
{
    EventOf(self).intParameter = value;
}

ScriptingObject* AnimationEvent_get_objectReferenceParameter(ScriptingObject* self)
{
    // The event holds an instance ID and not a pointer, so the object is looked up at each read.
    // ID 0 means no reference, and an ID that resolves to nothing also gives null.
    const InstanceID id = EventOf(self).objectReferenceParameter.GetInstanceID();
    return id != 0 ? WrapperOf(ResolveObjectPPtr(id)) : nullptr;
}

void AnimationEvent_set_objectReferenceParameter(ScriptingObject* self, ScriptingObject* value)
{
    AnimationEvent& event = EventOf(self);
    Object* object = ScriptingObjectToEngineObject(value, 0);
    // A null value, or one without an engine object behind it, is stored as ID 0, which the getter
    // reads as no reference.
    event.objectReferenceParameter = PPtr<Object>::FromInstanceID(object ? object->GetInstanceID() : 0);
}

ScriptingString* AnimationEvent_get_functionName(ScriptingObject* self)
{
    return ScriptingStringNew(EventOf(self).functionName.c_str());
}

// This name is what DeliverAnimationEvent looks up on each script behaviour.
void AnimationEvent_set_functionName(ScriptingObject* self, ScriptingString* value)
{
    EventOf(self).functionName = Text(value);
}

float AnimationEvent_get_time(ScriptingObject* self)
{
    return EventOf(self).time;
}

void AnimationEvent_set_time(ScriptingObject* self, float value)
{
    EventOf(self).time = value;
}

int32_t AnimationEvent_get_messageOptions(ScriptingObject* self)
{
    return EventOf(self).messageOptions;
}

void AnimationEvent_set_messageOptions(ScriptingObject* self, int32_t value)
{
    EventOf(self).messageOptions = value;
}

ScriptingObject* AnimationEvent_get_animationState(ScriptingObject* self)
{
    // An event without a sending state gives null; otherwise the script gets the state's one
    // shared wrapper.
    return StateWrapper(EventOf(self).stateSender);
}

// ---- AnimationClip ----

float AnimationClip_get_length(ScriptingObject* self)
{
    return ScriptingObjectToEngineObjectOrRaise<AnimationClip>(self)->Length();
}

void AnimationClip_set_wrapMode(ScriptingObject* self, int32_t value)
{
    // Only the clip's own field is written; the wrap mode of a state has its own call further
    // down.
    ScriptingObjectToEngineObjectOrRaise<AnimationClip>(self)->m_WrapMode = value;
}

// ---- Animation ----

ScriptingObject* Animation_get_clip(ScriptingObject* self)
{
    return WrapperOf(Self(self).GetClip());
}

void Animation_set_clip(ScriptingObject* self, ScriptingObject* value)
{
    // Just the instance ID is taken from the wrapper, so the clip is not resolved here; null sets
    // ID 0.
    Self(self).SetClipInstanceID(value ? ScriptingWrapperGetInstanceID(value) : 0);
}

void Animation_set_playAutomatically(ScriptingObject* self, bool value)
{
    Self(self).SetPlayAutomatically(value);
}

void Animation_INTERNAL_CALL_Stop(ScriptingObject* self)
{
    Self(self).Stop();
}

void Animation_INTERNAL_CALL_Sample(ScriptingObject* self)
{
    Self(self).Sample();
}

bool Animation_get_isPlaying(ScriptingObject* self)
{
    return Self(self).IsPlaying();
}

bool Animation_IsPlaying(ScriptingObject* self, ScriptingString* name)
{
    // The component is resolved before the name is converted, so a bad self raises first. The
    // other calls that take a name keep this order.
    Animation& animation = Self(self);
    return animation.IsPlaying(Text(name));
}

bool Animation_Play(ScriptingObject* self, ScriptingString* name, int32_t mode)
{
    Animation& animation = Self(self);
    // The mode is passed on unchecked, and the result tells the script what Play reported.
    return animation.Play(Text(name), mode);
}

void Animation_CrossFade(ScriptingObject* self, ScriptingString* name, float fadeLength, int32_t mode)
{
    Animation& animation = Self(self);
    animation.CrossFade(Text(name), fadeLength, mode);
}

bool Animation_PlayDefaultAnimation(ScriptingObject* self, int32_t mode)
{
    return Self(self).PlayDefault(mode);
}

ScriptingObject* Animation_GetState(ScriptingObject* self, ScriptingString* name)
{
    Animation& animation = Self(self);
    // When GetState returns null, the script gets null and no exception.
    return StateWrapper(animation.GetState(Text(name)));
}

ScriptingObject* Animation_GetStateAtIndex(ScriptingObject* self, int32_t index)
{
    Animation& animation = Self(self);
    // The states are built before the index is tested, so the bounds are those of the list that is
    // then indexed.
    animation.BuildAnimationStates();
    // With three states, 0 to 2 pass, while 3 and -1 raise.
    if (index < 0 || index >= animation.GetStateCount())
        ScriptingRaiseVantaException("Animation State out of bounds!");
    return StateWrapper(animation.GetStateAtIndex(index));
}

int32_t Animation_GetStateCount(ScriptingObject* self)
{
    return Self(self).GetStateCount();
}

// ---- AnimationState ----

void AnimationState_set_wrapMode(ScriptingObject* self, int32_t value)
{
    // Like the other calls of this group, it goes through StateOf, so a state that no longer
    // exists raises.
    StateOf(self).SetWrapMode(value);
}

float AnimationState_get_time(ScriptingObject* self)
{
    return static_cast<float>(StateOf(self).GetTime());
}

void AnimationState_set_time(ScriptingObject* self, float value)
{
    StateOf(self).SetTime(value);
}

float AnimationState_get_speed(ScriptingObject* self)
{
    return StateOf(self).GetSpeed();
}

void AnimationState_set_speed(ScriptingObject* self, float value)
{
    StateOf(self).SetSpeed(value);
}

float AnimationState_get_length(ScriptingObject* self)
{
    return StateOf(self).GetLength();
}

void AnimationState_set_layer(ScriptingObject* self, int32_t value)
{
    StateOf(self).SetLayer(value);
}

ScriptingObject* AnimationState_get_clip(ScriptingObject* self)
{
    return WrapperOf(StateOf(self).GetClip());
}

ScriptingString* AnimationState_get_name(ScriptingObject* self)
{
    const std::string& name = StateOf(self).GetName();
    // The length is passed along, so the name does not depend on a closing zero byte.
    return ScriptingStringNewWithLength(name.data(), name.size());
}

// ---- events and bindings ----

RiziBehaviour* BehaviourAt(GameObject& gameObject, int index)
{
    // The class is tested by ID before the component is fetched, so the cast below is reached only
    // for script behaviours. Other components give null.
    if (!Object::IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(index), kClassRiziBehaviour))
        return nullptr;
    return static_cast<RiziBehaviour*>(gameObject.GetComponentAtIndex(index));
}

// Reports a handler that takes more than one parameter or one of an unsupported type; the caller
// then skips that handler. The behaviour is passed along with the message as its context.
void LogBadSignature(ScriptingMethodHandle method, RiziBehaviour& behaviour)
{
    const std::string message = std::string("Failed to call AnimationEvent ") + ScriptingMethodGetName(method) +
                                " of class " + behaviour.GetScriptClassName() +
                                ".\nThe function must have either 0 or 1 parameters and the parameter can only be: "
                                "string, float, int, enum, Object and AnimationEvent.";
    LogEngineMessage(message.c_str(), 0, "", __LINE__, kLogError, &behaviour, 0);
}

// Every script behaviour of the game object with a method of the event's name gets the
// event, with at most one argument taken from it.
void DeliverAnimationEvent(AnimationEvent& event, GameObject& gameObject)
{
    // Fetched once for all components. If it is null, the typed branches below all fail, and only
    // handlers without a parameter or with an enum parameter can be called.
    const CommonScriptingClasses* common = Common();
    // The count is read again at each step, because handlers can change the components while the
    // loop runs.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        RiziBehaviour* behaviour = BehaviourAt(gameObject, i);
        // Components that are not script behaviours, and behaviours without a script instance, are
        // passed over.
        ScriptingObject* instance = behaviour ? behaviour->GetInstance() : nullptr;
        if (!instance)
            continue;
        ScriptingMethodHandle method = behaviour->FindMethod(event.functionName.c_str());
        // A behaviour without a method of that name is skipped without a message.
        if (!method)
            continue;
        ScriptingInvocation invocation(method);
        invocation.target = instance;
        invocation.contextInstanceID = behaviour->GetInstanceID();
        // An exception in one handler is logged and does not end the loop, so later behaviours
        // still get the event.
        invocation.logException = true;
        ScriptingObject* managedEvent = nullptr;
        // With no parameters neither branch below applies, and the method is called without
        // arguments.
        const int count = ScriptingMethodGetParamCount(method);
        if (count == 1)
        {
            // The parameter type decides which field is sent. For an event with floatParameter 0.5
            // and intParameter 3, a float handler gets 0.5, and an int or enum handler gets 3.
            // Float, int and string must match exactly, so a double parameter ends in the bad
            // signature message.
            ScriptingClass* type = ScriptingTypeGetClass(ScriptingMethodGetParamType(method, 0));
            if (common && type == common->systemSingle)
                invocation.arguments.PushFloat(event.floatParameter);
            else if (common && type == common->systemInt32)
                invocation.arguments.PushInt(event.intParameter);
            else if (common && type == common->systemString)
                invocation.arguments.PushString(event.data.c_str());
            else if (common && common->animationEvent && type && ScriptingClassIsSubclassOf(type, common->animationEvent))
            {
                managedEvent = ScriptingObjectNew(common->animationEvent);
                // The wrapper points at the caller's record, not at a copy, so what the handler
                // writes into the event changes that record. This is why the slot must be cleared
                // after the call.
                NativeSlot<AnimationEvent>(managedEvent) = &event;
                invocation.arguments.PushObject(managedEvent);
            }
            else if (common && common->engineObject && type && ScriptingClassIsSubclassOf(type, common->engineObject))
            {
                // Resolved as in the getter: ID 0 or an object that is gone passes null to the
                // handler.
                const InstanceID id = event.objectReferenceParameter.GetInstanceID();
                invocation.arguments.PushObject(id != 0 ? WrapperOf(ResolveObjectPPtr(id)) : nullptr);
            }
            else if (type && ScriptingClassIsEnum(type))
                invocation.arguments.PushInt(event.intParameter);
            else
            {
                LogBadSignature(method, *behaviour);
                // Goes on with the next component; one unsuitable handler does not keep the event
                // from the others.
                continue;
            }
        }
        else if (count > 1)
        {
            LogBadSignature(method, *behaviour);
            continue;
        }
        // Handlers cannot destroy components immediately; a returned coroutine starts
        // once the flag is back to what it was.
        const uint8_t forbidden = IsImmediateDestroyForbidden();
        // The earlier value is saved and put back, not simply set to 0, so a delivery inside a
        // section that already forbids destruction leaves it forbidden.
        SetImmediateDestroyForbidden(1);
        ScriptingObject* exception = nullptr;
        ScriptingObject* result = invocation.Invoke(&exception);
        SetImmediateDestroyForbidden(forbidden);
        // The handler may have got rid of its own behaviour, so the pointer is tested before it is
        // used. A result is handed on only here, after the flag has been restored.
        if (result && IsObjectAlive(behaviour))
            behaviour->StartCoroutineIfEnumerator(method, result);
        // The native event does not belong to the wrapper and may not outlive this delivery. With
        // the slot cleared, later use from a script raises in EventOf, and AnimationEvent_Destroy
        // has nothing to delete.
        if (managedEvent)
            NativeSlot<AnimationEvent>(managedEvent) = nullptr;
        // A handler may have removed components: go on from the same index.
        if (i >= gameObject.GetComponentCount())
            break;
    }
}

Object* FindScriptBehaviour(GameObject& gameObject, Object* script)
{
    // The type is tested first because the object is cast to RiziScript below; null or any other
    // kind of object finds nothing.
    if (!script || !Object::IsDerivedFrom(script->GetClassID(), RiziScript::kClassID))
        return nullptr;
    ScriptingClass* klass = static_cast<RiziScript*>(script)->GetClass();
    // A script without a class cannot match any component.
    if (!klass)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        RiziBehaviour* behaviour = BehaviourAt(gameObject, i);
        // A behaviour counts only when it has both an instance and a class, the same two things
        // ScriptInstanceRange needs.
        if (!behaviour || !behaviour->GetInstance() || !behaviour->GetScriptClass())
            continue;
        // Tested as a subclass, so a component whose script derives from the requested one is
        // found too. With several matches, the first in component order is returned.
        if (ScriptingClassIsSubclassOf(behaviour->GetScriptClass(), klass))
            return behaviour;
    }
    return nullptr;
}

// Gives the memory of a behaviour's script instance as a start and a size. Both outputs are
// written only when the result is true, so callers must test it before using them.
bool ScriptInstanceRange(Object& object, const char** start, size_t* size)
{
    if (!Object::IsDerivedFrom(object.GetClassID(), kClassRiziBehaviour))
        return false;
    auto& behaviour = static_cast<RiziBehaviour&>(object);
    ScriptingObject* instance = behaviour.GetInstance();
    ScriptingClass* klass = behaviour.GetScriptClass();
    // Without an instance there is no memory to describe, and without a class its size is unknown.
    if (!instance || !klass)
        return false;
    *start = reinterpret_cast<const char*>(instance);
    *size = static_cast<size_t>(ScriptingClassGetInstanceSize(klass));
    // The range starts at the object itself, so its header is included and offsets into it count
    // from there.
    return true;
}
} // namespace

// Publishes the script calls by name and then connects three hooks through which the animation
// code calls back into this file: event delivery, wrapper release, and the lookup of script
// behaviours and their memory.
void RegisterLegacyAnimationBindings()
{
    RegisterInternalCall("VantaEngine.AnimationEvent::Create", &AnimationEvent_Create);
    RegisterInternalCall("VantaEngine.AnimationEvent::Destroy", &AnimationEvent_Destroy);
    RegisterInternalCall("VantaEngine.AnimationEvent::get_data", &AnimationEvent_get_data);
    RegisterInternalCall("VantaEngine.AnimationEvent::set_data", &AnimationEvent_set_data);
    RegisterInternalCall("VantaEngine.AnimationEvent::get_stringParameter", &AnimationEvent_get_data);
    RegisterInternalCall("VantaEngine.AnimationEvent::set_stringParameter", &AnimationEvent_set_data);
    RegisterInternalCall("VantaEngine.AnimationEvent::get_floatParameter", &AnimationEvent_get_floatParameter);
    RegisterInternalCall("VantaEngine.AnimationEvent::set_floatParameter", &AnimationEvent_set_floatParameter);
    RegisterInternalCall("VantaEngine.AnimationEvent::get_intParameter", &AnimationEvent_get_intParameter);
    RegisterInternalCall("VantaEngine.AnimationEvent::set_intParameter", &AnimationEvent_set_intParameter);
    RegisterInternalCall("VantaEngine.AnimationEvent::get_objectReferenceParameter",
                         &AnimationEvent_get_objectReferenceParameter);
    RegisterInternalCall("VantaEngine.AnimationEvent::set_objectReferenceParameter",
                         &AnimationEvent_set_objectReferenceParameter);
    RegisterInternalCall("VantaEngine.AnimationEvent::get_functionName", &AnimationEvent_get_functionName);
    RegisterInternalCall("VantaEngine.AnimationEvent::set_functionName", &AnimationEvent_set_functionName);
    RegisterInternalCall("VantaEngine.AnimationEvent::get_time", &AnimationEvent_get_time);
    RegisterInternalCall("VantaEngine.AnimationEvent::set_time", &AnimationEvent_set_time);
    RegisterInternalCall("VantaEngine.AnimationEvent::get_messageOptions", &AnimationEvent_get_messageOptions);
    RegisterInternalCall("VantaEngine.AnimationEvent::set_messageOptions", &AnimationEvent_set_messageOptions);
    RegisterInternalCall("VantaEngine.AnimationEvent::get_animationState", &AnimationEvent_get_animationState);
    RegisterInternalCall("VantaEngine.AnimationClip::get_length", &AnimationClip_get_length);
    RegisterInternalCall("VantaEngine.AnimationClip::set_wrapMode", &AnimationClip_set_wrapMode);
    RegisterInternalCall("VantaEngine.Animation::get_clip", &Animation_get_clip);
    RegisterInternalCall("VantaEngine.Animation::set_clip", &Animation_set_clip);
    RegisterInternalCall("VantaEngine.Animation::set_playAutomatically", &Animation_set_playAutomatically);
    RegisterInternalCall("VantaEngine.Animation::INTERNAL_CALL_Stop", &Animation_INTERNAL_CALL_Stop);
    RegisterInternalCall("VantaEngine.Animation::INTERNAL_CALL_Sample", &Animation_INTERNAL_CALL_Sample);
    RegisterInternalCall("VantaEngine.Animation::get_isPlaying", &Animation_get_isPlaying);
    RegisterInternalCall("VantaEngine.Animation::IsPlaying", &Animation_IsPlaying);
    RegisterInternalCall("VantaEngine.Animation::Play", &Animation_Play);
    RegisterInternalCall("VantaEngine.Animation::CrossFade", &Animation_CrossFade);
    RegisterInternalCall("VantaEngine.Animation::PlayDefaultAnimation", &Animation_PlayDefaultAnimation);
    RegisterInternalCall("VantaEngine.Animation::GetState", &Animation_GetState);
    RegisterInternalCall("VantaEngine.Animation::GetStateAtIndex", &Animation_GetStateAtIndex);
    RegisterInternalCall("VantaEngine.Animation::GetStateCount", &Animation_GetStateCount);
    RegisterInternalCall("VantaEngine.AnimationState::set_wrapMode", &AnimationState_set_wrapMode);
    RegisterInternalCall("VantaEngine.AnimationState::get_time", &AnimationState_get_time);
    RegisterInternalCall("VantaEngine.AnimationState::set_time", &AnimationState_set_time);
    RegisterInternalCall("VantaEngine.AnimationState::get_speed", &AnimationState_get_speed);
    RegisterInternalCall("VantaEngine.AnimationState::set_speed", &AnimationState_set_speed);
    RegisterInternalCall("VantaEngine.AnimationState::get_length", &AnimationState_get_length);
    RegisterInternalCall("VantaEngine.AnimationState::set_layer", &AnimationState_set_layer);
    RegisterInternalCall("VantaEngine.AnimationState::get_clip", &AnimationState_get_clip);
    RegisterInternalCall("VantaEngine.AnimationState::get_name", &AnimationState_get_name);

    // What the legacy animation reaches in this layer through its hooks.
    SetAnimationEventDelivery(&DeliverAnimationEvent);
    // Pairs with StateWrapper: the handle stored there is the one handed back to be cleared and
    // freed.
    AnimationState::SetWrapperReleaser(&ReleaseStateWrapper);
    // Static, because its address is handed out and must stay valid after this function returns.
    static const AnimationScriptHooks hooks{&FindScriptBehaviour, &ScriptInstanceRange};
    SetAnimationScriptHooks(&hooks);
}
