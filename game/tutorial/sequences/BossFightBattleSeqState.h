#pragma once
// The prologue boss fight's sequence. For now it completes as soon as it is entered,
// which ends the boss-fight checkpoint.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class BossFightBattleSeqState : public TutorialSeqState
{
    OBJRT_CLASS(BossFightBattleSeqState, TutorialSeqState)

public:
    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void EndState() override;
    void onEnterState() override;
};
}
