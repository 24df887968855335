/*
 * Registers the crafting result popup under its class name, with no members.
 */
#include "game/screens/popups/VillageCraftPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::VillageCraftPopupHandler, "", "VillageCraftPopupHandler") {}
