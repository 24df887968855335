#pragma once
// What a kind of unit brings into battle from master data: base statistics with
// their growth (UnitBaseAttribute, UnitBaseData) and, for playable units, the
// class, skills and AI rules (PlayerSpecData), kept together in PlayerBaseData.
// Each is built once per master record and shared by every unit of that kind.
// The definition of one fighting unit (UnitData) and of a player's unit entering a
// battle (PlayerData) are built per battle from those.
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class MPlayerUnitData;
class MMobUnitData;
class SkillData;
class UnitAIData;
class Unit;
class SkillProcess;
class MPlayerBaseDataContainer;
enum class MobType : int32_t;

enum class ELEMENT_TYPE : int32_t
{
    NONE = 0,
    EARTH = 3,
    AIR = 4,
    FIRE = 5,
    WATER = 6,
    DARK = 7,
    LIGHT = 8,
    ALL_ELEMENT = 99,
};

enum class Attack_Type : int32_t
{
    Melee = 1,
    Leapt = 2,
    Caster = 3,
    Stealth = 4,
};

enum class CLASS_TYPE : int32_t
{
    NONE = 0,
    FIGHTER = 10,
    DEFENDER = 11,
    KNIGHT = 12,
    GUARDIAN = 13,
    HERO = 14,
    LORD = 15,
    ALL_CLASS = 16,
};

// One base statistic: its value at level 0 and its growth.
class UnitBaseAttribute : public System::Object
{
    OBJRT_CLASS(UnitBaseAttribute, System::Object)

public:
    float m_initialValue;
    float m_growth;

    void ctor(float initialValue, float growth);
    // "base;growth"; any other form (a part count other than two, or a part that
    // is no number) logs "[ERROR]UnitBaseAttribute: invalid input <text>" and
    // leaves both 0.
    void ctor(objrt::Ref<System::String> input);
    float get_initialValue() { return m_initialValue; }
    float get_growth() { return m_growth; }
};

class UnitBaseData : public System::Object
{
    OBJRT_CLASS(UnitBaseData, System::Object)

public:
    using Attributes = System::Collections::Generic::List<objrt::Ref<UnitBaseAttribute>>;
    // Entries of DebuffResists, one per debuff kind.
    static constexpr int32_t kDebuffCount = 11;

    ELEMENT_TYPE m_elementType;
    Attack_Type m_attackType;
    int32_t m_assetID;
    objrt::Ref<UnitBaseAttribute> HP, MP, ATK, DEF, DEX, REC, HitAccuracy, Dodge, CriticalChance, CriticalDmg;
    objrt::Ref<Attributes> DebuffResists;
    objrt::Ref<UnitBaseAttribute> Speed, MPDrain, HPDrain, MPGainOnBattleEnd, HPGainOnBattleEnd, MPGainWhenHitted,
        MPGainOnTargetKO, HPGainWhenHitted, ElementWeaknessBonus, ComboCoolDownReduction;

    void ctor() { System::Object::ctor(); }
    // From a playable-unit or monster record; null leaves every field unset.
    void ctor(objrt::Ref<MPlayerUnitData> data);
    void ctor(objrt::Ref<MMobUnitData> data);
    ELEMENT_TYPE get_elementType() { return m_elementType; }
    Attack_Type get_attackType() { return m_attackType; }
    int32_t get_assetID() { return m_assetID; }

private:
    void FillFixed();
};

class PlayerSpecData : public System::Object
{
    OBJRT_CLASS(PlayerSpecData, System::Object)

public:
    using Skills = System::Collections::Generic::List<objrt::Ref<SkillData>>;
    using Rules = System::Collections::Generic::List<objrt::Ref<UnitAIData>>;

    CLASS_TYPE m_classType;
    objrt::Ref<SkillData> m_triggeredSkillData;
    objrt::Ref<SkillData> m_passiveBuffData;
    objrt::Ref<Skills> m_passiveSkillDataList;
    objrt::Ref<Rules> m_AIDataList;

    void ctor() { System::Object::ctor(); }
    // The record's skills from "unit_skill_data" (a missing one logs "trigger
    // skill data is null", "buff skill data is null", "passive skill 1 data is
    // null" or "passive skill 2 data is null") and the rules of its AI group.
    void ctor(objrt::Ref<MPlayerUnitData> data);

    CLASS_TYPE get_classType() { return m_classType; }
    void set_classType(CLASS_TYPE value) { m_classType = value; }
    objrt::Ref<SkillData> get_triggeredSkillData() { return m_triggeredSkillData; }
    void set_triggeredSkillData(objrt::Ref<SkillData> value) { m_triggeredSkillData = value; }
    objrt::Ref<SkillData> get_passiveBuffData() { return m_passiveBuffData; }
    void set_passiveBuffData(objrt::Ref<SkillData> value) { m_passiveBuffData = value; }
    objrt::Ref<Skills> get_passiveSkillDataList() { return m_passiveSkillDataList; }
    void set_passiveSkillDataList(objrt::Ref<Skills> value) { m_passiveSkillDataList = value; }
    objrt::Ref<Rules> get_AIDataList() { return m_AIDataList; }
    void set_AIDataList(objrt::Ref<Rules> value) { m_AIDataList = value; }
};

