/*
 * Shows one shop entry for confirmation and reports the player's yes. Init keeps the entry in
 * m_item and fills the popup; OnYesClicked closes the popup and raises the static
 * OnNormalShopConfirmOK event with that entry, while OnNoClicked only closes it. Nothing is bought
 * here: whoever handles the event checks the balance and sends the request, so Init must run
 * before yes can carry an entry.
 */
#include "game/screens/shop/UINormalShopConfirm.h"

#include "game/data/records/RefreshCostRecords.h"
#include "game/screens/pvp/UIPVPShop.h"
#include "game/screens/pvp/UIPVPShopConfirm.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UISprite.h"

namespace game
{
using objrt::Ref;

// m_targetSize gets its default here because Init passes it on to Fill.
void UINormalShopConfirm::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_targetSize = 20.0f;
}

void UINormalShopConfirm::Init(Ref<MPVPShopItem> item)
{
    m_item = item;
    UIPVPShopConfirm::Fill(item, m_labelTitle, m_labelItemDesc, m_imgItem, m_slicedBackground, m_frameBackground,
                           m_targetSize, true, get_gameObject());
    // Fill has already been given the null entry; only the price and icon, which read the entry,
    // are skipped.
    if (!item)
        return;
    shopui::Put(m_labelCostValue, shopui::Utf8(VantaExtensions::GeneralExtensions::Format(objrt::Box(item->get_ShopItemCost()))));
    // Gems select "gem" and gold selects "icon_coin"; another currency leaves the icon's sprite as
    // it was.
    const auto currency = static_cast<CurrencyType>(item->get_CurrencyToPurchase());
    const char* icon = currency == CurrencyType::CurrencyTypeGems   ? "gem"
                       : currency == CurrencyType::CurrencyTypeZorn ? "icon_coin"
                                                                    : nullptr;
    if (icon && Alive(m_iconCost))
        VantaExtensions::GeneralExtensions::SetSprite(m_iconCost, shopui::Text(icon), false, 0);
}

void UINormalShopConfirm::OnYesClicked()
{
    // The entry is taken into a local before the popup closes, so the event's argument no longer
    // depends on the popup's state.
    Ref<MPVPShopItem> item = m_item;
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = item;
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnNormalShopConfirmOK, args);
}

void UINormalShopConfirm::OnNoClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UINormalShopConfirm, "", "UINormalShopConfirm")
{
    using T = game::UINormalShopConfirm;
    c.StaticField("OnNormalShopConfirmOK", &T::Statics::OnNormalShopConfirmOK, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelItemDesc", &T::m_labelItemDesc, Public);
    c.Field("m_labelCostDesc", &T::m_labelCostDesc, Public);
    c.Field("m_labelCostValue", &T::m_labelCostValue, Public);
    c.Field("m_imgItem", &T::m_imgItem, Public);
    c.Field("m_iconCost", &T::m_iconCost, Public);
    c.Field("m_slicedBackground", &T::m_slicedBackground, Public);
    c.Field("m_frameBackground", &T::m_frameBackground, Public);
    c.Field("m_targetSize", &T::m_targetSize, Public);
    c.Field("m_item", &T::m_item, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnYesClicked", &T::OnYesClicked, Public);
    c.Method("OnNoClicked", &T::OnNoClicked, Public);
}
