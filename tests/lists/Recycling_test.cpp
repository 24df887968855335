// The recycling lists: one table of jumps for the two per-item rules (the scroll list
// base's band and the object list's bounds), the pools' sizes and reuse, the object
// list dragged by its panel and sent to its end, the dynamic-size ring's stops and
// names, the grid's layout, the mask frame, and counts and sizes no prefab should give.
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/lists/BaseDynamicSizeList.h"
#include "game/ui/lists/BaseScrollList.h"
#include "game/ui/lists/DynamicList.h"
#include "game/ui/lists/UIObjectList.h"
#include "tests/lists/ListsTestSupport.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
using namespace lists_test;
using game::BaseDynamicSizeList;
using game::BaseDynamicSizeListItem;
using game::BaseListItem;
using game::BaseScrollList;
using game::DynamicList;
using game::DynamicMaskControl;
using game::ListType;
using game::MXDraggablePanel;
using game::UIObjectList;
using game::UIObjectListItem;

class RecyclingTest : public ListsTest
{
protected:
    Ref<VE::GameObject> Row(const char* name) { return Script(NewObject(name, m_PanelObject)); }
    // Counts direct children by their own active flag. A row template is such a child too, so it
    // has to be inactive for the result to be the number of rows in use.
    int ActiveChildren()
    {
        int n = 0;
        Ref<VE::Transform> t = PanelScript()->get_transform();
        for (int i = 0; i < t->get_childCount(); ++i)
            n += t->GetChild(i)->get_gameObject()->get_activeSelf() ? 1 : 0;
        return n;
    }
    Vector3 LocalOf(const char* name) { return Child(name)->get_transform()->get_localPosition(); }
};

// A pooled item of n over R entries showing `index`, moved back (towards the start) or
// on (past the end) by one check; the index it ends with under each rule (−1: it stays).
struct Jump
{
    // The text names the case in a failure, as both rules and both directions share the same
    // checks.
    const char* what;
    bool loop;
    int n, R, index;
    bool back;
    // The two rules differ in a single row of the table, the one that goes back from index n
    // without a loop.
    int baseList, objectList;
};
// A jump changes the index by n. Looping, 1 − 3 = −2 wraps to 8 of 10, and 18 + 5 = 23 to 3 of 20.
// With 2 entries in 3 items, 0 − 3 = −3 needs more than one wrap: −3, −1, 1. Without a loop, a
// result outside 0 to R − 1 means no jump: 14 + 5 = 19 is taken, 15 + 5 = 20 is not.
const Jump kJumps[] = {
    {"loop: back past 0 wraps to R − (n − index)", true, 3, 10, 1, true, 8, 8},
    {"loop: −1 becomes R − 1", true, 5, 20, 4, true, 19, 19},
    {"loop: R becomes 0", true, 5, 20, 15, false, 0, 0},
    {"loop: on past the end is (index + n) mod R", true, 5, 20, 18, false, 3, 3},
    {"loop of 2 entries in 3 items", true, 3, 2, 0, true, 1, 1},
    {"back from index n: the base needs more than n", false, 5, 20, 5, true, -1, 0},
    {"back from index n + 1", false, 5, 20, 6, true, 1, 1},
    {"back from the first n rows never", false, 5, 20, 2, true, -1, -1},
    {"on from the last n rows never", false, 5, 20, 15, false, -1, -1},
    {"on from just before them", false, 5, 20, 14, false, 19, 19},
};

