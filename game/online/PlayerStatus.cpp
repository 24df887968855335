/*
 * Registers the two session statics and their get/set pairs under string names; the fields are
 * registered private, the properties public.
 */
#include "game/online/PlayerStatus.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::PlayerStatus, "", "PlayerStatus")
{
    using T = game::PlayerStatus;
    c.StaticField("s_sessionId", &T::Statics::s_sessionId, Private);
    c.StaticField("s_sessionInvalid", &T::Statics::s_sessionInvalid, Private);
    c.Property("SessionId", &T::get_SessionId, &T::set_SessionId, Public);
    c.Property("SessionInvalid", &T::get_SessionInvalid, &T::set_SessionInvalid, Public);
}
