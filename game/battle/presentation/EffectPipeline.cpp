/*
 * Turns effect descriptions attached to game objects into a tree of tasks for the battle to play.
 * EffectBuilder::buildTask makes a series of steps, each step a parallel group, and each factory
 * in a step supplies the task for one effect, or null when it has nothing to play. The factories
 * are asked for their tasks while the tree is built; the flows inside those tasks do their work
 * when they run. The looping and stopping animation factories share a stored loop task, and the
 * two zoom factories share the zoom distance and both cameras.
 */
#include "game/battle/presentation/EffectBuilder.h"

#include "api/Camera.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/presentation/CameraVibration.h"
#include "game/battle/tasks/CameraTasks.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/tasks/EffectTask.h"
#include "game/battle/tasks/MediaTasks.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/content/MorvaSoundService.h"
#include "game/sprites/sk2dBaseSprite.h"
#include "game/tween/HashTweenPath.h"
#include "objrt/text.h"

#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::Camera;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
Task::Host BattleHost() { return UlviBase::Service::Get<BattleService>(); }

// The handler is a component on the battle manager object. It is looked up afresh at each call and
// is null while there is no manager.
Ref<CameraHandler> Cameras()
{
    Ref<GameObject> manager = UlviBase::Service::Get<BattleService>()->get_battleManager();
    return manager ? manager->GetComponent<CameraHandler>() : nullptr;
}

// Sorts factories by what they need: shakes need the vibration control, zooms need both cameras. A
// new camera factory has to be added to the matching test, or createTask will not check its needs
// in advance.
bool IsShakeKind(const Ref<EffectFactory>& f)
{
    return f.Is<CameraShakeFactory>() || f.Is<StopCameraShakeFactory>();
}

bool IsZoomKind(const Ref<EffectFactory>& f) { return f.Is<CameraZoomInFactory>() || f.Is<CameraZoomBackFactory>(); }
}

void EffectFactory::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_delay = 0.0f;
    m_waitUntilFinish = true;
}

// Builds all steps up front, so whatever a factory does in generateEffectTask happens now and not
// when its step is reached. With no list or no usable step the result is an empty series, not
// null.
Ref<Task> EffectBuilder::buildTask(Ref<GameObject> owner)
{
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(BattleHost());
    const int32_t count = m_parallelEffectFactories ? m_parallelEffectFactories->get_Count() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<ParallelEffectFactories> step = m_parallelEffectFactories->get_Item(i);
        // A missing step is skipped, without a message.
        if (!step)
            continue;
        // The owner has to be set first, as createTask and later startTaskFlow look for the
        // TaskPool on it.
        step->init(owner);
        if (Ref<Task> task = step->createTask())
            series->addTask(task);
    }
    return series;
}

// Goes over the list twice: first to check that the factories can run, then to build. One failed
// check gives null for the whole step, while an empty or missing list passes and gives an empty
// group.
Ref<Task> ParallelEffectFactories::createTask()
{
    const int32_t count = m_factoryList ? m_factoryList->get_Count() : 0;
    // A step whose description cannot run is left out whole, before any of its
    // factories touches the cameras; nothing is logged for it.
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<EffectFactory> factory = m_factoryList->get_Item(i);
        if (!factory)
            continue;
        // An effect that is not waited for can outlive the group, so it is handed to a TaskPool on
        // the owner; without an owner or a pool the step is dropped.
        if (!factory->m_waitUntilFinish && !(m_owner && m_owner->GetComponent<TaskPool>()))
            return nullptr;
        Ref<CameraHandler> cameras = IsShakeKind(factory) || IsZoomKind(factory) ? Cameras() : nullptr;
        if (IsShakeKind(factory) && !UlviBase::Service::Get<BattleService>()->get_cameraVibrationControl())
            return nullptr;
        if (IsZoomKind(factory) && !(cameras && cameras->get_camera3D() && cameras->get_staticCamera()))
            return nullptr;
    }
    Ref<UlviBase::ParallelTasks> group = objrt::New<UlviBase::ParallelTasks>(BattleHost());
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<EffectFactory> factory = m_factoryList->get_Item(i);
        if (!factory)
            continue;
        Ref<Task> task;
        if (factory->m_delay <= 0.0f)
        {
            task = factory->generateEffectTask();
            if (!task)
                continue;
        }
        else
        {
            // A delay of 0.5 gives a series of a 0.5 wait followed by the effect. The effect's
            // task is still made now, before the wait; if the factory gives none, the series keeps
            // the wait alone.
            Ref<UlviBase::SeriesTasks> delayed = objrt::New<UlviBase::SeriesTasks>(BattleHost());
            delayed->addTask(objrt::New<DelayTask>(BattleHost(), factory->m_delay).As<Task>());
            if (Ref<Task> effect = factory->generateEffectTask())
                delayed->addTask(effect);
            task = delayed;
        }
        // A waiting effect is a direct member, so the group lasts as long as it does. Otherwise
        // the group gets a short flow that just starts the task: an effect of 2 seconds then holds
        // the step up for one yield, and the next step can begin while it plays.
        if (factory->m_waitUntilFinish)
            group->addTask(task);
        else
            group->addTask(Task::Enumerator(startTaskFlow(task)));
    }
    return group;
}

