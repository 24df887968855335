#pragma once
// The records the player state owns, each with the dictionary form it is saved
// in: stacks of items, equipment and evolution items, values that refill over
// time, zones, the shop's peddler and the gem conversion, buildings, combos,
// achievements and the social data; and the quest battle being fought (never
// saved).
#include "game/base/Records.h"
#include "game/data/records/AchievementRecords.h"
#include "game/data/records/ConversionRecords.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/SocialData.h"
#include "objrt/array.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class MItemMaterial;
class MItemEquipment;
class MEvolutionMaterial;
class MParentZone;
class Unit;
class MComboData;
class MComboDamange;
class MUnitMasterSkill;
class MLevelStats;
class MShopPeddlerMainData;


namespace inventory
{
// The kind of an item's master record.
enum class ItemType : int32_t
{
    None = 0,
    Potion = 1,
    Material = 2,
    ConsumableStamina = 3,
    ConsumablePass = 4,
};
}

// Marks the current player's state changed, when there is one.
void MarkPlayerDirty();

// The text form of a double that reads back as the same value.
objrt::Ref<System::String> DoubleText(double value);
// A double read back from its text form; null text gives 0.
double ParseDoubleText(const objrt::Ref<System::String>& text);

// A stack of one material item: its master id and how many.
class Item : public UlviBase::StateObject
{
    OBJRT_CLASS(Item, UlviBase::StateObject)

public:
    uint32_t itemId;
    int32_t amount;

    void ctor() { UlviBase::StateObject::ctor(); }
    // A stack of the master item, empty.
    void ctor(uint32_t i_id)
    {
        ctor();
        itemId = i_id;
    }
    uint32_t get_iId() { return itemId; }
    void set_iId(uint32_t value) { itemId = value; }
    int32_t get_amt() { return amount; }
    void set_amt(int32_t value) { amount = value; }
    objrt::Ref<System::String> GetFileName() override { return System::String::NewUtf8("Item"); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    // The same kind, no amount, a fresh base.
    virtual objrt::Ref<Item> Clone();
    bool AddAmount(int32_t amt)
    {
        amount += amt;
        return true;
    }
    // False, nothing taken, when fewer are held.
    bool DeductAmount(int32_t amt)
    {
        if (amount < amt)
            return false;
        amount -= amt;
        return true;
    }
    // The "items_data" record, kept until master data is fetched anew.
    objrt::Ref<MItemMaterial> getMetaItem();
    // Potions, energy and pass consumables.
    bool isConsumable();
    // New stacks of the record's stack size each, then the rest; none without a
    // master record or with a stack size of 0 or less.
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<Item>>> DivideInSlots();
    // The same slots appended to `out`, their objects taken from `pool` from `used` on
    // (added to it when it runs out; a pooled slot carries the record); false when the
    // stack cannot be split.
    bool DivideInSlots(const objrt::Ref<System::Collections::Generic::List<objrt::Ref<Item>>>& pool, int32_t& used,
                       const objrt::Ref<System::Collections::Generic::List<objrt::Ref<Item>>>& out);
};

// An item stack of a consumable: an Item with nothing of its own but its constructors.
// Nothing in the game makes one.
class ConsumableItem : public Item
{
    OBJRT_CLASS(ConsumableItem, Item)

public:
    void ctor() { Item::ctor(); }
    void ctor(uint32_t i_id) { Item::ctor(i_id); }
};

// The chance to inflict a status effect, its strength and how many turns it
// lasts; all zero for none.
struct StatusData
{
    float m_chance;
    float m_value;
    int32_t m_turn;

