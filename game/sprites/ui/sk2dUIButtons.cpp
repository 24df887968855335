/*
 * Turns the events of a UI item into pressed and hovered flags, and those flags into active or
 * inactive child objects. Subscribe connects or disconnects the handlers; each handler updates its
 * flag first and then calls SetState, so the visuals follow the new value. The two hover controls
 * also tell listeners about a change, after the visuals are updated. In the up/down/hover control,
 * pressed and hovered together form one "over" value, and its input handlers raise the event only
 * when that combined value flips.
 */
#include "game/sprites/ui/sk2dUIButtons.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using Plain = sk2dUIItem::Plain;

// --- up/down ---

void sk2dUIUpDownButton::Subscribe(bool add)
{
    if (!uiItem)
        return;
    // A new delegate is built for removal as well as for adding, so removal depends on delegates
    // matching by target and method, not by identity.
    objrt::SetHandler(add, uiItem->OnDown, objrt::NewDelegate<Plain>(this, &sk2dUIUpDownButton::ButtonDown));
    // The flag is read on each call, so it must hold the same value when removing as it did when
    // adding; otherwise the removal is aimed at the other event.
    objrt::SetHandler(add, useOnReleaseInsteadOfOnUp ? uiItem->OnRelease : uiItem->OnUp,
                      objrt::NewDelegate<Plain>(this, &sk2dUIUpDownButton::ButtonUp));
}

// The two objects get opposite states, so exactly one is active when both are set and distinct.
void sk2dUIUpDownButton::SetState()
{
    ChangeGameObjectActiveStateWithNullCheck(upStateGO, !isDown);
    ChangeGameObjectActiveStateWithNullCheck(downStateGO, isDown);
}

void sk2dUIUpDownButton::ButtonDown()
{
    isDown = true;
    SetState();
}

void sk2dUIUpDownButton::ButtonUp()
{
    isDown = false;
    SetState();
}

// --- up/down/hover ---

void sk2dUIUpDownHoverButton::ctor()
{
    sk2dUIBaseItemControl::ctor();
    SendMessageOnToggleOverMethodName = String::Empty();
}

// The release flag picks the event for ButtonUp at the time of the call, so it has to stay the
// same between a subscribe and its matching unsubscribe.
void sk2dUIUpDownHoverButton::Subscribe(bool add)
{
    if (!uiItem)
        return;
    using T = sk2dUIUpDownHoverButton;
    objrt::SetHandler(add, uiItem->OnDown, objrt::NewDelegate<Plain>(this, &T::ButtonDown));
    objrt::SetHandler(add, useOnReleaseInsteadOfOnUp ? uiItem->OnRelease : uiItem->OnUp,
                      objrt::NewDelegate<Plain>(this, &T::ButtonUp));
    objrt::SetHandler(add, uiItem->OnHoverOver, objrt::NewDelegate<Plain>(this, &T::ButtonHoverOver));
    objrt::SetHandler(add, uiItem->OnHoverOut, objrt::NewDelegate<Plain>(this, &T::ButtonHoverOut));
}

// The up object shows only when the control is neither pressed nor hovered. With separate down and
// hover objects, both are active while the control is pressed and hovered.
void sk2dUIUpDownHoverButton::SetState()
{
    ChangeGameObjectActiveStateWithNullCheck(upStateGO, !isDown && !isHover);
    // One object may serve both roles. It then needs a single call with the combined state: with
    // pressed true and hovered false, two separate calls would switch it on and straight off
    // again. Two unset objects also compare equal and take this branch.
    if (downStateGO == hoverOverStateGO)
        ChangeGameObjectActiveStateWithNullCheck(downStateGO, isDown || isHover);
    else
    {
        ChangeGameObjectActiveStateWithNullCheck(downStateGO, isDown);
        ChangeGameObjectActiveStateWithNullCheck(hoverOverStateGO, isHover);
    }
}

// The handler is held in a local while it runs, so a listener that unsubscribes during the call
// does not release the delegate being invoked.
void sk2dUIUpDownHoverButton::RaiseToggleOver()
{
    if (Ref<OverHandler> h = OnToggleOver)
        h->Invoke(this);
}

// Repeated presses are ignored. The event is raised only when the control is not hovered, because
// a hovered control already counts as over. For the sequence hover, press, release, leave, the
// event fires twice: on hover and on leave.
void sk2dUIUpDownHoverButton::ButtonDown()
{
    if (isDown)
        return;
    isDown = true;
    SetState();
    if (!isHover)
        RaiseToggleOver();
}

// Mirrors ButtonDown: releasing while still hovered leaves the control over, so no event is
// raised.
void sk2dUIUpDownHoverButton::ButtonUp()
{
    if (!isDown)
        return;
    isDown = false;
    SetState();
    if (!isHover)
        RaiseToggleOver();
}

// If the control is already pressed it already counts as over, so only the visuals change.
void sk2dUIUpDownHoverButton::ButtonHoverOver()
{
    if (isHover)
        return;
    isHover = true;
    SetState();
    if (!isDown)
        RaiseToggleOver();
}

// Leaving while pressed keeps the control over; the event then comes from ButtonUp on release.
void sk2dUIUpDownHoverButton::ButtonHoverOut()
{
    if (!isHover)
        return;
    isHover = false;
    SetState();
    if (!isDown)
        RaiseToggleOver();
}

