/*
 * Keeps the battle's units in two maps, one for a side, keyed by formation index, and answers
 * questions about them from lists built on request. Start makes the maps and the list getters use
 * them without a check, so it has to run first; OnDestroy drops them. Battle-wide work is put
 * together as coroutines wrapped in tasks: parallel groups where units act side by side, series or
 * linked lists where order counts. The last block registers the class with the object runtime.
 */
#include "game/battle/control/BattleUnitHandler.h"

#include "api/VantaObject.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/data/MonsterDefinitions.h"
#include "game/battle/tasks/TaskPool.h"
#include "api/services/Random.h"
#include "game/ui/Extensions.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;

namespace
{
Ref<BattleUnitHandler::Units> ValuesOf(const Ref<BattleUnitHandler::UnitMap>& map)
{
    return map->get_Values();
}

void AddValues(const Ref<BattleUnitHandler::Units>& out, const Ref<BattleUnitHandler::UnitMap>& map)
{
    for (auto entry : *map)
        out->Add(entry.value);
}

// Builds a second list in the same order rather than removing from the first. A unit has to carry
// a BattleUnitControl, as the component is used without a check.
Ref<BattleUnitHandler::Units> Active(const Ref<BattleUnitHandler::Units>& units)
{
    Ref<BattleUnitHandler::Units> out = objrt::New<BattleUnitHandler::Units>();
    for (Ref<GameObject> unit : *units)
        if (unit->GetComponent<BattleUnitControl>()->isActive())
            out->Add(unit);
    return out;
}

Ref<BattleUnitHandler::UnitIds> IdsOf(const Ref<BattleUnitHandler::Units>& units)
{
    Ref<BattleUnitHandler::UnitIds> out = objrt::New<BattleUnitHandler::UnitIds>();
    for (int32_t i = 0; i < units->get_Count(); ++i)
        out->Add(units->get_Item(i)->GetComponent<BattleUnitData>()->get_UnitID());
    return out;
}

// Tolerates gaps: an entry with no unit, or a unit without BattleUnitData, adds nothing. Units
// with 300 and 120 HP plus a null entry give 420; an empty map gives 0.
int32_t TotalHP(const Ref<BattleUnitHandler::UnitMap>& map)
{
    int32_t total = 0;
    for (auto entry : *map)
    {
        Ref<GameObject> unit = entry.value;
        Ref<BattleUnitData> data = unit ? unit->GetComponent<BattleUnitData>() : nullptr;
        if (data)
            total += data->get_HP();
    }
    return total;
}
}

void BattleUnitHandler::Start()
{
    m_playerUnitsMap = objrt::New<UnitMap>();
    m_opponentUnitsMap = objrt::New<UnitMap>();
}

void BattleUnitHandler::OnDestroy()
{
    // The checks cover a handler destroyed before Start made its maps. Clearing comes before the
    // references are dropped because getUnitMap hands out the map itself, and whoever still holds
    // it then sees it empty.
    if (m_playerUnitsMap)
        m_playerUnitsMap->Clear();
    if (m_opponentUnitsMap)
        m_opponentUnitsMap->Clear();
    m_playerUnitsMap = nullptr;
    m_opponentUnitsMap = nullptr;
}

// The base flow builds no units; it yields once and ends, leaving the loading to an override.
Coro BattleUnitHandler::loadPlayerFlow()
{
    co_yield nullptr;
}

Coro BattleUnitHandler::loadOpponentFlow(int32_t)
{
    co_yield nullptr;
}

Ref<BattleUnitHandler::Units> BattleUnitHandler::get_playerUnitsList()
{
    return ValuesOf(m_playerUnitsMap);
}

Ref<BattleUnitHandler::Units> BattleUnitHandler::get_opponentUnitsList()
{
    return ValuesOf(m_opponentUnitsMap);
}

// The summed counts are the starting capacity, so the list need not grow while it is filled. With
// 5 player units and 3 opponents it has room for 8: players take positions 0 to 4, opponents 5 to
// 7.
Ref<BattleUnitHandler::Units> BattleUnitHandler::get_allUnitsList()
{
    Ref<Units> units = objrt::New<Units>(m_playerUnitsMap->get_Count() + m_opponentUnitsMap->get_Count());
    AddValues(units, m_playerUnitsMap);
    AddValues(units, m_opponentUnitsMap);
    return units;
}

