/*
 * Registers the skill list with the object system, exposing its two height fields and its methods;
 * the behaviour itself is inline in the header.
 */
#include "game/screens/unithub/UnitSkillListHandler.h"

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitSkillListHandler, "", "UnitSkillListHandler")
{
    using T = game::UnitSkillListHandler;
    c.Ctor(&T::ctor);
    c.Field("m_displayHeight", &T::m_displayHeight, Public);
    c.Field("m_gapHeight", &T::m_gapHeight, Public);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("CreateList", &T::CreateList, Public);
}
