/*
 * Routes widget notifications to game code by delegate, by re-sent message or by a named method.
 * The handlers are registered by name at the end of the code, which is how the engine and
 * SendMessage reach them. Each one checks whether its delegate, flag or trigger applies and
 * otherwise sends nothing. UIForwardEvents passes everything through Forward, while
 * UIButtonMessage ends in Send and keeps the hover state and the time of the last click sent
 * between calls.
 */
#include "game/widgets/UIEventListener.h"

#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/widgets/UICamera.h"
#include "objrt/box.h"

namespace game
{
using objrt::Ref;
using VantaEngine::SendMessageOptions;

// ---------------------------------------------------------------------------
// UIEventListener

Ref<UIEventListener> UIEventListener::Get(Go go)
{
    Ref<UIEventListener> listener = go->GetComponent<UIEventListener>();
    // A second call for the same object returns the same component, so all callers share one set
    // of delegates, and assigning one replaces what another caller had put there.
    if (!VantaEngine::Object::op_Implicit(listener))
        listener = go->AddComponent<UIEventListener>();
    return listener;
}

void UIEventListener::OnSubmit()
{
    // An unset delegate means the notification is dropped silently; the other handlers follow the
    // same pattern.
    if (onSubmit)
        onSubmit->Invoke(get_gameObject());
}
void UIEventListener::OnClick()
{
    if (onClick)
        onClick->Invoke(get_gameObject());
}
void UIEventListener::OnDoubleClick()
{
    if (onDoubleClick)
        onDoubleClick->Invoke(get_gameObject());
}
void UIEventListener::OnHover(bool isOver)
{
    if (onHover)
        onHover->Invoke(get_gameObject(), isOver);
}
void UIEventListener::OnPress(bool isPressed)
{
    if (onPress)
        onPress->Invoke(get_gameObject(), isPressed);
}
void UIEventListener::OnSelect(bool selected)
{
    if (onSelect)
        onSelect->Invoke(get_gameObject(), selected);
}
void UIEventListener::OnScroll(float delta)
{
    if (onScroll)
        onScroll->Invoke(get_gameObject(), delta);
}
void UIEventListener::OnDrag(VantaEngine::Vector2 delta)
{
    if (onDrag)
        onDrag->Invoke(get_gameObject(), delta);
}
void UIEventListener::OnDrop(Go go)
{
    // The first object is the one holding this listener, the second the one that came with the
    // notification; swapping them would still compile.
    if (onDrop)
        onDrop->Invoke(get_gameObject(), go);
}
void UIEventListener::OnInput(Ref<System::String> text)
{
    if (onInput)
        onInput->Invoke(get_gameObject(), text);
}
void UIEventListener::OnKey(VantaEngine::KeyCode key)
{
    if (onKey)
        onKey->Invoke(get_gameObject(), key);
}

// ---------------------------------------------------------------------------
// UIForwardEvents

void UIForwardEvents::Forward(bool flag, const char* name, Ref<System::Object> argument)
{
    // With the flag off or no live target nothing is sent, and unlike UIButtonMessage there is no
    // fallback to the component's own object.
    if (!flag || !VantaEngine::Object::op_Implicit(target))
        return;
    // The name sent is the name received, so a target with its own UIForwardEvents passes the
    // message on according to its own flags. DontRequireReceiver lets a target lack the method
    // without an error.
    target->SendMessage(System::String::NewUtf8(name), argument, SendMessageOptions::DontRequireReceiver);
}

void UIForwardEvents::OnHover(bool isOver)
{
    // SendMessage takes one object argument, so plain values are boxed, and this happens before
    // Forward looks at the flag. Strings and game objects are passed as they are.
    Forward(onHover, "OnHover", objrt::Box(isOver));
}
void UIForwardEvents::OnPress(bool pressed)
{
    Forward(onPress, "OnPress", objrt::Box(pressed));
}
void UIForwardEvents::OnClick()
{
    Forward(onClick, "OnClick", nullptr);
}
void UIForwardEvents::OnDoubleClick()
{
    Forward(onDoubleClick, "OnDoubleClick", nullptr);
}
void UIForwardEvents::OnSelect(bool selected)
{
    Forward(onSelect, "OnSelect", objrt::Box(selected));
}
void UIForwardEvents::OnDrag(VantaEngine::Vector2 delta)
{
    Forward(onDrag, "OnDrag", objrt::Box(delta));
}
void UIForwardEvents::OnDrop(Ref<VantaEngine::GameObject> go)
{
    Forward(onDrop, "OnDrop", go);
}
void UIForwardEvents::OnInput(Ref<System::String> text)
{
    Forward(onInput, "OnInput", text);
}
void UIForwardEvents::OnSubmit()
{
    Forward(onSubmit, "OnSubmit", nullptr);
}
void UIForwardEvents::OnScroll(float delta)
{
    Forward(onScroll, "OnScroll", objrt::Box(delta));
}

// ---------------------------------------------------------------------------
// UIButtonMessage

void UIButtonMessage::OnEnable()
{
    // Brings the hover state up to date after a disabled spell, during which OnHover ignored
    // changes. If the object is no longer highlighted, OnHover(false) clears mHighlighted and
    // fires an OnMouseOut trigger; if it still is, an OnMouseOver trigger fires again.
    if (mStarted && mHighlighted)
        OnHover(UICamera::IsHighlighted(get_gameObject()));
}

void UIButtonMessage::OnHover(bool isOver)
{
    // Leaving before mHighlighted is written keeps the last state seen while enabled, which
    // OnEnable relies on.
    if (!get_enabled())
        return;
    if ((isOver && trigger == Trigger::OnMouseOver) || (!isOver && trigger == Trigger::OnMouseOut))
        Send();
    mHighlighted = isOver;
}

void UIButtonMessage::OnPress(bool isPressed)
{
    if (!get_enabled())
        return;
    if ((isPressed && trigger == Trigger::OnPress) || (!isPressed && trigger == Trigger::OnRelease))
        Send();
}

void UIButtonMessage::OnClick()
{
    if (!get_enabled() || trigger != Trigger::OnClick)
        return;
    const float now = VantaEngine::Time::get_time();
    // Despite its name, allowDoubleClick set to true turns the half-second filter on; false sends
    // every click. With clicks at 10.0, 10.4 and 10.6 the first and last are sent.
    if (allowDoubleClick && now - m_lastClickedTime < 0.5f)
        return;
    Send();
    // Set only after a send, so a dropped click does not extend the wait: 10.6 is measured from
    // 10.0, not from 10.4.
    m_lastClickedTime = now;
}

void UIButtonMessage::OnDoubleClick()
{
    if (get_enabled() && trigger == Trigger::OnDoubleClick)
        Send();
}

void UIButtonMessage::Send()
{
    if (!functionName || functionName->Length() == 0)
        return;
    // The fallback is stored in the field, so later sends and any reader of target see this
    // object.
    if (!VantaEngine::Object::op_Implicit(target))
        target = get_gameObject();
    Ref<VantaEngine::GameObject> self = get_gameObject();
    if (!includeChildren)
    {
        target->SendMessage(functionName, self, SendMessageOptions::DontRequireReceiver);
        return;
    }
    // Every object has exactly one Transform, so this yields each object once, the target
    // included. The list is taken before the first message, so its length is fixed while receivers
    // run.
    Ref<objrt::Array<Ref<VantaEngine::Transform>>> transforms =
        target->GetComponentsInChildren<VantaEngine::Transform>();
    for (int32_t i = 0; i < transforms->Length(); ++i)
        (*transforms)[i]->get_gameObject()->SendMessage(functionName, self, SendMessageOptions::DontRequireReceiver);
}
}

