#include "game/screens/village/CraftBuildingLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::CraftBuildingLayerHandler, "", "CraftBuildingLayerHandler") {}
