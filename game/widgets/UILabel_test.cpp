// Labels: change marks, processing (escapes, masking, wrapping by the local
// scale), the effect copies and their offsets, the style presets, and the
// line-up of labels and an icon by their printed widths.
#include "game/base/D.h"
#include "game/base/Utilities.h"
#include "game/content/LocalizationService.h"
#include "game/widgets/FontTestSupport.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace widgets_test
{
using game::UILabel;
using game::UIWidget;
using Effect = UILabel::Effect;
using VE::Vector2;
using VE::Vector3;

// Shared fixture: one font and one panel per test, with labels made under the panel by Add and
// their geometry read through Fill. The expected numbers in the tests rest on Add's local scale of
// 20, where a glyph of this font prints 10 pixels wide, half a unit.
class UILabelTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        D::S().s_enabled = true;
        m_Font = MakeFont(MakeMaterial("FontMat"));
        m_Panel = Make("Panel");
        m_Panel->AddComponent<game::UIPanel>();
    }
    // Makes a label ready for measuring. The scale is set before the text because wrapping and
    // printed width depend on it, and the TopLeft pivot makes the label's x its left edge. Passing
    // false for withFont leaves the font unset.
    Ref<UILabel> Add(const char* name, const char* text, bool withFont = true)
    {
        Ref<VE::GameObject> go = Make(name, m_Panel);
        go->get_transform()->set_localScale(Vector3(20, 20, 1));
        Ref<UILabel> label = go->AddComponent<UILabel>();
        label->set_pivot(UIWidget::Pivot::TopLeft);
        if (withFont)
            label->set_font(m_Font);
        label->set_text(Str(text));
        return label;
    }
    // Calls OnFill directly with new buffers, so a size read from the result counts the vertices
    // of that one fill and nothing from an earlier one.
    static Buffers Fill(UILabel* label)
    {
        Buffers b;
        label->OnFill(b.verts.Get(), b.uvs.Get(), b.cols.Get());
        return b;
    }

    Ref<game::UIFont> m_Font;
    Ref<VE::GameObject> m_Panel;
};

TEST_F(UILabelTest, SettersMarkOnlyWhatChanges)
{
    Ref<UILabel> label = Add("L", "Hello");
    // Processing the text first and then clearing the mark by hand settles the label, so a mark
    // seen later comes from the setter under test.
    label->get_processedText();
    label->mChanged = false;
    label->set_text(Str("Hello"));
    EXPECT_FALSE(label->mChanged);
    label->set_text(Str("World"));
    EXPECT_TRUE(label->mChanged);
    label->get_processedText();
    label->mChanged = false;
    // Empty marks even when already empty; an effect colour without an effect does not.
    label->set_text(nullptr);
    EXPECT_TRUE(label->mChanged);
    EXPECT_EQ(U8(label->get_text()), "");
    label->get_processedText();
    label->mChanged = false;
    label->set_text(nullptr);
    EXPECT_TRUE(label->mChanged);
    label->get_processedText();
    label->mChanged = false;
    label->set_effectColor(VE::Color(1, 0, 0, 1));
    EXPECT_FALSE(label->mChanged);
    // Masking and colour markup exclude each other: turning on the password forces one line and
    // switches markup off, and turning markup on again drops the password.
    label->set_password(true);
    EXPECT_EQ(label->get_maxLineCount(), 1);
    EXPECT_FALSE(label->get_supportEncoding());
    label->set_supportEncoding(true);
    EXPECT_FALSE(label->get_password());
}

TEST_F(UILabelTest, ProcessingEscapesMasksAndWrapsByTheScale)
{
    // The literal holds a backslash and an n as two characters; processing turns the pair into a
    // real line break.
    Ref<UILabel> label = Add("L", "AB\\nCD");
    EXPECT_EQ(U8(label->get_processedText()), "AB\nCD");
    label->set_text(Str("abc"));
    label->set_password(true);
    EXPECT_EQ(U8(label->get_processedText()), "***");
    label->set_showLastPasswordChar(true);
    EXPECT_EQ(U8(label->get_processedText()), "**c");
    label->set_password(false);
    EXPECT_EQ(label->get_maxLineCount(), 1); // masking left a single line
    // Wrapping needs the single-line limit lifted first; a count of 0 sets no limit, as the three
    // lines further down show.
    label->set_maxLineCount(0);
    label->set_text(Str("ABCDEFGH"));
    // 70 parent units at scale 20 are 3.5 font units, 70 pixels: seven glyphs.
    label->set_lineWidth(70);
    EXPECT_EQ(U8(label->get_processedText()), "ABCDEFG\nH");
    // No setter runs here, so the label has to notice the new scale by itself. At 40, the width of
    // 70 is 1.75 font units or 35 pixels: three glyphs fit and a fourth would need 40, which
    // splits eight letters into 3, 3 and 2.
    label->get_cachedTransform()->set_localScale(Vector3(40, 40, 1));
    EXPECT_EQ(U8(label->get_processedText()), "ABC\nDEF\nGH");
    EXPECT_FLOAT_EQ(label->get_relativeSize().y, 3.0f);
}

