// The unit grid: the display list's three blocks (summonable units not owned, owned
// units of the filter in sort order with fillers to the row's end, units short of
// shards behind the separator), the eight sort modes, the filter, the press-and-hold,
// the cards' fill and the recycling of a long grid.
#include "game/screens/units/UnitMasterScrollList.h"
#include "game/screens/units/UnitPanelControl.h"
#include "tests/unithub/UnitHubTestSupport.h"

#include <algorithm>

namespace
{
using namespace unithub_test;
using game::SortType;

class GridTest : public UnitHubFixture
{
protected:
    Ref<Units> OwnedList()
    {
        Ref<Units> list = objrt::New<Units>();
        for (auto entry : *Player()->units)
            list->Add(entry.value);
        return list;
    }
    static Ref<System::Collections::ArrayList> Elements(std::initializer_list<int32_t> values)
    {
        Ref<System::Collections::ArrayList> list = objrt::New<System::Collections::ArrayList>();
        for (int32_t v : values)
            list->Add(objrt::Box(v));
        return list;
    }
    static float CaptionY(const Ref<UIUnitDragListHandler>& grid)
    {
        return grid->m_UnObtainedUnitsLabel->get_transform()->get_localPosition().y;
    }
};

TEST_F(GridTest, AnEmptyListShowsTheUnownedUnitsBehindTheSeparator)
{
    Ref<UIUnitDragListHandler> grid = Grid();
    grid->InitList(objrt::New<Units>());
    Ref<Units> shown = grid->GetDisplayUnitList();
    // Every seed unit is not owned and holds no shards: all wait behind the caption,
    // which sits half a row above the first row.
    EXPECT_EQ(shown->get_Count(), 23);
    EXPECT_EQ(grid->m_splitRow, 0);
    EXPECT_TRUE(grid->m_UnObtainedUnitsLabel->get_activeSelf());
    EXPECT_FLOAT_EQ(CaptionY(grid), 75.0f);
    EXPECT_EQ(Text(grid->m_labelUnitCount), "0");
    EXPECT_EQ(grid->m_createdItems->get_Count(), std::min(shown->get_Count(), 20))
        << "no more cards than entries, at most the pool of twenty";

    // A shard record with enough shards comes first, then four fillers to the row's end.
    Ref<Unit> ready = Own(3911, false, 0, 20);
    grid->InitList(OwnedList());
    shown = grid->GetDisplayUnitList();
    ASSERT_GE(shown->get_Count(), 5);
    EXPECT_EQ(shown->get_Item(0), ready);
    for (int32_t i = 1; i < 5; ++i)
        EXPECT_FALSE(shown->get_Item(i)) << i;
    EXPECT_EQ(grid->m_splitRow, 1);
    EXPECT_FLOAT_EQ(CaptionY(grid), 75.0f - 150.0f);
    EXPECT_FLOAT_EQ(CardAt(grid, 1)->get_transform()->get_localScale().x, 0.000001f) << "a filler is shrunk";
    // The split row starts the extra gap: row 1 lies a row and the gap below row 0.
    EXPECT_FLOAT_EQ(CardAt(grid, 5)->get_transform()->get_localPosition().y, -150.0f - 40.0f);
    EXPECT_FLOAT_EQ(CardAt(grid, 10)->get_transform()->get_localPosition().y, -300.0f - 40.0f);
}

TEST_F(GridTest, AFullFirstBlockGetsNoFillersAndNoUnitShortOfShardsHidesTheCaption)
{
    for (uint32_t kind : {3901u, 3902u, 3903u, 3904u, 3905u})
        Own(kind);
    Ref<UIUnitDragListHandler> grid = Grid();
    grid->InitList(OwnedList());
    EXPECT_EQ(grid->m_splitRow, 1);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_TRUE(grid->GetDisplayUnitList()->get_Item(i)) << i;
    EXPECT_EQ(grid->GetDisplayUnitList()->get_Count(), 5 + 18) << "the eighteen seed units not owned follow";
    // Without a unit short of shards the caption is hidden.
    grid->m_unObtainedUnits->Clear();
    grid->ToggleSort();
    EXPECT_FALSE(grid->m_UnObtainedUnitsLabel->get_activeSelf());
    EXPECT_EQ(grid->GetDisplayUnitList()->get_Count(), 5);
}

TEST_F(GridTest, ModesZeroToSevenSortDescendingAndTheTotalModeKeepsTheOrderAndCaption)
{
    const int32_t levels[] = {5, 12, 3, 20, 8, 15};
    uint32_t kind = 3901;
    for (int32_t level : levels)
        Own(kind++, true, ExpOfLevel(level));
    Ref<UIUnitDragListHandler> grid = Grid();
    grid->InitList(OwnedList());
    const char* captions[] = {"Newest", "Level", "HP", "Rarity", "Attack", "Defense", "Recovery", "Element"};
    for (int32_t mode = 0; mode <= 7; ++mode)
    {
        grid->m_currentSort = mode;
        grid->ToggleSort();
        Ref<Units> units = grid->GetUnitList();
        for (int32_t i = 1; i < units->get_Count(); ++i)
            EXPECT_GE(UIUnitDragListHandler::SortKey(units->get_Item(i - 1), mode),
                      UIUnitDragListHandler::SortKey(units->get_Item(i), mode))
                << "mode " << mode << " at " << i;
        EXPECT_EQ(Text(grid->m_labelSort), std::string("Sorted by ") + captions[mode]);
        if (mode == 0)
        {
            EXPECT_EQ(Ids(units).front(), 3906u) << "newest: the largest id first";
        }
    }
    grid->m_currentSort = 1;
    grid->ToggleSort();
    EXPECT_EQ(Ids(grid->GetUnitList()), (std::vector<uint32_t>{3904, 3906, 3902, 3905, 3901, 3903}));
    // The total mode leaves the handed-in order and the caption as loaded.
    grid->GetUnitList()->Reverse();
    const std::vector<uint32_t> before = Ids(grid->GetUnitList());
    grid->m_currentSort = static_cast<int32_t>(SortType::TotalSort);
    grid->ToggleSort();
    EXPECT_EQ(Ids(grid->GetUnitList()), before);
    EXPECT_EQ(Text(grid->m_labelSort), "Sorted by sort");
    // The card's caption follows the mode: the level, or none with the stars for rarity.
    grid->m_currentSort = static_cast<int32_t>(SortType::Rare);
    grid->ToggleSort();
    EXPECT_FALSE(CardAt(grid, 0)->m_labelLevel->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(CardAt(grid, 0)->m_unitRarityControl->get_gameObject()->get_activeSelf());
}

TEST_F(GridTest, TheFilterDropsOwnedUnitsButNeverAShardRecordAndSortByComparesAsASet)
{
    Own(3901); // fire
    Own(3902); // water
    Ref<Unit> shardsOnly = Own(3909, false, 0, 3); // dark, short of shards
    Ref<UIUnitDragListHandler> grid = Grid();
    grid->InitList(OwnedList());
    grid->m_unObtainedUnits->Clear();
    grid->SortBy(Elements({5}), 1);
    EXPECT_EQ(Ids(grid->GetDisplayUnitList()), (std::vector<uint32_t>{3901, 0, 0, 0, 0, 3909}))
        << "water is filtered out; the dark shard record is shown whatever the filter";
    // The same elements in another order with the same mode do nothing ...
    grid->GetUnitList()->Reverse();
    const std::vector<uint32_t> before = Ids(grid->GetUnitList());
    grid->SortBy(Elements({5}), 1);
    EXPECT_EQ(Ids(grid->GetUnitList()), before);
    grid->SortBy(Elements({5, 6}), 1);
    grid->GetUnitList()->Reverse();
    const std::vector<uint32_t> kept = Ids(grid->GetUnitList());
    grid->SortBy(Elements({6, 5}), 1);
    EXPECT_EQ(Ids(grid->GetUnitList()), kept) << "reordered elements, same mode: nothing happens";
    // ... one element fewer re-sorts with the mode unchanged.
    grid->SortBy(Elements({6}), 1);
    EXPECT_EQ(Ids(grid->GetDisplayUnitList()), (std::vector<uint32_t>{3902, 0, 0, 0, 0, 3909}));
    EXPECT_EQ(grid->m_currentElem->get_Count(), 1);
    (void)shardsOnly;
}

TEST_F(GridTest, AHoldFiresOnceOnTheFirstFrameAfterOneSecondOnlyForOwnedUnits)
{
    Own(3901);
    Own(3902, false, 0, 1);
    Ref<UIUnitDragListHandler> grid = Grid();
    grid->InitList(OwnedList());
    grid->m_unObtainedUnits->Clear();
    std::vector<int32_t> fired;
    UIUnitDragListItem::S().OnUnitSelected = objrt::NewDelegate<UlviAction>([&fired](Args args) {
        fired.push_back(objrt::Unbox<int32_t>((*args)[3]));
    });
    Ref<UIUnitDragListItem> owned = CardAt(grid, 0);
    Ref<UIUnitDragListItem> shard = CardAt(grid, 5);
    ASSERT_EQ(owned->m_unitData->unit_id, 3901u);
    ASSERT_EQ(shard->m_unitData->unit_id, 3902u);
    Step(3); // the clock starts at 0, which reads as "not pressed"
    owned->OnPress(true);
    shard->OnPress(true);
    Step(59);
    EXPECT_TRUE(fired.empty()) << "not before one second";
    Step(3);
    EXPECT_EQ(fired, (std::vector<int32_t>{0})) << "the owned card, once";
    Step(120);
    EXPECT_EQ(fired.size(), 1u);
    // Released before the second: nothing.
    owned->OnPress(true);
    Step(30);
    owned->OnPress(false);
    Step(60);
    EXPECT_EQ(fired.size(), 1u);
    // A card whose hold setting is off reports nothing.
    owned->m_unitHoldEnable = false;
    owned->OnPress(true);
    Step(90);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(GridTest, CardsGreyOutUnitsNotOwnedWithTheirShardProgressAndAFillerKeepsItsUnit)
{
    Own(3901);
    Ref<Unit> over = Own(3911, false, 0, 35); // 20 to summon
    Ref<UIUnitDragListHandler> grid = Grid();
    grid->InitList(OwnedList());
    Ref<Units> shown = grid->GetDisplayUnitList();
    ASSERT_EQ(shown->get_Item(0), over);
    Ref<UIUnitDragListItem> card = CardAt(grid, 0);
    EXPECT_FLOAT_EQ(card->m_shardCountSlider->get_sliderValue(), 1.0f) << "the slider stops at 1";
    EXPECT_EQ(Text(card->m_labelShardCount), "35/20");
    EXPECT_TRUE(card->m_TTSanimation->get_activeSelf());
    EXPECT_FALSE(card->m_labelLevel->get_gameObject()->get_activeSelf());
    Ref<UIUnitDragListItem> owned = CardAt(grid, 1);
    EXPECT_EQ(owned->m_unitData->unit_id, 3901u);
    EXPECT_TRUE(owned->m_labelLevel->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Text(owned->m_labelLevel), "1") << "no experience is level 1";
    EXPECT_FALSE(owned->m_TTSanimation->get_activeSelf());
    // The card at index 1 now shows a filler: shrunk, still holding its unit.
    Player()->units->Remove(S("101"));
    grid->InitList(OwnedList());
    EXPECT_FALSE(grid->GetDisplayUnitList()->get_Item(1));
    EXPECT_FLOAT_EQ(owned->get_transform()->get_localScale().y, 0.000001f);
    EXPECT_EQ(owned->GetUnitID(), 3901u);
    EXPECT_EQ(owned->GetUnitData()->unit_id, 3901u);
}

TEST_F(GridTest, AnOwnedUnitWithoutItsRecordIsLoggedForEveryFilterSlotAndLeftOut)
{
    vanta::test::LogCapture log;
    Own(3901);
    Own(3999); // no record
    Ref<UIUnitDragListHandler> grid = Grid();
    grid->InitList(OwnedList());
    for (int32_t slot = 0; slot < 6; ++slot)
        EXPECT_EQ(Logged(log, "Trying to get Meta Unit Data returns null. Index: " + std::to_string(slot)), 1) << slot;
    for (uint32_t id : Ids(grid->GetDisplayUnitList()))
        EXPECT_NE(id, 3999u);
}

TEST_F(GridTest, SixtyUnitsDraggedTwoRowsRecycleTheTopCardsToTheBottom)
{
    for (int32_t i = 0; i < 60; ++i)
        Own(3901 + static_cast<uint32_t>(i % 12), true, ExpOfLevel(2 + i % 20));
    Ref<UIUnitDragListHandler> grid = Grid();
    grid->InitList(OwnedList());
    grid->m_unObtainedUnits->Clear();
    grid->ToggleSort();
    ASSERT_EQ(grid->GetDisplayUnitList()->get_Count(), 60);
    ASSERT_EQ(grid->m_createdItems->get_Count(), 20);
    Ref<game::MXDraggablePanel> panel = grid->GetComponent<game::MXDraggablePanel>();
    panel->onDragStarted->Invoke();
    Step();
    Ref<VE::Transform> list = grid->get_transform();
    for (int32_t step = 1; step <= 2; ++step)
    {
        VE::Vector3 p = list->get_localPosition();
        p.y += 160.0f;
        list->set_localPosition(p);
        Step(2);
    }
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < 20; ++i)
        indices.push_back(CardAt(grid, i)->m_currentIndex);
    // The first two rows (cards 0-9) moved below the last pooled row and show 20-29.
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(indices[i], 20 + i) << i;
    for (int32_t i = 10; i < 20; ++i)
        EXPECT_EQ(indices[i], i) << i;
    EXPECT_EQ(CardAt(grid, 0)->m_unitData, grid->GetDisplayUnitList()->get_Item(20));
    EXPECT_LT(CardAt(grid, 0)->get_transform()->get_localPosition().y,
              CardAt(grid, 19)->get_transform()->get_localPosition().y);
}

// The unit browser's sort button sorts the grid by its next key, rebuilds the cards
// and previews the first card again; a cell's highlight follows SetSelected.
TEST_F(GridTest, TheBrowsersSortButtonSortsRebuildsAndSelectsTheFirstCardAgain)
{
    const int32_t levels[] = {5, 12, 3, 20};
    uint32_t kind = 3901;
    for (int32_t level : levels)
        Own(kind++, true, ExpOfLevel(level));
    Ref<VE::GameObject> layer = Make("Browser");
    layer->SetActive(false);
    Ref<UIUnitDragListHandler> grid = Grid(layer);
    Ref<game::UnitAllControlLayer> browser = layer->AddComponent<game::UnitAllControlLayer>();
    browser->m_scrollListUnit = grid->get_gameObject();
    layer->SetActive(true);
    ASSERT_TRUE(browser->m_unitDragListHandler);
    // Another card previewed, then the sort by level.
    browser->OnUnitClicked(CardAt(grid, 1)->get_gameObject());
    ASSERT_EQ(browser->m_curSelUnit, CardAt(grid, 1)->get_gameObject());
    grid->m_currentSort = 1;
    browser->OnSortClicked();
    EXPECT_EQ(Text(grid->m_labelSort), "Sorted by Level");
    EXPECT_EQ(Ids(grid->GetUnitList()), (std::vector<uint32_t>{3904, 3902, 3901, 3903}));
    Ref<VE::GameObject> first = CardAt(grid, 0)->get_gameObject();
    EXPECT_EQ(browser->m_curSelUnit, first) << "the first card selected again";
    EXPECT_EQ(browser->m_currentUnit, CardAt(grid, 0)->m_unitData);
    EXPECT_TRUE(first->get_transform()->Find(System::String::NewUtf8("ImgHighlight"))->get_gameObject()->get_activeSelf());

    Ref<VE::GameObject> cellObject = Make("Cell", layer);
    Ref<game::UnitDragContent> cell = cellObject->AddComponent<game::UnitDragContent>();
    cell->m_imgHightlight = Make("Highlight", cellObject);
    for (bool selected : {false, true, true, false})
    {
        cell->SetSelected(selected);
        EXPECT_EQ(cell->m_imgHightlight->get_activeSelf(), selected);
    }
    cell->m_imgHightlight = nullptr;
    cell->SetSelected(true);
}
}

namespace
{
// A marked cell of the master scroll grid reports its unit alone, which does not reach the
// viewer; a card held in the browser's grid opens it. The preview's stars are the unit's
// rarity tier.
class BrowserCellTest : public GridTest
{
};

TEST_F(BrowserCellTest, AMarkedCellsPressStaysAndAHeldCardOpensTheViewer)
{
    Ref<Unit> unit = Own(3906, true, ExpOfLevel(5));
    unit->rarity = 2;
    Ref<VE::GameObject> layer = Make("Browser");
    layer->SetActive(false);
    Ref<UIUnitDragListHandler> grid = Grid(layer);
    Ref<game::UnitAllControlLayer> browser = layer->AddComponent<game::UnitAllControlLayer>();
    browser->m_scrollListUnit = grid->get_gameObject();
    browser->m_unitpreview = Make("Preview", layer);
    Ref<VE::GameObject> stars = Make("Stars", layer);
    browser->m_rarity = stars->AddComponent<game::UnitRarityControl>();
    browser->m_rarity->starobj = Make("Star", stars);
    browser->m_unitsololayer = Make("Solo");
    browser->m_unitsololayer->SetActive(false);
    layer->SetActive(true);
    ASSERT_EQ(browser->m_currentUnit, unit);
    EXPECT_EQ(browser->m_rarity->starlist->get_Count(), 4) << "tier 4 of the stats record, not the unit's 2 stars";

    // The older grid's marked cell: its unit alone.
    Ref<VE::GameObject> cellObject = Make("Cell", layer);
    cellObject->AddComponent<game::UnitScrollListItem>()->m_Unit = unit;
    Ref<game::UnitDragContent> cell = cellObject->AddComponent<game::UnitDragContent>();
    cell->index = 1;
    objrt::RootedVector<Ref<System::Object>> reported;
    auto handler = objrt::NewDelegate<::UlviAction>([&](Ref<objrt::Array<Ref<System::Object>>> args) {
        for (int32_t i = 0; i < args->Length(); ++i)
            reported.push_back((*args)[i]);
    });
    objrt::AddHandler(game::UnitDragContent::S().OnUnitlUnSelected, handler);
    cell->OnPress(true);
    objrt::RemoveHandler(game::UnitDragContent::S().OnUnitlUnSelected, handler);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], unit);
    EXPECT_FALSE(browser->m_unitsololayer->get_activeSelf()) << "a single-argument event does not reach the viewer";
    EXPECT_TRUE(layer->get_activeSelf());

