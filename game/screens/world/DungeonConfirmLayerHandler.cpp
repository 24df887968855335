#include "game/screens/world/DungeonConfirmLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::DungeonConfirmLayerHandler, "", "DungeonConfirmLayerHandler") {}
