// The unit grid of the squad-editing popup: its order and caption per sort kind, the
// element and acquired filter, the fillers of the last row, and its cells.
#include "tests/unitdetails/UnitDetailsTestSupport.h"

#include "game/widgets/UILabel.h"

namespace
{
using namespace unitdetails_test;

class UnitGridTest : public UnitDetailsFixture
{
};

TEST_F(UnitGridTest, TheBundlesPopupShowsTheSquadAndTheOwnedUnitsPaddedToAWholeRow)
{
    std::vector<int32_t> ids = Own({3901, 3902, 3903});
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    ASSERT_TRUE(Alive(popup->m_unitSelectListHandler));
    EXPECT_EQ(Ids(popup), (std::vector<int32_t>{ids[0], ids[1], ids[2], 0, 0, 0}));
    Ref<game::UnitSelectListHandler> grid = popup->m_unitSelectListHandler;
    EXPECT_EQ(grid->GetDisplayUnit()->get_Count(), 6);
    EXPECT_EQ(grid->m_excessToFillList, 3);
    EXPECT_EQ(objrt::ToUtf8(grid->m_labelUnitCount->get_text()), "3");
    std::vector<Ref<game::UnitSelectListItem>> cells = Cells(popup);
    ASSERT_EQ(cells.size(), 6u);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_TRUE(cells[i]->GetUnitData());
        EXPECT_TRUE(cells[i]->IsInSquad());
        EXPECT_TRUE(cells[i]->m_squadOverlay->get_activeSelf());
        EXPECT_TRUE(cells[i]->m_unitFrame->get_activeSelf());
    }
    for (int i = 3; i < 6; ++i)
    {
        EXPECT_FALSE(cells[i]->GetUnitData());
        EXPECT_FALSE(cells[i]->m_unitFrame->get_activeSelf());
    }
    EXPECT_NEAR(cells[1]->get_transform()->get_localPosition().x - cells[0]->get_transform()->get_localPosition().x,
                70.0f, 0.01f);
}
}
