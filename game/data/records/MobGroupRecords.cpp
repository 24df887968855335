/*
 * Converts monster group and dungeon battle rows to and from dictionaries, and answers lookups on
 * them. A monster group keeps its promised placements as raw texts that are split again on each
 * call. GetPromiseLocationIdIndex turns a location id into an index, which the wave and position
 * lookups then apply to their own texts, so the three texts must stay in the same order. A battle
 * group finds its slots by scanning "mob_group_data", and each slot fetches its monster through
 * the meta manager. None of these results are kept on the records.
 */
#include "game/data/records/MobGroupRecords.h"

#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/battle/data/MorvaUtility.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "objrt/text.h"

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using UlviBase::DictionaryExtended;
namespace form = UlviBase::form;

// ---- MMobGroup

void MMobGroup::FromDict(Ref<DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    mob_id = form::ReadUInt(info, "mob_id");
    gi = form::ReadUInt(info, "gi");
    rate = form::ReadInt(info, "rate");
    // Without a "special" dictionary the field is left as it was, which is why ToDict and
    // GetMobSpecialSkill both test it for null.
    if (Ref<Dict> source = form::ReadDict(info, "special"))
    {
        Ref<SpecialMap> map = objrt::New<SpecialMap>();
        // The map becomes the field before it is filled, so a failure partway leaves the entries
        // read so far in the record.
        special = map;
        for (auto entry : *source)
        {
            // A value that is no object leaves the skill's fields 0.
            Ref<MMobSpecialSkill> skill = objrt::New<MMobSpecialSkill>();
            // The wrapper is created even when the value is no object, because the skill's
            // FromDict throws on a null argument.
            skill->FromDict(objrt::New<DictionaryExtended>(entry.value.As<Dict>()));
            map->Add(entry.key, skill);
        }
    }
    mdd = form::ReadInt(info, "mdd");
    prw = form::ReadText(info, "prw");
    prl = form::ReadText(info, "prl");
    prp = form::ReadText(info, "prp");
    dui = form::ReadUInt(info, "dui");
    ico = form::ReadInt(info, "ico");
    elm = form::ReadInt(info, "elm");
}

Ref<Dict> MMobGroup::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    form::Put(dict, "mob_id", mob_id);
    form::Put(dict, "gi", gi);
    form::Put(dict, "rate", rate);
    // The key is left out when there is no map. Otherwise each skill is turned into a nested
    // dictionary under its old key, the shape FromDict reads.
    if (special)
    {
        Ref<Dict> skills = objrt::New<Dict>();
        for (auto entry : *special)
            skills->Add(entry.key, entry.value->ToDict());
        form::Put(dict, "special", skills);
    }
    form::Put(dict, "mdd", mdd);
    form::Put(dict, "prw", prw);
    form::Put(dict, "prl", prl);
    form::Put(dict, "prp", prp);
    form::Put(dict, "dui", dui);
    form::Put(dict, "ico", ico);
    form::Put(dict, "elm", elm);
    return dict;
}

// The map is keyed by text, so number 2 is looked up as "2"; a key written "02" would not match.
// No map and no such key both give null.
Ref<MMobSpecialSkill> MMobGroup::GetMobSpecialSkill(int32_t number)
{
    Ref<MMobSpecialSkill> skill = nullptr;
    if (!special || !special->TryGetValue(objrt::fmt::ToString(number), skill))
        return nullptr;
    return skill;
}

// Returns the first match: if the pieces are 101, 205 and 205, location 205 gives 1. The result
// can be passed straight on, since GetPromiseWaveNumber answers -1 for index -1 and
// GetPromisePosition answers null.
int32_t MMobGroup::GetPromiseLocationIdIndex(uint32_t locId)
{
    if (objrt::text::IsNullOrEmpty(prl))
        return -1;
    Ref<MorvaUtility::Texts> pieces = MorvaUtility::splitParam(prl);
    for (int32_t k = 0; k < pieces->Length(); ++k)
        if (form::TruncateToUInt32(form::ParseDecimal((*pieces)[k])) == locId)
            return k;
    return -1;
}

int32_t MMobGroup::GetPromiseWaveNumber(int32_t idx)
{
    if (idx < 0 || !prw)
        return -1;
    Ref<MorvaUtility::Texts> pieces = MorvaUtility::splitParam(prw);
    // A negative index means "not found" and was answered above, but an index past the end is an
    // error. With three pieces, 0 to 2 are valid and 3 throws.
    if (idx >= pieces->Length())
        objrt::ThrowIndexOutOfRange("Index was outside the bounds of the array.");
    return records::NumberOf((*pieces)[idx], true);
}

Ref<MMobGroup::IntList> MMobGroup::GetPromiseWaveNumbers()
{
    // Null here means that there is no wave text, so callers must test the result before walking
    // it.
    if (!prw)
        return nullptr;
    return records::NumbersOf(prw, true, false);
}

Ref<MMobGroup::IntList> MMobGroup::GetPromisePosition(int32_t idx)
{
    if (idx < 0 || !prp)
        return nullptr;
    // Each "^" separates the positions of one index from the next. For "7^9", index 1 selects "9"
    // and index 2 throws.
    Ref<MorvaUtility::Texts> groups = objrt::text::Split(prp, u"^");
    if (idx >= groups->Length())
        objrt::ThrowIndexOutOfRange("Index was outside the bounds of the array.");
    Ref<String> group = (*groups)[idx];
    // An empty group means no position for this index, and is answered with null like a missing
    // text.
    if (objrt::text::IsNullOrEmpty(group))
        return nullptr;
    return records::NumbersOf(group, true, true);
}

// ---- MDungeonMobGroup, MDungeonBattleGroup

