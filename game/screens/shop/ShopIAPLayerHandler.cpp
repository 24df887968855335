/*
 * Runs a store layer with a product window and a VIP window, together with the popup that confirms
 * one product. While enabled, the layer listens to two static events: a tapped card, which it
 * answers by opening the popup for the product, and a completed transaction, which it answers by
 * closing the topmost popup and thanking the player. The popup keeps the item given to
 * InitPopupWithData and sends it with the second event when its buy button is pressed. The arrows
 * step through the VIP ranks and show or hide each other as the ends are neared.
 */
#include "game/screens/shop/ShopIAPLayerHandler.h"

#include "api/services/Debug.h"
#include "game/data/player/GamePlayer.h"
#include "game/plugins/AppstoreManager.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "game/screens/shop/ShopIAPList.h"
#include "game/screens/shop/ShopIAPPopupHandler.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/ui/Extensions.h"
#include "game/screens/shop/VipBenefit.h"
#include "objrt/delegate.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
using namespace shopui;

void ShopIAPLayerHandler::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_appStoreItemList = objrt::New<System::Collections::Generic::List<Ref<AppstoreItem>>>();
    // Bundle stands until InitPopupWithData names another type; the current value goes along with
    // each product opened from a tap.
    m_currentPopupType = ShopPopupType::Bundle;
}

void ShopIAPLayerHandler::OnEnable()
{
    // Both events are static and outlive this layer, so each handler added here has to be removed
    // in OnDisable. Otherwise a disabled layer would still answer, and enabling it again would
    // make it answer twice.
    ShopIAPItemHandler::add_OnAppstoreItemSelected(
        objrt::NewDelegate<UlviAction>(this, &ShopIAPLayerHandler::OnAppstoreItemClicked));
    objrt::AddHandler(ShopIAPPopupHandler::S().OnAppItemTransactionCompleted,
                      objrt::NewDelegate<UlviAction>(this, &ShopIAPLayerHandler::OnTransactionCompleted));
}

void ShopIAPLayerHandler::OnDisable()
{
    // Removal passes a newly made delegate, so it depends on delegates being matched by target and
    // method; both have to be the same as in OnEnable.
    ShopIAPItemHandler::remove_OnAppstoreItemSelected(
        objrt::NewDelegate<UlviAction>(this, &ShopIAPLayerHandler::OnAppstoreItemClicked));
    objrt::RemoveHandler(ShopIAPPopupHandler::S().OnAppItemTransactionCompleted,
                         objrt::NewDelegate<UlviAction>(this, &ShopIAPLayerHandler::OnTransactionCompleted));
}

void ShopIAPLayerHandler::Start()
{
    if (Alive(m_gemBoughtLabel))
    {
        // Without a player the count falls back to 0.
        Ref<GamePlayer> player = GameUtility::GetGamePlayer();
        const std::string gems = std::to_string(player ? player->premium_currency : 0);
        m_gemBoughtLabel->set_text(Text(gems + " / " + gems));
    }
    // The layer opens on the products, with the left arrow hidden until paging or a caller turns
    // it on.
    SetActive(m_shopListWindow, true);
    SetActive(m_vipBenefitListWindow, false);
    SetActive(m_leftButton, false);
}

void ShopIAPLayerHandler::InitPopupWithData(ShopPopupType popupType)
{
    // Types other than these two leave the title as it was, but are still stored below and used
    // for later taps.
    if (popupType == ShopPopupType::Gem)
        Put(m_title, "Gems");
    else if (popupType == ShopPopupType::Bundle)
        Put(m_title, "Bundles");
    m_currentPopupType = popupType;
}

void ShopIAPLayerHandler::LeftButtonActive(bool active)
{
    SetActive(m_leftButton, active);
}

void ShopIAPLayerHandler::RightButtonActive(bool active)
{
    SetActive(m_rightButton, active);
}

// The two windows share the layer, so showing one always goes with hiding the other; OnBuyClicked
// is the reverse switch.
void ShopIAPLayerHandler::OnBenefitClicked()
{
    SetActive(m_shopListWindow, false);
    SetActive(m_vipBenefitListWindow, true);
}

// Here the button only brings back the product window. The popup class below has its own method of
// this name, which raises the transaction event.
void ShopIAPLayerHandler::OnBuyClicked()
{
    SetActive(m_shopListWindow, true);
    SetActive(m_vipBenefitListWindow, false);
}

void ShopIAPLayerHandler::OnLeftClicked()
{
    if (!Alive(m_vipBenefitListHandler))
        return;
    const int32_t i = m_vipBenefitListHandler->get_CurrentIndex();
    m_vipBenefitListHandler->set_CurrentIndex(i - 1);
    if (i > 0)
        m_vipBenefitListHandler->UpdateVipInfo(i - 1);
    // From rank index 3 the step lands on 2 and both arrows show; from 1 it lands on 0 and the
    // left arrow is hidden.
    if (i - 1 >= 1)
    {
        SetActive(m_leftButton, true);
        SetActive(m_rightButton, true);
    }
    else
        SetActive(m_leftButton, false);
}

void ShopIAPLayerHandler::OnRightClicked()
{
    if (!Alive(m_vipBenefitListHandler))
        return;
    const int32_t i = m_vipBenefitListHandler->get_CurrentIndex();
    Ref<VipRanks> ranks = m_vipBenefitListHandler->get_VipBenefitList();
    // A missing list counts as zero ranks, so no rank is drawn and the right arrow is hidden.
    const int32_t n = ranks ? ranks->get_Count() : 0;
    m_vipBenefitListHandler->set_CurrentIndex(i + 1);
    if (i + 1 < n)
        m_vipBenefitListHandler->UpdateVipInfo(i + 1);
    // With 5 ranks, a step from index 2 lands on 3 and both arrows show; a step from 3 lands on 4,
    // the last, and the right arrow is hidden.
    if (i + 1 >= n - 1)
        SetActive(m_rightButton, false);
    else
    {
        SetActive(m_rightButton, true);
        SetActive(m_leftButton, true);
    }
}

