/*
 * Defines the record that links three elements to combo skills and buffs, and the record with the
 * damage values of a combo level. MComboData is written out in full because its members are
 * declared in one order and converted in another, which takes two field lists. MComboDamange has a
 * single order and comes from MORVA_SIMPLE_RECORD. Its one class serves both damage tables, so a
 * row does not tell which of them it came from.
 */
#pragma once
// Master records: Element combos ("combo_data") and the values of one combo level
// ("combo_pure_damage" for three equal elements, "combo_mix_damage" otherwise).
// Neither class names a table of its own: the registry binds them.
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
// Declared in this order; read and written in the order of the list below it.
#define MORVA_MCOMBODATA_FIELDS(F, N)                                                                              \
    F(int32_t, ce1, "ce1", ComboElement1)                                                                          \
    F(int32_t, ce2, "ce2", ComboElement2)                                                                          \
    F(int32_t, ce3, "ce3", ComboElement3)                                                                          \
    F(uint32_t, bsi, "bsi", BaseSkillID)                                                                           \
    F(uint32_t, esi, "esi", EvolveSkillID)                                                                         \
    F(int32_t, esl, "esl", EvolveSkillLevel)                                                                       \
    F(int32_t, cd, "cd", CoolDownTime)                                                                             \
    F(objrt::Ref<System::String>, fxe, "fxe", ComboFX)                                                             \
    F(float, dm, "dm", DamageMod)                                                                                  \
    F(int32_t, pl, "pl", PlayerLevelRequired)                                                                      \
    F(int32_t, atk, "atk", AttackBuff)                                                                             \
    F(int32_t, def, "def", DefenseBuff)                                                                            \
    F(int32_t, rec, "rec", RecoveryBuff)                                                                           \
    F(int32_t, dex, "dex", DexterityBuff)

// Repeats the fourteen entries of the list above with the four buffs moved from the end to the
// front. The two lists have to be changed together. An entry missing here leaves a member that is
// neither read nor written; an entry missing above makes the conversions name a member that does
// not exist, and the build fails.
#define MORVA_MCOMBODATA_KEYS(F, N)                                                                                \
    F(int32_t, atk, "atk", AttackBuff)                                                                             \
    F(int32_t, def, "def", DefenseBuff)                                                                            \
    F(int32_t, rec, "rec", RecoveryBuff)                                                                           \
    F(int32_t, dex, "dex", DexterityBuff)                                                                          \
    F(int32_t, ce1, "ce1", ComboElement1)                                                                          \
    F(int32_t, ce2, "ce2", ComboElement2)                                                                          \
    F(int32_t, ce3, "ce3", ComboElement3)                                                                          \
    F(uint32_t, bsi, "bsi", BaseSkillID)                                                                           \
    F(uint32_t, esi, "esi", EvolveSkillID)                                                                         \
    F(int32_t, esl, "esl", EvolveSkillLevel)                                                                       \
    F(int32_t, cd, "cd", CoolDownTime)                                                                             \
    F(objrt::Ref<System::String>, fxe, "fxe", ComboFX)                                                             \
    F(float, dm, "dm", DamageMod)                                                                                  \
    F(int32_t, pl, "pl", PlayerLevelRequired)

// The base and evolved skills are ids of unit_master_skills, and 0 stands for no skill. The
// elements are signed numbers while the skill ids are unsigned, so the two should not be mixed in
// one comparison.
class MComboData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MComboData, UlviBase::MBaseObject)

public:
    // The one place that uses the FIELDS list. It fixes the order of the members in the object;
    // both conversions below go by the KEYS list.
    MORVA_FIELDS(MORVA_MCOMBODATA_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override
    {
        // The base part has to come first, because this call creates the dictionary that the macro
        // adds the combo's entries to.
        objrt::Ref<UlviBase::Dict> dict = UlviBase::MBaseObject::ToDict();
        MORVA_PUT_FIELDS(MORVA_MCOMBODATA_KEYS)
        return dict;
    }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override
    {
        UlviBase::MBaseObject::FromDict(info);
        // Uses the same list as ToDict, so that each key written there is looked for here. Giving
        // the two methods different lists could drop a field on the way through a dictionary.
        MORVA_READ_FIELDS(MORVA_MCOMBODATA_KEYS)
    }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8(""); }
};

// The attack values and multipliers are floats and can hold 1.25, while the chance and the cost
// are whole numbers. Some keys differ by one letter, "cl" for the chance and "clc" for the cost,
// "sm" and "dsm" for the two multipliers, so a slip reads a valid but wrong value.
#define MORVA_MCOMBODAMANGE_FIELDS(F, N)                                                                           \
    F(float, na, "na", MinAttackValue)                                                                             \
    F(float, xa, "xa", MaxAttackValue)                                                                             \
    F(int32_t, cl, "cl", ChanceToLevel)                                                                            \
    F(float, sm, "sm", SkillDamageMultiplier)                                                                      \
    F(float, dsm, "dsm", DLSkillMultiplier)                                                                        \
    F(int32_t, clc, "clc", ComboLevelUpCost)

// Code that needs to know whether a row is for equal or mixed elements has to remember which table
// it asked, since the class is the same for both.
MORVA_SIMPLE_RECORD(MComboDamange, MORVA_MCOMBODAMANGE_FIELDS, "")
}
