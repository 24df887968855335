#include "game/screens/menus/CreditsPopupLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::CreditsPopupLayerHandler, "", "CreditsPopupLayerHandler") {}
