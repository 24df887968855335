// The game's recycling list in a running player loop: how many items a list makes,
// items that fit never recycling, a strip scrolled forward and back, the indices of a
// looping list, and a second, shorter list hiding the clones it keeps.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/tests/GameTestSupport.h"
#include "game/ui/MXList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using game::ListType;
using game::MXList;
using game::MXListItem;
using objrt::Ref;
namespace VE = VantaEngine;
using VE::Vector3;

class MXListTest : public game_test::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Ref<VE::GameObject> templ = objrt::New<VE::GameObject>(System::String::NewUtf8("Item"));
        templ->AddComponent<MXListItem>();
        m_ListObject = objrt::New<VE::GameObject>(System::String::NewUtf8("List"));
        m_ListObject->SetActive(false);
        m_List = m_ListObject->AddComponent<MXList>();
        m_List->m_listItemTemplate = templ;
        m_ListObject->SetActive(true);
        m_List->SetData(objrt::Array<Ref<System::Object>>::New(0));
    }
    Ref<MXListItem> Item(int i)
    {
        return m_List->get_M_createdItems()->get_Item(i)->GetComponent<MXListItem>();
    }
    std::vector<int> Indices()
    {
        std::vector<int> out;
        for (int i = 0; i < m_List->m_count; ++i)
            out.push_back(Item(i)->GetIndex());
        return out;
    }
    int Active()
    {
        int n = 0;
        for (int i = 0; i < m_List->get_M_createdItems()->get_Count(); ++i)
            n += m_List->get_M_createdItems()->get_Item(i)->get_activeSelf();
        return n;
    }
    // Moves the list's transform to y in steps of at most 20 units, a frame each.
    void ScrollTo(float x, float y)
    {
        Ref<VE::Transform> t = m_ListObject->get_transform();
        Vector3 p = t->get_localPosition();
        while (p.x != x || p.y != y)
        {
            p.x = p.x < x ? std::min(x, p.x + 20.0f) : std::max(x, p.x - 20.0f);
            p.y = p.y < y ? std::min(y, p.y + 20.0f) : std::max(y, p.y - 20.0f);
            t->set_localPosition(p);
            Frames(1);
        }
    }

    Ref<VE::GameObject> m_ListObject;
    Ref<MXList> m_List;
};

TEST_F(MXListTest, TheItemCountIsTheSmallerCountPlusOneForAShortLoop)
{
    struct Case
    {
        int count, realCount;
        bool loop;
        int made;
    };
    for (const Case& c : {Case{5, 3, false, 3}, Case{5, 2, true, 3}, Case{5, 4, true, 4}, Case{2, 9, true, 3}})
    {
        SCOPED_TRACE(::testing::Message() << c.count << " of " << c.realCount << (c.loop ? " looping" : ""));
        m_List->CreateList(c.count, c.realCount, 100, ListType::Vertical, c.loop);
        EXPECT_EQ(m_List->m_count, c.made);
        EXPECT_EQ(Active(), c.made);
        // Rows run down a size apart and are named by their place.
        for (int i = 0; i < c.made; ++i)
        {
            EXPECT_EQ(m_List->get_M_createdItems()->get_Item(i)->get_transform()->get_localPosition(),
                      Vector3(0, -100.0f * i, 0));
            EXPECT_EQ(objrt::ToUtf8(m_List->get_M_createdItems()->get_Item(i)->get_name()), std::to_string(i));
            EXPECT_EQ(Item(i)->GetIndex(), i);
        }
    }
    EXPECT_FALSE(m_List->m_listItemTemplate->get_activeSelf()) << "the template stays hidden";
}

TEST_F(MXListTest, ItemsThatAllFitNeverRecycle)
{
    m_List->CreateList(3, 3, 100, ListType::Vertical, false);
    ScrollTo(0, 400);
    ScrollTo(0, -400);
    EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2}));
}

TEST_F(MXListTest, AStripScrolledForwardAndBackReturnsTheFirstItemToIndexZero)
{
    for (ListType type : {ListType::Vertical, ListType::Horizontal})
    {
        SCOPED_TRACE(static_cast<int>(type));
        m_ListObject->get_transform()->set_localPosition(Vector3(0, 0, 0));
        m_List->m_startPos = Vector3(0, 0, 0);
        m_List->CreateList(4, 10, 100, type, false);
        // Forward by the whole strip: up for a column, left for a row.
        if (type == ListType::Vertical)
            ScrollTo(0, 400);
        else
            ScrollTo(-420, 0); // a row's items leave past the strip, not at its edge
        EXPECT_EQ(Indices(), (std::vector<int>{4, 5, 6, 7}));
        ScrollTo(0, 0);
        EXPECT_EQ(Indices(), (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(Item(0)->get_transform()->get_localPosition(), Vector3(0, 0, 0));
    }
}

TEST_F(MXListTest, ALoopingListWrapsItsIndicesAroundTheData)
{
    // Five entries over three items, a hundred apart.
    m_List->CreateList(3, 5, 100, ListType::Vertical, true);
    // The item showing 4 leaves the top: it moves to the bottom and shows (4 + 3) mod 5.
    Item(0)->InitItem(Vector3(0, 0, 0), 4, 3, 5, 100, ListType::Vertical, true);
    Item(0)->get_transform()->set_localPosition(Vector3(0, 200, 0));
    Frames(1);
    EXPECT_EQ(Item(0)->GetIndex(), 2);
    EXPECT_EQ(Item(0)->get_transform()->get_localPosition().y, -100.0f);
    // The item showing 1 leaves the bottom: it moves to the top and shows 1 - 3 + 5.
    Item(1)->InitItem(Vector3(0, 0, 0), 1, 3, 5, 100, ListType::Vertical, true);
    Item(1)->get_transform()->set_localPosition(Vector3(0, -150, 0));
    Frames(1);
    EXPECT_EQ(Item(1)->GetIndex(), 3);
    EXPECT_EQ(Item(1)->get_transform()->get_localPosition().y, 150.0f);
}

TEST_F(MXListTest, AShorterListHidesTheSurplusClonesAndKeepsThem)
{
    m_List->CreateList(5, 5, 100, ListType::Horizontal, false);
    Ref<VE::GameObject> last = m_List->get_M_createdItems()->get_Item(4);
    m_List->CreateList(2, 2, 100, ListType::Horizontal, false);
    EXPECT_EQ(m_List->get_M_createdItems()->get_Count(), 5);
    EXPECT_EQ(Active(), 2);
    EXPECT_FALSE(last->get_activeSelf());
    m_List->CreateList(5, 5, 50, ListType::Horizontal, false);
    EXPECT_EQ(m_List->get_M_createdItems()->get_Item(4).Get(), last.Get()) << "reused";
    EXPECT_EQ(last->get_transform()->get_localPosition(), Vector3(200, 0, 0));
    EXPECT_EQ(Active(), 5);
}
} // namespace
