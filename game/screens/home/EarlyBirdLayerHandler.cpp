/*
 * Loads the early-bird offer from the game server, shows its contents, price and remaining time,
 * and sells it through the store. LoadBundle starts a coroutine whose answer passes through
 * ReadOffer and ListBundle; this leaves the pack to buy in m_selectedItem and the end time in
 * m_endDuration, which the purchase and the countdown then work from. Both stay unset until an
 * offer has loaded, so buying and counting down do nothing before that. The purchase result comes
 * back through IAPService events, subscribed between OnEnable and OnDisable. The player's promo
 * status is set to 1 once an offer with its pack has loaded and to 2 when it is bought or runs
 * out.
 */
#include "game/screens/home/EarlyBirdLayerHandler.h"

#include "game/data/records/BundleRecords.h"
#include "game/screens/events/UIEarlyBirdPromoList.h"
#include "game/ui/AnswerFailure.h"

#include "api/services/Debug.h"
#include "game/base/Http.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/Wire.h"
#include "game/content/LocalizationService.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/BundleRecords.h"
#include "game/online/GameServerService.h"
#include "game/online/IAPService.h"
#include "game/online/InboxService.h"
#include "game/plugins/AppstoreManager.h"
#include "game/screens/events/UIEarlyBirdPromoList.h"
#include "game/screens/home/MainScreenSceneHandler.h"
#include "game/screens/shop/ShopLayerNewHandler.h"

#include <algorithm>
#include <climits>
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/fmt.h"

#include <cstdio>
#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
Ref<String> Text(const std::string& text)
{
    return String::NewUtf8(text);
}

// Tolerates a null list, so a purchase handler can log a step without checking first.
void Note(const Ref<System::Collections::Generic::List<Ref<String>>>& list, const char* text)
{
    if (list)
        list->Add(Text(text));
}

// A plain on/off switch with no count: one call with false lifts the blocker however many calls
// raised it. Every path that raises it must therefore reach a matching false, or the screen stays
// blocked.
void Blocking(bool shown)
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        if (Ref<VantaEngine::GameObject> blocking = popups->get_Blocking(); Alive(blocking))
            blocking->SetActive(shown);
}


// The connection popup, or with `refused` the popup of an answer that came and could not be read.
void ConnectionError(bool refused = false)
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowGeneralInfoPopup(SqlText::LoadSqlText(Text(AnswerFailure::TitleKey(refused)), nullptr),
                                     SqlText::LoadSqlText(Text(AnswerFailure::DescriptionKey(refused)), nullptr),
                                     Text(""), true, nullptr, false);
}

}

// The price as the shortest decimal that reads back as the same float: 4.99, 10.
std::string EarlyBirdLayerHandler::PriceText(float price)
{
    // The largest float has 39 digits before the point, so with a sign, the point, six decimals
    // and the terminator it still fits in 64 bytes.
    char buffer[64];
    for (int digits = 0; digits <= 6; ++digits)
    {
        // 4.99 prints as "5", then "5.0", then "4.99", which reads back as the same float and ends
        // the loop; 10 already matches with no decimals. If no try matches, the six-decimal text
        // is what remains in the buffer.
        std::snprintf(buffer, sizeof buffer, "%.*f", digits, static_cast<double>(price));
        if (std::strtof(buffer, nullptr) == price)
            break;
    }
    return buffer;
}

namespace
{
bool Flag(const Ref<System::Object>& value)
{
    if (!value)
        return false;
    // The class must be exactly the boxed Bool before unboxing. A null or a value of another type
    // counts as false, so an unexpected event argument is never taken for a successful purchase.
    if (value->klass() == objrt::ClassOf<objrt::Bool>())
        return objrt::Unbox<objrt::Bool>(value);
    return false;
}
}

void EarlyBirdLayerHandler::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_promoItems = objrt::New<System::Collections::Generic::List<Ref<EarlyBirdItemObject>>>();
    // -1 marks that no end time is known; StartTimerCountdown returns at once while it holds.
    m_endDuration = -1;
    m_debugMessage = objrt::New<System::Collections::Generic::List<Ref<String>>>();
}

