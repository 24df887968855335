/*
 * Registers the material shortage notice under its class name, with no members.
 */
#include "game/screens/popups/VillageInsufficientCraftPopup.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::VillageInsufficientCraftPopup, "", "VillageInsufficientCraftPopup") {}