Coro ParallelEffectFactories::startTaskFlow(Ref<Task> task)
{
    task->Start();
    // The pool is looked up again at run time. If it has gone since createTask checked, the task
    // has been started all the same but is entered in no pool.
    if (Ref<TaskPool> pool = m_owner ? m_owner->GetComponent<TaskPool>() : nullptr)
        pool->addTask(task);
    co_yield nullptr;
}

void CameraShakeFactory::ctor()
{
    EffectFactory::ctor();
    m_shakeScale = 1.0f;
}

// The options have an order of precedence: a single shake ignores both scale and list, and the
// list counts only when m_useCustomShakeList is set; otherwise the scale alone is passed.
Ref<Task> CameraShakeFactory::generateEffectTask()
{
    Ref<CameraVibration> vibration = UlviBase::Service::Get<BattleService>()->get_cameraVibrationControl();
    if (!vibration)
        return nullptr;
    if (m_singleShake)
        return vibration->generateSingleVibrationTask();
    Coro flow = m_useCustomShakeList ? vibration->startVibrationFlow(m_shakeScale, m_shakeList)
                                     : vibration->startVibrationFlow(m_shakeScale);
    return objrt::New<Task>(BattleHost(), Task::Enumerator(std::move(flow)), false);
}

Ref<Task> StopCameraShakeFactory::generateEffectTask()
{
    Ref<CameraVibration> vibration = UlviBase::Service::Get<BattleService>()->get_cameraVibrationControl();
    if (!vibration)
        return nullptr;
    return objrt::New<Task>(BattleHost(), Task::Enumerator(vibration->stopVibrationFlow()), false);
}

// Switches the cameras as soon as the task is built, before the zoom itself runs. The task does
// not switch them back; that is left to CameraZoomBackFactory.
Ref<Task> CameraZoomInFactory::generateEffectTask()
{
    Ref<CameraHandler> cameras = Cameras();
    Ref<Camera> battleCamera = cameras ? cameras->get_camera3D() : nullptr;
    Ref<Camera> staticCamera = cameras ? cameras->get_staticCamera() : nullptr;
    if (!battleCamera || !staticCamera)
        return nullptr;
    // The target lies half the unit's height above the object: a view 3 high gives an offset of
    // 1.5. Without a view the offset is 0.
    Ref<BattleUnitView> view = GetComponent<BattleUnitView>();
    const float height = view ? view->getSize().y : 0.0f;
    const Vector3 target = MorvaUtility::calculatePosIn2D(get_gameObject(), Vector3(0.0f, height * 0.5f, 0.0f));
    // The battle camera takes over the static camera's mask before that camera is turned off, so
    // what the static camera drew stays in the picture during the zoom.
    battleCamera->set_cullingMask(staticCamera->get_cullingMask());
    staticCamera->set_enabled(false);
    return objrt::New<CameraZoomTask>(battleCamera->get_gameObject(), target, m_zoomDistance, m_zoomDuration,
                                      m_easeType);
}

