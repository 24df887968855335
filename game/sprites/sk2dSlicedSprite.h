/*
 * Declares two sprites whose vertex count is a constant, so another definition changes the values
 * in the mesh but not its layout. For that reason UpdateGeometry just runs UpdateVertices, and
 * CreateCollider just runs UpdateCollider. The arrays behind the mesh stay as members so that a
 * change can rewrite the part it touches and leave the rest.
 */
#pragma once
// Sprites drawn in a fixed layout from a quad definition: the sliced sprite
// stretches it to any size in texels with unscaled borders (16 vertices, the
// centre cell optional); the clipped sprite shows a sub-rectangle of it given
// in fractions of the sprite (4 vertices). Both give the renderer the
// definition's material and size only a box collider, to their bounds.
#include "game/sprites/sk2dBaseSprite.h"

namespace game
{
class sk2dSlicedSprite : public sk2dBaseSprite
{
    OBJRT_CLASS(sk2dSlicedSprite, sk2dBaseSprite)

public:
    using Vector2 = VantaEngine::Vector2;

    objrt::Ref<VantaEngine::Mesh> mesh;
    ArrayOf<Vector2> meshUvs;
    ArrayOf<Vector3> meshVertices;
    ArrayOf<Color32> meshColors;
    ArrayOf<Vector3> meshNormals;
    ArrayOf<Vector4> meshTangents;
    ArrayOf<int32_t> meshIndices;
    // In texels, not units: with a texelSize of 1, a width of 50 anchored at the lower left
    // reaches x = 50.
    Vector2 _dimensions;
    Anchor _anchor;
    // Changes the triangles and not the vertices: nine cells of 6 indices make 54, and without the
    // centre cell 48 remain.
    objrt::Bool _borderOnly;
    // Set on data that still holds its size in _scale; waking up turns that into _dimensions and
    // an anchor, and clears the flag.
    objrt::Bool legacyMode;
    // The four borders are fractions of the definition's size: 0.2 of a quad 32 units wide is 6.4
    // units.
    float borderTop;
    float borderBottom;
    float borderLeft;
    float borderRight;
    objrt::Bool _createBoxCollider;
    Vector3 boundsCenter;
    Vector3 boundsExtents;

    void ctor();
    Vector2 get_dimensions() { return _dimensions; }
    void set_dimensions(Vector2 value);
    Anchor get_anchor() { return _anchor; }
    void set_anchor(Anchor value);
    bool get_BorderOnly() { return _borderOnly; }
    void set_BorderOnly(bool value);
    void SetBorder(float left, float bottom, float right, float top);
    bool get_CreateBoxCollider() { return _createBoxCollider; }
    void set_CreateBoxCollider(bool value);

    void UpdateMaterial() override { GiveRendererDefinitionMaterial(); }
    void UpdateColors() override;
    void UpdateVertices() override;
    void UpdateGeometry() override { UpdateVertices(); }
    // A grid of 4 by 4, kept even for a definition the layout cannot draw; its vertices then all
    // lie at the origin.
    int32_t GetCurrentVertexCount() override { return 16; }
    void Build() override;
    void ReshapeBounds(Vector3 dMin, Vector3 dMax) override;
    void UpdateCollider() override;
    void CreateCollider() override { UpdateCollider(); }

    void Awake();
    void OnDestroy();

protected:
    void UpdateIndices();
    void SetColors(ArrayOf<Color32> dest);
    void SetGeometry(ArrayOf<Vector3> vertices, ArrayOf<Vector2> uvs);
    void SetIndices();

private:
    // |(|value - compValue|) / scale| < 0.01.
    static bool NearEnough(float value, float compValue, float scale);
    void PermanentUpgradeLegacyMode();
    void SendBounds();
};

class sk2dClippedSprite : public sk2dBaseSprite
{
    OBJRT_CLASS(sk2dClippedSprite, sk2dBaseSprite)

public:
    using Vector2 = VantaEngine::Vector2;
    using Rect = VantaEngine::Rect;

    objrt::Ref<VantaEngine::Mesh> mesh;
    ArrayOf<Vector2> meshUvs;
    ArrayOf<Vector3> meshVertices;
    ArrayOf<Color32> meshColors;
    ArrayOf<Vector3> meshNormals;
    ArrayOf<Vector4> meshTangents;
    ArrayOf<int32_t> meshIndices;
    // Fractions of the definition: a quad from x = -16 to 16 whose right edge is clipped at 0.5
    // ends at -16 + 0.5 * 32 = 0.
    Vector2 _clipBottomLeft;
    Vector2 _clipTopRight;
    Rect _clipRect;
    objrt::Bool _createBoxCollider;
    Vector3 boundsCenter;
    Vector3 boundsExtents;

    void ctor();
    Vector2 get_clipBottomLeft() { return _clipBottomLeft; }
    void set_clipBottomLeft(Vector2 value);
    Vector2 get_clipTopRight() { return _clipTopRight; }
    void set_clipTopRight(Vector2 value);
    Rect get_ClipRect();
    void set_ClipRect(Rect value);
    bool get_CreateBoxCollider() { return _createBoxCollider; }
    void set_CreateBoxCollider(bool value);

    void UpdateMaterial() override { GiveRendererDefinitionMaterial(); }
    void UpdateColors() override;
    void UpdateVertices() override;
    void UpdateGeometry() override { UpdateVertices(); }
    int32_t GetCurrentVertexCount() override { return 4; }
    void Build() override;
    // Resizes through the scale, where the sliced sprite changes its dimensions instead.
    void ReshapeBounds(Vector3 dMin, Vector3 dMax) override { ReshapeThroughScale(dMin, dMax); }
    void UpdateCollider() override;
    void CreateCollider() override { UpdateCollider(); }

    void Awake();
    void OnDestroy();

protected:
    void SetColors(ArrayOf<Color32> dest);
    void SetGeometry(ArrayOf<Vector3> vertices, ArrayOf<Vector2> uvs);

private:
    void SendBounds();
};
} // namespace game
