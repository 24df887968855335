/*
 * Registers the new-area notice under its class name, with no members.
 */
#include "game/screens/popups/UnlockNewAreaPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnlockNewAreaPopupHandler, "", "UnlockNewAreaPopupHandler") {}
