#include "game/tutorial/sequences/MainSceneSeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::MainSceneSeqState, "", "MainSceneSeqState")
{
    using T = game::MainSceneSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
}
