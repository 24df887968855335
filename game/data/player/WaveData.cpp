/*
 * Builds units, mobs and bosses, saves and loads them as dictionaries, derives level, rarity and
 * shard costs from master data, and registers the classes with the object runtime by name. A
 * unit's level is derived from exp through the unit_xp_data table, and the last answer can be kept
 * on the unit. AddXP brings these together, adding experience, holding the unit to the player's
 * level and reporting any rise. The record cached in _refData belongs to the current unit_id, so
 * code that changes the id must clear it. ToDict and FromDict must agree on keys.
 */
#include "game/data/player/WaveData.h"

#include "api/services/Debug.h"
#include "game/battle/data/MonsterDefinitions.h"
#include "game/data/meta/RecordForm.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/RecordFields.h"
#include "game/data/records/UnitLevelRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/MobGroupRecords.h"
#include "game/data/records/EvolutionRecords.h"
#include "game/data/records/GameVariableRecords.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using UlviBase::DictionaryExtended;

namespace
{
void Put(const Ref<Dict>& dict, const char* key, Ref<System::Object> value)
{
    dict->Add(String::NewUtf8(key), value);
}
// The same with a key made once (OBJRT_STR): records written often skip making
// their keys again.
void Put(const Ref<Dict>& dict, const Ref<String>& key, Ref<System::Object> value) { dict->Add(key, value); }
// Doubles are saved as text by ToDict, so they are fetched as a string and parsed back.
double ReadDouble(const Ref<DictionaryExtended>& info, const char* key)
{
    return ParseDoubleText(info->Get<Ref<String>>(key));
}
}

void Unit::ctor()
{
    UlviBase::StateObject::ctor();
    activeSkillLvl = 1;
    leaderSkillLvl = 1;
    // -1 marks a rarity that is not known yet; GetRarity replaces it with the record's base on
    // first use.
    rarity = -1;
    rank = 1;
}

void Unit::ctor(Ref<Dict> dictionary)
{
    // The defaults go in before the dictionary is read; the other way round they would overwrite
    // the loaded values.
    ctor();
    FromDict(objrt::New<DictionaryExtended>(dictionary));
}

void Unit::ctor(uint32_t u_id)
{
    ctor();
    // The id has to be set before getMetaUnitData, which looks the record up by it and keeps the
    // result.
    unit_id = u_id;
    unit_type = 0;
    shard_count = 0;
    is_aquired = false;
    // With no record the rarity stays -1, and GetRarity later settles on 1.
    if (Ref<MPlayerUnitData> meta = getMetaUnitData())
        rarity = meta->get_BaseRarity();
}

Ref<PlayerData> Unit::buildUnitData()
{
    return objrt::New<PlayerData>(Ref<Unit>(this));
}

Ref<MobData> MobUnit::buildUnitData()
{
    return objrt::New<MobData>(Ref<MobUnit>(this));
}

// Looks the record up on first use and keeps it. A failed lookup is not remembered, so it is tried
// again on the next call.
Ref<MPlayerUnitData> Unit::getMetaUnitData()
{
    if (!_refData)
        _refData = records::LookUp(unit_id, "unit_data");
    return _refData.As<MPlayerUnitData>();
}

int32_t Unit::GetCurrentLevel()
{
    return GetLevelAtEXP(exp);
}

// The table holder lives for this one call. Code that asks about several amounts can pass one
// LevelTable to GetLevelAtEXPWith, so the level table is read once for them all.
int32_t Unit::GetLevelAtEXP(int32_t nEXP)
{
    LevelTable table;
    return GetLevelAtEXPWith(nEXP, table);
}

void Unit::ReadLevelTable(LevelTable& table)
{
    // With the game's own manager on the loader, one read of the level table answers
    // both the top level (what get_MaxLevel reads) and the level of the amount.
    if (table.read)
        return;
    // When the loader has another kind of manager this block is passed over, overGameManager is
    // not set, and GetLevelAtEXPWith falls through to the routes that use the unit record's own
    // maximum.
    if (Ref<GameMetaManager> manager = records::LoaderMetaManager(false).As<GameMetaManager>())
    {
        table.overGameManager = true;
        table.levels = records::ReadExpLevels(
            manager->GetMetaTable(OBJRT_STR("unit_xp_data")).Cast<UlviBase::MetaTable<MUnitExp>>());
        table.generation = table.levels != nullptr ? table.levels->generation : 0;
    }
    table.read = true;
}

