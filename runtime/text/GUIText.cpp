/*
 * Draws a string through the camera's image and reports the window rectangle it covers. Drawing
 * and measuring both first settle on a font and material, falling back to a default font shared by
 * the process, and then ask the text generator cache for a layout. Render and GetDrawViewMatrix
 * pass through PrepareDraw, which checks everything that ViewMatrix later uses without a check.
 * GetScreenRect repeats the same placement arithmetic for the window instead of the camera, so a
 * change to one formula has to be made in the other as well.
 */
#include "runtime/text/GUIText.h"

#include "runtime/assets/BuiltinResources.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/Mesh.h"
#include "runtime/shaders/Material.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextGeneratorCache.h"
#include "runtime/text/UTF16String.h"

#include <cmath>

namespace
{
// Held as an instance ID and not as a pointer, so a font destroyed in the meantime is simply not
// found and gets looked up again. 0 means nothing is cached.
InstanceID s_DefaultFont = 0;

// Rounds to the nearest whole pixel, halves upwards: 2.5 gives 3 and -2.5 gives -2.
float Snap(float v)
{
    return std::floor(v + 0.5f);
}

// Clamps to 0..1 and rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128, 2 becomes 255 and
// -1 becomes 0.
uint8_t ColorByte(float v)
{
    if (v > 1.0f)
        return 255;
    return static_cast<uint8_t>(std::max(v, 0.0f) * 255.0f + 0.5f);
}

// The default font, loaded until found once; loadedNow tells a fresh load from the
// cached font.
Font* DefaultFont(bool& loadedNow)
{
    loadedNow = false;
    if (s_DefaultFont != 0)
        if (auto* font = dynamic_cast<Font*>(Object::FindByInstanceID(s_DefaultFont)))
            return font;
    auto* font = dynamic_cast<Font*>(GetBuiltinResourceStore().GetResource(Font::kClassID, "Arial.ttf"));
    // A failed lookup stores 0, so the next call searches the store again.
    s_DefaultFont = font ? font->GetInstanceID() : 0;
    loadedNow = font != nullptr;
    return font;
}
} // namespace

void ForgetGUITextDefaultFont()
{
    s_DefaultFont = 0;
}

GUIText::GUIText(MemoryLabel label, int mode) : GUIElement(label, mode) {}

GUIText::~GUIText() = default;

IMPLEMENT_OBJECT_SERIALIZE(GUIText)

void GUIText::RegisterClass()
{
    RegisterClassRecordOf<GUIText>("GUIText", false);
}

// Text, colour, font, material, font size, font style and the rich text flag keep their values
// here.
void GUIText::Reset()
{
    Super::Reset();
    m_Alignment = 0;
    m_Anchor = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelCorrect = true;
    m_PixelOffset = Vector2f(0, 0);
}

void GUIText::SetColor(const ColorRGBAf& color)
{
    m_Color = ColorRGBA32(ColorByte(color.r), ColorByte(color.g), ColorByte(color.b), ColorByte(color.a));
}

void GUIText::SetMaterial(Vanta::Material* material)
{
    m_Material = PPtr<Vanta::Material>(material);
}

Vanta::Material* GUIText::GetMaterial()
{
    Font* font = nullptr;
    Vanta::Material* material = nullptr;
    GetFontAndMaterial(font, material);
    return material;
}

