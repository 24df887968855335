/*
 * Runs the shop layer, from loading the packs to reporting a purchase. Awake starts
 * PopulateShopBundleItem, which fetches the gem listing, waits until the store has its products,
 * drops the packs the store does not know and hands the rest, sorted, to the card grid. A tapped
 * card becomes m_selectedItem; the confirm popup's yes then buys it, and the store's answer comes
 * back through the IAPService events. A success raises OnInAppPurchaseSuccess, which loads the
 * listing again. m_currentShopState picks the gem or the bundle branch, so it has to be set before
 * the wait for the store begins.
 */
#include "game/screens/shop/ShopLayerNewHandler.h"

#include "api/services/Debug.h"
#include "api/YieldInstructions.h"
#include "game/base/ServerText.h"
#include "game/base/Http.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/Wire.h"
#include "game/base/server/ServerService.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/BundleRecords.h"
#include "game/data/records/PurchaseLimitRecords.h"
#include "game/data/records/ShopRecords.h"
#include "game/data/records/VipRecords.h"
#include "game/online/GameServerService.h"
#include "game/online/IAPService.h"
#include "game/plugins/AppstoreManager.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "game/screens/shop/ShopIAPList.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/ui/Extensions.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UISlider.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

namespace game
{
using objrt::Ref;
using System::String;
using namespace shopui;
namespace VE = VantaEngine;

namespace
{
// Takes the argument array only to fit the UlviAction signature; nothing in it is read. Without a
// scene service the tap does nothing.
void ToMainScreen(Ref<objrt::Array<Ref<System::Object>>>)
{
    if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
        scenes->EnterMainScreen(true);
}

// The delegate wraps a free function and holds no reference to the layer, so a popup can still use
// it after the layer is gone.
Ref<UlviAction> MainScreenAction()
{
    return objrt::NewDelegate<UlviAction>(&ToMainScreen);
}

// The connection-error popup whose button leads to the main screen.
void ConnectionError(bool aboveEverything)
{
    Info("POPUP_CONNECTION_ERROR_TEXT", "POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT", aboveEverything, true,
         MainScreenAction());
}

// A failed answer: the popup service's handling first, else the connection error.
void AnswerFailed(const Ref<UlviBase::HttpResponse>& response, bool aboveEverything)
{
    // HandleErrorMessage is given a status object in every case: a missing response, or one
    // without status data, is turned into an UNKNOWN status with no message.
    Ref<UlviBase::ResponseStatus> status =
        response && response->status_data
            ? response->status_data
            : objrt::New<UlviBase::ResponseStatus>(UlviBase::StatusCode::UNKNOWN, Ref<String>());
    if (!PopupService::HandleErrorMessage(status))
        ConnectionError(aboveEverything);
}

// The cast to unsigned char is needed because std::toupper is undefined for negative values, which
// the bytes of non-ASCII UTF-8 text are where char is signed.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A JSON number (or numeric text) as an int, cut toward zero; 0 for anything else.
int32_t WholeNumber(const Ref<System::Object>& value)
{
    // Going through the text lets one path serve boxed ints, doubles and numeric strings. The
    // value itself must not be null; the caller checks that. "12.9" gives 12, "-3.7" gives -3, and
    // "15 gems" gives 15, since strtod stops at the first character it cannot use.
    const std::string text = Utf8(value->ToString());
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    // An end pointer still at the start means no digits were read. The range test has to come
    // before the cast, because converting a double that does not fit an int is undefined; "1e10"
    // therefore gives 0.
    if (end == text.c_str() || !std::isfinite(d) || d > 2147483647.0 || d < -2147483648.0)
        return 0;
    return static_cast<int32_t>(d);
}

Ref<GamePlayer> Player()
{
    return GameUtility::GetGamePlayer();
}

Ref<IAPService> Store()
{
    return UlviBase::Service::Get<IAPService>();
}

// The store's product for a pack: the bundle table for a bundle, the gem table otherwise.
Ref<AppstoreItem> ProductOf(const Ref<IAPService>& store, const Ref<MShopPackInfo>& pack, ShopState table)
{
    // A missing store, a missing pack and an unknown product all come out as null, so callers need
    // one check only.
    return store && pack ? store->getItemWithProductID(pack->pid, table) : nullptr;
}

// A line of texts joined as they are (no trip through UTF-8).
Ref<String> Joined(std::initializer_list<std::u16string_view> parts)
{
    // Two passes: the first sums the lengths so that the string is allocated at its exact size,
    // the second copies the characters in. Parts are UTF-16 views, and the strings behind them
    // must live until the copy is done.
    std::size_t length = 0;
    for (std::u16string_view part : parts)
        length += part.size();
    Ref<String> line = String::Allocate(static_cast<int32_t>(length));
    char16_t* out = line->MutableChars();
    for (std::u16string_view part : parts)
        out = std::copy(part.begin(), part.end(), out);
    return line;
}

// Turns a null string into an empty view, so a pack without a product id can still be logged. The
// view points into the string and is valid only as long as that string is.
std::u16string_view View(const Ref<String>& text)
{
    return text ? text->View() : std::u16string_view();
}

// Drops the packs the store does not know from a listing, in place; the others keep
// their order. A null entry is dropped quietly; a listing longer than a shop shows is
// cut first.
template <class L> void KeepKnown(const Ref<L>& listing, ShopState table, std::u16string_view what)
{
    // The listing is the same object the player's data holds, so what is removed here is also gone
    // for later readers of that data.
    if (!listing->packs)
        return;
    if (listing->packs->get_Count() > ShopLayerNewHandler::kMaxPacks)
    {
        VE::Debug::LogWarning(Text("The shop listing holds " + std::to_string(listing->packs->get_Count()) +
                                   " packs; the first " + std::to_string(ShopLayerNewHandler::kMaxPacks) + " are shown"));
        // Cutting before the loop bounds both the store lookups and the shifting that each
        // RemoveAt causes.
        listing->packs->RemoveRange(ShopLayerNewHandler::kMaxPacks,
                                    listing->packs->get_Count() - ShopLayerNewHandler::kMaxPacks);
    }
    // Without a store, ProductOf finds nothing and the listing ends up empty.
    const Ref<IAPService> store = Store();
    // The index moves on only when a pack is kept, because RemoveAt shifts the next pack into the
    // freed place. With A, null, B, C and B unknown to the store: A is kept (i = 1), null goes, B
    // goes, C is now at 1 and is kept, leaving A, C.
    for (int32_t i = 0; i < listing->packs->get_Count();)
    {
        Ref<MShopPackInfo> pack = listing->packs->get_Item(i);
        if (!pack)
        {
            listing->packs->RemoveAt(i);
            continue;
        }
        if (ProductOf(store, pack, table))
        {
            if (table == ShopState::ShopStateBundle)
                VE::Debug::Log(Joined({u" ----------- Product ID ", View(pack->pid), u" Exist!!!"}));
            ++i;
            continue;
        }
        VE::Debug::Log(Joined({what, u" Product ID ", View(pack->pid), u" Don't exist in verified list"}));
        listing->packs->RemoveAt(i);
    }
}
}

// The two lists must exist before the first load, since PopulateShopBundleItem clears them without
// a null check.
void ShopLayerNewHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_appStoreItemList = objrt::New<Products>();
    m_bundleItemList = objrt::New<Packs>();
    m_currentShopState = ShopState::ShopStateMain;
    m_currentPopupType = ShopPopupType::Bundle;
}

