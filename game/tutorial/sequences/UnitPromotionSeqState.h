#pragma once
// The unit promotion lesson; its end completes the checkpoint.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class UnitPromotionSeqState : public TutorialSeqState
{
    OBJRT_CLASS(UnitPromotionSeqState, TutorialSeqState)

public:
    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void EndState() override;
};
}
