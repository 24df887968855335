#include "game/screens/village/HotLinkCraftPopupLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::HotLinkCraftPopupLayerHandler, "", "HotLinkCraftPopupLayerHandler") {}