// Gives the level for an amount of experience by the first route that works: the kept answer, the
// game manager's level table, then a search up to the maximum of the unit's own record.
int32_t Unit::GetLevelAtEXPWith(int32_t amount, LevelTable& table)
{
    // The same record, experience and reading of the table as the last time: the same
    // level (the record being held, it is the one the level was worked out with).
    if (m_levelMemoTable != 0 && amount == m_levelMemoExp && _refData.Raw() != nullptr &&
        _refData.Raw() == m_levelMemoRecord.Raw())
    {
        ReadLevelTable(table);
        if (table.overGameManager && table.levels != nullptr && table.levels->generation == m_levelMemoTable)
            return m_levelMemo;
    }
    Ref<MPlayerUnitData> meta = getMetaUnitData();
    if (!meta)
        return 1;
    ReadLevelTable(table);
    if (table.overGameManager)
    {
        const records::ExpLevels* levels = table.levels;
        const int32_t top = levels != nullptr ? levels->maxLevel : 0;
        // Also covers a missing level table, for which top is 0; the code after this may then read
        // levels without a null test.
        if (top < 1)
            return top;
        // Reached when the first test failed on the record, for example because it was not loaded
        // yet. The record need not match here, since on this route the level depends on just the
        // table and the amount.
        if (levels->generation == m_levelMemoTable && amount == m_levelMemoExp)
            return m_levelMemo;
        const int32_t level = levels->LevelAt(amount, top);
        // The four memo fields are stored together because the first test above reads them as one
        // set; updating one alone would pair a level with the wrong amount or table.
        m_levelMemoRecord = _refData;
        m_levelMemoTable = levels->generation;
        m_levelMemoExp = amount;
        m_levelMemo = level;
        return level;
    }
    // Here the top level comes from the unit's own record, unlike the table's maxLevel used above,
    // and the answer is not kept in the memo.
    int32_t top = meta->get_MaxLevel();
    if (top < 1)
        return top;
    // The loader's manager when it is the game's own (another answers lookups its own way).
    if (Ref<GameMetaManager> manager = records::LoaderMetaManager().As<GameMetaManager>())
        if (const records::ExpLevels* levels =
                records::ReadExpLevels(
                    manager->GetMetaTable(OBJRT_STR("unit_xp_data")).Cast<UlviBase::MetaTable<MUnitExp>>()))
            return levels->LevelAt(amount, top);
    // Exp is the amount at which a level ends, so the first record above the amount gives the
    // level. With Exp 100, 300 and 600 for levels 1 to 3, 99 is level 1, 100 is level 2, and 600
    // or more stays at 3. Both sides are widened, so a negative amount is level 1 rather than a
    // huge unsigned one. Missing records are skipped.
    for (int32_t level = 1; level <= top; ++level)
        if (Ref<MUnitExp> record = records::LookUp(level, "unit_xp_data").As<MUnitExp>();
            record && static_cast<int64_t>(amount) < static_cast<int64_t>(record->get_Exp()))
            return level;
    return top;
}

// Adds experience within the player's level, then compares the level before and after to decide
// what to report.
Ref<System::Collections::Generic::List<Ref<System::Collections::Generic::Dictionary<Ref<String>, double>>>>
Unit::AddXP(int32_t xp)
{
    int32_t before = GetCurrentLevel();
    // The target level is worked out before exp is touched, since the cap decides what is stored.
    // The sum is unsigned so an overflow wraps rather than being undefined.
    int32_t reach = GetLevelAtEXP(static_cast<int32_t>(static_cast<uint32_t>(exp) + static_cast<uint32_t>(xp)));
    int32_t cap = GameUtility::GetGamePlayer()->GetCurrentLevel();
    // A level ends just below its record's Exp. With the player at level 2 and that record at 300,
    // a unit at 250 gaining 400 would reach 650, so it is set to 299, still level 2. With no
    // record for the cap, exp stays unchanged.
    if (reach > cap)
    {
        // The most experience that still leaves the unit at the player's level.
        if (Ref<MUnitExp> record = records::LookUp(cap, "unit_xp_data").As<MUnitExp>())
            exp = static_cast<int32_t>(record->get_Exp() - 1u);
    }
    else
        exp = static_cast<int32_t>(static_cast<uint32_t>(exp) + static_cast<uint32_t>(xp));
    int32_t after = GetCurrentLevel();
    if (after > before)
    {
        Ref<AchievementManager> achievements = GameUtility::GetAchievementManager();
        achievements->AchievmentActionCompleted(AchievementType::AnyUnitReachAtLevel, 0u, after);
        achievements->AchievmentActionCompleted(AchievementType::UnitReachAtLevel, 0u, after);
        if (Ref<UlviAction> panel = S().UpdateStatsPanel)
            panel->Invoke(objrt::Array<Ref<System::Object>>::New(0));
        // The rise counts once per call, however many levels were gained: going from 2 to 5
        // reports level 5 and one level-up.
        achievements->AchievmentActionCompleted(AchievementType::AnyUnitLevelTimes, 0u, 1);
    }
    return nullptr;
}

