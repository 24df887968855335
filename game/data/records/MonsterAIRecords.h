#pragma once
// Master records: Monster AI: AI rules ("monster_ai", each building its battle
// form on first use), AI groups ("monster_ai_group"), the special skills of
// monster groups and their values ("mob_special_comparison").
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class UnitAIData;

class MMobAI : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MMobAI, UlviBase::MBaseObject)

public:
    using Conditions = System::Collections::Generic::Dictionary<objrt::Ref<System::String>,
                                                                objrt::Ref<UlviBase::StringTable>>;

    int32_t ri;
    int32_t mp;
    int32_t mc;
    objrt::Ref<System::String> mv;
    // Entry name → condition ("i": type number, "v": X value), all texts.
    objrt::Ref<Conditions> cd;
    int32_t cs;
    int32_t oc;
    objrt::Ref<UnitAIData> m_AIdata;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("monster_ai"); }

    int32_t get_RefId() { return ri; }
    int32_t get_Pos() { return mp; }
    int32_t get_MobCondition() { return mc; }
    objrt::Ref<System::String> get_VarX() { return mv; }
    int32_t get_CastSkillX() { return cs; }
    int32_t get_Occurance() { return oc; }
    // The rule's battle form, built on first use and kept.
    objrt::Ref<UnitAIData> get_AIData();
    // Builds the rule whole, then keeps it: a condition without "i", or with an "i"
    // that is no integer, fails to the caller and keeps the rule built before (none
    // on a first build), so the next read tries again.
    void buildAIData();
};

class MAIGroup : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MAIGroup, UlviBase::MBaseObject)

public:
    using Rules = System::Collections::Generic::List<objrt::Ref<MMobAI>>;

    objrt::Ref<objrt::Array<int32_t>> li;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("monster_ai_group"); }
    // The rules of "li" in order (null for an id the table lacks); null when "li"
    // is absent or empty.
    objrt::Ref<Rules> getAIList();
};

#define MORVA_MMOBSPECIALCOMPARISON_FIELDS(F, N)                                                                   \
    F(int32_t, sec, "sec", SkillEffectCode)                                                                        \
    F(int32_t, sbd, "sbd", SkillBaseDamage)                                                                        \
    F(int32_t, ar, "ar", AttackReduction)                                                                          \
    F(int32_t, c, "c", Chance)                                                                                     \
    F(int32_t, aid, "aid", AdditionalIntDamage)                                                                    \
    F(int32_t, mah, "mah", AddHPToMob)                                                                             \
    F(int32_t, md, "md", MPDrain)                                                                                  \
    F(int32_t, ns, "ns", NumberOfShields)                                                                          \
    F(int32_t, sp, "sp", ShieldProtection)                                                                         \
    F(int32_t, nor, "nor", NumberOfRevive)                                                                         \
    F(int32_t, rh, "rh", ReviveHP)                                                                                 \
    F(int32_t, st, "st", ShieldElementType)                                                                        \
    F(int32_t, dt, "dt", ShieldDamageThreshold)

MORVA_SIMPLE_RECORD(MMobSpecialComparison, MORVA_MMOBSPECIALCOMPARISON_FIELDS, "mob_special_comparison")

#define MORVA_MMOBSPECIALSKILL_FIELDS(F, N)                                                                        \
    F(int32_t, dbo, "dbo", DamageBoostOthers)                                                                      \
    F(int32_t, msi, "msi", MobSpecialId)                                                                           \
    F(int32_t, noc, "noc", NumberOfCast)                                                                           \
    F(int32_t, tsd, "tsd", TurnStartDuration)

// One special skill of a monster group entry; lives inside MMobGroup.
class MMobSpecialSkill : public System::Object
{
    OBJRT_CLASS(MMobSpecialSkill, System::Object)

public:
    MORVA_FIELDS(MORVA_MMOBSPECIALSKILL_FIELDS)

    void ctor() { System::Object::ctor(); }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info);
    objrt::Ref<UlviBase::Dict> ToDict();
    // The values named by "msi"; null when the table holds none of that class.
    objrt::Ref<MMobSpecialComparison> getMobSpecialComparion();
};
}
