/*
 * Turns a skill and its acting unit into one task that plays a heroic rush.
 * HeroicRushBuilder::buildTask walks a list of ParallelHeroicFactories and puts their groups in
 * series, while a group puts its HeroicTaskFactory steps side by side. A step is a type plus
 * serialized settings, and createTask picks the generator for that type. init has to run before
 * createTask, because it fills in the owner, targets, zoom values and damage process that the
 * generators read. Many generators return null when a unit, component or target they need is
 * absent, and the group then leaves an undelayed step out.
 */
#include "game/battle/control/HeroicRushBuilder.h"

#include "api/Camera.h"
#include "api/CommonClasses.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/SkillDefinitions.h"
#include "game/battle/data/skills/DamageProcess.h"
#include "game/battle/data/skills/NewSkill.h"
#include "game/battle/data/skills/SkillProcess.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/presentation/CameraVibration.h"
#include "game/battle/presentation/EffectCollections.h"
#include "game/battle/presentation/HeroicRushCameraHandler.h"
#include "game/battle/presentation/Projectiles.h"
#include "game/battle/tasks/CameraTasks.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/tasks/EffectTask.h"
#include "game/battle/tasks/MediaTasks.h"
#include "game/battle/tasks/MoveTasks.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/battle/tasks/UnitMoveTasks.h"
#include "game/content/MorvaSoundService.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;
using TT = HeroicTaskFactory::TASK_TYPE;

namespace
{
// The battle service hosts the tasks made here, so it has to exist before a step is built.
Task::Host Host()
{
    return Task::Host(UlviBase::Service::Get<BattleService>());
}

// Wraps a bare coroutine as a task, so that flows of other components can be used as steps like
// any other.
Ref<Task> CoroutineTask(Coro flow)
{
    return objrt::New<Task>(Host(), Task::Enumerator(std::move(flow)), false);
}

Ref<GameObject> Manager()
{
    return UlviBase::Service::Get<BattleService>()->get_battleManager();
}

// Looks a component up on the battle manager object. A missing manager and a missing component
// both come back as null, so callers need one check for the two cases.
template <class C> Ref<C> OnManager()
{
    Ref<GameObject> manager = Manager();
    return manager ? manager->GetComponent<C>() : nullptr;
}

Ref<GameObject> Camera()
{
    return UlviBase::Service::Get<BattleService>()->get_battleCamera();
}

// The object of the handler's static camera, which the zoom-out and move-forward steps use as the
// place to return to. Null if the handler or its camera is missing.
Ref<GameObject> StaticCamera()
{
    Ref<CameraHandler> cameras = OnManager<CameraHandler>();
    Ref<VantaEngine::Camera> camera = cameras ? cameras->get_staticCamera() : nullptr;
    return camera ? camera->get_gameObject() : nullptr;
}

// Both callers cast the process to DamageProcess right after this test, so the type check here is
// what that cast rests on.
bool IsDamage(const Ref<SkillProcess>& process)
{
    return process && process->get_data() && process->get_data()->get_type() == PROC_TYPE::DAMAGE_FX;
}
}

void HeroicTaskFactory::ctor()
{
    System::Object::ctor();
    // A new step holds its group up until it ends, unless its serialized setting says otherwise.
    m_waitUntilFinish = true;
}

// Prepares the step for one cast. The owner, process list and zoom values are stored whatever the
// skill contains; the targets and the projectile set-up depend on finding a damage process.
void HeroicTaskFactory::init(GO owner, Ref<Processes> processList, float zoomDistance, float zoomDuration)
{
    m_owner = owner;
    m_processList = processList;
    m_zoomDistance = zoomDistance;
    m_zoomDuration = zoomDuration;
    // Cleared first because the same step can be initialised again for another cast: a skill
    // without damage must not keep the targets of the previous one.
    m_damageProcess = nullptr;
    m_targetList = nullptr;
    // The first damage process wins. With a buff, damage A and damage B in the list, A supplies
    // the targets for moves and background effects, though generateDamageTask still plays both A
    // and B.
    if (processList)
        for (Ref<SkillProcess> process : *processList)
            if (IsDamage(process))
            {
                m_damageProcess = process.As<DamageProcess>();
                break;
            }
    // Leaving here keeps m_targetList null, which later makes the move-in and target-background
    // steps produce no task.
    if (!m_damageProcess || !owner)
        return;
    m_targetList = m_damageProcess->getTargetList(owner);
    Ref<BattleUnitData> data = owner->GetComponent<BattleUnitData>();
    Ref<GameObject> projectile = data ? data->get_heroicProjectile() : nullptr;
    // The projectile gets its shooter and attack list now, so the charge, move and damage steps
    // can later ask it for tasks without passing them again.
    if (Ref<Projectile> shot = projectile ? projectile->GetComponent<Projectile>() : nullptr)
        shot->initFactory(owner, m_damageProcess->getAttackList(owner));
}

