#include "game/tutorial/sequences/RegGachaSceneSeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"

namespace game
{
void RegGachaSceneSeqState::EndState()
{
    m_tutorialState->compCheckPoint();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::RegGachaSceneSeqState, "", "RegGachaSceneSeqState")
{
    using T = game::RegGachaSceneSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("EndState", &T::EndState, Public | Virtual);
}
