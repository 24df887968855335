#pragma once
// VantaEngine.GameObject: the script side of the engine's game object. Creation, the
// layer and active state, components by type or name, adding components and messages
// by method name; no fields of its own.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "objrt/icalls.h"

namespace VantaEngine
{
class Animation;
class AudioSource;
class Camera;
class Collider;
class Light;
class Renderer;
class GUIText;
class GUITexture;
class Transform;

class GameObject : public Object
{
    OBJRT_CLASS(GameObject, Object)

public:
    // Named "New Game Object" when the name is null.
    void ctor(objrt::Ref<System::String> name);
    void ctor() { ctor(nullptr); }
    // Adds a component of each type in order; a null array raises NullReferenceException
    // after the game object was made.
    void ctor(objrt::Ref<System::String> name, objrt::Ref<objrt::Array<objrt::Ref<System::Type>>> components);

    static objrt::Ref<GameObject> Find(objrt::Ref<System::String> name);

    objrt::Ref<Component> AddComponent(objrt::Ref<System::Type> componentType)
    {
        return Internal_AddComponentWithType(componentType);
    }
    objrt::Ref<Component> AddComponent(objrt::Ref<System::String> className);
    // Inline: the typed lookups call it on every use.
    objrt::Ref<Component> GetComponent(objrt::Ref<System::Type> type)
    {
        static auto call = OBJRT_ICALL(System::Object * (System::Object*, System::Object*),
                                       "VantaEngine.GameObject::GetComponent(System.Type)");
        return objrt::Ref<Component>::FromRaw(call(this, type.Raw()));
    }
    objrt::Ref<Component> GetComponent(objrt::Ref<System::String> type) { return GetComponentByName(type); }
    objrt::Ref<objrt::Array<objrt::Ref<Component>>> GetComponents(objrt::Ref<System::Type> type)
    {
        return GetComponentsInternal(type, false, false, true, false);
    }
    objrt::Ref<objrt::Array<objrt::Ref<Component>>> GetComponentsInChildren(objrt::Ref<System::Type> type,
                                                                             bool includeInactive)
    {
        return GetComponentsInternal(type, false, true, includeInactive, false);
    }
    objrt::Ref<Component> GetComponentInChildren(objrt::Ref<System::Type> type);
    objrt::Ref<Component> GetComponentInParent(objrt::Ref<System::Type> type);

    // Typed forms over the lookups by type (defined in api/TypedComponentLookup.h).
    template <class T> objrt::Ref<T> GetComponent();
    template <class T> objrt::Ref<T> GetComponentInParent();
    template <class T> objrt::Ref<T> GetComponentInChildren();
    template <class T> objrt::Ref<objrt::Array<objrt::Ref<T>>> GetComponents();
    template <class T> void GetComponents(objrt::Ref<System::Collections::Generic::List<objrt::Ref<T>>> results);
    template <class T> objrt::Ref<objrt::Array<objrt::Ref<T>>> GetComponentsInChildren();
    template <class T> objrt::Ref<objrt::Array<objrt::Ref<T>>> GetComponentsInChildren(bool includeInactive);
    template <class T>
    void GetComponentsInChildren(bool includeInactive,
                                 objrt::Ref<System::Collections::Generic::List<objrt::Ref<T>>> results);
    template <class T>
    void GetComponentsInParent(bool includeInactive,
                               objrt::Ref<System::Collections::Generic::List<objrt::Ref<T>>> results);
    template <class T> objrt::Ref<T> AddComponent();

    objrt::Ref<Transform> get_transform();
    // The component shortcuts: the first component of that kind, or null. Those whose
    // script classes do not exist yet are typed as Component.
    objrt::Ref<Component> get_rigidbody();
    objrt::Ref<Camera> get_camera();
    objrt::Ref<Light> get_light();
    objrt::Ref<Animation> get_animation();
    objrt::Ref<Renderer> get_renderer();
    objrt::Ref<AudioSource> get_audio();
    objrt::Ref<GUIText> get_guiText();
    objrt::Ref<GUITexture> get_guiTexture();
    objrt::Ref<Collider> get_collider();
    int32_t get_layer();
    void set_layer(int32_t value);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    void SetActive(bool value);
    void set_isStatic(bool value);
    objrt::Ref<GameObject> get_gameObject() { return objrt::Ref<GameObject>(this); }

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
    void BroadcastMessage(objrt::Ref<System::String> methodName, objrt::Ref<System::Object> value,
                          SendMessageOptions options);
    void BroadcastMessage(objrt::Ref<System::String> methodName)
    {
        BroadcastMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
    }

    // The stubs behind the members above.
    static void Internal_CreateGameObject(objrt::Ref<GameObject> mono, objrt::Ref<System::String> name);
    objrt::Ref<Component> Internal_AddComponentWithType(objrt::Ref<System::Type> componentType);
    objrt::Ref<Component> GetComponentByName(objrt::Ref<System::String> type);
    objrt::Ref<objrt::Array<objrt::Ref<Component>>> GetComponentsInternal(objrt::Ref<System::Type> type,
                                                                           bool useSearchTypeAsArrayReturnType,
                                                                           bool recursive, bool includeInactive,
                                                                           bool reverse);
    // Fills a caller's list (the generic list forms); its flags as GetComponentsInternal's.
    void GetComponentsForListInternal(objrt::Ref<System::Type> searchType, objrt::Ref<System::Type> listElementType,
                                      bool recursive, bool includeInactive, bool reverse,
                                      objrt::Ref<System::Object> resultList);
};
}

#include "api/TypedComponentLookup.h"
