/*
 * Gives scripts their component, behaviour and coroutine methods, largely by handing the call to
 * the engine. A bridge method finds its internal call by managed signature on first use, keeps it
 * in a function-local static, passes raw pointers and wraps what comes back. Some component
 * searches go to the owning game object instead, and reading the enabled state first tries the
 * native object directly. Coroutines can be started by enumerator or by name and stopped by name,
 * enumerator or handle; a handle releases its native side when it is finalized. The registrations
 * at the end publish the members to the runtime, with overloads told apart by signature.
 */
#include "api/Behaviours.h"

#include "api/Animation.h"
#include "api/Audio.h"
#include "api/services/Debug.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/GUIElements.h"
#include "api/Light.h"
#include "api/ParticleSystem.h"
#include "api/Physics.h"
#include "api/Renderer.h"
#include "api/Transform.h"
#include "objrt/icalls.h"
#include "objrt/type.h"
#include "runtime/scripting/ScriptingBoundReads.h"

namespace VantaEngine
{
using objrt::Ref;
using System::Collections::IEnumerator;
using System::String;

// The internal call is typed as returning a plain object. The wrap here supplies the Transform
// type, so the engine has to answer with exactly that kind.
Ref<Transform> Component::InternalGetTransform()
{
    // The text names the managed class, method and parameter types, while the C++ type also counts
    // the wrapper as its first argument: an empty parameter list here still means one argument in
    // the call.
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.Component::InternalGetTransform()");
    return Ref<Transform>::FromRaw(call(this));
}

Ref<GameObject> Component::InternalGetGameObject()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.Component::InternalGetGameObject()");
    return Ref<GameObject>::FromRaw(call(this));
}

// The result is typed as an array of Component whatever type was asked for, so a caller who wants
// the narrower type converts the elements.
Ref<objrt::Array<Ref<Component>>> Component::GetComponents(Ref<System::Type> type)
{
    static auto call = OBJRT_ICALL(objrt::ArrayObject*(System::Object*, System::Object*),
                                   "VantaEngine.Component::GetComponents(System.Type)");
    return Ref<objrt::Array<Ref<Component>>>::FromRaw(call(this, type.Raw()));
}

