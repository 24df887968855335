// The download lists of GameUtility: the master-data records whose files a screen
// needs, collected from the player's state and the master data. A list keeps the
// order of first appearance and holds a record once (the master data holds one
// object per record); an entry that lacks what a walk needs (an absent unit, a zone
// or unit id without a record, a next-zone entry without a current zone) is skipped.
#include "game/data/player/GamePlayer.h"
#include "game/data/player/InboxRecords.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/base/Service.h"
#include "game/online/InboxService.h"

#include "game/base/GameLoader.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/QuestLevelRecords.h"
#include "objrt/exceptions.h"

#include <unordered_set>

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::MBaseObject;
using UlviBase::MetaObjectList;

namespace
{
// A list being built with its membership set, so that the repeat test costs no walk.
struct Collector
{
    // Created together with the collector, so a method that returns early hands back an empty list
    // and not null.
    Ref<MetaObjectList> list = objrt::New<MetaObjectList>();
    // Compares object addresses and not ids, which is enough as long as one record is one object;
    // two objects with the same id would both be listed.
    std::unordered_set<MBaseObject*> seen;

    void Add(const Ref<MetaObjectList>& records)
    {
        if (!records)
            return;
        // insert reports true only for a first appearance. Adding A, B and then B, C leaves A, B,
        // C.
        for (Ref<MBaseObject> record : *records)
            if (record && seen.insert(record.Get()).second)
                list->Add(record);
    }
};

// The loader's player and master data; none before the loader exists.
Ref<GamePlayer> CurrentPlayer()
{
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::S().s_instance;
    // The state manager is tested before GetGamePlayer is called, so early callers get null and
    // can return an empty list.
    if (!loader || !loader->get_GameStateManager())
        return nullptr;
    return GameUtility::GetGamePlayer();
}

template <class T> Ref<UlviBase::MetaTable<T>> Table(const char* name)
{
    if (!UlviBase::GameLoader::S().s_instance)
        return nullptr;
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    if (!manager)
        return nullptr;
    // A managed exception from the lookup is turned into null, so one table that can't be had
    // shortens a download list instead of failing the screen.
    try
    {
        return manager->GetMetaTable<UlviBase::MetaTable<T>>(name);
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
}

// Table keys are ids written as decimal text: id 42 is found under "42". A missing table and an
// unknown id both give null.
template <class T> Ref<T> Record(const char* table, uint32_t id)
{
    Ref<UlviBase::MetaTable<T>> records = Table<T>(table);
    Ref<T> record = nullptr;
    if (records && records->data)
        records->data->TryGetValue(String::NewUtf8(std::to_string(id)), record);
    return record;
}

// Appends straight to the list, without the repeat test that a Collector makes.
template <class T> void AppendTable(const Ref<MetaObjectList>& list, const char* name)
{
    Ref<UlviBase::MetaTable<T>> table = Table<T>(name);
    if (!table || !table->data)
        return;
    for (auto entry : *table->data)
        list->Add(entry.value);
}

// A stored id: a number or its decimal text; false for anything else.
bool ReadId(const Ref<UlviBase::Dict>& entry, const char* key, uint32_t* id)
{
    Ref<System::Object> value = nullptr;
    if (!entry || !entry->TryGetValue(String::NewUtf8(key), value) || !value)
        return false;
    // Text that is no number raises in the conversion and is reported as false. The id is written
    // only after a successful conversion, so the caller's value is untouched on failure.
    try
    {
        *id = UlviBase::ToUInt32(value);
        return true;
    }
    catch (const objrt::ManagedException&)
    {
        return false;
    }
}
}

// Uses no player state, so it also works before a player exists. A table that can't be had adds
// nothing, and the result is still a list.
Ref<MetaObjectList> GameUtility::GetFullDLCData()
{
    Ref<MetaObjectList> list = objrt::New<MetaObjectList>();
    AppendTable<MPlayerUnitData>(list, "unit_data");
    AppendTable<MMobUnitData>(list, "monster_data");
    AppendTable<MDungeonData>(list, "dungeon_stats");
    return list;
}

// Null means that the zone table is not available, while an empty list means that no zone matched;
// GetAllObjectsFromZone tests for the first.
Ref<GameUtility::ParentZones> GameUtility::GetAllZones(int32_t type, int32_t packId)
{
    Ref<UlviBase::MetaTable<MParentZone>> table = Table<MParentZone>("parent_zone");
    if (!table || !table->data)
        return nullptr;
    Ref<ParentZones> zones = objrt::New<ParentZones>();
    for (auto entry : *table->data)
    {
        Ref<MParentZone> zone = entry.value;
        // A packId of -1 lifts the limit. Otherwise it is an upper bound: with 3, zones whose zp
        // is 1, 2 or 3 pass and 4 does not.
        if (zone && static_cast<int32_t>(zone->get_Dungeon()) == type && (packId == -1 || zone->zp <= packId))
            zones->Add(zone);
    }
    return zones;
}

// Collects for all zones of the same dungeon type within a limit, not just for the given zone.
Ref<MetaObjectList> GameUtility::GetAllObjectsFromZone(Ref<MParentZone> zone, Ref<String> sceneName)
{
    Collector collector;
    if (!zone)
        return collector.list;
    bool dungeonSelect = sceneName && objrt::ToUtf8(sceneName) == "DungeonSelect";
    // The scene decides which field becomes the limit: zp for "DungeonSelect", zf for any other
    // name or for none.
    Ref<ParentZones> zones = GetAllZones(static_cast<int32_t>(zone->get_Dungeon()), dungeonSelect ? zone->zp : zone->zf);
    if (zones)
        for (Ref<MParentZone> each : *zones)
            collector.Add(each->GetAllMetaObjects());
    return collector.list;
}

// Not a pure read: the first call without a saved entry builds one and stores it with the player,
// and later calls find it there.
Ref<UlviBase::Dict> GameUtility::GetNextZoneData()
{
    Ref<GamePlayer> player = CurrentPlayer();
    if (!player)
        return nullptr;
    Ref<String> mainKey = String::NewUtf8(GameConstant::KEY_NEXT_ZONE);
    Ref<String> subKey = String::NewUtf8(GameConstant::KEY_NEXT_ZONE_ID);
    if (Ref<UlviBase::Dict> saved = player->GetExtraInfo(mainKey, subKey))
        return saved;
    // The starting entry is derived from the tutorial node: its ulocid names the quest that
    // follows, and the pzid of each of the two quests supplies a zone id.
    Ref<MLevelStats> tutorial = Record<MLevelStats>("level_stats", GameConstant::TUTORIAL_OLDHARTH_NODE_3);
    Ref<MLevelStats> next = tutorial ? Record<MLevelStats>("level_stats", tutorial->ulocid) : nullptr;
    // Nothing is saved when either record is missing, so a later call tries again once the master
    // data is there.
    if (!next)
        return nullptr;
    Ref<UlviBase::Dict> entry = objrt::New<UlviBase::Dict>();
    entry->set_Item(String::NewUtf8(GameConstant::KEY_NEXT_ZONE_ID), objrt::Box(next->pzid));
    entry->set_Item(String::NewUtf8(GameConstant::KEY_CURRENT_ZONE_ID), objrt::Box(tutorial->pzid));
    player->SaveExtraInfo(mainKey, subKey, entry);
    return entry;
}

// Collects the player's units first, then the current zone's objects, then the units of two fixed
// id lists. Without a player the first two add nothing, but the fixed units are still listed.
Ref<MetaObjectList> GameUtility::GetAllObjectsFromGameState(Ref<String> sceneName)
{
    Collector collector;
    Ref<GamePlayer> player = CurrentPlayer();
    if (player)
        if (Ref<GamePlayer::RecordMap<Unit>> units = player->GetAllUnits())
            for (auto entry : *units)
                if (entry.value)
                    collector.Add(entry.value->GetAllMetaObjects());
    uint32_t zoneId = 0;
    // ReadId accepts a null entry, so GetNextZoneData's result needs no test of its own.
    if (ReadId(GetNextZoneData(), GameConstant::KEY_CURRENT_ZONE_ID, &zoneId))
        if (Ref<MParentZone> zone = Record<MParentZone>("parent_zone", zoneId))
            collector.Add(GetAllObjectsFromZone(zone, sceneName));
    for (const Ref<objrt::Array<uint32_t>>& ids :
         {GameConstant::S().INIT_HARDCODED_UNIT_ID_LIST, GameConstant::S().INIT_CHRACTER_UNIT_ID_LIST})
    {
        if (!ids)
            continue;
        // Ids without a unit record are passed over, and a unit that the player already holds
        // doesn't appear a second time.
        for (int32_t i = 0; i < ids->Length(); ++i)
            if (Ref<MPlayerUnitData> unit = Record<MPlayerUnitData>("unit_data", (*ids)[i]))
                collector.Add(unit->GetAllMetaObjects());
    }
    return collector.list;
}

Ref<MetaObjectList> GameUtility::GetOtherObjectsToDownload(bool checkRequests)
{
    Collector collector;
    Ref<GamePlayer> player = CurrentPlayer();
    if (!player || !player->socialData)
        return collector.list;
    // Friends, then strangers, then (when asked) the senders of friend requests: each
    // one's leader unit.
    auto add = [&collector](const Ref<SocialPlayerList>& players) {
        // A list that is absent is skipped as a whole, so the remaining groups are still
        // collected.
        if (players)
            for (const Ref<SocialPlayer>& other : *players)
                if (other && other->leaderCard)
                    collector.Add(other->leaderCard->GetAllMetaObjects());
    };
    add(player->getFriends());
    add(player->getStrangers());
    // Requests come last, so asking for them only extends the list and leaves the order of the
    // earlier entries unchanged.
    if (checkRequests)
        add(player->getFriendRequests());
    return collector.list;
}

// Only gifts whose type is exactly "unit" count, and their key is the unit id. The test for key >=
// 1 comes before the cast to unsigned, which would turn -1 into 4294967295.
Ref<MetaObjectList> GameUtility::GetObjectsToDownloadForInbox()
{
    Collector collector;
    Ref<InboxService> inbox = UlviBase::Service::Get<InboxService>();
    Ref<InboxList> letters = inbox ? inbox->GetAllInboxObject() : nullptr;
    if (!letters)
        return collector.list;
    // Every unit a letter offers as a gift, letter by letter in the service's order.
    for (const Ref<InboxObject>& letter : *letters)
        if (letter && letter->gift)
            for (const Ref<InboxGiftObject>& gift : *letter->gift)
                if (gift && gift->type && objrt::ToUtf8(gift->type) == "unit" && gift->key >= 1)
                    if (Ref<MPlayerUnitData> unit = GetPlayerUnitData(static_cast<uint32_t>(gift->key)))
                        collector.Add(unit->GetAllMetaObjects());
    return collector.list;
}

Ref<MPlayerUnitData> GameUtility::GetPlayerUnitData(uint32_t id) { return Record<MPlayerUnitData>("unit_data", id); }

// Differs from GetOtherObjectsToDownload only in its source: the allies kept in the social data,
// with no friends, strangers or requests.
Ref<MetaObjectList> GameUtility::GetAlliesToDownload()
{
    Collector collector;
    Ref<GamePlayer> player = CurrentPlayer();
    if (!player || !player->socialData)
        return collector.list;
    if (Ref<SocialPlayerList> allies = player->socialData->getAllies())
        for (const Ref<SocialPlayer>& ally : *allies)
            if (ally && ally->leaderCard)
                collector.Add(ally->leaderCard->GetAllMetaObjects());
    return collector.list;
}

Ref<MetaObjectList> GameUtility::GetObjectsToDownloadForPVPMain()
{
    Collector collector;
    Ref<GamePlayer> player = CurrentPlayer();
    // A missing player, missing arena data or data of another type all end in the same empty list.
    Ref<PVPData> arena =
        player ? player->GetPVPData(String::NewUtf8(GameConstant::KEY_PVP_MAIN_DATA)).As<PVPData>() : nullptr;
    if (!arena || !arena->matching_list)
        return collector.list;
    for (const Ref<PVPOpponent>& opponent : *arena->matching_list)
    {
        // An opponent without a formation or without units is skipped, and the remaining opponents
        // are still collected.
        if (!opponent || !opponent->opponent_formation || !opponent->opponent_formation->current_formation_units)
            continue;
        for (const Ref<Unit>& unit : *opponent->opponent_formation->current_formation_units)
            if (unit)
                collector.Add(unit->GetAllMetaObjects());
    }
    return collector.list;
}

Ref<MetaObjectList> GameUtility::GetObjectsToDownloadForDailyLogin()
{
    Collector collector;
    Ref<UlviBase::MetaTable<MDailyLoginReward>> table = Table<MDailyLoginReward>(GameConstant::TABLE_DAILY_BONUS);
    if (!table || !table->data)
        return collector.list;
    // For a reward of type Unit, the amount field carries the unit's id and not a count: an amount
    // of 120 looks up unit 120. Rewards of other types add nothing.
    for (auto entry : *table->data)
        if (entry.value && entry.value->get_RewardType() == DailyLoginRewardType::Unit)
            if (Ref<MPlayerUnitData> unit = GetPlayerUnitData(entry.value->get_RewardAmount()))
                collector.Add(unit->GetAllMetaObjects());
    return collector.list;
}
}
