// The village buildings the player owns: one record per master building, made
// on first look-up and upgraded a level at a time along its master level records;
// a crafting building lists the recipes, a resource building taps again two hours
// after its last tap, each tap a chance of gold and materials drawn by weight over
// the levels reached.
#include "api/services/Random.h"
#include "game/base/Wire.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/BuildingRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/online/AnalyticsManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;
using namespace UlviBase::Analytics;

namespace
{
// Level -1 lifts the level cap and gathers the building's whole ladder, which the upgrade and
// look-up methods use; BuildingTapped passes the current level instead and gets the records up to
// it. The result is null while the table can't be reached, but an empty list when no record
// matches, so callers must tell the two apart.
template <class T>
Ref<System::Collections::Generic::List<Ref<T>>> LevelRecords(const char* table, uint32_t b_id, int32_t level)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<UlviBase::MetaTable<T>> records = manager ? manager->GetMetaTable<UlviBase::MetaTable<T>>(table) : nullptr;
    if (!records || !records->data)
        return nullptr;
    auto list = objrt::New<System::Collections::Generic::List<Ref<T>>>();
    // The sign test comes before the cast because a negative id would turn into a huge unsigned
    // one: -1 would match a b_id of 4294967295. Matches are added in table order, not by level.
    for (auto entry : *records->data)
        if (entry.value && entry.value->get_building_id() >= 0 &&
            static_cast<uint32_t>(entry.value->get_building_id()) == b_id &&
            (level == -1 || entry.value->get_level() <= level))
            list->Add(entry.value);
    return list;
}

// Level records sorted by level, equal levels in table order; held through handles
// while the sort moves them.
template <class T>
std::vector<objrt::Handle<T>> SortedLevels(const Ref<System::Collections::Generic::List<Ref<T>>>& list)
{
    // Works on a copy, so the caller's list keeps its table order. With a stable sort, records of
    // equal level have a fixed order and repeated calls pick the same one.
    std::vector<objrt::Handle<T>> sorted;
    for (Ref<T> record : *list)
        sorted.emplace_back(record);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return T::CompareBuildings(a.Target(), b.Target()) < 0; });
    return sorted;
}

// The record after the current level, while the level is below the smaller of the
// record count and ten.
template <class T> Ref<T> NextLevel(const Ref<System::Collections::Generic::List<Ref<T>>>& list, int32_t level)
{
    if (!list)
        return nullptr;
    // The position in the sorted list stands for the level, so the master data needs one record
    // per level, starting at level 1.
    int32_t top = std::min(list->get_Count(), 10);
    if (level >= top || level < 0)
        return nullptr;
    // Positions count from zero and levels from one, so the current level is already the index of
    // the next record. At level 3 with 5 records, index 3 is the fourth record; at level 5 the
    // test above has returned null.
    return SortedLevels(list)[static_cast<std::size_t>(level)].Target();
}

// One level up while a level record lies above the current level; the type's
// report with the building and the new level, the village-wide ones after it.
template <class T>
bool Upgrade(Building& building, const Ref<System::Collections::Generic::List<Ref<T>>>& list, AchievementType type)
{
    // The list must be the uncapped one, since its count serves as the top level. With 5 records,
    // level 4 goes up to 5, and a further call returns false and reports nothing.
    if (!list || building.buildingLevel >= list->get_Count())
        return false;
    // The level must rise before the reports: they send the new value, and the village-wide check
    // reads it back from the player's own building records.
    ++building.buildingLevel;
    Ref<AchievementManager> achievements = GameUtility::GetAchievementManager();
    achievements->AchievmentActionCompleted(type, building.buildingId, building.buildingLevel);
    achievements->AchievmentActionCompleted(AchievementType::UpgradeAnyVillageBuilding, 0u, building.buildingLevel);
    // Called for resource buildings too, although the check measures crafting buildings alone.
    GameUtility::CheckAchievementForBuildingUpgration();
    return true;
}

Ref<UlviBase::MetaTable<MItemRecipe>::Records> RecipeTable()
{
    // Null when the manager, the table or its data is absent; the callers test for that before
    // walking the records.
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<UlviBase::MetaTable<MItemRecipe>> recipes =
        manager ? manager->GetMetaTable<UlviBase::MetaTable<MItemRecipe>>("recipe_list_data") : nullptr;
    return recipes ? recipes->data : nullptr;
}

