/*
 * Registers ShopIAPPopupHandler with the runtime by name, listing no members.
 */
#include "game/screens/shop/ShopIAPPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ShopIAPPopupHandler, "", "ShopIAPPopupHandler") {}
