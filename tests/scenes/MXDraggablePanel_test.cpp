// The game's draggable panel in a running player loop, dragged by a finger through the
// event camera: a panel clipped to 300 x 600 at the centre over a column of rows 100
// high, the first row's top at the clip's top, each row handing its touches to the
// panel. Content that fits, a locked axis, the wheel, the edge, the instant
// restriction, the momentum's floor, the bars' fading, the centring, the drag amounts
// and the timed moves.
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/lists/MultiDimensionList.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIScrollBar.h"
#include "game/widgets/UISprite.h"
#include "tests/widget_events/WidgetEventsTestSupport.h"

#include <string>
#include <vector>

namespace
{
using namespace widget_events_test;
using game::MXDraggablePanel;
using game::MXDragPanelContents;
using game::SpringPanel;
using game::UIPanel;
using game::UIScrollBar;
using game::UISprite;
using VE::Vector3;

class MXDraggablePanelTest : public WidgetEventsTest
{
protected:
    void SetUp() override
    {
        WidgetEventsTest::SetUp();
        EventCamera("camera");
    }
    // The panel over `rows` rows of width x 100; the draggable panel is added after
    // the rows, so that it wakes with their top.
    void Build(int rows, float width = 300.0f)
    {
        m_PanelObject = NewObject("Panel");
        m_Panel = Add<UIPanel>(m_PanelObject);
        m_Panel->set_clipping(UIPanel::Clipping::AlphaClip);
        m_Panel->set_clipRange(VE::Vector4(0, 0, 300, 600));
        for (int i = 0; i < rows; ++i)
        {
            ::GameObject* row = NewObject(("Row" + std::to_string(i)).c_str(), m_PanelObject);
            row->GetTransformComponent()->SetLocalPosition(Vector3f(0, 250.0f - 100.0f * i, 0));
            row->GetTransformComponent()->SetLocalScale(Vector3f(width, 100, 1));
            AddNative<BoxCollider>(row)->SetSize(Vector3f(1, 1, 0));
            Add<game::UISlicedSprite>(row)->set_pivot(game::UIWidget::Pivot::Center);
            Add<MXDragPanelContents>(row);
            m_Rows.emplace_back(Script(row));
        }
        m_Drag = Add<MXDraggablePanel>(m_PanelObject);
        // Every drag event records the momentum it left (before the frame's decay).
        m_Drag->onDragStarted = objrt::NewDelegate<MXDraggablePanel::OnDragStarted>(
            [this]() { m_DragMomenta.push_back(m_Drag->get_currentMomentum()); });
        Frame(2);
    }
    Ref<VE::GameObject> PanelScript() { return Script(m_PanelObject); }
    Vector3 Pos() { return PanelScript()->get_transform()->get_localPosition(); }
    VE::Vector4 Clip() { return m_Panel->get_clipRange(); }
    // Down at (x, y0), then 20 units (10 points) a frame to y1.
    void DragBy(float x, float y0, float y1, float dx = 0.0f)
    {
        Touch().Down(0, At(x, y0));
        Frame();
        const float step = y1 < y0 ? -20.0f : 20.0f;
        float px = x;
        for (float y = y0 + step; step < 0 ? y >= y1 : y <= y1; y += step)
        {
            px += dx;
            Touch().Move(0, At(px, y));
            Frame();
        }
    }
    Ref<UIScrollBar> VerticalBar()
    {
        ::GameObject* barObject = NewObject("Bar");
        barObject->GetTransformComponent()->SetPosition(Vector3f(200, 300, 0));
        Ref<UIScrollBar> bar = Add<UIScrollBar>(barObject);
        Add<UIPanel>(barObject);
        Ref<UISprite> parts[2];
        for (int i = 0; i < 2; ++i)
        {
            ::GameObject* part = NewObject(i ? "Thumb" : "Track", barObject);
            part->GetTransformComponent()->SetLocalScale(Vector3f(20, 600, 1));
            parts[i] = Add<UISprite>(part);
        }
        bar->set_background(parts[0]);
        bar->set_foreground(parts[1]);
        bar->set_direction(UIScrollBar::Direction::Vertical);
        return bar;
    }