    // A card of the browser's grid held past the hold time.
    Ref<game::UIUnitDragListItem> card = CardAt(grid, 0);
    Step(3); // the clock starts at 0, which reads as "not pressed"
    card->OnPress(true);
    for (int i = 0; i < 120 && !browser->m_unitsololayer->get_activeSelf(); ++i)
        Step();
    EXPECT_TRUE(browser->m_unitsololayer->get_activeSelf());
    EXPECT_FALSE(layer->get_activeSelf());
    EXPECT_EQ(game::UnitSoloDisplay::S().m_unitData, unit);
}
}

namespace
{
// The grid's own layout: card k at the column pitch times (k mod columns) and the row
// pitch times its row, lowered by the split gap from the split row on, for each split
// row; cards past the count are deactivated.
TEST_F(GridTest, TheLayoutLowersEveryRowFromTheSplitRowByTheSplitGap)
{
    Ref<UIUnitDragListHandler> grid = Grid();
    grid->InitList(objrt::New<Units>());
    const int32_t columns = grid->m_numItemPerRow;
    ASSERT_GE(columns, 1);
    const int32_t pool = grid->m_createdItems->get_Count();
    ASSERT_GE(pool, 3 * columns);
    struct Case
    {
        int32_t splitRow;
        int32_t gap;
    } cases[] = {{0, 40}, {1, 40}, {2, 25}, {3, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.splitRow);
        grid->m_splitRow = c.splitRow;
        grid->m_ItemSizeAfterSplit = c.gap;
        grid->InitializeList(pool - 1, columns);
        for (int32_t k = 0; k < pool - 1; ++k)
        {
            const int32_t row = k / columns;
            const float gap = c.splitRow >= 1 && row >= c.splitRow ? static_cast<float>(c.gap) : 0.0f;
            const VE::Vector3 at = CardAt(grid, k)->get_transform()->get_localPosition();
            EXPECT_EQ(at.x, static_cast<float>(grid->m_widthGap * (k % columns))) << k;
            EXPECT_EQ(at.y, -static_cast<float>(grid->m_heightGap * row) - gap) << k;
            EXPECT_EQ(objrt::ToUtf8(grid->m_createdItems->get_Item(k)->get_name()), std::to_string(k));
        }
        EXPECT_FALSE(grid->m_createdItems->get_Item(pool - 1)->get_activeSelf()) << "past the count";
    }
}
}
