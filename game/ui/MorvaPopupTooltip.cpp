/*
 * Turns raw press and drag callbacks into press, drag and release events. The callbacks just set
 * flags; Update then runs the shared Step once a frame, which compares the flags with
 * m_currentState and fires when the state changes. Step also switches UICamera's click on release
 * off at a long press and back on at the release, a setting both detectors share.
 */
#include "game/ui/MorvaPopupTooltip.h"

#include "api/services/Time.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UICamera.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

namespace
{
// Listeners get an argument array of length one, with the detector's object at index 0.
void Fire(Ref<UlviAction> event, const Ref<VE::GameObject>& detector)
{
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = detector;
    VantaExtensions::DelegateExtensions::InvokeEvent(event, args);
}
}

// A template, since the two detectors have no common base that holds these fields; D must use the
// same field names. The body is in this file, so other files can't instantiate it.
template <class D> void MorvaPopupTooltip::Step(D& d, const LongPressEvents& events)
{
    if (d.m_isButtonPressed)
    {
        if (d.m_isDragged)
        {
            // The state test makes a drag fire once while the finger stays down, whether it starts
            // before or after the press event.
            if (d.m_currentState != MorvaTooltipState::DRAG)
            {
                d.m_currentState = MorvaTooltipState::DRAG;
                Fire(*events.drag, d.get_gameObject());
            }
            return;
        }
        if (d.m_currentState == MorvaTooltipState::PRESS)
            return;
        // The time held before this frame decides.
        if (d.m_numberOfSecondsPressed >= d.m_maxDelayTime)
        {
            Fire(*events.press, d.get_gameObject());
            d.m_currentState = MorvaTooltipState::PRESS;
            // Lifting the finger must not click the widget as well.
            UICamera::S().sendClickEventOnRelease = false;
        }
        // Added after the test above: counting from 0 with a delay of 2 and frames of 0.5 s, the
        // test sees 0, 0.5, 1, 1.5 and 2, and the press fires in the fifth frame.
        d.m_numberOfSecondsPressed += VE::Time::get_deltaTime();
        return;
    }
    // A tap that ends before the delay leaves the state at RELEASE, so it fires no event.
    if (d.m_currentState == MorvaTooltipState::RELEASE)
        return;
    d.m_numberOfSecondsPressed = 0.0f;
    UICamera::S().sendClickEventOnRelease = true;
    Fire(*events.release, d.get_gameObject());
    d.m_currentState = MorvaTooltipState::RELEASE;
}

void MorvaPopupTooltip::ctor()
{
    VE::RiziBehaviour::ctor();
    m_maxDelayTime = 2.0f;
    // Starting in RELEASE keeps an untouched detector from firing a release in its first frame.
    m_currentState = MorvaTooltipState::RELEASE;
}

void MorvaPopupTooltip::OnPress(bool pressed)
{
    m_isButtonPressed = pressed;
    // Clearing the drag flag when the finger lifts lets the next touch begin as a hold.
    if (!pressed)
        m_isDragged = false;
}

void MorvaPopupTooltip::OnDrag(VE::Vector2)
{
    m_isDragged = true;
}

void MorvaPopupTooltip::Update()
{
    // The order follows the fields of LongPressEvents: press, release, drag. Pointers to the
    // static slots let Step read the listeners at the moment it fires.
    Step(*this, {&S().OnTooltipPressEvent, &S().OnTooltipReleaseEvent, &S().OnTooltipDragEvent});
}

void StatusLayerMorvaPopupTooltip::ctor()
{
    VE::RiziBehaviour::ctor();
    m_maxDelayTime = 0.1f;
    m_currentState = MorvaTooltipState::RELEASE;
}

void StatusLayerMorvaPopupTooltip::OnPress(bool pressed)
{
    m_isButtonPressed = pressed;
    if (!pressed)
        m_isDragged = false;
}

void StatusLayerMorvaPopupTooltip::OnDrag(VE::Vector2)
{
    m_isDragged = true;
}

void StatusLayerMorvaPopupTooltip::Update()
{
    MorvaPopupTooltip::Step(*this, {&S().OnTooltipPressEvent, &S().OnTooltipReleaseEvent, &S().OnTooltipDragEvent});
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MorvaTooltipState, "", "MorvaTooltipState")
{
    c.Enum({{"RELEASE", 0}, {"PRESS", 1}, {"DRAG", 2}});
}

// One list registers both detectors, so a member added to one class and to this list must exist in
// the other as well.
#define VANTA_REGISTER_LONG_PRESS(T)                                                          \
    c.StaticField("OnTooltipPressEvent", &T::Statics::OnTooltipPressEvent, Public);          \
    c.StaticField("OnTooltipReleaseEvent", &T::Statics::OnTooltipReleaseEvent, Public);      \
    c.StaticField("OnTooltipDragEvent", &T::Statics::OnTooltipDragEvent, Public);            \
    c.Field("m_maxDelayTime", &T::m_maxDelayTime, Public);                                   \
    c.Field("m_isButtonPressed", &T::m_isButtonPressed, Private | NotSerialized);            \
    c.Field("m_isDragged", &T::m_isDragged, Private | NotSerialized);                        \
    c.Field("m_numberOfSecondsPressed", &T::m_numberOfSecondsPressed, Private | NotSerialized); \
    c.Field("m_currentState", &T::m_currentState, Private | NotSerialized);                  \
    c.Ctor(&T::ctor);                                                                         \
    c.Method("OnPress", &T::OnPress, Private);                                                \
    c.Method("OnDrag", &T::OnDrag, Private);                                                  \
    c.Method("ResetTime", &T::ResetTime, Public);                                             \
    c.Method("Update", &T::Update, Private)

OBJRT_REGISTER(game::MorvaPopupTooltip, "", "MorvaPopupTooltip")
{
    using T = game::MorvaPopupTooltip;
    VANTA_REGISTER_LONG_PRESS(T);
}

OBJRT_REGISTER(game::StatusLayerMorvaPopupTooltip, "", "StatusLayerMorvaPopupTooltip")
{
    using T = game::StatusLayerMorvaPopupTooltip;
    VANTA_REGISTER_LONG_PRESS(T);
}
#undef VANTA_REGISTER_LONG_PRESS
