/*
 * Reads and writes one dungeon's record and answers its battle groups, mobs and loot rows by
 * scanning the manager's tables for the record's group ids. The four lists are made together and
 * kept in the record, next to a stamp of what they were made from. Each getter first has the stamp
 * compared with the present manager, tables and ids, makes all the lists again on a difference,
 * then hands out a copy. The registrations at the end give the runtime the names, values and
 * access of the enum and the class.
 */
#include "game/data/records/DungeonRecords.h"

#include "game/base/GameLoader.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/LootRecords.h"
#include "game/data/records/MobGroupRecords.h"

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;

namespace
{
// The records of a table of the game's manager; null without a manager or before
// the table was filled. The names are interned (OBJRT_STR): the lists are asked for
// several times a dungeon, and a name made for each lookup was most of the cost.
template <class T> auto RecordsOf(const Ref<String>& table) -> decltype(UlviBase::MetaTable<T>::data)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    if (!manager)
        return nullptr;
    Ref<UlviBase::MetaTable<T>> records = manager->GetMetaTable(table).template Cast<UlviBase::MetaTable<T>>();
    return records ? records->data : nullptr;
}
}

void MDungeonData::FromDict(Ref<UlviBase::DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    // The one field list in the header drives this read, the write in ToDict and the registration
    // below, so a field added there reaches all three.
    MORVA_READ_FIELDS(MORVA_MDUNGEONDATA_FIELDS)
}

Ref<Dict> MDungeonData::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    MORVA_PUT_FIELDS(MORVA_MDUNGEONDATA_FIELDS)
    return dict;
}

Ref<MDungeonData::BattleGroups> MDungeonData::MakeBattleGroupList()
{
    Ref<BattleGroups> groups = objrt::New<BattleGroups>();
    // With no records the loop is skipped and the list comes back empty, not null; MakeMobList
    // dereferences it without a check.
    if (auto records = RecordsOf<MDungeonBattleGroup>(OBJRT_STR("dungeon_battle_group")))
        for (auto entry : *records)
            if (entry.value->gi == mr)
                groups->Add(entry.value);
    return groups;
}

Ref<MDungeonData::MobGroups> MDungeonData::MakeMobList(const Ref<BattleGroups>& battles)
{
    Ref<MobGroups> monsters = objrt::New<MobGroups>();
    for (Ref<MDungeonBattleGroup> battle : *battles)
    {
        if (!battle)
            continue;
        for (Ref<MDungeonMobGroup> slot : *battle->GetMobGroupList())
        {
            // Skipped before the comparison, so such a slot neither enters the list nor hides a
            // later one.
            if (slot->mi < 1)
                continue;
            Ref<SameMobPredicate> same = objrt::New<SameMobPredicate>(slot);
            bool listed = false;
            // Compares the slot with those already kept, so the first of equals wins and order
            // holds: for slots A, B, C where C is the same mob as A, the result is A, B.
            for (Ref<MDungeonMobGroup> kept : *monsters)
                listed = listed || same->IsSameMob(kept);
            if (!listed)
                monsters->Add(slot);
        }
    }
    return monsters;
}

namespace
{
// A table as the lists were made from it: the table object (null without a manager
// or a table of the name), its record map (null before a fill) and the map's change
// count.
struct TableStamp
{
    Ref<System::Object> table, map;
    int32_t version = 0;
};

template <class T> TableStamp Stamp(const Ref<GameMetaManager>& manager, const Ref<String>& name)
{
    if (!manager)
        return {};
    Ref<UlviBase::MetaTable<T>> table = manager->GetMetaTable(name).template Cast<UlviBase::MetaTable<T>>();
    if (!table)
        return {};
    Ref<System::Object> map = table->data;
    // A null map is stamped with count 0; Unchanged looks at the map before the count, so this 0
    // is not taken for a real one.
    return {table, map, table->data ? table->data->Object()->_version : 0};
}

// Whether a kept table object still holds the same record map, unchanged.
template <class T> bool Unchanged(const Ref<System::Object>& table, const Ref<System::Object>& map, int32_t version)
{
    // Stamp leaves both null when it found no table, which counts as unchanged here. A table added
    // later is noticed through the count of the manager's table map in ListsCurrent.
    if (!table)
        return !map;
    // The cast is unchecked and relies on Stamp having stored the result of a Cast to the same T,
    // so each table must be stamped and tested with one row type.
    auto* typed = static_cast<UlviBase::MetaTable<T>*>(table.Raw());
    // Identity comes before the count because two maps can share a count: a map at 10 replaced by
    // another also at 10 differs only as an object.
    return typed->data.Raw() == map.Raw() && (!map || typed->data->Object()->_version == version);
}

// A caller's own list of the kept one's rows.
template <class L> Ref<L> Copy(const Ref<L>& list)
{
    return L::CopyOf(list);
}
}

