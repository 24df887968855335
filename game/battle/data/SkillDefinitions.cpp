/*
 * Implements the parts of the skill and AI definitions that need real code, and registers these
 * types, the unit definitions and their enums with the runtime. A skill definition collects its
 * revive ids while it is constructed, by scanning its processes, so later readers get a ready
 * list. The text forms serve as readable dumps of processes, AI conditions and AI rules. In the
 * registrations, a property with a null setter is read-only for code that goes through the
 * runtime, whatever C++ code may do with the field.
 */
#include "game/battle/data/SkillDefinitions.h"
#include "game/battle/data/StatFields.h"

#include "game/battle/data/MonsterDefinitions.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;

// The MP text is handed to UnitBaseAttribute, which splits it into a starting value and a growth.
// The object keeps the process list it was given.
void SkillBaseData::ctor(Ref<Processes> processDataList, int32_t id, Ref<System::String> mp)
{
    System::Object::ctor();
    m_processDataList = processDataList;
    m_id = id;
    m_MP = objrt::New<UnitBaseAttribute>(mp);
    // Must come after m_processDataList is set, because the scan reads that field and not the
    // parameter; placed earlier it would find no list and give null.
    m_reviveIDList = getRevivUnitID();
}

// Collects the third variable of each revive process as a unit id, in process order and with
// duplicates kept. A revive process with the variables "50", "1", "3901" contributes 3901.
Ref<SkillBaseData::Ids> SkillBaseData::getRevivUnitID()
{
    if (!m_processDataList)
        return nullptr;
    Ref<Ids> ids = objrt::New<Ids>();
    for (Ref<ProcessData> process : *m_processDataList)
    {
        // The order of the tests matters: the process is checked before its fields are read, and
        // the list before its count. Fewer than three variables means there is no id at index 2,
        // so the process is skipped.
        if (!process || process->m_procType != PROC_TYPE::REVIVE_FX || !process->m_varList ||
            process->m_varList->get_Count() < 3)
            continue;
        int32_t unitId = 0;
        // Text that is not a whole number is passed over without an error, and the scan goes on
        // with the next process.
        if (objrt::fmt::TryParseInt32(process->m_varList->get_Item(2), unitId))
            ids->Add(unitId);
    }
    // Null stands for "revives nobody", whether the list was missing, empty or without a usable
    // id. Callers therefore test for null and never meet an empty list.
    return ids->get_Count() > 0 ? ids : nullptr;
}

// The arguments follow the placeholder numbers, so a new field needs both a placeholder and an
// argument at the same position. The ally flag comes from its getter, as there is no field for it.
Ref<System::String> ProcessData::ToString()
{
    return objrt::fmt::Format("[ProcessData: varList={0}, type={1}, TargetType={2}, isTargetingAlly={3}]", m_varList,
                              m_procType, m_procTargetType, get_isTargetingAlly());
}

// The labels put type before name, and the arguments keep that same order; swapping one side alone
// would print values under the wrong label.
Ref<System::String> UnitAIConditionData::ToString()
{
    return objrt::fmt::Format("[UnitAIConditionData: id={0}, type={1}, name={2}, valueX={3}, description={4}]", m_id,
                              m_type, m_name, m_valueX, m_description);
}

// The two string pieces are joined by the compiler into one format string, so the result is a
// single line with six values.
Ref<System::String> UnitAIData::ToString()
{
    return objrt::fmt::Format(
        "[UnitAIData: name={0}, targetPos={1}, conditionWithTarget={2}, conditionList={3}, castSkillNo={4}, "
        "occurance={5}]",
        m_name, m_targetPos, m_conditionWithTarget, m_conditionList, m_castSkillNo, m_occurance);
}
}

using namespace objrt::attrs;

// Names are tied to explicit numbers, not to positions: after NONE the values jump to 3, and 1 and
// 2 have no name. ALL_ELEMENT sits apart at 99, so code must not loop from 0 to the last value as
// if the range were dense.
OBJRT_REGISTER(game::ELEMENT_TYPE, "", "ELEMENT_TYPE")
{
    c.Enum({{"NONE", 0}, {"EARTH", 3}, {"AIR", 4}, {"FIRE", 5}, {"WATER", 6}, {"DARK", 7}, {"LIGHT", 8},
            {"ALL_ELEMENT", 99}});
}

// Starts at 1 and has no NONE, so a field left at 0 matches no name in this enum.
OBJRT_REGISTER(game::Attack_Type, "", "Attack_Type")
{
    c.Enum({{"Melee", 1}, {"Leapt", 2}, {"Caster", 3}, {"Stealth", 4}});
}

