#include "game/online/PlayerStatus.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::PlayerStatus, "", "PlayerStatus")
{
    using T = game::PlayerStatus;
    c.StaticField("s_sessionInvalid", &T::Statics::s_sessionInvalid, Private);
    c.Property("SessionInvalid", &T::get_SessionInvalid, &T::set_SessionInvalid, Public);
}