bool MDungeonData::ListsCurrent()
{
    // A null list means nothing was made yet. The ids alone can't tell that: they start at 0, so a
    // new record with mr, lr and tl all 0 would match. They are compared because FromDict can
    // change them later.
    if (!m_battleGroups || m_listsMr != mr || m_listsLr != lr || m_listsTl != tl)
        return false;
    // The manager GameUtility::GetMetaManager() answers, read in place: the kept one
    // passed its class test when the lists were made, so the same object needs none.
    // Without a loader the lists are made again, where that lookup raises.
    UlviBase::GameLoader* loader = UlviBase::GameLoader::S().s_instance.Get();
    if (loader == nullptr)
        return false;
    System::Object* held = loader->m_metaDataManager.Raw();
    if (held != m_listsManager.Raw())
        return false;
    // Lists made without a manager stay current while there is still none, and there are no tables
    // to compare.
    if (held == nullptr)
        return true;
    auto* manager = static_cast<GameMetaManager*>(held);
    // A table object put in the manager's map under a name changes the map's count.
    const auto& tables = manager->tables;
    // While the manager has no table map this answers false, so the lists are made again on each
    // request.
    if (tables.Raw() != m_listsTables.Raw() || !tables || tables->Object()->_version != m_listsTablesVersion)
        return false;
    return Unchanged<MDungeonBattleGroup>(m_listsBattleTable, m_listsBattleMap, m_listsBattleVersion) &&
           Unchanged<MDungeonMobGroup>(m_listsMobTable, m_listsMobMap, m_listsMobVersion) &&
           Unchanged<MItemLoot>(m_listsLootTable, m_listsLootMap, m_listsLootVersion);
}

void MDungeonData::RefreshLists()
{
    if (ListsCurrent())
        return;
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    // The stamps are taken before the tables are scanned, so a table changed during the scan
    // leaves an older stamp and the next request makes the lists again.
    const TableStamp battle = Stamp<MDungeonBattleGroup>(manager, OBJRT_STR("dungeon_battle_group"));
    const TableStamp mob = Stamp<MDungeonMobGroup>(manager, OBJRT_STR("mob_group_data"));
    const TableStamp loot = Stamp<MItemLoot>(manager, OBJRT_STR("loot_data"));
    m_battleGroups = MakeBattleGroupList();
    // Needs the battle groups made just above, since mobs are reached only through them.
    m_mobs = MakeMobList(m_battleGroups);
    m_loot = LootOfGroup(lr);
    m_ticketLoot = LootOfGroup(tl);
    m_listsManager = manager;
    m_listsTables = manager ? Ref<System::Object>(manager->tables) : nullptr;
    // Read after the lookups: if one of them adds a table to the map, the count already includes
    // it and the new lists don't look outdated at once.
    m_listsTablesVersion = manager && manager->tables ? manager->tables->Object()->_version : 0;
    m_listsBattleTable = battle.table;
    m_listsBattleMap = battle.map;
    m_listsBattleVersion = battle.version;
    m_listsMobTable = mob.table;
    m_listsMobMap = mob.map;
    m_listsMobVersion = mob.version;
    m_listsLootTable = loot.table;
    m_listsLootMap = loot.map;
    m_listsLootVersion = loot.version;
    m_listsMr = mr;
    m_listsLr = lr;
    m_listsTl = tl;
}

Ref<MDungeonData::BattleGroups> MDungeonData::GetBattleGroupList()
{
    // Whichever getter is called first pays for all four lists; the others then only copy until
    // something changes.
    RefreshLists();
    return Copy(m_battleGroups);
}

Ref<MDungeonData::MobGroups> MDungeonData::GetMobList()
{
    RefreshLists();
    return Copy(m_mobs);
}

Ref<MDungeonData::LootRows> MDungeonData::GetLootList()
{
    RefreshLists();
    return Copy(m_loot);
}

