#include "game/screens/party/SquadSelectionHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::SquadSelectionHandler, "", "SquadSelectionHandler") {}
