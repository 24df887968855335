#pragma once
// The waves of a battle and the result of a finished stage, in the least form the
// event answers need: the members the server's waves and results carry, filled by
// the answer reader. The player data complete them.
#include "System/Collections/Generic/List.h"
#include "game/base/Records.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/LootRecords.h"
#include "game/plugins/UlviAction.h"
#include "objrt/register.h"

namespace game::records
{
struct ExpLevels;
}

namespace game
{
class MPlayerUnitData;
class MMobGroup;
class MLevelStats;
class MDungeonData;
class MUnitData;
class MUnit;
class MUnitClass;
class MMobUnitData;
class MUnitPromoMaterial;
class MUnitPromoEvoMaterial;
class MLevelReward;
class MEventEndData;
class PlayerData;
class MobData;
enum class NotifType : int32_t;

// Truncation toward zero; NaN and values out of range give int32 min, as the
// processor's conversion does.
int32_t TruncateToInt32(float value);

// The slot an equipment record fits.
enum class EquipmentType : int32_t
{
    None = 0,
    Weapon = 1,
    Armor = 2,
    Accessory = 3,
};

// What a unit question asks about a kind: a shard of it, the owned unit, or any
// record of it.
enum class UnitType : int32_t
{
    SHARD = 0,
    FULL_UNIT = 1,
    ALL = 2,
};

// One unit record of the player state, by its kind's master id.
class Unit : public UlviBase::StateObject
{
    OBJRT_CLASS(Unit, UlviBase::StateObject)

public:
    using Equipments = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<Equipment>>;
    struct Statics
    {
        // Raised, with no arguments, when a unit's level rises.
        objrt::Ref<UlviAction> UpdateStatsPanel;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<Unit>(); }

    // The label colour tags of the promotion ranks: 1; 2 and 3; 4 to 6; 7 to 10; any other.
    static constexpr const char* PROMOTION_RANK_COLOR_WHITE = "[FFFFFF]";
    static constexpr const char* PROMOTION_RANK_COLOR_GREEN = "[55FF00]";
    static constexpr const char* PROMOTION_RANK_COLOR_BLUE = "[00AAFF]";
    static constexpr const char* PROMOTION_RANK_COLOR_PURPLE = "[EC19FF]";
    static constexpr const char* PROMOTION_RANK_COLOR_ORANGE = "[FF9500]";

    uint32_t unit_id;
    int32_t exp;
    double recovery_gained;
    double hp_gained;
    double def_gained;
    double attack_gained;
    double dex_gained;
    objrt::Bool is_locked;
    int32_t activeSkillLvl;
    objrt::Ref<Equipments> equipments;
    int32_t unit_type;
    int64_t combo_cooldown_Time;
    int32_t leaderSkillLvl;
    objrt::Bool is_new;
    int32_t fusion_bonus;
    objrt::Bool isSelected;
    int32_t selectCount;
    objrt::Bool is_aquired;
    int32_t shard_count;
    objrt::Ref<UlviBase::MBaseObject> _refData;
    // The level last worked out over the game's level table and what it came from: the
    // experience, the unit's record (held, so that no other record can take its
    // address) and the table's reading (0: none yet). A grid's sort and its cards ask
    // again for levels that have not changed since. Beside the record, which every
    // level question reads first.
    objrt::Ref<UlviBase::MBaseObject> m_levelMemoRecord;
    int64_t m_levelMemoTable;
    int32_t m_levelMemoExp;
    int32_t m_levelMemo;
    int32_t rarity;
    int32_t rank;
    int32_t m_triggeredSkillLevel;
    int32_t m_passiveSkill1Level;
    int32_t m_passiveSkill2Level;
    int32_t m_passiveBuffLevel;
    int32_t m_specialSkillLevel;
    int32_t m_unitLevel;

