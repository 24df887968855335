#include "game/screens/units/UIUnitEvolveSuccess.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIUnitEvolveSuccess, "", "UIUnitEvolveSuccess")
{
    using T = game::UIUnitEvolveSuccess;
    c.StaticField("onEvolveAnimFin", &T::Statics::onEvolveAnimFin, Public);
}
