// The unit action tasks the battle's controls build: moves, the hit reaction, the
// skill task and the heroic rush, each with the part of its work the battle's
// actions need now.
#include "api/Transform.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/SkillDefinitions.h"
#include "game/battle/data/skills/NewSkill.h"
#include "game/battle/data/skills/SkillProcess.h"
#include "game/battle/tasks/PassiveSkillTask.h"
#include "game/battle/tasks/TriggeredSkillTask.h"
#include "game/battle/tasks/UnitHittedTask.h"
#include "game/battle/tasks/UnitMoveTasks.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/tasks/MoveTasks.h"
#include "game/battle/tasks/MobKOTask.h"
#include "game/battle/tasks/PlayerKOTask.h"
#include "api/services/Time.h"
#include "api/VantaObject.h"
#include "game/base/D.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/HeroicRushBuilder.h"
#include "game/battle/data/UnitAI.h"
#include "game/battle/data/skills/DamageProcess.h"
#include "game/battle/data/skills/ShieldProcesses.h"
#include "game/battle/presentation/HeroicRushCameraHandler.h"
#include "game/battle/tasks/MediaTasks.h"

#include <algorithm>
#include <cmath>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
// The run and hit tasks get no battle manager from their caller, so their constructors take the
// BattleService from the service registry as host. PassiveSkillTask uses its own get_riziClass()
// instead.
Task::Host BattleServiceHost()
{
    return Task::Host(UlviBase::Service::Get<BattleService>());
}

// Only x counts: 1 means the goal lies at a lower x, -1 at a higher one, and an equal x gives 1.
// From x = 2 to x = 5 the result is -1.
int32_t Direction(Vector3 from, Vector3 to)
{
    return to.x <= from.x ? 1 : -1;
}

// The type is read from the process's data, so null entries and processes without data never
// match, and a null list gives false.
bool HasProcess(const Ref<PassiveSkillTask::Processes>& processes, PROC_TYPE type)
{
    if (!processes)
        return false;
    for (Ref<SkillProcess> process : *processes)
        if (process && process->get_data() && process->get_data()->get_type() == type)
            return true;
    return false;
}
}

void UnitRunTask::ctor(Ref<GameObject> owner, Ref<GameObject> target)
{
    UlviBase::LinkListTask::ctor(BattleServiceHost());
    m_isMovingBack = false;
    // The kind of target picks the onEnterFlow overload: a unit here, a point in the other
    // constructor. The overload works out the destination and the directions, then queues
    // moveFlow, which does the moving.
    addTask(Task::Enumerator(onEnterFlow(owner, target)));
}

void UnitRunTask::ctor(Ref<GameObject> owner, Vector3 position, bool isMovingBack)
{
    UlviBase::LinkListTask::ctor(BattleServiceHost());
    // Set before the flow is queued, because moveFlow reads it for the speed and for the turn at
    // the end.
    m_isMovingBack = isMovingBack;
    addTask(Task::Enumerator(onEnterFlow(owner, position)));
}

// The terrain handler's stop position for the target wins over its transform. The transform is
// used when there is no battle manager or the manager has no terrain handler. The target must not
// be null.
static Vector3 TargetPlace(const Ref<GameObject>& target)
{
    Ref<GameObject> manager = UlviBase::Service::Get<BattleService>()->get_battleManager();
    Ref<TerrainHandler> terrain = manager ? manager->GetComponent<TerrainHandler>() : nullptr;
    return terrain ? terrain->getCurrentUnitStopPos(target) : target->get_transform()->get_position();
}

// Half of each unit's width plus 0.5.
static float ContactDistance(const Ref<GameObject>& owner, const Ref<GameObject>& target)
{
    // A unit without a view counts as having no width. Widths of 2 and 3 give 1 + 1.5 + 0.5 = 3.
    Ref<BattleUnitView> mover = owner->GetComponent<BattleUnitView>();
    Ref<BattleUnitView> other = target->GetComponent<BattleUnitView>();
    return (mover ? mover->getSize().x * 0.5f : 0.0f) + (other ? other->getSize().x * 0.5f : 0.0f) + 0.5f;
}

