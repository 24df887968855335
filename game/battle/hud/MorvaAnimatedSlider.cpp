/*
 * Runs a value tween on the component's own object and passes the tweened values to the slider
 * through a callback found by name. StartAnimateSlider resets the flags and stores the end value,
 * the callback marks completion when the slider reads back that value, and CompleteSliderAnimation
 * cuts the tween short. The started flag is never cleared here, so an animation in progress is one
 * that is started and not complete.
 */
#include "game/battle/hud/MorvaAnimatedSlider.h"

#include "api/GameObject.h"
#include "game/base/D.h"
#include "game/tween/HashTween.h"
#include "game/widgets/UISlider.h"

#include <cmath>
#include "game/base/Alive.h"

namespace game
{
namespace
{
}

void MorvaAnimatedSlider::StartAnimateSlider(float from, float to)
{
    m_isAnimationStarted = true;
    m_isAnimationComplete = false;
    if (Alive(m_slider))
    {
        m_slider->set_sliderValue(from);
        m_slider->numberOfSteps = kSteps;
    }
    m_endSliderValue = to;
    // Moving from 0.25 to 1 takes 0.75 * 200 / 150 = 1 s; the direction does not matter.
    m_duration = std::fabs(to - from) * static_cast<float>(kSteps) / kSpeed;
    HashTween::ValueTo(get_gameObject(), HashTween::HashOf("from", from, "to", to, "time", m_duration, "onupdate",
                                                           "AnimateSliderCallback"));
}

void MorvaAnimatedSlider::AnimateSliderCallback(float value)
{
    if (!Alive(m_slider))
    {
        D::Error(System::String::NewUtf8("Slider is null!"), false);
        return;
    }
    m_slider->set_sliderValue(value);
    // Read back from the slider, because it may have rounded the value to a step.
    if (m_slider->get_sliderValue() == m_endSliderValue)
        m_isAnimationComplete = true;
}

void MorvaAnimatedSlider::CompleteSliderAnimation()
{
    // Stopped first, so that no later tween update moves the slider off the end value.
    HashTween::Stop(get_gameObject());
    if (Alive(m_slider))
        m_slider->set_sliderValue(m_endSliderValue);
    m_isAnimationComplete = true;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MorvaAnimatedSlider, "", "MorvaAnimatedSlider")
{
    using T = game::MorvaAnimatedSlider;
    c.Field("m_slider", &T::m_slider, Public);
    c.Field("m_isAnimationStarted", &T::m_isAnimationStarted, Private | NotSerialized);
    c.Field("m_isAnimationComplete", &T::m_isAnimationComplete, Private | NotSerialized);
    c.Field("m_endSliderValue", &T::m_endSliderValue, Private | NotSerialized);
    c.Field("m_duration", &T::m_duration, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("StartAnimateSlider", &T::StartAnimateSlider, Public);
    c.Method("PlaySliderAnimation", &T::PlaySliderAnimation, Public);
    c.Method("AnimateSliderCallback", &T::AnimateSliderCallback, Private);
    c.Method("CompleteSliderAnimation", &T::CompleteSliderAnimation, Public);
    c.Method("IsAnimationCompleted", &T::IsAnimationCompleted, Public);
    c.Method("IsAnimationStarted", &T::IsAnimationStarted, Public);
    c.Method("GetDuration", &T::GetDuration, Public);
    c.Property("Speed", &T::get_Speed, nullptr, Public);
}
