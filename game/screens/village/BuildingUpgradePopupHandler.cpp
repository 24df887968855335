#include "game/screens/village/BuildingUpgradePopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::BuildingUpgradePopupHandler, "", "BuildingUpgradePopupHandler") {}
