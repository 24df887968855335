#pragma once
// The look of a unit in battle (BattleUnitView): the objects hanging on it (HP
// bar, run trail, cross-hair, skill-effect icons), the status icons of its HP
// bar and of the player's avatar panel, its facing and its size; and the one
// selected unit of the battle with its cross-hair and pulse (BullsEyeView).
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Vector.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "objrt/coro.h"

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
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Objects = System::Collections::Generic::List<GO>;
    using Looping = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, GO>;

    // Icon object for icon type i at element i - 1 (prefab setting).
    objrt::Ref<Objects> m_skillEffectIcons;
    objrt::Ref<Looping> m_loopingSkillEffectDic;
    GO m_hpBar;
    GO m_2dPart;
    GO m_trail;
    GO m_crossHair;
    VantaEngine::Vector3 m_startScale;
    VantaEngine::Vector3 m_endScale;
    float m_scaleDuration;

    void ctor();
    void Start();
    void Update() {}

    GO get_hpBar() { return m_hpBar; }
    void set_hpBar(GO value) { m_hpBar = value; }
    GO get_trailEffect() { return m_trail; }
    void set_trailEffect(GO value) { m_trail = value; }
    GO get_crossHair() { return m_crossHair; }
    void set_crossHair(GO value) { m_crossHair = value; }

    // Builds the avatar icon mask from the unit's attribute buffs and debuffs and,
    // for a player-side unit with the battle HUD present, hands it to the HUD.
    virtual void updateIconsAvatarStatus();
    // The HP bar shows exactly the icon of that type.
    virtual void updateIcons(Icon_Type statusType);
    // Adds the icon to those the HP bar shows and plays its effect.
    objrt::Coro showIconFlow(int32_t iconType);
    // Shows or hides the skill-effect icon object of that type (1 ... count).
    void showIcon(int32_t iconType, bool doShow);
    void enableHPBar(bool enable);
    void enableSilenceIcon(bool enable);
    void enableTauntIcon(bool enable);

    // Facing: the sign of the sprite object's local x scale.
    void turnUnit();
    objrt::Coro turnUnitFlow();
    void turnToDirection(int32_t direction);
    objrt::Coro turnToDirectionFlow(int32_t direction);
    void turnToOppositeDirection();
    objrt::Coro turnToOppositeDirectionFlow();
    void turnToOriginDirection();
    objrt::Coro turnToOriginDirectionFlow();

    // The unit's size, each component positive; y is its height.
    VantaEngine::Vector3 getSize();
    // Shows the cross-hair at half the unit's height, shrinking from the start to
    // the end scale, or hides it.
    void enableCrossHair(bool enable);

private:
    GO SpriteObject();
};

class BullsEyeView : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BullsEyeView, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_target;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<VantaEngine::GameObject> get_target() { return m_target; }
    void set_target(objrt::Ref<VantaEngine::GameObject> value) { m_target = value; }
    // Selects the unit (a second call with the same unit deselects it).
    void enableBullsEye(objrt::Ref<VantaEngine::GameObject> target);
    void disableBullsEye(objrt::Ref<VantaEngine::GameObject> target);
    void clearTarget();
    // The selected unit's cross-hair and pulse on or off.
    void enableCrossHair(bool enable);
};
}
