#pragma once
// The first premium summon on the summoning screen: a dialogue, the tutorial's gem
// grant from the server, the arrow at the premium free button, at the summon popup's
// summon button and after the animation at the result's OK button. Its end
// completes the checkpoint.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class GachaSceneSeqState : public TutorialSeqState
{
    OBJRT_CLASS(GachaSceneSeqState, TutorialSeqState)

public:
    objrt::Bool isUnitClaimed;
    objrt::Ref<UlviAction> m_onActionFin;
    objrt::Ref<UlviAction> m_onScreenLoaded;
    objrt::Ref<UlviAction> m_onClaimSuccess;
    objrt::Ref<UlviAction> m_onClaimFail;
    objrt::Ref<UlviAction> m_onFinishGacha;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void onActionFin(Args args) override;
    void OnGachaScreenLoaded(Args args);
    void OnGemClaimSuccess(Args args);
    void OnGemClaimFail(Args args);
    void OnFinishGacha(Args args);
    void ExplainPremiumGachaIntro();
    void ClaimGemData();
    void DoIndicatePremiumButton();
    void DoIndicateSummonFreeButton();
    void DoIndicateWaitForGacha();
    void DoIndicateNextButton();
    void CleanUpPreviousAction();

private:
    void EnsureHandlers();
};
}
