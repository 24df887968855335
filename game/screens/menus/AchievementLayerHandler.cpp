#include "game/screens/menus/AchievementLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ACHIEVEMENT_LIST_TYPE, "", "ACHIEVEMENT_LIST_TYPE")
{
    c.Enum({{"DAILY", 0}, {"REPEATABLE", 1}, {"TROPHIES", 2}, {"COUNT", 3}});
}

OBJRT_REGISTER(game::AchievementLayerHandler, "", "AchievementLayerHandler")
{
    using T = game::AchievementLayerHandler;
    c.StaticField("OnAchievementClaim", &T::Statics::OnAchievementClaim, Public);
    c.StaticField("OnAchievementOnGoingClick", &T::Statics::OnAchievementOnGoingClick, Public);
    c.StaticField("OnCloseAchievementPopupEvent", &T::Statics::OnCloseAchievementPopupEvent, Public);
    c.StaticField("OnAchievementListInitComplete", &T::Statics::OnAchievementListInitComplete, Public);
    c.Field("m_dailyAchievementList", &T::m_dailyAchievementList, Public);
    c.Field("m_closeButton", &T::m_closeButton, Public);
    c.Method("get_GetDailyAchievementList", &T::get_GetDailyAchievementList, Public);
    c.Method("get_GetCloseButton", &T::get_GetCloseButton, Public);
}
