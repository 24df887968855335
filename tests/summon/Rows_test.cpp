// The star row's centring in its clipped panel, the result strip's slots and the
// summoned-unit list's rows.
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UIPanel.h"
#include "tests/summon/SummonTestSupport.h"

namespace summon_test
{
namespace
{
// The tests build their object trees by hand, fill the fields the handlers read and only then call
// the method under test, so nothing here needs the server's answers or an open scene. Objects come
// from Make, and the unit ids from the fixture's table.
class RowsTest : public SummonFixture
{
protected:
    // The root stays inactive until the clip range and the star template are set, so activation
    // meets a complete row. The list is created last, since it needs the template; the returned
    // row is not yet centred.
    Ref<game::GachaStarListHandler> StarRow(int32_t stars, float clipWidth)
    {
        Ref<VE::GameObject> root = Make("Stars");
        root->SetActive(false);
        Ref<game::UIPanel> panel = root->AddComponent<game::UIPanel>();
        panel->set_clipRange(VE::Vector4(0, 0, clipWidth, 120));
        root->AddComponent<game::MXDraggablePanel>();
        Ref<game::GachaStarListHandler> row = root->AddComponent<game::GachaStarListHandler>();
        Ref<VE::GameObject> star = Make("Star", root);
        star->AddComponent<game::GachaStarItemHandler>();
        row->m_listItemTemplate = star;
        root->SetActive(true);
        row->SetDefaultValues();
        row->CreateList(stars);
        return row;
    }
    // Positions are local to the parent and in list order, so two calls can be compared star by
    // star. An empty list gives an empty vector.
    static std::vector<float> Xs(const Ref<game::GachaStarListHandler>& row)
    {
        std::vector<float> xs;
        for (int32_t i = 0; i < row->m_createdItems->get_Count(); ++i)
            xs.push_back(row->m_createdItems->get_Item(i)->get_transform()->get_localPosition().x);
        return xs;
    }
};

TEST_F(RowsTest, ANarrowStarRowIsCentredAndNoLongerDraggable)
{
    struct Case
    {
        const char* what;
        int32_t stars;
        float clip;
        float shift;
        bool draggable;
    };
    // Stars sit 112 apart, so three of them span 2 * 112 plus one star of 107, which is 331; in a
    // clip of 600 they move by (600 - 331) / 2 = 134.5. At exactly 331 nothing moves and dragging
    // stays on, so only a strictly narrower row is centred. Six stars span 667.
    const Case cases[] = {
        {"three stars (331 wide) in 600", 3, 600, 134.5f, false},
        {"exactly as wide", 3, 331, 0, true},
        {"wider than the clip", 6, 331, 0, true},
    };
    for (const Case& c : cases)
    {
        Ref<game::GachaStarListHandler> row = StarRow(c.stars, c.clip);
        // Fatal on purpose: the spacing check below reads the first two positions, which a shorter
        // list would not have.
        ASSERT_EQ(row->m_createdItems->get_Count(), c.stars) << c.what;
        std::vector<float> before = Xs(row);
        EXPECT_EQ(before[1] - before[0], 112.0f) << c.what;
        row->CenterList();
        std::vector<float> after = Xs(row);
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], before[i] + c.shift) << c.what << " " << i;
        EXPECT_EQ(row->m_panel->get_enabled(), c.draggable) << c.what;
    }
}

TEST_F(RowsTest, TheResultStripFillsAsManySlotsAsItemsAndDisablesTheRest)
{
    struct Case
    {
        int items;
        int shown;
    };
    // Twelve items against ten slots covers the surplus: ten slots show and the last two items
    // have none. With no items every slot must end up disabled.
    for (const Case& c : {Case{4, 4}, Case{12, 10}, Case{0, 0}})
    {
        Ref<game::UIGachaResult> strip = Make("Strip")->AddComponent<game::UIGachaResult>();
        // Init works on this array, so it is sized and filled before the call.
        strip->m_textureList = objrt::Array<Ref<game::UITexture>>::New(10);
        for (int i = 0; i < 10; ++i)
            (*strip->m_textureList)[i] = Make("Slot", strip->get_gameObject())->AddComponent<game::UITexture>();
        Ref<game::UIGachaResult::Items> items = objrt::New<game::UIGachaResult::Items>();
        for (int i = 0; i < c.items; ++i)
        {
            Ref<game::GachaItem> item = objrt::New<game::GachaItem>();
            item->i = 3913;
            item->t = i % 2 == 0 ? 2 : 3;
            item->q = 1;
            items->Add(item);
        }
        strip->Init(items);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ((*strip->m_textureList)[i]->get_enabled(), i < c.shown) << c.items << " items, slot " << i;
    }
}

TEST_F(RowsTest, TheUnitListHasOneRowPerUnitWithItsBadgeHidden)
{
    Ref<VE::GameObject> root = Make("Units");
    root->SetActive(false);
    Ref<game::GachaUnitListHandler> list = root->AddComponent<game::GachaUnitListHandler>();
    Ref<VE::GameObject> row = Make("Row", root);
    Ref<game::GachaUnitListItem> item = row->AddComponent<game::GachaUnitListItem>();
    item->m_labelNew = Make("New", row)->AddComponent<game::UILabel>();
    list->m_listItemTemplate = row;
    root->SetActive(true);
    // These values are read after activation and before any unit is given, so they are the list's
    // defaults and not a result of filling it.
    EXPECT_EQ(list->m_heightGap, 100);
    EXPECT_EQ(list->m_widthGap, 100);
    EXPECT_EQ(list->m_numItemPerRow, 1);
    Ref<game::GachaUnitListHandler::Units> units = objrt::New<game::GachaUnitListHandler::Units>();
    for (uint32_t id : {3913u, 3914u, 3915u})
        units->Add(objrt::New<game::Unit>(id));
    list->InitListWithUnitList(units);
    ASSERT_EQ(list->m_createdItems->get_Count(), 3);
    EXPECT_EQ(list->m_listType, game::ListType::Vertical);
    for (int32_t i = 0; i < 3; ++i)
    {
        Ref<game::GachaUnitListItem> r = list->m_createdItems->get_Item(i)->GetComponent<game::GachaUnitListItem>();
        // Fatal, because the next check reads through m_thisUnit.
        ASSERT_TRUE(r->m_thisUnit) << i;
        // Comparing by index also pins the order: rows follow the unit list as it was given.
        EXPECT_EQ(r->m_thisUnit->unit_id, units->get_Item(i)->unit_id);
        EXPECT_FALSE(r->m_labelNew->get_gameObject()->get_activeSelf());
    }
    // An index outside the list leaves the row as it was.
    Ref<game::GachaUnitListItem> first = list->m_createdItems->get_Item(0)->GetComponent<game::GachaUnitListItem>();
    first->setContent(7);
    EXPECT_EQ(first->m_thisUnit->unit_id, 3913u);
}
}
}