class PlayerBaseData : public System::Object
{
    OBJRT_CLASS(PlayerBaseData, System::Object)

public:
    objrt::Ref<UnitBaseData> m_unitBaseData;
    objrt::Ref<PlayerSpecData> m_playerSpecData;

    void ctor() { System::Object::ctor(); }
    void ctor(objrt::Ref<MPlayerUnitData> data);
    objrt::Ref<UnitBaseData> get_unitBaseData() { return m_unitBaseData; }
    objrt::Ref<PlayerSpecData> get_playerSpecData() { return m_playerSpecData; }
};

// The definition of one fighting unit: its kind's base statistics, its owner, its
// formation slot and, for a monster, its kind of monster (0 for player units).
class UnitData : public System::Object
{
    OBJRT_CLASS(UnitData, System::Object)

public:
    objrt::Ref<Unit> m_unit;
    int32_t m_formationID;
    int32_t m_reviveUnitID;
    objrt::Ref<UnitBaseData> m_unitBaseData;
    MobType m_mobType;

    void ctor() { System::Object::ctor(); }
    objrt::Ref<Unit> get_unit() { return m_unit; }
    void set_unit(objrt::Ref<Unit> value) { m_unit = value; }
    int32_t get_formationID() { return m_formationID; }
    void set_formationID(int32_t value) { m_formationID = value; }
    int32_t get_reviveUnitID() { return m_reviveUnitID; }
    void set_reviveUnitID(int32_t value) { m_reviveUnitID = value; }
    objrt::Ref<UnitBaseData> get_unitBaseData() { return m_unitBaseData; }
    void set_unitBaseData(objrt::Ref<UnitBaseData> value) { m_unitBaseData = value; }
    MobType get_mobType() { return m_mobType; }
    void set_mobType(MobType value) { m_mobType = value; }
    // From the base data, which must be set.
    ELEMENT_TYPE get_elementType() { return m_unitBaseData->m_elementType; }
    Attack_Type get_attackType() { return m_unitBaseData->m_attackType; }
    int32_t get_assetID() { return m_unitBaseData->m_assetID; }
};

// A test description of one player's unit, set up with the test scene.
class PlayerDataStore : public System::Object
{
    OBJRT_CLASS(PlayerDataStore, System::Object)

public:
    objrt::Ref<MPlayerBaseDataContainer> m_baseDataContainer;
    int32_t m_level;
    int32_t m_rarity;
    int32_t m_promotionRank;
    int32_t m_triggerSkillLevel;
    int32_t m_passiveSkill1Level;
    int32_t m_passiveSkill2Level;
    int32_t m_passiveBuffLevel;

    void ctor() { System::Object::ctor(); }
};

// One player's unit as it enters a battle: level, rarity, rank and class, the
// shared skills of its kind with this unit's skill levels written into them, the
// processes of its equipment and of its formation slot, and the growth inputs of
// its attributes.
class PlayerData : public UnitData
{
    OBJRT_CLASS(PlayerData, UnitData)

public:
    using Processes = System::Collections::Generic::List<objrt::Ref<SkillProcess>>;

    objrt::Ref<PlayerSpecData> m_playerSpecData;
    int32_t level;
    int32_t rarity;
    int32_t promotionRank;
    CLASS_TYPE classType;
    objrt::Ref<Processes> m_equipmentProcessList;
    objrt::Ref<SkillProcess> m_formationProcess;

    void ctor() { UnitData::ctor(); }
    // A player's owned unit. A unit without its record or base data logs
    // "[ERROR]PlayerData: meta data is null" and builds nothing.
    void ctor(objrt::Ref<Unit> unit);
    // A test unit; a store without base data logs "[ERROR]PlayerData: meta data is
    // null" and builds nothing.
    void ctor(objrt::Ref<PlayerDataStore> store, int32_t formationID);
    // A kind without a player's unit, at level 0; no record logs
    // "[ERROR]PlayerData: meta data is null" and builds nothing.
    void ctor(objrt::Ref<MPlayerUnitData> metaData);

    objrt::Ref<PlayerSpecData> get_playerSpecData() { return m_playerSpecData; }
    void set_playerSpecData(objrt::Ref<PlayerSpecData> value) { m_playerSpecData = value; }
    objrt::Ref<Processes> get_equipmentProcessList() { return m_equipmentProcessList; }
    objrt::Ref<SkillProcess> get_formationProcess() { return m_formationProcess; }
    // The buff of the formation slot; call after `formationID` is set.
    void initFormationBuff();

    // Growth per level of the main statistics and the rarity and rank modifiers:
    // the owned unit's when there is one, else read from master data, 1.0 for a
    // missing record.
    float getHPGrowth();
    float getAtkGrowth();
    float getDefGrowth();
    float getDexGrowth();
    float getRecGrowth();
    float getRarityModifier();
    float getRankModifier();

private:
    void WriteSkillLevels(int32_t triggered, int32_t buff, int32_t passive1, int32_t passive2);
};

namespace battle_data
{
// The battle definition of a skill record of "unit_skill_data": null when the
// table lacks the id (a skill whose definition cannot be built raises).
objrt::Ref<SkillData> SkillOf(int32_t id);
// The rules of an AI group of "monster_ai_group", in order; null when the group
// is missing or has no rules. Ids the rule table lacks are left out.
objrt::Ref<PlayerSpecData::Rules> RulesOf(int32_t groupId);
}
}