// The whole locale string has to be one of the two codes, in upper or lower case: "ja" and "JP"
// both pass. The answer decides whether the info button shows and whether a tap goes through the
// age and spending check.
bool ShopLayerNewHandler::IsJapaneseLocale()
{
    const std::string locale = Upper(Utf8(PXUtilServiceManager::GetCurrentDeviceLocale()));
    return locale == "JA" || locale == "JP";
}

void ShopLayerNewHandler::Awake()
{
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playBGM(Text("BGM_INTERFACE"), 1.0f, 1.0f, 128);
    InitLocalizedText();
    // Fills the VIP panel at once from what the player data holds now; the load started below
    // fills it again when it ends.
    UpdateVIPinfo();
    if (IsJapaneseLocale())
        SetActive(m_infoButton, true);
    VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(PopulateShopBundleItem()));
}

// Only warns about the missing network; the load that Awake started is not stopped here. The
// popup's button leads to the main screen.
void ShopLayerNewHandler::Start()
{
    if (UlviBase::UlviBaseUtilities::IsNetworkNotAvailable())
        Info(Utf8(SqlText::LoadSqlText(Text("POPUP_CONNECTION_ERROR_TEXT"), nullptr)),
             Utf8(SqlText::LoadSqlText(Text("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"), nullptr)), true, false,
             MainScreenAction());
}

// Adds or removes the layer's whole set of handlers, so the two halves must list the same events
// and methods. A handler missing from the second half would stay attached to a static event after
// the layer is disabled and would be attached twice on the next enable.
void ShopLayerNewHandler::Subscribe(bool add)
{
    using Self = ShopLayerNewHandler;
    // Every call makes a new delegate, so removal depends on delegates being matched by target and
    // method, not by identity.
    auto on = [this](auto method) { return objrt::NewDelegate<UlviAction>(this, method); };
    if (add)
    {
        ShopIAPItemHandler::add_OnAppstoreItemSelected(on(&Self::OnAppstoreItemClicked));
        objrt::AddHandler(S().OnYesButtonClicked, on(&Self::OnYesButton));
        IAPService::add_OnPurchaseDone(on(&Self::IAPPurchaseDone));
        IAPService::add_OnPurchaseCancelled(on(&Self::IAPPurchaseCancelled));
        IAPService::add_OnPurchasePending(on(&Self::IAPPurchasePending));
        objrt::AddHandler(S().OnInAppPurchaseSuccess, on(&Self::OnUpdateShopData));
        IAPService::add_OnProductListLoadFailed(on(&Self::OnProductListLoadFailed));
        return;
    }
    ShopIAPItemHandler::remove_OnAppstoreItemSelected(on(&Self::OnAppstoreItemClicked));
    objrt::RemoveHandler(S().OnYesButtonClicked, on(&Self::OnYesButton));
    IAPService::remove_OnPurchaseDone(on(&Self::IAPPurchaseDone));
    IAPService::remove_OnPurchaseCancelled(on(&Self::IAPPurchaseCancelled));
    IAPService::remove_OnPurchasePending(on(&Self::IAPPurchasePending));
    objrt::RemoveHandler(S().OnInAppPurchaseSuccess, on(&Self::OnUpdateShopData));
    IAPService::remove_OnProductListLoadFailed(on(&Self::OnProductListLoadFailed));
}

void ShopLayerNewHandler::OnEnable()
{
    Subscribe(true);
}

void ShopLayerNewHandler::OnDisable()
{
    Subscribe(false);
}

