// The lists' draggable panel driven by a finger through the event camera, over a
// dynamic-size list of 300 x 100 rows whose simulated bounds the list writes: the road
// of one drag, the restriction's floor, the edge held still, the frozen drag, another
// touch's release, empty bounds, the wheel and the vertical bar's sums.
#include "game/ui/lists/BaseDynamicSizeList.h"
#include "game/ui/lists/DraggablePanel.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UIScrollBar.h"
#include "tests/lists/ListsTestSupport.h"

#include <algorithm>
#include <map>
#include <vector>

namespace lists_test
{
// A row that keeps the data index each redraw gave it, by row name.
inline std::map<std::string, std::vector<int>>& Shown()
{
    static std::map<std::string, std::vector<int>> s_Shown;
    return s_Shown;
}

class RecordingRow : public game::BaseDynamicSizeListItem
{
    OBJRT_CLASS(RecordingRow, game::BaseDynamicSizeListItem)

public:
    void ctor() { game::BaseDynamicSizeListItem::ctor(); }
    void UpdateItem() override { Shown()[objrt::ToUtf8(get_name())].push_back(m_dataIndex); }
};
}

using namespace objrt::attrs;

OBJRT_REGISTER(lists_test::RecordingRow, "ListsTests", "RecordingRow")
{
    c.Ctor(&lists_test::RecordingRow::ctor);
    c.Method("UpdateItem", &lists_test::RecordingRow::UpdateItem, Public);
}

namespace
{
using namespace lists_test;
using game::BaseDynamicSizeList;
using game::DraggableContents;
using game::DraggablePanel;
using game::SpringPanel;
using game::UIScrollBar;

class DraggablePanelTest : public ListsTest
{
protected:
    // `entries` entries over `rows` rows on the panel object.
    void Build(int entries = 40, int rows = 8)
    {
        Shown().clear();
        BuildPanel();
        ::GameObject* row = Template();
        Add<DraggableContents>(row);
        Add<RecordingRow>(row);
        Script(row)->SetActive(false);
        m_Drag = Add<DraggablePanel>(m_PanelObject);
        m_List = Add<BaseDynamicSizeList>(m_PanelObject);
        m_List->m_listItemTemplate = Script(row);
        m_List->m_panel = m_Drag;
        m_List->CreateList(rows, entries, game::ListType::Vertical, false);
        m_Drag->onDragStarted =
            objrt::NewDelegate<DraggablePanel::OnDragStarted>([this]() { ++m_DragEvents; });
        Frame(2);
    }
    int DataIndex(const char* name) { return Child(name)->GetComponent<RecordingRow>()->m_dataIndex; }
    float RowY(const char* name) { return Child(name)->get_transform()->get_localPosition().y; }

