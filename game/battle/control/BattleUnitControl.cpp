/*
 * Turns a battle unit's decisions into tasks and applies their results to the unit's battle state.
 * An attack runs as a chain: a move in, the tasks of the skill processes, the bookkeeping after
 * damage, then a move back with the end of the action. Composite tasks are mostly built here and
 * handed to a parent list, while move-backs, hit reactions, floating numbers and impact effects
 * are started directly and run beside it. Those free-running tasks are tracked in the unit's task
 * pool or in two member fields, which is how pausing and waiting reach them. The battle manager
 * has to be assigned before Start, because init takes the handlers from it.
 */
#include "game/battle/control/BattleUnitControl.h"

#include "game/battle/presentation/CharactorSilhouette.h"

#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/StageHandler.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/DamageInfo.h"
#include "game/battle/data/OneAttack.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/skills/SkillProcess.h"
#include "game/battle/formulas/BattleStrategy.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/tasks/EffectTask.h"
#include "game/battle/data/skills/DamageProcess.h"
#include "game/battle/tasks/NormalAttackTask.h"
#include "game/battle/tasks/PassiveSkillTask.h"
#include "game/battle/tasks/PlayerKOTask.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/battle/tasks/UnitHittedTask.h"
#include "game/battle/tasks/UnitMoveTasks.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
Task::Host BattleServiceHost()
{
    return Task::Host(UlviBase::Service::Get<BattleService>());
}

// The move of the attack type toward a target or a point; none for another type.
Ref<Task> MoveTask(Attack_Type type, Ref<GameObject> unit, Ref<GameObject> target)
{
    // Melee and Stealth share the run; Leapt and Caster have their own tasks. An attack type
    // outside these four gives null, so a caller has to expect that there may be no move.
    switch (type)
    {
    case Attack_Type::Melee:
    case Attack_Type::Stealth: return objrt::New<UnitRunTask>(unit, target);
    case Attack_Type::Leapt: return objrt::New<UnitLeapTask>(unit, target);
    case Attack_Type::Caster: return objrt::New<UnitCastTask>(unit, target);
    default: return nullptr;
    }
}

// Same choice by attack type, but toward a fixed point. isMovingBack tells the task whether this
// is the return to the stop point (true) or the approach to a group of targets (false).
Ref<Task> MoveTask(Attack_Type type, Ref<GameObject> unit, Vector3 point, bool isMovingBack)
{
    switch (type)
    {
    case Attack_Type::Melee:
    case Attack_Type::Stealth: return objrt::New<UnitRunTask>(unit, point, isMovingBack);
    case Attack_Type::Leapt: return objrt::New<UnitLeapTask>(unit, point, isMovingBack);
    case Attack_Type::Caster: return objrt::New<UnitCastTask>(unit, point, isMovingBack);
    default: return nullptr;
    }
}

// True for a process with the given cast point that is not a DAMAGE_FX one. The null tests come
// first, so a null entry or a process without data is passed over rather than dereferenced.
bool Qualifies(const Ref<SkillProcess>& process, SkillCastPoint point)
{
    return process && process->get_data() && process->get_data()->get_type() != PROC_TYPE::DAMAGE_FX &&
           process->get_castPoint() == point;
}
}

void BattleUnitControl::init()
{
    m_battleUnitData = GetComponent<BattleUnitData>();
    m_battleUnitView = GetComponent<BattleUnitView>();
    m_battleStrategy = UlviBase::Service::Get<BattleStrategy>();
    // Without a manager the three handler fields stay as they were. getNormalAttackTarget and
    // moveBackFlow use m_unitHandler directly, so they depend on this branch having run.
    if (m_battleManager)
    {
        m_unitHandler = m_battleManager->GetComponent<BattleUnitHandler>();
        m_stageHandler = m_battleManager->GetComponent<StageHandler>();
        m_battleControl = m_battleManager->GetComponent<BattleControl>();
    }
    // Action indexes count from 1; resetUnitActionIndex goes back to the same value.
    m_currentActionIndex = 1;
}

Ref<BattleUnitData> BattleUnitControl::Data()
{
    // The component found is kept for later calls. When none is found the field stays null, and
    // the next call searches again.
    if (!m_battleUnitData)
        m_battleUnitData = GetComponent<BattleUnitData>();
    return m_battleUnitData;
}

