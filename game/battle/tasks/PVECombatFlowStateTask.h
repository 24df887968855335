#pragma once
// The flow state that fights one wave of a quest battle: it prepares the wave,
// then runs one action at a time (the queue of player-ordered actions first,
// else the next unit of the dexterity order) until a side is wiped out, and ends
// in the retry menu, the next stage or the victory. It also keeps the player's
// combo selection. Pause and speed reach every unit that still exists.
#include "game/battle/tasks/StateTask.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class PVEControl;

class PVECombatFlowStateTask : public StateTask
{
    OBJRT_CLASS(PVECombatFlowStateTask, StateTask)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

    objrt::Ref<PlayerActionTask> m_playerActionTask;
    objrt::Ref<Units> m_comboUnitList;
    objrt::Bool m_proceedToNext;

    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager);

    objrt::Coro onEnterFlow();
    objrt::Coro findNextActionFlow();
    objrt::Coro waitForAllUnitMoveBackFinishFlow();
    objrt::Coro stateCheckFlow();
    objrt::Coro waitForAllUnitFinishFlow();
    objrt::Coro onAllPlayerKOFlow();
    objrt::Coro onAllOpponentKOCheckFlow();
    objrt::Coro goToNextStageFlow();
    // The record an interrupted quest resumes from, kept by the battle data.
    void recordWaveCompleted(objrt::Ref<PVEControl> pve);
    // Waits until every coin on the field has been counted.
    objrt::Coro waitForDropsFlow();
    objrt::Coro celebrationFlow(objrt::Ref<UlviBase::LinkListTask> parent);
    objrt::Coro fullMpFlow();
    objrt::Coro onExitFlow();

    void onPlayerKO(objrt::Ref<VantaEngine::GameObject> playerUnit) override;
    void onPlayerAvatarPushed(objrt::Ref<VantaEngine::GameObject> playerUnit) override;
    void onTryHeroicRush(objrt::Ref<VantaEngine::GameObject> playerUnit) override;
    void onPlayerHeroicRushTriggered(objrt::Ref<VantaEngine::GameObject> playerUnit) override;
    void onAutoButtonClicked() override;
    void onProceedButtonClicked() override { m_proceedToNext = true; }
    void onPassiveSkillTriggered(objrt::Ref<UlviBase::Task> passiveSkillTask) override;
    void onEpicDeathTriggered(objrt::Ref<UlviBase::Task> epicDeathTask) override;
    void removePlayerActionTask(objrt::Ref<UlviBase::Task> task) override;

    // Combo selection.
    bool hasAtLeastTwoSameElement(objrt::Ref<Units> unitList);
    void updateComboInfo();
    void cancelCombo();

    void Pause() override;
    void UnPause() override;
    void setSpeed(float targetSpeed) override;

private:
    // The queue, made on first use.
    objrt::Ref<PlayerActionTask> Queue();
    // The auto-battle handler of the battle manager is on.
    bool IsAuto();
};
}
