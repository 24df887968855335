#include "game/screens/village/BaseBuildingUpgradePopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::BaseBuildingUpgradePopupHandler, "", "BaseBuildingUpgradePopupHandler") {}
