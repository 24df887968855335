/*
 * Draws textures into screen rectangles, either at once through the DrawGUITexture overloads or as
 * a component through GUITexture::Render. Both paths round the edges to whole pixels, write a quad
 * or a 4 x 4 grid into the device's dynamic vertex buffer, release the chunk, then set the texture
 * and its scale on a material and draw it pass by pass. The shared material and the property name
 * are file-level state: InitClass has to set the name before anything draws, and CleanupClass
 * destroys the material. A component keeps its scale together with the texture size and quality
 * shift it came from, and Render recomputes it when one of these has changed.
 */
#include "runtime/render/GUITexture.h"

#include "runtime/assets/BuiltinResources.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDeviceTypes.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/gfx/vbo/DynamicVBO.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/Shader.h"

#include <cmath>
#include <cstring>

namespace
{
// One material serves every element and each immediate draw without a material of its own, so
// nothing set on it lasts beyond the next draw.
PPtr<Vanta::Material> s_Material;
FastPropertyName s_MainTex;

struct GUIVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
// Vertices are written straight into the mapped chunk, so the struct must stay free of padding: 12
// bytes of position, 4 of colour and 8 of texture coordinates.
static_assert(sizeof(GUIVertex) == 24);
constexpr uint32_t kGUIChannelMask = 13;

constexpr uint16_t kQuadIndices[6] = {0, 2, 1, 1, 2, 3};
// Indices of the 3 x 3 cells of a 4 x 4 vertex grid, two triangles a cell: 9 * 6 = 54, built at
// compile time.
struct GridIndices
{
    uint16_t values[54];
    constexpr GridIndices() : values()
    {
        int n = 0;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                // The cell's first corner; the next row is 4 vertices on. Row 2, column 2 gives a
                // = 10 and the triangles 10, 14, 11 and 11, 14, 15, the same winding as
                // kQuadIndices.
                const uint16_t a = static_cast<uint16_t>(4 * row + column);
                const uint16_t cell[6] = {a, uint16_t(a + 4), uint16_t(a + 1), uint16_t(a + 1), uint16_t(a + 4),
                                          uint16_t(a + 5)};
                for (uint16_t index : cell)
                    values[n++] = index;
            }
    }
};
constexpr GridIndices kGridIndices;

// floor(v + 0.5); NaN and huge values stay inside the int range.
float RoundEdge(float v)
{
    return static_cast<float>(PixelFromFloat(std::floor(v + 0.5f)));
}

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, 2 gives 255 and -1
// gives 0.
uint8_t ColorByte(float v)
{
    if (v > 1.0f)
        return 255;
    return static_cast<uint8_t>(std::max(v, 0.0f) * 255.0f + 0.5f);
}

bool IsPowerOfTwoOrZero(int v)
{
    // The sign is tested first, so v - 1 cannot overflow. 64 & 63 is 0 and passes, 100 & 99 is 96
    // and fails, and 0 passes as well, which a size not yet cached relies on.
    return v >= 0 && (v & (v - 1)) == 0;
}

int QualityShiftFor(const Texture& texture)
{
    // The quality level drops top mip levels, so a texture without mipmaps keeps its full size and
    // a shift of 0.
    return texture.HasMipMap() ? GetTextureQualityLevel() : 0;
}

// Writes a 4 x 4 grid, rows and columns given with their texture coordinates.
void WriteGrid(GUIVertex* out, const float xs[4], const float us[4], const float ys[4], const float vs[4],
               ColorRGBA32 color)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out[4 * row + column] = GUIVertex{Vector3f(xs[column], ys[row], 0), color, us[column], vs[row]};
}

// Points the material's "_MainTex" at the texture with the scale and no offset.
void ApplyGUITextureToSheet(Vanta::Material& material, Texture* texture, const Vector2f& scale)
{
    // Runs before every draw, because the material may still hold the texture and scale of
    // whatever was drawn last. A material passed in by a caller is changed in the same way.
    if (!material.GetPropertiesIfBuilt())
        material.BuildPropertySheet();
    material.NotifyPropertiesChanged();
    material.SetTexture(s_MainTex, texture);
    material.SetTextureScale(s_MainTex, scale);
    material.SetTextureOffset(s_MainTex, Vector2f(0, 0));
}

