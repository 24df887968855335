#pragma once
// Custom animation bindings: how animation curves reach properties that are not plain
// serialized fields (material properties through a renderer's property block,
// blend-shape weights, a sprite renderer's sprite). Each subsystem registers one
// binding per custom type with the registry at class set-up; the animation system
// looks the binding up by the curve's custom type. Main thread only.
#include "runtime/serialize/PPtr.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Component;
class GameObject;
class Transform;
class IAnimationBinding;

// What a clip's curve names: its attribute and the kind of target (the stored form of
// the clip's binding constant).
struct GenericBinding
{
    uint32_t path = 0;      // hash of the target's transform path
    uint32_t attribute = 0; // what the binding made of the attribute text
    PPtr<Object> script;    // the script, for script targets
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;

    static const char* GetTypeString() { return "GenericBinding"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(script, "script");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
    }
};

// A curve bound to its target. Custom targets carry their custom type; built-in ones
// their kind (kBindGameObjectActive: the game object's own active flag).
struct BoundCurve
{
    uint32_t boundValue = 0;
    uint8_t customType = 0;
    IAnimationBinding* binding = nullptr;
    Object* targetObject = nullptr;
    int32_t bindKind = 0;
    // The value inside the target for the field kinds (5, 6, 9).
    void* targetPtr = nullptr;

    bool IsBound() const { return customType != 0 || bindKind != 0; }
};

// Built-in kinds: a float field, a boolean byte, the game object's own active flag, a
// script's object-reference field.
inline constexpr int32_t kBindFloatField = 5;
inline constexpr int32_t kBindBoolField = 6;
inline constexpr int32_t kBindGameObjectActive = 7;
inline constexpr int32_t kBindScriptReference = 9;
// Meta flags the field analysis reads: a field animation must not drive, and an
// integer stored as a boolean.
inline constexpr uint32_t kMetaNotAnimatable = 0x800000;
inline constexpr uint32_t kMetaIntegerAsBoolean = 0x100;

// One animatable field of a class or script class: its attribute hash, where it lies
// from the start of the object (or of the script instance), its kind, and for
// references the class id referred to (-1 otherwise).
struct PropertyBindingEntry
{
    uint32_t attributeHash = 0;
    int32_t offset = 0;
    int32_t bindKind = 0;
    int32_t referencedClassID = -1;
};

// The animatable fields of one class or script class, sorted by hash; header and
// entries in one block.
struct PropertyBindingCache
{
    const void* scriptClass = nullptr; // null for a native class
    int32_t classID = 0;
    uint32_t entryCount = 0;
    PropertyBindingEntry* entries = nullptr;
};

// What the scripting layer tells the registry about script components (installed at
// its start-up; without it script fields do not bind).
struct ScriptInstanceFacts
{
    char* instance = nullptr; // the script instance's first byte
    size_t size = 0;          // its instance size
    const void* scriptClass = nullptr;
};
struct ScriptPropertyHooks
{
    // False when the component runs no live script instance.
    bool (*describe)(Component& behaviour, ScriptInstanceFacts& out) = nullptr;
    // A top-level field of the script class that refers to an engine class: that class
    // id (above 0, not 114) and the field's offset in the instance; 0 otherwise.
    int (*referenceField)(const void* scriptClass, const char* name, int32_t& offset) = nullptr;
    // The engine object a reference slot refers to (0 for none), and storing one there
    // (true when the slot changed).
    int32_t (*readReference)(const void* slot) = nullptr;
    bool (*writeReference)(void* slot, int32_t instanceID) = nullptr;
};

// What BindValue answers besides a class id (a reference curve of that class): the
// engine's pseudo class ids of bool and float.
inline constexpr int kBindBoolValue = 100001;
inline constexpr int kBindFloatValue = 100002;
inline constexpr int kUnboundCurve = -1;
// The post-load mode of objects whose fields animation wrote.
inline constexpr int kAnimatedObjectPostLoadMode = 16;

class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const BoundCurve& bound) const = 0;
    // True when the attribute text is this binding's; the binding's attribute is set.
    virtual bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& binding) const = 0;
    // The kind of curve the target needs (kBindFloatValue, a class id, kUnboundCurve).
    virtual int BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const = 0;
    virtual std::string SerializedPathToCurveAttribute(Object& target, const char* path) const = 0;
    virtual std::string CurveAttributeToSerializedPath(const BoundCurve& bound) const = 0;
};

class AnimationBindingRegistry
{
public:
    static constexpr int kMaxCustomTypes = 32;

