// The development server's demo seed of these tables is one coherent set: its
// units' skills, classes and AI, its monsters' skills and AI, and its dungeon
// groups' monsters all resolve, and its levels run from 1 to 30. So do its zones,
// quest levels, dungeons, loot, items, equipment, recipes, promotions, combos,
// player levels and rewards, and its achievements, VIP ranks and summon pools,
// buildings, story lines, loading screens and conversions.
#include "game/battle/data/MonsterDefinitions.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/AchievementRecords.h"
#include "game/data/records/BuildingRecords.h"
#include "game/data/records/ComboRecords.h"
#include "game/data/records/ConversionRecords.h"
#include "game/data/records/LoadingScreenRecords.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/data/records/VipRecords.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/EvolutionRecords.h"
#include "game/data/records/GameVariableRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/LootRecords.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/data/records/QuestLevelRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/data/records/MobGroupRecords.h"
#include "game/data/records/MonsterRecords.h"
#include "game/data/records/RecordTestSupport.h"
#include "game/data/records/SkillRecords.h"
#include "game/data/records/UnitClassRecords.h"
#include "game/data/records/UnitLevelRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "objrt/fmt.h"

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;

#ifdef VANTA_DEVSERVER_SEEDS
// Built only when VANTA_DEVSERVER_SEEDS is defined, since that macro supplies the seed folder;
// without it the file contains no tests. The tables are installed again for each test. The tests
// then follow the ids in one table to the rows of another, so most failures mean that a seed row
// names something the seed lacks.
class DemoSeedTest : public RecordFixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to be ready before tables can be installed into it.
        RecordFixture::SetUp();
        // A table has to be listed even if no test names it, because records reach other tables
        // through their own getters. The folder macro is a string literal, so writing it next to
        // "/masterdata" joins the two at compile time.
        Install(
            {"items_main_group", "items_data", "equipment_data", "evo_material_list", "evo_material_element_mapping",
             "evo_material_requirements", "master_loot_list", "loot_data", "dungeon_stats", "level_stats",
             "parent_zone", "recipe_list_data", "recipe_list", "evolution_data", "promotion_growth",
             "promotion_materials", "promotion_evo_materials", "combo_data", "combo_mix_damage", "combo_pure_damage",
             "player_xp_data", "player_xp", "level_rewards", "daily_login_thirty_day", "game_variables",
             "dlc_global_assets", "unit_stats", "unit_data", "unit_xp_data", "unit_xp", "special_unit_xp", "class_type_data", "class_type",
             "unit_skill_data", "unit_master_skills", "skill_sub_group", "monster_ai", "monster_ai_group",
             "mob_special_comparison", "monster_data", "mob_group", "boss_group", "dungeon_battle_group",
             "mob_group_data", "achievement", "vip_info", "gacha_vip_full", "gacha_vip_pool", "buildings",
             "buildings_data", "resource_buildings", "resource_buildings_data", "npc_dialog",
             "loading_screen_data", "gold_conversion_level", "gold_conversion_draw", "elite_refresh_cost",
             "arena_refresh_cost", "battle_placement_bonus"},
            VANTA_DEVSERVER_SEEDS "/masterdata");
    }
    // Tells only whether a row with the id exists. The 64-bit parameter takes signed and unsigned
    // 32-bit ids without changing their value.
    bool Has(int64_t id, const char* table) { return Manager()->GetMetaObject(id, String::NewUtf8(table)) != nullptr; }
    // Collects a table's rows in the order in which its data enumerates them. Several checks below
    // depend on that order, such as levels[i] for level i + 1 and combos.back() for the last
    // record. T has to be the record class the table was loaded with.
    template <class T> objrt::RootedVector<Ref<T>> All(const char* table)
    {
        objrt::RootedVector<Ref<T>> rows;
        auto records = Manager()->GetMetaTable<UlviBase::MetaTable<T>>(table)->data;
        EXPECT_TRUE(records) << table;
        for (auto entry : *records)
            rows.push_back(entry.value);
        return rows;
    }
};

