#include "game/tutorial/sequences/OldharthEndSeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"

namespace game
{
void OldharthEndSeqState::EndState()
{
    ExitOldharthState();
}

void OldharthEndSeqState::ExitOldharthState()
{
    m_tutorialState->compCheckPoint();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::OldharthEndSeqState, "", "OldharthEndSeqState")
{
    using T = game::OldharthEndSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("ExitOldharthState", &T::ExitOldharthState, Public);
}
