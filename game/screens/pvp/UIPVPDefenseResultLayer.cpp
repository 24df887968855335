#include "game/screens/pvp/UIPVPDefenseResultLayer.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIPVPDefenseResultLayer, "", "UIPVPDefenseResultLayer") {}
