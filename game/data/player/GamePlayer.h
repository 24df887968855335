#pragma once
// The game's player record: one player's whole progress, saved as one dictionary
// (the base record's entries, then this record's keys in a fixed order), and the
// access points through which the rest of the game reaches it.
#include "game/base/Records.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/WaveData.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/DateTime.h"
#include "System/TimeZoneInfo.h"

namespace UlviBase
{
class GameStateManager;
}


namespace game
{
class GameMetaManager;
class InboxObject;
// The target of a broadcast letter's link button; no target is defined yet.
enum class InboxBroadcastLinkType : int32_t
{
    None = 0,
};
class MItemRecipe;
class MPlayerUnitData;
class MItemMaterial;
class MDungeonData;
class MResourceBuilding;
class MCraftingBuilding;
class MResourceBuildingsData;
class MCraftingBuildingData;
class MSpecialUnit;
class MUnit;
class MUnitData;
class MMobUnitData;
class MComboData;
class MStoryTellingData;
class MShopPackInfo;
class AppstoreItem;
enum class DUNGEON_TYPE : int32_t;

// Which shop a product list belongs to; only the gem (1) and bundle (3) shops
// have a store catalogue.
enum class ShopState : int32_t
{
    ShopStateMain = 0,
    ShopStateIAP = 1,
    ShopStateIAPOnly = 2,
    ShopStateBundle = 3,
};

// A dungeon that drops a unit, as the unit's how-to-obtain list shows it.
struct HowToGetData
{
    uint32_t zoneID;
    objrt::Bool isUnlocked;
    objrt::Bool isEliteDungeon;
    int32_t starsCleared;

    // The script constructors: every field zero, or the four in order.
    void ctor() { *this = HowToGetData{}; }
    void ctor(uint32_t _id, bool _unlocked, bool _isElite, int32_t _starsCleared)
    {
        zoneID = _id;
        isUnlocked = _unlocked;
        isEliteDungeon = _isElite;
        starsCleared = _starsCleared;
    }
};

// The difficulties of the vortex dungeons: positions in their unlock-level lists.
enum class VortexType : int32_t
{
    Easy = 0,
    Normal = 1,
    Hard = 2,
    Extreme = 3,
    Hell = 4,
    GodLike = 5,
};

// The stacks of an inventory (a table keyed by master ids' decimal text) by master id:
// the entry each id's stack holds in the table. Every lookup checks the table against the
// one indexed and its own write count, so a write that went around the index (a server
// sync that replaced the inventory, a stack added or removed by hand) is seen by the next
// lookup, which indexes the table again; the player's own adds and removals keep it in step.
class InventoryIdIndex : public System::Object
{
    OBJRT_CLASS(InventoryIdIndex, System::Object)

public:
    // The table indexed (held, so that no other table takes its address) and its write
    // count when the index last matched it.
    objrt::Ref<System::Object> m_table;
    int32_t m_version;
    // Open addressing: pairs (id, entry), entry -1 for a free pair; a power-of-two count
    // of pairs at least twice the stacks, probed from the id's Fibonacci hash.
    objrt::Ref<objrt::Array<int32_t>> m_slots;
    int32_t m_shift;
    int32_t m_used;

    void ctor() { System::Object::ctor(); }
    // The entry of the stack of `id` in `table` (the entry its decimal text finds), or -1;
    // -1 without a table.
    int32_t Find(objrt::HashCore* table, uint32_t id)
    {
        if (table == nullptr)
            return -1;
        if (m_table.Raw() != table || m_version != table->_version || !m_slots)
            Index(table);
        const int32_t* pairs = m_slots->Data();
        const uint32_t mask = static_cast<uint32_t>(m_slots->Length() / 2 - 1);
        for (uint32_t i = (id * 2654435769u) >> m_shift;; i = (i + 1) & mask)
        {
            if (pairs[2 * i + 1] < 0)
                return -1;
            if (static_cast<uint32_t>(pairs[2 * i]) == id)
                return pairs[2 * i + 1];
        }
    }
    // After `table` took or dropped the stack of `id` in a write that found it at write
    // count `versionBefore`: when the index matched the table then, it follows the write.
    void Follow(objrt::HashCore* table, int32_t versionBefore, uint32_t id);

private:
    void Index(objrt::HashCore* table);
    // Puts (id, entry) in the pairs, which have a free one.
    void Put(uint32_t id, int32_t entry);
};

class GamePlayer : public UlviBase::Player
{
    OBJRT_CLASS(GamePlayer, UlviBase::Player)

public:
    template <class E> using RecordMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<E>>;
    using Settings = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, int32_t>;
    using ItemInventory = RecordMap<Item>;
    using EquipmentInventory = RecordMap<Equipment>;
    using IntList = System::Collections::Generic::List<int32_t>;
    using UIntList = System::Collections::Generic::List<uint32_t>;
    using Formations = System::Collections::Generic::List<objrt::Ref<IntList>>;
    using InboxFlags = System::Collections::Generic::Dictionary<int32_t, int32_t>;

    // The name a new player carries until the player chooses one.
    static constexpr const char* DEFAULT_NAME = "morva-Ziride";

