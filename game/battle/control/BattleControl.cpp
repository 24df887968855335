/*
 * Drives a battle from its game object: it decides which unit acts next, pauses and speeds up the
 * running tasks, and offers the coroutines and helpers that battle flows use. Turn order lives in
 * two parallel lists, the units still to act and their battle states, which must be changed
 * together. generateNextUnit takes the head of those lists and rebuilds them from the unit handler
 * when a round is used up. The flow itself runs as a state task inside m_battleTask, and
 * get_currentStateTask hands it to others, such as the auto battle handlers. The rest reads or
 * changes units through their own components.
 */
#include "game/battle/control/BattleControl.h"

#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/StageHandler.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/DamageInfo.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/tasks/PVECombatFlowStateTask.h"
#include "game/battle/tasks/StateTask.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/data/player/GamePlayer.h"

#include <vector>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
// Drops the knocked-out units and orders the rest by dexterity, highest first,
// keeping the units' battle states (`states`, read once per rebuild) beside them.
// The sort is a stable insertion sort in place, so units of equal dexterity keep
// the handler's order (player units first, each side by slot insertion) and a run
// is repeatable.
// Answers the highest and the lowest dexterity (0 for no unit left).
void FilterAndSort(const Ref<BattleControl::Units>& units, const Ref<BattleControl::UnitStates>& states,
                   int32_t& highest, int32_t& lowest)
{
    // A battle has a dozen units: their dexterities fit on the stack.
    const int32_t count = units->get_Count();
    int32_t local[32];
    std::vector<int32_t> spill;
    int32_t* dex = local;
    if (count > 32)
    {
        spill.resize(static_cast<size_t>(count));
        dex = spill.data();
    }
    int32_t kept = 0;
    // Slots before kept hold the sorted living units. For dexterities 30, knocked out, 50, 30 the
    // array grows as 30, then 50 30, then 50 30 30. Three are kept, the one slot left over is
    // removed, highest is 50 and lowest is 30.
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<BattleUnitData> data = states->get_Item(i);
        if (data->get_isKOed())
            continue;
        // Held in a local because, as long as no unit has been dropped, the first shift below
        // overwrites slot i.
        Ref<GameObject> unit = units->get_Item(i);
        const int32_t value = data->getDex(nullptr);
        int32_t at = kept;
        // The strict comparison gives the stable order: with <= a later unit of equal dexterity
        // would move ahead of an earlier one.
        while (at > 0 && dex[at - 1] < value)
        {
            dex[at] = dex[at - 1];
            units->set_Item(at, units->get_Item(at - 1));
            states->set_Item(at, states->get_Item(at - 1));
            --at;
        }
        dex[at] = value;
        // When at equals i, nothing was dropped or shifted and the unit already stands in its
        // slot.
        if (at != i)
        {
            units->set_Item(at, unit);
            states->set_Item(at, data);
        }
        ++kept;
    }
    // Both lists are cut to the same length, since later code pairs them by index.
    if (kept < count)
    {
        units->RemoveRange(kept, count - kept);
        states->RemoveRange(kept, count - kept);
    }
    highest = kept > 0 ? dex[0] : 0;
    lowest = kept > 0 ? dex[kept - 1] : 0;
}
}

void BattleControl::Awake()
{
    // The line below needs the service container, so it is set up here when nothing has done so
    // yet.
    if (!UlviBase::Service::get_isAlive())
        GameUtility::InitializeGameServices();
    UlviBase::Service::Get<BattleService>()->set_battleManager(get_gameObject());
}

// Before the battle starts (no battle list) or without a task pool there is
// nothing of that part to pause.
void BattleControl::pause()
{
    if (Ref<TaskPool> pool = GetComponent<TaskPool>())
        pool->pause();
    if (m_battleTask)
        m_battleTask->Pause();
}

void BattleControl::unPause()
{
    if (Ref<TaskPool> pool = GetComponent<TaskPool>())
        pool->unPause();
    if (m_battleTask)
        m_battleTask->UnPause();
}

