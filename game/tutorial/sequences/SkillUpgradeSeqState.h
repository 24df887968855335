#pragma once
// The skill upgrade introduction; its end completes the checkpoint.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class SkillUpgradeSeqState : public TutorialSeqState
{
    OBJRT_CLASS(SkillUpgradeSeqState, TutorialSeqState)

public:
    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void EndState() override;
};
}
