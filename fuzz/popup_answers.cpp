// Bytes from outside as the game server's answers that the popups read: the gold
// converter's, the quest and arena refills', the elite tries', the three
// extensions' and the news listing, each handed to its completion as the request
// would hand it. Managed errors are answers, never a crash; a completion always
// takes the blocking overlay away. The first byte picks the completion, the second
// the answer's status, the rest is the answer's decoded text.
#include <cstdint>
#include <functional>
#include <string>

#include "api/GameObject.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/GamePlayerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/Http.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/screens/menus/NewsHeaderObject.h"
#include "game/screens/popups/ConvertGoldPopupHandler.h"
#include "game/screens/popups/NewsPopupHandler.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "game/ui/PopupService.h"
#include "objrt/exceptions.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"

namespace
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

using vanta::fuzz::Try;

struct Hosts
{
    objrt::Handle<game::ConvertGoldPopupHandler> converter;
    objrt::Handle<game::ShopPopupHandler> shop;
    objrt::Handle<game::NewsPopupHandler> news;
};

Hosts& Get()
{
    static Hosts* s_Hosts = [] {
        AddClassRegistration(&RegisterAssetClasses);
        vanta::fuzz::GamePlayerWorld::Get();
        // An empty resource table: the popups the completions open have no prefab.
        SetManagerInSlot(kResourceManagerSlot,
                         Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        auto* hosts = new Hosts();
        Ref<VE::GameObject> host = objrt::New<VE::GameObject>(String::NewUtf8("Popups"));
        hosts->converter = objrt::Handle<game::ConvertGoldPopupHandler>(host->AddComponent<game::ConvertGoldPopupHandler>());
        hosts->shop = objrt::Handle<game::ShopPopupHandler>(host->AddComponent<game::ShopPopupHandler>());
        Ref<game::NewsPopupHandler> news = host->AddComponent<game::NewsPopupHandler>();
        news->m_newsListPanel = objrt::New<VE::GameObject>(String::NewUtf8("NewsList"));
        news->m_templateObject = objrt::New<VE::GameObject>(String::NewUtf8("Template"));
        news->m_templateObject->AddComponent<game::NewsHeaderObject>();
        hosts->news = objrt::Handle<game::NewsPopupHandler>(news);
        return hosts;
    }();
    return *s_Hosts;
}

constexpr UlviBase::StatusCode kStatuses[] = {
    UlviBase::StatusCode::SUCCESS,
    UlviBase::StatusCode::NOT_ENOUGH_GEMS,
    UlviBase::StatusCode::ARENA_ENERGY_REFILL_LIMIT_REACHED,
    UlviBase::StatusCode::QUEST_ENERGY_REFILL_LIMIT_REACHED,
    UlviBase::StatusCode::MAINTANCE_MODE,
    static_cast<UlviBase::StatusCode>(1),
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    Hosts& hosts = Get();
    Ref<game::GamePlayer> player = vanta::fuzz::GamePlayerWorld::Get().NewPlayer();
    player->premium_currency = 500;
    Ref<UlviBase::HttpResponse> response = objrt::New<UlviBase::HttpResponse>();
    response->status_data = objrt::New<UlviBase::ResponseStatus>(kStatuses[data[1] % std::size(kStatuses)],
                                                                  String::NewUtf8("fuzz"));
    response->call_data = String::NewUtf8(std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = response;
    Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>();
    Ref<game::ShopPopupHandler> shop = hosts.shop.Target();
    switch (data[0] % 8)
    {
    case 0: Try([&] { hosts.converter.Target()->ConvertGemToResourcesRequestCompleted(args); }); break;
    case 1: Try([&] { shop->RefillQuestEnergyRequestCompleted(args); }); break;
    case 2: Try([&] { shop->RefillArenaEnergyRequestCompleted(args); }); break;
    case 3: Try([&] { shop->RefillEliteTriesRequestCompleted(args); }); break;
    case 4: Try([&] { shop->UnitStorageRequestCompleted(args); }); break;
    case 5: Try([&] { shop->ItemStorageRequestCompleted(args); }); break;
    case 6: Try([&] { shop->FriendStorageRequestCompleted(args); }); break;
    default:
    {
        Ref<game::NewsPopupHandler> news = hosts.news.Target();
        Ref<game::ServerNewsData> listing;
        Try([&] { listing = UlviBase::Json::Read<game::ServerNewsData>(objrt::ToUtf8(response->call_data)); });
        if (listing && listing->news_list)
        {
            Try([&] { news->Init(listing->news_list, 1798675200.0); });
            // Rows are made while the template is active: one per item, no more.
            Ref<VE::Transform> list = news->m_newsListPanel->get_transform();
            vanta::fuzz::Check(list->get_childCount() <= listing->news_list->get_Count());
            while (list->get_childCount() > 0)
                VE::Object::DestroyImmediate(list->GetChild(0)->get_gameObject());
        }
        break;
    }
    }
    vanta::fuzz::Check(!popups->get_IsBlocking());
    Try([&] { popups->CloseAllPopups(); });
    return 0;
}
