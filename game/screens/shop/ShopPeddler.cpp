/*
 * Runs the travelling peddler's shop: it shows a server listing as recycled cells and lets the
 * player buy an offer or refresh the whole listing. Data goes from the server answer into
 * m_shopPeddlerData and the player's ShopPeddlerData, then through InitBundleList to the cells.
 * Control comes back through static events: a cell tap reaches the layer, which opens a
 * confirmation whose yes button raises another static event, and that handler sends the request.
 * The events are joined in OnEnable and left in OnDisable, so the layer reacts just while enabled.
 * Input is blocked before a request goes out and released first thing in its completion handler.
 */
#include "game/screens/shop/ShopPeddler.h"

#include "api/Resources.h"
#include "api/services/Debug.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/Wire.h"
#include "game/base/server/ServerService.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/screens/battle/ShopPeddlerUnlockedHandler.h"
#include "game/screens/home/StatusLayerHandler.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "game/screens/pvp/UIPVPShop.h"
#include "game/screens/shop/ShopIAPList.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/ui/Extensions.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/delegate.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// The popup after a purchase or refresh: the title localized, the message as it stands.
void PurchaseDone(const Ref<VE::GameObject>& owner)
{
    shopui::Info(shopui::Localized("POPUP_PURCHASE_COMPLETE_TEXT", owner), "Purchase Successful", true, false, nullptr,
                 "OK");
}

// Refused compares the server's status number with this to choose the popup that leads on to the
// gem shop. A refresh has no gem check on the device, so for it a short balance shows up only
// through this status.
constexpr int32_t kStatusNotEnoughGems = 800;

Ref<GamePlayer> Player()
{
    return GameUtility::GetGamePlayer();
}

// Gives null when there is no player yet, so callers test the result before reading the peddler's
// type, its listing or whether it is still active.
Ref<ShopPeddlerData> PeddlerState()
{
    Ref<GamePlayer> player = Player();
    return player ? player->GetShopPeddlerData() : nullptr;
}

// The offer itself carries only a slot number; name, description and icon id come from the meta
// table row found with it. The result is null when the offer or the meta manager is missing, and
// callers treat that as an unknown item.
Ref<MItemMainGroup> GroupOf(const Ref<MPVPShopItem>& item)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    return item && manager ? manager->GetMetaObject(item->get_TableSlotNumber(), shopui::Text("items_main_group")).As<MItemMainGroup>()
                           : nullptr;
}

// Request callbacks get their response as the first argument. A null array, an empty one or a null
// first element all come out as null, so the completion handlers need a single test.
Ref<UlviBase::HttpResponse> ResponseOf(const ShopPeddlerLayerHandler::Params& param)
{
    return param && param->Length() > 0 && (*param)[0] ? (*param)[0].As<UlviBase::HttpResponse>() : nullptr;
}

// The two false flags go with texts that are shown as written; the calls that pass localization
// keys set both to true.
void Literal(const char* title, const char* message)
{
    shopui::Info(title, message, false, false, nullptr, "OK");
}

// Tests and reports in one step: when it returns true the popup is already open and the caller
// just returns. A missing peddler state counts as expired too.
bool Expired()
{
    Ref<ShopPeddlerData> state = PeddlerState();
    if (state && state->IsPeddlerActive())
        return false;
    Literal("Shop Peddler Expired", "Shop peddler is already expired.");
    return true;
}
}

// ---------------------------------------------------------------- the layer

