#pragma once
// The battle-reward steps after a tutorial-zone or feature battle; its end hands over
// to the checkpoint's next sequence.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class BattleRewardSeqState : public TutorialSeqState
{
    OBJRT_CLASS(BattleRewardSeqState, TutorialSeqState)

public:
    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void EndState() override;
};
}