    // Saved, in the order of the dictionary form.
    objrt::Ref<RecordMap<TimeBasedResource>> time_based_resources;
    objrt::Ref<Settings> settings;
    objrt::Ref<RecordMap<Unit>> units;
    objrt::Ref<Formations> formations;
    objrt::Ref<UIntList> curr_leader_unit;
    int32_t curr_formation_id;
    objrt::Ref<RecordMap<ParentZone>> zones;
    // Stacks under their master ids' decimal text; either may be null.
    objrt::Ref<ItemInventory> item_inventory;
    objrt::Ref<EquipmentInventory> equipment_inventory;
    objrt::Ref<RecordMap<ResourceBuilding>> res_buildings;
    objrt::Ref<RecordMap<CraftingBuilding>> craft_buildings;
    objrt::Ref<RecordMap<EvolutionItem>> evolve_item_inventory;
    objrt::Ref<RecordMap<Item>> battle_inventory;
    objrt::Ref<RecordMap<ComboData>> combo_data;
    objrt::Ref<SocialData> socialData;
    objrt::Ref<UlviBase::Dict> player_history;
    objrt::Ref<UlviBase::Dict> player_extra_info;
    objrt::Ref<Formations> pvp_formations;
    objrt::Ref<UIntList> pvp_curr_leader_unit;
    int32_t pvp_curr_formation_id;
    objrt::Ref<IntList> allies_positions;
    objrt::Ref<InboxFlags> inboxPlayerReadDictionary;
    objrt::Ref<InboxFlags> inboxPlayerClaimedDictionary;
    objrt::Ref<InboxFlags> inboxBroadcastReadDictionary;
    objrt::Ref<InboxFlags> inboxBroadcastClaimedDictionary;
    objrt::Ref<IntList> inboxPlayerReadServerUpdateList;
    objrt::Ref<IntList> inboxPlayerClaimedServerUpdateList;
    objrt::Ref<IntList> inboxBroadcastReadServerUpdateList;
    objrt::Ref<IntList> inboxBroadcastClaimedServerUpdateList;
    objrt::Ref<IntList> tutorialTriggerList;
    // The list itself: the tutorial queues and removes its trigger points there.
    objrt::Ref<IntList> GetTutorialTriggerList() { return tutorialTriggerList; }
    objrt::Ref<AchievementManager> achievementMGR;
    objrt::Ref<ShopPeddlerData> shop_peddler;
    // The player's one peddler-shop state, which the merchant and the peddlers share.
    objrt::Ref<ShopPeddlerData> GetShopPeddlerData() { return shop_peddler; }
    objrt::Ref<GemConversionData> gem_conversion;
    // The player's gem-conversion record as it is.
    objrt::Ref<GemConversionData> GetGemConversionData() { return gem_conversion; }
    objrt::Ref<IntList> newsReadList;
    int32_t m_curNormalNode;
    int32_t m_selectedChapter;
    int32_t player_avatar_id;
    int32_t totalQuestStars;
    int32_t totalEliteQuestStars;
    int32_t totalNormalDungeonCleared;
    int32_t totalEliteDungeonCleared;

    // Never saved.
    objrt::Ref<UlviBase::Dict> pvp_data;
    objrt::Ref<UlviBase::Dict> other_data;
    objrt::Ref<BattleData> battleData;
    objrt::Ref<BattleData> GetBattleData() { return battleData; }
    objrt::Ref<System::String> curr_parent_zone_id;
    int32_t level_stat_to_open;
    objrt::Bool is_auto_open_dungeon;
    int32_t next_auto_open_dungeon;
    objrt::Bool is_current_dungeon_vortex;
    objrt::Bool isNewUser;
    // The item and equipment stacks by id (made on first lookup).
    objrt::Ref<InventoryIdIndex> m_itemIndex;
    objrt::Ref<InventoryIdIndex> m_equipmentIndex;

    // The peddler, the gem conversion, the tutorial and news lists and an empty
    // achievement manager; every other container absent.
    void ctor();

    // The base entries, then this record's keys in their fixed order.
    objrt::Ref<UlviBase::Dict> ToDict() override;
    // Raises on a malformed state (see the source); the fields read before the
    // failure keep what was read.
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    // The fixed starting state of a new player; marks the player dirty.
    void RunDefaultStateScript();

    // The stored value of a setting; -1 when it was never stored.
    int32_t GetSetting(objrt::Ref<System::String> key);
    void SetSetting(objrt::Ref<System::String> key, int32_t value);
    // Stores the setting and marks the player changed.
    void SaveSetting(objrt::Ref<System::String> key, int32_t value) { SetSetting(key, value); }
    // Whether the duplicate units were already turned into shards, and marking it.
    bool GetDuplicateUnitCompleteStatus();
    void SetDuplicateUnitCompleteStatus();

    // Flags kept in the settings (see GamePlayerSocial.cpp): each getter gives its
    // absent value for a key never stored; the "status" getters are true for 1 only.
    int32_t GetLastCompletedTutorialStep();
    void TutorialStepCompleted(int32_t stepNumber);
    int32_t GetLastCompletedTutorialSubCheckpoint();
    void TutorialSubCheckpointCompleted(int32_t subStepNumber);
    int32_t GetPlayerVIPLevel();
    void SetPlayerVIPLevel(int32_t vipLevel);
    bool GetOldharthLastNodeCompleteStatus();
    void SetOldharthLastNodeCompleted();
    bool GetEventTutorialStatus();
    void SetEventTutorialCompleted();
    int32_t GetEarlyBirdPromoStatus();
    void SetEarlyBirdPromoStatus(int32_t status);
    int32_t GetEarlyBirdDuration();
    void SetEarlyBirdDuration(int32_t p_duration);
    // The daily-login answer has arrived ("HAS_LOGIN_DATA"), and whether today's
    // reward can be claimed ("daily_login_can"); false when absent.
    bool HasLoginData() { return OtherFlag("HAS_LOGIN_DATA"); }
    bool GetDailyLoginCan() { return OtherFlag("daily_login_can"); }
    // The daily-login cycle's day the start-up check stored, -1 before any.
    int32_t GetDailyLoginDay();
    bool OtherFlag(const char* key);

    // Inbox marks: a message marked read or claimed here is in its kind's map with
    // state 1 and in its report list until the inbox service reports it. Marking
    // an id the map holds already changes nothing and reports nothing again.
    bool IsInboxRead(bool isBroadcast, int32_t messageID);
    bool IsInboxClaimed(bool isBroadcast, int32_t messageID);
    void SetInboxRead(bool isBroadcast, int32_t messageID);
    void SetInboxClaimed(bool isBroadcast, int32_t messageID);
    // The inbox service's report of a mark: the report lists are emptied when the
    // service reports them, so nothing is left to do per message here.
    void SetInboxReadServerUpdated(bool, int32_t) {}
    void SetInboxClaimedServerUpdated(bool, int32_t) {}

