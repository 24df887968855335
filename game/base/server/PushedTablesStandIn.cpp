/*
 * Registers the pushed-table carrier with the runtime, exposing its field and constructor.
 */
#include "game/base/server/PushedTablesStandIn.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::PushedTablesStandIn, "", "PushedTablesStandIn")
{
    using T = game::PushedTablesStandIn;
    c.Field("pushed", &T::pushed, Public);
    c.Ctor<void()>(&T::ctor);
}
