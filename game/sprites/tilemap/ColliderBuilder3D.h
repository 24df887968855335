#pragma once
// The tile map's 3D colliders, built per chunk from the collider shapes of its
// tiles' sprites.
#include "game/sprites/tilemap/sk2dTileMap.h"

namespace game::sk2dRuntime::TileMap
{
class ColliderBuilder3D : public System::Object
{
    OBJRT_CLASS(ColliderBuilder3D, System::Object)

public:
    static void Build(objrt::Ref<sk2dTileMap> tileMap, bool forceBuild);
};
} // namespace game::sk2dRuntime::TileMap
