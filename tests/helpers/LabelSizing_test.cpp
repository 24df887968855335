// Label sizing of the general extensions on the toolkit's labels: shrinking into
// the line width and lines, fitting to the line width under a cap, localized texts
// with their shrinking, and the numbered children of a row laid out by pivot.
#include "game/base/D.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/widgets/FontTestSupport.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "tests/plugins/PluginTestSupport.h"

#include <string>
#include <vector>

namespace widgets_test
{
namespace
{
using game::UILabel;
using game::UIWidget;
using VantaExtensions::GeneralExtensions;
using VE::Vector3;

// Labels are built so that their printed width is plain arithmetic: the transform's x scale is the
// font size in pixels, and the text is a known number of font sizes wide. The sizing tests make a
// label with Add, hand it to a GeneralExtensions helper, which changes it in place, and read the
// new size back with ScaleOf. SetUp has to make the panel first, since Add hangs a label there
// when it gets no parent.
class LabelSizingTest : public WidgetFixture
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
    // A label of `scale` whose text prints `units` font sizes wide (glyphs advance half a size).
    Ref<UILabel> Add(float scale, int units, int32_t lineWidth, Ref<VE::GameObject> parent = nullptr)
    {
        Ref<VE::GameObject> go = Make("Label", parent ? parent : m_Panel);
        go->get_transform()->set_localScale(Vector3(scale, scale, 1));
        Ref<UILabel> label = go->AddComponent<UILabel>();
        label->set_font(m_Font);
        // Two characters make one font size, so 20 units are 40 characters, which at scale 24
        // print 20 * 24 = 480 pixels wide.
        label->set_text(Str(std::string(static_cast<size_t>(units) * 2, 'X').c_str()));
        label->set_lineWidth(lineWidth);
        return label;
    }
    static float ScaleOf(const Ref<UILabel>& label) { return label->get_transform()->get_localScale().x; }

