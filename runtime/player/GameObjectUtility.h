#pragma once
// Putting components on game objects: the checks of an add request against the
// built-in component rules (ComponentRequirements.h), production of components in
// dependency order, creation of game objects, the check that decides whether a
// component may be removed; and the queries and broadcasts over game objects and
// their hierarchies.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/ScriptingHandles.h"

#include <string>
#include <vector>

class Component;
class GameObject;
class Object;
struct ComponentMessage;
struct MessageData;

// A script class as the scripting bridge hands it out; opaque to the engine.
struct ScriptingClassOpaque;
using ScriptingClassPtr = ScriptingClassOpaque*;

// A script class's attribute answers that the component rules ask at every add.
struct ScriptComponentRules
{
    // The class whose attribute forbids a second instance of the class, or null.
    ScriptingClassPtr disallowing = nullptr;
    // The classes the script class declares as required (null entries allowed).
    std::vector<ScriptingClassPtr> required;
};

// What the component rules need of script components. The scripting bridge
// installs these when the script runtime starts; without them no script class
// is known and script components are handled as plain engine components.
struct ComponentScriptHooks
{
    // The script object (asset) of a script class, or null.
    Object* (*findScriptForClass)(ScriptingClassPtr scriptClass);
    // The script object whose class name is exactly the name, or null.
    Object* (*findScriptByClassName)(const std::string& className);
    // 0 for a script-component class; -1 not initialised, -3 missing class, -4 abstract,
    // -5 interface, -6 generic; anything else: not a script-component class.
    int (*getScriptType)(Object* script);
    bool (*isEditorScript)(Object* script);
    std::string (*getScriptName)(Object* script);      // the script object's name
    std::string (*getScriptClassName)(Object* script); // its "m_ClassName"
    ScriptingClassPtr (*getScriptClass)(Object* script);
    // Class queries.
    bool (*isSubclassOf)(ScriptingClassPtr derived, ScriptingClassPtr base); // true for equal classes
    std::string (*getClassName)(ScriptingClassPtr scriptClass);
    std::string (*getClassNamespace)(ScriptingClassPtr scriptClass);
    // The wrapper class of an engine class id, or null.
    ScriptingClassPtr (*getClassForClassID)(int classID);
    // The class whose attribute forbids a second instance of the class, or null.
    ScriptingClassPtr (*findDisallowingParentClass)(ScriptingClassPtr scriptClass);
    // The classes the script class declares as required (null entries allowed).
    std::vector<ScriptingClassPtr> (*getRequiredComponentTypes)(ScriptingClassPtr scriptClass);
    // Script components.
    ScriptingClassPtr (*getComponentScriptClass)(Component* scriptComponent);
    std::string (*getComponentScriptClassName)(Component* scriptComponent);
    std::string (*getComponentScriptFullClassName)(Component* scriptComponent);
    // Gives a new script component its script (by the script object when given, else by class).
    void (*setComponentScript)(Component* scriptComponent, Object* script, ScriptingClassPtr scriptClass);
    // Gives a clone the script of its source.
    void (*copyScriptFrom)(Object* clone, Object* source);
    // The script component's being-destroyed flag.
    bool (*isBeingDestroyed)(Component* scriptComponent);
    // Both answers above for the class when they are kept for good (a kept answer never
    // changes and stays where it is), else null, and the two hooks are asked.
    const ScriptComponentRules* (*getKeptComponentRules)(ScriptingClassPtr scriptClass);
    // Whether the script component's script instance exists (unset: it is taken to).
    bool (*hasScriptInstance)(Component* scriptComponent);
};
// Installs the hooks (copied); null removes them.
void SetComponentScriptHooks(const ComponentScriptHooks* hooks);
const ComponentScriptHooks* GetComponentScriptHooks();

// ---------------------------------------------------------------------------
// The component rules (the tables are in ComponentRequirements.h).

// The first component of the game object that conflicts with the class, or null.
Component* FindConflictingComponent(GameObject& gameObject, int classID);

// ---------------------------------------------------------------------------
// Adding components. Where an operation takes `error`, a refusal writes its
// message there; a null `error` gets no message.

// The main entry: checks the whole request (the class and every component it
// requires, recursively), then produces the required components first and the
// requested one last. Null when refused; nothing is produced unless every check passed.
Component* AddComponentWithRequirements(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                                        std::string* error);
// The same for a script component of the class, whose script object the caller has
// just looked up (null when there is none), as the script hooks' findScriptForClass
// answers it: the checks and the production use it rather than asking again.
Component* AddScriptComponentWithRequirements(GameObject& gameObject, ScriptingClassPtr scriptClass, Object* script,
                                              std::string* error);
// "VantaEngine." is dropped from the front of the name; a registered component
// class, else a script's class name.
Component* AddComponentByName(GameObject& gameObject, const char* name, std::string* error);
// Produces and attaches without the rule checks.
Component* AddComponentUnchecked(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                                 std::string* error);
Component* ProduceAndAttachComponent(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                                     Object* script, std::string* error);
// The object model's name for AddComponentUnchecked (used when a game object lacks its transform).
Component* AddComponentToGameObject(GameObject& gameObject, int classID, Object* script, std::string* error);

// Adds each named component in turn; a refusal is logged as an error.
void AddComponentsByName(GameObject& gameObject, const std::vector<const char*>& names);
// A new active game object with the named components.
GameObject* CreateGameObjectWithComponents(const char* name, const std::vector<const char*>& componentNames);
GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags,
                                          const std::vector<const char*>& componentNames);
// A new active game object with a Transform; null name gives "New Game Object".
GameObject* CreateNewGameObject(const char* name);

// 1 when the component may be removed (the error text is emptied), 0 otherwise.
int CanRemoveComponent(Component& component, std::string* error);

// Casts and names.
Component* CastToRiziBehaviour(Object* object);
bool IsComponentOfScriptClass(Component* component, ScriptingClassPtr scriptClass);
std::string GetComponentDisplayName(Component& component);
// "<name> (<type name>)", or "null".
std::string ObjectToString(Object* object);

// ---------------------------------------------------------------------------
// Queries and broadcasts.

// Delivers the message to every game object active in the hierarchy, in ascending
// instance-id order; the set of receivers is fixed before the first delivery.
void SendMessageToAllActiveGameObjects(const ComponentMessage& message, MessageData& data);
// Appends the active game objects with the tag, in the order of the active list.
void FindGameObjectsWithTag(int tag, std::vector<GameObject*>& out);
// The first enabled Camera on an active game object tagged "MainCamera" (tag 5), or null.
Component* FindMainCamera();
// The component of exactly the class on the game object or its nearest ancestor.
Component* FindAncestorComponent(GameObject& gameObject, int classID);
// The first component derived from the class; for script components (114) the
// first whose script class is the script's class or derives from it.
Component* FindComponentOfClassOrScript(GameObject& gameObject, int classID, Object* script);
// Depth-first, pre-order: components derived from the class on the game object
// (when active or when inactive ones are included) and its descendants.
void CollectComponentsInChildren(GameObject& gameObject, bool includeInactive, int classID,
                                 DynamicArray<Component*>& out);
// Depth-first: components of exactly the class, active state ignored.
void CollectComponentsOfExactClassInHierarchy(GameObject& gameObject, int classID, DynamicArray<Component*>& out);

// The tag the tag registry names "MainCamera".
constexpr int kMainCameraTag = 5;
