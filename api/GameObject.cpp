/*
 * Carries script calls on a game object down to the engine through internal calls, each looked up
 * once in a function-local static, and registers the class with the script runtime at the end.
 * Arguments go down as raw pointers and object results come back wrapped by Ref::FromRaw, so
 * nothing is cached on the script side. The active-state getters and the child search first ask
 * ScriptingBoundBuiltObject for the engine object and work on it in place; when it gives null they
 * fall back to an internal call or to a walk over script wrappers. Construction has a fixed order:
 * base constructor, engine object, then components.
 */
#include "api/GameObject.h"

#include "api/Animation.h"
#include "api/Audio.h"
#include "api/Camera.h"
#include "api/GUIElements.h"
#include "api/Light.h"
#include "api/Physics.h"
#include "api/Renderer.h"
#include "api/Transform.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"
#include "objrt/type.h"
#include "runtime/objects/Transform.h"
#include "runtime/scripting/ComponentLookup.h"
#include "runtime/scripting/ScriptingBoundReads.h"

namespace VantaEngine
{
using objrt::Ref;
using System::String;
using System::Type;
using ComponentArray = objrt::Array<Ref<Component>>;

// The base constructor runs first, then the engine object is created for this wrapper. The
// parameterless constructor arrives here with a null name, which is passed on as it is.
void GameObject::ctor(Ref<String> name)
{
    Object::ctor();
    Internal_CreateGameObject(Ref<GameObject>(this), name);
}

void GameObject::ctor(Ref<String> name, Ref<objrt::Array<Ref<Type>>> components)
{
    Object::ctor();
    Internal_CreateGameObject(Ref<GameObject>(this), name);
    if (!components)
        objrt::ThrowNullReference();
    // The returned components are dropped. An empty array makes no calls and leaves the same
    // result as the constructor that takes only a name; a type listed twice is handed to the
    // engine twice.
    for (int32_t i = 0; i < components->Length(); ++i)
        Internal_AddComponentWithType((*components)[i]);
}

// Static, with the wrapper as an explicit argument: the engine receives the script object it is
// creating a game object for, and nothing is returned.
void GameObject::Internal_CreateGameObject(Ref<GameObject> mono, Ref<String> name)
{
    static auto call = OBJRT_ICALL(
        void(System::Object*, String*),
        "VantaEngine.GameObject::Internal_CreateGameObject(VantaEngine.GameObject,System.String)");
    call(mono.Raw(), name.Get());
}

Ref<GameObject> GameObject::Find(Ref<String> name)
{
    // A static script method, so the name is the sole argument and no receiver is passed.
    static auto call = OBJRT_ICALL(System::Object*(String*), "VantaEngine.GameObject::Find(System.String)");
    return Ref<GameObject>::FromRaw(call(name.Get()));
}

Ref<Component> GameObject::Internal_AddComponentWithType(Ref<Type> componentType)
{
    // For an instance method the receiver is the first native argument but does not appear in the
    // signature string: two pointers here, one System.Type in the text. Changing a parameter means
    // changing both the function type and the string.
    static auto call = OBJRT_ICALL(System::Object*(System::Object*, System::Object*),
                                   "VantaEngine.GameObject::Internal_AddComponentWithType(System.Type)");
    return Ref<Component>::FromRaw(call(this, componentType.Raw()));
}

Ref<Component> GameObject::AddComponent(Ref<String> className)
{
    static auto call =
        OBJRT_ICALL(System::Object*(System::Object*, String*), "VantaEngine.GameObject::AddComponent(System.String)");
    return Ref<Component>::FromRaw(call(this, className.Get()));
}

// The string overload of GetComponent ends here, while the overload by type has an internal call
// of its own.
Ref<Component> GameObject::GetComponentByName(Ref<String> type)
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*, String*),
                                   "VantaEngine.GameObject::GetComponentByName(System.String)");
    return Ref<Component>::FromRaw(call(this, type.Get()));
}

// One call serves several lookups through its flags. GetComponents passes false, false, true,
// false, so it stays on this object and includes inactive ones; GetComponentsInChildren sets
// recursive and lets its caller choose includeInactive. Both leave useSearchTypeAsArrayReturnType
// false.
Ref<ComponentArray> GameObject::GetComponentsInternal(Ref<Type> type, bool useSearchTypeAsArrayReturnType,
                                                      bool recursive, bool includeInactive, bool reverse)
{
    static auto call = OBJRT_ICALL(
        objrt::ArrayObject*(System::Object*, System::Object*, bool, bool, bool, bool),
        "VantaEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,"
        "System.Boolean)");
    // The call yields an untyped array object, which is viewed from here on as an array of
    // Component.
    return Ref<ComponentArray>::FromRaw(
        call(this, type.Raw(), useSearchTypeAsArrayReturnType, recursive, includeInactive, reverse));
}

