// Developer grants: fill the local player state with what the master data offers,
// or open zones and quests, so that any content can be reached without playing up
// to it. Nothing goes to the server; the state saver writes the changes later.
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/QuestLevelRecords.h"
#include "game/data/records/RecordFields.h"
#include "objrt/exceptions.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// Copies whole master tables into the player's inventories, or moves the player's progress markers
// forward. Records and Record read the master data and give null when there is no manager, while
// Player raises when there is no player state. The AddAll methods share one shape: read the table,
// return quietly if it is absent, add its entries, and mark the player as changed.
// UnlockZone_DEBUG is stricter and raises when the master data is incomplete.
template <class T> Ref<typename UlviBase::MetaTable<T>::Records> Records(const char* table)
{
    Ref<GameMetaManager> manager = records::LoaderMetaManager(false).As<GameMetaManager>();
    if (!manager)
        return nullptr;
    Ref<UlviBase::MetaTable<T>> typed = manager->GetMetaTable<UlviBase::MetaTable<T>>(table);
    return typed ? typed->data : nullptr;
}

Ref<GamePlayer> Player()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        objrt::ThrowNullReference("No player state.");
    return player;
}

// NewZoneUnlocked runs only for a zone the player doesn't hold yet, so a held zone keeps its
// object.
Ref<ParentZone> HeldOrOpened(const Ref<GamePlayer>& player, uint32_t zoneId)
{
    Ref<ParentZone> zone = player->GetParentZone(zoneId);
    return zone ? zone : player->NewZoneUnlocked(zoneId);
}

Ref<UlviBase::MBaseObject> Record(int64_t id, const char* table)
{
    Ref<UlviBase::MetaManager> manager = records::LoaderMetaManager(false);
    return manager ? manager->GetMetaObject(id, String::NewUtf8(table)) : nullptr;
}
}

// The switch lives in GameUtility's shared state and not in the player's data.
bool GameUtility::get_IsSmallNodeEnable() { return S().m_isSmallNodeEnable; }
void GameUtility::set_IsSmallNodeEnable(bool value) { S().m_isSmallNodeEnable = value; }

// EquipmentType::None acts as "no filter" and grants every type. Each piece is added in the amount
// of its own StackCount.
void GameUtility::AddAllEquipmentInInventory_DEBUG(EquipmentType type)
{
    auto equipment = Records<MItemEquipment>("equipment_data");
    if (!equipment)
        return;
    // Asked for only after the table was found: a missing table returns quietly, whereas a missing
    // player raises.
    Ref<GamePlayer> player = Player();
    for (auto entry : *equipment)
        if (entry.value && (type == EquipmentType::None || entry.value->get_Type() == static_cast<int32_t>(type)))
            player->AddEquipment(entry.value->get_ID(), entry.value->get_StackCount());
    player->set_IsDirty(true);
}

void GameUtility::AddAllItemsInInventory_DEBUG(inventory::ItemType type)
{
    auto items = Records<MItemMaterial>("items_data");
    if (!items)
        return;
    Ref<GamePlayer> player = Player();
    for (auto entry : *items)
        if (entry.value && (type == inventory::ItemType::None || entry.value->get_Type() == static_cast<int32_t>(type)))
            player->AddItem(entry.value->get_ID(), entry.value->get_StackCount());
    // One mark after the loop covers the whole batch of additions.
    player->set_IsDirty(true);
}

void GameUtility::AddAllUnitsInInventory_DEBUG()
{
    auto units = Records<MPlayerUnitData>("unit_data");
    if (!units)
        return;
    Ref<GamePlayer> player = Player();
    for (auto entry : *units)
        if (entry.value)
            player->AddUnit(entry.value->get_ID(), false, false);
    player->set_IsDirty(true);
}

