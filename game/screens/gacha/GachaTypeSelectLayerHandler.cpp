#include "game/screens/gacha/GachaTypeSelectLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaTypeSelectLayerHandler, "", "GachaTypeSelectLayerHandler") {}