// Draws the committed chunk once per pass of the material.
void DrawChunkWithPasses(Vanta::Material& material, DynamicVBO& vbo)
{
    const int passes = material.GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
        if (const VertexChannelMap* channels = material.SetPass(pass, 0))
            vbo.DrawChunk(*channels);
}
} // namespace

Vanta::Material* GetGUITextureMaterial()
{
    if (Vanta::Material* material = s_Material)
        return material;
    auto* shader =
        dynamic_cast<Shader*>(GetBuiltinResourceStore().GetResource(Shader::kClassID, "Internal-GUITexture.shader"));
    // Nothing is stored on failure, so a later call looks for the shader again.
    if (!shader || !shader->IsSupported())
        return nullptr;
    Vanta::Material* material = Vanta::Material::CreateWithShader(shader, 13);
    s_Material = PPtr<Vanta::Material>(material);
    return material;
}

void ForgetGUITextureMaterial()
{
    if (Vanta::Material* material = s_Material)
        DestroyObjectNow(material);
    // Cleared after the destroy, so that the next GetGUITextureMaterial call builds a new
    // material.
    s_Material = PPtr<Vanta::Material>();
}

Vector2f GUITextureScale(const Texture& texture, int cachedWidth, int cachedHeight, int qualityShift)
{
    // Keeps the shifts below within the width of an int.
    const int q = std::min(std::max(qualityShift, 0), 30);
    const int glWidth = texture.GetGLWidth() >> q, glHeight = texture.GetGLHeight() >> q;
    // An image of 100 x 60 in a 128 x 64 device texture gives 0.78125 x 0.9375. Both sizes are
    // shifted before dividing, so the scale follows the truncated mip size: with q = 3 the width
    // gives 12 / 16 = 0.75. A device size shifted down to 0 counts as a scale of 1 instead of
    // dividing by zero.
    float sx = glWidth < 1 ? 1.0f : static_cast<float>(cachedWidth >> q) / static_cast<float>(glWidth);
    float sy = glHeight < 1 ? 1.0f : static_cast<float>(cachedHeight >> q) / static_cast<float>(glHeight);
    return Vector2f(sx * texture.GetUVScaleX(), sy * texture.GetUVScaleY());
}

