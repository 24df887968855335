// Master records from outside: the first byte picks one of the unit, skill, class,
// level, monster, AI, group, item, evolution-material, loot, dungeon, quest-level,
// zone, equipment, recipe, evolution and promotion, combo, player-level, reward,
// game-variable, achievement, VIP, summon-pool, building, story, loading-screen,
// conversion, refresh-cost and placement tables, the rest is that table's dictionary form (JSON) filled
// through the master-data manager beside the demo seed's other tables; then every
// operation of every record runs (look-ups, battle definitions, promised
// placements, the log lines, crafts over a player owning the seed's items and
// equipment, pools, level sorts, story keys, conversions) and the table makes a JSON round trip. Any bytes give records or managed errors, never a crash, and what a table
// writes reads back to the same text.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/support/Check.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/GameLoader.h"
#include "game/base/Wire.h"
#include "game/base/Json.h"
#include "game/battle/data/MonsterDefinitions.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/AchievementRecords.h"
#include "game/data/records/BuildingRecords.h"
#include "game/data/records/ComboRecords.h"
#include "game/data/records/ConversionRecords.h"
#include "game/data/records/LoadingScreenRecords.h"
#include "game/data/records/VipRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/EvolutionRecords.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/GameVariableRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/data/records/QuestLevelRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/data/records/LootRecords.h"
#include "game/data/records/MobGroupRecords.h"
#include "game/data/records/MonsterAIRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/SkillRecords.h"
#include "game/data/records/UnitClassRecords.h"
#include "game/data/records/UnitLevelRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "objrt/icalls.h"

namespace
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;

// Position decides which input reaches which table: the first byte is taken modulo the length, so
// with these 59 names byte 0 and byte 59 both pick unit_stats and byte 60 picks unit_data. Adding,
// removing or moving a name changes the table that a saved input runs against. A name used in a
// branch of RunOperations must be spelled the same here, or that branch is never entered.
const char* const kTables[] = {"unit_stats",       "unit_data",          "unit_xp_data",           "unit_xp",
                               "special_unit_xp",  "class_type_data",    "class_type",             "unit_skill_data",
                               "unit_master_skills", "skill_sub_group",  "monster_ai",             "monster_ai_group",
                               "mob_special_comparison", "monster_data", "mob_group",              "boss_group",
                               "dungeon_battle_group", "mob_group_data", "items_main_group", "items_data",
                               "evo_material_list", "evo_material_element_mapping", "evo_material_requirements",
                               "master_loot_list", "loot_data", "dungeon_stats", "level_stats", "parent_zone",
                               "equipment_data", "recipe_list_data", "recipe_list", "evolution_data",
                               "promotion_growth", "promotion_materials", "promotion_evo_materials", "combo_data",
                               "combo_mix_damage", "combo_pure_damage", "player_xp_data", "player_xp",
                               "level_rewards", "daily_login_thirty_day", "game_variables", "dlc_global_assets",
                               "achievement", "vip_info", "gacha_vip_full", "gacha_vip_pool", "buildings",
                               "buildings_data", "resource_buildings", "resource_buildings_data", "npc_dialog",
                               "loading_screen_data", "gold_conversion_level", "gold_conversion_draw",
                               "elite_refresh_cost", "arena_refresh_cost", "battle_placement_bonus"};
// Taken from the array itself, so the modulo on the first byte and the seed loop follow when a
// name is added. One byte chooses, so a name past the 256th could not be reached.
constexpr int kTableCount = static_cast<int>(std::size(kTables));

// The demo seed's text of each table, read once.
const std::vector<std::string>& Seeds()
{
    // The texts are used by position: the entry point pairs Seeds()[i] with kTables[i], so both
    // must keep the same order. Being a function-local static, the list is filled on the first
    // call and then serves every later input in the process.
    static const std::vector<std::string> seeds = vanta::fuzz::ReadSeedTables(kTables);
    return seeds;
}

// Runs one operation; a managed error is an answer like any other.
using vanta::fuzz::Try;

