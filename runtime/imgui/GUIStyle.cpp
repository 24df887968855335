/*
 * Draws and measures GUI elements from a style and runs the label, button and toggle controls with
 * it. A control takes the event type as its id sees it, updates the hot control and the event, and
 * at Repaint hands over to the style, which works out hover, active and focus, rounds the
 * rectangle, picks a look and draws background, then content. Text layouts come from a shared
 * cache for drawing and measuring alike. Fonts, materials and the skin are held by instance id and
 * looked up at each use. The clip matrix is shared by the draws, so content that narrows it puts
 * it back.
 */
#include "runtime/imgui/GUIStyle.h"

#include "runtime/assets/BuiltinResources.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/imgui/GUIClip.h"
#include "runtime/imgui/GUIState.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/GUITexture.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/Shader.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextGeneratorCache.h"

#include <algorithm>
#include <cmath>

namespace
{
// The same hint serves all buttons, so inside an id list they are told apart only by the order in
// which they ask.
constexpr int kButtonHint = 2001146706;
constexpr int kSpace = 32;

// Ids instead of pointers: when an object has been destroyed its id finds nothing, and the caller
// loads or makes it again. Zero means that nothing is held.
InstanceID s_DefaultFont = 0;
InstanceID s_BuiltinFont = 0;
InstanceID s_DefaultSkin = 0;
InstanceID s_BackgroundMaterial = 0;
InstanceID s_TextMaterial = 0;

// The live object of the id when it is of the class (or derives from it). References
// come from stored skins, so the class is checked before the object is used as one.
Object* FindOfClass(InstanceID id, int classID)
{
    Object* object = ResolveObjectPPtr(id);
    if (!object || !Object::IsDerivedFrom(object->GetClassID(), classID))
        return nullptr;
    return object;
}

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3. Moving an element by whole pixels therefore does not change how its edges round.
float Snap(float v)
{
    return std::floor(v + 0.5f);
}

ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

uint8_t ToByte(float v)
{
    // Written as a negated test so that NaN also ends up as 0; converting NaN to an integer is
    // undefined. In between, 0.5 gives 127.5 + 0.5, which is 128.
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    return static_cast<uint8_t>(std::floor(v * 255.0f + 0.5f));
}

ColorRGBA32 ToColor32(const ColorRGBAf& c)
{
    return ColorRGBA32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
}

bool Inside(const Rectf& r, float x, float y)
{
    // The right and bottom edges are outside: with x 0 and width 10, 0 is in and 10 is not. Two
    // rectangles that share an edge never both hold the mouse.
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

bool MouseInside(const IMGUIState& state, const Rectf& r)
{
    // The state must have a current event; there is no check for null here.
    const InputEvent& event = *state.currentEvent;
    return Inside(r, event.mousePositionX, event.mousePositionY);
}

bool IsFinite(const Rectf& r)
{
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// The rectangle shrunk by the padding, with edges taken as the drawing takes them.
Rectf Shrink(const Rectf& r, const RectOffset& padding)
{
    // The size is not held at zero: a width of 10 with 8 of padding on each side gives -6. Code
    // that divides up the inner space has to cope with negative room.
    const float left = r.x + padding.m_Left;
    const float top = r.y + padding.m_Top;
    return Rectf(left, top, (r.x + r.width - padding.m_Right) - left, (r.y + r.height - padding.m_Bottom) - top);
}

// Returns the material held under the id, or makes one from the built-in shader and stores its id
// through the reference. On failure it returns null and leaves the id at 0, so the next call tries
// again.
Vanta::Material* StyleMaterial(InstanceID& held, const char* shaderName)
{
    if (Object* existing = FindOfClass(held, Vanta::Material::kClassID))
        return static_cast<Vanta::Material*>(existing);
    held = 0;
    Object* object = GetBuiltinResourceStore().GetResource(Shader::kClassID, shaderName);
    if (!object || !Object::IsDerivedFrom(object->GetClassID(), Shader::kClassID))
        return nullptr;
    Vanta::Material* material = Vanta::Material::CreateWithShader(static_cast<Shader*>(object), kHideAndDontSave);
    if (!material)
        return nullptr;
    held = material->GetInstanceID();
    GetGUIClipTexture();
    return material;
}

// Scales an image to fit (never up) as the content layout does.
float FitScale(float scale)
{
    // An image of 100 in a space of 50 gets 0.5, and in a space of 200 it stays at 1. Negative
    // room, left when the text takes more than there is, gives 0 and not a mirrored image.
    return std::min(std::max(scale, 0.0f), 1.0f);
}
} // namespace

Texture2D* GUIStyleState::GetBackground() const
{
    // Null when nothing is set, the texture is gone or the id belongs to another class.
    // GetStateForDrawing passes over hover, active and focused looks without a background.
    return static_cast<Texture2D*>(FindOfClass(m_Background.instanceID, Texture2D::kClassID));
}

Texture* GUIContent::GetImage() const
{
    return static_cast<Texture*>(FindOfClass(m_Image, Texture::kClassID));
}

GUIStyleState* GUIStyle::GetStyleState(int index)
{
    // The order is what callers index by: 0 to 3 are the plain looks and 4 to 7 the On looks in
    // the same order, so adding 4 goes from one to the other. The pointers lead into this style.
    GUIStyleState* states[8] = {&m_Normal, &m_Hover, &m_Active, &m_Focused,
                                &m_OnNormal, &m_OnHover, &m_OnActive, &m_OnFocused};
    return index >= 0 && index < 8 ? states[index] : nullptr;
}

RectOffset* GUIStyle::GetRectOffset(int index)
{
    // The index order is border, margin, padding, overflow; an index outside 0 to 3 gives null.
    RectOffset* offsets[4] = {&m_Border, &m_Margin, &m_Padding, &m_Overflow};
    return index >= 0 && index < 4 ? offsets[index] : nullptr;
}

// ---------------------------------------------------------------------------
// Content layout

GUIContentRects CalcContentRects(const Rectf& inner, float imgW, float imgH, float textW, float textH,
                                 int imagePosition, int alignment, const Vector2f& contentOffset)
{
    // The two rectangles are filled in only for parts that are shown. DrawContent takes a width of
    // 0 to mean that there is nothing to draw.
    GUIContentRects out;
    // An image without a size skips the scaling, which would divide by zero.
    if (imgW > 0.0f && imgH > 0.0f)
    {
        float s = 1.0f;
        switch (imagePosition)
        {
        case kImageLeft:
            // The text gets its width first and the image what is left. With an inner 100 by 20,
            // text 60 wide and an image of 80 by 40, the scale is the smaller of 40/80 and 20/40,
            // so the image becomes 40 by 20.
            s = FitScale(std::min((inner.width - textW) / imgW, inner.height / imgH));
            break;
        case kImageAbove:
            s = FitScale(std::min(inner.width / imgW, (inner.height - textH) / imgH));
            break;
        case kImageOnly:
            // Limited only from above. Negative room gives a negative size here, and the test for
            // a width above 0 further down then leaves the image out.
            s = std::min(std::min(inner.width / imgW, inner.height / imgH), 1.0f);
            break;
        default:
            break;
        }
        if (imagePosition == kImageLeft || imagePosition == kImageAbove || imagePosition == kImageOnly)
        {
            imgW = Snap(imgW * s);
            imgH = Snap(imgH * s);
        }
    }
    float contentW = 0.0f, contentH = 0.0f;
    switch (imagePosition)
    {
    case kImageLeft:
        contentW = textW + imgW;
        contentH = std::max(imgH, textH);
        break;
    case kImageAbove:
        contentW = std::max(imgW, textW);
        contentH = imgH + textH;
        break;
    case kImageOnly:
        contentW = imgW;
        contentH = imgH;
        break;
    case kTextOnly:
        contentW = textW;
        contentH = textH;
        break;
    default:
        break;
    }
    out.contentWidth = contentW;
    out.contentHeight = contentH;
    float fx = 0.0f, fy = 0.0f;
    // The nine alignments form a grid read row by row: the remainder by 3 is the column and the
    // quotient the row. 5 gives fx 1 and fy 0.5, the right edge at middle height. Other values
    // fall back to the upper left.
    if (alignment >= 0 && alignment <= 8)
    {
        fx = 0.5f * static_cast<float>(alignment % 3);
        fy = 0.5f * static_cast<float>(alignment / 3);
    }
    // The spare room may be negative. Content 120 wide centred in 100 starts 10 to the left, so it
    // sticks out evenly on both sides.
    const float x0 = Snap(inner.x + fx * (inner.width - contentW) + contentOffset.x);
    const float y0 = Snap(inner.y + fy * (inner.height - contentH) + contentOffset.y);
    switch (imagePosition)
    {
    case kImageLeft:
        if (imgW > 0.0f)
            out.imageRect = Rectf(x0, y0 + (contentH - imgH) * 0.5f, imgW, imgH);
        // Text beside an image starts one pixel after it: x0 10 and an image of 40 put it at 51.
        // That pixel is not part of contentWidth.
        if (textW > 0.0f)
            out.textRect = Rectf(imgW > 0.0f ? x0 + imgW + 1.0f : x0, y0 + (contentH - textH) * 0.5f, textW, textH);
        break;
    case kImageAbove:
        if (imgW > 0.0f)
            out.imageRect = Rectf(Snap(x0 + (contentW - imgW) * 0.5f), y0, imgW, imgH);
        // Each part is centred by itself within the wider of the two, and the text follows
        // directly below the image with no gap.
        if (textW > 0.0f)
            out.textRect = Rectf(Snap(x0 + (contentW - textW) * 0.5f), y0 + imgH, textW, textH);
        break;
    case kImageOnly:
        if (imgW > 0.0f)
            out.imageRect = Rectf(Snap(x0 + (contentW - imgW) * 0.5f), y0, imgW, imgH);
        break;
    case kTextOnly:
        if (textW > 0.0f)
            out.textRect = Rectf(x0, y0, textW, textH);
        break;
    default:
        break;
    }
    return out;
}

CachedTextLayout* GetGUIContentGenerator(const Rectf& rect, const GUIContent& content, Font* font, int anchor,
                                         bool wordWrap, bool richText, ColorRGBA32 color, int fontSize,
                                         int fontStyle, int imagePosition)
{
    // A wrap width of 0 asks for text that is not wrapped.
    float wrapWidth = 0.0f;
    if (wordWrap)
    {
        // Null comes back only for image-only content with word wrap, so callers have to check the
        // result even though the cache itself returns a reference.
        if (imagePosition == kImageOnly)
            return nullptr;
        wrapWidth = rect.width;
        if (imagePosition == kImageLeft)
            if (Texture* image = content.GetImage())
            {
                const float imgW = static_cast<float>(image->GetDataWidth());
                const float imgH = static_cast<float>(image->GetDataHeight());
                if (imgW > 0.0f && imgH > 0.0f)
                {
                    // The text's width is not known yet, as it depends on this very wrap, so the
                    // image is fitted to the rectangle alone. In 200 by 20, an image of 40 by 40
                    // is halved and leaves 180 for the text.
                    const float s = FitScale(std::min(rect.height / imgH, rect.width / imgW));
                    wrapWidth -= Snap(imgW * s);
                }
            }
    }
    return &TextGeneratorCache::Get(content.m_Text, font, anchor, 3, wrapWidth, 16.0f, 1.0f, richText, true, color,
                                    fontSize, fontStyle);
}

CachedTextLayout* GUIStyle::GetGenerator(const Rectf& rect, const GUIContent& content, ColorRGBA32 color) const
{
    // Takes the outer rectangle and removes the padding here. A caller that passed an inner
    // rectangle would lose the padding twice.
    return GetGUIContentGenerator(Shrink(rect, m_Padding), content, GetCurrentFont(), m_Alignment, m_WordWrap,
                                  m_RichText, color, m_FontSize, m_FontStyle, m_ImagePosition);
}

CachedTextLayout* GUIStyle::GetMeasuringGenerator(const IMGUIState& state, const Rectf& rect,
                                                  const GUIContent& content) const
{
    // Colour does not change a size, but it is an argument of the cache lookup. The tint is the
    // product DrawContent uses for the normal look, with the same halved alpha when disabled.
    ColorRGBAf color = Multiply(Multiply(m_Normal.m_TextColor.ToColor(), state.color), state.contentColor);
    if (!state.enabled)
        color.a *= 0.5f;
    return GetGenerator(rect, content, ToColor32(color));
}

// ---------------------------------------------------------------------------
// Drawing

const GUIStyleState& GUIStyle::GetStateForDrawing(const IMGUIState& state, bool isHover, bool isActive, bool on,
                                                  bool hasKeyboardFocus) const
{
    // The choices below run from weakest to strongest, each one replacing the last: hover, focus,
    // then active. A look without a background is not chosen, so an On style that lacks an OnHover
    // background falls to OnNormal and not to Hover.
    const GUIStyleState& hover = on ? m_OnHover : m_Hover;
    const GUIStyleState& focused = on ? m_OnFocused : m_Focused;
    const GUIStyleState& active = on ? m_OnActive : m_Active;
    const GUIStyleState* chosen = nullptr;
    if (isHover && hover.GetBackground())
        chosen = &hover;
    if (hasKeyboardFocus)
    {
        // A focused element without a focused background borrows the hover look, even when the
        // mouse is elsewhere.
        if (focused.GetBackground())
            chosen = &focused;
        else if (hover.GetBackground())
            chosen = &hover;
    }
    // Active needs hover as well, so a pressed button loses its pressed look while the mouse is
    // dragged off it.
    if (isActive && isHover && active.GetBackground())
        chosen = &active;
    // A disabled element can only end up with OnNormal or Normal, because the return below also
    // asks for an enabled state.
    if (!state.enabled)
        chosen = &m_Normal;
    if (chosen && chosen->GetBackground() && state.enabled)
        return *chosen;
    if (on && m_OnNormal.GetBackground())
        return m_OnNormal;
    return m_Normal;
}

void GUIStyle::Draw(IMGUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive,
                    bool on, bool hasKeyboardFocus) const
{
    // A fixed size of 0 means not fixed, and the rectangle's own size counts.
    const float w = m_FixedWidth != 0.0f ? m_FixedWidth : rect.width;
    const float h = m_FixedHeight != 0.0f ? m_FixedHeight : rect.height;
    // Comparisons with NaN are false, so such a rectangle would slip through the visibility test
    // below.
    if (!IsFinite(rect) || !std::isfinite(w) || !std::isfinite(h))
        return;
    // The edges are rounded, not the width. Elements from 0 to 10.5 and from 10.5 to 21 both get
    // the shared edge 11, so no gap or overlap opens between them; widths rounded alone could
    // drift.
    const float x0 = Snap(rect.x), x1 = Snap(rect.x + w);
    const float y0 = Snap(rect.y), y1 = Snap(rect.y + h);
    const Rectf r(x0, y0, x1 - x0, y1 - y0);
    const Rectf& visible = state.clip.GetVisibleRect();
    // Only the vertical extent is tested here; what lies to the left or right is left to the clip
    // matrix.
    if (y1 < visible.y || y0 > visible.y + visible.height)
        return;
    // Without a shared record hover is allowed. Turning hover off also turns off the active look,
    // which depends on it.
    const bool allowHover = state.global ? state.global->allowHover : true;
    const GUIStyleState& look = GetStateForDrawing(state, allowHover && isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(state, r, look);
    DrawContent(state, r, content, look);
}

void GUIStyle::DrawBackground(IMGUIState& state, const Rectf& r, const GUIStyleState& look) const
{
    // Set before the early returns, so the clip is in place for the content even when there is no
    // background to draw.
    SetGUIClipTextureMatrix(state.clip.GetVisibleRect());
    Texture2D* background = look.GetBackground();
    if (!background)
        return;
    Vanta::Material* material = GetGUIStyleBackgroundMaterial();
    if (!material)
        return;
    ColorRGBAf color = Multiply(state.color, state.backgroundColor);
    if (!state.enabled)
        color.a *= 0.5f;
    // The overflow enlarges only what is painted. Content layout and mouse tests go on using the
    // rectangle without it.
    const Rectf drawRect = m_Overflow.Add(r);
    DrawGUITexture(drawRect, background, Rectf(0, 0, 1, 1), m_Border.m_Left, m_Border.m_Right, m_Border.m_Top,
                   m_Border.m_Bottom, ToColor32(color), material);
}

void GUIStyle::DrawContent(IMGUIState& state, const Rectf& r, const GUIContent& content,
                           const GUIStyleState& look) const
{
    // The image takes the tint alone, while the text also has the colour of the chosen look.
    ColorRGBAf contentColor = Multiply(state.color, state.contentColor);
    ColorRGBAf textColor = Multiply(look.m_TextColor.ToColor(), contentColor);
    if (!state.enabled)
    {
        contentColor.a *= 0.5f;
        textColor.a *= 0.5f;
    }
    CachedTextLayout* layout = nullptr;
    float textW = 0.0f, textH = 0.0f;
    // Empty text asks for no layout and keeps a size of 0, which makes the layout step leave its
    // rectangle empty.
    if (m_ImagePosition != kImageOnly && content.m_Text.length() != 0)
    {
        layout = GetGenerator(r, content, ToColor32(textColor));
        if (layout)
        {
            textW = layout->bounds.width;
            textH = layout->bounds.height;
        }
    }
    Texture* image = m_ImagePosition != kTextOnly ? content.GetImage() : nullptr;
    const float imgW = image ? static_cast<float>(image->GetDataWidth()) : 0.0f;
    const float imgH = image ? static_cast<float>(image->GetDataHeight()) : 0.0f;
    const Rectf inner = Shrink(r, m_Padding);
    const GUIContentRects rects =
        CalcContentRects(inner, imgW, imgH, textW, textH, m_ImagePosition, m_Alignment, m_ContentOffset);
    const Rectf& visible = state.clip.GetVisibleRect();
    bool narrowed = false;
    // The clip is narrowed only when the content is larger than the inner rectangle. Content that
    // fits is drawn under the clip of the whole view.
    if (m_TextClipping == kTextClip && (rects.contentWidth > inner.width || rects.contentHeight > inner.height))
    {
        // The clip moves along with the content offset, as the text does, and is then cut to the
        // visible rectangle so that it cannot reveal more than the view shows.
        Rectf c(inner.x + m_ContentOffset.x, inner.y + m_ContentOffset.y, inner.width, inner.height);
        IntersectRect(c, visible);
        // Nothing to put back on this path, since the matrix has not been changed in this method
        // yet.
        if (c.width == 0.0f || c.height == 0.0f)
            return;
        SetGUIClipTextureMatrix(c);
        narrowed = true;
    }
    else
        SetGUIClipTextureMatrix(visible);
    if (rects.textRect.width != 0.0f && layout)
        DrawText(rects.textRect, *layout);
    if (rects.imageRect.width != 0.0f && image)
        if (Vanta::Material* material = GetGUIStyleBackgroundMaterial())
            DrawGUITexture(rects.imageRect, image, Rectf(0, 0, 1, 1), 0, 0, 0, 0, ToColor32(contentColor), material);
    // Later draws share this matrix, and without this step they could be cut to the inside of this
    // element.
    if (narrowed)
        SetGUIClipTextureMatrix(visible);
}

void GUIStyle::DrawText(const Rectf& rect, CachedTextLayout& layout) const
{
    GfxDevice* device = CurrentGfxDevicePtr();
    Vanta::Material* material = GetGUIStyleTextMaterial();
    if (!device || !material)
        return;
    // Static, so the property names are set up once and not for every text drawn.
    static const CachedPropertyName kColorName("_Color");
    static const CachedPropertyName kMainTexName("_MainTex");
    const FastPropertyName kColor = kColorName, kMainTex = kMainTexName;
    // White leaves the colour to the layout, which was given the tinted text colour when it was
    // asked for.
    material->SetColor(kColor, ColorRGBAf(1, 1, 1, 1));
    Texture* texture = nullptr;
    if (Font* font = GetCurrentFont())
    {
        // The font's own texture comes first, then the main texture of its default material.
        texture = static_cast<Texture*>(FindOfClass(font->m_Texture.GetInstanceID(), Texture::kClassID));
        if (!texture)
            if (auto* fontMaterial = static_cast<Vanta::Material*>(
                    FindOfClass(font->m_DefaultMaterial.GetInstanceID(), Vanta::Material::kClassID)))
                texture = fontMaterial->GetTexture(kMainTex);
    }
    // Set even when it is null, because the material is shared by all texts and would otherwise
    // keep the texture of the font drawn before.
    material->SetTexture(kMainTex, texture);
    DeviceMatrixScope scope(*device);
    const Vector2f offset = layout.GetTextOffset(rect);
    // The layout is left as it is and moved by the view matrix, so one cached layout can be drawn
    // at different places.
    Matrix4x4f view;
    view.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
    device->SetViewMatrix(view.GetPtr());
    const int passes = material->GetPassCount();
    // A pass that gives no channels is skipped, and the others are still drawn.
    for (int pass = 0; pass < passes; ++pass)
        if (const VertexChannelMap* channels = material->SetPass(pass, 0))
            layout.Draw(*channels);
}

void GUIStyle::DrawWithControlID(IMGUIState& state, const Rectf& rect, const GUIContent& content, int id,
                                 bool on) const
{
    const int hot = state.global ? state.global->hotControl : 0;
    const bool inside = MouseInside(state, rect);
    bool isHover = false;
    // The mouse must be inside the rectangle and the clip, so an element scrolled out of view does
    // not light up.
    if (inside && state.clip.IsMouseInside())
    {
        // Set as soon as the mouse is over a drawn element, even while another control is hot.
        state.mouseUsed = 1;
        // While a control is hot, only that one shows hover. With 5 hot, control 6 under the mouse
        // stays plain; with 0 it lights up.
        isHover = hot == id || hot == 0;
    }
    const bool isActive = hot == id && state.enabled && inside;
    const bool hasKeyboardFocus = state.enabled && state.keyboardControl == id && state.showKeyboardFocus;
    Draw(state, rect, content, isHover, isActive, on, hasKeyboardFocus);
}

// ---------------------------------------------------------------------------
// Measuring

Vector2f GUIStyle::CalcSize(const IMGUIState& state, const GUIContent& content) const
{
    // With both sizes fixed the content does not matter, so no text is laid out.
    if (m_FixedWidth != 0.0f && m_FixedHeight != 0.0f)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    float textW = 0.0f, textH = 0.0f;
    if (content.m_Text.length() != 0 && m_ImagePosition != kImageOnly)
        if (CachedTextLayout* layout = GetMeasuringGenerator(state, Rectf(0, 0, 0, 0), content))
        {
            textW = layout->bounds.width;
            textH = layout->bounds.height;
        }
    float imgW = 0.0f, imgH = 0.0f;
    Texture* image = content.GetImage();
    if (image && m_ImagePosition != kTextOnly)
    {
        imgW = static_cast<float>(image->GetDataWidth());
        imgH = static_cast<float>(image->GetDataHeight());
    }
    float w = 0.0f, h = 0.0f;
    // The sums are those of CalcContentRects, but with the image at its full size, since there is
    // no rectangle to fit it to.
    switch (m_ImagePosition)
    {
    case kImageLeft:
        w = textW + imgW;
        h = std::max(textH, imgH);
        break;
    case kImageAbove:
        w = std::max(imgW, textW);
        h = textH + imgH;
        break;
    case kImageOnly:
        w = imgW;
        h = imgH;
        break;
    case kTextOnly:
        w = textW;
        h = textH;
        break;
    default:
        break;
    }
    // Empty content still takes one line, so an empty element does not collapse to its padding. An
    // image that is set counts as content here even where only text is shown.
    if (m_ImagePosition != kImageOnly && content.m_Text.length() == 0 && !image)
        h = GetLineHeight();
    const float padW = m_Padding.Horizontal();
    const float padH = m_Padding.Vertical();
    // A fixed size is taken as it is, with the padding already inside it. A content width of 30
    // with padding 4 and 4 gives 38.
    return Vector2f(m_FixedWidth != 0.0f ? m_FixedWidth : w + padW, m_FixedHeight != 0.0f ? m_FixedHeight : h + padH);
}

float GUIStyle::CalcHeight(const IMGUIState& state, const GUIContent& content, float width) const
{
    if (m_FixedHeight != 0.0f)
        return m_FixedHeight;
    Texture* image = content.GetImage();
    const float imgH = image ? static_cast<float>(image->GetDataHeight()) : 0.0f;
    float textH = 0.0f;
    // The width is the outer one, and the padding comes off inside. The height of 1000 matters
    // only for wrapped text beside an image, where it limits the image's scale.
    if (CachedTextLayout* layout = GetMeasuringGenerator(state, Rectf(0, 0, width, 1000), content))
        textH = layout->bounds.height;
    float h = 0.0f;
    switch (m_ImagePosition)
    {
    case kImageLeft:
        h = std::max(textH, imgH);
        break;
    case kImageAbove:
        h = imgH + textH;
        break;
    case kImageOnly:
        h = imgH;
        break;
    case kTextOnly:
        h = textH;
        break;
    default:
        break;
    }
    return h + m_Padding.Vertical();
}

void GUIStyle::CalcMinMaxWidth(const GUIContent& content, float& minWidth, float& maxWidth) const
{
    if (m_FixedWidth != 0.0f)
    {
        minWidth = maxWidth = m_FixedWidth;
        return;
    }
    // The style's size and font style go with its own font. When the text falls back to another
    // font, 0 is passed for both.
    const bool ownFont = FindOfClass(m_Font.instanceID, Font::kClassID) != nullptr;
    CachedTextLayout& layout =
        TextGeneratorCache::Get(content.m_Text, GetCurrentFont(), m_Alignment, 3, 0.0f, 16.0f, 1.0f, m_RichText,
                                true, ColorRGBA32(255, 255, 255, 255), ownFont ? m_FontSize : 0,
                                ownFont ? m_FontStyle : 0);
    // The layout was asked for without wrapping, so its width is the most the text can use. Text
    // that may wrap can shrink to 32: a width of 200 gives 32 and 200, and a width of 20 gives 20
    // for both.
    maxWidth = layout.bounds.width;
    minWidth = m_WordWrap ? std::min(maxWidth, 32.0f) : maxWidth;
    if (Texture* image = content.GetImage())
    {
        const float imgW = static_cast<float>(image->GetDataWidth());
        // An image beside the text adds to both limits, one above it only raises them to its own
        // width, and in text-only styles it has no effect.
        switch (m_ImagePosition)
        {
        case kImageOnly:
            minWidth = maxWidth = imgW;
            break;
        case kImageAbove:
            minWidth = std::max(minWidth, imgW);
            maxWidth = std::max(maxWidth, imgW);
            break;
        case kImageLeft:
            minWidth += imgW;
            maxWidth += imgW;
            break;
        default:
            break;
        }
    }
    const float padW = m_Padding.Horizontal();
    minWidth += padW;
    maxWidth += padW;
}

// Gives 0 when no font can be found, so an empty element is then only as high as its padding.
float GUIStyle::GetLineHeight() const
{
    Font* font = GetCurrentFont();
    return font ? font->GetLineSpacingForSize(m_FontSize) : 0.0f;
}

Vector2f GUIStyle::GetCursorPixelPosition(const IMGUIState& state, const Rectf& rect, const GUIContent& content,
                                          int index) const
{
    CachedTextLayout* layout = GetMeasuringGenerator(state, rect, content);
    if (!layout)
        return Vector2f(0, 0);
    // The layout knows neither padding nor content offset. The first is taken off the rectangle
    // and the second added afterwards, so the cursor lands where the text is drawn.
    const Vector2f p = layout->GetCursorPosition(Shrink(rect, m_Padding), index);
    return Vector2f(p.x + m_ContentOffset.x, p.y + m_ContentOffset.y);
}

// ---------------------------------------------------------------------------
// Fonts, materials and the skin

Font* GUIStyle::GetCurrentFont() const
{
    // The style's own font is tried first, then the default font, then the built-in one. Only when
    // the last is missing too is the result null, with a line in the log.
    if (Object* own = FindOfClass(m_Font.instanceID, Font::kClassID))
        return static_cast<Font*>(own);
    if (Object* fallback = FindOfClass(s_DefaultFont, Font::kClassID))
        return static_cast<Font*>(fallback);
    return GetBuiltinFont();
}

namespace
{
// Stays silent on failure, so that SetDefaultFont can try it without logging; GetBuiltinFont adds
// the message.
Font* LookUpBuiltinFont()
{
    if (Object* held = FindOfClass(s_BuiltinFont, Font::kClassID))
        return static_cast<Font*>(held);
    // The old id is cleared before loading, so after a failure nothing stale is left and the next
    // call tries again.
    s_BuiltinFont = 0;
    Object* object = GetBuiltinResourceStore().GetResource(Font::kClassID, "Arial.ttf");
    if (!object || !Object::IsDerivedFrom(object->GetClassID(), Font::kClassID))
        return nullptr;
    s_BuiltinFont = object->GetInstanceID();
    return static_cast<Font*>(object);
}
} // namespace

Font* GUIStyle::GetBuiltinFont()
{
    Font* font = LookUpBuiltinFont();
    if (!font)
        LogString("Couldn't load default font or font material!");
    return font;
}

// Null chooses the built-in font. The id found at this moment is stored, or 0 when there is none.
void GUIStyle::SetDefaultFont(Font* font)
{
    if (!font)
        font = LookUpBuiltinFont();
    s_DefaultFont = font ? font->GetInstanceID() : 0;
}

// Has no fallback, unlike GetCurrentFont: null means that no default is set or that the font is
// gone.
Font* GUIStyle::GetDefaultFont()
{
    return static_cast<Font*>(FindOfClass(s_DefaultFont, Font::kClassID));
}

Vanta::Material* GetGUIStyleBackgroundMaterial()
{
    return StyleMaterial(s_BackgroundMaterial, "Internal-GUITextureClip.shader");
}

Vanta::Material* GetGUIStyleTextMaterial()
{
    return StyleMaterial(s_TextMaterial, "Internal-GUITextureClipText.shader");
}

// Keeps the id of the skin it loaded and loads again when that object is gone. A resource of
// another class is turned down, so callers get a script behaviour or null.
Object* GetDefaultGUISkin()
{
    constexpr int kScriptBehaviourClassID = 114;
    if (Object* held = FindOfClass(s_DefaultSkin, kScriptBehaviourClassID))
        return held;
    s_DefaultSkin = 0;
    Object* skin = GetBuiltinResourceStore().GetResource(kScriptBehaviourClassID, "GameSkin/GameSkin.guiskin");
    if (!skin || !Object::IsDerivedFrom(skin->GetClassID(), kScriptBehaviourClassID))
        return nullptr;
    s_DefaultSkin = skin->GetInstanceID();
    return skin;
}

// Only forgets the ids and destroys no object. The next use looks the resources up again and makes
// new materials.
void CleanupGUIStyles()
{
    s_DefaultFont = s_BuiltinFont = s_DefaultSkin = 0;
    s_BackgroundMaterial = s_TextMaterial = 0;
}

// ---------------------------------------------------------------------------
// Controls

namespace GUI
{
// Asks for no control id, so adding or removing a label does not shift the ids of the controls
// after it.
void DoLabel(IMGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    if (state.CurrentEvent().type == InputEvent::kRepaint)
        style.Draw(state, rect, content, false, false, false, false);
}

// Returns true only for the event that completes the click: the mouse-up inside the rectangle
// after a press on this button, or a space while it has the keyboard focus.
bool DoButton(IMGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    // Asked for at every event, before the type is looked at. The buttons share one hint, so
    // leaving out the call for some events would hand this id to the next button.
    const int id = state.GetControlIDWithRect(kButtonHint, kFocusNative, rect);
    InputEvent& event = state.CurrentEvent();
    GUIGlobalState& global = *state.global;
    switch (state.GetEventTypeForControl(event, id))
    {
    case InputEvent::kMouseDown:
        if (MouseInside(state, rect))
        {
            // Being hot ties the following drag and mouse-up to this button, even when the mouse
            // has left the clip by then.
            global.hotControl = id;
            event.type = InputEvent::kUsed;
        }
        return false;
    case InputEvent::kMouseUp:
        // A release anywhere ends the press and uses the event, but it counts as a click only
        // inside the rectangle. Dragging off before letting go therefore cancels.
        if (global.hotControl == id)
        {
            global.hotControl = 0;
            event.type = InputEvent::kUsed;
            if (MouseInside(state, rect))
            {
                state.changed = 1;
                return true;
            }
        }
        return false;
    case InputEvent::kMouseDrag:
        // The drag is used up while the button is held, so that controls drawn under the mouse do
        // not react to it.
        if (global.hotControl == id)
            event.type = InputEvent::kUsed;
        return false;
    case InputEvent::kKeyDown:
        if (event.character == kSpace && state.keyboardControl == id)
        {
            event.type = InputEvent::kUsed;
            state.changed = 1;
            return true;
        }
        return false;
    case InputEvent::kRepaint:
        style.DrawWithControlID(state, rect, content, id, false);
        return false;
    default:
        return false;
    }
}

// Works as DoButton does, but the caller supplies the id and owns the value. The result is the
// value to keep: it is flipped on a completed click or key press and unchanged at any other event.
bool DoToggle(IMGUIState& state, const Rectf& rect, int controlID, bool value, const GUIContent& content,
              const GUIStyle& style)
{
    InputEvent& event = state.CurrentEvent();
    GUIGlobalState& global = *state.global;
    switch (state.GetEventTypeForControl(event, controlID))
    {
    case InputEvent::kMouseDown:
        if (MouseInside(state, rect))
        {
            global.hotControl = controlID;
            event.type = InputEvent::kUsed;
        }
        return value;
    case InputEvent::kMouseUp:
        if (global.hotControl == controlID)
        {
            global.hotControl = 0;
            event.type = InputEvent::kUsed;
            if (MouseInside(state, rect))
            {
                state.changed = 1;
                // Nothing is stored here, so a caller that drops the result sees the toggle spring
                // back at the next repaint.
                return !value;
            }
        }
        return value;
    case InputEvent::kMouseDrag:
        if (global.hotControl == controlID)
            event.type = InputEvent::kUsed;
        return value;
    case InputEvent::kKeyDown:
        if (event.keyCode == kSpace && state.keyboardControl == controlID)
        {
            event.type = InputEvent::kUsed;
            state.changed = 1;
            return !value;
        }
        return value;
    case InputEvent::kRepaint:
        // The value goes in as the on flag, which makes the style choose among its On looks.
        style.DrawWithControlID(state, rect, content, controlID, value);
        return value;
    default:
        return value;
    }
}
} // namespace GUI