// Maps the serialized type to its generator. A new type needs a case here as well as an entry in
// the enumeration's registration at the end of the file.
Ref<Task> HeroicTaskFactory::createTask()
{
    switch (m_type)
    {
    case TT::ATTACK_ANIMATION: return generateAttackAnimationTask();
    case TT::SPECIAL_ANIMATION: return generateSpecialAnimationTask();
    case TT::IDLE_ANIMATION: return generateIdleAnimationTask();
    case TT::BUFF: return generateBuffTask();
    case TT::DAMAGE_FLOW: return generateDamageTask();
    case TT::MELEE_BACKGROUND_EFFECT: return generateMeleeBackgroundEffectTask();
    case TT::RANGE_BACKGROUN_EFFECT: return generateRangeBackgroundEffectTask();
    case TT::MOVE_IN_RUN: return generateRunInTask();
    case TT::MOVE_IN_JUMP: return generateJumpInTask();
    case TT::MOVE_IN_TELEPORT: return generateTeleportInTask();
    case TT::MOVE_BACK_RUN: return generateRunBackTask();
    case TT::MOVE_BACK_JUMP: return generateJumpBackTask();
    case TT::MOVE_BACK_TELEPORT: return generateTeleportBackTask();
    case TT::CAMERA_ZOOM_IN: return generateZoomInTask();
    case TT::CAMERA_ZOOM_OUT: return generateZoomBackTask();
    case TT::START_MELEE_CAMERA_FOLLOW: return generateStartMeleeCameraFollowTask();
    case TT::START_RANGE_CAMERA_FOLLOW: return generateStartRangeMeleeCameraFollowTask();
    case TT::STOP_CAMERA_FOLLOW: return generateStopCameraFollowTask();
    case TT::SAYAN_EFFECT: return generateSayanTask();
    case TT::PROJECTILE_CHARGE: return generateProjectileChargeTask();
    case TT::PROJECTILE_MOVE: return generateProjectileMoveTask();
    case TT::PROJECTILE_DAMAGE: return generateProjectileDamageTask();
    case TT::START_SPEEDLINE: return generateStartSpeedLineTask();
    case TT::STOP_SPEEDLINE: return generateStopSpeedLineTask();
    case TT::TARGET_BACKGROUND_EFFECT: return generateTargetBackgroundEffectTask();
    case TT::CAMERA_MOVE_BACKWARD: return generateCameraMoveBackwardTask();
    case TT::CAMERA_MOVE_FORWARD: return generateCameraMoveForwardTask();
    // The plain shake and the X2 to X5 types share one generator and differ in the scale passed,
    // from 1 to 5.
    case TT::START_CAMERA_SHAKE: return generateStartCameraShakeTask(1.0f);
    case TT::STOP_CAMERA_SHAKE: return generateStopCameraShakeTask();
    case TT::ONE_CAMERA_SHAKE: return generateOneCameraShakeTask();
    case TT::START_CAMERA_SHAKE_X2: return generateStartCameraShakeTask(2.0f);
    case TT::START_CAMERA_SHAKE_X3: return generateStartCameraShakeTask(3.0f);
    case TT::START_CAMERA_SHAKE_X4: return generateStartCameraShakeTask(4.0f);
    case TT::START_CAMERA_SHAKE_X5: return generateStartCameraShakeTask(5.0f);
    case TT::HEROIC_EFFECT_SOUND_1: return generateHeroicEffectSound1Task();
    case TT::HEROIC_EFFECT_SOUND_2: return generateHeroicEffectSound2Task();
    case TT::HEROIC_EFFECT_SOUND_3: return generateHeroicEffectSound3Task();
    case TT::ATTAK_ANIMATION_2: return generateAttackAnimation2Task();
    }
    // Reached by a type value that has no case; the caller treats it like a step that had nothing
    // to do.
    return nullptr;
}

Ref<Task> HeroicTaskFactory::generateAttackAnimationTask()
{
    Ref<AnimationPlayer> player = m_owner ? m_owner->GetComponent<AnimationPlayer>() : nullptr;
    if (!player)
        return nullptr;
    return objrt::New<UnitAnimationTask>(Host(), player, UnitAnimName::ATTACK,
                                         Task::Enumerator(player->playAttackAnimationFlow(false)))
        .As<Task>();
}

// Same shape as the first attack animation, but with its own animation name and flow; the two have
// to be changed as a pair, since the name and the flow describe the same animation.
Ref<Task> HeroicTaskFactory::generateAttackAnimation2Task()
{
    Ref<AnimationPlayer> player = m_owner ? m_owner->GetComponent<AnimationPlayer>() : nullptr;
    if (!player)
        return nullptr;
    return objrt::New<UnitAnimationTask>(Host(), player, UnitAnimName::ATTACK2,
                                         Task::Enumerator(player->playAttackAnimation2Flow(false)))
        .As<Task>();
}