// The recipes the test takes, under their own keys in table order.
template <class F> Ref<CraftingBuilding::Recipes> SelectRecipes(F&& take)
{
    // The map is made before the table is looked up, so callers get an empty map, not null, when
    // the table is absent or the test takes nothing.
    auto map = objrt::New<CraftingBuilding::Recipes>();
    if (auto recipes = RecipeTable())
        for (auto entry : *recipes)
            if (entry.value && take(entry.value))
                map->Add(entry.key, entry.value);
    return map;
}

bool IsCraftingBuildingId(uint32_t id)
{
    // Decides both which buildings list recipes under a FILTER_TYPE and which ones count towards
    // the village-wide lowest level.
    return id == static_cast<uint32_t>(GameConstant::CRAFTING_BUILDING_BLACKSMITH_ID) ||
           id == static_cast<uint32_t>(GameConstant::CRAFTING_BUILDING_APOTHECARY_ID);
}
} // namespace

bool CraftingBuilding::UpgradeBuilding()
{
    return Upgrade(*this, GameUtility::GetCraftingBuildingData(buildingId, -1),
                   AchievementType::UpgradeCraftingBuilding);
}

Ref<MCraftingBuildingData> CraftingBuilding::GetNextLevelData()
{
    return NextLevel(GameUtility::GetCraftingBuildingData(buildingId, -1), buildingLevel);
}

Ref<MCraftingBuildingData> CraftingBuilding::GetCurrentLevelData()
{
    auto list = GameUtility::GetCraftingBuildingData(buildingId, -1);
    // Level 0 has no current record, and a level above the record count has none either; both give
    // null. Otherwise level 1 reads index 0, one place before the record NextLevel would return.
    if (!list || buildingLevel < 1 || buildingLevel > list->get_Count())
        return nullptr;
    return SortedLevels(list)[static_cast<std::size_t>(buildingLevel - 1)].Target();
}

Ref<CraftingBuilding::Recipes> CraftingBuilding::GetRecipes()
{
    return SelectRecipes([](const Ref<MItemRecipe>&) { return true; });
}

Ref<MItemRecipe> CraftingBuilding::GetRecipeByID(uint32_t id, bool byPassLevelReq)
{
    if (!byPassLevelReq)
        return nullptr;
    // Compares the record's own ID rather than the table key, so this is a walk through the table
    // in which the first match wins.
    if (auto recipes = RecipeTable())
        for (auto entry : *recipes)
            if (entry.value && entry.value->get_ID() == id)
                return entry.value;
    return nullptr;
}

Ref<CraftingBuilding::Recipes> CraftingBuilding::GetFilterRecipeItems(EQUIP_TYPE type)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    return SelectRecipes(
        [&](const Ref<MItemRecipe>& recipe)
        {
            // ALL takes recipes without looking up their equipment, so those that make something
            // else are included. For the three named types, a recipe whose equipment look-up gives
            // null is left out; other types give an empty map.
            if (type == EQUIP_TYPE::ALL)
                return true;
            if (type != EQUIP_TYPE::WEAPON && type != EQUIP_TYPE::ARMOR && type != EQUIP_TYPE::ACCESSORY)
                return false;
            Ref<MItemEquipment> equipment = player->GetCraftedEquipmentByRecipeID(recipe->get_ItemId());
            return equipment && equipment->get_Type() == static_cast<int32_t>(type);
        });
}

Ref<CraftingBuilding::Recipes> CraftingBuilding::GetFilterRecipeItems(FILTER_TYPE)
{
    // The building's id alone settles the result: the full recipe map for a crafting building, an
    // empty one for the rest.
    bool crafting = IsCraftingBuildingId(buildingId);
    return SelectRecipes([&](const Ref<MItemRecipe>&) { return crafting; });
}

NotifType CraftingBuilding::getBuildingNotification()
{
    bool red = false;
    if (auto recipes = RecipeTable())
        for (auto entry : *recipes)
        {
            if (!entry.value)
                continue;
            NotifType badge = entry.value->GetNotifType();
            // Green outranks red, so it ends the walk at once. Red is merely remembered, because a
            // later recipe may still be green.
            if (badge == NotifType::Green)
                return NotifType::Green;
            red = red || badge == NotifType::Red;
        }
    return red ? NotifType::Red : NotifType::None;
}

