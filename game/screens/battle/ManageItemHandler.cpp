#include "game/screens/battle/ManageItemHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ManageItemHandler, "", "ManageItemHandler") {}
