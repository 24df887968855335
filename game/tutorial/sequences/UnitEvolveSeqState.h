#pragma once
// The evolution lesson; its end completes the checkpoint.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class UnitEvolveSeqState : public TutorialSeqState
{
    OBJRT_CLASS(UnitEvolveSeqState, TutorialSeqState)

public:
    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void EndState() override;
};
}