void BattleControl::setSpeed(float speed)
{
    // This reaches the flow and the pooled tasks only. setBattleSpeed instead changes the engine's
    // time scale.
    if (m_battleTask)
        m_battleTask->setSpeed(speed);
    if (Ref<TaskPool> pool = GetComponent<TaskPool>())
        pool->setSpeed(speed);
}

void BattleControl::setBattleSpeed(int32_t speed)
{
    VantaEngine::Time::set_timeScale(static_cast<float>(speed));
}

void BattleControl::onContinue()
{
    // The units are continued and placed before the new flow is started, so its first step finds
    // them ready.
    for (Ref<GameObject> unit : *m_unitHandler->getUnitList(UNIT_SIDE::PLAYER))
        unit->GetComponent<BattleUnitControl>()->doContinue();
    GetComponent<TerrainHandler>()->updatePlayerPosition();
    // An existing task list is reused and receives the new combat flow; a list is made only when
    // there is none.
    if (!m_battleTask)
        m_battleTask = objrt::New<UlviBase::LinkListTask>(UlviBase::Task::Host(this));
    m_battleTask->addTask(Ref<UlviBase::Task>(objrt::New<PVECombatFlowStateTask>(get_gameObject())));
    m_battleTask->Start();
}

int32_t BattleControl::GetTotalWave()
{
    // A fight without stages (the prologue's boss fight) is a single wave.
    Ref<StageHandler> stages = m_stageHandler ? m_stageHandler : GetComponent<StageHandler>();
    const int32_t count = stages && stages->get_stageDataList() ? stages->get_stageDataList()->get_Count() : 0;
    return count > 0 ? count : 1;
}

int32_t BattleControl::GetCurrentWave()
{
    Ref<StageHandler> stages = m_stageHandler ? m_stageHandler : GetComponent<StageHandler>();
    // A negative index counts as 0, and the result is held within 1 and the total. With three
    // stages, index -1 or 0 gives wave 1, index 2 gives wave 3, and index 3 still gives 3.
    const int32_t index = stages && stages->get_currentStageIndex() > 0 ? stages->get_currentStageIndex() : 0;
    const int32_t total = GetTotalWave();
    return index < total ? index + 1 : total;
}

// Null has several causes: no task list, no current entry, an entry that isn't running, or a task
// that is no StateTask. Callers must take it as no state to talk to.
Ref<StateTask> BattleControl::get_currentStateTask()
{
    if (!m_battleTask || !m_battleTask->get_current())
        return nullptr;
    Ref<UlviBase::LinkTask> current = m_battleTask->get_current();
    if (!current->get_Running())
        return nullptr;
    return current->get_task().As<StateTask>();
}

Ref<BattleControl::Units> BattleControl::initAvailableUnitList()
{
    // The units' battle states are looked up once: a unit in the same place of the
    // handler's list as at the last rebuild keeps the state found then.
    Ref<Units> units = m_unitHandler->get_allUnitsList();
    const int32_t count = units->get_Count();
    const int32_t seen = m_unitsSeen ? m_unitsSeen->get_Count() : 0;
    Ref<UnitStates> states = objrt::New<UnitStates>(count);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<GameObject> unit = units->get_Item(i);
        // Reuse goes by position: after A B C, a list of A C reuses the state of A, but C now
        // stands where B was and is looked up again.
        states->Add(i < seen && m_unitsSeen->get_Item(i) == unit ? m_statesSeen->get_Item(i)
                                                                 : unit->GetComponent<BattleUnitData>());
    }
    if (!m_unitsSeen)
    {
        m_unitsSeen = objrt::New<Units>(count);
        m_statesSeen = objrt::New<UnitStates>(count);
    }
    // The handler's order must be copied before FilterAndSort reorders both lists, or the next
    // comparison by position would miss.
    m_unitsSeen->Clear();
    m_unitsSeen->AddRange(units);
    m_statesSeen->Clear();
    m_statesSeen->AddRange(states);
    m_availableStates = states;
    FilterAndSort(units, m_availableStates, m_highestDex, m_lowestDex);
    return units;
}