    Ref<DraggablePanel> m_Drag;
    Ref<BaseDynamicSizeList> m_List;
    int m_DragEvents = 0;
};

TEST_F(DraggablePanelTest, TheRoadOfOneDrag)
{
    Build();
    // The list writes its simulated length: 40 rows of 100 below the first row's top.
    EXPECT_EQ(m_Drag->m_ListSize, 4000.0f);
    EXPECT_NEAR(m_Drag->get_bounds().get_min().y, 50.0f - 4000.0f, 1e-3f);
    EXPECT_NEAR(m_Drag->get_bounds().get_max().y, 50.0f, 1e-3f);

    // Pressed on row "1" (world y 150) and pulled up 600: past the threshold the list
    // follows at half the finger's speed, the clip the other way.
    DragBy(0, 150, 750);
    const float moved = Pos().y - 250.0f;
    EXPECT_GT(moved, 250.0f);
    EXPECT_LT(moved, 300.0f);
    EXPECT_NEAR(Clip().y, -250.0f - moved, 1e-3f);
    // The rows that left the window at the top went to the bottom of the ring with
    // the entries after the last: "0" shows 8 below "7", "1" shows 9 below "0".
    EXPECT_EQ(Shown()["0"], (std::vector<int>{8}));
    EXPECT_EQ(Shown()["1"], (std::vector<int>{9}));
    EXPECT_EQ(RowY("0"), -800.0f);
    EXPECT_EQ(RowY("1"), -900.0f);
    EXPECT_EQ(DataIndex("2"), 2);
    EXPECT_EQ(Child("2")->get_transform()->get_localPosition().y, -200.0f);
    EXPECT_EQ(m_List->GetFirstItem(), Child("2"));

    // Released while moving: the momentum carries the list on.
    const float atRelease = Pos().y;
    Touch().Up(0, At(0, 750));
    Frame(10);
    EXPECT_GT(Pos().y, atRelease);
    Frame(120);

    // Pulled down past the top and flicked: coasting springs it back inside.
    m_List->m_listItemTemplate = nullptr;
    const float rest = Pos().y;
    DragBy(0, 0, -1200);
    Touch().Up(0, At(0, -1200));
    Frame(2);
    Ref<SpringPanel> sp = PanelScript()->GetComponent<SpringPanel>();
    ASSERT_TRUE(sp);
    EXPECT_EQ(sp->strength, 13.0f);
    Frame(180);
    EXPECT_LT(Pos().y, rest);
    // Back inside: the ring's head row has its top at the window's top.
    Ref<VE::GameObject> head = m_List->GetFirstItem();
    EXPECT_NEAR(Pos().y + head->get_transform()->get_localPosition().y + 50.0f, 300.0f, 0.5f);
    EXPECT_EQ(head->GetComponent<RecordingRow>()->m_dataIndex, 0);
    EXPECT_NEAR(Clip().y + Pos().y, 0.0f, 1e-3f) << "the window stays put";

    // A short press on the head row: the click reaches it.
    const float headY = Pos().y + head->get_transform()->get_localPosition().y;
    const std::vector<std::string> seen = Tap(At(0, headY));
    const std::string click = objrt::ToUtf8(head->get_name()) + ":OnClick";
    EXPECT_NE(std::find(seen.begin(), seen.end(), click), seen.end()) << ::testing::PrintToString(seen);
}

TEST_F(DraggablePanelTest, RestrictionIgnoresOffsetsUpTo0001AndSnapsInstantlyPastThem)
{
    Build();
    // Moved 0.001 down from the fitting place: within the floor, nothing happens.
    m_Drag->MoveRelative(Vector3(0, -0.001f, 0));
    const Vector3 before = Pos();
    EXPECT_FALSE(m_Drag->RestrictWithinBounds(true));
    EXPECT_EQ(Pos(), before);
    m_Drag->MoveRelative(Vector3(0, -10, 0));
    EXPECT_TRUE(m_Drag->RestrictWithinBounds(true));
    EXPECT_NEAR(Pos().y, 250.0f, 1e-3f);
    EXPECT_NEAR(Clip().y, -250.0f, 1e-3f);
}

TEST_F(DraggablePanelTest, HeldStillBeyondTheEdgeTheContentsStayAfterTheRelease)
{
    Build();
    DragBy(0, 0, -400);
    const float beyond = Pos().y;
    EXPECT_LT(beyond, 250.0f - 1.0f);
    // Held still: the momentum fades while pressed, so the release moves nothing.
    Frame(240);
    Touch().Up(0, At(0, -400));
    Frame(30);
    EXPECT_NEAR(Pos().y, beyond, 1e-3f);
    EXPECT_FALSE(PanelScript()->GetComponent<SpringPanel>());
}

TEST_F(DraggablePanelTest, AFrozenDragMovesNothingButStillFiresOnEveryDragEvent)
{
    Build();
    m_Drag->m_DropDrag = true;
    m_DragEvents = 0;
    DragBy(0, 0, 200);
    EXPECT_EQ(Pos().y, 250.0f);
    EXPECT_GE(m_DragEvents, 5) << "once per drag event, not per gesture";
    Touch().Up(0, At(0, 200));
    Frame();
    m_Drag->m_DropDrag = false;
    m_DragEvents = 0;
    DragBy(0, 0, 200);
    EXPECT_GT(Pos().y, 250.0f);
    EXPECT_GE(m_DragEvents, 5);
    Touch().Up(0, At(0, 200));
    Frame();
}

TEST_F(DraggablePanelTest, AnotherTouchsReleaseKeepsTheDraggingTouch)
{
    Build();
    DragBy(0, 0, 200);
    ASSERT_NE(m_Drag->m_DragID, DraggablePanel::kNoDrag);
    const int dragging = m_Drag->m_DragID;
    // A second finger down and up on another row.
    Touch().Down(1, At(0, -200));
    Frame();
    Touch().Up(1, At(0, -200));
    Frame();
    EXPECT_EQ(m_Drag->m_DragID, dragging);
    Touch().Up(0, At(0, 200));
    Frame();
    EXPECT_EQ(m_Drag->m_DragID, DraggablePanel::kNoDrag);
}

TEST_F(DraggablePanelTest, DragAmountsOnEmptyBoundsChangeNothing)
{
    Build();
    for (VE::Bounds empty : {VE::Bounds(Vector3(0, 0, 0), Vector3(0, 200, 0)),
                             VE::Bounds(Vector3(0, 0, 0), Vector3(200, 0, 0))})
    {
        m_Drag->set_bounds(empty);
        m_Drag->SetDragAmount(1.0f, 1.0f, false);
        m_Drag->SetDragAmount(1.0f, 1.0f, true);
        EXPECT_EQ(Pos().y, 250.0f);
        EXPECT_EQ(Clip().y, -250.0f);
    }
}

TEST_F(DraggablePanelTest, TheWheelDiscardsWhatGatheredOnATurnTheOtherWay)
{
    Build();
    m_Drag->Scroll(1.0f);
    EXPECT_EQ(m_Drag->m_Scroll, 0.0f) << "a factor of 0 ignores the wheel";
    m_Drag->scrollWheelFactor = 2.0f;
    m_Drag->Scroll(1.0f);
    m_Drag->Scroll(1.0f);
    EXPECT_EQ(m_Drag->m_Scroll, 4.0f);
    m_Drag->Scroll(-1.0f);
    EXPECT_EQ(m_Drag->m_Scroll, -2.0f);
}

TEST_F(DraggablePanelTest, TheVerticalBarRunsOverTheListsLengthAndATinySumGivesValueZero)
{
    Build();
    ::GameObject* barObject = NewObject("Bar");
    Ref<UIScrollBar> bar = Add<UIScrollBar>(barObject);
    Ref<game::UISprite> parts[2];
    for (int i = 0; i < 2; ++i)
    {
        ::GameObject* part = NewObject(i ? "Thumb" : "Track", barObject);
        part->GetTransformComponent()->SetLocalScale(Vector3f(20, 600, 1));
        parts[i] = Add<game::UISprite>(part);
    }
    bar->set_background(parts[0]);
    bar->set_foreground(parts[1]);
    bar->set_direction(UIScrollBar::Direction::Vertical);
    m_Drag->verticalScrollBar = bar;
    m_Drag->m_boundMaxY = 50.0f;
    // At the top: a = (−550 − (50 − 4000)) / 4000 = 0.85, b = 0: size 0.15, value 0.
    m_Drag->UpdateScrollbars(false);
    EXPECT_NEAR(bar->get_barSize(), 0.15f, 1e-4f);
    EXPECT_NEAR(bar->get_scrollValue(), 0.0f, 1e-4f);
    // A list a hair longer than the window, centred on it: each end's share is
    // 0.25 / 600.5, their sum below 0.001: value 0 (not a / sum), size 1 − sum.
    m_Drag->m_ListSize = 600.5f;
    m_Drag->m_boundMaxY = 50.25f;
    m_Drag->UpdateScrollbars(false);
    EXPECT_NEAR(bar->get_barSize(), 1.0f - 0.5f / 600.5f, 1e-5f);
    EXPECT_EQ(bar->get_scrollValue(), 0.0f);
    // A length of 0 (nothing built yet) leaves the bar as it was.
    bar->set_barSize(0.5f);
    m_Drag->m_ListSize = 0.0f;
    m_Drag->UpdateScrollbars(false);
    EXPECT_EQ(bar->get_barSize(), 0.5f);
}
}
