#pragma once
// Sprites: rectangles of a 2D texture with a pivot, a nine-slice border and a scale in
// pixels per world unit, with the mesh that draws them. Loaded from files; at run time
// only their UVs change (computed from the texture's size at post-load).
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Vector.h"
#include "runtime/core/utility/ObjectUserList.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/NamedObject.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstdint>
#include <vector>

// Type-tree meta flag of the vector nodes.
inline constexpr uint32_t kSpriteVectorMeta = 0x200000;

struct SpriteVertex
{
    Vector3f pos;
    Vector2f uv;

    static const char* GetTypeString() { return "SpriteVertex"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(pos, "pos", kSpriteVectorMeta);
    }
};
static_assert(sizeof(SpriteVertex) == 20, "the sprite kernels read 20-byte vertices");

// A rectangle stored as a version-2 "Rectf" node.
struct SpriteRect
{
    Rectf rect{0, 0, 0, 0};

    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(rect.x, "x");
        transfer.Transfer(rect.y, "y");
        transfer.Transfer(rect.width, "width");
        transfer.Transfer(rect.height, "height");
    }
};

struct SpriteRenderData
{
    // "settingsRaw" bits.
    static constexpr uint32_t kPacked = 1u << 0;
    static constexpr uint32_t kRectanglePacking = 1u << 1;
    static constexpr uint32_t kUVsFromTransform = 1u << 7;

    PPtr<Texture2D> texture;
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    SpriteRect textureRect;
    Vector2f textureRectOffset{0, 0};
    uint32_t settingsRaw = 0;
    Vector4f uvTransform{1, 0, 1, 0};
    bool uvRefreshNeeded = true;

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        transfer.Align();
        transfer.Transfer(textureRect, "textureRect");
        transfer.Transfer(textureRectOffset, "textureRectOffset", kSpriteVectorMeta);
        transfer.Transfer(settingsRaw, "settingsRaw");
        transfer.Transfer(uvTransform, "uvTransform", kSpriteVectorMeta);
    }
};

class VertexChannelMap;

// The vertex channels sprites are drawn with: position, colour and uv0 always; the
// normal and the tangent when the pass reads them.
uint32_t GetSpriteChannelMask(const VertexChannelMap& channels);

// A renderer drawing a sprite, linked into the sprite's user list while it holds it:
// told when the sprite goes away (kind 0) or changes (kind 1).
class SpriteUser
{
public:
    virtual void OnUsedObjectGone() = 0;
    virtual void OnUsedObjectChanged() = 0;

protected:
    ~SpriteUser() = default;
};

class Sprite : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 213;

    Sprite(MemoryLabel label, int mode);
    ~Sprite() override;
    DECLARE_OBJECT_SERIALIZE()

    void PostLoad(int mode) override;
    int GetClassID() const override { return kClassID; }

    // Recomputes the vertex UVs from "uvTransform" and the texture's size when marked.
    void RefreshUVs();
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    SpriteRenderData& GetRenderDataForWriting() { return m_RD; }
    AABB GetBounds(float offsetX = 0, float offsetY = 0) const;

    Vector4f GetOuterUV() const;
    Vector4f GetInnerUV() const;
    Vector4f GetPadding() const;
    Vector2f GetMinSize() const;
    // The texture rectangle; false (with the message the script layer raises) when the
    // sprite is tightly packed and has none.
    bool GetTextureRect(Rectf& rect, const char*& error) const;

    const Rectf& GetRect() const { return m_Rect.rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    uint32_t GetExtrude() const { return m_Extrude; }
    Texture2D* GetTexture() const { return m_RD.texture.Get(); }

    void Initialize(const Rectf& rect, const Vector2f& offset, const Vector4f& border, float pixelsToUnits,
                    Texture2D* texture);
    // Set by a renderer whose draw reads the render data; destruction waits for it.
    void SetRenderFence(uint32_t fence);
    bool IsFencePending() const { return m_FencePending; }
    // The renderers using the sprite; the sprite never owns them.
    ObjectUserList<SpriteUser>& GetUsers() { return m_Users; }
    void MarkForUVRefresh() { m_RD.uvRefreshNeeded = true; }

    static void RegisterClass();

private:
    SpriteRect m_Rect;
    Vector2f m_Offset{0, 0};
    Vector4f m_Border{0, 0, 0, 0};
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    uint32_t m_RenderFence = 0;
    bool m_FencePending = false;
    ObjectUserList<SpriteUser> m_Users;
};

template <class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        transfer.Transfer(m_RD.texture, "texture");
    else
    {
        transfer.Transfer(m_Rect, "m_Rect");
        transfer.Transfer(m_Offset, "m_Offset", kSpriteVectorMeta);
        transfer.Transfer(m_Border, "m_Border", kSpriteVectorMeta);
        transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
        transfer.Transfer(m_Extrude, "m_Extrude");
        transfer.Transfer(m_RD, "m_RD");
        transfer.Align();
    }
}

// Marks every live sprite's UVs for refresh (after textures were re-uploaded).
void MarkAllSpritesForUVRefresh();
// The shader property id of "_MainTex", registered at start-up.
int GetSpriteMainTexPropertyID();
// Enters the sprite class's registration; added with the graphics classes.
void RegisterSpriteClasses();
