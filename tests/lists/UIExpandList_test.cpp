// The expandable list on the base UI list: the queue that closes the row resized last
// before another opens, the layout frames after a row's animation, a row scrolled into
// the window before it opens, and a growing row pushing the rows after it.
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/lists/DraggablePanel.h"
#include "game/ui/lists/ExpandableItemList.h"
#include "game/ui/lists/UIExpandList.h"
#include "tests/lists/ListsTestSupport.h"

#include <string>
#include <vector>

namespace
{
using namespace lists_test;
using game::ListType;
using game::MXDraggablePanel;
using game::UIExpandList;
using game::UIExpandListItem;

// Both row classes write to this one list, and it outlives each test, so it has to be cleared
// before a test's first request or it would still hold an earlier test's entries.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

// A row that records its animations; opening grows its sprite by m_grow over two
// frames, closing shrinks it back.
class GrowingRow : public UIExpandListItem
{
    OBJRT_CLASS(GrowingRow, UIExpandListItem)

public:
    // SetUp gives the template 200 before CreateList, and the rows made from it are expected to
    // grow by that much: 100 to 300.
    float m_grow;
    void ctor() { UIExpandListItem::ctor(); }
    objrt::Coro ExpandItemCoroutine() override
    {
        // Written before the first yield, so the order in Calls is the order in which the
        // animations start, not the order in which they end.
        Calls().push_back("open " + objrt::ToUtf8(get_gameObject()->get_name()));
        co_yield nullptr;
        Resize(100.0f + m_grow);
        co_yield nullptr;
    }
    objrt::Coro CloseItemCoroutine() override
    {
        Calls().push_back("close " + objrt::ToUtf8(get_gameObject()->get_name()));
        co_yield nullptr;
        // The height is set outright rather than reduced by m_grow, so closing a row that is
        // already at 100 leaves it at 100.
        Resize(100.0f);
        co_yield nullptr;
    }
    void Resize(float height)
    {
        // The sprite is taken as the row's first child and its y scale serves as the height; the
        // 300 keeps the width the template was built with.
        Ref<VE::Transform> sprite = get_transform()->GetChild(0);
        sprite->set_localScale(Vector3(300, height, 1));
    }
};

// The same row on the dynamic-size twin.
class GrowingDynamicRow : public game::ExpandableListItem
{
    OBJRT_CLASS(GrowingDynamicRow, game::ExpandableListItem)

public:
    void ctor() { game::ExpandableListItem::ctor(); }
    objrt::Coro ExpandItemCoroutine() override
    {
        Calls().push_back("open " + objrt::ToUtf8(get_gameObject()->get_name()));
        // This row never changes its size. The two yields just keep the animation going for as
        // many frames as GrowingRow's, so that the tests on both lists can use the same timing.
        co_yield nullptr;
        co_yield nullptr;
    }
    objrt::Coro CloseItemCoroutine() override
    {
        Calls().push_back("close " + objrt::ToUtf8(get_gameObject()->get_name()));
        co_yield nullptr;
        co_yield nullptr;
    }
};

class ExpandListTest : public ListsTest
{
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        Calls().clear();
        BuildPanel();
        ::GameObject* row = Template(300, 100);
        Add<GrowingRow>(row)->m_grow = 200.0f;
        m_Drag = Add<MXDraggablePanel>(m_PanelObject);
        m_List = Add<UIExpandList>(m_PanelObject);
        m_List->m_listItemTemplate = Script(row);
        m_List->m_panel = m_Drag;
        m_List->Awake();
        m_List->CreateList(4, 10, 0, ListType::Vertical, false);
        for (int i = 0; i < 4; ++i)
            Row(std::to_string(i).c_str())->m_List = PanelScript();
        Frame();
    }
    Ref<GrowingRow> Row(const char* name) { return Child(name)->GetComponent<GrowingRow>(); }
    float YOf(const char* name) { return Child(name)->get_transform()->get_localPosition().y; }
    int FramesUntilDone()
    {
        // The limit of 100 keeps a list that never finishes from hanging the test. A list that is
        // already idle gives 0.
        int frames = 0;
        while (m_List->get_isResizing() && frames < 100)
        {
            Frame();
            ++frames;
        }
        return frames;
    }
    Ref<MXDraggablePanel> m_Drag;
    Ref<UIExpandList> m_List;
};