void ShopPeddlerLayerHandler::Awake()
{
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playBGM(shopui::Text("BGM_INTERFACE"), 1.0f, 1.0f, 128);
    if (UlviBase::UlviBaseUtilities::IsNetworkNotAvailable())
    {
        // Made once and kept in a static, since the lambda captures nothing: it holds no layer,
        // and the popup can call it even after this layer is gone.
        if (!S().s_noNetworkReturnHome)
            S().s_noNetworkReturnHome = objrt::NewDelegate<UlviAction>([](Params) {
                if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
                    scenes->EnterMainScreen(true);
            });
        shopui::Info("POPUP_CONNECTION_ERROR_TEXT", "POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT", true, true,
                     S().s_noNetworkReturnHome, "OK_TEXT");
    }
    Ref<ShopPeddlerData> state = PeddlerState();
    // Without peddler state the type is NONE, which matches neither title below, so the label
    // keeps the text it already has.
    const auto type = state ? static_cast<SHOP_PEDDLER_TYPE>(state->GetShopType()) : SHOP_PEDDLER_TYPE::NONE;
    if (type == SHOP_PEDDLER_TYPE::GRISTEL)
        shopui::Put(m_titleLabel, "Gristel Shop");
    else if (type == SHOP_PEDDLER_TYPE::ZORN_BOSS)
        shopui::Put(m_titleLabel, "Zorn Boss Shop");
    // A listing already kept on the player is shown at once, with no request and no input block.
    // Purchases and refreshes work on this same kept listing, so reopening the shop shows their
    // results.
    if (state && state->get_ShopPeddlerMeta())
    {
        m_shopPeddlerData = state->get_ShopPeddlerMeta();
        InitBundleList();
        return;
    }
    // The block must go up before the request, because the completion handler is what takes it
    // down. If there is no server service, or the call returns false, the block is lifted right
    // here instead.
    shopui::Blocking(true);
    Ref<UlviBase::ServerService> server = UlviBase::Service::Get<UlviBase::ServerService>();
    Ref<ShopPeddlerLayerHandler> self(this);
    // The type's value is sent raised by 2, so a type with value 1 goes out as 3.
    if (!server || !server->GetPeddlerItems(0, static_cast<int32_t>(type) + 2,
                                            objrt::NewDelegate<UlviAction>(self, &ShopPeddlerLayerHandler::GetPeddlerItemsRequestCompleted)))
        shopui::Blocking(false);
}

// Each delegate is kept in a member because OnDisable has to hand the same ones back for removal.
// The popups are given the static events' delegates when they open, so the handlers have to be
// added before the first tap.
void ShopPeddlerLayerHandler::OnEnable()
{
    Ref<ShopPeddlerLayerHandler> self(this);
    m_onItem = objrt::NewDelegate<UlviAction>(self, &ShopPeddlerLayerHandler::OnShopPeddlerItemClicked);
    m_onYes = objrt::NewDelegate<UlviAction>(self, &ShopPeddlerLayerHandler::OnYesButton);
    m_onRefresh = objrt::NewDelegate<UlviAction>(self, &ShopPeddlerLayerHandler::OnYesButtonRefresh);
    m_onGem = objrt::NewDelegate<UlviAction>(self, &ShopPeddlerLayerHandler::NavigateToGem);
    objrt::AddHandler(ShopPeddlerItemHandler::S().OnPeddlerItemSelected, m_onItem);
    objrt::AddHandler(S().OnYesButtonClicked, m_onYes);
    objrt::AddHandler(S().OnYesButtonClickedRefresh, m_onRefresh);
    objrt::AddHandler(S().OnInsufficientGemPurchase, m_onGem);
}

// The events are static and outlive the layer. Without this removal a later tap or confirmation
// would still call a layer that is disabled, and enabling it again would add its handlers a second
// time.
void ShopPeddlerLayerHandler::OnDisable()
{
    objrt::RemoveHandler(ShopPeddlerItemHandler::S().OnPeddlerItemSelected, m_onItem);
    objrt::RemoveHandler(S().OnYesButtonClicked, m_onYes);
    objrt::RemoveHandler(S().OnYesButtonClickedRefresh, m_onRefresh);
    objrt::RemoveHandler(S().OnInsufficientGemPurchase, m_onGem);
}

void ShopPeddlerLayerHandler::InitBundleList()
{
    if (!m_shopPeddlerData || !Alive(m_bundleListHandler))
        return;
    // The offers travel as the first element of a one-element array, the shape that
    // ShopPeddlerItemHandler::SetData unpacks.
    auto data = objrt::Array<Ref<System::Object>>::New(1);
    (*data)[0] = m_shopPeddlerData->get_Items();
    // The data goes in before CreateList, since a cell that fills itself without a list only logs
    // an index error. A listing with no item list is created with a count of 0.
    m_bundleListHandler->SetData(data);
    m_bundleListHandler->CreateList(m_shopPeddlerData->get_Items() ? m_shopPeddlerData->get_Items()->get_Count() : 0);
}