TEST_F(UILabelTest, OutlineCopiesTheTextFourTimesAndShadowShiftsByAPixel)
{
    Ref<UILabel> label = Add("L", "ABCDEFGHIJ");
    label->set_effectStyle(Effect::Outline);
    label->set_effectColor(VE::Color(0, 0, 1, 1));
    Buffers outline = Fill(label.Get());
    // Ten glyphs of four vertices, drawn five times: four outline copies and the text, 10 * 4 * 5
    // = 200. The copies come first in the buffer and carry the effect colour.
    ASSERT_EQ(outline.verts->size(), 200);
    EXPECT_EQ((*outline.cols)[0].b, 255);
    EXPECT_EQ((*outline.cols)[0].r, 0);
    EXPECT_EQ((*outline.cols)[199].r, 255); // the text itself comes last

    label->set_effectStyle(Effect::Shadow);
    label->set_effectDistance(Vector2(1, 1));
    Buffers shadow = Fill(label.Get());
    ASSERT_EQ(shadow.verts->size(), 80);
    // Vertices 0 to 39 are the shadow and 40 to 79 the text, so 0 and 40 are the same corner of
    // the first glyph. One pixel at 20 to the unit is 0.05, to the right and down.
    EXPECT_NEAR((*shadow.verts)[0].x - (*shadow.verts)[40].x, 0.05f, 1e-6);
    EXPECT_NEAR((*shadow.verts)[0].y - (*shadow.verts)[40].y, -0.05f, 1e-6);

    label->set_effectStyle(Effect::None);
    EXPECT_EQ(Fill(label.Get()).verts->size(), 40);
}

TEST_F(UILabelTest, AStyleWithoutAFontLogsAndChangesNothing)
{
    vanta::test::LogCapture log;
    Ref<UILabel> label = Add("Nameless", "x", false);
    const VE::Color before = label->get_color();
    label->UpdateInspectorFontSettings(UILabel::MorvaFontStyle::Title_White_Shadow);
    EXPECT_EQ(FirstLines(log, "Nameless Font is null!!"), 1);
    EXPECT_EQ(label->get_color(), before);
    EXPECT_EQ(label->get_effectStyle(), Effect::None);
    // With no font the fill adds no vertices, yet the relative size stays one by one instead of
    // falling to zero.
    EXPECT_EQ(Fill(label.Get()).verts->size(), 0);
    EXPECT_EQ(label->get_relativeSize(), Vector2(1, 1));
}

TEST_F(UILabelTest, AStyleTakesAGenericFontItsColourAndShadow)
{
    Ref<UILabel> label = Add("Title", "x");
    label->UpdateInspectorFontSettings(UILabel::MorvaFontStyle::Title_White_Shadow);
    Ref<game::LocalizationService> service = UlviBase::Service::Get<game::LocalizationService>();
    // Compared by pointer: the service's generic font and the fixture's font are the same object.
    EXPECT_EQ(service->m_generic_berlin_demibold.Get(), m_Font.Get());
    EXPECT_EQ(label->get_font().Get(), m_Font.Get());
    EXPECT_FLOAT_EQ(label->get_color().r, 217.0f / 255.0f);
    EXPECT_EQ(label->get_effectStyle(), Effect::Shadow);
    EXPECT_EQ(label->get_effectDistance(), Vector2(5, 5));
    // A second style replaces the first one entirely, so the shadow left by the title style has to
    // go.
    label->UpdateInspectorFontSettings(UILabel::MorvaFontStyle::Orange);
    EXPECT_EQ(label->get_effectStyle(), Effect::None);
    EXPECT_FLOAT_EQ(label->get_color().g, 170.0f / 255.0f);
}