void EarlyBirdLayerHandler::OnEnable()
{
    // Each subscription here needs its counterpart in OnDisable; a handler added without one would
    // stay registered after the layer is disabled, and be added again at the next enable.
    IAPService::add_OnPurchaseDone(objrt::NewDelegate<UlviAction>(this, &EarlyBirdLayerHandler::HandleOnPurchaseDone));
    IAPService::add_OnPurchaseCancelled(
        objrt::NewDelegate<UlviAction>(this, &EarlyBirdLayerHandler::HandleOnPurchaseCancelled));
    IAPService::add_OnPurchasePending(
        objrt::NewDelegate<UlviAction>(this, &EarlyBirdLayerHandler::HandleOnPurchasePending));
}

void EarlyBirdLayerHandler::OnDisable()
{
    // The delegates are built anew, so each must name the same target and method as the one added
    // in OnEnable.
    IAPService::remove_OnPurchaseDone(
        objrt::NewDelegate<UlviAction>(this, &EarlyBirdLayerHandler::HandleOnPurchaseDone));
    IAPService::remove_OnPurchaseCancelled(
        objrt::NewDelegate<UlviAction>(this, &EarlyBirdLayerHandler::HandleOnPurchaseCancelled));
    IAPService::remove_OnPurchasePending(
        objrt::NewDelegate<UlviAction>(this, &EarlyBirdLayerHandler::HandleOnPurchasePending));
}

bool EarlyBirdLayerHandler::IsValidate()
{
    // The panel and the promo list handler are not required here, since the code that uses them
    // checks them itself. BundleLoadCompleted writes the price label without a check and relies on
    // this one.
    return Alive(m_root) && Alive(m_popupTitleLbl) && Alive(m_expireInLbl) && Alive(m_earlybirdPromo) &&
           Alive(m_buyButtonLbl) && Alive(m_priceLbl) && Alive(m_timeLbl);
}

void EarlyBirdLayerHandler::LoadBundle()
{
    if (!IsValidate())
    {
        VantaEngine::Debug::Log(Text("Component is not setup!"));
        return;
    }
    // The panel stays hidden until BundleLoadCompleted shows it, so a failed load leaves no empty
    // offer behind the error popup.
    if (Alive(m_panel))
        m_panel->SetActive(false);
    StartCoroutine(Ref<System::Collections::IEnumerator>(GetBundleData()));
}

objrt::Coro EarlyBirdLayerHandler::GetBundleData()
{
    // Holds a reference to the layer for the life of the coroutine, because members are still used
    // after the wait.
    Ref<EarlyBirdLayerHandler> self(this);
    Blocking(true);
    Ref<UlviBase::HttpTask> task = UlviBase::Service::Get<GameServerService>()->GetShopBundleData(0, nullptr);
    if (task)
        co_yield task->get_UntilDone();
    // Lifted before the answer is examined, so the success, refused and failed paths all leave the
    // screen usable and any error popup can be tapped.
    Blocking(false);
    Ref<UlviBase::HttpResponse> response = task ? task->get_Response() : nullptr;
    if (response && response->IsSuccess())
    {
        Ref<String> json = response->GetDecodedResponse();
        VantaEngine::Debug::LogDetail(Text("BundleData: " + (json ? objrt::ToUtf8(json) : std::string())));
        BundleLoadCompleted(json);
        co_return;
    }
    VantaEngine::Debug::LogWarning(Text(AnswerFailure::LogLine("the early-bird offer", response)));
    // An answer that arrived but could not be read gets its own popup and ends here, before the
    // status handling meant for the other failures.
    if (AnswerFailure::IsRefused(response))
    {
        ConnectionError(true);
        co_return;
    }
    // No task, no response, or a response without a status all become an UNKNOWN status, so
    // HandleErrorMessage receives an object in each case. Its false result leads to the general
    // connection popup.
    Ref<UlviBase::ResponseStatus> status =
        response && response->status_data
            ? response->status_data
            : objrt::New<UlviBase::ResponseStatus>(UlviBase::StatusCode::UNKNOWN, Ref<String>());
    if (!PopupService::HandleErrorMessage(status))
        ConnectionError();
}