// A unit without data, or whose data has no Speed, moves at 1 instead of stopping.
static float MoveSpeed(const Ref<GameObject>& owner)
{
    Ref<BattleUnitData> data = owner->GetComponent<BattleUnitData>();
    return data && data->Speed ? data->getAttackMoveInSpeed(nullptr) : 1.0f;
}

// The unit stops beside its target, at the contact distance along x. If the two direction
// constants are 1 and -1, a target at x = 10 with a contact distance of 3 offers 13 and 7. From x
// = 2 on the same line the distances are 11 and 5, so 7 is chosen, and the unit both moves and
// ends up facing in direction -1.
Coro UnitRunTask::onEnterFlow(Ref<GameObject> owner, Ref<GameObject> target)
{
    const Vector3 place = TargetPlace(target);
    const Vector3 start = owner->get_transform()->get_position();
    const float contact = ContactDistance(owner, target);
    const MorvaConstant::Statics& k = MorvaConstant::S();
    const Vector3 plus = place + Vector3(1, 0, 0) * (contact * static_cast<float>(k.OPPONENT_FACING_DIRECTION));
    const Vector3 minus = place + Vector3(1, 0, 0) * (contact * static_cast<float>(k.PLAYER_FACING_DIRECTION));
    // The nearer side; a tie takes the + x side.
    const float toPlus = (plus - start).get_magnitude();
    // The distances are full vector lengths, so a difference in y or z counts as well as one in x.
    const float toMinus = (minus - start).get_magnitude();
    const Vector3 chosen = toMinus < toPlus ? minus : plus;
    // It ends facing its target.
    addTask(Task::Enumerator(moveFlow(owner, chosen, Direction(start, chosen), Direction(chosen, place))));
    co_yield nullptr;
}

Coro UnitRunTask::onEnterFlow(Ref<GameObject> owner, Vector3 position)
{
    // A point between several targets, or the way back to the unit's place: it ends facing
    // the way it moved.
    const int32_t direction = Direction(owner->get_transform()->get_position(), position);
    // The same direction serves for both turns, but on the way back the second is ignored:
    // TurnAtTheEnd then restores the unit's origin direction.
    addTask(Task::Enumerator(moveFlow(owner, position, direction, direction)));
    co_yield nullptr;
}

// The facing value matters only on the way out. The view must not be null, so the callers test it
// first.
static Task::Enumerator TurnAtTheEnd(const Ref<BattleUnitView>& view, bool movingBack, int32_t facing)
{
    return Task::Enumerator(movingBack ? view->turnToOriginDirectionFlow() : view->turnToDirectionFlow(facing));
}

// A straight run at the unit's speed, three times as fast on the way back.
Coro UnitRunTask::moveFlow(Ref<GameObject> owner, Vector3 destination, int32_t movingDirection,
                           int32_t facingDirection)
{
    // A unit whose speed is 4 runs out at 4 and back at 12. The tasks are queued in the order they
    // take effect: turn, run, final turn.
    const float speed = MoveSpeed(owner) * (m_isMovingBack ? 3.0f : 1.0f);
    Ref<BattleUnitView> view = owner->GetComponent<BattleUnitView>();
    if (view)
        addTask(Task::Enumerator(view->turnToDirectionFlow(movingDirection)));
    // The movement and the run animation share one parallel task so that they start together.
    // Without an animation player the unit still moves.
    Ref<UlviBase::ParallelTasks> run = objrt::New<UlviBase::ParallelTasks>(BattleServiceHost());
    run->addTask(objrt::New<LinearMoveToTask>(owner, speed, destination).As<Task>());
    if (Ref<AnimationPlayer> player = owner->GetComponent<AnimationPlayer>())
        run->addTask(Task::Enumerator(player->playAnimationFlow(UnitAnimName::RUN)));
    addTask(run.As<Task>());
    if (view)
        addTask(TurnAtTheEnd(view, m_isMovingBack, facingDirection));
    co_return;
}

