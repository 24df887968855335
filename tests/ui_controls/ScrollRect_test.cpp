// Scroll views in a running loop at time scale 0 (everything moves on unscaled time):
// the padded box of short content, drags from touches through the event system with the
// elastic pull and spring back, inertia, clamping, the wheel, normalised positions,
// bound scroll bars and the once-a-frame value callback.
#include "api/ui/ScrollRect.h"
#include "tests/ui_controls/UIControlsTestSupport.h"

#include <cmath>

namespace ui_test
{
// A layout element that, in the layout stage, sets the scroll view's position.
class LayoutProbe : public VE::EventSystems::UIBehaviour, public VE::UI::ICanvasElement
{
    OBJRT_CLASS(LayoutProbe, VE::EventSystems::UIBehaviour)

public:
    Ref<VE::UI::ScrollRect> m_Scroll;
    int32_t m_LayoutPasses;

    void ctor() { UIBehaviour::ctor(); }
    void Rebuild(VE::UI::CanvasUpdate executing) override
    {
        if (executing != VE::UI::CanvasUpdate::Layout || !m_Scroll)
            return;
        ++m_LayoutPasses;
        m_Scroll->set_verticalNormalizedPosition(0);
    }
    Ref<VE::Transform> get_transform() override { return Component::get_transform(); }
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }
};
} // namespace ui_test

OBJRT_REGISTER(ui_test::LayoutProbe, "UIControlsTests", "LayoutProbe")
{
    c.Implements<VantaEngine::UI::ICanvasElement>();
    c.Field("m_Scroll", &ui_test::LayoutProbe::m_Scroll, objrt::attrs::Public);
    c.Ctor(&ui_test::LayoutProbe::ctor);
}

