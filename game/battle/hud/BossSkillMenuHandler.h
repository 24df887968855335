#pragma once
// The button panel of the boss-skill test battle: each button asks the battle
// manager's boss-skill controller for one skill, pauses or resumes it, or sets the
// game's speed.
#include "api/Behaviours.h"

namespace game
{
class BossSkillControl;

class BossSkillMenuHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BossSkillMenuHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_battleManager;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start() {}
    void Update() {}
    void onPassive1Click() { Passive(0); }
    void onPassive2Click() { Passive(1); }
    void onPassive3Click() { Passive(2); }
    void onPassive4Click() { Passive(3); }
    void onPassive5Click() { Passive(4); }
    void onAttackClick();
    void onDeathClick();
    void pause();
    void resume();
    void onX1Click();
    void onX2Click();

private:
    objrt::Ref<BossSkillControl> Control();
    void Passive(int32_t index);
};
}
