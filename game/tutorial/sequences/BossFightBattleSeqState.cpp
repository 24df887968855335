#include "game/tutorial/sequences/BossFightBattleSeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"

namespace game
{
void BossFightBattleSeqState::onEnterState()
{
    TutorialSeqState::onEnterState();
    completeSeq();
}

void BossFightBattleSeqState::EndState()
{
    m_tutorialState->compCheckPoint();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BossFightBattleSeqState, "", "BossFightBattleSeqState")
{
    using T = game::BossFightBattleSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
}
