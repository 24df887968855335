#pragma once
// The starting-character choice after the prologue: enters the home screen and
// completes the set-up checkpoint once that screen has loaded.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class SelectCharacterSeqState : public TutorialSeqState
{
    OBJRT_CLASS(SelectCharacterSeqState, TutorialSeqState)

public:
    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void EndState() override;
    void onEnterState() override;
    void onExitState() override;
    // The home screen has loaded: the choice is over.
    void OnMainSceneLoaded(Args args);

    objrt::Ref<UlviAction> m_onLoaded;
};
}