Ref<MShopBundleData> EarlyBirdLayerHandler::ReadOffer(Ref<String> json, Ref<MShopEventBundleInfo>& bundle,
                                                      Ref<MShopPackInfo>& pack)
{
    // Read as the shop reads its bundle listing: the bundles' names cut where the answer is read.
    Ref<MShopBundleData> data = ShopLayerNewHandler::ReadBundleListing(json);
    bundle = data ? data->GetEventBundleInfo(1) : nullptr;
    // A non-null bundle implies that data is non-null, so this one test covers both. When the
    // listing has no such bundle, the pack is set to null as well rather than keeping its former
    // value.
    pack = bundle ? data->GetEventBundlePackInfo(1) : nullptr;
    return data;
}

void EarlyBirdLayerHandler::ListBundle(Ref<MShopEventBundleInfo> bundle)
{
    // The list is reused between loads; without the clear, a second load would show every entry
    // twice.
    m_promoItems->Clear();
    // The entries keep the order of the calls: gold first, then items, equipment, units and soul
    // shards. A bundle with 500 gold and two units gives three entries: Gold with id 0 and
    // quantity 500, then the two units.
    auto add = [this](Item_Type type, uint32_t id, int32_t quantity) {
        Ref<EarlyBirdItemObject> entry = objrt::New<EarlyBirdItemObject>();
        entry->set_ItemType(type);
        entry->set_Id(id);
        entry->set_Quantity(quantity);
        m_promoItems->Add(entry);
    };
    // Gold is a bare amount without an id, so it is listed with id 0, and a zero amount adds no
    // row.
    if (bundle->coins && bundle->coins->g > 0)
        add(Item_Type::Gold, 0, bundle->coins->g);
    const std::pair<Ref<EventBundleItems>, Item_Type> kinds[] = {{bundle->items, Item_Type::Item},
                                                                {bundle->equipments, Item_Type::Equipment},
                                                                {bundle->units, Item_Type::Unit},
                                                                {bundle->soulshards, Item_Type::SoulShard}};
    for (const auto& [entries, type] : kinds)
        if (entries)
            for (const Ref<MShopEventBundleItemInfo>& entry : *entries)
                if (entry)
                    add(type, entry->id, entry->qty);
    // Called after the list is complete, since the handler is given the finished list in one go.
    if (VantaEngine::Object::op_Implicit(m_earlyBirdPromoListHandler))
        m_earlyBirdPromoListHandler->InitList(m_promoItems);
}

void EarlyBirdLayerHandler::BundleLoadCompleted(Ref<String> json)
{
    if (Alive(m_panel))
        m_panel->SetActive(true);
    VantaEngine::Debug::Log(Text("EarlyBirdPopup shown"));
    Ref<MShopEventBundleInfo> bundle;
    // The pack is written straight into m_selectedItem, so a reload that finds no offer also
    // clears what the buy button would sell.
    Ref<MShopBundleData> data = ReadOffer(json, bundle, m_selectedItem);
    // Runs before the check for a missing bundle, so the store products of all listed packs are
    // requested even if there is no early-bird offer. ShowPurchasePopup later looks its product up
    // under the same ShopStateBundle state.
    if (data && data->packs)
        if (Ref<IAPService> store = UlviBase::Service::Get<IAPService>())
            store->LoadProductListForBundles(
                GameUtility::GetAppStoreItemListFromServerList(data->packs, ShopState::ShopStateBundle));
    if (!bundle)
    {
        VantaEngine::Debug::Log(Text("Early bundle is null"));
        return;
    }
    ListBundle(bundle);
    // Without a pack the contents are still listed, but the price, the end time and the player's
    // promo status are left as they were.
    if (!m_selectedItem)
        return;
    m_priceLbl->set_text(Text("$" + PriceText(m_selectedItem->get_Price())));
    m_endDuration = bundle->end_date;
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
    {
        // The player object gets its own copy of the end time, so it outlasts this layer, which is
        // destroyed on close.
        player->SetEarlyBirdDuration(m_endDuration);
        player->SetEarlyBirdPromoStatus(1);
    }
}

void EarlyBirdLayerHandler::LocalizeComponents()
{
    const std::pair<Ref<UILabel>, const char*> captions[] = {
        {m_popupTitleLbl, "EARLYBIRD_POPUP_TITLE"}, {m_expireInLbl, "EARLYBIRD_EXPIRE_TEXT"}, {m_buyButtonLbl, "BUY_TEXT"}};
    for (const auto& [label, key] : captions)
        if (Alive(label))
            label->set_text(LocalizationService::GetLocalizedText(Text(key), nullptr));
}

