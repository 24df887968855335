// The team formation layer over its own grid: grid units join, replace or are refused
// by a full team (red), team units move, swap and leave right of the marker, the hold
// that lifts a unit, the sorts and the element filter.
#include "game/ui/MXDraggablePanel.h"
#include "api/Physics.h"
#include "api/services/Time.h"
#include "api/Transform.h"
#include "game/base/Alive.h"
#include "game/screens/home/UITeamFormationLayerHandler.h"
#include "game/ui/PopupService.h"
#include "tests/unithub/UnitHubTestSupport.h"

namespace
{
using namespace unithub_test;
using game::UITeamFormationDragListHandler;
using game::UITeamFormationDragListItem;
using game::UITeamFormationLayerHandler;

// The fixture builds the layer by hand and plays drags through the drag events of
// UITeamFormationDragListItem::S(), so no touch input is needed. Drop runs one whole drag, Source
// makes the cell it starts from, and Team and InGrid read the two places a unit can be, the team
// array and the grid's list. The tests own their units before they call Layer(), because the grid
// is expected to hold them as soon as the layer is awake.
class TeamFormationTest : public UnitHubFixture
{
protected:
    static Ref<UITeamFormationDragListItem> Cell(const char* name, const Ref<VE::GameObject>& parent)
    {
        Ref<VE::GameObject> go = Make(name, parent);
        go->AddComponent<VE::BoxCollider>();
        // The collider goes on before the item, and it is what the point test later reads from a
        // slot. Template, slots and loose cells all come from here, so they share one shape.
        Ref<UITeamFormationDragListItem> cell = go->AddComponent<UITeamFormationDragListItem>();
        cell->m_imgIcon = Make("Icon", go)->AddComponent<game::UITexture>();
        cell->m_labelLevel = Label("Level", go);
        cell->m_unitHoldEnable = true;
        return cell;
    }
    // The layer with its grid (a cell template), six slots 100 apart and the marker at
    // x 300; awake at once.
    Ref<UITeamFormationLayerHandler> Layer()
    {
        Ref<VE::GameObject> root = Make("TeamFormationPopup");
        // The root stays inactive while its parts are wired. A handler added to an active object
        // would wake at once and find its slots, grid and frame still null.
        root->SetActive(false);
        Ref<VE::GameObject> grid = Make("Grid", root);
        Ref<UITeamFormationDragListHandler> list = grid->AddComponent<UITeamFormationDragListHandler>();
        // The template is itself a child of the grid and has its own icon and level label, so
        // cells made from it come complete.
        list->m_listItemTemplate = Cell("Template", grid)->get_gameObject();
        list->m_labelUnitCount = Label("Count", root);
        Ref<UITeamFormationLayerHandler> layer = root->AddComponent<UITeamFormationLayerHandler>();
        layer->m_templateListUnit = grid;
        layer->m_TeamSlotList = objrt::New<UITeamFormationLayerHandler::Slots>();
        for (int i = 0; i < 6; ++i)
        {
            Ref<UITeamFormationDragListItem> slot = Cell(("Slot" + std::to_string(i)).c_str(), root);
            // The slots run from x 0 to x 500 at y -200, so slot 2 has its centre at (200, -200),
            // which the collider test counts on.
            slot->get_transform()->set_position(VE::Vector3(100.0f * i, -200, 0));
            layer->m_TeamSlotList->Add(slot);
        }
        Ref<VE::GameObject> frame = Make("Frame", root);
        layer->m_draggableUnit = frame->AddComponent<game::DraggableUnitFrameHandler>();
        layer->m_draggableUnit->m_imgIcon = Make("Icon", frame)->AddComponent<game::UITexture>();
        frame->SetActive(false);
        Ref<VE::GameObject> marker = Make("Marker", root);
        // The marker's x of 300 is the border for a release off the slots: the tests let go at 250
        // and at 350 to land on either side.
        marker->get_transform()->set_position(VE::Vector3(300, 0, 0));
        layer->m_dragThreshouldPoint = marker->get_transform();
        // Activating comes last, since it wakes the handlers with every field above already set.
        root->SetActive(true);
        return layer;
    }
    // A drag from the source released over the slot (or off every slot, the frame at x).
    void Drop(const Ref<UITeamFormationLayerHandler>& layer, const Ref<UITeamFormationDragListItem>& from, int slot,
              float x = 0)
    {
        // The event passes its arguments as an object array, with the dragged cell as the first
        // entry.
        auto start = objrt::Array<Ref<System::Object>>::New(1);
        (*start)[0] = from;
        UITeamFormationDragListItem::S().OnDragStarted->Invoke(start);
        // A target left over from an earlier drop is cleared here. Without this, a call with slot
        // -1 could still land on the last slot used.
        layer->m_currentUnitDropSpace = nullptr;
        if (slot >= 0)
            layer->PrepareSpaceForUnitDrop(layer->m_TeamSlotList->get_Item(slot));
        // The frame is placed before the end event, because a release off the slots is judged by
        // where the frame is at that moment.
        layer->m_draggableUnit->get_transform()->set_position(VE::Vector3(x, 0, 0));
        UITeamFormationDragListItem::S().OnDragEnded->Invoke(NoArgs());
    }
    // The cell stands outside the grid and has no parent. The drop goes by the unit it carries, so
    // a test can drag any owned unit without looking for its real cell.
    static Ref<UITeamFormationDragListItem> Source(const Ref<Unit>& unit)
    {
        Ref<UITeamFormationDragListItem> cell = Cell("GridCell", nullptr);
        cell->PopulateData(unit);
        return cell;
    }
    // This is a copy of the six entries, not a view, so a team taken before a drop can be compared
    // with the team after it.
    static objrt::RootedVector<Ref<Unit>> Team(const Ref<UITeamFormationLayerHandler>& layer)
    {
        objrt::RootedVector<Ref<Unit>> out;
        for (int i = 0; i < 6; ++i)
            out.push_back((*layer->m_UnitsInTeam)[i]);
        return out;
    }
    // The question goes to the grid's unit list and not to m_displayList, which the element filter
    // narrows.
    static bool InGrid(const Ref<UITeamFormationLayerHandler>& layer, const Ref<Unit>& unit)
    {
        return layer->m_unitDragListHandler->GetUnitList()->Contains(unit);
    }
};

// The steps build on each other, so their order matters: each drop starts from the team the one
// before it left. Both the team array and the slot cells are checked, as the two have to agree.
TEST_F(TeamFormationTest, GridUnitsJoinOrReplaceTeamUnitsMoveSwapOrLeaveAndAFullTeamRefuses)
{
    // Eight units are enough to fill six slots and leave two in the grid. They are all of one
    // kind, so the checks tell them apart by object and not by kind.
    objrt::RootedVector<Ref<Unit>> u;
    for (int i = 0; i < 8; ++i)
        u.push_back(Own(3901));
    Ref<UITeamFormationLayerHandler> layer = Layer();
    EXPECT_EQ(layer->m_unitDragListHandler->GetUnitList()->get_Count(), 8);
    ASSERT_TRUE(objrt::ToUtf8(layer->m_unitDragListHandler->m_labelUnitCount->get_text()) == "8");

    Drop(layer, Source(u[0]), 0);
    EXPECT_EQ((*layer->m_UnitsInTeam)[0], u[0]);
    EXPECT_FALSE(InGrid(layer, u[0])) << "the unit leaves the grid";
    EXPECT_EQ(objrt::ToUtf8(layer->m_unitDragListHandler->m_labelUnitCount->get_text()), "7");
    Drop(layer, Source(u[1]), 0);
    EXPECT_EQ((*layer->m_UnitsInTeam)[0], u[1]) << "replaces the occupant";
    EXPECT_TRUE(InGrid(layer, u[0])) << "which returns to the grid";

    // Team units: onto an empty slot a move, onto an occupied one a swap, onto its own
    // slot nothing.
    auto slot = [&](int i) { return layer->m_TeamSlotList->get_Item(i); };
    // u[1] goes from slot 0 to slot 3, and slot 0 must end up empty in the array and in its cell.
    Drop(layer, slot(0), 3);
    EXPECT_EQ(Team(layer), (objrt::RootedVector<Ref<Unit>>{nullptr, nullptr, nullptr, u[1], nullptr, nullptr}));
    EXPECT_FALSE(slot(0)->HasUnit());
    Drop(layer, Source(u[2]), 1);
    // Before this drop slot 1 holds u[2] and slot 3 holds u[1]; afterwards they have changed
    // places and neither unit has gone back to the grid.
    Drop(layer, slot(1), 3);
    EXPECT_EQ(Team(layer), (objrt::RootedVector<Ref<Unit>>{nullptr, u[1], nullptr, u[2], nullptr, nullptr}));
    EXPECT_EQ(slot(1)->GetUnitData(), u[1]);
    Drop(layer, slot(3), 3);
    EXPECT_EQ((*layer->m_UnitsInTeam)[3], u[2]);

    // Released off the slots: left of the marker the unit stays, right of it it leaves.
    Drop(layer, slot(3), -1, 250);
    // 250 is left of the marker at 300, so the unit keeps its slot although no slot was hit.
    EXPECT_EQ((*layer->m_UnitsInTeam)[3], u[2]);
    EXPECT_TRUE(slot(3)->HasUnit());
    Drop(layer, slot(3), -1, 350);
    EXPECT_EQ((*layer->m_UnitsInTeam)[3], nullptr);
    EXPECT_FALSE(slot(3)->HasUnit());
    EXPECT_TRUE(InGrid(layer, u[2]));

    // A full team: a grid unit lights a slot red and is refused; a team unit still swaps.
    for (int i : {0, 2, 3, 4, 5})
        Drop(layer, Source(u[3 + (i == 0 ? 0 : i - 1)]), i);
    // The loop put u[3] in slot 0 and u[4] to u[7] in slots 2 to 5, while slot 1 still holds u[1].
    // That makes six, with u[0] and u[2] left in the grid.
    ASSERT_FALSE(layer->CanAddAnotherUnitToTeam());
    const objrt::RootedVector<Ref<Unit>> full = Team(layer);
    Ref<UITeamFormationDragListItem> extra = Source(u[2]);
    // The slot is prepared by hand first, because the colour has to be read before the release:
    // the end of a drop turns the slots white again.
    layer->PrepareSpaceForUnitDrop(slot(4));
    EXPECT_EQ(slot(4)->m_imgIcon->get_color(), VE::Color::get_red());
    Drop(layer, extra, 4);
    EXPECT_EQ(Team(layer), full) << "refused";
    EXPECT_EQ(extra->GetUnitData(), u[2]) << "back in its cell";
    EXPECT_EQ(slot(4)->m_imgIcon->get_color(), VE::Color::get_white()) << "every slot white after a drop";
    // A full team turns away units from the grid, but a swap does not change the number of units,
    // so slots 0 and 5 may still trade.
    Drop(layer, slot(0), 5);
    EXPECT_EQ((*layer->m_UnitsInTeam)[5], full[0]);
    EXPECT_EQ((*layer->m_UnitsInTeam)[0], full[5]);
}

TEST_F(TeamFormationTest, ASlotWithRoomLightsCyanAndAPointInsideItsColliderIsFound)
{
    // One owned unit and an empty team leave room, which is why the slot turns cyan here and not
    // red.
    Own(3901);
    Ref<UITeamFormationLayerHandler> layer = Layer();
    Ref<UITeamFormationDragListItem> slot = layer->m_TeamSlotList->get_Item(2);
    layer->PrepareSpaceForUnitDrop(slot);
    EXPECT_EQ(slot->m_imgIcon->get_color(), VE::Color::get_cyan());
    Ref<VE::Collider> box = slot->GetComponent<VE::Collider>();
    // A frame passes before the bounds are read, and the check on the centre makes sure the
    // collider has followed its slot to x 200 before any point is tested.
    Step();
    const VE::Vector3 c = box->get_bounds().get_center();
    ASSERT_NEAR(c.x, 200, 0.01) << "the slot's collider in place";
    // The point lies 0.2 off the centre in x and y and 5 away in depth. It still counts as inside,
    // so depth plays no part; 2 off in x is outside.
    EXPECT_TRUE(UITeamFormationLayerHandler::IsInside2D(box, VE::Vector3(200.2f, -199.8f, -5)));
    EXPECT_FALSE(UITeamFormationLayerHandler::IsInside2D(box, VE::Vector3(202, -200, -5)));
}

TEST_F(TeamFormationTest, AHoldOfMoreThanASecondLiftsTheUnitAndARelease)
{
    Ref<UITeamFormationDragListItem> cell = Source(Own(3901));
    int started = 0, ended = 0;
    auto onStart = objrt::NewDelegate<::UlviAction>([&](Args) { ++started; });
    auto onEnd = objrt::NewDelegate<::UlviAction>([&](Args) { ++ended; });
    objrt::AddHandler(UITeamFormationDragListItem::S().OnDragStarted, onStart);
    objrt::AddHandler(UITeamFormationDragListItem::S().OnDragEnded, onEnd);
    // The hold is measured on the engine's clock, so it can overrun by up to a frame. That is why
    // the two holds keep a tenth of a second away from the one second limit.
    auto hold = [&](float seconds) {
        cell->OnPress(true);
        const float from = VE::Time::get_time();
        while (VE::Time::get_time() - from < seconds)
            Step();
        cell->OnPress(false);
    };
    hold(0.9f);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(ended, 0) << "no drag, no end";
    // The counters carry on from the short hold, so 1 and 1 mean that this hold alone raised one
    // start and one end, however many frames it went on after the lift.
    hold(1.1f);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 1);
    // The events are reached through S() and not through the cell, and the handlers capture this
    // test's local counters by reference. Left in place, they would write to dead variables when a
    // later drag raises the events.
    objrt::RemoveHandler(UITeamFormationDragListItem::S().OnDragStarted, onStart);
    objrt::RemoveHandler(UITeamFormationDragListItem::S().OnDragEnded, onEnd);
}