// Defines one getter per shortcut, each with its own static. The name is also pasted into the
// signature string, so camera gives "VantaEngine.GameObject::get_camera()"; renaming an entry
// therefore changes which internal call is looked up. Inside the macro, Type is the parameter and
// not System::Type.
#define VANTA_GAME_OBJECT_SHORTCUT(Type, Name)                                                                      \
    Ref<Type> GameObject::get_##Name()                                                                              \
    {                                                                                                               \
        static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.GameObject::get_" #Name "()"); \
        return Ref<Type>::FromRaw(call(this));                                                                      \
    }
VANTA_GAME_OBJECT_SHORTCUT(Component, rigidbody)
VANTA_GAME_OBJECT_SHORTCUT(Camera, camera)
VANTA_GAME_OBJECT_SHORTCUT(Light, light)
VANTA_GAME_OBJECT_SHORTCUT(Animation, animation)
VANTA_GAME_OBJECT_SHORTCUT(Renderer, renderer)
VANTA_GAME_OBJECT_SHORTCUT(AudioSource, audio)
VANTA_GAME_OBJECT_SHORTCUT(GUIText, guiText)
VANTA_GAME_OBJECT_SHORTCUT(GUITexture, guiTexture)
VANTA_GAME_OBJECT_SHORTCUT(Collider, collider)
#undef VANTA_GAME_OBJECT_SHORTCUT

void GameObject::GetComponentsForListInternal(Ref<Type> searchType, Ref<Type> listElementType, bool recursive,
                                              bool includeInactive, bool reverse, Ref<System::Object> resultList)
{
    // Nothing is returned: matches are delivered through resultList, which crosses as a plain
    // object, with its element type passed separately from the type searched for.
    static auto call = OBJRT_ICALL(
        void(System::Object*, System::Object*, System::Object*, bool, bool, bool, System::Object*),
        "VantaEngine.GameObject::GetComponentsForListInternal(System.Type,System.Type,System.Boolean,System.Boolean,"
        "System.Boolean,System.Object)");
    call(this, searchType.Raw(), listElementType.Raw(), recursive, includeInactive, reverse, resultList.Raw());
}

namespace
{
// The first component of the class `type` stands for on `gameObject` or below it, depth
// first in child order, searching only game objects active in the hierarchy (below one
// that is not, none is): the walk of the script-side form, on the engine's objects.
ScriptingObject* FirstComponentInActiveHierarchy(::GameObject& gameObject, ScriptingObject* type)
{
    // Tested anew at each level of the recursion, so an inactive child ends its own branch while
    // its siblings are still searched.
    if (!gameObject.IsActiveInHierarchy())
        return nullptr;
    if (ScriptingObject* own = ScriptingGetComponent(gameObject, type))
        return own;
    ::Transform* transform = gameObject.GetTransformComponent();
    // Children are reached only through the transform, so without one the search ends with this
    // object.
    if (!transform)
        return nullptr;
    // A null child, or one without a game object, is stepped over and does not end the search.
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (::Transform* child = transform->GetChild(i))
            if (::GameObject* childObject = child->GetGameObjectPtr())
                if (ScriptingObject* found = FirstComponentInActiveHierarchy(*childObject, type))
                    return found;
    return nullptr;
}
}

// The receiver itself is tried first, then each child's whole branch in index order. If the first
// child holds a match only on its own child and the second child holds one directly, the deeper
// match under the first child is returned.
Ref<Component> GameObject::GetComponentInChildren(Ref<Type> type)
{
    // A game object of the scene searches its hierarchy without a wrapper for each
    // transform and game object it passes; any other receiver goes the script-side way,
    // which raises as its calls do.
    if (::GameObject* self = ScriptingBoundBuiltObject<::GameObject>(this))
        return Ref<Component>::FromRaw(FirstComponentInActiveHierarchy(*self, type.Raw()));
    // An inactive receiver skips its own components but still walks the children. As they are
    // inactive in the hierarchy too, the outcome is null, the same as on the engine-side path.
    if (get_activeInHierarchy())
    {
        Ref<Component> own = GetComponent(type);
        // Tested with Object's own conversion and not the reference's null check, so a component
        // that operator counts as absent lets the search go on.
        if (Object::op_Implicit(own))
            return own;
    }
    Ref<Transform> transform = get_transform();
    if (!Object::op_Implicit(transform))
        return nullptr;
    // The child count is read again on every step, as the transform's enumerator does.
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        // Recurses through the public method, so each child decides afresh between the engine-side
        // search and this walk.
        Ref<Component> found = transform->GetChild(i)->get_gameObject()->GetComponentInChildren(type);
        if (Object::op_Implicit(found))
            return found;
    }
    return nullptr;
}

