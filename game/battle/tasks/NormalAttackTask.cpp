/*
 * Builds a unit's attack as a tree of tasks, nesting lists that run in order and groups that run
 * side by side. NormalAttackTask queues a single flow, onEnterFlow, which checks the attacker,
 * settles the damage and then appends the remaining steps to the same list. The strike itself is a
 * NormalMeleeTask or NormalRangeTask around a shared OneAttack, whose damage has to be calculated
 * before the strike plays it. The skill tasks reuse the same builders, BuildMelee and BuildRange,
 * with the second attack animation and a DamageProcess as the source of the hits.
 */
#include "game/battle/tasks/NormalAttackTask.h"

#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/OneAttack.h"
#include "game/battle/data/skills/DamageProcess.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/presentation/Projectiles.h"
#include "game/battle/tasks/CameraTasks.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/tasks/MediaTasks.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::ParallelTasks;
using UlviBase::SeriesTasks;
using UlviBase::Task;
using VantaEngine::GameObject;

namespace
{
void Warn(const char* text)
{
    D::Warn(String::NewUtf8(text), false);
}

// Yields an empty host for a null unit or one without a control. UnitActionTask::ctor tests for
// that and falls back to the battle service; the builders below pass the host on as it is.
Task::Host ControlHost(const Ref<GameObject>& unit)
{
    return Task::Host(unit ? unit->GetComponent<BattleUnitControl>() : nullptr);
}

// The attack animation of the unit as a task: the first or the second one.
Ref<Task> AttackAnimation(const Task::Host& host, const Ref<GameObject>& unit, bool second)
{
    Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>();
    // The null result is meant for AddIfAny, which skips it: a unit without an AnimationPlayer
    // still lands its hits, just without a swing.
    if (!player)
        return nullptr;
    Task::Enumerator flow(second ? player->playAttackAnimation2Flow(true) : player->playAttackAnimationFlow(true));
    return objrt::New<UnitAnimationTask>(host, player, flow);
}

void AddIfAny(const Ref<SeriesTasks>& series, const Ref<Task>& task)
{
    if (task)
        series->addTask(task);
}

void AddIfAny(const Ref<ParallelTasks>& group, const Ref<Task>& task)
{
    if (task)
        group->addTask(task);
}

// One shake of the battle camera, when the battle has its vibration control.
Ref<Task> CameraShake()
{
    Ref<CameraVibration> vibration = UlviBase::Service::Get<BattleService>()->get_cameraVibrationControl();
    return vibration ? vibration->generateSingleVibrationTask() : nullptr;
}

// Swing and hits side by side; the hits wait for the hit offset of the swing.
void BuildMelee(const Ref<ParallelTasks>& self, const Ref<GameObject>& attacker, bool secondAnimation,
                const Ref<Task>& hits)
{
    const Task::Host host = ControlHost(attacker);
    Ref<SeriesTasks> swing = objrt::New<SeriesTasks>(host);
    AddIfAny(swing, AttackAnimation(host, attacker, secondAnimation));
    self->addTask(swing.As<Task>());

    // This second branch starts together with the swing but first waits out the hit offset. With
    // an offset of 0.25 the hits and the shake begin 0.25 seconds into the animation, whether or
    // not the swing is over by then.
    Ref<SeriesTasks> strike = objrt::New<SeriesTasks>(host);
    strike->addTask(objrt::New<DelayTask>(host, MorvaConstant::S().ATTACK_HIT_ANIMATION_OFFSET).As<Task>());
    Ref<ParallelTasks> landing = objrt::New<ParallelTasks>(host);
    AddIfAny(landing, hits);
    AddIfAny(landing, CameraShake());
    strike->addTask(landing.As<Task>());
    self->addTask(strike.As<Task>());
}

// The cast with its projectile: released its animation offset before the cast
// ends, then the flight, then the hits.
void BuildRange(const Ref<ParallelTasks>& self, const Ref<GameObject>& attacker, const Ref<Projectile>& projectile,
                bool secondAnimation, const Ref<GameObject>& camera, float zoomDistance)
{
    const Task::Host host = ControlHost(attacker);
    Ref<BattleUnitData> data = attacker->GetComponent<BattleUnitData>();
    Ref<BattleUnitControl> control = attacker->GetComponent<BattleUnitControl>();
    const float offset = projectile->getAnimationOffset();
    // Time from the start of the cast to the release. A cast of 1.2 seconds with an offset of 0.3
    // gives a lead of 0.9, so the pre-movement starts at 0.9 and overlaps the last 0.3 seconds of
    // the cast.
    const float lead = data->get_attackAnimationDuration() - offset;

    Ref<ParallelTasks> release = objrt::New<ParallelTasks>(host);
    Ref<SeriesTasks> cast = objrt::New<SeriesTasks>(host);
    AddIfAny(cast, AttackAnimation(host, attacker, secondAnimation));
    cast->addTask(Task::Enumerator(control->idleFlow()));
    release->addTask(cast.As<Task>());
    Ref<Task> preMovement = projectile->generatePreMovementTask();
    // A zero offset, or one at least as long as the animation, leaves no moment to wait for, and
    // the pre-movement starts together with the cast. An offset of 1.5 on a 1.2 second cast would
    // otherwise ask for a delay of -0.3.
    if (lead > 0 && offset > 0)
    {
        Ref<SeriesTasks> delayed = objrt::New<SeriesTasks>(host);
        delayed->addTask(objrt::New<DelayTask>(host, lead).As<Task>());
        AddIfAny(delayed, preMovement);
        release->addTask(delayed.As<Task>());
    }
    else
    {
        AddIfAny(release, preMovement);
    }

    Ref<ParallelTasks> flight = objrt::New<ParallelTasks>(host);
    Ref<SeriesTasks> path = objrt::New<SeriesTasks>(host);
    Ref<ParallelTasks> movement = objrt::New<ParallelTasks>(host);
    // The movement task is kept because CameraFollowTask receives the same one; without a movement
    // there is nothing to follow and the camera stays out, even if one was passed.
    Ref<Task> move = projectile->generateMovementTask();
    AddIfAny(movement, move);
    if (camera && move)
        movement->addTask(
            objrt::New<CameraFollowTask>(camera, projectile->get_gameObject(), move, zoomDistance, true).As<Task>());
    path->addTask(movement.As<Task>());
    Ref<ParallelTasks> hits = objrt::New<ParallelTasks>(host);
    AddIfAny(hits, projectile->generateDamageTask(nullptr, nullptr));
    AddIfAny(hits, CameraShake());
    path->addTask(hits.As<Task>());
    flight->addTask(path.As<Task>());

    // Release and flight are in series: the flight waits until both the cast with its idle step
    // and the pre-movement are done, not just the pre-movement.
    Ref<SeriesTasks> outer = objrt::New<SeriesTasks>(host);
    outer->addTask(release.As<Task>());
    outer->addTask(flight.As<Task>());
    self->addTask(outer.As<Task>());
}

Ref<Projectile> ProjectileOf(const Ref<GameObject>& object)
{
    return object ? object->GetComponent<Projectile>() : nullptr;
}
}

