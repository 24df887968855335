#pragma once
// The plain sprite: one definition of a collection drawn as a mesh the sprite
// creates and owns, scaled and tinted. It keeps the arrays behind the mesh so
// that a colour change rewrites colours only, and a switch between sprites of
// the same layout (the animator's every frame) rewrites positions and texture
// coordinates only.
#include "game/sprites/sk2dBaseSprite.h"

namespace game
{
class sk2dSprite : public sk2dBaseSprite
{
    OBJRT_CLASS(sk2dSprite, sk2dBaseSprite)

public:
    objrt::Ref<VantaEngine::Mesh> mesh;
    ArrayOf<Vector3> meshVertices;
    ArrayOf<Vector3> meshNormals;
    ArrayOf<Vector4> meshTangents;
    ArrayOf<Color32> meshColors;
    objrt::Ref<sk2dSpriteDefinition> reportedDefinition; // the broken definition last reported
    Bounds givenBounds;                                  // the bounds last given to the mesh
    objrt::Bool boundsGiven;

    void ctor() { sk2dBaseSprite::ctor(); }

    static objrt::Ref<sk2dSprite> AddComponent(objrt::Ref<VantaEngine::GameObject> go,
                                               objrt::Ref<sk2dSpriteCollectionData> spriteCollection, int32_t spriteId)
    {
        return sk2dBaseSprite::AddComponent<sk2dSprite>(go, spriteCollection, spriteId);
    }
    static objrt::Ref<sk2dSprite> AddComponent(objrt::Ref<VantaEngine::GameObject> go,
                                               objrt::Ref<sk2dSpriteCollectionData> spriteCollection,
                                               objrt::Ref<System::String> spriteName)
    {
        return sk2dBaseSprite::AddComponent<sk2dSprite>(go, spriteCollection, spriteName);
    }

    static objrt::Ref<VantaEngine::GameObject> CreateFromTexture(objrt::Ref<VantaEngine::Texture> texture,
                                                                 objrt::Ref<sk2dSpriteCollectionSize> size,
                                                                 VantaEngine::Rect region, VantaEngine::Vector2 anchor)
    {
        return sk2dBaseSprite::CreateFromTexture<sk2dSprite>(texture, size, region, anchor);
    }

    // The plain sprite gives its renderer the current definition's material
    // whenever the renderer's shared material differs, as the sliced and
    // clipped sprites do: collections made at run time have no other way to
    // reach the renderer.
    void UpdateMaterial() override;
    void UpdateColors() override;
    void UpdateVertices() override;
    void UpdateGeometry() override;
    int32_t GetCurrentVertexCount() override { return meshVertices ? meshVertices->Length() : 0; }
    void Build() override;
    void ReshapeBounds(Vector3 dMin, Vector3 dMax) override;
    void ForceBuild() override;

    void Awake();
    void OnDestroy();

private:
    void CreateMesh();
    // Empty arrays for a definition that draws nothing.
    void ClearArrays();
    // The mesh's bounds from the current definition; unless `always`, only when they changed.
    void SetBounds(bool always);
    // The current definition when its geometry can be drawn; otherwise none,
    // with an error naming the sprite once for each broken definition shown.
    objrt::Ref<sk2dSpriteDefinition> DrawableDefinition();
};
} // namespace game