// The zoom-in factory is needed for its distance, so that both directions use one value; without
// it there is no task.
Ref<Task> CameraZoomBackFactory::generateEffectTask()
{
    if (!m_zoomInFactory)
        return nullptr;
    Ref<CameraHandler> cameras = Cameras();
    Ref<Camera> battleCamera = cameras ? cameras->get_camera3D() : nullptr;
    Ref<Camera> staticCamera = cameras ? cameras->get_staticCamera() : nullptr;
    if (!battleCamera || !staticCamera)
        return nullptr;
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(BattleHost());
    series->addTask(objrt::New<CameraZoomTask>(battleCamera->get_gameObject(), staticCamera->get_transform(),
                                               m_zoomInFactory->m_zoomDistance, m_duration, m_easeType)
                        .As<Task>());
    // Follows the zoom in the series, so position, mask and static camera are put back once the
    // movement is over and not in the middle of it.
    series->addTask(Task::Enumerator(setLoalPosFlow(battleCamera->get_gameObject(), Vector3::get_zero())));
    return series;
}

Coro CameraZoomBackFactory::setLoalPosFlow(GO target, Vector3 position)
{
    target->get_transform()->set_localPosition(position);
    // The mask has just bit 25 set. It is a fixed value, not one remembered from before the
    // zoom-in, so a different mask held earlier does not come back.
    if (Ref<Camera> camera = target->GetComponent<Camera>())
        camera->set_cullingMask(1 << 25);
    // Turned on again in the same step that narrows the battle camera's mask, so no frame passes
    // with half of the switch done.
    if (Ref<CameraHandler> cameras = Cameras())
        if (Ref<Camera> staticCamera = cameras->get_staticCamera())
            staticCamera->set_enabled(true);
    co_yield nullptr;
}

void ITweenMoveFactory::ctor()
{
    EffectFactory::ctor();
    m_isLocal = true;
}

Ref<Task> ITweenMoveFactory::generateEffectTask()
{
    return objrt::New<ITweenTask>(BattleHost(), get_gameObject(), Task::Enumerator(startFlow()),
                                  Ref<AnimationPlayer>());
}

// Ends at once when startITween finds no usable path, because the flag is then not raised.
// Otherwise it waits frame by frame until the flag is cleared; the tween is given onITweenFinish
// as its completion call.
Coro ITweenMoveFactory::startFlow()
{
    startITween();
    while (m_isRunning)
        co_yield nullptr;
}

void ITweenMoveFactory::startITween()
{
    if (!m_path || !m_path->nodes || m_path->nodeCount < 1 || m_path->nodes->get_Count() < 1)
        return;
    const int32_t count = m_path->nodes->get_Count();
    Ref<objrt::Array<Vector3>> points = objrt::Array<Vector3>::New(count);
    // Read when the flow starts, so local nodes are relative to where the object stands then: with
    // the object at (5, 0, 0), node (1, 0, 0) becomes (6, 0, 0). With m_isLocal off the nodes are
    // used unchanged.
    const Vector3 origin = get_transform()->get_position();
    for (int32_t i = 0; i < count; ++i)
        (*points)[i] = m_isLocal ? m_path->nodes->get_Item(i) + origin : m_path->nodes->get_Item(i);
    // Raised before the tween is started, so that a completion call cannot come first and be
    // overwritten.
    m_isRunning = true;
    HashTween::MoveTo(get_gameObject(),
                      HashTween::HashOf("path", points, "easeType", m_easeType, "loopType", HashTween::LoopType::none,
                                        "oncomplete", String::NewUtf8("onITweenFinish"), "time", m_duration, "delay",
                                        m_delay));
}

Ref<Task> ParticleEffectFactory::generateEffectTask()
{
    return objrt::New<BackgroundEffectTask>(get_gameObject(), get_gameObject(), m_effect);
}

void SoundEffectFactory::ctor()
{
    EffectFactory::ctor();
    m_volume = 1.0f;
}

Ref<Task> SoundEffectFactory::generateEffectTask()
{
    if (!m_clip)
        return nullptr;
    return objrt::New<Task>(BattleHost(),
                            Task::Enumerator(UlviBase::Service::Get<MorvaSoundService>()->playBattleSoundFlow(
                                m_clip, SoundOpt::None, m_volume, 1.0f, 12)),
                            false);
}

