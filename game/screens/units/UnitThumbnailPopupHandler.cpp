#include "game/screens/units/UnitThumbnailPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitThumbnailPopupHandler, "", "UnitThumbnailPopupHandler") {}
