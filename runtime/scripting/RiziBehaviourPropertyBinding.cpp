/*
 * Lets animation curves drive script components: the enabled flag through a binding object, and
 * reference fields of the script object through a set of hooks. Registration hands the animation
 * registry three things: the binding, a finder that picks the component running a given script,
 * and the hooks. DescribeScriptInstance gives out a script object's address, size and class,
 * ScriptReferenceField turns a class and field name into an offset, and the read and write hooks
 * convert between a wrapper pointer in a slot and an instance ID. The one shared state is the
 * pointer to the registered binding, which also tells whether there is anything to unregister.
 */
#include "runtime/scripting/RiziBehaviourPropertyBinding.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/webstream/Checksums.h"
#include "runtime/objects/AnimationBindings.h"
#include "runtime/objects/GameObject.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include <cstring>
#include <new>

namespace
{
constexpr char kEnabledAttribute[] = "m_Enabled";

// Null for a null object and for one whose stored class is not a script component, so callers need
// just one null test. The class ID is tested first, and the cast runs only when it matches.
RiziBehaviour* BoundBehaviourOf(Object* object)
{
    return object && Object::IsDerivedFrom(object->GetStoredClassID(), kClassRiziBehaviour)
               ? dynamic_cast<RiziBehaviour*>(object)
               : nullptr;
}

// Holds no state of its own: the target comes in with each BoundCurve, so one instance serves
// every bound behaviour.
class RiziBehaviourPropertyBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override
    {
        // A target that is gone or of another class reads as 0, the same as a disabled behaviour.
        RiziBehaviour* behaviour = BoundBehaviourOf(bound.targetObject);
        return behaviour && behaviour->GetEnabled() ? 1.0f : 0.0f;
    }
    // A value within 0.001 of zero, either side and the bounds included, disables.
    void SetFloatValue(const BoundCurve& bound, float value) const override
    {
        // For example, 0.0005 disables, while 0.5 and -0.5 both enable. NaN fails both comparisons
        // and so disables.
        if (RiziBehaviour* behaviour = BoundBehaviourOf(bound.targetObject))
            behaviour->SetEnabled(value > 0.001f || value < -0.001f);
    }
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& binding) const override
    {
        // Reference curves are refused even for the right name; on false the binding is left
        // untouched.
        if (isPPtrCurve || attribute != kEnabledAttribute)
            return false;
        // The hash covers the 9 characters of the name; sizeof counts 10 with the terminating
        // zero, hence the minus one.
        binding.attribute = Crc32End(Crc32Update(Crc32Begin(), kEnabledAttribute, sizeof kEnabledAttribute - 1));
        return true;
    }
    int BindValue(Object&, const GenericBinding&, BoundCurve&) const override { return kBindBoolValue; }
    std::string SerializedPathToCurveAttribute(Object&, const char*) const override { return std::string(); }
    std::string CurveAttributeToSerializedPath(const BoundCurve&) const override { return std::string(); }
};

RiziBehaviourPropertyBinding* s_RiziBehaviourBinding = nullptr;

// The script component of the game object that runs that script; a reference to
// anything but a script finds none.
Component* FindComponentRunningScript(GameObject& gameObject, int32_t scriptInstanceID)
{
    Object* script = Object::FindByInstanceID(scriptInstanceID);
    if (!script || !Object::IsDerivedFrom(script->GetStoredClassID(), RiziScript::kClassID))
        return nullptr;
    // With several components running the same script, the one with the lowest index wins.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (!Object::IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), kClassRiziBehaviour))
            continue;
        RiziBehaviour* behaviour = BoundBehaviourOf(gameObject.GetComponentAtIndex(i));
        if (behaviour && behaviour->GetScript().GetInstanceID() == scriptInstanceID)
            return behaviour;
    }
    return nullptr;
}
// The script instance of a script component, for the registry's field analysis.
bool DescribeScriptInstance(Component& component, ScriptInstanceFacts& out)
{
    // `out` is filled only after every check has passed, so a false return leaves it as it was.
    RiziBehaviour* behaviour = BoundBehaviourOf(&component);
    ScriptingObject* instance = behaviour ? behaviour->GetInstance() : nullptr;
    ScriptingClass* klass = behaviour ? behaviour->GetScriptClass() : nullptr;
    if (!instance || !klass)
        return false;
    const int size = ScriptingClassGetInstanceSize(klass);
    if (size <= 0)
        return false;
    out.instance = reinterpret_cast<char*>(instance);
    out.size = static_cast<size_t>(size);
    out.scriptClass = klass;
    return true;
}