void MDungeonMobGroup::FromDict(Ref<DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    // The same field list also drives writing and registration, so a field added to the list
    // reaches all three.
    MORVA_READ_FIELDS(MORVA_MDUNGEONMOBGROUP_FIELDS)
}

Ref<Dict> MDungeonMobGroup::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    MORVA_PUT_FIELDS(MORVA_MDUNGEONMOBGROUP_FIELDS)
    return dict;
}

Ref<MMobUnitData> MDungeonMobGroup::GetMobUnitData()
{
    return GameUtility::GetMetaManager()->GetMetaObject(mi, String::NewUtf8("monster_data")).Cast<MMobUnitData>();
}

void MDungeonBattleGroup::FromDict(Ref<DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    MORVA_READ_FIELDS(MORVA_MDUNGEONBATTLEGROUP_FIELDS)
}

Ref<Dict> MDungeonBattleGroup::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    MORVA_PUT_FIELDS(MORVA_MDUNGEONBATTLEGROUP_FIELDS)
    return dict;
}

// Slots are matched by comparing their gi with this record's rl, not with its own gi. With rl 12,
// a slot with gi 12 and mi 5 is taken, while gi 12 with mi 0 and gi 13 with mi 7 are skipped. Each
// call walks the whole table.
Ref<MDungeonBattleGroup::Slots> MDungeonBattleGroup::GetMobGroupList()
{
    Ref<Slots> slots = objrt::New<Slots>();
    auto table = GameUtility::GetMetaManager()->GetMetaTable(OBJRT_STR("mob_group_data"))
                     .Cast<UlviBase::MetaTable<MDungeonMobGroup>>();
    // A table without data gives an empty list, not null; GetMobDataList relies on this when it
    // loops over the result.
    if (!table->data)
        return slots;
    for (auto entry : *table->data)
        if (entry.value->gi == rl && entry.value->mi >= 1)
            slots->Add(entry.value);
    return slots;
}

Ref<MDungeonBattleGroup::Monsters> MDungeonBattleGroup::GetMobDataList()
{
    Ref<Monsters> monsters = objrt::New<Monsters>();
    // One entry is added per slot, nulls included, so index k here belongs to index k of
    // GetMobGroupList. Two slots naming the same monster give it twice.
    for (Ref<MDungeonMobGroup> slot : *GetMobGroupList())
        monsters->Add(slot->GetMobUnitData());
    return monsters;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MMobGroup, "", "MMobGroup")
{
    using T = game::MMobGroup;
    c.Field("mob_id", &T::mob_id, Public);
    c.Field("gi", &T::gi, Public);
    c.Field("rate", &T::rate, Public);
    c.Field("special", &T::special, Public);
    c.Field("mdd", &T::mdd, Public);
    c.Field("prw", &T::prw, Public);
    c.Field("prl", &T::prl, Public);
    c.Field("prp", &T::prp, Public);
    c.Field("dui", &T::dui, Public);
    c.Field("ico", &T::ico, Public);
    c.Field("elm", &T::elm, Public);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    // These properties have a getter and no setter. DisplayIcon and EliteMob expose the integers
    // ico and elm as true when they are not 0.
    c.Property("MobId", &T::get_MobId, nullptr, Public);
    c.Property("GroupId", &T::get_GroupId, nullptr, Public);
    c.Property("DropUnitId", &T::get_DropUnitId, nullptr, Public);
    c.Property("Rate", &T::get_Rate, nullptr, Public);
    c.Property("MobDisableDrop", &T::get_MobDisableDrop, nullptr, Public);
    c.Property("DisplayIcon", &T::get_DisplayIcon, nullptr, Public);
    c.Property("EliteMob", &T::get_EliteMob, nullptr, Public);
    c.Method("GetMobSpecialSkill", &T::GetMobSpecialSkill, Public);
    c.Method("GetPromiseLocationIdIndex", &T::GetPromiseLocationIdIndex, Public);
    c.Method("GetPromiseWaveNumber", &T::GetPromiseWaveNumber, Public);
    c.Method("GetPromiseWaveNumbers", &T::GetPromiseWaveNumbers, Public);
    c.Method("GetPromisePosition", &T::GetPromisePosition, Public);
}

// No fields are registered here because the class adds none: BossId reads the inherited mob_id,
// the same value as MobId.
OBJRT_REGISTER(game::MBossGroup, "", "MBossGroup")
{
    using T = game::MBossGroup;
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Property("BossId", &T::get_BossId, nullptr, Public);
}

OBJRT_REGISTER(game::MDungeonMobGroup, "", "MDungeonMobGroup")
{
    // This macro must stay first, because the line after it uses the alias T, which this block
    // does not declare itself.
    MORVA_REGISTER_SIMPLE(game::MDungeonMobGroup, MORVA_MDUNGEONMOBGROUP_FIELDS)
    c.Method("GetMobUnitData", &T::GetMobUnitData, Public);
}

OBJRT_REGISTER(game::MDungeonBattleGroup, "", "MDungeonBattleGroup")
{
    MORVA_REGISTER_SIMPLE(game::MDungeonBattleGroup, MORVA_MDUNGEONBATTLEGROUP_FIELDS)
    c.Method("GetMobGroupList", &T::GetMobGroupList, Public);
    c.Method("GetMobDataList", &T::GetMobDataList, Public);
}

// Only mi is compared, so slots of different groups or positions count as the same when they name
// one monster.
OBJRT_REGISTER(game::SameMobPredicate, "", "SameMobPredicate")
{
    using T = game::SameMobPredicate;
    c.Field("mobGroup", &T::mobGroup, Public);
    c.Ctor(&T::ctor);
    c.Method("IsSameMob", &T::IsSameMob, Public);
}
