/*
 * Draws the shop's grid of gem packs and bundles and reports taps on its cards. The list handler
 * limits how many cards are cloned and packs the listing together with the VIP thresholds and
 * records, so the cards share one reading of the VIP table. Each card unpacks that array in
 * SetData and then draws the pack at its index in PopulateData, both when it is created and when
 * it is recycled, so the data has to be set before a card is drawn. A tap sends the pack and its
 * promotion through a static event to whoever is subscribed.
 */
#include "game/screens/shop/ShopIAPList.h"

#include "api/services/Debug.h"
#include "game/base/Service.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/BundleRecords.h"
#include "game/data/records/ShopRecords.h"
#include "game/data/records/VipRecords.h"
#include "game/online/IAPService.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UIButtonReactions.h"
#include "game/widgets/UIEventListener.h"
#include "game/widgets/UISprite.h"
#include "objrt/delegate.h"
#include "objrt/fmt.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;
using namespace shopui;
using Style = UILabel::MorvaFontStyle;

namespace
{
void Styled(const Ref<UILabel>& label, Style style)
{
    if (Alive(label))
        label->UpdateInspectorFontSettings(style);
}

void ShowInfo(const Ref<UILabel>& label, const Ref<String>& text, Style style)
{
    Put(label, text);
    SetActive(label, true);
    Styled(label, style);
}

// The "vip_info" record of the rank a purchase reaches: the place (from 1) of the
// last threshold, ascending, that `total` reaches, or the player's rank when that is
// higher.
// `records` holds the records of the ranks the thresholds reach, by rank.
Ref<MVIPData> ReachedVip(const Ref<objrt::Array<int32_t>>& required, const Ref<objrt::Array<Ref<MVIPData>>>& records,
                         int32_t total, int32_t playerRank)
{
    // Without thresholds no rank can be worked out, and the caller then adds no bonus.
    if (!required)
        return nullptr;
    int32_t reached = 0;
    // The thresholds ascend, so the last match is the highest rank reached. With 100, 500 and
    // 1000, a total of 600 gives rank 2; a player already at rank 3 keeps 3.
    for (int32_t i = 0; i < required->Length(); ++i)
        if (total >= (*required)[i])
            reached = i + 1;
    const int32_t id = std::max(reached, playerRank);
    // The array covers ranks 0 to the number of thresholds. A player's own rank can lie beyond
    // that, and then the record is looked up by id.
    if (records && id < records->Length())
        return (*records)[id];
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    return manager ? manager->GetMetaObject(id, OBJRT_STR("vip_info")).As<MVIPData>() : nullptr;
}

std::string TwoDigits(int64_t value)
{
    char text[32];
    // The sign is written apart from the digits because %02 would count it in the width: 5 gives
    // "05" and -5 gives "-05", where a plain %02 would give "-5".
    std::snprintf(text, sizeof text, "%s%02lld", value < 0 ? "-" : "", static_cast<long long>(std::llabs(value)));
    return text;
}
}

void ShopIAPListHandler::CreateList(int32_t itemSize)
{
    // Cards only for what the grid shows: its rows of m_menuItemPerRow cards. A listing of
    // more entries (a server's, of any length) keeps them as the list's data; they are never
    // all cloned.
    const int64_t shown = static_cast<int64_t>(std::max(1, m_menuItemPerRow)) * std::max(1, m_menuVisibleRow);
    // The product is taken in 64 bits so that large grid settings cannot overflow. With 3 cards
    // per row, 2 rows and 40 entries, 6 cards are made while the list is still told of 40; a
    // negative size makes no cards.
    const int32_t cards = static_cast<int32_t>(std::min<int64_t>(std::max(0, itemSize), shown));
    MultiDimensionList::CreateList(cards, itemSize, m_menuItemPerRow, m_menuWidthGap, m_menuHeightGap,
                                   static_cast<ListType>(0), false);
}