// Walks one table's rows as type T and hands each to the callback inside its own Try, so a managed
// error from one record ends the work on that record alone and the next one still runs. Inside a
// callback, calls wrapped in a further Try let the calls after them go on; a bare call that throws
// leaves the rest of that record undone.
template <class T> void EachRecord(const Ref<game::GameMetaManager>& manager, const char* table,
                                   const std::function<void(const Ref<T>&)>& run)
{
    // This look-up is outside any Try, and the entry point calls RunOperations outside its try
    // block too. The table name and T therefore have to belong together at every call in
    // RunOperations.
    auto records = manager->GetMetaTable<UlviBase::MetaTable<T>>(table)->data;
    if (!records)
        return;
    // The lambda captures by reference, which holds because Try runs it before the loop moves to
    // the next entry.
    for (auto entry : *records)
        Try([&] { run(entry.value); });
}

// Takes the mob group type, and the boss_group branch passes its rows here as well through a small
// lambda, so a change to these calls affects both tables.
void PromiseOperations(const Ref<game::MMobGroup>& group)
{
    Try([&] { group->GetPromiseWaveNumbers(); });
    Try([&] { group->GetPromiseLocationIdIndex(group->mob_id); });
    // Runs -1, 0, 1, 2 and 3, so the index look-ups meet a negative index as well as the first few
    // positions, whatever number of promises the group holds.
    for (int32_t index = -1; index < 4; ++index)
    {
        Try([&] { group->GetPromiseWaveNumber(index); });
        Try([&] { group->GetPromisePosition(index); });
    }
    if (group->special)
        for (auto entry : *group->special)
            Try([&] {
                // The look-up takes a number while the map is keyed by text, so the result is
                // compared only when the key is the plain spelling of its number. Key "7" parses
                // to 7 and prints as "7", so it must find this very entry. A key such as "07"
                // prints back as "7", which names a different entry or none, and is left out of
                // the comparison.
                int32_t number = 0;
                if (objrt::fmt::TryParseInt32(entry.key, number) &&
                    objrt::ToUtf8(objrt::fmt::ToString(number)) == objrt::ToUtf8(entry.key))
                    vanta::fuzz::Check(group->GetMobSpecialSkill(number) == entry.value);
                // Runs for every entry, including those whose key is not a plain number.
                entry.value->getMobSpecialComparion();
            });
}

// A sort by level through CompareBuildings agrees with the levels themselves.
template <class T> void SortLevels(const Ref<game::GameMetaManager>& manager, const char* table)
{
    // Rows are copied into a vector of handles first, so the sort reorders only that copy and the
    // table keeps its own order for the round trip that follows.
    auto records = manager->GetMetaTable<UlviBase::MetaTable<T>>(table)->data;
    if (!records)
        return;
    std::vector<Ref<T>> rows;
    for (auto entry : *records)
        rows.push_back(entry.value);
    // The sort needs a consistent ordering from CompareBuildings, of which only the sign is used
    // here: below zero puts a before b. Rows of equal level keep the order in which the table
    // listed them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Ref<T>& a, const Ref<T>& b) { return T::CompareBuildings(a, b) < 0; });
    // Starts at 1 because each step looks at a row and the one before it; a table of no rows or
    // one row has no pair to check. Comparing neighbours is enough for the levels, since if each
    // is no greater than the next, the whole list is in order.
    for (std::size_t i = 1; i < rows.size(); ++i)
    {
        vanta::fuzz::Check(rows[i - 1]->get_level() <= rows[i]->get_level());
        vanta::fuzz::Check(T::CompareBuildings(rows[i], rows[i]) == 0);
        // The two directions must be exact opposites, not just differ in sign: for levels 2 and 5,
        // results of -1 and 1 pass, while -3 and 1 would fail. Two equal levels must give 0 both
        // ways or a matching opposite pair.
        vanta::fuzz::Check(T::CompareBuildings(rows[i - 1], rows[i]) == -T::CompareBuildings(rows[i], rows[i - 1]));
    }
}

// The pool's items: distinct, each from a row of the pool.
void CheckPool(const Ref<game::MVIPGachaPoolTable>& pools, int32_t pool)
{
    // Declared outside the Try so that it stays null when the look-up ends in a managed error; the
    // test below then treats a refused pool and a null list the same way.
    Ref<System::Collections::Generic::List<int32_t>> items;
    Try([&] { items = pools->GetItemsFromPool(pool); });
    if (!items)
        return;
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        int32_t item = items->get_Item(i);
        // Searched before the item is added, so the first occurrence passes and a second one of
        // the same id fails.
        vanta::fuzz::Check(std::find(seen.begin(), seen.end(), item) == seen.end());
        seen.push_back(item);
        bool found = false;
        // One row has to match on both fields. For pool 3 and item 40, a row with pi 3 and ii 40
        // counts, while a row with pi 2 and ii 40 does not, even though the item is the same.
        for (auto entry : *pools->data)
            found = found || (entry.value->pi == pool && entry.value->ii == item);
        vanta::fuzz::Check(found);
    }
}

