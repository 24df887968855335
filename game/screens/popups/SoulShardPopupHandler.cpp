#include "game/screens/popups/SoulShardPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::SoulShardPopupHandler, "", "SoulShardPopupHandler") {}