Ref<Task> HeroicTaskFactory::generateSpecialAnimationTask()
{
    Ref<AnimationPlayer> player = m_owner ? m_owner->GetComponent<AnimationPlayer>() : nullptr;
    if (!player)
        return nullptr;
    return objrt::New<UnitAnimationTask>(Host(), player, UnitAnimName::SPECIAL,
                                         Task::Enumerator(player->heroicUnitAnimationFlow()))
        .As<Task>();
}

// Unlike the attack and special steps, idling comes from the unit's control and not from its
// animation player, so it is wrapped as a plain coroutine task.
Ref<Task> HeroicTaskFactory::generateIdleAnimationTask()
{
    Ref<BattleUnitControl> control = m_owner ? m_owner->GetComponent<BattleUnitControl>() : nullptr;
    return control ? CoroutineTask(control->idleFlow()) : nullptr;
}

// The list is handed to the flow it contains, so the flow can append the skill task to that same
// list once it has been generated.
Ref<Task> HeroicTaskFactory::generateBuffTask()
{
    Ref<UlviBase::LinkListTask> list = objrt::New<UlviBase::LinkListTask>(Host());
    list->addTask(Task::Enumerator(preDamageFlow(list)));
    return list;
}

// Has no task type of its own: generateDamageTask and generateProjectileDamageTask add it as their
// last entry, so post-damage skills follow the hits.
Ref<Task> HeroicTaskFactory::generateDebuffTask()
{
    Ref<UlviBase::LinkListTask> list = objrt::New<UlviBase::LinkListTask>(Host());
    list->addTask(Task::Enumerator(postDamageFlow(list)));
    return list;
}

// Reads m_owner and m_processList from this factory when its body runs, so the factory must
// outlive the task and must not be initialised for another unit before then.
Coro HeroicTaskFactory::preDamageFlow(Ref<UlviBase::LinkListTask> parentTask)
{
    Ref<BattleUnitControl> control = m_owner ? m_owner->GetComponent<BattleUnitControl>() : nullptr;
    // The whole process list is passed, not just the damage process; the unit's control decides
    // what belongs before the damage.
    Ref<Task> task = control ? control->generatePreDamageSkillTask(m_processList) : nullptr;
    if (!task)
        co_return;
    // Appending to the parent list keeps that list unfinished until the skill task is done, so
    // whatever waits for the list waits for the skill task too.
    parentTask->addTask(task);
    co_yield nullptr;
}

// The counterpart of preDamageFlow for what follows the damage. It ends without adding anything if
// the unit has no control or the control has no task to offer.
Coro HeroicTaskFactory::postDamageFlow(Ref<UlviBase::LinkListTask> parentTask)
{
    Ref<BattleUnitControl> control = m_owner ? m_owner->GetComponent<BattleUnitControl>() : nullptr;
    Ref<Task> task = control ? control->generatePostDamageSkillTask(m_processList) : nullptr;
    if (!task)
        co_return;
    parentTask->addTask(task);
    co_yield nullptr;
}

// Plays the damage processes one after another. Two of them give five entries: hit, delay, hit,
// delay, then the post-damage list. Without a control or a process list, just the post-damage list
// remains.
Ref<Task> HeroicTaskFactory::generateDamageTask()
{
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(Host());
    Ref<BattleUnitControl> control = m_owner ? m_owner->GetComponent<BattleUnitControl>() : nullptr;
    if (control && m_processList)
        for (Ref<SkillProcess> process : *m_processList)
        {
            if (!IsDamage(process))
                continue;
            // A separate list per process, since oneDamageProcessFlow receives the list and may
            // add to it; sharing one would mix the follow-ups of different hits.
            Ref<UlviBase::LinkListTask> list = objrt::New<UlviBase::LinkListTask>(Host());
            list->addTask(Task::Enumerator(
                control->oneDamageProcessFlow(process.As<DamageProcess>(), list, m_effect, m_clip)));
            series->addTask(Ref<Task>(list));
            // The pause is added after the last hit as well, so it also separates the final hit
            // from the post-damage skills.
            series->addTask(
                objrt::New<DelayTask>(Host(), MorvaConstant::S().DAMAGE_EFFECT_INTERVAL).As<Task>());
        }
    // Added outside the loop and the check above, so it is there once, even for a skill that has
    // no damage process.
    series->addTask(generateDebuffTask());
    return series;
}

Ref<Task> HeroicTaskFactory::generateMeleeBackgroundEffectTask()
{
    if (!m_owner)
        return nullptr;
    // The owner is passed twice, as the acting unit and as the object the effect belongs to. The
    // range and target variants put the projectile or the target list in the second place.
    return objrt::New<BackgroundEffectTask>(m_owner, m_owner, m_effect).As<Task>();
}

