#include "game/screens/party/UnitDetailsLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitDetailsLayerHandler, "", "UnitDetailsLayerHandler") {}
