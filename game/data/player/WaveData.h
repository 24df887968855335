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

namespace game
{
class MPlayerUnitData;
class MMobGroup;
class MLevelStats;
class MDungeonData;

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
    objrt::Ref<MPlayerUnitData> getMetaUnitData();
    bool get_IsNew() { return is_new; }
    int32_t get_FusionBonus() { return fusion_bonus; }
    // The level the experience gives over "unit_xp_data": the first level whose
    // end the experience has not reached, else the highest; 1 without a kind.
    int32_t GetCurrentLevel();
    // The level an amount of experience gives, by the same rule.
    int32_t GetLevelAtEXP(int32_t amount);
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
    // "boss_group" holds boss records, no mob groups: none.
    objrt::Ref<MMobGroup> GetMobGroup() override { return nullptr; }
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
    int32_t m_shopPeddlerResult;

    // The three lists start empty.
    void ctor()
    {
        System::Object::ctor();
        material_ids = objrt::New<IntList>();
        units = objrt::New<IntList>();
        equipments = objrt::New<IntList>();
    }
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
