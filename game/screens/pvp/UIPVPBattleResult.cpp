#include "game/screens/pvp/UIPVPBattleResult.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIPVPBattleResult, "", "UIPVPBattleResult") {}