// Binds each label to its text key. The keys are fixed, so this runs once from Awake and is not
// part of a reload.
void ShopLayerNewHandler::InitLocalizedText()
{
    Key(m_titleLabel, "GEM_SHOP_TEXT");
    Key(m_titleSubLabel, "SHOP_SUBTITLE_TEXT");
    Key(m_vipBenefitBtnLabel, "SHOP_VIPBENEFIT_TEXT");
    if (Alive(m_vipBenefitBtnLabel))
        VantaExtensions::GeneralExtensions::ConstraintSize(m_vipBenefitBtnLabel, 0, 0);
    Key(m_purchaseLabel, "SHOP_BUY_TEXT");
    Key(m_toGetLabel, "SHOP_TO_GET_TEXT");
    // The refill row's captions read in the chosen language as the rest of the layer does.
    Key(m_energyLabel, "SHOP_ENERGY_TEXT");
    Key(m_arenaEnergyLabel, "ARENA_TEXT");
    Key(m_unitStorageLabel, "UNIT_TEXT");
    Key(m_itemStorageLabel, "VILLAGE_ITEMS_TEXT");
    Key(m_friendCapacityLabel, "FRIEND_TEXT");
}

// Shows the progress from the player's rank to the next one, or hides the panel when there is no
// next rank or no data for it. It runs again after each load, because a purchase may have changed
// both the rank and the gems bought.
void ShopLayerNewHandler::UpdateVIPinfo()
{
    Ref<GamePlayer> player = Player();
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<UlviBase::MetaTable<MVIPData>> table =
        manager ? manager->GetMetaTable(Text("vip_info")).As<UlviBase::MetaTable<MVIPData>>() : nullptr;
    // A missing player counts as rank 0 with nothing bought.
    const int32_t r = player ? player->vip_rank : 0;
    const int32_t bought = player ? player->premium_currency_purchased : 0;
    const int32_t n = table && table->data ? table->data->get_Count() : 0;
    // Without the table, or without the next rank's record, there is no progress to show.
    if (n == 0)
    {
        VE::Debug::LogWarning(Text("vip_info is not loaded: the VIP panel is hidden"));
        SetActive(m_bottomVipContent, false);
        return;
    }
    // Ranks start at 0, so a table of n records ends at rank n - 1. With 11 records, rank 10 is
    // the last and the panel is hidden; rank 9 still shows its way to 10.
    if (r >= n - 1)
    {
        SetActive(m_bottomVipContent, false);
        return;
    }
    // The table's keys run one ahead of the ranks: rank r has key r + 1, so the next rank has key
    // r + 2. At rank 3 this reads key 5, and the labels below show 3 and 4.
    Ref<MVIPData> next = manager->GetMetaObject(r + 2, Text("vip_info")).As<MVIPData>();
    if (!next)
    {
        VE::Debug::LogWarning(Text("vip_info has no record for VIP rank " + std::to_string(r + 1)));
        SetActive(m_bottomVipContent, false);
        return;
    }
    SetActive(m_bottomVipContent, true);
    const std::string vip = Localized("VIP_TEXT");
    Put(m_currentVipLabel, vip + " " + std::to_string(r));
    Put(m_nextVipLabel, vip + " " + std::to_string(r + 1));
    SetActive(m_nextVipLabel, true);
    // With 250 gems bought and 1000 required, the label reads "250 / 1000", the remaining value
    // 750, and the bar stands at 0.25. The test for 0 keeps the bar's division from failing on a
    // record that requires nothing.
    const int32_t req = next->get_RequiredDiamond();
    if (Alive(m_vipProgressLabel))
        m_vipProgressLabel->set_text(Text(std::to_string(bought) + " / " + std::to_string(req)));
    Put(m_gemRequiredValue, std::to_string(req - bought));
    if (Alive(m_progressBar))
        m_progressBar->set_sliderValue(req != 0 ? static_cast<float>(bought) / static_cast<float>(req) : 0.0f);
    if (bought <= 0)
        SetActive(m_progressBarThumb, false);
}

// Loads the whole shop: empties the lists, waits for the gem coroutine, then builds the grid. The
// lists must be cleared first because the loaders append to them; a reload after a purchase would
// otherwise show each pack twice.
objrt::Coro ShopLayerNewHandler::PopulateShopBundleItem()
{
    // Holds a reference to the layer in the coroutine's frame, so the object is still there when
    // the coroutine resumes after a wait. The other coroutines below do the same.
    Ref<ShopLayerNewHandler> self(this);
    m_appStoreItemList->Clear();
    m_bundleItemList->Clear();
    Blocking(true);
    Ref<UlviBase::Task> gems =
        VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(GetGemDataFromServer()));
    if (gems)
        co_yield gems->get_UntilDone();
    InitBundleList();
    // Runs after a failed load as well, so GetGemDataFromServer can return early on an error
    // without lifting the block itself.
    DestroyBlocking();
    UpdateVIPinfo();
}

// Requests the gem packs, stores the listing, then has the store load the matching products and
// waits for them. On a failed answer it shows the error and ends before the listing is touched, so
// m_bundleItemList stays empty for this load.
objrt::Coro ShopLayerNewHandler::GetGemDataFromServer()
{
    Ref<ShopLayerNewHandler> self(this);
    // Set before anything else because CheckIsDownloadingIAPData and SetupIAPPanel read it to
    // choose the table to wait for and to filter.
    m_currentShopState = ShopState::ShopStateIAP;
    Ref<UlviBase::ServerService> server = UlviBase::Service::Get<UlviBase::ServerService>();
    Ref<UlviBase::HttpTask> task = server ? server->GetIAPPackages(0, String::Empty(), nullptr) : nullptr;
    if (task)
        co_yield task->get_UntilDone();
    Ref<UlviBase::HttpResponse> response = task ? task->get_Response() : nullptr;
    if (!response || !response->IsSuccess())
    {
        AnswerFailed(response, true);
        co_return;
    }
    Ref<String> json = response->GetDecodedResponse();
    VE::Debug::Log(Text("GetGemsList Json is " + UlviBase::ServerText::ForLog(json)));
    // The listing has to be stored before the store is asked, since SetupIAPPanel reads it back
    // from the player's data and gets no argument with it.
    Ref<MShopGemsData> data = KeepGemListing(json);
    VE::Debug::Log(Text("Going to verify list from Apple/google play "));
    Blocking(true);
    // A listing that could not be read still starts the store load, with null in place of the
    // packs.
    if (Ref<IAPService> store = Store())
        store->LoadProductList(
            GameUtility::GetAppStoreItemListFromServerList(data ? data->packs : nullptr, ShopState::ShopStateIAP));
    Ref<UlviBase::Task> check =
        VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(CheckIsDownloadingIAPData()));
    if (check)
        co_yield check->get_UntilDone();
}

