// Bytes from outside as the store plugin's price list handed to the store
// catalogue, then look-ups and purchases of the listed products and of one the
// shop never handed in: managed errors are answers, never a crash. The first byte
// picks the shop the answer is filed under.
#include <cstdint>
#include <string>

#include "fuzz/support/GameTargets.h"
#include "game/online/IAPService.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"

namespace
{
using objrt::Ref;
using System::String;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        vanta::fuzz::StartQuietRuntime();
        return true;
    }();
    (void)started;
    if (size == 0)
        return 0;
    // The service's fields without its component's engine side.
    Ref<game::IAPService> service =
        Ref<game::IAPService>::FromRaw(objrt::NewObject(game::IAPService::StaticClass()));
    service->m_IAPObjectList = objrt::New<game::IAPService::Items>();
    service->m_appStoreItemDict = objrt::New<game::IAPService::Catalogue>();
    service->m_appStoreItemDictForBundles = objrt::New<game::IAPService::Catalogue>();
    const game::ShopState shops[] = {game::ShopState::ShopStateIAP, game::ShopState::ShopStateBundle,
                                     game::ShopState::ShopStateMain};
    service->m_currentShop = shops[data[0] % 3];
    Ref<game::AppstoreItem> handedIn = objrt::New<game::AppstoreItem>();
    handedIn->productId = String::NewUtf8("gems.1");
    handedIn->ID = 7;
    service->m_IAPObjectList->Add(handedIn);
    Ref<String> text = String::NewUtf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    try
    {
        service->OnProductPriceListLoaded(text);
    }
    catch (const objrt::ManagedException&)
    {
    }
    for (auto* catalogue : {&service->m_appStoreItemDict, &service->m_appStoreItemDictForBundles})
        for (auto entry : **catalogue)
        {
            try
            {
                service->getItemWithProductID(entry.key, game::ShopState::ShopStateIAP);
                service->getItemWithProductID(entry.key, game::ShopState::ShopStateBundle);
                service->OnPurchaseSucceed(entry.value, nullptr);
            }
            catch (const objrt::ManagedException&)
            {
            }
        }
    try
    {
        Ref<game::AppstoreItem> unlisted = objrt::New<game::AppstoreItem>();
        unlisted->productId = String::NewUtf8("never.listed");
        service->OnPurchaseSucceed(unlisted, nullptr);
    }
    catch (const objrt::ManagedException&)
    {
    }
    return 0;
}
