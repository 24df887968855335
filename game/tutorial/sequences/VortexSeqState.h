#pragma once
// The vortex event introduction; its end completes the checkpoint.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class VortexSeqState : public TutorialSeqState
{
    OBJRT_CLASS(VortexSeqState, TutorialSeqState)

public:
    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void EndState() override;
};
}
