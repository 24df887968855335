#include "game/tutorial/sequences/BattleRewardSeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"

namespace game
{
void BattleRewardSeqState::EndState()
{
    // The end sequence of the zone lesson: 2 in the second zone chapter, 1 elsewhere.
    m_tutorialState->ChangeSeq(m_tutorialState->GetId() == static_cast<int32_t>(TutorialCPStateID::Oldharth2) ? 2 : 1);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleRewardSeqState, "", "BattleRewardSeqState")
{
    using T = game::BattleRewardSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("EndState", &T::EndState, Public | Virtual);
}
