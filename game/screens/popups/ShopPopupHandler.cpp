/*
 * Runs the confirmation popup for things bought in the shop, from the click on Yes to the server's
 * answer. Init stores the popup's type, price text, quantity and actions, and OnYesClicked uses
 * the type to choose between an immediate notice and a server request. Each request has its own
 * completion method, which closes the topmost popup, releases the blocking object, and then either
 * reports the refusal or updates the player and announces the result. The static events in S()
 * link the popup to other screens: one leads to the gem shop when gems run short, the others tell
 * listeners that energy or tries were restored.
 */
#include "game/screens/popups/ShopPopupHandler.h"

#include "game/base/D.h"
#include "game/base/Http.h"
#include "game/base/Json.h"
#include "game/base/Records.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/server/ServerService.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/ConversionRecords.h"
#include "game/online/AnalyticsManager.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "objrt/delegate.h"

#include <charconv>
#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Analytics::RESOURCE_TYPE;
using UlviBase::Analytics::SPEND_EVENT;
using UlviBase::StatusCode;

namespace
{

// Opens a general notice. The message may be a localization key or finished text, as with the gem
// count in OnYesClicked. The action is handed to the notice, with null for none.
void Info(const char* title, const std::string& message, bool above, const Ref<UlviAction>& action)
{
    Popups()->ShowGeneralInfoPopup(String::NewUtf8(title), String::NewUtf8(message), String::Empty(), above, action,
                                   true);
}

// OnYesClicked switches the object on before a request, and the matching completion has to release
// it on success and failure alike, or it would stay active.
void Blocking(bool on)
{
    if (Ref<VantaEngine::GameObject> blocking = Popups()->get_Blocking(); Alive(blocking))
        blocking->SetActive(on);
}

// The arena-energy and elite-tries completions remove the blocking object altogether instead of
// hiding it.
void DestroyBlocking()
{
    if (Ref<VantaEngine::GameObject> blocking = Popups()->get_Blocking(); Alive(blocking))
        VantaEngine::Object::Destroy(blocking);
}

// Runs an action that takes no arguments. It gets an empty array rather than null, so a handler
// can ask for the length without a check, and a null action is skipped.
void Run(const Ref<UlviAction>& action)
{
    if (action)
        action->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}

Ref<UlviBase::ServerService> Server()
{
    return UlviBase::Service::Get<UlviBase::ServerService>();
}

// The server passes its response as the first argument. A missing or empty array gives null, which
// the completions treat as a failed request.
Ref<UlviBase::HttpResponse> Answer(const ShopPopupHandler::Args& param)
{
    return param && param->Length() > 0 ? (*param)[0].As<UlviBase::HttpResponse>() : nullptr;
}

// The refusals every completion shares: 800 with the gems notice (when it has
// one), the status's own notice, then the error handler, then the connection error.
void Refused(const Ref<UlviBase::HttpResponse>& response, const Ref<UlviAction>& toShop, const char* gemsKey,
             StatusCode limitStatus, const char* limitTitle, const char* limitBody)
{
    // The order of the tests decides which notice wins, and exactly one outcome is handled per
    // call. A null gemsKey or limitTitle switches its test off, so a caller without a limit notice
    // can pass any status for limitStatus. Only the gems notice carries toShop. A missing response
    // skips the error handler, which needs its status_data, and ends at the connection error. A
    // response that succeeded but held no readable record also comes here, and then goes to the
    // error handler.
    const StatusCode status = response ? response->get_Status() : StatusCode::UNKNOWN;
    if (gemsKey && status == StatusCode::NOT_ENOUGH_GEMS)
        Info(LocalizationConstant::POPUP_PURCHASE_UNSUCCESSFUL_TEXT, gemsKey, true, toShop);
    else if (limitTitle && status == limitStatus)
        Info(limitTitle, limitBody, true, nullptr);
    else if (!response || !PopupService::HandleErrorMessage(response->status_data))
        Info(LocalizationConstant::POPUP_CONNECTION_ERROR_TEXT, LocalizationConstant::POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT,
             true, nullptr);
}

// The answer's record of the class; null when it cannot be read.
template <class T> Ref<T> Record(const Ref<UlviBase::HttpResponse>& response)
{
    // The response must not be null; the callers test it and its success first.
    Ref<String> decoded = response->GetDecodedResponse();
    return decoded ? UlviBase::Json::Read<T>(objrt::ToUtf8(decoded)) : nullptr;
}

void Complete(const char* message)
{
    Info(LocalizationConstant::POPUP_PURCHASE_COMPLETE_TEXT, message, true, nullptr);
}
}

