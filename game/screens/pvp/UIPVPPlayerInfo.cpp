#include "game/screens/pvp/UIPVPPlayerInfo.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIPVPPlayerInfo, "", "UIPVPPlayerInfo") {}
