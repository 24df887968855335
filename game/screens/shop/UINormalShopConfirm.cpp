#include "game/screens/shop/UINormalShopConfirm.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UINormalShopConfirm, "", "UINormalShopConfirm") {}
