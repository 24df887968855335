#pragma once
// The village's resource collection lesson.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class ResourceCollectionSeqState : public TutorialSeqState
{
    OBJRT_CLASS(ResourceCollectionSeqState, TutorialSeqState)

public:
    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
};
}
