#include "game/screens/achievements/AchievementListItem.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::AchievementListItem, "", "AchievementListItem")
{
    using T = game::AchievementListItem;
    c.StaticField("onOngoingClicked", &T::Statics::onOngoingClicked, Public);
    c.Method("add_onOngoingClicked", &T::add_onOngoingClicked, Public);
    c.Method("remove_onOngoingClicked", &T::remove_onOngoingClicked, Public);
}
