#include "game/screens/units/UIUnitEvolve.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIUnitEvolve, "", "UIUnitEvolve")
{
    using T = game::UIUnitEvolve;
    c.StaticField("OnUnitEvolveEvent", &T::Statics::OnUnitEvolveEvent, Public);
}