    // Skill levels and rank 1, rarity not yet set (-1).
    void ctor();
    // The unit read from its dictionary form.
    void ctor(objrt::Ref<UlviBase::Dict> dictionary);
    // A unit of the kind, not yet owned; its rarity the kind's base rarity when
    // the kind has a "unit_data" record.
    void ctor(uint32_t u_id);
    objrt::Ref<System::String> GetFileName() override { return System::String::NewUtf8("Unit"); }
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;

    // The kind's "unit_data" record, kept until master data is fetched anew.
    virtual objrt::Ref<MPlayerUnitData> getMetaUnitData();
    // A new battle definition of the unit; the caller sets its unit and slot.
    objrt::Ref<PlayerData> buildUnitData();
    bool get_IsNew() { return is_new; }
    int32_t get_FusionBonus() { return fusion_bonus; }
    // The level the experience gives over "unit_xp_data": the first level whose
    // end the experience has not reached, else the highest; 1 without a kind.
    int32_t GetCurrentLevel();
    // The level an amount of experience gives, by the same rule.
    int32_t GetLevelAtEXP(int32_t nEXP);
    // The level table as GetLevelAtEXP finds it, read by the first unit that needs it
    // and kept for the others: a walk over many units looks the table up once.
    struct LevelTable
    {
        bool read = false;
        bool overGameManager = false;   // the loader's manager is the game's own
        const records::ExpLevels* levels = nullptr;
        int64_t generation = 0;         // the reading of the levels (0: none)
    };
    int32_t GetLevelAtEXPWith(int32_t amount, LevelTable& table);
    static void ReadLevelTable(LevelTable& table);
    int32_t GetCurrentLevelWith(LevelTable& table)
    {
        // The level memo's answer without a call, once the walk has read the table.
        if (table.generation != 0 && table.generation == m_levelMemoTable && exp == m_levelMemoExp &&
            _refData.Raw() != nullptr && _refData.Raw() == m_levelMemoRecord.Raw())
            return m_levelMemo;
        return GetLevelAtEXPWith(exp, table);
    }
    // Adds experience, held below the level after the player's own; reports level
    // rises. Always null; the player is not marked changed.
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<System::Collections::Generic::Dictionary<
        objrt::Ref<System::String>, double>>>>
    AddXP(int32_t xp);
    // The stored rarity; unknown (below 0), the kind's base rarity or 1, then kept.
    int32_t GetRarity();
    void BattleFinished();
    bool get_isCanSummon();
    bool get_isCanEvolve();
    // By the kind's base rarity; 0 without a "unit_data" record.
    int32_t get_ShardToSummon();
    // 0 at the highest rarity or without an "evolution_data" record for the next.
    int32_t get_ShardNeededForNextEvolve();
    // The highest rarity evolution reaches ("game_variables"); 0 when missing.
    int32_t get_MaxEvolve();
    // One line of the unit's id, kind, level, gains and lock to the debug log.
    void PrintData_DEBUG();

