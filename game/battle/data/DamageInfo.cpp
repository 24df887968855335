/*
 * Combines the battle values of a group of units into single figures and holds the data of one
 * damage step. UnitGroup keeps a list of game objects and reaches their battle state through
 * MemberData; numeric values are averaged over the members, flags hold if one member has them, and
 * the element comes from the first member. Nothing is stored between calls except the first
 * member's battle state, so the figures follow the list and the units as they are when asked.
 */
#include "game/battle/data/DamageInfo.h"

#include "game/battle/data/BattleUnitData.h"

namespace game
{
using objrt::Ref;

namespace
{
// The mean of a member value: each member's share added in list order.
template <class Value> float GroupMean(UnitGroup& group, Value value)
{
    // An empty list never enters the loop, so the mean is 0 and there is no division by zero. Each
    // member must carry a BattleUnitData, because its reference is dereferenced here.
    const Ref<UnitGroup::Units>& units = group.m_unitList;
    float mean = 0.0f;
    // Attacks of 100 and 50 add 50 and then 25, giving 75. Dividing each share instead of the
    // final sum can round differently in the last digits, so the form matters where exact results
    // do.
    for (int32_t i = 0; i < units->get_Count(); ++i)
        mean += value(*group.MemberData(i)) / static_cast<float>(units->get_Count());
    return mean;
}

// Stops at the first member for which the flag holds, so later members aren't asked. An empty
// group gives false.
template <class Flag> bool AnyMember(UnitGroup& group, Flag flag)
{
    for (int32_t i = 0; i < group.m_unitList->get_Count(); ++i)
        if (flag(*group.MemberData(i)))
            return true;
    return false;
}
}

// A critical modifier of 1 leaves a product unchanged, and the type stays undecided until someone
// sets it.
void DamageData::ctor()
{
    System::Object::ctor();
    m_elementType = ELEMENT_TYPE::NONE;
    m_criticalModifier = 1.0f;
    m_damageType = DamageType::TO_BE_DETERMINE;
}

// Copies field by field into a new object, so changing the copy's fields leaves this one as it
// was. A field added to the class has to be added here too, or clones will carry its start value.
Ref<DamageData> DamageData::clone()
{
    Ref<DamageData> copy = objrt::New<DamageData>();
    copy->m_Percent = m_Percent;
    copy->m_elementType = m_elementType;
    copy->m_criticalModifier = m_criticalModifier;
    copy->m_damageType = m_damageType;
    return copy;
}

void UnitGroup::ctor()
{
    System::Object::ctor();
    m_unitList = objrt::New<Units>();
}

void UnitGroup::ctor(Ref<VantaEngine::GameObject> unit)
{
    System::Object::ctor();
    // Storage for the one member from the start: no growth on the first addition.
    m_unitList = objrt::New<Units>(1);
    m_unitList->Add(unit);
}

// Keeps the caller's list itself, not a copy: members added to or removed from it later change
// this group as well. The list must not be null, since the other methods use it without a check.
void UnitGroup::ctor(Ref<Units> unitList)
{
    System::Object::ctor();
    m_unitList = unitList;
}

// The index must lie within the list. Members after the first are looked up on each call, while
// the first goes through the kept pair of object and battle state.
Ref<BattleUnitData> UnitGroup::MemberData(int32_t index)
{
    Ref<VantaEngine::GameObject> unit = m_unitList->get_Item(index);
    if (index != 0)
        return unit->GetComponent<BattleUnitData>();
    // The first member's battle state is kept while the first member stays.
    if (!m_firstData || m_firstUnit.Get() != unit.Get())
    {
        // Object and state are replaced together, so a new first member never gets its
        // predecessor's state. A lookup that found nothing is repeated on the next call, which
        // lets a component added later be found.
        m_firstUnit = unit;
        m_firstData = unit->GetComponent<BattleUnitData>();
    }
    return m_firstData;
}

ELEMENT_TYPE UnitGroup::get_elementType()
{
    // The first member decides; none, or one destroyed, is no element.
    if (!VantaEngine::Object::op_Implicit(get_unit()))
        return ELEMENT_TYPE::NONE;
    // A living unit without a battle state also counts as having no element, so this result is
    // checked where the means rely on it.
    Ref<BattleUnitData> data = MemberData(0);
    return data ? data->get_elementType() : ELEMENT_TYPE::NONE;
}

// Averages the plain attack, without the random spread of getAtkWithRandom, so repeated reads
// agree while the units don't change.
float UnitGroup::get_atk()
{
    return GroupMean(*this, [](BattleUnitData& unit) { return unit.getAtk(); });
}

float UnitGroup::get_defDamageReduction()
{
    return GroupMean(*this, [](BattleUnitData& unit) { return unit.getDefDamageReduction(nullptr); });
}

// Unlike the neighbouring means, which pass null, this one hands the damage at hand to each
// member, so a reduction can depend on it.
float UnitGroup::getDmgReduction(Ref<DamageInfo> info)
{
    return GroupMean(*this, [&info](BattleUnitData& unit) { return unit.getDmgReduction(info); });
}

float UnitGroup::get_elementWeaknessBonus()
{
    return GroupMean(*this, [](BattleUnitData& unit) { return unit.getElementWeaknessBonus(nullptr); });
}

// One member is enough: the flag then holds for the group as a whole, not in proportion to its
// members.
bool UnitGroup::get_isDefenceIgnored()
{
    return AnyMember(*this, [](BattleUnitData& unit) { return unit.get_isDefenceIgnored(); });
}

bool UnitGroup::get_isEnergyFieldIgnored()
{
    return AnyMember(*this, [](BattleUnitData& unit) { return unit.get_isEnergyFieldIgnored(); });
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DamageType, "", "DamageType")
{
    c.Enum({{"TO_BE_DETERMINE", 0}, {"NORMAL_DAMAGE", 1}, {"CRITICAL", 2}, {"DODGE", 3}});
}

OBJRT_REGISTER(game::DamageData, "", "DamageData")
{
    using T = game::DamageData;
    c.Field("m_Percent", &T::m_Percent, Public);
    c.Field("m_elementType", &T::m_elementType, Public);
    c.Field("m_criticalModifier", &T::m_criticalModifier, Public);
    c.Field("m_damageType", &T::m_damageType, Public);
    c.Ctor(&T::ctor);
    c.Method("clone", &T::clone, Public);
}

OBJRT_REGISTER(game::UnitGroup, "", "UnitGroup")
{
    using T = game::UnitGroup;
    c.Field("m_unitList", &T::m_unitList, Private);
    c.Field("m_firstUnit", &T::m_firstUnit, Private);
    c.Field("m_firstData", &T::m_firstData, Private);
    // The constructor is overloaded, so each registration names its signature to select which one
    // is meant.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<VantaEngine::GameObject>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<T::Units>)>(&T::ctor);
    c.Property("isEmpty", &T::get_isEmpty, nullptr, Public);
    c.Property("unitCount", &T::get_unitCount, nullptr, Public);
    c.Property("unitList", &T::get_unitList, nullptr, Public);
    c.Property("unit", &T::get_unit, nullptr, Public);
    c.Property("elementType", &T::get_elementType, nullptr, Public);
    c.Property("atk", &T::get_atk, nullptr, Public);
    c.Property("defDamageReduction", &T::get_defDamageReduction, nullptr, Public);
    c.Method("getDmgReduction", &T::getDmgReduction, Public);
    c.Property("elementWeaknessBonus", &T::get_elementWeaknessBonus, nullptr, Public);
    c.Property("isDefenceIgnored", &T::get_isDefenceIgnored, nullptr, Public);
    c.Property("isEnergyFieldIgnored", &T::get_isEnergyFieldIgnored, nullptr, Public);
}

OBJRT_REGISTER(game::DamageInfo, "", "DamageInfo")
{
    using T = game::DamageInfo;
    c.Field("m_damageSuffered", &T::m_damageSuffered, Public);
    c.Field("m_damageMade", &T::m_damageMade, Public);
    c.Field("m_data", &T::m_data, Public);
    c.Field("m_totalAttack", &T::m_totalAttack, Public);
    c.Field("m_attackerGroup", &T::m_attackerGroup, Public);
    c.Field("m_vitimGroup", &T::m_vitimGroup, Public);
    c.Ctor(&T::ctor);
}
