#include "game/screens/popups/UINormalShopReplenishConfirm.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UINormalShopReplenishConfirm, "", "UINormalShopReplenishConfirm") {}
