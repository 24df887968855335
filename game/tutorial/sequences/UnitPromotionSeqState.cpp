#include "game/tutorial/sequences/UnitPromotionSeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"

namespace game
{
void UnitPromotionSeqState::EndState()
{
    m_tutorialState->compCheckPoint();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitPromotionSeqState, "", "UnitPromotionSeqState")
{
    using T = game::UnitPromotionSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("EndState", &T::EndState, Public | Virtual);
}