    StatusData() = default;
    StatusData(float chance, float value, int32_t turn) : m_chance(chance), m_value(value), m_turn(turn) {}
};

#define VANTA_EQUIPMENT_FLOAT_STATS(X)                                                                                 \
    X(HP) \
    X(Atk) \
    X(Def) \
    X(Dex) \
    X(Rec) \
    X(CriticalChance) \
    X(CriticalDamage) \
    X(Dodge) \
    X(HitAccuracy) \
    X(ResistInjury) \
    X(ResistWeakness) \
    X(ResistSlow) \
    X(ResistSickness) \
    X(ResistBlind) \
    X(ResistCripple) \
    X(ResistPoison) \
    X(ResistStun) \
    X(ResistSilence) \
    X(ResistBurn) \
    X(ResistConfuse) \
    X(AllResist)
#define VANTA_EQUIPMENT_STATUS_STATS(X)                                                                                \
    X(Poison) \
    X(Weakness) \
    X(Stun) \
    X(Silence) \
    X(Injury) \
    X(Confuse) \
    X(Slow) \
    X(Sickness) \
    X(Blind) \
    X(Burn) \
    X(Cripple)

// A stack of one kind of equipment.
class Equipment : public UlviBase::StateObject
{
    OBJRT_CLASS(Equipment, UlviBase::StateObject)

public:
    uint32_t equipmentId;
    int32_t amount;

    void ctor() { UlviBase::StateObject::ctor(); }
    // A stack of the master equipment, empty.
    void ctor(uint32_t e_id)
    {
        ctor();
        equipmentId = e_id;
    }
    uint32_t get_iId() { return equipmentId; }
    void set_iId(uint32_t value) { equipmentId = value; }
    int32_t get_amt() { return amount; }
    void set_amt(int32_t value) { amount = value; }
    objrt::Ref<System::String> GetFileName() override { return System::String::NewUtf8("Equipment"); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    virtual objrt::Ref<Equipment> Clone();
    bool AddAmount(int32_t amt)
    {
        amount += amt;
        return true;
    }
    // False, nothing taken, when fewer are held.
    bool DeductAmount(int32_t amt)
    {
        if (amount < amt)
            return false;
        amount -= amt;
        return true;
    }
    objrt::Ref<MItemEquipment> GetMetaEquipment();
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<Equipment>>> DivideInSlots();
    // As Item's: the slots from a caller's pool appended to `out`.
    bool DivideInSlots(const objrt::Ref<System::Collections::Generic::List<objrt::Ref<Equipment>>>& pool,
                       int32_t& used, const objrt::Ref<System::Collections::Generic::List<objrt::Ref<Equipment>>>& out);

    // The master record's texts read as numbers on every request ("." the
    // decimal point); no record, no text or no number gives 0.
#define VANTA_DECLARE_FLOAT_STAT(name) float get_##name();
#define VANTA_DECLARE_STATUS_STAT(name) StatusData get_##name();
    VANTA_EQUIPMENT_FLOAT_STATS(VANTA_DECLARE_FLOAT_STAT)
    VANTA_EQUIPMENT_STATUS_STATS(VANTA_DECLARE_STATUS_STAT)
#undef VANTA_DECLARE_FLOAT_STAT
#undef VANTA_DECLARE_STATUS_STAT
    static float generateValue(objrt::Ref<System::String> input);
    // "chance;value;turns"; fewer parts or a part that is no number give zeros.
    static StatusData generateStatusData(objrt::Ref<System::String> input);
    // The values the description text takes, in its fixed order: the flat stats
    // and rates above 0, then chance and turns of each status with a strength.
    objrt::Ref<objrt::Array<objrt::Ref<System::String>>> GetEquipmentValues();
};

// A stack of one evolution material.
class EvolutionItem : public UlviBase::StateObject
{
    OBJRT_CLASS(EvolutionItem, UlviBase::StateObject)

public:
    uint32_t itemId;
    int32_t amount;

    void ctor() { UlviBase::StateObject::ctor(); }
    // A stack of the master evolution material, empty.
    void ctor(uint32_t i_id)
    {
        ctor();
        itemId = i_id;
    }
    objrt::Ref<System::String> GetFileName() override { return System::String::NewUtf8("EvolutionItem"); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    bool AddAmount(int32_t amt)
    {
        amount += amt;
        return true;
    }
    // False, nothing taken, when fewer are held.
    bool DeductAmount(int32_t amt)
    {
        if (amount < amt)
            return false;
        amount -= amt;
        return true;
    }
    objrt::Ref<MEvolutionMaterial> getEvolutionMaterial();
};

// A value that grows back by `unit` every `fill_time` seconds up to `max_value`.
class TimeBasedResource : public UlviBase::StateObject
{
    OBJRT_CLASS(TimeBasedResource, UlviBase::StateObject)

public:
    int32_t fill_time;
    int32_t value;
    int32_t max_value;
    int32_t unit;
    double last_save_time;

