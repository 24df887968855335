#pragma once
// The home-screen steps that lead the player to the next screen of the checkpoint.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class MainSceneSeqState : public TutorialSeqState
{
    OBJRT_CLASS(MainSceneSeqState, TutorialSeqState)

public:
    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
};
}