void ShopPeddlerLayerHandler::GetPeddlerItemsRequestCompleted(Params param)
{
    // Released before any test, so that no early return below can leave the screen blocked.
    shopui::Blocking(false);
    Ref<UlviBase::HttpResponse> response = ResponseOf(param);
    // A failed request shows nothing: the layer stays without offers.
    if (!Alive(Ref<ShopPeddlerLayerHandler>(this)) || !response || !response->IsSuccess())
        return;
    Ref<MShopPeddlerMainData> listing =
        UlviBase::Json::Read<MShopPeddlerMainData>(shopui::Utf8(response->GetDecodedResponse()));
    if (!listing)
    {
        // An answer with a field that does not read is no listing: it fails as a failed
        // request does, with the refused member in the log.
        VE::Debug::LogError(shopui::Text("The peddler's listing answer is refused: " +
                                         UlviBase::Json::LastReadFailure()));
        return;
    }
    // Kept in two places: the field feeds this layer's cells, and the copy on the player's state
    // lets the next Awake skip the request.
    m_shopPeddlerData = listing;
    if (Ref<ShopPeddlerData> state = PeddlerState())
        state->set_ShopPeddlerMeta(m_shopPeddlerData);
    InitBundleList();
}

void ShopPeddlerLayerHandler::OnShopPeddlerItemClicked(Params param)
{
    Ref<MPVPShopItem> item = param && param->Length() > 0 && (*param)[0] ? (*param)[0].As<MPVPShopItem>() : nullptr;
    if (!item)
    {
        VE::Debug::LogError(shopui::Text("Selected MPVPShopItem Item is NULL"));
        return;
    }
    if (Expired())
        return;
    // The confirmation's callback ignores its arguments, so the chosen offer is remembered here
    // for OnYesButton to read.
    m_selectedItem = item;
    Ref<MItemMainGroup> group = GroupOf(item);
    Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>();
    if (!group || !texts)
    {
        VE::Debug::LogError(shopui::Text("item does not exists"));
        return;
    }
    const std::string name = shopui::Utf8(texts->GetLocalizedItemName(nullptr, group->get_ID()));
    // Gems are the only currency with a popup of their own. Every other value gets the coin popup,
    // including one that OnYesButton will then turn down as unsupported.
    const bool gems = item->get_CurrencyToPurchase() == static_cast<int32_t>(CurrencyType::CurrencyTypeGems);
    // The price is text with a color tag in front: a cost of 250 is passed as "[FFFFFF]250".
    // Nothing is charged here; the yes button only raises OnYesButtonClicked.
    if (Ref<PopupService> popups = Popups())
        popups->ShowShopConfirmPopup(gems ? ShopPopupType::PeddlerGem : ShopPopupType::PeddlerCoin, shopui::Text("Purchase"),
                                     shopui::Text("Do you want to purchase\n" + name),
                                     shopui::Text("[FFFFFF]" + std::to_string(item->get_ShopItemCost())), shopui::Text("OnYesClicked"),
                                     S().OnYesButtonClicked, shopui::Text("OnNoClicked"), nullptr, 0, 0);
}