int32_t Unit::GetRarity()
{
    if (rarity >= 0)
        return rarity;
    // The table is read directly rather than through _refData, which on a mob can hold a
    // monster_data record. The answer is stored in the field, 1 when there is no record.
    Ref<MPlayerUnitData> meta = records::LookUp(unit_id, "unit_data").As<MPlayerUnitData>();
    rarity = meta ? meta->get_BaseRarity() : 1;
    return rarity;
}

void Unit::BattleFinished()
{
    // Zero lies in the past for CanUseForCombo, so the combo is ready at once.
    combo_cooldown_Time = 0;
    MarkPlayerDirty();
}

bool Unit::get_isCanSummon()
{
    if (is_aquired)
        return false;
    return shard_count >= get_ShardToSummon();
}

bool Unit::get_isCanEvolve()
{
    // The cap has to be tested first: at the cap get_ShardNeededForNextEvolve returns 0, and any
    // shard count from 0 up would pass.
    if (!is_aquired || rarity >= get_MaxEvolve())
        return false;
    return shard_count >= get_ShardNeededForNextEvolve();
}

int32_t Unit::get_ShardToSummon()
{
    Ref<MPlayerUnitData> meta = getMetaUnitData();
    if (!meta)
        return 0;
    // Priced by the base rarity of the record, not by the rarity the unit has now. The default
    // takes in everything outside 1 to 5, so 6 costs 160.
    switch (meta->get_BaseRarity())
    {
    case 1: return 10;
    case 2: return 20;
    case 3: return 40;
    case 4: return 70;
    case 5: return 110;
    default: return 160;
    }
}

// The cost is on the record of the rarity being reached: at rarity 2 the record with ID 3 is read.
// The cap or a missing record gives 0, so 0 can also mean there is no next step.
int32_t Unit::get_ShardNeededForNextEvolve()
{
    if (rarity >= get_MaxEvolve())
        return 0;
    Ref<UlviBase::MetaTable<MUnitEvo>> table =
        GameUtility::GetMetaManager()->GetMetaTable<UlviBase::MetaTable<MUnitEvo>>("evolution_data");
    if (!table || !table->data)
        return 0;
    for (auto entry : *table->data)
        if (entry.value && static_cast<int64_t>(entry.value->get_ID()) == static_cast<int64_t>(rarity) + 1)
            return entry.value->get_ShardCost();
    return 0;
}

// The limit is kept as text in game_variables. If it is missing or not a number the cap is 0, and
// then get_isCanEvolve and Evolve refuse any rarity from 0 up.
int32_t Unit::get_MaxEvolve()
{
    Ref<MCustomVariable> variable =
        records::LookUp(GameConstant::CUSTOM_VARIABLE_MAX_EVOLVE_RARITY, "game_variables").As<MCustomVariable>();
    if (!variable || !variable->get_Value())
        return 0;
    int32_t value = 0;
    return objrt::fmt::TryParseInt32(variable->get_Value(), value) ? value : 0;
}

