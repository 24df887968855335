#pragma once
// The registration the draggable panels (the toolkit's and the game's own list
// panels) and their contents' forwarders share: each panel's two nested enums and
// its finished-drag delegate, its settings (in the order every panel lists them),
// and a forwarder's constructor and messages. Each class registers the rest itself.
#include "objrt/class.h"
#include "objrt/delegate.h"
#include "objrt/register.h"

namespace game::DragPanelRegister
{
template <class Panel, class T> void Delegate(objrt::ClassBuilder<T>& c)
{
    c.template Nested<Panel>();
    objrt::RegisterDelegateClass(c);
}

template <class Panel> void DragEffect(objrt::ClassBuilder<typename Panel::DragEffect>& c)
{
    c.template Nested<Panel>();
    c.Enum({{"None", 0}, {"Momentum", 1}, {"MomentumAndSpring", 2}});
}

template <class Panel> void ShowCondition(objrt::ClassBuilder<typename Panel::ShowCondition>& c)
{
    c.template Nested<Panel>();
    c.Enum({{"Always", 0}, {"OnlyIfNeeded", 1}, {"WhenDragging", 2}});
}

// restrictWithinPanel up to showScrollBars.
template <class T> void SettingsFields(objrt::ClassBuilder<T>& c)
{
    using namespace objrt::attrs;
    c.Field("restrictWithinPanel", &T::restrictWithinPanel, Public);
    c.Field("disableDragIfFits", &T::disableDragIfFits, Public);
    c.Field("dragEffect", &T::dragEffect, Public);
    c.Field("smoothDragStart", &T::smoothDragStart, Public);
    c.Field("scale", &T::scale, Public);
    c.Field("scrollWheelFactor", &T::scrollWheelFactor, Public);
    c.Field("momentumAmount", &T::momentumAmount, Public);
    c.Field("relativePositionOnReset", &T::relativePositionOnReset, Public);
    c.Field("repositionClipping", &T::repositionClipping, Public);
    c.Field("horizontalScrollBar", &T::horizontalScrollBar, Public);
    c.Field("verticalScrollBar", &T::verticalScrollBar, Public);
    c.Field("showScrollBars", &T::showScrollBars, Public);
}

// restrictWithinPanel up to onDragFinished.
template <class T> void Settings(objrt::ClassBuilder<T>& c)
{
    using namespace objrt::attrs;
    SettingsFields(c);
    c.Field("onDragFinished", &T::onDragFinished, Public | NotSerialized);
}

// The list panels' properties and their first virtual steps, from panel to Scroll.
template <class T> void ListPanelSteps(objrt::ClassBuilder<T>& c)
{
    using namespace objrt::attrs;
    c.Property("panel", &T::get_panel, nullptr, Public);
    c.Property("bounds", &T::get_bounds, &T::set_bounds, Public);
    c.Property("shouldMove", &T::get_shouldMove, nullptr, Public);
    c.Property("shouldMoveHorizontally", &T::get_shouldMoveHorizontally, nullptr, Public);
    c.Property("shouldMoveVertically", &T::get_shouldMoveVertically, nullptr, Public);
    c.Property("currentMomentum", &T::get_currentMomentum, &T::set_currentMomentum, Public);
    if constexpr (requires { &T::get_centeredObject; })
        c.Property("centeredObject", &T::get_centeredObject, nullptr, Public);
    c.Method("OnEnable", &T::OnEnable, Private | Virtual);
    c.Method("OnDisable", &T::OnDisable, Private | Virtual);
    c.Method("RestrictWithinBounds", &T::RestrictWithinBounds, Public | Virtual);
    c.Method("MoveRelative", &T::MoveRelative, Public | Virtual);
    c.Method("MoveAbsolute", &T::MoveAbsolute, Public | Virtual);
    c.Method("Press", &T::Press, Public | Virtual);
    c.Method("Drag", &T::Drag, Public | Virtual);
    c.Method("Scroll", &T::Scroll, Public | Virtual);
}

// A forwarder's constructor and its Awake, Start and touch messages.
template <class T> void ForwarderMessages(objrt::ClassBuilder<T>& c)
{
    using namespace objrt::attrs;
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnDrag", &T::OnDrag, Private);
    c.Method("OnScroll", &T::OnScroll, Private);
}
}
