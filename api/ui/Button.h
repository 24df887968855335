#pragma once
// VantaEngine.UI.Button: a selectable that raises its click callbacks on a left click
// or a submit, and after a submit shows the pressed look for one colour fade of
// unscaled time before the stored state returns.
#include "api/events/VantaEvent.h"
#include "api/ui/Selectable.h"
#include "objrt/coro.h"

namespace VantaEngine::UI
{
class Button : public Selectable, public EventSystems::IPointerClickHandler, public EventSystems::ISubmitHandler
{
    OBJRT_CLASS(Button, Selectable)

public:
    class ButtonClickedEvent : public Events::VantaEvent
    {
        OBJRT_CLASS(ButtonClickedEvent, Events::VantaEvent)

    public:
        void ctor() { VantaEvent::ctor(); }
    };

    objrt::Ref<ButtonClickedEvent> m_OnClick;

    void ctor();
    objrt::Ref<ButtonClickedEvent> get_onClick() { return m_OnClick; }
    void set_onClick(objrt::Ref<ButtonClickedEvent> value) { m_OnClick = value; }

    void OnPointerClick(objrt::Ref<EventSystems::PointerEventData> eventData) override;
    void OnSubmit(objrt::Ref<EventSystems::BaseEventData> eventData) override;

private:
    void Press();
    objrt::Coro OnFinishSubmit();
};
} // namespace VantaEngine::UI