    // Records, caps and stats (see UnitStats.cpp). Without the unit's records the
    // stats, caps and previews give 0 and the pieces none; nothing raises.
    // The kind's master unit record ("unit_stats", by `unit_id`), looked up on every
    // call; none when the table lacks the id. Its element, rarity tier, caps and id are
    // what the unit screens, the combo search and the social sorts read.
    virtual objrt::Ref<MUnit> getMetaUnit();
    // Fills the class id from the record once (the player is marked changed).
    objrt::Ref<MUnitClass> GetUnitClassType();
    int32_t get_MaxLevel();
    int32_t get_MaxPromoRank();
    bool IsMaxLevel();
    bool IsHighestLevel();
    float GetRarityModifier(int32_t value);
    float GetRankModifier(int32_t value);
    // base + (level x growth) x (rarity modifier + rank modifier), with the level,
    // rarity and rank capped from above, in single precision, truncated.
    int32_t CalculateStat(int32_t baseValue, float levelGrowth, int32_t level, int32_t rarity, int32_t rank);
#define VANTA_UNIT_PRIMARY_STAT(Stat, Total, NextLevel, NextRarity, NextRank)                                          \
    int32_t Get##Stat##AtLevel(int32_t level);                                                                         \
    virtual int32_t Total();                                                                                           \
    int32_t NextLevel();                                                                                               \
    int32_t NextRarity();                                                                                              \
    int32_t NextRank();
    VANTA_UNIT_PRIMARY_STAT(HP, GetTotalHP, GetNextLevelHP, GetNextRarityHP, GetNextPromoRankHP)
    VANTA_UNIT_PRIMARY_STAT(Def, GetTotalDefense, GetNextLevelDefence, GetNextRarityDef, GetNextPromoRankDef)
    VANTA_UNIT_PRIMARY_STAT(Atk, GetTotalAttack, GetNextLevelAttack, GetNextRarityAtk, GetNextPromoRankAtk)
    VANTA_UNIT_PRIMARY_STAT(Rec, GetTotalRecovery, GetNextLevelRecovery, GetNextRarityRec, GetNextPromoRankRec)
    VANTA_UNIT_PRIMARY_STAT(Dex, GetTotalDex, GetNextLevelDex, GetNextRarityDex, GetNextPromoRankDex)
#undef VANTA_UNIT_PRIMARY_STAT
#define VANTA_UNIT_SECONDARY_STATS(X)                                                                                  \
    X(GetTotalHitAccuracy, HitAccuracy)                                                                                \
    X(GetTotalDodge, Dodge)                                                                                            \
    X(GetTotalCriticalChance, CriticalChance)                                                                          \
    X(GetTotalCriticalDamage, CriticalDamage)                                                                          \
    X(GetTotalResistPoison, ResistPoison)                                                                              \
    X(GetTotalResistWeakness, ResistWeakness)                                                                          \
    X(GetTotalResistStun, ResistStun)                                                                                  \
    X(GetTotalResistSilence, ResistSilence)                                                                            \
    X(GetTotalResistInjury, ResistInjury)                                                                              \
    X(GetTotalResistConfuse, ResistConfuse)                                                                            \
    X(GetTotalResistSlow, ResistSlow)                                                                                  \
    X(GetTotalResistSickness, ResistSickness)                                                                          \
    X(GetTotalResistBlind, ResistBlind)                                                                                \
    X(GetTotalResistBurn, ResistBurn)                                                                                  \
    X(GetTotalCripple, ResistCripple)
#define VANTA_UNIT_DECLARE_SECONDARY(Name, Property) int32_t Name();
    VANTA_UNIT_SECONDARY_STATS(VANTA_UNIT_DECLARE_SECONDARY)
#undef VANTA_UNIT_DECLARE_SECONDARY
    // "base;increase" per level at the current level; a part that is no number is 0.
    int32_t CalculateSecondaryStat(objrt::Ref<System::String> value);
    // The first equipped piece of the slot, in the map's order; a piece without
    // equipment record is passed over.
    objrt::Ref<Equipment> GetWeapon() { return GetEquipmentOfType(EquipmentType::Weapon); }
    objrt::Ref<Equipment> GetArmor() { return GetEquipmentOfType(EquipmentType::Armor); }
    objrt::Ref<Equipment> GetAccessory() { return GetEquipmentOfType(EquipmentType::Accessory); }
    objrt::Ref<Equipment> GetEquipmentOfType(EquipmentType type);
    objrt::Ref<Equipment> GetEquipment(EquipmentType type) { return GetEquipmentOfType(type); }
    objrt::Ref<Equipment> GetEquipment(uint32_t equipmentId);
    // The five totals (hit points a third) and the pieces' attack, defence,
    // dexterity and recovery.
    int32_t GetTotalPower();
    int32_t GetCurrentExp() { return exp; }
    uint32_t GetXPForLevel(int32_t level);
    uint32_t GetLevelXP(int32_t level);
    uint32_t GetNextLevelXP() { return GetLevelXP(GetCurrentLevel()); }
    int32_t GetMaxExpOnLevel(int32_t currentlevel);
    // The fraction of the current level done.
    float GetCurrentExpPercent();
    // The records whose content the unit needs: its "unit_data" record.
    virtual objrt::Ref<UlviBase::MetaObjectList> GetAllMetaObjects();

