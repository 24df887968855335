#pragma once
// The upgrade popup of the crafting and resource buildings.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "game/screens/village/BaseBuildingUpgradePopupHandler.h"

namespace game
{
class BuildingUpgradePopupHandler : public BaseBuildingUpgradePopupHandler
{
    OBJRT_CLASS(BuildingUpgradePopupHandler, BaseBuildingUpgradePopupHandler)

public:
};
}
