/*
 * Turns a string and its font settings into canvas vertices, measures it for layout and keeps it
 * current when a font's texture is rebuilt. Setters change the FontData record and mark the text
 * dirty; OnFillVBO later populates the cached generator and copies its vertices out in local
 * units. Enabled texts are listed per font in FontUpdateTracker, whose single callback on each
 * font reaches them through FontTextureChanged. Tracking looks a text up by its current font, so a
 * text must be untracked before its font changes. The registrations at the end describe the three
 * classes to the runtime.
 */
#include "api/ui/Text.h"

#include "api/Attributes.h"
#include "api/Canvas.h"
#include "api/values/Mathf.h"
#include "objrt/register.h"
#include "objrt/string.h"

#include <algorithm>

namespace VantaEngine::UI
{
namespace
{
bool IsNullOrEmpty(objrt::Ref<System::String> s)
{
    return !s || s->Length() == 0;
}

// Bounds a size to 0 through 300: -5 becomes 0 and 500 becomes 300. Only OnAfterDeserialize calls
// it; sizes given to the setters are stored as they are.
int32_t ClampSize(int32_t size)
{
    return std::clamp<int32_t>(size, 0, 300);
}
} // namespace

// ---- FontData ----

objrt::Ref<FontData> FontData::get_defaultFontData()
{
    // No font is assigned here, so a text built on this record draws nothing and is not tracked
    // until set_font gives it one.
    objrt::Ref<FontData> data = objrt::New<FontData>();
    data->m_FontSize = 14;
    data->m_FontStyle = FontStyle::Normal;
    data->m_BestFit = false;
    data->m_MinSize = 10;
    data->m_MaxSize = 40;
    data->m_Alignment = TextAnchor::UpperLeft;
    data->m_RichText = true;
    data->m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    data->m_VerticalOverflow = VerticalWrapMode::Truncate;
    data->m_LineSpacing = 1.0f;
    return data;
}

void FontData::OnAfterDeserialize()
{
    m_FontSize = ClampSize(m_FontSize);
    m_MinSize = ClampSize(m_MinSize);
    m_MaxSize = ClampSize(m_MaxSize);
}

// ---- Text ----

void Text::ctor()
{
    // The font and setting getters dereference m_FontData without a check, so the record is put in
    // place before the base constructor runs.
    m_FontData = FontData::get_defaultFontData();
    m_Text = System::String::NewUtf8("");
    m_DisableFontTextureChangedCallback = false;
    MaskableGraphic::ctor();
}

objrt::Ref<TextGenerator> Text::get_cachedTextGenerator()
{
    // Created on first use, with the current text's length as constructor argument when there is
    // text. A later change of text keeps the same generator.
    if (!m_TextCache)
        m_TextCache = IsNullOrEmpty(m_Text) ? objrt::New<TextGenerator>() : objrt::New<TextGenerator>(m_Text->Length());
    return m_TextCache;
}

objrt::Ref<TextGenerator> Text::get_cachedTextGeneratorForLayout()
{
    // A separate generator for measuring, so that a preferred size query does not overwrite the
    // vertices that OnFillVBO reads from the other one.
    if (!m_TextCacheForLayout)
        m_TextCacheForLayout = objrt::New<TextGenerator>();
    return m_TextCacheForLayout;
}

objrt::Ref<Material> Text::get_defaultMaterial()
{
    // Kept in the class statics, so all texts share one default material and the canvas is asked
    // for it only while none is held.
    if (!S().s_DefaultText)
        S().s_DefaultText = Canvas::GetDefaultCanvasTextMaterial();
    return S().s_DefaultText;
}

objrt::Ref<Texture> Text::get_mainTexture()
{
    // The font's own texture comes first, because the glyph quads are mapped onto it. The material
    // set on the graphic is consulted only when the font, its material or that material's texture
    // is absent, and the base class answers last.
    objrt::Ref<Font> font = get_font();
    if (font)
    {
        objrt::Ref<Material> material = font->get_material();
        if (material)
        {
            objrt::Ref<Texture> texture = material->get_mainTexture();
            if (texture)
                return texture;
        }
    }
    if (m_Material)
        return m_Material->get_mainTexture();
    return MaskableGraphic::get_mainTexture();
}

void Text::FontTextureChanged()
{
    // A destroyed text takes itself off its font's list and does nothing more.
    if (IsDestroyed())
    {
        FontUpdateTracker::UntrackText(this);
        return;
    }
    // Set while OnFillVBO runs. Populating can make a dynamic font rebuild its texture, which
    // calls back into this text; without the guard it would invalidate the generator being filled.
    if (m_DisableFontTextureChangedCallback)
        return;
    // Done before the active check, so that even an inactive text does not keep vertices with
    // coordinates from the old texture.
    get_cachedTextGenerator()->Invalidate();
    if (!IsActive())
        return;
    // In the middle of a canvas rebuild the geometry is regenerated at once instead of being
    // marked dirty for a later pass; outside a rebuild, marking everything dirty is enough.
    if (CanvasUpdateRegistry::IsRebuildingGraphics() || CanvasUpdateRegistry::IsRebuildingLayout())
        UpdateGeometry();
    else
        SetAllDirty();
}

void Text::set_font(objrt::Ref<Font> value)
{
    objrt::Ref<Font> current = m_FontData->get_font();
    if (Object::op_Equality(current, value))
        return;
    // The order matters: UntrackText finds the list through the text's current font. Storing the
    // new font first would make it search the wrong list and leave the text registered under the
    // old font.
    FontUpdateTracker::UntrackText(this);
    m_FontData->set_font(value);
    FontUpdateTracker::TrackText(this);
    SetAllDirty();
}

void Text::set_text(objrt::Ref<System::String> value)
{
    // Null and empty count as the same text, so going from one to the other changes nothing. A
    // null value is stored as an empty string.
    if (IsNullOrEmpty(value))
    {
        if (IsNullOrEmpty(m_Text))
            return;
        m_Text = System::String::NewUtf8("");
        SetVerticesDirty();
        return;
    }
    // Compares contents, not references: a different string object with the same characters causes
    // no rebuild.
    if (m_Text && m_Text->View() == value->View())
        return;
    m_Text = value;
    SetVerticesDirty();
    SetLayoutDirty();
}

// This and the nine setters after it only pick the FontData getter and setter pair; SetSetting
// does the comparison, the store and the dirty marks.
void Text::set_supportRichText(bool value) { SetSetting(&FontData::get_richText, &FontData::set_richText, value); }
void Text::set_resizeTextForBestFit(bool value) { SetSetting(&FontData::get_bestFit, &FontData::set_bestFit, value); }
void Text::set_resizeTextMinSize(int32_t value) { SetSetting(&FontData::get_minSize, &FontData::set_minSize, value); }
void Text::set_resizeTextMaxSize(int32_t value) { SetSetting(&FontData::get_maxSize, &FontData::set_maxSize, value); }
void Text::set_alignment(TextAnchor value) { SetSetting(&FontData::get_alignment, &FontData::set_alignment, value); }
void Text::set_fontSize(int32_t value) { SetSetting(&FontData::get_fontSize, &FontData::set_fontSize, value); }
void Text::set_horizontalOverflow(HorizontalWrapMode value)
{
    SetSetting(&FontData::get_horizontalOverflow, &FontData::set_horizontalOverflow, value);
}
void Text::set_verticalOverflow(VerticalWrapMode value)
{
    SetSetting(&FontData::get_verticalOverflow, &FontData::set_verticalOverflow, value);
}
void Text::set_lineSpacing(float value) { SetSetting(&FontData::get_lineSpacing, &FontData::set_lineSpacing, value); }
void Text::set_fontStyle(FontStyle value) { SetSetting(&FontData::get_fontStyle, &FontData::set_fontStyle, value); }

// Gives the ratio between generator units and local units. OnFillVBO and the preferred sizes
// divide by it, and GetGenerationSettings passes it on as the scale factor, so all of them must
// use this same value.
float Text::get_pixelsPerUnit()
{
    objrt::Ref<Canvas> canvas = get_canvas();
    if (!canvas)
        return 1.0f;
    objrt::Ref<Font> font = get_font();
    // A dynamic font can render glyphs at the canvas scale, so that scale is the ratio. A text
    // without a font takes the same path.
    if (!font || font->get_dynamic())
        return canvas->get_scaleFactor();
    const int32_t recordSize = m_FontData->get_fontSize();
    const int32_t fontSize = font->get_fontSize();
    // Keeps a zero or negative size out of the division below and out of the divisions made by the
    // callers.
    if (recordSize <= 0 || fontSize <= 0)
        return 1.0f;
    // A static font has glyphs of one size only, so scaling comes from the ratio: a font of size
    // 32 shown at 16 gives 2, and positions divided by 2 come out at half size.
    return static_cast<float>(fontSize) / static_cast<float>(recordSize);
}

void Text::OnEnable()
{
    MaskableGraphic::OnEnable();
    // A disabled text is untracked and hears of no texture rebuild, so its cached vertices may be
    // out of date and are dropped before it is tracked again.
    get_cachedTextGenerator()->Invalidate();
    FontUpdateTracker::TrackText(this);
}

void Text::OnDisable()
{
    FontUpdateTracker::UntrackText(this);
    MaskableGraphic::OnDisable();
}

void Text::UpdateGeometry()
{
    // Without a font there is nothing to generate, and the base class step is skipped altogether.
    if (get_font())
        MaskableGraphic::UpdateGeometry();
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents)
{
    // Value initialization zeroes the fields, which matters for the three sizes below: they stay 0
    // when the font is static or absent.
    TextGenerationSettings settings{};
    settings.generationExtents = extents;
    objrt::Ref<Font> font = get_font();
    if (font && font->get_dynamic())
    {
        settings.fontSize = m_FontData->get_fontSize();
        settings.resizeTextMinSize = m_FontData->get_minSize();
        settings.resizeTextMaxSize = m_FontData->get_maxSize();
    }
    settings.textAnchor = m_FontData->get_alignment();
    settings.scaleFactor = get_pixelsPerUnit();
    settings.color = m_Color;
    settings.font = font;
    settings.pivot = get_rectTransform()->get_pivot();
    settings.richText = m_FontData->get_richText();
    settings.lineSpacing = m_FontData->get_lineSpacing();
    settings.fontStyle = m_FontData->get_fontStyle();
    settings.resizeTextForBestFit = m_FontData->get_bestFit();
    settings.updateBounds = false;
    settings.horizontalOverflow = m_FontData->get_horizontalOverflow();
    settings.verticalOverflow = m_FontData->get_verticalOverflow();
    return settings;
}

// Maps an anchor to fractions of the rect, with x from left to right and y from bottom to top, so
// UpperLeft is (0, 1) and LowerRight is (1, 0). An unknown value falls back to the lower left
// corner.
Vector2 Text::GetTextAnchorPivot(TextAnchor anchor)
{
    switch (anchor)
    {
    case TextAnchor::UpperLeft: return Vector2{0.0f, 1.0f};
    case TextAnchor::UpperCenter: return Vector2{0.5f, 1.0f};
    case TextAnchor::UpperRight: return Vector2{1.0f, 1.0f};
    case TextAnchor::MiddleLeft: return Vector2{0.0f, 0.5f};
    case TextAnchor::MiddleCenter: return Vector2{0.5f, 0.5f};
    case TextAnchor::MiddleRight: return Vector2{1.0f, 0.5f};
    case TextAnchor::LowerLeft: return Vector2{0.0f, 0.0f};
    case TextAnchor::LowerCenter: return Vector2{0.5f, 0.0f};
    case TextAnchor::LowerRight: return Vector2{1.0f, 0.0f};
    default: return Vector2{0.0f, 0.0f};
    }
}

void Text::OnFillVBO(objrt::Ref<VertexList> vbo)
{
    if (!get_font())
        return;
    // Raised before Populate and lowered after the last vertex is copied, so a font rebuild set
    // off in between cannot disturb the generator. The return above comes before it, so the flag
    // is not left set there.
    m_DisableFontTextureChangedCallback = true;
    const Rect rect = get_rectTransform()->get_rect();
    const Vector2 extents{rect.get_width(), rect.get_height()};
    get_cachedTextGenerator()->Populate(m_Text, GetGenerationSettings(extents));
    const Vector2 pivot = GetTextAnchorPivot(m_FontData->get_alignment());
    Vector2 reference;
    // Picks a rect corner to align to pixels. Centre anchors fall to the left and top edges:
    // MiddleCenter uses xMin and yMax, LowerRight uses xMax and yMin.
    reference.x = pivot.x == 1.0f ? rect.get_xMax() : rect.get_xMin();
    reference.y = pivot.y == 0.0f ? rect.get_yMin() : rect.get_yMax();
    // The distance the corner moves when aligned. If PixelAdjustPoint turns an x of 10.25 into
    // 10.5, all vertices shift by 0.25 in x, which keeps the glyph spacing intact.
    const Vector2 offset = PixelAdjustPoint(reference) - reference;
    const float unitsPerPixel = 1.0f / get_pixelsPerUnit();
    const bool snap = !(offset == Vector2{0.0f, 0.0f});
    objrt::Ref<TextGenerator::VertexList> verts = get_cachedTextGenerator()->get_verts();
    const int32_t count = verts->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        UIVertex vertex = verts->get_Item(i);
        // Scaling must come before the offset, since the offset is already in local units. With 2
        // pixels per unit, a generated x of 30 becomes 15 and is then shifted.
        vertex.position = vertex.position * unitsPerPixel;
        if (snap)
        {
            vertex.position.x += offset.x;
            vertex.position.y += offset.y;
        }
        vbo->Add(vertex);
    }
    m_DisableFontTextureChangedCallback = false;
}

