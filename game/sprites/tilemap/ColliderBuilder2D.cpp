#include "game/sprites/tilemap/ColliderBuilder2D.h"

namespace game::sk2dRuntime::TileMap
{
void ColliderBuilder2D::Build(objrt::Ref<sk2dTileMap>, bool) {}
} // namespace game::sk2dRuntime::TileMap

OBJRT_REGISTER(game::sk2dRuntime::TileMap::ColliderBuilder2D, "sk2dRuntime.TileMap", "ColliderBuilder2D")
{
    using T = game::sk2dRuntime::TileMap::ColliderBuilder2D;
    c.Abstract();
    c.Sealed();
    c.Method("Build", &T::Build);
}
