#include "game/screens/popups/MaterialsLocationPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::MaterialsLocationPopupHandler, "", "MaterialsLocationPopupHandler") {}
