#include "game/screens/village/ResourcePopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ResourcePopupHandler, "", "ResourcePopupHandler") {}