// Same order as the run, but with a parabola for the path and the jump animation. The speed is not
// tripled on the way back here; m_isMovingBack changes only the final turn.
Coro UnitLeapTask::moveFlow(Ref<GameObject> owner, Vector3 destination, int32_t movingDirection,
                            int32_t facingDirection)
{
    const float speed = MoveSpeed(owner);
    Ref<BattleUnitView> view = owner->GetComponent<BattleUnitView>();
    if (view)
        addTask(Task::Enumerator(view->turnToDirectionFlow(movingDirection)));
    Ref<UlviBase::ParallelTasks> jump = objrt::New<UlviBase::ParallelTasks>(BattleServiceHost());
    if (Ref<AnimationPlayer> player = owner->GetComponent<AnimationPlayer>())
        jump->addTask(Task::Enumerator(player->playAnimationFlow(UnitAnimName::JUMP)));
    jump->addTask(objrt::New<ParabolaToTask>(owner, 100.0f, speed, destination, Vector3(0, 0, 0), false).As<Task>());
    addTask(jump.As<Task>());
    if (view)
        addTask(TurnAtTheEnd(view, m_isMovingBack, facingDirection));
    co_return;
}

// The target's place is needed only for the direction to face. The 1 passed as moving direction
// has no effect, since this moveFlow ignores both it and the destination.
Coro UnitCastTask::onEnterFlow(Ref<GameObject> owner, Ref<GameObject> target)
{
    const Vector3 place = TargetPlace(target);
    addTask(Task::Enumerator(moveFlow(owner, place, 1, Direction(owner->get_transform()->get_position(), place))));
    co_yield nullptr;
}

// The caster only turns.
Coro UnitCastTask::moveFlow(Ref<GameObject> owner, Vector3, int32_t, int32_t facingDirection)
{
    // Without a view there is nothing to turn, and the flow ends without queuing a task.
    if (Ref<BattleUnitView> view = owner->GetComponent<BattleUnitView>())
        addTask(TurnAtTheEnd(view, m_isMovingBack, facingDirection));
    co_return;
}

// The side depends on which side the target fights for, not on which point is nearer as in the
// run. A target without unit data is treated like one that is not an opponent.
Coro UnitTeleportTask::onEnterFlow(Ref<GameObject> owner, Ref<GameObject> target)
{
    const Vector3 place = TargetPlace(target);
    const float contact = ContactDistance(owner, target);
    const MorvaConstant::Statics& k = MorvaConstant::S();
    Ref<BattleUnitData> data = target->GetComponent<BattleUnitData>();
    const int32_t facing = data && data->get_unitSide() == UNIT_SIDE::OPPONENT ? k.PLAYER_FACING_DIRECTION
                                                                               : k.OPPONENT_FACING_DIRECTION;
    // One value serves as both the offset and the final facing. This works because of the sign
    // convention in Direction: a unit placed at +1 times the contact distance has its target at a
    // lower x, and facing 1 looks that way.
    const Vector3 destination = place + Vector3(1, 0, 0) * (contact * static_cast<float>(facing));
    addTask(Task::Enumerator(moveFlow(owner, destination, 1, facing)));
    co_yield nullptr;
}

// The unit does not turn before it vanishes.
Coro UnitTeleportTask::moveFlow(Ref<GameObject> owner, Vector3 destination, int32_t, int32_t facingDirection)
{
    // The move is ten times as fast as the unit's normal one, so a speed of 4 becomes 40.
    const float speed = MoveSpeed(owner) * 10.0f;
    Ref<AnimationPlayer> player = owner->GetComponent<AnimationPlayer>();
    // The order matters: vanish, move, idle animation, turn, reappear. Reappearing comes last so
    // that the unit is already in place, idle and turned when it shows again. Without an animation
    // player only the fast move and the turn remain.
    if (player)
        addTask(Ref<Task>(player->generateVanishTask()));
    addTask(objrt::New<LinearMoveToTask>(owner, speed, destination).As<Task>());
    if (player)
        addTask(Task::Enumerator(player->playAnimationFlow(UnitAnimName::IDLE)));
    if (Ref<BattleUnitView> view = owner->GetComponent<BattleUnitView>())
        addTask(TurnAtTheEnd(view, m_isMovingBack, facingDirection));
    if (player)
        addTask(Ref<Task>(player->generateReappearTask()));
    co_return;
}

