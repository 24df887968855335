#include "game/tutorial/sequences/UnitEquipSeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"

namespace game
{
void UnitEquipSeqState::EndState()
{
    m_tutorialState->compCheckPoint();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitEquipSeqState, "", "UnitEquipSeqState")
{
    using T = game::UnitEquipSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("EndState", &T::EndState, Public | Virtual);
}
