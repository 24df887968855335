/*
 * Registers by name what other code reaches through the runtime's type registry: the event for
 * taps on unfinished achievements, the claim button with its availability check, and the completed
 * and claimed flags.
 */
#include "game/ui/lists/AchievementListItem.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::AchievementListItem, "", "AchievementListItem")
{
    using T = game::AchievementListItem;
    c.StaticField("onOngoingClicked", &T::Statics::onOngoingClicked, Public);
    c.Method("add_onOngoingClicked", &T::add_onOngoingClicked, Public);
    c.Method("remove_onOngoingClicked", &T::remove_onOngoingClicked, Public);
    c.Field("m_claimButton", &T::m_claimButton, Public);
    c.Field("m_isCompleted", &T::m_isCompleted, Public);
    c.Field("m_isClaimed", &T::m_isClaimed, Public);
    c.Method("IsClaimButtonAvailable", &T::IsClaimButtonAvailable, Public);
    c.Method("get_GetClaimButton", &T::get_GetClaimButton, Public);
}
