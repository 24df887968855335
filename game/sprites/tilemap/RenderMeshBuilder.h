#pragma once
// Chunk meshes: every tile of a chunk adds a copy of its sprite's geometry,
// moved to its cell, turned and mirrored by its flags and tinted from the
// colour grid, with one sub-mesh per material of the collection.
#include "game/sprites/tilemap/sk2dTileMap.h"

namespace game::sk2dRuntime::TileMap
{
class RenderMeshBuilder : public System::Object
{
    OBJRT_CLASS(RenderMeshBuilder, System::Object)

public:
    static void Build(objrt::Ref<sk2dTileMap> tileMap, bool editMode, bool forceBuild);
    static void BuildForChunk(objrt::Ref<sk2dTileMap> tileMap, objrt::Ref<SpriteChunk> chunk,
                              objrt::Ref<ColorChunk> colorChunk, bool useColor, bool skipPrefabs, int32_t baseX,
                              int32_t baseY);
};
} // namespace game::sk2dRuntime::TileMap
