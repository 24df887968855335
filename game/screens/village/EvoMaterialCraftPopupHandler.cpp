#include "game/screens/village/EvoMaterialCraftPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::EvoMaterialCraftPopupHandler, "", "EvoMaterialCraftPopupHandler") {}