// Reads the price back from the text given to Init. The whole text has to be a plain integer: "50"
// gives 50, while "", " 50", "1,000" and a number too large for an int32_t give 0. With 0, the gem
// check in OnYesClicked does not stop a player with a balance of 0 or more, and the analytics
// report 0.
int32_t ShopPopupHandler::Cost()
{
    const std::string text = m_currencyAmountText ? objrt::ToUtf8(m_currencyAmountText) : std::string();
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// The two unnamed strings are the button names, which this popup does not use. The stored values
// are read only later, on the click and in the completions, so Init has to come before Yes is
// clicked.
void ShopPopupHandler::Init(ShopPopupType popupType, Ref<String> title, Ref<String> message, Ref<String> currencyAmount,
                            Ref<String>, Ref<UlviAction> buttonAction1, Ref<String>, Ref<UlviAction> buttonAction2,
                            int32_t purchaseQuantity, int32_t purchaseQuantity2, bool useLabelAsKey)
{
    using VantaExtensions::GeneralExtensions;
    if (useLabelAsKey)
    {
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_labelTitle, title, true, nullptr);
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_labelMessage, message, true, nullptr);
    }
    else
    {
        if (Alive(m_labelTitle))
            m_labelTitle->set_text(title ? title : String::Empty());
        if (Alive(m_labelMessage))
            m_labelMessage->set_text(message ? message : String::Empty());
    }
    // Follows both branches above, so that the size is worked out for the text just set.
    if (Alive(m_labelMessage))
        GeneralExtensions::ConstraintSize(m_labelMessage, 0, 0);
    m_popupType = popupType;
    m_purchaseQuantity = purchaseQuantity;
    m_purchaseQuantity2 = purchaseQuantity2;
    m_action1 = buttonAction1;
    m_action2 = buttonAction2;
    // A null price is stored as an empty string, so the cost label and the amount label below can
    // use the text without a check.
    m_currencyAmountText = currencyAmount ? currencyAmount : String::Empty();
    m_generalPopupTitle = String::Empty();
    // The price in gems, with the label font's inline gem icon.
    if (Alive(m_costLabel))
        m_costLabel->set_text(String::NewUtf8(objrt::ToUtf8(m_currencyAmountText) +
                                              objrt::ToUtf8(MorvaConstant::S().GEM_ICON_TEXT)));
    // Only bundles and gem packs show the amount panel. For other types it is switched off
    // explicitly, so the result does not depend on how the panel was left before.
    const bool amount = popupType == ShopPopupType::Bundle || popupType == ShopPopupType::Gem;
    if (Alive(m_panelAmount))
        m_panelAmount->SetActive(amount);
    if (amount && Alive(m_labelAmount))
    {
        m_labelAmount->set_text(m_currencyAmountText);
        GeneralExtensions::ConstraintSize(m_labelAmount, 0, 0);
    }
}

// The delegate is created once and kept in a field, so that the object OnDisable removes is the
// one added here, however often the popup is enabled.
void ShopPopupHandler::OnEnable()
{
    if (!m_navigateToGem)
        m_navigateToGem = objrt::NewDelegate<UlviAction>(this, &ShopPopupHandler::NavigateToGem);
    objrt::AddHandler(S().OnInsufficientGemPurchase, m_navigateToGem);
}

// The event is static and outlives the popup, so a handler left in it would still be called
// afterwards. This removal is also why the completions copy the event before they close the popup:
// read afterwards, it could lack this popup's own handler.
void ShopPopupHandler::OnDisable()
{
    objrt::RemoveHandler(S().OnInsufficientGemPurchase, m_navigateToGem);
}

