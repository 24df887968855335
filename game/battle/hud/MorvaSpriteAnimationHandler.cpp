/*
 * Plays a linked frame animation with pauses by polling it from coroutines. Awake either starts
 * the replay loop or switches the animation off and hides it. A play resets the animation, enables
 * it and waits frame by frame until IsPlaying turns false; the loops then wait a random time and
 * go round again while m_loopOnInterval holds. Without a linked animation the loops keep waiting
 * but show nothing.
 */
#include "game/battle/hud/MorvaSpriteAnimationHandler.h"

#include "api/GameObject.h"
#include "api/VantaObject.h"
#include "api/YieldInstructions.h"
#include "api/services/Random.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UITexture.h"

namespace game
{
namespace VE = VantaEngine;

void MorvaSpriteAnimationHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // With these defaults the loop starts from Awake without a delay, and the interval from 0 to 0
    // adds no pause between replays.
    m_playAnimationAtStart = true;
    m_timeIntervalFrom = 0.0f;
    m_timeIntervalTo = 0.0f;
    m_delay = 0.0f;
    m_loopOnInterval = true;
}

bool MorvaSpriteAnimationHandler::HasAnimation()
{
    // Only the linked animation counts: a handler without the link animates nothing.
    return VE::Object::op_Implicit(m_spriteAnimationFx);
}

bool MorvaSpriteAnimationHandler::IsPlaying()
{
    return HasAnimation() && m_spriteAnimationFx->get_isPlaying() && m_spriteAnimationFx->get_frames() >= 2;
}

void MorvaSpriteAnimationHandler::Start(bool show)
{
    // The link is used without a test, so callers check HasAnimation first. Activating the object
    // undoes the hiding done by Awake or between replays.
    m_spriteAnimationFx->set_enabled(true);
    if (show)
        m_spriteAnimationFx->get_gameObject()->SetActive(true);
}

void MorvaSpriteAnimationHandler::Awake()
{
    if (m_playAnimationAtStart)
    {
        PlayAnimation(true);
        return;
    }
    if (HasAnimation())
    {
        m_spriteAnimationFx->set_enabled(false);
        m_spriteAnimationFx->get_gameObject()->SetActive(false);
    }
}

int32_t MorvaSpriteAnimationHandler::get_FramesPerSecond()
{
    // A rate of 0 stands for no linked animation.
    return HasAnimation() ? m_spriteAnimationFx->get_framesPerSecond() : 0;
}

void MorvaSpriteAnimationHandler::set_FramesPerSecond(int32_t value)
{
    if (HasAnimation())
        m_spriteAnimationFx->set_framesPerSecond(value);
}

void MorvaSpriteAnimationHandler::PlayAnimation(bool hideFXObjectOnInterval)
{
    VantaExtensions::CoroutineExtensions::StartTask(this, PlayAnimationAtInterval(hideFXObjectOnInterval));
}

void MorvaSpriteAnimationHandler::PlayAnimation(objrt::Ref<System::String> defaultSpriteName)
{
    VantaExtensions::CoroutineExtensions::StartTask(this, PlayAnimationAtInterval(defaultSpriteName));
}

void MorvaSpriteAnimationHandler::SetAnimationPrefix(objrt::Ref<System::String> prefix)
{
    if (HasAnimation())
        m_spriteAnimationFx->set_namePrefix(prefix);
}

void MorvaSpriteAnimationHandler::Reset()
{
    if (HasAnimation())
        m_spriteAnimationFx->Reset();
}

