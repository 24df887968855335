// Answer records from outside: the first byte picks the record class (gem shop,
// bundle shop, peddler, arena shop, event list, event start and end, the two
// refills, a server achievement, the early-bird bundle, one event), the rest is the
// decoded answer read into it by the answer reader. A read either fails as a whole
// or gives a record whose look-ups, prices and event timing then run at a few
// device and server times: managed errors are answers, never a crash, and every
// match found is a match.
#include <cstdint>
#include <functional>
#include <string>

#include "System/DateTime.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/BundleRecords.h"
#include "game/data/records/ConversionRecords.h"
#include "game/data/records/EventRecords.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/data/records/ShopRecords.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"

namespace
{
using objrt::Ref;
using System::String;

// Set by the clock loop in LLVMFuzzerTestOneInput before each read, so device time stands still
// for a whole run and two calls that compare against it see the same instant.
int64_t g_DeviceSeconds = 0;
int64_t DeviceClock()
{
    // Moves Unix seconds to a count from year 1, then scales to ticks of 100 ns, so 0 gives
    // 621355968000000000. The largest device time used below, 4102444800, still fits well inside
    // int64_t.
    return (g_DeviceSeconds + 62135596800LL) * 10000000LL;
}

using vanta::fuzz::Try;

// Serves both the gem shop and the bundle shop, so L needs the pack and promo members used here.
template <class L> void ShopLookUps(const Ref<L>& shop)
{
    // Fixed ids come first, both ends of the uint32_t range among them, so the look-ups run even
    // when the record has no packs. The record's own ids follow; duplicates are harmless because
    // the checks compare ids, not which pack was found.
    std::vector<uint32_t> ids = {0, 1, 101, 4294967295u};
    if (shop->packs)
        for (int32_t i = 0; i < shop->packs->get_Count(); ++i)
            if (Ref<game::MShopPackInfo> pack = shop->packs->get_Item(i))
                ids.push_back(pack->_id);
    for (uint32_t id : ids)
        Try([&] {
            Ref<game::MShopPackInfo> pack = shop->GetPackInfo(id);
            vanta::fuzz::Check(!pack || pack->_id == id);
            if (pack)
            {
                (void)pack->IsBundle();
                Ref<game::MShopFirstTimePromo> first = shop->GetFirstTimePromoInfo(pack);
                // A promo points to its pack through dpi, and pack->_id was just checked to equal
                // id, so comparing with id is enough.
                vanta::fuzz::Check(!first || first->dpi == id);
                Ref<game::MShopSalePromo> sale = shop->GetSalesPromoInfo(pack);
                vanta::fuzz::Check(!sale || sale->dpi == id);
                if (sale)
                    (void)sale->IsSubscription();
            }
        });
    Try([&] {
        Ref<game::ShopPacks> packs = shop->GetFirstTimePromos();
        // The result is null exactly when the stored promo list is null; a list without usable
        // promos must still give a non-null result.
        vanta::fuzz::Check(!packs == !shop->first_time_promos);
    });
    Try([&] { shop->GetSalesPromos(); });
    // A null pack must end in a result or a managed error; which of the two is not checked.
    Try([&] { shop->GetFirstTimePromoInfo(nullptr); });
    Try([&] { shop->GetSalesPromoInfo(nullptr); });
}

void BundleLookUps(const Ref<game::MShopBundleData>& shop)
{
    ShopLookUps(shop);
    // Unlike the pack ids above, these are not extended from the record, so just bundles stored
    // under one of these five ids can be found.
    for (int32_t id : {-1, 0, 1, 2, 7})
    {
        Try([&] {
            Ref<game::MShopBundleInfo> bundle = shop->GetBundleInfo(id);
            vanta::fuzz::Check(!bundle || bundle->bundle_id == id);
        });
        Try([&] {
            Ref<game::MShopEventBundleInfo> bundle = shop->GetEventBundleInfo(id);
            vanta::fuzz::Check(!bundle || bundle->bundle_id == id);
        });
        Try([&] {
            Ref<game::MShopPackInfo> pack = shop->GetEventBundlePackInfo(id);
            // The pack is matched by the bundle it belongs to, held in bid, not by its own _id.
            vanta::fuzz::Check(!pack || pack->bid == id);
        });
    }
}

void EventOperations(const Ref<game::MEventData>& event)
{
    // An entry of the event list can be null, and the caller passes entries on unchecked.
    if (!event)
        return;
    Try([&] { event->GetTimeRemaining(); });
    Try([&] {
        int32_t toUnlock = event->GetTimeToUnlock();
        // This holds one way: a result other than -1 requires a locked event, but a locked event
        // may still answer -1.
        vanta::fuzz::Check(toUnlock == -1 || event->IsEventLocked());
    });
    (void)event->IsEventExpired();
    (void)event->get_GetEventType();
    (void)event->get_EventDungeonType();
    (void)event->get_DungeonElementType();
    Try([&] {
        Ref<game::EventLocations> locations = event->get_LocationIds();
        if (!locations)
            return;
        for (int32_t i = 0; i < locations->get_Count(); ++i)
        {
            Ref<game::MEventLocationData> location = locations->get_Item(i);
            // Difficulty follows from the position in the list: index 0 is difficulty 1, index 1
            // is difficulty 2.
            vanta::fuzz::Check(location->get_Difficulty() == i + 1);
            bool isNew = event->IsLocationNew(location);
            // Locked implies new; a new location need not be locked.
            vanta::fuzz::Check(!event->IsLocationLocked(location) || isNew);
        }
    });
    // Outside Try, so a managed error here leaves ReadAndRun and skips the events still waiting in
    // the list for this clock.
    vanta::fuzz::Check(!event->IsLocationNew(nullptr) && !event->IsLocationLocked(nullptr));
}

void EarlyBirdOperations(const Ref<game::MEarlyBirdBundle>& early)
{
    if (!early->early_bundle)
        return;
    for (int32_t i = 0; i < early->early_bundle->get_Count(); ++i)
        Try([&] {
            Ref<game::MEarlyBundleData> bundle = early->early_bundle->get_Item(i);
            // Price and diamonds get a Try each, so an error in one does not keep the other, or
            // the coins, from running.
            Try([&] { bundle->GetIAPPrice(); });
            Try([&] { bundle->GetIAPDiamonds(); });
            (void)bundle->GetCoins();
        });
}

template <class T> Ref<T> ReadAs(std::string_view text)
{
    return UlviBase::Json::Read<T>(text);
}

// Reads the answer and runs its operations; false when the read failed.
bool ReadAndRun(uint8_t pick, std::string_view text)
{
    // The remainder folds the whole byte range onto the twelve picks: 14 runs case 2, and default
    // is reached by remainder 11 alone.
    switch (pick % 12)
    {
    case 0:
        // The comma expression runs the operations in order and yields true; a null record falls
        // through to false.
        if (Ref<game::MShopGemsData> shop = ReadAs<game::MShopGemsData>(text))
            return ShopLookUps(shop), (void)shop->get_TotalSpendingMonth(), true;
        return false;
    case 1:
        if (Ref<game::MShopBundleData> shop = ReadAs<game::MShopBundleData>(text))
            return BundleLookUps(shop), true;
        return false;
    case 2:
        if (Ref<game::MShopPeddlerMainData> peddler = ReadAs<game::MShopPeddlerMainData>(text))
        {
            bool bought = peddler->get_HasBought();
            peddler->set_HasBought(bought);
            // Writing back the value just read must leave hb as exactly 0 or 1, whatever number
            // the answer stored there.
            vanta::fuzz::Check(peddler->hb == (bought ? 1 : 0));
            if (peddler->its)
                for (int32_t i = 0; i < peddler->its->get_Count(); ++i)
                    Try([&] { (void)peddler->its->get_Item(i)->get_AlreadyPurchased(); });
            return true;
        }
        return false;
    case 3:
        if (Ref<game::MPVPShopMainData> arena = ReadAs<game::MPVPShopMainData>(text))
            return vanta::fuzz::Check(arena->get_ReplenishCost() == arena->rc), true;
        return false;
    case 4:
        if (Ref<game::MEventMainData> list = ReadAs<game::MEventMainData>(text))
        {
            if (list->event_list)
                for (int32_t i = 0; i < list->event_list->get_Count(); ++i)
                    EventOperations(list->event_list->get_Item(i));
            return true;
        }
        return false;
    case 5:
        // For this pick and the next three the read itself is the test: nothing runs on the
        // record, and non-null counts as success.
        return static_cast<bool>(ReadAs<game::MEventStartData>(text));
    case 6:
        return static_cast<bool>(ReadAs<game::MEventEndData>(text));
    case 7:
        return static_cast<bool>(ReadAs<game::MStaminaRefillData>(text));
    case 8:
        return static_cast<bool>(ReadAs<game::MArenaEnergyRefillData>(text));
    case 9:
        if (Ref<game::MServerAchievement> achievement = ReadAs<game::MServerAchievement>(text))
        {
            vanta::fuzz::Check(!achievement->ToDict());
            achievement->SetClaimed();
            // Claiming must win over whatever status the answer carried.
            vanta::fuzz::Check(achievement->get_Status() == game::AchievementStatus::Claimed);
            return true;
        }
        return false;
    case 10:
        if (Ref<game::MEarlyBirdBundle> early = ReadAs<game::MEarlyBirdBundle>(text))
            return EarlyBirdOperations(early), true;
        return false;
    default:
        if (Ref<game::MEventData> event = ReadAs<game::MEventData>(text))
            return EventOperations(event), true;
        return false;
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        vanta::fuzz::StartQuietRuntime();
        // Installed once per process; later time changes go through g_DeviceSeconds, which
        // DeviceClock reads on each call.
        objrt::time::SetClock(&DeviceClock);
        return true;
    }();
    (void)started;
    // Must precede the use of data[0] and size - 1, which would wrap for an empty input.
    if (size == 0)
        return 0;
    // A loader without its start-up, holding a player whose clocks the runs move.
    Ref<UlviBase::GameLoader> loader =
        Ref<UlviBase::GameLoader>::FromRaw(objrt::NewObject(UlviBase::GameLoader::StaticClass()));
    Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    loader->m_gameStateManager =
        Ref<UlviBase::GameStateManager>::FromRaw(objrt::NewObject(UlviBase::GameStateManager::StaticClass()));
    loader->m_gameStateManager->m_player = player;
    // Published once the state manager and player are attached, so code reaching the player
    // through the instance finds the full chain.
    UlviBase::GameLoader::set_Instance(loader);
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Device time, then the player's server_time_difference and server_time: clocks in step, 100
    // seconds apart with a fractional server time, then both int32_t limits with doubles far
    // outside any integer range. The minimum is written as a subtraction because 2147483648 does
    // not fit an int.
    const struct
    {
        int64_t device;
        int32_t difference;
        double last;
    } clocks[] = {{1767225600, 0, 1767225600.0},
                  {1767225600, 100, 1767225640.75},
                  {0, -2147483647 - 1, -1e300},
                  {4102444800, 2147483647, 1e300}};
    // The text is read afresh for each clock, so changes made to a record, such as SetClaimed, do
    // not carry over.
    for (const auto& clock : clocks)
    {
        g_DeviceSeconds = clock.device;
        player->server_time_difference = clock.difference;
        player->server_time = clock.last;
        try
        {
            // A read that gives null stops the remaining clocks, while a managed error is
            // swallowed and the next clock is tried.
            if (!ReadAndRun(data[0], text))
                break;
        }
        catch (const objrt::ManagedException&)
        {
        }
    }
    // State objects made by the read subscribe to the master-data reload event.
    UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    // Clears the global instance so that the next input does not start with this one's loader and
    // player.
    UlviBase::GameLoader::set_Instance(nullptr);
    return 0;
}
