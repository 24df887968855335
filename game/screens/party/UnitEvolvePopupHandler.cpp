#include "game/screens/party/UnitEvolvePopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitEvolvePopupHandler, "", "UnitEvolvePopupHandler") {}
