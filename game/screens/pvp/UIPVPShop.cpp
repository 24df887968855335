/*
 * Runs the arena shop: it loads the listing, shows it in a recycled grid, and carries out
 * purchases and replenishments paid in arena coins. The layer's coroutines take the listing from
 * the player's stored data or have UpdateService fetch it, check the needed downloads, then hand
 * it to the scroll list, whose cells draw themselves by index. A clicked cell opens a confirm
 * popup; its static event comes back to the layer, which sends the request, grants the goods and
 * reloads the grid. The layer listens to these events only between OnEnable and OnDisable.
 */
#include "game/screens/pvp/UIPVPShop.h"
#include "game/base/ServerText.h"

#include "api/Physics.h"
#include "api/services/Debug.h"
#include "game/base/AnalyticsFileManager.h"
#include "game/base/D.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/ResourceService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/base/Json.h"
#include "game/online/AnalyticsManager.h"
#include "game/online/GameServerService.h"
#include "game/online/UpdateService.h"
#include "game/screens/popups/UIPVPReplenishConfirm.h"
#include "game/screens/pvp/UIPVPShopConfirm.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UIButtonReactions.h"
#include "game/widgets/UIEventListener.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "objrt/delegate.h"
#include "objrt/fmt.h"

#include <cstdlib>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using Params = Ref<objrt::Array<Ref<System::Object>>>;

namespace shopgoods
{
// Adds bought goods to the local player after the server has accepted the purchase. It checks
// neither price nor balance; the caller must have done so. Without an item or a player nothing
// happens. The area is used only to report where shards came from.
void Grant(const Ref<MPVPShopItem>& item, int32_t shardArea)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!item || !player)
        return;
    const int32_t count = item->get_ShopItemCount();
    switch (static_cast<ShopItemType>(item->get_ItemTableType()))
    {
    case ShopItemType::Gold:
        // A negative count is raised to 0 first, because the cast to unsigned would turn -1 into
        // 4294967295 gold.
        player->AddGold(static_cast<uint32_t>(std::max(count, 0)));
        break;
    case ShopItemType::Item:
        player->AddItem(item->get_ShopItemId(), count);
        break;
    case ShopItemType::Equipment:
        player->AddEquipment(item->get_ShopItemId(), count);
        break;
    case ShopItemType::Gem:
        // Gems arrive with the server's sync data.
        break;
    case ShopItemType::Unit:
        // The count is not used here: a unit entry grants the unit itself. InitUI leaves the count
        // label empty for the same kind.
        player->AddUnit(item->get_ShopItemId(), false, true);
        break;
    case ShopItemType::MorvaPass:
        // The pass is the item 70001.
        player->AddItem(70001, count);
        break;
    case ShopItemType::Shard:
        player->AddUnitShard(item->get_ShopItemId(), count);
        AnalyticsManager::trackUnitShard(item->get_ShopItemId(), static_cast<AnalyticsManager::AREA>(shardArea), count);
        break;
    default:
        // A kind without a case is logged with its number and grants nothing, so a new kind in the
        // listing shows up in the log.
        VE::Debug::LogWarning(shopui::Text("Shop goods of kind " + std::to_string(item->get_ItemTableType()) +
                                   " are not granted"));
        break;
    }
}
}

namespace
{
Ref<GamePlayer> Player()
{
    return GameUtility::GetGamePlayer();
}

Ref<String> Grouped(int64_t value)
{
    return VantaExtensions::GeneralExtensions::Format(objrt::Box(value));
}

// Text first, fitting second: the constraint has to work on the new text, within the label's own
// line limit.
void Fitted(const Ref<UILabel>& label, const Ref<String>& text)
{
    if (!Alive(label))
        return;
    label->set_text(text);
    VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, label->get_maxLineCount());
}

void Literal(const char* title, const char* message)
{
    shopui::Info(title, message, false, false, nullptr, "OK");
}