// Only parses, without storing anything; a null answer gives null.
Ref<MShopGemsData> ShopLayerNewHandler::ReadGemListing(Ref<String> answer)
{
    return answer ? UlviBase::Json::Read<MShopGemsData>(Utf8(answer)) : nullptr;
}

// Parses the bundle listing and passes the names and descriptions from the server through a length
// bound before anything displays them. Either bundle list may be absent and may hold null entries;
// both are skipped.
Ref<MShopBundleData> ShopLayerNewHandler::ReadBundleListing(Ref<String> answer)
{
    Ref<MShopBundleData> data = answer ? UlviBase::Json::Read<MShopBundleData>(Utf8(answer)) : nullptr;
    if (!data)
        return nullptr;
    UlviBase::ServerText::Reading reading("The shop's bundle listing");
    for (int32_t i = 0; data->permanent_bundle && i < data->permanent_bundle->get_Count(); ++i)
        if (Ref<MShopBundleInfo> bundle = data->permanent_bundle->get_Item(i))
        {
            reading.Bound(bundle->_name, UlviBase::ServerText::kNameLength, "_name");
            reading.Bound(bundle->_description, UlviBase::ServerText::kBodyLength, "_description");
        }
    for (int32_t i = 0; data->event_bundle && i < data->event_bundle->get_Count(); ++i)
        if (Ref<MShopEventBundleInfo> bundle = data->event_bundle->get_Item(i))
            reading.Bound(bundle->name, UlviBase::ServerText::kNameLength, "name");
    return data;
}

// Parses the answer and puts it in the player's data under the gem key. Without a player the
// listing is still returned, but SetupIAPPanel will then find none and add no packs.
Ref<MShopGemsData> ShopLayerNewHandler::KeepGemListing(Ref<String> answer)
{
    Ref<MShopGemsData> data = ReadGemListing(answer);
    if (Ref<GamePlayer> player = Player())
        player->SetOtherData(Text(GameConstant::KEY_SHOP_GEMS_DATA), data);
    return data;
}

// Follows the same steps as the gem load, with the bundle state, the bundle key and the store's
// separate bundle table. Its error popup is not asked to stand above everything, unlike that of
// the gem load.
objrt::Coro ShopLayerNewHandler::GetBundleDataFromServer()
{
    Ref<ShopLayerNewHandler> self(this);
    m_currentShopState = ShopState::ShopStateBundle;
    Ref<GameServerService> server = UlviBase::Service::Get<GameServerService>();
    Ref<UlviBase::HttpTask> task = server ? server->GetShopBundleData(0, nullptr) : nullptr;
    if (task)
        co_yield task->get_UntilDone();
    Ref<UlviBase::HttpResponse> response = task ? task->get_Response() : nullptr;
    if (!response || !response->IsSuccess())
    {
        AnswerFailed(response, false);
        co_return;
    }
    Ref<String> json = response->GetDecodedResponse();
    VE::Debug::Log(Text("GetBundleList Json is " + UlviBase::ServerText::ForLog(json)));
    Ref<MShopBundleData> data = ReadBundleListing(json);
    // Stored before the store load for the same reason as the gems: SetupIAPPanel takes the
    // listing from here.
    if (Ref<GamePlayer> player = Player())
        player->SetOtherData(Text(GameConstant::KEY_SHOP_BUNDLE_DATA), data);
    VE::Debug::Log(Text("Going to verify list from Apple/google play"));
    if (Ref<IAPService> store = Store())
        store->LoadProductListForBundles(
            GameUtility::GetAppStoreItemListFromServerList(data ? data->packs : nullptr, ShopState::ShopStateBundle));
    Ref<UlviBase::Task> check =
        VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(CheckIsDownloadingIAPData()));
    if (check)
        co_yield check->get_UntilDone();
}

// Polls the store five times a second until the price load of the current table is over, lets the
// frame end, then calls SetupIAPPanel. Gems and bundles have separate loading flags, so the state
// must not change while this waits.
objrt::Coro ShopLayerNewHandler::CheckIsDownloadingIAPData()
{
    Ref<ShopLayerNewHandler> self(this);
    Ref<IAPService> store = Store();
    if (m_currentShopState == ShopState::ShopStateIAP && store)
    {
        while (store->get_LocalizedPriceLoading())
            co_yield objrt::New<VE::WaitForSeconds>(0.2f);
        co_yield objrt::New<VE::WaitForEndOfFrame>();
        // Reached when the loading flag drops, whether or not the prices were loaded.
        SetupIAPPanel(store->get_LocalizedPriceLoaded());
        co_return;
    }
    if (m_currentShopState == ShopState::ShopStateBundle && store)
    {
        while (store->get_LocalizedPriceLoadingForBundle())
            co_yield objrt::New<VE::WaitForSeconds>(0.2f);
        co_yield objrt::New<VE::WaitForEndOfFrame>();
        SetupIAPPanel(store->get_LocalizedPriceLoadedForBunlde());
        co_return;
    }
    // Reached without a store or in another state: the coroutine yields once and ends, and
    // SetupIAPPanel is not called.
    co_yield nullptr;
}