// Font and material are settled separately: an own font without a material takes that font's
// default material first, and the fallback font fills whatever is still null.
bool GUIText::GetFontAndMaterial(Font*& font, Vanta::Material*& material)
{
    font = m_Font;
    material = m_Material;
    if (font && !material)
        material = font->m_DefaultMaterial;
    // A complete pair returns before the default font is touched, so such an element neither loads
    // it nor logs that it is missing.
    if (font && material)
        return true;
    bool loadedNow = false;
    Font* fallback = DefaultFont(loadedNow);
    if (!fallback)
    {
        LogEngineMessage("Couldn't load default font!", 0, "", __LINE__, kLogMessage, this, 0);
        font = nullptr;
        material = nullptr;
        return false;
    }
    Vanta::Material* fallbackMaterial = fallback->m_DefaultMaterial;
    if (!fallbackMaterial && loadedNow)
    {
        // Told once, when the font is loaded; the font stays cached and later calls get
        // it with no material, silently (nothing is drawn without one).
        LogEngineMessage("Couldn't load default font material!", 0, "", __LINE__, kLogMessage, this, 0);
        font = nullptr;
        material = nullptr;
        return false;
    }
    // Only empty slots are filled: an own font stays and may borrow the fallback's material, and
    // an own material may be used with the fallback font.
    if (!font)
        font = fallback;
    if (!material)
        material = fallbackMaterial;
    // The font is set by now, so a false result here can come with a non-null font and a null
    // material.
    return material != nullptr;
}

// The result points at what the cache returned and is never stored in the element. All the layout
// fields are passed on each call, so changing one needs no invalidation here.
CachedTextLayout* GUIText::GetLayout(Font* font)
{
    if (m_Text.empty() || !font)
        return nullptr;
    const UTF16String text(m_Text);
    return &TextGeneratorCache::Get(text, font, m_Anchor, m_Alignment, 0.0f, m_TabSize, m_LineSpacing, m_RichText,
                                    m_PixelCorrect, m_Color, m_FontSize, m_FontStyle);
}

// The distance from the anchor point to the layout's corner, negative x being to the left. For a
// 30 wide text with anchor 8 (lower right) it is x = -30 and y = the text height.
Vector2f GUIText::AnchorOffset(const CachedTextLayout& layout) const
{
    const float w = layout.bounds.width, h = layout.bounds.height;
    return layout.GetTextOffset(Rectf(0, 0, -w, 2.0f * h));
}

bool GUIText::PrepareDraw(Font*& font, Vanta::Material*& material, CachedTextLayout*& layout)
{
    if (!GetGameObjectPtr() || !GetGameObjectPtr()->GetTransformComponent())
        return false;
    if (!GetFontAndMaterial(font, material))
        return false;
    layout = GetLayout(font);
    // A text that lays out no visible character has an empty mesh: nothing to draw.
    const Mesh* mesh = layout ? layout->GetMesh() : nullptr;
    return mesh && mesh->GetVertexCount() > 0 && mesh->GetTotalIndexCount() > 0;
}

// Needs a game object with a transform, which PrepareDraw has checked.
Matrix4x4f GUIText::ViewMatrix(const GUIRect& cameraRect, const CachedTextLayout& layout, const Font& font)
{
    Transform* transform = GetGameObjectPtr()->GetTransformComponent();
    Vector2f offset = AnchorOffset(layout);
    const float width = layout.bounds.width;
    // Alignment moves the drawing by half or all of the width; GetScreenRect leaves this out.
    // Snapping keeps odd widths on whole pixels: 31 * 0.5 = 15.5 becomes 16.
    if (m_Alignment == 1)
        offset.x += m_PixelCorrect ? Snap(width * 0.5f) : width * 0.5f;
    else if (m_Alignment == 2)
        offset.x += width;
    const Vector3f p = transform->GetPosition();
    Matrix4x4f view;
    if (m_PixelCorrect)
    {
        const float x = Snap(cameraRect.width * p.x + m_PixelOffset.x);
        const float y = Snap(cameraRect.height * p.y + m_PixelOffset.y);
        view.SetTranslate(Vector3f(x, y, 0));
        view.Scale(Vector3f(1, -1, 1));
        // Applied inside the flipped axes, so -offset.y moves the text by +offset.y on screen, as
        // in GetScreenRect.
        view.Translate(Vector3f(offset.x, -offset.y, 0));
    }
    else
    {
        const Vector3f s = transform->GetLossyScale();
        const float sx = s.x * font.m_PixelScale * 0.05f;
        // The negative factor does the y flip here, which is why the offset is subtracted in the
        // translation below.
        const float sy = s.y * font.m_PixelScale * -0.05f;
        view.SetTranslate(Vector3f(p.x + offset.x * sx, p.y - offset.y * sy, 0));
        view.Scale(Vector3f(sx, sy, 1));
    }
    return view;
}

