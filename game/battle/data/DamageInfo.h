#pragma once
// The records of one hit: its share and kind (DamageData), the sides of the
// exchange (UnitGroup: averages and flags over the units of a side) and the
// working record of the hit (DamageInfo).
#include "api/GameObject.h"
#include "game/battle/data/UnitDefinitions.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

namespace game
{
enum class DamageType : int32_t
{
    TO_BE_DETERMINE = 0,
    NORMAL_DAMAGE = 1,
    CRITICAL = 2,
    DODGE = 3,
};

class DamageData : public System::Object
{
    OBJRT_CLASS(DamageData, System::Object)

public:
    float m_Percent;
    ELEMENT_TYPE m_elementType;
    float m_criticalModifier;
    DamageType m_damageType;

    void ctor();
    objrt::Ref<DamageData> clone();
};

class UnitGroup : public System::Object
{
    OBJRT_CLASS(UnitGroup, System::Object)

public:
    using Units = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

    objrt::Ref<Units> m_unitList;
    // The first member and its battle state, looked up once while it stays first.
    objrt::Ref<VantaEngine::GameObject> m_firstUnit;
    objrt::Ref<class BattleUnitData> m_firstData;

    void ctor();
    void ctor(objrt::Ref<VantaEngine::GameObject> unit);
    // The list itself, shared: later changes to it show in the group.
    void ctor(objrt::Ref<Units> unitList);

    bool get_isEmpty() { return m_unitList->get_Count() < 1; }
    int32_t get_unitCount() { return m_unitList->get_Count(); }
    objrt::Ref<Units> get_unitList() { return m_unitList; }
    objrt::Ref<VantaEngine::GameObject> get_unit() { return get_isEmpty() ? nullptr : m_unitList->get_Item(0); }
    // The first member's element; NONE for an empty group.
    ELEMENT_TYPE get_elementType();
    // Means over the members (0 for an empty group).
    float get_atk();
    float get_defDamageReduction();
    float getDmgReduction(objrt::Ref<class DamageInfo> info);
    float get_elementWeaknessBonus();
    // True when any member has the flag.
    bool get_isDefenceIgnored();
    bool get_isEnergyFieldIgnored();
    // The battle state of member `index`.
    objrt::Ref<class BattleUnitData> MemberData(int32_t index);
};

class DamageInfo : public System::Object
{
    OBJRT_CLASS(DamageInfo, System::Object)

public:
    int32_t m_damageSuffered;
    int32_t m_damageMade;
    objrt::Ref<DamageData> m_data;
    float m_totalAttack;
    objrt::Ref<UnitGroup> m_attackerGroup;
    objrt::Ref<UnitGroup> m_vitimGroup;

    void ctor() { System::Object::ctor(); }
};
}