    // Equipment, evolution, promotion and skills (see UnitGrowth.cpp).
    // Equips one piece from the inventory, giving back the piece held in its slot.
    // A piece already in its slot is refused; an id the inventory does not hold,
    // or holds fewer of than `count`, is refused too and nothing changes.
    bool AddEquipment(uint32_t equipment_id, int32_t count);
    bool AddEquipment(objrt::Ref<Equipment> equipment, int32_t count)
    {
        return AddEquipment(equipment->equipmentId, count);
    }
    // One piece back to the inventory; the unit's entry goes.
    bool RemoveEquipment(uint32_t equipment_id);
    bool RemoveItem(uint32_t item_id);
    using SkillIdList = System::Collections::Generic::List<uint32_t>;
    // The skills an item lends its wearer: none for any item, as its material record
    // carries none.
    objrt::Ref<SkillIdList> GetequipmentskillList(objrt::Ref<Item> item);
    // Up to the first experience of the next level (capped by the player's level).
    void LevelUpUnit();
    // The gold one more level costs: 100 per current level. The level-up screens take
    // this as a price and deduct it; a placeholder of -1 would be paid as a negative
    // (or, unsigned, enormous) amount.
    int32_t GetLevelUpCost() { return 100 * GetCurrentLevel(); }
    bool IsMaxEvolve() { return rarity >= get_MaxEvolve(); }
    int32_t get_GoldNeededForNextEvolve();
    int32_t get_GetNextEvolveRank() { return rarity < get_MaxEvolve() ? rarity + 1 : rarity; }
    // Spends the shards and raises the rarity, below the top rarity.
    void Evolve();
    // Becomes the next form its "unit_stats" record names, taking the evolution items its
    // rarity tier and element ask for; false, nothing changed, without a next form or
    // when an item is short. The evolution screen shows its success and charges its gold
    // only after this succeeds, so an evolution that did nothing would leave it dead.
    bool EvolveUnit();
    // The evolution resets and re-levels nothing: both do nothing.
    void ResetValuesForEvolve() {}
    void SetValuesForNewEvolve(int32_t) {}
    // The combo cool-down (local-time ticks) has run out; true for a unit that never
    // used a combo.
    bool CanUseForCombo();
    // Starts the cool-down of the combo's record from now (local time).
    void ComboUsed(objrt::Ref<ComboData> data);
    bool IsMaxPromoRank() { return rank >= get_MaxPromoRank(); }
    bool get_isCanPromote() { return rank < get_MaxPromoRank() && IsEnoughPromoMaterial(); }
    bool IsEnoughPromoMaterial();
    objrt::Ref<MUnitPromoMaterial> GetPromoMaterial();
    objrt::Ref<MUnitPromoEvoMaterial> GetPromoEvoMaterial();
    // The records of another rank than the unit's own.
    objrt::Ref<MUnitPromoMaterial> GetPromoMaterial(int32_t ofRank);
    objrt::Ref<MUnitPromoEvoMaterial> GetPromoEvoMaterial(int32_t ofRank);
    int32_t get_GoldNeededForNextPromotion();
    int32_t get_GetNextPromoteRank() { return rank < get_MaxPromoRank() ? rank + 1 : rank; }
    void Promote();
    objrt::Ref<System::String> GetPromoRankColor();
    int32_t get_ActiveSkillLevel() { return activeSkillLvl; }
    int32_t get_LeaderSkillLevel() { return leaderSkillLvl; }
    int32_t GetMaxActiveSkillLevel() { return get_MaxLevel() / 2; }
    int32_t GetMaxLeaderSkillLevel() { return get_MaxLevel() / 2; }
    bool CanLevelUpActiveSkill() { return activeSkillLvl < GetMaxActiveSkillLevel(); }
    bool CanLevelUpLeaderSkill() { return leaderSkillLvl < GetMaxLeaderSkillLevel(); }
    // One chance, by the active level's entry, to raise the active skill.
    bool CheckSkillLevelUp();
    void LevelUpTriggerSkill() { SkillLevelledUp(++m_triggeredSkillLevel); }
    void LevelUpSpecialSkill() { SkillLevelledUp(++m_specialSkillLevel); }
    void LevelUpPassive1Skill() { SkillLevelledUp(++m_passiveSkill1Level); }
    void LevelUpPassive2Skill() { SkillLevelledUp(++m_passiveSkill2Level); }
    void LevelUpPassiveBuffSkill() { SkillLevelledUp(++m_passiveBuffLevel); }
    int32_t GetLevelCostForTriggerSkill() { return m_triggeredSkillLevel < 1 ? 100 : 500 * m_triggeredSkillLevel; }
    int32_t GetLevelUpCostForSpecialSkill() { return m_specialSkillLevel < 1 ? 100 : 500 * m_specialSkillLevel; }
    int32_t GetLevelUpCostForPassive1Skill() { return m_passiveSkill1Level < 1 ? 100 : 500 * m_passiveSkill1Level; }
    int32_t GetLevelUpCostForPassive2Skill() { return 10000 + (m_passiveSkill2Level < 1 ? 0 : 500 * m_passiveSkill2Level); }
    int32_t GetLevelUpCostForPassiveBuffSkill() { return 20000 + (m_passiveBuffLevel < 1 ? 0 : 1000 * m_passiveBuffLevel); }
    // The badge of the unit lists: what the unit's shards and the player's gold allow.
    NotifType GetNotifType();

private:
    void SkillLevelledUp(int32_t level);
};

using RewardItems = System::Collections::Generic::List<objrt::Ref<RewardItem>>;
using IntList = System::Collections::Generic::List<int32_t>;

// An enemy of a wave: its mob group, place, drops, skill levels and kind.
class MobUnit : public Unit
{
    OBJRT_CLASS(MobUnit, Unit)

public:
    uint32_t gmi;
    int32_t position;
    objrt::Ref<RewardItem> reward_item;
    objrt::Ref<RewardItems> reward_list;
    objrt::Ref<IntList> m_skillLevelList;
    int32_t m_passiveBuffLevel;
    int32_t mob_type;

