// A clipped panel dragged by a finger in a running player loop: past its top the
// contents follow at half speed and spring back with strength 13 after the release, a
// panel without the spring stops at the edge, a release of another touch keeps the
// drag, and a scroll bar's thumb follows the finger from where it was grabbed.
#include "api/Physics.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UIDraggablePanel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIScrollBar.h"
#include "game/widgets/UISprite.h"
#include "tests/widget_events/WidgetEventsTestSupport.h"

namespace
{
using namespace widget_events_test;
using game::SpringPanel;
using game::UICamera;
using game::UIDraggablePanel;
using game::UIDragPanelContents;
using game::UIPanel;
using game::UIScrollBar;
using game::UISprite;

class DraggablePanelTest : public WidgetEventsTest
{
protected:
    void SetUp() override
    {
        WidgetEventsTest::SetUp();
        EventCamera("camera");
        // A panel clipped to 300 x 600 at the centre over ten rows of 300 x 100, the
        // first row's top at the clip's top; each row hands its touches to the panel.
        m_PanelObject = NewObject("Panel");
        m_Panel = Add<UIPanel>(m_PanelObject);
        m_Panel->set_clipping(UIPanel::Clipping::AlphaClip);
        m_Panel->set_clipRange(VE::Vector4(0, 0, 300, 600));
        m_Drag = Add<UIDraggablePanel>(m_PanelObject);
        m_Drag->scale = VE::Vector3(0, 1, 0);
        for (int i = 0; i < 10; ++i)
        {
            ::GameObject* row = NewObject(("Row" + std::to_string(i)).c_str(), m_PanelObject);
            row->GetTransformComponent()->SetLocalPosition(Vector3f(0, 250.0f - 100.0f * i, 0));
            row->GetTransformComponent()->SetLocalScale(Vector3f(300, 100, 1));
            AddNative<BoxCollider>(row)->SetSize(Vector3f(1, 1, 0));
            Add<game::UISlicedSprite>(row)->set_pivot(game::UIWidget::Pivot::Center);
            Add<UIDragPanelContents>(row);
        }
        Frame(2);
    }
    float PanelY() { return Script(m_PanelObject)->get_transform()->get_localPosition().y; }
    // Down at (0, y0), then moves 20 units (10 points) at a time to y1, a frame each.
    void DragDown(float y0, float y1)
    {
        Touch().Down(0, At(0, y0));
        Frame();
        for (float y = y0 - 20.0f; y >= y1; y -= 20.0f)
        {
            Touch().Move(0, At(0, y));
            Frame();
        }
    }