namespace ui_test
{
namespace
{
using VE::UI::ScrollRect;
using Movement = ScrollRect::MovementType;

class ScrollRectTest : public UIControlsTest
{
protected:
    // A 200 × 200 view at the centre over content of that height hanging from its top.
    Ref<ScrollRect> NewView(float contentHeight, Movement movement = Movement::Elastic)
    {
        Ref<VE::UI::Image> view = Graphic<VE::UI::Image>("view", m_Canvas, 200, 200);
        ::GameObject* content = UI("content", Native(view), 200, contentHeight);
        Ref<VE::RectTransform> rect = Rect(content);
        rect->set_anchorMin(VE::Vector2{0.5f, 1});
        rect->set_anchorMax(VE::Vector2{0.5f, 1});
        rect->set_pivot(VE::Vector2{0.5f, 1});
        rect->set_anchoredPosition(VE::Vector2{0, 0});
        Ref<ScrollRect> scroll = Add<ScrollRect>(Native(view));
        scroll->set_content(rect);
        scroll->set_movementType(movement);
        scroll->get_onValueChanged()->AddListener(objrt::NewDelegate<VE::Events::VantaActionOf<VE::Vector2>>(
            [this](VE::Vector2 value) { m_Reports.push_back(value); }));
        VE::Time::set_timeScale(0.0f);
        Frame();
        m_Reports.clear();
        return scroll;
    }
    static float Y(Ref<ScrollRect> scroll) { return scroll->get_content()->get_anchoredPosition().y; }
    // A drag from the view's centre by dy, moved in steps of 20 units a frame, then held.
    // The drag begins at the first step (past the threshold): the content follows the
    // pointer from there, dy less 20.
    void DragBy(float dy, int holdFrames)
    {
        Down(0, 0);
        Frame();
        const int steps = static_cast<int>(std::fabs(dy) / 20);
        for (int i = 1; i <= steps; ++i)
        {
            Move(0, dy * i / steps);
            Frame();
        }
        Frame(holdFrames);
    }
    std::vector<VE::Vector2> m_Reports;
};

TEST_F(ScrollRectTest, ShortContentIsPaddedDownwardsAndOnlyRubberBands)
{
    Ref<ScrollRect> scroll = NewView(100);
    EXPECT_EQ(scroll->m_ContentBounds.get_size().y, 200.0f);
    EXPECT_EQ(scroll->m_ContentBounds.get_center().y, 0.0f);
    EXPECT_EQ(scroll->get_verticalNormalizedPosition(), 0.0f);
    scroll->get_content()->set_anchoredPosition(VE::Vector2{0, -10});
    EXPECT_EQ(scroll->get_verticalNormalizedPosition(), 1.0f) << "the padded bottom below the view's";

    // A drag pulls it only with the rubber band's resistance; released, it springs back.
    scroll->get_content()->set_anchoredPosition(VE::Vector2{0, 0});
    DragBy(100, 0);
    EXPECT_NEAR(Y(scroll), ScrollRect::RubberDelta(80, 200), 1e-3f);
    Up(0, 100);
    Frame(90);
    EXPECT_NEAR(Y(scroll), 0.0f, 0.5f);
}

TEST_F(ScrollRectTest, AnElasticReleaseBeyondTheTopReturnsWithoutOvershoot)
{
    Ref<ScrollRect> scroll = NewView(600);
    // Pulled down past the top edge and held until the measured velocity has died away.
    DragBy(-200, 90);
    const float pulled = Y(scroll);
    EXPECT_NEAR(pulled, -ScrollRect::RubberDelta(180, 200), 1e-3f);
    Up(0, -200);
    float last = pulled;
    for (int frame = 0; frame < 90; ++frame)
    {
        Frame();
        EXPECT_GE(Y(scroll), last - 1e-4f) << "frame " << frame;
        EXPECT_LE(Y(scroll), 1e-3f) << "frame " << frame;
        last = Y(scroll);
    }
    EXPECT_NEAR(last, 0.0f, 0.5f);
}

TEST_F(ScrollRectTest, InertiaDecaysToAStopClampedStopsAtTheEdgeAndWithoutInertiaAReleaseStopsAtOnce)
{
    Ref<ScrollRect> scroll = NewView(100000, Movement::Unrestricted);
    scroll->set_velocity(VE::Vector2{0, 500});
    Frame(60);
    // 13.5 percent of the speed is left after a second (give or take a frame's decay).
    EXPECT_NEAR(scroll->get_velocity().y, 500 * 0.135f, 3.0f);
    Frame(240);
    EXPECT_EQ(scroll->get_velocity().y, 0.0f) << "below 1 unit per second it stops";
    const float stopped = Y(scroll);
    Frame(5);
    EXPECT_EQ(Y(scroll), stopped);

    // Clamped: the content stops with its bottom on the view's bottom.
    scroll->set_movementType(Movement::Clamped);
    scroll->get_content()->set_sizeDelta(VE::Vector2{200, 600});
    scroll->get_content()->set_anchoredPosition(VE::Vector2{0, 0});
    scroll->set_velocity(VE::Vector2{0, 5000});
    Frame(60);
    EXPECT_NEAR(Y(scroll), 400.0f, 1e-3f);

    // No inertia: the content stays where the finger left it.
    scroll->set_inertia(false);
    scroll->get_content()->set_anchoredPosition(VE::Vector2{0, 0});
    DragBy(100, 0);
    const float released = Y(scroll);
    EXPECT_GT(released, 50.0f);
    Up(0, 100);
    Frame(10);
    EXPECT_EQ(Y(scroll), released);
    EXPECT_EQ(scroll->get_velocity().y, 0.0f);
}

TEST_F(ScrollRectTest, AVerticalViewScrollsWithAHorizontalWheelAndATouchStopsInertia)
{
    Ref<ScrollRect> scroll = NewView(600);
    scroll->set_horizontal(false);
    Ref<ES::PointerEventData> wheel = objrt::New<ES::PointerEventData>(m_System);
    wheel->set_scrollDelta(VE::Vector2{30, 5});
    scroll->OnScroll(wheel);
    EXPECT_EQ(Y(scroll), 30.0f);
    EXPECT_EQ(scroll->get_content()->get_anchoredPosition().x, 0.0f);
    wheel->set_scrollDelta(VE::Vector2{1, -20}); // wheel up moves the content down
    scroll->OnScroll(wheel);
    EXPECT_EQ(Y(scroll), 50.0f);

    // A touch during inertia stops the movement at once.
    scroll->set_velocity(VE::Vector2{0, 300});
    Down(0, 0);
    Frame();
    EXPECT_EQ(scroll->get_velocity().y, 0.0f);
    Up(0, 0);
    Frame();
}

TEST_F(ScrollRectTest, NormalisedPositionsMoveTheContentAndTheBoundScrollBarFollows)
{
    Ref<ScrollRect> scroll = NewView(600);
    Ref<VE::UI::Scrollbar> bar = Control<VE::UI::Scrollbar>("bar", 200, 0, 20, 200);
    ::GameObject* area = UI("sliding area", Native(bar), 20, 200);
    bar->set_handleRect(Graphic<VE::UI::Image>("handle", area, 0, 0)->get_rectTransform());
    bar->SetDirection(VE::UI::Scrollbar::Direction::BottomToTop, false);
    scroll->set_verticalScrollbar(bar);
    // Enabled again, the view's post-layout rebuild sizes the bar.
    scroll->set_enabled(false);
    scroll->set_enabled(true);
    Frame();
    EXPECT_NEAR(bar->get_size(), 200.0f / 600.0f, 1e-5f);
    EXPECT_EQ(bar->get_value(), 1.0f) << "the top shows";

    scroll->set_verticalNormalizedPosition(0);
    EXPECT_NEAR(Y(scroll), 400.0f, 1e-3f);
    scroll->set_verticalNormalizedPosition(1);
    EXPECT_NEAR(Y(scroll), 0.0f, 1e-3f);
    scroll->set_verticalNormalizedPosition(0.5f);
    EXPECT_NEAR(scroll->get_verticalNormalizedPosition(), 0.5f, 1e-5f);

    // Within 0.01 units nothing moves and the velocity is kept.
    scroll->set_velocity(VE::Vector2{0, 0.5f});
    const float before = Y(scroll);
    scroll->set_verticalNormalizedPosition(0.5f + 0.005f / 400.0f);
    EXPECT_EQ(Y(scroll), before);
    EXPECT_EQ(scroll->get_velocity().y, 0.5f);

    // Moving the scroll bar scrolls the content.
    bar->set_value(0.25f);
    EXPECT_NEAR(Y(scroll), 300.0f, 1e-3f);
    // Unbound: it no longer does.
    scroll->set_verticalScrollbar(nullptr);
    bar->set_value(1.0f);
    EXPECT_NEAR(Y(scroll), 300.0f, 1e-3f);
}

TEST_F(ScrollRectTest, TheValueCallbackFiresAtMostOnceAFrameAndOnlyOnChange)
{
    Ref<ScrollRect> scroll = NewView(600);
    scroll->set_inertia(false);
    Frame(3);
    EXPECT_TRUE(m_Reports.empty());
    scroll->set_verticalNormalizedPosition(0.2f);
    scroll->set_verticalNormalizedPosition(0.4f);
    scroll->set_verticalNormalizedPosition(0.6f);
    Frame();
    ASSERT_EQ(m_Reports.size(), 1u);
    EXPECT_NEAR(m_Reports[0].y, 0.6f, 1e-5f);
    Frame(3);
    EXPECT_EQ(m_Reports.size(), 1u);
    // A right-button drag moves nothing.
    Ref<ES::PointerEventData> right = objrt::New<ES::PointerEventData>(m_System);
    right->set_button(ES::InputButton::Right);
    scroll->OnBeginDrag(right);
    EXPECT_FALSE(scroll->m_Dragging);
}
TEST_F(ScrollRectTest, APositionSetDuringTheLayoutRebuildDoesNotRunTheRebuildAgain)
{
    Ref<ScrollRect> scroll = NewView(600);
    Ref<LayoutProbe> probe = Add<LayoutProbe>(NewObject("probe"));
    probe->m_Scroll = scroll;
    // Enabled again, the view waits for its post-layout pass; the probe's layout pass,
    // before it, sets the position.
    scroll->set_enabled(false);
    scroll->set_enabled(true);
    VE::UI::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(probe);
    LogCapture log;
    Frame();
    EXPECT_EQ(probe->m_LayoutPasses, 1);
    EXPECT_TRUE(scroll->m_HasRebuiltLayout);
    EXPECT_NEAR(Y(scroll), 400.0f, 1e-3f);
    EXPECT_TRUE(Logged(log).empty());
}
} // namespace
} // namespace ui_test