// A top-level field of the script class holding a reference to an engine class.
int ScriptReferenceField(const void* scriptClass, const char* name, int32_t& offset)
{
    // Each lookup runs only if the one before it succeeded, so an unknown field name ends as 0
    // with `offset` unwritten.
    auto* klass = static_cast<ScriptingClass*>(const_cast<void*>(scriptClass));
    const ScriptingField* field = klass ? ScriptingClassGetField(klass, name) : nullptr;
    const ScriptingType* type = field ? ScriptingFieldGetType(field) : nullptr;
    ScriptingClass* fieldClass = type ? ScriptingTypeGetClass(type) : nullptr;
    if (!fieldClass)
        return 0;
    const int classID = ScriptingClassToClassID(fieldClass);
    // Fields typed as the script component class itself are turned down along with classes that
    // have no positive engine class ID.
    if (classID <= 0 || classID == kClassRiziBehaviour)
        return 0;
    offset = ScriptingFieldGetOffset(field);
    return classID;
}

// Gives 0 both for an empty slot and for a wrapper that no longer leads to an engine object.
int32_t ReadScriptReference(const void* slot)
{
    ScriptingObject* wrapper = nullptr;
    std::memcpy(&wrapper, slot, sizeof wrapper);
    Object* object = wrapper ? ScriptingObjectToEngineObject(wrapper, 0) : nullptr;
    return object ? object->GetInstanceID() : 0;
}

// The result tells whether the slot changed: writing the wrapper it already holds returns false.
// Wrappers are compared by pointer, not by instance ID.
bool WriteScriptReference(void* slot, int32_t instanceID)
{
    ScriptingObject* wrapper = ScriptingWrapperForInstanceID(instanceID);
    ScriptingObject* old = nullptr;
    std::memcpy(&old, slot, sizeof old);
    std::memcpy(slot, &wrapper, sizeof wrapper);
    return old != wrapper;
}
} // namespace

void RegisterRiziBehaviourPropertyBinding()
{
    // Makes a repeated registration replace the earlier binding instead of leaking it; on the
    // first call it does nothing.
    UnregisterRiziBehaviourPropertyBinding();
    void* memory = AllocateForObject(sizeof(RiziBehaviourPropertyBinding), kMemAnimation, 16);
    s_RiziBehaviourBinding = new (memory) RiziBehaviourPropertyBinding();
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    registry.RegisterBinding(kClassRiziBehaviour, kRiziBehaviourBindingType, s_RiziBehaviourBinding);
    registry.SetScriptComponentFinder(&FindComponentRunningScript);
    ScriptPropertyHooks hooks;
    hooks.describe = &DescribeScriptInstance;
    hooks.referenceField = &ScriptReferenceField;
    hooks.readReference = &ReadScriptReference;
    hooks.writeReference = &WriteScriptReference;
    registry.SetScriptPropertyHooks(hooks);
}

void UnregisterRiziBehaviourPropertyBinding()
{
    if (!s_RiziBehaviourBinding)
        return;
    // The registry must drop the binding, finder and hooks before the memory is freed, or it would
    // keep a dangling pointer.
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    registry.UnregisterBinding(kRiziBehaviourBindingType, s_RiziBehaviourBinding);
    registry.SetScriptComponentFinder(nullptr);
    registry.SetScriptPropertyHooks(ScriptPropertyHooks());
    registry.ClearScriptBindingCaches();
    // The binding holds nothing, so no destructor runs.
    FreeWithLabel(s_RiziBehaviourBinding, kMemAnimation);
    s_RiziBehaviourBinding = nullptr;
}

// Null before registration and again after unregistering; the pointer stays owned here.
IAnimationBinding* GetRiziBehaviourPropertyBinding()
{
    return s_RiziBehaviourBinding;
}