// Follows the same path as init, from the unit's data to its projectile, so the steps work on the
// very projectile that init set up.
static Ref<GameObject> HeroicProjectile(const Ref<GameObject>& owner)
{
    Ref<BattleUnitData> data = owner ? owner->GetComponent<BattleUnitData>() : nullptr;
    return data ? data->get_heroicProjectile() : nullptr;
}

// The Projectile component of that object, or null if the unit, its data, the object or the
// component is missing.
static Ref<Projectile> HeroicShot(const Ref<GameObject>& owner)
{
    Ref<GameObject> projectile = HeroicProjectile(owner);
    return projectile ? projectile->GetComponent<Projectile>() : nullptr;
}

// Without a heroic projectile the projectile steps make no task.
Ref<Task> HeroicTaskFactory::generateRangeBackgroundEffectTask()
{
    Ref<GameObject> projectile = HeroicProjectile(m_owner);
    if (!projectile)
        return nullptr;
    return objrt::New<BackgroundEffectTask>(m_owner, projectile, m_effect).As<Task>();
}

// A move in needs a target: without one the step makes no task.
Ref<Task> HeroicTaskFactory::MoveIn(int32_t kind)
{
    if (!m_owner || !m_targetList || m_targetList->get_Count() == 0)
        return nullptr;
    // Several targets are met at one common position: with three targets the unit goes to a point
    // calculated from the whole list, while with one target the move task gets the target object
    // itself.
    if (m_targetList->get_Count() > 1)
    {
        Ref<BattleControl> battle = OnManager<BattleControl>();
        if (!battle)
            return nullptr;
        // Calculated while the task is being built, so targets that shift before the step starts
        // do not change this destination.
        const Vector3 destination = battle->calculateAOEActionPos(m_targetList);
        // Kind 0 runs, 1 leaps and any other value teleports. MoveBack uses the same numbering, so
        // both switches have to change together.
        switch (kind)
        {
        case 0: return objrt::New<UnitRunTask>(m_owner, destination, false).As<Task>();
        case 1: return objrt::New<UnitLeapTask>(m_owner, destination, false).As<Task>();
        default: return objrt::New<UnitTeleportTask>(m_owner, destination, false).As<Task>();
        }
    }
    Ref<GameObject> target = m_targetList->get_Item(0);
    switch (kind)
    {
    case 0: return objrt::New<UnitRunTask>(m_owner, target).As<Task>();
    case 1: return objrt::New<UnitLeapTask>(m_owner, target).As<Task>();
    default: return objrt::New<UnitTeleportTask>(m_owner, target).As<Task>();
    }
}

// Sends the unit to its stop position on the terrain. It needs no targets, so it makes a task even
// where MoveIn made none. The flag of the move tasks is true here and false for the shared
// position in MoveIn.
Ref<Task> HeroicTaskFactory::MoveBack(int32_t kind)
{
    Ref<TerrainHandler> terrain = OnManager<TerrainHandler>();
    if (!m_owner || !terrain)
        return nullptr;
    // The position is read at build time, before the move in has run, so it does not reflect where
    // the rush takes the unit.
    const Vector3 destination = terrain->getCurrentUnitStopPos(m_owner);
    switch (kind)
    {
    case 0: return objrt::New<UnitRunTask>(m_owner, destination, true).As<Task>();
    case 1: return objrt::New<UnitLeapTask>(m_owner, destination, true).As<Task>();
    default: return objrt::New<UnitTeleportTask>(m_owner, destination, true).As<Task>();
    }
}

// The six steps below fix the kind number and leave the checks to MoveIn and MoveBack.
Ref<Task> HeroicTaskFactory::generateRunInTask() { return MoveIn(0); }
Ref<Task> HeroicTaskFactory::generateJumpInTask() { return MoveIn(1); }
Ref<Task> HeroicTaskFactory::generateTeleportInTask() { return MoveIn(2); }
Ref<Task> HeroicTaskFactory::generateRunBackTask() { return MoveBack(0); }
Ref<Task> HeroicTaskFactory::generateJumpBackTask() { return MoveBack(1); }
Ref<Task> HeroicTaskFactory::generateTeleportBackTask() { return MoveBack(2); }

// Zooms towards the middle of the unit, using the distance and duration given to init.
Ref<Task> HeroicTaskFactory::generateZoomInTask()
{
    Ref<GameObject> camera = Camera();
    if (!camera || !m_owner)
        return nullptr;
    Ref<BattleUnitView> view = m_owner->GetComponent<BattleUnitView>();
    // Without a view the height is 0 and the camera aims at the unit's own position. With a height
    // of 2 the offset is (0, 1, 0), half way up.
    const float height = view ? view->getSize().y : 0.0f;
    const Vector3 point = MorvaUtility::calculatePosIn2D(m_owner, Vector3(0, height * 0.5f, 0));
    return objrt::New<CameraZoomTask>(camera, point, m_zoomDistance, 0.0f, m_zoomDuration).As<Task>();
}