void ShopPeddlerLayerHandler::OnYesButton(Params)
{
    // The confirmation is closed first because this call takes whichever popup is on top. Done
    // later, it would close the insufficient funds message opened below.
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestPopup(true);
    Ref<GamePlayer> player = Player();
    if (!m_selectedItem || !player)
        return;
    const int32_t price = m_selectedItem->get_ShopItemCost();
    switch (static_cast<CurrencyType>(m_selectedItem->get_CurrencyToPurchase()))
    {
    // This currency is paid from the player's gold. The balance is widened to 64 bits so that
    // comparing it with the signed price cannot go wrong through mixed signs. A balance equal to
    // the price is enough: 100 gold buys an offer of 100.
    case CurrencyType::CurrencyTypeZorn:
        if (static_cast<int64_t>(player->GetGold()) < price)
            return shopui::Info("VILLAGE_INSUFFICIENT_GOLD_TEXT", "NOT_ENOUGH_GOLD_TEXT", true, true, nullptr, "OK_TEXT");
        break;
    case CurrencyType::CurrencyTypeGems:
        if (player->premium_currency < price)
            return shopui::Info("POPUP_PURCHASE_UNSUCCESSFUL_TEXT", "SHOP_INSUFFICIENT_GEM_UNITSTORAGE", true, true, nullptr,
                        "OK_TEXT");
        break;
    // An unknown currency ends here with a log line, before input is blocked or anything is sent.
    default:
        VE::Debug::Log(shopui::Text("Currency not supported for shop peddler."));
        return;
    }
    // The balance is only compared above, not reduced. Gold, gems and inventory change when the
    // server has confirmed, in BuyPeddlerItemRequestCompleted.
    shopui::Blocking(true);
    Ref<UlviBase::ServerService> server = UlviBase::Service::Get<UlviBase::ServerService>();
    Ref<ShopPeddlerLayerHandler> self(this);
    if (!server || !server->BuyPeddlerItem(0, static_cast<int32_t>(m_selectedItem->get_ID()),
                                           objrt::NewDelegate<UlviAction>(self, &ShopPeddlerLayerHandler::BuyPeddlerItemRequestCompleted)))
        shopui::Blocking(false);
}

// Shared by buying and refreshing, it goes from the most specific answer to the most general: the
// gem shortage, then whatever HandleErrorMessage reports as handled, then the connection error.
// The order matters, as each step returns once it has shown something.
void ShopPeddlerLayerHandler::Refused(const Ref<UlviBase::HttpResponse>& response)
{
    Ref<UlviBase::ResponseStatus> status = response ? response->status_data : nullptr;
    // OK here raises OnInsufficientGemPurchase and so leads to NavigateToGem. The popup with the
    // same texts in OnYesButton has no handler, and its OK merely closes it.
    if (status && static_cast<int32_t>(status->status_no) == kStatusNotEnoughGems)
        return shopui::Info("POPUP_PURCHASE_UNSUCCESSFUL_TEXT", "SHOP_INSUFFICIENT_GEM_UNITSTORAGE", true, true,
                            S().OnInsufficientGemPurchase, "OK_TEXT");
    if (PopupService::HandleErrorMessage(status))
        return;
    shopui::Info("POPUP_CONNECTION_ERROR_TEXT", "POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT", true, true, nullptr, "OK_TEXT");
}

void ShopPeddlerLayerHandler::BuyPeddlerItemRequestCompleted(Params param)
{
    shopui::Blocking(false);
    Ref<UlviBase::HttpResponse> response = ResponseOf(param);
    if (!response)
        return;
    if (!response->IsSuccess())
        return Refused(response);
    // The answer is the bought offer itself, and its own count, cost and currency are booked
    // rather than those of the tapped cell. For an answer of 3 pieces at 50 gems, the player gets
    // 3 of that slot's item and premium_currency drops by 50.
    Ref<MPVPShopItem> bought = UlviBase::Json::Read<MPVPShopItem>(shopui::Utf8(response->GetDecodedResponse()));
    Ref<GamePlayer> player = Player();
    if (bought && player)
    {
        player->AddItem(static_cast<uint32_t>(bought->get_TableSlotNumber()), bought->get_ShopItemCount());
        if (bought->get_CurrencyToPurchase() == static_cast<int32_t>(CurrencyType::CurrencyTypeZorn))
            player->DeductGold(static_cast<uint32_t>(bought->get_ShopItemCost()));
        else if (bought->get_CurrencyToPurchase() == static_cast<int32_t>(CurrencyType::CurrencyTypeGems))
            player->premium_currency -= bought->get_ShopItemCost();
    }
    // The status bar is redrawn after the balances have changed, otherwise it would go on showing
    // the old amounts. The bar may not exist at this moment, hence the test at each step.
    if (Ref<PopupService> popups = Popups())
        if (Ref<VE::GameObject> status = popups->GetShowStatusLayerObj(); Alive(status))
            if (Ref<StatusLayerHandler> bar = status->GetComponentInChildren<StatusLayerHandler>(); Alive(bar))
                bar->updateData();
    if (m_selectedItem)
        m_selectedItem->ap = 1;
    // OnRefreshClicked reads this flag; without it a refresh right after a purchase would answer
    // "Nothing to Refresh".
    if (m_shopPeddlerData)
        m_shopPeddlerData->set_HasBought(true);
    // The layer can be closed while the request runs. The player's goods and balance above are
    // updated all the same, and only the redraw of the list depends on the layer being there.
    if (Alive(Ref<ShopPeddlerLayerHandler>(this)))
        InitBundleList();
    PurchaseDone(get_gameObject());
}

