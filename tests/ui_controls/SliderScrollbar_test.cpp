// Sliders and scroll bars in a running loop: values clamped, rounded and stepped, the
// anchors that show them, presses and drags from touches through the event system,
// arrow steps, and paging toward a press held on a scroll bar's track.
#include "api/ui/Scrollbar.h"
#include "api/ui/Slider.h"
#include "tests/ui_controls/UIControlsTestSupport.h"

#include <cmath>

namespace ui_test
{
namespace
{
using VE::UI::Scrollbar;
using VE::UI::Slider;

class SliderScrollbarTest : public UIControlsTest
{
protected:
    // Records each value a control calls back with.
    template <class E> void Record(Ref<E> event)
    {
        event->AddListener(objrt::NewDelegate<VE::Events::VantaActionOf<float>>(
            [this](float value) { m_Values.push_back(value); }));
    }
    // A 200 × 20 slider at the centre with a fill and a 20 unit wide handle in areas of its size.
    Ref<Slider> NewSlider()
    {
        Ref<Slider> slider = Control<Slider>("slider", 0, 0, 200, 20);
        ::GameObject* fillArea = UI("fill area", Native(slider), 200, 20);
        Ref<VE::UI::Image> fill = Graphic<VE::UI::Image>("fill", fillArea, 0, 0);
        ::GameObject* handleArea = UI("handle area", Native(slider), 200, 20);
        Ref<VE::UI::Image> handle = Graphic<VE::UI::Image>("handle", handleArea, 20, 0);
        slider->set_fillRect(fill->get_rectTransform());
        slider->set_handleRect(handle->get_rectTransform());
        Record(slider->get_onValueChanged());
        return slider;
    }
    // A 400 × 40 scroll bar at the centre whose handle lies in a sliding area of its size.
    Ref<Scrollbar> NewScrollbar()
    {
        Ref<Scrollbar> bar = Control<Scrollbar>("bar", 0, 0, 400, 40);
        ::GameObject* area = UI("sliding area", Native(bar), 400, 40);
        Ref<VE::UI::Image> handle = Graphic<VE::UI::Image>("handle", area, 0, 0);
        bar->set_handleRect(handle->get_rectTransform());
        Record(bar->get_onValueChanged());
        return bar;
    }
    static VE::Vector4 Anchors(Ref<VE::RectTransform> rect)
    {
        return VE::Vector4{rect->get_anchorMin().x, rect->get_anchorMin().y, rect->get_anchorMax().x,
                           rect->get_anchorMax().y};
    }
    Ref<ES::AxisEventData> MoveEvent(ES::MoveDirection direction)
    {
        Ref<ES::AxisEventData> move = objrt::New<ES::AxisEventData>(m_System);
        move->set_moveDir(direction);
        return move;
    }
    std::vector<float> m_Values;
};

void ExpectAnchors(VE::Vector4 actual, VE::Vector4 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    EXPECT_NEAR(actual.w, expected.w, 1e-5f);
}

TEST_F(SliderScrollbarTest, ASliderClampsRoundsAndCallsBackOnlyOnChange)
{
    Ref<Slider> slider = NewSlider();
    slider->set_maxValue(10);
    slider->set_wholeNumbers(true);
    Frame();
    m_Values.clear();
    slider->set_value(3.5f);
    EXPECT_EQ(slider->get_value(), 4.0f);
    slider->set_value(4.2f);
    EXPECT_EQ(m_Values, std::vector<float>{4.0f}) << "4.2 rounds to the same value";
    // The fill reaches 0.4 of the way, the handle sits there.
    ExpectAnchors(Anchors(slider->get_fillRect()), VE::Vector4{0, 0, 0.4f, 1});
    ExpectAnchors(Anchors(slider->get_handleRect()), VE::Vector4{0.4f, 0, 0.4f, 1});

    // A right arrow steps by one whole number, even with a selectable to the right.
    Control<VE::UI::Selectable>("neighbour", 200, 0, 20, 20);
    slider->OnMove(MoveEvent(ES::MoveDirection::Right));
    EXPECT_EQ(slider->get_value(), 5.0f);
    EXPECT_FALSE(m_System->get_currentSelectedGameObject());

    // Raising the minimum above the value moves the value and calls back.
    m_Values.clear();
    slider->set_minValue(7);
    EXPECT_EQ(slider->get_value(), 7.0f);
    EXPECT_EQ(m_Values, std::vector<float>{7.0f});

    // NaN is kept as the minimum.
    slider->set_value(5);
    slider->set_value(NAN);
    EXPECT_EQ(slider->get_value(), 7.0f);

    // Min equal to max: the normalised value is 0 and the fill empty.
    slider->set_maxValue(7);
    EXPECT_EQ(slider->get_normalizedValue(), 0.0f);
    ExpectAnchors(Anchors(slider->get_fillRect()), VE::Vector4{0, 0, 0, 1});
    slider->SetDirection(Slider::Direction::RightToLeft, false);
    ExpectAnchors(Anchors(slider->get_fillRect()), VE::Vector4{1, 0, 1, 1});
}

TEST_F(SliderScrollbarTest, APressOffTheHandleJumpsThereAndADragFollowsThePointer)
{
    Ref<Slider> slider = NewSlider();
    Frame();
    m_Values.clear();
    // Value 1: the handle at the right end. A press at 50 of the 200 wide area jumps to 0.75.
    Down(50, 0);
    Frame();
    EXPECT_NEAR(slider->get_value(), 0.75f, 1e-5f);
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), slider->get_gameObject());
    Move(-60, 0);
    Frame();
    EXPECT_NEAR(slider->get_value(), 0.2f, 1e-5f);
    Move(-300, 0); // past the end
    Frame();
    EXPECT_EQ(slider->get_value(), 0.0f);
    Up(-300, 0);
    Frame();
    EXPECT_EQ(m_Values.size(), 3u);

