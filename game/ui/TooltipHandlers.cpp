/*
 * Plays a scale animation and sound for opening and closing by copying one of two settings tweens
 * into this component, which is itself a tween. Awake starts the opening, while PlayCloseAnimation
 * is a coroutine that swaps in the closing's values, restarts and waits. Both go through
 * SetAnimationSettings, so the inherited fields hold whichever settings were copied last.
 */
#include "game/battle/hud/AnimationScale.h"
#include "api/YieldInstructions.h"
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/content/MorvaSoundService.h"

namespace game
{
using objrt::Ref;

void AnimationScale::ctor()
{
    TweenScale::ctor();
    m_playDefaultSound = true;
}

void AnimationScale::Awake()
{
    // Stays off only while the values are copied; SetAnimationSettings turns it on again as its
    // last step.
    set_enabled(false);
    SetAnimationSettings(m_animatedScaleOpenSettings);
    if (m_playDefaultSound)
        PlaySound(Sound::S().LayerOpen);
}

// Settings that fail Alive leave the earlier values in place, yet the component is still enabled.
// With custom durations of 0.3 open and 0.2 close, the open settings get 0.3 and any other object
// 0.2.
void AnimationScale::SetAnimationSettings(Ref<TweenScale> settings)
{
    if (Alive(settings))
    {
        from = settings->from;
        to = settings->to;
        animationCurve = settings->animationCurve;
        if (m_useCustomDuration)
            duration = settings == m_animatedScaleOpenSettings ? m_openPopupDuration : m_closePopupDuration;
        else
            duration = settings->duration;
        delay = settings->delay;
        method = settings->method;
    }
    set_enabled(true);
}

objrt::Coro AnimationScale::PlayCloseAnimation()
{
    if (m_playDefaultSound)
        PlaySound(Sound::S().LayerClose);
    // The closing's settings go in before the restart, so that the restart shows the
    // closing's first scale and not, for a frame, the opening's.
    SetAnimationSettings(m_animatedScaleCloseSettings);
    Reset();
    // The wait reads the duration just copied, so it must follow SetAnimationSettings.
    co_yield objrt::New<VantaEngine::WaitForSeconds>(duration);
}

void AnimationScale::PlaySound(Ref<System::String> name)
{
    // Without the service the sound is skipped and the animation goes on.
    if (Ref<MorvaSoundService> sounds = UlviBase::Service::Get<MorvaSoundService>())
        sounds->playUISound(name, SoundOpt::None, true, 1.0f, 1.0f, 128);
}
}


using namespace objrt::attrs;


OBJRT_REGISTER(game::AnimationScale, "", "AnimationScale")
{
    using T = game::AnimationScale;
    c.Field("m_animatedScaleOpenSettings", &T::m_animatedScaleOpenSettings, Public);
    c.Field("m_animatedScaleCloseSettings", &T::m_animatedScaleCloseSettings, Public);
    c.Field("m_useCustomDuration", &T::m_useCustomDuration, Public);
    c.Field("m_openPopupDuration", &T::m_openPopupDuration, Public);
    c.Field("m_closePopupDuration", &T::m_closePopupDuration, Public);
    c.Field("m_playDefaultSound", &T::m_playDefaultSound, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("SetAnimationSettings", &T::SetAnimationSettings, Private);
    c.Method("PlayCloseAnimation", &T::PlayCloseAnimation, Public);
}
