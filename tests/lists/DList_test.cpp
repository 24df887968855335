// The scroll menus' list and column panel: items that jump by the pool's length only
// while the panel is dragged and only once they are an item beyond the window, the
// loop's wrapping both ways, and the column's constraint.
#include "game/ui/lists/DList.h"
#include "game/widgets/SpringPanel.h"
#include "tests/lists/ListsTestSupport.h"

#include <limits>
#include <string>

namespace
{
using namespace lists_test;
using game::ColomnScrollDraggableMenu;
using game::DList;
using game::DListItem;
using game::ListType;
using game::MXDraggablePanel;

class DListTest : public ListsTest
{
protected:
    // A DList of pitch 100 in the panel of the lists' scene (its window −300..300).
    void Build(int count, int rows, bool loop)
    {
        BuildPanel();
        ::GameObject* row = Template(300, 100);
        Add<DListItem>(row);
        m_Drag = Add<MXDraggablePanel>(m_PanelObject);
        m_List = Add<DList>(m_PanelObject);
        m_List->m_listItemTemplate = Script(row);
        m_List->m_startPos = PanelScript()->get_transform()->get_localPosition();
        m_List->CreateList(count, rows, 100, ListType::Vertical, loop);
        Frame();
        m_Drag->onDragStarted->Invoke();
    }
    int IndexOf(const char* name) { return Child(name)->GetComponent<DListItem>()->m_currentIndex; }
    float YOf(const char* name) { return Child(name)->get_transform()->get_localPosition().y; }
    void Scroll(float dy)
    {
        const float step = dy < 0 ? -40.0f : 40.0f;
        for (float done = 0; std::abs(done) < std::abs(dy); done += step)
        {
            m_Drag->MoveRelative(Vector3(0, step, 0));
            Frame();
        }
    }
    Ref<MXDraggablePanel> m_Drag;
    Ref<DList> m_List;
};

TEST_F(DListTest, AnItemAboveTheWindowJumpsFiveRowsAndComesBack)
{
    Build(5, 20, false);
    Scroll(120);
    EXPECT_EQ(IndexOf("0"), 0) << "within one item of the window's top";
    Scroll(40);
    EXPECT_EQ(IndexOf("0"), 5);
    EXPECT_EQ(YOf("0"), -500.0f);
    Scroll(-320);
    EXPECT_EQ(IndexOf("0"), 0);
    EXPECT_EQ(YOf("0"), 0.0f);
    // Never before the first row.
    Scroll(-200);
    for (int i = 0; i < 5; ++i)
        EXPECT_GE(IndexOf(std::to_string(i).c_str()), 0);
    // After the drag the items stay where they are.
    m_Drag->onDragFinished->Invoke();
    Scroll(800);
    EXPECT_EQ(IndexOf("0"), 0);
}

TEST_F(DListTest, ALoopWrapsTheLastRowToTheFirstAndBack)
{
    Build(5, 8, true);
    Scroll(480);
    EXPECT_EQ(IndexOf("3"), 0) << "8 becomes 0";
    Scroll(-760);
    EXPECT_EQ(IndexOf("4"), 7) << "−1 becomes 7";
    m_Drag->MoveRelative(Vector3(0, std::numeric_limits<float>::quiet_NaN(), 0));
    Frame(2);
}

class ColumnMenuTest : public ListsTest
{
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        BuildPanel();
        m_Menu = Add<ColomnScrollDraggableMenu>(m_PanelObject);
        m_Menu->dragEffect = MXDraggablePanel::DragEffect::MomentumAndSpring;
        Frame();
    }
    Ref<ColomnScrollDraggableMenu> m_Menu;
};

TEST_F(ColumnMenuTest, TheColumnSpringsToItsConstraintAndATinyOneDoesNothing)
{
    EXPECT_EQ(m_Menu->m_initPos, VE::Vector2(0, 250));
    m_Menu->set_Constraint(Vector3(0, 0.0005f, 0));
    EXPECT_FALSE(m_Menu->RestrictWithinBounds(false));
    EXPECT_FALSE(PanelScript()->GetComponent<game::SpringPanel>());
    m_Menu->set_Constraint(Vector3(0, 0, 0));
    EXPECT_TRUE(m_Menu->RestrictWithinBounds(false));
    Ref<game::SpringPanel> spring = PanelScript()->GetComponent<game::SpringPanel>();
    ASSERT_TRUE(spring);
    EXPECT_EQ(spring->target, Vector3(0, 0, 0));
    // Instant: a relative move, the momentum cleared.
    spring->set_enabled(false);
    m_Menu->m_Momentum = Vector3(0, 30, 0);
    m_Menu->set_Constraint(Vector3(0, 50, 0));
    EXPECT_TRUE(m_Menu->RestrictWithinBounds(true));
    EXPECT_EQ(Pos(), Vector3(0, 300, 0));
    EXPECT_EQ(m_Menu->m_Momentum, Vector3(0, 0, 0));
}

TEST_F(ColumnMenuTest, CalculateConstrainKeepsXAndSetsYAndZ)
{
    m_Menu->set_Constraint(Vector3(7, 3, 2));
    m_Menu->CalculateConstrain(PanelScript(), 120.5f);
    EXPECT_EQ(m_Menu->get_Constraint(), Vector3(7, 120.5f, -1));
}
}
