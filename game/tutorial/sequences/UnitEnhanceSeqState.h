#pragma once
// The unit enhancement lesson; its end completes the checkpoint.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class UnitEnhanceSeqState : public TutorialSeqState
{
    OBJRT_CLASS(UnitEnhanceSeqState, TutorialSeqState)

public:
    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void EndState() override;
};
}
