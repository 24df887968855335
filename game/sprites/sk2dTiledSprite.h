#pragma once
// A sprite repeated over a rectangle given in texels of the sprite, the last
// row and column cut to fit, as one mesh the sprite owns; with its anchor, an
// optional box collider sized to the rectangle, and resizing by its corners.
#include "game/sprites/sk2dBaseSprite.h"

namespace game
{
class sk2dTiledSprite : public sk2dBaseSprite
{
    OBJRT_CLASS(sk2dTiledSprite, sk2dBaseSprite)

public:
    using Vector2 = VantaEngine::Vector2;

    objrt::Ref<VantaEngine::Mesh> mesh;
    ArrayOf<Vector2> meshUvs;
    ArrayOf<Vector3> meshVertices;
    ArrayOf<Color32> meshColors;
    ArrayOf<Vector3> meshNormals;
    ArrayOf<Vector4> meshTangents;
    ArrayOf<int32_t> meshIndices;
    Vector2 _dimensions;
    Anchor _anchor;
    objrt::Bool _createBoxCollider;
    Vector3 boundsCenter;
    Vector3 boundsExtents;

    void ctor();
    Vector2 get_dimensions() { return _dimensions; }
    void set_dimensions(Vector2 value);
    Anchor get_anchor() { return _anchor; }
    void set_anchor(Anchor value);
    bool get_CreateBoxCollider() { return _createBoxCollider; }
    void set_CreateBoxCollider(bool value);

    void UpdateMaterial() override;
    void UpdateColors() override { UpdateColorsImpl(); }
    void UpdateVertices() override { Build(); }
    void UpdateGeometry() override { Build(); }
    int32_t GetCurrentVertexCount() override { return 16; }
    void Build() override;
    void ReshapeBounds(Vector3 dMin, Vector3 dMax) override;
    void UpdateCollider() override;
    void CreateCollider() override { UpdateCollider(); }
    void UpdateGeometryImpl() { Build(); }
    void UpdateColorsImpl();

    void Awake();
    void OnDestroy();
};
} // namespace game
