#include "runtime/objects/AnimationBindings.h"

#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/webstream/Checksums.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"

namespace
{
constexpr int kAnimatorClassID = 95;

bool ValidType(int customType)
{
    return customType > 0 && customType < AnimationBindingRegistry::kMaxCustomTypes;
}
} // namespace

void AnimationBindingRegistry::RegisterBinding(int classID, int customType, IAnimationBinding* binding)
{
    if (!ValidType(customType))
        return;
    m_Entries[customType] = Entry{classID, binding};
    const std::pair<int, int> pair(classID, customType);
    for (const auto& known : m_Registrations)
        if (known == pair)
            return;
    m_Registrations.push_back(pair);
}

void AnimationBindingRegistry::UnregisterBinding(int customType, const IAnimationBinding* binding)
{
    if (!ValidType(customType) || m_Entries[customType].binding != binding)
        return;
    m_Entries[customType] = Entry{};
    std::erase_if(m_Registrations, [customType](const std::pair<int, int>& pair) { return pair.second == customType; });
}

IAnimationBinding* AnimationBindingRegistry::GetBinding(int customType) const
{
    return ValidType(customType) ? m_Entries[customType].binding : nullptr;
}

int AnimationBindingRegistry::GetClassID(int customType) const
{
    return ValidType(customType) && m_Entries[customType].binding ? m_Entries[customType].classID : 0;
}

IAnimationBinding* AnimationBindingRegistry::FindBindingFor(const std::string& attribute, bool isPPtrCurve,
                                                            GenericBinding& binding) const
{
    for (int type = 1; type < kMaxCustomTypes; ++type)
    {
        IAnimationBinding* candidate = m_Entries[type].binding;
        if (!candidate || !candidate->GenerateBinding(attribute, isPPtrCurve, binding))
            continue;
        binding.customType = static_cast<uint8_t>(type);
        binding.classID = static_cast<uint16_t>(m_Entries[type].classID);
        binding.isPPtrCurve = isPPtrCurve ? 1 : 0;
        return candidate;
    }
    return nullptr;
}

int AnimationBindingRegistry::BindGenericBinding(const GenericBinding& binding, Transform& transform,
                                                 BoundCurve& bound) const
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (binding.customType == 0)
    {
        if (binding.classID == kAnimatorClassID)
            return kBindFloatValue;
        if (binding.classID == kClassGameObject && binding.attribute == m_IsActiveHash && binding.path != 0 &&
            !binding.isPPtrCurve && gameObject)
        {
            BoundCurve filled;
            filled.bindKind = kBindGameObjectActive;
            filled.targetObject = gameObject;
            bound = filled;
            return kBindBoolValue;
        }
        return kUnboundCurve;
    }
    IAnimationBinding* custom = GetBinding(binding.customType);
    if (!custom || !gameObject)
        return kUnboundCurve;
    Object* target = nullptr;
    if (binding.classID == kClassRiziBehaviour)
        target = m_FindScriptComponent ? m_FindScriptComponent(*gameObject, binding.script.GetInstanceID()) : nullptr;
    else
        target = gameObject->FindComponentDerivedFrom(binding.classID);
    if (!target)
        return kUnboundCurve;
    BoundCurve filled;
    filled.customType = binding.customType;
    filled.binding = custom;
    filled.targetObject = target;
    const int result = custom->BindValue(*target, binding, filled);
    if (result != kUnboundCurve)
        bound = filled;
    return result;
}

uint32_t AnimationBindingRegistry::ActiveFlagHash()
{
    static const char kName[] = "m_IsActive";
    return Crc32End(Crc32Update(Crc32Begin(), kName, sizeof kName - 1));
}

float GetBoundFloatValue(const BoundCurve& bound)
{
    if (bound.bindKind == kBindGameObjectActive)
        return bound.targetObject && static_cast<GameObject*>(bound.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
    return bound.binding ? bound.binding->GetFloatValue(bound) : 0.0f;
}

int SetBoundFloatValue(const BoundCurve& bound, float value)
{
    if (bound.bindKind == kBindGameObjectActive)
    {
        if (bound.targetObject)
            static_cast<GameObject*>(bound.targetObject)->SetActive(value > 0.001f || value < -0.001f ? 1 : 0);
        return 0;
    }
    if (bound.binding)
        bound.binding->SetFloatValue(bound, value);
    return 0;
}

namespace
{
AnimationBindingRegistry* g_Registry = nullptr;

void CreateAnimationBindingRegistry()
{
    if (!g_Registry)
        g_Registry = new AnimationBindingRegistry();
}

void DestroyAnimationBindingRegistry()
{
    delete g_Registry;
    g_Registry = nullptr;
}

// The registry exists from the start-up table's run to its clean-up.
[[maybe_unused]] void* const s_RegistryPair =
    RegisterInitCleanupPair(nullptr, &CreateAnimationBindingRegistry, &DestroyAnimationBindingRegistry, 0);
} // namespace

AnimationBindingRegistry& GetAnimationBindingRegistry()
{
    // Start-up made it; a program that uses bindings before running the start-up table
    // gets one made on first use.
    CreateAnimationBindingRegistry();
    return *g_Registry;
}

void NotifyAnimatedObjectChanged(Object& object)
{
    object.PostLoad(kAnimatedObjectPostLoadMode);
}
