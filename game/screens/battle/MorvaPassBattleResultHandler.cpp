#include "game/screens/battle/MorvaPassBattleResultHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::MorvaPassBattleResultHandler, "", "MorvaPassBattleResultHandler")
{
    using T = game::MorvaPassBattleResultHandler;
    c.StaticField("OnOKClicked", &T::Statics::OnOKClicked, Public);
}
