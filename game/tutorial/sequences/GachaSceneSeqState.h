#pragma once
// The first premium summon on the summoning screen; its end completes the checkpoint.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class GachaSceneSeqState : public TutorialSeqState
{
    OBJRT_CLASS(GachaSceneSeqState, TutorialSeqState)

public:
    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void EndState() override;
};
}
