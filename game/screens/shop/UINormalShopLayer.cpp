/*
 * Runs the merchant's screen: it loads the listing, shows it sorted by price, and carries out
 * purchases and paid refreshes. InitShop draws the listing kept in the player's peddler state, or
 * requests one whose callback stores and draws it. The confirmation popups answer through static
 * events, hooked up while the layer is enabled; their handlers check the balance and start
 * DoPurchase or DoReplenish. Both end by drawing the shop again. m_shopData is the player's shared
 * state and m_shopPeddlerData the listing on show, so a new listing has to reach both.
 */
#include "game/screens/shop/UINormalShopLayer.h"
#include "game/base/ServerText.h"

#include "game/base/AnalyticsFileManager.h"
#include "game/base/D.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/server/ServerService.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/ResourceService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/online/AnalyticsManager.h"
#include "game/screens/popups/UINormalShopReplenishConfirm.h"
#include "game/screens/pvp/UIPVPShop.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/screens/shop/UINormalShopConfirm.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UIPanel.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "objrt/delegate.h"

#include <algorithm>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// The status that marks a refresh refused for want of gems; RefreshPeddlerItemRequestCompleted
// tests it to offer the way to the gem shop instead of a plain error.
constexpr int32_t kStatusNotEnoughGems = 800;

Ref<GamePlayer> Player()
{
    return GameUtility::GetGamePlayer();
}

// Title, message and button are all localization keys here, looked up by the popup. Finished
// texts, such as a server's message, must go through shopui::Info with its keys argument false
// instead.
void Keys(const char* title, const char* message, Ref<UlviAction> action = nullptr)
{
    shopui::Info(title, message, true, true, action, "OK_TEXT");
}

// Request callbacks receive their response as the first element of the argument array. A null or
// empty array, a null element or an object of another type all give null, which the callers test.
Ref<UlviBase::HttpResponse> ResponseOf(const UINormalShopLayer::Params& param)
{
    return param && param->Length() > 0 && (*param)[0] ? (*param)[0].As<UlviBase::HttpResponse>() : nullptr;
}

// An integer member of an answer's text (0 when absent).
int32_t AnswerInt(const Ref<String>& answer, const char* key)
{
    // The whole answer is parsed again at each call, so reading three members costs three parses.
    // A null answer or text that does not read as a dictionary gives 0.
    Ref<UlviBase::Dict> read = answer ? UlviBase::Json::Read<UlviBase::Dict>(shopui::Utf8(answer)) : nullptr;
    Ref<System::Object> value;
    if (!read || !read->TryGetValue(shopui::Text(key), value) || !value)
        return 0;
    // The boxed type depends on how the number was read, so the exact class is tested before
    // unboxing. An int32 or int64 of 12 gives 12, a double of 12.9 is cut to 12, and a string "12"
    // falls through to 0.
    if (value->klass() == objrt::ClassOf<int32_t>())
        return objrt::Unbox<int32_t>(value);
    if (value->klass() == objrt::ClassOf<int64_t>())
        return static_cast<int32_t>(objrt::Unbox<int64_t>(value));
    if (value->klass() == objrt::ClassOf<double>())
        return static_cast<int32_t>(objrt::Unbox<double>(value));
    return 0;
}
}

// Also called by RefreshPeddlerItemRequestCompleted to open the layer again over a new listing, so
// it has to stay repeatable. The coroutine belongs to this layer and goes on after Init returns.
void UINormalShopLayer::Init()
{
    InitLocalizedText();
    VantaExtensions::CoroutineExtensions::StartTask(this, InitShop());
}

void UINormalShopLayer::InitLocalizedText()
{
    shopui::Key(m_labelTitle, "SHOP_TEXT");
    shopui::Key(m_labelReplenishButton, "ARENA_SHOP_REPLENISH");
    shopui::Key(m_labelCoinDescption, "YOU_OWN_TEXT");
}

