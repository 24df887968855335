// Bytes from outside as the gem shop's gem and bundle listing answers, through what
// the shop makes of them: the listing read and kept in the player's other data, the
// store check that drops the packs the store does not know (two known gem packs, one
// known bundle pack), the list ordered by priority and each shown card filled over
// the seed's VIP table. Managed errors are answers, never a crash. The first byte
// picks the listing and the player's VIP rank and gems bought, the rest is the
// decoded answer text.
#include <cstdint>
#include <string>

#include "api/GameObject.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/GameAnswerWorld.h"
#include "fuzz/support/GamePlayerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "fuzz/support/Silence.h"
#include "game/base/Json.h"
#include "game/base/Service.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/BundleRecords.h"
#include "game/data/records/ShopRecords.h"
#include "game/online/IAPService.h"
#include "game/plugins/AppstoreManager.h"
#include "game/screens/shop/ShopIAPList.h"
#include "game/screens/shop/ShopLayerNewHandler.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/exceptions.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/ManagerSlots.h"

namespace
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using vanta::fuzz::Try;

struct Shop
{
    objrt::Handle<game::ShopLayerNewHandler> layer;
    objrt::Handle<game::ShopIAPItemHandler> card;
    objrt::Handle<game::GameMetaManager> tables;
};

Ref<game::AppstoreItem> Product(const char* id)
{
    Ref<game::AppstoreItem> item = objrt::New<game::AppstoreItem>();
    item->productId = String::NewUtf8(id);
    item->localizedPriceString = String::NewUtf8("$0.99");
    return item;
}

// The shop layer on an inactive object (its opening never runs) and one card, made once.
Shop& TheShop()
{
    static Shop* s_Shop = [] {
        AddClassRegistration(&RegisterAssetClasses);
        vanta::fuzz::GamePlayerWorld::Get();
        vanta::fuzz::SilenceConsole();
        SetManagerInSlot(kResourceManagerSlot,
                         Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        UlviBase::Service::Init();
        Ref<game::IAPService> store = UlviBase::Service::Get<game::IAPService>();
        store->m_appStoreItemDict->set_Item(String::NewUtf8("com.morva.gems.small"), Product("com.morva.gems.small"));
        store->m_appStoreItemDict->set_Item(String::NewUtf8("com.morva.gems.medium"), Product("com.morva.gems.medium"));
        store->m_appStoreItemDictForBundles->set_Item(String::NewUtf8("com.morva.bundle.earlybird"),
                                                      Product("com.morva.bundle.earlybird"));
        auto* shop = new Shop();
        Ref<VE::GameObject> host = objrt::New<VE::GameObject>(String::NewUtf8("ShopHost"));
        host->SetActive(false);
        shop->layer = objrt::Handle<game::ShopLayerNewHandler>(host->AddComponent<game::ShopLayerNewHandler>());
        Ref<VE::GameObject> cardObject = objrt::New<VE::GameObject>(String::NewUtf8("Card"));
        Ref<game::ShopIAPItemHandler> card = cardObject->AddComponent<game::ShopIAPItemHandler>();
        for (Ref<game::UILabel> game::ShopIAPItemHandler::*label :
             {&game::ShopIAPItemHandler::m_titleLabel, &game::ShopIAPItemHandler::m_priceLabel,
              &game::ShopIAPItemHandler::m_infoLabel})
            (*card).*label = objrt::New<VE::GameObject>(String::NewUtf8("Label"))->AddComponent<game::UILabel>();
        card->m_iconSprite = objrt::New<VE::GameObject>(String::NewUtf8("Icon"))->AddComponent<game::UISprite>();
        shop->card = objrt::Handle<game::ShopIAPItemHandler>(card);
        static const char* const kTables[] = {"vip_info"};
        shop->tables = vanta::fuzz::SeededMetaManager(kTables);
        vanta::fuzz::GamePlayerWorld::Get().fixture->Frame(1);
        return shop;
    }();
    return *s_Shop;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Shop& shop = TheShop();
    Ref<game::ShopLayerNewHandler> layer = shop.layer.Target();
    Ref<game::ShopIAPItemHandler> card = shop.card.Target();
    Ref<game::GamePlayer> player = vanta::fuzz::InstallAnswerPlayer(shop.tables.Target());
    player->vip_rank = (data[0] >> 1) % 8;
    player->premium_currency_purchased = (data[0] >> 4) * 250;
    const bool bundle = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Try([&] {
        layer->m_bundleItemList->Clear();
        layer->m_currentGemData = nullptr;
        layer->m_currentBundleData = nullptr;
        if (bundle)
        {
            player->SetOtherData(String::NewUtf8(game::GameConstant::KEY_SHOP_BUNDLE_DATA),
                                 UlviBase::Json::Read<game::MShopBundleData>(text));
            layer->m_currentShopState = game::ShopState::ShopStateBundle;
        }
        else
        {
            // As the opening reads it: an answer equal to the last one reuses its reading.
            game::ShopLayerNewHandler::KeepGemListing(String::NewUtf8(text));
            layer->m_currentShopState = game::ShopState::ShopStateIAP;
        }
        layer->SetupIAPPanel(true);
        layer->InitBundleList();
    });
    const int32_t shown = layer->m_bundleItemList->get_Count();
    vanta::fuzz::Check(shown <= game::ShopLayerNewHandler::kMaxPacks);
    for (int32_t i = 0; i < shown; ++i)
    {
        Ref<game::MShopPackInfo> pack = layer->m_bundleItemList->get_Item(i);
        vanta::fuzz::Check(pack != nullptr);
        // Only the packs the store knows are shown.
        Ref<String> pid = pack->pid;
        vanta::fuzz::Check(pid && (objrt::ToUtf8(pid).rfind("com.morva.", 0) == 0));
    }
    auto list = objrt::Array<Ref<System::Object>>::New(3);
    (*list)[0] = layer->m_bundleItemList;
    (*list)[1] = layer->m_currentGemData;
    (*list)[2] = layer->m_currentBundleData;
    for (int32_t i = 0; i < shown + 1 && i < 9; ++i)
        Try([&] {
            card->SetData(list);
            card->PopulateData(i);
        });
    vanta::fuzz::ClearAnswerPlayer();
    return 0;
}
