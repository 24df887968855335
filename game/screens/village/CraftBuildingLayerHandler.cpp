#include "game/screens/village/CraftBuildingLayerHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::CraftBuildingLayerHandler, "", "CraftBuildingLayerHandler")
{
    using T = game::CraftBuildingLayerHandler;
    c.StaticField("OnBlackSmithLayerCloseEvent", &T::Statics::OnBlackSmithLayerCloseEvent, Public);
}
