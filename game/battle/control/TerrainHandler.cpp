#include "game/battle/control/TerrainHandler.h"

#include "api/Transform.h"

namespace game
{
VantaEngine::Vector3 TerrainHandler::getCurrentUnitStopPos(objrt::Ref<VantaEngine::GameObject> unit)
{
    return unit->get_transform()->get_position();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::TerrainHandler, "", "TerrainHandler")
{
    using T = game::TerrainHandler;
    c.Ctor(&T::ctor);
    c.Method("getCurrentUnitStopPos", &T::getCurrentUnitStopPos, Public);
    c.Method("updatePlayerPosition", &T::updatePlayerPosition, Public);
}