// The delegates are kept in fields because OnDisable has to remove these same ones. The events are
// static and outlive the layer: a handler left behind would keep receiving confirmations after the
// layer is disabled, and a second enable would add another, so that one yes would start two
// purchases.
void UINormalShopLayer::OnEnable()
{
    Ref<UINormalShopLayer> self(this);
    m_onBackKey = objrt::NewDelegate<System::Action<>>(self, &UINormalShopLayer::OnCloseClicked);
    objrt::AddHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_onBackKey);
    m_onConfirm = objrt::NewDelegate<UlviAction>(self, &UINormalShopLayer::OnNormalShopConfirmOK);
    m_onReplenish = objrt::NewDelegate<UlviAction>(self, &UINormalShopLayer::OnNormalShopReplenishConfirmOK);
    m_onGem = objrt::NewDelegate<UlviAction>(self, &UINormalShopLayer::NavigateToGem);
    objrt::AddHandler(UINormalShopConfirm::S().OnNormalShopConfirmOK, m_onConfirm);
    objrt::AddHandler(UINormalShopReplenishConfirm::S().OnNormalShopReplenishConfirmOK, m_onReplenish);
    objrt::AddHandler(S().OnInsufficientGemPurchase, m_onGem);
}

// Mirrors OnEnable handler for handler; an event added there needs its removal here.
void UINormalShopLayer::OnDisable()
{
    objrt::RemoveHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_onBackKey);
    objrt::RemoveHandler(UINormalShopConfirm::S().OnNormalShopConfirmOK, m_onConfirm);
    objrt::RemoveHandler(UINormalShopReplenishConfirm::S().OnNormalShopReplenishConfirmOK, m_onReplenish);
    objrt::RemoveHandler(S().OnInsufficientGemPurchase, m_onGem);
}

// Sorts the listing by price, dearest first, and hands it to the scroll list: costs 100, 500 and
// 300 are shown as 500, 300, 100. It does nothing until a listing has been set.
void UINormalShopLayer::ShowListing()
{
    if (!m_shopPeddlerData || !Alive(m_shopScrollList))
        return;
    Ref<UIPVPShopScrollList::Items> items = m_shopPeddlerData->its;
    if (items)
    {
        // Null entries are dropped while copying, since the comparison reads both entries' cost.
        // The sort is not stable, so entries of equal price have no fixed order among themselves.
        std::vector<Ref<MPVPShopItem>> sorted;
        for (Ref<MPVPShopItem> item : *items)
            if (item)
                sorted.push_back(item);
        std::sort(sorted.begin(), sorted.end(), [](const Ref<MPVPShopItem>& a, const Ref<MPVPShopItem>& b) {
            return a->get_ShopItemCost() > b->get_ShopItemCost();
        });
        // The listing's own list is refilled rather than replaced, so the player's state, which
        // holds the same listing, sees the new order too. The vector keeps the entries referenced
        // while the list is empty.
        items->Clear();
        for (const Ref<MPVPShopItem>& item : sorted)
            items->Add(item);
    }
    // With no list in the listing, null is passed on to InitList.
    m_shopScrollList->InitList(items);
}

// Needs both the player's state, for the time the listing was acquired, and a listing. InitShop
// may call it before the first listing has arrived; the label then stays as it is until the
// callback calls it again.
void UINormalShopLayer::ShowTime()
{
    if (m_shopData && m_shopPeddlerData)
        shopui::Put(m_labelShopReplenishTimeInfo,
            shopui::Utf8(UIPVPShopLayer::ReplenishText(m_shopData->m_floatPeddlerAcquiredTime, get_gameObject())));
}

// Without a player the balance is shown as 0. The icon is part of the text, appended straight
// after the digits.
void UINormalShopLayer::ShowGems()
{
    Ref<GamePlayer> player = Player();
    shopui::Put(m_labelGemRemain, std::to_string(player ? player->premium_currency : 0) +
                              shopui::Utf8(MorvaConstant::S().GEM_ICON_TEXT));
}