TEST_F(RecyclingTest, OneTableOfJumpsForBothItemRules)
{
    BuildPanel(Vector3(0, 250, 0));
    const float s = 100.0f;
    for (const Jump& j : kJumps)
    {
        SCOPED_TRACE(j.what);
        for (ListType type : {ListType::Vertical, ListType::Horizontal})
        {
            const bool vertical = type == ListType::Vertical;
            // Read again on each pass, so the bounds fit wherever the panel object stands at that
            // moment.
            const Vector3 start = PanelScript()->get_transform()->get_localPosition();
            // The base's band: back past start + (n − 2) s along the list, on before
            // start − (1 or 2) s.
            Ref<BaseListItem> base = PanelScript()->AddComponent<BaseListItem>();
            base->InitItem(start, j.index, j.n, j.R, 100, type, j.loop);
            const float along = vertical ? start.y : start.x;
            // Each run goes past its limit by a margin. Back with n = 5 is 400 against a limit of
            // 300; on is 250 against 200 in a loop and 150 against 100 without one.
            const float run = j.back ? (j.n - 1) * s : -(j.loop ? 2.5f : 1.5f) * s;
            // The sign flips with the direction: a vertical list goes on as y grows, a horizontal
            // one as x falls. Back with n = 5 is y = 250 − 400 = −150, or x = 0 + 400.
            const float jump = base->Check(vertical ? along - run : along + run);
            // A return of 0 means that the item stays, which the table writes as −1; the index is
            // read only after a real jump.
            EXPECT_EQ(jump == 0.0f ? -1 : base->GetIndex(), j.baseList) << (vertical ? "vertical" : "horizontal");
            if (jump != 0.0f)
            {
                // The item leaps over the whole pool, for n = 3 by 300, and so lands one pitch
                // beyond the item at the other end.
                EXPECT_EQ(std::abs(jump), j.n * s);
            }
            // Removed at once, so that the panel object carries one such item at a time.
            VE::Object::DestroyImmediate(base);

            // The object list's bounds: B0 the first item's rest place, B1 the last's.
            Ref<VE::GameObject> row = Row("item");
            Ref<UIObjectListItem> item = row->AddComponent<UIObjectListItem>();
            item->InitItem(start, j.index, j.n, j.R, 100, type, j.loop);
            (*item->m_boundPos)[0] = start;
            (*item->m_boundPos)[1] = start + (vertical ? Vector3(0, -(j.n - 1) * s, 0) : Vector3((j.n - 1) * s, 0, 0));
            const Vector3 at = vertical ? Vector3(0, j.back ? -(j.n - 1) * s : 1.5f * s, 0)
                                        : Vector3(j.back ? j.n * s : -(j.loop ? 1.5f : 2.5f) * s, 0, 0);
            row->get_transform()->set_localPosition(at);
            // True says that the check ran through, not that the item moved: it is asserted for
            // the rows of the table that stay as well. The place, compared below, tells whether it
            // moved.
            ASSERT_TRUE(item->CheckPosition());
            const bool moved = row->get_transform()->get_localPosition() != at;
            EXPECT_EQ(moved ? item->m_currentIndex : -1, j.objectList) << (vertical ? "vertical" : "horizontal");
            VE::Object::DestroyImmediate(row);
        }
    }
}

TEST_F(RecyclingTest, AnObjectListItemAtReferenceZeroEndsItsCheckUnmoved)
{
    // With the panel object at the origin and the row at local 0, the item's reference comes to
    // exactly 0, the value this test is about.
    BuildPanel(Vector3(0, 0, 0));
    Ref<VE::GameObject> row = Row("item");
    Ref<UIObjectListItem> item = row->AddComponent<UIObjectListItem>();
    // The loop and index 7 would allow a jump back, to 7 − 5 = 2, so an unchanged 7 shows that the
    // check stopped before the index rule.
    item->InitItem(Vector3(0, 0, 0), 7, 5, 20, 100, ListType::Vertical, true);
    (*item->m_boundPos)[1] = Vector3(0, 50, 0);
    EXPECT_FALSE(item->CheckPosition()) << "0 lies below the bottom bound, yet nothing moves";
    EXPECT_EQ(item->m_currentIndex, 7);
    EXPECT_EQ(row->get_transform()->get_localPosition(), Vector3(0, 0, 0));
}