// Tries the receiver, then its ancestors from the nearest up, and returns the first match; null
// means the root was passed without one.
Ref<Component> GameObject::GetComponentInParent(Ref<Type> type)
{
    if (get_activeInHierarchy())
    {
        Ref<Component> own = GetComponent(type);
        if (Object::op_Implicit(own))
            return own;
    }
    for (Ref<Transform> parent = get_transform()->get_parent(); Object::op_Implicit(parent);
         parent = parent->get_parent())
    {
        Ref<GameObject> parentObject = parent->get_gameObject();
        // An inactive ancestor is passed over, but the climb goes on, since objects above it may
        // be active. With an inactive child under an inactive parent under an active root, only
        // the root's components are considered.
        if (parentObject->get_activeInHierarchy())
        {
            Ref<Component> found = parentObject->GetComponent(type);
            if (Object::op_Implicit(found))
                return found;
        }
    }
    return nullptr;
}

Ref<Transform> GameObject::get_transform()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.GameObject::get_transform()");
    return Ref<Transform>::FromRaw(call(this));
}

int32_t GameObject::get_layer()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.GameObject::get_layer()");
    return call(this);
}

void GameObject::set_layer(int32_t value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t), "VantaEngine.GameObject::set_layer(System.Int32)");
    call(this, value);
}

namespace
{
// Kept out of line so that the static's initialization guard and the call itself stay out of the
// getter's common path.
[[gnu::noinline]] bool GetActiveSelfByCall(System::Object* self)
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.GameObject::get_activeSelf()");
    return call(self);
}

[[gnu::noinline]] bool GetActiveInHierarchyByCall(System::Object* self)
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.GameObject::get_activeInHierarchy()");
    return call(self);
}
}

// Both are read every frame: a bound game object answers in place, the internal call
// the rest.
bool GameObject::get_activeSelf()
{
    // A null result covers receivers with no bound engine object to read; those take the internal
    // call, which then decides how to answer or raise.
    if (const ::GameObject* self = ScriptingBoundBuiltObject<::GameObject>(this)) [[likely]]
        return self->IsSelfActive();
    return GetActiveSelfByCall(this);
}

// The script-side walks in GetComponentInChildren and GetComponentInParent ask this for each
// object they visit. Unlike activeSelf, it also depends on the ancestors: an object switched on
// under a parent that is switched off is not active here.
bool GameObject::get_activeInHierarchy()
{
    if (::GameObject* self = ScriptingBoundBuiltObject<::GameObject>(this)) [[likely]]
        return self->IsActiveInHierarchy();
    return GetActiveInHierarchyByCall(this);
}

// No copy of the state is kept on this side, so the getters above ask the engine again after a
// change.
void GameObject::SetActive(bool value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.GameObject::SetActive(System.Boolean)");
    call(this, value);
}

void GameObject::set_isStatic(bool value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.GameObject::set_isStatic(System.Boolean)");
    call(this, value);
}

void GameObject::SendMessage(Ref<String> methodName, Ref<System::Object> value, SendMessageOptions options)
{
    static auto call = OBJRT_ICALL(
        void(System::Object*, String*, System::Object*, int32_t),
        "VantaEngine.GameObject::SendMessage(System.String,System.Object,VantaEngine.SendMessageOptions)");
    // The enum crosses as a 32-bit integer, as the function type demands, although the signature
    // string names the enum. The shorter overloads in the header arrive here with a null value,
    // RequireReceiver, or both filled in.
    call(this, methodName.Get(), value.Raw(), static_cast<int32_t>(options));
}

// Takes the same arguments as SendMessage, but has only one shorter overload, the one with just
// the method name.
void GameObject::BroadcastMessage(Ref<String> methodName, Ref<System::Object> value, SendMessageOptions options)
{
    static auto call = OBJRT_ICALL(
        void(System::Object*, String*, System::Object*, int32_t),
        "VantaEngine.GameObject::BroadcastMessage(System.String,System.Object,VantaEngine.SendMessageOptions)");
    call(this, methodName.Get(), value.Raw(), static_cast<int32_t>(options));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::SendMessageOptions, "VantaEngine", "SendMessageOptions")
{
    // These numbers must agree with the C++ enum, whose values are cast to int32_t when a message
    // is sent.
    c.Enum({{"RequireReceiver", 0}, {"DontRequireReceiver", 1}});
}

