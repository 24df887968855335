#pragma once
// The tile map's 2D colliders: one edge collider per outline of a chunk, from
// the outline edges of its tiles' collider shapes (box sides, edge and polygon
// outlines), with near end points welded, coincident edge pairs (the sides
// shared by solid neighbours) removed and the rest joined into polylines whose
// straight runs are single segments.
#include "game/sprites/tilemap/sk2dTileMap.h"

#include <vector>

namespace game::sk2dRuntime::TileMap
{
class ColliderBuilder2D : public System::Object
{
    OBJRT_CLASS(ColliderBuilder2D, System::Object)

public:
    using Vector2 = VantaEngine::Vector2;

    static void Build(objrt::Ref<sk2dTileMap> tileMap, bool forceBuild);
    static void BuildForChunk(objrt::Ref<sk2dTileMap> tileMap, objrt::Ref<SpriteChunk> chunk, int32_t baseX,
                              int32_t baseY);
    // Joins edges (index pairs into the points) into polylines: each chain starts
    // at the lowest unused edge and grows at its end by the lowest unused edge
    // starting there; a joint between two edges of one direction is dropped.
    static std::vector<std::vector<Vector2>> MergeEdges(const std::vector<Vector2>& points,
                                                        const std::vector<int32_t>& indices);
    // Merges the vertices that lie within 0.01 of the first of their run, remaps the
    // indices and answers the kept vertices (unreferenced ones stay).
    static std::vector<Vector2> WeldVertices(const std::vector<Vector2>& vertices, std::vector<int32_t>& indices);
    // Drops pairs of coincident edges (same indices in any order); the rest come out
    // in sorted order with their indices as built.
    static std::vector<int32_t> RemoveDuplicateEdges(const std::vector<int32_t>& indices);
    // −1, 0 or 1: the sign of the first of x and y on which a and b differ by more than 0.01.
    static int32_t CompareWeldVertices(const Vector2& a, const Vector2& b);
    // Orders the edges starting at offsets a and b of the per-edge sorted indices.
    static int32_t CompareDuplicateFaces(const std::vector<int32_t>& sorted, int32_t a, int32_t b);
    // The outline (or wall) geometry of one chunk's tiles before welding.
    static void BuildLocalMeshForChunk(const objrt::Ref<sk2dTileMap>& tileMap, const objrt::Ref<SpriteChunk>& chunk,
                                       int32_t baseY, std::vector<Vector2>& points, std::vector<int32_t>& indices);
};
} // namespace game::sk2dRuntime::TileMap
