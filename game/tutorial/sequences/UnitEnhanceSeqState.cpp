#include "game/tutorial/sequences/UnitEnhanceSeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"

namespace game
{
void UnitEnhanceSeqState::EndState()
{
    m_tutorialState->compCheckPoint();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitEnhanceSeqState, "", "UnitEnhanceSeqState")
{
    using T = game::UnitEnhanceSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("EndState", &T::EndState, Public | Virtual);
}
