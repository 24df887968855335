#pragma once
// The renderer that draws one sprite: its vertices are built at every draw into the
// device's dynamic buffer with the renderer's colour in each vertex, and consecutive
// sprite renderers of one batch run share one buffer chunk and one draw. The sprite's
// texture reaches the material through the renderer's property block ("_MainTex",
// "_MainTex_TexelSize"), so sprites sharing the default material still batch.
// Main thread only.
#include "runtime/core/math/Color.h"
#include "runtime/gfx/device/GfxBatching.h"
#include "runtime/gfx/sprites/Sprite.h"
#include "runtime/render/Renderer.h"
#include "runtime/serialize/TransferUtility.h"

class PropertyBlock;
class VertexChannelMap;

class SpriteRenderer : public Renderer, private SpriteUser
{
public:
    using Super = Renderer;
    static constexpr int kClassID = 212;
    // Indices one batch draw takes at most.
    static constexpr int kMaxBatchIndices = 2048;

    SpriteRenderer(MemoryLabel label, int mode);
    ~SpriteRenderer() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    static void RegisterClass();
    // The batch routine of sprite renderers, the default material's look-up once the
    // graphics start and the shader property names.
    static void InitClass();
    static void CleanupClass();
    // "Sprites-Default.mat", or null before the graphics start.
    static PPtr<Vanta::Material> GetDefaultSpriteMaterial();

    void PostLoad(int mode) override;
    // One material slot holding the default sprite material.
    void ResetWithContext() override;

    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    // Whether the renderer is in its sprite's user list.
    bool IsSpriteUser() const { return m_SpriteUserNode.IsLinked(); }
    // A different sprite: stored, bounds queued, texture properties refreshed.
    void SetSprite(PPtr<Sprite> sprite);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }

    // The sprite's texture into the property block (when the sprite resolves).
    void UpdateSpriteProperties();
    static void SetTextureProperties(PropertyBlock& block, const SpriteRenderData& renderData);

    void UpdateLocalAABB() override;
    void UpdateTransformInfo() override;
    // (index count, vertex count) of the sprite; (0, 0) without a sprite or indices.
    void GetGeometryCounts(int& indexCount, int& vertexCount) const;
    // The sprite's vertex and index arrays; (null, null) without a sprite or indices.
    void GetGeometry(const SpriteVertex*& vertices, const uint16_t*& indices) const;
    // m_Color as vertex bytes, converted to linear space in a linear colour space.
    ColorRGBA32 GetVertexColor() const;

    void Render(int subsetIndex, const VertexChannelMap& channels) override;
    // The batch routine: runs of at most kMaxBatchIndices indices, one draw each; a
    // sprite with more indices is drawn alone.
    static void RenderMultiple(const BatchInstance* instances, size_t count, const VertexChannelMap& channels);

private:
    // Joins the user list of the sprite it holds (leaves any other).
    void LinkSpriteUser();
    // The sprite is going away: the renderer leaves its list and its bounds are queued.
    void OnUsedObjectGone() override;
    // The sprite's data changed: bounds and texture properties again.
    void OnUsedObjectChanged() override;

    static void RenderBatch(const BatchInstance* instances, size_t count, int vertexTotal, int indexTotal,
                            const VertexChannelMap& channels);

    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color{1, 1, 1, 1};
    ObjectUserNode<SpriteUser> m_SpriteUserNode{this};
};

template <class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite", 0x1);
    transfer.Transfer(m_Color, "m_Color");
    transfer.Align();
}
