/*
 * Registers the sale result popup's class with no members listed.
 */
#include "game/screens/popups/ItemSellSuccessPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ItemSellSuccessPopupHandler, "", "ItemSellSuccessPopupHandler") {}
