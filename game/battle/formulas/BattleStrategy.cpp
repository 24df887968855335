/*
 * Works out the damage of a strike and of a combo, and what a shield takes from a hit. Start has
 * to run first, as it loads the tuning values that the element and combo sums use. Strikes and
 * shields share HitElementFactor, which yields a factor, while a combo adds up a whole number of
 * advantages over its units. The strike and combo sums only return a result, but
 * calculateShieldDamage also changes the DamageInfo and the shield it is given.
 */
#include "game/battle/formulas/BattleStrategy.h"

#include "api/values/Mathf.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/DamageInfo.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/OverTimeEffectData.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/GameVariableRecords.h"
#include "objrt/fmt.h"

#include <algorithm>
#include <cmath>

namespace game
{
using objrt::Ref;

namespace
{
// A tuning value from the game variables ("." the decimal point on any locale).
void ReadVariable(const Ref<GameMetaManager>& manager, uint32_t id, float& field)
{
    Ref<MCustomVariable> variable =
        manager ? manager->GetMetaObject(id, OBJRT_STR("game_variables")).As<MCustomVariable>() : nullptr;
    // Without a manager or a matching record the field keeps the value it had.
    if (!variable)
        return;
    float value = 0.0f;
    // A record whose text is not a number sets the field to 0, unlike a missing record.
    field = objrt::fmt::TryParseSingle(variable->get_Value(), value) ? value : 0.0f;
}

// FIRE and WATER swap places in the element cycle.
int32_t CycleNumber(ELEMENT_TYPE element)
{
    if (element == ELEMENT_TYPE::FIRE)
        return 6;
    if (element == ELEMENT_TYPE::WATER)
        return 5;
    return static_cast<int32_t>(element);
}

// +1, -1 or 0: what one combo unit's element adds against the defender.
int32_t ComboAdvantage(ELEMENT_TYPE attacker, ELEMENT_TYPE defender)
{
    // DARK and LIGHT have an advantage over each other and no disadvantage, so against them the
    // result is never -1.
    switch (defender)
    {
    case ELEMENT_TYPE::EARTH:
        return attacker == ELEMENT_TYPE::FIRE ? 1 : attacker == ELEMENT_TYPE::AIR ? -1 : 0;
    case ELEMENT_TYPE::AIR:
        return attacker == ELEMENT_TYPE::EARTH ? 1 : attacker == ELEMENT_TYPE::WATER ? -1 : 0;
    case ELEMENT_TYPE::FIRE:
        return attacker == ELEMENT_TYPE::WATER ? 1 : attacker == ELEMENT_TYPE::EARTH ? -1 : 0;
    case ELEMENT_TYPE::WATER:
        return attacker == ELEMENT_TYPE::AIR ? 1 : attacker == ELEMENT_TYPE::FIRE ? -1 : 0;
    case ELEMENT_TYPE::DARK:
        return attacker == ELEMENT_TYPE::LIGHT ? 1 : 0;
    case ELEMENT_TYPE::LIGHT:
        return attacker == ELEMENT_TYPE::DARK ? 1 : 0;
    default:
        return 0;
    }
}
}

void BattleStrategy::Start()
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    ReadVariable(manager, GameConstant::COMBO_MODIFIER, m_comboBaseModifier);
    ReadVariable(manager, GameConstant::COMBO_ELEMENT_BONUS, m_comboElementBonus);
    ReadVariable(manager, GameConstant::ELEMENT_DAMAGE, m_elementBonus);
}

float BattleStrategy::calculateElementCorrelation(ELEMENT_TYPE attacker, ELEMENT_TYPE defender)
{
    // Equal elements are neutral. They have to leave here, or two equal ones numbered 7 or more
    // would get the reduced factor below.
    if (defender == ELEMENT_TYPE::NONE || attacker == ELEMENT_TYPE::NONE || attacker == defender)
        return 1.0f;
    // The variable is a percentage: 50 gives the factors 1.5 and 0.5.
    const float bonus = m_elementBonus / 100.0f;
    const int32_t a = CycleNumber(attacker);
    const int32_t d = CycleNumber(defender);
    if (a >= 7 && d >= 7)
        return 1.0f - bonus;
    if (a >= 7 || d >= 7)
        return 1.0f;
    // A lower number is strong against the next one: WATER 5 against FIRE 6 gives 1 + bonus, the
    // reverse 1 - bonus. A distance of 3 closes the cycle, so there the higher number is the
    // strong one. A distance of 2 is neutral.
    const int32_t distance = std::abs(a - d);
    if (distance == 1)
        return a < d ? 1.0f + bonus : 1.0f - bonus;
    if (distance == 3)
        return a > d ? 1.0f + bonus : 1.0f - bonus;
    return 1.0f;
}

int32_t BattleStrategy::calculateElementCorrelation(Ref<Elements> attackers, ELEMENT_TYPE defender)
{
    int32_t advantage = 0;
    if (!attackers)
        return advantage;
    // Units can cancel each other out: FIRE, FIRE and AIR against EARTH add up to 1.
    for (ELEMENT_TYPE attacker : *attackers)
        advantage += ComboAdvantage(attacker, defender);
    return advantage;
}