    // Pressing on the handle keeps the offset inside it: no jump.
    m_Values.clear();
    Down(-95, 0);
    Frame();
    EXPECT_TRUE(m_Values.empty());
    Up(-95, 0);
    Frame();

    // Not interactable: presses do nothing.
    slider->set_interactable(false);
    Down(50, 0);
    Frame();
    EXPECT_EQ(slider->get_value(), 0.0f);
    Up(50, 0);
    Frame();
}

TEST_F(SliderScrollbarTest, SetDirectionFlipsTheControlsOwnLayout)
{
    Ref<Slider> slider = NewSlider();
    Frame();
    slider->SetDirection(Slider::Direction::BottomToTop, true);
    EXPECT_EQ(slider->get_direction(), Slider::Direction::BottomToTop);
    Ref<VE::RectTransform> rect = slider->get_transform().As<VE::RectTransform>();
    EXPECT_EQ(rect->get_sizeDelta(), (VE::Vector2{20, 200}));
    // Up now steps the value, right navigates.
    slider->set_value(0.5f);
    slider->OnMove(MoveEvent(ES::MoveDirection::Up));
    EXPECT_NEAR(slider->get_value(), 0.6f, 1e-5f);
}

TEST_F(SliderScrollbarTest, AScrollBarStepsItsValueAndPlacesItsHandle)
{
    Ref<Scrollbar> bar = NewScrollbar();
    Frame();
    bar->set_numberOfSteps(5);
    EXPECT_EQ(bar->get_stepSize(), 0.25f);
    bar->set_value(0.5f);
    m_Values.clear();
    bar->set_value(0.5f);
    EXPECT_TRUE(m_Values.empty());
    bar->set_value(0.6f); // stored as 0.6, reads 0.5: no change seen
    EXPECT_EQ(bar->get_value(), 0.5f);
    EXPECT_TRUE(m_Values.empty());
    bar->set_value(0.6f); // the stored 0.6 against the stepped 0.5
    EXPECT_EQ(m_Values, std::vector<float>{0.5f});

    struct Case
    {
        Scrollbar::Direction direction;
        float value;
        VE::Vector4 anchors;
    } cases[] = {
        {Scrollbar::Direction::LeftToRight, 0.5f, {0.4f, 0, 0.6f, 1}},
        {Scrollbar::Direction::RightToLeft, 0.5f, {0.4f, 0, 0.6f, 1}},
        {Scrollbar::Direction::LeftToRight, 1.0f, {0.8f, 0, 1, 1}},
        {Scrollbar::Direction::RightToLeft, 1.0f, {0, 0, 0.2f, 1}},
        {Scrollbar::Direction::TopToBottom, 0.0f, {0, 0.8f, 1, 1}},
        {Scrollbar::Direction::BottomToTop, 0.25f, {0, 0.2f, 1, 0.4f}},
    };
    bar->set_numberOfSteps(0);
    bar->set_size(0.2f);
    for (const Case& c : cases)
    {
        bar->SetDirection(c.direction, false);
        bar->set_value(c.value);
        SCOPED_TRACE(static_cast<int>(c.direction));
        ExpectAnchors(Anchors(bar->get_handleRect()), c.anchors);
    }
    // The size is kept in 0..1 and NaN values stay finite.
    bar->set_size(3);
    EXPECT_EQ(bar->get_size(), 1.0f);
    bar->set_value(NAN);
    EXPECT_EQ(bar->get_value(), 0.0f);
}

TEST_F(SliderScrollbarTest, APressHeldOnTheTrackPagesTowardItOnceAFrameAndADragMovesTheHandle)
{
    Ref<Scrollbar> bar = NewScrollbar();
    Frame();
    m_Values.clear();
    // Value 1: the handle over 120..200. Held at -150 the value falls one size a frame
    // until the handle lies under the finger.
    Down(-150, 0);
    Frame(10);
    ASSERT_EQ(m_Values.size(), 5u);
    const float expected[] = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(m_Values[i], expected[i], 1e-5f);
    Up(-150, 0);
    Frame();

    // Dragging the handle by its middle: 140 units along the 320 it can travel.
    m_Values.clear();
    Down(-160, 0);
    Frame();
    Move(-20, 0);
    Frame();
    EXPECT_NEAR(bar->get_value(), 140.0f / 320.0f, 1e-4f);
    Up(-20, 0);
    Frame(3);
    EXPECT_NEAR(bar->get_value(), 140.0f / 320.0f, 1e-4f) << "no paging after the release";

    // Keys step by a tenth along the axis; a right-to-left bar the other way.
    bar->set_value(0.5f);
    bar->OnMove(MoveEvent(ES::MoveDirection::Right));
    EXPECT_NEAR(bar->get_value(), 0.6f, 1e-5f);
    bar->SetDirection(Scrollbar::Direction::RightToLeft, false);
    bar->OnMove(MoveEvent(ES::MoveDirection::Right));
    EXPECT_NEAR(bar->get_value(), 0.5f, 1e-5f);
}
} // namespace
} // namespace ui_test
