// The village buildings the player owns: one record per master building, made
// on first look-up; a resource building taps again two hours after its last tap,
// each tap a chance of gold and materials drawn by weight over the levels reached.
#include "api/services/Random.h"
#include "game/base/Wire.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/BuildingRecords.h"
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
template <class T> Ref<System::Collections::Generic::List<Ref<T>>> LevelRecords(const char* table, uint32_t b_id, int32_t level)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<UlviBase::MetaTable<T>> records = manager ? manager->GetMetaTable<UlviBase::MetaTable<T>>(table) : nullptr;
    if (!records || !records->data)
        return nullptr;
    auto list = objrt::New<System::Collections::Generic::List<Ref<T>>>();
    for (auto entry : *records->data)
        if (entry.value && entry.value->get_building_id() >= 0 &&
            static_cast<uint32_t>(entry.value->get_building_id()) == b_id &&
            (level == -1 || entry.value->get_level() <= level))
            list->Add(entry.value);
    return list;
}
}

void ResourceBuilding::setTapped()
{
    lastTapTime = UlviBase::UlviBaseUtilities::GetCurrentTime();
}

bool ResourceBuilding::IsTapable()
{
    double elapsed = std::trunc(UlviBase::UlviBaseUtilities::GetCurrentTime() - lastTapTime);
    // Whole seconds as a 32-bit count; beyond it the wait is long over.
    int32_t seconds = elapsed >= 2147483647.0 ? 2147483647 : elapsed <= -2147483648.0 ? -2147483647 - 1
                                                                                        : static_cast<int32_t>(elapsed);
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
    Ref<String> key = String::NewUtf8(std::to_string(metaBuilding->get_ID()));
    Ref<ResourceBuilding> building = nullptr;
    if (res_buildings->TryGetValue(key, building) && building)
        return building;
    building = objrt::New<ResourceBuilding>(metaBuilding->get_ID());
    res_buildings->set_Item(key, building);
    return building;
}

Ref<CraftingBuilding> GamePlayer::GetCraftingBuilding(Ref<MCraftingBuilding> metaBuilding)
{
    if (!craft_buildings)
        craft_buildings = objrt::New<RecordMap<CraftingBuilding>>();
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
    if (!records)
        return nullptr;
    std::vector<objrt::Handle<MResourceBuildingsData>> sorted;
    for (Ref<MResourceBuildingsData> record : *records)
        sorted.emplace_back(record);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return MResourceBuildingsData::CompareBuildings(a.Target(), b.Target()) < 0;
    });
    auto picks = objrt::New<System::Collections::Generic::List<Ref<Item>>>();
    if (!sorted.empty())
    {
        std::vector<int64_t> sums;
        int64_t total = 0;
        for (const auto& record : sorted)
            sums.push_back(total += record.Target()->get_probability());
        Ref<MResourceBuildingsData> deciding = sorted.back().Target();
        if (VantaEngine::Random::Range(1, 101) <= deciding->get_gold_aquist_prob())
        {
            gold = VantaEngine::Random::Range(deciding->get_gold_min(),
                                              static_cast<int32_t>(static_cast<uint32_t>(deciding->get_gold_max()) + 1u));
            AnalyticsManager::trackResourceEarning(EARN_EVENT::BUILDING_TAPPED, RESOURCE_TYPE::GOLD, gold, false, false,
                                                   nullptr);
        }
        int32_t drops = VantaEngine::Random::Range(
            deciding->get_min_no_drop(), static_cast<int32_t>(static_cast<uint32_t>(deciding->get_max_num_drop()) + 1u));
        std::vector<uint32_t> materials;
        for (int32_t i = 0; i < drops; ++i)
        {
            int32_t drawn = VantaEngine::Random::Range(1, static_cast<int32_t>(total + 1));
            for (std::size_t r = 0; r < sums.size(); ++r)
                if (sums[r] >= drawn)
                {
                    materials.push_back(sorted[r].Target()->get_material_id());
                    break;
                }
        }
        for (uint32_t material : materials)
        {
            Ref<Item> stack = AddItem(material, 1);
            picks->Add(stack);
            AnalyticsManager::trackItems(stack->itemId, stack->get_ID(),
                                         stack->isConsumable() ? ITEM_TYPE::CONSUMABLE : ITEM_TYPE::MATERIAL, AREA::CRAFT, 1);
        }
    }
    building->setTapped();
    set_IsDirty(true);
    return picks;
}
}