// Picks the operations by table name, and at most one branch runs. Tables without a branch, such
// as class_type or combo_data, do nothing here and are exercised by being filled and by the round
// trip alone. It also runs after a fill that stopped with a managed error, so each branch must
// cope with a table that is partly filled.
void RunOperations(const Ref<game::GameMetaManager>& manager, const char* table)
{
    std::string name = table;
    // Fetched for every table because two branches use it. With gacha_vip_full picked, the days
    // come from the input and the pool rows from the seed; with gacha_vip_pool picked, the pool
    // rows themselves come from the input.
    Ref<game::MVIPGachaPoolTable> pools =
        manager->GetMetaTable(String::NewUtf8("gacha_vip_pool")).Cast<game::MVIPGachaPoolTable>();
    if (name == "unit_stats")
        EachRecord<game::MUnit>(manager, table, [](const Ref<game::MUnit>& unit) {
            Try([&] { unit->get_DisplayUnit(); });
            Try([&] { unit->GetAttackFrameRates(); });
            Try([&] { unit->GetActiveSkill(); });
            Try([&] { unit->GetPassiveSkill1(); });
            Try([&] { unit->GetPassiveSkill4(); });
            Try([&] { unit->GetResourceListAndVersions(); });
            // A unit lists exactly one meta object. This check comes after the separate Try
            // blocks, so it is reached even when the skill or resource look-ups above were
            // refused.
            vanta::fuzz::Check(unit->GetAllMetaObjects()->get_Count() == 1);
        });
    else if (name == "unit_data")
        EachRecord<game::MPlayerUnitData>(manager, table, [](const Ref<game::MPlayerUnitData>& unit) {
            Try([&] { unit->get_DisplayUnit(); });
            Try([&] { unit->get_MaxLevel(); });
            (void)unit->get_ShardLocation();
            Try([&] { unit->get_baseData(); });
            Try([&] { unit->buildPlayerBaseData(); });
            Try([&] { unit->GetResourceListAndVersions(); });
        });
    else if (name == "unit_xp")
        EachRecord<game::MUnitLevel>(manager, table, [](const Ref<game::MUnitLevel>& level) {
            // Modes -1 to 3 are passed, so both calls also get a negative mode. They have no Try
            // of their own: an error at one mode would skip the remaining modes for this level.
            for (int32_t mode = -1; mode < 4; ++mode)
            {
                (void)level->GetXP(mode);
                (void)level->GetUnitLevelUpCost(mode);
            }
        });
    else if (name == "unit_skill_data")
        EachRecord<game::MUnitSkillData>(manager, table, [](const Ref<game::MUnitSkillData>& skill) {
            Try([&] { skill->get_baseData(); });
            Try([&] { skill->buildBaseData(); });
        });
    else if (name == "unit_master_skills")
        EachRecord<game::MUnitMasterSkill>(manager, table, [](const Ref<game::MUnitMasterSkill>& master) {
            Try([&] { master->GetSubSkillList(); });
            Try([&] { master->GetSkill1(); });
            Try([&] { master->GetSkill5(); });
            // The five ids are taken from the record as they were read and may be negative. The
            // cast then gives the look-up a large unsigned id, for example 4294967295 for -1,
            // which it has to answer without a matching skill.
            for (int32_t id : {master->sk1, master->sk2, master->sk3, master->sk4, master->sk5})
            {
                Ref<game::MSkillData> data = master->GetSkillDataForSubSKill(static_cast<uint32_t>(id));
                // An id without a skill gives null here, so the values are read only from a skill
                // that was found.
                if (data)
                {
                    (void)data->get_BaseValue();
                    (void)data->get_IncreamentValue();
                }
            }
        });
    else if (name == "monster_ai")
        EachRecord<game::MMobAI>(manager, table, [](const Ref<game::MMobAI>& rule) {
            Try([&] { rule->get_AIData(); });
        });
    else if (name == "monster_ai_group")
        EachRecord<game::MAIGroup>(manager, table, [](const Ref<game::MAIGroup>& group) {
            Try([&] { group->getAIList(); });
        });
    else if (name == "monster_data")
        EachRecord<game::MMobUnitData>(manager, table, [](const Ref<game::MMobUnitData>& monster) {
            Try([&] { monster->ToString(); });
            Try([&] { monster->buildMobBaseData(); });
            Try([&] { monster->GetResourceListAndVersions(); });
        });
    else if (name == "mob_group")
        EachRecord<game::MMobGroup>(manager, table, &PromiseOperations);
    else if (name == "boss_group")
        EachRecord<game::MBossGroup>(manager, table,
                                     [](const Ref<game::MBossGroup>& group) { PromiseOperations(group); });
    else if (name == "dungeon_battle_group")
        EachRecord<game::MDungeonBattleGroup>(manager, table, [](const Ref<game::MDungeonBattleGroup>& battle) {
            Try([&] { battle->GetMobDataList(); });
        });
    else if (name == "mob_group_data")
        EachRecord<game::MDungeonMobGroup>(manager, table, [](const Ref<game::MDungeonMobGroup>& slot) {
            // The predicate is built from the slot and then asked about that same slot. Its answer
            // is not checked; the call only has to finish or raise a managed error.
            Try([&] { objrt::New<game::SameMobPredicate>(slot)->IsSameMob(slot); });
            Try([&] { slot->GetMobUnitData(); });
        });
    else if (name == "items_main_group")
        EachRecord<game::MItemMainGroup>(manager, table, [](const Ref<game::MItemMainGroup>& group) {
            // Ids with gaps and a negative one, so the look-up is asked for equipment that the
            // group may not have.
            for (int32_t id : {-1, 0, 1, 3, 5})
                (void)group->GetEquipment(id);
            (void)group->get_GroupType();
            vanta::fuzz::Check(group->GetAllMetaObjects()->get_Count() == 1);
        });
    else if (name == "evo_material_requirements")
        EachRecord<game::MEvolutionMaterialRequirement>(
            manager, table, [](const Ref<game::MEvolutionMaterialRequirement>& tier) {
                // Elements -1 to 7, each in its own Try, so a refused element does not keep the
                // later ones from being asked.
                for (int32_t element = -1; element < 8; ++element)
                    Try([&] { tier->GetEvolutionMaterialRequirement(element); });
            });
    else if (name == "master_loot_list")
        EachRecord<game::MMasterLoot>(manager, table, [](const Ref<game::MMasterLoot>& loot) {
            // The first object in the list has to be this row itself, not another row with equal
            // values.
            vanta::fuzz::Check(loot->GetAllMetaObjects()->get_Item(0) == loot);
        });
    else if (name == "dungeon_stats")
        EachRecord<game::MDungeonData>(manager, table, [](const Ref<game::MDungeonData>& dungeon) {
            Try([&] { dungeon->GetResourceListAndVersions(); });
            Try([&] { dungeon->GetMobList(); });
            Try([&] { dungeon->GetLootList(); });
            Try([&] { dungeon->GetTicketLootList(); });
        });
    else if (name == "level_stats")
        EachRecord<game::MLevelStats>(manager, table, [](const Ref<game::MLevelStats>& level) {
            Try([&] { level->GetResourceListAndVersions(); });
            Try([&] { level->GetLootItems(); });
            Try([&] { level->GetAllMetaObjects(); });
            Try([&] { (void)level->GetSpecialBonusType(); });
        });
    else if (name == "parent_zone")
        EachRecord<game::MParentZone>(manager, table, [](const Ref<game::MParentZone>& zone) {
            Try([&] { zone->GetResourceListAndVersions(); });
            // The same four levels go to both quest look-ups, including -1 and levels for which
            // the zone may hold no quests.
            for (int32_t level : {-1, 0, 1, 3})
            {
                Try([&] { zone->GetQuests(level); });
                Try([&] { zone->GetQuestsForLevel(level); });
            }
            Try([&] { zone->GetOneQuest(); });
            Try([&] { (void)zone->GetNextZoneId(); });
            Try([&] { zone->GetAllMetaObjects(); });
        });
    else if (name == "recipe_list_data")
        EachRecord<game::MItemRecipe>(manager, table, [](const Ref<game::MItemRecipe>& recipe) {
            // Starts at 0, which lies inside the range checked below, so a managed error in the
            // count passes as no crafts. The count is made over a player who owns some negative
            // amounts, and those must not push it under 0. NO_REQUIREMENT is the upper limit and
            // is itself an allowed answer.
            int32_t crafts = 0;
            Try([&] { crafts = recipe->GetCraftQuantityAmount(); });
            vanta::fuzz::Check(crafts >= 0 && crafts <= game::MItemRecipe::NO_REQUIREMENT);
            Try([&] { (void)recipe->isCraftable(); });
            Try([&] { (void)recipe->GetNotifType(); });
            if (recipe->materialRequest)
                for (auto entry : *recipe->materialRequest)
                    Try([&] { entry.value->GetMaterial(); });
        });
    else if (name == "recipe_list")
        EachRecord<game::MRecipe>(manager, table, [](const Ref<game::MRecipe>& recipe) {
            Try([&] { recipe->GetConsumableTypes(); });
            if (recipe->materialRequest)
                for (auto entry : *recipe->materialRequest)
                    Try([&] { entry.value->GetMaterial(); });
        });
    else if (name == "promotion_materials")
        EachRecord<game::MUnitPromoMaterial>(manager, table, [](const Ref<game::MUnitPromoMaterial>& row) {
            (void)row->get_ClassType();
        });
    else if (name == "player_xp_data")
        EachRecord<game::MPlayerExp>(manager, table, [](const Ref<game::MPlayerExp>& level) {
            vanta::fuzz::Check(level->get_CurrentLevel() == level->get_ID());
        });
    else if (name == "level_rewards")
        EachRecord<game::MLevelReward>(manager, table, [](const Ref<game::MLevelReward>& reward) {
            (void)reward->IsRewardExist();
            (void)reward->get_RewardType();
        });
    else if (name == "daily_login_thirty_day")
        EachRecord<game::MDailyLoginReward>(manager, table, [](const Ref<game::MDailyLoginReward>& day) {
            // Zero is accepted as the answer of a day that gives no id; any other id must equal
            // the reward amount.
            uint32_t id = day->GetRewardID();
            vanta::fuzz::Check(id == 0 || id == day->get_RewardAmount());
            // Cast back to signed before comparing, so a negative rq read from the input still
            // matches: -1 turned into 4294967295 comes back as -1.
            vanta::fuzz::Check(static_cast<int32_t>(day->GetQuantity()) == day->rq);
        });
    else if (name == "dlc_global_assets")
        EachRecord<game::MGlobal>(manager, table, [](const Ref<game::MGlobal>& global) {
            // Stays null when the call is refused, and null passes the check. A list that is
            // returned may hold one entry at most.
            Ref<UlviBase::ResourceVersions> versions;
            Try([&] { versions = global->GetResourceListAndVersions(); });
            vanta::fuzz::Check(!versions || versions->get_Count() <= 1);
        });
    else if (name == "achievement")
        EachRecord<game::MAchievementData>(manager, table, [](const Ref<game::MAchievementData>& achievement) {
            (void)achievement->get_Category();
            (void)achievement->get_Type();
            // The reward maps are written exactly when present.
            Ref<Dict> written = achievement->ToDict();
            vanta::fuzz::Check(written->ContainsKey(String::NewUtf8("unit")) == static_cast<bool>(achievement->unit));
            vanta::fuzz::Check(written->ContainsKey(String::NewUtf8("mat")) == static_cast<bool>(achievement->mat));
        });
    else if (name == "vip_info")
        EachRecord<game::MVIPData>(manager, table, [](const Ref<game::MVIPData>& rank) {
            // Calling rfind with position 0 tries a match at the very start only, so this tests
            // that the text begins with the prefix without searching the rest of it. The gacha
            // pool and story key checks use the same form.
            vanta::fuzz::Check(objrt::ToUtf8(rank->ToString()).rfind("[MVIPData: ", 0) == 0);
        });
    else if (name == "gacha_vip_full")
        EachRecord<game::MVIPGachaFull>(manager, table, [&](const Ref<game::MVIPGachaFull>& day) {
            (void)day->ToString();
            // Both ids come from the input's row and may name a pool that has no rows. CheckPool
            // accepts a refused or null list and otherwise checks the items one by one.
            CheckPool(pools, day->get_WeeklyFeatureID());
            CheckPool(pools, day->get_DailyFeatureID());
        });
    else if (name == "gacha_vip_pool")
        EachRecord<game::MVIPGachaPool>(manager, table, [&](const Ref<game::MVIPGachaPool>& row) {
            vanta::fuzz::Check(objrt::ToUtf8(row->ToString()).rfind("[MVIPGachaPool: ", 0) == 0);
            CheckPool(pools, row->get_GachaPoolID());
        });
    else if (name == "buildings_data")
        SortLevels<game::MCraftingBuildingData>(manager, table);
    else if (name == "resource_buildings_data")
        SortLevels<game::MResourceBuildingsData>(manager, table);
    else if (name == "npc_dialog")
        EachRecord<game::MStoryTellingData>(manager, table, [](const Ref<game::MStoryTellingData>& line) {
            vanta::fuzz::Check(objrt::ToUtf8(line->GetMTFKey()).rfind("STORYDIALOGUE_STAGE_", 0) == 0);
            (void)line->get_Position();
        });
    else if (name == "loading_screen_data")
        EachRecord<game::MLoadingScreenData>(manager, table, [](const Ref<game::MLoadingScreenData>& screen) {
            (void)screen->get_LoadingTrigger();
        });
    else if (name == "gold_conversion_level")
        EachRecord<game::MGoldConvLevelData>(manager, table, [](const Ref<game::MGoldConvLevelData>& level) {
            // Covers a negative count, zero and the first few tries whether or not the row has an
            // amount for them. The keys that the row does hold are tried separately below.
            for (int32_t tries = -1; tries < 5; ++tries)
                (void)level->getGoldAmountWithTries(tries);
            if (level->gd)
                for (auto entry : *level->gd)
                {
                    // Reaches the amounts stored under keys outside the fixed range above: a key
                    // "250" is asked for as 250, while that loop stops at 4. As with the mob
                    // skills, only the plain spelling of a number counts, since any other key
                    // would not be found again through its number.
                    int32_t tries = 0;
                    if (objrt::fmt::TryParseInt32(entry.key, tries) &&
                        objrt::ToUtf8(objrt::fmt::ToString(tries)) == objrt::ToUtf8(entry.key))
                        (void)level->getGoldAmountWithTries(tries);
                }
        });
    else if (name == "loot_data")
        EachRecord<game::MItemLoot>(manager, table, [](const Ref<game::MItemLoot>& entry) {
            Try([&] { entry->GetMinRange(); });
            Try([&] { entry->GetMaxRange(); });
            (void)entry->IsBossOnly();
            (void)entry->ToString();
            // The reward is built from the row's type and id, then sent through its dictionary
            // form into an empty second reward. The copy gets its values from the dictionary
            // alone, so a field that is printed but not written or read back shows up as a
            // difference between the two texts.
            Ref<game::RewardItem> reward = objrt::New<game::RewardItem>(entry->t, static_cast<uint32_t>(entry->li));
            Ref<game::RewardItem> copy = objrt::New<game::RewardItem>();
            copy->FromDict(objrt::New<UlviBase::DictionaryExtended>(reward->ToDict()));
            vanta::fuzz::Check(objrt::ToUtf8(copy->ToString()) == objrt::ToUtf8(reward->ToString()));
        });
}
}

