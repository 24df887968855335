#include "game/screens/battle/ShopPeddlerUnlockedHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::SHOP_PEDDLER_TYPE, "", "SHOP_PEDDLER_TYPE")
{
    c.Enum({{"NONE", 0}, {"GRISTEL", 1}, {"ZORN_BOSS", 2}, {"MERCHANT", 3}, {"SPECIAL", 4}});
}

OBJRT_REGISTER(game::ShopPeddlerUnlockedHandler, "", "ShopPeddlerUnlockedHandler") {}
