#include "game/tutorial/sequences/Oldharth1BattleSeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::Oldharth1BattleSeqState, "", "Oldharth1BattleSeqState")
{
    using T = game::Oldharth1BattleSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
}
