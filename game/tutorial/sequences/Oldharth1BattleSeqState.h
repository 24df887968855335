#pragma once
// The scripted first tutorial-zone battle.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class Oldharth1BattleSeqState : public TutorialSeqState
{
    OBJRT_CLASS(Oldharth1BattleSeqState, TutorialSeqState)

public:
    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
};
}
