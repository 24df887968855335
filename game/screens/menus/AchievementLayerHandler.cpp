#include "game/screens/menus/AchievementLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ACHIEVEMENT_LIST_TYPE, "", "ACHIEVEMENT_LIST_TYPE")
{
    c.Enum({{"DAILY", 0}, {"REPEATABLE", 1}, {"TROPHIES", 2}, {"COUNT", 3}});
}

OBJRT_REGISTER(game::AchievementLayerHandler, "", "AchievementLayerHandler") {}
