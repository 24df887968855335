#include "game/tutorial/sequences/BattleConfirmSeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"

namespace game
{
void BattleConfirmSeqState::onEnterBattleScene(Args)
{
    m_tutorialState->ChangeSeq(2);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleConfirmSeqState, "", "BattleConfirmSeqState")
{
    using T = game::BattleConfirmSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("onEnterBattleScene", &T::onEnterBattleScene, Public);
}
