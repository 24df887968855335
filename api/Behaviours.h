#pragma once
// The script-side bases of script components: VantaEngine.Component (its game object
// and transform, component lookup and messages through its game object),
// VantaEngine.Behaviour (the enabled switch) and VantaEngine.RiziBehaviour (invokes
// by name and coroutines). None adds an instance field; the state lives in the engine
// object.
#include "System/Collections/Generic/List.h"
#include "api/VantaObject.h"
#include "api/YieldInstructions.h"
#include "objrt/icalls.h"
#include "objrt/interfaces.h"

#include <System/Collections/Generic/List.h>

namespace VantaEngine
{
class Animation;
class AudioSource;
class Camera;
class Collider;
class GameObject;
class Light;
class ParticleSystem;
class Renderer;
class GUIText;
class GUITexture;
class Transform;

// Whether a message without receiver is an error; the engine accepts either and
// reports nothing.
enum class SendMessageOptions : int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};

class Component : public Object
{
    OBJRT_CLASS(Component, Object)

public:
    objrt::Ref<Transform> get_transform() { return InternalGetTransform(); }
    objrt::Ref<Transform> InternalGetTransform();
    objrt::Ref<GameObject> get_gameObject() { return InternalGetGameObject(); }
    objrt::Ref<GameObject> InternalGetGameObject();

    // The component shortcuts: the first component of that kind on the same game object,
    // or null (camera and light take only that exact class). Those whose script classes
    // do not exist yet are typed as Component; the object returned is of its own class.
    objrt::Ref<Component> get_rigidbody();
    objrt::Ref<Camera> get_camera();
    objrt::Ref<Light> get_light();
    objrt::Ref<Animation> get_animation();
    objrt::Ref<Renderer> get_renderer();
    objrt::Ref<AudioSource> get_audio();
    objrt::Ref<GUIText> get_guiText();
    objrt::Ref<GUITexture> get_guiTexture();
    objrt::Ref<Collider> get_collider();
    objrt::Ref<ParticleSystem> get_particleSystem();

    // Inline: the typed lookups call it on every use.
    objrt::Ref<Component> GetComponent(objrt::Ref<System::Type> type)
    {
        static auto call = OBJRT_ICALL(System::Object * (System::Object*, System::Object*),
                                       "VantaEngine.Component::GetComponent(System.Type)");
        return objrt::Ref<Component>::FromRaw(call(this, type.Raw()));
    }
    // The members below that go through the game object raise NullReferenceException
    // for a component without one.
    objrt::Ref<Component> GetComponent(objrt::Ref<System::String> type);
    objrt::Ref<objrt::Array<objrt::Ref<Component>>> GetComponents(objrt::Ref<System::Type> type);
    // Fills the list with the matching components of this game object only, also when it is inactive.
    void GetComponents(objrt::Ref<System::Type> type,
                       objrt::Ref<System::Collections::Generic::List<objrt::Ref<Component>>> results);
    objrt::Ref<Component> GetComponentInChildren(objrt::Ref<System::Type> type);
    objrt::Ref<objrt::Array<objrt::Ref<Component>>> GetComponentsInChildren(objrt::Ref<System::Type> type)
    {
        return GetComponentsInChildren(type, false);
    }
    objrt::Ref<objrt::Array<objrt::Ref<Component>>> GetComponentsInChildren(objrt::Ref<System::Type> type,
                                                                             bool includeInactive);
    objrt::Ref<Component> GetComponentInParent(objrt::Ref<System::Type> type);

    // Typed forms over the lookups by type (defined in api/TypedComponentLookup.h,
    // which api/GameObject.h includes).
    template <class T> objrt::Ref<T> GetComponent();
    template <class T> objrt::Ref<T> GetComponentInParent();
    template <class T> objrt::Ref<T> GetComponentInChildren();
    template <class T> objrt::Ref<objrt::Array<objrt::Ref<T>>> GetComponents();
    template <class T> void GetComponents(objrt::Ref<System::Collections::Generic::List<objrt::Ref<T>>> results);
    template <class T> objrt::Ref<objrt::Array<objrt::Ref<T>>> GetComponentsInChildren();
    template <class T> objrt::Ref<objrt::Array<objrt::Ref<T>>> GetComponentsInChildren(bool includeInactive);
    template <class T>
    void GetComponentsInChildren(objrt::Ref<System::Collections::Generic::List<objrt::Ref<T>>> results);
    template <class T>
    void GetComponentsInChildren(bool includeInactive,
                                 objrt::Ref<System::Collections::Generic::List<objrt::Ref<T>>> result);