void ShopPopupHandler::NavigateToGem(Args)
{
    Popups()->ShowShopUIPopup();
}

// Most requests are preceded by a check against the local player, which spares the server a
// purchase that cannot go through. Nothing about the player is changed here; that waits for the
// completions.
void ShopPopupHandler::OnYesClicked()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Binds one of this popup's completion methods to this object, in the form the server calls
    // expect.
    auto completion = [this](void (ShopPopupHandler::*method)(Args)) {
        return objrt::NewDelegate<UlviAction>(this, method);
    };
    switch (m_popupType)
    {
    case ShopPopupType::Bundle:
    case ShopPopupType::Gem:
        // The popup closes first, because closing takes the topmost popup and would otherwise hit
        // the notice. No request is sent from this case; what remains is the action at the end of
        // the method.
        Popups()->CloseTopestPopup(true);
        Info(LocalizationConstant::POPUP_PURCHASE_COMPLETE_TEXT,
             std::to_string(m_purchaseQuantity) + " Gems successfully added.", false, nullptr);
        break;
    case ShopPopupType::Energy:
        // Quest energy has no check of its own here: a lack of gems or a reached refill limit
        // comes back as a status, which the completion turns into a notice.
        Blocking(true);
        Server()->RefillQuestEnergy(0, completion(&ShopPopupHandler::RefillQuestEnergyRequestCompleted));
        break;
    case ShopPopupType::UnitStorage:
        // When the storage cannot grow any further, the player gets a notice, no request is sent,
        // and the blocking object stays as it was.
        if (player->CanUpgradeUnitInventory())
        {
            Blocking(true);
            Server()->ItemExtensionPurchase(0, 1, completion(&ShopPopupHandler::UnitStorageRequestCompleted));
        }
        else
            Info(LocalizationConstant::POPUP_PURCHASE_UNSUCCESSFUL_TEXT, "SHOP_INFO_UNIT_STORAGE_FULL_TEXT", true,
                 nullptr);
        break;
    case ShopPopupType::ItemStorage:
        if (player->CanUpgradeItemInventory())
        {
            Blocking(true);
            Server()->ItemExtensionPurchase(0, 1, completion(&ShopPopupHandler::ItemStorageRequestCompleted));
        }
        else
            Info(LocalizationConstant::POPUP_PURCHASE_UNSUCCESSFUL_TEXT, "SHOP_INFO_ITEM_STORAGE_FULL_TEXT", true,
                 nullptr);
        break;
    case ShopPopupType::IncreaseFriendList:
        if (player->CanIncreaseFriendLimit())
        {
            Blocking(true);
            Server()->FriendExtensionPurchase(0, 1, completion(&ShopPopupHandler::FriendStorageRequestCompleted));
        }
        else
            Info(LocalizationConstant::POPUP_PURCHASE_UNSUCCESSFUL_TEXT, "SHOP_INFO_FRIEND_CAPACITY_FULL_TEXT", true,
                 nullptr);
        break;
    case ShopPopupType::ArenaEnergy:
    case ShopPopupType::EliteTries:
        Popups()->CloseTopestPopup(true);
        // The player's gems are compared with the price before asking the server: 30 gems against
        // a price of 50 bring the notice, while exactly 50 are enough. The notice gets the shared
        // event as its action, whose handlers include NavigateToGem while a popup of this class is
        // enabled.
        if (player->premium_currency < Cost())
            Info(LocalizationConstant::POPUP_PURCHASE_UNSUCCESSFUL_TEXT, "MERCHANT_INSUFFICIENT_GEM_DESCRIPTION", true,
                 S().OnInsufficientGemPurchase);
        else
        {
            Blocking(true);
            // Both types share the gem check and differ only in the request; elite tries also send
            // the quantity given to Init.
            if (m_popupType == ShopPopupType::ArenaEnergy)
                Server()->RefillArenaEnergy(0, completion(&ShopPopupHandler::RefillArenaEnergyRequestCompleted));
            else
                Server()->RefillEliteTries(0, completion(&ShopPopupHandler::RefillEliteTriesRequestCompleted),
                                           m_purchaseQuantity);
        }
        break;
    default:
        break;
    }
    // All cases break out to this line, so the action runs for a refused purchase, for a request
    // still waiting for its answer, and for types without a case of their own, such as ComingSoon.
    // It therefore means that Yes was clicked, not that the purchase went through.
    Run(m_action1);
}