// A looping animation is a list task that refills itself, seeded with loopTaskFlow. The list is
// kept in m_loopTask so that StopUnitAnimationFactory can kill it; building again replaces the
// stored task, and the earlier loop can no longer be reached through this field.
Ref<Task> UnitAnimationFactory::generateEffectTask()
{
    if (!m_loop)
        return generateNoLoopTask();
    m_loopTask = objrt::New<UlviBase::LinkListTask>(BattleHost());
    m_loopTask->addTask(Task::Enumerator(loopTaskFlow(m_loopTask)));
    return m_loopTask;
}

// Makes one play of the chosen animation. An AnimationPlayer is required for every type, even for
// IDLE, whose flow comes from the BattleUnitControl. A missing component or a type not listed
// gives null.
Ref<Task> UnitAnimationFactory::generateNoLoopTask()
{
    Ref<AnimationPlayer> player = GetComponent<AnimationPlayer>();
    if (!player)
        return nullptr;
    const Task::Host host = BattleHost();
    switch (m_animationType)
    {
    case UnitAnimName::ATTACK:
        return objrt::New<UnitAnimationTask>(host, player, UnitAnimName::ATTACK,
                                             Task::Enumerator(player->playAttackAnimationFlow(false)));
    case UnitAnimName::IDLE:
        if (Ref<BattleUnitControl> control = GetComponent<BattleUnitControl>())
            return objrt::New<Task>(host, Task::Enumerator(control->idleFlow()), false);
        return nullptr;
    case UnitAnimName::HIT:
        return objrt::New<UnitAnimationTask>(host, player, UnitAnimName::HIT,
                                             Task::Enumerator(player->playHitAnimatinoFlow()));
    case UnitAnimName::SPECIAL:
        return objrt::New<UnitAnimationTask>(host, player, UnitAnimName::SPECIAL,
                                             Task::Enumerator(player->heroicUnitAnimationFlow()));
    case UnitAnimName::ATTACK2:
        return objrt::New<UnitAnimationTask>(host, player, UnitAnimName::ATTACK2,
                                             Task::Enumerator(player->playAttackAnimation2Flow(false)));
    default:
        return nullptr;
    }
}

Coro UnitAnimationFactory::loopTaskFlow(Ref<UlviBase::LinkListTask> parent)
{
    if (!parent)
        co_return;
    // Adds one play and then a new call of this flow to the same list, so the list is refilled
    // each round until it is killed. The play is made anew each time, so a changed m_animationType
    // shows in the next round.
    if (Ref<Task> once = generateNoLoopTask())
        parent->addTask(once);
    parent->addTask(Task::Enumerator(loopTaskFlow(parent)));
    // Gives each round at least one pause, also when no play could be made and the flow merely
    // queues itself again.
    co_yield nullptr;
}

Ref<Task> StopUnitAnimationFactory::generateEffectTask()
{
    return objrt::New<Task>(BattleHost(), Task::Enumerator(mainFlow()), false);
}

Coro StopUnitAnimationFactory::mainFlow()
{
    // The loop is looked up when the flow runs, not when the task is built, so a loop stored in
    // the meantime is found. One that has ended or was not built is left alone.
    if (m_animationFactory && m_animationFactory->m_loopTask && m_animationFactory->m_loopTask->get_Running())
        m_animationFactory->m_loopTask->Kill();
    co_yield nullptr;
}

Ref<Task> UnitFadeFactory::generateEffectTask()
{
    return objrt::New<Task>(BattleHost(), Task::Enumerator(fadeInFlow()), false);
}

