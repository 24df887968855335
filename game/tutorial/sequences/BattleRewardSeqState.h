#pragma once
// The battle-reward steps after a tutorial-zone or feature battle: touch stays off
// until the reward animation has played, then the checkpoint's closing story line,
// the arrow at the home or next-level button, and on its tap the checkpoint's next
// sequence (or its completion). The owning checkpoint is read at each decision.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class BattleRewardSeqState : public TutorialSeqState
{
    OBJRT_CLASS(BattleRewardSeqState, TutorialSeqState)

public:
    objrt::Ref<UlviAction> m_onActionFin;
    objrt::Ref<UlviAction> m_onRewardAnimationEnd;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void onActionFin(Args args) override;
    // The reward scene's animation has finished playing.
    void DoEnterBattleReward(Args args);

    // The closing story line of the checkpoint with that id (the arena and vortex
    // rows follow the tutorial's stage, as the service reports it).
    static const char* ClosingStoryText(int32_t checkpoint);

private:
    void EnsureHandlers();
    void StartBattleRewardStoryTelling();
    void ExplainOldharth_Complete();
    void DoIndicateHomeButton();
    void DoIndicateNextLevelButton();
    void IndicateRewardButton(bool home);
    void CleanUpPreviousAction();
    void ChangeToOldharthState();
    int32_t CurrentCheckpoint();
};
}
