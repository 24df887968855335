/*
 * Adds no steps of its own: construction and all state behaviour come straight from the base
 * sequence class.
 */
#pragma once
// The village's apothecary lesson.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class ApothecarySeqState : public TutorialSeqState
{
    OBJRT_CLASS(ApothecarySeqState, TutorialSeqState)

public:
    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
};
}
