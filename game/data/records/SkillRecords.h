#pragma once
// Master records: Skills ("unit_skill_data", with the skill's battle definition
// built on first use), master skills ("unit_master_skills", a unit's sub-skill
// slots with their values) and skill sub-groups ("skill_sub_group").
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class SkillBaseData;
class ProcessData;

// The base value and increment of one skill slot.
class MSkillData : public System::Object
{
    OBJRT_CLASS(MSkillData, System::Object)

public:
    float b;
    float i;

    void ctor() { System::Object::ctor(); }
    virtual objrt::Ref<UlviBase::Dict> ToDict();
    virtual void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info);
    int32_t get_BaseValue() { return UlviBase::form::TruncateToInt32(b); }
    int32_t get_IncreamentValue() { return UlviBase::form::TruncateToInt32(i); }
};

#define MORVA_MSKILLSUBGROUP_FIELDS(F, N)                                                                          \
    F(int32_t, tti, "tti", TargetTypeId)                                                                           \
    F(int32_t, afi, "afi", AffectTargetId)                                                                         \
    F(int32_t, sti, "sti", SkillTypeId)                                                                            \
    F(int32_t, ap, "ap", AttackPower)                                                                              \
    F(int32_t, dfc, "dfc", Defense)                                                                                \
    F(int32_t, rec, "rec", Recovery)                                                                               \
    F(int32_t, cr, "cr", Critical)                                                                                 \
    F(int32_t, hp, "hp", HP)                                                                                       \
    F(int32_t, mp, "mp", MP)                                                                                       \
    F(int32_t, skc, "skc", SkillChance)                                                                            \
    F(int32_t, tr, "tr", Turn)                                                                                     \
    F(int32_t, ot, "ot", Others)                                                                                   \
    F(int32_t, ld, "ld", LessDamage)                                                                               \
    F(int32_t, cat, "cat", CauseAfflictionType)                                                                    \
    F(int32_t, cac, "cac", CauseAfflictionChance)                                                                  \
    F(int32_t, catr, "catr", CauseAfflictionTurn)                                                                  \
    F(int32_t, rat, "rat", ResistAfflictionType)                                                                   \
    F(int32_t, rac, "rac", ResistAfflictionChance)                                                                 \
    F(int32_t, ratr, "ratr", ResistAfflictionTurn)

class MSkillSubGroup : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MSkillSubGroup, UlviBase::MBaseObject)

public:
    MORVA_FIELDS(MORVA_MSKILLSUBGROUP_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("skill_sub_group"); }
};

class MUnitMasterSkill : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MUnitMasterSkill, UlviBase::MBaseObject)

public:
    using SkillMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<MSkillData>>;
    using SubSkills = System::Collections::Generic::List<objrt::Ref<MSkillSubGroup>>;

    objrt::Ref<System::String> _desc;
    int32_t sk1;
    int32_t sk2;
    int32_t sk3;
    int32_t sk4;
    int32_t sk5;
    // Slot number ("1" to "5") → the slot's values.
    objrt::Ref<SkillMap> skill;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("unit_master_skills"); }

    objrt::Ref<System::String> get_SkillDescription() { return _desc; }
    int32_t get_SkillId1() { return sk1; }
    int32_t get_SkillId2() { return sk2; }
    int32_t get_SkillId3() { return sk3; }
    int32_t get_SkillId4() { return sk4; }
    int32_t get_SkillId5() { return sk5; }
    // The sub-skill of a slot; null for an empty slot or an id the table lacks.
    // Fails without a game loader or manager.
    objrt::Ref<MSkillSubGroup> GetSkill1() { return SubSkill(sk1); }
    objrt::Ref<MSkillSubGroup> GetSkill2() { return SubSkill(sk2); }
    objrt::Ref<MSkillSubGroup> GetSkill3() { return SubSkill(sk3); }
    objrt::Ref<MSkillSubGroup> GetSkill4() { return SubSkill(sk4); }
    objrt::Ref<MSkillSubGroup> GetSkill5() { return SubSkill(sk5); }
    // The sub-skills of the filled slots that the table holds, in slot order; null
    // without a manager (fails without a loader).
    objrt::Ref<SubSkills> GetSubSkillList();
    // The values of the first slot holding that sub-skill id and a "skill" entry.
    objrt::Ref<MSkillData> GetSkillDataForSubSKill(uint32_t skill_id);

private:
    objrt::Ref<MSkillSubGroup> SubSkill(int32_t id);
};

class MUnitSkillData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MUnitSkillData, UlviBase::MBaseObject)

public:
    using TextMap = UlviBase::StringTable;

    objrt::Ref<System::String> _nm;
    objrt::Ref<System::String> rnm;
    int32_t p1;
    objrt::Ref<System::String> p1tp;
    objrt::Ref<TextMap> p1v;
    int32_t p2;
    objrt::Ref<System::String> p2tp;
    objrt::Ref<TextMap> p2v;
    int32_t p3;
    objrt::Ref<System::String> p3tp;
    objrt::Ref<TextMap> p3v;
    int32_t p4;
    objrt::Ref<System::String> p4tp;
    objrt::Ref<System::String> mp;
    objrt::Ref<TextMap> p4v;
    objrt::Ref<SkillBaseData> m_baseData;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("unit_skill_data"); }

    objrt::Ref<System::String> get_Name() { return _nm; }
    objrt::Ref<System::String> get_RefName() { return rnm; }
    int32_t get_process1() { return p1; }
    int32_t get_process2() { return p2; }
    int32_t get_process3() { return p3; }
    int32_t get_process4() { return p4; }
    objrt::Ref<System::String> get_Process1TargetPosition() { return p1tp; }
    objrt::Ref<System::String> get_Process2TargetPosition() { return p2tp; }
    objrt::Ref<System::String> get_Process3TargetPosition() { return p3tp; }
    objrt::Ref<System::String> get_Process4TargetPosition() { return p4tp; }
    objrt::Ref<TextMap> get_Process1Var() { return p1v; }
    objrt::Ref<TextMap> get_Process2Var() { return p2v; }
    objrt::Ref<TextMap> get_Process3Var() { return p3v; }
    objrt::Ref<TextMap> get_Process4Var() { return p4v; }

    // The skill's battle definition, built on first use and kept. A target text
    // that is no list of numbers fails the build and keeps none, so the next read
    // tries again.
    objrt::Ref<SkillBaseData> get_baseData();
    void buildBaseData();
    // One process: null without a target text or variables; the target type is
    // the sum of the target codes, the variables are slots "1" to "10".
    static objrt::Ref<ProcessData> buildProcessData(objrt::Ref<System::String> targetPos, int32_t procType,
                                                    objrt::Ref<TextMap> processVar);
};
}
