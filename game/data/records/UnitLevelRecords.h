#pragma once
// Master records: Unit levels: the experience of each level ("unit_xp_data"),
// level-up experience and costs per growth mode ("unit_xp"), special material
// units ("special_unit_xp") and named growth curves.
#include "game/data/meta/MetaTable.h"
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

#include <utility>
#include <vector>

namespace game
{
#define MORVA_MUNITEXP_FIELDS(F, N) F(uint32_t, exp, "exp", Exp)

class MUnitExp : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MUnitExp, UlviBase::MBaseObject)

public:
    MORVA_FIELDS(MORVA_MUNITEXP_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("unit_xp_data"); }
    uint32_t get_Level() { return _id; }
};

class MUnitLevel : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MUnitLevel, UlviBase::MBaseObject)

public:
    // Growth mode as decimal text → value.
    objrt::Ref<UlviBase::form::UIntMap> mod_xps;
    objrt::Ref<UlviBase::form::UIntMap> mod_cost;
    int32_t slc;

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("unit_xp"); }
    int32_t get_SkillLevelUpCost() { return slc; }
    // 0 for a mode the map lacks (or without the map).
    uint32_t GetXP(int32_t xp_mod);
    // The stored cost's 32 bits as a signed number.
    int32_t GetUnitLevelUpCost(int32_t xp_mod);
};

#define MORVA_MSPECIALUNIT_FIELDS(F, N)                                                                            \
    F(int32_t, mt, "mt", MaterialType)                                                                             \
    F(int32_t, mx, "mx", MaterialXP)                                                                               \
    F(int32_t, gv, "gv", GoldValue)

MORVA_SIMPLE_RECORD(MSpecialUnit, MORVA_MSPECIALUNIT_FIELDS, "special_unit_xp")

#define MORVA_MUNITGROWTH_FIELDS(F, N) F(objrt::Ref<System::String>, _nm, "_nm", name)

// Not a registered table.
MORVA_SIMPLE_RECORD(MUnitGrowth, MORVA_MUNITGROWTH_FIELDS, "unit_growth")
namespace records
{
// The experience table ("unit_xp_data") read once per record map: a reload fills a new
// map, which is read again, as is one that gained or lost records.
struct ExpLevels
{
    // The highest level the table's keys name.
    int32_t maxLevel = 0;
    // (level, highest threshold of the levels up to it) by level, for the records found
    // under their level's decimal text. The first level whose own threshold exceeds an
    // amount is the first whose running highest does, so a binary search finds what a walk
    // up the levels finds, in whatever order the thresholds come.
    std::vector<std::pair<int64_t, int64_t>> levels;
    // Which reading of the table this is: every reading gets a new number (from 1), so a
    // level worked out over one reading can be told from one over a later reading.
    int64_t generation = 0;

    // The first level up to `top` whose threshold exceeds `amount`; `top` when none does.
    int32_t LevelAt(int64_t amount, int32_t top) const;
};
// The table's levels; null when the table was never filled.
const ExpLevels* ReadExpLevels(const objrt::Ref<UlviBase::MetaTable<MUnitExp>>& table);
}
}
