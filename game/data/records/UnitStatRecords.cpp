/*
 * Fills a unit statistics record from a dictionary, writes it back under the same keys and
 * registers the class with the object runtime. Reading, writing and registration expand the same
 * two field lists with "uc" handled by hand between them, so a column added to a list reaches all
 * three, while a change to "uc" must be made in each. The skill getters share one look-up, and the
 * display unit and frame rates are parsed from text at each call.
 */
#include "game/data/records/UnitStatRecords.h"

#include "game/data/records/SkillRecords.h"

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
namespace form = UlviBase::form;

void MUnit::FromDict(Ref<UlviBase::DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    MORVA_READ_FIELDS(MORVA_MUNIT_FIELDS_A)
    // A null value has no text form; it is kept as the empty text.
    form::ReadTextMap(info, "uc", uc, String::Empty());
    MORVA_READ_FIELDS(MORVA_MUNIT_FIELDS_B)
}

Ref<Dict> MUnit::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    // The order of these three steps is the order in which the keys enter the dictionary: "smc",
    // then "uc", then "cuc".
    MORVA_PUT_FIELDS(MORVA_MUNIT_FIELDS_A)
    form::Put(dict, "uc", uc);
    MORVA_PUT_FIELDS(MORVA_MUNIT_FIELDS_B)
    return dict;
}

uint32_t MUnit::get_DisplayUnit()
{
    return records::DisplayUnitOf(GetAssetNameForKey(String::NewUtf8("du"), String::NewUtf8("k")));
}

Ref<MUnitMasterSkill> MUnit::Skill(int32_t id)
{
    // A skill column of 0 or less means no skill, so it gives null without a table look-up.
    if (id < 1)
        return nullptr;
    return records::LookUp(id, "unit_master_skills").Cast<MUnitMasterSkill>();
}

Ref<MUnit::IntList> MUnit::GetAttackFrameRates()
{
    // Without a frame-rate text the list is empty.
    if (!afr)
        return objrt::New<IntList>(0);
    // With both flags false the pieces are read in double precision and empty ones are refused:
    // "10.9;12" gives 10 and 12, "10;;12" raises FormatException.
    return records::NumbersOf(afr, false, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MUnit, "", "MUnit")
{
    using T = game::MUnit;
    MORVA_REGISTER_FIELDS(MORVA_MUNIT_FIELDS_A)
    c.Field("uc", &T::uc, Public);
    MORVA_REGISTER_FIELDS(MORVA_MUNIT_FIELDS_B)
    c.Property("DisableSquad", &T::get_DisableSquad, nullptr, Public);
    c.Property("DisplayUnit", &T::get_DisplayUnit, nullptr, Public);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Method("GetResourceListAndVersions", &T::GetResourceListAndVersions, Public | Virtual);
    c.Method("GetAllMetaObjects", &T::GetAllMetaObjects, Public | Virtual);
    c.Method("IsHero", &T::IsHero, Public);
    c.Method("GetActiveSkill", &T::GetActiveSkill, Public);
    c.Method("GetPassiveSkill1", &T::GetPassiveSkill1, Public);
    c.Method("GetPassiveSkill2", &T::GetPassiveSkill2, Public);
    c.Method("GetPassiveSkill3", &T::GetPassiveSkill3, Public);
    c.Method("GetPassiveSkill4", &T::GetPassiveSkill4, Public);
    c.Method("GetAttackFrameRates", &T::GetAttackFrameRates, Public);
}