objrt::Coro MorvaSpriteAnimationHandler::PlayAnimationAtInterval(bool hideFXObjectOnInterval)
{
    co_yield objrt::New<VE::WaitForSeconds>(m_delay);
    // Tested once per round: a stop during a play still lets that play and the pause after it run
    // out. Once cleared, the flag also ends later PlayAnimation calls right after their delay,
    // until something sets it again.
    while (m_loopOnInterval)
    {
        if (HasAnimation())
        {
            m_spriteAnimationFx->Reset();
            Start(true);
        }
        while (IsPlaying())
            co_yield nullptr;
        if (HasAnimation())
        {
            m_spriteAnimationFx->set_enabled(false);
            if (hideFXObjectOnInterval)
                m_spriteAnimationFx->get_gameObject()->SetActive(false);
        }
        // This wait also runs when no animation is linked, which keeps the loop from spinning
        // without a yield.
        co_yield objrt::New<VE::WaitForSeconds>(VE::Random::Range(m_timeIntervalFrom, m_timeIntervalTo));
    }
}

objrt::Coro MorvaSpriteAnimationHandler::PlayAnimationAtInterval(objrt::Ref<System::String> defaultSpriteName)
{
    co_yield objrt::New<VE::WaitForSeconds>(m_delay);
    while (m_loopOnInterval)
    {
        if (HasAnimation())
        {
            m_spriteAnimationFx->Reset();
            // The name is set after Reset, so that the reset cannot replace it.
            if (objrt::Ref<UISprite> sprite = m_spriteAnimationFx->GetComponent<UISprite>(); VE::Object::op_Implicit(sprite))
                sprite->set_spriteName(defaultSpriteName);
            Start(true);
        }
        while (IsPlaying())
            co_yield nullptr;
        // Unlike the other loop, this one leaves the animation enabled and its object visible
        // during the pause.
        co_yield objrt::New<VE::WaitForSeconds>(VE::Random::Range(m_timeIntervalFrom, m_timeIntervalTo));
    }
}

objrt::Coro MorvaSpriteAnimationHandler::PlayAnimationOnce()
{
    co_yield objrt::New<VE::WaitForSeconds>(m_delay);
    // m_loopOnInterval plays no part here, so a single play still works after
    // StopAnimationInterval.
    if (HasAnimation())
    {
        m_spriteAnimationFx->Reset();
        Start(true);
    }
    // With no animation, or fewer than two frames, the coroutine ends right after the delay. It
    // does not hide the sprite when the play is over.
    while (IsPlaying())
        co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MorvaSpriteAnimationHandler, "", "MorvaSpriteAnimationHandler")
{
    using T = game::MorvaSpriteAnimationHandler;
    c.Field("m_spriteAnimationFx", &T::m_spriteAnimationFx, Public);
    c.Field("m_playAnimationAtStart", &T::m_playAnimationAtStart, Public);
    c.Field("m_timeIntervalFrom", &T::m_timeIntervalFrom, Public);
    c.Field("m_timeIntervalTo", &T::m_timeIntervalTo, Public);
    c.Field("m_delay", &T::m_delay, Public);
    c.Field("m_loopOnInterval", &T::m_loopOnInterval, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Property("Delay", &T::get_Delay, &T::set_Delay, Public);
    c.Property("FramesPerSecond", &T::get_FramesPerSecond, &T::set_FramesPerSecond, Public);
    // The casts choose between the overloads, since the bare name would be ambiguous.
    c.Method("PlayAnimation", static_cast<void (T::*)(bool)>(&T::PlayAnimation), Public);
    c.Method("PlayAnimation", static_cast<void (T::*)(objrt::Ref<System::String>)>(&T::PlayAnimation), Public);
    c.Method("PlayAnimationOnce", &T::PlayAnimationOnce, Public);
    c.Method("PlayAnimationAtInterval", static_cast<objrt::Coro (T::*)(bool)>(&T::PlayAnimationAtInterval), Private);
    c.Method("PlayAnimationAtInterval",
             static_cast<objrt::Coro (T::*)(objrt::Ref<System::String>)>(&T::PlayAnimationAtInterval), Private);
    c.Method("SetAnimationPrefix", &T::SetAnimationPrefix, Public);
    c.Method("Reset", &T::Reset, Public);
    c.Method("StopAnimationInterval", &T::StopAnimationInterval, Public);
}