// Opens the layer in one of two ways: a listing already kept by the player's state is drawn once
// its resources are checked, otherwise one is requested and GetPeddlerItemsRequestCompleted does
// the drawing.
objrt::Coro UINormalShopLayer::InitShop()
{
    Ref<UINormalShopLayer> self(this);
    Ref<GamePlayer> player = Player();
    ShowGems();
    // The list is made transparent and the time label disabled while the content is prepared; both
    // are restored near the end, so a new early exit for a living layer must restore them too.
    if (Alive(m_panelShopList))
        m_panelShopList->set_alpha(0.0f);
    if (Alive(m_labelShopReplenishTimeInfo))
        m_labelShopReplenishTimeInfo->set_enabled(false);
    shopui::SetActive(m_objLoading, true);
    m_shopData = player ? player->GetShopPeddlerData() : nullptr;
    if (m_shopData && m_shopData->get_ShopPeddlerMeta())
    {
        m_shopPeddlerData = m_shopData->get_ShopPeddlerMeta();
        co_yield VantaExtensions::CoroutineExtensions::StartTask(this, CheckResources())->get_UntilDone();
        // The layer may have been destroyed during the wait. The self reference keeps the object
        // itself reachable, so this test can be made before its widgets are used.
        if (!Alive(self))
            co_return;
        ShowListing();
    }
    else
    {
        shopui::Blocking(true);
        Ref<UlviBase::ServerService> server = UlviBase::Service::Get<UlviBase::ServerService>();
        // The overlay normally stays up until the callback lowers it. When there is no server
        // service or no request was made, no callback can be counted on, so it is lowered here.
        if (!server ||
            !server->GetPeddlerItems(0, 3, objrt::NewDelegate<UlviAction>(self, &UINormalShopLayer::GetPeddlerItemsRequestCompleted)))
            shopui::Blocking(false);
    }
    // On the request path these steps run without waiting for the answer: the panel is visible
    // again and the loading object hidden while the blocking overlay is still up.
    if (Alive(m_panelShopList))
        m_panelShopList->set_alpha(1.0f);
    if (Alive(m_labelShopReplenishTimeInfo))
        m_labelShopReplenishTimeInfo->set_enabled(true);
    shopui::SetActive(m_objLoading, false);
    ShowTime();
}

// Requests the listing even when one is kept, which RefreshShopData needs after a purchase. The
// answer is handled by the callback; this coroutine only lets its caller wait for the request to
// finish.
objrt::Coro UINormalShopLayer::GetShop()
{
    Ref<UINormalShopLayer> self(this);
    Ref<UlviBase::ServerService> server = UlviBase::Service::Get<UlviBase::ServerService>();
    Ref<UlviBase::HttpTask> task =
        server ? server->GetPeddlerItems(
                     0, 3, objrt::NewDelegate<UlviAction>(self, &UINormalShopLayer::GetPeddlerItemsRequestCompleted))
               : nullptr;
    if (task)
        co_yield task->get_UntilDone();
}

// InitShop waits for this before drawing, while the listing callback starts it and draws at once.
objrt::Coro UINormalShopLayer::CheckResources()
{
    Ref<UINormalShopLayer> self(this);
    // The unit assets of the listing's units, as the arena shop fetches them.
    auto units = objrt::New<ResourceService::RecordList>();
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    // Only entries of the unit type are looked up, and a unit missing from the metadata is left
    // out. The record list may thus be empty, and it is still passed to the resource service.
    if (m_shopPeddlerData && m_shopPeddlerData->its && manager)
        for (Ref<MPVPShopItem> item : *m_shopPeddlerData->its)
            if (item && static_cast<ShopItemType>(item->get_ItemTableType()) == ShopItemType::Unit)
                if (Ref<UlviBase::MBaseObject> unit =
                        manager->GetMetaObject(static_cast<int32_t>(item->get_ShopItemId()), shopui::Text("unit_data")))
                    units->Add(unit);
    if (Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>())
        co_yield VantaExtensions::CoroutineExtensions::StartTask(this, resources->CheckAndDownloadDLC(units))
            ->get_UntilDone();
}

