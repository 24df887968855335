#include "game/screens/units/UnitSummonPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitSummonPopupHandler, "", "UnitSummonPopupHandler")
{
    using T = game::UnitSummonPopupHandler;
    c.StaticField("RefreshListAction", &T::Statics::RefreshListAction, Public);
}
