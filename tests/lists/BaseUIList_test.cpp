// The base UI list: rows laid out by their measured heights, the simulated size the
// panel gets, the ring's one move a frame each way, the doubled threshold of a loop
// and the pools of short or empty data.
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/lists/BaseUIList.h"
#include "tests/lists/ListsTestSupport.h"

#include <string>

namespace
{
using namespace lists_test;
using game::BaseUIList;
using game::BaseUIListItem;
using game::ListType;
using game::MXDraggablePanel;

class BaseUIListTest : public ListsTest
{
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        BuildPanel();
        ::GameObject* row = Template(300, 100);
        Add<BaseUIListItem>(row);
        m_Drag = Add<MXDraggablePanel>(m_PanelObject);
        m_List = Add<BaseUIList>(m_PanelObject);
        m_List->m_listItemTemplate = Script(row);
        m_List->m_panel = m_Drag;
        m_List->Awake();
    }
    int IndexOf(const char* name) { return Child(name)->GetComponent<BaseUIListItem>()->m_dataIndex; }
    float YOf(const char* name) { return Child(name)->get_transform()->get_localPosition().y; }
    std::string First() { return objrt::ToUtf8(m_List->GetFirstItem()->get_name()); }
    void Move(float dy)
    {
        m_Drag->MoveRelative(Vector3(0, dy, 0));
        Frame();
    }
    Ref<MXDraggablePanel> m_Drag;
    Ref<BaseUIList> m_List;
};

TEST_F(BaseUIListTest, TenRowsInAPoolOfFourAndThePanelSizedForAllTen)
{
    m_List->CreateList(4, 10, 0, ListType::Vertical, false);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(YOf(std::to_string(i).c_str()), -100.0f * i) << i;
    EXPECT_FALSE(Child("4"));
    const VE::Bounds b = m_Drag->get_bounds();
    EXPECT_FLOAT_EQ(b.get_max().y - b.get_min().y, 1000.0f);
    EXPECT_FLOAT_EQ(b.get_max().y, 50.0f) << "from the first row's top edge";
    EXPECT_FLOAT_EQ(m_Drag->m_ListSize, 1000.0f);
}

TEST_F(BaseUIListTest, TheFirstRowMovesToTheEndAndBackOneMoveAFrame)
{
    m_List->CreateList(4, 10, 0, ListType::Vertical, false);
    Frame();
    Move(100);
    EXPECT_EQ(IndexOf("0"), 4);
    EXPECT_EQ(YOf("0"), -400.0f);
    EXPECT_EQ(First(), "1");
    EXPECT_EQ(IndexOf("1"), 1);
    Move(-100);
    EXPECT_EQ(IndexOf("0"), 0);
    EXPECT_EQ(YOf("0"), 0.0f);
    EXPECT_EQ(First(), "0");
    // Above the start nothing comes before row 0.
    Move(-100);
    EXPECT_EQ(First(), "0");
    EXPECT_EQ(IndexOf("3"), 3);
}

TEST_F(BaseUIListTest, ALoopOfTwoRowsBuildsThreeAndWaitsForTwoRowHeights)
{
    m_List->CreateList(5, 2, 0, ListType::Vertical, true);
    ASSERT_TRUE(Child("2"));
    EXPECT_FALSE(Child("3"));
    EXPECT_EQ(IndexOf("2"), 2);
    Frame();
    Move(100);
    EXPECT_EQ(First(), "0") << "one height is not enough in a loop";
    Move(100);
    EXPECT_EQ(First(), "1");
    EXPECT_EQ(IndexOf("0"), 0) << "3 taken modulo the pool";
}

TEST_F(BaseUIListTest, NoRowsBuildNothingOrOneLoopingItem)
{
    m_List->CreateList(4, 0, 0, ListType::Vertical, false);
    EXPECT_FALSE(Child("0"));
    EXPECT_FALSE(m_List->GetFirstItem());
    Move(100);
    m_List->CreateList(4, 0, 0, ListType::Vertical, true);
    ASSERT_TRUE(Child("0"));
    EXPECT_EQ(IndexOf("0"), 0);
    Frame(2);
}
}