// Despite the name, takes the sprite's alpha down to 0 over m_duration and leaves it there.
// Effects and aura are removed first, so they go even when no sprite is found.
Coro UnitFadeFactory::fadeInFlow()
{
    Ref<AnimationPlayer> player = GetComponent<AnimationPlayer>();
    if (!player)
        co_return;
    player->clearEffect();
    if (Ref<GameObject> aura = player->get_auraEffect())
        aura->SetActive(false);
    Ref<GameObject> animator = player->get_animatorObject();
    Ref<sk2dBaseSprite> sprite = animator ? animator->GetComponent<sk2dBaseSprite>() : nullptr;
    if (!sprite)
        co_return;
    // Worked out from the present alpha, so a half-clear sprite also takes the full duration:
    // alpha 0.8 over 0.4 seconds gives 2 per second. A duration of 0 avoids the division, skips
    // the loop and hides the sprite at once.
    const float speed = m_duration > 0.0f ? sprite->get_color().a / m_duration : 0.0f;
    float elapsed = 0.0f;
    while (elapsed < m_duration)
    {
        const float dt = VantaEngine::Time::get_deltaTime();
        elapsed += dt;
        VantaEngine::Color colour = sprite->get_color();
        colour.a -= speed * dt;
        sprite->set_color(colour);
        co_yield nullptr;
    }
    // Frame times need not add up to the duration, so the end value is set outright. With alpha
    // 0.8, 0.4 seconds and frames of 0.25, alpha goes to 0.3, then -0.2, and is then put to 0.
    VantaEngine::Color colour = sprite->get_color();
    colour.a = 0.0f;
    sprite->set_color(colour);
    co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::EffectFactory, "", "EffectFactory")
{
    using T = game::EffectFactory;
    c.Field("m_delay", &T::m_delay, Public);
    c.Field("m_waitUntilFinish", &T::m_waitUntilFinish, Public);
    c.Ctor(&T::ctor);
    c.Property("delay", &T::get_delay, nullptr, Public);
    c.Property("waitUntilFinish", &T::get_waitUntilFinish, nullptr, Public);
    // Three overloads share one name, so each registration spells out its signature to pick the
    // right one.
    c.Method<objrt::Ref<UlviBase::Task>()>("generateEffectTask", &T::generateEffectTask, Public | Virtual);
    c.Method<objrt::Ref<UlviBase::Task>(T::GO)>("generateEffectTask", &T::generateEffectTask, Public | Virtual);
    c.Method<objrt::Ref<UlviBase::Task>(objrt::Ref<T::Targets>)>("generateEffectTask", &T::generateEffectTask,
                                                                    Public | Virtual);
}