void BattleControl::sortAvailableUnitList()
{
    FilterAndSort(m_avalaibleUnitList, m_availableStates, m_highestDex, m_lowestDex);
}

// The list must not be empty. Removing the head from both lists keeps each unit beside its own
// state.
Ref<GameObject> BattleControl::takeFirstAvailable()
{
    Ref<GameObject> first = m_avalaibleUnitList->get_Item(0);
    m_avalaibleUnitList->RemoveAt(0);
    m_availableStates->RemoveAt(0);
    return first;
}

// A turn is made of rounds, and faster units act in more of them. Round n admits units with at
// least n times the lowest dexterity found at the start of the turn. With A 100, B 50 and C 40,
// round 0 gives A B C, round 1 needs 40 and gives A B C, and round 2 needs 80 and gives A alone.
// Round 3 would need 120, which nobody has, so a new turn starts with A. A null list starts a new
// turn, and a null result means no unit is left standing.
Ref<GameObject> BattleControl::generateNextUnit()
{
    if (!m_avalaibleUnitList)
        return generateNextUnitNewTurn();
    return generateNextUnitWithinIteration();
}

Ref<GameObject> BattleControl::generateNextUnitNewTurn()
{
    m_avalaibleUnitList = initAvailableUnitList();
    const int32_t count = m_avalaibleUnitList->get_Count();
    if (count == 0)
        return nullptr;
    m_iterationCnt = 0;
    // The threshold base is fixed for the whole turn, even if units are knocked out or change
    // dexterity later. FilterAndSort has just set m_lowestDex.
    m_minDexForOneTurn = m_lowestDex;
    return takeFirstAvailable();
}

Ref<GameObject> BattleControl::generateNextUnitWithinIteration()
{
    // Dexterity and knock-outs may have changed since the last pick, so the waiting units are
    // filtered and sorted again each time.
    sortAvailableUnitList();
    if (m_avalaibleUnitList->get_Count() == 0)
        return generateNextUnitNewIteration();
    // The list is sorted, so if the fastest waiting unit misses the threshold, the others do too
    // and the round is over. In round 0 the threshold is 0.
    if (m_highestDex < m_iterationCnt * m_minDexForOneTurn)
        return generateNextUnitNewIteration();
    return takeFirstAvailable();
}

Ref<GameObject> BattleControl::generateNextUnitNewIteration()
{
    m_avalaibleUnitList = initAvailableUnitList();
    if (m_avalaibleUnitList->get_Count() == 0)
        return nullptr;
    // Counted up before the test, so that the refilled list is measured against the threshold of
    // the round about to begin.
    ++m_iterationCnt;
    // Even the fastest living unit falls short, so the turn ends. The new turn sets the count back
    // to 0 and takes a new lowest dexterity.
    if (m_highestDex < m_iterationCnt * m_minDexForOneTurn)
        return generateNextUnitNewTurn();
    return takeFirstAvailable();
}

void BattleControl::resetSkillCastedList()
{
    if (m_skillsCastedWithinOneTurn)
        m_skillsCastedWithinOneTurn->Clear();
}

void BattleControl::addSkillToSkillCastedList(int32_t skillID)
{
    if (!m_skillsCastedWithinOneTurn)
        m_skillsCastedWithinOneTurn = objrt::New<SkillIds>();
    // Each id is kept once, in the order of first use.
    if (!m_skillsCastedWithinOneTurn->Contains(skillID))
        m_skillsCastedWithinOneTurn->Add(skillID);
}