TEST_F(RecyclingTest, PoolsAreNoLargerThanTheDataKeepTheirSurplusAndGrowForShortLoops)
{
    BuildPanel();
    ::GameObject* row = Template();
    Add<BaseListItem>(row);
    Ref<BaseScrollList> list = Add<BaseScrollList>(m_PanelObject);
    list->m_listItemTemplate = Script(row);
    // The template is a child of the panel too, and left active it would add one to ActiveChildren
    // below.
    Script(row)->SetActive(false);
    // The pool takes the smaller of the items wanted and the entries there are: 5 and 3 give 3.
    list->CreateList(5, 3, 100, ListType::Vertical, false);
    EXPECT_EQ(list->m_count, 3) << "fewer entries than wanted";
    // The same pool is rebuilt by each call, so the order of the calls matters: the surplus
    // checked below comes from going from 6 entries to 3.
    list->CreateList(5, 2, 100, ListType::Vertical, true);
    EXPECT_EQ(list->m_count, 3) << "a loop of 2 gets one more";
    list->CreateList(6, 6, 100, ListType::Vertical, false);
    list->CreateList(6, 3, 100, ListType::Vertical, false);
    EXPECT_EQ(list->m_createdItems->get_Count(), 6);
    EXPECT_EQ(ActiveChildren(), 3) << "3 surplus items kept inactive";
    // A loop is asked for here, yet the extra item of a short loop isn't added when there are no
    // entries, and the rows left from before are all deactivated.
    for (int count : {0, -4})
    {
        list->CreateList(6, count, 100, ListType::Vertical, true);
        EXPECT_EQ(list->m_count, 0) << count;
        EXPECT_EQ(ActiveChildren(), 0);
    }
}

class ObjectListTest : public RecyclingTest
{
protected:
    // The object list on the panel object with the game's draggable panel; pitch 100.
    void Build(VE::Vector4 clip = VE::Vector4(0, -250, 300, 600))
    {
        BuildPanel(Vector3(0, 250, 0), clip);
        ::GameObject* row = Template();
        Add<UIObjectListItem>(row);
        m_Drag = Add<MXDraggablePanel>(m_PanelObject);
        m_List = Add<UIObjectList>(m_PanelObject);
        m_List->m_listItemTemplate = Script(row);
        m_List->m_isDefaultValueSet = false;
        m_List->SetDefaultValues();
    }
    // The name must belong to an existing row: Child gives null for an unknown one, and the result
    // is used unchecked.
    int IndexOf(const char* name) { return Child(name)->GetComponent<UIObjectListItem>()->m_currentIndex; }
    Ref<MXDraggablePanel> m_Drag;
    Ref<UIObjectList> m_List;
};

TEST_F(ObjectListTest, TenRequestedOverFourRowsLayOutFourNamedItems)
{
    Build();
    for (ListType type : {ListType::Horizontal, ListType::Vertical})
    {
        // The start index has to be set before CreateList, which hands it on: item i begins at 3 +
        // i.
        m_List->SetStartIndex(3);
        // 10 items are wanted but there are 4 entries, so the names run from "0" to "3". The
        // second pass lays the same rows out along the other axis.
        m_List->CreateList(10, 4, 100, type, false);
        for (int i = 0; i < 4; ++i)
        {
            const std::string name = std::to_string(i);
            ASSERT_TRUE(Child(name.c_str())) << name;
            // A horizontal list grows towards positive x, a vertical one towards negative y.
            EXPECT_EQ(LocalOf(name.c_str()), type == ListType::Horizontal ? Vector3(100.0f * i, 0, 0)
                                                                         : Vector3(0, -100.0f * i, 0));
            EXPECT_EQ(IndexOf(name.c_str()), 3 + i);
        }
        EXPECT_FALSE(Child("4"));
    }
    // Rebuilt over 3 rows from 6 pooled: 3 kept inactive.
    m_List->SetStartIndex(0);
    m_List->CreateList(6, 6, 100, ListType::Vertical, false);
    m_List->CreateList(6, 3, 100, ListType::Vertical, false);
    // The created items include the inactive ones, so this count stays at 6 while 3 rows are in
    // use.
    EXPECT_EQ(m_List->get_createdItems()->get_Count(), 6);
    EXPECT_EQ(ActiveChildren(), 3);
}

// The boxes an object list measures as it is built.
class ObjectListBoundsTest : public ObjectListTest
{
};

TEST_F(ObjectListBoundsTest, TheTemplateTheDataAndTheLaidOutRowsAreMeasured)
{
    Build();
    m_List->CreateList(10, 4, 100, ListType::Vertical, false);
    // Extents are half sizes, hence the doubling to get the size of a row.
    const Vector3 cell = m_List->m_TemplateBounds.get_extents() * 2.0f;
    EXPECT_GT(cell.x, 0.0f);
    EXPECT_GT(cell.y, 0.0f);
    // The size of one row times the 4 entries, not the 10 items asked for, and on each axis, not
    // just along the list.
    EXPECT_EQ(m_List->m_DataListSize, cell * 4.0f);
    // Four rows 100 apart under the list: three pitches more than one row.
    EXPECT_FLOAT_EQ(m_List->m_InitBound.get_size().y, cell.y + 300.0f);
}