void ShopIAPListHandler::RefreshListContent(int32_t index)
{
    // The created cards are the list's own; an index past them is a caller's slip
    // that the list shrugs off.
    if (!m_createdItems || index < 0 || index >= m_createdItems->get_Count())
        return;
    MultiDimensionList::RefreshListContent(index);
}

void ShopIAPListHandler::SetListing(Ref<ListRecycling::Data> data)
{
    // The VIP table is read here once per listing, since scanning and sorting it for each card
    // would repeat the same work. A rank can be at most the number of thresholds, which is why
    // their count bounds the records fetched.
    m_vipRequired = ShopIAPItemHandler::VipThresholds();
    m_vipRecords = m_vipRequired ? ShopIAPItemHandler::VipRecords(m_vipRequired->Length()) : nullptr;
    // The cards take the VIP reading with the listing's data, after its three elements.
    auto with = objrt::Array<Ref<System::Object>>::New(ShopIAPItemHandler::kListingElements);
    // At most three elements are copied, so a longer array cannot run into the VIP slots; a null
    // or short one leaves the remaining places null.
    for (int32_t i = 0; data && i < data->Length() && i < 3; ++i)
        (*with)[i] = (*data)[i];
    (*with)[3] = m_vipRequired;
    (*with)[4] = m_vipRecords;
    SetData(with);
}

void ShopIAPItemHandler::ctor()
{
    MultiDimensionListItem::ctor();
    m_bundleType = ShopPopupType::Gem;
    // Whatever state the prefab left the reactions in, the first fill turns them on.
    m_reactionsOff = true;
}

void ShopIAPItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    // Reads past the end give null, so a card also accepts an array without the VIP elements. The
    // indexes have to agree with the order in which SetListing packs them.
    auto at = [&](int32_t i) { return data && data->Length() > i ? (*data)[i] : Ref<System::Object>(nullptr); };
    m_itemList = at(0) ? at(0).As<Packs>() : nullptr;
    m_gemsData = at(1) ? at(1).As<MShopGemsData>() : nullptr;
    m_bundlesData = at(2) ? at(2).As<MShopBundleData>() : nullptr;
    m_vipRequired = at(3) ? at(3).As<objrt::Array<int32_t>>() : nullptr;
    m_vipRecords = at(4) ? at(4).As<objrt::Array<Ref<MVIPData>>>() : nullptr;
}

void ShopIAPItemHandler::InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                  int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType, bool loop)
{
    get_gameObject()->set_name(ListRecycling::IndexName(index));
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount, widthGap, heightGap, listType,
                                     loop);
    // The base class is set up first, then the card is drawn from the list that SetData stored.
    PopulateData(index);
}

// A recycled card arrives with the look of its former pack, so the fill has to reset whatever that
// pack switched on.
void ShopIAPItemHandler::UpdateItem(int32_t index)
{
    MultiDimensionListItem::UpdateItem(index);
    PopulateData(index);
}

int32_t ShopIAPItemHandler::VipBonus(int32_t base, int32_t percent)
{
    // The result is cut towards zero: 10 percent of 105 is 10.5 and gives 10. The sum is done in
    // float, which holds whole numbers exactly only up to 16,777,216.
    return static_cast<int32_t>(static_cast<float>(base) * (static_cast<float>(percent) / 100.0f));
}

Ref<objrt::Array<int32_t>> ShopIAPItemHandler::VipThresholds()
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    if (!manager)
        return nullptr;
    Ref<UlviBase::MetaTable<MVIPData>> table =
        manager->GetMetaTable(Text("vip_info")).As<UlviBase::MetaTable<MVIPData>>();
    // Null means the table could not be read, which differs from an empty array: that one still
    // yields rank 0 or the player's own.
    if (!table || !table->data)
        return nullptr;
    std::vector<int32_t> required;
    for (auto entry : *table->data)
        if (entry.value)
            required.push_back(entry.value->get_RequiredDiamond());
    // ReachedVip takes a threshold's position as its rank, so the order matters and the table's
    // own order cannot be relied on. Equal thresholds both stay and count as two ranks.
    std::sort(required.begin(), required.end());
    Ref<objrt::Array<int32_t>> out = objrt::Array<int32_t>::New(static_cast<int32_t>(required.size()));
    for (size_t i = 0; i < required.size(); ++i)
        (*out)[static_cast<int32_t>(i)] = required[i];
    return out;
}

