#pragma once
// The training battle: one unit (the trainee) against a squad of six copies of the
// scene's base data, both at the arena's start positions; after the walk in each
// request of the training menu appends one action of the trainee to the battle list,
// which plays them one after another. No battle state runs: no waves, no enemy
// actions, no result.
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/BattleUnitHandler.h"

namespace VantaEngine
{
class AudioClip;
}

namespace game
{
class MPlayerBaseDataContainer;

class TrainningControl : public BattleControl
{
    OBJRT_CLASS(TrainningControl, BattleControl)

public:
    objrt::Ref<VantaEngine::AudioClip> m_bgmClip;
    objrt::Ref<VantaEngine::GameObject> m_playerUnit;

    void ctor() { BattleControl::ctor(); }
    // Starts the game's services every time, then registers the manager object.
    void Awake();
    void init() override;
    objrt::Coro loadingFlow();
    objrt::Coro initUnitsFlow();
    void addTaskAttackTask();
    void addPassiveSkill1Task() { addPassiveSkillTask(0); }
    void addPassiveSkill2Task() { addPassiveSkillTask(1); }
    void addHeroicRushTask();
    void addCoinDropTask();
    void addRecoverJumpNumberTask();
    void addCriticalTask() {}
    objrt::Ref<VantaEngine::GameObject> get_playerUnit() { return m_playerUnit; }

private:
    void addPassiveSkillTask(int32_t index);
    void Queue(objrt::Ref<UlviBase::Task> task);
};

class TrainningUnitHandler : public BattleUnitHandler
{
    OBJRT_CLASS(TrainningUnitHandler, BattleUnitHandler)

public:
    int32_t m_playerFormationID;
    int32_t m_playerID;
    objrt::Ref<MPlayerBaseDataContainer> m_opponentDataContainer;
    objrt::Bool m_flipSide;

    void ctor() { BattleUnitHandler::ctor(); }
    // The trainee: the first unit of its side.
    objrt::Ref<VantaEngine::GameObject> get_playerUnit();
    objrt::Ref<VantaEngine::GameObject> initPlayer(objrt::Ref<UnitData> unitData) override;
    objrt::Ref<VantaEngine::GameObject> initOpponent(objrt::Ref<UnitData> unitData, bool addToUnitList) override;
    objrt::Coro loadPlayerFlow() override;
    objrt::Coro loadOpponentFlow(int32_t stageIndex) override;

private:
    // The trainee or the squad, whichever the side gets; false when the trainee's
    // record is missing.
    bool BuildSide(bool playerSide);
};
}
