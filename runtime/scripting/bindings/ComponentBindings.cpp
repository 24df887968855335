// Internal calls of VantaEngine.Component and VantaEngine.GameObject: the game object
// and transform of a component, the component shortcuts, component lookup, adding
// components, layer and activation, messages by name, creation and lookup by name.
#include "runtime/core/files/Log.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/scripting/ComponentLookup.h"
#include "runtime/scripting/MessagesByName.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <string>

namespace
{
// The engine classes of the component shortcuts and whether only the exact class counts.
struct Shortcut
{
    // The engine's class number, handed to the component search as it is.
    int classID;
    // True selects the search for exactly this class; false also accepts components of derived
    // classes.
    bool exact;
};
// These constants serve as template arguments by reference below, so they must stay objects with
// static storage at namespace scope. Each one gives a separate accessor function with the plain
// signature that registration needs.
constexpr Shortcut kRigidbody{54, false};
// For the camera, light and animation entries a component of a derived class is not found.
constexpr Shortcut kCamera{20, true};
constexpr Shortcut kLight{108, true};
constexpr Shortcut kAnimation{111, true};
// A derived search is what makes this shortcut useful for a base class: the component found may be
// of a more specific renderer class.
constexpr Shortcut kRenderer{25, false};
constexpr Shortcut kAudioSource{82, false};
constexpr Shortcut kGUIText{132, false};
constexpr Shortcut kGUITexture{131, false};
constexpr Shortcut kCollider{56, false};
constexpr Shortcut kParticleSystem{198, false};

// Picks one of two searches by the exact flag: kLight looks for class 108 and nothing else, while
// kCollider accepts 56 and whatever derives from it. The result goes straight into the wrapper
// lookup, without a check here for a search that found nothing.
ScriptingObject* FindShortcut(GameObject& gameObject, Shortcut shortcut)
{
    return GetScriptingWrapper(shortcut.exact ? gameObject.FindComponentOfExactClass(shortcut.classID)
                                              : gameObject.FindComponentDerivedFrom(shortcut.classID));
}

// The component's game object; raises when the component is not attached to one.
GameObject& ComponentGameObject(ScriptingObject* self)
{
    // Two different failures are kept apart: a script object with no native component raises in
    // this lookup, while a live component without a game object raises the message below.
    auto* component = ScriptingObjectToEngineObjectOrRaise<Component>(self);
    GameObject* gameObject = component->GetGameObjectPtr();
    if (!gameObject)
        ScriptingRaiseVantaException("The component is not attached to any game object!");
    return *gameObject;
}

// The counterpart of ComponentGameObject for calls made on the game object itself. It raises
// rather than returning null, which is why the callers use the reference unchecked.
GameObject& Self(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<GameObject>(self);
}

// ---------------------------------------------------------------------------
// VantaEngine.Component

ScriptingObject* Component_InternalGetTransform(ScriptingObject* self)
{
    // Goes through the game object, so asking a detached component for its transform raises.
    return GetScriptingWrapper(ComponentGameObject(self).GetTransformComponent());
}

ScriptingObject* Component_InternalGetGameObject(ScriptingObject* self)
{
    // Does not use ComponentGameObject: a detached component is no error here, and the null game
    // object pointer is passed on to the wrapper lookup. Only a script object without a native
    // component raises.
    return GetScriptingWrapper(ScriptingObjectToEngineObjectOrRaise<Component>(self)->GetGameObjectPtr());
}

// One body for all the component shortcuts. The constant is fixed at compile time, so every
// instantiation is a plain function of one argument that can be registered directly.
template <const Shortcut& kShortcut>
ScriptingObject* ComponentShortcut(ScriptingObject* self)
{
    return FindShortcut(ComponentGameObject(self), kShortcut);
}

// The search itself is shared with GameObject.GetComponent; only the way to the game object
// differs.
ScriptingObject* Component_GetComponent(ScriptingObject* self, ScriptingObject* type)
{
    return ScriptingGetComponent(ComponentGameObject(self), type);
}

ScriptingArray* Component_GetComponents(ScriptingObject* self, ScriptingObject* type)
{
    // The flags stand in the order generic type array, recursive, include inactive, reverse, as
    // GameObject_GetComponentsInternal passes them. Here the search stays on this game object and
    // takes inactive components as well.
    return ScriptingGetComponentsArray(ComponentGameObject(self), type, {false, false, true, false});
}

// Differs from the call above in the first flag alone: the same components are searched for, but
// the array is asked for in its generic form.
ScriptingArray* Component_GetComponentsWithCorrectReturnType(ScriptingObject* self, ScriptingObject* type)
{
    return ScriptingGetComponentsArray(ComponentGameObject(self), type, {true, false, true, false});
}

// Fills a list supplied by the caller instead of returning an array. The element type of that list
// is passed apart from the type searched for, so the two need not be the same argument.
void Component_GetComponentsForListInternal(ScriptingObject* self, ScriptingObject* searchType,
                                             ScriptingObject* listElementType, bool recursive, bool includeInactive,
                                             ScriptingObject* list)
{
    // Script code chooses only recursion and inactive components here; the generic flag is fixed
    // to true and the reverse flag to false.
    ScriptingGetComponentsIntoList(ComponentGameObject(self), searchType, listElementType,
                                   {true, recursive, includeInactive, false}, list);
}

using MessageFunction = bool (*)(GameObject&, const char*, ScriptingObject*, int);

// The sending function is a template argument, so plain, upward and broadcast messages share this
// body and differ only in whom they reach. Any function used here must have the exact signature of
// MessageFunction.
template <MessageFunction kSend>
void ComponentSendMessage(ScriptingObject* self, ScriptingString* methodName, ScriptingObject* value, int32_t options)
{
    // Resolved before the name is converted, so a detached or dead component raises before any
    // other work is done.
    GameObject& gameObject = ComponentGameObject(self);
    // A local copy is needed: the pointer passed on below stays valid only as long as this string
    // lives, which is until the send has returned.
    std::string name = ScriptingStringToUTF8(methodName);
    kSend(gameObject, name.c_str(), value, options);
}

// ---------------------------------------------------------------------------
// VantaEngine.GameObject

void GameObject_Internal_CreateGameObject(ScriptingObject* self, ScriptingString* name)
{
    // The conversion runs for a null name too; the next line is what keeps null and empty apart.
    std::string text = ScriptingStringToUTF8(name);
    // A null name is passed on as a null pointer and an empty name as an empty string, so the
    // creation code can treat an unnamed object differently from one named "".
    GameObject* gameObject = CreateNewGameObject(name ? text.c_str() : nullptr);
    if (!gameObject || !self)
        return;
    // The constructing script object becomes the game object's wrapper.
    ObjectRegistryLock lock;
    // Both directions are set under the one lock, which is held until the function returns: the
    // script object gets the native pointer and the instance id, and the game object gets its
    // wrapper. Leaving one out would let the two sides disagree about who belongs to whom.
    ScriptingObjectSetCachedPtr(ToEngineScriptingObject(self), gameObject);
    ScriptingObjectSetInstanceID(self, gameObject->GetInstanceID());
    gameObject->SetManagedWrapper(ToEngineScriptingObject(self));
}

// The argument is treated as a path. The search gives a transform, from which the game object is
// taken; when nothing matches the result is null, not an exception.
ScriptingObject* GameObject_Find(ScriptingString* name)
{
    std::string path = ScriptingStringToUTF8(name);
    Transform* transform = FindGameObjectByPath(path);
    return transform ? GetScriptingWrapper(transform->GetGameObjectPtr()) : nullptr;
}

ScriptingObject* GameObject_GetComponent(ScriptingObject* self, ScriptingObject* type)
{
    return ScriptingGetComponent(Self(self), type);
}

// Looks the component up by the name of its class, for callers that have a string and no type
// object.
ScriptingObject* GameObject_GetComponentByName(ScriptingObject* self, ScriptingString* name)
{
    // Resolved in a statement of its own, so a dead game object raises before the name is
    // converted.
    GameObject& gameObject = Self(self);
    return ScriptingGetComponentByName(gameObject, ScriptingStringToUTF8(name));
}

// Passes all four search flags through from script code, where the Component calls fix them. Their
// order in the braces must match the fields of the options structure, because four bools in the
// wrong order would still compile.
ScriptingArray* GameObject_GetComponentsInternal(ScriptingObject* self, ScriptingObject* type, bool isGenericTypeArray,
                                                 bool recursive, bool includeInactive, bool reverse)
{
    return ScriptingGetComponentsArray(Self(self), type, {isGenericTypeArray, recursive, includeInactive, reverse});
}

// Like the list call on Component, but with the reverse flag open to the caller; the generic flag
// is again fixed to true.
void GameObject_GetComponentsForListInternal(ScriptingObject* self, ScriptingObject* searchType,
                                             ScriptingObject* listElementType, bool recursive, bool includeInactive,
                                             bool reverse, ScriptingObject* list)
{
    ScriptingGetComponentsIntoList(Self(self), searchType, listElementType,
                                   {true, recursive, includeInactive, reverse}, list);
}

ScriptingObject* GameObject_get_transform(ScriptingObject* self)
{
    return GetScriptingWrapper(Self(self).GetTransformComponent());
}

// Matches ComponentShortcut except that self already is the game object, so there is no detached
// case to raise for.
template <const Shortcut& kShortcut>
ScriptingObject* GameObjectShortcut(ScriptingObject* self)
{
    return FindShortcut(Self(self), kShortcut);
}

int32_t GameObject_get_layer(ScriptingObject* self)
{
    return static_cast<int32_t>(Self(self).GetLayer());
}

void GameObject_set_layer(ScriptingObject* self, int32_t layer)
{
    Self(self).SetLayer(layer);
}

void GameObject_SetActive(ScriptingObject* self, bool value)
{
    // The native call takes a number, so the bool is turned into exactly 1 or 0.
    Self(self).SetActive(value ? 1 : 0);
}

// Reports the object's own flag; the next getter asks about the state within the hierarchy, so the
// two can give different answers.
bool GameObject_get_activeSelf(ScriptingObject* self)
{
    return Self(self).IsSelfActive();
}

bool GameObject_get_activeInHierarchy(ScriptingObject* self)
{
    return Self(self).IsActiveInHierarchy();
}

void GameObject_set_isStatic(ScriptingObject* self, bool)
{
    Self(self);
}

// The same scheme as ComponentSendMessage, with the game object taken directly from self.
template <MessageFunction kSend>
void GameObjectMessage(ScriptingObject* self, ScriptingString* methodName, ScriptingObject* value, int32_t options)
{
    GameObject& gameObject = Self(self);
    std::string name = ScriptingStringToUTF8(methodName);
    kSend(gameObject, name.c_str(), value, options);
}

// The wrapper of an added component, else the refusal logged with the game object as context.
ScriptingObject* AddedComponentOrLog(InstanceID gameObjectID, Component* added, const std::string& error)
{
    // Success is judged by the component alone; an error text is looked at only when there is
    // none.
    if (added)
        return GetScriptingWrapper(added);
    // The game object is found again by its id, so the log line does not depend on a pointer kept
    // from before the add. Script code sees null and no exception.
    LogStringObject(error.c_str(), Object::FindByInstanceID(gameObjectID));
    return nullptr;
}

ScriptingObject* GameObject_AddComponent(ScriptingObject* self, ScriptingString* className)
{
    GameObject& gameObject = Self(self);
    std::string name = ScriptingStringToUTF8(className);
    // Taken before the add, because adding a component can run other code. The id remains a valid
    // value to look up afterwards, even if the game object has gone by then.
    InstanceID id = gameObject.GetInstanceID();
    std::string error;
    Component* added = AddComponentByName(gameObject, name.c_str(), &error);
    return AddedComponentOrLog(id, added, error);
}

ScriptingObject* GameObject_Internal_AddComponentWithType(ScriptingObject* self, ScriptingObject* type)
{
    GameObject& gameObject = Self(self);
    ScriptingClass* klass = ScriptingClassFromSystemType(type);
    // A type that does not resolve to a class ends the call with null and without a log line,
    // unlike a refused add.
    if (!klass)
        return nullptr;
    InstanceID id = gameObject.GetInstanceID();
    std::string error;
    Component* added = nullptr;
    RiziManager* manager = GetRiziManagerPtr();
    // Without a manager there is no behaviour class to compare with, and the type is handled as an
    // engine component below.
    ScriptingClass* behaviourClass = manager ? manager->GetCommonClasses().riziBehaviour : nullptr;
    // Script behaviours need a script asset beside their class, while engine components are
    // created from a class number; this test chooses between the two.
    if (behaviourClass && ScriptingClassIsSubclassOf(klass, behaviourClass))
    {
        // The script object is made on first use. The creating call returns nothing that is used
        // here, so the lookup is repeated to fetch it; later adds of the same class find it at
        // once.
        RiziScript* script = FindRiziScriptForClass(klass);
        if (!script)
        {
            CreateRiziScriptForClass(klass);
            script = FindRiziScriptForClass(klass);
        }
        added = AddScriptComponentWithRequirements(gameObject, reinterpret_cast<ScriptingClassPtr>(klass), script,
                                                   &error);
    }
    else
    {
        // Engine components have no script object. The class is matched by name, so the script
        // class and the engine class must be called the same for this to find a number.
        int classID = Object::CStringToClassID(ScriptingClassGetName(klass));
        added = AddComponentWithRequirements(gameObject, classID, nullptr, &error);
    }
    return AddedComponentOrLog(id, added, error);
}
}