float Text::get_preferredWidth()
{
    // Zero extents put no width limit into the request; the result is divided back into local
    // units.
    const TextGenerationSettings settings = GetGenerationSettings(Vector2{0.0f, 0.0f});
    return get_cachedTextGeneratorForLayout()->GetPreferredWidth(m_Text, settings) / get_pixelsPerUnit();
}

float Text::get_preferredHeight()
{
    // Height depends on where lines wrap, so the rect's present width is passed in. The width
    // therefore has to be settled before this value is of use to layout.
    const TextGenerationSettings settings = GetGenerationSettings(Vector2{get_rectTransform()->get_rect().get_width(), 0.0f});
    return get_cachedTextGeneratorForLayout()->GetPreferredHeight(m_Text, settings) / get_pixelsPerUnit();
}

// ---- FontUpdateTracker ----

void FontUpdateTracker::Statics::Init(Statics& s)
{
    s.m_Tracked = objrt::New<TrackedMap>();
}

objrt::Ref<FontUpdateTracker::TextList> FontUpdateTracker::TextsOf(objrt::Ref<Font> font)
{
    objrt::Ref<TextList> list{};
    // The null test comes first, so a null font is not used as a dictionary key. The tracked list
    // itself is returned, not a copy, and it may be empty once its texts have left.
    if (font.Raw() && S().m_Tracked->TryGetValue(font, list))
        return list;
    return nullptr;
}

