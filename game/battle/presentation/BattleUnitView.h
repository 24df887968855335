#pragma once
// The look of a unit in battle: its HP bar object and the status icons of its
// avatar.
#include "api/Behaviours.h"
#include "api/GameObject.h"

namespace game
{
class BattleUnitView : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleUnitView, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_hpBar;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<VantaEngine::GameObject> get_hpBar() { return m_hpBar; }
    void set_hpBar(objrt::Ref<VantaEngine::GameObject> value) { m_hpBar = value; }
    // Refreshes the status icons of the unit's avatar.
    void updateIconsAvatarStatus() {}
};
}