// Reads the listing from the player's store, under the same key DoReplenish writes. It is null
// when there is no player or no shop listing is stored, and InitPVPShop takes that as the sign to
// fetch.
Ref<MPVPShopMainData> CachedListing()
{
    Ref<GamePlayer> player = Player();
    return player ? player->GetPVPData(shopui::Text(GameConstant::KEY_PVP_SHOP)).As<MPVPShopMainData>() : nullptr;
}

// The grid is hidden through its alpha instead of being deactivated, so its cells can be built
// while the loading object still covers for it. The loading object is shown exactly when the grid
// is not.
void ShowGrid(const Ref<UIPanel>& panel, const Ref<UILabel>& time, const Ref<VE::GameObject>& loading, bool shown)
{
    if (Alive(panel))
        panel->set_alpha(shown ? 1.0f : 0.0f);
    if (Alive(time))
        time->set_enabled(shown);
    shopui::SetActive(loading, !shown);
}
}

// ---------------------------------------------------------------- the grid

void UIPVPShopScrollList::InitList(Ref<Items> items)
{
    // Element 0 carries the list itself, the form the cells' SetData unpacks. A null list is
    // passed on as zero entries.
    auto data = objrt::Array<Ref<System::Object>>::New(1);
    (*data)[0] = items;
    SetData(data);
    const int32_t count = items ? items->get_Count() : 0;
    // The pool holds one screenful of cells, not one per entry: with 4 per row and 3 visible rows,
    // 12 cells serve a listing of any length by being recycled.
    CreateList(m_numItemPerRow * m_visibleRow, count, m_numItemPerRow, m_widthGap, m_heightGap, ListType::Vertical,
               false);
}

// The base class sets the cell up first, then InitUI draws the entry. UpdateItem keeps the same
// order for a recycled cell.
void UIPVPShopScrollListItem::InitItem(VE::Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                       int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType,
                                       bool loop)
{
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount, widthGap, heightGap, listType,
                                     loop);
    InitUI(index);
}

void UIPVPShopScrollListItem::UpdateItem(int32_t index)
{
    MultiDimensionListItem::UpdateItem(index);
    InitUI(index);
}

// Each cell holds the whole list and picks its own entry by index. Missing data clears the
// reference, and InitUI then leaves the cell alone.
void UIPVPShopScrollListItem::SetData(Ref<ListRecycling::Data> data)
{
    m_itemList = data && data->Length() > 0 && (*data)[0] ? (*data)[0].As<Items>() : nullptr;
}

