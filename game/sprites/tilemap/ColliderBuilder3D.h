#pragma once
// The tile map's 3D colliders: one mesh collider per chunk from the collider
// shapes of its tiles' sprites (boxes as their four walls parallel to z, or the
// sprite's collider mesh), with near vertices welded and coincident triangle
// pairs (the walls between two solid neighbours) removed, so that only the
// outer walls of solid regions remain.
#include "game/sprites/tilemap/sk2dTileMap.h"

#include <vector>

namespace game::sk2dRuntime::TileMap
{
class ColliderBuilder3D : public System::Object
{
    OBJRT_CLASS(ColliderBuilder3D, System::Object)

public:
    static void Build(objrt::Ref<sk2dTileMap> tileMap, bool forceBuild);
    static void BuildForChunk(objrt::Ref<sk2dTileMap> tileMap, objrt::Ref<SpriteChunk> chunk, int32_t baseX,
                              int32_t baseY);
    // The 24 indices of a box's walls into its corners 0-7.
    static const int32_t* BoxIndices();
    // The outline (or wall) geometry of one chunk's tiles before welding.
    static void BuildLocalMeshForChunk(const objrt::Ref<sk2dTileMap>& tileMap, const objrt::Ref<SpriteChunk>& chunk,
                                       int32_t baseY, std::vector<VantaEngine::Vector3>& vertices,
                                       std::vector<int32_t>& indices);
};
} // namespace game::sk2dRuntime::TileMap
