/*
 * Supplies game-wide constants in three forms: arrays built in Init, texts returned by getters,
 * and whole numbers handed to the runtime by name. The salts and the application address come from
 * DeploymentSettings whenever a getter is called, and no copy is kept here. The registration at
 * the end exposes these members for lookup by name; a new constant needs its own entry there,
 * since nothing is collected automatically.
 */
#include "game/data/meta/GameConstant.h"

#include "game/base/DeploymentSettings.h"

#include <initializer_list>

namespace game
{
namespace
{
// Builds a managed array from a braced list, in list order. T is spelled out by the callers
// because a plain {5001181} would give int elements, not uint32_t; with T fixed, a literal that
// doesn't fit, such as -1 for uint32_t, is a compile error.
template <class T> objrt::Ref<objrt::Array<T>> ArrayOf(std::initializer_list<T> values)
{
    // The length is fixed here, so it must equal the number of values copied below: {7, 12, 20}
    // gives length 3, fills indexes 0 to 2 and leaves i at 3. An empty list gives length 0 and the
    // loop never runs.
    auto array = objrt::Array<T>::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (T value : values)
        (*array)[i++] = value;
    return array;
}
}

// Writes into the block it is given and reads nothing from it, so the assignments don't depend on
// one another's order.
void GameConstant::Statics::Init(Statics& s)
{
    s.INIT_CHRACTER_UNIT_ID_LIST = ArrayOf<uint32_t>({5001181});
    // A separate array from the one above, though both hold the same single id: changing an
    // element of one leaves the other as it was.
    s.INIT_HARDCODED_UNIT_ID_LIST = ArrayOf<uint32_t>({5001181});
    // Ascending, 30 apart. Keep the order when adding a level, as readers get a plain array with
    // no sorting step here.
    s.UNIT_LEVEL_JUMP = ArrayOf<int32_t>({30, 60, 90, 120});
    s.PVP_REWARD_POINT = ArrayOf<int32_t>({7, 12, 20});
}

// Asks the settings on every call, so a caller that needs one steady value across several steps
// should keep the result itself.
objrt::Ref<System::String> GameConstant::get_SECURITY_SALT()
{
    return UlviBase::DeploymentSettings::Get("SecuritySalt");
}

objrt::Ref<System::String> GameConstant::get_ENCRYPTION_SALT()
{
    return UlviBase::DeploymentSettings::Get("EncryptionSalt");
}

// Unlike its neighbours this text is fixed in the code, so deployment settings have no influence
// on it.
objrt::Ref<System::String> GameConstant::get_MORVA_CLIENT_KEY()
{
    return System::String::NewUtf8("morva");
}

objrt::Ref<System::String> GameConstant::get_AppUrl()
{
    return UlviBase::DeploymentSettings::Get("AppUrl");
}
}

using objrt::attrs::Public;

