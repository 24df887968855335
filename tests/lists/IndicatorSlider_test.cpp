// The page dots of a paged list and the amount slider: where the dots sit and which
// one is large, the warning for no dots, the slider's steps and keys, and real touches
// on its collider through the event camera.
#include "game/ui/lists/QtyUiSlider.h"
#include "game/ui/lists/ScrollIndicator.h"
#include "game/widgets/KeyCodes.h"
#include "tests/lists/ListsTestSupport.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

namespace
{
using namespace lists_test;
using game::QtyUiSlider;
using game::ScrollIndicator;

class IndicatorTest : public ListsTest
{
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        ::GameObject* root = NewObject("Indicator");
        m_Indicator = Add<ScrollIndicator>(root);
        ::GameObject* dot = NewObject("Dot", root);
        // The dot has a size of its own before it becomes the template, and the tests compare
        // sizes as ratios, so they don't depend on this 10.
        dot->GetTransformComponent()->SetLocalScale(Vector3f(10, 10, 1));
        Add<game::UISprite>(dot);
        m_Indicator->m_indicatorTemplate = Script(dot);
        m_Indicator->m_gapSize = 20.0f;
    }
    std::vector<float> Xs()
    {
        std::vector<float> xs;
        for (int i = 0; i < m_Indicator->m_indicatorList->get_Count(); ++i)
            xs.push_back(m_Indicator->m_indicatorList->get_Item(i)->get_transform()->get_localPosition().x);
        return xs;
    }
    float ScaleOf(int i) { return m_Indicator->m_indicatorList->get_Item(i)->get_transform()->get_localScale().x; }
    Ref<ScrollIndicator> m_Indicator;
};

TEST_F(IndicatorTest, DotsAreCentredAndOnlyTheCurrentOneIsFullSize)
{
    m_Indicator->CreateScrollIndicator(3);
    // Dot i sits at (i − (count − 1) / 2) × gap. With 3 dots the first is at −1 × 20; with 4,
    // below, it is at −1.5 × 20 = −30 and no dot falls on 0.
    EXPECT_EQ(Xs(), (std::vector<float>{-20, 0, 20}));
    EXPECT_EQ(std::string(objrt::ToUtf8(m_Indicator->m_indicatorList->get_Item(2)->get_name())), "2");
    // The dots are copies, so the template itself must end up inactive or it would show as one dot
    // too many.
    EXPECT_FALSE(m_Indicator->m_indicatorTemplate->get_activeSelf());
    // A second call replaces the dots of the first: the list then holds four places, not seven.
    m_Indicator->CreateScrollIndicator(4);
    EXPECT_EQ(Xs(), (std::vector<float>{-30, -10, 10, 30}));
    // Dot 0 is the current one straight after creation, so its scale is the full size that the
    // others are measured against.
    const float full = ScaleOf(0);
    EXPECT_FLOAT_EQ(ScaleOf(1), full * 0.4f);
    // Highlighting again starts from the sprite's size: the shrinking never compounds.
    m_Indicator->setIndicator(2);
    // Were the sizes taken from the present scale, dot 0 would shrink to 0.4 and then to 0.16 of
    // full on this second call.
    m_Indicator->setIndicator(2);
    EXPECT_FLOAT_EQ(ScaleOf(2), full);
    EXPECT_FLOAT_EQ(ScaleOf(0), full * 0.4f);
    // An index equal to the count changes nothing.
    m_Indicator->setIndicator(4);
    EXPECT_FLOAT_EQ(ScaleOf(2), full);
    EXPECT_FLOAT_EQ(ScaleOf(3), full * 0.4f);
}

TEST_F(IndicatorTest, NoDotsAreWarnedAbout)
{
    ::D::S().s_enabled = true;
    vanta::test::LogCapture capture;
    // Three dots come first, so that the call with 0 has a filled list to empty.
    m_Indicator->CreateScrollIndicator(3);
    m_Indicator->CreateScrollIndicator(0);
    EXPECT_NE(capture.ConsoleText().find("Scroll Indicator Count Must be more than 0"), std::string::npos);
    EXPECT_EQ(m_Indicator->m_indicatorList->get_Count(), 0);
    EXPECT_FALSE(m_Indicator->m_indicatorTemplate->get_activeSelf());
    // On the emptied list index 0 equals the count. Nothing is checked after the call; it only has
    // to return without reaching for a dot.
    m_Indicator->setIndicator(0);
}

