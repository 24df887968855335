#include "game/tutorial/sequences/GachaSceneSeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"

namespace game
{
void GachaSceneSeqState::EndState()
{
    m_tutorialState->compCheckPoint();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaSceneSeqState, "", "GachaSceneSeqState")
{
    using T = game::GachaSceneSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("EndState", &T::EndState, Public | Virtual);
}