TEST_F(TeamFormationTest, SortingByNewPutsTheHighestIdsFirstAndTheFilterKeepsTheCount)
{
    // Ids grow in the order of owning, so the newest first is c, b, a. The kind of c is the lowest
    // number, which shows that the sort does not go by kind.
    Ref<Unit> a = Own(3902), b = Own(3902), c = Own(1901);
    Ref<UITeamFormationLayerHandler> layer = Layer();
    Ref<UITeamFormationDragListHandler> grid = layer->m_unitDragListHandler;
    auto elements = [](std::initializer_list<int32_t> values) {
        // The filter takes an untyped list, so the element numbers are boxed before they are
        // added.
        Ref<System::Collections::ArrayList> list = objrt::New<System::Collections::ArrayList>();
        for (int32_t v : values)
            list->Add(objrt::Box(v));
        return list;
    };
    grid->SortBy(elements({3, 5, 6, 8, 7, 4}), 0);
    EXPECT_EQ(grid->GetUnitList()->get_Item(0), c);
    EXPECT_EQ(grid->GetUnitList()->get_Item(1), b);
    EXPECT_EQ(grid->GetUnitList()->get_Item(2), a);
    // Only fire (5) units: kind 3902 is water, kind 1901 is fire.
    grid->SortBy(elements({5}), 0);
    // One unit passes the filter, while the label still shows the three in the team grid's full
    // list.
    EXPECT_EQ(grid->m_displayList->get_Count(), 1);
    EXPECT_EQ(grid->m_displayList->get_Item(0), c);
    EXPECT_EQ(objrt::ToUtf8(grid->m_labelUnitCount->get_text()), "3") << "the count is before the filter";
}

