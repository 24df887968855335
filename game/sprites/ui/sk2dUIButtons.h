/*
 * The three controls share one life cycle: OnEnable hooks the handlers to the UI item, OnDisable
 * unhooks them, and Start applies the current flags to the child objects without raising an event.
 * Between those calls, item events drive the flags. Enable and disable must stay paired, because
 * the handlers are bound to this object.
 */
#pragma once
// Controls that show one UI item's state by switching child objects: up/down,
// up/down/hovered (with an "over" event) and hovered/not hovered. Any state
// object may be left unset.
#include "game/sprites/ui/sk2dUIItem.h"

namespace game
{
// Keeps a single pressed flag and has no change event of its own; the visible child is the only
// result.
class sk2dUIUpDownButton : public sk2dUIBaseItemControl
{
    OBJRT_CLASS(sk2dUIUpDownButton, sk2dUIBaseItemControl)

public:
    objrt::Ref<VantaEngine::GameObject> upStateGO;
    objrt::Ref<VantaEngine::GameObject> downStateGO;
    // Chooses whether OnRelease or OnUp ends the press. Subscribe reads it, so the setter alone
    // does not move a handler that is already attached.
    objrt::Bool useOnReleaseInsteadOfOnUp;
    objrt::Bool isDown;

    void ctor() { sk2dUIBaseItemControl::ctor(); }
    bool get_UseOnReleaseInsteadOfOnUp() { return useOnReleaseInsteadOfOnUp; }
    void InternalSetUseOnReleaseInsteadOfOnUp(bool v) { useOnReleaseInsteadOfOnUp = v; }
    void Start() { SetState(); }
    void OnEnable() { Subscribe(true); }
    void OnDisable() { Subscribe(false); }
    void ButtonDown();
    void ButtonUp();

private:
    void Subscribe(bool add);
    void SetState();
};

// Pressed and hovered are tracked separately, but listeners see only their combination through
// get_IsOver.
class sk2dUIUpDownHoverButton : public sk2dUIBaseItemControl
{
    OBJRT_CLASS(sk2dUIUpDownHoverButton, sk2dUIBaseItemControl)

public:
    using OverHandler = System::Action<objrt::Ref<sk2dUIUpDownHoverButton>>;

    objrt::Ref<VantaEngine::GameObject> upStateGO;
    objrt::Ref<VantaEngine::GameObject> downStateGO;
    objrt::Ref<VantaEngine::GameObject> hoverOverStateGO;
    objrt::Bool useOnReleaseInsteadOfOnUp;
    objrt::Bool isDown;
    objrt::Bool isHover;
    // Name of the method messaged by set_IsOver; presses and hovers from the UI item do not use
    // it.
    objrt::Ref<System::String> SendMessageOnToggleOverMethodName;
    objrt::Ref<OverHandler> OnToggleOver;

    void ctor();
    // True while either flag is set, so pressing a control that is already hovered does not change
    // it.
    bool get_IsOver() { return isDown || isHover; }
    void set_IsOver(bool value);
    bool get_UseOnReleaseInsteadOfOnUp() { return useOnReleaseInsteadOfOnUp; }
    void InternalSetUseOnReleaseInsteadOfOnUp(bool v) { useOnReleaseInsteadOfOnUp = v; }
    void add_OnToggleOver(objrt::Ref<OverHandler> h) { objrt::AddHandler(OnToggleOver, h); }
    void remove_OnToggleOver(objrt::Ref<OverHandler> h) { objrt::RemoveHandler(OnToggleOver, h); }
    void Start() { SetState(); }
    void OnEnable() { Subscribe(true); }
    void OnDisable() { Subscribe(false); }
    void ButtonDown();
    void ButtonUp();
    void ButtonHoverOver();
    void ButtonHoverOut();

private:
    void Subscribe(bool add);
    void SetState();
    void RaiseToggleOver();
};

// Has one flag, and both the item's events and outside callers change it through set_IsOver. Each
// real change therefore updates the visuals, raises the event and sends the message, in that
// order.
class sk2dUIHoverItem : public sk2dUIBaseItemControl
{
    OBJRT_CLASS(sk2dUIHoverItem, sk2dUIBaseItemControl)

public:
    using HoverHandler = System::Action<objrt::Ref<sk2dUIHoverItem>>;

    objrt::Ref<VantaEngine::GameObject> outStateGO;
    objrt::Ref<VantaEngine::GameObject> overStateGO;
    objrt::Bool isOver;
    objrt::Ref<System::String> SendMessageOnToggleHoverMethodName;
    objrt::Ref<HoverHandler> OnToggleHover;

    void ctor();
    bool get_IsOver() { return isOver; }
    void set_IsOver(bool value);
    void add_OnToggleHover(objrt::Ref<HoverHandler> h) { objrt::AddHandler(OnToggleHover, h); }
    void remove_OnToggleHover(objrt::Ref<HoverHandler> h) { objrt::RemoveHandler(OnToggleHover, h); }
    // Shows the initial state directly, since set_IsOver would return early for an unchanged value
    // and leave the child objects as they were.
    void Start() { SetState(); }
    void OnEnable() { Subscribe(true); }
    void OnDisable() { Subscribe(false); }
    void HoverOver() { set_IsOver(true); }
    void HoverOut() { set_IsOver(false); }

private:
    void Subscribe(bool add);
    void SetState();
};
} // namespace game
