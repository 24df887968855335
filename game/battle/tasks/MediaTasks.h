#pragma once
// Tasks that own one playing medium: a sound source (AudioTask), a particle
// system with the interface tweens and animations around it (ParticleTask), the
// tweens of an object (ITweenTask), a dropped item's sprite animation
// (DropItemTask) or a unit's animation player (UnitAnimationTask). Pausing or
// resuming the task pauses or resumes the medium too; killing the task or
// changing its speed leaves the medium alone.
#include "api/Audio.h"
#include "api/GameObject.h"
#include "api/ParticleSystem.h"
#include "game/base/Task.h"
#include "game/battle/data/MorvaUtility.h"

namespace game
{
class AnimationPlayer;

class AudioTask : public UlviBase::Task
{
    OBJRT_CLASS(AudioTask, UlviBase::Task)

public:
    objrt::Ref<VantaEngine::AudioSource> m_audioSource;

    // Without a coroutine the task plays the source and waits while it plays.
    void ctor(Host riziClass, objrt::Ref<VantaEngine::AudioSource> audioSource, Enumerator coroutine);
    void ctor(Host riziClass) { Task::ctor(riziClass); }
    objrt::Ref<VantaEngine::AudioSource> get_audioSource() { return m_audioSource; }
    void set_audioSource(objrt::Ref<VantaEngine::AudioSource> value) { m_audioSource = value; }
    void setCoroutine(Enumerator coroutine) { m_coroutine = coroutine; }

    void Pause() override;
    void UnPause() override;
    objrt::Coro taskFlow();
};

class ParticleTask : public UlviBase::Task
{
    OBJRT_CLASS(ParticleTask, UlviBase::Task)

public:
    objrt::Ref<VantaEngine::ParticleSystem> m_particleSystem;

    // Without a coroutine the task plays the system once, starts the tweens,
    // animations and path moves under its parent and waits for its duration.
    void ctor(Host riziClass, objrt::Ref<VantaEngine::ParticleSystem> particleSystem, Enumerator coroutine);
    void ctor(Host riziClass) { Task::ctor(riziClass); }
    void ctor(Host riziClass, Enumerator coroutine) { Task::ctor(riziClass, coroutine, false); }
    objrt::Ref<VantaEngine::ParticleSystem> get_particleSystem() { return m_particleSystem; }
    void set_particleSystem(objrt::Ref<VantaEngine::ParticleSystem> value) { m_particleSystem = value; }

    void Pause() override;
    void UnPause() override;
    objrt::Coro taskFlow();
};

class ITweenTask : public UlviBase::Task
{
    OBJRT_CLASS(ITweenTask, UlviBase::Task)

public:
    objrt::Ref<VantaEngine::GameObject> m_owner;
    objrt::Ref<AnimationPlayer> m_player;
    objrt::Ref<VantaEngine::ParticleSystem> m_loopingEffect;

    void ctor(Host riziClass, objrt::Ref<VantaEngine::GameObject> owner, Enumerator coroutine,
              objrt::Ref<AnimationPlayer> player);
    void ctor(Host riziClass, objrt::Ref<VantaEngine::GameObject> owner, Enumerator coroutine,
              objrt::Ref<VantaEngine::ParticleSystem> loopingEffect);

    void Pause() override;
    void UnPause() override;
};

class DropItemTask : public UlviBase::Task
{
    OBJRT_CLASS(DropItemTask, UlviBase::Task)

public:
    objrt::Ref<VantaEngine::GameObject> m_dropObj;

    void ctor(Host riziClass, Enumerator coroutine, objrt::Ref<VantaEngine::GameObject> dropObj);

    void Pause() override;
    void UnPause() override;
};

class UnitAnimationTask : public UlviBase::Task
{
    OBJRT_CLASS(UnitAnimationTask, UlviBase::Task)

public:
    objrt::Ref<AnimationPlayer> m_player;

    // Without a coroutine the task plays the animation and waits for its length.
    void ctor(Host riziClass, objrt::Ref<AnimationPlayer> player, UnitAnimName animeType, Enumerator coroutine);
    void ctor(Host riziClass, objrt::Ref<AnimationPlayer> player, Enumerator coroutine);

    void Pause() override;
    void UnPause() override;
    objrt::Coro taskFlow(UnitAnimName animeType);
};
}