// No and Close do the same: the popup leaves with its animation, and neither a request nor an
// action follows.
void ShopPopupHandler::OnNoClicked()
{
    Popups()->CloseTopestAnimatedPopup(true, false);
}

void ShopPopupHandler::OnCloseClicked()
{
    Popups()->CloseTopestAnimatedPopup(true, false);
}

void ShopPopupHandler::RefillQuestEnergyRequestCompleted(Args param)
{
    // The gems notice gets the subscribers of this moment, the closing popup\'s own among them.
    Ref<UlviAction> toShop = S().OnInsufficientGemPurchase;
    Popups()->CloseTopestPopup(true);
    Ref<UlviBase::HttpResponse> response = Answer(param);
    Blocking(false);
    // The record is read only from a successful answer, so null stands for both a failed request
    // and an unreadable body, and the single check below covers the two.
    Ref<MStaminaRefillData> refill = response && response->IsSuccess() ? Record<MStaminaRefillData>(response) : nullptr;
    if (!refill)
        return Refused(response, toShop, "SHOP_INSUFFICIENT_GEM_UNITSTORAGE", StatusCode::QUEST_ENERGY_REFILL_LIMIT_REACHED,
                       "QUEST_ENERGY_REFILL_LIMIT_REACHED_TITLE", "QUEST_ENERGY_REFILL_LIMIT_REACHED_BODY");
    ::D::Log(objrt::text::Concat(String::NewUtf8("Refill quest stamina server data: "), response->GetDecodedResponse()),
             false);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    player->AddEnergy(refill->recovered_energy, false);
    // The player keeps the login response among its other data. Its three refill values are
    // brought up to date here, so that code reading them from there later does not see those from
    // before the purchase. Without a stored login response the step is skipped.
    if (Ref<UlviBase::LoginResponse> login =
            player->GetOtherData(String::NewUtf8(GameConstant::KEY_PLAYER_INFO_RESPONSE)).As<UlviBase::LoginResponse>())
    {
        login->erc = refill->erc;
        login->erl = refill->erl;
        login->nrt = refill->nrt;
    }
    AnalyticsManager::trackResourceSpending(SPEND_EVENT::STAMINA, RESOURCE_TYPE::PREMIUM_CURRENCY, Cost());
    AnalyticsManager::TrackGemWithCount(String::NewUtf8("Stamina"), Cost(), refill->erc);
    Complete("SHOP_INFO_ENERGY_TEXT");
    // Listeners are told last, when the player's energy and the stored login values are already
    // the new ones.
    if (S().OnEnergyRestored)
        Run(S().OnEnergyRestored);
}

void ShopPopupHandler::RefillArenaEnergyRequestCompleted(Args param)
{
    // The gems notice gets the subscribers of this moment, the closing popup\'s own among them.
    Ref<UlviAction> toShop = S().OnInsufficientGemPurchase;
    Popups()->CloseTopestPopup(true);
    Ref<UlviBase::HttpResponse> response = Answer(param);
    DestroyBlocking();
    Ref<MArenaEnergyRefillData> refill =
        response && response->IsSuccess() ? Record<MArenaEnergyRefillData>(response) : nullptr;
    if (!refill)
        return Refused(response, toShop, "SHOP_INSUFFICIENT_GEM_UNITSTORAGE", StatusCode::ARENA_ENERGY_REFILL_LIMIT_REACHED,
                       "ARENA_ENERGY_REFILL_LIMIT_EXCEED_TITLE", "ARENA_ENERGY_REFILL_LIMIT_EXCEED_BODY");
    // A successful answer can still mean that nothing was gained: equal values before and after,
    // say 5 and 5, bring the notice for full energy, and the listeners are not told.
    if (refill->before_arena_energy == refill->after_arena_energy)
        Info(LocalizationConstant::POPUP_PURCHASE_UNSUCCESSFUL_TEXT, "SHOP_INFO_ARENA_ENERGY_FULL_TEXT", true, nullptr);
    else
    {
        Complete("SHOP_INFO_ARENA_ENERGY_TEXT");
        // The listeners get the whole record as their first argument and can take the new energy
        // from it, unlike those of the quest-energy event, who get an empty array.
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = refill;
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnPVPEnergyRestored, args);
    }
    AnalyticsManager::trackResourceSpending(SPEND_EVENT::ARENA_STAMINA, RESOURCE_TYPE::PREMIUM_CURRENCY, Cost());
    AnalyticsManager::TrackGemWithCount(String::NewUtf8("Arena Stamina"), Cost(), refill->erc);
}