// Takes the stored listing, drops the packs the store cannot sell and appends the others to
// m_bundleItemList. The flag passed in is ignored, since KeepKnown asks the store about each pack
// anyway. With no stored listing it returns without adding anything.
void ShopLayerNewHandler::SetupIAPPanel(bool)
{
    VE::Debug::Log(Text("SetupIAPPanel Function called in ShopLayerNewHandler"));
    Ref<GamePlayer> player = Player();
    if (m_currentShopState == ShopState::ShopStateIAP)
    {
        Ref<MShopGemsData> data =
            player ? player->GetOtherData(Text(GameConstant::KEY_SHOP_GEMS_DATA)).As<MShopGemsData>() : nullptr;
        if (!data)
            return;
        KeepKnown(data, ShopState::ShopStateIAP, u"Gem");
        Blocking(false);
        LoadGemListWithData(data);
        return;
    }
    if (m_currentShopState == ShopState::ShopStateBundle)
    {
        VE::Debug::Log(Text("Going to filter data for shop Bundle"));
        Ref<MShopBundleData> data =
            player ? player->GetOtherData(Text(GameConstant::KEY_SHOP_BUNDLE_DATA)).As<MShopBundleData>() : nullptr;
        if (!data)
        {
            VE::Debug::Log(Text("Bundle data is empty"));
            return;
        }
        KeepKnown(data, ShopState::ShopStateBundle, u"Bundle");
        Blocking(false);
        LoadBundleListWithData(data);
    }
}

// Appends to the list that gems and bundles share; it does not replace it. The listing itself is
// kept too, because InitBundleList hands it to the cards.
void ShopLayerNewHandler::LoadGemListWithData(Ref<MShopGemsData> data)
{
    m_currentGemData = data;
    if (data && data->packs)
        m_bundleItemList->AddRange(data->packs);
}

// The bundle counterpart of LoadGemListWithData, filling the same list, so packs of both kinds are
// sorted together.
void ShopLayerNewHandler::LoadBundleListWithData(Ref<MShopBundleData> data)
{
    m_currentBundleData = data;
    if (data && data->packs)
        m_bundleItemList->AddRange(data->packs);
}

void ShopLayerNewHandler::InitBundleList()
{
    // With nothing to show the method returns early, and the grid keeps whatever cards it had.
    if (m_bundleItemList->get_Count() == 0)
    {
        VE::Debug::LogError(Text("No bundle data available for shop!"));
        return;
    }
    // The sort works on a copy with random access iterators, and the result is written back into
    // the same list object.
    std::vector<Ref<MShopPackInfo>> packs;
    for (Ref<MShopPackInfo> pack : *m_bundleItemList)
        packs.push_back(pack);
    // Reads both packs without a null check, which holds because KeepKnown has already dropped the
    // null entries.
    std::sort(packs.begin(), packs.end(), [](const Ref<MShopPackInfo>& a, const Ref<MShopPackInfo>& b) {
        return a->prt < b->prt;
    });
    // Turns the ascending order round so that the highest prt comes first: 10, 30, 20 is sorted to
    // 10, 20, 30 and shown as 30, 20, 10.
    std::reverse(packs.begin(), packs.end());
    m_bundleItemList->Clear();
    for (const Ref<MShopPackInfo>& pack : packs)
        m_bundleItemList->Add(pack);
    if (!Alive(m_bundleListHandler))
        return;
    // The order is fixed by what ShopIAPItemHandler::SetData expects: packs, gem listing, bundle
    // listing. A listing that was not loaded stays null in its place.
    auto data = objrt::Array<Ref<System::Object>>::New(3);
    (*data)[0] = m_bundleItemList;
    (*data)[1] = m_currentGemData;
    (*data)[2] = m_currentBundleData;
    // The listing goes in before CreateList, so that the cards have data to fill themselves from
    // when they are created.
    m_bundleListHandler->SetListing(data);
    m_bundleListHandler->CreateList(m_bundleItemList->get_Count());
}

void ShopLayerNewHandler::OnCloseClicked()
{
    DestroyBlocking();
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}

void ShopLayerNewHandler::OnBenefitClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowVipBenefitLayer();
}

void ShopLayerNewHandler::OnInfoButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowJapanTransactionInfoPopup(true);
}

// Shared by the five refill and storage buttons: loads the message, puts the quantity in if asked,
// and opens the confirm popup. The price is passed on as text, and this method spends nothing
// itself.
void ShopLayerNewHandler::GemPriced(ShopPopupType type, const char* message, const char* price, int32_t quantity,
                                    bool formatted)
{
    std::string text = Utf8(SqlText::LoadSqlText(Text(message), get_gameObject()));
    if (formatted)
    {
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = objrt::Box(quantity);
        Ref<String> out;
        // If the translated text cannot be formatted, the unformatted text is shown and the popup
        // still opens.
        if (LocalizationService::TryFormat(Text(text), out, args))
            text = Utf8(out);
    }
    if (Ref<PopupService> popups = Popups())
        popups->ShowShopConfirmPopup(type, Text("POPUP_PURCHASE_TEXT"), Text(text), Text(price), Text("OnYesClicked"),
                                     nullptr, Text("OnNoClicked"), nullptr, quantity, 0);
}

void ShopLayerNewHandler::onRestoreEnergyClicked()
{
    GemPriced(ShopPopupType::Energy, "SHOP_CONFIRM_ENERGY_TEXT", "1", 0, false);
}

void ShopLayerNewHandler::onRestoreArenaStorageClicked()
{
    GemPriced(ShopPopupType::ArenaEnergy, "SHOP_CONFIRM_ARENAENERGY_TEXT", "1", 0, false);
}

