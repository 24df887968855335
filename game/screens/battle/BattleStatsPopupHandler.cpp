#include "game/screens/battle/BattleStatsPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleStatsPopupHandler, "", "BattleStatsPopupHandler") {}