    ::GameObject* m_PanelObject = nullptr;
    Ref<UIPanel> m_Panel;
    Ref<MXDraggablePanel> m_Drag;
    std::vector<objrt::Handle<VE::GameObject>> m_Rows;   // handles: a vector's elements are not scanned
    std::vector<Vector3> m_DragMomenta;
};

TEST_F(MXDraggablePanelTest, ContentThatFitsEndsThePressAtOnceAndIgnoresTheDrag)
{
    Build(3);
    m_Drag->disableDragIfFits = true;
    int finished = 0;
    m_Drag->onDragFinished = objrt::NewDelegate<MXDraggablePanel::OnDragFinished>([&finished]() { ++finished; });
    Touch().Down(0, At(0, 200));
    Frame();
    EXPECT_EQ(finished, 1) << "the refused press ends the drag";
    for (float y = 160; y >= 0; y -= 40)
    {
        Touch().Move(0, At(0, y));
        Frame();
    }
    EXPECT_EQ(Pos(), Vector3(0, 0, 0));
    Touch().Up(0, At(0, 0));
    Frame(3);
    EXPECT_EQ(Pos(), Vector3(0, 0, 0));
    // The same content without the setting follows the finger.
    m_Drag->disableDragIfFits = false;
    DragBy(0, 200, 100);
    EXPECT_LT(Pos().y, 0.0f);
    Touch().Up(0, At(0, 100));
    Frame();
}

TEST_F(MXDraggablePanelTest, ALockedAxisNeverMovesByDragNorByTheCentring)
{
    Build(10, 400.0f);
    m_Drag->scale = Vector3(1, 0, 1);
    // Down and to the left: past the touch threshold, x follows, y never does.
    DragBy(0, -100, -260, -20.0f);
    EXPECT_LT(Pos().x, 0.0f);
    EXPECT_EQ(Pos().y, 0.0f);
    Touch().Up(0, At(-160, -260));
    Frame();
    // The centring aims at the nearest row, 50 below the view's centre, along x only.
    m_Drag->DisableSpring();
    m_Drag->Recenter();
    Ref<SpringPanel> sp = PanelScript()->GetComponent<SpringPanel>();
    ASSERT_TRUE(sp);
    EXPECT_EQ(sp->target.y, Pos().y);
    Frame(60);
    EXPECT_EQ(Pos().y, 0.0f);
}

TEST_F(MXDraggablePanelTest, TheWheelCountsOnlyWithAFactorAndATurnBackDiscardsWhatGathered)
{
    Build(10);
    m_Drag->Scroll(1.0f);
    EXPECT_EQ(m_Drag->m_Scroll, 0.0f) << "factor 0 ignores the wheel";
    m_Drag->scrollWheelFactor = 2.0f;
    m_Drag->Scroll(1.0f);
    m_Drag->Scroll(1.0f);
    EXPECT_EQ(m_Drag->m_Scroll, 4.0f);
    m_Drag->Scroll(-1.0f);
    EXPECT_EQ(m_Drag->m_Scroll, -2.0f);
    // The gathered amount turns into motion while nothing is pressed.
    Frame(5);
    EXPECT_NE(Pos().y, 0.0f);
}

TEST_F(MXDraggablePanelTest, PastTheTopTheContentFollowsAtHalfSpeedHalvesItsMomentumAndSpringsBackWith13)
{
    Build(10);
    DragBy(0, 100, 40);
    EXPECT_EQ(Pos().y, 0.0f) << "the drag starts after the threshold without a jump";
    Touch().Move(0, At(0, 20));
    Frame();
    EXPECT_NEAR(Pos().y, -20.0f, 0.01f);
    ASSERT_FALSE(m_DragMomenta.empty());
    const Vector3 before = m_DragMomenta.back();
    m_DragMomenta.clear();
    // Each event past the edge moves half the finger's 20 and halves the momentum
    // the event built (the frames between decay it, so read at the event).
    Touch().Move(0, At(0, 0));
    Frame();
    EXPECT_NEAR(Pos().y, -30.0f, 0.01f);
    EXPECT_NEAR(Clip().y, -Pos().y, 1e-4f);
    ASSERT_EQ(m_DragMomenta.size(), 1u);
    EXPECT_LT(m_DragMomenta[0].y, 0.0f);
    EXPECT_GT(m_DragMomenta[0].y, before.y) << "halved, it is smaller than without the edge";
    Touch().Up(0, At(0, 0));
    Frame();
    Ref<SpringPanel> sp = PanelScript()->GetComponent<SpringPanel>();
    ASSERT_TRUE(sp);
    EXPECT_TRUE(sp->get_enabled());
    EXPECT_EQ(sp->strength, 13.0f);
    EXPECT_NEAR(sp->target.y, 0.0f, 1e-3f);
    Frame(120);
    EXPECT_NEAR(Pos().y, 0.0f, 1e-3f);
    EXPECT_NEAR(Clip().y, 0.0f, 1e-3f);
}

TEST_F(MXDraggablePanelTest, WithoutTheSpringTheContentIsPushedBackAtOnceWhileDraggedAndCoasting)
{
    for (auto effect : {MXDraggablePanel::DragEffect::None, MXDraggablePanel::DragEffect::Momentum})
    {
        SCOPED_TRACE(static_cast<int>(effect));
        Build(10);
        m_Drag->dragEffect = effect;
        DragBy(0, 100, 0);
        EXPECT_NEAR(Pos().y, 0.0f, 1e-3f);
        Touch().Up(0, At(0, 0));
        Frame();
        // Coasting down past the top stops at the edge at once.
        m_Drag->set_currentMomentum(Vector3(0, -20, 0));
        Frame(3);
        EXPECT_NEAR(Pos().y, 0.0f, 1e-3f);
        EXPECT_EQ(m_Drag->get_currentMomentum(), Vector3(0, 0, 0));
        EXPECT_FALSE(PanelScript()->GetComponent<SpringPanel>());
        DestroyObjectImmediate(m_PanelObject);
        m_Rows.clear();
    }
}

TEST_F(MXDraggablePanelTest, ATinyMomentumIsZeroedAndTheBarsFadeAtTheirRates)
{
    Build(10);
    m_Drag->set_currentMomentum(Vector3(0, 0.00005f, 0));
    Frame();
    EXPECT_EQ(m_Drag->get_currentMomentum(), Vector3(0, 0, 0));
    EXPECT_EQ(Pos(), Vector3(0, 0, 0));
    m_Drag->set_currentMomentum(Vector3(0, 0.001f, 0));
    Frame();
    EXPECT_GT(Pos().y, 0.0f) << "above the floor it still moves";

    // A bar shown only while dragging: it starts visible (the content overflows),
    // fades out at 3 a second, and in at 6 a second while a finger drags.
    Ref<UIScrollBar> bar = VerticalBar();
    m_Drag->verticalScrollBar = bar;
    m_Drag->showScrollBars = MXDraggablePanel::ShowCondition::WhenDragging;
    m_Drag->Start();
    EXPECT_EQ(bar->get_alpha(), 1.0f);
    m_Drag->set_currentMomentum(Vector3(0, 0, 0));
    Frame(2);
    const float high = bar->get_alpha();
    Frame(10);
    EXPECT_NEAR(high - bar->get_alpha(), 10.0f / 60.0f * 3.0f, 0.02f);
    Touch().Down(0, At(0, 0));
    Frame();
    for (float y = 40; y <= 120; y += 40)
    {
        Touch().Move(0, At(0, y));
        Frame();
    }
    const float low = bar->get_alpha();
    for (float y = 140; y <= 200; y += 20)
    {
        Touch().Move(0, At(0, y));
        Frame();
    }
    EXPECT_NEAR(bar->get_alpha() - low, 4.0f / 60.0f * 6.0f, 0.02f);
    Touch().Up(0, At(0, 200));
    Frame();
}

TEST_F(MXDraggablePanelTest, TheCentringTakesTheEarlierOfTwoEqualChildrenAndNoneWithoutActiveChildren)
{
    Build(4);
    int raised = 0;
    Ref<VE::GameObject> sent = nullptr;
    Ref<UlviAction> onCentred = objrt::NewDelegate<UlviAction>([&](Ref<objrt::Array<Ref<System::Object>>> args) {
        ++raised;
        sent = (*args)[0].As<VE::GameObject>();
    });
    MXDraggablePanel::add_OnDragCenterDone(onCentred);
    // Rows 2 and 3 (centres 50 above and below the view's centre) are equally near;
    // row 1, nearer the top, is inactive.
    m_Rows[0].Target()->SetActive(false);
    m_Rows[1].Target()->SetActive(false);
    m_Drag->Recenter();
    EXPECT_EQ(m_Drag->get_centeredObject().Get(), m_Rows[2].Target().Get());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(sent.Get(), m_Rows[2].Target().Get());
    EXPECT_NEAR(PanelScript()->GetComponent<SpringPanel>()->target.y, -50.0f, 1e-3f);
    for (const auto& row : m_Rows)
        row.Target()->SetActive(false);
    m_Drag->Recenter();
    EXPECT_FALSE(m_Drag->get_centeredObject());
    EXPECT_EQ(raised, 1);
    MXDraggablePanel::remove_OnDragCenterDone(onCentred);
}

TEST_F(MXDraggablePanelTest, DragAmountsShowTheListsEndsClampAndLeaveFlatContentAlone)
{
    Build(10);
    // The list records its size; the top was taken when the panel woke (the first
    // row's top, 300). The clip is 600 high: top 0, bottom (300 - 1000) + 300.
    EXPECT_EQ(m_Drag->m_boundMaxY, 300.0f);
    m_Drag->m_ListSize = 1000.0f;
    m_Drag->SetDragAmount(0.0f, 0.0f, false);
    EXPECT_EQ(Clip(), VE::Vector4(0, 0, 300, 600));
    EXPECT_EQ(Pos(), Vector3(0, 0, 0));
    m_Drag->SetDragAmount(0.0f, 1.0f, false);
    EXPECT_EQ(Clip(), VE::Vector4(0, -400, 300, 600));
    EXPECT_EQ(Pos(), Vector3(0, 400, 0));
    m_Drag->SetDragAmount(-3.0f, 7.0f, false);
    EXPECT_EQ(Clip(), VE::Vector4(0, -400, 300, 600)) << "clamped to the ends";
    m_Drag->SetDragAmount(0.0f, 0.5f, true);
    EXPECT_EQ(Clip().y, -200.0f);
    EXPECT_EQ(Pos().y, 400.0f) << "the bars' form moves the clip alone";
    // Content without height is left where it is.
    m_Drag->get_bounds();
    m_Drag->set_bounds(VE::Bounds(Vector3(0, 0, 0), Vector3(300, 0, 0)));
    m_Drag->SetDragAmount(0.0f, 0.0f, false);
    EXPECT_EQ(Clip().y, -200.0f);
}

TEST_F(MXDraggablePanelTest, ATimedMoveOfZeroSecondsTakesAboutATenthOfASecond)
{
    Build(10);
    m_Drag->MoveRelativeOverTime(Vector3(0, 100, 0), 0.0f);
    Frame(3);
    EXPECT_GT(Pos().y, 0.0f);
    EXPECT_LT(Pos().y, 100.0f) << "it starts slowly";
    Frame(5);
    const float arrived = Pos().y;
    EXPECT_GE(arrived, 100.0f - 1e-3f);
    EXPECT_LT(arrived, 110.0f);
    EXPECT_NEAR(Clip().y, -arrived, 1e-3f);
    Frame(5);
    EXPECT_EQ(Pos().y, arrived) << "done after about 0.1 s";
    // Two moves at once add up.
    m_Drag->MoveRelativeOverTime(Vector3(0, 10, 0), 0.1f);
    m_Drag->MoveRelativeOverTime(Vector3(0, 10, 0), 0.1f);
    Frame(12);
    EXPECT_NEAR(Pos().y, arrived + 20.0f, 1.0f);
}

// The vertical bar follows a grid list on the panel: its place between the list's
// start and end, its size the rows that fit over the rows there are.
class GridRows : public game::MultiDimensionList
{
    OBJRT_CLASS(GridRows, game::MultiDimensionList)

public:
    void ctor() { game::MultiDimensionList::ctor(); }
    VE::Vector3 GetEndPos() override { return Vector3(0, 400, 0); }
    int32_t GetRowCount() override { return 10; }
};

TEST_F(MXDraggablePanelTest, TheVerticalBarFollowsTheGridListOnThePanel)
{
    Build(10);
    Ref<UIScrollBar> bar = VerticalBar();
    m_Drag->verticalScrollBar = bar;
    m_Drag->UpdateScrollbars(true);
    const float untouched = bar->get_scrollValue();
    EXPECT_EQ(untouched, 0.0f) << "without a grid list the bar keeps its value";
    Ref<GridRows> grid = Add<GridRows>(m_PanelObject);
    grid->m_maxOnScreen = 6.0f;
    m_Drag->Awake();
    m_Drag->MoveRelative(Vector3(0, 100, 0));
    EXPECT_FLOAT_EQ(bar->get_scrollValue(), 0.25f);
    EXPECT_FLOAT_EQ(bar->get_barSize(), 0.6f);
}
} // namespace

using namespace objrt::attrs;

OBJRT_REGISTER(GridRows, "", "GridRows")
{
    using T = GridRows;
    c.Ctor(&T::ctor);
}
