/*
 * Registers the relative-position enum and its component with the object runtime, giving the
 * enum's names the same numbers as in the C++ declaration.
 */
#include "game/battle/hud/EffectPosition.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::Unit_Relate_Pos_Type, "", "Unit_Relate_Pos_Type")
{
    c.Enum({{"HEAD", 0}, {"WAIST", 1}, {"FEET", 2}});
}

OBJRT_REGISTER(game::EffectPosition, "", "EffectPosition")
{
    using T = game::EffectPosition;
    c.Field("m_effectRelativePosition", &T::m_effectRelativePosition, Public);
    c.Ctor(&T::ctor);
    c.Property("effectRelativePosType", &T::get_effectRelativePosType, &T::set_effectRelativePosType, Public);
}