Ref<objrt::Array<Ref<MVIPData>>> ShopIAPItemHandler::VipRecords(int32_t highest)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    if (!manager || highest < 0)
        return nullptr;
    // One slot more than the highest rank, because rank 0 has a slot too and the array is indexed
    // directly by rank.
    Ref<objrt::Array<Ref<MVIPData>>> records = objrt::Array<Ref<MVIPData>>::New(highest + 1);
    for (int32_t id = 0; id <= highest; ++id)
        (*records)[id] = manager->GetMetaObject(id, OBJRT_STR("vip_info")).As<MVIPData>();
    return records;
}

Ref<String> ShopIAPItemHandler::CountdownText(int64_t remaining)
{
    // 3725 seconds become 1 hour, 2 minutes and 5 seconds, shown as 01:02:05. The hours are taken
    // modulo 24, so whole days are not shown.
    const int64_t hours = (remaining / 3600) % 24;
    const int64_t minutes = (remaining / 60) % 60;
    const int64_t seconds = remaining % 60;
    // The bracketed prefix is a colour tag in the label's markup and turns the text yellow.
    return Text("[FFFF00]" + TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds));
}

Ref<String> ShopIAPItemHandler::IconFor(int32_t amount)
{
    // The tiers' sprite names, made once ("gem2" for the second tier on).
    static const std::array<String*, 11> s_Names = [] {
        // Slot 0 stays null because tiers count from 1; tier 1 is "gem2" and tier 10 is "gem11".
        std::array<String*, 11> names{};
        for (int32_t i = 1; i <= 10; ++i)
        {
            const std::string name = "gem" + std::to_string(i + 1);
            names[static_cast<size_t>(i)] = objrt::InternUtf8(name.data(), name.size());
        }
        return names;
    }();
    // Going down from the top tier makes the first match the largest one reached. An amount below
    // tier 1 gives null, which PopulateData takes as leaving the sprite alone.
    for (int32_t i = 10; i >= 1; --i)
        if (amount >= kGemTierQty[i])
            return s_Names[static_cast<size_t>(i)];
    return nullptr;
}

// m_currentAppStoreItem is used without a test, so PopulateData has to store the pack before
// calling this. The argument selects which of the store's listings is searched for the product id.
void ShopIAPItemHandler::FillPrice(ShopState table)
{
    // The store's localized price, else the listing's price in dollars.
    Ref<IAPService> store = UlviBase::Service::Get<IAPService>();
    Ref<AppstoreItem> product = store ? store->getItemWithProductID(m_currentAppStoreItem->pid, table) : nullptr;
    if (product && product->localizedPriceString && product->localizedPriceString->Length() > 0)
        Put(m_priceLabel, product->localizedPriceString);
    else
        Put(m_priceLabel, "$" + Utf8(objrt::fmt::ToString(m_currentAppStoreItem->p)));
}

