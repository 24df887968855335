/*
 * Plain data holders that master data fills and battle code reads through getters. A SkillData
 * points at a SkillBaseData, which holds a list of ProcessData; a UnitAIData holds one condition
 * tied to its target and a list of further conditions. Lists and strings are held by reference and
 * the getters return the held object, so a change made through a getter is seen by every holder.
 * The getters on SkillData that forward to its base data need that base to be set first.
 */
#pragma once
// Skills and AI rules as master data defines them: a skill's processes with their
// targets and ten text variables (ProcessData), the skill (SkillBaseData), the
// skill as one kind of unit has it (SkillData), and one AI rule with its
// conditions (UnitAIData, UnitAIConditionData).
#include "game/battle/data/UnitDefinitions.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

namespace game
{
// The values run from 0 to 23 without gaps and are no bit flags, so a process has exactly one of
// them, unlike its target type.
enum class PROC_TYPE : int32_t
{
    NONE = 0,
    STATUS_FX = 1,
    BUFF_FX = 2,
    TAUNT_FX = 3,
    RECOVER_FX = 4,
    HEAL_STATUS = 5,
    REDUCE_HP_MP_FX = 6,
    LEECH_HP_FX = 7,
    HP_MP_ON_HIT_FX = 8,
    HP_MP_ON_ATTACK_FX = 9,
    LEECH_MP_FX = 10,
    REVIVE_FX = 11,
    DMG_REDUCTION = 12,
    REFLECT_FX = 13,
    IGNORE_DEF_FX = 14,
    SHIELD_FX = 15,
    SHIELD_BREAK_FX = 16,
    ENERGY_FIELD_FX = 17,
    IGNORE_ENERGY_FIELD_FX = 18,
    REDUCE_COMBO_COOLDOWN_FX = 19,
    ELEMENT_WEAKNESS_BONUS_FX = 20,
    STACK_FX = 21,
    STATUS_RESISTANCE_FX = 22,
    DAMAGE_FX = 23,
};

// Each value is a single bit, so several targets fit in one integer. The order of the bits
// matters: those below 512 do not count as allied and those from 512 up do, which is what
// ProcessData::get_isTargetingAlly tests. A new value put on the wrong side of 512 would change
// that answer.
enum class PROC_TARGET_TYPE : int32_t
{
    COUNTER_ELEMENT = 1,
    ENEMY_HIGHEST_HP = 2,
    ENEMY_LOWEST_HP = 4,
    ENEMY_HIGHEST_MP = 8,
    ENEMY_LOWEST_MP = 16,
    ENEMY_FRONT = 32,
    ENEMY_MID = 64,
    ENEMY_BACK = 128,
    ENEMY_ROW = 256,
    ALLY_HIGHEST_HP = 512,
    ALLY_LOWEST_HP = 1024,
    ALLY_HIGHEST_MP = 2048,
    ALLY_LOWEST_MP = 4096,
    ALLY_FRONT = 8192,
    ALLY_MID = 16384,
    ALLY_BACK = 32768,
    SELF = 65536,
};

// Tells how a UnitAIConditionData is to be read. Its operand, where it has one, travels separately
// as the text m_valueX.
enum class AI_CONDITION_TYPE : int32_t
{
    NONE = 0,
    EVERY_X_TURN = 1,
    TURN_X = 2,
    HP_LOWER_THAN_X = 3,
    HP_HIGHER_THAN_X = 4,
    CASTED_SKILL_X = 5,
    TARGET_ON_STATUS_X = 6,
    TARGET_HP_LOWER_THAN_X = 7,
    TARGET_HP_HIGHER_THAN_X = 8,
    TARGET_IS_KILLED = 9,
    DODGE_AN_ATTACK = 10,
    X_TIME_OF_COMBO_CASTED = 11,
};

class ProcessData : public System::Object
{
    OBJRT_CLASS(ProcessData, System::Object)

public:
    using Texts = System::Collections::Generic::List<objrt::Ref<System::String>>;
    // Variable slots of a process ("1" to "10").
    static constexpr int32_t kVariableCount = 10;

    PROC_TYPE m_procType;
    // A plain integer instead of PROC_TARGET_TYPE, because a combination of its bits is not itself
    // a member of the enum: ENEMY_FRONT with ENEMY_MID is 32 + 64 = 96.
    int32_t m_procTargetType;
    // The variables stay as text, whatever they mean for the process type, so a reader that needs
    // a number has to parse it and cope with text that is none.
    objrt::Ref<Texts> m_varList;

    void ctor() { System::Object::ctor(); }
    PROC_TYPE get_type() { return m_procType; }
    void set_type(PROC_TYPE value) { m_procType = value; }
    int32_t get_TargetType() { return m_procTargetType; }
    void set_TargetType(int32_t value) { m_procTargetType = value; }
    objrt::Ref<Texts> get_varList() { return m_varList; }
    void set_varList(objrt::Ref<Texts> value) { m_varList = value; }
    // Works on combinations without masking: all the bits below 512 add up to 511, so only a bit
    // from ALLY_HIGHEST_HP upwards can reach the limit. 96 gives false, 512 and SELF (65536) give
    // true, and a mix such as 32 + 512 = 544 counts as allied too.
    bool get_isTargetingAlly() { return m_procTargetType >= 512; }
    // "[ProcessData: varList=..., type=..., TargetType=..., isTargetingAlly=...]".
    objrt::Ref<System::String> ToString() override;
};

class SkillBaseData : public System::Object
{
    OBJRT_CLASS(SkillBaseData, System::Object)

public:
    using Processes = System::Collections::Generic::List<objrt::Ref<ProcessData>>;
    using Ids = System::Collections::Generic::List<int32_t>;

