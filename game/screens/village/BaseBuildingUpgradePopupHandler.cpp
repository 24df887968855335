/*
 * Gives the village building upgrade popups their shared flow: init checks the player and the id
 * and hands over to PopulateData, and the confirm button turns the shown price back into a number
 * for upgradeBuilding. Both of those are virtual and empty in the base, so a derived popup
 * supplies the content and the purchase. The cost label links the two steps, as confirming takes
 * the price from its text.
 */
#include "game/screens/village/BaseBuildingUpgradePopupHandler.h"

#include "game/base/Alive.h"
#include "game/data/player/GamePlayer.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UILabel.h"

#include <string>

namespace game
{
void BaseBuildingUpgradePopupHandler::init(int32_t buildingID)
{
    if (!GameUtility::GetGamePlayer() || buildingID < 0)
        return;
    PopulateData(buildingID);
}

// Skips every character but digits and points, then reads up to the first point: "1,250" gives
// 1250 and "12.75" gives 12.
uint32_t BaseBuildingUpgradePopupHandler::ConvertPriceToUint(objrt::Ref<System::String> price)
{
    std::string digits;
    for (char c : price ? objrt::ToUtf8(price) : std::string())
        if (c == '.' || (c >= '0' && c <= '9'))
            digits += c;
    // The whole-number part; a text beyond 32 bits is no price the popup wrote.
    uint64_t value = 0;
    for (char c : digits)
    {
        if (c == '.')
            break;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Testing after each digit keeps the 64-bit value from wrapping on a long text.
        if (value > UINT32_MAX)
            return 0;
    }
    return static_cast<uint32_t>(value);
}

void BaseBuildingUpgradePopupHandler::OnConfirmClicked()
{
    upgradeBuilding(ConvertPriceToUint(Alive(m_valueUpgradeCost) ? m_valueUpgradeCost->get_text() : nullptr));
}

void BaseBuildingUpgradePopupHandler::OnCancelClicked()
{
    if (objrt::Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BaseBuildingUpgradePopupHandler, "", "BaseBuildingUpgradePopupHandler")
{
    using T = game::BaseBuildingUpgradePopupHandler;
    c.Field("m_buildingType", &T::m_buildingType, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_upgradeBtn", &T::m_upgradeBtn, Public);
    c.Field("m_valueUpgradeLabel", &T::m_valueUpgradeLabel, Public);
    c.Field("m_valueUpgradeCost", &T::m_valueUpgradeCost, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("init", &T::init, Public);
    c.Method("PopulateData", &T::PopulateData, Public | Virtual);
    c.Method("upgradeBuilding", &T::upgradeBuilding, Public | Virtual);
    c.Method("ConvertPriceToUint", &T::ConvertPriceToUint, Public | Static);
    c.Method("OnConfirmClicked", &T::OnConfirmClicked, Public);
    c.Method("OnCancelClicked", &T::OnCancelClicked, Public);
}

OBJRT_REGISTER(game::VillageBuildingType, "", "VillageBuildingType")
{
    c.Enum({{"RESOURCE", 0}, {"CRAFTING", 1}});
}
