#include "runtime/scripting/RiziBehaviourPropertyBinding.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/webstream/Checksums.h"
#include "runtime/objects/AnimationBindings.h"
#include "runtime/objects/GameObject.h"
#include "runtime/scripting/RiziBehaviour.h"

#include <cstring>
#include <new>

namespace
{
constexpr char kEnabledAttribute[] = "m_Enabled";

RiziBehaviour* BoundBehaviourOf(Object* object)
{
    return object && Object::IsDerivedFrom(object->GetStoredClassID(), kClassRiziBehaviour)
               ? dynamic_cast<RiziBehaviour*>(object)
               : nullptr;
}

class RiziBehaviourPropertyBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override
    {
        RiziBehaviour* behaviour = BoundBehaviourOf(bound.targetObject);
        return behaviour && behaviour->GetEnabled() ? 1.0f : 0.0f;
    }
    // A value within 0.001 of zero, either side and the bounds included, disables.
    void SetFloatValue(const BoundCurve& bound, float value) const override
    {
        if (RiziBehaviour* behaviour = BoundBehaviourOf(bound.targetObject))
            behaviour->SetEnabled(value > 0.001f || value < -0.001f);
    }
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& binding) const override
    {
        if (isPPtrCurve || attribute != kEnabledAttribute)
            return false;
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
} // namespace

void RegisterRiziBehaviourPropertyBinding()
{
    UnregisterRiziBehaviourPropertyBinding();
    void* memory = AllocateForObject(sizeof(RiziBehaviourPropertyBinding), kMemAnimation, 16);
    s_RiziBehaviourBinding = new (memory) RiziBehaviourPropertyBinding();
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    registry.RegisterBinding(kClassRiziBehaviour, kRiziBehaviourBindingType, s_RiziBehaviourBinding);
    registry.SetScriptComponentFinder(&FindComponentRunningScript);
}

void UnregisterRiziBehaviourPropertyBinding()
{
    if (!s_RiziBehaviourBinding)
        return;
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    registry.UnregisterBinding(kRiziBehaviourBindingType, s_RiziBehaviourBinding);
    registry.SetScriptComponentFinder(nullptr);
    // The binding holds nothing, so no destructor runs.
    FreeWithLabel(s_RiziBehaviourBinding, kMemAnimation);
    s_RiziBehaviourBinding = nullptr;
}

IAnimationBinding* GetRiziBehaviourPropertyBinding()
{
    return s_RiziBehaviourBinding;
}
