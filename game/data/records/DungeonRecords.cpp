#include "game/data/records/DungeonRecords.h"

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
// the table was filled.
template <class T> auto RecordsOf(const char* table) -> decltype(UlviBase::MetaTable<T>::data)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    if (!manager)
        return nullptr;
    Ref<UlviBase::MetaTable<T>> records = manager->GetMetaTable<UlviBase::MetaTable<T>>(table);
    return records ? records->data : nullptr;
}
}

void MDungeonData::FromDict(Ref<UlviBase::DictionaryExtended> info)
{
    UlviBase::MBaseObject::FromDict(info);
    MORVA_READ_FIELDS(MORVA_MDUNGEONDATA_FIELDS)
}

Ref<Dict> MDungeonData::ToDict()
{
    Ref<Dict> dict = UlviBase::MBaseObject::ToDict();
    MORVA_PUT_FIELDS(MORVA_MDUNGEONDATA_FIELDS)
    return dict;
}

Ref<MDungeonData::BattleGroups> MDungeonData::GetBattleGroupList()
{
    Ref<BattleGroups> groups = objrt::New<BattleGroups>();
    if (auto records = RecordsOf<MDungeonBattleGroup>("dungeon_battle_group"))
        for (auto entry : *records)
            if (entry.value->gi == mr)
                groups->Add(entry.value);
    return groups;
}

Ref<MDungeonData::MobGroups> MDungeonData::GetMobList()
{
    Ref<MobGroups> monsters = objrt::New<MobGroups>();
    for (Ref<MDungeonBattleGroup> battle : *GetBattleGroupList())
    {
        if (!battle)
            continue;
        for (Ref<MDungeonMobGroup> slot : *battle->GetMobGroupList())
        {
            if (slot->mi < 1)
                continue;
            Ref<SameMobPredicate> same = objrt::New<SameMobPredicate>(slot);
            bool listed = false;
            for (Ref<MDungeonMobGroup> kept : *monsters)
                listed = listed || same->IsSameMob(kept);
            if (!listed)
                monsters->Add(slot);
        }
    }
    return monsters;
}

Ref<MDungeonData::LootRows> MDungeonData::LootOfGroup(int32_t group)
{
    Ref<LootRows> rows = objrt::New<LootRows>();
    if (auto records = RecordsOf<MItemLoot>("loot_data"))
        for (auto entry : *records)
            if (entry.value->ri == group)
                rows->Add(entry.value);
    return rows;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DUNGEON_TYPE, "", "DUNGEON_TYPE")
{
    c.Enum({{"Normal", 1}, {"Elite", 2}, {"Evolve", 3}, {"Exp", 4}, {"Gold", 5}, {"Bounty", 6}, {"Raid", 7}});
}

OBJRT_REGISTER(game::MDungeonData, "", "MDungeonData")
{
    using T = game::MDungeonData;
    MORVA_REGISTER_FIELDS(MORVA_MDUNGEONDATA_FIELDS)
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