void ShopLayerNewHandler::onIncreaseUnitStorageClicked()
{
    // Here 5 is both the number put into the message and the quantity handed to the popup, so the
    // two cannot differ.
    GemPriced(ShopPopupType::UnitStorage, "SHOP_CONFIRM_UNIT_STORAGE_TEXT", "1", 5, true);
}

void ShopLayerNewHandler::onIncreaseItemStorageClicked()
{
    GemPriced(ShopPopupType::ItemStorage, "SHOP_CONFIRM_ITEM_STORAGE_TEXT", "50", 5, true);
}

void ShopLayerNewHandler::onIncreaseFriendsListClicked()
{
    GemPriced(ShopPopupType::IncreaseFriendList, "SHOP_CONFIRM_FRIEND_CAPACITY_TEXT", "1", 5, true);
}

// Decides whether a tapped pack may go on to the confirm popup, and shows the reason itself when
// it may not. Only OnAppstoreItemClicked calls it, and only for a Japanese locale, with a pack
// that is not null.
bool ShopLayerNewHandler::AgeAndSpendingAllow(Ref<MShopPackInfo> pack)
{
    Ref<GamePlayer> player = Player();
    // An age below 1 counts as not yet given: the child protection popup opens and this tap is
    // refused.
    if (!player || player->age < 1)
    {
        if (Ref<PopupService> popups = Popups())
            popups->ShowJapanTransactionChildProtectionPopup(true);
        return false;
    }
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<UlviBase::MetaTable<MIAPAgeLimit>> table = nullptr;
    // The key is tested before GetMetaTable is called, so a table that was not loaded takes the
    // logged branch below, where the purchase is allowed.
    if (manager && manager->tables && manager->tables->ContainsKey(Text(GameConstant::TABLE_IAP_AGE_LIMIT)))
        table = manager->GetMetaTable(Text(GameConstant::TABLE_IAP_AGE_LIMIT)).As<UlviBase::MetaTable<MIAPAgeLimit>>();
    if (!table || !table->data)
    {
        VE::Debug::LogError(Text("iapAgeLimit is NULL"));
        return true;
    }
    Ref<MShopGemsData> gems = player->GetOtherData(Text(GameConstant::KEY_SHOP_GEMS_DATA)).As<MShopGemsData>();
    // The month's spending comes with the gem listing; without one it counts as 0.
    const float spent = gems ? gems->total_spend_cur_month : 0.0f;
    const float price = pack->p;
    const std::string locale = Utf8(PXUtilServiceManager::GetCurrentDeviceLocale());
    const int32_t age = player->age;
    for (auto entry : *table->data)
    {
        Ref<MIAPAgeLimit> record = entry.value;
        // Only records whose country text equals the device locale exactly, case included, are
        // looked at. If none matches, the purchase is allowed.
        if (!record || !record->country || Utf8(record->country) != locale || !record->age_list)
            continue;
        for (auto bracket : *record->age_list)
        {
            Ref<MIAPSpendingLimit> limit = bracket.value;
            // Skips the brackets that the player's age does not lie strictly between.
            if (!limit || !(limit->astart < age && age < limit->aend))
                continue;
            // The pack's price counts toward the limit. With a limit of 5000 and 4000 spent, a
            // price of 1000 passes and one of 1200 is refused.
            if (spent + price > limit->max)
            {
                Info("POPUP_ERROR_TEXT", "SPENDING_LIMIT_TEXT", true, true);
                return false;
            }
        }
    }
    return true;
}

// Receives a card's tap: element 1 is the pack, 2 the sale promotion and 3 the first-time
// promotion, the last two optional. The pack is kept in m_selectedItem because OnYesButton gets no
// pack of its own when the popup is confirmed.
void ShopLayerNewHandler::OnAppstoreItemClicked(Args args)
{
    m_selectedItem = args && args->Length() > 1 && (*args)[1] ? (*args)[1].As<MShopPackInfo>() : nullptr;
    if (!m_selectedItem)
    {
        VE::Debug::LogError(Text("Selected Appstore Item is NULL"));
        return;
    }
    if (IsJapaneseLocale() && !AgeAndSpendingAllow(m_selectedItem))
        return;
    // The length can be read without a null check on args, because a selected pack was found in it
    // above. The popup takes the two promotions in the opposite order to the tap's arguments.
    Ref<MShopSalePromo> sale = args->Length() > 2 && (*args)[2] ? (*args)[2].As<MShopSalePromo>() : nullptr;
    Ref<MShopFirstTimePromo> firstTime =
        args->Length() > 3 && (*args)[3] ? (*args)[3].As<MShopFirstTimePromo>() : nullptr;
    if (Ref<PopupService> popups = Popups())
        popups->ShowShopNewConfirmPopup(m_selectedItem, firstTime, sale, Text("OnBuyClicked"), S().OnYesButtonClicked);
}

// Starts the purchase once the popup is confirmed. The popup is closed first, so an error message
// does not open on top of it.
void ShopLayerNewHandler::OnYesButton(Args)
{
    VE::Debug::Log(Text("OnYesButton Clicked"));
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
    if (UlviBase::UlviBaseUtilities::IsNetworkNotAvailable())
    {
        Info("No Network", "No Network available", true, false);
        return;
    }
    if (!m_selectedItem)
        return;
    // Bundles and gems live in separate store tables, so the pack's own kind picks the one to
    // search.
    Ref<AppstoreItem> product =
        ProductOf(Store(), m_selectedItem, m_selectedItem->IsBundle() ? ShopState::ShopStateBundle : ShopState::ShopStateIAP);
    if (!product)
        return;
    VE::Debug::Log(Text("AttemptToPurchaseIAP"));
    // The block stays up while the store works. The handlers for done, pending, cancelled and a
    // failed product list each lift it, so a new outcome would need to do so too.
    Blocking(true);
    // The store is there at this point, since ProductOf gives no product without one.
    Store()->BuyProduct(product);
}

