#pragma once
// The vortex event lesson: on the home screen the arrow at the vortex button (after
// a trigger story unless the battle reward ran just before), the vortex scene loaded
// by the lesson itself, and its introduction story. Its end completes the
// checkpoint, which saves the trigger point.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class VortexSeqState : public TutorialSeqState
{
    OBJRT_CLASS(VortexSeqState, TutorialSeqState)

public:
    objrt::Ref<UlviAction> m_onActionFin;
    objrt::Ref<UlviAction> m_onMainSceneLoaded;
    objrt::Ref<UlviAction> m_onVortexSceneLoaded;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void onActionFin(Args args) override;

    void ExplainVortexBattleReward();
    void IndicateVortexButton();
    void ExplainVortexIntro();
    void OnMainSceneLoadFinished(Args args);
    void OnVortexSceneLoadFinished(Args args);
    void CleanUpPreviousAction();

private:
    void EnsureHandlers();
};
}