void BattleControl::addSkillToSkillCastedList(Ref<SkillIds> skillIDList)
{
    // The list is created even when the argument is null, so it exists after any call. Adding 7,
    // 9, 9 to a list of 5, 7 gives 5, 7, 9.
    if (!m_skillsCastedWithinOneTurn)
        m_skillsCastedWithinOneTurn = objrt::New<SkillIds>();
    if (!skillIDList)
        return;
    for (int32_t id : *skillIDList)
        if (!m_skillsCastedWithinOneTurn->Contains(id))
            m_skillsCastedWithinOneTurn->Add(id);
}

Coro BattleControl::removeStatusOverTimeFlow(UNIT_SIDE unitSide)
{
    // All units of the side are handled in one step, before the single yield.
    for (Ref<GameObject> unit : *m_unitHandler->getUnitList(unitSide))
        unit->GetComponent<BattleUnitData>()->removeTurnBaseStatus();
    co_yield nullptr;
}

Coro BattleControl::waitForComboEffectFlow()
{
    // The field is read again at each step, so a combo task put in its place during the wait is
    // waited for as well. Without a task the flow ends at once.
    while (m_comboEffectTask && m_comboEffectTask->get_Running())
        co_yield nullptr;
}

// The side argument is unnamed and has no effect: only player units gain, and knocked-out ones are
// left out.
Coro BattleControl::hpMpGainOnBattleEndFlow(UNIT_SIDE)
{
    Ref<UlviBase::ParallelTasks> group = objrt::New<UlviBase::ParallelTasks>(UlviBase::Task::Host(this));
    for (Ref<GameObject> unit : *m_unitHandler->getUnitList(UNIT_SIDE::PLAYER))
    {
        Ref<BattleUnitControl> control = unit->GetComponent<BattleUnitControl>();
        if (control->isKO())
            continue;
        if (Ref<UlviBase::Task> hp = control->generateHpGainOnBattleEndTask())
            group->addTask(hp);
        if (Ref<UlviBase::Task> mp = control->generateMpGainOnBattleEndTask())
            group->addTask(mp);
    }
    // A null gain task was not added, so the group can be empty. It is then neither started nor
    // waited for. Otherwise all gains run side by side and the flow ends when the group is done.
    if (group->get_taskCnt() > 0)
    {
        group->Start();
        co_yield group->get_UntilDone();
    }
}