TEST_F(ObjectListTest, DraggedUpTwoAndAHalfItemsTheTopTwoShowFiveAndSixAndComeBack)
{
    Build();
    m_List->CreateList(5, 20, 100, ListType::Vertical, false);
    Frame(2);
    EXPECT_EQ(IndexOf("0"), 0);
    for (int step = 0; step < 5; ++step)
    {
        // Five steps of half a pitch make 250. The two frames after each step let the items check
        // their places before the panel moves again.
        m_Drag->MoveRelative(Vector3(0, 50, 0));
        Frame(2);
    }
    // Items 0 and 1 have left at the top and each jumps on by the pool's 5; item 2 is only half
    // out and stays.
    EXPECT_EQ(IndexOf("0"), 5);
    EXPECT_EQ(IndexOf("1"), 6);
    EXPECT_EQ(IndexOf("2"), 2);
    // The jump is 5 × 100 downwards in local space: from 0 to −500, and for item 1 from −100 to
    // −600.
    EXPECT_EQ(LocalOf("0").y, -500.0f);
    EXPECT_EQ(LocalOf("1").y, -600.0f);
    for (int step = 0; step < 5; ++step)
    {
        m_Drag->MoveRelative(Vector3(0, -50, 0));
        Frame(2);
    }
    // Item 0 goes back from index 5 with a pool of 5, the very case that this list's rule allows
    // and the base's refuses.
    EXPECT_EQ(IndexOf("0"), 0);
    EXPECT_EQ(IndexOf("1"), 1);
    EXPECT_EQ(LocalOf("0").y, 0.0f);
}

TEST_F(ObjectListTest, ScrollToEndMovesPastTheItemsThatFitAndOnlyWhenTheyDoNotFit)
{
    Build(VE::Vector4(0, -250, 300, 400));
    m_List->CreateList(10, 10, 100, ListType::Vertical, false);
    // A clip height of 400 over a pitch of 100.
    EXPECT_EQ(m_List->get_maxOnScreen(), 4.0f);
    m_List->ScrollToEnd();
    // 10 − 4 = 6 items don't fit, so the content rises by 600, to 850.
    EXPECT_EQ(Pos().y, 250.0f + 600.0f);
    // The clip range moves by the same amount the other way, to −850, which keeps the window where
    // it was in the world while the rows pass through it.
    EXPECT_EQ(Clip().y, -250.0f - 600.0f);
    EXPECT_EQ(m_List->get_GetEndPos(), Pos());
    // The reset has to put back both the position and the clip range; with one alone the window
    // would be shifted by 600.
    m_List->ResetPosition();
    EXPECT_EQ(Pos().y, 250.0f);
    EXPECT_EQ(Clip().y, -250.0f);
    // A pool that fits leaves the content where it is.
    m_List->CreateList(4, 4, 100, ListType::Vertical, false);
    m_List->ScrollToEnd();
    EXPECT_EQ(Pos().y, 250.0f);
}

TEST_F(ObjectListTest, APitchOfZeroOrAClipHeightThatIsNoNumberFitsNothing)
{
    // A height that is no number would pass through a plain division into the item count, and the
    // check for 0.0f would then fail, since NaN equals nothing.
    Build(VE::Vector4(0, -250, 300, std::numeric_limits<float>::quiet_NaN()));
    m_List->CreateList(10, 10, 100, ListType::Vertical, false);
    EXPECT_EQ(m_List->get_maxOnScreen(), 0.0f);
    // The height is still no number here; the pitch of 0 adds a division by zero.
    m_List->CreateList(10, 10, 0, ListType::Vertical, false);
    EXPECT_EQ(m_List->get_maxOnScreen(), 0.0f);
    m_List->ScrollToEnd();
    // A NaN written to the position would stay, because later moves that add to it give NaN again.
    EXPECT_FALSE(std::isnan(Pos().y));
}

