#pragma once
// The per-unit control component of a battle unit: the host of the unit's skill,
// debuff and attack tasks, and the way damage, healing and MP changes reach the
// unit's battle state, with their floating numbers, impact effects and the
// consequences of damage made.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Task.h"
#include "game/battle/tasks/JumpingNumberTask.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class BattleUnitData;
class OneAttack;

class BattleUnitControl : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleUnitControl, VantaEngine::RiziBehaviour)

public:
    using Attacks = System::Collections::Generic::List<objrt::Ref<OneAttack>>;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }

    // Lowers HP; true when the HP before the hit was at most the damage.
    virtual bool updateUnitHPWithDamage(int32_t damage);
    // Lowers HP, never below 1.
    virtual void updateUnitHPWithNonFatalDamage(int32_t amount);
    virtual void updateUnitHpWithHeal(int32_t amount);
    virtual void updateUnitMp(int32_t amount);
    virtual void updateUnitMpWithGain(int32_t amount);
    virtual void updateUnitMPWithMPBurn(int32_t amount);
    // A floating number of the style over the unit, on its task pool.
    virtual void addJumpText(int32_t amount, JumpingNumType type);
    // The impact effect at the unit's position, on its task pool.
    virtual void addDamageEffect(objrt::Ref<VantaEngine::GameObject> effectPrefab, bool severalHits);
    // The unit's hit reaction.
    virtual void doHittedAnimation(bool /*isLastDamage*/, bool /*isCritical*/) {}
    virtual void gainMPWhenHitted() {}
    // Unless knocked out, heals the unit by its HP gain when hit.
    virtual void gainHPWhenHitted();
    virtual void mpDrain() {}
    virtual void hpDrain() {}
    // The attacker's follow-up of a normal attack that made the damage: its
    // damage-made statuses fire, then its drains.
    virtual void postNormalDamage(objrt::Ref<OneAttack> attack, int32_t totalDamage);
    // After every attack of a damage process has played: the attacker's
    // damage-made statuses fire with the damage dealt, then its MP drain.
    virtual objrt::Coro postSkillDamageFlow(objrt::Ref<Attacks> attacks);

protected:
    objrt::Ref<BattleUnitData> Data();
};
}
