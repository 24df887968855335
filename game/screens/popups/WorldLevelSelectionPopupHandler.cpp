#include "game/screens/popups/WorldLevelSelectionPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::WorldLevelSelectionPopupHandler, "", "WorldLevelSelectionPopupHandler") {}