class DynamicSizeTest : public RecyclingTest
{
protected:
    void Build(int display, int entries, bool loop = false)
    {
        BuildPanel();
        ::GameObject* row = Template();
        Add<BaseDynamicSizeListItem>(row);
        m_List = Add<BaseDynamicSizeList>(m_PanelObject);
        m_List->m_listItemTemplate = Script(row);
        // Hidden so that ActiveChildren counts the ring's rows alone.
        Script(row)->SetActive(false);
        m_List->CreateList(display, entries, ListType::Vertical, loop);
    }
    Ref<BaseDynamicSizeListItem> Item(const char* name) { return Child(name)->GetComponent<BaseDynamicSizeListItem>(); }
    Ref<BaseDynamicSizeList> m_List;
};

TEST_F(DynamicSizeTest, TenEntriesInFourStopForwardsAtSixAndBackwardsBelowFour)
{
    Build(4, 10);
    // 10 entries and 4 rows: the last index at which the head can still move on is 10 − 4 − 1 = 5.
    EXPECT_EQ(m_List->m_createdItemCnt, 4);
    // Forwards: the head row showing 6 or more stays; one showing 5 takes 9.
    Item("0")->m_dataIndex = 6;
    m_List->OnListHitTopOrLeft();
    EXPECT_EQ(Item("0")->m_dataIndex, 6);
    EXPECT_EQ(m_List->m_FirstItemName, 0);
    Item("0")->m_dataIndex = 5;
    m_List->OnListHitTopOrLeft();
    EXPECT_EQ(Item("0")->m_dataIndex, 9);
    // The rows stand at 0 to −300, so the next free place is −400.
    EXPECT_EQ(LocalOf("0").y, -400.0f) << "after the last row";
    EXPECT_EQ(m_List->m_FirstItemName, 1);
    // Backwards: the tail row ("0" now) showing below 4 stays; 4 goes before the head.
    Item("0")->m_dataIndex = 3;
    m_List->OnListHitBottomOrRight();
    EXPECT_EQ(Item("0")->m_dataIndex, 3);
    Item("0")->m_dataIndex = 4;
    m_List->OnListHitBottomOrRight();
    EXPECT_EQ(Item("0")->m_dataIndex, 0);
    // The head is row "1" at −100, so the place before it is 0 and the ring is back as it was
    // built.
    EXPECT_EQ(LocalOf("0").y, 0.0f);
    EXPECT_EQ(m_List->m_FirstItemName, 0);
}

TEST_F(DynamicSizeTest, TheLastItemFollowsTheHeadAroundTheRing)
{
    Build(4, 10);
    m_List->m_FirstItemName = 2;
    // The last row is the one before the head in the ring: with 4 rows, (2 + 3) mod 4 = 1, and for
    // head 0 it is 3.
    EXPECT_EQ(m_List->GetLastItem(), Child("1"));
    m_List->m_FirstItemName = 0;
    EXPECT_EQ(m_List->GetLastItem(), Child("3"));
}

TEST_F(DynamicSizeTest, TwoEntriesLoopingBuildThreeAndNoEntriesBuildNothing)
{
    Build(5, 2, true);
    EXPECT_EQ(m_List->m_createdItemCnt, 3);
    for (int entries : {0, -3})
    {
        // The list is rebuilt over the three rows from before, which must be switched off and no
        // longer be given out as the first item.
        m_List->CreateList(5, entries, ListType::Vertical, true);
        EXPECT_EQ(m_List->m_createdItemCnt, 0) << entries;
        EXPECT_FALSE(m_List->GetFirstItem());
        EXPECT_EQ(ActiveChildren(), 0);
        // The frames check that the list's own update copes with a ring that has no head.
        Frame(2);
    }
}

TEST_F(DynamicSizeTest, ATemplateWithoutWidgetsGivesZeroBoundsWithoutStalling)
{
    BuildPanel();
    ::GameObject* row = NewObject("Bare", m_PanelObject);
    // The row has the item component but no widget and no child, so there is nothing to measure.
    Add<BaseDynamicSizeListItem>(row);
    m_List = Add<BaseDynamicSizeList>(m_PanelObject);
    m_List->m_listItemTemplate = Script(row);
    m_List->CreateList(4, 10, ListType::Vertical, false);
    EXPECT_EQ(m_List->m_DataListSize, Vector3(0, 0, 0));
    // Every frame's check finds a zero-sized head: one bounded move a frame at most.
    Frame(5);
    // Moving a row of no size leaves the edge of the ring where it was, so a loop that waited for
    // the edge to move would not end. The limit on the index shows that five frames don't run it
    // far past the 10 entries.
    EXPECT_LE(Item("0")->m_dataIndex, 10);
}