void UINormalShopLayer::GetPeddlerItemsRequestCompleted(Params param)
{
    // Lowered before any return, so that no kind of answer, not even a missing one, leaves the
    // overlay up.
    shopui::Blocking(false);
    Ref<UlviBase::HttpResponse> response = ResponseOf(param);
    if (!Alive(Ref<UINormalShopLayer>(this)) || !response)
        return;
    // The failures are told apart from the most specific to the most general: an answer that came
    // but was refused on the client, a status the common handler takes care of, the server's own
    // refusal, and last a lost connection. Each ends the method, so the player sees one popup and
    // the listing on show is kept.
    if (!response->IsSuccess())
    {
        // A listing refused on the way (too large, cut off) or by the server is not an
        // empty shop: say so.
        // An answer that came and could not be read (or was too large) is no lost connection.
        if (response->refused)
        {
            VE::Debug::LogError(
                shopui::Text("The merchant's listing answer came and is refused: it could not be read or was too large"));
            Keys("POPUP_ERROR_TEXT", "POPUP_ANSWER_REFUSED_DESCRIPTION_TEXT");
            return;
        }
        VE::Debug::LogError(shopui::Text("The merchant's listing request failed: " + shopui::FailureText(response)));
        std::string message;
        if (PopupService::HandleErrorMessage(response->status_data))
            return;
        // The server's message is finished text, so the popup is told not to look up keys; its
        // title and button are therefore localized here first.
        if (shopui::ServerRefusal(response, message))
            return shopui::Info(shopui::Localized("POPUP_ERROR_TEXT"), message, true, false, nullptr,
                                shopui::Localized("OK_TEXT"));
        Keys("POPUP_CONNECTION_ERROR_TEXT", "POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT");
        return;
    }
    m_shopPeddlerData = UlviBase::Json::Read<MShopPeddlerMainData>(shopui::Utf8(response->GetDecodedResponse()));
    if (!m_shopPeddlerData)
    {
        // An answer with a field that does not read is not an empty shop: say so.
        VE::Debug::LogError(shopui::Text("The merchant's listing answer is refused: " +
                                         UlviBase::Json::LastReadFailure()));
        Keys("POPUP_ERROR_TEXT", "POPUP_ANSWER_REFUSED_DESCRIPTION_TEXT");
        return;
    }
    // InitShop leaves m_shopData null when there was no player yet, so it is fetched again here.
    if (!m_shopData)
        if (Ref<GamePlayer> player = Player())
            m_shopData = player->GetShopPeddlerData();
    // Storing the listing in the player's state is what lets the next InitShop draw it without
    // another request.
    if (m_shopData)
        m_shopData->set_ShopPeddlerMeta(m_shopPeddlerData);
    VantaExtensions::CoroutineExtensions::StartTask(this, CheckResources());
    ShowListing();
    ShowTime();
}

// Hands out the bought goods on the client; DoPurchase calls it once the server has accepted the
// purchase.
void UINormalShopLayer::AddItem(Ref<MPVPShopItem> item)
{
    shopgoods::Grant(item, shopgoods::kAreaBundle);
}

// The popup's button gets the static OnInsufficientGemPurchase event as its action. OnEnable has
// put NavigateToGem on that event, so pressing the button opens the shop popup.
void UINormalShopLayer::GemShortage(const char* title, const char* message)
{
    Keys(title, message, S().OnInsufficientGemPurchase);
}