// Draws one entry into a cell that may still show another, so whatever an earlier entry could have
// changed has to be set again here. An index outside the list returns early and leaves the cell as
// it was.
void UIPVPShopScrollListItem::InitUI(int32_t index)
{
    if (!m_itemList || index < 0 || index >= m_itemList->get_Count())
        return;
    m_item = m_itemList->get_Item(index);
    if (!m_item)
        return;
    Ref<VE::Collider> collider = GetComponent<VE::Collider>();
    // Collider and icon tint change together, so a cell that cannot be clicked also looks dimmed.
    auto reachable = [&](bool on) {
        if (Alive(collider))
            collider->set_enabled(on);
        if (Alive(m_imgIcon))
            m_imgIcon->set_color(on ? VE::Color(1, 1, 1, 1) : VE::Color(0.5f, 0.5f, 0.5f, 1));
    };
    // Clears the state an earlier entry may have left, such as an owned unit's disabled collider.
    reachable(true);
    const auto kind = static_cast<ShopItemType>(m_item->get_ItemTableType());
    RequestIcon(kind);
    const bool bought = m_item->get_AlreadyPurchased();
    // An entry already bought keeps its place in the grid but loses its button and gets a grey
    // icon.
    if (Alive(m_btnItem))
        m_btnItem->set_enabled(!bought);
    if (Alive(m_imgIcon))
        m_imgIcon->set_color(bought ? VE::Color(0.5f, 0.5f, 0.5f, 1) : VE::Color(1, 1, 1, 1));
    Fitted(m_labelCost, Grouped(m_item->get_ShopItemCost()));
    if (Alive(m_labelCount))
    {
        if (kind == ShopItemType::Shard)
        {
            m_labelCount->set_text(shopui::Text(std::to_string(m_item->get_ShopItemCount()) +
                                        shopui::Utf8(MorvaConstant::S().SHARD_ICON_TEXT)));
            // A centre pivot at local x 0 centres the count together with its shard symbol. Only x
            // is replaced; y and z keep their layout values.
            m_labelCount->set_pivot(UIWidget::Pivot::Center);
            Ref<VE::Transform> t = m_labelCount->get_transform();
            VE::Vector3 at = t->get_localPosition();
            t->set_localPosition(VE::Vector3(0, at.y, at.z));
        }
        else if (kind == ShopItemType::Unit)
            m_labelCount->set_text(String::Empty());
        else
            m_labelCount->set_text(shopui::Text(std::to_string(m_item->get_ShopItemCount())));
    }
    if (kind == ShopItemType::Unit)
    {
        Ref<GamePlayer> player = Player();
        // A full unit the player already owns cannot be chosen again. Without a player the unit
        // counts as not owned.
        reachable(!(player && player->IsUnitExist(m_item->get_ShopItemId(), UnitType::FULL_UNIT)));
    }
    // Stays null for a currency without a case below, and the sprite is then left untouched.
    const char* currency = nullptr;
    switch (static_cast<CurrencyType>(m_item->get_CurrencyToPurchase()))
    {
    case CurrencyType::CurrencyTypeGems:
        currency = "gem";
        break;
    case CurrencyType::CurrencyTypeZorn:
        currency = "icon_coin";
        break;
    case CurrencyType::CurrencyTypeArenaCoins:
        currency = "icon_coin_arena";
        break;
    default:
        break;
    }
    if (currency && Alive(m_iconCurrency))
        VantaExtensions::GeneralExtensions::SetSprite(m_iconCurrency, shopui::Text(currency), false, 0);
}

// Asks for the icon only when it differs from the last request, as InitUI runs again each time a
// cell is recycled or the grid reloaded. Item-like goods are family 1, units and their shards
// family 2, so unit 500 and shard 500 share a request while item 500 does not.
void UIPVPShopScrollListItem::RequestIcon(ShopItemType kind)
{
    int32_t family = 0;
    switch (kind)
    {
    case ShopItemType::Gold:
    case ShopItemType::Item:
    case ShopItemType::Equipment:
    case ShopItemType::Gem:
    case ShopItemType::ArenaCoin:
        family = 1;
        break;
    case ShopItemType::Unit:
    case ShopItemType::Shard:
        family = 2;
        break;
    default:
        return;
    }
    const uint32_t id = m_item->get_ShopItemId();
    // The widget is part of the comparison too: the same icon on a different texture widget has to
    // be requested again.
    if (Alive(m_imgIcon) && m_iconRequested.kind == family && m_iconRequested.id == id &&
        m_iconRequestedOn.Get() == m_imgIcon.Get())
        return;
    const bool asked = family == 1 ? MorvaCommon::SetItemIconTexture(m_imgIcon, id, false)
                                   : MorvaCommon::SetUnitIconTexture(m_imgIcon, id, false);
    // A request that was not accepted is forgotten. The remembered widget becomes null, so the
    // next call cannot match it and asks again.
    m_iconRequested = asked ? IconRequest{family, id} : IconRequest{};
    m_iconRequestedOn = asked ? m_imgIcon : nullptr;
}

void UIPVPShopScrollListItem::OnItemClicked()
{
    // The slot is the entry's place in the listing, from 1: a recycled cell keeps the
    // name of its first place, so the name does not tell it past the first screenful.
    const int32_t slot = m_dataIndex + 1;
    // Data index 0 is slot 1. The slot goes to the popup with the item, and DoPurchase sends a
    // slot on to the server.
    if (Ref<PopupService> popups = Popups())
        popups->ShowPVPShopConfirm(m_item, slot);
}

