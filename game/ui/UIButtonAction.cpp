/*
 * Turns the input callbacks of a button into one configured message. Each callback checks that the
 * component is enabled and that its event matches m_trigger, and then calls Send. Send raises the
 * static event shared by all buttons, and after it the named message to the target. m_started and
 * m_highlighted carry the hover state over a time when the component is disabled.
 */
#include "game/ui/UIButtonAction.h"

#include "api/Transform.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UICamera.h"

namespace game
{
using objrt::Ref;

// The event is static, so a handler hears every UIButtonAction and stays attached until it is
// removed.
void UIButtonAction::add_OnButtonClicked(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnButtonClicked, handler);
}

void UIButtonAction::remove_OnButtonClicked(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnButtonClicked, handler);
}

void UIButtonAction::OnEnable()
{
    // Catches up on hover changes missed while disabled. If the pointer has left meanwhile, this
    // becomes OnHover(false), which clears the flag and sends for OnMouseOut.
    if (m_started && m_highlighted)
        OnHover(UICamera::IsHighlighted(get_gameObject()));
}

void UIButtonAction::OnHover(bool isOver)
{
    // Returning here keeps m_highlighted at its last value, which OnEnable needs.
    if (!get_enabled())
        return;
    if ((isOver && m_trigger == Trigger::OnMouseOver) || (!isOver && m_trigger == Trigger::OnMouseOut))
        Send();
    m_highlighted = isOver;
}

void UIButtonAction::OnPress(bool isPressed)
{
    if (!get_enabled())
        return;
    if ((isPressed && m_trigger == Trigger::OnPress) || (!isPressed && m_trigger == Trigger::OnRelease))
        Send();
}

void UIButtonAction::OnClick()
{
    if (get_enabled() && m_trigger == Trigger::OnClick)
        Send();
}

void UIButtonAction::OnDoubleClick()
{
    if (get_enabled() && m_trigger == Trigger::OnDoubleClick)
        Send();
}

void UIButtonAction::Send()
{
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnButtonClicked, objrt::Array<Ref<System::Object>>::New(0));
    if (!m_functionName || m_functionName->Length() == 0)
        return;
    // An unset or destroyed target is replaced for good by the button's own object.
    if (!VantaEngine::Object::op_Implicit(m_target))
        m_target = get_gameObject();
    Ref<VantaEngine::GameObject> self = get_gameObject();
    if (!m_includeChildren)
    {
        // The argument is the button's object, not the target, so a receiver can tell who sent it.
        // An object without such a method is no error.
        m_target->SendMessage(m_functionName, self, VantaEngine::SendMessageOptions::DontRequireReceiver);
        return;
    }
    // Every object has a Transform, so this reaches the target itself as well as its children.
    auto transforms = m_target->GetComponentsInChildren<VantaEngine::Transform>();
    for (int32_t i = 0; transforms && i < transforms->Length(); ++i)
        (*transforms)[i]->get_gameObject()->SendMessage(m_functionName, self,
                                                         VantaEngine::SendMessageOptions::DontRequireReceiver);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIButtonAction::Trigger, "", "Trigger")
{
    c.Nested<game::UIButtonAction>();
    // These numbers must match the enum in the header.
    c.Enum({{"OnClick", 0}, {"OnMouseOver", 1}, {"OnMouseOut", 2}, {"OnPress", 3}, {"OnRelease", 4},
            {"OnDoubleClick", 5}});
}

OBJRT_REGISTER(game::UIButtonAction, "", "UIButtonAction")
{
    using T = game::UIButtonAction;
    c.StaticField("OnButtonClicked", &T::Statics::OnButtonClicked, Private);
    c.Field("m_target", &T::m_target, Public);
    c.Field("m_functionName", &T::m_functionName, Public);
    c.Field("m_trigger", &T::m_trigger, Public);
    c.Field("m_includeChildren", &T::m_includeChildren, Public);
    c.Field("m_started", &T::m_started, Private);
    c.Field("m_highlighted", &T::m_highlighted, Private);
    c.Method("add_OnButtonClicked", &T::add_OnButtonClicked, Public);
    c.Method("remove_OnButtonClicked", &T::remove_OnButtonClicked, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnHover", &T::OnHover, Private);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnClick", &T::OnClick, Private);
    c.Method("OnDoubleClick", &T::OnDoubleClick, Private);
    c.Method("Send", &T::Send, Private);
}