// The classes run from 10 to 15 and ALL_CLASS follows directly at 16. A range check for a real
// class therefore has to stop at LORD.
OBJRT_REGISTER(game::CLASS_TYPE, "", "CLASS_TYPE")
{
    c.Enum({{"NONE", 0}, {"FIGHTER", 10}, {"DEFENDER", 11}, {"KNIGHT", 12}, {"GUARDIAN", 13}, {"HERO", 14},
            {"LORD", 15}, {"ALL_CLASS", 16}});
}

// The numbers run without a gap from 0 to 23. REVIVE_FX, 11, is the kind that SkillBaseData scans
// for when it gathers revive ids; a process of another kind is ignored there whatever its
// variables hold.
OBJRT_REGISTER(game::PROC_TYPE, "", "PROC_TYPE")
{
    c.Enum({{"NONE", 0},
            {"STATUS_FX", 1},
            {"BUFF_FX", 2},
            {"TAUNT_FX", 3},
            {"RECOVER_FX", 4},
            {"HEAL_STATUS", 5},
            {"REDUCE_HP_MP_FX", 6},
            {"LEECH_HP_FX", 7},
            {"HP_MP_ON_HIT_FX", 8},
            {"HP_MP_ON_ATTACK_FX", 9},
            {"LEECH_MP_FX", 10},
            {"REVIVE_FX", 11},
            {"DMG_REDUCTION", 12},
            {"REFLECT_FX", 13},
            {"IGNORE_DEF_FX", 14},
            {"SHIELD_FX", 15},
            {"SHIELD_BREAK_FX", 16},
            {"ENERGY_FIELD_FX", 17},
            {"IGNORE_ENERGY_FIELD_FX", 18},
            {"REDUCE_COMBO_COOLDOWN_FX", 19},
            {"ELEMENT_WEAKNESS_BONUS_FX", 20},
            {"STACK_FX", 21},
            {"STATUS_RESISTANCE_FX", 22},
            {"DAMAGE_FX", 23}});
}

// Every value is a single bit, from 1 up to 65536, so several targets fit in one number without
// clashing: ENEMY_FRONT with ENEMY_MID is 32 + 64 = 96. Enemy choices take the bits from 2 to 256,
// ally choices those from 512 to 32768, and SELF the one above. A new entry needs the next free
// power of two.
OBJRT_REGISTER(game::PROC_TARGET_TYPE, "", "PROC_TARGET_TYPE")
{
    c.Enum({{"COUNTER_ELEMENT", 1},
            {"ENEMY_HIGHEST_HP", 2},
            {"ENEMY_LOWEST_HP", 4},
            {"ENEMY_HIGHEST_MP", 8},
            {"ENEMY_LOWEST_MP", 16},
            {"ENEMY_FRONT", 32},
            {"ENEMY_MID", 64},
            {"ENEMY_BACK", 128},
            {"ENEMY_ROW", 256},
            {"ALLY_HIGHEST_HP", 512},
            {"ALLY_LOWEST_HP", 1024},
            {"ALLY_HIGHEST_MP", 2048},
            {"ALLY_LOWEST_MP", 4096},
            {"ALLY_FRONT", 8192},
            {"ALLY_MID", 16384},
            {"ALLY_BACK", 32768},
            {"SELF", 65536}});
}

// Plain consecutive numbers, unlike the target types above, so they cannot be combined in one
// value: 1 and 2 together would read as 3, HP_LOWER_THAN_X. A rule with several conditions holds
// them in a list instead.
OBJRT_REGISTER(game::AI_CONDITION_TYPE, "", "AI_CONDITION_TYPE")
{
    c.Enum({{"NONE", 0},
            {"EVERY_X_TURN", 1},
            {"TURN_X", 2},
            {"HP_LOWER_THAN_X", 3},
            {"HP_HIGHER_THAN_X", 4},
            {"CASTED_SKILL_X", 5},
            {"TARGET_ON_STATUS_X", 6},
            {"TARGET_HP_LOWER_THAN_X", 7},
            {"TARGET_HP_HIGHER_THAN_X", 8},
            {"TARGET_IS_KILLED", 9},
            {"DODGE_AN_ATTACK", 10},
            {"X_TIME_OF_COMBO_CASTED", 11}});
}

// The constructor is overloaded, so each registration spells out its signature to pick one: two
// floats, or one text such as "100;5", meaning 100 to start with and 5 more per level. Both
// properties are read-only.
OBJRT_REGISTER(game::UnitBaseAttribute, "", "UnitBaseAttribute")
{
    using T = game::UnitBaseAttribute;
    c.Field("m_initialValue", &T::m_initialValue, Private);
    c.Field("m_growth", &T::m_growth, Private);
    c.Ctor<void(float, float)>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>)>(&T::ctor);
    c.Property("initialValue", &T::get_initialValue, nullptr, Public);
    c.Property("growth", &T::get_growth, nullptr, Public);
}