// Registers a text under its current font; a text without a font is ignored. Calling it twice is
// harmless, as the list is searched before the text is added.
void FontUpdateTracker::TrackText(objrt::Ref<Text> t)
{
    objrt::Ref<Font> font = t->get_font();
    if (!font)
        return;
    objrt::Ref<TextList> list{};
    // The first text of a font creates both the list and the callback. UntrackText leaves an
    // emptied list in the map, which is what stops a second callback from being combined when
    // another text arrives later.
    if (!S().m_Tracked->TryGetValue(font, list))
    {
        list = objrt::New<TextList>();
        S().m_Tracked->Add(font, list);
        // One callback per font for the process, bound to that font.
        font->set_textureRebuildCallback(objrt::Combine(
            font->get_textureRebuildCallback(),
            objrt::NewDelegate<Font::FontTextureRebuildCallback>([font] { FontUpdateTracker::RebuildForFont(font); })));
    }
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if (VantaEngine::Object::op_Equality(list->get_Item(i), t))
            return;
    list->Add(t);
}

void FontUpdateTracker::UntrackText(objrt::Ref<Text> t)
{
    // The lookup uses the font the text has now, so this has to run before that font is replaced.
    // An untracked text, or one without a font, passes through unchanged.
    objrt::Ref<Font> font = t->get_font();
    if (!font)
        return;
    objrt::Ref<TextList> list{};
    if (!S().m_Tracked->TryGetValue(font, list))
        return;
    // Matches by object identity and stops at the first hit, which suffices because TrackText
    // admits a text once.
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if (list->get_Item(i).Raw() == t.Raw())
        {
            list->RemoveAt(i);
            return;
        }
}

