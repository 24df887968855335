#pragma once
// The gem converter introduction: on the home screen the merchant's introduction
// (after the converter trigger's closing story when resumed), then the arrow at the
// status bar's gold converter button, whose tap opens the conversion popup and ends
// the lesson. Its end completes the checkpoint, which saves the trigger point.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class GemConverterSeqState : public TutorialSeqState
{
    OBJRT_CLASS(GemConverterSeqState, TutorialSeqState)

public:
    objrt::Ref<UlviAction> m_onActionFin;
    objrt::Ref<UlviAction> m_onMainSceneLoaded;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void onActionFin(Args args) override;

    void OnMainSceneLoadFinished(Args args);
    void ExplainGemConverterBattleRewardIntro();
    void ExplainGemConverterIntro();
    void IndicateGemConverterButton();
    void CleanUpPreviousAction();

private:
    void EnsureHandlers();
};
}
