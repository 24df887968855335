#include "game/screens/battle/MorvaPassBattleResultHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::MorvaPassBattleResultHandler, "", "MorvaPassBattleResultHandler")
{
    using T = game::MorvaPassBattleResultHandler;
    c.Field("m_stageResults", &T::m_stageResults, Private | NotSerialized);
    c.StaticField("OnOKClicked", &T::Statics::OnOKClicked, Public);
}
