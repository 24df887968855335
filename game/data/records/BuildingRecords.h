/*
 * Holds four record classes that carry building rows between dictionaries and typed members. The
 * two building classes add nothing to the base record's form, while the two per-level classes let
 * the base convert its part first and then add their own fields from a list. A level row refers to
 * its building through building_id, so several rows belong to one building. Both level classes
 * sort through one shared comparison template.
 */
#pragma once
// Master records: Crafting and resource buildings ("buildings", "resource_buildings":
// the id and assets only) and their levels ("buildings_data": cost and required
// player level; "resource_buildings_data": upgrade cost, description and the
// parameters of one collection).
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
// building_id refers to a row of the buildings table and is not the row's own id. In the demo seed
// building 601 has five rows, all with bi 601 and with l from 1 to 5.
#define MORVA_MCRAFTINGBUILDINGDATA_FIELDS(F, N)                                                                   \
    F(int32_t, bi, "bi", building_id)                                                                              \
    F(int32_t, l, "l", level)                                                                                      \
    F(int32_t, g, "g", gold)                                                                                       \
    F(int32_t, rl, "rl", PlayerLevelRequired)

// -1, 0 or 1 as a's level is below, equal to or above b's: a sort orders a
// building's rows by ascending level.
template <class T> int32_t CompareBuildingLevels(const objrt::Ref<T>& a, const objrt::Ref<T>& b)
{
    // Both references are followed without a null test, so a list to be sorted must hold no null
    // entry.
    int32_t left = a->get_level();
    int32_t right = b->get_level();
    // The values are compared and not subtracted, because a difference can overflow: -2147483648
    // minus 1 does not fit 32 bits. Levels 2 and 5 give -1, 5 and 2 give 1, and 4 and 4 give 0.
    return left < right ? -1 : left > right ? 1 : 0;
}

class MCraftingBuildingData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MCraftingBuildingData, UlviBase::MBaseObject)

public:
    MORVA_FIELDS(MORVA_MCRAFTINGBUILDINGDATA_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override
    {
        // The base creates the dictionary and puts in its own part. The macro below is given only
        // the list, so it finds its target by the name dict, which has to stay.
        objrt::Ref<UlviBase::Dict> dict = UlviBase::MBaseObject::ToDict();
        MORVA_PUT_FIELDS(MORVA_MCRAFTINGBUILDINGDATA_FIELDS)
        return dict;
    }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override
    {
        UlviBase::MBaseObject::FromDict(info);
        // Reads from the parameter by its name, info. The list is the one ToDict writes with, so a
        // written dictionary holds the keys looked for here.
        MORVA_READ_FIELDS(MORVA_MCRAFTINGBUILDINGDATA_FIELDS)
    }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("buildings_data"); }
    // Looks at the level alone: level 3 of building 601 and level 3 of building 602 compare as
    // equal. Rows of several buildings have to be separated by building_id first if each
    // building's levels are to stand together.
    static int32_t CompareBuildings(objrt::Ref<MCraftingBuildingData> a, objrt::Ref<MCraftingBuildingData> b)
    {
        return CompareBuildingLevels(a, b);
    }
};

class MCraftingBuilding : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MCraftingBuilding, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    // Adds nothing to the base form, because cost and required level belong to the rows of
    // buildings_data that carry this building's id.
    objrt::Ref<UlviBase::Dict> ToDict() override { return UlviBase::MBaseObject::ToDict(); }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override { UlviBase::MBaseObject::FromDict(info); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("buildings"); }
};

class MResourceBuilding : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MResourceBuilding, UlviBase::MBaseObject)

public:
    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override { return UlviBase::MBaseObject::ToDict(); }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override { UlviBase::MBaseObject::FromDict(info); }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("resource_buildings"); }
};

// The level is stored under "lv" here but under "l" in the crafting list. Both lists name the
// property level, which gives both classes the get_level() that CompareBuildingLevels calls, so
// the property has to keep one name in both. A material_id of 0 stands for no material; other
// values are ids of items_data.
#define MORVA_MRESOURCEBUILDINGSDATA_FIELDS(F, N)                                                                  \
    F(int32_t, bi, "bi", building_id)                                                                              \
    F(int32_t, lv, "lv", level)                                                                                    \
    F(int32_t, gtl, "gtl", gold_to_level)                                                                          \
    F(int32_t, mid, "mid", min_no_drop)                                                                            \
    F(int32_t, mxd, "mxd", max_num_drop)                                                                           \
    F(uint32_t, mi, "mi", material_id)                                                                             \
    F(int32_t, p, "p", probability)                                                                                \
    F(int32_t, gap, "gap", gold_aquist_prob)                                                                       \
    F(int32_t, gmi, "gmi", gold_min)                                                                               \
    F(int32_t, gmx, "gmx", gold_max)                                                                               \
    F(objrt::Ref<System::String>, dl, "dl", desc_levelup)

class MResourceBuildingsData : public UlviBase::MBaseObject
{
    OBJRT_CLASS(MResourceBuildingsData, UlviBase::MBaseObject)

public:
    MORVA_FIELDS(MORVA_MRESOURCEBUILDINGSDATA_FIELDS)

    void ctor() { UlviBase::MBaseObject::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() override
    {
        objrt::Ref<UlviBase::Dict> dict = UlviBase::MBaseObject::ToDict();
        MORVA_PUT_FIELDS(MORVA_MRESOURCEBUILDINGSDATA_FIELDS)
        return dict;
    }
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override
    {
        UlviBase::MBaseObject::FromDict(info);
        MORVA_READ_FIELDS(MORVA_MRESOURCEBUILDINGSDATA_FIELDS)
    }
    objrt::Ref<System::String> getTableName() override { return System::String::NewUtf8("resource_buildings_data"); }
    // Sorts by the same rule as the crafting rows, so a building's levels have to be picked out by
    // building_id before the order means anything for that building.
    static int32_t CompareBuildings(objrt::Ref<MResourceBuildingsData> a, objrt::Ref<MResourceBuildingsData> b)
    {
        return CompareBuildingLevels(a, b);
    }
};
}
