#pragma once
// The geometry every sprite kind of the kit draws: for each kind a description
// (how many vertices and indices a definition needs), a fill of positions and
// texture coordinates into caller-owned arrays at an offset, and the triangle
// list from a base vertex. Quads are lower-left, lower-right, upper-left,
// upper-right. Nothing here allocates the caller's arrays or keeps state per
// sprite.
#include "api/values/Color.h"
#include "api/values/Matrix4x4.h"
#include "api/values/Vector.h"
#include "game/sprites/sk2dBaseSprite.h"
#include "game/sprites/sk2dSpriteCollectionData.h"

namespace game
{
class sk2dSpriteGeomGen : public System::Object
{
    OBJRT_CLASS(sk2dSpriteGeomGen, System::Object)

public:
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;
    using Vector4 = VantaEngine::Vector4;
    using Anchor = sk2dBaseSprite::Anchor;
    template <class E> using ArrayOf = objrt::Ref<objrt::Array<E>>;
    using Def = objrt::Ref<sk2dSpriteDefinition>;

    // The most tiles a tiled sprite draws: 4 vertices each within a mesh of
    // 16-bit indices. Larger (or negative) sizes draw no tiles.
    static constexpr int32_t kMaxTiles = 16383;

    struct Statics
    {
        ArrayOf<int32_t> boxIndicesBack;
        ArrayOf<int32_t> boxIndicesFwd;
        ArrayOf<Vector3> boxUnitVertices;
        VantaEngine::Matrix4x4 boxScaleMatrix;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<sk2dSpriteGeomGen>(); }

    static Vector2 GetAnchorOffset(Anchor anchor, float width, float height);
    static void SetSpriteColors(ArrayOf<VantaEngine::Color32> dest, int32_t offset, int32_t numVertices,
                                VantaEngine::Color c, bool premulAlpha);

    static void GetSpriteGeomDesc(int32_t& numVertices, int32_t& numIndices, Def spriteDef);
    static void SetSpriteGeom(ArrayOf<Vector3> pos, ArrayOf<Vector2> uv, ArrayOf<Vector3> norm, ArrayOf<Vector4> tang,
                              int32_t offset, Def spriteDef, Vector3 scale);
    static void SetSpriteIndices(ArrayOf<int32_t> indices, int32_t offset, int32_t vStart, Def spriteDef);

    static void GetClippedSpriteGeomDesc(int32_t& numVertices, int32_t& numIndices, Def spriteDef);
    static void SetClippedSpriteGeom(ArrayOf<Vector3> pos, ArrayOf<Vector2> uv, int32_t offset, Vector3& boundsCenter,
                                     Vector3& boundsExtents, Def spriteDef, Vector3 scale, Vector2 clipBottomLeft,
                                     Vector2 clipTopRight, float colliderOffsetZ, float colliderExtentZ);
    static void SetClippedSpriteIndices(ArrayOf<int32_t> indices, int32_t offset, int32_t vStart, Def spriteDef);

    static void SetSpriteVertexNormals(ArrayOf<Vector3> pos, Vector3 pMin, Vector3 pMax,
                                       ArrayOf<Vector3> spriteDefNormals, ArrayOf<Vector4> spriteDefTangents,
                                       ArrayOf<Vector3> normals, ArrayOf<Vector4> tangents);

    static void GetSlicedSpriteGeomDesc(int32_t& numVertices, int32_t& numIndices, Def spriteDef, bool borderOnly);
    static void SetSlicedSpriteGeom(ArrayOf<Vector3> pos, ArrayOf<Vector2> uv, int32_t offset, Vector3& boundsCenter,
                                    Vector3& boundsExtents, Def spriteDef, Vector3 scale, Vector2 dimensions,
                                    Vector2 borderBottomLeft, Vector2 borderTopRight, Anchor anchor,
                                    float colliderOffsetZ, float colliderExtentZ);
    static void SetSlicedSpriteIndices(ArrayOf<int32_t> indices, int32_t offset, int32_t vStart, Def spriteDef,
                                       bool borderOnly);

    static void GetTiledSpriteGeomDesc(int32_t& numVertices, int32_t& numIndices, Def spriteDef, Vector2 dimensions);
    static void SetTiledSpriteGeom(ArrayOf<Vector3> pos, ArrayOf<Vector2> uv, int32_t offset, Vector3& boundsCenter,
                                   Vector3& boundsExtents, Def spriteDef, Vector3 scale, Vector2 dimensions,
                                   Anchor anchor, float colliderOffsetZ, float colliderExtentZ);
    // A box spanning origin ± extents (scaled by baseScale) through mat: 8
    // vertices and 36 indices, wound back to front when mat and baseScale mirror it.
    static void SetBoxMeshData(ArrayOf<Vector3> pos, ArrayOf<int32_t> indices, int32_t posOffset,
                               int32_t indicesOffset, int32_t vStart, Vector3 origin, Vector3 extents,
                               VantaEngine::Matrix4x4 mat, Vector3 baseScale);
    // The definition's collider mesh through mat, wound by mat's mirroring alone.
    static void SetSpriteDefinitionMeshData(ArrayOf<Vector3> pos, ArrayOf<int32_t> indices, int32_t posOffset,
                                            int32_t indicesOffset, int32_t vStart, Def spriteDef,
                                            VantaEngine::Matrix4x4 mat, Vector3 baseScale);
    static void SetTiledSpriteIndices(ArrayOf<int32_t> indices, int32_t offset, int32_t vStart, Def spriteDef,
                                      Vector2 dimensions);
};
} // namespace game