void GameUtility::AddAllEvolutionItemsInInventory_DEBUG()
{
    auto materials = Records<MEvolutionMaterial>("evo_material_list");
    if (!materials)
        return;
    Ref<GamePlayer> player = Player();
    // Evolution materials get a fixed 99 of each, with no type filter and no stack count from the
    // record.
    for (auto entry : *materials)
        if (entry.value)
            player->AddEvolutionItem(entry.value->get_ID(), 99);
    player->set_IsDirty(true);
}

// The small-node switch is set first, so it takes effect even when the dungeon table is missing
// and the node stays as it was.
void GameUtility::UnlockZonesAndQuests_DEBUG(bool enableSmallNode)
{
    set_IsSmallNodeEnable(enableSmallNode);
    auto dungeons = Records<MDungeonData>("dungeon_stats");
    if (!dungeons)
        return;
    // Only Normal dungeons count: with Normal ids 101 and 205 and another type's 900, the result
    // is 205. With no Normal dungeon the player's node becomes 0.
    uint32_t highest = 0;
    for (auto entry : *dungeons)
        if (entry.value && entry.value->get_DungeonType() == DUNGEON_TYPE::Normal && entry.value->get_ID() > highest)
            highest = entry.value->get_ID();
    Ref<GamePlayer> player = Player();
    player->m_curNormalNode = static_cast<int32_t>(highest);
    player->set_IsDirty(true);
}

// Puts the zone on its last quest, then follows what that quest unlocks; if this lies in another
// zone, that zone is opened as well and set to the unlocked quest.
void GameUtility::UnlockZone_DEBUG(uint32_t zoneId)
{
    // Everything the grant reads is looked up first, so that a zone it cannot
    // finish raises with the player's zones as they were.
    Ref<MParentZone> meta = Record(zoneId, "parent_zone").As<MParentZone>();
    if (!meta)
        objrt::ThrowKeyNotFound(("No parent_zone record " + std::to_string(zoneId) + ".").c_str());
    auto quests = meta->GetQuests(-1);
    Ref<MLevelStats> last = nullptr;
    for (int32_t i = 0; quests && i < quests->get_Count(); ++i)
    {
        Ref<MLevelStats> quest = quests->get_Item(i);
        // The last quest has the highest level id, and within that level the highest node id: of
        // (2,5), (3,1) and (3,4) it is (3,4). On a full tie the earlier entry stays.
        if (quest && (!last || quest->get_LevelId() > last->get_LevelId() ||
                      (quest->get_LevelId() == last->get_LevelId() && quest->get_NodeId() > last->get_NodeId())))
            last = quest;
    }
    if (!last)
        objrt::ThrowInvalidOperation(("Zone " + std::to_string(zoneId) + " has no quests.").c_str());
    Ref<MLevelStats> unlocked = Record(last->get_UnlockLocationId(), "level_stats").As<MLevelStats>();
    if (!unlocked)
        objrt::ThrowKeyNotFound(("No level_stats record " + std::to_string(last->get_UnlockLocationId()) +
                                 " for the level zone " + std::to_string(zoneId) + " unlocks.")
                                    .c_str());
    // When the unlocked quest belongs to the same zone, no second zone is touched and no further
    // record is needed.
    bool nextZone = unlocked->get_ParentZoneId() != last->get_ParentZoneId();
    if (nextZone && !Record(unlocked->get_ParentZoneId(), "parent_zone"))
        objrt::ThrowKeyNotFound(("No parent_zone record " + std::to_string(unlocked->get_ParentZoneId()) + ".").c_str());

    // The last step that can raise before the zones are touched, for want of a player.
    Ref<GamePlayer> player = Player();
    Ref<ParentZone> zone = HeldOrOpened(player, zoneId);
    zone->reached_quest_id = last->get_ID();
    zone->ChangeQuestID(last->get_ID());
    // The next zone starts at the quest just unlocked, not at its own last one.
    if (nextZone)
        HeldOrOpened(player, unlocked->get_ParentZoneId())->ChangeQuestID(unlocked->get_ID());
}
}