void ShopPeddlerLayerHandler::OnRefreshClicked()
{
    if (Expired())
        return;
    // A refresh is offered only once something from this listing has been bought. A listing that
    // has not arrived gets the same answer.
    if (!m_shopPeddlerData || !m_shopPeddlerData->get_HasBought())
        return Literal("Refresh", "Nothing to Refresh");
    // The price comes from the listing, not from a constant, and always goes into the gem popup.
    // The gem balance is not compared here: a shortage is reported by the server and shown by
    // Refused.
    if (Ref<PopupService> popups = Popups())
        popups->ShowShopConfirmPopup(ShopPopupType::PeddlerGem, shopui::Text("Refresh"),
                                     shopui::Text("Do you want to refresh all items you have bought?"),
                                     shopui::Text("[FFFFFF]" + std::to_string(m_shopPeddlerData->get_RefreshCost())),
                                     shopui::Text("OnYesClicked"), S().OnYesButtonClickedRefresh, shopui::Text("OnNoClicked"), nullptr,
                                     0, 0);
}

void ShopPeddlerLayerHandler::OnYesButtonRefresh(Params)
{
    // As in OnYesButton, the confirmation has to go before the network message can open on top.
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestPopup(true);
    if (UlviBase::UlviBaseUtilities::IsNetworkNotAvailable())
        return Literal("No Network", "No Network available");
    shopui::Blocking(true);
    Ref<UlviBase::ServerService> server = UlviBase::Service::Get<UlviBase::ServerService>();
    Ref<ShopPeddlerLayerHandler> self(this);
    if (!server || !server->RefreshPeddlerItems(
                       0, objrt::NewDelegate<UlviAction>(self, &ShopPeddlerLayerHandler::RefreshPeddlerItemRequestCompleted)))
        shopui::Blocking(false);
}

void ShopPeddlerLayerHandler::RefreshPeddlerItemRequestCompleted(Params param)
{
    shopui::Blocking(false);
    Ref<UlviBase::HttpResponse> response = ResponseOf(param);
    if (!response)
        return;
    if (!response->IsSuccess())
        return Refused(response);
    Ref<MShopPeddlerMainData> listing =
        UlviBase::Json::Read<MShopPeddlerMainData>(shopui::Utf8(response->GetDecodedResponse()));
    if (!listing)
    {
        // An answer that does not read is no new listing: the one shown stays, and only
        // the error is shown.
        VE::Debug::LogError(shopui::Text("The peddler's refreshed listing answer is refused: " +
                                         UlviBase::Json::LastReadFailure()));
        shopui::Info("POPUP_CONNECTION_ERROR_TEXT", "POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT", true, true, nullptr,
                     "OK_TEXT");
        return;
    }
    // The new listing replaces the old one both here and on the player. If only the field were
    // changed, reopening the shop would bring back the offers from before the refresh.
    m_shopPeddlerData = listing;
    if (Ref<ShopPeddlerData> state = PeddlerState())
        state->set_ShopPeddlerMeta(m_shopPeddlerData);
    if (Alive(Ref<ShopPeddlerLayerHandler>(this)))
        InitBundleList();
    PurchaseDone(get_gameObject());
}

