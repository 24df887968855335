#include "game/screens/units/UIUnitEnhanceSuccess.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIUnitEnhanceSuccess, "", "UIUnitEnhanceSuccess") {}