Ref<BattleUnitHandler::Units> BattleUnitHandler::get_activePlayerList()
{
    return Active(get_playerUnitsList());
}

Ref<BattleUnitHandler::Units> BattleUnitHandler::get_activeOpponentList()
{
    return Active(get_opponentUnitsList());
}

Ref<BattleUnitHandler::Units> BattleUnitHandler::get_allActiveUnitList()
{
    return Active(get_allUnitsList());
}

Ref<BattleUnitHandler::UnitIds> BattleUnitHandler::get_playerUnitIDList()
{
    return IdsOf(get_playerUnitsList());
}

Ref<BattleUnitHandler::UnitIds> BattleUnitHandler::get_opponentUnitIDList()
{
    return IdsOf(get_opponentUnitsList());
}

// Anything but PLAYER is read as the opponent side. The lists come from the map fields, not from
// getUnitMap, so an override of that method does not change what is returned here.
Ref<BattleUnitHandler::Units> BattleUnitHandler::getUnitList(UNIT_SIDE isOpponent)
{
    return isOpponent == UNIT_SIDE::PLAYER ? get_playerUnitsList() : get_opponentUnitsList();
}

// Callers get the live map, not a copy: removeUnit and clearMapFlow change the handler's state
// through it.
Ref<BattleUnitHandler::UnitMap> BattleUnitHandler::getUnitMap(UNIT_SIDE isOpponent)
{
    return isOpponent == UNIT_SIDE::PLAYER ? m_playerUnitsMap : m_opponentUnitsMap;
}

Ref<GameObject> BattleUnitHandler::getUnitFromFormationIndex(UNIT_SIDE unitSide, int32_t formationIndex)
{
    // Stays null when the slot has no entry, so callers have to expect that.
    Ref<GameObject> unit = nullptr;
    getUnitMap(unitSide)->TryGetValue(formationIndex, unit);
    return unit;
}

// Stops at the first unit still standing. A side with no units counts as fully knocked out,
// because the loop then has nothing to disprove it.
bool BattleUnitHandler::areAllUnitsInKOState(UNIT_SIDE isOpponent)
{
    for (Ref<GameObject> unit : *getUnitList(isOpponent))
        if (!unit->GetComponent<BattleUnitControl>()->isKO())
            return false;
    return true;
}

Ref<GameObject> BattleUnitHandler::getValidReceiver(UNIT_SIDE isOpponent)
{
    Ref<Units> alive = objrt::New<Units>();
    for (Ref<GameObject> unit : *getUnitList(isOpponent))
        if (!unit->GetComponent<BattleUnitControl>()->isKO())
            alive->Add(unit);
    if (alive->get_Count() == 0)
        return nullptr;
    // The draw relies on Range leaving out its upper bound: with 3 units alive the index has to be
    // 0, 1 or 2.
    return alive->get_Item(VantaEngine::Random::Range(0, alive->get_Count()));
}

int32_t BattleUnitHandler::GetTotalPlayerHP()
{
    return TotalHP(m_playerUnitsMap);
}

int32_t BattleUnitHandler::GetTotalEnemyHP()
{
    return TotalHP(m_opponentUnitsMap);
}

// Walks a separate list instead of the maps, so a status effect that takes a unit out of its map
// does not disturb the loop.
void BattleUnitHandler::triggerOverTimeEffect(Trigger_Point triggerPoint)
{
    for (Ref<GameObject> unit : *get_allUnitsList())
        unit->GetComponent<BattleUnitData>()->triggerStatusOverTime(triggerPoint, nullptr);
}

Coro BattleUnitHandler::triggerOverTimeEffectFLow(Trigger_Point triggerPoint)
{
    triggerOverTimeEffect(triggerPoint);
    co_yield nullptr;
}

Coro BattleUnitHandler::applyPassiveBuffFlow(UNIT_SIDE unitSide)
{
    Ref<UlviBase::ParallelTasks> group = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    for (Ref<GameObject> unit : *getUnitList(unitSide))
    {
        Ref<BattleUnitData> data = unit->GetComponent<BattleUnitData>();
        // Knocked-out units get no buff. A living unit may have none to give; its task is then
        // null and is left out.
        if (data->get_isKOed())
            continue;
        if (Ref<Task> buff = data->generatePassiveBuffTask())
            group->addTask(buff);
    }
    if (group->get_taskCnt() == 0)
        co_return;
    // The group belongs to no parent task, so it is started here; the yield then holds this flow
    // until the buffs are done.
    group->Start();
    co_yield group->get_UntilDone();
}

