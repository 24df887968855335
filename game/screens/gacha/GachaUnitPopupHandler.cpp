#include "game/screens/gacha/GachaUnitPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaUnitPopupHandler, "", "GachaUnitPopupHandler") {}
