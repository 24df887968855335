#pragma once
// The test-data battles: a quest or arena battle whose squads come from the data
// components of the battle-manager object and whose master data and player are read
// from disk; after the loading they run the real battle's states. Their unit
// handlers take each unit's prefab from its development asset (its asset id).
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/PVEControl.h"
#include "game/battle/control/PVPControl.h"
#include "game/battle/control/StageHandler.h"

namespace game
{
class PVETestControl : public PVEControl
{
    OBJRT_CLASS(PVETestControl, PVEControl)

public:
    void ctor() { PVEControl::ctor(); }
    // Never resumes: the local start, the test data's loading, then the quest's entering state.
    void init() override;
    objrt::Coro loadingFlow();
};

class PVPTestControl : public PVPControl
{
    OBJRT_CLASS(PVPTestControl, PVPControl)

public:
    void ctor() { PVPControl::ctor(); }
    // The local start, the test data's loading (built now), then the arena's entering state.
    void init() override;
    objrt::Coro loadingFlow();
};

// Prepares no stage data, stage music or boss music.
class PVETestStageHandler : public StageHandler
{
    OBJRT_CLASS(PVETestStageHandler, StageHandler)

public:
    void ctor() { StageHandler::ctor(); }
    void initStageData() override {}
};

class PVETestUnitHandler : public BattleUnitHandler
{
    OBJRT_CLASS(PVETestUnitHandler, BattleUnitHandler)

public:
    void ctor() { BattleUnitHandler::ctor(); }
    objrt::Ref<VantaEngine::GameObject> initPlayer(objrt::Ref<UnitData> unitData) override;
    objrt::Ref<VantaEngine::GameObject> initOpponent(objrt::Ref<UnitData> unitData, bool addToUnitList) override;
    objrt::Coro loadPlayerFlow() override;
    objrt::Coro loadOpponentFlow(int32_t stageIndex) override;
};

class PVPTestUnitHandler : public BattleUnitHandler
{
    OBJRT_CLASS(PVPTestUnitHandler, BattleUnitHandler)

public:
    void ctor() { BattleUnitHandler::ctor(); }
    objrt::Ref<VantaEngine::GameObject> initPlayer(objrt::Ref<UnitData> unitData) override;
    objrt::Ref<VantaEngine::GameObject> initOpponent(objrt::Ref<UnitData> unitData, bool addToUnitList) override;
    objrt::Coro loadPlayerFlow() override;
    objrt::Coro loadOpponentFlow(int32_t stageIndex) override;
};
}