// The layer as the game makes it: the popup service's layer from its prefab, the owned
// units in its grid, six empty slots wired to it, and a drop from the grid's first cell
// into a slot.
// The grid's scroll panel reports its scrolls to the layer while the layer is open.
class TeamFormationScrollTest : public TeamFormationTest
{
};

TEST_F(TeamFormationScrollTest, TheGridsScrollSetsAndClearsTheDraggingFlag)
{
    UseBundlePrefabs({"uilayers/teamformationpopup"});
    [[maybe_unused]] Ref<Unit> a = Own(3901);
    Popups()->ShowTeamFormation();
    Step(2);
    Ref<UITeamFormationLayerHandler> layer = VE::Object::FindObjectOfType<UITeamFormationLayerHandler>();
    ASSERT_TRUE(game::Alive(layer));
    ASSERT_TRUE(game::Alive(layer->m_dragPanel));
    ASSERT_TRUE(layer->m_dragPanel->onDragStarted);
    // The panel's delegates are called directly in place of a real scroll, so the test covers the
    // wiring between panel and layer and not the panel's own input.
    layer->m_dragPanel->onDragStarted->Invoke();
    EXPECT_TRUE(layer->m_bDragging);
    ASSERT_TRUE(layer->m_dragPanel->onDragFinished);
    layer->m_dragPanel->onDragFinished->Invoke();
    EXPECT_FALSE(layer->m_bDragging);
    // Closing has to take the handler off the panel again, and the check below expects an empty
    // delegate, not merely one that does nothing.
    layer->get_gameObject()->SetActive(false);
    EXPECT_FALSE(layer->m_dragPanel->onDragStarted) << "closed, the layer no longer listens";
}