void UnitActionTask::ctor(Ref<GameObject> battleManager, Ref<GameObject> actionUnit)
{
    // A unit without a control still gets a host, so that its action can run
    // and report the missing attacker.
    Task::Host host = ControlHost(actionUnit);
    UlviBase::LinkListTask::ctor(host ? host : Task::Host(UlviBase::Service::Get<BattleService>()));
    m_battleManager = battleManager;
    m_actionUnit = actionUnit;
    m_getFirst = false;
}

// The base constructor has to run first: it sets up the list that addTask appends to and stores
// the unit that onEnterFlow reads.
void NormalAttackTask::ctor(Ref<GameObject> battleManager, Ref<GameObject> actionUnit)
{
    UnitActionTask::ctor(battleManager, actionUnit);
    addTask(Task::Enumerator(onEnterFlow()));
}

// Runs as the first entry of the task's own list and extends that list while it runs. addTask only
// queues, whereas the checks, the target choice and calculateDamage happen at once, so the outcome
// is fixed before the status step and the move-in begin.
Coro NormalAttackTask::onEnterFlow()
{
    Ref<BattleUnitData> data = m_actionUnit ? m_actionUnit->GetComponent<BattleUnitData>() : nullptr;
    Ref<BattleUnitControl> control = m_actionUnit ? m_actionUnit->GetComponent<BattleUnitControl>() : nullptr;
    if (!data || !control)
    {
        Warn("[WARNINIG]NormalAttackTask->onEnterFlow: attacker is null");
        co_return;
    }
    if (data->get_isKOed())
    {
        Warn("[WARNINIG]NormalAttackTask->onEnterFlow: attacker is KO");
        co_return;
    }
    // A stunned unit still uses up its action: the index advances, its status effects get their
    // start-of-turn step and the action end task is queued, but no target is sought. A missing or
    // knocked-out attacker returns earlier with none of this.
    if (data->get_isStunned())
    {
        control->set_currentActionIndex(control->get_currentActionIndex() + 1);
        Warn("[WARNINIG]NormalAttackTask->onEnterFlow: attacker is Stunned");
        addTask(Task::Enumerator(data->updateUnitStatusOverTimesStartTurnFlow()));
        addTask(control->generateActionEndTask());
        co_return;
    }
    m_target = control->getNormalAttackTarget();
    if (!m_target)
    {
        Warn("[WARNING]NormalAttackTask->onEnterFlow: no valid target.");
        co_return;
    }
    addTask(Task::Enumerator(data->updateUnitStatusOverTimesStartTurnFlow()));
    control->set_currentActionIndex(control->get_currentActionIndex() + 1);

    Ref<BattleUnitControl::Units> targets = objrt::New<BattleUnitControl::Units>();
    targets->Add(m_target);
    // Hits, dodges, criticals and amounts are settled before anything plays.
    Ref<OneAttack> attack = objrt::New<OneAttack>(m_actionUnit, m_target);
    attack->calculateDamage();

    // The unit may still be walking back from an earlier action; moving in before that has
    // finished would have two movements acting on it.
    addTask(Task::Enumerator(control->waitForMoveBackFinishFlow()));
    if (Ref<Task> moveIn = control->generateMoveInTask(targets))
        addTask(moveIn);
    if (data->get_attackType() == Attack_Type::Caster)
        addTask(objrt::New<NormalRangeTask>(attack).As<Task>());
    else
        addTask(objrt::New<NormalMeleeTask>(attack).As<Task>());
    // The action end task is created here, while the list is being built, and handed to
    // moveBackFlow instead of being queued itself; when it runs is therefore up to that flow.
    addTask(Task::Enumerator(control->moveBackFlow(control->generateActionEndTask())));
    co_yield nullptr;
}