TEST_F(DemoSeedTest, UnitsMonstersAndGroupsResolveWhatTheyName)
{
    int complete = 0;
    for (const Ref<game::MPlayerUnitData>& unit : All<game::MPlayerUnitData>("unit_data"))
    {
        EXPECT_EQ(unit->get_MaxLevel(), 30);
        Ref<game::PlayerSpecData> spec = unit->get_baseData()->get_playerSpecData();
        // The unit's level cap has been checked by now; what is skipped are the skill, class and
        // AI look-ups, and the unit is left out of the count.
        if (unit->get_TriggerSkill() == 0)
            continue; // the frail squire 3917, seeded with its stats alone
        // Has to end at 22: 2 starters, 1 recruit, 9 units of the screens, 4 summonable units, 5
        // heroes and 1 evolved form. Seeding another unit with a trigger skill means raising that
        // number.
        ++complete;
        // These getters turn an id held by the unit into the row it names, so an empty result
        // points to an id without a row. The unit's id in the message tells which seed row to look
        // at.
        EXPECT_TRUE(spec->get_triggeredSkillData()) << unit->get_ID();
        EXPECT_TRUE(spec->get_passiveBuffData()) << unit->get_ID();
        EXPECT_TRUE(spec->get_passiveSkillDataList()->get_Item(0)) << unit->get_ID();
        EXPECT_TRUE(spec->get_AIDataList()) << unit->get_ID();
        EXPECT_TRUE(Manager()->GetMetaObject(unit->get_ClassType(), String::NewUtf8("class_type_data")))
            << unit->get_ID();
        EXPECT_GT(unit->get_baseData()->get_unitBaseData()->HitAccuracy->get_initialValue(), 0.0f);
    }
    // The two starter units and the recruit 3903 the first level-up gives, the unit
    // screens' nine 3904-3912, the four summonable units 3913-3916, the tutorial boss
    // fight's five heroes and 3906's evolved form 3918.
    EXPECT_EQ(complete, 22);
    for (const Ref<game::MUnit>& unit : All<game::MUnit>("unit_stats"))
    {
        // Inactive rows need no skill or frame rates, so they are passed over before those checks.
        if (unit->get_Active() == 0)
            continue;
        // Stops the test at once when the skill is missing, because the next line follows the
        // reference.
        ASSERT_TRUE(unit->GetActiveSkill()) << unit->get_ID();
        // Values turns a runtime list into a C++ container, so that its size can be taken and it
        // can be compared with a vector.
        EXPECT_EQ(Values(unit->GetActiveSkill()->GetSubSkillList()).size(), 2u) << unit->get_ID();
        EXPECT_EQ(Values(unit->GetAttackFrameRates()).size(), 3u) << unit->get_ID();
    }

    // Gathers the ids of all monsters before comparing. The exact list below then fails if the
    // expected monster loses its revive entry and also if a second one gains one.
    std::vector<int32_t> revives;
    for (const Ref<game::MMobUnitData>& monster : All<game::MMobUnitData>("monster_data"))
    {
        Ref<game::MobSpecData> spec = monster->get_baseData()->get_mobSpecData();
        // An AI or skill id of 0 stands for none, so only monsters that name one are held to it.
        if (monster->get_AI() != 0)
        {
            EXPECT_TRUE(spec->get_AIDataList()) << monster->get_ID();
        }
        if (monster->get_Skill1() != 0)
        {
            EXPECT_TRUE(spec->get_passiveSkillDataList()->get_Item(0)) << monster->get_ID();
        }
        for (int32_t id : Values(spec->get_reviveIDList()))
            revives.push_back(id);
    }
    // The Bone Guard raises Cave Bats, which the seed holds.
    EXPECT_EQ(revives, (std::vector<int32_t>{3601}));
    EXPECT_TRUE(Manager()->GetMetaObject(revives[0], String::NewUtf8("monster_data")));

    int waves = 0;
    for (const Ref<game::MDungeonBattleGroup>& battle : All<game::MDungeonBattleGroup>("dungeon_battle_group"))
    {
        // A battle group that refers to no mob group has no monsters to resolve and does not count
        // as a wave.
        if (battle->get_MobGroupRefId() == 0)
            continue;
        // Adds up to 21: 3 groups of the quests, 3 waves of the boss battle, 12 of chapter 1 and 3
        // of the burrow.
        ++waves;
        objrt::RootedVector<Ref<game::MMobUnitData>> monsters = Values(battle->GetMobDataList());
        EXPECT_FALSE(monsters.empty()) << battle->get_ID();
        // A list can be non-empty and still hold a null entry, so each monster is checked besides
        // the list itself.
        for (const Ref<game::MMobUnitData>& monster : monsters)
            EXPECT_TRUE(monster) << battle->get_ID();
    }
    EXPECT_EQ(waves, 21) << "three battle groups of the quests, the three waves of the tutorial's boss battle, "
                            "the twelve waves of chapter 1's dungeons and the three of the rat burrow";
    for (const Ref<game::MMobGroup>& group : All<game::MMobGroup>("mob_group"))
        EXPECT_TRUE(Manager()->GetMetaObject(group->get_MobId(), String::NewUtf8("monster_data"))) << group->get_ID();
    for (const Ref<game::MMobAI>& rule : All<game::MMobAI>("monster_ai"))
        EXPECT_TRUE(rule->get_AIData()) << rule->get_ID();
    // Follows one chain to its end, from mob group 2201 through the special skill got with 1 and
    // its comparison to the shield element, which has to be 7. This covers mob_special_comparison,
    // which the loops above do not look into directly.
    EXPECT_EQ(Row<game::MMobGroup>(Manager(), "mob_group", 2201)
                  ->GetMobSpecialSkill(1)
                  ->getMobSpecialComparion()
                  ->get_ShieldElementType(),
              7);
}