    void ctor() { UlviBase::StateObject::ctor(); }
    objrt::Ref<System::String> GetFileName() override { return System::String::NewUtf8("TimeBasedResource"); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    // No refill is applied on load.
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;

    // False when the stored value (before any refill) is below `val`; a full
    // record starts its interval with this spending.
    bool DeductValue(int32_t val);
    // Refills, then adds with no cap.
    bool AddValue(int32_t val);
    // Refills; false when full, else adds up to the maximum.
    bool AddValueWithChecks(int32_t val);
    // Seconds until the next unit; -1 when full.
    int32_t GetRemainingTime();
    // Refills, then the value.
    int32_t get_Value();

private:
    // One unit per whole `fill_time` elapsed since `last_save_time`, up to the
    // maximum; the part of an interval already run carries over.
    void CheckValueIncreament();
};

// The player's progress through one world.
class ParentZone : public UlviBase::StateObject
{
    OBJRT_CLASS(ParentZone, UlviBase::StateObject)

public:
    uint32_t world_id;
    uint32_t reached_quest_id;
    uint32_t curr_quest_id;
    objrt::Ref<MLevelStats> levelStats;
    objrt::Ref<UlviBase::Dict> temp_data;

    void ctor() { UlviBase::StateObject::ctor(); }
    void ctor(uint32_t zoneId)
    {
        ctor();
        world_id = zoneId;
    }
    objrt::Ref<System::String> GetFileName() override { return System::String::NewUtf8("ParentZone"); }
    // The zone's "parent_zone" record, kept until master data is fetched anew;
    // null without one, InvalidCastException for a record of another class.
    objrt::Ref<MParentZone> GetMParentZone();
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    // One line of the zone's id, world and reached quest to the debug log.
    void PrintData_DEBUG();

    // Quest progress (see ZoneRecords.cpp). Drops the cached level record.
    void RefreshMeta() override;
    // The "level_stats" record of the current quest (the reached one when none),
    // kept until the quest moves or master data is fetched anew.
    objrt::Ref<MLevelStats> GetLevelStats();
    // The zone's quests up to the current level, or all of them.
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<MLevelStats>>> GetZoneQuests(bool allQuest);
    // The quests up to and including the reached one; none when there are none.
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<MLevelStats>>> GetUnlockedQuests();
    // Moves the reached quest forward (by level, then node) to the quest; a quest
    // before it, or one without record, changes nothing.
    void ChangeQuestID(uint32_t questId);
    void EnterIntoQuest(uint32_t questId) { curr_quest_id = questId; }
    void SaveTempData(objrt::Ref<UlviBase::Dict> data);
    objrt::Ref<UlviBase::Dict> GetTempData() { return temp_data; }
};

// When the shop's peddler was last met, and which one.
class ShopPeddlerData : public UlviBase::StateObject
{
    OBJRT_CLASS(ShopPeddlerData, UlviBase::StateObject)

public:
    double m_floatPeddlerAcquiredTime;
    objrt::Ref<MShopPeddlerMainData> m_shopPeddlerData;
    int32_t m_currentType;

