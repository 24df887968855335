#include "game/screens/party/SortHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::SortHandler, "", "SortHandler") {}
