#pragma once
// A toolkit slider driven from a start value to an end value at a fixed speed (a full
// sweep in 200 / 150 s) by a value tween on its own object; it reports arriving when
// the slider, snapped to its 200 steps, shows the end value exactly, and jumps to the
// end on request.
#include "api/Behaviours.h"

namespace game
{
class UISlider;

class MorvaAnimatedSlider : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MorvaAnimatedSlider, VantaEngine::RiziBehaviour)

public:
    static constexpr int32_t kSteps = 200;
    static constexpr float kSpeed = 150.0f;

    objrt::Ref<UISlider> m_slider;
    objrt::Bool m_isAnimationStarted;
    objrt::Bool m_isAnimationComplete;
    float m_endSliderValue;
    float m_duration;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void StartAnimateSlider(float from, float to);
    void PlaySliderAnimation(float from, float to) { StartAnimateSlider(from, to); }
    // The tween's update: the slider takes the value; complete once it shows the end.
    void AnimateSliderCallback(float value);
    void CompleteSliderAnimation();
    bool IsAnimationCompleted() { return m_isAnimationComplete; }
    bool IsAnimationStarted() { return m_isAnimationStarted; }
    float GetDuration() { return m_duration; }
    float get_Speed() { return kSpeed; }
};
}