void ShopIAPItemHandler::PopulateData(int32_t itemIndex)
{
    // A bad index is logged and the card is left untouched, still showing what it had.
    if (!m_itemList || itemIndex < 0 || itemIndex >= m_itemList->get_Count())
    {
        VantaEngine::Debug::LogError(Text("Index out of bounds while generating ItemList!"));
        return;
    }
    const Ref<VantaEngine::GameObject> self = get_gameObject();
    self->SetActive(true);
    // A recycled card that was bought out before reacts again until this pack says
    // otherwise. Only `DisableItem` turns the reactions off, so a card that has turned
    // them on since needs no lookup.
    if (m_reactionsOff)
    {
        for (Ref<VantaEngine::Behaviour> reaction :
             {Ref<VantaEngine::Behaviour>(GetComponent<UIButtonScale>()), Ref<VantaEngine::Behaviour>(GetComponent<UIButtonSound>()),
              Ref<VantaEngine::Behaviour>(GetComponent<UIButtonMessage>())})
            if (Alive(reaction))
                reaction->set_enabled(true);
        m_reactionsOff = false;
    }
    // The extras start hidden because the branches below mostly switch on what they need; without
    // this a recycled card could keep the former pack's badges.
    SetActive(m_infoLabel, false);
    SetActive(m_hotSprite, false);
    SetActive(m_oneTimeSprite, false);

    Ref<MShopPackInfo> pack = m_itemList->get_Item(itemIndex);
    if (!pack)
    {
        VantaEngine::Debug::LogError(Text("Index out of bounds while generating ItemList!"));
        return;
    }
    const bool bundle = pack->IsBundle();
    Ref<MShopFirstTimePromo> firstTime = nullptr;
    Ref<MShopSalePromo> sale = nullptr;
    // A first-time promotion wins: the sale is looked up only when there is none, so at most one
    // of the two is set. Without the promotion data the pack is drawn at its plain values.
    if (bundle && m_bundlesData)
    {
        firstTime = m_bundlesData->GetFirstTimePromoInfo(pack);
        if (!firstTime)
            sale = m_bundlesData->GetSalesPromoInfo(pack);
    }
    else if (!bundle && m_gemsData)
    {
        firstTime = m_gemsData->GetFirstTimePromoInfo(pack);
        if (!firstTime)
            sale = m_gemsData->GetSalesPromoInfo(pack);
    }
    // Kept for OnAppItemClicked, so that a tap reports exactly what was drawn.
    m_shopFirstTimePromo = firstTime;
    m_shopSalePromo = sale;
    m_currentAppStoreItem = pack;
    const int32_t amount = firstTime ? firstTime->pda : pack->da;
    m_bundleType = bundle ? ShopPopupType::Bundle : ShopPopupType::Gem;

    if (Ref<String> icon = IconFor(amount); icon && Alive(m_iconSprite))
        VantaExtensions::GeneralExtensions::SetSprite(m_iconSprite, icon, false, 0);

    // Only for use when firstTime is set. A start of 1000000 and d of 2 give an end of 1007200; at
    // server time 1003475 that leaves 3725 seconds, or 01:02:05. The text is worked out at each
    // fill.
    auto countdown = [&] {
        const int64_t end = static_cast<int64_t>(firstTime->sd + static_cast<double>(firstTime->d) * 3600.0);
        return CountdownText(end - GameUtility::GetCurrentServerTime());
    };

    // Bundles return from inside this block, so the VIP bonus and the gem titles below apply to
    // gem packs alone.
    if (bundle)
    {
        if (!m_bundlesData || !m_bundlesData->GetBundleInfo(pack->bid))
            return;
        FillPrice(ShopState::ShopStateBundle);
        if (firstTime)
        {
            SetActive(m_oneTimeSprite, true);
            if (firstTime->d >= 1)
            {
                Put(m_infoLabel, countdown());
                SetActive(m_infoLabel, true);
            }
            else
                SetActive(m_infoLabel, false);
            return;
        }
        if (sale && sale->IsSubscription())
        {
            // A running subscription shows snd minus cc, so 30 and 12 leave 18, and its card stops
            // reacting. One not yet bought shows no info text.
            if (sale->get_IsPurchased())
            {
                Put(m_infoLabel, FormattedNumber(OBJRT_STR("SHOP_BUNDLE_ACTIVE_DAYS_LEFT"), sale->snd - sale->cc, self));
                SetActive(m_infoLabel, true);
                DisableItem();
            }
            else
                SetActive(m_infoLabel, false);
        }
        return;
    }

    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    const int32_t bought = player ? player->premium_currency_purchased : 0;
    // The total is what the player would have bought after this purchase, so the card already
    // shows the bonus of a rank the purchase itself reaches. With 450 bought and a sale's cda of
    // 100 it is 550.
    int32_t total = firstTime ? firstTime->cda + bought : amount + bought;
    if (sale)
        total = sale->cda + bought;
    // A card filled outside its list reads the thresholds itself.
    if (!m_vipRequired)
        m_vipRequired = VipThresholds();
    Ref<MVIPData> vip = ReachedVip(m_vipRequired, m_vipRecords, total, player ? player->vip_rank : 0);
    // With a promotion the bonus is taken on cda, not pda. For a first-time offer with pda 200,
    // cda 100 and 10 percent, the bonus is 10 and the title shows 210.
    const int32_t base = firstTime ? firstTime->cda : sale ? sale->cda : pack->da;
    const int32_t bonus = vip ? VipBonus(base, vip->bd) : 0;
    Put(m_titleLabel, FormattedNumber(OBJRT_STR("SHOP_GEM_TITLE_TEXT"), amount + bonus, self));
    FillPrice(ShopState::ShopStateIAP);

    if (firstTime)
    {
        SetActive(m_oneTimeSprite, true);
        SetActive(m_hotSprite, true);
        // A promotion lasting at least an hour shows its remaining time; a shorter or untimed one
        // shows the gain instead, in the same example 200 + 10 - 100 = 110.
        if (firstTime->d >= 1)
            Put(m_infoLabel, countdown());
        else
            Put(m_infoLabel,
                FormattedNumber(OBJRT_STR("SHOP_EXTRA_GEMS"), firstTime->pda + bonus - firstTime->cda, self));
        SetActive(m_infoLabel, true);
        Styled(m_infoLabel, Style::Teal);
        return;
    }
    // This comes after the general fill on purpose, because it replaces the icon and title set
    // above with the subscription's own.
    if (sale && sale->IsSubscription())
    {
        if (Alive(m_iconSprite))
            VantaExtensions::GeneralExtensions::SetSprite(m_iconSprite, Text("gem_subscription"), false, 0);
        Put(m_titleLabel, FormattedNumber(OBJRT_STR("SHOP_BUNDLE_TITLE_TEXT"), sale->snd, self));
        // Once bought, the card shows the days left in green and stops reacting; before that it
        // advertises the daily gems and gets the hot badge.
        if (sale->get_IsPurchased())
        {
            ShowInfo(m_infoLabel, FormattedNumber(OBJRT_STR("SHOP_BUNDLE_ACTIVE_DAYS_LEFT"), sale->snd - sale->cc, self),
                     Style::Green);
            DisableItem();
        }
        else
        {
            ShowInfo(m_infoLabel, FormattedNumber(OBJRT_STR("SHOP_BUNDLE_GET_GEMS_PER_DAY"), sale->nodpd, self),
                     Style::Teal);
            SetActive(m_hotSprite, true);
        }
        return;
    }
    // An ordinary sale changes only the info text; a pack without promotion leaves it hidden, as
    // it was reset above.
    if (sale)
        ShowInfo(m_infoLabel, FormattedNumber(OBJRT_STR("SHOP_EXTRA_GEMS"), sale->pda + bonus - sale->cda, self),
                 Style::Teal);
}

