#include "game/screens/battle/TeamInfoPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::TeamInfoPopupHandler, "", "TeamInfoPopupHandler") {}
