#include "game/tutorial/sequences/ResourceCollectionSeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ResourceCollectionSeqState, "", "ResourceCollectionSeqState")
{
    using T = game::ResourceCollectionSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
}