    objrt::Ref<Processes> m_processDataList;
    int32_t m_id;
    objrt::Ref<UnitBaseAttribute> m_MP;
    // Gathered when the three-argument ctor runs and then kept, so reading it does not walk the
    // processes again. It can be null, so check it before iterating.
    objrt::Ref<Ids> m_reviveIDList;

    void ctor() { System::Object::ctor(); }
    // Keeps the processes (entries may be null) and the id, reads the MP cost
    // "initial;growth" and gathers the revive ids.
    void ctor(objrt::Ref<Processes> processDataList, int32_t id, objrt::Ref<System::String> mp);
    // The third variable of every revive process that is an integer, in process
    // order; null when there is none.
    objrt::Ref<Ids> getRevivUnitID();

    objrt::Ref<Processes> get_processDataList() { return m_processDataList; }
    // Replaces the process list only; m_reviveIDList keeps the ids gathered from the list given to
    // the ctor.
    void set_processDataList(objrt::Ref<Processes> value) { m_processDataList = value; }
    int32_t get_id() { return m_id; }
    objrt::Ref<UnitBaseAttribute> get_baseMP() { return m_MP; }
    objrt::Ref<Ids> get_reviveIDList() { return m_reviveIDList; }
};

// Adds a level to base data that it refers to but does not copy. Several instances may share one
// SkillBaseData, so a change to the base shows in all of them, while the level belongs to this
// instance alone.
class SkillData : public System::Object
{
    OBJRT_CLASS(SkillData, System::Object)

public:
    objrt::Ref<SkillBaseData> m_baseData;
    int32_t m_level;

    // Gives no base data; call set_baseData before get_id, get_baseMP or get_reviveIDList.
    void ctor() { System::Object::ctor(); }
    void ctor(objrt::Ref<SkillBaseData> baseData)
    {
        System::Object::ctor();
        m_baseData = baseData;
    }
    objrt::Ref<SkillBaseData> get_baseData() { return m_baseData; }
    void set_baseData(objrt::Ref<SkillBaseData> value) { m_baseData = value; }
    int32_t get_level() { return m_level; }
    void set_level(int32_t value) { m_level = value; }
    // This getter and the two below read straight through m_baseData without a null check, so they
    // may be called only once the base is set.
    int32_t get_id() { return m_baseData->m_id; }
    objrt::Ref<UnitBaseAttribute> get_baseMP() { return m_baseData->m_MP; }
    objrt::Ref<SkillBaseData::Ids> get_reviveIDList() { return m_baseData->m_reviveIDList; }
};

class UnitAIConditionData : public System::Object
{
    OBJRT_CLASS(UnitAIConditionData, System::Object)

public:
    int32_t m_id;
    AI_CONDITION_TYPE m_type;
    objrt::Ref<System::String> m_name;
    // Text for every condition type, so that one field can serve them all; m_type decides how it
    // is to be read.
    objrt::Ref<System::String> m_valueX;
    objrt::Ref<System::String> m_description;

    void ctor() { System::Object::ctor(); }
    int32_t get_id() { return m_id; }
    void set_id(int32_t value) { m_id = value; }
    AI_CONDITION_TYPE get_type() { return m_type; }
    void set_type(AI_CONDITION_TYPE value) { m_type = value; }
    objrt::Ref<System::String> get_valueX() { return m_valueX; }
    void set_valueX(objrt::Ref<System::String> value) { m_valueX = value; }
    objrt::Ref<System::String> get_name() { return m_name; }
    objrt::Ref<System::String> get_description() { return m_description; }
    // "[UnitAIConditionData: id=..., type=..., name=..., valueX=..., description=...]".
    objrt::Ref<System::String> ToString() override;
};

class UnitAIData : public System::Object
{
    OBJRT_CLASS(UnitAIData, System::Object)

public:
    using Conditions = System::Collections::Generic::List<objrt::Ref<UnitAIConditionData>>;

    objrt::Ref<System::String> m_name;
    int32_t m_targetPos;
    // Kept apart from m_conditionList, so code that evaluates a rule has to look at both places.
    objrt::Ref<UnitAIConditionData> m_conditionWithTarget;
    objrt::Ref<Conditions> m_conditionList;
    int32_t m_castSkillNo;
    int32_t m_occurance;

    void ctor() { System::Object::ctor(); }
    objrt::Ref<System::String> get_name() { return m_name; }
    int32_t get_targetPos() { return m_targetPos; }
    void set_targetPos(int32_t value) { m_targetPos = value; }
    objrt::Ref<UnitAIConditionData> get_conditionWithTarget() { return m_conditionWithTarget; }
    void set_conditionWithTarget(objrt::Ref<UnitAIConditionData> value) { m_conditionWithTarget = value; }
    objrt::Ref<Conditions> get_conditionList() { return m_conditionList; }
    void set_conditionList(objrt::Ref<Conditions> value) { m_conditionList = value; }
    int32_t get_castSkillNo() { return m_castSkillNo; }
    void set_castSkillNo(int32_t value) { m_castSkillNo = value; }
    int32_t get_occurance() { return m_occurance; }
    void set_occurance(int32_t value) { m_occurance = value; }
    // "[UnitAIData: name=..., targetPos=..., conditionWithTarget=..., conditionList=..., castSkillNo=...,
    // occurance=...]".
    objrt::Ref<System::String> ToString() override;
};
}
