#include "game/screens/home/VortexEventLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::VortexEventLayerHandler, "", "VortexEventLayerHandler") {}