// The flow is handed the very list it is a step of, so that it can append the group of waits
// behind itself. The task is returned without being started.
Ref<Task> BattleUnitHandler::waitForAllUnitsMoveBackFinishTask()
{
    Ref<UlviBase::LinkListTask> task = objrt::New<UlviBase::LinkListTask>(Task::Host(this));
    task->addTask(Task::Enumerator(waitForUnitFinishMoveBackFlow(task)));
    return task;
}

Ref<Task> BattleUnitHandler::waitForAllUnitsFinishedTask()
{
    Ref<UlviBase::LinkListTask> task = objrt::New<UlviBase::LinkListTask>(Task::Host(this));
    task->addTask(Task::Enumerator(waitForUnitFinishFlow(task)));
    return task;
}

Coro BattleUnitHandler::waitForUnitFinishMoveBackFlow(Ref<UlviBase::LinkListTask> task)
{
    Ref<UlviBase::ParallelTasks> group = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    for (Ref<GameObject> unit : *get_allUnitsList())
        group->addTask(Task::Enumerator(unit->GetComponent<BattleUnitControl>()->waitForMoveBackFinishFlow()));
    // Appending to the list that runs this flow gives the list a further step, so it is not done
    // before the units' waits are.
    task->addTask(Ref<Task>(group));
    co_yield nullptr;
}

Coro BattleUnitHandler::waitForUnitFinishFlow(Ref<UlviBase::LinkListTask> task)
{
    Ref<UlviBase::ParallelTasks> group = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    for (Ref<GameObject> unit : *get_allUnitsList())
        group->addTask(Task::Enumerator(unit->GetComponent<BattleUnitControl>()->waitForUnitFinishFlow()));
    task->addTask(Ref<Task>(group));
    co_yield nullptr;
}

void BattleUnitHandler::removeUnit(Ref<GameObject> unit)
{
    Ref<BattleUnitData> data = unit->GetComponent<BattleUnitData>();
    // The unit leaves the map at once, so lists, HP totals and KO checks stop counting it while
    // its object lives on until destroyUnitFlow is through. The entry is found by the unit's own
    // side and formation index, which must still match the slot it was stored under.
    getUnitMap(data->get_unitSide())->Remove(data->get_formationIndex());
    VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this),
                                                    Task::Enumerator(destroyUnitFlow(unit)));
}

// Waits for the unit's TaskPool first, so tasks still working on the object do not lose it
// halfway.
Coro BattleUnitHandler::destroyUnitFlow(Ref<GameObject> unit)
{
    co_yield unit->GetComponent<TaskPool>()->untilDone();
    VantaEngine::Object::Destroy(unit);
}

// The counterpart of destroyUnitFlow for removeAllUnitTask: it leaves the map alone, as
// clearMapFlow empties it in one go afterwards.
Coro BattleUnitHandler::removeUnitFlow(Ref<GameObject> unit)
{
    co_yield unit->GetComponent<TaskPool>()->untilDone();
    VantaEngine::Object::Destroy(unit);
    co_yield nullptr;
}

Coro BattleUnitHandler::clearMapFlow(UNIT_SIDE unitSide)
{
    getUnitMap(unitSide)->Clear();
    co_yield nullptr;
}

