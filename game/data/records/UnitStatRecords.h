#pragma once
// Master records: Unit statistics ("unit_stats"): what a collectable unit evolves
// into, its element, class, caps, growth texts, skills and flags, for the unit
// screens.
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class MUnitMasterSkill;

#define MORVA_MUNIT_FIELDS_A(F, N)                                                                                 \
    F(uint32_t, ne, "ne", NextEvolve)                                                                              \
    F(int32_t, ue, "ue", UnitElement)                                                                              \
    F(int32_t, ct, "ct", ClassType)                                                                                \
    F(int32_t, ml, "ml", MaxLevel)                                                                                 \
    F(int32_t, em, "em", ExpMod)                                                                                   \
    F(int32_t, rt, "rt", RarityTier)                                                                               \
    F(int32_t, c, "c", Cost)                                                                                       \
    F(int32_t, at, "at", AttackType)                                                                               \
    N(objrt::Ref<System::String>, afr, "afr")                                                                      \
    F(int32_t, hm, "hm", MinHP)                                                                                    \
    F(int32_t, hmx, "hmx", MaxHP)                                                                                  \
    F(objrt::Ref<System::String>, hg, "hg", GainHP)                                                                \
    F(int32_t, am, "am", MinAttack)                                                                                \
    F(int32_t, amx, "amx", MaxAttack)                                                                              \
    F(objrt::Ref<System::String>, ag, "ag", GainAttack)                                                            \
    F(int32_t, dm, "dm", MinDefence)                                                                               \
    F(int32_t, dmx, "dmx", MaxDefence)                                                                             \
    F(objrt::Ref<System::String>, dg, "dg", GainDefence)                                                           \
    F(int32_t, rm, "rm", MinRecovery)                                                                              \
    F(int32_t, rmx, "rmx", MaxRecovery)                                                                            \
    F(objrt::Ref<System::String>, rg, "rg", GainRecovery)                                                          \
    F(int32_t, pas1, "pas1", Passive1)                                                                             \
    F(int32_t, pas2, "pas2", Passive2)                                                                             \
    F(int32_t, pas3, "pas3", Passive3)                                                                             \
    F(int32_t, pas4, "pas4", Passive4)                                                                             \
    F(int32_t, ls, "ls", Leadership)                                                                               \
    F(int32_t, ac, "ac", Active)                                                                                   \
    F(int32_t, smc, "smc", SkillManaCost)
// After "uc".
#define MORVA_MUNIT_FIELDS_B(F, N)                                                                                 \
    N(int32_t, cuc, "cuc")                                                                                         \
    N(int32_t, ds, "ds")                                                                                           \
    N(int32_t, us, "us")

class MUnit : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MUnit, UlviBase::MBaseObject)

public:
    using IntList = System::Collections::Generic::List<int32_t>;

    MORVA_FIELDS(MORVA_MUNIT_FIELDS_A)
    // Kept and written back only; values in their text form.
    objrt::Ref<UlviBase::StringTable> uc;
    MORVA_FIELDS(MORVA_MUNIT_FIELDS_B)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("unit_stats"); }
    // The unit's model ("du") with its version for this device.
    objrt::Ref<UlviBase::ResourceVersions> GetResourceListAndVersions() override { return ResourceListFor({"du"}); }
    objrt::Ref<UlviBase::MetaObjectList> GetAllMetaObjects() override { return ThisRecordAlone(); }

    bool get_DisableSquad() { return ds == 1; }
    bool IsHero() { return us == 2; }
    // The unit whose model stands for this one: the digits after the first
    // character of the "du" asset name, or the default unit.
    uint32_t get_DisplayUnit();
    objrt::Ref<MUnitMasterSkill> GetActiveSkill() { return Skill(ac); }
    objrt::Ref<MUnitMasterSkill> GetPassiveSkill1() { return Skill(pas1); }
    objrt::Ref<MUnitMasterSkill> GetPassiveSkill2() { return Skill(pas2); }
    objrt::Ref<MUnitMasterSkill> GetPassiveSkill3() { return Skill(pas3); }
    objrt::Ref<MUnitMasterSkill> GetPassiveSkill4() { return Skill(pas4); }
    // "afr" split at ";", each piece's fraction dropped; empty without "afr".
    objrt::Ref<IntList> GetAttackFrameRates();

private:
    objrt::Ref<MUnitMasterSkill> Skill(int32_t id);
};

namespace records
{
// The digits after the first character of an asset name, or the default unit id
// for a name of one character or none.
uint32_t DisplayUnitOf(const objrt::Ref<System::String>& assetName);
// A ";"-separated list of decimal numbers, each read in double precision (or,
// with `single`, rounded to single precision first) with its fraction dropped.
// An empty piece is no number (FormatException) unless `skipEmpty`.
objrt::Ref<System::Collections::Generic::List<int32_t>> NumbersOf(const objrt::Ref<System::String>& text,
                                                                   bool single, bool skipEmpty);
// One such number.
int32_t NumberOf(const objrt::Ref<System::String>& piece, bool single);
}
}
