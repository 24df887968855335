#pragma once
// Master records: Unit classes ("class_type_data"), class types ("class_type"),
// element modifiers and fusion bonuses.
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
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

#define MORVA_MELEMENTMODS_FIELDS(F, N)                                                                            \
    F(objrt::Ref<System::String>, _nm, "_nm", Name)                                                                \
    MORVA_MCLASSTYPE_FIELDS(F, N)

// Read and written "hpf", "atkf", "deff", "recf".
#define MORVA_MFUSIONSTATS_FIELDS(F, N)                                                                            \
    F(int32_t, hpf, "hpf", HPFusion)                                                                               \
    F(int32_t, atkf, "atkf", AttackFusion)                                                                         \
    F(int32_t, deff, "deff", DefenceFusion)                                                                        \
    F(int32_t, recf, "recf", RecoveryFusion)

MORVA_SIMPLE_RECORD(MUnitClass, MORVA_MUNITCLASS_FIELDS, "class_type_data")
MORVA_SIMPLE_RECORD(MClassType, MORVA_MCLASSTYPE_FIELDS, "class_type")
// Not a registered table.
MORVA_SIMPLE_RECORD(MElementMods, MORVA_MELEMENTMODS_FIELDS, "element_mods")
// Not a registered table.
MORVA_SIMPLE_RECORD(MFusionStats, MORVA_MFUSIONSTATS_FIELDS, "fusion_stats")
}