// The general part of a unit definition, which can be built empty, from a player unit record or
// from a monster record. The three private fields are exposed through read-only properties, while
// HP and MP are public fields without one.
OBJRT_REGISTER(game::UnitBaseData, "", "UnitBaseData")
{
    using T = game::UnitBaseData;
    c.Field("m_elementType", &T::m_elementType, Private);
    c.Field("m_attackType", &T::m_attackType, Private);
    c.Field("m_assetID", &T::m_assetID, Private);
    c.Field("HP", &T::HP, Public);
    c.Field("MP", &T::MP, Public);
    // Adds the remaining stat fields through a shared template, which gets the same registration
    // object, so they belong to this class and follow HP and MP. A stat added to that helper shows
    // up here without a change in this block.
    game::RegisterStatFields<T>(c);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::MPlayerUnitData>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::MMobUnitData>)>(&T::ctor);
    c.Property("elementType", &T::get_elementType, nullptr, Public);
    c.Property("attackType", &T::get_attackType, nullptr, Public);
    c.Property("assetID", &T::get_assetID, nullptr, Public);
}

// The player-only part of a definition. All its properties can be written, so a definition can be
// put together piece by piece from the empty constructor as well as from a record.
OBJRT_REGISTER(game::PlayerSpecData, "", "PlayerSpecData")
{
    using T = game::PlayerSpecData;
    c.Field("m_classType", &T::m_classType, Private);
    c.Field("m_triggeredSkillData", &T::m_triggeredSkillData, Private);
    c.Field("m_passiveBuffData", &T::m_passiveBuffData, Private);
    c.Field("m_passiveSkillDataList", &T::m_passiveSkillDataList, Private);
    c.Field("m_AIDataList", &T::m_AIDataList, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::MPlayerUnitData>)>(&T::ctor);
    c.Property("classType", &T::get_classType, &T::set_classType, Public);
    c.Property("triggeredSkillData", &T::get_triggeredSkillData, &T::set_triggeredSkillData, Public);
    c.Property("passiveBuffData", &T::get_passiveBuffData, &T::set_passiveBuffData, Public);
    c.Property("passiveSkillDataList", &T::get_passiveSkillDataList, &T::set_passiveSkillDataList, Public);
    c.Property("AIDataList", &T::get_AIDataList, &T::set_AIDataList, Public);
}

// Pairs the general part with the player-only part. Neither property has a setter, so through the
// runtime the pair is fixed, though the player-only part itself stays writable.
OBJRT_REGISTER(game::PlayerBaseData, "", "PlayerBaseData")
{
    using T = game::PlayerBaseData;
    c.Field("m_unitBaseData", &T::m_unitBaseData, Private);
    c.Field("m_playerSpecData", &T::m_playerSpecData, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::MPlayerUnitData>)>(&T::ctor);
    c.Property("unitBaseData", &T::get_unitBaseData, nullptr, Public);
    c.Property("playerSpecData", &T::get_playerSpecData, nullptr, Public);
}

// The monster counterpart of PlayerSpecData, with no class and no triggered skill but with a list
// of revive ids. That list is the one property here without a setter.
OBJRT_REGISTER(game::MobSpecData, "", "MobSpecData")
{
    using T = game::MobSpecData;
    c.Field("m_passiveSkillDataList", &T::m_passiveSkillDataList, Private);
    c.Field("m_passiveBuffData", &T::m_passiveBuffData, Private);
    c.Field("m_AIDataList", &T::m_AIDataList, Private);
    c.Field("m_reviveIDList", &T::m_reviveIDList, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::MMobUnitData>)>(&T::ctor);
    c.Property("passiveSkillDataList", &T::get_passiveSkillDataList, &T::set_passiveSkillDataList, Public);
    c.Property("passiveBuffData", &T::get_passiveBuffData, &T::set_passiveBuffData, Public);
    c.Property("AIDataList", &T::get_AIDataList, &T::set_AIDataList, Public);
    c.Property("reviveIDList", &T::get_reviveIDList, nullptr, Public);
}

// Mirrors PlayerBaseData for monsters: the same general part, joined with the monster-only part.
OBJRT_REGISTER(game::MobBaseData, "", "MobBaseData")
{
    using T = game::MobBaseData;
    c.Field("m_unitBaseData", &T::m_unitBaseData, Private);
    c.Field("m_mobSpecData", &T::m_mobSpecData, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::MMobUnitData>)>(&T::ctor);
    c.Property("unitBaseData", &T::get_unitBaseData, nullptr, Public);
    c.Property("mobSpecData", &T::get_mobSpecData, nullptr, Public);
}

