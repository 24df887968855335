#pragma once
// The look of a unit in battle: its HP bar object, the status icons of its
// avatar and its visual size.
#include "api/Behaviours.h"
#include "api/GameObject.h"

namespace game
{
class BattleUnitView : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleUnitView, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_hpBar;
    VantaEngine::Vector3 m_size;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<VantaEngine::GameObject> get_hpBar() { return m_hpBar; }
    void set_hpBar(objrt::Ref<VantaEngine::GameObject> value) { m_hpBar = value; }
    // The unit's visual size; y is its height.
    VantaEngine::Vector3 getSize() { return m_size; }
    // Refreshes the status icons of the unit's avatar.
    void updateIconsAvatarStatus() {}
};
}