void ShopIAPItemHandler::HideItem()
{
    // The next successful index check in PopulateData shows the card again.
    get_gameObject()->SetActive(false);
}

void ShopIAPItemHandler::DisableItem()
{
    // The flag tells the next PopulateData that the reactions must be turned back on; without it a
    // recycled card would stay dead for its new pack. The card itself remains visible.
    m_reactionsOff = true;
    if (Ref<UIButtonScale> scale = GetComponent<UIButtonScale>(); Alive(scale))
        scale->set_enabled(false);
    if (Ref<UIButtonSound> sound = GetComponent<UIButtonSound>(); Alive(sound))
        sound->set_enabled(false);
    if (Ref<UIButtonMessage> message = GetComponent<UIButtonMessage>(); Alive(message))
        message->set_enabled(false);
}

void ShopIAPItemHandler::OnAppItemClicked()
{
    // Listeners read by position: the boxed type, the pack, the sale, then the first-time
    // promotion. At least one of the last two is null.
    auto args = objrt::Array<Ref<System::Object>>::New(4);
    (*args)[0] = objrt::Box(m_bundleType);
    (*args)[1] = m_currentAppStoreItem;
    (*args)[2] = m_shopSalePromo;
    (*args)[3] = m_shopFirstTimePromo;
    // The event is shared by all cards, so a listener learns which one was tapped only from the
    // array.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnAppstoreItemSelected, args);
}
}