bool ResourceBuilding::UpgradeBuilding()
{
    return Upgrade(*this, GameUtility::GetResourceBuildingData(buildingId, -1),
                   AchievementType::UpgradeResourceBuilding);
}

Ref<MResourceBuildingsData> ResourceBuilding::GetNextLevelData()
{
    return NextLevel(GameUtility::GetResourceBuildingData(buildingId, -1), buildingLevel);
}

void GameUtility::CheckAchievementForBuildingUpgration()
{
    Ref<GameMetaManager> manager = GetMetaManager();
    Ref<UlviBase::MetaTable<MCraftingBuilding>> table =
        manager ? manager->GetMetaTable<UlviBase::MetaTable<MCraftingBuilding>>("buildings") : nullptr;
    if (!table || !table->data || table->data->get_Count() == 0)
        return;
    Ref<GamePlayer> player = GetGamePlayer();
    // -1 means no crafting building has been seen yet, and in that case nothing is reported. With
    // buildings at levels 3 and 5 the report carries 3, the level that all of them have reached.
    int32_t lowest = -1;
    for (auto entry : *table->data)
    {
        if (!entry.value)
            continue;
        // The look-up makes a record for a building the player has none for yet, so untouched
        // buildings also pull the lowest level down to their starting level.
        Ref<CraftingBuilding> building = player->GetCraftingBuilding(entry.value);
        if (!IsCraftingBuildingId(building->buildingId))
            continue;
        lowest = lowest == -1 ? building->buildingLevel : std::min(lowest, building->buildingLevel);
    }
    if (lowest != -1)
        GetAchievementManager()->AchievmentActionCompleted(AchievementType::UpgradeAllVillageBuilding, 0u, lowest);
}

void ResourceBuilding::setTapped()
{
    lastTapTime = UlviBase::UlviBaseUtilities::GetCurrentTime();
}

bool ResourceBuilding::IsTapable()
{
    // Clamped before the cast because converting a double outside the 32-bit range is undefined in
    // C++. A clock set back before the last tap gives a negative count, which keeps the building
    // waiting.
    double elapsed = std::trunc(UlviBase::UlviBaseUtilities::GetCurrentTime() - lastTapTime);
    // Whole seconds as a 32-bit count; beyond it the wait is long over.
    int32_t seconds = elapsed >= 2147483647.0    ? 2147483647
                      : elapsed <= -2147483648.0 ? -2147483647 - 1
                                                 : static_cast<int32_t>(elapsed);
    // The comparison is strict and works on truncated seconds: with a tap_time of 7200, 7200.9
    // seconds is still too early and 7201 is enough.
    return seconds > tap_time;
}

Ref<System::Collections::Generic::List<Ref<MCraftingBuildingData>>> GameUtility::GetCraftingBuildingData(uint32_t b_id,
                                                                                                         int32_t level)
{
    return LevelRecords<MCraftingBuildingData>("buildings_data", b_id, level);
}

Ref<System::Collections::Generic::List<Ref<MResourceBuildingsData>>> GameUtility::GetResourceBuildingData(uint32_t b_id,
                                                                                                          int32_t level)
{
    return LevelRecords<MResourceBuildingsData>("resource_buildings_data", b_id, level);
}

Ref<ResourceBuilding> GamePlayer::GetResourceBuilding(Ref<MResourceBuilding> metaBuilding)
{
    if (!res_buildings)
        res_buildings = objrt::New<RecordMap<ResourceBuilding>>();
    // Records are keyed by the master ID written as decimal text, so 12 becomes "12". metaBuilding
    // is read straight away and must not be null.
    Ref<String> key = String::NewUtf8(std::to_string(metaBuilding->get_ID()));
    Ref<ResourceBuilding> building = nullptr;
    if (res_buildings->TryGetValue(key, building) && building)
        return building;
    building = objrt::New<ResourceBuilding>(metaBuilding->get_ID());
    // set_Item overwrites where Add would throw on an existing key, which matters when the key is
    // present but holds null.
    res_buildings->set_Item(key, building);
    return building;
}

