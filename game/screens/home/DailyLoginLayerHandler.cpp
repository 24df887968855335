#include "game/screens/home/DailyLoginLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::DailyLoginLayerHandler, "", "DailyLoginLayerHandler")
{
    using T = game::DailyLoginLayerHandler;
    c.StaticField("OnDailyLoginClaim", &T::Statics::OnDailyLoginClaim, Public);
    c.StaticField("OnDailyLoginCloseEvent", &T::Statics::OnDailyLoginCloseEvent, Public);
}