// Brings the camera back in two steps: a zoom to the static camera, then a reset of the local
// position.
Ref<Task> HeroicTaskFactory::generateZoomBackTask()
{
    Ref<GameObject> camera = Camera();
    Ref<GameObject> origin = StaticCamera();
    if (!camera || !origin)
        return nullptr;
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(Host());
    // Takes the static camera's transform where the zoom in takes a fixed point, but keeps the
    // same distance and duration.
    series->addTask(Ref<Task>(
        objrt::New<CameraZoomTask>(camera, origin->get_transform(), m_zoomDistance, 0.0f, m_zoomDuration)));
    // Puts the camera exactly on its parent's origin once the zoom is over, so no small remainder
    // of the movement is carried into the next one. It has to stay after the zoom in the series.
    series->addTask(Task::Enumerator(setLoalPosFlow(camera, Vector3::get_zero())));
    return series;
}

Coro HeroicTaskFactory::setLoalPosFlow(GO target, Vector3 pos)
{
    // The flow runs later than the build, so the object is tested again with the engine's own
    // conversion and not just assumed to be there still.
    if (VantaEngine::Object::op_Implicit(target))
        target->get_transform()->set_localPosition(pos);
    co_yield nullptr;
}

Ref<Task> HeroicTaskFactory::generateStartMeleeCameraFollowTask()
{
    Ref<CameraHandler> cameras = OnManager<CameraHandler>();
    return cameras && m_owner ? CoroutineTask(cameras->startCameraFollowUnitFlow(m_owner, m_zoomDistance)) : nullptr;
}

// Follows the projectile and not the unit, so a unit without a heroic projectile gets no task even
// when the camera handler is there.
Ref<Task> HeroicTaskFactory::generateStartRangeMeleeCameraFollowTask()
{
    Ref<CameraHandler> cameras = OnManager<CameraHandler>();
    Ref<GameObject> projectile = HeroicProjectile(m_owner);
    return cameras && projectile ? CoroutineTask(cameras->startCameraFollowProjectileFlow(projectile, m_zoomDistance))
                                 : nullptr;
}

Ref<Task> HeroicTaskFactory::generateStopCameraFollowTask()
{
    Ref<CameraHandler> cameras = OnManager<CameraHandler>();
    return cameras ? CoroutineTask(cameras->stopCameraFollow()) : nullptr;
}

// The rush camera handler builds a finished task itself, so unlike the speed line steps nothing is
// wrapped here.
Ref<Task> HeroicTaskFactory::generateSayanTask()
{
    Ref<HeroicRushCameraHandler> rush = OnManager<HeroicRushCameraHandler>();
    return rush && m_owner ? rush->generateSayaEffectTask(m_owner, true) : nullptr;
}

// Charge, move and damage are separate steps on one shared projectile; the order of the groups is
// what puts them in sequence.
Ref<Task> HeroicTaskFactory::generateProjectileChargeTask()
{
    Ref<Projectile> shot = HeroicShot(m_owner);
    return shot ? shot->generatePreMovementTask() : nullptr;
}

Ref<Task> HeroicTaskFactory::generateProjectileMoveTask()
{
    Ref<Projectile> shot = HeroicShot(m_owner);
    return shot ? shot->generateMovementTask() : nullptr;
}

// The projectile's version of generateDamageTask: the projectile supplies the hits, and the
// post-damage list follows them in the series.
Ref<Task> HeroicTaskFactory::generateProjectileDamageTask()
{
    Ref<Projectile> shot = HeroicShot(m_owner);
    if (!shot)
        return nullptr;
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(Host());
    // The clip comes before the effect here, the reverse of the order that oneDamageProcessFlow
    // takes.
    series->addTask(shot->generateDamageTask(m_clip, m_effect));
    series->addTask(generateDebuffTask());
    return series;
}

Ref<Task> HeroicTaskFactory::generateStartSpeedLineTask()
{
    Ref<HeroicRushCameraHandler> rush = OnManager<HeroicRushCameraHandler>();
    return rush && m_owner ? CoroutineTask(rush->startSpeedLineFlow(m_owner)) : nullptr;
}

Ref<Task> HeroicTaskFactory::generateStopSpeedLineTask()
{
    Ref<HeroicRushCameraHandler> rush = OnManager<HeroicRushCameraHandler>();
    return rush ? CoroutineTask(rush->stopSpeedLineFlow()) : nullptr;
}

Ref<Task> HeroicTaskFactory::generateTargetBackgroundEffectTask()
{
    // The targets come from init, so a skill without a damage process ends here too.
    if (!m_owner || !m_targetList || m_targetList->get_Count() == 0)
        return nullptr;
    return objrt::New<BackgroundEffectTask>(m_owner, m_targetList, m_effect).As<Task>();
}

