#include "game/screens/units/UIUnitEquipment.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIUnitEquipment, "", "UIUnitEquipment") {}