bool BattleUnitControl::updateUnitHPWithDamage(int32_t damage)
{
    Ref<BattleUnitData> data = Data();
    // Compared before the deduction, since afterwards the old HP is gone. With 80 HP, a damage of
    // 80 or more returns true and 79 returns false.
    const bool fatal = damage >= data->get_HP();
    data->deductHP(damage, false);
    return fatal;
}

void BattleUnitControl::updateUnitHPWithNonFatalDamage(int32_t damage)
{
    // The true flag asks deductHP for the non-fatal variant, which leaves the unit at least 1 HP.
    // Nothing is returned, as this path cannot knock the unit out.
    Data()->deductHP(damage, true);
}

void BattleUnitControl::updateUnitHpWithHeal(int32_t heal)
{
    Data()->increaseHP(heal);
}

void BattleUnitControl::updateUnitMp(int32_t mp)
{
    Data()->increaseMP(mp);
}

// Does the same as updateUnitMp here; both are virtual, so a derived control can treat a gain
// differently from a plain MP change.
void BattleUnitControl::updateUnitMpWithGain(int32_t mpGain)
{
    Data()->increaseMP(mpGain);
}

void BattleUnitControl::updateUnitMPWithMPBurn(int32_t mpBurn)
{
    Data()->deductMP(mpBurn);
}

void BattleUnitControl::gainHPWhenHitted()
{
    Ref<BattleUnitData> data = Data();
    // Tested before healing, so that a unit already knocked out does not get HP back from the hit
    // that felled it.
    if (data->get_isKOed())
        return;
    // Goes through the virtual heal method instead of the battle state directly, so an overriding
    // control also sees this gain.
    updateUnitHpWithHeal(data->getHPGainWhenHitted(nullptr));
}

bool BattleUnitControl::isKO()
{
    // Judged by current HP alone, whereas gainHPWhenHitted and getNormalAttackTarget ask the
    // battle state's get_isKOed.
    return Data()->get_HP() <= 0;
}

