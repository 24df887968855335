#include "game/screens/menus/EditPlayerNamePopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::EditPlayerNamePopupHandler, "", "EditPlayerNamePopupHandler") {}
