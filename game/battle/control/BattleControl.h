#pragma once
// The battle's controller on the battle manager object: the chain of flow states,
// the action order by dexterity in turns and iterations, the battle-wide counters
// the unit AI reads, pause and speed of the battle's tasks, the battle-wide flows
// the states run, and the HUD's input events (nothing here; the quest and arena
// controllers pass them to the running state).
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "game/battle/data/BattleUnitData.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class StageHandler;
class BattleUnitHandler;
class StateTask;
class DamageInfo;

class BattleControl : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleControl, VantaEngine::RiziBehaviour)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using SkillIds = System::Collections::Generic::List<int32_t>;

    int32_t m_turn;
    objrt::Bool m_isBattleTimeout;
    float m_timeElapse;
    objrt::Ref<StageHandler> m_stageHandler;
    objrt::Ref<BattleUnitHandler> m_unitHandler;
    objrt::Ref<UlviBase::LinkListTask> m_battleTask;
    objrt::Ref<UlviBase::Task> m_comboEffectTask;
    // The ids of the skills cast since the last reset, and the combos cast in the
    // battle: what the units' AI rules look at.
    objrt::Ref<SkillIds> m_skillsCastedWithinOneTurn;
    int32_t m_comboCastedCount;
    // The action order: the iteration within the turn, the lowest dexterity at the
    // turn's start, and the units still to act in the iteration (none: a new turn).
    int32_t m_iterationCnt;
    int32_t m_minDexForOneTurn;
    objrt::Ref<Units> m_avalaibleUnitList;
    // The battle states of those units, in the same order (read once per rebuild).
    using UnitStates = System::Collections::Generic::List<objrt::Ref<BattleUnitData>>;
    objrt::Ref<UnitStates> m_availableStates;
    // The highest and lowest dexterity of those units at their last sort.
    int32_t m_highestDex;
    int32_t m_lowestDex;
    // All units at the last rebuild, and their battle states.
    objrt::Ref<Units> m_unitsSeen;
    objrt::Ref<UnitStates> m_statesSeen;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }

    // Starts the game services when none run, then registers the manager object
    // with the battle service.
    void Awake();
    void Start() { init(); }
    void Update() {}

    virtual void init() {}
    // Pause, resume and speed of the manager's task pool and the battle list.
    virtual void pause();
    virtual void unPause();
    virtual void setSpeed(float speed);
    virtual void onPlayerKO(objrt::Ref<VantaEngine::GameObject>) {}
    virtual void onPassiveSkillTriggered(objrt::Ref<UlviBase::Task>) {}
    virtual void onEpicDeathTriggered(objrt::Ref<UlviBase::Task>) {}
    virtual void onPlayerAvatarClicked(int32_t) {}
    virtual void onTryHeroicRush(int32_t) {}
    virtual void onPlayerEndTurn() {}
    virtual void onAutoAttackButtonClicked() {}
    virtual void onProceedButtonClicked() {}
    virtual void onOpponentClicked(objrt::Ref<VantaEngine::GameObject>) {}
    // The engine's time scale.
    virtual void setBattleSpeed(int32_t speed);
    // After the player continues a lost quest: the player units come back, and a
    // new combat state runs on the battle list.
    virtual void onContinue();

    int32_t get_turn() { return m_turn; }
    float get_timeElapse() { return m_timeElapse; }
    bool get_isBattleTimeout() { return m_isBattleTimeout; }
    void set_isBattleTimeout(bool value) { m_isBattleTimeout = value; }
    objrt::Ref<UlviBase::LinkListTask> get_battleTask() { return m_battleTask; }
    void set_battleTask(objrt::Ref<UlviBase::LinkListTask> value) { m_battleTask = value; }
    // Made on first use, so that the AI rules always find a list.
    objrt::Ref<SkillIds> get_skillsCastedWithinOneTurn()
    {
        if (!m_skillsCastedWithinOneTurn)
            m_skillsCastedWithinOneTurn = objrt::New<SkillIds>();
        return m_skillsCastedWithinOneTurn;
    }
    int32_t get_comboCastedCount() { return m_comboCastedCount; }
    void set_comboCastedCount(int32_t value) { m_comboCastedCount = value; }
    objrt::Ref<StageHandler> get_stageHandler() { return m_stageHandler; }
    objrt::Ref<BattleUnitHandler> get_unitHandler() { return m_unitHandler; }

    // Waves: the number of stages, and the 1-based wave now fought (at most the total).
    int32_t GetTotalWave();
    int32_t GetCurrentWave();
    // The state that runs on the battle list, or none between states.
    objrt::Ref<StateTask> get_currentStateTask();

    // The action order.
    void resetGenerateNextUnit()
    {
        m_avalaibleUnitList = nullptr;
        m_availableStates = nullptr;
    }
    objrt::Ref<VantaEngine::GameObject> generateNextUnit();

    // The skills cast since the last reset, each once.
    void resetSkillCastedList();
    void addSkillToSkillCastedList(int32_t skillID);
    void addSkillToSkillCastedList(objrt::Ref<SkillIds> skillIDList);

    // Battle-wide flows the states run.
    objrt::Coro removeStatusOverTimeFlow(UNIT_SIDE unitSide);
    objrt::Coro waitForComboEffectFlow();
    objrt::Coro hpMpGainOnBattleEndFlow(UNIT_SIDE unitSide);
    objrt::Coro timeCheckFlow();
    objrt::Coro pauseExcept(objrt::Ref<VantaEngine::GameObject> exceptioinUnit);
    objrt::Coro unPauseAll();

    // The mean of the targets' local positions; the zero vector for no target.
    VantaEngine::Vector3 calculateAOEActionPos(objrt::Ref<Units> targetList);
    // Damage to a unit with the battle statistics of it.
    void updateHP(objrt::Ref<VantaEngine::GameObject> attacker, objrt::Ref<VantaEngine::GameObject> target,
                  objrt::Ref<DamageInfo> damageInfo);
    void updateHP(objrt::Ref<Units> attackerList, objrt::Ref<VantaEngine::GameObject> target,
                  objrt::Ref<DamageInfo> damageInfo);
    void updateHP(objrt::Ref<Units> attackerList, objrt::Ref<VantaEngine::GameObject> target, int32_t damage);

    // Steps of the operations above.
    objrt::Ref<Units> initAvailableUnitList();
    void sortAvailableUnitList();
    objrt::Ref<VantaEngine::GameObject> generateNextUnitNewTurn();
    objrt::Ref<VantaEngine::GameObject> generateNextUnitWithinIteration();
    objrt::Ref<VantaEngine::GameObject> generateNextUnitNewIteration();
    objrt::Ref<VantaEngine::GameObject> takeFirstAvailable();
};
}
