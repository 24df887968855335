#include "game/screens/popups/AchievementInfoPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::AchievementInfoPopupHandler, "", "AchievementInfoPopupHandler") {}
