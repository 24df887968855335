#pragma once
// The scale animation of a popup's opening and closing: a scale tween that takes its
// settings from one of two tweens set on the prefab (the opening's at Awake, the
// closing's when the popup stack closes the popup and waits for it), with the layer
// sounds "ui_open" and "ui_close".
#include "game/widgets/UITweener.h"
#include "objrt/coro.h"

namespace game
{
class AnimationScale : public TweenScale
{
    OBJRT_CLASS(AnimationScale, TweenScale)

public:
    objrt::Ref<TweenScale> m_animatedScaleOpenSettings;
    objrt::Ref<TweenScale> m_animatedScaleCloseSettings;
    objrt::Bool m_useCustomDuration;
    float m_openPopupDuration;
    float m_closePopupDuration;
    objrt::Bool m_playDefaultSound;

    void ctor();
    void Awake();
    // Plays the closing and ends when its duration has passed.
    objrt::Coro PlayCloseAnimation();
    // Copies a settings tween into this one and starts it.
    void SetAnimationSettings(objrt::Ref<TweenScale> settings);

private:
    void PlaySound(objrt::Ref<System::String> name);
};
}