Ref<String> EarlyBirdLayerHandler::CountdownText(int64_t left)
{
    // Hours, minutes and seconds always, also in the last hour (59 s left is 00:00:59; the
    // home tile drops its hours there). The hours are the whole hours left rather than the
    // hours of the day: dropping the days would show an offer 26 hours from its end as two
    // hours from it. An end is a 32-bit time: no span past it is shown.
    const int64_t span = std::clamp<int64_t>(left, 0, INT32_MAX);
    // 93,784 seconds gives 26:03:04: 26 whole hours, then 184 seconds left over, which are 3
    // minutes and 4 seconds. A negative span was clamped to 0 and shows 00:00:00. The upper clamp
    // keeps the casts to 32 bits exact.
    return objrt::fmt::Format("[FFFF00]{0:00}:{1:00}:{2:00}", objrt::Box(static_cast<int32_t>(span / 3600)),
                              objrt::Box(static_cast<int32_t>(span / 60 % 60)), objrt::Box(static_cast<int32_t>(span % 60)));
}

void EarlyBirdLayerHandler::StartTimerCountdown()
{
    if (m_endDuration == -1)
        return;
    // Measured against the server's time, so changing the device clock alone is not what decides
    // the end. The end is widened to 64 bits before subtracting, so the difference cannot
    // overflow.
    const int64_t left = static_cast<int64_t>(m_endDuration) - GameUtility::GetCurrentServerTime();
    if (left <= 0)
    {
        // The status is stored before the close, because OnCloseClicked has the home screen set up
        // its early-bird button again.
        if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
            player->SetEarlyBirdPromoStatus(2);
        // Back to -1 before closing, so a further call returns at the top instead of closing the
        // layer twice.
        m_endDuration = -1;
        OnCloseClicked();
        return;
    }
    if (Alive(m_timeLbl))
        m_timeLbl->set_text(CountdownText(left));
}

void EarlyBirdLayerHandler::OnBuyClicked()
{
    ShowPurchasePopup();
}

void EarlyBirdLayerHandler::ShowPurchasePopup()
{
    VantaEngine::Debug::Log(Text("Early Bird Buy Button Clicked"));
    if (UlviBase::UlviBaseUtilities::IsNetworkNotAvailable())
    {
        if (Ref<PopupService> popups = Popups())
            popups->ShowGeneralInfoPopup(Text("No Network"), Text("No Network available"), Text(""), true, nullptr,
                                         false);
        return;
    }
    // Covers a tap before the offer has loaded, or after a load that brought no pack.
    if (!m_selectedItem)
        return;
    Ref<IAPService> store = UlviBase::Service::Get<IAPService>();
    // A positive bid selects the bundle products, otherwise the ordinary in-app ones. The state
    // has to match the one the product was loaded under, or the lookup finds nothing and the tap
    // ends without a purchase.
    Ref<AppstoreItem> product =
        store ? store->getItemWithProductID(m_selectedItem->get_ProductId(),
                                            m_selectedItem->bid > 0 ? ShopState::ShopStateBundle : ShopState::ShopStateIAP)
              : nullptr;
    if (!product)
        return;
    VantaEngine::Debug::Log(Text("AttemptToPurchaseIAP"));
    Note(m_debugMessage, "Buying Item");
    // Raised only after every early return above, because nothing on those paths would lift it.
    // From here it is the done, cancelled or pending handler that takes it down.
    Blocking(true);
    store->BuyProduct(product);
}

