#include "game/screens/social/SocialFriendPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::SocialTabType, "", "SocialTabType")
{
    c.Enum({});
}

OBJRT_REGISTER(game::SocialFriendPopupHandler, "", "SocialFriendPopupHandler") {}
