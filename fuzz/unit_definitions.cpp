// Battle unit definitions from outside master data: the first byte picks the
// "unit_data", "monster_data", "class_type_data" or "game_variables" table, the
// rest is that table's dictionary form (JSON) filled through the master-data
// manager beside the demo seed's other tables. Then every playable unit and
// monster of the tables becomes a definition (from its record, from an owned unit
// or a monster entry), a battle unit is initialised from it with its base values,
// and every reader, HP and MP change and status operation runs. Any bytes give
// units or managed errors, never a crash or an unbounded loop.
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "api/GameObject.h"
#include "api/VantaObject.h"
#include "fuzz/support/GameTargets.h"
#include "fuzz/support/GuiWorld.h"
#include "fuzz/support/SeededTables.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/base/Records.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/DamageInfo.h"
#include "game/battle/data/MonsterDefinitions.h"
#include "game/battle/data/skills/SkillProcess.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"

namespace
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

// The records of one kind turned into units, per input.
constexpr int kMaxUnitsPerTable = 24;

// The first input byte modulo the size of this array picks the entry, so reordering or inserting
// names changes which table an existing input reaches.
const char* const kTables[] = {"unit_data", "monster_data", "class_type_data", "game_variables"};
// Holds the four names of kTables as well as the tables that are only ever filled from the seed.
// The same array goes to ReadSeedTables and to InstallSeededTables, which keeps the names and the
// seed texts in step.
const char* const kSeedTables[] = {"unit_data",       "monster_data", "class_type_data", "game_variables",
                                   "unit_skill_data", "monster_ai",   "monster_ai_group", "unit_xp_data",
                                   "evolution_data",  "promotion_growth"};

const std::vector<std::string>& Seeds()
{
    // Read on the first call and kept for the life of the process, so later inputs do not read the
    // seed again.
    static const std::vector<std::string> seeds = vanta::fuzz::ReadSeedTables(kSeedTables);
    return seeds;
}

using vanta::fuzz::Try;

// Every value the battle reads of a unit, its HP and MP changes and the status
// operations of its attributes.
void Exercise(const Ref<game::BattleUnitData>& unit)
{
    // The unit stands on both sides of the exchange: attacker and victim group are built from its
    // own game object, so readers that look at either side find a group there.
    Ref<game::DamageInfo> info = objrt::New<game::DamageInfo>();
    info->m_data = objrt::New<game::DamageData>();
    info->m_attackerGroup = objrt::New<game::UnitGroup>(unit->get_gameObject());
    info->m_vitimGroup = objrt::New<game::UnitGroup>(unit->get_gameObject());
    // The calls are split into several Try groups because a managed exception ends only the group
    // it is raised in; the later groups still run on the same unit.
    Try([&] { (void)unit->get_elementType(); });
    Try([&] {
        (void)unit->get_maxHp();
        (void)unit->get_maxMP();
        (void)unit->get_HP();
        (void)unit->get_MP();
        (void)unit->get_HPPercent();
        (void)unit->get_MPPercent();
        (void)unit->get_isKOed();
    });
    Try([&] {
        (void)unit->getAtk();
        (void)unit->getAtkWithRandom(info);
        (void)unit->getDefDamageReduction(info);
        (void)unit->getRecover(info);
        (void)unit->getDex(info);
        (void)unit->getAccuracy(info);
        (void)unit->getDodge(info);
        (void)unit->getCriticalChance(info);
        (void)unit->getCritcalDamage(info);
        (void)unit->get_criticalModifier();
        (void)unit->getAttackMoveInSpeed(info);
        (void)unit->getElementWeaknessBonus(info);
        (void)unit->getDmgReduction(info);
        (void)unit->getComboCoolDownReduction(info);
        (void)unit->getMPDrainPerAttack(info);
        (void)unit->getMPGainOnTargetKO(info);
        (void)unit->getMPGainWhenHitted(info);
        (void)unit->getMPGainOnBattleEnd(info);
        (void)unit->getHPGainOnBattleEnd(info);
        (void)unit->getHPdrainPerAttack(info);
        (void)unit->getHPGainWhenHitted(info);
        (void)unit->get_minDamagePercent();
        // Walks the enum by number, from 0 up to but not including COUNT, so a newly added kind is
        // covered without a change here.
        for (int32_t kind = 0; kind < static_cast<int32_t>(game::Debuff_Type::COUNT); ++kind)
            (void)unit->isDebuffResisted(static_cast<game::Debuff_Type>(kind), info);
        (void)unit->get_isDefenceIgnored();
        (void)unit->get_isStunned();
        (void)info->m_attackerGroup->get_atk();
    });
    Try([&] {
        // One effect object, built on a process without data, is shared by three attributes. Only
        // MaxHP has it removed below; nothing here takes it off ATK or MPDrain, so the HP and MP
        // changes that follow run after those additions.
        Ref<game::OverTimeEffectData> buff = objrt::New<game::OverTimeEffectData>(
            objrt::New<game::SkillProcess>(Ref<game::ProcessData>(nullptr), game::Skill_Type::TRIGGERED, 0), 0.5f, 2,
            true, false);
        unit->MaxHP->addStatus(buff);
        unit->ATK->addStatus(buff);
        unit->MPDrain->addStatus(buff);
        (void)unit->get_HP();
        (void)unit->getMPDrainPerAttack(info);
        unit->MaxHP->updateTurn();
        unit->MaxHP->removeAllDebuffs();
        unit->MaxHP->removeAllTurnBaseStatus();
        // The broadest removal comes last, so that the narrower ones before it run while the
        // effect may still be attached.
        unit->MaxHP->removeAllStatus();
    });
    Try([&] {
        // Each step works on what the one before left, so the order is part of the test. With 100
        // HP the first deduction is 51; with 0 HP it is still 1. The shifted amounts are 1048576,
        // a large loss of HP and a large gain of MP.
        unit->deductHP(unit->get_HP() / 2 + 1, true);
        unit->increaseHP(7);
        unit->setHP(0.5f);
        unit->deductHP(1 << 20, false);
        unit->increaseMP(1 << 20);
        unit->deductMP(3);
        unit->setMP(0.25f);
        unit->resetMP();
    });
}

