// The unit grid of the squad-editing popup: its order and caption per sort kind, the
// element and acquired filter, the fillers of the last row, and its cells.
#include "tests/unitdetails/UnitDetailsTestSupport.h"

#include "game/widgets/UILabel.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/tween/HashTween.h"
#include "api/Physics.h"
#include "runtime/scripting/RiziScript.h"

namespace
{
using namespace unitdetails_test;

// Adds no members: it groups the grid's tests under one suite name on the shared fixture.
class UnitGridTest : public UnitDetailsFixture
{
};

TEST_F(UnitGridTest, TheBundlesPopupShowsTheSquadAndTheOwnedUnitsPaddedToAWholeRow)
{
    // Own's default also places the units in slots 0 to 2, which is why all three cells are
    // expected to show the squad overlay.
    std::vector<int32_t> ids = Own({3901, 3902, 3903});
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    ASSERT_TRUE(Alive(popup->m_unitSelectListHandler));
    EXPECT_EQ(Ids(popup), (std::vector<int32_t>{ids[0], ids[1], ids[2], 0, 0, 0}));
    Ref<game::UnitSelectListHandler> grid = popup->m_unitSelectListHandler;
    EXPECT_EQ(grid->GetDisplayUnit()->get_Count(), 6);
    // Three units in a row of six leave 6 - 3 = 3 fillers. The display list counts them, while the
    // label below counts only real units.
    EXPECT_EQ(grid->m_excessToFillList, 3);
    EXPECT_EQ(objrt::ToUtf8(grid->m_labelUnitCount->get_text()), "3");
    objrt::RootedVector<Ref<game::UnitSelectListItem>> cells = Cells(popup);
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
        // A filler is an active cell without a unit: it keeps the row whole but shows no frame.
        // Code that walks the cells must expect a null unit.
        EXPECT_FALSE(cells[i]->GetUnitData());
        EXPECT_FALSE(cells[i]->m_unitFrame->get_activeSelf());
    }
    // Neighbouring cells lie 70 units apart; the tolerance allows for float positions.
    EXPECT_NEAR(cells[1]->get_transform()->get_localPosition().x - cells[0]->get_transform()->get_localPosition().x,
                70.0f, 0.01f);
}
}
namespace
{
using namespace unitdetails_test;

// The grid's second rebuild, given a list of units (empty entries allowed), always scrolls
// back to the start, where the rebuild told to keep its place stays scrolled.
class UnitGridRebuildTest : public UnitDetailsFixture
{
};

TEST_F(UnitGridRebuildTest, TheRebuildGivenAUnitListScrollsBackToTheStart)
{
    Own({3901, 3902, 3903});
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    Ref<game::UnitSelectListHandler> grid = popup->m_unitSelectListHandler;
    ASSERT_TRUE(Alive(grid));
    const VE::Vector3 start = grid->get_transform()->get_localPosition();
    const VE::Vector3 scrolled = start + VE::Vector3(0, 120, 0);

    // Moves the grid away from its start, so that keeping the place and going back to it give
    // different results.
    grid->get_transform()->set_localPosition(scrolled);
    grid->CreateList(false);
    EXPECT_EQ(grid->get_transform()->get_localPosition(), scrolled) << "kept where it was";

    // The argument's type picks the overload: a bool above, a list here. The list passed is the
    // grid's own display list with its null fillers, so the rebuild has to cope with reading its
    // own data, and the label must still count 3.
    grid->CreateList(grid->GetDisplayUnit());
    EXPECT_EQ(grid->get_transform()->get_localPosition(), start) << "back at the start";
    EXPECT_EQ(objrt::ToUtf8(grid->m_labelUnitCount->get_text()), "3");
    // The cells are copies of this template. Left active, it would show as an extra cell.
    EXPECT_FALSE(grid->m_listItemTemplate->get_activeSelf());
}
}
namespace
{
TEST_F(UnitGridTest, ATapFliesTheUnitIntoTheFirstFreeSlot)
{
    // The bundle's main data names the tween component's class; here it is made.
    if (FindRiziScriptByClassName("HashTween") == nullptr)
        CreateRiziScriptForClass(game::HashTween::StaticClass());
    std::vector<int32_t> ids = Own({3901, 3902, 3903}, false);
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    objrt::RootedVector<Ref<game::UnitSelectListItem>> cells = Cells(popup);
    ASSERT_TRUE(cells[0]->GetUnitData());
    // The tap only starts the flight. The slot is read after enough frames for it to end, and the
    // tweening flag has to be down again by then, or the grid would stay held.
    cells[0]->OnPartyUnitClick();
    EXPECT_TRUE(popup->m_unitSelectListHandler->get_IsTweening()) << "the grid holds still while the unit flies";
    Step(60);
    // Compared with the tapped cell's own unit, because the sort order decides which owned unit
    // comes first.
    EXPECT_EQ(Ids(popup)[0], static_cast<int32_t>(cells[0]->GetUnitData()->get_ID()));
    EXPECT_FALSE(popup->m_unitSelectListHandler->get_IsTweening());
    EXPECT_EQ(objrt::ToUtf8(popup->m_slotsLeftValue->get_text()), "1/5");
}
}
namespace
{
std::vector<uint32_t> Kinds(const Ref<game::UnitSelectListHandler>& grid)
{
    std::vector<uint32_t> kinds;
    Ref<game::UnitSelectListHandler::Units> shown = grid->GetDisplayUnit();
    // A filler's null unit becomes 0, so the expected lists can show where the padding stands.
    for (int32_t i = 0; i < shown->get_Count(); ++i)
        kinds.push_back(shown->get_Item(i) ? shown->get_Item(i)->unit_id : 0);
    return kinds;
}

Ref<System::Collections::ArrayList> ElementsOf(std::initializer_list<int32_t> values)
{
    auto list = objrt::New<System::Collections::ArrayList>();
    // The grid's filter takes boxed elements. The given order is kept, which lets a test pass the
    // same set in two orders.
    for (int32_t v : values)
        list->Add(objrt::Box(v));
    return list;
}

TEST_F(UnitGridTest, EachSortKindOrdersTheGridAndTheFilterKeepsAcquiredUnitsOfItsElements)
{
    // Owned in an order that differs from the kinds' own, so that sorting by newest cannot be
    // mistaken for sorting by kind.
    std::vector<int32_t> ids = Own({3903, 3901, 3902}, false);
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    Ref<game::UnitSelectListHandler> grid = popup->m_unitSelectListHandler;
    auto all = ElementsOf({3, 6, 5, 8, 7, 4});
    struct Case
    {
        int32_t kind;
        const char* caption;
        std::vector<uint32_t> order;
    };
    // Owned ids rise in the order owned: 3903, 3901, 3902. Elements: 3901 fire (5),
    // 3902 water (6), 3903 earth (3).
    for (const Case& c : {Case{0, "Newest", {3902, 3901, 3903, 0, 0, 0}}, Case{7, "Element", {3902, 3901, 3903, 0, 0, 0}}})
    {
        SCOPED_TRACE(c.kind);
        grid->SortBy(all, c.kind);
        EXPECT_EQ(Kinds(grid), c.order);
        EXPECT_NE(objrt::ToUtf8(grid->m_labelSort->get_text()).find(c.caption), std::string::npos)
            << objrt::ToUtf8(grid->m_labelSort->get_text());
    }
    // The same filter in another order and the same kind change nothing.
    Ref<game::UnitSelectListHandler::Units> shown = grid->GetDisplayUnit();
    // Reversing the live list leaves a mark: a sort would put 3902 back in front, so finding the
    // reversed order proves that nothing was done.
    shown->Reverse();
    grid->SortBy(ElementsOf({4, 7, 8, 5, 6, 3}), 7);
    EXPECT_EQ(Kinds(grid), (std::vector<uint32_t>{0, 0, 0, 3903, 3901, 3902})) << "not re-sorted";
    // The same object is refilled on each change, so a reference held from earlier shows the new
    // contents, not the old ones.
    EXPECT_EQ(grid->GetDisplayUnit(), shown) << "one display list for the grid's life";
    // Fire only; an unacquired unit is never shown.
    grid->SortBy(ElementsOf({5, 6}), 0);
    EXPECT_EQ(Kinds(grid), (std::vector<uint32_t>{3902, 3901, 0, 0, 0, 0}));
    // The third unit owned is 3902, the one that led the list until now.
    Player()->GetUnitByID(ids[2])->is_aquired = false;
    // The filter has to differ from the last one: with the same elements and kind the grid would
    // skip the work and never notice the changed flag.
    grid->SortBy(ElementsOf({5, 6, 3}), 0);
    EXPECT_EQ(Kinds(grid), (std::vector<uint32_t>{3901, 3903, 0, 0, 0, 0}));
    EXPECT_EQ(objrt::ToUtf8(grid->m_labelUnitCount->get_text()), "2");
    // A kind past the last sorts by the newest.
    grid->m_currentSort = 8;
    grid->ToggleSort();
    EXPECT_EQ(grid->m_currentSort, 0);
}

TEST_F(UnitGridTest, SevenUnitsInRowsOfFiveGetThreeFillersAndTheArenaSquadComesFirstOnce)
{
    Own({3901}, false);
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    Ref<game::UnitSelectListHandler> grid = popup->m_unitSelectListHandler;
    // Set before InitList, which works out the fillers from it: 7 units in rows of 5 leave 2 in
    // the last row, so 5 - 2 = 3 fillers and 10 entries.
    grid->m_numItemPerRow = 5;
    auto units = objrt::New<game::UnitSelectListHandler::Units>();
    for (uint32_t kind : {3901u, 3902u, 3903u, 3913u, 3914u, 3915u, 3916u})
    {
        Ref<game::Unit> unit = NewUnit(kind);
        // These units are made directly, not added to the player, and the grid leaves out units
        // without this flag.
        unit->is_aquired = true;
        units->Add(unit);
    }
    grid->InitList(units, false, true);
    EXPECT_EQ(grid->GetDisplayUnit()->get_Count(), 10);
    EXPECT_EQ(grid->m_excessToFillList, 3);
    EXPECT_EQ(objrt::ToUtf8(grid->m_labelUnitCount->get_text()), "7");

    // A squad with gaps: only slots 0 and 3 are filled. Their units must come first in slot order
    // with the gaps closed, at positions 0 and 1.
    auto squad = game::UnitSelectListHandler::UnitArray::New(6);
    (*squad)[0] = units->get_Item(2);
    (*squad)[3] = units->get_Item(5);
    grid->InitList(units, squad, true);
    Ref<game::UnitSelectListHandler::Units> shown = grid->GetDisplayUnit();
    EXPECT_EQ(shown->get_Item(0), units->get_Item(2));
    EXPECT_EQ(shown->get_Item(1), units->get_Item(5));
    // A squad unit is also in the full list, so putting it in front without leaving it out below
    // would count 2.
    int32_t seen = 0;
    for (int32_t i = 0; i < shown->get_Count(); ++i)
        seen += shown->get_Item(i) == units->get_Item(2) ? 1 : 0;
    // Built only for the failure message: the owned ids as shown, with a dash for a filler.
    std::string order;
    for (int32_t i = 0; i < shown->get_Count(); ++i)
        order += (shown->get_Item(i) ? std::to_string(shown->get_Item(i)->get_ID()) : std::string("-")) + " ";
    EXPECT_EQ(seen, 1) << "a squad unit is not repeated below: " << order;
}

TEST_F(UnitGridTest, ACellShowsRankAndStatAndAUnitInTheSquadCannotBeTouched)
{
    std::vector<int32_t> ids = Own({3901, 3902}, false);
    // One unit is in the squad and the other gets rank 2, so the overlay, the collider and the
    // promotion label are each checked in both states.
    Player()->formations->get_Item(0)->set_Item(0, ids[0]);
    Player()->GetUnitByID(ids[1])->rank = 2;
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    Ref<game::UnitSelectListHandler> grid = popup->m_unitSelectListHandler;
    // With this sort kind the bottom label shows the total HP, formatted like the grid's other
    // numbers.
    grid->SortBy(ElementsOf({5, 6}), 2);
    objrt::RootedVector<Ref<game::UnitSelectListItem>> cells = Cells(popup);
    ASSERT_GE(cells.size(), 2u);
    for (const Ref<game::UnitSelectListItem>& cell : {cells[0], cells[1]})
    {
        Ref<game::Unit> unit = cell->GetUnitData();
        ASSERT_TRUE(unit);
        SCOPED_TRACE(unit->unit_id);
        EXPECT_EQ(objrt::ToUtf8(cell->m_labelBottom->get_text()),
                  objrt::ToUtf8(VantaExtensions::GeneralExtensions::Format(objrt::Box(unit->GetTotalHP()))));
        const bool inSquad = static_cast<int32_t>(unit->get_ID()) == ids[0];
        EXPECT_EQ(cell->IsInSquad(), inSquad);
        EXPECT_EQ(cell->m_squadOverlay->get_activeSelf(), inSquad);
        // Without its collider the cell gets no touches, which keeps a unit already in the squad
        // from being picked again.
        EXPECT_EQ(cell->collider->get_enabled(), !inSquad);
        const std::string promotion = objrt::ToUtf8(cell->m_promotionLabel->get_text());
        // Rank 2 reads as the rank's colour code followed by +1; the other unit's label must be
        // empty, not left over from another fill.
        if (unit->rank == 2)
            EXPECT_EQ(promotion, objrt::ToUtf8(unit->GetPromoRankColor()) + "+1");
        else
            EXPECT_EQ(promotion, "");
        const std::string name = objrt::ToUtf8(cell->get_gameObject()->get_name());
        EXPECT_NE(name.find(". UNITID " + std::to_string(unit->get_ID())), std::string::npos) << name;
    }
    // The row's fillers carry their position's name, cells of units theirs, refill after refill.
    for (int refill = 0; refill < 2; ++refill)
    {
        objrt::RootedVector<Ref<game::UnitSelectListItem>> now = Cells(popup);
        ASSERT_GT(now.size(), 2u) << "a row of two units has fillers";
        for (size_t i = 0; i < now.size(); ++i)
        {
            const std::string name = objrt::ToUtf8(now[i]->get_gameObject()->get_name());
            if (Ref<game::Unit> unit = now[i]->GetUnitData())
                EXPECT_EQ(name, std::to_string(i) + ". UNITID " + std::to_string(unit->get_ID()));
            else
                EXPECT_EQ(name, std::to_string(i));
        }
        // Another kind than before, because an unchanged filter and kind would not refill the
        // cells.
        grid->SortBy(ElementsOf({5, 6}), 4);
    }
    grid->SortBy(ElementsOf({5, 6}), 1);
    EXPECT_FALSE(Cells(popup)[0]->m_labelBottom->get_gameObject()->get_activeSelf()) << "Level hides the stat";
}

TEST_F(UnitGridTest, ASidewaysDragPastThirtyPixelsStartsOneUnitDragPerPanelDrag)
{
    Own({3901, 3902}, false);
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    Ref<game::UnitSelectListItem> cell = Cells(popup)[0];
    // Only the grid's listener here: the squad row's fly-in is tested on its own.
    Recorder selected;
    // Replaces the listeners, so a started drag is only recorded and no thumbnail is made. The
    // fixture's reset removes the recorder again.
    game::UnitSelectListItem::S().OnUnitSelected = Record(&selected);
    // The cell reads the touch position from the camera's static state, so it is set before each
    // call. The press at x = 100 is the point the distance is measured from.
    game::UICamera::S().lastTouchPosition = VE::Vector2(100, 50);
    cell->OnPartyUnitPress();
    cell->DragStarted();
    game::UICamera::S().lastTouchPosition = VE::Vector2(130, 50);
    cell->OnDrag(VE::Vector2(30, 0));
    EXPECT_EQ(selected.size(), 0u) << "30 pixels only scroll";
    // 131 - 100 = 31 is the first distance past the limit. The step passed to OnDrag is only 1, so
    // the total since the press counts, not the single move.
    game::UICamera::S().lastTouchPosition = VE::Vector2(131, 50);
    cell->OnDrag(VE::Vector2(1, 0));
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_FALSE(objrt::Unbox<bool>((*selected[0])[3])) << "a drag, not a tap";
    game::UICamera::S().lastTouchPosition = VE::Vector2(180, 50);
    // The finger is now 80 pixels from the press, still past the limit, yet the same panel drag
    // must not start a second unit drag.
    cell->OnDrag(VE::Vector2(49, 0));
    EXPECT_EQ(selected.size(), 1u) << "once per panel drag";
    // A release without a dragged thumbnail drops nothing.
    Recorder dropped;
    game::UnitSelectListItem::S().OnDropUnitSelected = Record(&dropped);
    // The release must clear the drag state even though there is nothing to drop, or the next
    // press would begin as a drag.
    cell->OnPartyUnitRelease();
    EXPECT_EQ(dropped.size(), 0u);
    EXPECT_FALSE(cell->m_isDragged);
}

TEST_F(UnitGridTest, ATapOnAFullSquadOpensOneInformationPopup)
{
    std::vector<int32_t> ids = Own({3901, 3902, 3903, 3913, 3914, 3915}, false);
    for (int i = 0; i < 5; ++i)
        Player()->formations->get_Item(0)->set_Item(i, ids[i]);
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    Ref<game::UnitSelectListItem> outside;
    // Five of the six units are in the squad. The remaining one is found by its state, since its
    // place in the grid depends on the sort.
    for (const Ref<game::UnitSelectListItem>& cell : Cells(popup))
        if (cell->GetUnitData() && !cell->IsInSquad())
            outside = cell;
    ASSERT_TRUE(outside);
    outside->OnPartyUnitClick();
    Ref<VE::GameObject> first = outside->m_infoPopup;
    ASSERT_TRUE(Alive(first));
    // The cell remembers the popup it opened. While that one is alive, a second tap must leave the
    // reference unchanged and put nothing in slot 5.
    outside->OnPartyUnitClick();
    EXPECT_EQ(outside->m_infoPopup, first) << "no second popup while the first is open";
    EXPECT_EQ(Ids(popup)[5], 0);
}
}