TEST_F(ExpandListTest, OpeningAnotherRowClosesTheLastOneFirst)
{
    Row("0")->ItemStartResize(true);
    FramesUntilDone();
    Row("0")->ItemStartResize(true);
    FramesUntilDone();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"open 0", "open 0"})) << "the same row queues only itself";
    Calls().clear();
    Row("2")->ItemStartResize(true);
    FramesUntilDone();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"close 0", "open 2"}));
}

TEST_F(ExpandListTest, AGrowingRowPushesTheRowsAfterItAndTheLayoutRunsThreeFramesMore)
{
    // The expected sizes are relative to this one: row 1 grows from 100 to 300, which adds 200 to
    // the whole list.
    const float before = m_Drag->m_ListSize;
    Row("1")->ItemStartResize(true);
    // The process's frame, the animation's two frames (laid out alongside), then three
    // more layout frames.
    const int frames = FramesUntilDone();
    EXPECT_EQ(frames, 1 + 2 + 3);
    // Row 1 keeps its top at -100 and is now 300 high, so row 2 starts at -400 and row 3, one
    // closed row further down, at -500.
    EXPECT_FLOAT_EQ(YOf("2"), -100.0f - 300.0f);
    EXPECT_FLOAT_EQ(YOf("3"), -500.0f);
    EXPECT_FLOAT_EQ(m_Drag->m_ListSize, before + 200.0f);
    EXPECT_FLOAT_EQ(m_List->m_DataListSize.y, before + 200.0f);
}

// A request made while the layout loop runs: the base UI list's twin leaves it queued
// until a later request, the dynamic-size twin handles it after the current row.
TEST_F(ExpandListTest, ARequestDuringTheLayoutWaitsForALaterRequest)
{
    Row("1")->ItemStartResize(true);
    // One frame for the process and two for the animation: the request for row 3 then falls into
    // the three layout frames that remain.
    Frame(3);
    Row("3")->ItemStartResize(false);
    FramesUntilDone();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"open 1"}));
    // The list already reports that it is no longer resizing, yet row 3's request is still in the
    // queue.
    EXPECT_EQ(m_List->m_ResizingQueue->get_Count(), 1);
}

class ExpandableItemListTest : public ListsTest
{
};

TEST_F(ExpandableItemListTest, ARequestDuringTheLayoutIsHandledAfterTheCurrentRow)
{
    Calls().clear();
    BuildPanel();
    ::GameObject* row = Template(300, 100);
    Add<GrowingDynamicRow>(row);
    Ref<game::DraggablePanel> drag = Add<game::DraggablePanel>(m_PanelObject);
    Ref<game::ExpandableItemList> list = Add<game::ExpandableItemList>(m_PanelObject);
    list->m_listItemTemplate = Script(row);
    list->m_panel = drag;
    list->Awake();
    list->CreateList(4, 10, ListType::Vertical, false);
    for (int i = 0; i < 4; ++i)
        Child(std::to_string(i).c_str())->GetComponent<GrowingDynamicRow>()->m_List = PanelScript();
    Frame();
    Child("1")->GetComponent<GrowingDynamicRow>()->ItemStartResize(true);
    Frame(3);
    Child("3")->GetComponent<GrowingDynamicRow>()->ItemStartResize(false);
    for (int i = 0; i < 100 && list->get_isResizing(); ++i)
        Frame();
    // Tells a list that has finished from a loop that ran into its limit of 100 frames.
    EXPECT_FALSE(list->get_isResizing());
    // Unlike an opening, the request to close row 3 does not put a "close 1" before it.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"open 1", "close 3"}));
}

TEST_F(ExpandListTest, ARowAboveTheWindowIsScrolledToItsTopBeforeItOpens)
{
    // Row 1's top lies at -100, so a drag of 150 takes it 50 past the window's top edge; opening
    // it has to bring the list back by those 50.
    m_Drag->MoveRelative(Vector3(0, 150, 0));
    Frame();
    const float dragged = Pos().y;
    Row("1")->ItemStartResize(true);
    Frame();
    EXPECT_FLOAT_EQ(Pos().y, dragged - 50.0f) << "row 1 was 50 above the window";
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(GrowingRow, "", "GrowingRow")
{
    using T = GrowingRow;
    c.Field("m_grow", &T::m_grow, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(GrowingDynamicRow, "", "GrowingDynamicRow")
{
    using T = GrowingDynamicRow;
    c.Ctor(&T::ctor);
}