TEST_F(TeamFormationTest, ThePopupServiceOpensTheLayersPrefabWithItsGridAndSlots)
{
    UseBundlePrefabs({"uilayers/teamformationpopup"});
    // The units just need to exist before the layer opens; the counts below expect these three.
    [[maybe_unused]] Ref<Unit> a = Own(3901), b = Own(3902), c = Own(1901);
    Popups()->ShowTeamFormation();
    Step(2);
    Ref<UITeamFormationLayerHandler> layer = VE::Object::FindObjectOfType<UITeamFormationLayerHandler>();
    ASSERT_TRUE(game::Alive(layer)) << "the layer \"TeamFormationPopup\" with its handler";
    EXPECT_EQ(layer->get_gameObject(), Popups()->m_teamFormationObj);
    ASSERT_TRUE(game::Alive(layer->m_unitDragListHandler));
    EXPECT_EQ(layer->m_unitDragListHandler->GetUnitList()->get_Count(), 3);
    EXPECT_EQ(objrt::ToUtf8(layer->m_unitDragListHandler->m_labelUnitCount->get_text()), "3");
    ASSERT_EQ(layer->m_TeamSlotList->get_Count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(layer->m_TeamSlotList->get_Item(i)->HasUnit()) << i;
    ASSERT_TRUE(game::Alive(layer->m_dragThreshouldPoint));
    EXPECT_GT(layer->m_dragThreshouldPoint->get_position().x, layer->m_TeamSlotList->get_Item(2)->get_transform()->get_position().x)
        << "the marker right of the slots";

    // The grid names its cells by index, so "0" is the first one.
    Ref<VE::Transform> first = layer->m_templateListUnit->get_transform()->Find(S("0"));
    ASSERT_TRUE(game::Alive(first));
    Ref<UITeamFormationDragListItem> cell = first->GetComponent<UITeamFormationDragListItem>();
    ASSERT_TRUE(cell->HasUnit());
    // The unit is noted before the drop, as it leaves the grid then and its old cell can no longer
    // be asked for it.
    const Ref<Unit> picked = cell->GetUnitData();
    Drop(layer, cell, 0, layer->m_TeamSlotList->get_Item(0)->get_transform()->get_position().x);
    EXPECT_EQ((*layer->m_UnitsInTeam)[0], picked);
    EXPECT_TRUE(layer->m_TeamSlotList->get_Item(0)->HasUnit());
    EXPECT_FALSE(InGrid(layer, picked));
    EXPECT_EQ(objrt::ToUtf8(layer->m_unitDragListHandler->m_labelUnitCount->get_text()), "2");
}
}
