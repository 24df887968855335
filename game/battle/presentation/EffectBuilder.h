#pragma once
// Battle presentations described on a unit's prefab instead of in code: a
// builder holds ordered steps, each step the effect factories that start
// together, each factory one effect with its delay and whether the step waits
// for it. The builder turns this into unstarted tasks on the battle service: a
// series of steps, each a parallel group. An epic death builder marks the
// description as a boss's epic death.
#include "api/Audio.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/tween/HashTween.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class HashTweenPath;
class SingleShake;

class EffectFactory : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EffectFactory, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Targets = System::Collections::Generic::List<GO>;
    float m_delay;
    objrt::Bool m_waitUntilFinish;

    void ctor();
    float get_delay() { return m_delay; }
    bool get_waitUntilFinish() { return m_waitUntilFinish; }
    // One effect's unstarted task, or none. The kinds override the first form.
    virtual objrt::Ref<UlviBase::Task> generateEffectTask() { return nullptr; }
    virtual objrt::Ref<UlviBase::Task> generateEffectTask(GO) { return nullptr; }
    virtual objrt::Ref<UlviBase::Task> generateEffectTask(objrt::Ref<Targets>) { return nullptr; }
};

// One step: the factories that start together, and the object they belong to.
class ParallelEffectFactories : public System::Object
{
    OBJRT_CLASS(ParallelEffectFactories, System::Object)

public:
    using Factories = System::Collections::Generic::List<objrt::Ref<EffectFactory>>;
    objrt::Ref<Factories> m_factoryList;
    objrt::Ref<VantaEngine::GameObject> m_owner;

    void ctor() { System::Object::ctor(); }
    void init(objrt::Ref<VantaEngine::GameObject> owner) { m_owner = owner; }
    // The step as an unstarted parallel group.
    objrt::Ref<UlviBase::Task> createTask();
    // Runs a task outside the step, in the owner's task pool; costs one frame.
    objrt::Coro startTaskFlow(objrt::Ref<UlviBase::Task> task);
};

class EffectBuilder : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EffectBuilder, VantaEngine::RiziBehaviour)

public:
    using Steps = System::Collections::Generic::List<objrt::Ref<ParallelEffectFactories>>;
    objrt::Ref<Steps> m_parallelEffectFactories;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The whole sequence on the owner as an unstarted series.
    virtual objrt::Ref<UlviBase::Task> buildTask(objrt::Ref<VantaEngine::GameObject> owner);
};

class EpicDeathBuilder : public EffectBuilder
{
    OBJRT_CLASS(EpicDeathBuilder, EffectBuilder)

public:
    void ctor() { EffectBuilder::ctor(); }
};

class CameraShakeFactory : public EffectFactory
{
    OBJRT_CLASS(CameraShakeFactory, EffectFactory)

public:
    using ShakeList = System::Collections::Generic::List<objrt::Ref<SingleShake>>;
    float m_shakeScale;
    objrt::Bool m_singleShake;
    objrt::Bool m_useCustomShakeList;
    objrt::Ref<ShakeList> m_shakeList;

    void ctor();
    objrt::Ref<UlviBase::Task> generateEffectTask() override;
};

class StopCameraShakeFactory : public EffectFactory
{
    OBJRT_CLASS(StopCameraShakeFactory, EffectFactory)

public:
    void ctor() { EffectFactory::ctor(); }
    objrt::Ref<UlviBase::Task> generateEffectTask() override;
};

class CameraZoomInFactory : public EffectFactory
{
    OBJRT_CLASS(CameraZoomInFactory, EffectFactory)

public:
    float m_zoomDistance;
    float m_zoomDuration;
    HashTween::EaseType m_easeType;

    void ctor() { EffectFactory::ctor(); }
    float get_zoomDistance() { return m_zoomDistance; }
    objrt::Ref<UlviBase::Task> generateEffectTask() override;
};

class CameraZoomBackFactory : public EffectFactory
{
    OBJRT_CLASS(CameraZoomBackFactory, EffectFactory)

public:
    objrt::Ref<CameraZoomInFactory> m_zoomInFactory;
    float m_duration;
    HashTween::EaseType m_easeType;

    void ctor() { EffectFactory::ctor(); }
    objrt::Ref<UlviBase::Task> generateEffectTask() override;
    // The battle camera back at the local position, drawing layer 25 alone, the
    // static camera on again; then one frame.
    objrt::Coro setLoalPosFlow(GO target, VantaEngine::Vector3 position);
};

class ITweenMoveFactory : public EffectFactory
{
    OBJRT_CLASS(ITweenMoveFactory, EffectFactory)

public:
    objrt::Ref<HashTweenPath> m_path;
    float m_duration;
    HashTween::EaseType m_easeType;
    objrt::Bool m_isLocal;
    objrt::Bool m_isRunning;

    void ctor();
    objrt::Ref<UlviBase::Task> generateEffectTask() override;
    objrt::Coro startFlow();
    void startITween();
    void onITweenFinish() { m_isRunning = false; }
};

class ParticleEffectFactory : public EffectFactory
{
    OBJRT_CLASS(ParticleEffectFactory, EffectFactory)

public:
    GO m_effect;

    void ctor() { EffectFactory::ctor(); }
    objrt::Ref<UlviBase::Task> generateEffectTask() override;
};

class SoundEffectFactory : public EffectFactory
{
    OBJRT_CLASS(SoundEffectFactory, EffectFactory)

public:
    objrt::Ref<VantaEngine::AudioClip> m_clip;
    float m_volume;

    void ctor();
    objrt::Ref<UlviBase::Task> generateEffectTask() override;
};

class UnitAnimationFactory : public EffectFactory
{
    OBJRT_CLASS(UnitAnimationFactory, EffectFactory)

public:
    UnitAnimName m_animationType;
    objrt::Bool m_loop;
    objrt::Ref<UlviBase::LinkListTask> m_loopTask;

    void ctor() { EffectFactory::ctor(); }
    objrt::Ref<UlviBase::LinkListTask> get_loopTask() { return m_loopTask; }
    void set_loopTask(objrt::Ref<UlviBase::LinkListTask> value) { m_loopTask = value; }
    objrt::Ref<UlviBase::Task> generateEffectTask() override;
    // The animation once; none for the kinds it does not play.
    objrt::Ref<UlviBase::Task> generateNoLoopTask();
    objrt::Coro loopTaskFlow(objrt::Ref<UlviBase::LinkListTask> parent);
};

class StopUnitAnimationFactory : public EffectFactory
{
    OBJRT_CLASS(StopUnitAnimationFactory, EffectFactory)

public:
    objrt::Ref<UnitAnimationFactory> m_animationFactory;

    void ctor() { EffectFactory::ctor(); }
    objrt::Ref<UlviBase::Task> generateEffectTask() override;
    objrt::Coro mainFlow();
};

class UnitFadeFactory : public EffectFactory
{
    OBJRT_CLASS(UnitFadeFactory, EffectFactory)

public:
    float m_duration;

    void ctor() { EffectFactory::ctor(); }
    objrt::Ref<UlviBase::Task> generateEffectTask() override;
    // Fades the unit's sprite out over the duration, ending at alpha 0.
    objrt::Coro fadeInFlow();
};
}