namespace
{
// A shortcut's internal call: the component of that kind on the same game object.
#define VANTA_COMPONENT_SHORTCUT(Type, Name)                                                                        \
    Ref<Type> Component::get_##Name()                                                                               \
    {                                                                                                               \
        static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.Component::get_" #Name "()"); \
        return Ref<Type>::FromRaw(call(this));                                                                      \
    }
}
// The name is used twice, in the getter and, turned into text, in the signature: camera gives
// get_camera and "VantaEngine.Component::get_camera()". Renaming an entry therefore changes which
// internal call is looked up. The rigidbody shortcut returns a plain Component, unlike the others
// here, so its users have to convert it.
VANTA_COMPONENT_SHORTCUT(Component, rigidbody)
VANTA_COMPONENT_SHORTCUT(Camera, camera)
VANTA_COMPONENT_SHORTCUT(Light, light)
VANTA_COMPONENT_SHORTCUT(Animation, animation)
VANTA_COMPONENT_SHORTCUT(Renderer, renderer)
VANTA_COMPONENT_SHORTCUT(AudioSource, audio)
VANTA_COMPONENT_SHORTCUT(GUIText, guiText)
VANTA_COMPONENT_SHORTCUT(GUITexture, guiTexture)
VANTA_COMPONENT_SHORTCUT(Collider, collider)
VANTA_COMPONENT_SHORTCUT(ParticleSystem, particleSystem)
#undef VANTA_COMPONENT_SHORTCUT

Ref<Component> Component::GetComponent(Ref<String> type)
{
    // The search by name belongs to the game object, so asking any of its components gives the
    // same answer.
    return get_gameObject()->GetComponent(type);
}

// Has the same C++ shape as GetComponents with a type; only the signature text decides which of
// the two engine calls runs, so a mix-up would still compile.
Ref<objrt::Array<Ref<Component>>> Component::GetComponentsWithCorrectReturnType(Ref<System::Type> type)
{
    static auto call = OBJRT_ICALL(objrt::ArrayObject*(System::Object*, System::Object*),
                                   "VantaEngine.Component::GetComponentsWithCorrectReturnType(System.Type)");
    return Ref<objrt::Array<Ref<Component>>>::FromRaw(call(this, type.Raw()));
}

// Returns nothing: the results go into the list that the caller passes. The list crosses as a
// plain object, so its element type is sent along as a separate argument.
void Component::GetComponentsForListInternal(Ref<System::Type> searchType, Ref<System::Type> listElementType,
                                             bool recursive, bool includeInactive, Ref<System::Object> resultList)
{
    static auto call = OBJRT_ICALL(
        void(System::Object*, System::Object*, System::Object*, bool, bool, System::Object*),
        "VantaEngine.Component::GetComponentsForListInternal(System.Type,System.Type,System.Boolean,System.Boolean,"
        "System.Object)");
    call(this, searchType.Raw(), listElementType.Raw(), recursive, includeInactive, resultList.Raw());
}

void Component::GetComponents(Ref<System::Type> type,
                              Ref<System::Collections::Generic::List<Ref<Component>>> results)
{
    // Not recursive, so the search stays on this game object, and inactive ones are included. The
    // element type must agree with the List of Component references passed beside it; the type
    // searched for may be narrower.
    GetComponentsForListInternal(type, objrt::TypeOf<Component>(), false, true,
                                 Ref<System::Object>::FromRaw(results.Raw()));
}

// The search starts at the owning game object, and the flag for inactive objects is passed through
// as given.
Ref<objrt::Array<Ref<Component>>> Component::GetComponentsInChildren(Ref<System::Type> type, bool includeInactive)
{
    return get_gameObject()->GetComponentsInChildren(type, includeInactive);
}

Ref<Component> Component::GetComponentInChildren(Ref<System::Type> type)
{
    return get_gameObject()->GetComponentInChildren(type);
}

// Like the search in children, this is left to the game object, so the rules for walking the
// hierarchy are not repeated here.
Ref<Component> Component::GetComponentInParent(Ref<System::Type> type)
{
    return get_gameObject()->GetComponentInParent(type);
}

// The options travel as a 32-bit integer although the signature text names the enum, so the enum's
// numbers are part of the contract with the engine.
void Component::SendMessage(Ref<String> methodName, Ref<System::Object> value, SendMessageOptions options)
{
    static auto call = OBJRT_ICALL(
        void(System::Object*, String*, System::Object*, int32_t),
        "VantaEngine.Component::SendMessage(System.String,System.Object,VantaEngine.SendMessageOptions)");
    call(this, methodName.Get(), value.Raw(), static_cast<int32_t>(options));
}

// Takes the same arguments as SendMessage; the signature text alone selects the upward delivery.
void Component::SendMessageUpwards(Ref<String> methodName, Ref<System::Object> value, SendMessageOptions options)
{
    static auto call = OBJRT_ICALL(
        void(System::Object*, String*, System::Object*, int32_t),
        "VantaEngine.Component::SendMessageUpwards(System.String,System.Object,VantaEngine.SendMessageOptions)");
    call(this, methodName.Get(), value.Raw(), static_cast<int32_t>(options));
}

// The third delivery with the same argument list. A change to how arguments cross has to be made
// in all three.
void Component::BroadcastMessage(Ref<String> methodName, Ref<System::Object> value, SendMessageOptions options)
{
    static auto call = OBJRT_ICALL(
        void(System::Object*, String*, System::Object*, int32_t),
        "VantaEngine.Component::BroadcastMessage(System.String,System.Object,VantaEngine.SendMessageOptions)");
    call(this, methodName.Get(), value.Raw(), static_cast<int32_t>(options));
}

namespace
{
// Kept out of line so that the static, its first-use check and the lookup stay out of get_enabled,
// whose usual path then remains small.
[[gnu::noinline]] bool GetEnabledByCall(System::Object* self)
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.Behaviour::get_enabled()");
    return call(self);
}
}