// The first hit's flags are stored before the flow is queued, because the flow reads them when it
// starts. Later hits on the same unit come in through onHitted.
void UnitHittedTask::ctor(Ref<GameObject> owner, bool isLastDamage, bool isCritical)
{
    UlviBase::LinkListTask::ctor(BattleServiceHost());
    m_owner = owner;
    m_isLastDamage = isLastDamage;
    m_isCritical = isCritical;
    addTask(Task::Enumerator(onEnterFlow()));
}

// This only records the hit; the loop in onEnterFlow acts on it at its next pass. Two calls before
// that pass lead to a single restart, with the flags of the second call.
void UnitHittedTask::onHitted(bool isLastDamage, bool isCritical)
{
    m_isLastDamage = isLastDamage;
    m_isCritical = isCritical;
    m_isHitted = true;
}

// The knock-out of the unit: an enemy's or a player unit's.
static Ref<Task> KnockOutTask(const Ref<GameObject>& manager, const Ref<GameObject>& owner,
                              const Ref<BattleUnitData>& data)
{
    // The caller must pass unit data that is not null, as it alone decides between the two
    // knock-out tasks.
    if (data->get_isMob())
        return objrt::New<MobKOTask>(manager, owner).As<Task>();
    return objrt::New<PlayerKOTask>(manager, owner).As<Task>();
}

