// The zones the player has opened, and the dungeons of the quest map.
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/data/records/RecordFields.h"
#include "objrt/exceptions.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;

Ref<MParentZone> ParentZone::GetMParentZone()
{
    if (!_ref)
        _ref = records::LookUp(world_id, "parent_zone");
    return _ref.Cast<MParentZone>();
}

Ref<ParentZone> GamePlayer::GetParentZone(uint32_t zoneId)
{
    Ref<ParentZone> zone = nullptr;
    if (zones)
        zones->TryGetValue(String::NewUtf8(std::to_string(zoneId)), zone);
    return zone;
}

Ref<ParentZone> GamePlayer::NewZoneUnlocked(uint32_t zoneId)
{
    // A zone already held keeps its record (and its progress); the zone after it is
    // recorded again all the same.
    Ref<ParentZone> held = GetParentZone(zoneId);
    Ref<ParentZone> zone = held ? held : objrt::New<ParentZone>(zoneId);
    // The master record is asked for before the zone is added, so a zone the
    // master data does not know leaves the player's zones as they were.
    Ref<MParentZone> meta = zone->GetMParentZone();
    if (!meta)
        objrt::ThrowKeyNotFound(("No parent_zone record " + std::to_string(zoneId) + ".").c_str());
    uint32_t next = meta->GetNextZoneId();
    if (!held)
    {
        if (!zones)
            zones = objrt::New<RecordMap<ParentZone>>();
        zones->Add(String::NewUtf8(std::to_string(zoneId)), zone);
    }
    Ref<UlviBase::Dict> record = objrt::New<UlviBase::Dict>();
    record->Add(String::NewUtf8(GameConstant::KEY_NEXT_ZONE_ID), objrt::Box(next));
    record->Add(String::NewUtf8(GameConstant::KEY_CURRENT_ZONE_ID), objrt::Box(zoneId));
    SaveExtraInfo(String::NewUtf8(GameConstant::KEY_NEXT_ZONE), String::NewUtf8(GameConstant::KEY_NEXT_ZONE_ID), record);
    set_IsDirty(true);
    return zone;
}

Ref<MDungeonData> GameUtility::GetDungeonData(uint32_t id)
{
    return GetMetaManager()->GetMetaObject(id, String::NewUtf8("dungeon_stats")).Cast<MDungeonData>();
}

Ref<System::Collections::Generic::List<Ref<MDungeonData>>> GameUtility::GetDungeonNodeList(int32_t chapterId,
                                                                                        DUNGEON_TYPE type)
{
    auto list = objrt::New<System::Collections::Generic::List<Ref<MDungeonData>>>();
    Ref<UlviBase::MetaTable<MDungeonData>> table =
        GetMetaManager()->GetMetaTable<UlviBase::MetaTable<MDungeonData>>("dungeon_stats");
    if (!table || !table->data)
        objrt::ThrowNullReference("No dungeon_stats table.");
    for (auto entry : *table->data)
        if (entry.value && entry.value->get_DungeonType() == type && entry.value->get_Chapter() == chapterId)
            list->Add(entry.value);
    return list;
}
}