Coro BattleControl::timeCheckFlow()
{
    m_timeElapse = 0;
    // The loop has no end of its own, so whoever starts the flow must stop it. Each start counts
    // from 0 again.
    for (;;)
    {
        m_timeElapse += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
}

// Finishes without yielding. A null argument matches no unit, so both sides are paused completely.
Coro BattleControl::pauseExcept(Ref<GameObject> exceptioinUnit)
{
    for (Ref<GameObject> unit : *m_unitHandler->get_playerUnitsList())
        if (unit != exceptioinUnit)
            unit->GetComponent<BattleUnitControl>()->pause();
    for (Ref<GameObject> unit : *m_unitHandler->get_opponentUnitsList())
        if (unit != exceptioinUnit)
            unit->GetComponent<BattleUnitControl>()->pause();
    co_return;
}

Coro BattleControl::unPauseAll()
{
    // Every unit is resumed, including the one that pauseExcept had spared.
    for (Ref<GameObject> unit : *m_unitHandler->get_playerUnitsList())
        unit->GetComponent<BattleUnitControl>()->unPause();
    for (Ref<GameObject> unit : *m_unitHandler->get_opponentUnitsList())
        unit->GetComponent<BattleUnitControl>()->unPause();
    co_return;
}

Vector3 BattleControl::calculateAOEActionPos(Ref<Units> targetList)
{
    // No target: the zero vector rather than a division by zero.
    const int32_t count = targetList ? targetList->get_Count() : 0;
    Vector3 sum = Vector3::get_zero();
    if (count == 0)
        return sum;
    for (int32_t i = 0; i < count; ++i)
        sum = sum + targetList->get_Item(i)->get_transform()->get_localPosition();
    // The mean of the local positions: targets at (0, 0, 0) and (4, 0, 2) give (2, 0, 1). It is a
    // local position too, so it fits targets under a common parent.
    return sum / static_cast<float>(count);
}

void BattleControl::updateHP(Ref<GameObject> attacker, Ref<GameObject> target, Ref<DamageInfo> damageInfo)
{
    // The lone attacker is wrapped in a list because the killer of a unit is stored as a list.
    Ref<Units> attackers = objrt::New<Units>();
    attackers->Add(attacker);
    updateHP(attackers, target, damageInfo);
}

void BattleControl::updateHP(Ref<Units> attackerList, Ref<GameObject> target, Ref<DamageInfo> damageInfo)
{
    updateHP(attackerList, target, damageInfo->m_damageSuffered);
}

// No battle flow calls these: they keep the damage rules of the battle statistics.
void BattleControl::updateHP(Ref<Units> attackerList, Ref<GameObject> target, int32_t damage)
{
    Ref<PlayerStatisticData> statistics = GetComponent<PlayerStatisticData>();
    Ref<BattleUnitData> data = target->GetComponent<BattleUnitData>();
    // Damage to any unit that is not an opponent is booked as damage taken.
    const bool enemy = data->get_unitSide() == UNIT_SIDE::OPPONENT;
    if (enemy)
        statistics->addDamageMade(damage);
    else
        statistics->addDamageTaken(damage);
    // The HP test comes first, so a unit already at 0 is not damaged or counted as defeated again.
    if (data->get_HP() >= 1 && target->GetComponent<BattleUnitControl>()->updateUnitHPWithDamage(damage))
    {
        data->set_myKillerList(attackerList);
        if (enemy)
        {
            statistics->addOverKillDamageMade(damage - data->get_HP());
            statistics->addDefeatedUnit(target);
        }
        return;
    }
    // A hit on an enemy already at 0 HP is overkill in full: 30 damage adds 30 to the damage made
    // and 30 to the overkill.
    if (data->get_HP() <= 0 && enemy)
        statistics->addOverKillDamageMade(damage);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleControl, "", "BattleControl")
{
    using T = game::BattleControl;
    using objrt::Ref;
    using GO = Ref<VantaEngine::GameObject>;
    c.Field("m_turn", &T::m_turn, Private);
    c.Field("m_isBattleTimeout", &T::m_isBattleTimeout, Private);
    c.Field("m_timeElapse", &T::m_timeElapse, Private);
    c.Field("m_stageHandler", &T::m_stageHandler, Family);
    c.Field("m_unitHandler", &T::m_unitHandler, Family);
    c.Field("m_battleTask", &T::m_battleTask, Family);
    c.Field("m_comboEffectTask", &T::m_comboEffectTask, Family);
    c.Field("m_skillsCastedWithinOneTurn", &T::m_skillsCastedWithinOneTurn, Private);
    c.Field("m_comboCastedCount", &T::m_comboCastedCount, Private);
    c.Field("m_iterationCnt", &T::m_iterationCnt, Private);
    c.Field("m_minDexForOneTurn", &T::m_minDexForOneTurn, Private);
    c.Field("m_avalaibleUnitList", &T::m_avalaibleUnitList, Private);
    c.Field("m_availableStates", &T::m_availableStates, Private);
    c.Field("m_highestDex", &T::m_highestDex, Private);
    c.Field("m_lowestDex", &T::m_lowestDex, Private);
    c.Field("m_unitsSeen", &T::m_unitsSeen, Private);
    c.Field("m_statesSeen", &T::m_statesSeen, Private);
    c.Ctor(&T::ctor);
    c.Method("init", &T::init, Public | Virtual);
    c.Method("pause", &T::pause, Public | Virtual);
    c.Method("unPause", &T::unPause, Public | Virtual);
    c.Method("setSpeed", &T::setSpeed, Public | Virtual);
    c.Method("onPlayerKO", &T::onPlayerKO, Public | Virtual);
    c.Method("onPassiveSkillTriggered", &T::onPassiveSkillTriggered, Public | Virtual);
    c.Method("onEpicDeathTriggered", &T::onEpicDeathTriggered, Public | Virtual);
    c.Method("onPlayerAvatarClicked", &T::onPlayerAvatarClicked, Public | Virtual);
    c.Method("onTryHeroicRush", &T::onTryHeroicRush, Public | Virtual);
    c.Method("onPlayerEndTurn", &T::onPlayerEndTurn, Public | Virtual);
    c.Method("onAutoAttackButtonClicked", &T::onAutoAttackButtonClicked, Public | Virtual);
    c.Method("onProceedButtonClicked", &T::onProceedButtonClicked, Public | Virtual);
    c.Method("onOpponentClicked", &T::onOpponentClicked, Public | Virtual);
    c.Method("setBattleSpeed", &T::setBattleSpeed, Public | Virtual);
    c.Method("onContinue", &T::onContinue, Public | Virtual);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    // A null setter makes the property read-only for code that goes through the registration.
    c.Property("turn", &T::get_turn, nullptr, Public);
    c.Property("timeElapse", &T::get_timeElapse, nullptr, Public);
    c.Property("isBattleTimeout", &T::get_isBattleTimeout, &T::set_isBattleTimeout, Public);
    c.Property("battleTask", &T::get_battleTask, &T::set_battleTask, Public);
    c.Property("skillsCastedWithinOneTurn", &T::get_skillsCastedWithinOneTurn, nullptr, Public);
    c.Property("comboCastedCount", &T::get_comboCastedCount, &T::set_comboCastedCount, Public);
    c.Property("currentStateTask", &T::get_currentStateTask, nullptr, Public);
    c.Method("GetTotalWave", &T::GetTotalWave, Public);
    c.Method("GetCurrentWave", &T::GetCurrentWave, Public);
    c.Method("resetGenerateNextUnit", &T::resetGenerateNextUnit, Public);
    c.Method("generateNextUnit", &T::generateNextUnit, Public);
    c.Method("resetSkillCastedList", &T::resetSkillCastedList, Public);
    // The signature in angle brackets selects the overload, as the bare name would be ambiguous.
    // The updateHP entries below need it for the same reason.
    c.Method<void(int32_t)>("addSkillToSkillCastedList", &T::addSkillToSkillCastedList, Public);
    c.Method<void(Ref<T::SkillIds>)>("addSkillToSkillCastedList", &T::addSkillToSkillCastedList, Public);
    c.Method("removeStatusOverTimeFlow", &T::removeStatusOverTimeFlow, Public);
    c.Method("waitForComboEffectFlow", &T::waitForComboEffectFlow, Public);
    c.Method("hpMpGainOnBattleEndFlow", &T::hpMpGainOnBattleEndFlow, Public);
    c.Method("timeCheckFlow", &T::timeCheckFlow, Public);
    c.Method("pauseExcept", &T::pauseExcept, Public);
    c.Method("unPauseAll", &T::unPauseAll, Public);
    c.Method("calculateAOEActionPos", &T::calculateAOEActionPos, Public);
    c.Method<void(GO, GO, Ref<game::DamageInfo>)>("updateHP", &T::updateHP, Public);
    c.Method<void(Ref<T::Units>, GO, Ref<game::DamageInfo>)>("updateHP", &T::updateHP, Public);
    c.Method<void(Ref<T::Units>, GO, int32_t)>("updateHP", &T::updateHP, Public);
    // The steps of the turn order are registered as Family, while generateNextUnit is the public
    // way in.
    c.Method("initAvailableUnitList", &T::initAvailableUnitList, Family);
    c.Method("sortAvailableUnitList", &T::sortAvailableUnitList, Family);
    c.Method("generateNextUnitNewTurn", &T::generateNextUnitNewTurn, Family);
    c.Method("generateNextUnitWithinIteration", &T::generateNextUnitWithinIteration, Family);
    c.Method("generateNextUnitNewIteration", &T::generateNextUnitNewIteration, Family);
}
