// The master scroll list and the unit grids on it: the table's columns and slots for
// a count of records, where records and columns stand, relayed touches, rebuilding,
// the sort keys and the grids that leave out units in a squad.
#include "tests/unitscreens/UnitScreensTestSupport.h"

#include <algorithm>

namespace
{
using namespace unitscreens_test;
using game::MasterScrollListImpl;

// Fixture for the scroll lists. m_Units keeps the units in the order they were made, so a test can
// compare the cell at a column and row with the record of a known index.
class GridTest : public UnitScreensFixture
{
protected:
    // The base table for n fresh units, cells filled by the base's populate step.
    Ref<UnitMasterScrollList> BaseTable(int32_t n)
    {
        Ref<UnitMasterScrollList> grid = Grid<UnitMasterScrollList>();
        Step();
        for (int32_t i = 0; i < n; ++i)
            m_Units.push_back(OwnAt(2 + i));
        // The qualified calls run the base class's own steps, past any override in the unit grid.
        // Creating comes before populating, since the cells are filled from the columns and
        // records set up first.
        grid->MasterScrollListImpl::NetworkCreateList(Units().As<System::Object>());
        grid->MasterScrollListImpl::PopulateDisplayList();
        return grid;
    }
    objrt::RootedVector<Ref<Unit>> m_Units;
};

TEST_F(GridTest, TheTableHasOneRowUpToTheColumnCountThenRowsOfFiveWithTheLastRowCountedFull)
{
    // Up to five records make one row with a column each. Above that there are records / 5 + 1
    // rows in all five columns: 6 gives 2, and 10 gives 3 although two rows would hold them.
    struct Case
    {
        int32_t records;
        std::vector<std::string> columns;
    } cases[] = {
        {0, {}},
        {3, {"0:1/1", "1:1/1", "2:1/1"}},
        {5, {"0:1/1", "1:1/1", "2:1/1", "3:1/1", "4:1/1"}},
        {6, {"0:2/2", "1:2/2", "2:2/2", "3:2/2", "4:2/2"}},
        {10, {"0:3/3", "1:3/3", "2:3/3", "3:3/3", "4:3/3"}},
    };
    for (const Case& c : cases)
    {
        // Both lists are emptied each round, as otherwise the units of earlier cases would add to
        // the count.
        Player()->units->Clear();
        m_Units.clear();
        Ref<UnitMasterScrollList> grid = BaseTable(c.records);
        EXPECT_EQ(Columns(grid), c.columns) << c.records << " records";
        if (c.records == 6)
        {
            // Record i stands in column i % 5 and row i / 5, so record 5 opens the second row.
            EXPECT_EQ(CellUnit(grid, 0, 1), m_Units[5]) << "record 5 in column 0, row 1";
        }
        grid->get_gameObject()->SetActive(false);
        Step();
    }
}

TEST_F(GridTest, ColumnsStandAGapApartInFrontOfTheStartPointAndAShortTableEndsOneCellShorterRightOfItsIndex)
{
    Ref<UnitMasterScrollList> grid = BaseTable(0);
    // The arguments are columns, rows and the index of the last column that reaches the last row.
    // With 0, only column 0 gets two cells and the others get one.
    grid->CreateVisualUnitTable(5, 2, 0);
    EXPECT_EQ(Columns(grid), (std::vector<std::string>{"0:2/2", "1:1/1", "2:1/1", "3:1/1", "4:1/1"}));
    const VE::Vector3 p0 = grid->m_displayList->get_Item(0)->get_transform()->get_localPosition();
    const VE::Vector3 p3 = grid->m_displayList->get_Item(3)->get_transform()->get_localPosition();
    EXPECT_FLOAT_EQ(p0.x, -240.0f);
    // Columns stand 120 apart, so column 3 is 3 * 120 = 360 to the right of column 0.
    EXPECT_FLOAT_EQ(p3.x - p0.x, 360.0f);
    EXPECT_FLOAT_EQ(p3.y, 100.0f);
    EXPECT_FLOAT_EQ(p3.z, -3.0f);
    EXPECT_EQ(grid->m_displayList->get_Item(3)->GetComponent<game::ColomnScrollDraggableMenu>()->get_Constraint(), p3)
        << "a column settles on its own place";

    vanta::test::LogCapture log;
    // A negative index is logged and refused before anything is built, so the five columns of the
    // earlier call are still the only ones.
    grid->CreateVisualUnitTable(5, 2, -2);
    EXPECT_EQ(Logged(log, "maxColIndex cannot be a negative value."), 1);
    EXPECT_EQ(grid->m_displayList->get_Count(), 5) << "nothing more was built";
    grid->m_maxCols = 0;
    // One record is needed here so that the refusal comes from the column limit and not from an
    // empty list.
    OwnAt(3);
    grid->MasterScrollListImpl::NetworkCreateList(Units().As<System::Object>());
    EXPECT_EQ(Logged(log, "m_maxCols must be at least 1."), 1);
    EXPECT_EQ(grid->m_displayList->get_Count(), 5);
}

TEST_F(GridTest, PressAndDragReachEveryColumnPanelOnlyWhileTheListIsEnabledAndRefreshRebuildsTheTable)
{
    Ref<UnitMasterScrollList> grid = BaseTable(7);
    // Init gathers the drag panels of the columns into m_cmp, so the columns have to exist before
    // it runs.
    grid->MasterScrollListImpl::Init();
    ASSERT_EQ(grid->m_cmp->Length(), 5);
    // Counts the panels whose drag flag is still set, that is, those a press did not reach.
    auto bounds = [&] {
        int n = 0;
        for (int32_t i = 0; i < grid->m_cmp->Length(); ++i)
            n += (*grid->m_cmp)[i]->m_DragStarted ? 1 : 0;
        return n;
    };
    auto mark = [&] {
        // A press with a smooth start resets the panel's drag start.
        for (int32_t i = 0; i < grid->m_cmp->Length(); ++i)
        {
            (*grid->m_cmp)[i]->smoothDragStart = true;
            (*grid->m_cmp)[i]->m_DragStarted = true;
        }
    };
    // Enabled: every live panel is pressed, a destroyed one skipped.
    VE::Object::DestroyImmediate((*grid->m_cmp)[2]->get_gameObject());
    mark();
    grid->Pressed(true);
    // Four live panels were reset. The one left is the destroyed panel, whose flag can still be
    // read through the held reference.
    EXPECT_EQ(bounds(), 1);
    grid->Pressed(false);
    // Disabled (its columns are destroyed at the frame's end): the press is ignored.
    mark();
    grid->set_enabled(false);
    grid->Pressed(true);
    // All five marks are still set, so the press reached no panel while the list was disabled.
    EXPECT_EQ(bounds(), 5);
    grid->set_enabled(true);
    Step();

    // The rebuild reads the player's units anew; the old columns are gone.
    for (int i = 0; i < 5; ++i)
        OwnAt(3);
    // The old column is held so that its destruction can be checked after the step. The 7 units
    // plus 5 new ones make 12, hence 12 / 5 + 1 = 3 rows.
    Ref<VE::GameObject> oldColumn = grid->m_displayList->get_Item(0)->get_gameObject();
    grid->MasterScrollListImpl::RefreshList();
    Step();
    EXPECT_FALSE(VE::Object::op_Implicit(oldColumn));
    EXPECT_EQ(Columns(grid), (std::vector<std::string>{"0:3/3", "1:3/3", "2:3/3", "3:3/3", "4:3/3"}))
        << "12 units";
    grid->get_gameObject()->SetActive(false);
    EXPECT_EQ(grid->m_objectList->get_Count(), 0);
    EXPECT_EQ(grid->m_displayList->get_Count(), 0);
}

TEST_F(GridTest, EachSortKeyOrdersTheUnitsAndAnyOtherKeyLeavesTheOrderButIsRecorded)
{
    // Levels 10, 20, 5 and tiers 2, 5, 4 are picked so that instance id, level and rarity each
    // give a different order.
    Ref<Unit> a = OwnAt(10, 2), b = OwnAt(20, 5), c = OwnAt(5, 4);
    Ref<UnitMasterScrollList> grid = Grid<UnitMasterScrollList>();
    Step();
    auto order = [&] {
        objrt::RootedVector<Ref<Unit>> out;
        for (int32_t i = 0; i < grid->m_objectList->get_Count(); ++i)
            out.push_back(grid->m_objectList->get_Item(i).Cast<Unit>());
        return out;
    };
    EXPECT_EQ(order(), (objrt::RootedVector<Ref<Unit>>{a, b, c})) << "enabling sorts by the lowest instance id first";
    grid->SortListOrder(1);
    EXPECT_EQ(order(), (objrt::RootedVector<Ref<Unit>>{b, a, c})) << "level: highest first";
    grid->SortListOrder(3);
    EXPECT_EQ(order(), (objrt::RootedVector<Ref<Unit>>{b, c, a})) << "rarity: highest first";
    // Attack, defence and recovery grow with the level: attack puts the strongest
    // first, defence the weakest.
    grid->SortListOrder(5);
    EXPECT_EQ(order().front(), b);
    grid->SortListOrder(6);
    EXPECT_EQ(order().front(), c) << "defence ascending";
    EXPECT_LE(c->GetTotalDefense(), a->GetTotalDefense());
    grid->SortListOrder(9);
    // The order left by key 6 is still in place, which puts the weakest unit first.
    EXPECT_EQ(order().front(), c) << "an unknown key sorts nothing";
    EXPECT_EQ(grid->m_lastChoice, 9);
    // The rebuild sorts by the last recorded key, so a known key has to replace 9 first. The new
    // level 30 unit then moves to the front instead of staying last.
    grid->SortListOrder(1);
    OwnAt(30, 1);
    grid->RefreshList();
    EXPECT_EQ(grid->m_lastChoice, 1) << "the key survives a rebuild";
    EXPECT_EQ(order().front()->GetCurrentLevel(), 30);
    EXPECT_EQ(CellUnit(grid, 0, 0), order().front()) << "and the cells show the new order";
}

TEST_F(GridTest, TheMaterialAndSellGridsLeaveOutSquadUnitsAndShardRecordsWhileThePlainGridGreysSquadUnits)
{
    objrt::RootedVector<Ref<Unit>> units;
    for (int i = 0; i < 13; ++i)
        units.push_back(OwnAt(2 + i));
    PutInSquad(units[4]);
    const Ref<Unit> shards = Own(3902, false);
    Ref<game::UnitMaterialMasterScroll> material = Grid<game::UnitMaterialMasterScroll>();
    Step();
    EXPECT_EQ(material->m_objectList->get_Count(), 12);
    // Twelve records fill two rows of five and two cells of a third. The last record, index 11,
    // falls in column 11 % 5 = 1, so columns 0 and 1 hold three cells and the others two.
    EXPECT_EQ(Columns(material), (std::vector<std::string>{"0:3/3", "1:3/3", "2:2/2", "3:2/2", "4:2/2"}))
        << "12 units: 5 columns, 3 rows, last filled column 1";
    for (int32_t i = 0; i < material->m_objectList->get_Count(); ++i)
    {
        EXPECT_NE(material->m_objectList->get_Item(i).Cast<Unit>(), units[4]);
        EXPECT_NE(material->m_objectList->get_Item(i).Cast<Unit>(), shards) << "shards only: no unit to spend";
    }

    Ref<game::UnitSellMasterScrollList> sell = Grid<game::UnitSellMasterScrollList>();
    Step();
    EXPECT_EQ(sell->m_objectList->get_Count(), 12) << "neither the squad unit nor the shards are sold";

    Ref<UnitMasterScrollList> plain = Grid<UnitMasterScrollList>();
    Step();
    // The plain grid keeps all 13 units and the shard record. Unit 4 therefore stays at index 4,
    // which is column 4, row 0.
    ASSERT_EQ(plain->m_objectList->get_Count(), 14);
    Ref<game::UnitScrollListItem> squadCell =
        plain->m_displayList->get_Item(4)->m_createdItems->get_Item(0)->GetComponent<game::UnitScrollListItem>();
    EXPECT_EQ(squadCell->m_Unit, units[4]);
    EXPECT_TRUE(squadCell->m_label->get_activeSelf()) << "in a squad: greyed with its label";
    EXPECT_EQ(squadCell->m_sprite->get_color(), VE::Color::get_grey());
    Ref<game::UnitScrollListItem> freeCell =
        plain->m_displayList->get_Item(3)->m_createdItems->get_Item(0)->GetComponent<game::UnitScrollListItem>();
    EXPECT_FALSE(freeCell->m_label->get_activeSelf());
}

TEST_F(GridTest, ACellNearTheMarkerReportsOnceTheThirdLastEveryFrameAndTheLastTwoNever)
{
    for (int i = 0; i < 46; ++i)
        OwnAt(2);
    // 46 units: ten rows, column 0 holds ten real entries.
    Ref<UnitMasterScrollList> grid = Grid<UnitMasterScrollList>();
    Step();
    Ref<game::DList> column = grid->m_displayList->get_Item(0);
    // The last record has index 45, which is column 0, row 9, so this column alone is filled down
    // to the tenth row.
    ASSERT_EQ(column->m_realCount, 10);
    std::vector<float> reports;
    auto handler = objrt::NewDelegate<::UlviAction>(
        [&](Ref<objrt::Array<Ref<System::Object>>> a) { reports.push_back(objrt::Unbox<float>((*a)[1])); });
    objrt::AddHandler(game::UnitScrollListItem::S().OnUnitScrollMenuSelected, handler);
    auto cell = [&](int32_t row) {
        return column->m_createdItems->get_Item(row)->GetComponent<game::UnitScrollListItem>();
    };
    struct Case
    {
        // With ten entries, row 7 is the third last and reports at each of the three checks. Rows
        // 8 and 9 stay silent, and the rows above report once until they leave the marker.
        int32_t row;
        size_t reportsOverThreeChecks;
    } cases[] = {{0, 1}, {6, 1}, {7, 3}, {8, 0}, {9, 0}};
    for (const Case& c : cases)
    {
        reports.clear();
        Ref<game::UnitScrollListItem> item = cell(c.row);
        // The column is first parked far away and checked once, so that the cell counts as having
        // left the marker. Whatever that check reports is dropped before the counting starts.
        column->get_transform()->set_localPosition(VE::Vector3(-240, 1000, -3));
        item->IsSelected();
        reports.clear();
        // The column is moved so that the cell stands 10 below the marker.
        const float cellY = item->get_transform()->get_localPosition().y;
        // A cell's height is the column's plus its own, so 90 - cellY puts each row at 90 whatever
        // its place in the column.
        column->get_transform()->set_localPosition(VE::Vector3(-240, 90 - cellY, -3));
        for (int i = 0; i < 3; ++i)
            item->IsSelected();
        EXPECT_EQ(reports.size(), c.reportsOverThreeChecks) << "row " << c.row;
        column->get_transform()->set_localPosition(VE::Vector3(-240, 1000, -3));
        item->IsSelected();
    }
    // The handler writes to the local reports vector, so it must leave the shared event before the
    // test ends.
    objrt::RemoveHandler(game::UnitScrollListItem::S().OnUnitScrollMenuSelected, handler);
    EXPECT_EQ(objrt::ToUtf8(game::UnitScrollListItem::ConvertIDToString(110, 4)), "0110");
    // The width is a minimum: 110 is padded to four digits, while a longer number is kept whole.
    EXPECT_EQ(objrt::ToUtf8(game::UnitScrollListItem::ConvertIDToString(123456, 4)), "123456");
}
}