// The leading :: picks the engine's Behaviour; without it the name would mean the script class
// that this method belongs to.
bool Behaviour::get_enabled()
{
    // Read every frame: a bound behaviour answers in place, the internal call the rest.
    if (const ::Behaviour* self = ScriptingBoundBuiltObject<::Behaviour>(this)) [[likely]]
        return self->GetEnabled();
    // Reached when no bound native object was obtained. The internal call then decides how such a
    // wrapper is answered, so the quick path needs no error handling of its own.
    return GetEnabledByCall(this);
}

// Writing has no direct path like the one for reading: each change goes through the internal call,
// so the engine can act on it.
void Behaviour::set_enabled(bool value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.Behaviour::set_enabled(System.Boolean)");
    call(this, value);
}

// A separate question from get_enabled, with its own internal call: the answer also depends on
// whether the behaviour is active, so neither can stand in for the other.
bool Behaviour::get_isActiveAndEnabled()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.Behaviour::get_isActiveAndEnabled()");
    return call(this);
}

void RiziBehaviour::ctor()
{
    // The base part is constructed before the engine is told about the object, so the engine call
    // does not meet a half-built base.
    Behaviour::ctor();
    // The managed name of an instance constructor is .ctor with its own leading dot, hence the two
    // colons followed by a dot.
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.RiziBehaviour::.ctor()");
    call(this);
}

// The method is named by text, so a misspelt or renamed method is not caught when this is
// compiled.
void RiziBehaviour::Invoke(Ref<String> methodName, float time)
{
    static auto call = OBJRT_ICALL(void(System::Object*, String*, float),
                                   "VantaEngine.RiziBehaviour::Invoke(System.String,System.Single)");
    call(this, methodName.Get(), time);
}

// Both numbers are floats, so swapping them would compile unnoticed: the time comes first and the
// repeat rate second, here and in the internal call.
void RiziBehaviour::InvokeRepeating(Ref<String> methodName, float time, float repeatRate)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, String*, float, float),
                    "VantaEngine.RiziBehaviour::InvokeRepeating(System.String,System.Single,System.Single)");
    call(this, methodName.Get(), time, repeatRate);
}

// Uses nothing of the behaviour; the message goes to the debug log as it is.
void RiziBehaviour::print(Ref<System::Object> message)
{
    Debug::Log(message);
}

// Takes the method by name, as Invoke and InvokeRepeating do, so the caller needs no handle from
// those calls.
void RiziBehaviour::CancelInvoke(Ref<String> methodName)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, String*), "VantaEngine.RiziBehaviour::CancelInvoke(System.String)");
    call(this, methodName.Get());
}

// The handle that comes back can be passed to StopCoroutine_Auto. It also has a finalizer, which
// releases the native side once the handle is collected.
Ref<Coroutine> RiziBehaviour::StartCoroutine_Auto(Ref<IEnumerator> routine)
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*, System::Object*),
                                   "VantaEngine.RiziBehaviour::StartCoroutine_Auto(System.Collections.IEnumerator)");
    return Ref<Coroutine>::FromRaw(call(this, routine.Raw()));
}

// Starts the routine without giving back a handle. Whoever may need to stop it has to keep the
// enumerator or use StopAllCoroutines.
void RiziBehaviour::StartCoroutineNoHandle(Ref<IEnumerator> routine)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.RiziBehaviour::StartCoroutineNoHandle(System.Collections.IEnumerator)");
    call(this, routine.Raw());
}

// The routine is a method given by name, with one value for it. Unlike the form that takes an
// enumerator, it leaves the caller nothing but the name and the handle to stop it by.
Ref<Coroutine> RiziBehaviour::StartCoroutine(Ref<System::String> methodName, Ref<System::Object> value)
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*, String*, System::Object*),
                                   "VantaEngine.RiziBehaviour::StartCoroutine(System.String,System.Object)");
    return Ref<Coroutine>::FromRaw(call(this, methodName.Get(), value.Raw()));
}

