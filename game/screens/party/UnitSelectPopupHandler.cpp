#include "game/screens/party/UnitSelectPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitSelectPopupHandler, "", "UnitSelectPopupHandler") {}
