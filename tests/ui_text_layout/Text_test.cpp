// The text graphic in a running player loop: what its setters mark dirty, how it
// places the generator's glyphs and scales them by its pixels per unit, what it hands
// the generator, how its record loads, how the font tracker regenerates the texts of a
// font whose texture was rebuilt, and what a text of 10 MB costs.
#include "api/ui/Fitters.h"
#include "api/ui/Text.h"
#include "api/VantaAction.h"
#include "tests/support/PeakMemory.h"
#include "tests/ui_text_layout/UITextLayoutTestSupport.h"

#include <string>

namespace ui_test
{
namespace
{
using VE::TextAnchor;
using VE::UI::FontData;
using VE::UI::FontUpdateTracker;
using VE::UI::Text;

Ref<System::String> Str(const char* text)
{
    return System::String::NewUtf8(text);
}

class TextTest : public UITextLayoutTest
{
protected:
    // A text on a canvas, 200 × 50, with the font.
    Ref<Text> MakeText(::Font* font, const char* text = "Hello", float width = 200.0f, float height = 50.0f)
    {
        // The canvas is made on the first call and shared by all texts of one test.
        if (!m_Canvas)
            m_Canvas = CanvasRoot();
        Ref<Text> label = Graphic<Text>("text", m_Canvas, width, height);
        // A null font leaves the text without one, which the cases with nothing to draw or track
        // rely on.
        if (font)
            label->set_font(ScriptFont(font));
        label->set_text(Str(text));
        return label;
    }
    // Records the text's vertex and layout dirty marks in Seen().
    static void Watch(Ref<Text> text)
    {
        // The callbacks do not say which text raised them: when several texts are watched, their
        // marks land in one list, in the order raised.
        text->RegisterDirtyVerticesCallback(
            objrt::NewDelegate<VE::Events::VantaAction>([] { Seen().push_back("verts"); }));
        text->RegisterDirtyLayoutCallback(
            objrt::NewDelegate<VE::Events::VantaAction>([] { Seen().push_back("layout"); }));
        // Drops the marks left by creating and setting up the text. A text made or changed between
        // Watch() and the action under test would add its own.
        Seen().clear();
    }