    // Five skill levels of 0.
    void ctor();
    // An enemy of a dungeon's mob group: no group record, no skill levels.
    void ctor(uint32_t unitId, int32_t type, int32_t pos);
    objrt::Ref<System::String> GetFileName() override { return System::String::NewUtf8("mob_group"); }
    // Appends the drop to the ones the mob carries.
    void setDropReward(int32_t rewardType, uint32_t reward, int32_t quantity);
    // The "monster_data" record, kept until the id changes: the mob's own
    // getMetaUnitData (registered under that name). It hides Unit's rather than
    // overriding it: the records differ in type, and Unit's operations that go through
    // the virtual one (the meta objects a mob needs) keep the playable-unit look-up.
    // C++ cannot hide a virtual with another return type, hence the C++ name.
    objrt::Ref<MMobUnitData> getMetaMobData();
    // A new battle definition of the monster; the caller sets its unit, slot and
    // kind of monster.
    objrt::Ref<MobData> buildUnitData();
    // A new kind: the cached records of the old one are dropped.
    void ChangeMobID(uint32_t mob_id);
    objrt::Ref<RewardItem> GetRewardItem() { return reward_item; }
    objrt::Ref<RewardItems> GetRewardList() { return reward_list; }
    // The unit's records, then the item group its item reward names.
    objrt::Ref<UlviBase::MetaObjectList> GetAllMetaObjects() override;
    // The "mob_group" record of `gmi`; null without one.
    virtual objrt::Ref<MMobGroup> GetMobGroup();
    // The unit's form plus "skill_level_1" to "skill_level_5".
    objrt::Ref<UlviBase::Dict> ToDict() override;
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
};

class BossUnit : public MobUnit
{
    OBJRT_CLASS(BossUnit, MobUnit)

public:
    void ctor() { MobUnit::ctor(); }
    objrt::Ref<System::String> GetFileName() override { return System::String::NewUtf8("boss_group"); }
    // The boss's record of "boss_group" (a boss group is a mob group); none when
    // the table lacks it.
    objrt::Ref<MMobGroup> GetMobGroup() override;
};

using MobUnits = System::Collections::Generic::List<objrt::Ref<MobUnit>>;
using BossUnits = System::Collections::Generic::List<objrt::Ref<BossUnit>>;

// One wave of a battle.
class WaveData : public UlviBase::StateObject
{
    OBJRT_CLASS(WaveData, UlviBase::StateObject)

public:
    objrt::Ref<MobUnits> mobUnits;
    objrt::Ref<BossUnits> bossUnits;
    objrt::Bool bonus_stage;

