#include "game/screens/village/ItemSellPopupLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ItemSellPopupLayerHandler, "", "ItemSellPopupLayerHandler") {}
