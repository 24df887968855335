#include "game/screens/pvp/UIPVPShopConfirm.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIPVPShopConfirm, "", "UIPVPShopConfirm") {}