Ref<MDungeonData::LootRows> MDungeonData::GetTicketLootList()
{
    RefreshLists();
    return Copy(m_ticketLoot);
}

Ref<MDungeonData::LootRows> MDungeonData::LootOfGroup(int32_t group)
{
    // Scans the whole table with no special case for 0: a record whose tl is 0 gets just the rows
    // whose ri is 0.
    Ref<LootRows> rows = objrt::New<LootRows>();
    if (auto records = RecordsOf<MItemLoot>(OBJRT_STR("loot_data")))
        for (auto entry : *records)
            if (entry.value->ri == group)
                rows->Add(entry.value);
    return rows;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DUNGEON_TYPE, "", "DUNGEON_TYPE")
{
    // Names and numbers repeat the header's enum by hand and must be kept in step with it.
    c.Enum({{"Normal", 1}, {"Elite", 2}, {"Evolve", 3}, {"Exp", 4}, {"Gold", 5}, {"Bounty", 6}, {"Raid", 7}});
}

OBJRT_REGISTER(game::MDungeonData, "", "MDungeonData")
{
    using T = game::MDungeonData;
    MORVA_REGISTER_FIELDS(MORVA_MDUNGEONDATA_FIELDS)
    c.Field("m_listsManager", &T::m_listsManager, Private | NotSerialized);
    // The kept lists and their stamp are marked NotSerialized because they are derived from the
    // tables and can be made again.
    c.Field("m_listsTables", &T::m_listsTables, Private | NotSerialized);
    c.Field("m_listsTablesVersion", &T::m_listsTablesVersion, Private | NotSerialized);
    c.Field("m_listsBattleTable", &T::m_listsBattleTable, Private | NotSerialized);
    c.Field("m_listsMobTable", &T::m_listsMobTable, Private | NotSerialized);
    c.Field("m_listsLootTable", &T::m_listsLootTable, Private | NotSerialized);
    c.Field("m_listsBattleMap", &T::m_listsBattleMap, Private | NotSerialized);
    c.Field("m_listsMobMap", &T::m_listsMobMap, Private | NotSerialized);
    c.Field("m_listsLootMap", &T::m_listsLootMap, Private | NotSerialized);
    c.Field("m_listsBattleVersion", &T::m_listsBattleVersion, Private | NotSerialized);
    c.Field("m_listsMobVersion", &T::m_listsMobVersion, Private | NotSerialized);
    c.Field("m_listsLootVersion", &T::m_listsLootVersion, Private | NotSerialized);
    c.Field("m_listsMr", &T::m_listsMr, Private | NotSerialized);
    c.Field("m_listsLr", &T::m_listsLr, Private | NotSerialized);
    c.Field("m_listsTl", &T::m_listsTl, Private | NotSerialized);
    c.Field("m_battleGroups", &T::m_battleGroups, Private | NotSerialized);
    c.Field("m_mobs", &T::m_mobs, Private | NotSerialized);
    c.Field("m_loot", &T::m_loot, Private | NotSerialized);
    c.Field("m_ticketLoot", &T::m_ticketLoot, Private | NotSerialized);
    // These properties have a getter and no setter; each is worked out on request, TotalWave being
    // the constant 3.
    c.Property("DungeonType", &T::get_DungeonType, nullptr, Public);
    c.Property("TotalWave", &T::get_TotalWave, nullptr, Public);
    c.Property("BackgroundTerrainNormal", &T::get_BackgroundTerrainNormal, nullptr, Public);
    c.Property("MapName", &T::get_MapName, nullptr, Public);
    c.Property("BgmNormal", &T::get_BgmNormal, nullptr, Public);
    c.Property("BgmBoss", &T::get_BgmBoss, nullptr, Public);
    c.Ctor(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getTableName", &T::getTableName, Public | Virtual);
    c.Method("GetResourceListAndVersions", &T::GetResourceListAndVersions, Public | Virtual);
    c.Method("IsElite", &T::IsElite, Public);
    c.Method("IsNormal", &T::IsNormal, Public);
    c.Method("GetBattleGroupList", &T::GetBattleGroupList, Public);
    c.Method("GetMobList", &T::GetMobList, Public);
    c.Method("GetLootList", &T::GetLootList, Public);
    c.Method("GetTicketLootList", &T::GetTicketLootList, Public);
}