// The group must be constructed before BuildMelee adds children to it. playFlow is wrapped in a
// task so that the builder can treat it like the ready-made task a skill supplies.
void NormalMeleeTask::ctor(Ref<OneAttack> attack)
{
    Ref<GameObject> attacker = attack->get_attacker();
    ParallelTasks::ctor(ControlHost(attacker));
    BuildMelee(Ref<ParallelTasks>(this), attacker, false,
               Task::Create(ControlHost(attacker), Task::Enumerator(attack->playFlow(nullptr, nullptr)), false));
}

void NormalRangeTask::ctor(Ref<OneAttack> attack)
{
    Ref<GameObject> attacker = attack->get_attacker();
    const Task::Host host = ControlHost(attacker);
    ParallelTasks::ctor(host);
    Ref<BattleUnitData> data = attacker->GetComponent<BattleUnitData>();
    Ref<Projectile> projectile = ProjectileOf(data ? data->get_normalProjectile() : nullptr);
    if (projectile)
    {
        // The projectile gets its attack before BuildRange asks it for its tasks, because the
        // damage task is requested there without naming an attack.
        projectile->initFactory(attacker, attack);
        BuildRange(Ref<ParallelTasks>(this), attacker, projectile, false, nullptr, 0.0f);
        return;
    }
    // A caster without a projectile: its hits land when its cast ends.
    Ref<SeriesTasks> cast = objrt::New<SeriesTasks>(host);
    AddIfAny(cast, AttackAnimation(host, attacker, false));
    Ref<ParallelTasks> landing = objrt::New<ParallelTasks>(host);
    landing->addTask(Task::Enumerator(attacker->GetComponent<BattleUnitControl>()->idleFlow()));
    landing->addTask(Task::Enumerator(attack->playFlow(nullptr, nullptr)));
    cast->addTask(landing.As<Task>());
    addTask(cast.As<Task>());
}

