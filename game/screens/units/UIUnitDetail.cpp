#include "game/screens/units/UIUnitDetail.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIUnitDetail, "", "UIUnitDetail") {}