// The order of the steps matters. The seed's tables are filled first, then the loader gets the
// manager and the player and becomes the shared instance, and only then is the input's table
// filled and used. Everything but the one-time start-up and the seed texts is made anew for each
// input, so that a result depends on that input alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Runs once per process through the static's initialiser. The runtime has to be started before
    // the first managed string is made, and the device key set here stays in place for all later
    // inputs.
    static bool started = [] {
        vanta::fuzz::StartQuietRuntime();
        // The device's asset key as a phone with the high-definition set has it.
        UlviBase::UlviBaseUtilities::S()._deviceTypeKey = String::NewUtf8("i");
        return true;
    }();
    (void)started;
    // An empty input has no first byte to pick a table with, so it has to leave before data[0] is
    // read.
    if (size == 0)
        return 0;
    const int picked = data[0] % kTableCount;
    const char* table = kTables[picked];
    Ref<String> name = String::NewUtf8(table);
    Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
    // The picked table gets nothing from the seed, so its rows can come only from the input, while
    // look-ups into the other tables find the seed's rows. Each input parses the texts again,
    // which keeps one input's records away from the next.
    for (int other = 0; other < kTableCount; ++other)
        if (other != picked)
            manager->PopulateTable(String::NewUtf8(kTables[other]),
                                   UlviBase::Json::Deserialize(std::string_view(Seeds()[other])).As<Dict>());
    // A loader without its start-up: only its manager is used here.
    Ref<UlviBase::GameLoader> loader =
        Ref<UlviBase::GameLoader>::FromRaw(objrt::NewObject(UlviBase::GameLoader::StaticClass()));
    // Set before the loader becomes the shared instance, so whoever reaches the loader through
    // that instance finds this manager.
    loader->set_MetaDataManager(manager);
    // A player owning some of the seed's items and equipment (negative amounts
    // too), held by a state saver without its start-up.
    Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    player->item_inventory = objrt::New<game::GamePlayer::ItemInventory>();
    player->equipment_inventory = objrt::New<game::GamePlayer::EquipmentInventory>();
    player->resources = objrt::New<UlviBase::ResourceTable>();
    // An unsigned amount, as the suffix says. It is the one resource this player holds.
    player->resources->set_Item(String::NewUtf8("resource1"), 250u);
    // Read before the input's table is filled, so the player's items follow from the seed and
    // never from the input's rows.
    if (auto items = manager->GetMetaTable<UlviBase::MetaTable<game::MItemMaterial>>("items_data")->data)
        for (auto row : *items)
        {
            Ref<game::Item> item = objrt::New<game::Item>();
            item->itemId = static_cast<uint32_t>(row.value->get_ID());
            // Spreads the amounts over -2 to 10 by id: id 13 gives -2, id 15 gives 0 and id 25
            // gives 10. The remainder is taken while the id is still unsigned, so it lies between
            // 0 and 12 even for an id that was negative, and only then does the subtraction go
            // below zero.
            item->amount = static_cast<int32_t>(item->itemId % 13) - 2;
            player->item_inventory->set_Item(row.key, item);
        }
    // Owned equipment is built the same way as the items, again from rows that were there before
    // the input is read.
    if (auto equipment = manager->GetMetaTable<UlviBase::MetaTable<game::MItemEquipment>>("equipment_data")->data)
        for (auto row : *equipment)
        {
            Ref<game::Equipment> owned = objrt::New<game::Equipment>();
            owned->equipmentId = static_cast<uint32_t>(row.value->get_ID());
            owned->amount = static_cast<int32_t>(owned->equipmentId % 13) - 2;
            player->equipment_inventory->set_Item(row.key, owned);
        }
    loader->m_gameStateManager =
        Ref<UlviBase::GameStateManager>::FromRaw(objrt::NewObject(UlviBase::GameStateManager::StaticClass()));
    loader->m_gameStateManager->m_player = player;
    // Comes after the manager and the player are attached and before the input is parsed, so code
    // that goes through the shared instance during the fill or the operations never meets a
    // half-built loader.
    UlviBase::GameLoader::set_Instance(loader);
    try
    {
        // An input of one byte leaves an empty text here, which goes to the parser like any other.
        // Parsing and filling share this try block, so a refusal in either one leads on to the
        // operations below.
        Ref<Dict> dict = UlviBase::Json::Deserialize(
                             std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1))
                             .As<Dict>();
        manager->PopulateTable(name, dict);
    }
    catch (const objrt::ManagedException&)
    {
        // Refused input: the managed error reaches the caller; the records read so
        // far stay and are used below.
    }
    RunOperations(manager, table);
    // What the table writes reads back to the same text.
    Try([&] {
        // The first text comes from the filled table, not from the input, so spacing, key order or
        // entries that the records do not keep cannot cause a difference. The second manager is
        // new and holds only this table, so its text can come from nothing but the first text. A
        // managed error on the way ends the comparison without failing it.
        Ref<String> first = UlviBase::Json::Serialize(manager->GetMetaTable(name)->ToDict());
        Ref<game::GameMetaManager> again = objrt::New<game::GameMetaManager>();
        again->PopulateTable(name, UlviBase::Json::Deserialize(first).As<Dict>());
        Ref<String> second = UlviBase::Json::Serialize(again->GetMetaTable(name)->ToDict());
        vanta::fuzz::Check(objrt::ToUtf8(first) == objrt::ToUtf8(second));
    });
    // The shared instance outlives this call, so it is cleared to keep the next input from
    // reaching this one's manager and player.
    UlviBase::GameLoader::set_Instance(nullptr);
    return 0;
}