void Unit::PrintData_DEBUG()
{
    auto number = [](double value) { return objrt::ToUtf8(objrt::fmt::ToString(value)); };
    std::string line = std::to_string(get_ID()) + " : unit_meta_id = " + std::to_string(unit_id) +
                       ", unit level = " + std::to_string(GetCurrentLevel()) +
                       ", recovery_gained = " + number(recovery_gained) + ", hp_gained = " + number(hp_gained) +
                       ", def_gained = " + number(def_gained) + ", attack_gained = " + number(attack_gained) +
                       ", dex_gained = " + number(dex_gained) + ", is_locked = " + (is_locked ? "True" : "False");
    VantaEngine::Debug::Log(String::NewUtf8(line));
}

Ref<Dict> Unit::ToDict()
{
    Ref<Dict> dict = StateObject::ToDict();
    // Saved as text, and FromDict turns it back from a string, so the two sides have to change
    // together.
    Put(dict, OBJRT_STR("unit_id"), objrt::fmt::ToString(unit_id));
    Put(dict, OBJRT_STR("exp"), objrt::Box(exp));
    Put(dict, OBJRT_STR("recovery_gained"), DoubleText(recovery_gained));
    Put(dict, OBJRT_STR("hp_gained"), DoubleText(hp_gained));
    Put(dict, OBJRT_STR("def_gained"), DoubleText(def_gained));
    Put(dict, OBJRT_STR("attack_gained"), DoubleText(attack_gained));
    Put(dict, OBJRT_STR("dex_gained"), DoubleText(dex_gained));
    Put(dict, OBJRT_STR("is_locked"), objrt::Box(static_cast<bool>(is_locked)));
    Put(dict, OBJRT_STR("skill_level"), objrt::Box(activeSkillLvl));
    Put(dict, OBJRT_STR("unit_type"), objrt::Box(unit_type));
    Put(dict, OBJRT_STR("is_aquired"), objrt::Box(static_cast<bool>(is_aquired)));
    Put(dict, OBJRT_STR("shard_count"), objrt::Box(shard_count));
    Put(dict, OBJRT_STR("rarity"), objrt::Box(rarity));
    Put(dict, OBJRT_STR("rank"), objrt::Box(rank));
    UlviBase::form::PutRecordMap<Equipment>(dict, "equipments", equipments);
    Put(dict, OBJRT_STR("combo_cooldown_Time"), objrt::Box(combo_cooldown_Time));
    Put(dict, OBJRT_STR("leaderSkillLvl"), objrt::Box(leaderSkillLvl));
    Put(dict, OBJRT_STR("triggered_skill_level"), objrt::Box(m_triggeredSkillLevel));
    Put(dict, OBJRT_STR("passive_skill_1_level"), objrt::Box(m_passiveSkill1Level));
    Put(dict, OBJRT_STR("passive_skill_2_level"), objrt::Box(m_passiveSkill2Level));
    Put(dict, OBJRT_STR("passive_buff_level"), objrt::Box(m_passiveBuffLevel));
    Put(dict, OBJRT_STR("unit_level"), objrt::Box(m_unitLevel));
    return dict;
}

void Unit::FromDict(Ref<DictionaryExtended> info)
{
    StateObject::FromDict(info);
    unit_id = UlviBase::ToUInt32(info->Get<Ref<String>>("unit_id"), "unit_id");
    exp = info->Get<int32_t>("exp");
    recovery_gained = ReadDouble(info, "recovery_gained");
    hp_gained = ReadDouble(info, "hp_gained");
    def_gained = ReadDouble(info, "def_gained");
    attack_gained = ReadDouble(info, "attack_gained");
    dex_gained = ReadDouble(info, "dex_gained");
    is_locked = info->Get<objrt::Bool>("is_locked");
    activeSkillLvl = info->Get<int32_t>("skill_level");
    unit_type = info->Get<int32_t>("unit_type");
    is_aquired = info->Get<objrt::Bool>("is_aquired");
    shard_count = info->Get<int32_t>("shard_count");
    rarity = info->Get<int32_t>("rarity");
    rank = info->Get<int32_t>("rank");
    UlviBase::form::ReadRecordMap<Equipment>(info, "equipments", equipments);
    // Read as an object and converted to 64 bits, because a tick count does not fit the int32
    // getter used for the fields around it.
    combo_cooldown_Time = UlviBase::ToInt64(info->Get<Ref<System::Object>>("combo_cooldown_Time"), "combo_cooldown_Time");
    leaderSkillLvl = info->Get<int32_t>("leaderSkillLvl");
    m_passiveBuffLevel = info->Get<int32_t>("passive_buff_level");
    m_triggeredSkillLevel = info->Get<int32_t>("triggered_skill_level");
    m_passiveSkill1Level = info->Get<int32_t>("passive_skill_1_level");
    m_passiveSkill2Level = info->Get<int32_t>("passive_skill_2_level");
    m_unitLevel = info->Get<int32_t>("unit_level");
    // ToDict does not write this level, so a load resets it instead of keeping what the object
    // held before.
    m_specialSkillLevel = 0;
}