Ref<Task> HeroicTaskFactory::generateCameraMoveBackwardTask()
{
    Ref<GameObject> camera = Camera();
    if (!camera)
        return nullptr;
    Ref<VantaEngine::Transform> transform = camera->get_transform();
    // Worked out from where the camera stands when the task is built, not when the step starts. A
    // zoom distance of 5 contributes an offset of (0, 0, -5).
    const Vector3 target =
        transform->TransformPoint(transform->get_localPosition() + Vector3(0, 0, -1) * m_zoomDistance);
    return objrt::New<LinearMoveToTask>(camera, target, m_zoomDuration).As<Task>();
}

Ref<Task> HeroicTaskFactory::generateCameraMoveForwardTask()
{
    Ref<GameObject> camera = Camera();
    Ref<GameObject> origin = StaticCamera();
    if (!camera || !origin)
        return nullptr;
    // The goal is the static camera's world position, read at build time; m_zoomDistance plays no
    // part on the way back.
    return objrt::New<LinearMoveToTask>(camera, origin->get_transform()->get_position(), m_zoomDuration).As<Task>();
}

// The scale is handed to the vibration flow. The shake is ended by a separate stop step, so a
// start type is normally paired with one in a later group.
Ref<Task> HeroicTaskFactory::generateStartCameraShakeTask(float scale)
{
    Ref<CameraVibration> vibration = UlviBase::Service::Get<BattleService>()->get_cameraVibrationControl();
    return vibration ? CoroutineTask(vibration->startVibrationFlow(scale)) : nullptr;
}

Ref<Task> HeroicTaskFactory::generateStopCameraShakeTask()
{
    Ref<CameraVibration> vibration = UlviBase::Service::Get<BattleService>()->get_cameraVibrationControl();
    return vibration ? CoroutineTask(vibration->stopVibrationFlow()) : nullptr;
}

// A single shake is a complete task from the vibration control and needs no stop step.
Ref<Task> HeroicTaskFactory::generateOneCameraShakeTask()
{
    Ref<CameraVibration> vibration = UlviBase::Service::Get<BattleService>()->get_cameraVibrationControl();
    return vibration ? vibration->generateSingleVibrationTask() : nullptr;
}

// Plays the step's own clip if it has one, otherwise the unit's heroic clip with the given number.
Ref<Task> HeroicTaskFactory::HeroicSound(int32_t index)
{
    // A clip set on the step takes precedence, and then the index has no influence: all three
    // sound types would play that same clip.
    Ref<VantaEngine::AudioClip> clip = m_clip;
    if (!clip)
        if (Ref<UnitSoundCollection> sounds = m_owner ? m_owner->GetComponent<UnitSoundCollection>() : nullptr)
            clip = index == 1   ? sounds->get_heroicEffectClip1()
                   : index == 2 ? sounds->get_heroicEffectClip2()
                                : sounds->get_heroicEffectClip3();
    // Neither the step nor the unit has a sound, so there is nothing to play and the step is left
    // out.
    if (!clip)
        return nullptr;
    return CoroutineTask(
        UlviBase::Service::Get<MorvaSoundService>()->playBattleSoundFlow(clip, SoundOpt::None, 1.0f, 1.0f, 12));
}

Ref<Task> HeroicTaskFactory::generateHeroicEffectSound1Task() { return HeroicSound(1); }
Ref<Task> HeroicTaskFactory::generateHeroicEffectSound2Task() { return HeroicSound(2); }
Ref<Task> HeroicTaskFactory::generateHeroicEffectSound3Task() { return HeroicSound(3); }

// Passes one cast's data to the steps and keeps the owner for startTaskFlow. Empty slots in the
// list are skipped.
void ParallelHeroicFactories::init(Ref<GameObject> owner, Ref<HeroicTaskFactory::Processes> processList,
                                   float zoomDistance, float zoomDuration)
{
    m_owner = owner;
    if (m_factoryList)
        for (Ref<HeroicTaskFactory> step : *m_factoryList)
            if (step)
                step->init(owner, processList, zoomDistance, zoomDuration);
}

