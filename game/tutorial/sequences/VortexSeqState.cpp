#include "game/tutorial/sequences/VortexSeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"

namespace game
{
void VortexSeqState::EndState()
{
    m_tutorialState->compCheckPoint();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::VortexSeqState, "", "VortexSeqState")
{
    using T = game::VortexSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("EndState", &T::EndState, Public | Virtual);
}