// Handles the store's final answer: element 0 a boxed Bool for success, 1 an error text, 2 the
// server's answer as a dictionary. Missing elements are tolerated and count as a failure, an
// absent text or an amount of 0.
void ShopLayerNewHandler::IAPPurchaseDone(Args args)
{
    Blocking(false);
    Ref<System::Object> first = args && args->Length() > 0 ? (*args)[0] : nullptr;
    // The class is compared before unboxing because unboxing another type raises; anything but a
    // boxed Bool counts as no success.
    const bool success = first && first->klass() == objrt::ClassOf<objrt::Bool>() && objrt::Unbox<objrt::Bool>(first);
    if (success)
    {
        int32_t amount = 0;
        if (Ref<UlviBase::Dict> answer = args->Length() > 2 && (*args)[2] ? (*args)[2].As<UlviBase::Dict>() : nullptr)
        {
            Ref<System::Object> value = nullptr;
            if (answer->TryGetValue(Text("topup_amount"), value) && value)
                amount = WholeNumber(value);
        }
        const std::string title = Utf8(VantaExtensions::MorvaExtensions::LoadSqlText(Text("POPUP_IAP_SUCCESS_TITLE"), nullptr));
        const std::string text = Utf8(VantaExtensions::MorvaExtensions::LoadSqlText(Text("POPUP_IAP_SUCCESS_TEXT"), nullptr));
        // The amount is put directly in front of the text, so any space between them has to come
        // from the translation.
        Info(title, std::to_string(amount) + text, true, false);
        // Raised after the message; this layer's own handler, OnUpdateShopData, answers it by
        // loading the shop again.
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnInAppPurchaseSuccess, objrt::Array<Ref<System::Object>>::New(0));
        return;
    }
    if (args && args->Length() > 1)
        if (Ref<String> error = (*args)[1] ? (*args)[1].As<String>() : nullptr; error && error->Length() > 0)
            VE::Debug::Log(Text("IAP Purchase Error: " + Utf8(error)));
    Info("POPUP_ERROR_TEXT", "POPUP_PURCHASE_UNSUCCESSFUL_TEXT", true, true);
}

void ShopLayerNewHandler::IAPPurchasePending(Args args)
{
    // Paid and kept: its gems come once the server answers the report sent again.
    Blocking(false);
    // The note is element 0 here, while IAPPurchaseDone has its error text at 1.
    // OnInAppPurchaseSuccess is not raised, so the shop is not reloaded yet.
    if (args && args->Length() > 0)
        if (Ref<String> note = (*args)[0] ? (*args)[0].As<String>() : nullptr; note && note->Length() > 0)
            VE::Debug::Log(Text("IAP Purchase pending: " + Utf8(note)));
    Info("POPUP_PURCHASE_PENDING_TITLE", "POPUP_PURCHASE_PENDING_TEXT", true, true);
}

// A cancelled purchase only lifts the block and shows a message; m_selectedItem and the listing
// stay as they are.
void ShopLayerNewHandler::IAPPurchaseCancelled(Args)
{
    Blocking(false);
    Info("POPUP_ERROR_TEXT", "POPUP_PURCHASE_CANCELED_TEXT", true, true);
}

void ShopLayerNewHandler::OnProductListLoadFailed(Args)
{
    Blocking(false);
    // The button closes every popup, the shop with it if it is open as one. The lambda captures
    // nothing, so it does not depend on this layer still existing.
    Info("APPSTORE_ERROR", "APPSTORE_NOT_AVAILABLE_TEXT", true, true,
         objrt::NewDelegate<UlviAction>([](Args) {
             if (Ref<PopupService> popups = Popups())
                 popups->CloseAllPopups();
         }),
         "OK_TEXT");
}

// Repeats the full load, which also brings a new month's total for the spending check and
// refreshes the VIP panel.
void ShopLayerNewHandler::OnUpdateShopData(Args)
{
    VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(PopulateShopBundleItem()));
}

// Blocks the layer while the request runs; OnGetFreeDiamondsCompleted lifts the block when the
// answer comes.
void ShopLayerNewHandler::CheatCodeRefillDiamond(int32_t diamondAmount)
{
    Blocking(true);
    if (Ref<UlviBase::ServerService> server = UlviBase::Service::Get<UlviBase::ServerService>())
        server->GetFreeDiamonds(0, static_cast<uint32_t>(diamondAmount),
                                objrt::NewDelegate<UlviAction>(this, &ShopLayerNewHandler::OnGetFreeDiamondsCompleted));
}

void ShopLayerNewHandler::OnGetFreeDiamondsCompleted(Args args)
{
    Blocking(false);
    Ref<UlviBase::HttpResponse> response =
        args && args->Length() > 0 && (*args)[0] ? (*args)[0].As<UlviBase::HttpResponse>() : nullptr;
    if (response && response->IsSuccess())
    {
        if (Ref<GamePlayer> player = Player())
            player->AddPremiumCurrency(m_gemPurchaseCheat);
        Info("Vanta Purchase", std::to_string(m_gemPurchaseCheat) + " diamond successfully purchased.", true, false);
        // Uses the same event as a real purchase, so the listing and the VIP panel are refreshed
        // in the same way.
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnInAppPurchaseSuccess, objrt::Array<Ref<System::Object>>::New(0));
        return;
    }
    // Builds a status as AnswerFailed does, but falls back to its own message and not to the
    // connection error.
    Ref<UlviBase::ResponseStatus> status =
        response && response->status_data
            ? response->status_data
            : objrt::New<UlviBase::ResponseStatus>(UlviBase::StatusCode::UNKNOWN, Ref<String>());
    if (!PopupService::HandleErrorMessage(status))
        Info("Error", "Something went wrong with refilling gems!", true, false);
}
}