    void ctor() { UlviBase::StateObject::ctor(); }
    objrt::Ref<System::String> GetFileName() override { return System::String::NewUtf8("ShopPeddlerData"); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;

    // The peddler's stay (see ZoneRecords.cpp), on the server clock.
    double GetTimeRemaining();
    bool IsPeddlerActive() { return GetTimeRemaining() > 0; }
    // While no peddler stays, asks the server for the offer of this one.
    void AquireShopPeddler(int32_t type);
    int32_t GetShopType() { return m_currentType; }
    objrt::Ref<MShopPeddlerMainData> get_ShopPeddlerMeta() { return m_shopPeddlerData; }
    // Keeps the offer and its expiry.
    void set_ShopPeddlerMeta(objrt::Ref<MShopPeddlerMainData> value);
    // The offer's answer: the blocking overlay goes; a success is kept.
    void GetPeddlerItemsRequestCompleted(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> param);
};

// The last day gems were converted, how often, and at which VIP level.
class GemConversionData : public UlviBase::StateObject
{
    OBJRT_CLASS(GemConversionData, UlviBase::StateObject)

public:
    int32_t m_lastDateConvertedMonth;
    int32_t m_lastDateConvertedDay;
    int32_t m_lastDateConvertedYear;
    int32_t m_numConversionsMade;
    int32_t m_vipLevelDuringConvert;

    // No conversion yet: the date and the VIP level are -1.
    void ctor();
    objrt::Ref<System::String> GetFileName() override { return System::String::NewUtf8("GemConversion"); }
    // The five fields alone, without the base entries.
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;

    // The day is the server clock's UTC day (see ZoneRecords.cpp).
    bool IsNewDay();
    // Starts a new day's count when the day changed; the VIP rank's limit (none
    // without a "vip_info" record) less the conversions made.
    int32_t GetRemainingConversions();
    bool HasConvertLimitReachForTheDay() { return GetRemainingConversions() <= 0; }
    int32_t GetGem();
    int32_t GetGold();
    int32_t GetShard() { return 0; }
    // Adds the server's gold and counts the conversion; false, nothing added, at
    // the day's limit.
    bool ConvertGemToGoldGains(int32_t amount);
};

enum class BuildingType : int32_t
{
    BuildingTypeResource = 1,
    BuildingTypeCrafting = 2,
};

// The equipment kinds a recipe list is narrowed to: the numbers of an equipment
// record's "t".
enum class EQUIP_TYPE : int32_t
{
    ALL = 0,
    WEAPON = 1,
    ARMOR = 2,
    ACCESSORY = 3,
};

enum class FILTER_TYPE : int32_t
{
    ALL = 0,
    POTIONS = 1,
    ARMOR = 2,
    ACCESSORY = 3,
    WEAPON = 4,
    RECOVER_HP = 5,
    RECOVER_MP = 6,
    REVIVE = 7,
    STATUS_REMOVAL = 8,
};

enum class NotifType : int32_t;
class MItemRecipe;
class MCraftingBuildingData;
class MResourceBuildingsData;

// A village building the player owns, by its master id, and its level.
class Building : public UlviBase::StateObject
{
    OBJRT_CLASS(Building, UlviBase::StateObject)

public:
    uint32_t buildingId;
    BuildingType buildingType;
    int32_t buildingLevel;

    void ctor()
    {
        UlviBase::StateObject::ctor();
        buildingLevel = 1;
    }
    // A building of the master record `b_id`, of no type yet, at level 1.
    void ctor(uint32_t b_id)
    {
        ctor();
        buildingId = b_id;
    }
    objrt::Ref<System::String> GetFileName() override { return System::String::NewUtf8("Building"); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
};

class CraftingBuilding : public Building
{
    OBJRT_CLASS(CraftingBuilding, Building)

public:
    void ctor()
    {
        Building::ctor();
        buildingType = BuildingType::BuildingTypeCrafting;
    }
    void ctor(uint32_t b_id)
    {
        ctor();
        buildingId = b_id;
    }
    objrt::Ref<System::String> GetFileName() override { return System::String::NewUtf8("CraftingBuilding"); }

