#include "game/screens/home/FacebookLoginPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::FacebookLoginPopupHandler, "", "FacebookLoginPopupHandler") {}
