/*
 * Wraps media playback in coroutine-driven tasks, so that battle code can wait for a medium and
 * pause it along with the task. Constructors store the medium and a coroutine; the sound, particle
 * and unit animation tasks can build their own from taskFlow when none is passed, while the others
 * rely on the caller's. The default flows start the medium and then yield until it is done, either
 * by polling it or by counting frame time. The pause overrides act on the medium first and then
 * call the base task, skipping media that are not set.
 */
#include "game/battle/tasks/MediaTasks.h"

#include "api/Animation.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/ITweenMoveAlongPath.h"
#include "game/sprites/sk2dSpriteAnimator.h"
#include "game/tween/HashTween.h"
#include "game/ui/AnimationExtensions.h"
#include "game/widgets/UITweener.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;
using VantaEngine::Time;

namespace
{
// The parent object of the particle system's object, or none.
Ref<GameObject> ParentOf(const Ref<VantaEngine::ParticleSystem>& system)
{
    // A missing system and a system at the root of the hierarchy both give null, which
    // ForEachTweener accepts as nothing to visit, so callers need no check of their own.
    if (!system)
        return nullptr;
    Ref<VantaEngine::Transform> parent = system->get_transform()->get_parent();
    return parent ? parent->get_gameObject() : nullptr;
}

// The tweeners are looked up anew on each call, so a pause or resume reaches whatever sits under
// the root at that moment, not a list saved when the effect started.
template <class F> void ForEachTweener(const Ref<GameObject>& root, F f)
{
    if (!root)
        return;
    Ref<objrt::Array<Ref<UITweener>>> tweeners = root->GetComponentsInChildren<UITweener>(true);
    for (Ref<UITweener> tweener : *tweeners)
        f(tweener);
}
}

void AudioTask::ctor(Host riziClass, Ref<VantaEngine::AudioSource> audioSource, Enumerator coroutine)
{
    Task::ctor(riziClass);
    m_audioSource = audioSource;
    // The caller's coroutine replaces the default flow entirely: the task then does not call Play
    // by itself, though Pause and UnPause still act on the source.
    m_coroutine = coroutine ? coroutine : Enumerator(taskFlow());
}

void AudioTask::Pause()
{
    if (m_audioSource && m_audioSource->get_isPlaying())
        m_audioSource->Pause();
    Task::Pause();
}

void AudioTask::UnPause()
{
    if (m_audioSource && !m_audioSource->get_isPlaying())
        m_audioSource->Play();
    Task::UnPause();
}

Coro AudioTask::taskFlow()
{
    // The source is used without a check here, so it must be set before this flow runs.
    m_audioSource->Play();
    while (m_audioSource->get_isPlaying())
        co_yield nullptr;
}

void ParticleTask::ctor(Host riziClass, Ref<VantaEngine::ParticleSystem> particleSystem, Enumerator coroutine)
{
    Task::ctor(riziClass);
    m_particleSystem = particleSystem;
    m_coroutine = coroutine ? coroutine : Enumerator(taskFlow());
}

void ParticleTask::Pause()
{
    // The state check keeps an already paused system from being paused again; the tweeners below
    // get no such check and are told in every case.
    if (m_particleSystem && !m_particleSystem->get_isPaused())
        m_particleSystem->Pause();
    ForEachTweener(ParentOf(m_particleSystem), [](const Ref<UITweener>& t) { t->pause(); });
    Task::Pause();
}

void ParticleTask::UnPause()
{
    if (m_particleSystem && m_particleSystem->get_isPaused())
        m_particleSystem->Play();
    ForEachTweener(ParentOf(m_particleSystem), [](const Ref<UITweener>& t) { t->unPause(); });
    Task::UnPause();
}

Coro ParticleTask::taskFlow()
{
    // A task without a system (an effect without particles) ends at once.
    if (!m_particleSystem)
        co_return;
    // The wait at the end uses this one reading, so a duration changed during playback does not
    // alter it.
    float duration = m_particleSystem->get_duration();
    // Looping is switched off so that the system stops by itself at about the time the wait runs
    // out.
    m_particleSystem->set_loop(false);
    m_particleSystem->Play();
    if (Ref<GameObject> parent = ParentOf(m_particleSystem))
    {
        // Each tweener is reset before it is enabled, so an effect object that is used again
        // starts its tweens from the beginning.
        ForEachTweener(parent, [](const Ref<UITweener>& t) {
            t->Reset();
            t->set_enabled(true);
        });
        Ref<objrt::Array<Ref<VantaEngine::Animation>>> animations =
            parent->GetComponentsInChildren<VantaEngine::Animation>(true);
        for (Ref<VantaEngine::Animation> animation : *animations)
        {
            // Automatic play is turned off because this flow starts the animation itself, right
            // after resetting it.
            animation->set_playAutomatically(false);
            VantaExtensions::AnimationExtensions::Reset(animation);
            animation->Play();
        }
        Ref<objrt::Array<Ref<ITweenMoveAlongPath>>> paths = parent->GetComponentsInChildren<ITweenMoveAlongPath>(true);
        for (Ref<ITweenMoveAlongPath> path : *paths)
            path->start();
    }
    // Time is added before each yield: a duration of 1.0 with frames of 0.25 gives four yields,
    // and a duration of 0 gives none.
    float elapsed = 0.0f;
    while (elapsed < duration)
    {
        elapsed += Time::get_deltaTime();
        co_yield nullptr;
    }
}