// Receives the entry that UINormalShopConfirm puts first in its event's arguments. The balance is
// tested before any request, so a shortage is answered at once: at a price of 500, 499 gold gives
// the popup and 500 goes on to DoPurchase.
void UINormalShopLayer::OnNormalShopConfirmOK(Params param)
{
    Ref<MPVPShopItem> item = param && param->Length() > 0 && (*param)[0] ? (*param)[0].As<MPVPShopItem>() : nullptr;
    Ref<GamePlayer> player = Player();
    if (!item || !player)
        return;
    switch (static_cast<CurrencyType>(item->get_CurrencyToPurchase()))
    {
    case CurrencyType::CurrencyTypeZorn:
        // Gold is unsigned and so is the price compared with it: a negative price (none the
        // gold could pay, nor DeductGold take) is refused as more than the player holds.
        if (player->GetGold() < static_cast<uint32_t>(item->get_ShopItemCost()))
            return Keys("GACHA_INSUFFICIENT_GOLD_TITLE", "MERCHANT_INSUFFICIENT_GOLD_DESCRIPTION");
        break;
    case CurrencyType::CurrencyTypeGems:
        if (player->premium_currency < item->get_ShopItemCost())
            return GemShortage("SHOP_INSUFFICIENT_GEM_TEXT", "MERCHANT_INSUFFICIENT_GEM_DESCRIPTION");
        break;
    // A currency other than gold or gems has no balance test here and goes straight to the
    // request.
    default:
        break;
    }
    VantaExtensions::CoroutineExtensions::StartTask(this, DoPurchase(item));
}

// Buys one entry: sends the request, waits, then books the result on the client. The goods and the
// gold change only after a successful answer, so a failed purchase leaves the player's holdings
// untouched.
objrt::Coro UINormalShopLayer::DoPurchase(Ref<MPVPShopItem> item)
{
    Ref<UINormalShopLayer> self(this);
    Ref<UlviBase::ServerService> server = UlviBase::Service::Get<UlviBase::ServerService>();
    shopui::Blocking(true);
    // The server is told the entry's own ID, not the ShopItemId of the goods in it. No callback is
    // given; the response is read from the task after the wait.
    Ref<UlviBase::HttpTask> task = server ? server->BuyPeddlerItem(0, static_cast<int32_t>(item->get_ID()), nullptr) : nullptr;
    if (task)
        co_yield task->get_UntilDone();
    // Comes before the test for a living layer, because the overlay belongs to the popup service
    // and would otherwise stay up after the layer is gone.
    shopui::Blocking(false);
    Ref<UlviBase::HttpResponse> response = task ? task->get_Response() : nullptr;
    if (!task || !Alive(self))
        co_return;
    // A lost request and a server's refusal share one popup; only the log line tells them apart.
    if (!response || !response->IsSuccess())
    {
        VE::Debug::LogWarning(shopui::Text("The merchant's purchase failed: " + shopui::FailureText(response)));
        Keys("MERCHANT_PURCHASE_POPUP_TITLE", "MERCHANT_PURCHASE_FAIL_MESSAGE");
        co_return;
    }
    D::Log(shopui::Text("Merchant Shop DoPurchase is " + UlviBase::ServerText::ForLog(response->GetDecodedResponse())), false);
    const int32_t price = item->get_ShopItemCost();
    // Gold is deducted here by hand. Gems are only reported to analytics, as their new balance
    // comes with the purchase's sync data; deducting them here as well would count the price
    // twice.
    if (static_cast<CurrencyType>(item->get_CurrencyToPurchase()) == CurrencyType::CurrencyTypeZorn)
    {
        if (Ref<GamePlayer> player = Player())
            player->DeductGold(static_cast<uint32_t>(price));
        AnalyticsManager::trackResourceSpending(AnalyticsManager::SPEND_EVENT::SHOP_PURCHASE,
                                                AnalyticsManager::RESOURCE_TYPE::GOLD, price);
    }
    else if (static_cast<CurrencyType>(item->get_CurrencyToPurchase()) == CurrencyType::CurrencyTypeGems)
    {
        AnalyticsManager::trackResourceSpending(AnalyticsManager::SPEND_EVENT::SHOP_PURCHASE,
                                                AnalyticsManager::RESOURCE_TYPE::PREMIUM_CURRENCY, price);
        AnalyticsManager::TrackGemWithCount(shopui::Text("Shop Purchase"), price, -1);
    }
    Keys("MERCHANT_PURCHASE_POPUP_TITLE", "MERCHANT_PURCHASE_DONE_MESSAGE");
    AddItem(item);
    VantaExtensions::CoroutineExtensions::StartTask(this, RefreshShopData());
    // Raised only when something listens; the argument array is empty, so listeners learn that a
    // purchase happened but not which.
    if (S().OnPurchaseSuccess)
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnPurchaseSuccess, objrt::Array<Ref<System::Object>>::New(0));
}