// The units are taken when the task is built, but the map is emptied in the last step, after the
// destroy flows. An empty side adds no group, yet the clearing step still runs.
Ref<Task> BattleUnitHandler::removeAllUnitTask(UNIT_SIDE unitSide)
{
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
    Ref<UlviBase::ParallelTasks> group = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    for (Ref<GameObject> unit : *getUnitList(unitSide))
        group->addTask(Task::Enumerator(removeUnitFlow(unit)));
    if (group->get_taskCnt() > 0)
        series->addTask(Ref<Task>(group));
    series->addTask(Task::Enumerator(clearMapFlow(unitSide)));
    return series;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleUnitHandler, "", "BattleUnitHandler")
{
    using T = game::BattleUnitHandler;
    using objrt::Ref;
    using GO = Ref<VantaEngine::GameObject>;
    using UD = Ref<game::UnitData>;
    c.Field("m_playerUnitsMap", &T::m_playerUnitsMap, Family);
    c.Field("m_opponentUnitsMap", &T::m_opponentUnitsMap, Family);
    c.Ctor(&T::ctor);
    // initPlayer and initOpponent are overloaded, so the signature in angle brackets tells the
    // compiler which version is meant.
    c.Method<GO(UD)>("initPlayer", &T::initPlayer, Public | Virtual);
    c.Method<GO(UD, int32_t)>("initPlayer", &T::initPlayer, Public | Virtual);
    c.Method<GO(UD, bool)>("initOpponent", &T::initOpponent, Public | Virtual);
    c.Method<GO(UD, int32_t, bool)>("initOpponent", &T::initOpponent, Public | Virtual);
    c.Method<GO(Ref<game::MobData>, int32_t)>("initOpponent", &T::initOpponent, Public | Virtual);
    c.Method("loadPlayerFlow", &T::loadPlayerFlow, Public | Virtual);
    c.Method("loadOpponentFlow", &T::loadOpponentFlow, Public | Virtual);
    c.Method("Start", &T::Start, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    // The null argument stands where a setter would go, leaving these properties read-only.
    c.Property("playerUnitsMap", &T::get_playerUnitsMap, nullptr, Public);
    c.Property("opponentUnitsMap", &T::get_opponentUnitsMap, nullptr, Public);
    c.Property("playerUnitsList", &T::get_playerUnitsList, nullptr, Public);
    c.Property("opponentUnitsList", &T::get_opponentUnitsList, nullptr, Public);
    c.Property("allUnitsList", &T::get_allUnitsList, nullptr, Public);
    c.Property("activePlayerList", &T::get_activePlayerList, nullptr, Public);
    c.Property("activeOpponentList", &T::get_activeOpponentList, nullptr, Public);
    c.Property("allActiveUnitList", &T::get_allActiveUnitList, nullptr, Public);
    c.Property("playerUnitIDList", &T::get_playerUnitIDList, nullptr, Public);
    c.Property("opponentUnitIDList", &T::get_opponentUnitIDList, nullptr, Public);
    c.Method("getUnitList", &T::getUnitList, Public);
    c.Method("getUnitMap", &T::getUnitMap, Public | Virtual);
    c.Method("getUnitFromFormationIndex", &T::getUnitFromFormationIndex, Public);
    c.Method("areAllUnitsInKOState", &T::areAllUnitsInKOState, Public);
    c.Method("getValidReceiver", &T::getValidReceiver, Public);
    c.Method("GetTotalPlayerHP", &T::GetTotalPlayerHP, Public);
    c.Method("GetTotalEnemyHP", &T::GetTotalEnemyHP, Public);
    c.Method("triggerOverTimeEffect", &T::triggerOverTimeEffect, Public);
    c.Method("triggerOverTimeEffectFLow", &T::triggerOverTimeEffectFLow, Public);
    c.Method("applyPassiveBuffFlow", &T::applyPassiveBuffFlow, Public);
    c.Method("waitForAllUnitsMoveBackFinishTask", &T::waitForAllUnitsMoveBackFinishTask, Public);
    c.Method("waitForAllUnitsFinishedTask", &T::waitForAllUnitsFinishedTask, Public);
    c.Method("removeUnit", &T::removeUnit, Public);
    c.Method("removeAllUnitTask", &T::removeAllUnitTask, Public);
    c.Method("getTarget", &T::getTarget, Public | Virtual);
    c.Method("getTauntingTarget", &T::getTauntingTarget, Public | Virtual);
    c.Method("getRandomTarget", &T::getRandomTarget, Public | Virtual);
    c.Method("getFrontTarget", &T::getFrontTarget, Public);
    c.Method("getMiddleTarget", &T::getMiddleTarget, Public);
    c.Method("getBackTarget", &T::getBackTarget, Public);
    c.Method("getCounterElementTargetList", &T::getCounterElementTargetList, Public);
    c.Method("getRowTargetList", &T::getRowTargetList, Public);
    c.Method("waitForUnitFinishMoveBackFlow", &T::waitForUnitFinishMoveBackFlow, Family);
    c.Method("waitForUnitFinishFlow", &T::waitForUnitFinishFlow, Family);
    c.Method("destroyUnitFlow", &T::destroyUnitFlow, Private);
    c.Method("removeUnitFlow", &T::removeUnitFlow, Private);
    c.Method("clearMapFlow", &T::clearMapFlow, Private);
}
