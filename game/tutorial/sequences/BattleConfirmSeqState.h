#pragma once
// The squad confirmation before the first tutorial-zone battle.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class BattleConfirmSeqState : public TutorialSeqState
{
    OBJRT_CLASS(BattleConfirmSeqState, TutorialSeqState)

public:
    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    // The battle scene has been entered: the checkpoint moves on to the battle.
    void onEnterBattleScene(Args args);
};
}