// Builds the steps side by side. A step's delay belongs to that step alone and does not push back
// its neighbours.
Ref<Task> ParallelHeroicFactories::createTask()
{
    Ref<UlviBase::ParallelTasks> group = objrt::New<UlviBase::ParallelTasks>(Host());
    if (m_factoryList)
        for (Ref<HeroicTaskFactory> step : *m_factoryList)
        {
            if (!step)
                continue;
            Ref<Task> task = step->createTask();
            Ref<Task> run = task;
            // A step with a delay of 0.5 becomes a series of a 0.5 delay and its task; with a
            // delay of 0 the task goes in directly.
            if (step->m_delay > 0)
            {
                Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(Host());
                series->addTask(objrt::New<DelayTask>(Host(), step->m_delay).As<Task>());
                series->addTask(task);
                run = series;
            }
            // Drops an undelayed step whose generator returned null; startTaskFlow below calls the
            // task without testing it.
            if (!run)
                continue;
            // A step that is waited for becomes a member of the group itself. Otherwise the group
            // holds just the short flow that starts it, so the next group can begin while the
            // step, including its delay, is still going on.
            if (step->m_waitUntilFinish)
                group->addTask(run);
            else
                group->addTask(Task::Enumerator(startTaskFlow(run)));
        }
    // A group in which nothing was added counts as no task at all.
    return group->get_taskCnt() >= 1 ? Ref<Task>(group) : nullptr;
}

// Starts a task the group does not wait for and then ends after a single yield, whatever the
// task's length.
Coro ParallelHeroicFactories::startTaskFlow(Ref<Task> task)
{
    task->Start();
    // Since the group does not hold the running task, it is handed to the owner's TaskPool. A unit
    // without a pool still has its task started.
    if (Ref<TaskPool> pool = m_owner ? m_owner->GetComponent<TaskPool>() : nullptr)
        pool->addTask(task);
    co_yield nullptr;
}

// Builds the whole rush in advance: the tasks of later groups are created before the first group
// has played, so positions read by the generators are those from before the rush.
Ref<Task> HeroicRushBuilder::buildTask(Ref<GameObject> owner, Ref<NewSkill> skill, float zoomDistance,
                                       float zoomDuration, bool isInsert)
{
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(Host());
    Ref<BattleUnitData> data = owner ? owner->GetComponent<BattleUnitData>() : nullptr;
    Ref<BattleUnitControl> control = owner ? owner->GetComponent<BattleUnitControl>() : nullptr;
    // An inserted rush takes place inside another action, so it leaves out both the turn-start
    // status update and the action end. Two groups that both yield tasks give four entries
    // normally and two when inserted.
    if (!isInsert && data)
        series->addTask(Task::Enumerator(data->updateUnitStatusOverTimesStartTurnFlow()));
    // Without a skill the steps get a null list; movement and damage then find no targets, while
    // camera and animation steps can still play.
    Ref<HeroicTaskFactory::Processes> processes = skill ? skill->get_processList() : nullptr;
    if (m_parallelHeroicFactories)
        for (Ref<ParallelHeroicFactories> group : *m_parallelHeroicFactories)
        {
            if (!group)
                continue;
            // init must come right before createTask, since the generators read the members it
            // sets. The groups are kept by the builder and reused, so this also replaces the data
            // of the previous cast.
            group->init(owner, processes, zoomDistance, zoomDuration);
            series->addTask(group->createTask());
        }
    // Stays last, so that the action is not reported as ended before the groups have played.
    if (!isInsert && control)
        series->addTask(control->generateActionEndTask());
    return series;
}
}

using namespace objrt::attrs;

// An Attr call applies to the Field registered just before it, so each pair has to stay together
// when fields are added or moved.
OBJRT_REGISTER(game::HeroicTaskFactory, "", "HeroicTaskFactory")
{
    using T = game::HeroicTaskFactory;
    c.Serializable();
    c.Field("m_type", &T::m_type, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_delay", &T::m_delay, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_waitUntilFinish", &T::m_waitUntilFinish, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_effect", &T::m_effect, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_clip", &T::m_clip, Private);
    c.Attr<VantaEngine::SerializeField>();
    // From here on the fields are per-cast data filled in by init. They are kept out of
    // serialization so that no unit or target is stored with the step's settings.
    c.Field("m_owner", &T::m_owner, Private | NotSerialized);
    c.Field("m_targetList", &T::m_targetList, Private | NotSerialized);
    c.Field("m_zoomDistance", &T::m_zoomDistance, Private | NotSerialized);
    c.Field("m_zoomDuration", &T::m_zoomDuration, Private | NotSerialized);
    c.Field("m_processList", &T::m_processList, Private | NotSerialized);
    c.Field("m_damageProcess", &T::m_damageProcess, Private | NotSerialized);
    c.Ctor(&T::ctor);
    // The null setters make these properties read-only for scripts.
    c.Property("type", &T::get_type, nullptr, Public);
    c.Property("delay", &T::get_delay, nullptr, Public);
    c.Property("waitUntilFinish", &T::get_waitUntilFinish, nullptr, Public);
    c.Method("generateAttackAnimationTask", &T::generateAttackAnimationTask, Family | Virtual);
    c.Method("generateAttackAnimation2Task", &T::generateAttackAnimation2Task, Family | Virtual);
    c.Method("generateSpecialAnimationTask", &T::generateSpecialAnimationTask, Family | Virtual);
    c.Method("generateIdleAnimationTask", &T::generateIdleAnimationTask, Family | Virtual);
    c.Method("generateBuffTask", &T::generateBuffTask, Family | Virtual);
    c.Method("generateDebuffTask", &T::generateDebuffTask, Family | Virtual);
    c.Method("generateDamageTask", &T::generateDamageTask, Family | Virtual);
    c.Method("generateMeleeBackgroundEffectTask", &T::generateMeleeBackgroundEffectTask, Family | Virtual);
    c.Method("init", &T::init, Public);
    c.Method("createTask", &T::createTask, Public);
    c.Method("preDamageFlow", &T::preDamageFlow, Public);
    c.Method("postDamageFlow", &T::postDamageFlow, Public);
    c.Method("setLoalPosFlow", &T::setLoalPosFlow, Public);
}