void MobUnit::ctor()
{
    Unit::ctor();
    reward_list = objrt::New<RewardItems>();
    // The 5 sets the room in the list, not its length, so the zeros are added one by one. ToDict
    // and FromDict work with the same five slots.
    m_skillLevelList = objrt::New<IntList>(5);
    for (int i = 0; i < 5; ++i)
        m_skillLevelList->Add(0);
}

// Does not create m_skillLevelList, unlike the constructor without arguments; while it is missing
// ToDict writes zeros, and FromDict creates it.
void MobUnit::ctor(uint32_t unitId, int32_t type, int32_t pos)
{
    Unit::ctor();
    unit_id = unitId;
    mob_type = type;
    position = pos;
    reward_list = objrt::New<RewardItems>();
}

// Appends: a second call adds a second reward and the first stays. reward_item is not touched.
void MobUnit::setDropReward(int32_t rewardType, uint32_t reward, int32_t quantity)
{
    Ref<RewardItem> item = objrt::New<RewardItem>(rewardType, reward);
    item->q = quantity;
    if (!reward_list)
        reward_list = objrt::New<RewardItems>();
    reward_list->Add(item);
}

// gmi is an id in mob_group here and in boss_group for BossUnit, so the same number names
// different groups in the two classes.
Ref<MMobGroup> MobUnit::GetMobGroup()
{
    return records::LookUp(gmi, "mob_group").As<MMobGroup>();
}

Ref<MMobGroup> BossUnit::GetMobGroup()
{
    return records::LookUp(gmi, "boss_group").As<MMobGroup>();
}

Ref<Dict> MobUnit::ToDict()
{
    Ref<Dict> dict = Unit::ToDict();
    // Writes five keys whatever the list holds; a missing list or slot is written as 0. Index 0
    // goes to "skill_level_1".
    for (int32_t i = 0; i < 5; ++i)
        Put(dict, ("skill_level_" + std::to_string(i + 1)).c_str(),
            objrt::Box(m_skillLevelList && i < m_skillLevelList->get_Count() ? m_skillLevelList->get_Item(i) : 0));
    return dict;
}

void MobUnit::FromDict(Ref<DictionaryExtended> info)
{
    Unit::FromDict(info);
    if (!m_skillLevelList)
        m_skillLevelList = objrt::New<IntList>(5);
    // set_Item replaces an existing slot, so the list is filled up to five first. A longer list
    // keeps its extra entries.
    while (m_skillLevelList->get_Count() < 5)
        m_skillLevelList->Add(0);
    for (int32_t i = 0; i < 5; ++i)
        m_skillLevelList->set_Item(i, info->Get<int32_t>(("skill_level_" + std::to_string(i + 1)).c_str()));
}
}

using namespace objrt::attrs;