namespace
{
// Whether the texture is drawn at its own size (no padding to allow for).
bool UsesWholeTexture(const Texture& texture, int width, int height)
{
    // One condition is enough. A cached size of 0 x 0 passes too, which is why a freshly loaded
    // element starts with a scale of 1.
    return texture.GetDimension() != kTexDim2D || (IsPowerOfTwoOrZero(width) && IsPowerOfTwoOrZero(height)) ||
           texture.IsNonPowerOfTwoUsable() || texture.GetUsageMode() == 6;
}
} // namespace

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Vanta::Material* material)
{
    Vanta::Material* shared = GetGUITextureMaterial();
    if (!texture)
    {
        LogEngineMessage("DrawGUITexture: texture is null", 0, "", __LINE__, kLogError, nullptr, 0);
        return;
    }
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return;
    // Each edge is rounded by itself, not the width, so rectangles that share an edge meet without
    // a gap or overlap. With x = 10.5 and width 20 the edges are 11 and 31.
    const float x0 = RoundEdge(screenRect.x), x1 = RoundEdge(screenRect.x + screenRect.width);
    const float y0 = RoundEdge(screenRect.y), y1 = RoundEdge(screenRect.y + screenRect.height);
    const float uL = sourceRect.x, vB = sourceRect.y;
    const float uR = uL + sourceRect.width, vT = vB + sourceRect.height;
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // A single nonzero border is enough to select the grid.
    const bool plain = leftBorder == 0 && rightBorder == 0 && topBorder == 0 && bottomBorder == 0;
    if (plain)
    {
        if (!vbo.GetChunk(kGUIChannelMask, 4, 6, kDynamicTriangles, &vertices, &indices))
            return;
        auto* v = static_cast<GUIVertex*>(vertices);
        // y grows downwards here, so y1 is the bottom edge on screen and takes the bottom texture
        // coordinate vB.
        v[0] = GUIVertex{Vector3f(x0, y1, 0), color, uL, vB};
        v[1] = GUIVertex{Vector3f(x1, y1, 0), color, uR, vB};
        v[2] = GUIVertex{Vector3f(x0, y0, 0), color, uL, vT};
        v[3] = GUIVertex{Vector3f(x1, y0, 0), color, uR, vT};
        std::memcpy(indices, kQuadIndices, sizeof(kQuadIndices));
        // The chunk is released with its final counts before DrawChunkWithPasses uses it.
        vbo.ReleaseChunk(4, 6);
    }
    else
    {
        if (!vbo.GetChunk(kGUIChannelMask, 16, 54, kDynamicTriangles, &vertices, &indices))
            return;
        const float tw = static_cast<float>(texture->GetDataWidth());
        const float th = static_cast<float>(texture->GetDataHeight());
        const float L = static_cast<float>(leftBorder), R = static_cast<float>(rightBorder);
        const float T = static_cast<float>(topBorder), B = static_cast<float>(bottomBorder);
        // Borders are not clamped: two borders of 8 on a width of 10 give the columns 0, 8, 2, 10,
        // which cross.
        const float xs[4] = {x0, x0 + L, x1 - R, x1};
        // A border of L screen pixels shows L texels, so it is never stretched: 4 pixels of a 32
        // wide texture span 0.125. The divisor is the size of the whole texture even when the
        // source rectangle covers only a part of it.
        const float us[4] = {uL, uL + L / tw, uR - R / tw, uR};
        const float ys[4] = {y1, y1 - B, y0 + T, y0};
        const float vs[4] = {vB, vB + B / th, vT - T / th, vT};
        WriteGrid(static_cast<GUIVertex*>(vertices), xs, us, ys, vs, color);
        std::memcpy(indices, kGridIndices.values, sizeof(kGridIndices.values));
        vbo.ReleaseChunk(16, 54);
    }
    Vanta::Material* drawWith = material ? material : shared;
    if (!drawWith)
        return;
    // Worked out anew on every call, since an immediate draw has no element to cache it in.
    const Vector2f scale =
        UsesWholeTexture(*texture, texture->GetDataWidth(), texture->GetDataHeight())
            ? Vector2f(texture->GetUVScaleX(), texture->GetUVScaleY())
            : GUITextureScale(*texture, texture->GetDataWidth(), texture->GetDataHeight(), QualityShiftFor(*texture));
    ApplyGUITextureToSheet(*drawWith, texture, scale);
    DrawChunkWithPasses(*drawWith, vbo);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Vanta::Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), leftBorder, rightBorder, topBorder, bottomBorder, color,
                   material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Vanta::Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, color, material);
}

// ---------------------------------------------------------------------------
// GUITexture

GUITexture::GUITexture(MemoryLabel label, int mode) : GUIElement(label, mode)
{
    m_CachedQualityShift = GetTextureQualityLevel();
}

GUITexture::~GUITexture() = default;

IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

void GUITexture::RegisterClass()
{
    RegisterClassRecordOf<GUITexture>("GUITexture", false);
}

void GUITexture::InitClass()
{
    // ApplyGUITextureToSheet addresses the material through this name, so it has to be set before
    // the first draw.
    s_MainTex.SetFromName("_MainTex");
}

void GUITexture::CleanupClass()
{
    ForgetGUITextureMaterial();
}

void GUITexture::Reset()
{
    Super::Reset();
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
    // The shader doubles the vertex colour, so half grey shows the texture practically unchanged.
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_PixelInset = Rectf(0, 0, 0, 0);
}

void GUITexture::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // The cached size is not part of the stored form. A new object therefore gets the scale 1
    // here, and Render corrects it once it sees the real size.
    RefreshMaterialSheet();
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture;
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = PPtr<Texture>(texture);
    if (texture)
    {
        // The size and shift are cached before the refresh, which computes the scale from them.
        // With a null texture the old size stays, and Render returns before using it.
        m_CachedWidth = texture->GetDataWidth();
        m_CachedHeight = texture->GetDataHeight();
        m_CachedQualityShift = QualityShiftFor(*texture);
    }
    else
        m_CachedQualityShift = GetTextureQualityLevel();
    RefreshMaterialSheet();
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    RefreshMaterialSheet();
}

