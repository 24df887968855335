#pragma once
// VantaEngine.EventSystems.UIBehaviour: the base of every script component of the UI
// library. It declares the engine messages the UI classes react to as overridable
// operations that do nothing, and the two queries the library relies on: whether the
// component takes part (IsActive) and whether its engine object is gone (IsDestroyed).
#include "api/Behaviours.h"

namespace VantaEngine::EventSystems
{
class UIBehaviour : public RiziBehaviour
{
    OBJRT_CLASS(UIBehaviour, RiziBehaviour)

public:
    void ctor() { RiziBehaviour::ctor(); }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Enabled, active and enabled, and on an object active in the hierarchy.
    virtual bool IsActive();
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnBeforeTransformParentChanged() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnDidApplyAnimationProperties() {}
    virtual void OnCanvasGroupChanged() {}
    virtual void OnCanvasHierarchyChanged() {}
    // The component's engine object was destroyed (it compares equal to none).
    bool IsDestroyed();
};
} // namespace VantaEngine::EventSystems
