#include "game/screens/battle/LevelupPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::LevelupPopupHandler, "", "LevelupPopupHandler")
{
    using T = game::LevelupPopupHandler;
    c.StaticField("OnLevelUpPopupComplete", &T::Statics::OnLevelUpPopupComplete, Public);
}
