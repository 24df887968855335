/*
 * Registers the holder's object field and a read-only property that returns it.
 */
#include "game/screens/units/StarLockContainer.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::StarLockContainer, "", "StarLockContainer")
{
    using T = game::StarLockContainer;
    c.Field("m_starLockObj", &T::m_starLockObj, Public);
    c.Property("starLockObj", &T::get_starLockObj, nullptr, Public);
}
