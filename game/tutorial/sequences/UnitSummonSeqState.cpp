#include "game/tutorial/sequences/UnitSummonSeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"

namespace game
{
void UnitSummonSeqState::EndState()
{
    m_tutorialState->compCheckPoint();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitSummonSeqState, "", "UnitSummonSeqState")
{
    using T = game::UnitSummonSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("EndState", &T::EndState, Public | Virtual);
}