OBJRT_REGISTER(game::ParallelHeroicFactories, "", "ParallelHeroicFactories")
{
    using T = game::ParallelHeroicFactories;
    c.Serializable();
    // The steps of a group are serialized data; the owner below is runtime data from init.
    c.Field("m_factoryList", &T::m_factoryList, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_owner", &T::m_owner, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("init", &T::init, Public);
    c.Method("createTask", &T::createTask, Public);
    c.Method("startTaskFlow", &T::startTaskFlow, Public);
}

OBJRT_REGISTER(game::HeroicRushBuilder, "", "HeroicRushBuilder")
{
    using T = game::HeroicRushBuilder;
    // The order of this serialized list is the order in which buildTask plays the groups.
    c.Field("m_parallelHeroicFactories", &T::m_parallelHeroicFactories, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Method("buildTask", &T::buildTask, Public);
}

// Exposes a serialized skill ID through a read-only property; this registration holds no
// task-building method.
OBJRT_REGISTER(game::PassiveSkillBuilder, "", "PassiveSkillBuilder")
{
    using T = game::PassiveSkillBuilder;
    c.Field("m_passiveSkillID", &T::m_passiveSkillID, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Property("skillID", &T::get_skillID, nullptr, Public);
}

// The script enumeration this source's class declares, with its value names.
OBJRT_REGISTER(game::HeroicTaskFactory::TASK_TYPE, "", "TASK_TYPE")
{
    // Registers the enumeration as a member of HeroicTaskFactory, whose m_type field uses it.
    c.Nested<game::HeroicTaskFactory>();
    // Names and numbers have to agree with the C++ enumeration, including spellings such as
    // RANGE_BACKGROUN_EFFECT and ATTAK_ANIMATION_2. The second attack animation stands at 37,
    // after the sounds, so new types are best appended at the end: inserting one would shift the
    // numbers of those behind it.
    c.Enum({
        {"ATTACK_ANIMATION", 0}, {"SPECIAL_ANIMATION", 1}, {"IDLE_ANIMATION", 2}, {"BUFF", 3}, {"DAMAGE_FLOW", 4},
        {"MELEE_BACKGROUND_EFFECT", 5}, {"RANGE_BACKGROUN_EFFECT", 6}, {"MOVE_IN_RUN", 7}, {"MOVE_IN_JUMP", 8},
        {"MOVE_IN_TELEPORT", 9}, {"MOVE_BACK_RUN", 10}, {"MOVE_BACK_JUMP", 11}, {"MOVE_BACK_TELEPORT", 12},
        {"CAMERA_ZOOM_IN", 13}, {"CAMERA_ZOOM_OUT", 14}, {"START_MELEE_CAMERA_FOLLOW", 15},
        {"START_RANGE_CAMERA_FOLLOW", 16}, {"STOP_CAMERA_FOLLOW", 17}, {"SAYAN_EFFECT", 18}, {"PROJECTILE_CHARGE", 19},
        {"PROJECTILE_MOVE", 20}, {"PROJECTILE_DAMAGE", 21}, {"START_SPEEDLINE", 22}, {"STOP_SPEEDLINE", 23},
        {"TARGET_BACKGROUND_EFFECT", 24}, {"CAMERA_MOVE_BACKWARD", 25}, {"CAMERA_MOVE_FORWARD", 26},
        {"START_CAMERA_SHAKE", 27}, {"STOP_CAMERA_SHAKE", 28}, {"ONE_CAMERA_SHAKE", 29}, {"START_CAMERA_SHAKE_X2", 30},
        {"START_CAMERA_SHAKE_X3", 31}, {"START_CAMERA_SHAKE_X4", 32}, {"START_CAMERA_SHAKE_X5", 33},
        {"HEROIC_EFFECT_SOUND_1", 34}, {"HEROIC_EFFECT_SOUND_2", 35}, {"HEROIC_EFFECT_SOUND_3", 36},
        {"ATTAK_ANIMATION_2", 37},
    });
}