TEST_F(DemoSeedTest, ZonesLevelsDungeonsAndLootResolveWhatTheyName)
{
    // A zone of three quest levels, each with loot and a boss group, leading on to
    // the next zone.
    Ref<game::MParentZone> woods = Row<game::MParentZone>(Manager(), "parent_zone", 1801);
    objrt::RootedVector<Ref<game::MLevelStats>> quests = Values(woods->GetQuests(0));
    // Fixes the number before the loop, which would otherwise pass without checking anything if
    // the zone had no quests.
    ASSERT_EQ(quests.size(), 3u);
    for (const Ref<game::MLevelStats>& quest : quests)
    {
        EXPECT_FALSE(Values(quest->GetLootItems()).empty()) << quest->get_ID();
        EXPECT_FALSE(Values(quest->GetAllMetaObjects()).empty()) << quest->get_ID();
        // The quest's fbgi is matched with the gi of a boss group and not with a row's own id, so
        // Has cannot be used and the whole table is searched. Keeping the old value in the "or"
        // preserves a hit: if the second of three rows matches, the flag goes false, true, true.
        bool boss = false;
        for (const Ref<game::MBossGroup>& group : All<game::MBossGroup>("boss_group"))
            boss = boss || static_cast<int64_t>(group->gi) == quest->fbgi;
        EXPECT_TRUE(boss) << quest->get_ID();
        // Rewards are stored under the id of their level. This looks from quest to reward; the
        // next test looks from reward to level, so a gap on either side is noticed.
        EXPECT_TRUE(Has(quest->get_ID(), "level_rewards")) << quest->get_ID();
    }
    EXPECT_EQ(woods->GetNextZoneId(), 1802u);
    EXPECT_TRUE(Has(woods->get_EliteDungeonID(), "dungeon_stats"));
    // The number rt tells which member holds the id: 1 means mi, an id of items_main_group, and 2
    // means emi, an id of evo_material_list. Other kinds are not looked up here.
    for (const Ref<game::MMasterLoot>& loot : All<game::MMasterLoot>("master_loot_list"))
    {
        if (loot->rt == 1)
        {
            EXPECT_TRUE(Has(loot->mi, "items_main_group")) << loot->get_ID();
        }
        if (loot->rt == 2)
        {
            EXPECT_TRUE(Has(loot->emi, "evo_material_list")) << loot->get_ID();
        }
    }

    int dungeons = 0;
    for (const Ref<game::MDungeonData>& dungeon : All<game::MDungeonData>("dungeon_stats"))
    {
        // A row whose mr is 0 is held to none of the list checks and is not counted.
        if (dungeon->mr == 0)
            continue; // the frail squire 3917, seeded with its stats alone
        // Reaches 33 as 3 quests, 1 boss battle, 15 dungeons of chapter 1, 8 elite twins and 6
        // event locations.
        ++dungeons;
        EXPECT_FALSE(Values(dungeon->GetBattleGroupList()).empty()) << dungeon->get_ID();
        EXPECT_FALSE(Values(dungeon->GetMobList()).empty()) << dungeon->get_ID();
        EXPECT_FALSE(Values(dungeon->GetLootList()).empty()) << dungeon->get_ID();
        EXPECT_FALSE(Values(dungeon->GetTicketLootList()).empty()) << dungeon->get_ID();
    }
    EXPECT_EQ(dungeons, 33) << "three quests, the tutorial's boss battle, chapter 1's fifteen dungeons, the first "
                               "eight with their elite twins, and the six event locations";
    // One member, li, holds ids of different tables, and t tells which: 4 for items_data, 5 for
    // equipment_data. Looking li up without testing t first could find an unrelated row with the
    // same number.
    for (const Ref<game::MItemLoot>& entry : All<game::MItemLoot>("loot_data"))
    {
        if (entry->t == 4)
        {
            EXPECT_TRUE(Has(entry->li, "items_data")) << entry->get_ID();
        }
        if (entry->t == 5)
        {
            EXPECT_TRUE(Has(entry->li, "equipment_data")) << entry->get_ID();
        }
    }
    for (const Ref<game::MItemMainGroup>& group : All<game::MItemMainGroup>("items_main_group"))
        if (group->equipments)
        {
            // The keys of this map are equipment ids written as text, so each is parsed to a
            // number before the look-up. Groups without the map have been skipped, since there is
            // nothing to go through.
            for (auto entry : *group->equipments)
                EXPECT_TRUE(Has(objrt::fmt::ParseInt64(entry.key), "equipment_data")) << group->get_ID();
        }
    // The keys are the material ids here and are already numbers, unlike the text keys of the
    // equipment map. Only row 4 with the elements 5 and 6 is followed.
    for (int32_t element : {5, 6})
        for (auto entry : *Row<game::MEvolutionMaterialRequirement>(Manager(), "evo_material_requirements", 4)
                               ->GetEvolutionMaterialRequirement(element))
            EXPECT_TRUE(Has(entry.key, "evo_material_list")) << element;
}

