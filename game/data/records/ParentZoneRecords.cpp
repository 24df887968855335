/*
 * Converts zone rows to and from dictionaries and finds the quest levels that belong to a zone.
 * One private scan of "level_stats" does the filtering, and the public queries pass it a condition
 * or build on GetQuests. Results are collected anew on each call, so they follow the table as it
 * stands.
 */
#include "game/data/records/ParentZoneRecords.h"

#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/QuestLevelRecords.h"

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;

void MParentZone::FromDict(Ref<UlviBase::DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    MORVA_READ_FIELDS(MORVA_MPARENTZONE_FIELDS)
}

Ref<Dict> MParentZone::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    MORVA_PUT_FIELDS(MORVA_MPARENTZONE_FIELDS)
    return dict;
}

// `keep` is called only for non-null levels of this zone, so it needs no checks of its own. An
// empty list means that the table was there but nothing matched; null means there was no table to
// search.
template <class Keep> Ref<MParentZone::Levels> MParentZone::QuestsWhere(Keep keep)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    if (!manager)
        return nullptr;
    Ref<UlviBase::MetaTable<MLevelStats>> table =
        manager->GetMetaTable<UlviBase::MetaTable<MLevelStats>>("level_stats");
    if (!table || !table->data)
        return nullptr;
    Ref<Levels> levels = objrt::New<Levels>();
    for (auto entry : *table->data)
    {
        Ref<MLevelStats> level = entry.value;
        if (level && level->pzid == get_ID() && keep(level))
            levels->Add(level);
    }
    return levels;
}

Ref<MParentZone::Levels> MParentZone::GetQuests(int32_t zoneLevel)
{
    // With zoneLevel 2, a level with lvid 2 passes and one with 3 does not; with 0 or -1 both
    // pass.
    return QuestsWhere([zoneLevel](const Ref<MLevelStats>& level)
                       { return zoneLevel < 1 || level->lvid <= zoneLevel; });
}

Ref<MParentZone::Levels> MParentZone::GetQuestsForLevel(int32_t zoneLevel)
{
    // There is no "all" value here: 0 or -1 matches only levels with exactly that number.
    return QuestsWhere([zoneLevel](const Ref<MLevelStats>& level) { return level->lvid == zoneLevel; });
}

Ref<MLevelStats> MParentZone::GetOneQuest()
{
    Ref<Levels> levels = GetQuests(-1);
    // Covers both a null list and an empty one before taking the first entry.
    return levels && levels->get_Count() > 0 ? levels->get_Item(0) : nullptr;
}

uint32_t MParentZone::GetNextZoneId()
{
    Ref<Levels> levels = GetQuests(-1);
    if (!levels)
        return 0;
    for (Ref<MLevelStats> level : *levels)
    {
        Ref<MLevelStats> unlocked = records::LookUp(level->ulocid, "level_stats").As<MLevelStats>();
        // Unlocks inside the same zone and ids without a record are passed over. In zone 5, a
        // level unlocking one in zone 5 followed by a level unlocking one in zone 6 gives 6.
        if (unlocked && unlocked->pzid != get_ID())
            return unlocked->pzid;
    }
    return 0;
}

Ref<UlviBase::MetaObjectList> MParentZone::GetAllMetaObjects()
{
    // Starting with the zone itself means the result holds it even when no levels can be read.
    Ref<UlviBase::MetaObjectList> list = ThisRecordAlone();
    Ref<Levels> levels = GetQuests(-1);
    if (!levels)
        return list;
    for (Ref<MLevelStats> level : *levels)
    {
        // A level may return null, which the loop condition skips. Levels can share records, so
        // Contains is asked before each addition.
        Ref<UlviBase::MetaObjectList> own = level->GetAllMetaObjects();
        for (int32_t i = 0; own && i < own->get_Count(); ++i)
            if (Ref<UlviBase::MBaseObject> record = own->get_Item(i); record && !list->Contains(record))
                list->Add(record);
    }
    return list;
}
} // namespace game

using namespace objrt::attrs;

// The numbers repeat those of the C++ enum by hand, so a new or changed kind must be entered in
// both places.
OBJRT_REGISTER(game::zone::DungeonType, "", "DungeonType")
{
    c.Enum({{"Normal", 0}, {"Event", 1}, {"Elite", 2}});
}

OBJRT_REGISTER(game::MParentZone, "", "MParentZone")
{
    using T = game::MParentZone;
    MORVA_REGISTER_FIELDS(MORVA_MPARENTZONE_FIELDS)
    c.Property("Dungeon", &T::get_Dungeon, nullptr, Public);
    // Has a getter only, since the answer is derived from `epi`.
    c.Property("EliteDungeonAvailable", &T::get_EliteDungeonAvailable, nullptr, Public);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Method("GetResourceListAndVersions", &T::GetResourceListAndVersions, Public | Virtual);
    c.Method("GetAllMetaObjects", &T::GetAllMetaObjects, Public | Virtual);
    c.Method("GetQuests", &T::GetQuests, Public);
    c.Method("GetQuestsForLevel", &T::GetQuestsForLevel, Public);
    c.Method("GetOneQuest", &T::GetOneQuest, Public);
    c.Method("GetNextZoneId", &T::GetNextZoneId, Public);
}
