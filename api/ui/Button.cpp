/*
 * Turns pointer clicks and submits into one click event, raised through Press. A submit
 * additionally drives the pressed look with a coroutine.
 */
#include "api/ui/Button.h"

#include "api/Attributes.h"
#include "api/services/Time.h"

namespace VantaEngine::UI
{
void Button::ctor()
{
    // Gives Press an event to invoke before any listener is added.
    m_OnClick = objrt::New<ButtonClickedEvent>();
    Selectable::ctor();
}

void Button::Press()
{
    if (!IsActive() || !IsInteractable())
        return;
    m_OnClick->Invoke();
}

void Button::OnPointerClick(objrt::Ref<EventSystems::PointerEventData> eventData)
{
    if (eventData->get_button() != EventSystems::InputButton::Left)
        return;
    Press();
}

void Button::OnSubmit(objrt::Ref<EventSystems::BaseEventData>)
{
    Press();
    // Checked again because a click callback may have deactivated or disabled the button.
    if (!IsActive() || !IsInteractable())
        return;
    DoStateTransition(SelectionState::Pressed, false);
    StartCoroutine(OnFinishSubmit());
}

// The duration is read once, so later colour changes do not affect a running fade. With 0.1 and
// frames of 0.04 it yields three times (0.04, 0.08, 0.12); with 0 it never yields.
objrt::Coro Button::OnFinishSubmit()
{
    const float fadeTime = m_Colors.m_FadeDuration;
    float elapsedTime = 0.0f;
    while (elapsedTime < fadeTime)
    {
        elapsedTime += Time::get_unscaledDeltaTime();
        co_yield nullptr;
    }
    // Uses the state current at this moment, not the one at the submit.
    DoStateTransition(m_CurrentSelectionState, false);
}
} // namespace VantaEngine::UI

#define VANTA_FORMERLY(name)                                                                          \
    c.Attr<VantaEngine::Serialization::FormerlySerializedAsAttribute>([] {                           \
        return objrt::New<VantaEngine::Serialization::FormerlySerializedAsAttribute>(OBJRT_STR(name)); \
    })

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::UI::Button::ButtonClickedEvent, "VantaEngine.UI", "ButtonClickedEvent")
{
    c.Nested<VantaEngine::UI::Button>();
    VantaEngine::Events::RegisterEventClass(c);
}
OBJRT_REGISTER(VantaEngine::UI::Button, "VantaEngine.UI", "Button")
{
    using T = VantaEngine::UI::Button;
    c.Implements<VantaEngine::EventSystems::IPointerClickHandler>();
    c.Implements<VantaEngine::EventSystems::ISubmitHandler>();
    c.Field("m_OnClick", &T::m_OnClick, Private);
    // The attributes follow the field they belong to, so keep them directly after it.
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("onClick");
    c.Ctor(&T::ctor);
    c.Property("onClick", &T::get_onClick, &T::set_onClick, Public);
    c.Method("OnPointerClick", &T::OnPointerClick, Public | Virtual);
    c.Method("OnSubmit", &T::OnSubmit, Public | Virtual);
}
