#include "game/screens/units/UIUnitEnhance.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIUnitEnhance, "", "UIUnitEnhance") {}