void EarlyBirdLayerHandler::HandleOnPurchaseDone(Args args)
{
    Blocking(false);
    Ref<PopupService> popups = Popups();
    // Success needs a first argument that is a boxed true. Null or empty arguments, or a first
    // value of any other type, fall through to the failure popup below.
    if (args && args->Length() >= 1 && Flag((*args)[0]))
    {
        Note(m_debugMessage, "Purchase Done");
        // Status 2 is also what the countdown writes at expiry, so a bought offer and an ended one
        // look the same to readers of this status.
        if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
            player->SetEarlyBirdPromoStatus(2);
        if (popups)
            popups->ShowGeneralInfoPopup(
                LocalizationService::GetLocalizedText(Text("EARLYBIRD_SUCCESS_POPUP_TITLE"), nullptr),
                LocalizationService::GetLocalizedText(Text("EARLYBIRD_SUCCESS_POPUP_TEXT"), nullptr),
                LocalizationService::GetLocalizedText(Text("EARLYBIRD_BUTTON_TEXT"), nullptr), true,
                objrt::NewDelegate<UlviAction>(this, &EarlyBirdLayerHandler::MoveToInbox), false);
        return;
    }
    // The second argument, when it is a non-empty string, goes to the log alone; the player sees
    // the general unsuccessful text.
    if (args && args->Length() >= 2)
        if (Ref<String> error = (*args)[1].As<String>(); error && error->Length() > 0)
            VantaEngine::Debug::Log(Text("IAP Purchase Error: " + objrt::ToUtf8(error)));
    if (popups)
        popups->ShowGeneralInfoPopup(Text("POPUP_ERROR_TEXT"), Text("POPUP_PURCHASE_UNSUCCESSFUL_TEXT"), Text(""), true,
                                     nullptr, true);
}

void EarlyBirdLayerHandler::HandleOnPurchasePending(Args)
{
    // A pending purchase is neither success nor failure: the promo status stays unchanged and the
    // layer stays open.
    Note(m_debugMessage, "Purchase Pending");
    Blocking(false);
    if (Ref<PopupService> popups = Popups())
        popups->ShowGeneralInfoPopup(Text("POPUP_PURCHASE_PENDING_TITLE"), Text("POPUP_PURCHASE_PENDING_TEXT"),
                                     Text("OK_TEXT"), true, nullptr, true);
}

void EarlyBirdLayerHandler::HandleOnPurchaseCancelled(Args)
{
    // Leaves m_selectedItem and the status untouched, so the same offer can be bought again right
    // away.
    Note(m_debugMessage, "Purchase Cancel");
    Blocking(false);
    if (Ref<PopupService> popups = Popups())
        popups->ShowGeneralInfoPopup(Text("POPUP_ERROR_TEXT"), Text("POPUP_PURCHASE_CANCELED_TEXT"), Text("OK_TEXT"),
                                     true, nullptr, true);
}

void EarlyBirdLayerHandler::MoveToInbox(Args)
{
    // The button callback of the success popup; it closes the offer, while the inbox itself is
    // opened through OnInboxClicked.
    OnCloseClicked();
}

void EarlyBirdLayerHandler::OnCloseClicked()
{
    // The home shows the running offer's button. It is not asked to open the offer: one
    // whose bundle never loaded is still at status 0 and would open again at once, so
    // that its close button could never close it.
    if (Ref<MainScreenSceneHandler> home = VantaEngine::Object::FindObjectOfType<MainScreenSceneHandler>(); Alive(home))
        home->InitEarlyBird(false);
    if (Alive(m_root))
        VantaEngine::Object::Destroy(m_root);
}

void EarlyBirdLayerHandler::OnInboxClicked()
{
    // Tested before anything is closed, so an offline tap leaves the current popup in place
    // beneath the message.
    if (UlviBase::UlviBaseUtilities::IsNetworkNotAvailable())
    {
        if (Ref<PopupService> popups = Popups())
            popups->ShowGeneralInfoPopup(SqlText::LoadSqlText(Text("POPUP_CONNECTION_ERROR_TEXT"), nullptr),
                                         SqlText::LoadSqlText(Text("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"), nullptr),
                                         Text(""), false, nullptr, false);
        return;
    }
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestPopup(true);
    StartCoroutine(Ref<System::Collections::IEnumerator>(FetchDataAndShowInbox()));
}