    // One binding per custom type; a second registration of a type replaces the first.
    // The pair (class id, custom type) joins the list of registrations once.
    void RegisterBinding(int classID, int customType, IAnimationBinding* binding);
    // Forgets the type and its pairs when this binding holds it (class clean-up).
    void UnregisterBinding(int customType, const IAnimationBinding* binding);
    // The registered pairs (class id, custom type), in the order registered.
    const std::vector<std::pair<int, int>>& GetRegistrations() const { return m_Registrations; }
    IAnimationBinding* GetBinding(int customType) const;
    // The class id of the targets of a custom type; 0 when none is registered.
    int GetClassID(int customType) const;
    // The first registered binding that takes the attribute text; its custom type and
    // class id are written into the binding. Null when none does.
    IAnimationBinding* FindBindingFor(const std::string& attribute, bool isPPtrCurve, GenericBinding& binding) const;

    // Binds a curve to the game object of the transform found at its path: a custom
    // type's binding gets the target (the script component running the binding's
    // script for script components, else the first component derived from the class)
    // and fills the bound curve. A float curve of the Animator (class 95) drives a
    // controller parameter: it answers kBindFloatValue and leaves the bound curve as it
    // was. A game object's "m_IsActive" binds below the root (path other than 0) as a
    // bool. Answers the value's class id, or kUnboundCurve with the bound curve left as
    // it was. Script and native fields do not bind here yet.
    int BindGenericBinding(const GenericBinding& binding, Transform& transform, BoundCurve& bound) const;

    // The script component of a game object that runs the script with that instance
    // id; installed by the scripting layer (null: script targets do not bind).
    using ScriptComponentFinder = Component* (*)(GameObject& gameObject, int32_t scriptInstanceID);
    void SetScriptComponentFinder(ScriptComponentFinder finder) { m_FindScriptComponent = finder; }
    void SetScriptPropertyHooks(const ScriptPropertyHooks& hooks) { m_ScriptHooks = hooks; }
    const ScriptPropertyHooks& GetScriptPropertyHooks() const { return m_ScriptHooks; }

    // Custom and script bindings only (object-reference curves of the Animator).
    int BindCustomOrScriptBinding(const GenericBinding& binding, Transform& transform, BoundCurve& bound) const;

    // The animatable fields of the object (a component, or a script component's
    // instance when `script` is given): a cache made once per class and script class.
    const PropertyBindingCache* GetClassCache(Object& object) const;
    const PropertyBindingCache* GetScriptCache(Object& behaviour, const ScriptInstanceFacts& script) const;
    // Frees every script class's cache (script classes may be reloaded).
    void ClearScriptBindingCaches();
    size_t GetScriptCacheCount() const { return m_ScriptCaches.size(); }

    AnimationBindingRegistry() = default;
    ~AnimationBindingRegistry();
    AnimationBindingRegistry(const AnimationBindingRegistry&) = delete;
    AnimationBindingRegistry& operator=(const AnimationBindingRegistry&) = delete;

private:
    int BindCustom(const GenericBinding& binding, GameObject& gameObject, BoundCurve& bound) const;
    int BindScriptProperty(const GenericBinding& binding, GameObject& gameObject, BoundCurve& bound) const;
    int BindNativeProperty(const GenericBinding& binding, GameObject& gameObject, BoundCurve& bound) const;

    struct Entry
    {
        int classID = 0;
        IAnimationBinding* binding = nullptr;
    };
    Entry m_Entries[kMaxCustomTypes];
    std::vector<std::pair<int, int>> m_Registrations;
    ScriptComponentFinder m_FindScriptComponent = nullptr;
    ScriptPropertyHooks m_ScriptHooks;
    // Made on first use: native classes by class id, script classes in creation order.
    mutable std::vector<PropertyBindingCache*> m_ClassCaches;
    mutable std::vector<PropertyBindingCache*> m_ScriptCaches;
    // The attribute hash of "m_IsActive".
    uint32_t m_IsActiveHash = ActiveFlagHash();

    static uint32_t ActiveFlagHash();
};

// The registry made by its start-up pair (the process's init and clean-up table).
AnimationBindingRegistry& GetAnimationBindingRegistry();

// A bound curve's value through its binding; 0 without one.
float GetBoundFloatValue(const BoundCurve& bound);
// Writes a bound curve's value through its binding. Answers 1 when a stored field
// changed and the target must be told, which a custom binding never reports.
int SetBoundFloatValue(const BoundCurve& bound, float value);
// A reference curve's target: the object a script's reference field holds, or the
// custom binding's; 0 without one.
int32_t GetBoundObjectValue(const BoundCurve& bound);
// Answers 1 when a script's reference field changed (custom bindings never report).
int SetBoundObjectValue(const BoundCurve& bound, int32_t instanceID);
// Tells an object whose fields bound targets changed: its post-load operation with
// mode 16 (the animation's value writers call it once per object and application).
void NotifyAnimatedObjectChanged(Object& object);