// Reached through the OK button of the gem shortage popup that Refused opens.
void ShopPeddlerLayerHandler::NavigateToGem(Params)
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowShopUIPopup();
}

void ShopPeddlerLayerHandler::OnCloseClicked()
{
    // A request may still be running when the player leaves, so the input block is removed along
    // with the layer and does not stay over the next screen.
    shopui::DestroyBlocking();
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}

// ---------------------------------------------------------------- the cells

void ShopPeddlerItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    // Null leaves the cell's present list alone, while an empty array or a null first element
    // clears it.
    if (!data)
        return;
    m_itemList = data->Length() > 0 && (*data)[0] ? (*data)[0].As<Items>() : nullptr;
}

// The base class sets up the cell first, then the offer is filled in. The object is named after
// its index, so the cell made for index 3 is called "3".
void ShopPeddlerItemHandler::InitItem(VE::Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                      int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType, bool loop)
{
    get_gameObject()->set_name(shopui::Text(std::to_string(index)));
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount, widthGap, heightGap, listType,
                                     loop);
    PopulateData(index);
}

// A cell is reused for another offer while scrolling, so everything it shows has to be written
// again for the new index.
void ShopPeddlerItemHandler::UpdateItem(int32_t index)
{
    MultiDimensionListItem::UpdateItem(index);
    PopulateData(index);
}

// PopulateData switches the object on again when the cell is next given a valid index.
void ShopPeddlerItemHandler::HideItem()
{
    get_gameObject()->SetActive(false);
}

// Fills the cell from two sources: count, price, currency and bought mark come from the offer,
// while name, description and icon come from its meta row.
void ShopPeddlerItemHandler::PopulateData(int32_t itemIndex)
{
    // With 5 offers the valid indexes are 0 to 4; index 5 is logged and the cell stays as it was.
    if (!m_itemList || itemIndex < 0 || itemIndex >= m_itemList->get_Count())
    {
        VE::Debug::LogError(shopui::Text("Index out of bounds while generating ItemList!"));
        return;
    }
    get_gameObject()->SetActive(true);
    // Kept because OnPeddlerItemClicked sends this same object to the layer, which prices and buys
    // it.
    m_currSelectedItem = m_itemList->get_Item(itemIndex);
    if (!m_currSelectedItem)
        return;
    VE::Debug::Log(shopui::Text("itemBundleInfo.TableSlotNumber: " + std::to_string(m_currSelectedItem->get_TableSlotNumber())));
    Ref<MItemMainGroup> group = GroupOf(m_currSelectedItem);
    if (!group)
    {
        VE::Debug::LogError(shopui::Text("item does not exists"));
        return;
    }
    shopui::Put(m_quantity, "x " + std::to_string(m_currSelectedItem->get_ShopItemCount()));
    shopui::Put(m_priceLabel, std::to_string(m_currSelectedItem->get_ShopItemCost()));
    shopui::Put(m_descriptionLabel, shopui::Utf8(group->get_Description()));
    // Anything that is not priced in gems gets the gold icon, in line with the choice between the
    // two confirmation popups.
    if (Alive(m_costiconSprite))
        VantaExtensions::GeneralExtensions::SetSprite(
            m_costiconSprite,
            shopui::Text(m_currSelectedItem->get_CurrencyToPurchase() == static_cast<int32_t>(CurrencyType::CurrencyTypeGems)
                     ? "premium_gems"
                     : "gold_coins"),
            true, 0);
    if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>(); texts && Alive(m_titleLabel))
        m_titleLabel->set_text(texts->GetLocalizedItemName(m_titleLabel, group->get_ID()));
    auto load = [](const std::string& id) {
        return VE::Resources::Load(shopui::Text("ItemIcons/" + id), objrt::TypeOf<VE::Texture>()).As<VE::Texture>();
    };
    Ref<VE::Texture> icon = load(std::to_string(group->get_ID()));
    // An item without a picture of its own falls back to icon 10014, so the cell does not keep the
    // picture of the offer it showed before.
    if (!Alive(icon))
    {
        VE::Debug::LogWarning(shopui::Text("you have try to load unvalid unit object!!! system force it to load unit object 10014"));
        icon = load("10014");
    }
    if (Alive(m_iconSprite))
    {
        VantaExtensions::GeneralExtensions::SetTexture(m_iconSprite, icon, true);
        // Only the depth scale is forced to 1; width and height stay as they are after the texture
        // is set. A scale of (0.8, 0.8, 0) becomes (0.8, 0.8, 1).
        Ref<VE::Transform> t = m_iconSprite->get_transform();
        VE::Vector3 scale = t->get_localScale();
        t->set_localScale(VE::Vector3(scale.x, scale.y, 1.0f));
        m_iconSprite->set_enabled(true);
    }
    // Set in both directions, since a reused cell may still carry the mark of a bought offer.
    shopui::SetActive(m_bought, m_currSelectedItem->get_AlreadyPurchased());
}