void ShopPopupHandler::RefillEliteTriesRequestCompleted(Args param)
{
    // The gems notice gets the subscribers of this moment, the closing popup\'s own among them.
    Ref<UlviAction> toShop = S().OnInsufficientGemPurchase;
    Popups()->CloseTopestPopup(true);
    Ref<UlviBase::HttpResponse> response = Answer(param);
    DestroyBlocking();
    // Success alone is enough here, as no record is read from the answer. With no gems key and no
    // limit title, Refused goes straight to the error handler, so toShop has no effect in this
    // method.
    if (!response || !response->IsSuccess())
        return Refused(response, toShop, nullptr, StatusCode::SUCCESS, nullptr, nullptr);
    Complete("SHOP_INFO_ARENA_ENERGY_TEXT");
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnEliteTriesRefreshDone,
                                                     objrt::Array<Ref<System::Object>>::New(0));
}

void ShopPopupHandler::UnitStorageRequestCompleted(Args param)
{
    // The gems notice gets the subscribers of this moment, the closing popup\'s own among them.
    Ref<UlviAction> toShop = S().OnInsufficientGemPurchase;
    Popups()->CloseTopestPopup(true);
    Ref<UlviBase::HttpResponse> response = Answer(param);
    Blocking(false);
    if (!response || !response->IsSuccess())
        return Refused(response, toShop, "SHOP_INSUFFICIENT_GEM_UNITSTORAGE", StatusCode::SUCCESS, nullptr, nullptr);
    // The limit is raised locally only after the server has agreed, and without reading a new
    // value from the answer, so the player object and the server each apply the increase
    // themselves.
    GameUtility::GetGamePlayer()->InceaseUnitInventoryLimit();
    Complete("SHOP_INFO_UNIT_STORAGE_TEXT");
    AnalyticsManager::trackResourceSpending(SPEND_EVENT::EXTEND_UNIT_INVENTORY, RESOURCE_TYPE::PREMIUM_CURRENCY, 1);
}

void ShopPopupHandler::ItemStorageRequestCompleted(Args param)
{
    // The gems notice gets the subscribers of this moment, the closing popup\'s own among them.
    Ref<UlviAction> toShop = S().OnInsufficientGemPurchase;
    Popups()->CloseTopestPopup(true);
    Ref<UlviBase::HttpResponse> response = Answer(param);
    Blocking(false);
    // Item storage has no limit notice, so null is passed for its texts and the SUCCESS given as
    // limit status is never compared.
    if (!response || !response->IsSuccess())
        return Refused(response, toShop, "SHOP_INSUFFICIENT_GEM_ITEMSTORAGE", StatusCode::SUCCESS, nullptr, nullptr);
    GameUtility::GetGamePlayer()->InceaseItemInventoryLimit();
    Complete("SHOP_INFO_ITEM_STORAGE_TEXT");
    Run(m_action1);
    // The amount reported is a fixed number and not Cost(), so it does not follow a change in the
    // price shown by the popup.
    AnalyticsManager::trackResourceSpending(SPEND_EVENT::EXPAND_INVENTORY_SLOTS, RESOURCE_TYPE::PREMIUM_CURRENCY, 50);
}

