/*
 * Moves a monster row between its dictionary form and typed fields, prints it as one log line, and
 * creates the battle data derived from it. A single field list macro drives reading, writing,
 * printing and registration, so a new entry reaches all four. The derived object is made on demand
 * from the filled record and then kept in the record.
 */
#include "game/data/records/MonsterRecords.h"

#include "game/battle/data/MonsterDefinitions.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
using UlviBase::Dict;

void MMobUnitData::FromDict(Ref<UlviBase::DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    MORVA_READ_FIELDS(MORVA_MMOBUNITDATA_FIELDS)
}

Ref<Dict> MMobUnitData::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    MORVA_PUT_FIELDS(MORVA_MMOBUNITDATA_FIELDS)
    return dict;
}

// An F entry becomes its member plus a trailing comma, so the list expands straight into call
// arguments. An N entry expands to nothing, which keeps "ad" out of the text.
#define MORVA_FORMAT_ARG(type, member, key, prop) member,
#define MORVA_FORMAT_NOARG(type, member, key)

Ref<System::String> MMobUnitData::ToString()
{
    // Placeholders match by position: the 31 F entries fill {0} to {30} in list order, so `el`,
    // the third, lands in {2}. An entry added or moved in the list needs the same change in this
    // text, and the last two numbers must stay behind the list.
    return objrt::fmt::Format(
        "[MMobUnitData: Name={0}, RefName={1}, Element={2}, BaseRarity={3}, HP={4}, Atk={5}, Def={6}, Dex={7}, "
        "HitAccuracy={8}, Dodge={9}, CriticalChance={10}, CriticalDamage={11}, ResistPoison={12}, "
        "ResistWeakness={13}, ResistStun={14}, ResistSilence={15}, ResistInjury={16}, ResistConfuse={17}, "
        "ResistSlow={18}, ResistSickness={19}, ResistBlind={20}, ResistBurn={21}, AttackType={22}, MoveSpeed={23}, "
        "Skill1={24}, Skill2={25}, Skill3={26}, Skill4={27}, Skill5={28}, PassiveBuff={29}, AI={30}, "
        "baseData={31}, DisplayUnit={32}]",
        MORVA_MMOBUNITDATA_FIELDS(MORVA_FORMAT_ARG, MORVA_FORMAT_NOARG) get_baseData(), get_DisplayUnit());
}

Ref<MobBaseData> MMobUnitData::get_baseData()
{
    if (!m_mobBaseData)
        m_mobBaseData = objrt::New<MobBaseData>(Ref<MMobUnitData>(this));
    return m_mobBaseData;
}

void MMobUnitData::buildMobBaseData()
{
    // Skips the null test of get_baseData, so an object already kept is replaced.
    m_mobBaseData = objrt::New<MobBaseData>(Ref<MMobUnitData>(this));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MMobUnitData, "", "MMobUnitData")
{
    using T = game::MMobUnitData;
    MORVA_REGISTER_FIELDS(MORVA_MMOBUNITDATA_FIELDS)
    c.Field("m_mobBaseData", &T::m_mobBaseData, Private);
    c.Ctor(&T::ctor);
    c.Method("ToString", &T::ToString, Public | Virtual);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Property("baseData", &T::get_baseData, nullptr, Public);
    c.Method("buildMobBaseData", &T::buildMobBaseData, Public);
}