using namespace objrt::attrs;

namespace game
{
void ShopIAPListHandler::highlightSelectedItem(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> param)
{
    if (!param)
        objrt::ThrowNullReference();
    [[maybe_unused]] const int32_t selected = objrt::Unbox<int32_t>((*param)[0]);
}
}

OBJRT_REGISTER(game::ShopIAPListHandler, "", "ShopIAPListHandler")
{
    using T = game::ShopIAPListHandler;
    c.Field("m_itemListSize", &T::m_itemListSize, Public);
    c.Field("m_menuItemPerRow", &T::m_menuItemPerRow, Public);
    c.Field("m_menuVisibleRow", &T::m_menuVisibleRow, Public);
    c.Field("m_menuWidthGap", &T::m_menuWidthGap, Public);
    c.Field("m_menuHeightGap", &T::m_menuHeightGap, Public);
    c.Field("m_vipRequired", &T::m_vipRequired, Private | NotSerialized);
    c.Field("m_vipRecords", &T::m_vipRecords, Private | NotSerialized);
    c.Ctor(&T::ctor);
    // The cast names the one-argument form, since the base class has a longer CreateList under the
    // same name.
    c.Method("CreateList", static_cast<void (T::*)(int32_t)>(&T::CreateList), Public);
    c.Method("highlightSelectedItem", &T::highlightSelectedItem, Public);
}

OBJRT_REGISTER(game::ShopIAPItemHandler, "", "ShopIAPItemHandler")
{
    using T = game::ShopIAPItemHandler;
    c.StaticField("OnAppstoreItemSelected", &T::Statics::OnAppstoreItemSelected, Public);
    c.Field("m_itemList", &T::m_itemList, Private | NotSerialized);
    c.Field("m_bundlesData", &T::m_bundlesData, Private | NotSerialized);
    c.Field("m_gemsData", &T::m_gemsData, Private | NotSerialized);
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_priceLabel", &T::m_priceLabel, Public);
    c.Field("m_iconSprite", &T::m_iconSprite, Public);
    c.Field("m_oneTimeSprite", &T::m_oneTimeSprite, Public);
    c.Field("m_hotSprite", &T::m_hotSprite, Public);
    c.Field("m_infoLabel", &T::m_infoLabel, Public);
    c.Field("m_currentAppStoreItem", &T::m_currentAppStoreItem, Private | NotSerialized);
    c.Field("m_bundleType", &T::m_bundleType, Private | NotSerialized);
    c.Field("m_shopFirstTimePromo", &T::m_shopFirstTimePromo, Private | NotSerialized);
    c.Field("m_shopSalePromo", &T::m_shopSalePromo, Private | NotSerialized);
    // The VIP arrays and the flag are refilled at run time and belong to the current listing and
    // pack, so none of them is serialized.
    c.Field("m_vipRequired", &T::m_vipRequired, Private | NotSerialized);
    c.Field("m_vipRecords", &T::m_vipRecords, Private | NotSerialized);
    c.Field("m_reactionsOff", &T::m_reactionsOff, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("HideItem", &T::HideItem, Public);
    c.Method("DisableItem", &T::DisableItem, Public);
    c.Method("OnAppItemClicked", &T::OnAppItemClicked, Public);
}
