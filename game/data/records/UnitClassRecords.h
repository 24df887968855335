/*
 * Declares four small master records by means of field lists, which are macros that name each
 * member's type, key and accessor. Three of the records are generated whole from one list.
 * MFusionStats is written out by hand because it needs two lists, one for its declaration order
 * and one for its key order. Reading and writing first go through the base record, which handles
 * the shared part.
 */
#pragma once
// Master records: Unit classes ("class_type_data"), class types ("class_type"),
// element modifiers and fusion bonuses.
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
// Each F entry gives the type, the member, the key and the accessor name. The key is the stored
// data's own, so changing one breaks the reading of existing tables, while an accessor name can
// change without touching the data.
#define MORVA_MUNITCLASS_FIELDS(F, N)                                                                              \
    F(objrt::Ref<System::String>, _nm, "_nm", Name)                                                                \
    F(objrt::Ref<System::String>, rn, "rn", RefName)                                                               \
    F(float, hg, "hg", HpGrowth)                                                                                   \
    F(float, ag, "ag", AtkGrowth)                                                                                  \
    F(float, dg, "dg", DefGrowth)                                                                                  \
    F(float, rg, "rg", RecGrowth)                                                                                  \
    F(float, xg, "xg", DexGrowth)

#define MORVA_MCLASSTYPE_FIELDS(F, N)                                                                              \
    F(float, hp, "hp", HP)                                                                                         \
    F(float, atk, "atk", Attack)                                                                                   \
    F(float, def, "def", Defence)                                                                                  \
    F(float, rec, "rec", Recovery)

// Reuses the class type list after the name, so a stat added to MClassType also becomes a member
// and a key of MElementMods.
#define MORVA_MELEMENTMODS_FIELDS(F, N)                                                                            \
    F(objrt::Ref<System::String>, _nm, "_nm", Name)                                                                \
    MORVA_MCLASSTYPE_FIELDS(F, N)

// Declared "hpf", "atkf", "recf", "deff"; read and written "hpf", "atkf", "deff", "recf".
#define MORVA_MFUSIONSTATS_FIELDS(F, N)                                                                            \
    F(int32_t, hpf, "hpf", HPFusion)                                                                               \
    F(int32_t, atkf, "atkf", AttackFusion)                                                                         \
    F(int32_t, recf, "recf", RecoveryFusion)                                                                       \
    F(int32_t, deff, "deff", DefenceFusion)
// This list must hold the same members as the one above, in its own order. A field added only
// above would be declared and registered but neither read nor written.
#define MORVA_MFUSIONSTATS_KEYS(F, N)                                                                              \
    F(int32_t, hpf, "hpf", HPFusion)                                                                               \
    F(int32_t, atkf, "atkf", AttackFusion)                                                                         \
    F(int32_t, deff, "deff", DefenceFusion)                                                                        \
    F(int32_t, recf, "recf", RecoveryFusion)

MORVA_SIMPLE_RECORD(MUnitClass, MORVA_MUNITCLASS_FIELDS, "class_type_data")
MORVA_SIMPLE_RECORD(MClassType, MORVA_MCLASSTYPE_FIELDS, "class_type")
// Not a registered table.
MORVA_SIMPLE_RECORD(MElementMods, MORVA_MELEMENTMODS_FIELDS, "element_mods")
// Not a registered table. Its keys go in another order than its fields.
class MFusionStats : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MFusionStats, UlviBase::MBaseObject)

public:
    MORVA_FIELDS(MORVA_MFUSIONSTATS_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override
    {
        // The base fills the dictionary first, so its keys come before these four, which follow as
        // hpf, atkf, deff, recf.
        objrt::Ref<UlviBase::Dict> dict = UlviBase::MBaseObject::ToDict();
        MORVA_PUT_FIELDS(MORVA_MFUSIONSTATS_KEYS)
        return dict;
    }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override
    {
        UlviBase::MBaseObject::FromDict(info);
        // Values are found by key, so the different declaration order can't swap deff and recf.
        MORVA_READ_FIELDS(MORVA_MFUSIONSTATS_KEYS)
    }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("fusion_stats"); }
};
}
