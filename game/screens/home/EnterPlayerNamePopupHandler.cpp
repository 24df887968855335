#include "game/screens/home/EnterPlayerNamePopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::EnterPlayerNamePopupHandler, "", "EnterPlayerNamePopupHandler") {}