// Registers the calls on Component. Each shortcut line makes its own instantiation of the
// template, so a further shortcut needs only a constant above and a line here.
void RegisterComponentBindings()
{
    RegisterInternalCall("VantaEngine.Component::InternalGetTransform", &Component_InternalGetTransform);
    RegisterInternalCall("VantaEngine.Component::InternalGetGameObject", &Component_InternalGetGameObject);
    RegisterInternalCall("VantaEngine.Component::get_rigidbody", &ComponentShortcut<kRigidbody>);
    RegisterInternalCall("VantaEngine.Component::get_camera", &ComponentShortcut<kCamera>);
    RegisterInternalCall("VantaEngine.Component::get_light", &ComponentShortcut<kLight>);
    RegisterInternalCall("VantaEngine.Component::get_animation", &ComponentShortcut<kAnimation>);
    RegisterInternalCall("VantaEngine.Component::get_renderer", &ComponentShortcut<kRenderer>);
    RegisterInternalCall("VantaEngine.Component::get_audio", &ComponentShortcut<kAudioSource>);
    RegisterInternalCall("VantaEngine.Component::get_guiText", &ComponentShortcut<kGUIText>);
    RegisterInternalCall("VantaEngine.Component::get_guiTexture", &ComponentShortcut<kGUITexture>);
    RegisterInternalCall("VantaEngine.Component::get_collider", &ComponentShortcut<kCollider>);
    RegisterInternalCall("VantaEngine.Component::get_particleSystem", &ComponentShortcut<kParticleSystem>);
    RegisterInternalCall("VantaEngine.Component::GetComponent", &Component_GetComponent);
    RegisterInternalCall("VantaEngine.Component::GetComponents", &Component_GetComponents);
    RegisterInternalCall("VantaEngine.Component::GetComponentsWithCorrectReturnType",
                         &Component_GetComponentsWithCorrectReturnType);
    RegisterInternalCall("VantaEngine.Component::GetComponentsForListInternal",
                         &Component_GetComponentsForListInternal);
    // The three message calls are one template with three senders; the argument decides which
    // sender runs, not the registered name.
    RegisterInternalCall("VantaEngine.Component::SendMessage", &ComponentSendMessage<&SendMessageToGameObject>);
    RegisterInternalCall("VantaEngine.Component::SendMessageUpwards",
                         &ComponentSendMessage<&SendMessageUpwardsToGameObject>);
    RegisterInternalCall("VantaEngine.Component::BroadcastMessage", &ComponentSendMessage<&BroadcastMessageToGameObject>);
}