    using Recipes = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<MItemRecipe>>;
    // One level up while the building has a level record above its level; reports
    // the upgrade achievements. Charges nothing and does not mark the player changed.
    bool UpgradeBuilding();
    // The level records sorted by level, picked by position: the one after the
    // current level (none from the tenth level on), and the current one (none
    // outside the records).
    objrt::Ref<MCraftingBuildingData> GetNextLevelData();
    objrt::Ref<MCraftingBuildingData> GetCurrentLevelData();
    // New maps under the recipes' own keys, in table order; empty without the
    // recipe table.
    objrt::Ref<Recipes> GetRecipes();
    // None unless `byPassLevelReq`: the level a recipe would need is recorded nowhere.
    objrt::Ref<MItemRecipe> GetRecipeByID(uint32_t id, bool byPassLevelReq);
    // The recipes whose crafted equipment is of the kind (all for ALL).
    objrt::Ref<Recipes> GetFilterRecipeItems(EQUIP_TYPE type);
    // Every recipe for the blacksmith and the apothecary, none for another building.
    objrt::Ref<Recipes> GetFilterRecipeItems(FILTER_TYPE filterType);
    // Green when some recipe can be crafted and paid for, else Red when one can be
    // crafted, else None; the same for every crafting building.
    NotifType getBuildingNotification();
};

class ResourceBuilding : public Building
{
    OBJRT_CLASS(ResourceBuilding, Building)

public:
    static constexpr int32_t tap_time = 7200;
    double lastTapTime;

    void ctor()
    {
        Building::ctor();
        buildingType = BuildingType::BuildingTypeResource;
    }
    void ctor(uint32_t b_id)
    {
        ctor();
        buildingId = b_id;
    }
    objrt::Ref<System::String> GetFileName() override { return System::String::NewUtf8("ResourceBuilding"); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    // Stamps the tap with the device clock.
    void setTapped();
    // More than `tap_time` whole seconds since the last tap; a clock set back
    // before the stamp waits.
    bool IsTapable();
    // As the crafting building's, over the resource level records.
    bool UpgradeBuilding();
    objrt::Ref<MResourceBuildingsData> GetNextLevelData();
};

// The player's level with one combo.
class ComboData : public UlviBase::StateObject
{
    OBJRT_CLASS(ComboData, UlviBase::StateObject)

public:
    uint32_t combo_id;
    int32_t level;

    void ctor()
    {
        UlviBase::StateObject::ctor();
        level = 1;
    }
    void ctor(uint32_t c_id)
    {
        ctor();
        combo_id = c_id;
    }
    void ctor(objrt::Ref<MComboData> data);
    objrt::Ref<System::String> GetFileName() override { return System::String::NewUtf8("ComboData"); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;

    // The combo's master record ("combo_data"), kept once found; none without one.
    objrt::Ref<MComboData> GetComboMeta();
    // The row of the level in "combo_pure_damage" (three equal elements) or
    // "combo_mix_damage"; NullReferenceException without a master record.
    objrt::Ref<MComboDamange> GetDamageData();
    // The base skill below the evolve level, the evolved one from it on.
    uint32_t GetSkillID();
    objrt::Ref<MUnitMasterSkill> GetSkill();
    // Below the damage table's row count, with a row for the level.
    bool CanLevelUpCombo();
    // One attempt: a draw of 1 to 100 at most the row's chance raises the level.
    bool CheckLevelUp();
    int32_t GetLevelUpCost();

private:
    objrt::Ref<UlviBase::MetaTable<MComboDamange>> DamageTable();
};


enum class ACHIEVEMENT_SORT_TYPE : int32_t
{
    CAN_CLAIM = 0,
    ONGOING = 1,
    COMPLETED = 2,
};

// The player's progress on one achievement.
class AchievementData : public UlviBase::StateObject
{
    OBJRT_CLASS(AchievementData, UlviBase::StateObject)

public:
    uint32_t achievementId;
    int32_t currentCount;
    objrt::Bool isClaimed;
    double createdTime;
    int32_t sort_type;

