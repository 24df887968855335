/*
 * Derives a sprite's bounds, padding, nine-slice UVs and vertex UVs from its stored rectangles and
 * its texture's size. Loading ends in PostLoad, which runs RefreshUVs; after that the vertices
 * change only when the refresh mark is set and RefreshUVs is called again.
 * MarkAllSpritesForUVRefresh does the marking alone. A draw that reads the render data leaves a
 * fence through SetRenderFence, and the destructor waits on it before it tells the users that the
 * sprite is gone.
 */
#include "runtime/gfx/sprites/Sprite.h"

#include "runtime/core/files/InitCleanup.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/objects/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
FastPropertyName s_MainTex;

// The texture's size for UVs: its data size, or its device size when the device pads a
// non-power-of-two 2D texture it cannot use as it is.
void UVTextureSize(const Texture2D& texture, float& width, float& height)
{
    int w = texture.GetDataWidth(), h = texture.GetDataHeight();
    // A power of two shares no bit with the number below it: 256 & 255 is 0, while 100 & 99 is 96.
    // Both sides have to pass.
    const bool pot = (w & (w - 1)) == 0 && (h & (h - 1)) == 0;
    if (texture.GetDimension() == 2 && !pot && !texture.IsNonPowerOfTwoUsable())
    {
        w = texture.GetGLWidth();
        h = texture.GetGLHeight();
    }
    width = static_cast<float>(w);
    height = static_cast<float>(h);
}

// At start-up the sprite module keeps the id of its texture property.
void StartSpriteModule()
{
    s_MainTex.SetFromName("_MainTex");
}
// The variable exists for its initializer, which registers StartSpriteModule during static
// initialisation.
[[maybe_unused]] void* s_SpriteModuleStart = RegisterInitCleanupPair(&s_SpriteModuleStart, &StartSpriteModule, nullptr, 0);
} // namespace

constexpr uint32_t kBaseSpriteChannels =
    1u << kShaderChannelVertex | 1u << kShaderChannelColor | 1u << kShaderChannelTexCoord0;

// Position, colour and uv0 always; the normal and the tangent when the pass reads them.
// The vertex writer puts a tangent only after a normal, so a tangent without a normal
// is left out (the chunk's stride must match what is written).
uint32_t GetSpriteChannelMask(const VertexChannelMap& channels)
{
    const uint32_t source = channels.GetSourceMask();
    uint32_t mask = kBaseSpriteChannels;
    if (source & (1u << kShaderChannelNormal))
    {
        mask |= 1u << kShaderChannelNormal;
        mask |= source & (1u << kShaderChannelTangent);
    }
    return mask;
}

Sprite::Sprite(MemoryLabel label, int mode) : NamedObject(label, mode)
{
}

Sprite::~Sprite()
{
    // The members are freed after this body, so the wait keeps the vertices and indices alive
    // until the draw has read them. Without a current device there is nothing to wait on.
    if (m_FencePending)
    {
        if (GfxDevice* device = CurrentGfxDevicePtr())
            device->WaitOnCPUFence(m_RenderFence);
        m_FencePending = false;
    }
    // Users are told while the sprite's members still exist, because the list is itself one of
    // them.
    m_Users.NotifyAll(0);
}

void Sprite::SetRenderFence(uint32_t fence)
{
    // Only the latest fence is kept, so a second call replaces the one the destructor waits on.
    m_RenderFence = fence;
    m_FencePending = true;
}

// The mesh, the texture rectangle and the settings bits are not touched here; they are reached
// through GetRenderDataForWriting.
void Sprite::Initialize(const Rectf& rect, const Vector2f& offset, const Vector4f& border, float pixelsToUnits,
                        Texture2D* texture)
{
    m_Rect.rect = rect;
    m_Offset = offset;
    m_Border = border;
    m_PixelsToUnits = pixelsToUnits;
    m_RD.texture = texture;
}

void Sprite::PostLoad(int)
{
    RefreshUVs();
}

void Sprite::RefreshUVs()
{
    if (!m_RD.uvRefreshNeeded)
        return;
    if ((m_RD.settingsRaw & SpriteRenderData::kUVsFromTransform) == 0)
    {
        m_RD.uvRefreshNeeded = false;
        return;
    }
    // Without a texture the mark stays set, so a later call tries again once the texture resolves.
    Texture2D* texture = m_RD.texture.Get();
    if (!texture)
        return;
    float width, height;
    UVTextureSize(*texture, width, height);
    // The transform is (scale x, offset x, scale y, offset y) into texture pixels. With scale 100,
    // offset 32 and a 128 pixel wide texture, a vertex at x 0.32 lands on pixel 64, which is u
    // 0.5. Positions are the only input, so repeated refreshes do not accumulate.
    const Vector4f& t = m_RD.uvTransform;
    for (SpriteVertex& vertex : m_RD.vertices)
    {
        vertex.uv.x = (t.x * vertex.pos.x + t.y) / width;
        vertex.uv.y = (t.z * vertex.pos.y + t.w) / height;
    }
    m_RD.uvRefreshNeeded = false;
}

