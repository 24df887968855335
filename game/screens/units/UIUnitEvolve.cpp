#include "game/screens/units/UIUnitEvolve.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIUnitEvolve, "", "UIUnitEvolve") {}
