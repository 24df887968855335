#pragma once
// Static sprite batching: a group of sprites, tiled, sliced and clipped
// sprites, bitmap-font texts and grouping nodes stored as records, drawn as
// one mesh with one sub-mesh per run of records sharing a material, and given
// colliders for the whole batch (one 3D mesh collider, or one 2D edge
// collider per box or outline).
#include "api/values/Matrix4x4.h"
#include "api/values/Quaternion.h"
#include "game/sprites/sk2dBaseSprite.h"
#include "game/sprites/sk2dTextGeomGen.h"

namespace game
{
class sk2dBatchedSprite : public System::Object
{
    OBJRT_CLASS(sk2dBatchedSprite, System::Object)

public:
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;
    enum class Type : int32_t
    {
        EmptyGameObject = 0,
        Sprite = 1,
        TiledSprite = 2,
        SlicedSprite = 3,
        ClippedSprite = 4,
        TextMesh = 5,
    };
    enum class Flags : int32_t
    {
        None = 0,
        Sprite_CreateBoxCollider = 1,
        SlicedSprite_BorderOnly = 2,
    };

    Type type;
    objrt::Ref<System::String> name;
    int32_t parentId;
    int32_t spriteId;
    int32_t xRefId;
    objrt::Ref<sk2dSpriteCollectionData> spriteCollection;
    VantaEngine::Quaternion rotation;
    Vector3 position;
    Vector3 localScale;
    VantaEngine::Color color;
    Vector3 baseScale;
    int32_t renderLayer;
    Vector2 internalData0;
    Vector2 internalData1;
    Vector2 internalData2;
    Vector2 colliderData;
    objrt::Ref<System::String> formattedText;
    Flags flags;
    sk2dBaseSprite::Anchor anchor;
    VantaEngine::Matrix4x4 relativeMatrix;
    Vector3 cachedBoundsCenter;
    Vector3 cachedBoundsExtents;

    void ctor();
    Vector2 get_ClippedSpriteRegionBottomLeft() { return internalData0; }
    void set_ClippedSpriteRegionBottomLeft(Vector2 v) { internalData0 = v; }
    Vector2 get_ClippedSpriteRegionTopRight() { return internalData1; }
    void set_ClippedSpriteRegionTopRight(Vector2 v) { internalData1 = v; }
    Vector2 get_SlicedSpriteBorderBottomLeft() { return internalData0; }
    void set_SlicedSpriteBorderBottomLeft(Vector2 v) { internalData0 = v; }
    Vector2 get_SlicedSpriteBorderTopRight() { return internalData1; }
    void set_SlicedSpriteBorderTopRight(Vector2 v) { internalData1 = v; }
    Vector2 get_Dimensions() { return internalData2; }
    void set_Dimensions(Vector2 v) { internalData2 = v; }
    float get_BoxColliderOffsetZ() { return colliderData.x; }
    void set_BoxColliderOffsetZ(float v) { colliderData.x = v; }
    float get_BoxColliderExtentZ() { return colliderData.y; }
    void set_BoxColliderExtentZ(float v) { colliderData.y = v; }
    objrt::Ref<System::String> get_FormattedText() { return formattedText; }
    void set_FormattedText(objrt::Ref<System::String> v) { formattedText = v; }
    Vector3 get_CachedBoundsCenter() { return cachedBoundsCenter; }
    void set_CachedBoundsCenter(Vector3 v) { cachedBoundsCenter = v; }
    Vector3 get_CachedBoundsExtents() { return cachedBoundsExtents; }
    void set_CachedBoundsExtents(Vector3 v) { cachedBoundsExtents = v; }
    bool get_IsDrawn() { return type != Type::EmptyGameObject; }
    bool CheckFlag(Flags mask) { return (static_cast<int32_t>(flags) & static_cast<int32_t>(mask)) != 0; }
    void SetFlag(Flags mask, bool value);
    // The record's definition: none without a collection, for id −1, or for an
    // id outside the resolved collection.
    objrt::Ref<sk2dSpriteDefinition> GetSpriteDefinition();
};

class sk2dStaticSpriteBatcher : public VantaEngine::RiziBehaviour, public sk2dRuntime::ISpriteCollectionForceBuild
{
    OBJRT_CLASS(sk2dStaticSpriteBatcher, VantaEngine::RiziBehaviour)

public:
    static constexpr int32_t CURRENT_VERSION = 3;
    // The most vertices one batch mesh takes (16-bit indices).
    static constexpr int32_t kMaxVertices = 65000;
    enum class Flags : int32_t
    {
        None = 0,
        GenerateCollider = 1,
        FlattenDepth = 2,
        SortToCamera = 4,
    };
    using Records = objrt::Array<objrt::Ref<sk2dBatchedSprite>>;

    int32_t version;
    objrt::Ref<Records> batchedSprites;
    objrt::Ref<objrt::Array<objrt::Ref<sk2dTextMeshData>>> allTextMeshData;
    objrt::Ref<sk2dSpriteCollectionData> spriteCollection;
    Flags flags;
    objrt::Ref<VantaEngine::Mesh> mesh;
    objrt::Ref<VantaEngine::Mesh> colliderMesh;
    VantaEngine::Vector3 _scale;

    void ctor();
    void Awake() { Build(); }
    void Build();
    void ForceBuild() override { Build(); }
    bool UsesSpriteCollection(objrt::Ref<sk2dSpriteCollectionData> sc) override;
    bool CheckFlag(Flags mask) { return (static_cast<int32_t>(flags) & static_cast<int32_t>(mask)) != 0; }
    void SetFlag(Flags mask, bool value);
    void OnDestroy();
    bool UpgradeData();
    void UpdateMatrices();

    void BuildPhysicsMesh();
    void BuildPhysicsMesh3D(objrt::Ref<VantaEngine::MeshCollider> meshCollider, bool flattenDepth,
                            int32_t numVertices, int32_t numIndices);
    void BuildPhysicsMesh2D(objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::EdgeCollider2D>>> edgeColliders,
                            int32_t numEdgeColliders);

private:
    // Null records, parents or text references out of range, text records
    // without their font: reported once naming the record; the build then
    // stops with the mesh empty. Before the upgrade only what it reads.
    bool CheckRecords(bool upgraded);
    void SortBatchedSprites();
    objrt::Ref<VantaEngine::Material> GetMaterial(const objrt::Ref<sk2dBatchedSprite>& bs);
    void BuildRenderMesh();
};
} // namespace game
