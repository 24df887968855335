#pragma once
// The upgrade of one village building for gold: the title, the cost, confirm and
// cancel. The popup service opens it and calls `init` with the building id.
#include "api/Behaviours.h"

namespace game
{
class UIButton;
class UILabel;

enum class VillageBuildingType : int32_t
{
    RESOURCE = 0,
    CRAFTING = 1,
};

class BaseBuildingUpgradePopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BaseBuildingUpgradePopupHandler, VantaEngine::RiziBehaviour)

public:
    VillageBuildingType m_buildingType;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UIButton> m_upgradeBtn;
    objrt::Ref<UILabel> m_valueUpgradeLabel;
    objrt::Ref<UILabel> m_valueUpgradeCost;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake() {}
    // Fills the popup for the building; nothing without a player or for a negative id.
    void init(int32_t buildingID);
    virtual void PopulateData(int32_t) {}
    virtual void upgradeBuilding(uint32_t) {}
    // The digits (and points) of a price text as an unsigned number; 0 when none.
    static uint32_t ConvertPriceToUint(objrt::Ref<System::String> price);
    void OnConfirmClicked();
    void OnCancelClicked();
};
}
