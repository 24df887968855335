#include "game/screens/party/PartysetupLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::PartysetupLayerHandler, "", "PartysetupLayerHandler") {}
