#include "game/battle/data/DamageInfo.h"

#include "game/battle/data/BattleUnitData.h"

namespace game
{
using objrt::Ref;

namespace
{
// The mean of a member value: each member's share added in list order.
template <class Value> float GroupMean(const Ref<UnitGroup::Units>& units, Value value)
{
    float mean = 0.0f;
    for (int32_t i = 0; i < units->get_Count(); ++i)
    {
        Ref<BattleUnitData> data = units->get_Item(i)->GetComponent<BattleUnitData>();
        mean += value(*data) / static_cast<float>(units->get_Count());
    }
    return mean;
}

template <class Flag> bool AnyMember(const Ref<UnitGroup::Units>& units, Flag flag)
{
    for (int32_t i = 0; i < units->get_Count(); ++i)
        if (flag(*units->get_Item(i)->GetComponent<BattleUnitData>()))
            return true;
    return false;
}
}

void DamageData::ctor()
{
    System::Object::ctor();
    m_elementType = ELEMENT_TYPE::NONE;
    m_criticalModifier = 1.0f;
    m_damageType = DamageType::TO_BE_DETERMINE;
}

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
    ctor();
    m_unitList->Add(unit);
}

void UnitGroup::ctor(Ref<Units> unitList)
{
    System::Object::ctor();
    m_unitList = unitList;
}

ELEMENT_TYPE UnitGroup::get_elementType()
{
    Ref<VantaEngine::GameObject> first = get_unit();
    if (!first)
        return ELEMENT_TYPE::NONE;
    return first->GetComponent<BattleUnitData>()->get_elementType();
}

float UnitGroup::get_atk()
{
    return GroupMean(m_unitList, [](BattleUnitData& unit) { return unit.getAtk(); });
}

float UnitGroup::get_defDamageReduction()
{
    return GroupMean(m_unitList, [](BattleUnitData& unit) { return unit.getDefDamageReduction(nullptr); });
}

float UnitGroup::getDmgReduction(Ref<DamageInfo> info)
{
    return GroupMean(m_unitList, [&info](BattleUnitData& unit) { return unit.getDmgReduction(info); });
}

float UnitGroup::get_elementWeaknessBonus()
{
    return GroupMean(m_unitList, [](BattleUnitData& unit) { return unit.getElementWeaknessBonus(nullptr); });
}

bool UnitGroup::get_isDefenceIgnored()
{
    return AnyMember(m_unitList, [](BattleUnitData& unit) { return unit.get_isDefenceIgnored(); });
}

bool UnitGroup::get_isEnergyFieldIgnored()
{
    return AnyMember(m_unitList, [](BattleUnitData& unit) { return unit.get_isEnergyFieldIgnored(); });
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
