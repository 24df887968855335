#include "game/screens/village/CraftItemPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::CraftItemPopupHandler, "", "CraftItemPopupHandler") {}
