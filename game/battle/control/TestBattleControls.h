#pragma once
// The movement test battles: six units a side built from one prefab per side walk
// across the terrain, stop point after stop point (TestBattleControl) or once onto the
// arena's marks (TestPvPControl), and end with a log line. No battle flow runs and
// no unit of theirs is ever knocked out.
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class MPlayerBaseDataContainer;
class MMobBaseDataContainer;

// A unit control whose unit never counts as knocked out.
class TestUnitControl : public BattleUnitControl
{
    OBJRT_CLASS(TestUnitControl, BattleUnitControl)

public:
    void ctor() { BattleUnitControl::ctor(); }
    bool isKO() override { return false; }
};

class TestBattleControl : public BattleControl
{
    OBJRT_CLASS(TestBattleControl, BattleControl)

public:
    float m_delayDuration;

    void ctor()
    {
        BattleControl::ctor();
        m_delayDuration = 1.0f;
    }
    void init() override;
    objrt::Coro loadingFlow();
    objrt::Coro mainFlow();
};

class TestPvPControl : public BattleControl
{
    OBJRT_CLASS(TestPvPControl, BattleControl)

public:
    void ctor() { BattleControl::ctor(); }
    void init() override;
    objrt::Coro mainFlow();
};

class TestUnitHandler : public BattleUnitHandler
{
    OBJRT_CLASS(TestUnitHandler, BattleUnitHandler)

public:
    using TaskLists = System::Collections::Generic::List<objrt::Ref<UlviBase::LinkListTask>>;

    objrt::Ref<VantaEngine::GameObject> m_playerPrefab;
    objrt::Ref<VantaEngine::GameObject> m_mobPrefab;
    objrt::Ref<MPlayerBaseDataContainer> m_playerDataContainer;
    objrt::Ref<MMobBaseDataContainer> m_mobDataContainer;
    objrt::Ref<TaskLists> m_playerTerrainTasks;
    objrt::Ref<TaskLists> m_enemyTerrainTasks;

    void ctor();
    objrt::Ref<TaskLists> get_getPlayerTerrainSeriseTasks() { return m_playerTerrainTasks; }
    objrt::Ref<TaskLists> get_getEnemyTerrainSeriseTasks() { return m_enemyTerrainTasks; }
    objrt::Ref<VantaEngine::GameObject> initPlayer(objrt::Ref<UnitData> unitData) override;
    objrt::Ref<VantaEngine::GameObject> initOpponent(objrt::Ref<UnitData> unitData, bool addToUnitList) override;
    objrt::Coro loadPlayerFlow() override;
    objrt::Coro loadOpponentFlow(int32_t stageIndex) override;
};

class TestPVPUnitHandler : public BattleUnitHandler
{
    OBJRT_CLASS(TestPVPUnitHandler, BattleUnitHandler)

public:
    using TaskLists = TestUnitHandler::TaskLists;

    objrt::Ref<VantaEngine::GameObject> m_playerPrefab;
    objrt::Ref<VantaEngine::GameObject> m_mobPrefab;
    objrt::Ref<VantaEngine::GameObject> m_shadowPrefab;
    objrt::Ref<TaskLists> m_playerTerrainTasks;
    objrt::Ref<TaskLists> m_enemyTerrainTasks;

    void ctor();
    objrt::Ref<TaskLists> get_getPlayerTerrainSeriseTasks() { return m_playerTerrainTasks; }
    objrt::Ref<TaskLists> get_getEnemyTerrainSeriseTasks() { return m_enemyTerrainTasks; }
    objrt::Ref<VantaEngine::GameObject> initPlayer(objrt::Ref<UnitData> unitData) override;
    objrt::Ref<VantaEngine::GameObject> initOpponent(objrt::Ref<UnitData> unitData, bool addToUnitList) override;
    objrt::Coro loadPlayerFlow() override;
    objrt::Coro loadOpponentFlow(int32_t stageIndex) override;
};
}
