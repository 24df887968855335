/*
 * Keeps the settings of a text apart from the text itself: Text holds one FontData record and
 * forwards its font and setting properties to it. A change made through Text compares, stores and
 * marks dirty, while a change made directly on the record does none of that and leaves the display
 * as it was. Two generators are held so that measuring and drawing do not overwrite each other.
 * The tracker's map lives in class statics, so it is shared by all texts.
 */
#pragma once
// VantaEngine.UI.Text, the text graphic: lays its string out with a font through the
// engine's text generator, turns the glyph quads into vertices for its canvas renderer
// and reports preferred sizes to the layout system. FontData holds its text settings;
// FontUpdateTracker remembers which texts use which font, so that every text of a
// dynamic font regenerates when the font rebuilds its glyph texture.
#include "api/CommonClasses.h"
#include "api/Font.h"
#include "api/TextGenerator.h"
#include "api/ui/Layout.h"
#include "api/ui/Mask.h"

#include <System/Collections/Generic/Dictionary.h>
#include <System/Collections/Generic/List.h>

namespace VantaEngine::UI
{
class FontData : public System::Object, public ISerializationCallbackReceiver
{
    OBJRT_CLASS(FontData, System::Object)

public:
    objrt::Ref<Font> m_Font;
    // For a dynamic font this is the size requested from the generator; for a static font it only
    // sets the scale, through get_pixelsPerUnit.
    int32_t m_FontSize;
    FontStyle m_FontStyle;
    objrt::Bool m_BestFit;
    // The lower and upper bounds for best fit. They are handed to the generator only with a
    // dynamic font, and nothing here forces the minimum to stay below the maximum.
    int32_t m_MinSize;
    int32_t m_MaxSize;
    TextAnchor m_Alignment;
    objrt::Bool m_RichText;
    HorizontalWrapMode m_HorizontalOverflow;
    VerticalWrapMode m_VerticalOverflow;
    float m_LineSpacing;

    // Sets no defaults; a record meant for use should come from get_defaultFontData or from saved
    // data.
    void ctor() { System::Object::ctor(); }

    // A fresh record with the defaults: the only source of them.
    static objrt::Ref<FontData> get_defaultFontData();

    objrt::Ref<Font> get_font() { return m_Font; }
    void set_font(objrt::Ref<Font> value) { m_Font = value; }
    int32_t get_fontSize() { return m_FontSize; }
    void set_fontSize(int32_t value) { m_FontSize = value; }
    FontStyle get_fontStyle() { return m_FontStyle; }
    void set_fontStyle(FontStyle value) { m_FontStyle = value; }
    bool get_bestFit() { return m_BestFit; }
    void set_bestFit(bool value) { m_BestFit = value; }
    int32_t get_minSize() { return m_MinSize; }
    void set_minSize(int32_t value) { m_MinSize = value; }
    int32_t get_maxSize() { return m_MaxSize; }
    void set_maxSize(int32_t value) { m_MaxSize = value; }
    TextAnchor get_alignment() { return m_Alignment; }
    void set_alignment(TextAnchor value) { m_Alignment = value; }
    bool get_richText() { return m_RichText; }
    void set_richText(bool value) { m_RichText = value; }
    HorizontalWrapMode get_horizontalOverflow() { return m_HorizontalOverflow; }
    void set_horizontalOverflow(HorizontalWrapMode value) { m_HorizontalOverflow = value; }
    VerticalWrapMode get_verticalOverflow() { return m_VerticalOverflow; }
    void set_verticalOverflow(VerticalWrapMode value) { m_VerticalOverflow = value; }
    float get_lineSpacing() { return m_LineSpacing; }
    void set_lineSpacing(float value) { m_LineSpacing = value; }

    void OnBeforeSerialize() override {}
    // Stored sizes come back clamped into 0 … 300.
    void OnAfterDeserialize() override;
};

class Text : public MaskableGraphic, public ILayoutElement
{
    OBJRT_CLASS(Text, MaskableGraphic)

public:
    struct Statics
    {
        objrt::Ref<Material> s_DefaultText;
    };
    static Statics& S() { return objrt::StaticsOf<Text>(); }

    // Must not be null: the getters below, including get_font, dereference it unchecked.
    objrt::Ref<FontData> m_FontData;
    objrt::Ref<System::String> m_Text;
    // Holds the vertices that are drawn. It is created on demand, so go through
    // get_cachedTextGenerator instead of reading the field.
    objrt::Ref<TextGenerator> m_TextCache;
    objrt::Ref<TextGenerator> m_TextCacheForLayout;
    // True only while OnFillVBO is generating; FontTextureChanged then returns without touching
    // the generator.
    objrt::Bool m_DisableFontTextureChangedCallback;

    void ctor();

