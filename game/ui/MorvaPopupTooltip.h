#pragma once
// Long-press detectors for touchable widgets: a static press event once the finger
// has been held for a delay (and no click when it lifts), a drag event when the held
// finger moves, and a release event when it lifts after either. Every event carries
// the detector's object. The status bar's copy has its own events and a shorter delay.
#include "api/Behaviours.h"
#include "api/values/Vector.h"
#include "game/plugins/UlviAction.h"

namespace game
{
enum class MorvaTooltipState : int32_t
{
    RELEASE = 0,
    PRESS = 1,
    DRAG = 2,
};

// The state machine both detectors share; the events are the class's own.
struct LongPressEvents
{
    objrt::Ref<UlviAction>* press;
    objrt::Ref<UlviAction>* release;
    objrt::Ref<UlviAction>* drag;
};

class MorvaPopupTooltip : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MorvaPopupTooltip, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> OnTooltipPressEvent;
        objrt::Ref<UlviAction> OnTooltipReleaseEvent;
        objrt::Ref<UlviAction> OnTooltipDragEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<MorvaPopupTooltip>(); }

    float m_maxDelayTime;
    objrt::Bool m_isButtonPressed;
    objrt::Bool m_isDragged;
    float m_numberOfSecondsPressed;
    MorvaTooltipState m_currentState;

    void ctor();
    void OnPress(bool pressed);
    void OnDrag(VantaEngine::Vector2 delta);
    void ResetTime() { m_numberOfSecondsPressed = 0.0f; }
    void Update();

    // One frame of the state machine over a detector's fields.
    template <class D> static void Step(D& detector, const LongPressEvents& events);
};

class StatusLayerMorvaPopupTooltip : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(StatusLayerMorvaPopupTooltip, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> OnTooltipPressEvent;
        objrt::Ref<UlviAction> OnTooltipReleaseEvent;
        objrt::Ref<UlviAction> OnTooltipDragEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<StatusLayerMorvaPopupTooltip>(); }

    float m_maxDelayTime;
    objrt::Bool m_isButtonPressed;
    objrt::Bool m_isDragged;
    float m_numberOfSecondsPressed;
    MorvaTooltipState m_currentState;

    void ctor();
    void OnPress(bool pressed);
    void OnDrag(VantaEngine::Vector2 delta);
    void ResetTime() { m_numberOfSecondsPressed = 0.0f; }
    void Update();
};
}