Ref<CraftingBuilding> GamePlayer::GetCraftingBuilding(Ref<MCraftingBuilding> metaBuilding)
{
    if (!craft_buildings)
        craft_buildings = objrt::New<RecordMap<CraftingBuilding>>();
    // Same key form as for resource buildings, but in a separate map, so a crafting and a resource
    // building may share an ID.
    Ref<String> key = String::NewUtf8(std::to_string(metaBuilding->get_ID()));
    Ref<CraftingBuilding> building = nullptr;
    if (craft_buildings->TryGetValue(key, building) && building)
        return building;
    building = objrt::New<CraftingBuilding>(metaBuilding->get_ID());
    craft_buildings->set_Item(key, building);
    return building;
}

bool GamePlayer::IsBuildingTapable(Ref<MResourceBuilding> metaBuilding)
{
    return GetResourceBuilding(metaBuilding)->IsTapable();
}

Ref<System::Collections::Generic::List<Ref<Item>>> GamePlayer::BuildingTapped(Ref<MResourceBuilding> metaBuilding,
                                                                              int32_t& gold)
{
    Ref<ResourceBuilding> building = GetResourceBuilding(metaBuilding);
    auto records = GameUtility::GetResourceBuildingData(building->buildingId, building->buildingLevel);
    // Without the table the tap doesn't count: the wait isn't restarted and the player isn't
    // marked dirty.
    if (!records)
        return nullptr;
    std::vector<objrt::Handle<MResourceBuildingsData>> sorted = SortedLevels(records);
    auto picks = objrt::New<System::Collections::Generic::List<Ref<Item>>>();
    if (!sorted.empty())
    {
        // Running totals turn the weights into ranges. Weights 50, 30 and 20 give sums 50, 80 and
        // 100, so draws 1 to 50 pick the first record, 51 to 80 the second and 81 to 100 the
        // third.
        std::vector<int64_t> sums;
        int64_t total = 0;
        for (const auto& record : sorted)
            sums.push_back(total += record.Target()->get_probability());
        // The highest level reached sets the gold chance, the gold range and the number of drops;
        // lower levels still add their materials to the draw.
        Ref<MResourceBuildingsData> deciding = sorted.back().Target();
        // The roll runs from 1 to 100, so a chance of 25 wins on 1 to 25, 0 never wins and 100
        // always does. On a loss gold isn't written, and the caller's own starting value stands.
        if (VantaEngine::Random::Range(1, 101) <= deciding->get_gold_aquist_prob())
        {
            // Range leaves out its upper bound, hence the added 1 to make the maximum reachable.
            // Adding it as unsigned avoids signed overflow at the largest 32-bit value.
            gold = VantaEngine::Random::Range(
                deciding->get_gold_min(), static_cast<int32_t>(static_cast<uint32_t>(deciding->get_gold_max()) + 1u));
            AnalyticsManager::trackResourceEarning(EARN_EVENT::BUILDING_TAPPED, RESOURCE_TYPE::GOLD, gold, false, false,
                                                   nullptr);
        }
        int32_t drops =
            VantaEngine::Random::Range(deciding->get_min_no_drop(),
                                       static_cast<int32_t>(static_cast<uint32_t>(deciding->get_max_num_drop()) + 1u));
        std::vector<uint32_t> materials;
        for (int32_t i = 0; i < drops; ++i)
        {
            int32_t drawn = VantaEngine::Random::Range(1, static_cast<int32_t>(total + 1));
            // The first sum that reaches the draw wins. A record of weight 0 has the same sum as
            // the one before it, so it is never picked.
            for (std::size_t r = 0; r < sums.size(); ++r)
                if (sums[r] >= drawn)
                {
                    materials.push_back(sorted[r].Target()->get_material_id());
                    break;
                }
        }
        // Items are added after all draws are done. Each draw adds one unit and one entry in
        // picks, so a material drawn twice is added and tracked twice.
        for (uint32_t material : materials)
        {
            Ref<Item> stack = AddItem(material, 1);
            picks->Add(stack);
            AnalyticsManager::trackItems(stack->itemId, stack->get_ID(),
                                         stack->isConsumable() ? ITEM_TYPE::CONSUMABLE : ITEM_TYPE::MATERIAL,
                                         AREA::CRAFT, 1);
        }
    }
    // Reached even when the building has no level records or nothing dropped: the tap is used up,
    // the wait starts again and picks comes back empty.
    building->setTapped();
    set_IsDirty(true);
    return picks;
}
} // namespace game
