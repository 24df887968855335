#include "game/sprites/tilemap/ColliderBuilder3D.h"

namespace game::sk2dRuntime::TileMap
{
void ColliderBuilder3D::Build(objrt::Ref<sk2dTileMap>, bool) {}
} // namespace game::sk2dRuntime::TileMap

OBJRT_REGISTER(game::sk2dRuntime::TileMap::ColliderBuilder3D, "sk2dRuntime.TileMap", "ColliderBuilder3D")
{
    using T = game::sk2dRuntime::TileMap::ColliderBuilder3D;
    c.Abstract();
    c.Sealed();
    c.Method("Build", &T::Build);
}
