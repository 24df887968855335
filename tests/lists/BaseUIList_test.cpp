// The base UI list: rows laid out by their measured heights, the simulated size the
// panel gets, the ring's one move a frame each way, the doubled threshold of a loop
// and the pools of short or empty data.
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/MXList.h"
#include "game/ui/lists/BaseDynamicSizeList.h"
#include "game/ui/lists/BaseScrollList.h"
#include "game/ui/lists/BaseUIList.h"
#include "game/ui/lists/DList.h"
#include "game/ui/lists/DraggablePanel.h"
#include "game/ui/lists/ExpandableItemList.h"
#include "game/ui/lists/UIExpandList.h"
#include "game/ui/lists/UIObjectList.h"
#include "objrt/reflection.h"
#include "tests/lists/ListsTestSupport.h"

#include <string>
#include <vector>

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


namespace
{
class BaseUIListCountsTest : public BaseUIListTest
{
};

// The counts are used as given: a negative data count builds no item, in a loop too,
// and sizes the simulated list by it.
TEST_F(BaseUIListCountsTest, ANegativeDataCountIsUsedAsGiven)
{
    m_List->CreateList(4, -3, 0, ListType::Vertical, true);
    EXPECT_EQ(m_List->m_dataCount, -3);
    EXPECT_FALSE(Child("0")) << "the smaller count, one more in a loop, is still below one";
    EXPECT_FLOAT_EQ(m_Drag->m_ListSize, -300.0f);
    m_List->CreateList(4, -3, 0, ListType::Vertical, false);
    EXPECT_FALSE(Child("0"));
    Frame(2);
}

// The lists' and their items' overridable steps are registered as virtual, so that a
// call through the base's method reaches a derived list's own; the ring list's
// UpdateList is protected.
TEST_F(BaseUIListCountsTest, TheListsOverridableStepsAreRegisteredVirtual)
{
    const struct
    {
        objrt::ClassInfo* klass;
        std::vector<const char*> names;
    } cases[] = {
        {MXDraggablePanel::StaticClass(),
         {"OnEnable", "OnDisable", "RestrictWithinBounds", "MoveRelative", "MoveAbsolute", "Press", "Drag", "Scroll"}},
        {game::DraggablePanel::StaticClass(),
         {"OnEnable", "OnDisable", "RestrictWithinBounds", "MoveRelative", "MoveAbsolute", "Press", "Drag", "Scroll"}},
        {BaseUIList::StaticClass(), {"Init", "RefreshListContent", "UpdateList"}},
        {BaseUIListItem::StaticClass(), {"SetData", "InitItem", "UpdateItem"}},
        {game::BaseDynamicSizeList::StaticClass(), {"Init", "RefreshListContent", "UpdateList"}},
        {game::BaseDynamicSizeListItem::StaticClass(), {"SetData", "InitItem", "UpdateItem"}},
        {game::UIExpandListItem::StaticClass(), {"ExpandItemCoroutine", "CloseItemCoroutine"}},
        {game::ExpandableListItem::StaticClass(), {"ExpandItemCoroutine", "CloseItemCoroutine"}},
        {game::MXList::StaticClass(), {"RefreshList", "Init", "RefreshListContent", "SwitchItemTemplate"}},
        {game::MXListItem::StaticClass(),
         {"GetIndex", "SetData", "InitItem", "UpdateItem", "UpdateClippingRange", "UpdateTransformPos", "LateUpdate"}},
        {game::BaseScrollList::StaticClass(), {"RefreshList", "Init", "RefreshListContent", "SwitchItemTemplate"}},
        {game::BaseListItem::StaticClass(),
         {"GetIndex", "SetData", "InitItem", "UpdateItem", "UpdateClippingRange", "UpdateTransformPos", "LateUpdate"}},
        {game::DListItem::StaticClass(),
         {"GetIndex", "SetData", "InitItem", "UpdateItem", "UpdateClippingRange", "UpdateTransformPos", "LateUpdate"}},
        {game::UIObjectList::StaticClass(),
         {"InitializeList", "Init", "RefreshListContent", "SwitchItemTemplate", "ScrollToEnd", "GetRowCount"}},
        {game::UIObjectListItem::StaticClass(), {"OnEnable", "OnDisable", "InitItem", "SetData", "UpdateItem"}},
    };
    for (const auto& c : cases)
        for (const char* name : c.names)
        {
            const objrt::MethodInfo* method =
                objrt::reflection::FindMethod(c.klass, name, -1, objrt::reflection::kDeclaredOnly);
            ASSERT_NE(method, nullptr) << c.klass->FullName() << "." << name;
            EXPECT_TRUE(method->IsVirtual()) << c.klass->FullName() << "." << name;
        }
    const objrt::MethodInfo* update =
        objrt::reflection::FindMethod(BaseUIList::StaticClass(), "UpdateList", 0, objrt::reflection::kDeclaredOnly);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->attrs & objrt::attrs::AccessMask, objrt::attrs::Family);
}
}
