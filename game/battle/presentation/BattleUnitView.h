#pragma once
// The look of a unit in battle: its HP bar object, the status icons of its
// avatar and its visual size.
#include "api/Behaviours.h"
#include "api/GameObject.h"

namespace game
{
// The status icons of a unit's HP bar and avatar button.
enum class Icon_Type : int32_t
{
    NONE = 0,
    ATK_UP = 1,
    DEF_UP = 2,
    REC_UP = 3,
    DEX_UP = 4,
    DODGE_UP = 5,
    ACC_UP = 6,
    ATK_DOWN = 7,
    DEF_DOWN = 8,
    REC_DOWN = 9,
    DEX_DOWN = 10,
    DODGE_DOWN = 11,
    ACC_DOWN = 12,
    CRIT_CHC_UP = 13,
    CRIT_DMG_UP = 14,
    SILENCE_UP = 15,
    TAUNT_UP = 16,
    BURN_UP = 17,
    HEAL_UP = 18,
    SHIELD_UP = 19,
    POISON_UP = 20,
    REFLECT_UP = 21,
    STUN_UP = 22,
    CONFUSION_UP = 23,
    IGNORE_DEF = 24,
    WEAKNESS = 25,
};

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
    virtual void updateIconsAvatarStatus() {}
    // Refreshes one buff icon of the unit's HP bar.
    virtual void updateIcons(Icon_Type) {}
};
}
