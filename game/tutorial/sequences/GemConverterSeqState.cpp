#include "game/tutorial/sequences/GemConverterSeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"

namespace game
{
void GemConverterSeqState::EndState()
{
    m_tutorialState->compCheckPoint();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GemConverterSeqState, "", "GemConverterSeqState")
{
    using T = game::GemConverterSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("EndState", &T::EndState, Public | Virtual);
}