// One effect of a skill: its kind, its targets and its variables as text. The constructor is not
// overloaded, so it needs no signature. isTargetingAlly has no field behind it and no setter.
OBJRT_REGISTER(game::ProcessData, "", "ProcessData")
{
    using T = game::ProcessData;
    c.Field("m_procType", &T::m_procType, Private);
    c.Field("m_procTargetType", &T::m_procTargetType, Private);
    c.Field("m_varList", &T::m_varList, Private);
    c.Ctor(&T::ctor);
    c.Property("type", &T::get_type, &T::set_type, Public);
    c.Property("TargetType", &T::get_TargetType, &T::set_TargetType, Public);
    c.Property("varList", &T::get_varList, &T::set_varList, Public);
    c.Property("isTargetingAlly", &T::get_isTargetingAlly, nullptr, Public);
}

// The method is registered under the same spelling as in C++, and a lookup by name has to use
// exactly that. The cost field m_MP appears as the property baseMP.
OBJRT_REGISTER(game::SkillBaseData, "", "SkillBaseData")
{
    using T = game::SkillBaseData;
    c.Field("m_processDataList", &T::m_processDataList, Private);
    c.Field("m_id", &T::m_id, Private);
    c.Field("m_MP", &T::m_MP, Private);
    c.Field("m_reviveIDList", &T::m_reviveIDList, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<T::Processes>, int32_t, objrt::Ref<System::String>)>(&T::ctor);
    c.Method("getRevivUnitID", &T::getRevivUnitID, Public);
    c.Property("processDataList", &T::get_processDataList, &T::set_processDataList, Public);
    c.Property("id", &T::get_id, nullptr, Public);
    c.Property("baseMP", &T::get_baseMP, nullptr, Public);
    c.Property("reviveIDList", &T::get_reviveIDList, nullptr, Public);
}

// A skill at a certain level: it stores just the shared base definition and the level. The id, the
// cost and the revive ids have no field here and cannot be set; the level is what turns a cost of
// "100;5" into 115 at level 3.
OBJRT_REGISTER(game::SkillData, "", "SkillData")
{
    using T = game::SkillData;
    c.Field("m_baseData", &T::m_baseData, Private);
    c.Field("m_level", &T::m_level, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::SkillBaseData>)>(&T::ctor);
    c.Property("baseData", &T::get_baseData, &T::set_baseData, Public);
    c.Property("level", &T::get_level, &T::set_level, Public);
    c.Property("id", &T::get_id, nullptr, Public);
    c.Property("baseMP", &T::get_baseMP, nullptr, Public);
    c.Property("reviveIDList", &T::get_reviveIDList, nullptr, Public);
}

// The id, the type and the value can be set, while the name and the description are read-only, so
// code going through the properties can change what a condition tests but not how it is labelled.
OBJRT_REGISTER(game::UnitAIConditionData, "", "UnitAIConditionData")
{
    using T = game::UnitAIConditionData;
    c.Field("m_id", &T::m_id, Private);
    c.Field("m_type", &T::m_type, Private);
    c.Field("m_name", &T::m_name, Private);
    c.Field("m_valueX", &T::m_valueX, Private);
    c.Field("m_description", &T::m_description, Private);
    c.Ctor(&T::ctor);
    c.Property("id", &T::get_id, &T::set_id, Public);
    c.Property("type", &T::get_type, &T::set_type, Public);
    c.Property("valueX", &T::get_valueX, &T::set_valueX, Public);
    c.Property("name", &T::get_name, nullptr, Public);
    c.Property("description", &T::get_description, nullptr, Public);
}

// One AI rule: where to aim, the conditions to meet and the number of the skill to cast.
// Everything but the name can be set. The spelling "occurance" is part of the registered names and
// of the text form, so a change has to reach all of them together.
OBJRT_REGISTER(game::UnitAIData, "", "UnitAIData")
{
    using T = game::UnitAIData;
    c.Field("m_name", &T::m_name, Private);
    c.Field("m_targetPos", &T::m_targetPos, Private);
    c.Field("m_conditionWithTarget", &T::m_conditionWithTarget, Private);
    c.Field("m_conditionList", &T::m_conditionList, Private);
    c.Field("m_castSkillNo", &T::m_castSkillNo, Private);
    c.Field("m_occurance", &T::m_occurance, Private);
    c.Ctor(&T::ctor);
    c.Property("name", &T::get_name, nullptr, Public);
    c.Property("targetPos", &T::get_targetPos, &T::set_targetPos, Public);
    c.Property("conditionWithTarget", &T::get_conditionWithTarget, &T::set_conditionWithTarget, Public);
    c.Property("conditionList", &T::get_conditionList, &T::set_conditionList, Public);
    c.Property("castSkillNo", &T::get_castSkillNo, &T::set_castSkillNo, Public);
    c.Property("occurance", &T::get_occurance, &T::set_occurance, Public);
}