    // Friends: sends the friends added and deleted here, then asks for the
    // requests and the strangers; each answer goes into the social data.
    void updateSocialData();
    void UpdateFriendsResponse(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void GetFriendRequestsResponse(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void GetStrangersResponse(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    bool AddFriend(objrt::Ref<SocialPlayer> player);
    bool DeleteFriend(objrt::Ref<System::String> playerKey);
    bool AcceptFriendRequest(objrt::Ref<System::String> playerKey);
    bool RejectFriendRequest(objrt::Ref<System::String> playerKey);
    void RejectAllFriendRequests();
    objrt::Ref<SocialPlayerList> getFriends() { return socialData->getFriends(); }
    objrt::Ref<SocialPlayerList> getFriendRequests() { return socialData->getFriendRequests(); }
    objrt::Ref<SocialPlayerList> getStrangers() { return socialData->getStrangers(); }
    objrt::Ref<SocialPlayer> GetAlly(objrt::Ref<System::String> player_id) { return socialData->GetAlly(player_id); }
    // NONE asks for every candidate, whatever isTutorial says.
    objrt::Ref<SocialPlayerList> getAllies(ELEMENT_TYPE type, bool isTutorial);
    int32_t GetTotalFriend();
    bool HasCapacityForNewFriend();

    // The battle inventory, keyed by slot index: adding takes the items from the
    // main inventory (refused without enough there) and merges into the entry of
    // the same item; removing exactly the held amount removes the slot.
    bool AddItemInBattleInventory(uint32_t item_id, int32_t index, int32_t count);
    objrt::Ref<Item> GetItemFromBattleInventory(uint32_t itemId);
    bool RemoveItemFromBattleInventory(uint32_t item_id, int32_t count);
    objrt::Ref<System::String> GetItemIndexFromBattleInventory(uint32_t itemId);
    bool MoveFromBattleIventoryToMainInventory(uint32_t item_id, int32_t count);
    objrt::Ref<Item> GetItemFromBattleInventoryAtIndex(int32_t index);
    // Limits: the unit default (9999) lies above the unit maximum (300), so no unit
    // purchase is ever allowed; items go from 100 by 5 up to 300.
    bool CanUpgradeUnitInventory();
    bool InceaseUnitInventoryLimit();
    int32_t GetCurrentUnitInventoryLimit();
    bool CanUpgradeItemInventory();
    bool InceaseItemInventoryLimit();
    int32_t GetCurrentItemInventoryLimit();
    // The experience at which a level begins; 0 without its table row.
    int32_t GetExpAtLevel(int32_t level);
    // The total that completes the current level; 0 at the last level.
    uint32_t GetNextLevelExp();
    // The base record's data with the current squad ("def_formation") and the
    // derived level.
    objrt::Ref<UlviBase::Dict> GetCustomData() override;
    // Keeps the whole answer under "player-info-res", then the base record's copy.
    void processServerResponse(objrt::Ref<UlviBase::LoginResponse> res) override;

    // Units (see GamePlayerUnits.cpp), keyed by their database ids' decimal text.
    // The ones that change the store raise NullReferenceException without it.
    objrt::Ref<Unit> GetUnitByID(uint32_t db_id);
    objrt::Ref<Unit> GetUnitByID(int32_t db_id) { return GetUnitByID(static_cast<uint32_t>(db_id)); }
    // The first unit of the kind, in the map's order.
    objrt::Ref<Unit> GetUnitByMetaId(uint32_t meta_id);
    objrt::Ref<RecordMap<Unit>> GetAllUnits();
    // The owned unit of the kind: a shard holder becomes owned, else a new unit.
    objrt::Ref<Unit> AddUnit(uint32_t unit_id, bool addForcefully, bool saveHistory);
    // Does not mark the player changed; its callers do.
    objrt::Ref<Unit> AddUnitShard(uint32_t unit_id, int32_t amount);
    // AddUnitShard for a unit of the player's already found (GetUnitByMetaId): the
    // same change and triggers without looking the unit up again.
    void AddShardsToUnit(const objrt::Ref<Unit>& unit, int32_t amount);
    bool IsUnitExist(uint32_t meta_id, UnitType unitType);
    // Does not check that enough shards are held; marks the player changed even
    // for an id it does not find.
    objrt::Ref<Unit> SummonUnit(uint32_t db_id);
    bool RemoveUnit(uint32_t unit_dbId);
    // NullReferenceException without a unit.
    bool RemoveUnit(objrt::Ref<Unit> unit);
    bool IsFullUnitAcquired(objrt::Ref<Unit> unit) { return unit && unit->is_aquired; }
    using UnitList = System::Collections::Generic::List<objrt::Ref<Unit>>;
    // A fresh unit (not the player's) of every "unit_data" record, in the table's
    // order, the player has no acquired unit of; empty without the table.
    objrt::Ref<UnitList> GetUnobtainUnitList();
    // The same, taking a kind's unit from `previous` (an earlier answer) when it is
    // still as made: a list shown again and again makes no new units for the same kinds.
    objrt::Ref<UnitList> GetUnobtainUnitList(const objrt::Ref<UnitList>& previous);
    using DuplicateUnits = System::Collections::Generic::Dictionary<uint32_t, objrt::Ref<UnitList>>;
    // Per kind held by more than one record, its records in the map's order.
    objrt::Ref<DuplicateUnits> GetDuplicateUnitList();
    bool IsDuplicateUnit(uint32_t meta_unit_id);
    // Keeps one record per kind (the highest level; equal levels: the higher
    // rarity, then the first in the map) and turns the others into its shards.
    void GiveDuplicateUnitShard();

    // Zones (see GamePlayerZones.cpp).
    objrt::Ref<ParentZone> GetParentZone(uint32_t zoneId);
    // A zone already held gives its record; a zone without master record raises
    // KeyNotFoundException and adds nothing. Records the zone that follows it.
    objrt::Ref<ParentZone> NewZoneUnlocked(uint32_t zoneId);
    // The zones map itself, keyed by zone id.
    objrt::Ref<RecordMap<ParentZone>> get_Zones() { return zones; }
    void set_Zones(objrt::Ref<RecordMap<ParentZone>> value) { zones = value; }
    objrt::Ref<System::String> get_CurrentParentZoneID() { return curr_parent_zone_id; }
    void set_CurrentParentZoneID(objrt::Ref<System::String> value) { curr_parent_zone_id = value; }
    int32_t get_LevelStatToOpen() { return level_stat_to_open; }
    void set_LevelStatToOpen(int32_t value) { level_stat_to_open = value; }
    bool get_isAutoOpenDungeon() { return is_auto_open_dungeon; }
    void set_isAutoOpenDungeon(bool value) { is_auto_open_dungeon = value; }
    int32_t get_nextAutoOpenDungeon() { return next_auto_open_dungeon; }
    void set_nextAutoOpenDungeon(int32_t value) { next_auto_open_dungeon = value; }
    bool get_isCurrentDungeonVortex() { return is_current_dungeon_vortex; }
    void set_isCurrentDungeonVortex(bool value) { is_current_dungeon_vortex = value; }

    // Buildings (see GamePlayerBuildings.cpp), made on first look-up without
    // marking the player changed.
    objrt::Ref<ResourceBuilding> GetResourceBuilding(objrt::Ref<MResourceBuilding> metaBuilding);
    objrt::Ref<CraftingBuilding> GetCraftingBuilding(objrt::Ref<MCraftingBuilding> metaBuilding);
    bool IsBuildingTapable(objrt::Ref<MResourceBuilding> metaBuilding);
    // One tap, whatever the cool-down: a won amount of gold goes to `gold` (not
    // to the player), one stack per material drawn; none without level records.
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<Item>>> BuildingTapped(
        objrt::Ref<MResourceBuilding> metaBuilding, int32_t& gold);

    // The player's record of the combo of three elements (see ComboOperations.cpp),
    // made from its master record on first ask; none without one or below its
    // player level.
    objrt::Ref<ComboData> GetCombo(ELEMENT_TYPE e1, ELEMENT_TYPE e2, ELEMENT_TYPE e3);

    // Builds a quest battle (see BattleSetUp.cpp) and makes it the current one;
    // a set-up that fails leaves the current battle.
    objrt::Ref<BattleData> GetBattleForQuest(uint32_t qid, bool isPass);
    objrt::Ref<BattleData> GetBattleForQuest(objrt::Ref<MEventStartData> data, objrt::Ref<MEventData> eventData,
                                             objrt::Ref<MEventLocationData> locationData);

    // Squads (see GamePlayerSquads.cpp). A negative index raises
    // ArgumentOutOfRangeException.
    objrt::Ref<IntList> GetFormationIds(int32_t idx);
    // One entry per slot: null for an empty slot or an id naming no unit.
    objrt::Ref<UnitList> GetFormation(int32_t idx);
    uint32_t GetLeaderIDForFormation(int32_t idx);
    // The arena squads' counterparts: none past the last squad, an entry per slot.
    objrt::Ref<UnitList> GetPVPFormation(int32_t idx);
    uint32_t GetPVPLeaderIDForFormation(int32_t idx);
    objrt::Ref<Unit> GetCurrentLeaderUnit();
    uint32_t GetCurrentLeaderUnitID();
    int32_t GetAllyLocation(int32_t formationIdx);
    // The chosen ally's unit is this very object.
    bool IsAllyUnit(objrt::Ref<Unit> unit);
    // Whether the unit is the leader unit of the chosen ally and that ally is a friend.
    bool IsFriendUnit(objrt::Ref<Unit> unit);
    objrt::Ref<UnitList> GetUnitsInAllFormations();
    // Nothing when the squad has no ally entry.
    void ChangeAllyLocation(int32_t formationIdx, int32_t slotIdx);
    bool IsAllyExistInSquad(int32_t formationIdx) { return GetAllyLocation(formationIdx) != -1; }
    // Keeps the list itself.
    void ChangeFormation(int32_t idx, objrt::Ref<IntList> newFormation);
    void ChangePVPFormation(int32_t idx, objrt::Ref<IntList> newFormation);
    void ChangeCurrentFormationIndex(int32_t newIndex);
    // The leader of the current arena squad; none for an empty leader entry.
    objrt::Ref<Unit> GetCurrentLeaderUnitForPVP();
    // The leader of the opponent's squad of the arena battle being prepared; none
    // without a stored battle or without an opponent squad.
    objrt::Ref<Unit> GetOpponentLeaderUnitForPVP();
    void ChangeCurrentPVPFormationIndex(int32_t newIndex);
    int32_t GetNextEmptySlotIndexForFormation(int32_t formationID);
    int32_t IsInSquad(int32_t id);
    int32_t IsInCurrentSquad(int32_t id);
    int32_t GetNextSlotForPVPFormation(int32_t formationID);
    int32_t IsInPVPSquad(int32_t id);
    int32_t IsInCurrentPVPSquad(int32_t id);
    uint32_t GetPVPLeaderDBID();
    uint32_t GetFirstPVPUnitDBID();

    // Refilling values (see GamePlayerResources.cpp). The records handed out are
    // the map's own.
    objrt::Ref<TimeBasedResource> GetTimeBasedResource(objrt::Ref<System::String> key);
    bool DeductEnergy(int32_t amount);
    bool AddEnergy(int32_t amount, bool checkLimit);
    // The stamina of the player's level; 0 without a level record.
    int32_t GetMaxEnergy();
    // The stored energy, without refill.
    int32_t GetCurrentEnergy();
    int32_t GetTotalEnergyRefillTime();
    objrt::Ref<TimeBasedResource> GetEliteDungeonRefreshTBR();
    void SetEliteDungeonRefreshTBR(objrt::Ref<TimeBasedResource> dungeonRefreshData);
    bool DeductEliteDungeonRefresh();
    objrt::Ref<TimeBasedResource> GetEliteDungeonTriesTBR(uint32_t dungeonID);
    void SetEliteDungeonTriesTBR(uint32_t dungeonID, objrt::Ref<TimeBasedResource> dungeonTriesData);
    bool DeductEliteDungeonTries(uint32_t dungeonID);
    void RefreshEliteDungeon(uint32_t dungeonID);
    // Levels gained.
    int32_t AddXP(int32_t xp);
    // From the experience and the level table; at least 1.
    int32_t GetCurrentLevel();
    float GetCurrentExpForThisLevel();
    float GetNextLevelRequiredExpForThisLevel();
    // The profile's choices: the shown name and the unit whose icon is the avatar; each
    // marks the state changed.
    void ChangePlayerName(objrt::Ref<System::String> newName);
    // No name yet, or still the name every new player starts with.
    bool IsDefaultName();
    // The units' badge: the first Green, else Red when any unit is Red, else None;
    // None without a unit map.
    NotifType GetUnitNotification();
    // Developer grant: item and unit limits 300, friend limit 100.
    void IncreaseAllLimits_DEBUG();
    void SetPlayerAvatar(int32_t unitID);
    // The unit kind the profile pictures show: the chosen avatar, or, while the player has
    // chosen none (0, as every new player starts), the current squad's leader; 0 without one.
    int32_t GetShownAvatarID();
    // 1 where the level spans no experience.
    float GetCurrentExpPercent();
    void SetConfiguration();
    bool AddGold(uint32_t amount);
    // Short of gold: false, nothing taken, the gold conversion offered.
    bool DeductGold(uint32_t amount);
    int32_t GetCurrentFriendLimit();
    // Friend capacity is not sold yet: never raised.
    bool CanIncreaseFriendLimit() { return false; }
    bool IncreaseFriendLimit() { return false; }
    // NullReferenceException without social data.
    bool IsFriend(objrt::Ref<System::String> playerKey);
    // The debug line of every unit, then of every zone; NullReferenceException
    // when either map is absent.
    void PrintTestData();
    // The entry under the id's decimal text; null without one or without a map.
    objrt::Ref<Item> GetItemFromInventory(uint32_t itemId)
    {
        const int32_t entry = ItemStackEntry(itemId);
        return entry >= 0 ? item_inventory->Values()[entry] : nullptr;
    }
    objrt::Ref<Equipment> GetEquipmentFromInventory(uint32_t equipmentId)
    {
        const int32_t entry = EquipmentStackEntry(equipmentId);
        return entry >= 0 ? equipment_inventory->Values()[entry] : nullptr;
    }
    // The entry of the stack of the id in `item_inventory` (or `equipment_inventory`):
    // -1 without one or without a map. It stays the stack's entry until the map's next
    // write (its write count moves, or another map takes its place).
    int32_t ItemStackEntry(uint32_t itemId)
    {
        ItemInventory* stacks = item_inventory.Get();
        return stacks == nullptr ? -1 : StackIndexOf(m_itemIndex)->Find(stacks->Object(), itemId);
    }
    int32_t EquipmentStackEntry(uint32_t equipmentId)
    {
        EquipmentInventory* stacks = equipment_inventory.Get();
        return stacks == nullptr ? -1 : StackIndexOf(m_equipmentIndex)->Find(stacks->Object(), equipmentId);
    }
    // The index, made on first use.
    static InventoryIdIndex* StackIndexOf(objrt::Ref<InventoryIdIndex>& index)
    {
        return index ? index.Get() : NewIndex(index);
    }
    static InventoryIdIndex* NewIndex(objrt::Ref<InventoryIdIndex>& index);
    // The pieces a unit may wear in a slot: its worn piece of the type (true), then every
    // held piece whose record has the type and whose id is not the worn one's (false).
    objrt::Ref<System::Collections::Generic::Dictionary<objrt::Ref<Equipment>, bool>> GetUnitEquipItem(
        objrt::Ref<Unit> unit, EquipmentType type);
    // The gold the player holds (resource "resource1").
    uint32_t GetGold();

    // Stacks (see GamePlayerInventory.cpp): adding creates the map and the stack;
    // a deduction that takes the last unit removes the stack.
    objrt::Ref<Item> AddItem(uint32_t itemId, int32_t count);
    objrt::Ref<Equipment> AddEquipment(uint32_t equipmentId, int32_t count);
    objrt::Ref<EvolutionItem> AddEvolutionItem(uint32_t itemId, int32_t count);
    bool DeductItem(uint32_t itemId, int32_t count);
    bool DeductPotion(uint32_t itemId, int32_t count) { return DeductItem(itemId, count); }
    bool DeductEquipment(uint32_t equipmentId, int32_t count);
    bool DeductEvolutionItem(uint32_t itemId, int32_t count);
    objrt::Ref<EvolutionItem> GetEvolutionItemFromInventory(uint32_t itemId);
    // The stacks whose master record is of the kind, in the map's order.
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<Item>>> GetItemsFromInventory(inventory::ItemType itemType);
    bool IsMaterialItemExist(uint32_t metaItemId);
    bool IsEquipmentExist(uint32_t metaEquipmentId);
    objrt::Ref<Equipment> CreateEquipmentFromRecipeID(uint32_t recipe_id);
    // Every material and the gold are checked before anything is taken; on any
    // shortfall nothing is taken and nothing made.
    objrt::Ref<Equipment> CreateEquipmentFromRecipe(objrt::Ref<MItemRecipe> recipe);
    objrt::Ref<MItemEquipment> GetCraftedEquipmentByRecipeID(int32_t recipeItemID);
    // Keyed stores (see GamePlayerStores.cpp): setting replaces an entry; the
    // history and extra-info writes mark the player dirty, the removal does not.
    void SetPVPData(objrt::Ref<System::String> key, objrt::Ref<System::Object> obj);
    objrt::Ref<System::Object> GetPVPData(objrt::Ref<System::String> key);
    // No key empties the store.
    void ClearPVPData(objrt::Ref<System::String> key);
    void SetOtherData(objrt::Ref<System::String> key, objrt::Ref<System::Object> obj);
    objrt::Ref<System::Object> GetOtherData(objrt::Ref<System::String> key);
    void ClearOtherData(objrt::Ref<System::String> key);
    // The object's record under its id's unsigned decimal text; a table that is no
    // map raises InvalidCastException.
    objrt::Ref<UlviBase::Dict> GetPlayerHistory(objrt::Ref<System::String> table, uint32_t object_id);
    objrt::Ref<UlviBase::Dict> GetPlayerHistory(objrt::Ref<System::String> table, int32_t object_id);
    void SavePlayerHistory(objrt::Ref<System::String> table, uint32_t object_id, objrt::Ref<UlviBase::Dict> data);
    void SavePlayerHistory(objrt::Ref<System::String> table, int32_t object_id, objrt::Ref<UlviBase::Dict> data);
    // Nothing where either level is missing or no map.
    objrt::Ref<UlviBase::Dict> GetExtraInfo(objrt::Ref<System::String> mainKey, objrt::Ref<System::String> subKey);
    void SaveExtraInfo(objrt::Ref<System::String> mainKey, objrt::Ref<System::String> subKey,
                       objrt::Ref<UlviBase::Dict> data);
    // No sub key removes the whole main entry; whether something was removed.
    bool ClearExtraInfo(objrt::Ref<System::String> mainKey, objrt::Ref<System::String> subKey);
    // Drops the record of the battle under way ("curr-level") and marks the state dirty.
    void ClearEventData();

    bool AddPass(uint32_t amount);
    bool DeductPass(uint32_t amount);
    uint32_t GetPass();

private:
    int32_t SettingOr(const char* key, int32_t absent);
    // The summon and evolve triggers of a unit whose shards were just added.
    void ShardTriggers(const objrt::Ref<Unit>& unit);
    // A record under its key that is back at its maximum is dropped.
    objrt::Ref<TimeBasedResource> DailyRecord(objrt::Ref<System::String> key);
    // The status bar, when one is shown, redraws the amounts it shows.
    void UpdateStatusUI();
};

class GameUtility : public System::Object
{
    OBJRT_CLASS(GameUtility, System::Object)

public:
    struct Statics
    {
        // The quest map's small nodes below the furthest node are open; set only
        // by the zone grant, never saved.
        objrt::Bool m_isSmallNodeEnable;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GameUtility>(); }

    // The state saver's player as the game's record; null without one.
    // NullReferenceException without a game loader (asking makes none) or without
    // its state saver; InvalidCastException for a player of another class.
    static objrt::Ref<GamePlayer> GetGamePlayer();
    // The game loader's state saver; NullReferenceException without a loader.
    static objrt::Ref<UlviBase::GameStateManager> GetGameStateManager();
    // The current player's achievement manager; NullReferenceException without a
    // loader or a player.
    static objrt::Ref<AchievementManager> GetAchievementManager();
    // The game loader's master-data manager as the game's; NullReferenceException
    // without a game loader (asking makes none), null without a manager.
    static objrt::Ref<GameMetaManager> GetMetaManager();
    // The estimated server time in whole seconds since 1970-01-01 UTC: the device's
    // UTC clock plus the player's difference to the server (none without a player),
    // truncated toward zero.
    static int64_t GetCurrentServerTime();
    // The URL of the streamed-assets folder: "file:///" followed by the application's
    // data path and "/Raw".
    static objrt::Ref<System::String> get_StreamingAssetPath();
    // The engine's streaming-assets path as it is.
    static objrt::Ref<System::String> GetStreamingAssetPath();
    // 1970-01-01 00:00:00 UTC plus the seconds, of kind Utc.
    static System::DateTime FromUnixTime(int64_t unixTime);
    // Replaces the UTC time by its wall-clock time in the zone.
    static void ConvertTimeZone(System::DateTime& time, objrt::Ref<System::TimeZoneInfo> zone);
    using SkillIdList = System::Collections::Generic::List<uint32_t>;
    // Materials carry no skills: always none.
    static objrt::Ref<SkillIdList> GetSkillListForItem(objrt::Ref<MItemMaterial>) { return nullptr; }
    // The shards a duplicate of the kind is worth, by its base rarity (1: 7, 2: 18,
    // 3 to 6: 30, else 0); 0 without a record.
    static int32_t GetShardAmount(uint32_t unit_id);
    // The same by the unit's current rarity; 0 for no unit.
    static int32_t GetShardAmount(objrt::Ref<Unit> playerUnit);
    static int32_t ShardAmountForRarity(int32_t rarity);
    static int32_t CompareUnitElement(int32_t, int32_t) { return 0; }
    // An endless draw of the dictionary's values, each uniform over all of them
    // (repeats allowed), from a generator seeded by the device clock on the first
    // step; callers take a bounded number. An empty dictionary yields nothing.
    static objrt::Ref<System::Collections::IEnumerable> RandomValues(objrt::Ref<SocialData::Players> dict);
    // Download lists (see DownloadLists.cpp): master-data records whose assets a
    // screen needs, in order of first appearance, each once. The player's units,
    // the current zone's records (see GetAllObjectsFromZone) and the starter units.
    static objrt::Ref<UlviBase::MetaObjectList> GetAllObjectsFromGameState(objrt::Ref<System::String> sceneName);
    // The leader units' records of the player's friends and strangers, and with
    // `checkRequests` of the senders of friend requests after them.
    static objrt::Ref<UlviBase::MetaObjectList> GetOtherObjectsToDownload(bool checkRequests);
    // The unit records of every "unit" gift of the inbox service's letters (broadcast
    // letters, then player letters), for the inbox screen's content check.
    static objrt::Ref<UlviBase::MetaObjectList> GetObjectsToDownloadForInbox();
    // The leader units' records of the player's allies.
    static objrt::Ref<UlviBase::MetaObjectList> GetAlliesToDownload();
    // The records of every unit of the arena opponents' squads ("pvp_main"); empty
    // without arena data or opponents.
    static objrt::Ref<UlviBase::MetaObjectList> GetObjectsToDownloadForPVPMain();
    // The unit records of the unit rewards of the thirty-day login table; empty
    // without the table.
    static objrt::Ref<UlviBase::MetaObjectList> GetObjectsToDownloadForDailyLogin();
    // The "unit_data" record of the id; none without one.
    static objrt::Ref<MPlayerUnitData> GetPlayerUnitData(uint32_t id);
    // A broadcast letter's link: no link leads anywhere yet, so nothing is done.
    static void ProcessLink(InboxBroadcastLinkType link, objrt::Ref<InboxObject> inbox_object);
    static void ProcessLink(int32_t link, objrt::Ref<InboxObject> inbox_object)
    {
        ProcessLink(static_cast<InboxBroadcastLinkType>(link), inbox_object);
    }
    using StateObjects = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<UlviBase::StateObject>>;
    // The same keys, each record as its dictionary form; none for none.
    static objrt::Ref<UlviBase::Dict> GetDictData(objrt::Ref<StateObjects> dict);
    // The old news popup is gone: nothing opens. Returns at once while the inbox
    // service is fetching; otherwise only looks at its broadcast letters.
    static void CheckAndLaunchNewsPopup(bool bForce);
    // The next zone's content is fetched with the zone's own check: nothing here.
    static void CheckNextZoneDLC() {}
    // The next-zone entry of the player's extra information, made from the tutorial
    // level and saved when missing; none without a player or without the levels.
    static objrt::Ref<UlviBase::Dict> GetNextZoneData();
    // The records of the zones of the zone's dungeon type up to its pack limit
    // (Pack for "DungeonSelect", otherwise Flag).
    static objrt::Ref<UlviBase::MetaObjectList> GetAllObjectsFromZone(objrt::Ref<MParentZone> zone,
                                                                     objrt::Ref<System::String> sceneName);
    using ParentZones = System::Collections::Generic::List<objrt::Ref<MParentZone>>;
    // The zones of the type, in table order, whose Pack is at most packId (-1: every
    // pack); none without the table.
    static objrt::Ref<ParentZones> GetAllZones(int32_t type, int32_t packId);
    // Every record of "unit_data", "monster_data" and "dungeon_stats", table after
    // table, without the repeat test; a missing table adds nothing.
    static objrt::Ref<UlviBase::MetaObjectList> GetFullDLCData();
    // Services and formulas (see GameServices.cpp). Starts the service host, the
    // store manager's object, the plugin manager and the platform's game service;
    // every step may be repeated.
    static void InitializeGameServices();
    // The first combo record, in table order, of the three elements in that order;
    // none without the table or a match.
    static objrt::Ref<MComboData> GetComboForElements(ELEMENT_TYPE e1, ELEMENT_TYPE e2, ELEMENT_TYPE e3);
    // The combo hit's damage at a level; a hit number outside 0 to 10 gives 0.
    static int32_t CalculateSingleHitDemage(int32_t comboHitNumber, int32_t level);
    static int32_t CalculateMultiHitDemage(int32_t comboHitNumber, int32_t level);
    // Badges, sounds and alerts.
    static void RegisterForPushNotification();
    // The recipes asking for the material, each once, in table order; none without
    // recipes.
    static objrt::Ref<System::Collections::Generic::List<objrt::Ref<MItemRecipe>>> GetAllRecipeForItem(uint32_t i_id);
    // The equipment crafted after the building's next level: one entry per recipe of the
    // recipe table, in table order, empty where the recipe makes no equipment; none at
    // the top level or without recipes.
    static objrt::Ref<System::Collections::Generic::List<objrt::Ref<MItemEquipment>>> GetNextLevelUnlockedItems(
        objrt::Ref<CraftingBuilding> building);
    static objrt::Ref<MSpecialUnit> GetSpecialUnit(objrt::Ref<MUnit> unit);
    // The amount less the VIP rank's discount percent, truncated; a rank without
    // "vip_info" record has no discount.
    static int32_t GetDiscountedAmountForEvolution(int32_t amount);
    static int32_t GetDiscountedAmountForEnhance(int32_t amount);
    using StageResults = System::Collections::Generic::List<objrt::Ref<StageResult>>;
    // A building's level records up to `level` (-1: all), in table order; none
    // without the table.
    static objrt::Ref<System::Collections::Generic::List<objrt::Ref<MCraftingBuildingData>>> GetCraftingBuildingData(
        uint32_t b_id, int32_t level);
    static objrt::Ref<System::Collections::Generic::List<objrt::Ref<MResourceBuildingsData>>> GetResourceBuildingData(
        uint32_t b_id, int32_t level);
    // Reports the lowest level of the blacksmith and the apothecary (made at level
    // 1 when missing) as the village-wide upgrade; nothing without master buildings.
    static void CheckAchievementForBuildingUpgration();
    // One result per ticket: the given battle's, then each from a new battle of
    // the same quest (made the current one). Grants nothing.
    static objrt::Ref<StageResults> FinishBattleByPass(objrt::Ref<BattleData> data, int32_t totalPass);
    // The "dungeon_stats" record; null without one, InvalidCastException for a
    // record of another class.
    static objrt::Ref<MDungeonData> GetDungeonData(uint32_t id);
    // The chapter's dungeons of the type, in table order.
    static objrt::Ref<System::Collections::Generic::List<objrt::Ref<MDungeonData>>> GetDungeonNodeList(int32_t chapterId,
                                                                                                      DUNGEON_TYPE type);

    // Dungeon, chapter, node and unlock queries (see DungeonQueries.cpp). Each
    // table walk takes the records in load order and the first match wins; a
    // missing table matches nothing. None of them changes the player.
    using DungeonList = System::Collections::Generic::List<objrt::Ref<MDungeonData>>;
    // Elite dungeons by their normal twin; others while the player's furthest
    // normal node is at least their id. False for none.
    static bool IsDungeonUnlock(objrt::Ref<MDungeonData> dungeonData);
    static bool IsDungeonUnlock(uint32_t id);
    // Chapter 1 complete and the normal node of the same chapter and node cleared.
    static bool IsEliteDungeonUnlocked(objrt::Ref<MDungeonData> dungeonData);
    // The chapter's normal node 15 is cleared; never for a chapter without one.
    static bool IsChapterComplete(int32_t chapter);
    // The player's "level_stats" history holds the dungeon.
    static bool IsNodeComplete(objrt::Ref<MDungeonData> dungeonData);
    static objrt::Ref<MDungeonData> GetFirstNode(int32_t chapter);
    static objrt::Ref<MDungeonData> GetLastNode(int32_t chapter);
    // The first non-elite record of the same chapter and node (of any other kind).
    static objrt::Ref<MDungeonData> GetNormalDungeonData(objrt::Ref<MDungeonData> dungeonData);
    static objrt::Ref<MDungeonData> GetEliteDungeonData(objrt::Ref<MDungeonData> dungeonData);
    static int32_t GetEliteDungeonID(objrt::Ref<MDungeonData> dungeonData);
    // The chapter of the player's furthest normal node; 0 without its record.
    static int32_t GetUnlockedChapter();
    static objrt::Ref<DungeonList> GetDungeonNodeListNormalAndElite(int32_t chapterId);
    // 0 never cleared, 1 cleared without a star count, else the count.
    static int32_t GetDungeonClearedStars(uint32_t dungeonId);
    // One entry per dungeon and loot row of its group that drops the unit, in
    // dungeon then loot order (so a group listing the unit twice lists it twice).
    static objrt::Ref<System::Collections::Generic::List<HowToGetData>> GetDungeonListByUnitId(uint32_t unitId);
    // The monster record of the id, else the playable unit's.
    static objrt::Ref<MUnitData> GetUnitData(uint32_t id);
    static objrt::Ref<MMobUnitData> GetMobUnitData(uint32_t id);
    static objrt::Ref<MItemMaterial> GetItemData(int32_t itemId);
    static objrt::Ref<MItemEquipment> GetEquipmentData(int32_t equipmentId);
    // The player level opening the vortex kind at that difficulty: the entry at the
    // difficulty's position of the ";" list of game variables 46 to 48; 0 without
    // a variable, an entry or a number.
    static int32_t GetUnlockVortexEvolveLevel(VortexType type);
    static int32_t GetUnlockVortexExpLevel(VortexType type);
    static int32_t GetUnlockVortexGoldLevel(VortexType type);
    // The game variable as a number; 0 without the variable or a number.
    static int32_t GetExpForPotion(uint32_t potionKey);
    static int32_t GetUnlockSkillLevel();
    static int32_t GetUnlockArenaLevel();
    static int32_t GetUnlockGoldConverterLevel();
    static int32_t GetUnlockMerchantLevel();
    static int32_t GetUnlockBlacksmithLevel() { return 0; }
    static int32_t GetUnlockBountyLevel() { return 0; }

    // Developer grants (see DeveloperGrants.cpp). The inventory grants add every
    // record of the kind (None: all kinds) and mark the player changed; a missing
    // table does nothing at all.
    static bool get_IsSmallNodeEnable();
    static void set_IsSmallNodeEnable(bool value);
    static void AddAllEquipmentInInventory_DEBUG(EquipmentType type);
    static void AddAllItemsInInventory_DEBUG(inventory::ItemType type);
    static void AddAllUnitsInInventory_DEBUG();
    // 99 of every evolution material.
    static void AddAllEvolutionItemsInInventory_DEBUG();
    // Opens every normal dungeon node (the highest normal id becomes the furthest
    // node) and sets the small-node flag.
    static void UnlockZonesAndQuests_DEBUG(bool enableSmallNode);
    // Marks the zone's last quest (highest level, then node) reached and opens the
    // level it unlocks, in the next zone when it lies there. A zone without record
    // or quests, or a last quest unlocking no known level, raises before anything
    // changes. Does not mark the player changed.
    static void UnlockZone_DEBUG(uint32_t zoneId);

    // Combos, story, tips and other helpers (see GameHelpers.cpp).
    using ComboList = System::Collections::Generic::List<objrt::Ref<MComboData>>;
    // Every combo of three distinct squad members in each element order, once per
    // order; none below three units or without a combo. An order without a combo
    // is asked for again when it recurs.
    static objrt::Ref<ComboList> GetAllPossibleCombos(objrt::Ref<System::Collections::Generic::List<objrt::Ref<Unit>>> units);
    // The level's dialogue lines sorted by record id; none without the table.
    static objrt::Ref<System::Collections::Generic::List<objrt::Ref<MStoryTellingData>>> GetStoryTellingData(uint32_t levelId);
    static uint32_t GetUniqueID();
    static objrt::Ref<System::String> GetUnitColorForPromotionLevel(int32_t level);
    // The tutorial's boss battle (quest 11111), made the player's current battle.
    static objrt::Ref<BattleData> GetFinalBossBattleForTutorial();
    // The tutorial boss battle's fixed squad of six new units.
    static objrt::Ref<System::Collections::Generic::List<objrt::Ref<Unit>>> GetPlayerUnitsForStartBossBattle();
    // One store item per pack, in order; none for no packs.
    static objrt::Ref<System::Collections::Generic::List<objrt::Ref<AppstoreItem>>> GetAppStoreItemListFromServerList(
        objrt::Ref<System::Collections::Generic::List<objrt::Ref<MShopPackInfo>>> packs, ShopState pack_type);
    // A tip id from 1 to the count of game variable 1; 1 without the variable.
    static int32_t GetRandomTipIDForLoadingScreen();
    // Copies the shipped terrain, dungeon-select and sound files into the
    // downloadable-content folder; a missing source folder is skipped with a warning.
    static void CopyAssetsForHDDevice();
    // Each file to `dataPath` + its name, unless its extension is excluded or the
    // destination exists.
    static void CopyFilesFromDir(objrt::Ref<objrt::Array<objrt::Ref<System::String>>> files,
                                 objrt::Ref<System::String> dataPath);
    // Sets a collection unit's experience and gained stats to those of the level;
    // false without the unit or above its level cap.
    static bool IncreaseUnitLevel_DEBUG(uint32_t unit_dbid, int32_t newLevel);
    // 0: the highest level (the rows of "player_xp_data").
    static void SetPlayerLevel_DEBUG(int32_t newLevel);
    static void ClearDLCData_DEBUG();
    static void ClearItemInventory_DEBUG();
    static void ClearEvolutionItemInventory_DEBUG();
};
}
