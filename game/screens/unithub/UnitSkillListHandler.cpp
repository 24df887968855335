#include "game/screens/unithub/UnitSkillListHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitSkillListHandler, "", "UnitSkillListHandler")
{
    using T = game::UnitSkillListHandler;
    c.Ctor(&T::ctor);
    c.Field("m_displayHeight", &T::m_displayHeight, Public);
    c.Field("m_gapHeight", &T::m_gapHeight, Public);
}