    objrt::Ref<TextGenerator> get_cachedTextGenerator();
    objrt::Ref<TextGenerator> get_cachedTextGeneratorForLayout();
    objrt::Ref<Material> get_defaultMaterial() override;
    objrt::Ref<Texture> get_mainTexture() override;
    void FontTextureChanged();

    objrt::Ref<Font> get_font() { return m_FontData->get_font(); }
    // Does not go through SetSetting, because the tracker entry has to move from the old font's
    // list to the new one's.
    void set_font(objrt::Ref<Font> value);
    virtual objrt::Ref<System::String> get_text() { return m_Text; }
    virtual void set_text(objrt::Ref<System::String> value);
    bool get_supportRichText() { return m_FontData->get_richText(); }
    void set_supportRichText(bool value);
    bool get_resizeTextForBestFit() { return m_FontData->get_bestFit(); }
    void set_resizeTextForBestFit(bool value);
    int32_t get_resizeTextMinSize() { return m_FontData->get_minSize(); }
    void set_resizeTextMinSize(int32_t value);
    int32_t get_resizeTextMaxSize() { return m_FontData->get_maxSize(); }
    void set_resizeTextMaxSize(int32_t value);
    TextAnchor get_alignment() { return m_FontData->get_alignment(); }
    void set_alignment(TextAnchor value);
    int32_t get_fontSize() { return m_FontData->get_fontSize(); }
    void set_fontSize(int32_t value);
    HorizontalWrapMode get_horizontalOverflow() { return m_FontData->get_horizontalOverflow(); }
    void set_horizontalOverflow(HorizontalWrapMode value);
    VerticalWrapMode get_verticalOverflow() { return m_FontData->get_verticalOverflow(); }
    void set_verticalOverflow(VerticalWrapMode value);
    float get_lineSpacing() { return m_FontData->get_lineSpacing(); }
    void set_lineSpacing(float value);
    FontStyle get_fontStyle() { return m_FontData->get_fontStyle(); }
    void set_fontStyle(FontStyle value);
    float get_pixelsPerUnit();

    void OnEnable() override;
    void OnDisable() override;
    void UpdateGeometry() override;
    // The extents are in local units; the scale to pixels travels separately in the settings.
    // Drawing passes the rect's size, and the preferred sizes pass zero for the direction being
    // measured.
    TextGenerationSettings GetGenerationSettings(Vector2 extents);
    static Vector2 GetTextAnchorPivot(TextAnchor anchor);
    void OnFillVBO(objrt::Ref<VertexList> vbo) override;

    // Both layout input steps are empty because nothing is computed ahead: the preferred width and
    // height are measured each time they are asked for.
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    // A minimum of 0 lets layout shrink the text below its preferred size.
    float get_minWidth() override { return 0.0f; }
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return -1.0f; }
    float get_minHeight() override { return 0.0f; }
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return -1.0f; }
    int32_t get_layoutPriority() override { return 0; }

private:
    // The setter rule of the ten settings: an equal value does nothing, a new one is
    // stored and marks vertices and layout dirty.
    template <class T> void SetSetting(T (FontData::*get)(), void (FontData::*set)(T), T value)
    {
        // The early return keeps repeated assignments, such as one made each frame with the same
        // value, from causing a rebuild.
        if (((*m_FontData).*get)() == value)
            return;
        ((*m_FontData).*set)(value);
        // Both marks are needed, since a setting such as font size or line spacing alters the
        // glyph quads as well as the preferred size.
        SetVerticesDirty();
        SetLayoutDirty();
    }
};

class FontUpdateTracker : public System::Object
{
    OBJRT_CLASS(FontUpdateTracker, System::Object)

public:
    using TextList = System::Collections::Generic::List<objrt::Ref<Text>>;
    using TrackedMap = System::Collections::Generic::Dictionary<objrt::Ref<Font>, objrt::Ref<TextList>>;

    struct Statics
    {
        // Maps each font to the texts now using it. An entry stays after its last text leaves, as
        // a sign that the font already has its callback.
        objrt::Ref<TrackedMap> m_Tracked;
        // Creates the empty map. The tracking methods use the map without a null check, so this
        // has to run before the first of them.
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<FontUpdateTracker>(); }

    // Call it after the text has its font, and UntrackText while it still has that font: both read
    // the font from the text instead of taking it as an argument.
    static void TrackText(objrt::Ref<Text> t);
    static void UntrackText(objrt::Ref<Text> t);
    // The texts tracked under the font (none before its first text).
    static objrt::Ref<TextList> TextsOf(objrt::Ref<Font> font);

private:
    // Reached only through the delegate that TrackText adds to a font; it passes the texture
    // rebuild on to the texts listed for that font.
    static void RebuildForFont(objrt::Ref<Font> font);
};
} // namespace VantaEngine::UI
