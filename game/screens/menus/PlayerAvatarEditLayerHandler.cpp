#include "game/screens/menus/PlayerAvatarEditLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::PlayerAvatarEditLayerHandler, "", "PlayerAvatarEditLayerHandler") {}
