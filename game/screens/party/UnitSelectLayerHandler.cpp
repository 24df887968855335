#include "game/screens/party/UnitSelectLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitSelectLayerHandler, "", "UnitSelectLayerHandler") {}
