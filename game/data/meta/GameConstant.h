/*
 * Supplies the literals that other code uses as lookup keys, ids and limits, next to a few arrays
 * and text values that come from run time. The literals need no start-up step; the arrays sit in
 * Statics and are reached through S(), and the getters at the end return managed strings. Text
 * constants are plain C strings, so code that calls the managed string API wraps them first, as
 * GameMetaManager does with String::NewUtf8. Related constants are often interleaved with
 * unrelated ones, so a run of ids has to be read across alternate lines.
 */
#pragma once
// The game's named constants: table names, asset keys, keys of player preferences
// and caches, ids of tunable "game_variables" rows, fixed ids, limits and time
// spans. The values are part of stored formats and are kept exactly as they are,
// misspelt names included. The two server keys and the store page come from the
// deployment settings.
#include "objrt/array.h"
#include "objrt/prelude.h"
#include "objrt/register.h"

#include <cstdint>

namespace game
{
// The constants and accessors are static, so the class serves as a named scope and needs no
// instance. The registration test also looks whole-number constants up by name through
// objrt::ClassOf and compares the literal stored there. A renamed constant therefore changes what
// reflection finds, and the name strings used for such lookups do not follow by themselves.
class GameConstant : public System::Object
{
    OBJRT_CLASS(GameConstant, System::Object)

public:
    // Table names.
    static constexpr const char* TABLE_PLAYER = "player";
    // GameMetaManager uses the same text four ways: as registry key, as file name in the data
    // folder, as resource name under DefaultState/ and as key in a pushed dictionary. Its
    // constructor spells the names out again as literals, so a value changed here has to change
    // there too, or a lookup with this constant finds no table.
    static constexpr const char* TABLE_VIP_DATA = "vip_info";
    // TABLE_SKILL_DATA further down holds the same text. Both names lead to the one table of
    // MUnitSkillData records, and the test checks that they stay equal.
    static constexpr const char* TABLE_UNIT_SKILL_DATA = "unit_skill_data";
    static constexpr const char* TABLE_ACHIEVEMENTS = "achievement";
    static constexpr const char* TABLE_SKILLS_SUB_GROUP = "skill_sub_group";
    static constexpr const char* TABLE_COMBO_DATA = "combo_data";
    static constexpr const char* TABLE_UNIT_MASTER_SKILLS = "unit_master_skills";
    // The GameMetaManager constructor registers no table under this name, so a lookup there has no
    // entry to return. The same goes for player, unit_growth, battle_configs, battle_hidden_bonus,
    // shop_peddler_items, attack_type, element_mods, fusion_stats, gacha_premium_full,
    // gacha_premium_initial and iap_age_limit.
    static constexpr const char* TABLE_COMBO_MASTER_LIST = "combo_master_list";
    static constexpr const char* TABLE_UNITS = "unit_stats";
    static constexpr const char* TABLE_COMBO_MIX_DAMAGE = "combo_mix_damage";
    static constexpr const char* TABLE_UNIT_GROWTH = "unit_growth";
    static constexpr const char* TABLE_COMBO_PURE_DAMAGE = "combo_pure_damage";
    static constexpr const char* TABLE_BATTLE_CONFIG = "battle_configs";
    static constexpr const char* TABLE_LOADING_SCREEN_DATA = "loading_screen_data";
    static constexpr const char* TABLE_BATTLE_PLACEMENT_BONUS = "battle_placement_bonus";
    static constexpr const char* TABLE_CUSTOM_GAME_VARIABLES = "game_variables";
    static constexpr const char* TABLE_BATTLE_HIDDEN_BONUS = "battle_hidden_bonus";
    static constexpr const char* TABLE_NPC_DIALOG = "npc_dialog";
    static constexpr const char* TABLE_BOSS_GROUP = "boss_group";
    static constexpr const char* TABLE_SHOP_PEDDLER_ITEMS = "shop_peddler_items";
    static constexpr const char* TABLE_ATTACK_TYPE = "attack_type";
    static constexpr const char* TABLE_SKILL_DATA = "unit_skill_data";
    static constexpr const char* TABLE_CLASS_TYPE = "class_type";
    // The constant says MOB where the text says monster, while TABLE_MOB_GROUP keeps mob in both.
    // The text cannot be worked out from the constant's name.
    static constexpr const char* TABLE_MOB_DATA = "monster_data";
    static constexpr const char* TABLE_ELEMENTS_MODS = "element_mods";
    static constexpr const char* TABLE_MOB_AI = "monster_ai";
    static constexpr const char* TABLE_LEVEL_REWARD = "level_rewards";
    static constexpr const char* TABLE_AI_GROUP = "monster_ai_group";
    static constexpr const char* TABLE_FUSION_STATS = "fusion_stats";
    static constexpr const char* TABLE_UNIT_DATA = "unit_data";
    static constexpr const char* TABLE_LEVEL_STATS = "level_stats";
    // Several pairs differ by the _data ending alone and still hold different records: class_type
    // is registered with MClassType, class_type_data with MUnitClass. The same holds for unit_xp
    // and unit_xp_data, so dropping the ending selects another existing table instead of failing.
    static constexpr const char* TABLE_UNIT_CLASS = "class_type_data";
    static constexpr const char* TABLE_MOB_GROUP = "mob_group";
    static constexpr const char* TABLE_UNIT_EVO = "evolution_data";
    static constexpr const char* TABLE_PARENT_ZONE = "parent_zone";
    static constexpr const char* TABLE_UNIT_PROMO_GROWTH = "promotion_growth";
    static constexpr const char* TABLE_BUILDINGS_DATA = "buildings_data";
    static constexpr const char* TABLE_UNIT_PROMO_MATERIAL = "promotion_materials";
    static constexpr const char* TABLE_BUILDINGS = "buildings";
    static constexpr const char* TABLE_UNIT_PROMO_EVO_MATERIAL = "promotion_evo_materials";
    static constexpr const char* TABLE_RESOURCE_BUILDINGS_DATA = "resource_buildings_data";
    static constexpr const char* TABLE_DUNGEON_DATA = "dungeon_stats";
    static constexpr const char* TABLE_RESOURCE_BUILDINGS = "resource_buildings";
    static constexpr const char* TABLE_DUNGEON_BATTLE_GROUP = "dungeon_battle_group";
    static constexpr const char* TABLE_EVO_MATERIAL_LIST = "evo_material_list";
    static constexpr const char* TABLE_DUNGEON_MOB_GROUP = "mob_group_data";
    static constexpr const char* TABLE_ITEM_MAIN_GROUP = "items_main_group";
    static constexpr const char* TABLE_ITEM_MATERIAL = "items_data";
    static constexpr const char* TABLE_MASTER_LOOT_LIST = "master_loot_list";
    static constexpr const char* TABLE_ITEM_EQUIPMENT = "equipment_data";
    static constexpr const char* TABLE_RECIPE_LIST = "recipe_list";
    static constexpr const char* TABLE_ITEM_RECIPE = "recipe_list_data";
    // The extra letter is in the constant's name only; the text is spelt comparison, as in the
    // registry.
    static constexpr const char* TABLE_MOB_SPECIAL_COMPARISION = "mob_special_comparison";
    static constexpr const char* TABLE_ITEM_LOOT = "loot_data";
    static constexpr const char* TABLE_EVOLUTION_MATERIAL_REQ = "evo_material_requirements";
    static constexpr const char* TABLE_EXP_PLAYER = "player_xp_data";
    static constexpr const char* TABLE_EVOLUTION_MATERIAL_MAPPING = "evo_material_element_mapping";
    static constexpr const char* TABLE_EXP_UNIT = "unit_xp_data";
    static constexpr const char* TABLE_PLAYER_XP = "player_xp";
    static constexpr const char* TABLE_GOLD_CONVERSION_DRAW = "gold_conversion_draw";
    static constexpr const char* TABLE_UNIT_XP = "unit_xp";
    static constexpr const char* TABLE_GOLD_CONVERSION_LEVEL = "gold_conversion_level";
    static constexpr const char* TABLE_DAILY_BONUS = "daily_login_thirty_day";
    static constexpr const char* TABLE_ELITE_REFRESH_COST = "elite_refresh_cost";
    static constexpr const char* TABLE_GLOBAL = "dlc_global_assets";
    static constexpr const char* TABLE_ARENA_REFRESH_COST = "arena_refresh_cost";
    static constexpr const char* TABLE_GACHA_PREMIUM_FULL = "gacha_premium_full";
    static constexpr const char* TABLE_VIP_GACHA_POOL = "gacha_vip_pool";
    static constexpr const char* TABLE_GACHA_PREMIUM_INITIAL = "gacha_premium_initial";
    static constexpr const char* TABLE_VIP_GACHA_FULL = "gacha_vip_full";
    static constexpr const char* TABLE_SPECIAL_UNITS = "special_unit_xp";
    static constexpr const char* TABLE_IAP_AGE_LIMIT = "iap_age_limit";
    // Asset and resource keys.
    static constexpr const char* KEY_UNIT_ASSET = "ad";
    // The sound keys ss, sps, sd and sa lie a letter or two apart. A mistyped literal would still
    // compile and could hit a neighbouring entry, which the named constant prevents.
    static constexpr const char* KEY_SPECIAL_ATTACK_SOUND = "ss";
    static constexpr const char* KEY_UNIT_ASSET_ICON = "td";
    static constexpr const char* KEY_PRE_SPECIAL_ATTACK_SOUND = "sps";
    static constexpr const char* KEY_UNIT_ASSET_PORTRAIT = "od";
    static constexpr const char* KEY_SOUND_DEATH = "sd";
    static constexpr const char* KEY_DUNGEON_TERRAIN = "bt";
    static constexpr const char* KEY_UNIT_ATTACK_FX = "uaf";
    static constexpr const char* KEY_DUNGEON_MAP = "db";
    static constexpr const char* KEY_ASSET_INNER_KEY = "k";
    // nb and bb form one pair, while nbb and bbb further down form another under the BATTLE_BG_M
    // names. One letter separates the pairs, so they are easy to mix up.
    static constexpr const char* KEY_DUNGEON_BGM_NORMAL = "nb";
    static constexpr const char* KEY_GLOBAL = "g";
    static constexpr const char* KEY_DUNGEON_BGM_BOSS = "bb";
    static constexpr const char* KEY_BACKGROUND_TERRAIN_NORMAL = "btn";
    static constexpr const char* KEY_BATTLE_ENERGY = "battle_energy";
    // btn and btb both begin with bt, the whole text of KEY_DUNGEON_TERRAIN. These keys have to be
    // compared in full, since a prefix match on bt would accept all three.
    static constexpr const char* KEY_BACKGROUND_TERRAIN_BOSS = "btb";
    static constexpr const char* KEY_ENERGY = "energy";
    static constexpr const char* KEY_BACKGROUND_EFFECT = "be";
    // resource1, resource2 and resource3 stand for gold, shard and Morva pass in that order. The
    // digit alone tells them apart, so exchanging two values would make one resource read as
    // another.
    static constexpr const char* KEY_RESOURCE_GOLD = "resource1";
    // The name of a player who has not chosen one.
    static constexpr const char* DEFAULT_NAME = "morva-Ziride";
    static constexpr const char* KEY_NORMAL_BATTLE_BG_M = "nbb";
    static constexpr const char* KEY_RESOURCE_SHARD = "resource2";
    static constexpr const char* KEY_BOSS_BATTLE_BG_M = "bbb";
    static constexpr const char* KEY_RESOURCE_MORVA_PASS = "resource3";
    static constexpr const char* KEY_ZONE_BG_M = "bgm";
    static constexpr const char* KEY_RESOURCE_ELITE_DUNGEON_REFRESH = "dungeon_refresh";
    static constexpr const char* KEY_ZONE_PREFEB = "dp";
    static constexpr const char* KEY_UNIT_PREFAB = "du";
    static constexpr const char* KEY_VORTEX_EVENT_TYPE = "event-type";
    static constexpr const char* KEY_SOUND_ATTACK = "sa";
    // The closing slash is part of the value and there is no opening one, so a name is appended
    // directly: "Textures/Banner/" plus "a" gives Textures/Banner/a.
    static constexpr const char* BANNER_DIRECTORY = "Textures/Banner/";
    static constexpr const char* FB_ID = "FB_ID";
    // Limits, ids and time spans.
    static constexpr uint32_t MAX_FRIENDS_AS_ALLIES = 20;
    static constexpr int32_t ITEM_MORVA_PASS_ID = 70001;
    static constexpr uint32_t MAX_STRANGERS_AS_ALLIES = 3;
    static constexpr int32_t CRAFTING_BUILDING_BLACKSMITH_ID = 1;
    static constexpr int32_t UNITS_INVENTORY_DEFAULT_LIMIT = 9999;
    static constexpr int32_t CRAFTING_BUILDING_APOTHECARY_ID = 2;
    static constexpr int32_t UNITS_INVENTORY_MAX_LIMIT = 300;
    // Both star bounds are floats that binary can hold exactly, so the test compares this one
    // without a tolerance. This bound lies above the 2-star one, so a chain of checks has to try
    // it first: 80 passes both, and asking for 50 first would settle on two stars.
    static constexpr float HP_REQUIRED_FOR_3_STAR = 75.0f;
    static constexpr int32_t UNIT_LIMIT_PER_PURCHASE = 5;
    static constexpr float HP_REQUIRED_FOR_2_STAR = 50.0f;
    // The unit and friend pairs are 5 and 1, while the item pair is 5 and 50. The three pairs are
    // therefore not interchangeable, although their first numbers agree.
    static constexpr int32_t UNIT_LIMIT_AMOUNT_PER_PURCHASE = 1;
    // 365 days of 86400 seconds; leap days are not counted. The spans from year to minute are
    // int64_t, so products with a count are formed in 64 bits: 100 years make 3153600000, which is
    // beyond int32_t.
    static constexpr int64_t YEAR_IN_SECONDS = 31536000;
    static constexpr int32_t FRIEND_MAX_LIMIT = 100;
    // One twelfth of the year above: 31536000 / 12 = 2628000, which is 30 days and 10 hours.
    // Twelve months therefore add up to exactly one year, but a month is no whole number of days,
    // so repeated month steps shift the time of day.
    static constexpr int64_t MONTH_IN_SECONDS = 2628000;
    static constexpr int32_t FRIEND_LIMIT_INCREASE_PER_PURCHASE = 5;
    // Seven days: 7 * 86400 = 604800.
    static constexpr int64_t WEEK_IN_SECONDS = 604800;
    static constexpr int32_t FRIEND_LIMIT_AMOUNT_PER_PURCHASE = 1;
    static constexpr int64_t DAY_IN_SECONDS = 86400;
    static constexpr int32_t ITEM_INVENTORY_DEFAULT_LIMIT = 100;
    static constexpr int64_t HOUR_IN_SECONDS = 3600;
    static constexpr int32_t ITEM_INVENTORY_MAX_LIMIT = 300;
    static constexpr int64_t MINUTE_IN_SECONDS = 60;
    static constexpr int32_t ITEM_LIMIT_PER_PURCHASE = 5;
    // The cap fits int32_t as well as uint32_t. Two amounts at the cap add up to 1999999998 and
    // still fit both, but three give 2999999997, which fits uint32_t and overflows int32_t.
    static constexpr uint32_t PLAYER_RESOURCE_MAX_VALUE = 999999999;
    static constexpr int32_t ITEM_LIMIT_AMOUNT_PER_PURCHASE = 50;
    static constexpr uint32_t OLDHARTH_LAST_NODE_ID = 10015;
    // Keys of player preferences and cached answers, folder names and
    // resource-description keys.
    static constexpr const char* KEY_DEFAULT_FORMATION = "def_formation";
    // This folder name and the one for sounds open and close with a slash, unlike
    // BANNER_DIRECTORY. The path before it has to come without a closing slash: "base" plus
    // "/Units/" plus "a" gives base/Units/a.
    static constexpr const char* UNIT_DIRECTORY_NAME = "/Units/";
    // A value stored under one of these keys is found again by exactly the same text. After a
    // change of the text, a read asks for the new key and no longer reaches what was stored under
    // the old one.
    static constexpr const char* KEY_CURRENT_FORMATION = "current_formation";
    static constexpr const char* SOUND_DIRECTORY_NAME = "/Sounds/";
    static constexpr const char* KEY_CURRENT_UNITS = "current_formation_units";
    static constexpr const char* RESOURCE_URL_SUB_PATH = "url-path";
    static constexpr const char* KEY_CURRENT_LEADER = "leader_id";
    static constexpr const char* RESOURCE_SAVE_PATH = "save-path";
    static constexpr const char* KEY_ARENA_FORMATION = "formation_arena";
    static constexpr const char* RESOURCE_FILE_NAME = "res-name";
    static constexpr const char* KEY_LEAGUE_DETAIL_LIST = "need_league_detail_list";
    static constexpr const char* RESOURCE_VERSION = "res-version";
    static constexpr const char* KEY_PVP_MAIN_DATA = "pvp_main";
    static constexpr const char* RESOURCE_REFERENCE = "res-ref";
    static constexpr const char* KEY_PVP_BATTLE_DATA = "pvp_data";
    static constexpr const char* APP_URL = "-----------";
    static constexpr const char* KEY_PVP_STAT = "pvp_stat";
    static constexpr const char* KEY_DEV_SERVER = "DEV";
    static constexpr const char* KEY_ARENA_FRIEND_LIST = "pvp_friend_list";
    static constexpr const char* KEY_QA_SERVER = "QA";
    static constexpr const char* KEY_ARENA_OVERALL_LIST = "pvp_overall_list";
    static constexpr const char* KEY_EVENT_BATTLE_TEMP_DATA = "event-temp-data";
    static constexpr const char* KEY_ARENA_RANKING_REWARD_LIST = "pvp_ranking_list";
    // Holds the same text as KEY_VORTEX_EVENT_TYPE. Within one store both names address a single
    // entry, so a write through one replaces what was written through the other.
    static constexpr const char* KEY_EVENT_TYPE = "event-type";
    static constexpr const char* KEY_ARENA_END_BATTLE_RESPONSE = "pvp_end_response";
    static constexpr const char* KEY_EVENT_MISSION_ID = "mission_id";
    static constexpr const char* KEY_PVP_SHOP = "pvp_shop";
    // Hyphens and underscores are mixed among these keys, as in quest-temp-data here and
    // gacha_list below. The separator is part of the key and has to be kept as written.
    static constexpr const char* KEY_QUEST_BATTLE_TEMP_DATA = "quest-temp-data";
    static constexpr const char* KEY_GACHA_LIST = "gacha_list";
    static constexpr const char* KEY_BATTLE_UNITS_DATA = "unit-data";
    static constexpr const char* KEY_DO_GACHA = "do_gacha";
    static constexpr const char* KEY_QUEST_ID = "quest-id";
    static constexpr const char* KEY_EVENT_MAIN_DATA = "event_main";
    static constexpr const char* KEY_NEXT_ZONE = "next-zone";
    static constexpr const char* KEY_SHOP_BUNDLE_DATA = "shop_bundle";
    // The text is zone-id, without the "next" of the constant's name, while KEY_CURRENT_ZONE_ID is
    // curr-zone, without the "id".
    static constexpr const char* KEY_NEXT_ZONE_ID = "zone-id";
    static constexpr const char* KEY_SHOP_GEMS_DATA = "shop_gems";
    static constexpr const char* KEY_CURRENT_ZONE_ID = "curr-zone";
    static constexpr const char* KEY_MEVENT_DATA = "mevent_data";
    static constexpr const char* KEY_IN_APP_DATA = "in-App";
    static constexpr const char* KEY_MEVENT_DIFFICULTY = "mevent_difficulty";
    static constexpr const char* KEY_TOTAL_GEMS_PURCHASED = "total-gems";
    static constexpr const char* KEY_TUTORIAL_REG_GACHA_CLAIM = "tutorial_reg_gacha_claim";
    // The misspelling is confined to the constant's name. Renaming it would touch the code that
    // uses it, but changing the text would lose contact with stored data.
    static constexpr const char* KEY_PURHCASED_GEMS = "purchased-gems";
    static constexpr const char* KEY_TUTORIAL_PREMIUM_GACHA_CLAIM = "tutorial_premium_gacha_claim";
    static constexpr const char* KEY_BONUS_GEMS = "bonus-gems";
    static constexpr const char* KEY_SELECTED_ALLY = "SelectedAlly";
    static constexpr const char* KEY_LANGUAGE = "language";
    static constexpr const char* KEY_EVENT_ENERGY = "event_energy_cost";
    static constexpr const char* KEY_LANGUAGE_ENABLE = "language_enable";
    static constexpr const char* KEY_DAILY_LOGIN_DAY = "daily_login_day";
    static constexpr const char* KEY_VOLUME_FX = "volume_fx";
    static constexpr const char* KEY_DAILY_LOGIN_CAN = "daily_login_can";
    static constexpr const char* KEY_VOLUME_BG = "volume_bg";
    static constexpr const char* KEY_PLAYER_INFO_RESPONSE = "player-info-res";
    static constexpr const char* KEY_BATTLE_SPEED = "battle_speed";
    static constexpr const char* KEY_LEVEL_STARS_GAINED = "stars";
    static constexpr const char* KEY_GRAPHIC_SETTING = "graphic_setting";
    static constexpr const char* KEY_LEVEL_DIAMONDS_GAINED = "diamonds";
    static constexpr const char* KEY_ENVIRONMENT_SETTING = "environment_setting";
    static constexpr const char* KEY_CURRENT_SELECTED_LEVEL = "curr-level";
    static constexpr const char* KEY_PUSHNOTIF_SETTING = "pushnotif_setting";
    static constexpr const char* KEY_ZONE_LEVEL_COMPLETED = "zone-level";
    // The closing underscore belongs to the value, and the test compares it along with the rest.
    static constexpr const char* KEY_TUTORIAL_TRIGGER = "tutorial_trigger_point_";
    static constexpr const char* KEY_ZONE_STAR_GAINED = "zone-star";
    static constexpr const char* KEY_SUMMON_TRIGGER_UNITID = "tutorial_summon_trigger_unitid";
    // The star number is the last character, with no separator before it: star 2 uses
    // reward-claimed2. A key put together with a hyphen before the digit would not match.
    static constexpr const char* KEY_REWARD_CLAIMED_FOR_STAR_1 = "reward-claimed1";
    static constexpr const char* KEY_EVOLVE_TRIGGER_UNITID = "tutorial_evolve_trigger_unitid";
    static constexpr const char* KEY_REWARD_CLAIMED_FOR_STAR_2 = "reward-claimed2";
    static constexpr const char* SQLITE_DB_FILE_NAME = "localized.sq";
    static constexpr const char* KEY_REWARD_CLAIMED_FOR_STAR_3 = "reward-claimed3";
    // Ids of "game_variables" rows, unlock and summon levels, download counts.
    static constexpr uint32_t TUTORIAL_PROMOTION_UNIT_ID = 5001181;
    // In this section ids are uint32_t, while levels, counts and times used directly are int32_t.
    // So 25 is the row that holds the setting, not an amount of 25 shards. The six rows follow one
    // another, which makes the id for n stars 24 + n: four stars give 28.
    static constexpr uint32_t EVOLVE_1STAR_SHARD = 25;
    // The promotion, enhance and equip steps share unit 5001181, which the test also finds as the
    // first entry of INIT_CHRACTER_UNIT_ID_LIST. Changing one of these values alone would point
    // the steps at different units.
    static constexpr uint32_t TUTORIAL_ENHANCE_UNIT_ID = 5001181;
    static constexpr uint32_t EVOLVE_2STAR_SHARD = 26;
    static constexpr uint32_t TUTORIAL_EQUIP_UNIT_ID = 5001181;
    static constexpr uint32_t EVOLVE_3STAR_SHARD = 27;
    static constexpr uint32_t TUTORIAL_REGULAR_GACHA_UNIT_ID = 3001281;
    static constexpr uint32_t EVOLVE_4STAR_SHARD = 28;
    static constexpr uint32_t TUTORIAL_PREMIUM_GACHA_UNIT_ID = 3001271;
    static constexpr uint32_t EVOLVE_5STAR_SHARD = 29;
    static constexpr uint32_t TOTORIAL_START_BOSS_TERRAIN_ID = 11111;
    static constexpr uint32_t EVOLVE_6STAR_SHARD = 30;
    static constexpr int32_t SELECTED_FRIEND_REWARD_POINTS = 20;
    // Row 10 is also ELEMENT_DAMAGE, and rows 11 and 12 below are also MP_GAIN_PER_ATTACK and
    // MP_GAIN_PER_KILL. COMBO_MODIFIER is a different id, 18, so the two modifier names cannot
    // stand in for each other.
    static constexpr uint32_t CUSTOM_VARIABLE_COMBO_MODIFIER = 10;
    // Level rewards are numbered 1000 plus the star count and area rewards 2000 plus the star
    // count, so two stars give 1002 for a level and 2002 for an area.
    static constexpr uint32_t SINGLE_LEVEL_1_STAR_REWARD_ID = 1001;
    static constexpr uint32_t CUSTOM_VARIABLE_COMBO_ELEMENT_BONUS = 11;
    static constexpr uint32_t SINGLE_LEVEL_2_STAR_REWARD_ID = 1002;
    static constexpr uint32_t CUSTOM_VARIABLE_COMBO_COOLDOWN = 12;
    static constexpr uint32_t SINGLE_LEVEL_3_STAR_REWARD_ID = 1003;
    static constexpr uint32_t CUSTOM_VARIABLE_DROP_RATE_BOSS = 31;
    static constexpr uint32_t AREA_STAR_1_REWARD_ID = 2001;
    static constexpr uint32_t CUSTOM_VARIABLE_DROP_RATE_LAST_MOB = 32;
    static constexpr uint32_t AREA_STAR_2_REWARD_ID = 2002;
    static constexpr uint32_t CUSTOM_VARIABLE_DROP_RATE_MOB = 33;
    static constexpr uint32_t AREA_STAR_3_REWARD_ID = 2003;
    static constexpr uint32_t FRONT_ALLY_ATK_BUFF = 34;
    // The same number as WEEK_IN_SECONDS, held as int32_t instead of int64_t. It is used as it
    // stands and is no row id, although its neighbours are; FRIEND_COOLDOWN_TIME likewise equals
    // HOUR_IN_SECONDS.
    static constexpr int32_t FB_FRIEND_RE_INVITE_TIME = 604800;
    static constexpr uint32_t MID_ALLY_DEF_BUFF = 35;
    static constexpr int32_t FRIEND_COOLDOWN_TIME = 3600;
    static constexpr uint32_t BACK_ALLY_DEF_BUFF = 36;
    static constexpr uint32_t LOADING_SCREEN_TIP_COUNT_ID = 1;
    static constexpr uint32_t BACK_ALLY_REC_BUFF = 37;
    static constexpr uint32_t MORVA_PASS_GOLD_MIN_PERCENTAGE = 2;
    static constexpr uint32_t MAX_STAMINA_LIMIT = 38;
    static constexpr uint32_t MORVA_PASS_GOLD_MAX_PERCENTAGE = 3;
    static constexpr uint32_t CUSTOM_VARIABLE_UNLOCK_VORTEX_EVOLVE = 46;
    // Row ids again: 4 and 5 name the rows for winning and losing and are not the points
    // themselves.
    static constexpr uint32_t ARENA_WIN_POINTS = 4;
    static constexpr uint32_t CUSTOM_VARIABLE_UNLOCK_VORTEX_EXP = 47;
    static constexpr uint32_t ARENA_LOSE_POINTS = 5;
    static constexpr uint32_t CUSTOM_VARIABLE_UNLOCK_VORTEX_GOLD = 48;
    static constexpr uint32_t ARENA_REWARD_TIME = 6;
    static constexpr uint32_t CUSTOM_VARIABLE_UNLOCK_SKILL = 49;
    static constexpr uint32_t ARENA_END_TIME = 7;
    static constexpr uint32_t CUSTOM_VARIABLE_UNLOCK_ARENA = 50;
    static constexpr uint32_t ARENA_START_TIME_DIFFERENT = 8;
    static constexpr uint32_t CUSTOM_VARIABLE_UNLOCK_GOLD_CONVERTER = 51;
    static constexpr uint32_t ARENA_DURATION_DAY = 9;
    static constexpr uint32_t CUSTOM_VARIABLE_UNLOCK_MERCHANT = 52;
    static constexpr uint32_t ELEMENT_DAMAGE = 10;
    static constexpr uint32_t CUSTOM_VARIABLE_MAX_EVOLVE_RARITY = 53;
    static constexpr uint32_t MP_GAIN_PER_ATTACK = 11;
    static constexpr uint32_t CUSTOM_VARIABLE_NORMAL_COIN_ROUNDUP = 57;
    static constexpr uint32_t MP_GAIN_PER_KILL = 12;
    static constexpr uint32_t CUSTOM_VARIABLE_CRYPT_COIN_ROUNDUP = 58;
    static constexpr uint32_t MP_GAIN_PER_HIT = 13;
    static constexpr uint32_t CUSTOM_VARIABLE_ELITE_REFRESH_TIME = 62;
    static constexpr uint32_t MP_GAIN_PER_WAVE = 14;
    static constexpr uint32_t TUTORIAL_OLDHARTH_NODE_1 = 10000101;
    static constexpr uint32_t HP_GAIN_PER_WAVE = 15;
    static constexpr uint32_t TUTORIAL_OLDHARTH_NODE_2 = 10000102;
    static constexpr uint32_t MP_HP_GAIN_PER_10_REC = 16;
    static constexpr uint32_t TUTORIAL_OLDHARTH_NODE_3 = 10000103;
    static constexpr uint32_t COMBO_COOLDOWN_PER_10_REC = 17;
    static constexpr uint32_t FIRST_ELITE_DUNGEON_ID = 83000101;
    static constexpr uint32_t COMBO_MODIFIER = 18;
    // The unlock levels are plain levels, not rows to look up. They rise from 2 and 3 for the
    // summons to 10 for the arena, 12 for the vortex and 15 for its special event, which thus
    // stays behind the vortex itself.
    static constexpr int32_t HONOR_SUMMON_UNLOCK_LEVEL = 2;
    static constexpr uint32_t COMBO_ELEMENT_BONUS = 19;
    static constexpr int32_t PREMIUM_SUMMON_UNLOCK_LEVEL = 3;
    static constexpr uint32_t COMBO_COOLDOWN = 20;
    static constexpr int32_t ARENA_UNLOCK_LEVEL = 10;
    // The four potion rows run from 21 to 24, so potion n is row 20 + n, and the EVOLVE rows start
    // directly after them at 25.
    static constexpr uint32_t EXP_POTION_1 = 21;
    static constexpr int32_t VORTEX_UNLOCK_LEVEL = 12;
    static constexpr uint32_t EXP_POTION_2 = 22;
    static constexpr int32_t VORTEX_SPECIAL_EVENT_UNLOCK_LEVEL = 15;
    static constexpr uint32_t EXP_POTION_3 = 23;
    static constexpr int32_t DLC_RETRY_COUNT = 100;
    static constexpr uint32_t EXP_POTION_4 = 24;
    static constexpr int32_t DLC_PARALLEL_TASK_COUNT = 10;