    ::GameObject* m_Canvas = nullptr;
};

using Marks = std::vector<std::string>;

TEST_F(TextTest, SettersMarkOnlyRealChangesAndEmptyingTheTextMarksOnlyVertices)
{
    Ref<Text> text = MakeText(DynamicFont());
    Ref<Text> empty = MakeText(DynamicFont(), "");
    Watch(text);
    Watch(empty);

    empty->set_text(nullptr);
    EXPECT_EQ(Seen(), Marks{}) << "null over empty";
    // A new string object with the same characters: texts compare by content, not by identity.
    text->set_text(Str("Hello"));
    text->set_fontSize(text->get_fontSize());
    text->set_alignment(TextAnchor::UpperLeft);
    EXPECT_EQ(Seen(), Marks{}) << "equal values";

    text->set_text(nullptr);
    // Emptying the text needs its glyphs redrawn but raises no layout mark. The null is stored as
    // an empty string, as the length check shows.
    EXPECT_EQ(Seen(), Marks{"verts"});
    ASSERT_TRUE(text->get_text());
    EXPECT_EQ(text->get_text()->Length(), 0);

    Seen().clear();
    text->set_text(Str("World"));
    text->set_fontSize(20);
    // The lists are compared in order: each setter marks the vertices first and then the layout,
    // so two changes give four entries.
    EXPECT_EQ(Seen(), (Marks{"verts", "layout", "verts", "layout"}));
}

TEST_F(TextTest, GlyphsAreScaledByUnitsPerPixelAndSnappedFromTheAlignmentsReferencePoint)
{
    ::Font* font = BitmapFont(32);
    // The fractional size here and the shift by 0.3 below put the rect's corners off whole pixels;
    // otherwise snapping would move nothing and the offset check would prove nothing.
    Ref<Text> text = MakeText(font, "AB", 100.25f, 40.5f);
    text->set_fontSize(16);
    text->set_color(VE::Color{0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(text->get_pixelsPerUnit(), 2.0f) << "a bitmap font of 32 in a record of 16";

    const struct
    {
        TextAnchor alignment;
        bool pixelPerfect;
    } cases[] = {{TextAnchor::MiddleCenter, false}, {TextAnchor::MiddleCenter, true}, {TextAnchor::LowerRight, true}};
    auto* canvas = static_cast<::Canvas*>(m_Canvas->FindComponentOfExactClass(::Canvas::kClassID));
    text->get_rectTransform()->set_anchoredPosition(VE::Vector2{0.3f, 0.3f});
    for (const auto& c : cases)
    {
        canvas->SetOwnPixelPerfect(c.pixelPerfect);
        text->set_alignment(c.alignment);
        Ref<VE::UI::VertexList> vbo = objrt::New<VE::UI::VertexList>();
        // The fill is called directly, not through a frame, so the generator's vertices read next
        // are the ones this call used.
        text->OnFillVBO(vbo);
        Ref<VE::TextGenerator::VertexList> generated = text->get_cachedTextGenerator()->get_verts();
        ASSERT_EQ(vbo->get_Count(), generated->get_Count());
        ASSERT_GT(vbo->get_Count(), 0);

        const VE::Rect r = text->get_rectTransform()->get_rect();
        const VE::Vector2 pivot = Text::GetTextAnchorPivot(c.alignment);
        // Only a pivot of exactly 1 across picks the right edge and only one of exactly 0 down
        // picks the bottom. MiddleCenter, at 0.5 on both axes, therefore refers to the left and
        // top edges, and LowerRight to the right and bottom.
        const VE::Vector2 reference{pivot.x == 1.0f ? r.get_xMax() : r.get_xMin(),
                                    pivot.y == 0.0f ? r.get_yMin() : r.get_yMax()};
        // One offset is taken from the reference point and applied to all vertices, so glyphs move
        // together and keep their spacing.
        const VE::Vector2 offset = text->PixelAdjustPoint(reference) - reference;
        if (c.pixelPerfect)
        {
            EXPECT_FALSE(offset == (VE::Vector2{0.0f, 0.0f})) << "the fixture's rect is off the pixel grid";
        }
        for (int32_t i = 0; i < vbo->get_Count(); ++i)
        {
            const VE::UIVertex in = generated->get_Item(i), out = vbo->get_Item(i);
            // 0.5 is one over the 2 pixels per unit: a generated x of 10 ends up at 5 plus the
            // offset. The offset is added after the scaling and is not scaled itself.
            EXPECT_FLOAT_EQ(out.position.x, in.position.x * 0.5f + offset.x) << i;
            EXPECT_FLOAT_EQ(out.position.y, in.position.y * 0.5f + offset.y) << i;
            // Colour and texture coordinates pass through unscaled.
            EXPECT_EQ(out.color.r, in.color.r);
            EXPECT_EQ(out.uv0.x, in.uv0.x);
        }
    }
}

TEST_F(TextTest, GenerationSettingsCarryTheRecordsSizesOnlyForADynamicFont)
{
    Ref<Text> dynamicText = MakeText(DynamicFont());
    // None of 21, 7 and 33 equals a default of the record (14, 10 and 40), so a setting that
    // ignored the record would be noticed.
    dynamicText->set_fontSize(21);
    dynamicText->set_resizeTextMinSize(7);
    dynamicText->set_resizeTextMaxSize(33);
    dynamicText->set_alignment(TextAnchor::LowerCenter);
    VE::TextGenerationSettings settings = dynamicText->GetGenerationSettings(VE::Vector2{5.0f, 6.0f});
    EXPECT_EQ(settings.fontSize, 21);
    EXPECT_EQ(settings.resizeTextMinSize, 7);
    EXPECT_EQ(settings.resizeTextMaxSize, 33);
    EXPECT_EQ(settings.textAnchor, TextAnchor::LowerCenter);
    // The extents are the argument of the call, not the text's own rect of 200 × 50.
    EXPECT_EQ(settings.generationExtents, (VE::Vector2{5.0f, 6.0f}));
    EXPECT_FLOAT_EQ(settings.scaleFactor, 1.0f) << "the canvas's scale";
    EXPECT_FALSE(settings.updateBounds);

    Ref<Text> bitmapText = MakeText(BitmapFont(16));
    settings = bitmapText->GetGenerationSettings(VE::Vector2{0.0f, 0.0f});
    // For a font that is not dynamic all three sizes are passed as 0, whatever the record holds.
    EXPECT_EQ(settings.fontSize, 0);
    EXPECT_EQ(settings.resizeTextMinSize, 0);
    EXPECT_EQ(settings.resizeTextMaxSize, 0);

    // No font: nothing to draw.
    Ref<Text> none = MakeText(nullptr);
    // The list starts empty, so a count of 0 means that the fill added nothing.
    Ref<VE::UI::VertexList> vbo = objrt::New<VE::UI::VertexList>();
    none->OnFillVBO(vbo);
    EXPECT_EQ(vbo->get_Count(), 0);
    EXPECT_FALSE(none->GetGenerationSettings(VE::Vector2{0.0f, 0.0f}).font);
}

TEST_F(TextTest, ALoadedRecordClampsItsSizesAndTheDefaultsAreFresh)
{
    Ref<FontData> data = FontData::get_defaultFontData();
    EXPECT_EQ(data->get_fontSize(), 14);
    EXPECT_EQ(data->get_minSize(), 10);
    EXPECT_EQ(data->get_maxSize(), 40);
    EXPECT_TRUE(data->get_richText());
    EXPECT_FLOAT_EQ(data->get_lineSpacing(), 1.0f);
    // Each call returns a new record. The changes made below therefore do not reach later users of
    // the defaults.
    EXPECT_NE(data.Raw(), FontData::get_defaultFontData().Raw());

    // The setters take values outside the range; the limits are applied when the record has been
    // loaded.
    data->set_fontSize(500);
    data->set_minSize(-3);
    data->set_maxSize(120);
    data->OnAfterDeserialize();
    // 500 is cut to 300 and -3 raised to 0, while 120 lies within the range and stays.
    EXPECT_EQ(data->get_fontSize(), 300);
    EXPECT_EQ(data->get_minSize(), 0);
    EXPECT_EQ(data->get_maxSize(), 120);
}

TEST_F(TextTest, ATextIsTrackedOnceUnderItsFontAndEachFontGetsOneCallback)
{
    ::Font* font = DynamicFont();
    Ref<Text> a = MakeText(font);
    Ref<Text> b = MakeText(font);
    // The text is already tracked from being enabled with a font, so this second call must not add
    // it again.
    FontUpdateTracker::TrackText(a);
    // This is the tracker's live list, not a copy: the check after the font change reads the
    // removal through the same reference.
    Ref<FontUpdateTracker::TextList> list = FontUpdateTracker::TextsOf(ScriptFont(font));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->get_Count(), 2) << "enabled texts are tracked, and a again only once";
    ASSERT_TRUE(ScriptFont(font)->get_textureRebuildCallback());
    // The callback belongs to the font, not to the text, so two texts still leave one entry in its
    // invocation list.
    EXPECT_EQ(ScriptFont(font)->get_textureRebuildCallback()->GetInvocationList()->Length(), 1);

    Ref<Text> none = MakeText(nullptr);
    FontUpdateTracker::TrackText(none);
    // Counts the fonts with an entry, in state shared through S(); the result depends on no
    // earlier test having left a font tracked. A text without a font adds no entry.
    EXPECT_EQ(FontUpdateTracker::S().m_Tracked->get_Count(), 1);

    // Moving a text to another font tracks it there; the old font keeps its entry.
    ::Font* other = DynamicFont();
    b->set_font(ScriptFont(other));
    EXPECT_EQ(list->get_Count(), 1);
    EXPECT_EQ(FontUpdateTracker::TextsOf(ScriptFont(other))->get_Count(), 1);
    // Disabling takes the text out of its list, but the emptied list stays, so both fonts are
    // still counted below.
    b->set_enabled(false);
    EXPECT_EQ(FontUpdateTracker::TextsOf(ScriptFont(other))->get_Count(), 0);
    EXPECT_EQ(FontUpdateTracker::S().m_Tracked->get_Count(), 2);
}

TEST_F(TextTest, AFontTextureRebuildRegeneratesTrackedTextsOnceUnlessTheTextCausedIt)
{
    ::Font* font = DynamicFont();
    Ref<Text> text = MakeText(font);
    // Lets the first generation finish before the marks are watched.
    Frame();
    Watch(text);
    Ref<VE::Font::FontTextureRebuildCallback> callback = ScriptFont(font)->get_textureRebuildCallback();
    ASSERT_TRUE(callback);
    callback->Invoke();
    // A full refresh marks the layout before the vertices, the reverse of the order in which the
    // setters mark them.
    EXPECT_EQ(Seen(), (Marks{"layout", "verts"})) << "SetAllDirty once";

    Seen().clear();
    // Set by hand to put the text in the state it has during its own generation, when a rebuild of
    // the texture must not mark it again.
    text->m_DisableFontTextureChangedCallback = true;
    callback->Invoke();
    EXPECT_EQ(Seen(), Marks{}) << "the text's own generation";
    text->m_DisableFontTextureChangedCallback = false;

    // The engine raises the callback through the font's script object too.
    Frame();
    Seen().clear();
    ScriptFont(font)->InvokeTextureRebuilt_Internal();
    EXPECT_EQ(Seen(), (Marks{"layout", "verts"}));
}

TEST_F(TextTest, BestFitShrinksALongTextBetweenMinAndMaxUntilItFits)
{
    Ref<Text> text = MakeText(DynamicFont(), "", 120.0f, 40.0f);
    text->set_text(Str("A long text that cannot fit its box at the largest size it may take"));
    text->set_fontSize(30);
    text->set_resizeTextForBestFit(true);
    text->set_resizeTextMinSize(6);
    text->set_resizeTextMaxSize(30);
    Frame();
    Ref<VE::TextGenerator> generator = text->get_cachedTextGenerator();
    // Below 30 shows that the text did shrink, and at least 6 that it kept to the minimum.
    const int32_t used = generator->get_fontSizeUsedForBestFit();
    EXPECT_GE(used, 6);
    EXPECT_LT(used, 30);
    int32_t height = 0;
    Ref<VE::TextGenerator::LineList> lines = generator->get_lines();
    // The line heights are added up and compared with the box height of 40, with half a unit
    // allowed for rounding.
    for (int32_t i = 0; i < lines->get_Count(); ++i)
        height += lines->get_Item(i).height;
    EXPECT_LE(static_cast<float>(height), 40.0f + 0.5f);
    // Without this check an empty result, with a height of 0, would pass as fitting.
    EXPECT_GT(generator->get_vertexCount(), 0);
}

TEST_F(TextTest, AContentFitterTakesTheTextsPreferredWidth)
{
    Ref<Text> text = MakeText(DynamicFont(), "Preferred", 10.0f, 30.0f);
    Ref<VE::UI::ContentSizeFitter> fitter = Add<VE::UI::ContentSizeFitter>(NativeObject(text));
    fitter->set_horizontalFit(VE::UI::ContentSizeFitter::FitMode::PreferredSize);
    Frame();
    const float preferred = text->get_preferredWidth();
    // The text starts 10 wide, so a value above 40 shows that the preferred width comes from the
    // characters and not from the box.
    EXPECT_GT(preferred, 40.0f);
    EXPECT_FLOAT_EQ(text->get_rectTransform()->get_rect().get_width(), preferred);
    EXPECT_FLOAT_EQ(text->get_minWidth(), 0.0f);
    EXPECT_FLOAT_EQ(text->get_flexibleWidth(), -1.0f);
}

// At most 16382 characters are laid out, whatever the text's length: a text of 10 MB
// (words of five letters, overflowing its box both ways so that all of them are laid
// out) takes memory for those, not 256 bytes for each byte of the text (2.6 GB).
TEST_F(TextTest, ATenMegabyteTextTakesMemoryForWhatIsLaidOut)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's own memory is not the text's";
#endif
    Ref<Text> text = MakeText(DynamicFont(), "");
    text->set_horizontalOverflow(VE::HorizontalWrapMode::Overflow);
    text->set_verticalOverflow(VE::VerticalWrapMode::Overflow);
    std::string words;
    // 10u << 20 is 10,485,760 bytes. Whole words of 6 bytes are added, so the text ends 2 bytes
    // above that.
    while (words.size() < (10u << 20))
        words += "vanta ";
    Ref<System::String> big = Str(words.c_str());
    // Releases the source buffer before the baseline is read; the managed string is already built
    // and so counts in the baseline, not in the growth.
    words.clear();
    words.shrink_to_fit();
    if (!vanta::test::ResetPeakResident())
        GTEST_SKIP() << "the kernel keeps no resettable peak";
    // Read after the peak has been reset, so the peak below covers just the setting of the text
    // and the frame that lays it out.
    const long before = vanta::test::ResidentKilobytes();
    text->set_text(big);
    Frame();
    const long grown = vanta::test::PeakResidentKilobytes() - before;
    // The values are in KB, so the limit is 300 MB, far below the 2.6 GB that memory per byte of
    // text would take.
    EXPECT_LT(grown, 300L * 1024) << "peak " << grown << " KB above the resident size before";
    // Four vertices for each of the 16382 characters laid out and four more at the end: 65528 + 4
    // = 65532.
    EXPECT_EQ(text->get_cachedTextGenerator()->get_vertexCount(), 4 * 16382 + 4);
}
} // namespace
} // namespace ui_test