objrt::Coro EarlyBirdLayerHandler::FetchDataAndShowInbox()
{
    // Keeps the layer referenced across the wait, as in GetBundleData.
    Ref<EarlyBirdLayerHandler> self(this);
    Blocking(true);
    Ref<InboxService> inbox = UlviBase::Service::Get<InboxService>();
    // A missing inbox service gives no task and so no response, which ends in the error branch.
    // That is why the success branch can use inbox without testing it.
    Ref<UlviBase::HttpTask> task = inbox ? inbox->GetInboxData(nullptr) : nullptr;
    if (task)
        co_yield task->get_UntilDone();
    Blocking(false);
    Ref<UlviBase::HttpResponse> response = task ? task->get_Response() : nullptr;
    Ref<PopupService> popups = Popups();
    if (response && response->IsSuccess())
    {
        if (!inbox->IsInboxEmpty())
        {
            if (popups)
                popups->ShowInboxLayer();
            // Runs even when there is no popup service to show the layer, but not for an empty
            // inbox, which gets the no-mail popup instead.
            inbox->UpdateServerInboxData();
        }
        else if (popups)
            popups->ShowGeneralInfoPopup(SqlText::LoadSqlText(Text("POPUP_INBOX_NO_MAIL_TITLE"), nullptr),
                                         SqlText::LoadSqlText(Text("POPUP_INBOX_NOMAIL_MESSAGE"), nullptr), Text(""),
                                         false, nullptr, false);
        co_return;
    }
    Ref<UlviBase::ResponseStatus> status =
        response && response->status_data
            ? response->status_data
            : objrt::New<UlviBase::ResponseStatus>(UlviBase::StatusCode::UNKNOWN, Ref<String>());
    // The connection popup is the fallback for a status that HandleErrorMessage did not deal with,
    // so the player does not get two messages for one failure.
    if (!PopupService::HandleErrorMessage(status))
    {
        if (popups)
            popups->ShowGeneralInfoPopup(SqlText::LoadSqlText(Text("POPUP_CONNECTION_ERROR_TEXT"), nullptr),
                                         SqlText::LoadSqlText(Text("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"), nullptr),
                                         Text(""), false, nullptr, false);
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::EarlyBirdItemObject, "", "EarlyBirdItemObject")
{
    using T = game::EarlyBirdItemObject;
    c.Ctor(&T::ctor);
    c.Property("ItemType", &T::get_ItemType, &T::set_ItemType, Public);
    c.Property("Id", &T::get_Id, &T::set_Id, Public);
    c.Property("Quantity", &T::get_Quantity, &T::set_Quantity, Public);
}

// The strings are the names the script runtime knows these members by, so renaming a C++ member
// must leave its string alone. The purchase handlers are not registered here; they are reached
// through the delegates built in OnEnable.
OBJRT_REGISTER(game::EarlyBirdLayerHandler, "", "EarlyBirdLayerHandler")
{
    using T = game::EarlyBirdLayerHandler;
    c.StaticField("OnInAppPurchaseSuccess", &T::Statics::OnInAppPurchaseSuccess, Public);
    c.Field("m_root", &T::m_root, Public);
    c.Field("m_panel", &T::m_panel, Public);
    c.Field("m_popupTitleLbl", &T::m_popupTitleLbl, Public);
    c.Field("m_expireInLbl", &T::m_expireInLbl, Public);
    c.Field("m_earlybirdPromo", &T::m_earlybirdPromo, Public);
    c.Field("m_buyButtonLbl", &T::m_buyButtonLbl, Public);
    c.Field("m_priceLbl", &T::m_priceLbl, Public);
    c.Field("m_timeLbl", &T::m_timeLbl, Public);
    c.Field("m_earlyBirdPromoListHandler", &T::m_earlyBirdPromoListHandler, Public);
    // The members marked NotSerialized are run-time state, filled by ctor and by loading an offer,
    // unlike the public references above.
    c.Field("m_promoItems", &T::m_promoItems, Private | NotSerialized);
    c.Field("m_endDuration", &T::m_endDuration, Private | NotSerialized);
    c.Field("m_selectedItem", &T::m_selectedItem, Private | NotSerialized);
    c.Field("m_debugMessage", &T::m_debugMessage, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnBuyClicked", &T::OnBuyClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
    c.Method("OnInboxClicked", &T::OnInboxClicked, Public);
    c.Method("MoveToInbox", &T::MoveToInbox, Public);
}

// The script enumeration this source's class declares, with its value names.
OBJRT_REGISTER(game::Item_Type, "", "Item_Type")
{
    // The numbers must stay equal to the C++ enumerators. They do not follow the display order:
    // ListBundle puts soul shards last although their value is 1.
    c.Enum({{"Gold", 0}, {"SoulShard", 1}, {"Item", 2}, {"Equipment", 3}, {"Unit", 4}});
}