    void ctor() { UlviBase::StateObject::ctor(); }
    objrt::Ref<System::String> GetFileName() override { return System::String::NewUtf8("WaveData"); }
    void AddMobUnit(objrt::Ref<MobUnit> aUnit)
    {
        if (!mobUnits)
            mobUnits = objrt::New<MobUnits>();
        mobUnits->Add(aUnit);
    }
    // Bosses are not listed on the dungeon screen: nothing is added.
    void AddBossUnit(objrt::Ref<BossUnit>) {}
    // The records of every mob, each once, in order of first appearance.
    objrt::Ref<UlviBase::MetaObjectList> GetAllMetaObjects();
};

// The result of a finished stage: its value members.
class StageResult : public System::Object
{
    OBJRT_CLASS(StageResult, System::Object)

public:
    using UnitShards = System::Collections::Generic::Dictionary<uint32_t, int32_t>;
    using Combos = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<ComboData>>;

    objrt::Ref<MLevelStats> m_levelStat;
    objrt::Ref<MDungeonData> m_dungeonData;
    int32_t gold;
    int32_t exp;
    int32_t unitExp;
    objrt::Ref<UnitShards> unit_shards;
    int32_t m_totalLevelGain;
    float m_lastExpPercent;
    int32_t primary_currency;
    int32_t stars;
    objrt::Ref<IntList> material_ids;
    objrt::Ref<IntList> units;
    objrt::Ref<IntList> equipments;
    objrt::Ref<SocialPlayer> m_ally;
    objrt::Bool m_leaderSkillLevelUp;
    objrt::Ref<Combos> m_levelUpCombo;
    objrt::Bool m_zoneCompleted;
    // Filled from an event battle's end answer.
    objrt::Bool m_fromEvent;
    int32_t m_shopPeddlerResult;

    // The three lists start empty.
    void ctor()
    {
        System::Object::ctor();
        material_ids = objrt::New<IntList>();
        units = objrt::New<IntList>();
        equipments = objrt::New<IntList>();
    }
    // Adds the coins and diamonds and lists the reward's units above 0.
    void AddRewardFromData(objrt::Ref<MLevelReward> reward);
    // Experience, premium currency and stars as the event's end gives them.
    void CopyRewardFromEventResult(objrt::Ref<MEventEndData> event_data);
    // The current battle is an event's.
    bool IsEvent();
    bool IsLeaderSkillLevelUp() { return m_leaderSkillLevelUp; }
    uint32_t GetNextUnlockedLocationID();
    bool IsBigNodeDungeon();
    void AddUnitShard(uint32_t unitID, int32_t quantity)
    {
        if (!unit_shards)
            unit_shards = objrt::New<UnitShards>();
        int32_t held = 0;
        unit_shards->TryGetValue(unitID, held);
        unit_shards->set_Item(unitID, held + quantity);
    }
};
}