OBJRT_REGISTER(game::ParallelEffectFactories, "", "ParallelEffectFactories")
{
    using T = game::ParallelEffectFactories;
    c.Serializable();
    c.Field("m_factoryList", &T::m_factoryList, Public);
    c.Field("m_owner", &T::m_owner, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("init", &T::init, Public);
    c.Method("createTask", &T::createTask, Public);
    c.Method("startTaskFlow", &T::startTaskFlow, Private);
}

OBJRT_REGISTER(game::EffectBuilder, "", "EffectBuilder")
{
    using T = game::EffectBuilder;
    c.Field("m_parallelEffectFactories", &T::m_parallelEffectFactories, Public);
    c.Ctor(&T::ctor);
    c.Method("buildTask", &T::buildTask, Public | Virtual);
}

OBJRT_REGISTER(game::EpicDeathBuilder, "", "EpicDeathBuilder")
{
    c.Ctor(&game::EpicDeathBuilder::ctor);
}

OBJRT_REGISTER(game::CameraShakeFactory, "", "CameraShakeFactory")
{
    using T = game::CameraShakeFactory;
    c.Field("m_shakeScale", &T::m_shakeScale, Public);
    c.Field("m_singleShake", &T::m_singleShake, Public);
    c.Field("m_useCustomShakeList", &T::m_useCustomShakeList, Public);
    c.Field("m_shakeList", &T::m_shakeList, Public);
    c.Ctor(&T::ctor);
    c.Method<objrt::Ref<UlviBase::Task>()>("generateEffectTask", &T::generateEffectTask, Public | Virtual);
}

OBJRT_REGISTER(game::StopCameraShakeFactory, "", "StopCameraShakeFactory")
{
    using T = game::StopCameraShakeFactory;
    c.Ctor(&T::ctor);
    c.Method<objrt::Ref<UlviBase::Task>()>("generateEffectTask", &T::generateEffectTask, Public | Virtual);
}

OBJRT_REGISTER(game::CameraZoomInFactory, "", "CameraZoomInFactory")
{
    using T = game::CameraZoomInFactory;
    c.Field("m_zoomDistance", &T::m_zoomDistance, Public);
    c.Field("m_zoomDuration", &T::m_zoomDuration, Public);
    c.Field("m_easeType", &T::m_easeType, Public);
    c.Ctor(&T::ctor);
    c.Property("zoomDistance", &T::get_zoomDistance, nullptr, Public);
    c.Method<objrt::Ref<UlviBase::Task>()>("generateEffectTask", &T::generateEffectTask, Public | Virtual);
}

OBJRT_REGISTER(game::CameraZoomBackFactory, "", "CameraZoomBackFactory")
{
    using T = game::CameraZoomBackFactory;
    c.Field("m_zoomInFactory", &T::m_zoomInFactory, Public);
    c.Field("m_duration", &T::m_duration, Public);
    c.Field("m_easeType", &T::m_easeType, Public);
    c.Ctor(&T::ctor);
    c.Method<objrt::Ref<UlviBase::Task>()>("generateEffectTask", &T::generateEffectTask, Public | Virtual);
    c.Method("setLoalPosFlow", &T::setLoalPosFlow, Private);
}

OBJRT_REGISTER(game::ITweenMoveFactory, "", "ITweenMoveFactory")
{
    using T = game::ITweenMoveFactory;
    c.Field("m_path", &T::m_path, Public);
    c.Field("m_duration", &T::m_duration, Public);
    c.Field("m_easeType", &T::m_easeType, Public);
    c.Field("m_isLocal", &T::m_isLocal, Public);
    c.Field("m_isRunning", &T::m_isRunning, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method<objrt::Ref<UlviBase::Task>()>("generateEffectTask", &T::generateEffectTask, Public | Virtual);
    c.Method("startFlow", &T::startFlow, Private);
    c.Method("startITween", &T::startITween, Private);
    // The tween is given this name as a string in startITween, so the two spellings must stay the
    // same.
    c.Method("onITweenFinish", &T::onITweenFinish, Public);
}

OBJRT_REGISTER(game::ParticleEffectFactory, "", "ParticleEffectFactory")
{
    using T = game::ParticleEffectFactory;
    c.Field("m_effect", &T::m_effect, Public);
    c.Ctor(&T::ctor);
    c.Method<objrt::Ref<UlviBase::Task>()>("generateEffectTask", &T::generateEffectTask, Public | Virtual);
}

OBJRT_REGISTER(game::SoundEffectFactory, "", "SoundEffectFactory")
{
    using T = game::SoundEffectFactory;
    c.Field("m_clip", &T::m_clip, Public);
    c.Field("m_volume", &T::m_volume, Public);
    c.Ctor(&T::ctor);
    c.Method<objrt::Ref<UlviBase::Task>()>("generateEffectTask", &T::generateEffectTask, Public | Virtual);
}

OBJRT_REGISTER(game::UnitAnimationFactory, "", "UnitAnimationFactory")
{
    using T = game::UnitAnimationFactory;
    c.Field("m_animationType", &T::m_animationType, Public);
    c.Field("m_loop", &T::m_loop, Public);
    c.Field("m_loopTask", &T::m_loopTask, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("loopTask", &T::get_loopTask, &T::set_loopTask, Public);
    c.Method<objrt::Ref<UlviBase::Task>()>("generateEffectTask", &T::generateEffectTask, Public | Virtual);
    c.Method("generateNoLoopTask", &T::generateNoLoopTask, Private);
    c.Method("loopTaskFlow", &T::loopTaskFlow, Private);
}

OBJRT_REGISTER(game::StopUnitAnimationFactory, "", "StopUnitAnimationFactory")
{
    using T = game::StopUnitAnimationFactory;
    c.Field("m_animationFactory", &T::m_animationFactory, Public);
    c.Ctor(&T::ctor);
    c.Method<objrt::Ref<UlviBase::Task>()>("generateEffectTask", &T::generateEffectTask, Public | Virtual);
    c.Method("mainFlow", &T::mainFlow, Private);
}

OBJRT_REGISTER(game::UnitFadeFactory, "", "UnitFadeFactory")
{
    using T = game::UnitFadeFactory;
    c.Field("m_duration", &T::m_duration, Public);
    c.Ctor(&T::ctor);
    c.Method<objrt::Ref<UlviBase::Task>()>("generateEffectTask", &T::generateEffectTask, Public | Virtual);
    c.Method("fadeInFlow", &T::fadeInFlow, Private);
}
