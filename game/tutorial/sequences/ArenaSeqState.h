#pragma once
// The arena introduction: on the home screen the arrow at the arena button (after
// the arena trigger's closing story when resumed), the arena scene opened by the
// lesson itself and the arena master's introduction. Its end completes the
// checkpoint, which saves the trigger point.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class ArenaSeqState : public TutorialSeqState
{
    OBJRT_CLASS(ArenaSeqState, TutorialSeqState)

public:
    objrt::Ref<UlviAction> m_onActionFin;
    objrt::Ref<UlviAction> m_onMainSceneLoaded;
    objrt::Ref<UlviAction> m_onArenaSceneLoaded;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void onActionFin(Args args) override;

    void OnMainSceneLoadFinished(Args args);
    void OnArenaSceneLoadFinished(Args args);
    void ExplainBattleRewardArenaIntro();
    void IndicateArenaButton();
    void ExplainArenaIntro();
    void CleanUpPreviousAction();

private:
    void EnsureHandlers();
};
}
