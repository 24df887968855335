#include "game/screens/menus/SelCharDetailLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::SelCharDetailLayerHandler, "", "SelCharDetailLayerHandler") {}