void UIPVPShopScrollListItem::OnNormalShopItemClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowNormalShopConfirm(m_item);
}

// ---------------------------------------------------------------- the arena shop layer

Ref<String> UIPVPShopLayer::ReplenishText(double unixTime, Ref<VE::GameObject> holder)
{
    const System::DateTime local = MorvaUtility::ConvertUnixTimeToLocalDateTime(unixTime);
    Ref<String> format = LocalizationService::GetLocalizedText(shopui::Text("SHOP_REPLENISH_AT_TEXT"), holder);
    auto args = objrt::Array<Ref<System::Object>>::New(3);
    (*args)[0] = objrt::Box(local.get_Hour());
    (*args)[1] = objrt::Box(local.get_Minute());
    (*args)[2] = LocalizationService::GetLocalizedText(shopui::Text("SHOP_DAILY_TEXT"), holder);
    Ref<String> out;
    // If the localized text cannot be formatted with these arguments, it is shown unformatted, so
    // the label is not left blank.
    return LocalizationService::TryFormat(format, out, args) ? out : format;
}

void UIPVPShopLayer::Init()
{
    InitLocalizedText();
    VantaExtensions::CoroutineExtensions::StartTask(this, InitPVPShop());
}

void UIPVPShopLayer::InitLocalizedText()
{
    shopui::Key(m_labelTitle, "ARENA_SHOP_TITLE");
    shopui::Key(m_labelReplenishButton, "ARENA_SHOP_REPLENISH");
    shopui::Key(m_labelArenaCoinOwned, "YOU_OWN_TEXT");
}

// The events are static and outlive the layer, so each handler added here needs its removal in
// OnDisable. The delegates are kept in members so that the same ones can be removed.
void UIPVPShopLayer::OnEnable()
{
    Ref<UIPVPShopLayer> self(this);
    m_onBackKey = objrt::NewDelegate<System::Action<>>(self, &UIPVPShopLayer::OnCloseClicked);
    objrt::AddHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_onBackKey);
    m_onConfirm = objrt::NewDelegate<UlviAction>(self, &UIPVPShopLayer::OnPVPShopConfirmOK);
    m_onReplenish = objrt::NewDelegate<UlviAction>(self, &UIPVPShopLayer::OnPVPReplenishConfirmOK);
    objrt::AddHandler(UIPVPShopConfirm::S().OnPVPShopConfirmOK, m_onConfirm);
    objrt::AddHandler(UIPVPReplenishConfirm::S().OnPVPReplenishConfirmOK, m_onReplenish);
}

// Without these removals a disabled layer would still react to the back key and to confirmations,
// and after re-enabling a single confirmation could start two purchases.
void UIPVPShopLayer::OnDisable()
{
    objrt::RemoveHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_onBackKey);
    objrt::RemoveHandler(UIPVPShopConfirm::S().OnPVPShopConfirmOK, m_onConfirm);
    objrt::RemoveHandler(UIPVPReplenishConfirm::S().OnPVPReplenishConfirmOK, m_onReplenish);
}

