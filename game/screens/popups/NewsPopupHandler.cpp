#include "game/screens/popups/NewsPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::NewsPopupHandler, "", "NewsPopupHandler") {}