Coro BattleUnitControl::hitAnimationFlow()
{
    Ref<AnimationPlayer> animation = GetComponent<AnimationPlayer>();
    // play returns the length that the loop below waits for, so the tint lasts as long as the
    // animation. With a length of 0.5 and frames of 0.2, elapsed goes 0.2, 0.4, 0.6 and the loop
    // yields three times; a length of 0 skips it.
    const float duration = animation->play(UnitAnimName::HIT, true);
    animation->setColor(VantaEngine::Color::get_red());
    float elapsed = 0;
    while (elapsed < duration)
    {
        elapsed += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    // The tint is removed before the HP test, so a knocked-out unit does not stay red after the
    // early return.
    animation->setColor(VantaEngine::Color::get_white());
    // HP is read after the wait, so damage taken during the animation counts too. A unit at 0 HP
    // or less is not put back into its idle pose.
    if (Data()->get_HP() <= 0)
        co_return;
    animation->play(UnitAnimName::IDLE, true);
    co_yield nullptr;
}

Coro BattleUnitControl::idleFlow()
{
    GetComponent<AnimationPlayer>()->play(UnitAnimName::IDLE, true);
    co_yield nullptr;
}

void BattleUnitControl::pause()
{
    // Each component is optional here, and a missing one is skipped. Whatever is paused in this
    // method has to be resumed in unPause, so a new free-running part belongs in both.
    if (Ref<AnimationPlayer> animation = GetComponent<AnimationPlayer>())
        animation->pause();
    if (Ref<TaskPool> pool = GetComponent<TaskPool>())
        pool->pause();
    // The move back and the hit reaction are started directly and not put in the pool by this
    // class, so pausing the pool would not reach them.
    if (m_moveBackTask)
        m_moveBackTask->Pause();
    if (m_unitHitTask)
        m_unitHitTask->Pause();
    if (Ref<CharactorSilhouette> trail = GetComponent<CharactorSilhouette>())
        trail->pause();
}

// Mirrors pause, part by part and in the same order.
void BattleUnitControl::unPause()
{
    if (Ref<AnimationPlayer> animation = GetComponent<AnimationPlayer>())
        animation->unPause();
    if (Ref<TaskPool> pool = GetComponent<TaskPool>())
        pool->unPause();
    if (m_moveBackTask)
        m_moveBackTask->UnPause();
    if (m_unitHitTask)
        m_unitHitTask->UnPause();
    if (Ref<CharactorSilhouette> trail = GetComponent<CharactorSilhouette>())
        trail->unPause();
}

void BattleUnitControl::setSpeed(float targetSpeed)
{
    // Reaches the pool's tasks alone; the animation player, the move back and the hit reaction are
    // not touched by this call.
    GetComponent<TaskPool>()->setSpeed(targetSpeed);
}

Ref<Task> BattleUnitControl::generateMoveInTask(Ref<Units> targetList)
{
    const Attack_Type type = Data()->get_attackType();
    // A single target is passed as an object, so the move task knows the unit itself. Several
    // targets are reduced to their mean position: two at x = 2 and x = 6 give a point at x = 4. A
    // null or empty list also takes the second path.
    if (targetList && targetList->get_Count() == 1)
        return MoveTask(type, get_gameObject(), targetList->get_Item(0));
    const Vector3 point = m_battleManager->GetComponent<BattleControl>()->calculateAOEActionPos(targetList);
    return MoveTask(type, get_gameObject(), point, false);
}

Ref<Task> BattleUnitControl::generateMoveBackTask()
{
    Ref<GameObject> manager = UlviBase::Service::Get<BattleService>()->get_battleManager();
    const Vector3 destination = manager->GetComponent<TerrainHandler>()->getCurrentUnitStopPos(get_gameObject());
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(BattleServiceHost());
    // A type without a move adds nothing, yet the series still ends by putting the unit in its
    // idle animation.
    if (Ref<Task> move = MoveTask(Data()->get_attackType(), get_gameObject(), destination, true))
        series->addTask(move);
    series->addTask(Task::Enumerator(idleFlow()));
    return series;
}

Coro BattleUnitControl::moveBackFlow(Ref<Task> actionEndTask)
{
    // The unit in this unit's place moves: a unit that replaced it (a revived
    // enemy) walks back in its stead.
    Ref<BattleUnitData> data = Data();
    // Looked up by side and formation index at the moment of moving back, so the map has to hold
    // an entry for this slot. The move is then generated by the mover's own control, with its own
    // attack type and stop point.
    Ref<GameObject> mover = m_unitHandler->getUnitMap(data->get_unitSide())->get_Item(data->get_formationIndex());
    Ref<Task> moveBack = mover->GetComponent<BattleUnitControl>()->generateMoveBackTask();
    if (actionEndTask)
    {
        // The action's end is chained behind the move, so end-of-turn statuses wait until the unit
        // is back at its place.
        Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
        series->addTask(moveBack);
        series->addTask(actionEndTask);
        m_moveBackTask = series;
    }
    else
    {
        m_moveBackTask = moveBack;
    }
    // Kept on this unit even when another one is moving, so waitForMoveBackFinishFlow and pause
    // must be called on this control. The flow starts the task and yields once without waiting for
    // it, which lets the next step overlap the walk back.
    m_moveBackTask->Start();
    co_yield nullptr;
}

Coro BattleUnitControl::waitForMoveBackFinishFlow()
{
    // Ends at once when no move back was made or when it has already finished.
    while (m_moveBackTask && m_moveBackTask->get_Running())
        co_yield nullptr;
}

Coro BattleUnitControl::waitForUnitFinishFlow()
{
    Ref<TaskPool> pool = GetComponent<TaskPool>();
    // Waits for the pool to drain, which includes the floating numbers and impact effects added by
    // addJumpText and addDamageEffect. The unit needs a TaskPool component for this.
    while (!pool->isEmpty())
        co_yield nullptr;
}

Ref<Task> BattleUnitControl::generateActionEndTask()
{
    Ref<BattleUnitData> data = Data();
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
    // The END_TURN statuses fire before the countdown in the next task, so a status in its last
    // turn still gets its effect. Swapping the two would change that.
    series->addTask(Task::Enumerator(data->triggerStatusOverTimeFlow(Trigger_Point::END_TURN, nullptr)));
    series->addTask(Task::Enumerator(data->updateUnitStatusOverTimesEndTurnFlow()));
    return series;
}

Ref<GameObject> BattleUnitControl::getNormalAttackTarget()
{
    Ref<BattleUnitData> data = Data();
    // Confusion outranks taunting, and taunting outranks the position order below. When several
    // units taunt, the first in the list is taken.
    if (data->get_isConfused())
        return m_unitHandler->getRandomTarget(get_gameObject());
    Ref<Units> taunting = m_unitHandler->getTauntingTarget(get_gameObject(), false);
    if (taunting && taunting->get_Count() > 0)
        return taunting->get_Item(0);
    // Slots are searched in pairs 0-1, 2-3, 4-5, and the attacker's parity decides which of a pair
    // comes first. An attacker at index 3 is odd and tries 1, 0, 3, 2, 5, 4; if slots 1 and 0 are
    // empty or knocked out, it attacks slot 3.
    static constexpr int32_t kEvenOrder[6] = {0, 1, 2, 3, 4, 5};
    static constexpr int32_t kOddOrder[6] = {1, 0, 3, 2, 5, 4};
    const int32_t* order = data->get_formationIndex() % 2 == 0 ? kEvenOrder : kOddOrder;
    const UNIT_SIDE other = data->get_unitSide() == UNIT_SIDE::PLAYER ? UNIT_SIDE::OPPONENT : UNIT_SIDE::PLAYER;
    Ref<BattleUnitHandler::UnitMap> map = m_unitHandler->getUnitMap(other);
    for (int32_t i = 0; i < 6; ++i)
    {
        Ref<GameObject> unit = nullptr;
        // TryGetValue copes with slots that have no entry, and an entry holding null or a
        // knocked-out unit is passed over as well.
        if (map->TryGetValue(order[i], unit) && unit && !unit->GetComponent<BattleUnitData>()->get_isKOed())
            return unit;
    }
    // No slot of the other side holds a standing unit; the caller has to handle a null target.
    return nullptr;
}

Ref<Task> BattleUnitControl::generatePreDamageSkillTask(Ref<Processes> processList)
{
    if (!processList || processList->get_Count() == 0)
        return nullptr;
    // Filtered before any task is made, so a list without a PRE_ATTACK process yields null instead
    // of a task that does nothing.
    Ref<Processes> selected = objrt::New<Processes>();
    for (Ref<SkillProcess> process : *processList)
        if (Qualifies(process, SkillCastPoint::PRE_ATTACK))
            selected->Add(process);
    if (selected->get_Count() == 0)
        return nullptr;
    Ref<UlviBase::LinkListTask> list = objrt::New<UlviBase::LinkListTask>(Task::Host(this));
    // The flow receives the very list it runs in and appends its group there. The processes' own
    // tasks are therefore generated when the list runs, not when this method is called.
    list->addTask(Task::Enumerator(passiveSkillFlow(selected, list)));
    return list;
}

Ref<Task> BattleUnitControl::generatePostDamageSkillTask(Ref<Processes> processList)
{
    if (!processList || processList->get_Count() == 0)
        return nullptr;
    Ref<UlviBase::ParallelTasks> group = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    // Unlike the pre-damage variant, the tasks are generated right here, at the time of the call.
    // Null is returned just for a null or empty input; when no process qualifies, the result is a
    // group without tasks.
    for (Ref<SkillProcess> process : *processList)
        if (Qualifies(process, SkillCastPoint::POST_ATTACK))
            if (Ref<Task> task = process->genereateTask(get_gameObject()))
                group->addTask(task);
    return group;
}

Coro BattleUnitControl::passiveSkillFlow(Ref<Processes> processList, Ref<UlviBase::LinkListTask> parent)
{
    Ref<UlviBase::ParallelTasks> group = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    for (Ref<SkillProcess> process : *processList)
        if (Ref<Task> task = process->genereateTask(get_gameObject()))
            group->addTask(task);
    // A process may return no task. If none did, the parent gets no group and the flow ends
    // without a yield.
    if (group->get_taskCnt() == 0)
        co_return;
    parent->addTask(Ref<Task>(group));
    co_yield nullptr;
}

Coro BattleUnitControl::oneAttackFlow(Ref<DamageProcess> process, Ref<UlviBase::LinkListTask> parentTask,
                                      Ref<Task> koTask)
{
    // The targets are asked for when the flow runs, so the choice reflects the battle at that
    // moment. A null process counts as having no target.
    Ref<SkillProcess::Targets> targets = process ? process->getTargetList(get_gameObject()) : nullptr;
    if (targets && targets->get_Count() > 0)
    {
        parentTask->addTask(generateMoveInTask(targets));
        // A knock-out task takes precedence over the attack type: the explosion and the knock-out
        // run in parallel after the move in. Without one, casters use the range task and all other
        // types the melee task.
        if (koTask)
        {
            Ref<UlviBase::ParallelTasks> explosion = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
            explosion->addTask(Ref<Task>(objrt::New<SelfExplosionTask>(get_gameObject(), process)));
            explosion->addTask(koTask);
            parentTask->addTask(Ref<Task>(explosion));
        }
        else if (Data()->get_attackType() == Attack_Type::Caster)
        {
            parentTask->addTask(Ref<Task>(objrt::New<DefaultRangeSkillTask>(get_gameObject(), process, false, false, 0.0f)));
        }
        else
        {
            parentTask->addTask(Ref<Task>(objrt::New<DefaultMeleeSkillTask>(get_gameObject(), process)));
        }
    }
    else if (koTask)
    {
        // With nobody left to hit there is no move and no explosion, but the knock-out still has
        // to be played.
        parentTask->addTask(koTask);
    }
    co_yield nullptr;
}

Coro BattleUnitControl::oneDamageProcessFlow(Ref<DamageProcess> process, Ref<UlviBase::LinkListTask> parentTask,
                                             Ref<GameObject> impactEffect, Ref<VantaEngine::AudioClip> clip)
{
    Ref<SkillProcess::Targets> targets = process ? process->getTargetList(get_gameObject()) : nullptr;
    if (!targets || targets->get_Count() == 0)
        co_return;
    // Set on the process before it generates its task, so the effect and sound are in place by
    // then. No move in is added here, in contrast to oneAttackFlow.
    process->setEffect(impactEffect, clip);
    parentTask->addTask(process->genereateTask(get_gameObject()));
    co_yield nullptr;
}

Coro BattleUnitControl::postSkillDamageFlow(Ref<Attacks> attackList)
{
    Ref<DamageInfo> info = objrt::New<DamageInfo>();
    info->m_attackerGroup = objrt::New<UnitGroup>(get_gameObject());
    Ref<Units> victims = objrt::New<Units>();
    int32_t total = 0;
    if (attackList)
        for (Ref<OneAttack> attack : *attackList)
        {
            if (!attack)
                continue;
            // Every non-null attack counts toward the total, but a target becomes a victim just
            // when its attack has damage. Attacks of 120, none and 80 give a total of 200 and two
            // victims. A target with two damaging attacks is added twice.
            total += attack->get_totalDamage();
            if (attack->get_hasDamage())
                victims->Add(attack->get_target());
        }
    info->m_damageMade = total;
    info->m_vitimGroup = objrt::New<UnitGroup>(victims);
    addDamageMadeToStatistics(total);
    // Triggered once for the whole process, after the totals and victims are filled in. The drains
    // follow; they are empty in this base class and left to overriding controls.
    Data()->triggerStatusOverTime(Trigger_Point::POST_DO_DAMAGE, info);
    mpDrain();
    hpDrain();
    co_yield nullptr;
}

void BattleUnitControl::postNormalDamage(Ref<OneAttack> attack, int32_t totalDamage)
{
    Ref<DamageInfo> info = objrt::New<DamageInfo>();
    info->m_attackerGroup = objrt::New<UnitGroup>(get_gameObject());
    info->m_damageMade = totalDamage;
    // An attack without damage yields an empty victim group, not a null one, so statuses reading
    // the info find a group either way. The damage itself comes from the caller's total, not from
    // this single attack.
    info->m_vitimGroup = attack->get_hasDamage() ? objrt::New<UnitGroup>(attack->get_target()) : objrt::New<UnitGroup>();
    Ref<GameObject> target = attack->get_target();
    if (Ref<BattleUnitControl> targetControl = target ? target->GetComponent<BattleUnitControl>() : nullptr)
    {
        // The target's control is consulted after each normal attack, without a test here for
        // whether it was dodged. The base generateInsertAction returns null, and then nothing is
        // triggered.
        Ref<PassiveSkillTask> answer = targetControl->generateInsertAction(
            m_currentActionIndex, AI_CONDITION_TYPE::DODGE_AN_ATTACK, nullptr, nullptr);
        if (answer && m_battleControl)
            m_battleControl->onPassiveSkillTriggered(Ref<Task>(answer));
    }
    addDamageMadeToStatistics(totalDamage);
    Data()->triggerStatusOverTime(Trigger_Point::POST_DO_DAMAGE, info);
    mpDrain();
    hpDrain();
}

void BattleUnitControl::addDamageMadeToStatistics(int32_t damage)
{
    // The statistics are on the battle controller's object; a unit outside a
    // battle (no controller) has none.
    Ref<PlayerStatisticData> statistics =
        m_battleControl ? m_battleControl->GetComponent<PlayerStatisticData>() : nullptr;
    if (statistics)
        statistics->addDamageMade(get_gameObject(), damage);
}

void BattleUnitControl::addJumpText(int32_t damage, JumpingNumType damageNumType)
{
    Ref<UlviBase::ParallelTasks> tasks = objrt::New<UlviBase::ParallelTasks>(BattleServiceHost());
    tasks->addTask(Ref<Task>(objrt::New<JumpingNumberTask>(get_gameObject(), damageNumType, damage)));
    // Started before it joins the pool, so the number shows even on a unit without one. While it
    // is in the pool, waitForUnitFinishFlow waits for it and pause holds it.
    tasks->Start();
    if (Ref<TaskPool> pool = GetComponent<TaskPool>())
        pool->addTask(tasks);
}

void BattleUnitControl::addDamageEffect(Ref<GameObject> prefab, bool isMultipleDamage)
{
    // The unit's position is read once, now, and passed to the effect by value along with the unit
    // itself.
    Ref<EffectTask> effect =
        objrt::New<EffectTask>(get_gameObject(), prefab, get_transform()->get_position(), isMultipleDamage);
    effect->Start();
    if (Ref<TaskPool> pool = GetComponent<TaskPool>())
        pool->addTask(effect);
}

void BattleUnitControl::doHittedAnimation(bool isLastDamage, bool isCritical)
{
    // Quick successive hits feed one running reaction instead of stacking several. A finished task
    // stays in the field, so Running has to be tested as well as null; it is then replaced by a
    // new one.
    if (m_unitHitTask && m_unitHitTask->get_Running())
    {
        m_unitHitTask->onHitted(isLastDamage, isCritical);
        return;
    }
    m_unitHitTask = objrt::New<UnitHittedTask>(get_gameObject(), isLastDamage, isCritical);
    m_unitHitTask->Start();
}
}