bool GUIText::GetDrawViewMatrix(const GUIRect& cameraRect, Matrix4x4f& view)
{
    Font* font = nullptr;
    Vanta::Material* material = nullptr;
    CachedTextLayout* layout = nullptr;
    if (!PrepareDraw(font, material, layout))
        return false;
    view = ViewMatrix(cameraRect, *layout, *font);
    return true;
}

void GUIText::Render(const GUIRect& cameraRect)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    Font* font = nullptr;
    Vanta::Material* material = nullptr;
    CachedTextLayout* layout = nullptr;
    if (!device || !PrepareDraw(font, material, layout))
        return;
    DeviceMatrixScope scope(*device);
    if (m_PixelCorrect)
        LoadPixelMatrix(Rectf(0, 0, cameraRect.width, cameraRect.height), *device, true);
    else
    {
        Matrix4x4f projection;
        // Scaled text is placed in normalised units, so the projection spans 0..1 on both axes
        // whatever the camera's size.
        projection.SetOrtho(0, 1, 0, 1, -1, 100);
        device->SetProjectionMatrix(projection.GetPtr());
    }
    const Matrix4x4f view = ViewMatrix(cameraRect, *layout, *font);
    device->SetViewMatrix(view.GetPtr());
    const int passes = material->GetPassCount();
    // A pass for which SetPass returns null is skipped, and the remaining ones still draw.
    for (int pass = 0; pass < passes; ++pass)
        if (const VertexChannelMap* channels = material->SetPass(pass, 0))
            layout->Draw(*channels);
}

// The camera rectangle is ignored: the result is in pixels of the window. Empty text returns
// before the font lookup, so it cannot trigger the default font messages.
GUIRect GUIText::GetScreenRect(const GUIRect&)
{
    Transform* transform = GetGameObjectPtr() ? GetGameObjectPtr()->GetTransformComponent() : nullptr;
    Font* font = nullptr;
    Vanta::Material* material = nullptr;
    if (!transform || m_Text.empty() || !GetFontAndMaterial(font, material))
        return GUIRect{};
    CachedTextLayout* layout = GetLayout(font);
    if (!layout)
        return GUIRect{};
    const Rectf window = GetCameraRegistryPtr() ? GetCameraRegistry().GetWindowRect() : Rectf(0, 0, 0, 0);
    const float Ww = window.width, Wh = window.height;
    const Vector2f offset = AnchorOffset(*layout);
    const float Wt = layout->bounds.width, Ht = layout->bounds.height;
    const Vector3f p = transform->GetPosition();
    GUIRect rect;
    if (m_PixelCorrect)
    {
        const float x = Snap(Ww * p.x + m_PixelOffset.x);
        const float y = Snap(Wh * p.y + m_PixelOffset.y);
        // The text hangs down from y, hence the negative height. With y = 480 and a height of 10
        // this is (480, -10), which the step at the end turns into y = 470 and height 10.
        rect = GUIRect{x + offset.x, y + offset.y, Wt, -Ht};
    }
    else
    {
        const Vector3f s = transform->GetLossyScale();
        const float sx = s.x * font->m_PixelScale * 0.05f;
        const float sy = s.y * font->m_PixelScale * -0.05f;
        rect = GUIRect{(p.x + offset.x * sx) * Ww, (p.y - offset.y * sy) * Wh, Wt * sx * Ww, Ht * sy * Wh};
    }
    if (rect.height < 0)
    {
        rect.y += rect.height;
        rect.height = -rect.height;
    }
    return rect;
}
