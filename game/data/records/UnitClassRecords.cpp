/*
 * Registers four record types with the runtime from their field lists. MFusionStats uses its
 * declaration list here, not the separate list that orders its keys.
 */
#include "game/data/records/UnitClassRecords.h"

OBJRT_REGISTER(game::MUnitClass, "", "MUnitClass")
{
    MORVA_REGISTER_SIMPLE(game::MUnitClass, MORVA_MUNITCLASS_FIELDS)
}

OBJRT_REGISTER(game::MClassType, "", "MClassType")
{
    MORVA_REGISTER_SIMPLE(game::MClassType, MORVA_MCLASSTYPE_FIELDS)
}

OBJRT_REGISTER(game::MElementMods, "", "MElementMods")
{
    MORVA_REGISTER_SIMPLE(game::MElementMods, MORVA_MELEMENTMODS_FIELDS)
}

OBJRT_REGISTER(game::MFusionStats, "", "MFusionStats")
{
    MORVA_REGISTER_SIMPLE(game::MFusionStats, MORVA_MFUSIONSTATS_FIELDS)
}
