/*
 * Fills the arena shop's restock confirmation and turns the player's tap into a close or a close
 * plus an event. Awake fetches the shop data first, because InitText reads the cost from it.
 * Neither button changes the shop data here: confirming only tells the listeners of the static
 * event, and cancelling raises nothing.
 */
#include "game/screens/popups/UIPVPReplenishConfirm.h"

#include "game/base/Service.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "objrt/box.h"

namespace game
{
using objrt::Ref;
using System::String;

void UIPVPReplenishConfirm::Awake()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // A missing player gives null, and so does an entry that is not an MPVPShopMainData; InitText
    // then leaves the cost label untouched.
    m_pvpShopData = player ? player->GetPVPData(String::NewUtf8(GameConstant::KEY_PVP_SHOP)).As<MPVPShopMainData>()
                           : nullptr;
    InitText();
}

void UIPVPReplenishConfirm::InitText()
{
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
        m_labelTitle, String::NewUtf8(LocalizationConstant::SHOP_REPLENISH_TITLE_TEXT), true, nullptr);
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
        m_labelMessage, String::NewUtf8(LocalizationConstant::SHOP_REPLENISH_MESSAGE_TEXT), true, nullptr);
    // Without the arena shop's listing there is no cost to show.
    if (m_pvpShopData && VantaEngine::Object::op_Implicit(m_labelCostValue))
        m_labelCostValue->set_text(VantaExtensions::GeneralExtensions::Format(objrt::Box(m_pvpShopData->replenish_cost)));
}

void UIPVPReplenishConfirm::OnConfirmClicked()
{
    // The call closes whichever popup is on top, so it has to come before the event; a popup
    // opened by a listener would otherwise be the one closed.
    UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(true, false);
    // The listeners get an empty argument array, so they have to find the cost themselves.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnPVPReplenishConfirmOK,
                                                     objrt::Array<Ref<System::Object>>::New(0));
}

void UIPVPReplenishConfirm::OnCancelClicked()
{
    UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIPVPReplenishConfirm, "", "UIPVPReplenishConfirm")
{
    using T = game::UIPVPReplenishConfirm;
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelMessage", &T::m_labelMessage, Public);
    c.Field("m_labelCostValue", &T::m_labelCostValue, Public);
    c.Field("m_pvpShopData", &T::m_pvpShopData, Private);
    c.StaticField("OnPVPReplenishConfirmOK", &T::Statics::OnPVPReplenishConfirmOK, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitText", &T::InitText, Public);
    c.Method("OnConfirmClicked", &T::OnConfirmClicked, Public);
    c.Method("OnCancelClicked", &T::OnCancelClicked, Public);
}