void ShopPeddlerItemHandler::OnPeddlerItemClicked()
{
    // A bought offer ignores the tap.
    if (!m_currSelectedItem || m_currSelectedItem->get_AlreadyPurchased())
        return;
    // Packed as a one-element array because OnShopPeddlerItemClicked takes the offer from the
    // first argument.
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = m_currSelectedItem;
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnPeddlerItemSelected, args);
}
}

using namespace objrt::attrs;

// The strings are the names under which the runtime knows the members, so they need to be kept in
// step when a member is renamed. The two NotSerialized fields hold run-time state: the tapped
// offer and the listing in use.
OBJRT_REGISTER(game::ShopPeddlerLayerHandler, "", "ShopPeddlerLayerHandler")
{
    using T = game::ShopPeddlerLayerHandler;
    c.StaticField("OnYesButtonClicked", &T::Statics::OnYesButtonClicked, Public);
    c.StaticField("OnInAppPurchaseSuccess", &T::Statics::OnInAppPurchaseSuccess, Public);
    c.StaticField("OnYesButtonClickedRefresh", &T::Statics::OnYesButtonClickedRefresh, Public);
    c.StaticField("OnInsufficientGemPurchase", &T::Statics::OnInsufficientGemPurchase, Public);
    c.StaticField("s_noNetworkReturnHome", &T::Statics::s_noNetworkReturnHome, Private);
    c.Field("m_bundleListHandler", &T::m_bundleListHandler, Public);
    c.Field("m_btnRefresh", &T::m_btnRefresh, Public);
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_selectedItem", &T::m_selectedItem, Private | NotSerialized);
    c.Field("m_shopPeddlerData", &T::m_shopPeddlerData, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnRefreshClicked", &T::OnRefreshClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}

// The list and the current offer are NotSerialized because SetData and PopulateData fill them at
// run time. The public widget fields are never assigned in the methods above, which only update
// the widgets they refer to.
OBJRT_REGISTER(game::ShopPeddlerItemHandler, "", "ShopPeddlerItemHandler")
{
    using T = game::ShopPeddlerItemHandler;
    c.StaticField("OnPeddlerItemSelected", &T::Statics::OnPeddlerItemSelected, Public);
    c.Field("m_itemList", &T::m_itemList, Private | NotSerialized);
    c.Field("m_currSelectedItem", &T::m_currSelectedItem, Private | NotSerialized);
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_priceLabel", &T::m_priceLabel, Public);
    c.Field("m_bought", &T::m_bought, Public);
    c.Field("m_iconSprite", &T::m_iconSprite, Public);
    c.Field("m_costiconSprite", &T::m_costiconSprite, Public);
    c.Field("m_descriptionLabel", &T::m_descriptionLabel, Public);
    c.Field("m_quantity", &T::m_quantity, Public);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
    c.Method("HideItem", &T::HideItem, Public);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("OnPeddlerItemClicked", &T::OnPeddlerItemClicked, Public);
}
