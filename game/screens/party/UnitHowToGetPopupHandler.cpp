#include "game/screens/party/UnitHowToGetPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitHowToGetPopupHandler, "", "UnitHowToGetPopupHandler") {}