// This overload and the next differ only in the last argument, so a bare nullptr there would be
// ambiguous. The medium that is not passed stays unset, and the pause methods skip it. There is no
// default flow, so a null coroutine is reported.
void ITweenTask::ctor(Host riziClass, Ref<GameObject> owner, Enumerator coroutine, Ref<AnimationPlayer> player)
{
    Task::ctor(riziClass);
    m_owner = owner;
    m_player = player;
    if (!coroutine)
        D::Error(String::NewUtf8("[ITweenTask] input coroutine can't be null"), false);
    m_coroutine = coroutine;
}

void ITweenTask::ctor(Host riziClass, Ref<GameObject> owner, Enumerator coroutine,
                      Ref<VantaEngine::ParticleSystem> loopingEffect)
{
    Task::ctor(riziClass);
    m_owner = owner;
    m_loopingEffect = loopingEffect;
    if (!coroutine)
        D::Error(String::NewUtf8("[ITweenTask] input coroutine can't be null"), false);
    m_coroutine = coroutine;
}

void ITweenTask::Pause()
{
    if (m_owner)
        HashTween::Pause(m_owner);
    if (m_player)
        m_player->pause();
    if (m_loopingEffect && !m_loopingEffect->get_isPaused())
        m_loopingEffect->Pause();
    Task::Pause();
}

void ITweenTask::UnPause()
{
    if (m_owner)
        HashTween::Resume(m_owner);
    if (m_player)
        m_player->unPause();
    if (m_loopingEffect && m_loopingEffect->get_isPaused())
        m_loopingEffect->Play();
    Task::UnPause();
}

void DropItemTask::ctor(Host riziClass, Enumerator coroutine, Ref<GameObject> dropObj)
{
    Task::ctor(riziClass);
    m_dropObj = dropObj;
    if (!coroutine)
        D::Error(String::NewUtf8("[DropItemTask] input coroutine can't be null"), false);
    m_coroutine = coroutine;
}

void DropItemTask::Pause()
{
    if (m_dropObj)
    {
        D::Warn(String::NewUtf8("pause drop item"), false);
        // The animator is looked up at each pause and resume instead of being kept, so a drop
        // object without one is simply passed over.
        if (Ref<sk2dSpriteAnimator> animator = m_dropObj->GetComponent<sk2dSpriteAnimator>())
            animator->Pause();
    }
    Task::Pause();
}

void DropItemTask::UnPause()
{
    if (m_dropObj)
        if (Ref<sk2dSpriteAnimator> animator = m_dropObj->GetComponent<sk2dSpriteAnimator>())
            animator->Resume();
    Task::UnPause();
}

void UnitAnimationTask::ctor(Host riziClass, Ref<AnimationPlayer> player, UnitAnimName animeType, Enumerator coroutine)
{
    Task::ctor(riziClass);
    m_player = player;
    // The animation name is not kept in a field; it lives on only as the coroutine's own copy of
    // the argument.
    m_coroutine = coroutine ? coroutine : Enumerator(taskFlow(animeType));
}

void UnitAnimationTask::ctor(Host riziClass, Ref<AnimationPlayer> player, Enumerator coroutine)
{
    Task::ctor(riziClass);
    m_player = player;
    m_coroutine = coroutine;
}

void UnitAnimationTask::Pause()
{
    if (m_player)
        m_player->pause();
    Task::Pause();
}

void UnitAnimationTask::UnPause()
{
    if (m_player)
        m_player->unPause();
    Task::UnPause();
}

Coro UnitAnimationTask::taskFlow(UnitAnimName animeType)
{
    // The player's return value serves as the length in seconds and is counted down: 0.5 with
    // frames of 0.2 yields three times, and a value of 0 or less ends the flow at once.
    float remaining = m_player->play(animeType, true);
    while (remaining > 0.0f)
    {
        remaining -= Time::get_deltaTime();
        co_yield nullptr;
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::AudioTask, "", "AudioTask")
{
    using T = game::AudioTask;
    c.Field("m_audioSource", &T::m_audioSource, Private);
}

OBJRT_REGISTER(game::ParticleTask, "", "ParticleTask")
{
    using T = game::ParticleTask;
    c.Field("m_particleSystem", &T::m_particleSystem, Private);
}

OBJRT_REGISTER(game::ITweenTask, "", "ITweenTask")
{
    using T = game::ITweenTask;
    c.Field("m_owner", &T::m_owner, Private);
    c.Field("m_player", &T::m_player, Private);
    c.Field("m_loopingEffect", &T::m_loopingEffect, Private);
}

OBJRT_REGISTER(game::DropItemTask, "", "DropItemTask")
{
    using T = game::DropItemTask;
    c.Field("m_dropObj", &T::m_dropObj, Private);
}

OBJRT_REGISTER(game::UnitAnimationTask, "", "UnitAnimationTask")
{
    using T = game::UnitAnimationTask;
    c.Field("m_player", &T::m_player, Private);
}