TEST_F(UILabelTest, CenterUIPlacesLabelIconLabel)
{
    // Printed widths at scale 20: "AB" 20 pixels = 1 unit → 20; "ABCD" 40 → 40.
    Ref<UILabel> first = Add("First", "AB");
    Ref<UILabel> second = Add("Second", "ABCD");
    Ref<VE::GameObject> icon = Make("Icon", m_Panel);
    icon->get_transform()->set_localScale(Vector3(30, 30, 1));
    icon->get_transform()->set_localPosition(Vector3(0, 7, 0));
    UlviBase::Utilities::CenterUI(nullptr, first->get_gameObject(), icon, second->get_gameObject(), 4.0f, true);
    // The widths 20, 30 and 40 add up to 90, so the row starts at -45. The spacing of 4 is not
    // part of that sum; it is added only before the second label, which lands at 9. The icon's
    // width is its local scale, and its y is kept.
    EXPECT_FLOAT_EQ(first->get_cachedTransform()->get_localPosition().x, -45.0f);
    EXPECT_FLOAT_EQ(icon->get_transform()->get_localPosition().x, -25.0f);
    EXPECT_FLOAT_EQ(icon->get_transform()->get_localPosition().y, 7.0f);
    EXPECT_FLOAT_EQ(second->get_cachedTransform()->get_localPosition().x, 4.0f + 30.0f + 20.0f - 45.0f);
    // Beside a background 100 wide the start moves by half its width.
    Ref<VE::GameObject> background = Make("Background", m_Panel);
    background->get_transform()->set_localScale(Vector3(100, 10, 1));
    UlviBase::Utilities::CenterUI(background, first->get_gameObject(), nullptr, nullptr, 0.0f, false);
    // Null members add no width: half of the label's 20 and half of the background's 100 give -10
    // - 50 = -60.
    EXPECT_FLOAT_EQ(first->get_cachedTransform()->get_localPosition().x, -60.0f);
}
}

namespace widgets_test
{
// A text whose mesh would pass the panel's vertex bound is refused before it is built:
// nothing is drawn and one error names the label, however often the panel fills it.
using UILabelVertexBoundTest = UILabelTest;

// The cases sit on both sides of 65000 vertices, and reaching that number exactly is already a
// refusal: 16250 * 4, 8125 * 8 and 3250 * 20 all equal it. Spaces and line breaks print nothing
// and so cost nothing, however many there are.
TEST_F(UILabelVertexBoundTest, ATextPastThePanelsBoundIsRefusedBeforeItsMeshIsBuilt)
{
    // Has to match the name given to Add below, since errors are counted by this prefix.
    const std::string refused = "The label \"Long\" refuses a text of ";
    const struct
    {
        const char* name;
        std::string text;
        Effect effect;
        int32_t verts; // -1: refused
    } cases[] = {
        {"just under the bound", std::string(16249, 'A'), Effect::None, 16249 * 4},
        {"at the bound", std::string(16250, 'A'), Effect::None, -1},
        {"shadow just under", std::string(8124, 'B'), Effect::Shadow, 8124 * 8},
        {"shadow at the bound", std::string(8125, 'B'), Effect::Shadow, -1},
        {"outline just under", std::string(3249, 'C'), Effect::Outline, 3249 * 20},
        {"outline at the bound", std::string(3250, 'C'), Effect::Outline, -1},
        {"blanks do not count", std::string(200000, ' ') + std::string(100000, '\n') + "AB", Effect::None, 8},
        {"a 10 MB text", std::string(10 << 20, 'D'), Effect::Shadow, -1},
    };
    for (const auto& c : cases)
    {
        // A new capture for each case keeps errors of earlier cases out of the count.
        vanta::test::LogCapture log;
        Ref<UILabel> label = Add("Long", "");
        label->set_text(System::String::NewUtf8(c.text));
        label->set_effectStyle(c.effect);
        const int32_t drawn = Fill(label.Get()).verts->size();
        // The second fill of the same text must stay empty too, without logging a second error.
        const int32_t again = Fill(label.Get()).verts->size();
        int errors = 0;
        for (const auto& m : log.Messages())
            errors += m.text.rfind(refused, 0) == 0;
        if (c.verts < 0)
        {
            EXPECT_EQ(drawn, 0) << c.name;
            EXPECT_EQ(again, 0) << c.name;
            EXPECT_EQ(errors, 1) << c.name;
        }
        else
        {
            EXPECT_EQ(drawn, c.verts) << c.name;
            EXPECT_EQ(errors, 0) << c.name;
        }
        // Removes the label at once, so the next case starts without it under the panel.
        VE::Object::DestroyImmediate(label->get_gameObject());
    }
    // A refused label draws again once its text fits.
    vanta::test::LogCapture log;
    Ref<UILabel> label = Add("Long", "");
    // 20000 * 4 = 80000 vertices is past the bound. The shorter text then needs no reset call:
    // three glyphs give 12.
    label->set_text(System::String::NewUtf8(std::string(20000, 'E')));
    EXPECT_EQ(Fill(label.Get()).verts->size(), 0);
    label->set_text(Str("ABC"));
    EXPECT_EQ(Fill(label.Get()).verts->size(), 12);
}
}
