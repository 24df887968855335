#include "game/screens/gacha/GachaUnitDetailHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaUnitDetailHandler, "", "GachaUnitDetailHandler") {}