void ShopIAPLayerHandler::OnAppstoreItemClicked(Args args)
{
    // The card's event carries the popup type at index 0 and the item at index 1. A null or short
    // array, an empty element or an object of another type all end as null and are logged below.
    Ref<AppstoreItem> product = args && args->Length() > 1 && (*args)[1] ? (*args)[1].As<AppstoreItem>() : nullptr;
    if (!product)
    {
        VantaEngine::Debug::LogError(Text("Selected Appstore Item is NULL"));
        return;
    }
    VantaEngine::Debug::LogWarning(Text("Clicked on item : " + Utf8(product->ToString())));
    if (Ref<PopupService> popups = Popups())
        popups->ShowShopIAPPopup(m_currentPopupType, product);
}

void ShopIAPLayerHandler::OnTransactionCompleted(Args args)
{
    // This event has a different layout from the card's: the item is alone, at index 0, as the
    // popup's OnBuyClicked packs it.
    Ref<AppstoreItem> product = args && args->Length() > 0 && (*args)[0] ? (*args)[0].As<AppstoreItem>() : nullptr;
    if (!product)
    {
        VantaEngine::Debug::LogError(Text("Current Transaction Item is NULL!!"));
        return;
    }
    // The popup is closed before the message is shown because the close takes whatever is topmost,
    // which afterwards could be the message itself.
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestPopup(true);
    Info("Purchase Complete", "Thank you for your purchase.", false, false);
}

void ShopIAPLayerHandler::OnCloseClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}

void ShopIAPPopupHandler::InitPopupWithData(ShopPopupType, Ref<AppstoreItem> appItem)
{
    // A null item is refused before anything is written, so the labels and the held item keep
    // their earlier values.
    if (!appItem)
    {
        VantaEngine::Debug::LogError(Text("App Store Item is NULL"));
        return;
    }
    // Held for OnBuyClicked, which has no other way to know which product the popup shows.
    m_currentTransactionItem = appItem;
    Put(m_title, Utf8(appItem->localizedTitle));
    Put(m_description, Utf8(appItem->localizedDescription));
    Put(m_price, "$" + Utf8(objrt::fmt::ToString(appItem->price)));
}

void ShopIAPPopupHandler::OnBuyClicked()
{
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = m_currentTransactionItem;
    // The event belongs to the class, not to this popup, so it reaches whichever layers are
    // enabled at the time. They read the item from index 0.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnAppItemTransactionCompleted, args);
}

void ShopIAPPopupHandler::OnCloseClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ShopIAPLayerHandler, "", "ShopIAPLayerHandler")
{
    using T = game::ShopIAPLayerHandler;
    c.Field("m_bundleListHandler", &T::m_bundleListHandler, Public);
    c.Field("m_vipBenefitListHandler", &T::m_vipBenefitListHandler, Public);
    c.Field("m_title", &T::m_title, Public);
    c.Field("m_shopListWindow", &T::m_shopListWindow, Public);
    c.Field("m_vipBenefitListWindow", &T::m_vipBenefitListWindow, Public);
    c.Field("m_rightButton", &T::m_rightButton, Public);
    c.Field("m_leftButton", &T::m_leftButton, Public);
    c.Field("m_gemBoughtLabel", &T::m_gemBoughtLabel, Public);
    c.Field("m_gemRequireLabel", &T::m_gemRequireLabel, Public);
    // These two are run-time state set by the constructor and InitPopupWithData, so they are not
    // serialized, unlike the widget references above.
    c.Field("m_appStoreItemList", &T::m_appStoreItemList, Private | NotSerialized);
    c.Field("m_currentPopupType", &T::m_currentPopupType, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("InitPopupWithData", &T::InitPopupWithData, Public);
    c.Method("LeftButtonActive", &T::LeftButtonActive, Public);
    c.Method("RightButtonActive", &T::RightButtonActive, Public);
    c.Method("PopulateBundleItem", &T::PopulateBundleItem, Public);
    c.Method("PopulateGemItem", &T::PopulateGemItem, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Private);
    c.Method("OnBenefitClicked", &T::OnBenefitClicked, Private);
    c.Method("OnBuyClicked", &T::OnBuyClicked, Private);
    c.Method("OnLeftClicked", &T::OnLeftClicked, Private);
    c.Method("OnRightClicked", &T::OnRightClicked, Private);
    c.Method("OnAppstoreItemClicked", &T::OnAppstoreItemClicked, Private);
    c.Method("OnTransactionCompleted", &T::OnTransactionCompleted, Private);
}

OBJRT_REGISTER(game::ShopIAPPopupHandler, "", "ShopIAPPopupHandler")
{
    using T = game::ShopIAPPopupHandler;
    // One event serves all instances of the popup, which lets the layer subscribe before any popup
    // exists.
    c.StaticField("OnAppItemTransactionCompleted", &T::Statics::OnAppItemTransactionCompleted, Public);
    c.Field("m_title", &T::m_title, Public);
    c.Field("m_description", &T::m_description, Public);
    c.Field("m_price", &T::m_price, Public);
    c.Field("m_currentTransactionItem", &T::m_currentTransactionItem, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitPopupWithData", &T::InitPopupWithData, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Private);
    c.Method("OnBuyClicked", &T::OnBuyClicked, Private);
}
