#include "game/debug/MorvaCheatLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::MorvaCheatLayerHandler, "", "MorvaCheatLayerHandler")
{
    using T = game::MorvaCheatLayerHandler;
    c.StaticField("OnplayerMaxLevelEvent", &T::Statics::OnplayerMaxLevelEvent, Public);
    c.StaticField("OnGiveResource", &T::Statics::OnGiveResource, Public);
    c.Method("add_OnplayerMaxLevelEvent", &T::add_OnplayerMaxLevelEvent, Public);
    c.Method("remove_OnplayerMaxLevelEvent", &T::remove_OnplayerMaxLevelEvent, Public);
}
