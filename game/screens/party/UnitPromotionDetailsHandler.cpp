#include "game/screens/party/UnitPromotionDetailsHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitPromotionDetailsHandler, "", "UnitPromotionDetailsHandler") {}