    // Managed arrays cannot be constexpr, so they live here and are set up by Init at run time.
    // The arrays are shared: an element written through S() is changed for later readers too.
    struct Statics
    {
        objrt::Ref<objrt::Array<uint32_t>> INIT_CHRACTER_UNIT_ID_LIST;
        objrt::Ref<objrt::Array<uint32_t>> INIT_HARDCODED_UNIT_ID_LIST;
        // The test expects four entries, with 120 as the last one at index 3, so valid indexes run
        // from 0 to 3.
        objrt::Ref<objrt::Array<int32_t>> UNIT_LEVEL_JUMP;
        // Counted from zero: the test finds 12 at index 1, the second entry.
        objrt::Ref<objrt::Array<int32_t>> PVP_REWARD_POINT;
        static void Init(Statics& s);
    };
    // Hands out a reference to the shared struct, not a copy. Read the arrays through this
    // accessor, because a Statics made locally would not have gone through Init.
    static Statics& S() { return objrt::StaticsOf<GameConstant>(); }

    // The request checksum key and the answer key: the deployment settings
    // "SecuritySalt" and "EncryptionSalt" (null when the settings lack them).
    static objrt::Ref<System::String> get_SECURITY_SALT();
    // The answer follows the settings loaded last: the test loads two files in turn and gets a
    // different value after each. A caller that keeps the returned string keeps the earlier value
    // across a reload, and it has to allow for null before using the string.
    static objrt::Ref<System::String> get_ENCRYPTION_SALT();
    // The game's client id at the game server.
    static objrt::Ref<System::String> get_MORVA_CLIENT_KEY();
    // The application's store page: the deployment setting "AppUrl".
    static objrt::Ref<System::String> get_AppUrl();
};
}