float BattleStrategy::HitElementFactor(DamageInfo& info)
{
    float factor = calculateElementCorrelation(info.m_data->m_elementType, info.m_vitimGroup->get_elementType());
    // The attackers' weakness bonus counts only on top of an advantage, never on a neutral or weak
    // hit.
    if (factor > 1.0f)
        factor += info.m_attackerGroup->get_elementWeaknessBonus();
    return factor;
}

int32_t BattleStrategy::calculateDamage(Ref<DamageInfo> info, float criticalScale)
{
    const float attack = info->m_totalAttack;
    const float reduction =
        info->m_attackerGroup->get_isDefenceIgnored() ? 0.0f : info->m_vitimGroup->get_defDamageReduction();
    // An element bonus above 100 percent could make the factor negative, so it stops at 0.
    const float multiplier = std::max(HitElementFactor(*info) * criticalScale, 0.0f);
    float damage = (attack - reduction) * multiplier;
    // With an attack of 200, a reduction of 180 and an atk of 300, the 20 left are raised to 100.
    // Percent and damage reduction are applied afterwards, so the result can still be below this
    // floor.
    const float floor = info->m_attackerGroup->get_atk() / 3.0f;
    if (damage < floor)
        damage = floor;
    return MorvaUtility::morvaFloor(damage * info->m_data->m_Percent * info->m_vitimGroup->getDmgReduction(info));
}

int32_t BattleStrategy::calculateComboDamage(Ref<Units> units, float totalAttack, Ref<VantaEngine::GameObject> target,
                                             float criticalScale)
{
    Ref<Elements> elements = objrt::New<Elements>();
    // Every unit needs a BattleUnitData component, as it is used without a check.
    for (Ref<VantaEngine::GameObject> unit : *units)
        elements->Add(unit->GetComponent<BattleUnitData>()->get_elementType());
    Ref<BattleUnitData> targetData = target->GetComponent<BattleUnitData>();
    const int32_t advantage = calculateElementCorrelation(elements, targetData->get_elementType());
    const float defence = targetData->getDefDamageReduction(nullptr) / 3.0f;
    // A modifier of 0.5, a bonus of 0.1 and an advantage of 2 turn an attack of 600 into 420, from
    // which a third of the defence is taken.
    const float base =
        (m_comboBaseModifier + static_cast<float>(advantage) * m_comboElementBonus) * totalAttack - defence;
    // The critical scale does not raise the lower limit, which stays at a third of the total
    // attack.
    const float damage = std::max(base * criticalScale, totalAttack / 3.0f);
    // Made only so that the target's damage reduction can see both sides.
    Ref<DamageInfo> info = objrt::New<DamageInfo>();
    info->m_attackerGroup = objrt::New<UnitGroup>(units);
    info->m_vitimGroup = objrt::New<UnitGroup>(target);
    return MorvaUtility::morvaFloor(targetData->getDmgReduction(info) * damage);
}

int32_t BattleStrategy::calculateShieldDamage(Ref<DamageInfo> info, Ref<ShieldEffectData> shield)
{
    const float attack = info->m_totalAttack;
    const float points = shield->m_hp;
    const float critical = info->m_data->m_damageType == DamageType::CRITICAL ? 1.5f : 1.0f;
    const float defence = info->m_attackerGroup->get_isDefenceIgnored() ? 0.0f : shield->m_def;
    // The scale is a divisor below. A negative factor would make the needed attack negative, hence
    // the lower limit.
    const float scale = critical * std::max(HitElementFactor(*info), kMinShieldElementFactor);
    // The attack it takes to break the shield. With 100 points, a defence of 60 and a scale of 1
    // that is 120, and never more than three times the points.
    const float needed = std::min(points / scale + defence / 3.0f, points * 3.0f);
    if (needed > attack)
    {
        // In the same example an attack of 60 takes 40 points and leaves 60. At least a third of
        // the attack counts, which matches the limit of three times the points, so the shield
        // cannot drop below zero here.
        const int32_t absorbed =
            VantaEngine::Mathf::FloorToInt(std::max(scale * (attack - defence / 3.0f), attack / 3.0f));
        info->m_totalAttack = 0.0f;
        shield->m_hp = points - static_cast<float>(absorbed);
        return absorbed;
    }
    // An attack of 150 would go on with 30. An exact match also breaks the shield and leaves 0.
    // The return value is 0 in this case, so a break shows in m_hp, not in the result.
    info->m_totalAttack = attack - needed;
    shield->m_hp = 0.0f;
    return 0;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleStrategy, "", "BattleStrategy")
{
    using T = game::BattleStrategy;
    c.Field("m_comboBaseModifier", &T::m_comboBaseModifier, Private);
    c.Field("m_comboElementBonus", &T::m_comboElementBonus, Private);
    c.Field("m_elementBonus", &T::m_elementBonus, Private);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("calculateDamage", &T::calculateDamage, Public);
    c.Method("calculateComboDamage", &T::calculateComboDamage, Public);
    c.Method("calculateShieldDamage", &T::calculateShieldDamage, Public);
    // The name has two overloads, so the signature is spelled out to pick one for each entry.
    c.Method<float(game::ELEMENT_TYPE, game::ELEMENT_TYPE)>("calculateElementCorrelation",
                                                            &T::calculateElementCorrelation, Public);
    c.Method<int32_t(objrt::Ref<T::Elements>, game::ELEMENT_TYPE)>("calculateElementCorrelation",
                                                                   &T::calculateElementCorrelation, Public);
}
