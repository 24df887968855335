#include "game/tutorial/sequences/ArenaSeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"

namespace game
{
void ArenaSeqState::EndState()
{
    m_tutorialState->compCheckPoint();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ArenaSeqState, "", "ArenaSeqState")
{
    using T = game::ArenaSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("EndState", &T::EndState, Public | Virtual);
}