// Builds the grid, at opening and again after a purchase or replenishment. The layer can be
// destroyed during a wait, so Alive(self) is tested before its widgets are used again.
objrt::Coro UIPVPShopLayer::InitPVPShop()
{
    Ref<UIPVPShopLayer> self(this);
    Ref<GamePlayer> player = Player();
    // The balance is written at the start, so a rebuild shows the new amount without waiting for
    // downloads. Without a player it reads 0.
    shopui::Put(m_labelArenaCoinRemain, shopui::Utf8(Grouped(player ? player->arena_coin : 0)));
    ShowGrid(m_panelShopList, m_labelShopReplenishTimeInfo, m_objLoading, false);
    m_pvpShopData = CachedListing();
    // A stored listing is used as it is, with no request. A caller that needs fresh data has to
    // renew the store first, as RefreshShopData and DoReplenish do.
    if (!m_pvpShopData)
    {
        co_yield VantaExtensions::CoroutineExtensions::StartTask(this, GetPVPShop())->get_UntilDone();
        if (!Alive(self) || !m_pvpShopData)
            co_return;
    }
    // Downloads are checked before the cells are created, because the cells ask for their unit
    // icons as soon as they are drawn.
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, CheckResources())->get_UntilDone();
    if (!Alive(self))
        co_return;
    if (Alive(m_shopScrollList))
        m_shopScrollList->InitList(m_pvpShopData->item_list);
    ShowGrid(m_panelShopList, m_labelShopReplenishTimeInfo, m_objLoading, true);
    shopui::Put(m_labelShopReplenishTimeInfo, shopui::Utf8(ReplenishText(m_pvpShopData->replenish_time, get_gameObject())));
}

// The update service's result is not returned here; the listing is read back from the player's
// store once it has finished. Without the service this is simply the listing already stored.
objrt::Coro UIPVPShopLayer::GetPVPShop()
{
    Ref<UIPVPShopLayer> self(this);
    if (Ref<UpdateService> updates = UlviBase::Service::Get<UpdateService>())
        co_yield VantaExtensions::CoroutineExtensions::StartTask(this, updates->GetPVPShopData())->get_UntilDone();
    m_pvpShopData = CachedListing();
}

// Collects the unit records named by the listing and waits until their downloadable content is
// checked. Only Unit entries count; those without a unit_data record are passed over. The list may
// be empty when it is handed on.
objrt::Coro UIPVPShopLayer::CheckResources()
{
    Ref<UIPVPShopLayer> self(this);
    auto units = objrt::New<ResourceService::RecordList>();
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    if (m_pvpShopData && m_pvpShopData->item_list && manager)
        for (Ref<MPVPShopItem> item : *m_pvpShopData->item_list)
            if (item && static_cast<ShopItemType>(item->get_ItemTableType()) == ShopItemType::Unit)
                if (Ref<UlviBase::MBaseObject> unit =
                        manager->GetMetaObject(static_cast<int32_t>(item->get_ShopItemId()), shopui::Text("unit_data")))
                    units->Add(unit);
    if (Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>())
        co_yield VantaExtensions::CoroutineExtensions::StartTask(this, resources->CheckAndDownloadDLC(units))
            ->get_UntilDone();
}

// The area marks shards as coming from the arena in the analytics; for other kinds Grant does not
// use it.
void UIPVPShopLayer::AddItem(Ref<MPVPShopItem> item)
{
    shopgoods::Grant(item, shopgoods::kAreaArena);
}

// Expects the bought item first and its slot as a boxed int32_t second. Without an item the
// confirmation is dropped.
void UIPVPShopLayer::OnPVPShopConfirmOK(Params param)
{
    Ref<MPVPShopItem> item = param && param->Length() > 0 && (*param)[0] ? (*param)[0].As<MPVPShopItem>() : nullptr;
    if (!item)
        return;
    int32_t slot = 0;
    // The class is checked before unboxing, so a missing or differently typed argument leaves the
    // slot at 0. Slots sent by OnItemClicked start at 1, so 0 cannot be mistaken for one of them.
    if (param->Length() > 1 && (*param)[1] && (*param)[1]->klass() == objrt::ClassOf<int32_t>())
        slot = objrt::Unbox<int32_t>((*param)[1]);
    Ref<GamePlayer> player = Player();
    // The arena coins pay whatever currency the entry names.
    if (player && player->arena_coin >= item->get_ShopItemCost())
        VantaExtensions::CoroutineExtensions::StartTask(this, DoPurchase(item, slot));
    else
        Literal("Insufficient Coins", "You have insufficient coins. Earn more coins by competing in Arena!");
}

