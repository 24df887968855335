#include "game/screens/battle/BattleAddfriendPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleAddfriendPopupHandler, "", "BattleAddfriendPopupHandler") {}