// The strings are the names the runtime knows the members by, and they need not equal the C++ name
// or the saved key: the field activeSkillLvl is saved as "skill_level".
OBJRT_REGISTER(game::Unit, "", "Unit")
{
    using T = game::Unit;
    c.Field("unit_id", &T::unit_id, Public);
    c.Field("exp", &T::exp, Public);
    c.Field("recovery_gained", &T::recovery_gained, Public);
    c.Field("hp_gained", &T::hp_gained, Public);
    c.Field("def_gained", &T::def_gained, Public);
    c.Field("attack_gained", &T::attack_gained, Public);
    c.Field("dex_gained", &T::dex_gained, Public);
    c.Field("is_locked", &T::is_locked, Public);
    c.Field("activeSkillLvl", &T::activeSkillLvl, Public);
    c.Field("equipments", &T::equipments, Public);
    c.Field("unit_type", &T::unit_type, Public);
    c.Field("combo_cooldown_Time", &T::combo_cooldown_Time, Public);
    c.Field("leaderSkillLvl", &T::leaderSkillLvl, Public);
    c.Field("is_new", &T::is_new, Private);
    c.Field("fusion_bonus", &T::fusion_bonus, Private);
    c.Field("isSelected", &T::isSelected, Public);
    c.Field("selectCount", &T::selectCount, Public);
    c.Field("is_aquired", &T::is_aquired, Public);
    c.Field("shard_count", &T::shard_count, Public);
    c.Field("_refData", &T::_refData, Public);
    c.Field("rarity", &T::rarity, Public);
    c.Field("rank", &T::rank, Public);
    c.Field("m_triggeredSkillLevel", &T::m_triggeredSkillLevel, Public);
    c.Field("m_passiveSkill1Level", &T::m_passiveSkill1Level, Public);
    c.Field("m_passiveSkill2Level", &T::m_passiveSkill2Level, Public);
    c.Field("m_passiveBuffLevel", &T::m_passiveBuffLevel, Public);
    c.Field("m_specialSkillLevel", &T::m_specialSkillLevel, Public);
    c.Field("m_unitLevel", &T::m_unitLevel, Public);
    // ctor is overloaded, so the signature in the brackets picks which one is registered.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::Dict>)>(&T::ctor);
    c.Ctor<void(uint32_t)>(&T::ctor);
    c.Method("GetFileName", &T::GetFileName, Public | Virtual);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
    c.Method("getMetaUnitData", &T::getMetaUnitData, Public | Virtual);
    c.Method("buildUnitData", &T::buildUnitData, Public);
    c.Property("IsNew", &T::get_IsNew, nullptr, Public);
    c.Property("FusionBonus", &T::get_FusionBonus, nullptr, Public);
    c.Method("GetCurrentLevel", &T::GetCurrentLevel, Public);
    c.Method("GetLevelAtEXP", &T::GetLevelAtEXP, Public);
    c.Method("AddXP", &T::AddXP, Public);
    c.Method("GetRarity", &T::GetRarity, Public);
    c.Method("BattleFinished", &T::BattleFinished, Public);
    c.Property("isCanSummon", &T::get_isCanSummon, nullptr, Public);
    c.Property("isCanEvolve", &T::get_isCanEvolve, nullptr, Public);
    c.Property("ShardToSummon", &T::get_ShardToSummon, nullptr, Public);
    c.Property("ShardNeededForNextEvolve", &T::get_ShardNeededForNextEvolve, nullptr, Public);
    c.Property("MaxEvolve", &T::get_MaxEvolve, nullptr, Public);
    c.Method("PrintData_DEBUG", &T::PrintData_DEBUG, Public);
    c.Method("getMetaUnit", &T::getMetaUnit, Public | Virtual);
    c.Method("GetTotalHP", &T::GetTotalHP, Public | Virtual);
    c.Method("GetTotalDefense", &T::GetTotalDefense, Public | Virtual);
    c.Method("GetTotalAttack", &T::GetTotalAttack, Public | Virtual);
    c.Method("GetTotalRecovery", &T::GetTotalRecovery, Public | Virtual);
    c.Method("GetTotalDex", &T::GetTotalDex, Public | Virtual);
    c.Method("GetAllMetaObjects", &T::GetAllMetaObjects, Public | Virtual);
    c.Method("GetUnitClassType", &T::GetUnitClassType, Public);
    c.Property("MaxLevel", &T::get_MaxLevel, nullptr, Public);
    c.Property("MaxPromoRank", &T::get_MaxPromoRank, nullptr, Public);
    c.Method("IsMaxLevel", &T::IsMaxLevel, Public);
    c.Method("IsHighestLevel", &T::IsHighestLevel, Public);
    c.Method("GetRarityModifier", &T::GetRarityModifier, Public);
    c.Method("GetRankModifier", &T::GetRankModifier, Public);
    c.Method("CalculateStat", &T::CalculateStat, Public);
// Registers the methods that UnitStats.cpp generates for a stat, turning the macro's arguments
// into names with #. The totals are not included because they are registered above as virtual.
#define VANTA_UNIT_REGISTER_PRIMARY(Stat, NextLevel, NextRarity, NextRank)                                            \
    c.Method("Get" #Stat "AtLevel", &T::Get##Stat##AtLevel, Public);                                                    \
    c.Method(#NextLevel, &T::NextLevel, Public);                                                                        \
    c.Method(#NextRarity, &T::NextRarity, Public);                                                                      \
    c.Method(#NextRank, &T::NextRank, Public);
    VANTA_UNIT_REGISTER_PRIMARY(HP, GetNextLevelHP, GetNextRarityHP, GetNextPromoRankHP)
    VANTA_UNIT_REGISTER_PRIMARY(Atk, GetNextLevelAttack, GetNextRarityAtk, GetNextPromoRankAtk)
    VANTA_UNIT_REGISTER_PRIMARY(Def, GetNextLevelDefence, GetNextRarityDef, GetNextPromoRankDef)
    VANTA_UNIT_REGISTER_PRIMARY(Rec, GetNextLevelRecovery, GetNextRarityRec, GetNextPromoRankRec)
    VANTA_UNIT_REGISTER_PRIMARY(Dex, GetNextLevelDex, GetNextRarityDex, GetNextPromoRankDex)
#undef VANTA_UNIT_REGISTER_PRIMARY
#define VANTA_UNIT_REGISTER_SECONDARY(Name, Property) c.Method(#Name, &T::Name, Public);
    VANTA_UNIT_SECONDARY_STATS(VANTA_UNIT_REGISTER_SECONDARY)
#undef VANTA_UNIT_REGISTER_SECONDARY
    c.Method("CalculateSecondaryStat", &T::CalculateSecondaryStat, Public);
    c.Method("GetWeapon", &T::GetWeapon, Public);
    c.Method("GetArmor", &T::GetArmor, Public);
    c.Method("GetAccessory", &T::GetAccessory, Public);
    c.Method("GetTotalPower", &T::GetTotalPower, Public);
    c.Method("GetCurrentExp", &T::GetCurrentExp, Public);
    c.Method("GetXPForLevel", &T::GetXPForLevel, Public);
    c.Method("GetLevelXP", &T::GetLevelXP, Public);
    c.Method("GetNextLevelXP", &T::GetNextLevelXP, Public);
    c.Method("GetMaxExpOnLevel", &T::GetMaxExpOnLevel, Public);
    c.Method("GetCurrentExpPercent", &T::GetCurrentExpPercent, Public);
    // The cast picks the overload that takes an id and a count; the bare name would be ambiguous.
    c.Method("AddEquipment", static_cast<bool (T::*)(uint32_t, int32_t)>(&T::AddEquipment), Public);
    c.Method("RemoveEquipment", &T::RemoveEquipment, Public);
    c.Method("Evolve", &T::Evolve, Public);
    c.Method("EvolveUnit", &T::EvolveUnit, Public);
    c.Method("ResetValuesForEvolve", &T::ResetValuesForEvolve, Public);
    c.Method("SetValuesForNewEvolve", &T::SetValuesForNewEvolve, Public);
    c.Method("CanUseForCombo", &T::CanUseForCombo, Public);
    c.Method("ComboUsed", &T::ComboUsed, Public);
    c.Method("GetequipmentskillList", &T::GetequipmentskillList, Public);
    c.Method("Promote", &T::Promote, Public);
    c.Method("CheckSkillLevelUp", &T::CheckSkillLevelUp, Public);
    c.Method("GetNotifType", &T::GetNotifType, Public);
}

OBJRT_REGISTER(game::MobUnit, "", "MobUnit")
{
    using T = game::MobUnit;
    c.Field("gmi", &T::gmi, Public);
    c.Field("position", &T::position, Public);
    c.Field("reward_item", &T::reward_item, Public);
    c.Field("reward_list", &T::reward_list, Public);
    c.Field("m_skillLevelList", &T::m_skillLevelList, Public);
    c.Field("m_passiveBuffLevel", &T::m_passiveBuffLevel, Public);
    c.Field("mob_type", &T::mob_type, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(uint32_t, int32_t, int32_t)>(&T::ctor);
    c.Method("setDropReward", &T::setDropReward, Public);
    c.Method("buildUnitData", &T::buildUnitData, Public);
    // The mob's own record; it hides Unit's getMetaUnitData rather than overriding it.
    c.Method("getMetaUnitData", &T::getMetaMobData, Public);
    c.Method("ChangeMobID", &T::ChangeMobID, Public);
    c.Method("GetRewardItem", &T::GetRewardItem, Public);
    c.Method("GetRewardList", &T::GetRewardList, Public);
    c.Method("GetAllMetaObjects", &T::GetAllMetaObjects, Public | Virtual);
    c.Method("GetMobGroup", &T::GetMobGroup, Public | Virtual);
    c.Method("GetFileName", &T::GetFileName, Public | Virtual);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("FromDict", &T::FromDict, Public | Virtual);
}

OBJRT_REGISTER(game::BossUnit, "", "BossUnit")
{
    using T = game::BossUnit;
    c.Ctor(&T::ctor);
    c.Method("GetFileName", &T::GetFileName, Public | Virtual);
    // Virtual, so a boss held as a MobUnit still reads boss_group.
    c.Method("GetMobGroup", &T::GetMobGroup, Public | Virtual);
}

OBJRT_REGISTER(game::WaveData, "", "WaveData")
{
    using T = game::WaveData;
    c.Field("mobUnits", &T::mobUnits, Public);
    c.Field("bossUnits", &T::bossUnits, Public);
    c.Field("bonus_stage", &T::bonus_stage, Public);
    c.Ctor(&T::ctor);
    c.Method("AddMobUnit", &T::AddMobUnit, Public);
    c.Method("AddBossUnit", &T::AddBossUnit, Public);
    c.Method("GetAllMetaObjects", &T::GetAllMetaObjects, Public);
    c.Method("GetFileName", &T::GetFileName, Public | Virtual);
}

OBJRT_REGISTER(game::StageResult, "", "StageResult")
{
    using T = game::StageResult;
    c.Field("m_levelStat", &T::m_levelStat, Public);
    c.Field("m_dungeonData", &T::m_dungeonData, Public);
    c.Field("gold", &T::gold, Public);
    c.Field("exp", &T::exp, Public);
    c.Field("unitExp", &T::unitExp, Public);
    c.Field("unit_shards", &T::unit_shards, Public);
    c.Field("m_totalLevelGain", &T::m_totalLevelGain, Public);
    c.Field("m_lastExpPercent", &T::m_lastExpPercent, Public);
    c.Field("primary_currency", &T::primary_currency, Public);
    c.Field("stars", &T::stars, Public);
    c.Field("material_ids", &T::material_ids, Public);
    c.Field("units", &T::units, Public);
    c.Field("equipments", &T::equipments, Public);
    c.Field("m_ally", &T::m_ally, Public);
    c.Field("m_leaderSkillLevelUp", &T::m_leaderSkillLevelUp, Public);
    c.Field("m_levelUpCombo", &T::m_levelUpCombo, Public);
    c.Field("m_zoneCompleted", &T::m_zoneCompleted, Public);
    // Marked NotSerialized, so it stays out of serialized results, unlike the fields around it.
    c.Field("m_fromEvent", &T::m_fromEvent, Public | NotSerialized);
    c.Field("m_shopPeddlerResult", &T::m_shopPeddlerResult, Public);
    c.Ctor(&T::ctor);
    c.Method("AddUnitShard", &T::AddUnitShard, Public);
    c.Method("AddRewardFromData", &T::AddRewardFromData, Public);
    c.Method("CopyRewardFromEventResult", &T::CopyRewardFromEventResult, Public);
    c.Method("IsEvent", &T::IsEvent, Public);
    c.Method("GetNextUnlockedLocationID", &T::GetNextUnlockedLocationID, Public);
    c.Method("IsBigNodeDungeon", &T::IsBigNodeDungeon, Public);
}

// The script enumerations this source's classes declare, with their value names.
OBJRT_REGISTER(game::EquipmentType, "", "EquipmentType")
{
    // These numbers have to agree with the type in the equipment records, which GetEquipmentOfType
    // compares them with: a record of type 2 is an armor.
    c.Enum({{"None", 0}, {"Weapon", 1}, {"Armor", 2}, {"Accessory", 3}});
}

OBJRT_REGISTER(game::UnitType, "", "UnitType")
{
    c.Enum({{"SHARD", 0}, {"FULL_UNIT", 1}, {"ALL", 2}});
}
