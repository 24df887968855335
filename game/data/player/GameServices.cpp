// The game's shared operations that start its services, the two combo-hit damage
// formulas, push registration, recipe and special-unit look-ups and the VIP
// discounts.
#include "game/data/player/GamePlayer.h"

#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "game/base/Service.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/data/records/RecordFields.h"
#include "game/data/records/UnitLevelRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/data/records/VipRecords.h"
#include "game/plugins/AppstoreManager.h"
#include "game/plugins/NativeGameServicesManager.h"
#include "game/plugins/PXUtilServiceManager.h"

namespace game
{
using objrt::Ref;
using System::String;

void GameUtility::InitializeGameServices()
{
    UlviBase::Service::Init();
    AppstoreManager::Init();
    // The native plugin answers the object named "PXUtilServiceManager" (the device
    // token, memory warnings): the service is that object's component, not a second
    // one on the service host.
    PXUtilServiceManager::MakeAlive();
    UlviBase::Service::AddInstance(objrt::TypeOf<PXUtilServiceManager>(), PXUtilServiceManager::S().s_instance);
    UlviBase::Service::Get<PXUtilServiceManager>();
    NativeGameServicesManager::get_Instance()->Initialize();
}

namespace
{
constexpr int32_t kSingleBase[11] = {0, 50, 45, 40, 35, 30, 25, 20, 15, 10, 5};
constexpr int32_t kMultiBase[11] = {0, 30, 27, 24, 21, 18, 15, 12, 9, 6, 3};
// Lower bounds of the three level tiers.
constexpr int32_t kTierFloor[3] = {1, 8, 10};
constexpr int32_t kSinglePoints[3] = {5, 10, 20};
constexpr int32_t kMultiPoints[3] = {3, 6, 9};

int32_t HitDamage(const int32_t (&base)[11], const int32_t (&points)[3], int32_t comboHitNumber, int32_t level,
                  const char* name)
{
    // No table entry outside 0 to 10 (a negative number included): no damage.
    if (comboHitNumber > 10 || comboHitNumber < 0)
        return 0;
    int32_t tier = -1;
    for (int32_t t = 2; t >= 0 && tier < 0; --t)
        if (level > kTierFloor[t])
            tier = t;
    int32_t running = level;
    int32_t sum = 0;
    for (int32_t t = tier; t >= 0; --t)
    {
        sum += (running - kTierFloor[t]) * points[t];
        running = kTierFloor[t];
    }
    int32_t result = base[comboHitNumber] + sum;
    VantaEngine::Debug::Log(String::NewUtf8(std::string(name) + " Result  " + std::to_string(result)));
    return result;
}
}

int32_t GameUtility::CalculateSingleHitDemage(int32_t comboHitNumber, int32_t level)
{
    return HitDamage(kSingleBase, kSinglePoints, comboHitNumber, level, "CalculateSingleHitDemage");
}

int32_t GameUtility::CalculateMultiHitDemage(int32_t comboHitNumber, int32_t level)
{
    return HitDamage(kMultiBase, kMultiPoints, comboHitNumber, level, "CalculateMultiHitDemage");
}

void GameUtility::RegisterForPushNotification()
{
    PXUtilServiceManager::RegisterForRemoteNotifcations(static_cast<PXRemoteNotificationType>(7));
}

Ref<System::Collections::Generic::List<Ref<MItemRecipe>>> GameUtility::GetAllRecipeForItem(uint32_t i_id)
{
    Ref<GameMetaManager> manager = GetMetaManager();
    auto table = manager ? manager->GetMetaTable<UlviBase::MetaTable<MItemRecipe>>("recipe_list_data") : nullptr;
    if (!table || !table->data || table->data->get_Count() == 0)
        return nullptr;
    auto found = objrt::New<System::Collections::Generic::List<Ref<MItemRecipe>>>();
    for (auto entry : *table->data)
    {
        Ref<MItemRecipe> recipe = entry.value;
        if (!recipe || !recipe->materialRequest)
            continue;
        for (auto request : *recipe->materialRequest)
            if (request.value && request.value->get_MaterialId() == i_id)
            {
                found->Add(recipe);
                break;
            }
    }
    return found;
}

Ref<System::Collections::Generic::List<Ref<MItemEquipment>>> GameUtility::GetNextLevelUnlockedItems(
    Ref<CraftingBuilding> building)
{
    if (!building || !building->GetNextLevelData())
        return nullptr;
    Ref<GameMetaManager> manager = GetMetaManager();
    auto table = manager ? manager->GetMetaTable<UlviBase::MetaTable<MItemRecipe>>("recipe_list_data") : nullptr;
    if (!table || !table->data || table->data->get_Count() == 0)
        return nullptr;
    Ref<GamePlayer> player = GetGamePlayer();
    auto unlocked = objrt::New<System::Collections::Generic::List<Ref<MItemEquipment>>>();
    for (auto entry : *table->data)
        unlocked->Add(player && entry.value ? player->GetCraftedEquipmentByRecipeID(entry.value->get_ItemId())
                                            : Ref<MItemEquipment>(nullptr));
    return unlocked;
}

Ref<MSpecialUnit> GameUtility::GetSpecialUnit(Ref<MUnit> unit)
{
    if (!unit)
        return nullptr;
    return records::LookUp(unit->get_ID(), "special_unit_xp").As<MSpecialUnit>();
}

namespace
{
int32_t Discounted(int32_t amount, bool evolution)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<MVIPData> vip = records::LookUp(static_cast<int64_t>(player->vip_rank) + 1, "vip_info").As<MVIPData>();
    if (!vip)
        return amount;
    float percent = static_cast<float>(evolution ? vip->get_EvolveCost() : vip->get_EnhanceCost());
    return TruncateToInt32(static_cast<float>(amount) * ((100.0f - percent) / 100.0f));
}
}

int32_t GameUtility::GetDiscountedAmountForEvolution(int32_t amount)
{
    return Discounted(amount, true);
}

int32_t GameUtility::GetDiscountedAmountForEnhance(int32_t amount)
{
    return Discounted(amount, false);
}

Ref<String> GameUtility::GetStreamingAssetPath() { return VantaEngine::Application::get_streamingAssetsPath(); }

System::DateTime GameUtility::FromUnixTime(int64_t unixTime)
{
    return System::DateTime::FromTicks(System::DateTime::UnixEpochTicks, System::DateTimeKind::Utc)
        .AddSeconds(static_cast<double>(unixTime));
}

void GameUtility::ConvertTimeZone(System::DateTime& time, Ref<System::TimeZoneInfo> zone)
{
    time = System::TimeZoneInfo::ConvertTimeFromUtc(time, zone);
}
}