void ShopPopupHandler::FriendStorageRequestCompleted(Args param)
{
    // The gems notice gets the subscribers of this moment, the closing popup\'s own among them.
    Ref<UlviAction> toShop = S().OnInsufficientGemPurchase;
    Popups()->CloseTopestPopup(true);
    Ref<UlviBase::HttpResponse> response = Answer(param);
    Blocking(false);
    if (!response || !response->IsSuccess())
        return Refused(response, toShop, "SHOP_INSUFFICIENT_GEM_FRIENDCAPACITY", StatusCode::SUCCESS, nullptr, nullptr);
    // As with the storages, the friend limit grows on the player object only after a successful
    // answer; a refusal leaves it as it was.
    GameUtility::GetGamePlayer()->IncreaseFriendLimit();
    Complete("SHOP_INFO_FRIEND_CAPACITY_TEXT");
    AnalyticsManager::trackResourceSpending(SPEND_EVENT::EXTEND_FRIEND_LIST, RESOURCE_TYPE::PREMIUM_CURRENCY, 1);
}
}

using namespace objrt::attrs;

// The names and numbers are written out by hand, so a new enumerator has to be added here as well,
// with the same value. The strings are looked up as they stand, which includes "PeddleRefresh"
// without the r of its two neighbours.
OBJRT_REGISTER(game::ShopPopupType, "", "ShopPopupType")
{
    c.Enum({{"Bundle", 0}, {"Gem", 1}, {"Energy", 2}, {"UnitStorage", 3}, {"ItemStorage", 4}, {"ArenaEnergy", 5},
            {"IncreaseFriendList", 6}, {"PeddlerGem", 7}, {"PeddlerCoin", 8}, {"PeddleRefresh", 9},
            {"ComingSoon", 10}, {"EliteTries", 11}});
}

// Lists the members the runtime can reach by name. Cost and m_navigateToGem have no entry, so they
// are known to the C++ code alone.
OBJRT_REGISTER(game::ShopPopupHandler, "", "ShopPopupHandler")
{
    using T = game::ShopPopupHandler;
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelMessage", &T::m_labelMessage, Public);
    c.Field("m_labelAmount", &T::m_labelAmount, Public);
    c.Field("m_panelAmount", &T::m_panelAmount, Public);
    c.Field("m_costLabel", &T::m_costLabel, Public);
    c.Field("m_action1", &T::m_action1, Private);
    c.Field("m_action2", &T::m_action2, Private);
    c.Field("m_generalPopupTitle", &T::m_generalPopupTitle, Private);
    c.Field("m_popupType", &T::m_popupType, Private);
    c.Field("m_purchaseQuantity", &T::m_purchaseQuantity, Private);
    c.Field("m_purchaseQuantity2", &T::m_purchaseQuantity2, Private);
    c.Field("m_tries", &T::m_tries, Private);
    c.Field("m_currencyAmountText", &T::m_currencyAmountText, Private);
    // The four events are registered as static fields: one set is shared by all popups of this
    // class, which lets other screens subscribe without holding a popup.
    c.StaticField("OnInsufficientGemPurchase", &T::Statics::OnInsufficientGemPurchase, Public);
    c.StaticField("OnEnergyRestored", &T::Statics::OnEnergyRestored, Public);
    c.StaticField("OnPVPEnergyRestored", &T::Statics::OnPVPEnergyRestored, Public);
    c.StaticField("OnEliteTriesRefreshDone", &T::Statics::OnEliteTriesRefreshDone, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("NavigateToGem", &T::NavigateToGem, Public);
    c.Method("OnYesClicked", &T::OnYesClicked, Public);
    c.Method("OnNoClicked", &T::OnNoClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
    c.Method("RefillQuestEnergyRequestCompleted", &T::RefillQuestEnergyRequestCompleted, Public);
    c.Method("RefillArenaEnergyRequestCompleted", &T::RefillArenaEnergyRequestCompleted, Public);
    c.Method("RefillEliteTriesRequestCompleted", &T::RefillEliteTriesRequestCompleted, Public);
    c.Method("UnitStorageRequestCompleted", &T::UnitStorageRequestCompleted, Public);
    c.Method("ItemStorageRequestCompleted", &T::ItemStorageRequestCompleted, Public);
    c.Method("FriendStorageRequestCompleted", &T::FriendStorageRequestCompleted, Public);
}