// Sends the purchase, waits, and on success grants the goods and reloads the grid. The request
// carries the entry's own ID and slot, whereas Grant works with the ID of the goods inside it.
objrt::Coro UIPVPShopLayer::DoPurchase(Ref<MPVPShopItem> item, int32_t slotId)
{
    Ref<UIPVPShopLayer> self(this);
    Ref<GameServerService> server = UlviBase::Service::Get<GameServerService>();
    shopui::Blocking(true);
    Ref<UlviBase::HttpTask> task = server ? server->BuyPVPShopItem(0, static_cast<int32_t>(item->get_ID()), slotId, nullptr)
                                          : nullptr;
    if (task)
        co_yield task->get_UntilDone();
    // Unblocked before the checks below, since they can end the coroutine early. Moved after them,
    // a layer closed during the wait would leave input blocked.
    shopui::Blocking(false);
    Ref<UlviBase::HttpResponse> response = task ? task->get_Response() : nullptr;
    if (!task || !Alive(self))
        co_return;
    if (!response || !response->IsSuccess())
    {
        Literal("PVP Shop Purchase", "Purchase Failed!");
        co_return;
    }
    D::Log(shopui::Text("PVP DoPurchase is " + UlviBase::ServerText::ForLog(response->GetDecodedResponse())), false);
    Literal("PVP Shop Purchase", "Purchase Done!");
    // Granted before the refresh, because the rebuilt cells ask the player whether a unit is
    // owned. In the other order a unit just bought could still appear available.
    AddItem(item);
    VantaExtensions::CoroutineExtensions::StartTask(this, RefreshShopData());
}

// The fetch has to come first: InitPVPShop alone would find the old listing in the store and show
// the bought entry as still for sale.
objrt::Coro UIPVPShopLayer::RefreshShopData()
{
    Ref<UIPVPShopLayer> self(this);
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, GetPVPShop())->get_UntilDone();
    if (Alive(self))
        co_yield VantaExtensions::CoroutineExtensions::StartTask(this, InitPVPShop())->get_UntilDone();
}

void UIPVPShopLayer::OnPVPReplenishConfirmOK(Params)
{
    Ref<GamePlayer> player = Player();
    // The cost comes from the listing on display. A balance equal to it is enough: 50 coins pay a
    // cost of 50.
    if (player && m_pvpShopData && player->arena_coin >= m_pvpShopData->replenish_cost)
        VantaExtensions::CoroutineExtensions::StartTask(this, DoReplenish());
    else
        Literal("Insufficient Coins", "You have insufficient coins. Earn more coins by competing in Arena!");
}

// The answer to this request is the new listing itself, so it is parsed directly and no second
// fetch is needed.
objrt::Coro UIPVPShopLayer::DoReplenish()
{
    Ref<UIPVPShopLayer> self(this);
    Ref<GameServerService> server = UlviBase::Service::Get<GameServerService>();
    shopui::Blocking(true);
    Ref<UlviBase::HttpTask> task = server ? server->ReplenishPVPShopData(0, nullptr) : nullptr;
    if (task)
        co_yield task->get_UntilDone();
    // As in DoPurchase, the block is lifted before any early return.
    shopui::Blocking(false);
    Ref<UlviBase::HttpResponse> response = task ? task->get_Response() : nullptr;
    if (!task || !Alive(self))
        co_return;
    Ref<MPVPShopMainData> listing =
        response && response->IsSuccess() ? UlviBase::Json::Read<MPVPShopMainData>(shopui::Utf8(response->GetDecodedResponse()))
                                          : nullptr;
    if (!listing)
    {
        Literal("PVP Shop Replenish", "Replenish Failed!");
        co_return;
    }
    if (Ref<GamePlayer> player = Player())
        player->SetPVPData(shopui::Text(GameConstant::KEY_PVP_SHOP), listing);
    D::Log(shopui::Text("PVP DoReplenish is " + UlviBase::ServerText::ForLog(response->GetDecodedResponse())), false);
    Literal("PVP Shop Replenish", "Replenish Done!");
    VantaExtensions::CoroutineExtensions::StartTask(this, InitPVPShop());
    // Reached only after a successful replenishment, so failed attempts are not counted.
    AnalyticsManager::TrackShopRefresh(shopui::Text("Arena"));
}

