/*
 * Registers the apothecary sequence with the runtime under its own name, exposing just its
 * three-argument constructor.
 */
#include "game/tutorial/sequences/ApothecarySeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ApothecarySeqState, "", "ApothecarySeqState")
{
    using T = game::ApothecarySeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
}
