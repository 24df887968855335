#include "game/tutorial/sequences/SkillUpgradeSeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"

namespace game
{
void SkillUpgradeSeqState::EndState()
{
    m_tutorialState->compCheckPoint();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SkillUpgradeSeqState, "", "SkillUpgradeSeqState")
{
    using T = game::SkillUpgradeSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("EndState", &T::EndState, Public | Virtual);
}
