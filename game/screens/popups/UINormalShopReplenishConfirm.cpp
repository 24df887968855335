/*
 * Asks the player to confirm a paid refresh of the merchant's stock and shows its price. Init
 * reads the offer from the player's shop_peddler record, so that record has to be filled before
 * Init runs. Confirming closes the popup and raises a static action; the payment and the refresh
 * are left to its listeners. Closing raises nothing.
 */
#include "game/screens/popups/UINormalShopReplenishConfirm.h"

#include "game/base/Service.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "objrt/box.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// The merchant's refresh currencies.
constexpr int32_t kCurrencyArenaCoins = 1;
// These values are compared with the offer's rt field, so they must match the numbers in the data.
constexpr int32_t kCurrencyGold = 3;
constexpr int32_t kCurrencyGems = 4;

}

void UINormalShopReplenishConfirm::Init()
{
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_labelTitle, String::NewUtf8("MERCHANT_REPLENISH_POPUP_TITLE"),
                                                          true, nullptr);
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
        m_labelMessage, String::NewUtf8("MERCHANT_REPLENISH_DONE_MESSAGE"), true, nullptr);
    // A missing player or peddler record is passed down as null and ends at the test below, with
    // the title and message already set.
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<ShopPeddlerData> peddler = player ? player->shop_peddler : nullptr;
    m_shopPeddlerData = peddler ? peddler->get_ShopPeddlerMeta() : nullptr;
    // Without the merchant's offer there is no cost to show.
    if (!m_shopPeddlerData || !Alive(m_labelCostValue))
        return;
    std::string cost = objrt::ToUtf8(VantaExtensions::GeneralExtensions::Format(objrt::Box(m_shopPeddlerData->rc)));
    MorvaConstant::Statics& constants = MorvaConstant::S();
    // Amount and icon form one string: rc 50 with rt 4 shows 50 followed by the gem icon. An rt
    // without a case leaves the bare number.
    switch (m_shopPeddlerData->rt)
    {
    case kCurrencyArenaCoins: cost += objrt::ToUtf8(constants.ARENA_COIN_ICON_TEXT); break;
    case kCurrencyGold: cost += objrt::ToUtf8(constants.GOLD_ICON_TEXT); break;
    case kCurrencyGems: cost += objrt::ToUtf8(constants.GEM_ICON_TEXT); break;
    default: break;
    }
    m_labelCostValue->set_text(String::NewUtf8(cost));
    // Runs after set_text so that it works on the finished cost text.
    VantaExtensions::GeneralExtensions::ConstraintSize(m_labelCostValue, 0, 0);
}

void UINormalShopReplenishConfirm::OnConfirmClicked()
{
    // Closed before the action is raised, so a popup opened by a listener stays open.
    UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(true, false);
    // Shared by all instances and not cleared here, so a listener remains until it is removed
    // elsewhere.
    if (S().OnNormalShopReplenishConfirmOK)
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnNormalShopReplenishConfirmOK,
                                                         objrt::Array<Ref<System::Object>>::New(0));
}

void UINormalShopReplenishConfirm::OnCloseClicked()
{
    UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UINormalShopReplenishConfirm, "", "UINormalShopReplenishConfirm")
{
    using T = game::UINormalShopReplenishConfirm;
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelMessage", &T::m_labelMessage, Public);
    c.Field("m_labelCostValue", &T::m_labelCostValue, Public);
    c.Field("m_shopPeddlerData", &T::m_shopPeddlerData, Private);
    // Lives in Statics, so the pointer is taken from there and not from the handler.
    c.StaticField("OnNormalShopReplenishConfirmOK", &T::Statics::OnNormalShopReplenishConfirmOK, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("OnConfirmClicked", &T::OnConfirmClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}