// Registered apart from the Component calls, although many names repeat: the functions differ in
// how they get from self to the game object, so they cannot be swapped between the two lists.
void RegisterGameObjectBindings()
{
    RegisterInternalCall("VantaEngine.GameObject::Internal_CreateGameObject", &GameObject_Internal_CreateGameObject);
    RegisterInternalCall("VantaEngine.GameObject::Find", &GameObject_Find);
    RegisterInternalCall("VantaEngine.GameObject::GetComponent", &GameObject_GetComponent);
    RegisterInternalCall("VantaEngine.GameObject::GetComponentByName", &GameObject_GetComponentByName);
    RegisterInternalCall("VantaEngine.GameObject::GetComponentsInternal", &GameObject_GetComponentsInternal);
    RegisterInternalCall("VantaEngine.GameObject::GetComponentsForListInternal",
                         &GameObject_GetComponentsForListInternal);
    RegisterInternalCall("VantaEngine.GameObject::get_transform", &GameObject_get_transform);
    RegisterInternalCall("VantaEngine.GameObject::get_rigidbody", &GameObjectShortcut<kRigidbody>);
    RegisterInternalCall("VantaEngine.GameObject::get_camera", &GameObjectShortcut<kCamera>);
    RegisterInternalCall("VantaEngine.GameObject::get_light", &GameObjectShortcut<kLight>);
    RegisterInternalCall("VantaEngine.GameObject::get_animation", &GameObjectShortcut<kAnimation>);
    RegisterInternalCall("VantaEngine.GameObject::get_renderer", &GameObjectShortcut<kRenderer>);
    RegisterInternalCall("VantaEngine.GameObject::get_audio", &GameObjectShortcut<kAudioSource>);
    RegisterInternalCall("VantaEngine.GameObject::get_guiText", &GameObjectShortcut<kGUIText>);
    RegisterInternalCall("VantaEngine.GameObject::get_guiTexture", &GameObjectShortcut<kGUITexture>);
    RegisterInternalCall("VantaEngine.GameObject::get_collider", &GameObjectShortcut<kCollider>);
    RegisterInternalCall("VantaEngine.GameObject::get_layer", &GameObject_get_layer);
    RegisterInternalCall("VantaEngine.GameObject::set_layer", &GameObject_set_layer);
    RegisterInternalCall("VantaEngine.GameObject::SetActive", &GameObject_SetActive);
    RegisterInternalCall("VantaEngine.GameObject::get_activeSelf", &GameObject_get_activeSelf);
    RegisterInternalCall("VantaEngine.GameObject::get_activeInHierarchy", &GameObject_get_activeInHierarchy);
    RegisterInternalCall("VantaEngine.GameObject::set_isStatic", &GameObject_set_isStatic);
    RegisterInternalCall("VantaEngine.GameObject::SendMessage", &GameObjectMessage<&SendMessageToGameObject>);
    RegisterInternalCall("VantaEngine.GameObject::BroadcastMessage", &GameObjectMessage<&BroadcastMessageToGameObject>);
    RegisterInternalCall("VantaEngine.GameObject::AddComponent", &GameObject_AddComponent);
    RegisterInternalCall("VantaEngine.GameObject::Internal_AddComponentWithType",
                         &GameObject_Internal_AddComponentWithType);
}