    void ctor()
    {
        UlviBase::StateObject::ctor();
        sort_type = 1;
    }
    // A new record of the achievement, created now.
    void ctor(uint32_t a_id);
    objrt::Ref<System::String> GetFileName() override { return System::String::NewUtf8("Achievement"); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;

    // The "achievement" record, kept until master data is fetched anew; another
    // record class raises InvalidCastException.
    objrt::Ref<MAchievementData> GetMetaAchievement();
    // The server's count and time; its Claimed status claims the record.
    void InitWithServerData(objrt::Ref<MServerAchievement> ac);
    // The count is at least 0 and at least the target.
    bool IsCompleted();
    // A claimed repeatable record is not; a daily one is for 86400 s after its creation.
    bool IsValid();
    bool IsAreaAchievement();
    uint32_t GetAreaId();
    void AddCount(int32_t count) { currentCount += count; }
    void ReplaceCount(int32_t count) { currentCount = count; }
    // "count/target" for the types that show a count, else empty.
    objrt::Ref<System::String> GetCountStatus();
    int32_t get_sortType();
    void set_sortType(int32_t value) { sort_type = value; }
    int32_t get_Count() { return currentCount; }
    uint32_t get_AchievementID() { return achievementId; }
    double get_CreatedTime() { return createdTime; }
    bool get_IsClaimed() { return isClaimed; }
    void set_IsClaimed(bool value);
};

// The achievement part of a server answer.
class ServerAchievementData : public System::Object
{
    OBJRT_CLASS(ServerAchievementData, System::Object)

public:
    using Records = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<MServerAchievement>>;
    objrt::Ref<Records> achievement;

    void ctor() { System::Object::ctor(); }
};

class AchievementManager : public System::Object
{
    OBJRT_CLASS(AchievementManager, System::Object)

public:
    using Achievements = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<AchievementData>>;
    using List = System::Collections::Generic::List<objrt::Ref<AchievementData>>;

    objrt::Ref<Achievements> m_achievements;
    // Memory only: the server's state, absent until it answers.
    objrt::Ref<ServerAchievementData::Records> m_serverAchievements;
    objrt::Ref<UlviBase::StringTable> m_localClaimedAchievements;

    void ctor() { System::Object::ctor(); }
    // Empty without achievement records.
    objrt::Ref<UlviBase::Dict> ToDict();
    // No dictionary raises ArgumentNullException.
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info);

    // Counts the action into every unlocked achievement of the type its rule
    // selects; each count change is reported to the game service, a completion
    // to analytics.
    void AchievmentActionCompleted(AchievementType type, int32_t valueX, int32_t valueY)
    {
        AchievmentActionCompleted(type, static_cast<uint32_t>(valueX), valueY);
    }
    void AchievmentActionCompleted(AchievementType type, uint32_t valueX, int32_t valueY);
    // The unlocked achievements of the category to show, merged with the server's
    // state; none without an achievement table.
    objrt::Ref<List> GetActiveAchievements(AchievementCategory cat);
    objrt::Ref<List> GetClaimedAchievements(AchievementCategory cat);
    // False without an achievement table.
    bool isThereFinishedUnclaimedAchviements(AchievementCategory cat);
    // Keeps the answer's map itself; no data raises NullReferenceException.
    void SetServerAchievements(objrt::Ref<ServerAchievementData> data);
    bool IsClaimOnServer(objrt::Ref<AchievementData> data);
    bool IsLocalAchievement(objrt::Ref<AchievementData> data);
    // The ledger holds this very instance of the achievement (its creation time).
    bool CheckRewardClaimedLocally(objrt::Ref<AchievementData> data);
    // One entry per achievement: a later claim replaces an earlier one.
    void AddRewardClaimedLocally(objrt::Ref<AchievementData> data);
    void RemoveFromClaimedLocally(objrt::Ref<AchievementData> data);
    void MarkServerAchievementClaimed(objrt::Ref<AchievementData> data);

private:
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<MAchievementData>>> GetAchievementsOfType(AchievementType type);
    void CalculateAchievement(objrt::Ref<MAchievementData> data, uint32_t valueX, int32_t valueY);
    // A record that is no longer valid is dropped first; a new one marks the player dirty.
    objrt::Ref<AchievementData> GetAchievement(uint32_t achievementId, bool createForcefully);
    objrt::Ref<MServerAchievement> GetServerAchievement(uint32_t a_id, AchievementStatus status);
    bool IncreaseCount(uint32_t achievementId, int32_t count);
    bool ReplaceCount(uint32_t achievementId, int32_t count);
    bool ChangeCount(uint32_t achievementId, int32_t count, bool replace);
    void ReportAchievementProgress(objrt::Ref<AchievementData> data);
};
}
