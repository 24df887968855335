/*
 * Reads and writes the unit level records, looks up their values per growth mode, and turns the
 * experience table into a sorted list for fast level searches. ReadExpLevels keeps one such
 * reading for the whole process and renews it when the record map or its size changes. LevelAt
 * then searches that reading.
 */
#include "game/data/records/UnitLevelRecords.h"

#include "objrt/fmt.h"
#include "objrt/gc.h"

#include <algorithm>

namespace game
{
using objrt::Ref;
using UlviBase::Dict;
namespace form = UlviBase::form;

void MUnitExp::FromDict(Ref<UlviBase::DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    MORVA_READ_FIELDS(MORVA_MUNITEXP_FIELDS)
}

Ref<Dict> MUnitExp::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    MORVA_PUT_FIELDS(MORVA_MUNITEXP_FIELDS)
    return dict;
}

void MUnitLevel::FromDict(Ref<UlviBase::DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    form::ReadUIntMap(info, "mod_xps", mod_xps);
    form::ReadUIntMap(info, "mod_cost", mod_cost);
    slc = form::ReadInt(info, "slc");
}

Ref<Dict> MUnitLevel::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    // A map that was never read is left out of the output, not written as null; slc is written in
    // each case.
    if (mod_xps)
        form::Put(dict, "mod_xps", mod_xps);
    if (mod_cost)
        form::Put(dict, "mod_cost", mod_cost);
    form::Put(dict, "slc", slc);
    return dict;
}

uint32_t MUnitLevel::GetXP(int32_t xp_mod)
{
    uint32_t value = 0;
    // The maps are keyed by text, so mode 2 is looked up as "2".
    if (!mod_xps || !mod_xps->TryGetValue(objrt::fmt::ToString(xp_mod), value))
        return 0;
    return value;
}

int32_t MUnitLevel::GetUnitLevelUpCost(int32_t xp_mod)
{
    uint32_t value = 0;
    if (!mod_cost || !mod_cost->TryGetValue(objrt::fmt::ToString(xp_mod), value))
        return 0;
    // A stored 4294967295 comes back as -1, since the bits are kept and only the sign is read
    // differently.
    return static_cast<int32_t>(value);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MUnitExp, "", "MUnitExp")
{
    MORVA_REGISTER_SIMPLE(game::MUnitExp, MORVA_MUNITEXP_FIELDS)
    c.Property("Level", &T::get_Level, nullptr, Public);
}

OBJRT_REGISTER(game::MUnitLevel, "", "MUnitLevel")
{
    using T = game::MUnitLevel;
    c.Field("mod_xps", &T::mod_xps, Public);
    c.Field("mod_cost", &T::mod_cost, Public);
    c.Field("slc", &T::slc, Public);
    c.Property("SkillLevelUpCost", &T::get_SkillLevelUpCost, nullptr, Public);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Method("GetXP", &T::GetXP, Public);
    c.Method("GetUnitLevelUpCost", &T::GetUnitLevelUpCost, Public);
}

OBJRT_REGISTER(game::MSpecialUnit, "", "MSpecialUnit")
{
    MORVA_REGISTER_SIMPLE(game::MSpecialUnit, MORVA_MSPECIALUNIT_FIELDS)
}

OBJRT_REGISTER(game::MUnitGrowth, "", "MUnitGrowth")
{
    MORVA_REGISTER_SIMPLE(game::MUnitGrowth, MORVA_MUNITGROWTH_FIELDS)
}

namespace game::records
{
using objrt::Ref;

namespace
{
struct ExpLevelsCache
{
    objrt::Handle<UlviBase::MetaTable<MUnitExp>::Records> map;
    int32_t count = -1;
    ExpLevels table;
};
}

int32_t ExpLevels::LevelAt(int64_t amount, int32_t top) const
{
    // An amount equal to a threshold has passed it. With (1, 0), (2, 100), (3, 250), the amount
    // 100 gives level 3 and 99 gives level 2. If top is 2, the amount 100 gives 2.
    auto first = std::upper_bound(levels.begin(), levels.end(), amount,
                                  [](int64_t value, const auto& level) { return value < level.second; });
    return first != levels.end() && first->first <= top ? static_cast<int32_t>(first->first) : top;
}

const ExpLevels* ReadExpLevels(const Ref<UlviBase::MetaTable<MUnitExp>>& table)
{
    if (!table || !table->data)
        return nullptr;
    static ExpLevelsCache* const cache = new ExpLevelsCache; // outlives the runtime's statics
    const auto& map = table->data;
    if (cache->map.Target().Raw() == map.Raw() && cache->count == map->get_Count())
        return &cache->table;
    ExpLevels read;
    for (auto entry : *map)
    {
        // The maximum counts each key, even one whose record is null or sits under another level's
        // text.
        read.maxLevel = std::max(read.maxLevel, objrt::fmt::ParseInt32(entry.key));
        int64_t level = entry.value ? static_cast<int64_t>(entry.value->get_Level()) : 0;
        // A null record became level 0 and stops at the first test, before its value is used. A
        // record of level 7 under "07" is skipped as well.
        if (level >= 1 && objrt::fmt::ToString(level)->Equals(entry.key))
            read.levels.emplace_back(level, static_cast<int64_t>(entry.value->get_Exp()));
    }
    static int64_t readings = 0;
    read.generation = ++readings;
    std::sort(read.levels.begin(), read.levels.end());
    // The binary search needs thresholds that never fall: 100, 80, 300 become 100, 100, 300. The
    // sort by level must come first.
    int64_t highest = -1;
    for (auto& [level, threshold] : read.levels)
        threshold = highest = std::max(highest, threshold);
    cache->table = std::move(read);
    cache->map = objrt::Handle<UlviBase::MetaTable<MUnitExp>::Records>(map);
    cache->count = map->get_Count();
    // The address stays the same across readings while the contents are replaced, so a caller that
    // keeps a level must compare the generation.
    return &cache->table;
}
}