void DefaultMeleeSkillTask::ctor(Ref<GameObject> attacker, Ref<DamageProcess> process)
{
    ParallelTasks::ctor(ControlHost(attacker));
    BuildMelee(Ref<ParallelTasks>(this), attacker, true, process->genereateTask(attacker));
}

void DefaultRangeSkillTask::ctor(Ref<GameObject> attacker, Ref<DamageProcess> process, bool isTriggerSkill,
                                 bool cameraFollow, float zoomDistance)
{
    ParallelTasks::ctor(ControlHost(attacker));
    Ref<BattleUnitData> data = attacker->GetComponent<BattleUnitData>();
    // A trigger skill tries the heroic projectile first and falls back to the normal one; any
    // other skill goes straight to the normal one.
    Ref<Projectile> projectile = isTriggerSkill && data ? ProjectileOf(data->get_heroicProjectile()) : nullptr;
    if (!projectile && data)
        projectile = ProjectileOf(data->get_normalProjectile());
    // Without a projectile the group stays empty: neither the cast nor the hits are added.
    if (!projectile)
    {
        D::Error(String::NewUtf8("[ERROR]DefaultRangeSkillTask: no valid projectile."), false);
        return;
    }
    projectile->initFactory(attacker, process->getAttackList(attacker));
    Ref<GameObject> camera = cameraFollow ? UlviBase::Service::Get<BattleService>()->get_battleCamera() : nullptr;
    BuildRange(Ref<ParallelTasks>(this), attacker, projectile, true, camera, zoomDistance);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitActionTask, "", "UnitActionTask")
{
    using T = game::UnitActionTask;
    c.Field("m_battleManager", &T::m_battleManager, Family);
    c.Field("m_actionUnit", &T::m_actionUnit, Family);
    c.Field("m_getFirst", &T::m_getFirst, Family);
    c.Ctor(&T::ctor);
    c.Property("getFirst", &T::get_getFirst, nullptr, Public);
}

OBJRT_REGISTER(game::NormalAttackTask, "", "NormalAttackTask")
{
    using T = game::NormalAttackTask;
    c.Field("m_target", &T::m_target, Private);
    c.Ctor(&T::ctor);
    c.Method("onEnterFlow", &T::onEnterFlow, Family | Virtual);
}

OBJRT_REGISTER(game::NormalMeleeTask, "", "NormalMeleeTask")
{
    c.Ctor(&game::NormalMeleeTask::ctor);
}

OBJRT_REGISTER(game::NormalRangeTask, "", "NormalRangeTask")
{
    c.Ctor(&game::NormalRangeTask::ctor);
}

OBJRT_REGISTER(game::DefaultMeleeSkillTask, "", "DefaultMeleeSkillTask")
{
    c.Ctor(&game::DefaultMeleeSkillTask::ctor);
}

OBJRT_REGISTER(game::DefaultRangeSkillTask, "", "DefaultRangeSkillTask")
{
    c.Ctor(&game::DefaultRangeSkillTask::ctor);
}