// Sets the combined value from code. Besides the event it sends the named message, which the input
// handlers above do not do.
void sk2dUIUpDownHoverButton::set_IsOver(bool value)
{
    // With no hover, the over value equals isDown, so a matching request changes nothing: false on
    // an idle control or true on a pressed one returns here.
    if (value == static_cast<bool>(isDown) && !isHover)
        return;
    // Turning over on is recorded as a hover, not a press, so the hover object is the one shown.
    if (value)
        isHover = true;
    else if (isDown)
    {
        // Both flags must be cleared, since either one alone would keep get_IsOver true. A later
        // ButtonUp or ButtonHoverOut then finds its flag clear and returns without a second event.
        isDown = false;
        isHover = false;
    }
    else
        isHover = false;
    SetState();
    RaiseToggleOver();
    DoSendMessage(SendMessageOnToggleOverMethodName, Ref<System::Object>(this));
}

// --- hover ---

void sk2dUIHoverItem::ctor()
{
    sk2dUIBaseItemControl::ctor();
    SendMessageOnToggleHoverMethodName = String::Empty();
}

void sk2dUIHoverItem::Subscribe(bool add)
{
    if (!uiItem)
        return;
    objrt::SetHandler(add, uiItem->OnHoverOver, objrt::NewDelegate<Plain>(this, &sk2dUIHoverItem::HoverOver));
    objrt::SetHandler(add, uiItem->OnHoverOut, objrt::NewDelegate<Plain>(this, &sk2dUIHoverItem::HoverOut));
}

void sk2dUIHoverItem::SetState()
{
    ChangeGameObjectActiveStateWithNullCheck(overStateGO, isOver);
    ChangeGameObjectActiveStateWithNullCheck(outStateGO, !isOver);
}

// Both hover handlers come through here, so repeated events of the same kind are dropped by the
// first check. The flag and visuals are updated before the listeners run, so a listener reading
// get_IsOver sees the new value.
void sk2dUIHoverItem::set_IsOver(bool value)
{
    if (value == static_cast<bool>(isOver))
        return;
    isOver = value;
    SetState();
    if (Ref<HoverHandler> h = OnToggleHover)
        h->Invoke(this);
    DoSendMessage(SendMessageOnToggleHoverMethodName, Ref<System::Object>(this));
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dUIUpDownButton, "", "sk2dUIUpDownButton")
{
    using T = game::sk2dUIUpDownButton;
    c.Field("upStateGO", &T::upStateGO, Public);
    c.Field("downStateGO", &T::downStateGO, Public);
    c.Field("useOnReleaseInsteadOfOnUp", &T::useOnReleaseInsteadOfOnUp, Private);
    // The pressed state is runtime only and is not saved; the same holds for the hover flags and
    // event handlers registered below.
    c.Field("isDown", &T::isDown, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("get_UseOnReleaseInsteadOfOnUp", &T::get_UseOnReleaseInsteadOfOnUp);
    c.Method("InternalSetUseOnReleaseInsteadOfOnUp", &T::InternalSetUseOnReleaseInsteadOfOnUp);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("ButtonDown", &T::ButtonDown, Private);
    c.Method("ButtonUp", &T::ButtonUp, Private);
}

OBJRT_REGISTER(game::sk2dUIUpDownHoverButton, "", "sk2dUIUpDownHoverButton")
{
    using T = game::sk2dUIUpDownHoverButton;
    c.Field("upStateGO", &T::upStateGO, Public);
    c.Field("downStateGO", &T::downStateGO, Public);
    c.Field("hoverOverStateGO", &T::hoverOverStateGO, Public);
    c.Field("useOnReleaseInsteadOfOnUp", &T::useOnReleaseInsteadOfOnUp, Private);
    c.Field("isDown", &T::isDown, Private | NotSerialized);
    c.Field("isHover", &T::isHover, Private | NotSerialized);
    c.Field("SendMessageOnToggleOverMethodName", &T::SendMessageOnToggleOverMethodName, Public);
    c.Field("OnToggleOver", &T::OnToggleOver, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("get_IsOver", &T::get_IsOver);
    c.Method("set_IsOver", &T::set_IsOver);
    c.Method("get_UseOnReleaseInsteadOfOnUp", &T::get_UseOnReleaseInsteadOfOnUp);
    c.Method("InternalSetUseOnReleaseInsteadOfOnUp", &T::InternalSetUseOnReleaseInsteadOfOnUp);
    c.Method("add_OnToggleOver", &T::add_OnToggleOver);
    c.Method("remove_OnToggleOver", &T::remove_OnToggleOver);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("ButtonDown", &T::ButtonDown, Private);
    c.Method("ButtonUp", &T::ButtonUp, Private);
    c.Method("ButtonHoverOver", &T::ButtonHoverOver, Private);
    c.Method("ButtonHoverOut", &T::ButtonHoverOut, Private);
}

OBJRT_REGISTER(game::sk2dUIHoverItem, "", "sk2dUIHoverItem")
{
    using T = game::sk2dUIHoverItem;
    c.Field("outStateGO", &T::outStateGO, Public);
    c.Field("overStateGO", &T::overStateGO, Public);
    c.Field("isOver", &T::isOver, Private | NotSerialized);
    c.Field("SendMessageOnToggleHoverMethodName", &T::SendMessageOnToggleHoverMethodName, Public);
    c.Field("OnToggleHover", &T::OnToggleHover, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("get_IsOver", &T::get_IsOver);
    c.Method("set_IsOver", &T::set_IsOver);
    c.Method("add_OnToggleHover", &T::add_OnToggleHover);
    c.Method("remove_OnToggleHover", &T::remove_OnToggleHover);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("HoverOver", &T::HoverOver, Private);
    c.Method("HoverOut", &T::HoverOut, Private);
}
