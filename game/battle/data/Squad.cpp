#include "game/battle/data/Squad.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::Squad, "", "Squad")
{
    using T = game::Squad;
    c.Field("m_unitIDs", &T::m_unitIDs, Public);
    c.Field("m_leaderID", &T::m_leaderID, Public);
    c.Field("m_ally", &T::m_ally, Public);
    c.Field("m_units", &T::m_units, Public);
    c.Field("m_allyPosition", &T::m_allyPosition, Public);
    c.Ctor<void(objrt::Ref<T::Ids>, uint32_t, objrt::Ref<game::SocialPlayer>, objrt::Ref<T::Units>)>(&T::ctor);
}