objrt::Coro UINormalShopLayer::RefreshShopData()
{
    Ref<UINormalShopLayer> self(this);
    // The listing's callback rebuilds the grid; the layer then opens again over the listing
    // it kept (with the gem balance the purchase's sync data brought).
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, GetShop())->get_UntilDone();
    if (Alive(self))
        VantaExtensions::CoroutineExtensions::StartTask(this, InitShop());
}

// Reached through the replenish confirmation's static event. A balance equal to the cost is
// enough: with a cost of 50, 50 gems start the refresh and 49 show the shortage popup.
void UINormalShopLayer::OnNormalShopReplenishConfirmOK(Params)
{
    Ref<GamePlayer> player = Player();
    Ref<MShopPeddlerMainData> listing = m_shopData ? m_shopData->get_ShopPeddlerMeta() : nullptr;
    // The refresh is priced in gems whatever its listed currency.
    if (player && listing && player->premium_currency >= listing->get_RefreshCost())
        VantaExtensions::CoroutineExtensions::StartTask(this, DoReplenish());
    else
        GemShortage("SHOP_INSUFFICIENT_GEM_TEXT", "MERCHANT_INSUFFICIENT_GEM_DESCRIPTION");
}

// Sends the paid refresh and reports its outcome. The work is shared:
// RefreshPeddlerItemRequestCompleted stores the new listing and reacts to the status, while this
// coroutine waits for the same request, shows the result popup and reports the spending.
objrt::Coro UINormalShopLayer::DoReplenish()
{
    Ref<UINormalShopLayer> self(this);
    Ref<UlviBase::ServerService> server = UlviBase::Service::Get<UlviBase::ServerService>();
    shopui::Blocking(true);
    Ref<UlviBase::HttpTask> task =
        server ? server->RefreshPeddlerItems(
                     0, objrt::NewDelegate<UlviAction>(self, &UINormalShopLayer::RefreshPeddlerItemRequestCompleted))
               : nullptr;
    if (task)
        co_yield task->get_UntilDone();
    shopui::Blocking(false);
    Ref<UlviBase::HttpResponse> response = task ? task->get_Response() : nullptr;
    if (!task || !Alive(self))
        co_return;
    // The callback keeps the new listing and opens the layer again, or handles the refusal's
    // status; the coroutine says how the refresh went as well.
    if (!response || !response->IsSuccess())
    {
        Keys("MERCHANT_REPLENISH_POPUP_TITLE", "MERCHANT_REPLENISH_FAIL_MESSAGE");
        co_return;
    }
    Ref<String> answer = response->GetDecodedResponse();
    D::Log(shopui::Text("Merchant DoReplenish is " + shopui::Utf8(answer)), false);
    Keys("SHOP_REPLENISH_POPUP_TITLE", "SHOP_REPLENISH_POPUP_MESSAGE");
    VantaExtensions::CoroutineExtensions::StartTask(this, InitShop());
    if (S().OnPurchaseSuccess)
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnPurchaseSuccess, objrt::Array<Ref<System::Object>>::New(0));
    // The amounts reported come from the server's answer, not from the listing's refresh cost; a
    // member the answer lacks is reported as 0.
    AnalyticsManager::trackResourceSpending(AnalyticsManager::SPEND_EVENT::SHOP_REFRESH,
                                            AnalyticsManager::RESOURCE_TYPE::PREMIUM_CURRENCY,
                                            AnswerInt(answer, "replenish_cost"));
    AnalyticsManager::TrackGemWithCount(shopui::Text("Shop Refresh"), AnswerInt(answer, "rc"), AnswerInt(answer, "rn"));
    AnalyticsManager::TrackShopRefresh(shopui::Text("Normal"));
}

