#include "game/battle/hud/HpBarHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::HpBarHandler, "", "HpBarHandler")
{
    using T = game::HpBarHandler;
    c.Field("m_fraction", &T::m_fraction, Private);
    c.Ctor(&T::ctor);
    c.Method("updateHP", &T::updateHP, Public);
}
