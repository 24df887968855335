#include "game/screens/units/UILevelUpPageHandler.h"

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UILevelUpPageHandler, "", "UILevelUpPageHandler")
{
    using T = game::UILevelUpPageHandler;
    c.StaticField("OnUnitExpGain", &T::Statics::OnUnitExpGain, Public);
    c.Ctor(&T::ctor);
}