    Ref<game::UIFont> m_Font;
    Ref<VE::GameObject> m_Panel;
};

// On one line the shrunk scale is the line width over the text's width in font sizes: 300 / 20 =
// 15. A label that already fits keeps its scale, so 10 is not enlarged to 15.
TEST_F(LabelSizingTest, ConstraintSizeShrinksOnlyWhatOverflowsItsLines)
{
    struct Case
    {
        float scale;
        int units;
        int32_t lineWidth, maxLineCount, mimWidth, numLines;
        float expected;
        int32_t lineWidthAfter;
    } cases[] = {
        {10, 20, 300, 0, 0, 0, 10, 300},  // 200 pixels fit
        {24, 20, 300, 0, 0, 0, 15, 300},  // 480 into 300
        {24, 20, 300, 2, 0, 0, 24, 300},  // two lines hold 600
        {24, 20, 300, 0, 0, 2, 24, 300},  // the caller's two lines
        {24, 20, 300, 0, 0, 1, 15, 0},    // one line: no wrapping
        {5, 20, 300, 0, 10, 0, 10, 300},  // raised to the minimum, then fits
        {5, 20, 100, 0, 10, 0, 5, 100},   // raised, then shrunk below the minimum
    };
    for (const Case& c : cases)
    {
        Ref<UILabel> label = Add(c.scale, c.units, c.lineWidth);
        label->set_maxLineCount(c.maxLineCount);
        // The expected scales hold only if the font measures the text as `units` sizes wide, so a
        // mismatch ends the test here.
        ASSERT_FLOAT_EQ(m_Font->CalculatePrintedSize(label->get_text(), true, game::UIFont::SymbolStyle::None).x,
                        static_cast<float>(c.units));
        // Lines are allowed either by the label's own maxLineCount or by the numLines argument;
        // with 0 in both, the text has to fit one line width.
        GeneralExtensions::ConstraintSize(label, c.mimWidth, c.numLines);
        EXPECT_FLOAT_EQ(ScaleOf(label), c.expected) << c.scale << " " << c.lineWidth << " " << c.numLines;
        EXPECT_EQ(label->get_lineWidth(), c.lineWidthAfter);
        EXPECT_FLOAT_EQ(label->get_transform()->get_localScale().z, 1.0f);
    }
}

TEST_F(LabelSizingTest, ALabelWithoutLineWidthCannotBeConstrained)
{
    vanta::test::LogCapture log;
    Ref<UILabel> label = Add(24, 20, 0);
    GeneralExtensions::ConstraintSize(label, 0, 0);
    EXPECT_FLOAT_EQ(ScaleOf(label), 24);
    EXPECT_EQ(FirstLines(log, "This label cannot be constrainted."), 1);
    // Nothing is checked after the null label: the call only has to return. It comes after the
    // count, so it cannot add to it.
    GeneralExtensions::ConstraintSize(Ref<UILabel>(nullptr), 0, 0);
}

TEST_F(LabelSizingTest, BestFitSizeFillsTheLineUnderItsCap)
{
    Ref<UILabel> capped = Add(12, 10, 300);
    // The line would take 300 / 10 = 30, so the cap of 20 decides; below, a cap of 0 means no cap
    // and the full 30 is used.
    GeneralExtensions::BestFitSize(capped, 20);
    EXPECT_FLOAT_EQ(ScaleOf(capped), 20);
    Ref<UILabel> free = Add(12, 10, 300);
    GeneralExtensions::BestFitSize(free, 0);
    EXPECT_FLOAT_EQ(ScaleOf(free), 30);
    // An empty text has no ratio: without a cap it stays, with one it takes the cap.
    Ref<UILabel> empty = Add(12, 0, 300);
    GeneralExtensions::BestFitSize(empty, 0);
    EXPECT_FLOAT_EQ(ScaleOf(empty), 12);
    GeneralExtensions::BestFitSize(empty, 20);
    EXPECT_FLOAT_EQ(ScaleOf(empty), 20);
}

TEST_F(LabelSizingTest, LocalizedTextsAreFormattedOnlyWithParameters)
{
    Ref<UILabel> label = Add(24, 20, 300);
    GeneralExtensions::SetLocalizedText(label, Str("Gain {0}"), false, nullptr);
    EXPECT_EQ(U8(label->get_text()), "Gain {0}");
    GeneralExtensions::SetLocalizedText(label, Str("Gain {0}"), false, objrt::Array<Ref<System::Object>>::New(0));
    EXPECT_EQ(U8(label->get_text()), "Gain {0}");
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = Str("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
    // The 40 characters are 20 sizes wide, so with shrinking asked for the scale falls from 24 to
    // 300 / 20 = 15. The earlier calls passed false and left it at 24.
    GeneralExtensions::SetLocalizedText(label->get_gameObject(), Str("{0}"), true, args);
    EXPECT_EQ(U8(label->get_text()), "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
    EXPECT_FLOAT_EQ(ScaleOf(label), 15);
    GeneralExtensions::SetLocalizedText(Ref<VE::GameObject>(nullptr), Str("x"), true, nullptr);
}

TEST_F(LabelSizingTest, FormatLinePlacesTheRowByItsPivot)
{
    Ref<VE::GameObject> row = Make("Row", m_Panel);
    for (int i = 0; i < 2; ++i)
    {
        Ref<VE::GameObject> child = Make(std::to_string(i).c_str(), row);
        child->get_transform()->set_localScale(Vector3(i == 0 ? 100.0f : 50.0f, 20, 1));
        Ref<game::UISprite> sprite = child->AddComponent<game::UISprite>();
        sprite->set_pivot(UIWidget::Pivot::Left);
    }
    // The row is 100 + 10 + 50 = 160 wide, so centred it starts at -80, and the second child at
    // -80 + 100 + 10 = 30. The sprites pivot on the left, which makes their x the left edge.
    GeneralExtensions::FormatLine(row, UIWidget::Pivot::Center, 10);
    EXPECT_FLOAT_EQ(row->get_transform()->Find(Str("0"))->get_localPosition().x, -80);
    EXPECT_FLOAT_EQ(row->get_transform()->Find(Str("1"))->get_localPosition().x, 30);
}
// The list is static because the delegate that fills it captures nothing. It outlives the test,
// which therefore clears it first.
std::vector<std::string>& IconCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

TEST_F(LabelSizingTest, IconsOfARowSitUnderTheTextInTokenOrder)
{
    IconCalls().clear();
    Ref<VE::GameObject> parent = Make("Description", m_Panel);
    Ref<UILabel> text = Add(20, 0, 300, parent);
    text->get_gameObject()->set_name(Str("text"));
    for (int i = 0; i < 7; ++i)
    {
        Ref<VE::GameObject> icon = Make(std::to_string(i).c_str(), parent);
        icon->get_transform()->set_localScale(Vector3(24, 24, 1));
        icon->AddComponent<game::UISprite>();
    }
    auto update = objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>> args) {
        IconCalls().push_back(objrt::ToUtf8((*args)[0]->ToString()) + " " + objrt::ToUtf8((*args)[1]->ToString()));
    });
    GeneralExtensions::FormatMultipleLineEx(parent, Str("Gain <L1> and <W2>"), 30, 4, update);
    EXPECT_EQ(U8(text->get_text()), "Gain  and ");
    EXPECT_EQ(IconCalls(), (std::vector<std::string>{"0 L1", "1 W2"}));
    auto at = [&](const char* name) { return parent->get_transform()->Find(Str(name))->get_localPosition(); };
    // The icons' depth is read from the first one, so the other heights are checked relative to
    // it: with e = 20 both icons sit at -20 and the text at 20 + 15 - 10 = 25.
    float e = -at("0").y;
    EXPECT_FLOAT_EQ(at("0").x, 12);
    EXPECT_FLOAT_EQ(at("1").x, 34 + 12);
    EXPECT_FLOAT_EQ(at("1").y, -e);
    EXPECT_FLOAT_EQ(at("0").z, -10);
    EXPECT_TRUE(parent->get_transform()->Find(Str("1"))->get_gameObject()->GetComponent<game::UISprite>()->get_enabled());
    // Two tokens use icons 0 and 1; icon 2 has none, so its sprite is turned off while the object
    // stays in place.
    EXPECT_FALSE(parent->get_transform()->Find(Str("2"))->get_gameObject()->GetComponent<game::UISprite>()->get_enabled());
    EXPECT_FLOAT_EQ(text->get_transform()->get_localPosition().y, e + 15 - 10);
}
}
}
