#include "game/screens/social/InviteFriendLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::InviteFriendLayerHandler, "", "InviteFriendLayerHandler") {}