// The box is centred on the argument offset minus the pivot offset, all in world units. A width of
// 200 at 100 pixels per unit with m_Offset.x 50 spans x from -1.5 to 0.5. The fixed z range gives
// the flat sprite some thickness.
AABB Sprite::GetBounds(float offsetX, float offsetY) const
{
    const float ppu = m_PixelsToUnits;
    const float w = m_Rect.rect.width, h = m_Rect.rect.height;
    const float xs[2] = {offsetX - (w / ppu) / 2 - m_Offset.x / ppu, offsetX + (w / ppu) / 2 - m_Offset.x / ppu};
    const float ys[2] = {offsetY - (h / ppu) / 2 - m_Offset.y / ppu, offsetY + (h / ppu) / 2 - m_Offset.y / ppu};
    const float zs[2] = {-0.1f, 0.1f};
    constexpr float inf = std::numeric_limits<float>::infinity();
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    for (float x : xs)
        for (float y : ys)
            for (float z : zs)
            {
                lo = Vector3f(std::min(lo.x, x), std::min(lo.y, y), std::min(lo.z, z));
                hi = Vector3f(std::max(hi.x, x), std::max(hi.y, y), std::max(hi.z, z));
            }
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

// Left, bottom, right and top pixels between the full rectangle and the texture rectangle. For a
// width of 64, an offset of 4 and a texture rectangle 50 wide, the right padding is 10.
Vector4f Sprite::GetPadding() const
{
    const Rectf& tr = m_RD.textureRect.rect;
    return Vector4f(m_RD.textureRectOffset.x, m_RD.textureRectOffset.y,
                    m_Rect.rect.width - (m_RD.textureRectOffset.x + tr.width),
                    m_Rect.rect.height - (m_RD.textureRectOffset.y + tr.height));
}

Vector4f Sprite::GetOuterUV() const
{
    Texture2D* texture = m_RD.texture.Get();
    if (!texture)
        return Vector4f(0, 0, 1, 1);
    const float W = static_cast<float>(texture->GetGLWidth()), H = static_cast<float>(texture->GetGLHeight());
    const Rectf& tr = m_RD.textureRect.rect;
    return Vector4f(tr.x / W, tr.y / H, (tr.x + tr.width) / W, (tr.y + tr.height) / H);
}

// Borders are measured from the full rectangle, but the texture rectangle already starts inside it
// by the padding, so the padding is taken off first: border 10 with padding 4 puts the inner edge
// 6 pixels into the texture rectangle.
Vector4f Sprite::GetInnerUV() const
{
    Texture2D* texture = m_RD.texture.Get();
    if (!texture)
        return Vector4f(0, 0, 1, 1);
    const float W = static_cast<float>(texture->GetGLWidth()), H = static_cast<float>(texture->GetGLHeight());
    const Rectf& tr = m_RD.textureRect.rect;
    const Vector4f p = GetPadding();
    return Vector4f((tr.x + m_Border.x - p.x) / W, (tr.y + m_Border.y - p.y) / H,
                    (tr.x + tr.width - m_Border.z + p.z) / W, (tr.y + tr.height - m_Border.w + p.w) / H);
}

Vector2f Sprite::GetMinSize() const
{
    return Vector2f(m_Border.x + m_Border.z, m_Border.y + m_Border.w);
}

bool Sprite::GetTextureRect(Rectf& rect, const char*& error) const
{
    // Settings 1 (packed, not rectangular) fail, while 0 and 3 pass. On failure `rect` is left as
    // it was, and on success `error` is.
    const uint32_t bits = m_RD.settingsRaw;
    if ((bits & SpriteRenderData::kPacked) && !(bits & SpriteRenderData::kRectanglePacking))
    {
        error = "Sprite is not rectangle-packed. TextureRect is invalid.";
        return false;
    }
    rect = m_RD.textureRect.rect;
    return true;
}

IMPLEMENT_OBJECT_SERIALIZE(Sprite)

void Sprite::RegisterClass()
{
    EnsureClassRegistered(Super::kClassID);
    RegisterClassRecordOf<Sprite>("Sprite", false);
}

void MarkAllSpritesForUVRefresh()
{
    std::vector<Object*> sprites;
    Object::FindObjectsOfClass(Sprite::kClassID, &sprites, 0);
    for (Object* object : sprites)
        if (Sprite* sprite = dynamic_cast<Sprite*>(object))
            sprite->MarkForUVRefresh();
}

int GetSpriteMainTexPropertyID()
{
    return s_MainTex.index;
}

void RegisterSpriteClasses()
{
    RegisterClassCallbacks(Sprite::kClassID, &Sprite::RegisterClass, nullptr, nullptr, nullptr);
}
