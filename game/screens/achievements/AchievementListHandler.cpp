#include "game/screens/achievements/AchievementListHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::AchievementListHandler, "", "AchievementListHandler")
{
    using T = game::AchievementListHandler;
    c.Field("m_createdItems", &T::m_createdItems, Public);
    c.Method("GetAchievementListItemByIndex", &T::GetAchievementListItemByIndex, Public);
}