// The hit animation for the length of its first clip, restarted by every hit
// that arrives meanwhile; red while the hit shown is critical. The last hit on
// a knocked-out unit turns into its knock-out instead.
Coro UnitHittedTask::onEnterFlow()
{
    Ref<GameObject> manager = UlviBase::Service::Get<BattleService>()->get_battleManager();
    // The unit must carry BattleUnitData, which is used below without a test. The animation player
    // may be missing.
    Ref<BattleUnitData> data = m_owner->GetComponent<BattleUnitData>();
    Ref<AnimationPlayer> player = m_owner->GetComponent<AnimationPlayer>();
    // Both conditions are needed: a unit that is already knocked out still shows the hit animation
    // while further damage is to follow.
    if (data->get_isKOed() && m_isLastDamage)
    {
        addTask(KnockOutTask(manager, m_owner, data));
        co_yield nullptr;
        co_return;
    }
    // The duration stays 0 for a stunned unit or one without an animation player, so the loop
    // below is skipped. That is also why the loop can use the player without testing it.
    float duration = 0;
    // Remembers which look is on screen, so that the loop changes the colour only when a hit
    // differs from the one before it.
    bool showingCritical = m_isCritical;
    if (!data->get_isStunned() && player)
    {
        duration = player->play(UnitAnimName::HIT, true);
        if (showingCritical)
            player->setColor(VantaEngine::Color::get_red());
        else
            player->onNormalHit();
    }
    float elapsed = 0;
    while (elapsed < duration)
    {
        if (m_isHitted)
        {
            // Cleared before the hit is handled, so that a hit arriving during a later wait is
            // seen as a new one.
            m_isHitted = false;
            if (data->get_isKOed() && m_isLastDamage)
            {
                addTask(KnockOutTask(manager, m_owner, data));
                co_return;
            }
            // The full time starts again, but duration keeps the length of the first clip. With a
            // clip of 0.5 seconds and a second hit handled at 0.3, the reaction lasts about 0.8
            // seconds.
            elapsed = 0;
            player->play(UnitAnimName::HIT, true);
            // Two hits of the same kind in a row leave the colour alone. A change to critical
            // clears the earlier effect before setting red.
            if (showingCritical && !m_isCritical)
                player->onNormalHit();
            else if (!showingCritical && m_isCritical)
            {
                player->clearEffect();
                player->setColor(VantaEngine::Color::get_red());
            }
            showingCritical = m_isCritical;
        }
        // Time is added before the wait, so the loop ends at the first pass where the sum has
        // reached the duration. For 0.6 seconds at 0.25 per frame it makes three passes and leaves
        // at 0.75.
        elapsed += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    // The stun state is read again because it may have changed during the loop; a unit stunned by
    // now is not sent back to idle. For the others the poison colour is applied last, after
    // clearEffect has removed the hit's look.
    if (!data->get_isStunned() && player)
    {
        player->clearEffect();
        player->play(UnitAnimName::IDLE, true);
        if (data->get_isPoisoned())
            player->updateUnitPoisionColor(true);
    }
    co_yield nullptr;
}

// The form for a unit's own turn, with one skill. As m_isInsert is false, the flow advances the
// action index, runs the start-of-turn status updates and adds the action end task.
void PassiveSkillTask::ctor(Ref<GameObject> battleManager, Ref<GameObject> actionUnit, Ref<NewSkill> skill,
                            Ref<Rules> aiList, int32_t skillIndex)
{
    UnitActionTask::ctor(battleManager, actionUnit);
    m_koTask = nullptr;
    m_aiList = aiList;
    m_skillIndex = skillIndex;
    // The task fills a list of its own, so the skill's process list is not changed. A null skill
    // leaves it empty, and onEnterFlow then gives up with a warning.
    m_processList = objrt::New<Processes>();
    if (skill)
    {
        m_skillList = objrt::New<Skills>();
        m_skillList->Add(skill);
        if (Ref<Processes> processes = skill->get_processList())
            m_processList->AddRange(processes);
    }
    m_getFirst = HasProcess(m_processList, PROC_TYPE::REVIVE_FX);
    m_isInsert = false;
    addTask(Task::Enumerator(onEnterFlow()));
}

// The form for skills inserted outside a unit's own turn: their processes are joined into one list
// in the order of the skills, and the turn's bookkeeping is left alone. koTask is the unit's
// knock-out, to be played as part of this task.
void PassiveSkillTask::ctor(Ref<GameObject> battleManager, Ref<GameObject> actionUnit, Ref<Skills> skills,
                            Ref<Rules> aiList, Ref<Task> koTask)
{
    UnitActionTask::ctor(battleManager, actionUnit);
    m_koTask = koTask;
    m_aiList = aiList;
    // A negative index keeps onEnterFlow from using a custom builder, so inserted skills run
    // through defaultFlow.
    m_skillIndex = -1;
    m_processList = objrt::New<Processes>();
    if (skills)
        for (Ref<NewSkill> skill : *skills)
            if (skill && skill->get_processList())
                m_processList->AddRange(skill->get_processList());
    // The caller's list itself is kept, null entries included, which is why the id loop in
    // onEnterFlow tests each skill.
    m_skillList = skills;
    m_isInsert = true;
    addTask(Task::Enumerator(onEnterFlow()));
}

bool PassiveSkillTask::get_hasDmgProcess()
{
    return HasProcess(m_processList, PROC_TYPE::DAMAGE_FX);
}

// defaultFlow uses this to decide whether a unit with a knock-out task still moves back to its
// place.
bool PassiveSkillTask::get_hasReviveProcess()
{
    return HasProcess(m_processList, PROC_TYPE::REVIVE_FX);
}

// Called on each path of onEnterFlow that gives up before the cast. A cast that goes ahead reports
// onSkillCasted to the rules instead.
void PassiveSkillTask::resetAIConditions()
{
    if (m_aiList)
        for (Ref<UnitAI> rule : *m_aiList)
            if (rule)
                rule->resetConditions();
}

// First come the checks that can call the cast off, then the bookkeeping that records it, and last
// the tasks that show it. Keep that order: once the skill is recorded and the rules are told, the
// flow has no early exit left.
Coro PassiveSkillTask::onEnterFlow()
{
    // The components are fetched only after the engine's own object test has passed, so a missing
    // unit ends in the warning below.
    const bool present = VantaEngine::Object::op_Implicit(m_actionUnit);
    Ref<BattleUnitData> data = present ? m_actionUnit->GetComponent<BattleUnitData>() : nullptr;
    Ref<BattleUnitControl> control = present ? m_actionUnit->GetComponent<BattleUnitControl>() : nullptr;
    if (!data || !control)
    {
        D::Warn(System::String::NewUtf8("[WARINIG]PassiveSkillTask->onEnterFlow: action unit is null."), false);
        resetAIConditions();
        co_return;
    }
    // Without opponents the whole skill is dropped, even one that would only revive.
    Ref<BattleUnitControl::Units> opponents = control->getAllOpponents(true);
    if (!opponents || opponents->get_Count() < 1)
    {
        D::Log(System::String::NewUtf8("[INFO]PassiveSkillTask->onEnterFlow: no opponent left."), false);
        resetAIConditions();
        co_return;
    }
    if (!m_processList || m_processList->get_Count() == 0)
    {
        D::Warn(System::String::NewUtf8("[WARINIG]PassiveSkillTask->onEnterFlow: no passive skill processes."),
                false);
        resetAIConditions();
        co_return;
    }
    if (data->get_isStunned() || data->get_isSilenced())
    {
        // The turn is spent on the status updates alone.
        resetAIConditions();
        // On its own turn a stunned or silenced unit still uses up the action: the index goes up,
        // the status updates run and the action is ended. An inserted skill is simply dropped.
        if (!m_isInsert)
        {
            control->set_currentActionIndex(control->get_currentActionIndex() + 1);
            addTask(Task::Enumerator(data->updateUnitStatusOverTimesStartTurnFlow()));
            addTask(control->generateActionEndTask());
        }
        co_return;
    }
    // This looks at the class of the process object, whereas HasProcess looks at the type in its
    // data.
    bool canRevive = false;
    for (Ref<SkillProcess> process : *m_processList)
        canRevive = canRevive || (process && process.Is<ReviveFxProcess>());
    // A knocked-out unit acts only to revive or with its knock-out task.
    if (data->get_isKOed() && !canRevive && !m_koTask)
    {
        resetAIConditions();
        co_return;
    }
    // An inserted skill is not an action of its own, so the index stays: at 2 it becomes 3 for a
    // turn and remains 2 for an insert.
    if (!m_isInsert)
        control->set_currentActionIndex(control->get_currentActionIndex() + 1);
    // The ids are recorded when the cast is decided, before the tasks queued below have played it.
    Ref<BattleControl::SkillIds> ids = objrt::New<BattleControl::SkillIds>();
    if (m_skillList)
        for (Ref<NewSkill> skill : *m_skillList)
            if (skill)
                ids->Add(skill->get_id());
    if (Ref<BattleControl> battle = m_battleManager ? m_battleManager->GetComponent<BattleControl>() : nullptr)
        battle->addSkillToSkillCastedList(ids);
    if (m_aiList)
        for (Ref<UnitAI> rule : *m_aiList)
            if (rule)
                rule->onSkillCasted();
    // The first builder on the unit whose skill id equals m_skillIndex wins; later matches are
    // ignored.
    Ref<PassiveSkillBuilder> custom = nullptr;
    if (auto builders = m_actionUnit->GetComponents<PassiveSkillBuilder>())
        for (Ref<PassiveSkillBuilder> builder : *builders)
            if (!custom && builder && builder->get_skillID() == m_skillIndex)
                custom = builder;
    // Queued ahead of the cast, so that a move back still under way from an earlier action
    // finishes first.
    addTask(Task::Enumerator(control->waitForMoveBackFinishFlow()));
    // A custom builder replaces defaultFlow entirely. It receives m_isInsert because it then has
    // to tell a turn from an insert itself, and its skill argument is null when the skill list is
    // missing or empty.
    if (m_skillIndex >= 0 && custom)
    {
        const MorvaConstant::Statics& k = MorvaConstant::S();
        Ref<NewSkill> first = m_skillList && m_skillList->get_Count() > 0 ? m_skillList->get_Item(0) : nullptr;
        addTask(custom->buildTask(m_actionUnit, first, k.CAMERA_ZOOM_IN_DISTANCE, k.CAMERA_ZOOM_TIME, m_isInsert));
    }
    else
    {
        addTask(Task::Enumerator(defaultFlow()));
    }
    co_yield nullptr;
}

// Builds the whole cast as one series: status updates, cast animation with aura, pre-damage
// effects, attacks, post-damage effects, move back and action end. The first and last steps belong
// only to a unit's own turn.
Coro PassiveSkillTask::defaultFlow()
{
    Ref<BattleUnitData> data = m_actionUnit->GetComponent<BattleUnitData>();
    Ref<BattleUnitControl> control = m_actionUnit->GetComponent<BattleUnitControl>();
    Task::Host host = get_riziClass();
    Ref<UlviBase::SeriesTasks> main = objrt::New<UlviBase::SeriesTasks>(host);
    if (!m_isInsert)
        main->addTask(Task::Enumerator(data->updateUnitStatusOverTimesStartTurnFlow()));
    // The cast animation and the aura run side by side. Either is left out if its component is
    // missing.
    Ref<UlviBase::ParallelTasks> cast = objrt::New<UlviBase::ParallelTasks>(host);
    if (Ref<AnimationPlayer> player = m_actionUnit->GetComponent<AnimationPlayer>())
        cast->addTask(Ref<Task>(objrt::New<UnitAnimationTask>(host, player, UnitAnimName::SPECIAL,
                                                              Task::Enumerator(castSkillAnimationFlow()))));
    if (Ref<HeroicRushCameraHandler> aura =
            m_battleManager ? m_battleManager->GetComponent<HeroicRushCameraHandler>() : nullptr)
        cast->addTask(aura->generateSayaEffectTask(m_actionUnit, false));
    main->addTask(Ref<Task>(cast));
    main->addTask(control->generatePreDamageSkillTask(m_processList));
    Ref<UlviBase::SeriesTasks> damage = objrt::New<UlviBase::SeriesTasks>(host);
    bool damaging = false;
    // Each damage process becomes one attack in the damage series, so two such processes strike
    // one after the other. Processes of other types are left to the pre-damage and post-damage
    // tasks, which get the full list.
    for (Ref<SkillProcess> process : *m_processList)
    {
        if (!process || !process->get_data() || process->get_data()->get_type() != PROC_TYPE::DAMAGE_FX)
            continue;
        damaging = true;
        Ref<UlviBase::LinkListTask> attack = objrt::New<UlviBase::LinkListTask>(host);
        // The attack's own list is also passed to the flow it contains, and the knock-out task
        // goes along with it.
        attack->addTask(Task::Enumerator(control->oneAttackFlow(process.As<DamageProcess>(), attack, m_koTask)));
        damage->addTask(Ref<Task>(attack));
    }
    // With no attack to hand the knock-out task to, it is played here, between the pre-damage and
    // post-damage effects.
    if (!damaging && m_koTask)
        damage->addTask(m_koTask);
    main->addTask(Ref<Task>(damage));
    main->addTask(control->generatePostDamageSkillTask(m_processList));
    // Only a unit that attacked has to go back. One with a knock-out task stays where it is unless
    // a process revives it: damage plus knock-out without revive skips the move, but the wait
    // below is still added.
    if (damaging && (!m_koTask || get_hasReviveProcess()))
        main->addTask(Task::Enumerator(control->moveBackFlow(nullptr)));
    if (damaging)
        main->addTask(Task::Enumerator(control->waitForMoveBackFinishFlow()));
    if (!m_isInsert)
        main->addTask(control->generateActionEndTask());
    addTask(Ref<Task>(main));
    co_yield nullptr;
}

// Holds the cast for as many seconds as playHeroicAnimation returns, then goes back to idle.
// Without an animation player the time is 0 and the loop is skipped.
Coro PassiveSkillTask::castSkillAnimationFlow()
{
    Ref<AnimationPlayer> player = m_actionUnit->GetComponent<AnimationPlayer>();
    float remaining = player ? player->playHeroicAnimation() : 0.0f;
    while (remaining > 0)
    {
        remaining -= VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    if (player)
        player->play(UnitAnimName::IDLE, true);
    co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitRunTask, "", "UnitRunTask")
{
    using T = game::UnitRunTask;
    using objrt::Ref;
    using GO = Ref<VantaEngine::GameObject>;
    using V = VantaEngine::Vector3;
    c.Field("m_isMovingBack", &T::m_isMovingBack, Family);
    // The explicit signatures here and for onEnterFlow pick one overload each, as the bare member
    // name would be ambiguous. moveFlow has a single form and needs none.
    c.Ctor<void(GO, GO)>(&T::ctor);
    c.Ctor<void(GO, V, bool)>(&T::ctor);
    c.Method<objrt::Coro(GO, GO)>("onEnterFlow", &T::onEnterFlow, Family | Virtual);
    c.Method<objrt::Coro(GO, V)>("onEnterFlow", &T::onEnterFlow, Family | Virtual);
    c.Method("moveFlow", &T::moveFlow, Family | Virtual);
}

OBJRT_REGISTER(game::UnitLeapTask, "", "UnitLeapTask")
{
    using T = game::UnitLeapTask;
    using GO = objrt::Ref<VantaEngine::GameObject>;
    c.Ctor<void(GO, GO)>(&T::ctor);
    c.Ctor<void(GO, VantaEngine::Vector3, bool)>(&T::ctor);
    // The leap registers only its own moveFlow beside the constructors. Cast and teleport also
    // register an onEnterFlow for a unit target, because they choose place and facing by other
    // rules.
    c.Method("moveFlow", &T::moveFlow, Family | Virtual);
}

OBJRT_REGISTER(game::UnitCastTask, "", "UnitCastTask")
{
    using T = game::UnitCastTask;
    using GO = objrt::Ref<VantaEngine::GameObject>;
    c.Ctor<void(GO, GO)>(&T::ctor);
    c.Ctor<void(GO, VantaEngine::Vector3, bool)>(&T::ctor);
    c.Method<objrt::Coro(GO, GO)>("onEnterFlow", &T::onEnterFlow, Family | Virtual);
    c.Method("moveFlow", &T::moveFlow, Family | Virtual);
}

OBJRT_REGISTER(game::UnitTeleportTask, "", "UnitTeleportTask")
{
    using T = game::UnitTeleportTask;
    using GO = objrt::Ref<VantaEngine::GameObject>;
    c.Ctor<void(GO, GO)>(&T::ctor);
    c.Ctor<void(GO, VantaEngine::Vector3, bool)>(&T::ctor);
    c.Method<objrt::Coro(GO, GO)>("onEnterFlow", &T::onEnterFlow, Family | Virtual);
    c.Method("moveFlow", &T::moveFlow, Family | Virtual);
}

OBJRT_REGISTER(game::UnitHittedTask, "", "UnitHittedTask")
{
    using T = game::UnitHittedTask;
    c.Field("m_owner", &T::m_owner, Private);
    c.Field("m_isHitted", &T::m_isHitted, Private);
    c.Field("m_isLastDamage", &T::m_isLastDamage, Private);
    c.Field("m_isCritical", &T::m_isCritical, Private);
    c.Ctor(&T::ctor);
    c.Method("onHitted", &T::onHitted, Public);
    c.Method("onEnterFlow", &T::onEnterFlow, Private);
}

OBJRT_REGISTER(game::PassiveSkillTask, "", "PassiveSkillTask")
{
    using T = game::PassiveSkillTask;
    using objrt::Ref;
    using GO = Ref<VantaEngine::GameObject>;
    c.Field("m_processList", &T::m_processList, Private);
    c.Field("m_aiList", &T::m_aiList, Private);
    c.Field("m_skillList", &T::m_skillList, Private);
    c.Field("m_koTask", &T::m_koTask, Private);
    c.Field("m_skillIndex", &T::m_skillIndex, Private);
    c.Field("m_isInsert", &T::m_isInsert, Private);
    // The third parameter tells the two forms apart: one skill for a unit's own turn, a list of
    // skills for an insert.
    c.Ctor<void(GO, GO, Ref<game::NewSkill>, Ref<T::Rules>, int32_t)>(&T::ctor);
    c.Ctor<void(GO, GO, Ref<T::Skills>, Ref<T::Rules>, Ref<UlviBase::Task>)>(&T::ctor);
    c.Property("hasDmgProcess", &T::get_hasDmgProcess, nullptr, Public);
    c.Property("hasReviveProcess", &T::get_hasReviveProcess, nullptr, Public);
    // Write-only, so the knock-out task can be supplied after construction. It must be set before
    // onEnterFlow runs, which tests it for a knocked-out unit.
    c.Property("koTask", nullptr, &T::set_koTask, Public);
    c.Method("resetAIConditions", &T::resetAIConditions, Public);
    c.Method("onEnterFlow", &T::onEnterFlow, Public);
    c.Method("defaultFlow", &T::defaultFlow, Public);
    c.Method("castSkillAnimationFlow", &T::castSkillAnimationFlow, Public);
}