// Takes a name, so it is the counterpart of starting by name; a routine started from an enumerator
// has its own stop call below.
void RiziBehaviour::StopCoroutine(Ref<System::String> methodName)
{
    static auto call = OBJRT_ICALL(void(System::Object*, String*),
                                   "VantaEngine.RiziBehaviour::StopCoroutine(System.String)");
    call(this, methodName.Get());
}

// Identifies the routine by its enumerator, so the caller must keep the object that was used to
// start it: calling the script method again makes a new enumerator.
void RiziBehaviour::StopCoroutineViaEnumerator_Auto(Ref<IEnumerator> routine)
{
    static auto call = OBJRT_ICALL(
        void(System::Object*, System::Object*),
        "VantaEngine.RiziBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)");
    call(this, routine.Raw());
}

// Identifies the routine by the handle that a start call returned, which makes it of no use for
// routines started without one.
void RiziBehaviour::StopCoroutine_Auto(Ref<Coroutine> routine)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.RiziBehaviour::StopCoroutine_Auto(VantaEngine.Coroutine)");
    call(this, routine.Raw());
}

void RiziBehaviour::StopAllCoroutines()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.RiziBehaviour::StopAllCoroutines()");
    call(this);
}

// Passes the handle itself to the engine. Finalize calls this, so it runs when the handle is
// collected and not when the routine is stopped.
void Coroutine::ReleaseCoroutine()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.Coroutine::ReleaseCoroutine()");
    call(this);
}

// Releases the native side first and then runs the base finalizer, which has to happen whether or
// not the release succeeds.
void Coroutine::Finalize()
{
    try
    {
        ReleaseCoroutine();
    }
    catch (...)
    {
        // The failure path runs the base finalizer here and then passes the first exception on.
        // The normal path runs it after the try block, outside the catch, so an exception from the
        // base finalizer does not make it run twice.
        YieldInstruction::Finalize();
        throw;
    }
    YieldInstruction::Finalize();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::Component, "VantaEngine", "Component")
{
    using T = VantaEngine::Component;
    using objrt::Ref;
    using System::String;
    using Options = VantaEngine::SendMessageOptions;
    // The null setter makes the property read-only for scripts; the same holds for the other
    // component shortcuts.
    c.Property("transform", &T::get_transform, nullptr, Public);
    c.Method("InternalGetTransform", &T::InternalGetTransform, Assembly);
    c.Property("gameObject", &T::get_gameObject, nullptr, Public);
    c.Method("InternalGetGameObject", &T::InternalGetGameObject, Assembly);
    using System::Type;
    using ComponentArray = objrt::Array<Ref<T>>;
    using ComponentList = System::Collections::Generic::List<Ref<T>>;
    c.Property("rigidbody", &T::get_rigidbody, nullptr, Public);
    c.Property("camera", &T::get_camera, nullptr, Public);
    c.Property("light", &T::get_light, nullptr, Public);
    c.Property("animation", &T::get_animation, nullptr, Public);
    c.Property("renderer", &T::get_renderer, nullptr, Public);
    c.Property("audio", &T::get_audio, nullptr, Public);
    c.Property("guiText", &T::get_guiText, nullptr, Public);
    c.Property("guiTexture", &T::get_guiTexture, nullptr, Public);
    c.Property("collider", &T::get_collider, nullptr, Public);
    c.Property("particleSystem", &T::get_particleSystem, nullptr, Public);
    // GetComponent is overloaded, so the signature is spelled out to choose the form. Both forms
    // are published under one name and differ only in their parameter.
    c.Method<Ref<T>(Ref<Type>)>("GetComponent", &T::GetComponent, Public);
    c.Method<Ref<T>(Ref<String>)>("GetComponent", &T::GetComponent, Public);
    c.Method<Ref<ComponentArray>(Ref<Type>)>("GetComponents", &T::GetComponents, Public);
    // The form that fills a list returns nothing, unlike the array form above it, so the return
    // type has to be part of the signature.
    c.Method<void(Ref<Type>, Ref<ComponentList>)>("GetComponents", &T::GetComponents, Public);
    c.Method("GetComponentsWithCorrectReturnType", &T::GetComponentsWithCorrectReturnType, Private);
    c.Method("GetComponentsForListInternal", &T::GetComponentsForListInternal, Private);
    c.Method<Ref<T>(Ref<Type>)>("GetComponentInChildren", &T::GetComponentInChildren, Public);
    // The form without the flag is an entry of its own; registering just the longer one would
    // leave a lookup with a single argument without a match.
    c.Method<Ref<ComponentArray>(Ref<Type>)>("GetComponentsInChildren", &T::GetComponentsInChildren, Public);
    c.Method<Ref<ComponentArray>(Ref<Type>, bool)>("GetComponentsInChildren", &T::GetComponentsInChildren, Public);
    c.Method<Ref<T>(Ref<Type>)>("GetComponentInParent", &T::GetComponentInParent, Public);
    // Four forms follow. The second argument may be a value or the options, so a lookup has to go
    // by parameter type and not by count alone.
    c.Method<void(Ref<String>, Ref<System::Object>, Options)>("SendMessage", &T::SendMessage, Public);
    c.Method<void(Ref<String>, Ref<System::Object>)>("SendMessage", &T::SendMessage, Public);
    c.Method<void(Ref<String>)>("SendMessage", &T::SendMessage, Public);
    c.Method<void(Ref<String>, Options)>("SendMessage", &T::SendMessage, Public);
    // There is no entry here with options but no value: through the runtime, a script that wants
    // options must also pass a value, which may be null.
    c.Method<void(Ref<String>, Ref<System::Object>, Options)>("SendMessageUpwards", &T::SendMessageUpwards, Public);
    c.Method<void(Ref<String>)>("SendMessageUpwards", &T::SendMessageUpwards, Public);
    // Here the form with options and no value exists, but the one with a value and no options does
    // not.
    c.Method<void(Ref<String>, Ref<System::Object>, Options)>("BroadcastMessage", &T::BroadcastMessage, Public);
    c.Method<void(Ref<String>)>("BroadcastMessage", &T::BroadcastMessage, Public);
    c.Method<void(Ref<String>, Options)>("BroadcastMessage", &T::BroadcastMessage, Public);
}