TEST_F(DemoSeedTest, RecipesPromotionsCombosLevelsAndRewardsResolveWhatTheyName)
{
    for (const Ref<game::MItemRecipe>& recipe : All<game::MItemRecipe>("recipe_list_data"))
    {
        // A recipe can produce an item or a piece of equipment, and ii does not say which, so a
        // hit in either table is enough.
        EXPECT_TRUE(Has(recipe->ii, "items_data") || Has(recipe->ii, "equipment_data")) << recipe->get_ID();
        if (recipe->materialRequest)
        {
            // An ingredient may itself be equipment. GetMaterial is tried first, and if it gives
            // nothing, mi has to be an id of equipment_data.
            for (auto entry : *recipe->materialRequest)
                EXPECT_TRUE(entry.value->GetMaterial() || Has(entry.value->mi, "equipment_data")) << recipe->get_ID();
        }
    }
    // Stricter than the loop above: here each ingredient has to resolve through GetMaterial, and
    // equipment is not accepted in its place.
    for (const Ref<game::MRecipe>& recipe : All<game::MRecipe>("recipe_list"))
        if (recipe->materialRequest)
        {
            for (auto entry : *recipe->materialRequest)
                EXPECT_TRUE(entry.value->GetMaterial()) << recipe->get_ID();
        }
    for (const Ref<game::MUnitPromoMaterial>& row : All<game::MUnitPromoMaterial>("promotion_materials"))
    {
        EXPECT_TRUE(Has(row->get_ClassType(), "class_type_data")) << row->get_ID();
        // The row has five item slots, and 0 marks an unused one. The braces need members of one
        // type, so a slot of another type would not compile in this list.
        for (int32_t item : {row->s2, row->s3, row->s4, row->s5, row->s6})
            if (item != 0)
            {
                EXPECT_TRUE(Has(item, "items_data")) << row->get_ID();
            }
    }
    // Follows six material slots in the same way, again with 0 for an unused one, but the ids
    // belong to evo_material_list.
    for (const Ref<game::MUnitPromoEvoMaterial>& row : All<game::MUnitPromoEvoMaterial>("promotion_evo_materials"))
        for (int32_t material : {row->fe, row->eh, row->wr, row->ar, row->dk, row->lt})
            if (material != 0)
            {
                EXPECT_TRUE(Has(material, "evo_material_list")) << row->get_ID();
            }
    for (const Ref<game::MComboData>& combo : All<game::MComboData>("combo_data"))
        for (uint32_t skill : {combo->bsi, combo->esi})
            if (skill != 0)
            {
                EXPECT_TRUE(Has(skill, "unit_master_skills")) << combo->get_ID();
            }
    // Every combo grants its members the buffs of the table's last record: each is a
    // raise (a buff of 0 would read as a lowered attribute on the avatar buttons).
    {
        const auto combos = All<game::MComboData>("combo_data");
        // Has to be fatal, because back() on an empty vector is undefined. The rows are kept in a
        // named variable so that the reference taken from it stays valid through the loop.
        ASSERT_FALSE(combos.empty());
        const Ref<game::MComboData>& last = combos.back();
        for (int32_t buff : {last->atk, last->def, last->rec, last->dex})
            EXPECT_GT(buff, 0) << "combo record " << last->get_ID();
    }

    // Levels 1 to 30, experience rising, each level's total the sum of the steps.
    objrt::RootedVector<Ref<game::MPlayerExp>> levels = All<game::MPlayerExp>("player_xp_data");
    // Fatal on a wrong count, so that the loop compares exactly the levels 1 to 30.
    ASSERT_EQ(levels.size(), 30u);
    uint32_t total = 0;
    for (size_t i = 0; i < levels.size(); ++i)
    {
        // Index 0 has to be level 1, so this also requires the rows to come in ascending order
        // without a gap.
        EXPECT_EQ(levels[i]->get_CurrentLevel(), i + 1);
        // Each row's own step is added before its total is compared, so the total of a level
        // includes that level. With steps of 0, 100 and 150, for example, the totals have to be 0,
        // 100 and 250. Changing one step in the seed means changing the totals of that level and
        // of all later ones.
        total += levels[i]->get_RequiredExp();
        EXPECT_EQ(levels[i]->get_TotalExp(), total) << i + 1;
        EXPECT_GT(levels[i]->get_Stamina(), 0) << i + 1;
    }
    EXPECT_EQ(All<game::MPlayerLevel>("player_xp").size(), 30u);
    for (const Ref<game::MLevelReward>& reward : All<game::MLevelReward>("level_rewards"))
    {
        EXPECT_TRUE(Has(reward->get_ID(), "level_stats")) << reward->get_ID();
        // A reward has three unit slots; values of 0 or below name no unit and are not looked up.
        for (int32_t unit : {reward->un1, reward->un2, reward->un3})
            if (unit > 0)
            {
                EXPECT_TRUE(Has(unit, "unit_data")) << reward->get_ID();
            }
    }
    objrt::RootedVector<Ref<game::MDailyLoginReward>> days = All<game::MDailyLoginReward>("daily_login_thirty_day");
    EXPECT_EQ(days.size(), 30u);
    for (const Ref<game::MDailyLoginReward>& day : days)
    {
        using Kind = game::DailyLoginRewardType;
        Kind kind = day->get_RewardType();
        // Items and materials are different kinds of reward, but the ids of both are rows of
        // items_data.
        if (kind == Kind::Item || kind == Kind::Material)
        {
            EXPECT_TRUE(Has(day->GetRewardID(), "items_data")) << day->get_ID();
        }
        // Shards are named by the unit they belong to, so both kinds lead to unit_data. Kinds that
        // none of the three tests mention are not looked up.
        if (kind == Kind::Unit || kind == Kind::Shard)
        {
            EXPECT_TRUE(Has(day->GetRewardID(), "unit_data")) << day->get_ID();
        }
        if (kind == Kind::EvolutionMaterial)
        {
            EXPECT_TRUE(Has(day->GetRewardID(), "evo_material_list")) << day->get_ID();
        }
    }
    // The variable's value is a string, so it is compared as the text "5" and not as a number.
    EXPECT_EQ(objrt::ToUtf8(Row<game::MCustomVariable>(Manager(), "game_variables", 1)->get_Value()), "5");
}
TEST_F(DemoSeedTest, VillageVipAchievementsStoryAndConversionsResolveWhatTheyName)
{
    // VIP ranks 0 to 6 under the ids 1 to 7, thresholds rising (rank 6 opens the VIP summon).
    objrt::RootedVector<Ref<game::MVIPData>> ranks = All<game::MVIPData>("vip_info");
    ASSERT_EQ(ranks.size(), 7u);
    // Starts at the second row, because each threshold is compared with the one before it. Index 6
    // has to have id 7, which is rank 6.
    for (size_t i = 1; i < ranks.size(); ++i)
    {
        EXPECT_EQ(ranks[i]->get_ID(), i + 1);
        // The comparison is strict: two ranks with the same threshold would fail.
        EXPECT_GT(ranks[i]->get_RequiredDiamond(), ranks[i - 1]->get_RequiredDiamond()) << i;
    }
    // Every week's featured pools hold seeded units.
    Ref<game::MVIPGachaPoolTable> pools =
        Manager()->GetMetaTable(String::NewUtf8("gacha_vip_pool")).Cast<game::MVIPGachaPoolTable>();
    // Both the weekly and the daily pool of each row are followed, and every unit in them has to
    // be seeded. The exact check after the loop keeps pool 1 from passing as an empty list.
    for (const Ref<game::MVIPGachaFull>& day : All<game::MVIPGachaFull>("gacha_vip_full"))
        for (int32_t pool : {day->get_WeeklyFeatureID(), day->get_DailyFeatureID()})
            for (int32_t unit : Values(pools->GetItemsFromPool(pool)))
                EXPECT_TRUE(Has(unit, "unit_data")) << day->get_ID();
    EXPECT_EQ(Values(pools->GetItemsFromPool(1)), (std::vector<int32_t>{3901, 3902}));

    // Each building of the seed has levels 1 to 5 with rising costs: the three of each
    // table the player data's checks use, and the village's blacksmith (1), apothecary (2)
    // and resource buildings (1 to 4).
    for (auto [table, count] : {std::pair{"buildings", 5}, std::pair{"resource_buildings", 7}})
        EXPECT_EQ(Manager()->GetMetaTable(String::NewUtf8(table))->ToDict()->get_Item(String::NewUtf8("data"))
                      .As<UlviBase::Dict>()
                      ->get_Count(),
                  count)
            << table;
    // Takes two of the buildings used by the player data's checks and the two of the village.
    for (int32_t building : {601, 602, 1, 2})
    {
        // Starts empty for each building and gathers its levels in table order. A missing,
        // repeated or misplaced level therefore makes the comparison below fail.
        std::vector<int32_t> levels;
        for (const Ref<game::MCraftingBuildingData>& row : All<game::MCraftingBuildingData>("buildings_data"))
            if (row->get_building_id() == building)
                levels.push_back(row->get_level());
        EXPECT_EQ(levels, (std::vector<int32_t>{1, 2, 3, 4, 5})) << building;
        EXPECT_TRUE(Has(building, "buildings"));
    }
    for (const Ref<game::MResourceBuildingsData>& row : All<game::MResourceBuildingsData>("resource_buildings_data"))
    {
        EXPECT_TRUE(Has(row->get_building_id(), "resource_buildings")) << row->get_ID();
        // A level without a material has 0 here, which is not an id and must not be looked up.
        if (row->get_material_id() != 0)
        {
            EXPECT_TRUE(Has(row->get_material_id(), "items_data")) << row->get_ID();
        }
    }

    // Achievement rewards name seeded units, items and materials.
    int maps = 0;
    for (const Ref<game::MAchievementData>& achievement : All<game::MAchievementData>("achievement"))
    {
        // Pairs each reward map with the table its ids belong to, so that one loop can handle all
        // three. A map may be null, which means that the achievement gives nothing of that kind.
        const std::pair<Ref<game::ItemRequests>, const char*> rewards[] = {
            {achievement->unit, "unit_data"}, {achievement->item, "items_data"}, {achievement->mat, "evo_material_list"}};
        for (const auto& [map, table] : rewards)
            if (map)
                for (auto entry : *map)
                {
                    // Counts entries and not maps, whatever the name suggests: a unit map with two
                    // entries adds 2.
                    ++maps;
                    EXPECT_TRUE(Has(entry.value->get_ID(), table)) << achievement->get_ID();
                }
        // Shards are again named by a unit's id, held directly in the achievement and not in a
        // map, so they do not add to the count.
        if (achievement->get_ShardsID() != 0)
        {
            EXPECT_TRUE(Has(achievement->get_ShardsID(), "unit_data")) << achievement->get_ID();
        }
    }
    // Keeps the loops above from passing without work: if the maps failed to load, nothing would
    // be looked up and only this count would show it.
    EXPECT_EQ(maps, 7);

    // One story stage of five lines and a line of few keys, on a seeded level.
    std::vector<std::string> keys;
    for (const Ref<game::MStoryTellingData>& line : All<game::MStoryTellingData>("npc_dialog"))
    {
        EXPECT_TRUE(Has(line->get_DialogLocationId(), "level_stats")) << line->get_ID();
        keys.push_back(objrt::ToUtf8(line->GetMTFKey()));
    }
    // Fixes the key of the first row, so it depends on the table's order as well as on how the key
    // is put together.
    EXPECT_EQ(keys.front(), "STORYDIALOGUE_STAGE_1601_0001");
    // Five lines of the stage and the one separate line make 6.
    EXPECT_EQ(keys.size(), 6u);
    for (const Ref<game::MLoadingScreenData>& screen : All<game::MLoadingScreenData>("loading_screen_data"))
        if (screen->get_UnitId() != 0)
        {
            EXPECT_TRUE(Has(screen->get_UnitId(), "unit_data")) << screen->get_ID();
        }

    // A conversion of the day for each player level and a price for each draw.
    for (int64_t level = 1; level <= 30; ++level)
    {
        Ref<game::MGoldConvLevelData> row = Row<game::MGoldConvLevelData>(Manager(), "gold_conversion_level", level);
        // Fatal, because the next line follows the row. The level in the message tells which of
        // the thirty is missing.
        ASSERT_TRUE(row) << level;
        // getGoldAmountWithTries gives 0 when the map has no entry "1", so a positive result shows
        // that the first conversion is present as well as worth something.
        EXPECT_GT(row->getGoldAmountWithTries(1), 0) << level;
    }
    // This line and the next two fix single prices: row 3 of the draws costs 30 gems, row 2 of the
    // elite refresh 40 and row 2 of the arena refresh 20. Changing one of these prices in the seed
    // means changing it here.
    EXPECT_EQ(Row<game::MGoldConvDrawData>(Manager(), "gold_conversion_draw", 3)->get_GemNeeded(), 30);
    EXPECT_EQ(Row<game::MRefreshCostData>(Manager(), "elite_refresh_cost", 2)->get_GemNeeded(), 40);
    EXPECT_EQ(Row<game::MRefreshCostData>(Manager(), "arena_refresh_cost", 2)->get_GemNeeded(), 20);
    // A conversion row without its "gd" map loads without an exception and only logs this text, so
    // the log is what shows it. No such message means that no loaded row lacked the map.
    EXPECT_EQ(Logged("gdDict is null"), 0);
}