using namespace objrt::attrs;

// Registers one delegate type nested in UIEventListener; #Name makes the registered name follow
// the C++ class name.
#define VANTA_LISTENER_DELEGATE(Name)                                                                               \
    OBJRT_REGISTER(game::UIEventListener::Name, "", #Name)                                                          \
    {                                                                                                               \
        c.Nested<game::UIEventListener>();                                                                          \
        objrt::RegisterDelegateClass(c);                                                                            \
    }
VANTA_LISTENER_DELEGATE(VoidDelegate)
VANTA_LISTENER_DELEGATE(BoolDelegate)
VANTA_LISTENER_DELEGATE(FloatDelegate)
VANTA_LISTENER_DELEGATE(VectorDelegate)
VANTA_LISTENER_DELEGATE(ObjectDelegate)
VANTA_LISTENER_DELEGATE(StringDelegate)
VANTA_LISTENER_DELEGATE(KeyCodeDelegate)
#undef VANTA_LISTENER_DELEGATE

OBJRT_REGISTER(game::UIEventListener, "", "UIEventListener")
{
    using T = game::UIEventListener;
    c.Field("parameter", &T::parameter, Public);
    c.Field("onSubmit", &T::onSubmit, Public);
    c.Field("onClick", &T::onClick, Public);
    c.Field("onDoubleClick", &T::onDoubleClick, Public);
    c.Field("onHover", &T::onHover, Public);
    c.Field("onPress", &T::onPress, Public);
    c.Field("onSelect", &T::onSelect, Public);
    c.Field("onScroll", &T::onScroll, Public);
    c.Field("onDrag", &T::onDrag, Public);
    c.Field("onDrop", &T::onDrop, Public);
    c.Field("onInput", &T::onInput, Public);
    c.Field("onKey", &T::onKey, Public);
    c.Ctor(&T::ctor);
    // Renaming one of these strings cuts the handler off from messages sent under that name, such
    // as those from Forward.
    c.Method("OnSubmit", &T::OnSubmit, Private);
    c.Method("OnClick", &T::OnClick, Private);
    c.Method("OnDoubleClick", &T::OnDoubleClick, Private);
    c.Method("OnHover", &T::OnHover, Private);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnSelect", &T::OnSelect, Private);
    c.Method("OnScroll", &T::OnScroll, Private);
    c.Method("OnDrag", &T::OnDrag, Private);
    c.Method("OnDrop", &T::OnDrop, Private);
    c.Method("OnInput", &T::OnInput, Private);
    c.Method("OnKey", &T::OnKey, Private);
}

OBJRT_REGISTER(game::UIForwardEvents, "", "UIForwardEvents")
{
    using T = game::UIForwardEvents;
    c.Field("target", &T::target, Public);
    c.Field("onHover", &T::onHover, Public);
    c.Field("onPress", &T::onPress, Public);
    c.Field("onClick", &T::onClick, Public);
    c.Field("onDoubleClick", &T::onDoubleClick, Public);
    c.Field("onSelect", &T::onSelect, Public);
    c.Field("onDrag", &T::onDrag, Public);
    c.Field("onDrop", &T::onDrop, Public);
    c.Field("onInput", &T::onInput, Public);
    c.Field("onSubmit", &T::onSubmit, Public);
    c.Field("onScroll", &T::onScroll, Public);
    c.Ctor(&T::ctor);
    c.Method("OnHover", &T::OnHover, Private);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnClick", &T::OnClick, Private);
    c.Method("OnDoubleClick", &T::OnDoubleClick, Private);
    c.Method("OnSelect", &T::OnSelect, Private);
    c.Method("OnDrag", &T::OnDrag, Private);
    c.Method("OnDrop", &T::OnDrop, Private);
    c.Method("OnInput", &T::OnInput, Private);
    c.Method("OnSubmit", &T::OnSubmit, Private);
    c.Method("OnScroll", &T::OnScroll, Private);
}

OBJRT_REGISTER(game::UIButtonMessage::Trigger, "", "Trigger")
{
    c.Nested<game::UIButtonMessage>();
    // These numbers repeat the enum in the header and must change together with it.
    c.Enum({{"OnClick", 0}, {"OnMouseOver", 1}, {"OnMouseOut", 2}, {"OnPress", 3}, {"OnRelease", 4},
            {"OnDoubleClick", 5}});
}

OBJRT_REGISTER(game::UIButtonMessage, "", "UIButtonMessage")
{
    using T = game::UIButtonMessage;
    c.Field("target", &T::target, Public);
    c.Field("functionName", &T::functionName, Public);
    c.Field("trigger", &T::trigger, Public);
    c.Field("includeChildren", &T::includeChildren, Public);
    c.Field("allowDoubleClick", &T::allowDoubleClick, Public);
    // Runtime state is kept out of saved data, so a loaded component does not inherit an old hover
    // state or click time.
    c.Field("mStarted", &T::mStarted, Private | NotSerialized);
    c.Field("mHighlighted", &T::mHighlighted, Private | NotSerialized);
    c.Field("m_lastClickedTime", &T::m_lastClickedTime, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnHover", &T::OnHover, Private);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnClick", &T::OnClick, Private);
    c.Method("OnDoubleClick", &T::OnDoubleClick, Private);
}