void FontUpdateTracker::RebuildForFont(objrt::Ref<Font> font)
{
    objrt::Ref<TextList> list{};
    if (!S().m_Tracked->TryGetValue(font, list))
        return;
    // The count is read again before each step: a text may untrack itself.
    for (int32_t i = 0; i < list->get_Count(); ++i)
        list->get_Item(i)->FontTextureChanged();
}
} // namespace VantaEngine::UI

using namespace objrt::attrs;

// Lets data saved under an earlier field name still load. It uses the local name c, so it works
// only inside a registration body, and it must follow the field it belongs to.
#define VANTA_FORMERLY(name)                                                                          \
    c.Attr<VantaEngine::Serialization::FormerlySerializedAsAttribute>([] {                           \
        return objrt::New<VantaEngine::Serialization::FormerlySerializedAsAttribute>(OBJRT_STR(name)); \
    })

// Attribute calls name no field and apply to the field registered just above them, so a new field
// must not be put between a field and its attributes. The string names are what saved data is
// matched against; renaming one calls for a former name entry.
OBJRT_REGISTER(VantaEngine::UI::FontData, "VantaEngine.UI", "FontData")
{
    using T = VantaEngine::UI::FontData;
    c.Serializable();
    c.Implements<VantaEngine::ISerializationCallbackReceiver>();
    c.Field("m_Font", &T::m_Font, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("font");
    c.Field("m_FontSize", &T::m_FontSize, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("fontSize");
    c.Field("m_FontStyle", &T::m_FontStyle, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("fontStyle");
    c.Field("m_BestFit", &T::m_BestFit, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_MinSize", &T::m_MinSize, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_MaxSize", &T::m_MaxSize, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_Alignment", &T::m_Alignment, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("alignment");
    c.Field("m_RichText", &T::m_RichText, Private);
    c.Attr<VantaEngine::SerializeField>();
    VANTA_FORMERLY("richText");
    c.Field("m_HorizontalOverflow", &T::m_HorizontalOverflow, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_VerticalOverflow", &T::m_VerticalOverflow, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_LineSpacing", &T::m_LineSpacing, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Property("defaultFontData", &T::get_defaultFontData, nullptr, Public | Static);
    c.Property("font", &T::get_font, &T::set_font, Public);
    c.Property("fontSize", &T::get_fontSize, &T::set_fontSize, Public);
    c.Property("fontStyle", &T::get_fontStyle, &T::set_fontStyle, Public);
    c.Property("bestFit", &T::get_bestFit, &T::set_bestFit, Public);
    c.Property("minSize", &T::get_minSize, &T::set_minSize, Public);
    c.Property("maxSize", &T::get_maxSize, &T::set_maxSize, Public);
    c.Property("alignment", &T::get_alignment, &T::set_alignment, Public);
    c.Property("richText", &T::get_richText, &T::set_richText, Public);
    c.Property("horizontalOverflow", &T::get_horizontalOverflow, &T::set_horizontalOverflow, Public);
    c.Property("verticalOverflow", &T::get_verticalOverflow, &T::set_verticalOverflow, Public);
    c.Property("lineSpacing", &T::get_lineSpacing, &T::set_lineSpacing, Public);
    c.Method("OnBeforeSerialize", &T::OnBeforeSerialize, Public | Virtual);
    c.Method("OnAfterDeserialize", &T::OnAfterDeserialize, Public | Virtual);
}
OBJRT_REGISTER(VantaEngine::UI::Text, "VantaEngine.UI", "Text")
{
    using T = VantaEngine::UI::Text;
    c.Implements<VantaEngine::UI::ILayoutElement>();
    c.StaticField("s_DefaultText", &T::Statics::s_DefaultText, Private);
    c.Field("m_FontData", &T::m_FontData, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_Text", &T::m_Text, Family);
    c.Attr<VantaEngine::SerializeField>();
    // The generators and the callback flag are working state, kept out of saved data; the
    // generators are created again on demand.
    c.Field("m_TextCache", &T::m_TextCache, Private | NotSerialized);
    c.Field("m_TextCacheForLayout", &T::m_TextCacheForLayout, Private | NotSerialized);
    c.Field("m_DisableFontTextureChangedCallback", &T::m_DisableFontTextureChangedCallback, Family | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("cachedTextGenerator", &T::get_cachedTextGenerator, nullptr, Public);
    c.Property("cachedTextGeneratorForLayout", &T::get_cachedTextGeneratorForLayout, nullptr, Public);
    // A null setter makes the property read-only to the runtime, as with the other computed values
    // here.
    c.Property("defaultMaterial", &T::get_defaultMaterial, nullptr, Public | Virtual);
    c.Property("mainTexture", &T::get_mainTexture, nullptr, Public | Virtual);
    c.Method("FontTextureChanged", &T::FontTextureChanged, Public);
    c.Property("font", &T::get_font, &T::set_font, Public);
    c.Property("text", &T::get_text, &T::set_text, Public | Virtual);
    c.Property("supportRichText", &T::get_supportRichText, &T::set_supportRichText, Public);
    c.Property("resizeTextForBestFit", &T::get_resizeTextForBestFit, &T::set_resizeTextForBestFit, Public);
    c.Property("resizeTextMinSize", &T::get_resizeTextMinSize, &T::set_resizeTextMinSize, Public);
    c.Property("resizeTextMaxSize", &T::get_resizeTextMaxSize, &T::set_resizeTextMaxSize, Public);
    c.Property("alignment", &T::get_alignment, &T::set_alignment, Public);
    c.Property("fontSize", &T::get_fontSize, &T::set_fontSize, Public);
    c.Property("horizontalOverflow", &T::get_horizontalOverflow, &T::set_horizontalOverflow, Public);
    c.Property("verticalOverflow", &T::get_verticalOverflow, &T::set_verticalOverflow, Public);
    c.Property("lineSpacing", &T::get_lineSpacing, &T::set_lineSpacing, Public);
    c.Property("fontStyle", &T::get_fontStyle, &T::set_fontStyle, Public);
    c.Property("pixelsPerUnit", &T::get_pixelsPerUnit, nullptr, Public);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("UpdateGeometry", &T::UpdateGeometry, Family | Virtual);
    c.Method("GetGenerationSettings", &T::GetGenerationSettings, Public);
    c.Method("GetTextAnchorPivot", &T::GetTextAnchorPivot, Public | Static);
    c.Method("OnFillVBO", &T::OnFillVBO, Family | Virtual);
    c.Method("CalculateLayoutInputHorizontal", &T::CalculateLayoutInputHorizontal, Public | Virtual);
    c.Method("CalculateLayoutInputVertical", &T::CalculateLayoutInputVertical, Public | Virtual);
    c.Property("minWidth", &T::get_minWidth, nullptr, Public | Virtual);
    c.Property("preferredWidth", &T::get_preferredWidth, nullptr, Public | Virtual);
    c.Property("flexibleWidth", &T::get_flexibleWidth, nullptr, Public | Virtual);
    c.Property("minHeight", &T::get_minHeight, nullptr, Public | Virtual);
    c.Property("preferredHeight", &T::get_preferredHeight, nullptr, Public | Virtual);
    c.Property("flexibleHeight", &T::get_flexibleHeight, nullptr, Public | Virtual);
    c.Property("layoutPriority", &T::get_layoutPriority, nullptr, Public | Virtual);
}
// Abstract and sealed together make this a static class to the runtime: it can be neither
// instantiated nor derived from. Only tracking and untracking are exposed; TextsOf and
// RebuildForFont stay callable from C++ alone.
OBJRT_REGISTER(VantaEngine::UI::FontUpdateTracker, "VantaEngine.UI", "FontUpdateTracker")
{
    using T = VantaEngine::UI::FontUpdateTracker;
    c.Abstract().Sealed();
    c.StaticField("m_Tracked", &T::Statics::m_Tracked, Private);
    c.Method("TrackText", &T::TrackText, Public | Static);
    c.Method("UntrackText", &T::UntrackText, Public | Static);
}
