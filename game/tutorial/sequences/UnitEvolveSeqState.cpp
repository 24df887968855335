#include "game/tutorial/sequences/UnitEvolveSeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"

namespace game
{
void UnitEvolveSeqState::EndState()
{
    m_tutorialState->compCheckPoint();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitEvolveSeqState, "", "UnitEvolveSeqState")
{
    using T = game::UnitEvolveSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("EndState", &T::EndState, Public | Virtual);
}
