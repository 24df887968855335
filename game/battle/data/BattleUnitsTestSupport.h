#pragma once
// Shared pieces of the battle units' tests: the fixture tables (those of
// tests/masterdata, with the growth tables and game variables of its
// battle_units folder), a seeded engine generator, quiet logs, and units built
// in code with every base statistic given.
#include "api/GameObject.h"
#include "api/bindings/ApiBindings.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/skills/SkillProcess.h"
#include "game/data/records/RecordTestSupport.h"

#include <string>

namespace battle_units_test
{
using objrt::Ref;

// The base statistics of a unit built in code: each attribute's initial value,
// no growth.
struct Stats
{
    float hp = 100, mp = 100, atk = 100, def = 30, dex = 10, rec = 0;
    float accuracy = 0, dodge = 0, critChance = 0, critDamage = 0, speed = 2;
    game::ELEMENT_TYPE element = game::ELEMENT_TYPE::FIRE;
};

inline Ref<game::UnitBaseAttribute> Pair(float initial)
{
    return objrt::New<game::UnitBaseAttribute>(initial, 0.0f);
}

inline Ref<game::UnitData> Definition(const Stats& stats)
{
    Ref<game::UnitBaseData> base = objrt::New<game::UnitBaseData>();
    base->m_elementType = stats.element;
    base->m_attackType = game::Attack_Type::Melee;
    base->HP = Pair(stats.hp);
    base->MP = Pair(stats.mp);
    base->ATK = Pair(stats.atk);
    base->DEF = Pair(stats.def);
    base->DEX = Pair(stats.dex);
    base->REC = Pair(stats.rec);
    base->HitAccuracy = Pair(stats.accuracy);
    base->Dodge = Pair(stats.dodge);
    base->CriticalChance = Pair(stats.critChance);
    base->CriticalDmg = Pair(stats.critDamage);
    base->DebuffResists = objrt::New<game::UnitBaseData::Attributes>();
    for (int32_t i = 0; i < game::UnitBaseData::kDebuffCount; ++i)
        base->DebuffResists->Add(Pair(0));
    base->Speed = Pair(stats.speed);
    for (Ref<game::UnitBaseAttribute>* slot :
         {&base->MPDrain, &base->HPDrain, &base->MPGainOnBattleEnd, &base->HPGainOnBattleEnd, &base->MPGainWhenHitted,
          &base->MPGainOnTargetKO, &base->HPGainWhenHitted, &base->ElementWeaknessBonus, &base->ComboCoolDownReduction})
        *slot = Pair(0);
    Ref<game::UnitData> data = objrt::New<game::UnitData>();
    data->set_unitBaseData(base);
    return data;
}

// A unit's battle state added to `object`: initialised, the main statistics at
// their initial values (the others at initial / 100), full HP, no MP.
inline Ref<game::BattleUnitData> AddUnit(const Ref<VantaEngine::GameObject>& object, const Stats& stats)
{
    Ref<game::BattleUnitData> unit = object->AddComponent<game::BattleUnitData>();
    unit->init(Definition(stats));
    for (Ref<game::UnitAttribute> primary :
         {Ref<game::UnitAttribute>(unit->MaxHP), Ref<game::UnitAttribute>(unit->MaxMP),
          Ref<game::UnitAttribute>(unit->ATK), Ref<game::UnitAttribute>(unit->DEF),
          Ref<game::UnitAttribute>(unit->DEX), Ref<game::UnitAttribute>(unit->REC),
          Ref<game::UnitAttribute>(unit->Speed)})
        primary->initBaseValue();
    for (Ref<game::UnitAttribute> share :
         {unit->HitAccuracy, unit->Dodge, unit->CriticalChance, unit->CriticalDmg, unit->ElementWeaknessBonus,
          unit->ComboCoolDownReduction})
        share->initBaseValue();
    unit->initDynamicStates();
    return unit;
}

// The same battle state on a new object.
inline Ref<game::BattleUnitData> MakeUnit(const Stats& stats, const char* name = "Unit")
{
    return AddUnit(objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name)), stats);
}

// A process of a skill of the kind, the parent of status records.
inline Ref<game::SkillProcess> Process(game::Skill_Type type)
{
    return objrt::New<game::SkillProcess>(Ref<game::ProcessData>(nullptr), type, 0);
}

class BattleUnitsFixture : public record_test::RecordFixture
{
protected:
    static constexpr const char* kUnitsFolder = VANTA_MASTERDATA_FIXTURES "/battle_units";

    void SetUp() override
    {
        record_test::RecordFixture::SetUp();
        ::ReseedScriptRandomForTests(20261230);
        Install({"unit_data", "monster_data", "unit_skill_data", "monster_ai_group", "monster_ai", "unit_xp_data",
                 "equipment_data"});
        for (const char* table : {"class_type_data", "evolution_data", "promotion_growth", "game_variables"})
            Manager()->PopulateTable(System::String::NewUtf8(table), game_test::MasterDataFixture(table, kUnitsFolder));
    }
};
}
