#pragma once
// The first regular summon on the summoning screen: the arrow points at the honor
// summon of the summon list, at the summon popup's summon button, and after the
// summon animation at the result's OK button; each tap reaches the control beneath.
// Its end completes the checkpoint.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class GachaTypeMenuListHandler;

// Shows an arrow over each item of the summon list whose single summon has the
// gacha data id, registering the handler on the arrow's tap once in all: one tap
// on any of them runs the handler once.
int32_t PointAtGachaItems(const objrt::Ref<GachaTypeMenuListHandler>& list, int32_t gachaDataId, bool premium,
                          const char* instruction, const objrt::Ref<UlviAction>& onTap);

class RegGachaSceneSeqState : public TutorialSeqState
{
    OBJRT_CLASS(RegGachaSceneSeqState, TutorialSeqState)

public:
    objrt::Ref<UlviAction> m_onActionFin;
    objrt::Ref<UlviAction> m_onScreenLoaded;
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
    void OnFinishGacha(Args args);
    void DoIndicateRegularButton();
    void DoIndicateSummonFreeButton();
    void DoIndicateWaitForGacha();
    void DoIndicateNextButton();
    void CleanUpPreviousAction();

private:
    void EnsureHandlers();
};
}