OBJRT_REGISTER(VantaEngine::Behaviour, "VantaEngine", "Behaviour")
{
    using T = VantaEngine::Behaviour;
    c.Property("enabled", &T::get_enabled, &T::set_enabled, Public);
    c.Property("isActiveAndEnabled", &T::get_isActiveAndEnabled, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::RiziBehaviour, "VantaEngine", "RiziBehaviour")
{
    using T = VantaEngine::RiziBehaviour;
    using objrt::Ref;
    using System::Collections::IEnumerator;
    c.Ctor(&T::ctor);
    c.Method("Invoke", &T::Invoke, Public);
    c.Method("InvokeRepeating", &T::InvokeRepeating, Public);
    c.Method("CancelInvoke", &T::CancelInvoke, Public);
    // The three StartCoroutine entries share one name: by enumerator, by name with a value, and by
    // name alone.
    c.Method<Ref<VantaEngine::Coroutine>(Ref<IEnumerator>)>("StartCoroutine", &T::StartCoroutine, Public);
    c.Method("StartCoroutine_Auto", &T::StartCoroutine_Auto, Public);
    c.Method<Ref<VantaEngine::Coroutine>(Ref<System::String>, Ref<System::Object>)>("StartCoroutine",
                                                                                   &T::StartCoroutine, Public);
    c.Method<Ref<VantaEngine::Coroutine>(Ref<System::String>)>("StartCoroutine", &T::StartCoroutine, Public);
    // The three StopCoroutine entries take a name, an enumerator or a handle. Each has one
    // argument, so the parameter type is all that tells them apart.
    c.Method<void(Ref<System::String>)>("StopCoroutine", &T::StopCoroutine, Public);
    c.Method<void(Ref<IEnumerator>)>("StopCoroutine", &T::StopCoroutine, Public);
    c.Method<void(Ref<VantaEngine::Coroutine>)>("StopCoroutine", &T::StopCoroutine, Public);
    c.Method("StopCoroutineViaEnumerator_Auto", &T::StopCoroutineViaEnumerator_Auto, Public);
    c.Method("StopCoroutine_Auto", &T::StopCoroutine_Auto, Public);
    c.Method("StopAllCoroutines", &T::StopAllCoroutines, Public);
    c.Method("print", &T::print, Public);
}

OBJRT_REGISTER(VantaEngine::YieldInstruction, "VantaEngine", "YieldInstruction")
{
    c.Ctor(&VantaEngine::YieldInstruction::ctor);
}

OBJRT_REGISTER(VantaEngine::WaitForSeconds, "VantaEngine", "WaitForSeconds")
{
    using T = VantaEngine::WaitForSeconds;
    // Assembly visibility keeps the length of the wait out of reach of user scripts, while the
    // runtime can still find the field by name.
    c.Field("m_Seconds", &T::m_Seconds, Assembly);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(VantaEngine::WaitForFixedUpdate, "VantaEngine", "WaitForFixedUpdate")
{
    c.Ctor(&VantaEngine::WaitForFixedUpdate::ctor);
}

OBJRT_REGISTER(VantaEngine::WaitForEndOfFrame, "VantaEngine", "WaitForEndOfFrame")
{
    c.Ctor(&VantaEngine::WaitForEndOfFrame::ctor);
}

OBJRT_REGISTER(VantaEngine::Coroutine, "VantaEngine", "Coroutine")
{
    using T = VantaEngine::Coroutine;
    c.Field("m_Ptr", &T::m_Ptr, Assembly);
    c.Method("ReleaseCoroutine", &T::ReleaseCoroutine, Private);
    // Protected and virtual, so that this version overrides the one inherited from the base class.
    c.Method("Finalize", &T::Finalize, Family | Virtual);
    // Marks the class as having a finalizer, in addition to the method entry above. The release of
    // the native side depends on Finalize being run.
    c.Finalizer();
}

// The empty body is complete: the attribute carries no data, and its presence on a class is the
// whole message.
OBJRT_REGISTER(VantaEngine::DisallowMultipleComponent, "VantaEngine", "DisallowMultipleComponent") {}

OBJRT_REGISTER(VantaEngine::RequireComponent, "VantaEngine", "RequireComponent")
{
    using T = VantaEngine::RequireComponent;
    // There is room for three types in separate fields, so a class that needs more has to carry
    // the attribute again.
    c.Field("m_Type0", &T::m_Type0, Assembly);
    c.Field("m_Type1", &T::m_Type1, Assembly);
    c.Field("m_Type2", &T::m_Type2, Assembly);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(VantaEngine::AddComponentMenu, "VantaEngine", "AddComponentMenu")
{
    using T = VantaEngine::AddComponentMenu;
    using objrt::Ref;
    c.Field("m_AddComponentMenu", &T::m_AddComponentMenu, Private);
    c.Field("m_Ordering", &T::m_Ordering, Private);
    // Both constructors have the same C++ name, so the signature selects each one: the menu text
    // alone, or the text with an ordering number.
    c.Ctor<void(Ref<System::String>)>(&T::ctor);
    c.Ctor<void(Ref<System::String>, int32_t)>(&T::ctor);
}

OBJRT_REGISTER(VantaEngine::ContextMenu, "VantaEngine", "ContextMenu")
{
    using T = VantaEngine::ContextMenu;
    c.Field("m_ItemName", &T::m_ItemName, Public);
    c.Ctor(&T::ctor);
}

// Another marker without data: registering the class is enough for the runtime to recognise it.
OBJRT_REGISTER(VantaEngine::ExecuteInEditMode, "VantaEngine", "ExecuteInEditMode") {}