class SliderTest : public ListsTest
{
protected:
    // A horizontal slider: a 400 x 40 collider at the origin, a scaled foreground of
    // that size with a sprite.
    void SetUp() override
    {
        ListsTest::SetUp();
        ::GameObject* bar = NewObject("Slider");
        AddNative<BoxCollider>(bar)->SetSize(Vector3f(400, 40, 0));
        ::GameObject* fg = NewObject("Foreground", bar);
        fg->GetTransformComponent()->SetLocalScale(Vector3f(400, 40, 1));
        m_Sprite = Add<game::UISprite>(fg);
        m_Slider = Add<QtyUiSlider>(bar);
        m_Slider->foreground = Script(fg)->get_transform();
        m_Slider->onValueChange =
            objrt::NewDelegate<QtyUiSlider::OnValueChange>([this](float v) { m_Reports.push_back(v); });
        // The first frame runs after the foreground and the delegate are set, so the slider has
        // both from its first update on.
        Frame();
    }
    Ref<QtyUiSlider> m_Slider;
    Ref<game::UISprite> m_Sprite;
    std::vector<float> m_Reports;
};

TEST_F(SliderTest, StepsClampingAndTheForegroundFollowTheValue)
{
    // 5 steps give 4 intervals, so the values are 0, 0.25, 0.5, 0.75 and 1. 0.3 × 4 = 1.2 goes to
    // 1, which is 0.25; 0.375 × 4 = 1.5 goes to 2, which is 0.5. Input outside 0 to 1 is clamped.
    m_Slider->numberOfSteps = 5;
    struct Case
    {
        float input, shown;
    } cases[] = {{0.3f, 0.25f}, {0.375f, 0.5f}, {1.7f, 1.0f}, {-3.0f, 0.0f}, {0.0005f, 0.0f}};
    for (const Case& c : cases)
    {
        m_Slider->set_sliderValue(c.input);
        EXPECT_FLOAT_EQ(m_Slider->get_sliderValue(), c.shown) << c.input;
    }
    // This relies on the table's last case leaving the value at 0.
    EXPECT_FALSE(m_Sprite->get_enabled()) << "an empty bar hides its widget";
    m_Slider->set_sliderValue(0.5f);
    EXPECT_TRUE(m_Sprite->get_enabled());
    // The width is the full 400 × 0.5; the height keeps its 40.
    EXPECT_EQ(m_Slider->foreground->get_localScale(), Vector3(200, 40, 0)) << "z scale 0";
    // The earlier changes have filled the reports, so they are dropped before counting starts.
    m_Reports.clear();
    m_Slider->set_sliderValue(0.55f);
    EXPECT_TRUE(m_Reports.empty()) << "the same step reports nothing";
    m_Slider->ForceUpdate();
    // The forced report carries the stepped 0.5, not the 0.55 that was asked for.
    EXPECT_EQ(m_Reports, (std::vector<float>{0.5f}));
    // 0 or 1 steps: the arrows move by 0.125.
    for (int steps : {0, 1})
    {
        m_Slider->numberOfSteps = steps;
        m_Slider->set_sliderValue(0.5f);
        m_Slider->OnKey(game::Keys::RightArrow);
        // 0.5 + 0.125 = 0.625 also shows that with so few steps the value isn't rounded to a step.
        EXPECT_FLOAT_EQ(m_Slider->get_sliderValue(), 0.625f) << steps;
    }
}

TEST_F(SliderTest, TouchesOnTheColliderGiveTheNearMiddleAndFarEdge)
{
    struct Case
    {
        // The collider spans x −200 to 200, and the value is (x + 200) / 400. The outer taps stay
        // half a unit inside so that they hit it, giving 0.00125 and 0.99875, within the tolerance
        // of 0.002.
        float x, value;
    } cases[] = {{-199.5f, 0.0f}, {0.0f, 0.5f}, {199.5f, 1.0f}};
    for (const Case& c : cases)
    {
        Tap(At(c.x, 0));
        EXPECT_NEAR(m_Slider->get_sliderValue(), c.value, 0.002f) << c.x;
    }
    // A drag that goes on past an edge stops there.
    Touch().Down(0, At(100, 0));
    Frame();
    // From x = 220 on the finger is outside the collider, yet the slider must go on following the
    // touch that began on it.
    for (float x = 140; x <= 400; x += 40)
    {
        Touch().Move(0, At(x, 0));
        Frame();
    }
    // Checked while the finger is still down, so the limit holds during the drag and not just
    // after the release.
    EXPECT_FLOAT_EQ(m_Slider->get_sliderValue(), 1.0f);
    Touch().Up(0, At(400, 0));
    Frame();
}
}