void UINormalShopLayer::RefreshPeddlerItemRequestCompleted(Params param)
{
    shopui::Blocking(false);
    Ref<UlviBase::HttpResponse> response = ResponseOf(param);
    if (!response)
        return;
    if (response->IsSuccess())
    {
        Ref<MShopPeddlerMainData> listing = UlviBase::Json::Read<MShopPeddlerMainData>(shopui::Utf8(response->GetDecodedResponse()));
        if (!listing)
        {
            VE::Debug::LogError(shopui::Text("The merchant's refreshed listing answer is refused: " +
                                             UlviBase::Json::LastReadFailure()));
            Keys("POPUP_CONNECTION_ERROR_TEXT", "POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT");
        }
        // The listing is stored before the test for a living layer, so a refresh answered after
        // the layer has closed still updates the player's state. After an unreadable answer the
        // earlier listing stays, and Init draws that one again.
        if (listing && m_shopData)
            m_shopData->set_ShopPeddlerMeta(listing);
        if (Alive(Ref<UINormalShopLayer>(this)))
            Init();
        return;
    }
    Ref<UlviBase::ResponseStatus> status = response->status_data;
    // Tested before the common error handling so that a shortage gets the popup whose button leads
    // to the gem shop.
    if (status && static_cast<int32_t>(status->status_no) == kStatusNotEnoughGems)
        return GemShortage("POPUP_PURCHASE_UNSUCCESSFUL_TEXT", "SHOP_INSUFFICIENT_GEM_UNITSTORAGE");
    VE::Debug::LogWarning(shopui::Text("The merchant's refresh failed: " + shopui::FailureText(response)));
    if (PopupService::HandleErrorMessage(status))
        return;
    // The server's own refusal with its message; only a lost request is a connection error.
    if (std::string message; shopui::ServerRefusal(response, message))
        return shopui::Info(shopui::Localized("POPUP_PURCHASE_UNSUCCESSFUL_TEXT"), message, true, false, nullptr,
                            shopui::Localized("OK_TEXT"));
    Keys("POPUP_CONNECTION_ERROR_TEXT", "POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT");
}

void UINormalShopLayer::NavigateToGem(Params)
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowShopUIPopup();
}

// Only opens the confirmation; its yes comes back through the event handled by
// OnNormalShopReplenishConfirmOK.
void UINormalShopLayer::OnReplenishButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowNormalShopReplenishConfirm();
}

// Serves both the close button and the Android back key, which OnEnable connects to it.
void UINormalShopLayer::OnCloseClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

// Registers fields and methods under their names. The two data fields are marked NotSerialized
// since they are filled at run time by InitShop and the request callbacks. The event and request
// handlers are absent because they are bound by member pointer when their delegates are made.
OBJRT_REGISTER(game::UINormalShopLayer, "", "UINormalShopLayer")
{
    using T = game::UINormalShopLayer;
    c.StaticField("OnInsufficientGemPurchase", &T::Statics::OnInsufficientGemPurchase, Public);
    c.StaticField("OnPurchaseSuccess", &T::Statics::OnPurchaseSuccess, Public);
    c.Field("m_shopScrollList", &T::m_shopScrollList, Public);
    c.Field("m_objLoading", &T::m_objLoading, Public);
    c.Field("m_panelShopList", &T::m_panelShopList, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelGemRemain", &T::m_labelGemRemain, Public);
    c.Field("m_labelShopReplenishTimeInfo", &T::m_labelShopReplenishTimeInfo, Public);
    c.Field("m_labelReplenishButton", &T::m_labelReplenishButton, Public);
    c.Field("m_labelCoinDescption", &T::m_labelCoinDescption, Public);
    c.Field("m_shopData", &T::m_shopData, Private | NotSerialized);
    c.Field("m_shopPeddlerData", &T::m_shopPeddlerData, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnReplenishButtonClicked", &T::OnReplenishButtonClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}
