// The grid list: its layout and rows, whole pooled rows jumping while the panel is
// dragged, cells past the data scaled to nothing and back, and the values no prefab
// should give (no cells per row, a drag that is no number).
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/lists/MultiDimensionList.h"
#include "tests/lists/ListsTestSupport.h"

#include <limits>
#include <string>

namespace
{
using namespace lists_test;
using game::ListType;
using game::MultiDimensionList;
using game::MultiDimensionListItem;
using game::MXDraggablePanel;

class GridListTest : public ListsTest
{
protected:
    // A grid of 100 x 100 cells on the panel object with the game's draggable panel.
    void Build(int rows, int perRow = 3)
    {
        BuildPanel();
        ::GameObject* cell = Template(100, 100);
        Add<MultiDimensionListItem>(cell);
        m_Drag = Add<MXDraggablePanel>(m_PanelObject);
        m_List = Add<MultiDimensionList>(m_PanelObject);
        m_List->m_listItemTemplate = Script(cell);
        m_List->m_numItemPerRow = perRow;
        m_List->m_visibleRow = rows;
        m_List->m_isDefaultValueSet = false;
        m_List->SetDefaultValues();
    }
    Ref<MultiDimensionListItem> Cell(const char* name)
    {
        Ref<VE::GameObject> go = Child(name);
        return go ? go->GetComponent<MultiDimensionListItem>() : Ref<MultiDimensionListItem>(nullptr);
    }
    int IndexOf(const char* name) { return Cell(name)->m_currentIndex; }
    Vector3 LocalOf(const char* name) { return Child(name)->get_transform()->get_localPosition(); }
    float ScaleOf(const char* name) { return Child(name)->get_transform()->get_localScale().x; }
    // The panel moved by `dy` in steps of 40, two frames a step.
    void Scroll(float dy)
    {
        const float step = dy < 0 ? -40.0f : 40.0f;
        for (float done = 0; std::abs(done) < std::abs(dy); done += step)
        {
            m_Drag->MoveRelative(Vector3(0, step, 0));
            Frame(2);
        }
    }
    Ref<MXDraggablePanel> m_Drag;
    Ref<MultiDimensionList> m_List;
};

TEST_F(GridListTest, SevenCellsInRowsOfThreeAtTheirPitchesInThreeRows)
{
    Build(3);
    m_List->CreateList(9, 7, 3, 120, 150, ListType::Vertical, false);
    const Vector3 expected[] = {{0, 0, 0},      {120, 0, 0},    {240, 0, 0}, {0, -150, 0},
                                {120, -150, 0}, {240, -150, 0}, {0, -300, 0}};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(LocalOf(std::to_string(i).c_str()), expected[i]) << i;
    EXPECT_FALSE(Child("7"));
    EXPECT_EQ(m_List->GetRowCount(), 3);
    // The 600 high window fits 4 rows of 150: the end is a row above the start.
    EXPECT_EQ(m_List->m_maxOnScreen, 4.0f);
    EXPECT_EQ(m_List->GetEndPos().y, 250.0f - 150.0f);
    EXPECT_EQ(Cell("4")->m_currentRow, 1);
    EXPECT_EQ(Cell("4")->m_realRow, 3);
}

class GridListBoundsTest : public GridListTest
{
};

// A build measures the template, the data rows' size and the laid-out grid once.
TEST_F(GridListBoundsTest, TheTemplateTheDataRowsAndTheLaidOutGridAreMeasured)
{
    Build(3);
    m_List->CreateList(9, 7, 3, 120, 150, ListType::Vertical, false);
    const Vector3 cell = m_List->m_TemplateBounds.get_extents() * 2.0f;
    EXPECT_GT(cell.x, 0.0f);
    EXPECT_GT(cell.y, 0.0f);
    // Seven cells in rows of three: three rows.
    EXPECT_EQ(m_List->m_DataListSize, cell * 3.0f);
    // Three columns 120 apart and three rows 150 apart under the grid.
    EXPECT_FLOAT_EQ(m_List->m_InitBound.get_size().x, cell.x + 240.0f);
    EXPECT_FLOAT_EQ(m_List->m_InitBound.get_size().y, cell.y + 300.0f);
}

TEST_F(GridListTest, TwoPoolRowsOverFourDataRowsJumpByTwoRowsAndBack)
{
    Build(2);
    m_List->CreateList(6, 12, 3, 120, 150, ListType::Vertical, false);
    Frame(2);
    EXPECT_EQ(IndexOf("1"), 1);
    // Past the top bound (the first row's place + one pitch).
    Scroll(160);
    EXPECT_EQ(IndexOf("1"), 7);
    EXPECT_EQ(LocalOf("1"), Vector3(120, -300, 0));
    EXPECT_EQ(IndexOf("4"), 4) << "the second row is still inside";
    EXPECT_EQ(Cell("1")->m_currentRow, 2);
    Scroll(-160);
    EXPECT_EQ(IndexOf("1"), 1);
    EXPECT_EQ(LocalOf("1"), Vector3(120, 0, 0));
}

TEST_F(GridListTest, CellsPastTheDataAreScaledToNothingAndBack)
{
    Build(2);
    m_List->CreateList(6, 8, 3, 120, 150, ListType::Vertical, false);
    Frame(2);
    Scroll(160);
    EXPECT_EQ(IndexOf("2"), 8);
    EXPECT_FLOAT_EQ(ScaleOf("2"), 0.000001f);
    EXPECT_TRUE(Child("2")->get_activeSelf()) << "hidden, not deactivated";
    EXPECT_EQ(IndexOf("1"), 7);
    EXPECT_EQ(ScaleOf("1"), 1.0f);
    Scroll(-160);
    EXPECT_EQ(IndexOf("2"), 2);
    EXPECT_EQ(ScaleOf("2"), 1.0f);
}

TEST_F(GridListTest, ALoopKeepsItsIndicesInsideThePool)
{
    Build(2);
    m_List->CreateList(6, 12, 3, 120, 150, ListType::Vertical, true);
    Frame(2);
    Scroll(160);
    EXPECT_EQ(IndexOf("1"), 1) << "7 taken modulo the pool of 6";
    EXPECT_EQ(LocalOf("1").y, -300.0f);
}

TEST_F(GridListTest, NoCellsPerRowOrADragThatIsNoNumberMovesNothing)
{
    Build(2, 0);
    m_List->CreateList(6, 12, 0, 120, 150, ListType::Vertical, false);
    Frame(2);
    Scroll(160);
    EXPECT_EQ(m_List->GetRowCount(), 0);
    EXPECT_EQ(IndexOf("1"), 0) << "the cell was refused its data";

    m_List->m_numItemPerRow = 3;
    m_List->CreateList(6, 12, 3, 120, 150, ListType::Vertical, false);
    m_Drag->MoveRelative(Vector3(0, std::numeric_limits<float>::quiet_NaN(), 0));
    Frame(2);
    EXPECT_EQ(IndexOf("1"), 1);
}

// A cell's position task fetches the list's bounds on its first step and keeps
// checking at every end of frame: it outlives the moves it makes and ends only when a
// drag ends.
TEST_F(GridListTest, ACellsPositionTaskFetchesTheBoundsAndRunsUntilTheDragEnds)
{
    Build(2);
    m_List->CreateList(6, 12, 3, 120, 150, ListType::Vertical, false);
    Frame(2);
    Ref<MultiDimensionListItem> cell = Cell("1");
    auto Running = [](const Ref<MultiDimensionListItem>& c) { return c->m_currentTask && c->m_currentTask->get_Running(); };
    cell->OnDragEnded();
    EXPECT_FALSE(Running(cell));
    // Stale bounds that would hold every cell in place are replaced on the first step.
    Ref<objrt::Array<Vector3>> stale = objrt::Array<Vector3>::New(2);
    (*stale)[0] = Vector3(0, 1.0e6f, 0);
    (*stale)[1] = Vector3(0, -1.0e6f, 0);
    cell->m_boundPos = stale;
    cell->OnDragStarted();
    ASSERT_TRUE(Running(cell));
    Ref<objrt::Array<Vector3>> bounds = m_List->get_getBoundPos();
    ASSERT_TRUE(cell->m_boundPos);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ((*cell->m_boundPos)[i], (*bounds)[i]) << i;
    Scroll(160);
    EXPECT_EQ(IndexOf("1"), 7);
    EXPECT_TRUE(Running(cell)) << "a move does not end the task";
    Frame(3);
    EXPECT_TRUE(Running(cell));
    cell->OnDragEnded();
    EXPECT_FALSE(Running(cell));
}
}
