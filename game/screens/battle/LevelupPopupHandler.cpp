#include "game/screens/battle/LevelupPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::LevelupPopupHandler, "", "LevelupPopupHandler") {}
