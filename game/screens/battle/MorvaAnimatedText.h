#pragma once
// A label that counts from one whole number to another on a value tween of its own
// object, at 150 a second or over a given time, optionally with its digits grouped.
#include "api/Behaviours.h"

namespace game
{
class UILabel;

class MorvaAnimatedText : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MorvaAnimatedText, VantaEngine::RiziBehaviour)

public:
    static constexpr float kSpeed = 150.0f;

    objrt::Ref<UILabel> m_currentTweenLabel;
    objrt::Bool isTextFormattingRequired;
    int32_t m_toValue;
    float m_textAnimationSpeed;
    objrt::Bool m_isAnimationStarted;

    void ctor();
    void Awake();
    void OnEnable() {}
    void OnDisable() {}
    void StartAnimateNumber(int32_t from, int32_t to, bool formatting);
    void StartAnimateNumber(int32_t from, int32_t to, float time, bool formatting);
    // The tween's update: the current whole number on the label.
    void AnimateNumberCallback(float value);
    void StopAndFinishAnimateNumber();
    // The label shows the target as it would be written.
    bool IsAnimationFinished();
    bool IsAnimationStarted() { return m_isAnimationStarted; }
    float get_Speed() { return kSpeed; }

    // The number as the label writes it, grouped when formatting is on.
    objrt::Ref<System::String> Text(int32_t value);

private:
    void Write(int32_t value);
};
}
