#pragma once
// The battle's damage formulas: one hit of an attack, a combo's hit, a hit on a
// shield, and the element correlation between an attacking and a defending
// element. The three tuning values come from the game variables at `Start`.
#include "api/GameObject.h"
#include "game/base/Service.h"
#include "game/battle/data/UnitDefinitions.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class DamageInfo;
class ShieldEffectData;

class BattleStrategy : public UlviBase::CSingleton
{
    OBJRT_CLASS(BattleStrategy, UlviBase::CSingleton)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
    using Elements = System::Collections::Generic::List<ELEMENT_TYPE>;
    // The least element factor a shield divides by: a factor of 0 or below would
    // make a shield hand back more attack than came in.
    static constexpr float kMinShieldElementFactor = 0.01f;

    float m_comboBaseModifier;
    float m_comboElementBonus;
    float m_elementBonus;

    void ctor() { UlviBase::CSingleton::ctor(); }
    // Reads the combo modifier, the combo element bonus and the element damage
    // percent from the game variables; a missing record keeps 0, a text that is
    // no number gives 0.
    void Start();
    void Update() {}

    // The damage of one hit: attack less the victims' defence, times the element
    // factor and the critical scale, at least a third of the attackers' attack,
    // times the hit's share and the victims' reduction factor; at least 1.
    int32_t calculateDamage(objrt::Ref<DamageInfo> info, float criticalScale);
    // The damage of a combo to the target.
    int32_t calculateComboDamage(objrt::Ref<Units> units, float totalAttack, objrt::Ref<VantaEngine::GameObject> target,
                                 float criticalScale);
    // Lowers the shield's points and the hit's remaining attack: a shield that
    // holds takes the whole attack and returns what it absorbed; one that breaks
    // returns 0 and leaves the rest of the attack in the hit.
    int32_t calculateShieldDamage(objrt::Ref<DamageInfo> info, objrt::Ref<ShieldEffectData> shield);
    // The damage factor of the attacking element against the defending one; above
    // 1 is an advantage.
    float calculateElementCorrelation(ELEMENT_TYPE attacker, ELEMENT_TYPE defender);
    // The net element advantage of a combo's elements against the defender.
    int32_t calculateElementCorrelation(objrt::Ref<Elements> attackers, ELEMENT_TYPE defender);

private:
    // The hit's element factor against the victims, with the attackers' weakness
    // bonus when it is an advantage.
    float HitElementFactor(DamageInfo& info);
};
}
