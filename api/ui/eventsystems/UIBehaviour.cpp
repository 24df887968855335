/*
 * Answers whether a UI component is active and whether it is destroyed, and registers the class
 * and its overridable engine messages with the object runtime.
 */
#include "api/ui/eventsystems/UIBehaviour.h"

#include "api/GameObject.h"

namespace VantaEngine::EventSystems
{
bool UIBehaviour::IsActive()
{
    // All three must hold. The checks stop at the first false, so the game object is not asked for
    // when the component is disabled.
    return get_enabled() && get_isActiveAndEnabled() && get_gameObject()->get_activeInHierarchy();
}

bool UIBehaviour::IsDestroyed()
{
    // Wrapping this in a Ref applies the Ref's own test for none, which a destroyed engine object
    // also meets; the raw pointer would still be non-null.
    return !objrt::Ref<UIBehaviour>(this);
}
} // namespace VantaEngine::EventSystems

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::EventSystems::UIBehaviour, "VantaEngine.EventSystems", "UIBehaviour")
{
    using T = VantaEngine::EventSystems::UIBehaviour;
    c.Abstract();
    c.Ctor(&T::ctor);
    // The messages are registered as Family, the .NET term for protected, while the two queries
    // are Public.
    c.Method("Awake", &T::Awake, Family | Virtual);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("Start", &T::Start, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("OnDestroy", &T::OnDestroy, Family | Virtual);
    c.Method("IsActive", &T::IsActive, Public | Virtual);
    c.Method("OnRectTransformDimensionsChange", &T::OnRectTransformDimensionsChange, Family | Virtual);
    c.Method("OnBeforeTransformParentChanged", &T::OnBeforeTransformParentChanged, Family | Virtual);
    c.Method("OnTransformParentChanged", &T::OnTransformParentChanged, Family | Virtual);
    c.Method("OnDidApplyAnimationProperties", &T::OnDidApplyAnimationProperties, Family | Virtual);
    c.Method("OnCanvasGroupChanged", &T::OnCanvasGroupChanged, Family | Virtual);
    c.Method("OnCanvasHierarchyChanged", &T::OnCanvasHierarchyChanged, Family | Virtual);
    c.Method("IsDestroyed", &T::IsDestroyed, Public);
}