    // The collections behind the typed plural forms: an array whose element class is
    // the searched class, and a caller's list refilled in place.
    objrt::Ref<objrt::Array<objrt::Ref<Component>>> GetComponentsWithCorrectReturnType(
        objrt::Ref<System::Type> type);
    void GetComponentsForListInternal(objrt::Ref<System::Type> searchType, objrt::Ref<System::Type> listElementType,
                                      bool recursive, bool includeInactive, objrt::Ref<System::Object> resultList);

    void SendMessage(objrt::Ref<System::String> methodName, objrt::Ref<System::Object> value,
                     SendMessageOptions options);
    void SendMessage(objrt::Ref<System::String> methodName, objrt::Ref<System::Object> value)
    {
        SendMessage(methodName, value, SendMessageOptions::RequireReceiver);
    }
    void SendMessage(objrt::Ref<System::String> methodName)
    {
        SendMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
    }
    void SendMessage(objrt::Ref<System::String> methodName, SendMessageOptions options)
    {
        SendMessage(methodName, nullptr, options);
    }
    void SendMessageUpwards(objrt::Ref<System::String> methodName, objrt::Ref<System::Object> value,
                            SendMessageOptions options);
    void SendMessageUpwards(objrt::Ref<System::String> methodName)
    {
        SendMessageUpwards(methodName, nullptr, SendMessageOptions::RequireReceiver);
    }
    void BroadcastMessage(objrt::Ref<System::String> methodName, objrt::Ref<System::Object> value,
                          SendMessageOptions options);
    void BroadcastMessage(objrt::Ref<System::String> methodName)
    {
        BroadcastMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
    }
    void BroadcastMessage(objrt::Ref<System::String> methodName, SendMessageOptions options)
    {
        BroadcastMessage(methodName, nullptr, options);
    }
};

class Behaviour : public Component
{
    OBJRT_CLASS(Behaviour, Component)

public:
    bool get_enabled();
    void set_enabled(bool value);
    bool get_isActiveAndEnabled();
};

class RiziBehaviour : public Behaviour
{
    OBJRT_CLASS(RiziBehaviour, Behaviour)

public:
    void ctor();

    void Invoke(objrt::Ref<System::String> methodName, float time);
    void InvokeRepeating(objrt::Ref<System::String> methodName, float time, float repeatRate);
    void CancelInvoke(objrt::Ref<System::String> methodName);

    objrt::Ref<Coroutine> StartCoroutine(objrt::Ref<System::Collections::IEnumerator> routine)
    {
        return StartCoroutine_Auto(routine);
    }
    objrt::Ref<Coroutine> StartCoroutine_Auto(objrt::Ref<System::Collections::IEnumerator> routine);
    // The same start for a caller that drops the handle: none is made (a handle lives
    // until it is finalised, and keeps the engine's record that long).
    void StartCoroutineNoHandle(objrt::Ref<System::Collections::IEnumerator> routine);
    objrt::Ref<Coroutine> StartCoroutine(objrt::Ref<System::String> methodName, objrt::Ref<System::Object> value);
    objrt::Ref<Coroutine> StartCoroutine(objrt::Ref<System::String> methodName)
    {
        return StartCoroutine(methodName, nullptr);
    }
    void StopCoroutine(objrt::Ref<System::String> methodName);
    void StopCoroutine(objrt::Ref<System::Collections::IEnumerator> routine) { StopCoroutineViaEnumerator_Auto(routine); }
    void StopCoroutine(objrt::Ref<Coroutine> routine) { StopCoroutine_Auto(routine); }
    void StopCoroutineViaEnumerator_Auto(objrt::Ref<System::Collections::IEnumerator> routine);
    void StopCoroutine_Auto(objrt::Ref<Coroutine> routine);
    void StopAllCoroutines();

    // Debug.Log of the message.
    static void print(objrt::Ref<System::Object> message);
};
}