    ::GameObject* m_PanelObject = nullptr;
    Ref<UIPanel> m_Panel;
    Ref<UIDraggablePanel> m_Drag;
};

TEST_F(DraggablePanelTest, PastTheTopTheContentsFollowAtHalfSpeedAndSpringBackWithStrength13)
{
    // The drag starts after 40 pixels (the touch threshold) without a jump; the first
    // 20 units move the contents with the finger, past the top the next 20 move them 10.
    DragDown(100.0f, 40.0f);
    EXPECT_EQ(PanelY(), 0.0f);
    Touch().Move(0, At(0, 20.0f));
    Frame();
    EXPECT_NEAR(PanelY(), -20.0f, 0.01f);
    Touch().Move(0, At(0, 0.0f));
    Frame();
    EXPECT_NEAR(PanelY(), -30.0f, 0.01f);
    EXPECT_NEAR(m_Panel->get_clipRange().y, -PanelY(), 1e-4f);
    Touch().Up(0, At(0, 0.0f));
    Frame();
    Ref<SpringPanel> sp = Script(m_PanelObject)->GetComponent<SpringPanel>();
    ASSERT_TRUE(sp);
    EXPECT_TRUE(sp->get_enabled());
    EXPECT_EQ(sp->strength, 13.0f);
    EXPECT_NEAR(sp->target.y, 0.0f, 1e-3f);
    Frame(120);
    EXPECT_FALSE(sp->get_enabled());
    EXPECT_NEAR(PanelY(), 0.0f, 1e-3f);
    EXPECT_NEAR(m_Panel->get_clipRange().y, 0.0f, 1e-3f);
}

TEST_F(DraggablePanelTest, WithoutTheSpringTheContentsStopAtTheEdgeAndLoseTheirMomentum)
{
    m_Drag->dragEffect = UIDraggablePanel::DragEffect::Momentum;
    DragDown(100.0f, 0.0f);
    EXPECT_NEAR(PanelY(), 0.0f, 1e-3f);
    EXPECT_EQ(m_Drag->get_currentMomentum(), VE::Vector3(0, 0, 0));
    Touch().Up(0, At(0, 0.0f));
    Frame(5);
    EXPECT_NEAR(PanelY(), 0.0f, 1e-3f);
    EXPECT_FALSE(Script(m_PanelObject)->GetComponent<SpringPanel>());
    // Dragged up, inside the contents, they move and coast on after the release.
    Touch().Down(0, At(0, -100.0f));
    Frame();
    for (float y = -60.0f; y <= 100.0f; y += 40.0f)
    {
        Touch().Move(0, At(0, y));
        Frame();
    }
    const float released = PanelY();
    EXPECT_GT(released, 0.0f);
    Touch().Up(0, At(0, 100.0f));
    Frame(10);
    EXPECT_GT(PanelY(), released);
}

TEST_F(DraggablePanelTest, TheReleaseOfAnotherTouchKeepsTheDrag)
{
    DragDown(100.0f, 40.0f);
    const int32_t owner = m_Drag->mDragID;
    EXPECT_NE(owner, UIDraggablePanel::kNoDrag);
    UICamera::S().currentTouchID = owner + 1;
    m_Drag->Press(false);
    EXPECT_EQ(m_Drag->mDragID, owner);
    UICamera::S().currentTouchID = owner;
    m_Drag->Press(false);
    EXPECT_EQ(m_Drag->mDragID, UIDraggablePanel::kNoDrag);
    UICamera::S().currentTouchID = -1;
    Touch().Up(0, At(0, 40.0f));
    Frame();
}

TEST_F(DraggablePanelTest, TheThumbFollowsTheFingerFromWhereItWasGrabbed)
{
    // A vertical bar right of the clip: a 20 x 600 track from y 300 down and a thumb
    // with a collider.
    ::GameObject* barObject = NewObject("Bar");
    barObject->GetTransformComponent()->SetPosition(Vector3f(200, 300, 0));
    Ref<UIScrollBar> bar = Add<UIScrollBar>(barObject);
    Add<UIPanel>(barObject);
    Ref<UISprite> parts[2];
    for (int i = 0; i < 2; ++i)
    {
        ::GameObject* part = NewObject(i ? "Thumb" : "Track", barObject);
        part->GetTransformComponent()->SetLocalScale(Vector3f(20, 600, 1));
        if (i == 1)
            AddNative<BoxCollider>(part)->SetSize(Vector3f(1, 1, 0));
        parts[i] = Add<UISprite>(part);
    }
    bar->set_background(parts[0]);
    bar->set_foreground(parts[1]);
    bar->set_direction(UIScrollBar::Direction::Vertical);
    bar->set_barSize(0.5f);
    bar->ForceUpdate();
    Frame(2);
    // The thumb covers y 300 .. 0 (its centre at 150); grabbed at 250 and dragged down
    // by 150 units (past the drag threshold), its centre moves to 0: value 0.5.
    Touch().Down(0, At(200, 250));
    Frame();
    EXPECT_EQ(bar->get_scrollValue(), 0.0f) << "grabbing the thumb does not move it";
    Touch().Move(0, At(200, 200));
    Frame();
    Touch().Move(0, At(200, 100));
    Frame();
    EXPECT_NEAR(bar->get_scrollValue(), 0.5f, 1e-4f) << bar->get_scrollValue();
    Touch().Up(0, At(200, 100));
    Frame();
    EXPECT_NEAR(bar->get_scrollValue(), 0.5f, 1e-4f);
}
}
