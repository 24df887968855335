/*
 * Drives one animation component through three clips: enabling starts a coroutine that plays the
 * opening clip and then the indicating one, a drag swaps in the drag clip, and disabling puts the
 * opening clip back and stops. The component's current clip doubles as the state, since
 * dragButtonSlider compares it with the drag clip to tell the first drag from later ones.
 * m_targetAnim is filled by the coroutine, so the drag and disable steps do nothing until it has
 * run.
 */
#include "game/ui/HeroRushAnimationControl.h"

#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/ui/AnimationExtensions.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UISlider.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Plays the clip by its name (the shared animation helper), when there is a clip.
void PlayClip(const Ref<VE::Animation>& animation, const Ref<VE::AnimationClip>& clip)
{
    if (Alive(clip))
        VantaExtensions::AnimationExtensions::TryPlayClip(animation, clip->get_name());
}
}

void HeroRushAnimationControl::OnEnable()
{
    VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(initAnimation()));
}

objrt::Coro HeroRushAnimationControl::initAnimation()
{
    D::Warn(String::NewUtf8("Hello this init anim is played!!!!!"), false);
    m_targetAnim = GetComponent<VE::Animation>();
    PlayClip(m_targetAnim, m_initAnimClip);
    // Without an opening clip there is no wait, and the indicating clip starts in the same step.
    if (Alive(m_initAnimClip))
        co_yield objrt::New<VE::WaitForSeconds>(m_initAnimClip->get_length());
    // Tested after the wait because the component may have been destroyed in the meantime.
    if (!Alive(m_targetAnim))
        co_return;
    m_targetAnim->set_clip(m_indicateAnimClip);
    m_targetAnim->Play();
}

void HeroRushAnimationControl::OnDisable()
{
    if (!Alive(m_targetAnim))
        return;
    // With the drag clip no longer current, the first drag after the next enable switches clips
    // and zeroes the slider again.
    m_targetAnim->set_clip(m_initAnimClip);
    VantaExtensions::AnimationExtensions::Reset(m_targetAnim);
    m_targetAnim->Stop();
}

void HeroRushAnimationControl::dragButtonSlider(VE::Vector2 delta)
{
    if (!Alive(m_targetAnim))
        return;
    if (m_targetAnim->get_clip() != m_dragAnimClip)
    {
        m_targetAnim->Stop();
        m_targetAnim->set_clip(m_dragAnimClip);
        m_targetAnim->Play();
        set_dragButtonSliderValue(0.0f);
        return;
    }
    // The magnitude has no sign, so a drag in any direction raises the value: a delta of (3, 4) in
    // a 0.02 s frame adds 5 x 0.85 x 0.02 = 0.085.
    set_dragButtonSliderValue(get_dragButtonSliderValue() + delta.get_magnitude() * 0.85f * VE::Time::get_deltaTime());
}

void HeroRushAnimationControl::changeToDragClip()
{
    VantaExtensions::AnimationExtensions::Reset(m_targetAnim);
}

float HeroRushAnimationControl::get_dragButtonSliderValue()
{
    return Alive(m_dragButtonSlider) ? m_dragButtonSlider->get_sliderValue() : 0.0f;
}

void HeroRushAnimationControl::set_dragButtonSliderValue(float value)
{
    if (Alive(m_dragButtonSlider))
        m_dragButtonSlider->set_sliderValue(value);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::HeroRushAnimationControl, "", "HeroRushAnimationControl")
{
    using T = game::HeroRushAnimationControl;
    c.Field("m_targetAnim", &T::m_targetAnim, Private);
    c.Field("m_initAnimClip", &T::m_initAnimClip, Public);
    c.Field("m_indicateAnimClip", &T::m_indicateAnimClip, Public);
    c.Field("m_dragAnimClip", &T::m_dragAnimClip, Public);
    c.Field("m_dragButtonSlider", &T::m_dragButtonSlider, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("initAnimation", &T::initAnimation, Private);
    c.Method("dragButtonSlider", &T::dragButtonSlider, Public);
    c.Method("changeToDragClip", &T::changeToDragClip, Public);
    c.Method("getTargetAnim", &T::getTargetAnim, Public);
    c.Property("dragButtonSliderValue", &T::get_dragButtonSliderValue, &T::set_dragButtonSliderValue, Public);
}
