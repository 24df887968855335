#include "game/screens/home/StaminaBarLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::StaminaBarLayerHandler, "", "StaminaBarLayerHandler") {}
