#include "game/screens/gacha/GachaUnitPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaUnitPopupHandler, "", "GachaUnitPopupHandler")
{
    using T = game::GachaUnitPopupHandler;
    c.StaticField("OnGachaUnitClosed", &T::Statics::OnGachaUnitClosed, Public);
    c.Method("InitPopupwithData", &T::InitPopupwithData, Public);
}
