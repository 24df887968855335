/*
 * Declares four record types that load themselves from and write themselves to dictionaries,
 * driven by field-list macros. A list names type, member, key and accessor once, and the same list
 * is then expanded to declare the members, read them and write them. Three of the records come
 * whole from MORVA_SIMPLE_RECORD, while MUnitPromoMaterial spells its class out and adds a method
 * that derives a number from its name. In that class both conversions run the base class first and
 * the listed fields after it.
 */
#pragma once
// Master records: Evolution and promotion of units. "evolution_data" holds, per
// rarity (the record id), the shards and gold an evolution into it costs and its
// statistics factor; "promotion_growth", per rank, its factor and gold cost;
// "promotion_materials" the five material slots (2 to 6) of one class and rank;
// "promotion_evo_materials" the evolution material of a slot per element.
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
// An F entry gives the C++ type, the member, the dictionary key and the suffix of its getter, so
// the first one yields the member sh, read from "sh" and returned by get_ShardCost. The entry
// order is also the order in which the fields are read and written.
#define MORVA_MUNITEVO_FIELDS(F, N)                                                                                \
    F(int32_t, sh, "sh", ShardCost)                                                                                \
    F(int32_t, gl, "gl", GoldCost)                                                                                 \
    F(float, sm, "sm", StatMod)

// The third argument is the table name the record reports. It has to match the table in the data
// exactly, since records are looked up by that text.
MORVA_SIMPLE_RECORD(MUnitEvo, MORVA_MUNITEVO_FIELDS, "evolution_data")

#define MORVA_MUNITPROMOGROWTH_FIELDS(F, N)                                                                        \
    F(float, gm, "gm", GrowthMod)                                                                                  \
    F(int32_t, gl, "gl", GrowthGold)

MORVA_SIMPLE_RECORD(MUnitPromoGrowth, MORVA_MUNITPROMOGROWTH_FIELDS, "promotion_growth")

#define MORVA_MUNITPROMOMATERIAL_FIELDS(F, N)                                                                      \
    F(objrt::Ref<System::String>, _nm, "_nm", Name)                                                                \
    F(int32_t, rk, "rk", Rank)                                                                                     \
    F(int32_t, s2, "s2", Slot2)                                                                                    \
    F(int32_t, q2, "q2", Slot2Qty)                                                                                 \
    F(int32_t, s3, "s3", Slot3)                                                                                    \
    F(int32_t, q3, "q3", Slot3Qty)                                                                                 \
    F(int32_t, s4, "s4", Slot4)                                                                                    \
    F(int32_t, q4, "q4", Slot4Qty)                                                                                 \
    F(int32_t, s5, "s5", Slot5)                                                                                    \
    F(int32_t, q5, "q5", Slot5Qty)                                                                                 \
    F(int32_t, s6, "s6", Slot6)                                                                                    \
    F(int32_t, q6, "q6", Slot6Qty)

class MUnitPromoMaterial : public UlviBase::MBaseObject
{
    // Slots pair by number: s2 goes with q2, and so on up to s6 with q6. There is no s1, so code
    // that walks the slots has to start at 2.
    OBJRT_CLASS(MUnitPromoMaterial, UlviBase::MBaseObject)

public:
    // Expands to the members and their getters. ToDict and FromDict below use the same list, so a
    // field added there is declared, read and written together.
    MORVA_FIELDS(MORVA_MUNITPROMOMATERIAL_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override
    {
        // The base class creates the dictionary and puts its own entries in first; the fields of
        // this class are appended to that same object.
        objrt::Ref<UlviBase::Dict> dict = UlviBase::MBaseObject::ToDict();
        MORVA_PUT_FIELDS(MORVA_MUNITPROMOMATERIAL_FIELDS)
        return dict;
    }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override
    {
        UlviBase::MBaseObject::FromDict(info);
        // A refill replaces the listed fields rather than merging them: a key the row lacks takes
        // its empty value. A row without "q4" therefore leaves get_Slot4Qty at 0, whatever it held
        // before.
        MORVA_READ_FIELDS(MORVA_MUNITPROMOMATERIAL_FIELDS)
    }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("promotion_materials"); }
    // The unit class this row is for: "_nm" as a decimal integer; 0 when the name
    // is absent or no integer.
    int32_t get_ClassType();
};

// The six element columns sit side by side in one row, with a single quantity "qy" for the row, so
// the quantity does not vary by element.
#define MORVA_MUNITPROMOEVOMATERIAL_FIELDS(F, N)                                                                   \
    F(int32_t, es, "es", EvoSlot)                                                                                  \
    F(int32_t, fe, "fe", Fire)                                                                                     \
    F(int32_t, eh, "eh", Earth)                                                                                    \
    F(int32_t, wr, "wr", Water)                                                                                    \
    F(int32_t, ar, "ar", Air)                                                                                      \
    F(int32_t, dk, "dk", Dark)                                                                                     \
    F(int32_t, lt, "lt", Light)                                                                                    \
    F(int32_t, qy, "qy", Qty)

MORVA_SIMPLE_RECORD(MUnitPromoEvoMaterial, MORVA_MUNITPROMOEVOMATERIAL_FIELDS, "promotion_evo_materials")
}