// Binds script-visible names to the C++ members. Overloaded members state their signature as a
// template argument, because the address of an overloaded function is ambiguous without it;
// members with a single form need none.
OBJRT_REGISTER(VantaEngine::GameObject, "VantaEngine", "GameObject")
{
    using T = VantaEngine::GameObject;
    using objrt::Ref;
    using System::String;
    using System::Type;
    c.Sealed();
    c.Ctor<void(Ref<String>)>(&T::ctor);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(Ref<String>, Ref<objrt::Array<Ref<Type>>>)>(&T::ctor);
    // Marked Private for scripts although the C++ class declares it public; the other internal
    // stubs below are registered the same way.
    c.Method("Internal_CreateGameObject", &T::Internal_CreateGameObject, Private);
    c.Method("Find", &T::Find, Public);
    // The overload by type is the inline forwarder to Internal_AddComponentWithType; the one by
    // class name has its own internal call.
    c.Method<Ref<VantaEngine::Component>(Ref<Type>)>("AddComponent", &T::AddComponent, Public);
    c.Method<Ref<VantaEngine::Component>(Ref<String>)>("AddComponent", &T::AddComponent, Public);
    c.Method("Internal_AddComponentWithType", &T::Internal_AddComponentWithType, Private);
    c.Method<Ref<VantaEngine::Component>(Ref<Type>)>("GetComponent", &T::GetComponent, Public);
    c.Method<Ref<VantaEngine::Component>(Ref<String>)>("GetComponent", &T::GetComponent, Public);
    c.Method("GetComponentByName", &T::GetComponentByName, Private);
    using ComponentArray = objrt::Array<Ref<VantaEngine::Component>>;
    // The explicit signature also separates this member from the templates of the same name, which
    // are not registered here.
    c.Method<Ref<ComponentArray>(Ref<Type>)>("GetComponents", &T::GetComponents, Public);
    c.Method<Ref<ComponentArray>(Ref<Type>, bool)>("GetComponentsInChildren", &T::GetComponentsInChildren, Public);
    c.Method("GetComponentsInternal", &T::GetComponentsInternal, Private);
    c.Method("GetComponentsForListInternal", &T::GetComponentsForListInternal, Private);
    c.Method<Ref<VantaEngine::Component>(Ref<Type>)>("GetComponentInChildren", &T::GetComponentInChildren, Public);
    c.Method<Ref<VantaEngine::Component>(Ref<Type>)>("GetComponentInParent", &T::GetComponentInParent, Public);
    // The arguments after the name are getter and setter, so a null in second place makes the
    // property read-only to scripts.
    c.Property("transform", &T::get_transform, nullptr, Public);
    c.Property("rigidbody", &T::get_rigidbody, nullptr, Public);
    c.Property("camera", &T::get_camera, nullptr, Public);
    c.Property("light", &T::get_light, nullptr, Public);
    c.Property("animation", &T::get_animation, nullptr, Public);
    c.Property("renderer", &T::get_renderer, nullptr, Public);
    c.Property("audio", &T::get_audio, nullptr, Public);
    c.Property("guiText", &T::get_guiText, nullptr, Public);
    c.Property("guiTexture", &T::get_guiTexture, nullptr, Public);
    c.Property("collider", &T::get_collider, nullptr, Public);
    // The one property in this list with both a getter and a setter.
    c.Property("layer", &T::get_layer, &T::set_layer, Public);
    c.Property("activeSelf", &T::get_activeSelf, nullptr, Public);
    c.Property("activeInHierarchy", &T::get_activeInHierarchy, nullptr, Public);
    // Write-only: the getter slot is null, as the class has no matching getter.
    c.Property("isStatic", nullptr, &T::set_isStatic, Public);
    c.Property("gameObject", &T::get_gameObject, nullptr, Public);
    c.Method("SetActive", &T::SetActive, Public);
    using Options = VantaEngine::SendMessageOptions;
    // The four forms differ only in which of value and options the script supplies. Adding an
    // overload in the header does not expose it; it needs its own entry here.
    c.Method<void(Ref<String>, Ref<System::Object>, Options)>("SendMessage", &T::SendMessage, Public);
    c.Method<void(Ref<String>, Ref<System::Object>)>("SendMessage", &T::SendMessage, Public);
    c.Method<void(Ref<String>)>("SendMessage", &T::SendMessage, Public);
    c.Method<void(Ref<String>, Options)>("SendMessage", &T::SendMessage, Public);
    c.Method<void(Ref<String>, Ref<System::Object>, Options)>("BroadcastMessage", &T::BroadcastMessage, Public);
    c.Method<void(Ref<String>)>("BroadcastMessage", &T::BroadcastMessage, Public);
}