using namespace objrt::attrs;

// Pairs each registered name with its member and its access. The Virtual flags follow the virtual
// declarations in the header, so a method that changes there has to change here too. The helpers
// Data and addDamageMadeToStatistics are not registered.
OBJRT_REGISTER(game::BattleUnitControl, "", "BattleUnitControl")
{
    using T = game::BattleUnitControl;
    c.Field("m_unitHitTask", &T::m_unitHitTask, Family);
    c.Field("m_currentActionIndex", &T::m_currentActionIndex, Family);
    c.Field("m_battleManager", &T::m_battleManager, Family);
    c.Field("m_battleUnitView", &T::m_battleUnitView, Family);
    c.Field("m_battleUnitData", &T::m_battleUnitData, Family);
    c.Field("m_battleStrategy", &T::m_battleStrategy, Family);
    c.Field("m_unitHandler", &T::m_unitHandler, Family);
    c.Field("m_battleControl", &T::m_battleControl, Family);
    c.Field("m_stageHandler", &T::m_stageHandler, Family);
    c.Field("m_moveBackTask", &T::m_moveBackTask, Family);
    c.Ctor(&T::ctor);
    c.Method("init", &T::init, Family | Virtual);
    c.Method("doContinue", &T::doContinue, Public | Virtual);
    c.Method("getBullsEyeTarget", &T::getBullsEyeTarget, Family | Virtual);
    c.Method("generateWaveStartAction", &T::generateWaveStartAction, Public | Virtual);
    c.Method("generateAction", &T::generateAction, Public | Virtual);
    c.Method("generateInsertAction", &T::generateInsertAction, Public | Virtual);
    c.Method("updateUnitHPWithDamage", &T::updateUnitHPWithDamage, Public | Virtual);
    c.Method("updateUnitHPWithNonFatalDamage", &T::updateUnitHPWithNonFatalDamage, Public | Virtual);
    c.Method("updateUnitHpWithHeal", &T::updateUnitHpWithHeal, Public | Virtual);
    c.Method("updateUnitMp", &T::updateUnitMp, Public | Virtual);
    c.Method("updateUnitMPWithMPBurn", &T::updateUnitMPWithMPBurn, Public | Virtual);
    c.Method("updateUnitMpWithGain", &T::updateUnitMpWithGain, Public | Virtual);
    c.Method("getAllFriendUnits", &T::getAllFriendUnits, Public | Virtual);
    c.Method("getAllOpponents", &T::getAllOpponents, Public | Virtual);
    c.Method("mpDrain", &T::mpDrain, Public | Virtual);
    c.Method("hpDrain", &T::hpDrain, Public | Virtual);
    c.Method("gainMPWhenHitted", &T::gainMPWhenHitted, Public | Virtual);
    c.Method("gainHPWhenHitted", &T::gainHPWhenHitted, Public | Virtual);
    c.Method("gainMpOnTargetKO", &T::gainMpOnTargetKO, Public | Virtual);
    c.Method("generateHpGainOnBattleEndTask", &T::generateHpGainOnBattleEndTask, Public | Virtual);
    c.Method("generateMpGainOnBattleEndTask", &T::generateMpGainOnBattleEndTask, Public | Virtual);
    c.Method("hitAnimationFlow", &T::hitAnimationFlow, Public | Virtual);
    c.Method("idleFlow", &T::idleFlow, Public | Virtual);
    c.Method("isKO", &T::isKO, Public | Virtual);
    c.Method("isActive", &T::isActive, Public | Virtual);
    c.Method("Start", &T::Start, Private);
    c.Property("currentActionIndex", &T::get_currentActionIndex, &T::set_currentActionIndex, Public);
    c.Property("battleManager", &T::get_battleManager, &T::set_battleManager, Public);
    c.Property("moveBackTask", &T::get_moveBackTask, &T::set_moveBackTask, Public);
    c.Method("pause", &T::pause, Public);
    c.Method("unPause", &T::unPause, Public);
    c.Method("setSpeed", &T::setSpeed, Public);
    c.Method("resetUnitActionIndex", &T::resetUnitActionIndex, Public);
    c.Method("generateMoveInTask", &T::generateMoveInTask, Public);
    c.Method("generateMoveBackTask", &T::generateMoveBackTask, Public);
    c.Method("moveBackFlow", &T::moveBackFlow, Public);
    c.Method("waitForMoveBackFinishFlow", &T::waitForMoveBackFinishFlow, Public);
    c.Method("waitForUnitFinishFlow", &T::waitForUnitFinishFlow, Public);
    c.Method("generateActionEndTask", &T::generateActionEndTask, Public);
    c.Method("getNormalAttackTarget", &T::getNormalAttackTarget, Public);
    c.Method("generatePreDamageSkillTask", &T::generatePreDamageSkillTask, Public);
    c.Method("generatePostDamageSkillTask", &T::generatePostDamageSkillTask, Public);
    c.Method("passiveSkillFlow", &T::passiveSkillFlow, Public);
    c.Method("oneAttackFlow", &T::oneAttackFlow, Public);
    c.Method("oneDamageProcessFlow", &T::oneDamageProcessFlow, Public);
    c.Method("postSkillDamageFlow", &T::postSkillDamageFlow, Public | Virtual);
    c.Method("postNormalDamage", &T::postNormalDamage, Public | Virtual);
    c.Method("addJumpText", &T::addJumpText, Public | Virtual);
    c.Method("addDamageEffect", &T::addDamageEffect, Public | Virtual);
    c.Method("doHittedAnimation", &T::doHittedAnimation, Public | Virtual);
}
