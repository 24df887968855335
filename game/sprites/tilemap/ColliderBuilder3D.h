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
    // Merges the vertices that lie within 0.01 of the first of their run, remaps the
    // indices and answers the kept vertices (unreferenced ones stay).
    static std::vector<VantaEngine::Vector3> WeldVertices(const std::vector<VantaEngine::Vector3>& vertices, std::vector<int32_t>& indices);
    // Drops pairs of coincident triangles (same indices in any order); the rest come out
    // in sorted order with their indices as built.
    static std::vector<int32_t> RemoveDuplicateFaces(const std::vector<int32_t>& indices);
    // −1, 0 or 1: the sign of the first of x, y and z on which a and b differ by more than 0.01.
    static int32_t CompareWeldVertices(const VantaEngine::Vector3& a, const VantaEngine::Vector3& b);
    // Orders the triangles starting at offsets a and b of the per-triangle sorted indices.
    static int32_t CompareDuplicateFaces(const std::vector<int32_t>& sorted, int32_t a, int32_t b);
    // The outline (or wall) geometry of one chunk's tiles before welding.
    static void BuildLocalMeshForChunk(const objrt::Ref<sk2dTileMap>& tileMap, const objrt::Ref<SpriteChunk>& chunk,
                                       int32_t baseY, std::vector<VantaEngine::Vector3>& vertices,
                                       std::vector<int32_t>& indices);
};
} // namespace game::sk2dRuntime::TileMap