// Only opens the popup. The balance check and the request follow when its confirm event reaches
// OnPVPReplenishConfirmOK.
void UIPVPShopLayer::OnReplenishButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowPVPReplenishConfirm();
}

void UIPVPShopLayer::OnCloseClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIPVPShopScrollList, "", "UIPVPShopScrollList")
{
    using T = game::UIPVPShopScrollList;
    c.Ctor(&T::ctor);
    c.Method("InitList", &T::InitList, Public);
}

OBJRT_REGISTER(game::UIPVPShopScrollListItem, "", "UIPVPShopScrollListItem")
{
    using T = game::UIPVPShopScrollListItem;
    c.Field("m_btnItem", &T::m_btnItem, Public);
    c.Field("m_imgIcon", &T::m_imgIcon, Public);
    c.Field("m_labelCost", &T::m_labelCost, Public);
    c.Field("m_labelCount", &T::m_labelCount, Public);
    c.Field("m_iconCurrency", &T::m_iconCurrency, Public);
    // The list and the current entry are handed over at run time, so they are marked
    // NotSerialized, unlike the widget references above.
    c.Field("m_itemList", &T::m_itemList, Private | NotSerialized);
    c.Field("m_item", &T::m_item, Private | NotSerialized);
    c.Field("m_iconRequestedOn", &T::m_iconRequestedOn, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
    c.Method("InitUI", &T::InitUI, Public);
    c.Method("OnItemClicked", &T::OnItemClicked, Public);
    c.Method("OnNormalShopItemClicked", &T::OnNormalShopItemClicked, Public);
}

OBJRT_REGISTER(game::UIPVPShopLayer, "", "UIPVPShopLayer")
{
    using T = game::UIPVPShopLayer;
    c.Field("m_shopScrollList", &T::m_shopScrollList, Public);
    c.Field("m_objLoading", &T::m_objLoading, Public);
    c.Field("m_panelShopList", &T::m_panelShopList, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelArenaCoinRemain", &T::m_labelArenaCoinRemain, Public);
    c.Field("m_labelArenaCoinOwned", &T::m_labelArenaCoinOwned, Public);
    c.Field("m_labelShopReplenishTimeInfo", &T::m_labelShopReplenishTimeInfo, Public);
    c.Field("m_labelReplenishButton", &T::m_labelReplenishButton, Public);
    // The listing is loaded by the coroutines each time and is not part of the layout.
    c.Field("m_pvpShopData", &T::m_pvpShopData, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnReplenishButtonClicked", &T::OnReplenishButtonClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}

// The script enumerations this source's classes declare, with their value names.
OBJRT_REGISTER(game::ShopItemType, "", "ShopItemType")
{
    // The numbers are not consecutive and are the values get_ItemTableType is cast from. They must
    // agree with the C++ enumeration, which the compiler does not check here.
    c.Enum({
        {"None", 0}, {"Gold", 1}, {"Item", 3}, {"Equipment", 4}, {"Gem", 5}, {"Unit", 6}, {"MorvaPass", 26},
        {"ArenaCoin", 27}, {"Shard", 41},
    });
}

OBJRT_REGISTER(game::CurrencyType, "", "CurrencyType")
{
    // These are the values get_CurrencyToPurchase is cast from when a cell picks its currency
    // sprite. Renumbering one would change the meaning of listings that carry it.
    c.Enum({
        {"CurrencyTypeNone", 0}, {"CurrencyTypeArenaCoins", 1}, {"CurrencyTypeBountyCoins", 2},
        {"CurrencyTypeZorn", 3}, {"CurrencyTypeGems", 4},
    });
}