// Makes sure the shared material exists and recomputes this element's scale from the cached size.
// Without a texture the previous scale and m_HasSheet stay as they were.
void GUITexture::RefreshMaterialSheet()
{
    GetGUITextureMaterial();
    Texture* texture = m_Texture;
    if (!texture)
        return;
    m_HasSheet = true;
    if (UsesWholeTexture(*texture, m_CachedWidth, m_CachedHeight))
        m_SheetScale = Vector2f(1, 1);
    else
        m_SheetScale = GUITextureScale(*texture, m_CachedWidth, m_CachedHeight, QualityShiftFor(*texture));
}

GUIRect GUITexture::GetScreenRect(const GUIRect& cameraRect)
{
    Transform* transform = GetGameObjectPtr() ? GetGameObjectPtr()->GetTransformComponent() : nullptr;
    if (!transform)
        return GUIRect{};
    const Vector3f p = transform->GetPosition();
    const Vector3f s = transform->GetLossyScale();
    const float W = cameraRect.width, H = cameraRect.height;
    // Position and scale are fractions of the camera rectangle, and the inset adds pixels. With W
    // = 640, p.x = 0.5, s.x = 0 and an inset of x = -32, width = 64, left is 288 and right is 352.
    // The origin of cameraRect does not enter.
    const float left = W * (p.x - s.x * 0.5f) + m_PixelInset.x;
    const float right = W * (p.x + s.x * 0.5f) + m_PixelInset.x + m_PixelInset.width;
    const float bottom = H * (p.y - s.y * 0.5f) + m_PixelInset.y;
    const float top = H * (p.y + s.y * 0.5f) + m_PixelInset.y + m_PixelInset.height;
    return GUIRect{left, bottom, right - left, top - bottom};
}

void GUITexture::Render(const GUIRect& cameraRect)
{
    Texture* texture = m_Texture;
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!texture || !device)
        return;
    const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
    const int shift = QualityShiftFor(*texture);
    // Catches a texture whose size or quality shift changed since the scale was computed, and the
    // first draw after loading.
    if (!m_HasSheet || width != m_CachedWidth || height != m_CachedHeight || shift != m_CachedQualityShift)
    {
        m_CachedWidth = width;
        m_CachedHeight = height;
        m_CachedQualityShift = shift;
        RefreshMaterialSheet();
    }
    DeviceMatrixScope scope(*device);
    // Pixel coordinates start at 0, 0 here, matching GetScreenRect, which leaves out the camera
    // rectangle's origin.
    LoadPixelMatrix(Rectf(0, 0, cameraRect.width, cameraRect.height), *device, true);
    const GUIRect rect = GetScreenRect(cameraRect);
    const float x0 = RoundEdge(rect.x), x1 = RoundEdge(rect.x + rect.width);
    const float y0 = RoundEdge(rect.y), y1 = RoundEdge(rect.y + rect.height);
    const ColorRGBA32 color(ColorByte(m_Color.r), ColorByte(m_Color.g), ColorByte(m_Color.b), ColorByte(m_Color.a));
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // The grid is used even with no borders; the outer cells then have no area and the middle cell
    // covers the whole rectangle.
    if (!vbo.GetChunk(kGUIChannelMask, 16, 54, kDynamicTriangles, &vertices, &indices))
        return;
    const float tw = static_cast<float>(width), th = static_cast<float>(height);
    const float L = static_cast<float>(m_LeftBorder), R = static_cast<float>(m_RightBorder);
    const float T = static_cast<float>(m_TopBorder), B = static_cast<float>(m_BottomBorder);
    const float xs[4] = {x0, x0 + L, x1 - R, x1};
    const float us[4] = {0, L / tw, 1 - R / tw, 1};
    // y grows upwards here, so the rows run from y0 with the bottom border first, unlike in
    // DrawGUITexture. Row 0 is the bottom edge in both.
    const float ys[4] = {y0, y0 + B, y1 - T, y1};
    const float vs[4] = {0, B / th, 1 - T / th, 1};
    WriteGrid(static_cast<GUIVertex*>(vertices), xs, us, ys, vs, color);
    std::memcpy(indices, kGridIndices.values, sizeof(kGridIndices.values));
    vbo.ReleaseChunk(16, 54);
    Vanta::Material* material = s_Material;
    if (!material)
        return;
    // Applied only now because other elements draw with the same material and would replace these
    // values.
    ApplyGUITextureToSheet(*material, texture, m_SheetScale);
    DrawChunkWithPasses(*material, vbo);
}