// Every playable unit of the development server's master data and of the test
// fixtures has its master unit record, which a unit reaches through getMetaUnit: the
// same id, element, rarity tier and level cap as its playable-unit record.
class UnitMasterContentTest : public RecordFixture
{
};

// Compares the two records of each unit for both data folders. A unit added to unit_data in either
// folder needs a row in unit_stats with the same id and matching values.
TEST_F(UnitMasterContentTest, EveryPlayableUnitHasAMatchingMasterUnitRecord)
{
    for (const char* folder : {VANTA_DEVSERVER_SEEDS "/masterdata", VANTA_MASTERDATA_FIXTURES})
    {
        // Adds the folder to each failure message in this pass, since a unit id alone does not
        // tell which of the two sets is wrong.
        SCOPED_TRACE(folder);
        Install({"unit_stats", "unit_data", "unit_xp_data"}, folder);
        auto units = Manager()->GetMetaTable<UlviBase::MetaTable<game::MPlayerUnitData>>("unit_data")->data;
        ASSERT_TRUE(units);
        int32_t checked = 0;
        for (auto entry : *units)
        {
            // Builds a unit from the id alone and asks it for both records. This tests the
            // look-ups the game object itself uses, not just the contents of the tables.
            Ref<game::Unit> unit = objrt::New<game::Unit>(entry.value->get_ID());
            Ref<game::MPlayerUnitData> playable = unit->getMetaUnitData();
            Ref<game::MUnit> master = unit->getMetaUnit();
            // Fatal if either record is missing, because all the comparisons below follow both
            // references.
            ASSERT_TRUE(playable && master) << entry.value->get_ID();
            EXPECT_EQ(master->get_ID(), playable->get_ID());
            EXPECT_EQ(master->get_UnitElement(), playable->get_Element()) << playable->get_ID();
            EXPECT_EQ(master->get_RarityTier(), playable->get_BaseRarity()) << playable->get_ID();
            EXPECT_EQ(master->get_MaxLevel(), playable->get_MaxLevel()) << playable->get_ID();
            // Two caps of 0 would agree with each other and pass the line above, so the value
            // itself is checked too.
            EXPECT_GT(master->get_MaxLevel(), 0) << playable->get_ID();
            ++checked;
        }
        // A lower bound fits both folders, which need not hold the same number of units, and still
        // fails if a table loads empty or nearly so. The counter starts again at 0 for each
        // folder.
        EXPECT_GE(checked, 3);
    }
}
#endif
}