using namespace objrt::attrs;

// Publishes the fields and methods to the runtime under their string names. A string here has to
// change together with whatever refers to it by name, since the compiler cannot check that link.
OBJRT_REGISTER(game::ShopLayerNewHandler, "", "ShopLayerNewHandler")
{
    using T = game::ShopLayerNewHandler;
    c.StaticField("OnYesButtonClicked", &T::Statics::OnYesButtonClicked, Public);
    c.StaticField("OnInAppPurchaseSuccess", &T::Statics::OnInAppPurchaseSuccess, Public);
    c.Field("m_bundleListHandler", &T::m_bundleListHandler, Public);
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_titleSubLabel", &T::m_titleSubLabel, Public);
    c.Field("m_vipBenefitBtnLabel", &T::m_vipBenefitBtnLabel, Public);
    c.Field("m_currentVipLabel", &T::m_currentVipLabel, Public);
    c.Field("m_nextVipLabel", &T::m_nextVipLabel, Public);
    c.Field("m_vipProgressLabel", &T::m_vipProgressLabel, Public);
    c.Field("m_gemRequiredValue", &T::m_gemRequiredValue, Public);
    c.Field("m_progressBar", &T::m_progressBar, Public);
    c.Field("m_progressBarThumb", &T::m_progressBarThumb, Public);
    c.Field("m_bottomVipContent", &T::m_bottomVipContent, Public);
    c.Field("m_infoButton", &T::m_infoButton, Public);
    c.Field("m_energyLabel", &T::m_energyLabel, Public);
    c.Field("m_arenaEnergyLabel", &T::m_arenaEnergyLabel, Public);
    c.Field("m_unitStorageLabel", &T::m_unitStorageLabel, Public);
    c.Field("m_itemStorageLabel", &T::m_itemStorageLabel, Public);
    c.Field("m_friendCapacityLabel", &T::m_friendCapacityLabel, Public);
    c.Field("m_purchaseLabel", &T::m_purchaseLabel, Public);
    c.Field("m_toGetLabel", &T::m_toGetLabel, Public);
    // The fields marked NotSerialized are working state, created in ctor or filled while the shop
    // runs, and are not meant to be saved with the object.
    c.Field("m_appStoreItemList", &T::m_appStoreItemList, Private | NotSerialized);
    c.Field("m_bundleItemList", &T::m_bundleItemList, Private | NotSerialized);
    c.Field("m_currentBundleData", &T::m_currentBundleData, Private | NotSerialized);
    c.Field("m_currentGemData", &T::m_currentGemData, Private | NotSerialized);
    c.Field("m_currentPopupType", &T::m_currentPopupType, Private | NotSerialized);
    c.Field("m_currentShopState", &T::m_currentShopState, Private | NotSerialized);
    c.Field("m_selectedItem", &T::m_selectedItem, Private | NotSerialized);
    c.Field("m_gemPurchaseCheat", &T::m_gemPurchaseCheat, Public);
    c.Ctor(&T::ctor);
    // Awake, Start, OnEnable, OnDisable and the click handlers are not called by the code above;
    // they are reached through these names, so an entry that looks unneeded may still be in use.
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Private);
    c.Method("OnCloseBtnClicked", &T::OnCloseBtnClicked, Private);
    c.Method("OnBenefitClicked", &T::OnBenefitClicked, Private);
    c.Method("OnInfoButtonClicked", &T::OnInfoButtonClicked, Private);
    c.Method("onRestoreEnergyClicked", &T::onRestoreEnergyClicked, Private);
    c.Method("onRestoreArenaStorageClicked", &T::onRestoreArenaStorageClicked, Private);
    c.Method("onIncreaseUnitStorageClicked", &T::onIncreaseUnitStorageClicked, Private);
    c.Method("onIncreaseItemStorageClicked", &T::onIncreaseItemStorageClicked, Private);
    c.Method("onIncreaseFriendsListClicked", &T::onIncreaseFriendsListClicked, Private);
    c.Method("OnAppstoreItemClicked", &T::OnAppstoreItemClicked, Private);
    c.Method("OnYesButton", &T::OnYesButton, Private);
    c.Method("IAPPurchaseDone", &T::IAPPurchaseDone, Private);
    c.Method("IAPPurchaseCancelled", &T::IAPPurchaseCancelled, Private);
    c.Method("IAPPurchasePending", &T::IAPPurchasePending, Private);
    c.Method("OnProductListLoadFailed", &T::OnProductListLoadFailed, Private);
    c.Method("OnUpdateShopData", &T::OnUpdateShopData, Private);
    c.Method("OnGetFreeDiamondsCompleted", &T::OnGetFreeDiamondsCompleted, Private);
    c.Method("PopulateShopBundleItem", &T::PopulateShopBundleItem, Private);
    c.Method("GetGemDataFromServer", &T::GetGemDataFromServer, Private);
    c.Method("GetBundleDataFromServer", &T::GetBundleDataFromServer, Private);
    c.Method("CheckIsDownloadingIAPData", &T::CheckIsDownloadingIAPData, Private);
    c.Method("CheatCodeRefillDiamond", &T::CheatCodeRefillDiamond, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Private);
    c.Method("UpdateVIPinfo", &T::UpdateVIPinfo, Private);
    c.Method("InitBundleList", &T::InitBundleList, Private);
    c.Method("SetupIAPPanel", &T::SetupIAPPanel, Private);
    c.Method("LoadGemListWithData", &T::LoadGemListWithData, Private);
    c.Method("LoadBundleListWithData", &T::LoadBundleListWithData, Private);
}