// The strings are the names that lookups use, and the compiler doesn't compare them with the
// members beside them. A mistyped string or a member paired with the wrong name still builds, so
// check both halves of an entry when editing. The order of entries isn't grouped by topic; related
// constants often sit on alternate lines.
OBJRT_REGISTER(game::GameConstant, "", "GameConstant")
{
    using T = game::GameConstant;
    // Abstract and sealed together are how .NET metadata marks a static class: it can be neither
    // instantiated nor derived from. That fits the lack of a Ctor entry.
    c.Abstract().Sealed();
    c.StaticField("INIT_CHRACTER_UNIT_ID_LIST", &T::Statics::INIT_CHRACTER_UNIT_ID_LIST, Public);
    c.StaticField("INIT_HARDCODED_UNIT_ID_LIST", &T::Statics::INIT_HARDCODED_UNIT_ID_LIST, Public);
    // Arrays go in as static fields, through a pointer to the member, because they are objects
    // that exist only once Init has run.
    c.StaticField("UNIT_LEVEL_JUMP", &T::Statics::UNIT_LEVEL_JUMP, Public);
    c.StaticField("PVP_REWARD_POINT", &T::Statics::PVP_REWARD_POINT, Public);
    // Registered through the getter, with no setter, so each read by name runs the same settings
    // lookup as a native call.
    c.Property("SECURITY_SALT", &T::get_SECURITY_SALT, nullptr, Public);
    c.Property("ENCRYPTION_SALT", &T::get_ENCRYPTION_SALT, nullptr, Public);
    c.Property("MORVA_CLIENT_KEY", &T::get_MORVA_CLIENT_KEY, nullptr, Public);
    c.Property("AppUrl", &T::get_AppUrl, nullptr, Public);
    // The whole-number constants and values (the texts stay native: the runtime
    // registers no text literals).
    c.Const("MAX_FRIENDS_AS_ALLIES", T::MAX_FRIENDS_AS_ALLIES, Public);
    // Const receives the number itself and not a pointer to a member, so an entry has no storage
    // behind it that could be changed later.
    c.Const("ITEM_MORVA_PASS_ID", T::ITEM_MORVA_PASS_ID, Public);
    c.Const("MAX_STRANGERS_AS_ALLIES", T::MAX_STRANGERS_AS_ALLIES, Public);
    c.Const("CRAFTING_BUILDING_BLACKSMITH_ID", T::CRAFTING_BUILDING_BLACKSMITH_ID, Public);
    c.Const("UNITS_INVENTORY_DEFAULT_LIMIT", T::UNITS_INVENTORY_DEFAULT_LIMIT, Public);
    c.Const("CRAFTING_BUILDING_APOTHECARY_ID", T::CRAFTING_BUILDING_APOTHECARY_ID, Public);
    c.Const("UNITS_INVENTORY_MAX_LIMIT", T::UNITS_INVENTORY_MAX_LIMIT, Public);
    c.Const("UNIT_LIMIT_PER_PURCHASE", T::UNIT_LIMIT_PER_PURCHASE, Public);
    c.Const("UNIT_LIMIT_AMOUNT_PER_PURCHASE", T::UNIT_LIMIT_AMOUNT_PER_PURCHASE, Public);
    // The time lengths follow on every other line from here, from the year down to the minute.
    c.Const("YEAR_IN_SECONDS", T::YEAR_IN_SECONDS, Public);
    c.Const("FRIEND_MAX_LIMIT", T::FRIEND_MAX_LIMIT, Public);
    c.Const("MONTH_IN_SECONDS", T::MONTH_IN_SECONDS, Public);
    c.Const("FRIEND_LIMIT_INCREASE_PER_PURCHASE", T::FRIEND_LIMIT_INCREASE_PER_PURCHASE, Public);
    c.Const("WEEK_IN_SECONDS", T::WEEK_IN_SECONDS, Public);
    c.Const("FRIEND_LIMIT_AMOUNT_PER_PURCHASE", T::FRIEND_LIMIT_AMOUNT_PER_PURCHASE, Public);
    c.Const("DAY_IN_SECONDS", T::DAY_IN_SECONDS, Public);
    c.Const("ITEM_INVENTORY_DEFAULT_LIMIT", T::ITEM_INVENTORY_DEFAULT_LIMIT, Public);
    c.Const("HOUR_IN_SECONDS", T::HOUR_IN_SECONDS, Public);
    c.Const("ITEM_INVENTORY_MAX_LIMIT", T::ITEM_INVENTORY_MAX_LIMIT, Public);
    c.Const("MINUTE_IN_SECONDS", T::MINUTE_IN_SECONDS, Public);
    c.Const("ITEM_LIMIT_PER_PURCHASE", T::ITEM_LIMIT_PER_PURCHASE, Public);
    c.Const("PLAYER_RESOURCE_MAX_VALUE", T::PLAYER_RESOURCE_MAX_VALUE, Public);
    c.Const("ITEM_LIMIT_AMOUNT_PER_PURCHASE", T::ITEM_LIMIT_AMOUNT_PER_PURCHASE, Public);
    c.Const("OLDHARTH_LAST_NODE_ID", T::OLDHARTH_LAST_NODE_ID, Public);
    c.Const("TUTORIAL_PROMOTION_UNIT_ID", T::TUTORIAL_PROMOTION_UNIT_ID, Public);
    // One constant per star count, from 1 to 6, again on alternate lines. Nothing here maps a
    // number to its constant, so a further star count needs both a member and an entry.
    c.Const("EVOLVE_1STAR_SHARD", T::EVOLVE_1STAR_SHARD, Public);
    c.Const("TUTORIAL_ENHANCE_UNIT_ID", T::TUTORIAL_ENHANCE_UNIT_ID, Public);
    c.Const("EVOLVE_2STAR_SHARD", T::EVOLVE_2STAR_SHARD, Public);
    c.Const("TUTORIAL_EQUIP_UNIT_ID", T::TUTORIAL_EQUIP_UNIT_ID, Public);
    c.Const("EVOLVE_3STAR_SHARD", T::EVOLVE_3STAR_SHARD, Public);
    c.Const("TUTORIAL_REGULAR_GACHA_UNIT_ID", T::TUTORIAL_REGULAR_GACHA_UNIT_ID, Public);
    c.Const("EVOLVE_4STAR_SHARD", T::EVOLVE_4STAR_SHARD, Public);
    c.Const("TUTORIAL_PREMIUM_GACHA_UNIT_ID", T::TUTORIAL_PREMIUM_GACHA_UNIT_ID, Public);
    c.Const("EVOLVE_5STAR_SHARD", T::EVOLVE_5STAR_SHARD, Public);
    // The string repeats the member's spelling, and a lookup by name must use exactly this form.
    c.Const("TOTORIAL_START_BOSS_TERRAIN_ID", T::TOTORIAL_START_BOSS_TERRAIN_ID, Public);
    c.Const("EVOLVE_6STAR_SHARD", T::EVOLVE_6STAR_SHARD, Public);
    c.Const("SELECTED_FRIEND_REWARD_POINTS", T::SELECTED_FRIEND_REWARD_POINTS, Public);
    // Distinct from COMBO_MODIFIER further down. The element bonus and the cooldown likewise exist
    // both with and without the CUSTOM_VARIABLE prefix, so take care which of the two a caller
    // means.
    c.Const("CUSTOM_VARIABLE_COMBO_MODIFIER", T::CUSTOM_VARIABLE_COMBO_MODIFIER, Public);
    // Two sets of three star rewards are kept apart: the SINGLE_LEVEL ids here and the AREA_STAR
    // ids after them.
    c.Const("SINGLE_LEVEL_1_STAR_REWARD_ID", T::SINGLE_LEVEL_1_STAR_REWARD_ID, Public);
    c.Const("CUSTOM_VARIABLE_COMBO_ELEMENT_BONUS", T::CUSTOM_VARIABLE_COMBO_ELEMENT_BONUS, Public);
    c.Const("SINGLE_LEVEL_2_STAR_REWARD_ID", T::SINGLE_LEVEL_2_STAR_REWARD_ID, Public);
    c.Const("CUSTOM_VARIABLE_COMBO_COOLDOWN", T::CUSTOM_VARIABLE_COMBO_COOLDOWN, Public);
    c.Const("SINGLE_LEVEL_3_STAR_REWARD_ID", T::SINGLE_LEVEL_3_STAR_REWARD_ID, Public);
    c.Const("CUSTOM_VARIABLE_DROP_RATE_BOSS", T::CUSTOM_VARIABLE_DROP_RATE_BOSS, Public);
    c.Const("AREA_STAR_1_REWARD_ID", T::AREA_STAR_1_REWARD_ID, Public);
    c.Const("CUSTOM_VARIABLE_DROP_RATE_LAST_MOB", T::CUSTOM_VARIABLE_DROP_RATE_LAST_MOB, Public);
    c.Const("AREA_STAR_2_REWARD_ID", T::AREA_STAR_2_REWARD_ID, Public);
    c.Const("CUSTOM_VARIABLE_DROP_RATE_MOB", T::CUSTOM_VARIABLE_DROP_RATE_MOB, Public);
    c.Const("AREA_STAR_3_REWARD_ID", T::AREA_STAR_3_REWARD_ID, Public);
    c.Const("FRONT_ALLY_ATK_BUFF", T::FRONT_ALLY_ATK_BUFF, Public);
    c.Const("FB_FRIEND_RE_INVITE_TIME", T::FB_FRIEND_RE_INVITE_TIME, Public);
    c.Const("MID_ALLY_DEF_BUFF", T::MID_ALLY_DEF_BUFF, Public);
    c.Const("FRIEND_COOLDOWN_TIME", T::FRIEND_COOLDOWN_TIME, Public);
    c.Const("BACK_ALLY_DEF_BUFF", T::BACK_ALLY_DEF_BUFF, Public);
    c.Const("LOADING_SCREEN_TIP_COUNT_ID", T::LOADING_SCREEN_TIP_COUNT_ID, Public);
    c.Const("BACK_ALLY_REC_BUFF", T::BACK_ALLY_REC_BUFF, Public);
    c.Const("MORVA_PASS_GOLD_MIN_PERCENTAGE", T::MORVA_PASS_GOLD_MIN_PERCENTAGE, Public);
    c.Const("MAX_STAMINA_LIMIT", T::MAX_STAMINA_LIMIT, Public);
    c.Const("MORVA_PASS_GOLD_MAX_PERCENTAGE", T::MORVA_PASS_GOLD_MAX_PERCENTAGE, Public);
    c.Const("CUSTOM_VARIABLE_UNLOCK_VORTEX_EVOLVE", T::CUSTOM_VARIABLE_UNLOCK_VORTEX_EVOLVE, Public);
    c.Const("ARENA_WIN_POINTS", T::ARENA_WIN_POINTS, Public);
    c.Const("CUSTOM_VARIABLE_UNLOCK_VORTEX_EXP", T::CUSTOM_VARIABLE_UNLOCK_VORTEX_EXP, Public);
    c.Const("ARENA_LOSE_POINTS", T::ARENA_LOSE_POINTS, Public);
    c.Const("CUSTOM_VARIABLE_UNLOCK_VORTEX_GOLD", T::CUSTOM_VARIABLE_UNLOCK_VORTEX_GOLD, Public);
    c.Const("ARENA_REWARD_TIME", T::ARENA_REWARD_TIME, Public);
    c.Const("CUSTOM_VARIABLE_UNLOCK_SKILL", T::CUSTOM_VARIABLE_UNLOCK_SKILL, Public);
    c.Const("ARENA_END_TIME", T::ARENA_END_TIME, Public);
    c.Const("CUSTOM_VARIABLE_UNLOCK_ARENA", T::CUSTOM_VARIABLE_UNLOCK_ARENA, Public);
    c.Const("ARENA_START_TIME_DIFFERENT", T::ARENA_START_TIME_DIFFERENT, Public);
    c.Const("CUSTOM_VARIABLE_UNLOCK_GOLD_CONVERTER", T::CUSTOM_VARIABLE_UNLOCK_GOLD_CONVERTER, Public);
    c.Const("ARENA_DURATION_DAY", T::ARENA_DURATION_DAY, Public);
    c.Const("CUSTOM_VARIABLE_UNLOCK_MERCHANT", T::CUSTOM_VARIABLE_UNLOCK_MERCHANT, Public);
    c.Const("ELEMENT_DAMAGE", T::ELEMENT_DAMAGE, Public);
    c.Const("CUSTOM_VARIABLE_MAX_EVOLVE_RARITY", T::CUSTOM_VARIABLE_MAX_EVOLVE_RARITY, Public);
    c.Const("MP_GAIN_PER_ATTACK", T::MP_GAIN_PER_ATTACK, Public);
    c.Const("CUSTOM_VARIABLE_NORMAL_COIN_ROUNDUP", T::CUSTOM_VARIABLE_NORMAL_COIN_ROUNDUP, Public);
    c.Const("MP_GAIN_PER_KILL", T::MP_GAIN_PER_KILL, Public);
    c.Const("CUSTOM_VARIABLE_CRYPT_COIN_ROUNDUP", T::CUSTOM_VARIABLE_CRYPT_COIN_ROUNDUP, Public);
    c.Const("MP_GAIN_PER_HIT", T::MP_GAIN_PER_HIT, Public);
    c.Const("CUSTOM_VARIABLE_ELITE_REFRESH_TIME", T::CUSTOM_VARIABLE_ELITE_REFRESH_TIME, Public);
    c.Const("MP_GAIN_PER_WAVE", T::MP_GAIN_PER_WAVE, Public);
    // The three numbered nodes are entries of their own, separate from OLDHARTH_LAST_NODE_ID
    // above.
    c.Const("TUTORIAL_OLDHARTH_NODE_1", T::TUTORIAL_OLDHARTH_NODE_1, Public);
    c.Const("HP_GAIN_PER_WAVE", T::HP_GAIN_PER_WAVE, Public);
    c.Const("TUTORIAL_OLDHARTH_NODE_2", T::TUTORIAL_OLDHARTH_NODE_2, Public);
    c.Const("MP_HP_GAIN_PER_10_REC", T::MP_HP_GAIN_PER_10_REC, Public);
    c.Const("TUTORIAL_OLDHARTH_NODE_3", T::TUTORIAL_OLDHARTH_NODE_3, Public);
    c.Const("COMBO_COOLDOWN_PER_10_REC", T::COMBO_COOLDOWN_PER_10_REC, Public);
    c.Const("FIRST_ELITE_DUNGEON_ID", T::FIRST_ELITE_DUNGEON_ID, Public);
    c.Const("COMBO_MODIFIER", T::COMBO_MODIFIER, Public);
    c.Const("HONOR_SUMMON_UNLOCK_LEVEL", T::HONOR_SUMMON_UNLOCK_LEVEL, Public);
    c.Const("COMBO_ELEMENT_BONUS", T::COMBO_ELEMENT_BONUS, Public);
    c.Const("PREMIUM_SUMMON_UNLOCK_LEVEL", T::PREMIUM_SUMMON_UNLOCK_LEVEL, Public);
    c.Const("COMBO_COOLDOWN", T::COMBO_COOLDOWN, Public);
    c.Const("ARENA_UNLOCK_LEVEL", T::ARENA_UNLOCK_LEVEL, Public);
    // The four potions are single constants, not an array, so code that walks over them has to
    // name each one.
    c.Const("EXP_POTION_1", T::EXP_POTION_1, Public);
    c.Const("VORTEX_UNLOCK_LEVEL", T::VORTEX_UNLOCK_LEVEL, Public);
    c.Const("EXP_POTION_2", T::EXP_POTION_2, Public);
    c.Const("VORTEX_SPECIAL_EVENT_UNLOCK_LEVEL", T::VORTEX_SPECIAL_EVENT_UNLOCK_LEVEL, Public);
    c.Const("EXP_POTION_3", T::EXP_POTION_3, Public);
    c.Const("DLC_RETRY_COUNT", T::DLC_RETRY_COUNT, Public);
    c.Const("EXP_POTION_4", T::EXP_POTION_4, Public);
    // Not linked to the unit loader's batch size, which UnitAssetService sets from its own
    // literals, 10 and then 20; changing this value leaves those loads as they are.
    c.Const("DLC_PARALLEL_TASK_COUNT", T::DLC_PARALLEL_TASK_COUNT, Public);
}
