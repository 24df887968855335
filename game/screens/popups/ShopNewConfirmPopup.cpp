#include "game/screens/popups/ShopNewConfirmPopup.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ShopNewConfirmPopup, "", "ShopNewConfirmPopup") {}