class GridTest : public RecyclingTest
{
};

TEST_F(GridTest, SevenInThreeColumnsOfOneHundredByEighty)
{
    BuildPanel();
    ::GameObject* cell = Template(100, 80);
    Ref<DynamicList> list = Add<DynamicList>(m_PanelObject);
    list->m_listItemTemplate = Script(cell);
    Script(cell)->SetActive(false);
    list->CreateList(7, 7, 100, 80, 3, ListType::Vertical, false);
    // Item i stands in column i mod 3 and row i / 3: item 4 is at column 1, row 1, and item 6 at
    // column 0, row 2, which is 2 × 80 down.
    EXPECT_EQ(LocalOf("4"), Vector3(100, -80, 0));
    EXPECT_EQ(LocalOf("6"), Vector3(0, -160, 0));
    // The second bound place is that of the last item, 6, counted from the list's start position.
    EXPECT_EQ((*list->get_getBoundPos())[1], list->m_startPos + Vector3(0, -160, 0));
    // One item leaves the bound places as they were; fewer items deactivate the rest.
    list->CreateList(1, 1, 100, 80, 3, ListType::Vertical, false);
    EXPECT_EQ((*list->get_getBoundPos())[1], list->m_startPos + Vector3(0, -160, 0));
    EXPECT_EQ(ActiveChildren(), 1);
    // No columns from a prefab: one column, no division by zero.
    list->CreateList(3, 3, 100, 80, 0, ListType::Vertical, false);
    // With one column, item 2 is in row 2, again 160 down.
    EXPECT_EQ(LocalOf("2"), Vector3(0, -160, 0));
}

TEST_F(GridTest, TheMaskFramesTheHole)
{
    BuildPanel(Vector3(0, 0, 0));
    Ref<DynamicMaskControl> mask = Add<DynamicMaskControl>(m_PanelObject);
    mask->masks = DynamicMaskControl::Masks::New(4);
    // The order is fixed by the mask, which tells its four pieces apart by their index in the
    // array.
    const char* names[] = {"top", "bottom", "left", "right"};
    for (int i = 0; i < 4; ++i)
        (*mask->masks)[i] = Row(names[i]);
    Ref<VE::GameObject> hole = Row("hole");
    hole->get_transform()->set_localPosition(Vector3(10, 5, 0));
    hole->get_transform()->set_localScale(Vector3(40, 20, 1));
    mask->m_hole = hole;
    // The mask spans x −100 to 100 and y −50 to 50; the hole, centred on (10, 5), spans x −10 to
    // 30 and y −5 to 15.
    mask->m_maskSize = Vector3(200, 100, 0);
    mask->updateMask();
    const auto pos = [&](const char* n) { return Child(n)->get_transform()->get_localPosition(); };
    const auto size = [&](const char* n) { return Child(n)->get_transform()->get_localScale(); };
    // The top and bottom pieces are as wide as the hole. The top one fills y 15 to 50, so it is 35
    // high with its centre at 32.5; the bottom one fills −50 to −5, so 45 high around −27.5.
    EXPECT_EQ(size("top"), Vector3(40, 35, 1));
    EXPECT_EQ(pos("top"), Vector3(10, 32.5f, 0));
    EXPECT_EQ(size("bottom"), Vector3(40, 45, 1));
    EXPECT_EQ(pos("bottom"), Vector3(10, -27.5f, 0));
    // The side pieces take the full height, so the four meet without overlapping. The left one
    // fills x −100 to −10, 90 wide around −55; the right one 30 to 100, 70 wide around 65.
    EXPECT_EQ(size("left"), Vector3(90, 100, 1));
    EXPECT_EQ(pos("left"), Vector3(-55, 0, 0));
    EXPECT_EQ(size("right"), Vector3(70, 100, 1));
    EXPECT_EQ(pos("right"), Vector3(65, 0, 0));
}
}