// A battle unit on a new object from the definition; `bases` sets its base values.
void Fight(const Ref<game::UnitData>& definition, const std::function<void(game::BattleUnitData&)>& bases,
           std::vector<Ref<VE::GameObject>>& made)
{
    Ref<VE::GameObject> object = objrt::New<VE::GameObject>(String::NewUtf8("Unit"));
    // Recorded before anything below can fail, so the object is destroyed at the end of the input
    // even when the unit is given up.
    made.push_back(object);
    Ref<game::BattleUnitData> unit = object->AddComponent<game::BattleUnitData>();
    try
    {
        // The base values go in between init and initDynamicStates, so the dynamic state is set up
        // after them. An exception that reaches the catch drops the unit, and Exercise never sees
        // one whose initialisation was cut short.
        unit->init(definition);
        bases(*unit);
        unit->initDynamicStates();
    }
    catch (const objrt::ManagedException&)
    {
        return;
    }
    Exercise(unit);
}

// Runs the callback on the listed attributes and on each debuff resistance, every one under its
// own Try: one that fails keeps whatever value it had and the rest still get theirs.
void EachAttribute(game::BattleUnitData& unit, const std::function<void(game::UnitAttribute&)>& run)
{
    // A braced list needs a single element type, hence the conversions to Ref<UnitAttribute> for
    // the members that are declared differently.
    for (Ref<game::UnitAttribute> attribute :
         {Ref<game::UnitAttribute>(unit.MaxHP), Ref<game::UnitAttribute>(unit.MaxMP),
          Ref<game::UnitAttribute>(unit.ATK), Ref<game::UnitAttribute>(unit.DEF), Ref<game::UnitAttribute>(unit.DEX),
          Ref<game::UnitAttribute>(unit.REC), unit.HitAccuracy, unit.Dodge, unit.CriticalChance, unit.CriticalDmg,
          Ref<game::UnitAttribute>(unit.Speed)})
        Try([&] { run(*attribute); });
    for (Ref<game::UnitAttribute> resist : *unit.DebuffResists)
        Try([&] { run(*resist); });
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Runs before the size test, so even an empty input sets up the world.
    vanta::fuzz::GameScriptWorld();
    // Without this return, data[0] would be read past the end and size - 1 would wrap to the
    // largest size_t.
    if (size == 0)
        return 0;
    // A first byte of 6 gives 6 % 4 = 2, which is "class_type_data". An input of one byte leaves
    // an empty text for the table.
    const char* table = kTables[data[0] % std::size(kTables)];
    Ref<game::GameMetaManager> manager = vanta::fuzz::InstallSeededTables(
        kSeedTables, Seeds(), table, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

    std::vector<Ref<VE::GameObject>> made;
    int count = 0;
    if (auto players = manager->GetMetaTable<UlviBase::MetaTable<game::MPlayerUnitData>>("unit_data")->data)
        for (auto row : *players)
        {
            // Counted before the test: 24 rows are used and the 25th ends the loop.
            if (++count > kMaxUnitsPerTable)
                break;
            Ref<game::MPlayerUnitData> record = row.value;
            Ref<game::PlayerData> fromRecord = nullptr;
            Try([&] { fromRecord = objrt::New<game::PlayerData>(record); });
            Ref<game::PlayerData> owned = nullptr;
            Try([&] {
                Ref<game::Unit> unit = objrt::New<game::Unit>(static_cast<uint32_t>(record->get_ID()));
                // Derived from the ID so that the same input always builds the same unit: ID 1234
                // gives rarity 2, rank 4, formation 4 and, further down, level 34.
                unit->rarity = static_cast<int32_t>(record->get_ID() % 7);
                unit->rank = static_cast<int32_t>(record->get_ID() % 5);
                // Assigned before the remaining steps, so if one of those throws, the definition
                // built so far is still fought with.
                owned = unit->buildUnitData();
                owned->set_unit(unit);
                owned->set_formationID(static_cast<int32_t>(record->get_ID() % 6));
                owned->initFormationBuff();
            });
            for (Ref<game::PlayerData> definition : {fromRecord, owned})
            {
                // Either way of building may have failed and left null; the other one is still
                // used.
                if (!definition)
                    continue;
                Try([&] {
                    definition->level = static_cast<int32_t>(record->get_ID() % 100);
                    definition->classType = static_cast<game::CLASS_TYPE>(record->get_ClassType());
                });
                Fight(
                    definition,
                    [&](game::BattleUnitData& unit) {
                        // Player attributes take their base value from the definition, monster
                        // attributes below take no argument. The captured reference is good
                        // because Fight calls this before it returns.
                        EachAttribute(unit, [&](game::UnitAttribute& attribute) { attribute.initBaseValue(definition); });
                    },
                    made);
            }
        }
    // Monsters get their own allowance of rows, however many players were used.
    count = 0;
    if (auto mobs = manager->GetMetaTable<UlviBase::MetaTable<game::MMobUnitData>>("monster_data")->data)
        for (auto row : *mobs)
        {
            if (++count > kMaxUnitsPerTable)
                break;
            Ref<game::MMobUnitData> record = row.value;
            Ref<game::MobData> definition = nullptr;
            Try([&] { definition = objrt::New<game::MobData>(record); });
            // Builds a second definition by way of a monster entry and only reads it; a failure
            // here does not touch the one used for the fight.
            Try([&] {
                Ref<game::MobUnit> entry = objrt::New<game::MobUnit>(static_cast<uint32_t>(record->get_ID()), 1, 1);
                (void)entry->buildUnitData()->get_reviveUnitID();
            });
            if (definition)
                Fight(
                    definition,
                    [](game::BattleUnitData& unit) {
                        EachAttribute(unit, [](game::UnitAttribute& attribute) { attribute.initBaseValue(); });
                    },
                    made);
        }
    // Done after both loops, so all units of the input exist side by side until here.
    for (const Ref<VE::GameObject>& object : made)
        VE::Object::DestroyImmediate(object);
    // Every owned unit subscribed to the master-data reload event; without this the
    // event would keep each input's units, and their tables, alive.
    UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    // Leaves no loader behind in the global for the next input to find.
    UlviBase::GameLoader::set_Instance(nullptr);
    // The seeded tables are compared only when BatchEnds reports true, not after every input.
    if (vanta::fuzz::BatchEnds())
        vanta::fuzz::CheckSeededTablesUnchanged();
    return 0;
}
