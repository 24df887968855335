#include "game/screens/battle/BattleItemLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleItemLayerHandler, "", "BattleItemLayerHandler") {}
