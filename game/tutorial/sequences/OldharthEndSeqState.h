#pragma once
// The steps that close a tutorial-zone chapter; its exit completes the checkpoint.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class OldharthEndSeqState : public TutorialSeqState
{
    OBJRT_CLASS(OldharthEndSeqState, TutorialSeqState)

public:
    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void EndState() override;
    void ExitOldharthState();
};
}
