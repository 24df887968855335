// The legacy binder's use of the animation binding registry: blend-shape weights of
// skinned renderers bind and are written through the binding registered for them. A
// folder of its own: the registry's records share names with the clip's, so this
// source is never batched with the binder's.
#include "runtime/animation/legacy/AnimationBinder.h"
#include "runtime/objects/AnimationBindings.h"

bool BindThroughRegistry(Object& target, const std::string& attribute, LegacyBoundCurve& out)
{
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    GenericBinding binding;
    IAnimationBinding* found = registry.FindBindingFor(attribute, false, binding);
    if (!found || registry.GetBinding(binding.customType) != found ||
        !Object::IsDerivedFrom(target.GetClassID(), binding.classID))
        return false;
    BoundCurve bound;
    bound.customType = binding.customType;
    bound.binding = found;
    bound.targetObject = &target;
    if (found->BindValue(target, binding, bound) != kBindFloatValue)
        return false;
    out.customBinding = found;
    out.customValue = bound.boundValue;
    out.customType = bound.customType;
    out.bindKind = 7u | (bound.boundValue << 4);
    out.target = &target;
    return true;
}

void ApplyThroughRegistry(const LegacyBoundCurve& bound, float value)
{
    BoundCurve curve;
    curve.boundValue = bound.customValue;
    curve.customType = bound.customType;
    curve.binding = bound.customBinding;
    curve.targetObject = bound.targetObject;
    SetBoundFloatValue(curve, value);
}
