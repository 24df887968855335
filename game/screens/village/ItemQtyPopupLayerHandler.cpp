#include "game/screens/village/ItemQtyPopupLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ItemQtyPopupLayerHandler, "", "ItemQtyPopupLayerHandler") {}
