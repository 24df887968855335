// The squad drag list and its pages: the page arrows, the reach of a drop, ties to
// the lower slot, the slots' positions read at the drop, a squad unit dropped
// back on the unit list, swaps, and the page's empty-slot and full-squad questions.
#include "game/base/D.h"
#include "game/screens/battle/BattleConfirmSquadUnitItem.h"
#include "game/screens/battle/SquadListDragHandler.h"
#include "game/screens/units/UnitThumbnailPopupHandler.h"
#include "objrt/reflection.h"
#include "tests/setup/SetupTestSupport.h"

#include <cmath>

namespace
{
using namespace setup_test;
using game::SquadItemHandler;
using game::SquadListDragHandler;

// Adds the drag list and its pages to the setup fixture. Tests either call the list's drop methods
// with a hand-made payload or go through a slot's own drag and release.
class SquadDragListTest : public SetupFixture
{
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The base fixture resets only the slots' static events; the drag list has its own
        // Statics, which need the same treatment.
        SquadListDragHandler::S() = SquadListDragHandler::Statics{};
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp failed fatally, so this reset must not rely on
        // anything a test has built.
        SquadListDragHandler::S() = SquadListDragHandler::Statics{};
        SetupFixture::TearDown();
    }
    // A page whose six slots stand one unit apart along x from the origin.
    static Ref<SquadItemHandler> Page(const Ref<VE::GameObject>& list, int index)
    {
        Ref<VE::GameObject> root = Make(std::to_string(index).c_str(), list);
        Ref<SquadItemHandler> page = root->AddComponent<SquadItemHandler>();
        for (int i = 0; i < 6; ++i)
        {
            Ref<VE::GameObject> slot = Slot(root, i);
            // Slot i stands at (i, 0, 0) in world space. The test drops rely on this: x = 4.5 is
            // exactly halfway between slots 4 and 5. Pages of one list lie on top of each other,
            // so position alone does not tell them apart.
            slot->get_transform()->set_position(VE::Vector3(static_cast<float>(i), 0, 0));
            page->m_squadUnitList->Add(slot);
        }
        return page;
    }
    // The list over `pages` squads of the player data, the first shown.
    Ref<SquadListDragHandler> List(const Ref<game::PlayerSquadData>& squads, int pages)
    {
        Ref<VE::GameObject> root = Make("SquadList");
        Ref<SquadListDragHandler> list = root->AddComponent<SquadListDragHandler>();
        list->m_leftArrowBtn = Make("Left", root);
        list->m_rightArrowBtn = Make("Right", root);
        for (int i = 0; i < pages; ++i)
            list->m_createdItems->Add(Page(root, i)->get_gameObject());
        // The page count is independent of how many squads the player data holds. The arrow test
        // shows three pages over a single squad.
        list->m_maxSquadCount = pages;
        auto data = game::ListRecycling::Data::New(1);
        (*data)[0] = squads;
        // The list takes its data as an array whose first element is the squad data. Pages and
        // data are both in place before the first page is shown, as showing it draws the slots
        // from them.
        list->SetData(data);
        list->ChangeSquadUI(0, true, false);
        return list;
    }
    Ref<game::PlayerSquadData> TwoSquads(const objrt::RootedVector<Ref<game::Unit>>& first,
                                         const objrt::RootedVector<Ref<game::Unit>>& second)
    {
        Ref<game::PlayerSquadData> data = Squads(first);
        auto units = game::Squad::Units::New(6);
        auto ids = game::Squad::Ids::New(6);
        // The loop has no upper limit of its own, so the second squad may hold at most six units.
        for (size_t i = 0; i < second.size(); ++i)
        {
            (*units)[i] = second[i];
            (*ids)[i] = static_cast<int32_t>(second[i]->unit_id);
        }
        // The squad is appended without being selected, so the first one stays the player's
        // current squad. It has leader slot 0 and no ally.
        data->get_playerSquadList()->Add(objrt::New<game::Squad>(ids, 0, -1, units));
        return data;
    }
    static Ref<UlviAction> RecordSwaps(Recorder* recorder) { return Record(recorder); }
    // A slot's drop as the slot raises it: [thumbnail position, the slot's unit, true, source slot].
    static Ref<objrt::Array<Ref<System::Object>>> DropOf(VE::Vector3 at, const Ref<game::Unit>& unit, int32_t source)
    {
        auto args = objrt::Array<Ref<System::Object>>::New(4);
        (*args)[0] = objrt::Box(at);
        (*args)[1] = unit;
        (*args)[2] = objrt::Box(true);
        (*args)[3] = objrt::Box(source);
        return args;
    }
};

TEST_F(SquadDragListTest, TheArrowsShowWhereThereIsAnotherPage)
{
    // One squad is enough here, since the arrows follow the pages made by List.
    Ref<game::PlayerSquadData> squads = Squads({NewUnit(3901)});
    Ref<SquadListDragHandler> list = List(squads, 3);
    struct Case
    {
        int index;
        bool left, right;
    };
    // The order matters for what follows: the last case leaves index 2 showing, which is the index
    // the refused change below must keep.
    for (const Case& c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}})
    {
        list->ChangeSquadUI(c.index, true, false);
        EXPECT_EQ(list->m_leftArrowBtn->get_activeSelf(), c.left) << c.index;
        EXPECT_EQ(list->m_rightArrowBtn->get_activeSelf(), c.right) << c.index;
        EXPECT_EQ(list->get_GetCurrentSquadIndex(), c.index);
    }
    vanta::test::LogCapture log;
    // Logging is switched on just around the call expected to log, and the former value is put
    // back because the flag is static and outlives the test.
    const bool enabled = ::D::S().s_enabled;
    ::D::S().s_enabled = true;
    // Three pages have the indices 0 to 2, so 3 is the first one past the end. The list logs it
    // and stays where it was.
    list->ChangeSquadUI(3, true, false);
    ::D::S().s_enabled = enabled;
    EXPECT_EQ(Logged(log, "Squad index is more than total created items!"), 1);
    EXPECT_EQ(list->get_GetCurrentSquadIndex(), 2);

    // With one page, index 0 is the first and the last at once. The rule for the last page wins,
    // so the left arrow shows and the right one does not.
    Ref<SquadListDragHandler> single = List(squads, 1);
    EXPECT_TRUE(single->m_leftArrowBtn->get_activeSelf()) << "a single page is also the last";
    EXPECT_FALSE(single->m_rightArrowBtn->get_activeSelf());
}

TEST_F(SquadDragListTest, ADropCountsWithinItsReachAndTiesGoToTheLowerSlot)
{
    Ref<game::Unit> unit = NewUnit(3902);
    // The dropped unit sits in slot 1, which is why each drop below names 1 as its source.
    Ref<SquadListDragHandler> list = List(Squads({NewUnit(3901), unit}), 1);
    Recorder swaps;
    objrt::AddHandler(SquadListDragHandler::S().OnUnitSwapProcessEvent, RecordSwaps(&swaps));
    struct Case
    {
        const char* what;
        VE::Vector3 at;
        int target;  // -1: ignored
    };
    // The reach includes its edge: 0.65 counts and 0.6501 does not. Slots are 1 apart, so a drop
    // at 4.5 is 0.5 from slots 4 and 5 and within reach of both, and the lower index takes it. A
    // drop on the unit's own slot is not filtered out: it raises a swap from 1 to 1.
    const Case cases[] = {
        {"on slot 3", VE::Vector3(3, 0, 0), 3},
        {"0.65 above slot 2", VE::Vector3(2, 0.65f, 0), 2},
        {"0.6501 above slot 2", VE::Vector3(2, 0.6501f, 0), -1},
        {"halfway between 4 and 5", VE::Vector3(4.5f, 0, 0), 4},
        {"halfway between 3 and 4", VE::Vector3(3.5f, 0, 0), 3},
        {"on itself", VE::Vector3(1, 0, 0), 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The recorder gathers calls over all cases, so the count before the drop is also the
        // index of the call this drop adds.
        const size_t before = swaps.size();
        list->OnDropUnitToSwap(DropOf(c.at, unit, 1));
        if (c.target < 0)
        {
            EXPECT_EQ(swaps.size(), before);
            continue;
        }
        ASSERT_EQ(swaps.size(), before + 1);
        EXPECT_EQ(objrt::Unbox<int32_t>((*swaps[before])[0]), 1);
        EXPECT_EQ(objrt::Unbox<int32_t>((*swaps[before])[1]), c.target);
    }
    // With no slots to search, the result carries index -1, the mark for no slot.
    const SquadListDragHandler::Nearest none = SquadListDragHandler::NearestSlot(VE::Vector3(0, 0, 0), nullptr);
    EXPECT_EQ(none.index, -1);

    // A slot object that is gone is no target; the page is read again after its refill.
    VE::Object::DestroyImmediate(list->CurrentPage()->m_squadUnitList->get_Item(3));
    list->ChangeSquadUI(0, true, false);
    const size_t before = swaps.size();
    list->OnDropUnitToSwap(DropOf(VE::Vector3(3, 0, 0), unit, 1));
    EXPECT_EQ(swaps.size(), before) << "slots 2 and 4 are 1 away";
    // The drop is 0.4 from slot 4, so the search goes on past the gap. The target is still 4: a
    // missing object does not shift the indices of the slots after it.
    list->OnDropUnitToSwap(DropOf(VE::Vector3(3.6f, 0, 0), unit, 1));
    ASSERT_EQ(swaps.size(), before + 1);
    EXPECT_EQ(objrt::Unbox<int32_t>((*swaps[before])[1]), 4);
}

// The reach is decided on the square of the distance: exactly where the distance itself
// (the correctly rounded root) would decide it, on either side of the edge.
TEST(SquadDropReach, ASquareIsWithinReachExactlyWhenItsRootIs)
{
    // Squaring the reach in float rounds, as does the square of a real distance, so a comparison
    // of squares could disagree with one of distances in the last bits. The loops below check the
    // neighbourhood of this value one float at a time.
    const float edge = SquadListDragHandler::kDropReach * SquadListDragHandler::kDropReach;
    float square = edge;
    // Steps 64 floats down from the edge. The 128 steps up that follow then cover 64 values below
    // the edge, the edge itself and 63 above it.
    for (int i = 0; i < 64; ++i)
        square = std::nextafter(square, 0.0f);
    for (int i = 0; i < 128; ++i, square = std::nextafter(square, 1.0f))
    {
        const SquadListDragHandler::Nearest nearest{0, square};
        // The expected side takes the root and compares it with the reach, so the test holds for
        // whatever value the constant has, as long as its square stays between 0 and 1, the two
        // ends the stepping heads for.
        EXPECT_EQ(nearest.InReach(), std::sqrt(square) <= SquadListDragHandler::kDropReach) << square;
    }
    // The square is 0 here, which as a distance would be within reach, so the index has to be
    // checked as well.
    EXPECT_FALSE((SquadListDragHandler::Nearest{-1, 0.0f}.InReach())) << "no slot";
}

// A drop is judged against the slots where they stood as its drag began; a refill of
// the page lets the next drop find them where they are then.
TEST_F(SquadDragListTest, ADropIsJudgedWhereTheSlotsStandAtTheDrop)
{
    // The drag opens the thumbnail popup, and the drop position is read from it, so its prefab has
    // to be available.
    UseBundlePrefabs({"uilayers/unitthumbnailpopup"});
    Ref<game::Unit> unit = NewUnit(3902);
    Ref<SquadListDragHandler> list = List(Squads({NewUnit(3901), unit}), 1);
    Recorder swaps;
    objrt::AddHandler(SquadListDragHandler::S().OnUnitSwapProcessEvent, RecordSwaps(&swaps));
    Ref<SquadItemHandler> page = list->CurrentPage();
    // Looks the object up in the page's list at each use, so a slot is named by its index as the
    // list itself does.
    auto slotObject = [&](int i) { return page->m_squadUnitList->get_Item(i); };
    Ref<game::BattleConfirmSquadUnitItem> dragged = slotObject(1)->GetComponent<game::BattleConfirmSquadUnitItem>();
    // Released over (4, 0, 0), through the slot's own drop event.
    auto dragAndRelease = [&](const std::function<void()>& whileDragging) {
        // The step after the drag gives the popup time to open before it is looked up.
        dragged->OnDrag();
        Step();
        PopupService::GameObjectRef popup;
        // A failed assertion in a lambda leaves only the lambda. The test body goes on, and its
        // count of swaps then fails too.
        ASSERT_TRUE(Popups()->m_layerMap->TryGetValue(S("UnitThumbnailPopup"), popup) && Alive(popup));
        // The slot reports the thumbnail's position when it is released, so moving the thumbnail
        // stands in for moving the finger.
        popup->GetComponentInChildren<game::UnitThumbnailPopupHandler>()->get_transform()->set_position(
            VE::Vector3(4, 0, 0));
        // Runs while the drag is open, after the popup was placed and before the release. A slot
        // moved here has one position at the start of the drag and another at the drop.
        whileDragging();
        // The list is not called directly: the drop travels through the slot's static event, so
        // this also covers the list's subscription. The step afterwards lets the popup close, so
        // the next drag opens a new one.
        dragged->OnUnitRelease();
        Step();
    };
    // Slot 4 stands at (4, 0, 0) as the drag begins and is moved away before the drop.
    dragAndRelease([&] { slotObject(4)->get_transform()->set_position(VE::Vector3(10, 0, 0)); });
    EXPECT_EQ(swaps.size(), 0u) << "slot 4 stood at (10, 0, 0) at the drop: nothing within reach of (4, 0, 0)";

    // Moved back under the drop while the drag goes on, it takes the unit.
    dragAndRelease([&] { slotObject(4)->get_transform()->set_position(VE::Vector3(4, 0, 0)); });
    ASSERT_EQ(swaps.size(), 1u) << "slot 4 stood at (4, 0, 0) at the drop";
    EXPECT_EQ(objrt::Unbox<int32_t>((*swaps[0])[0]), 1);
    EXPECT_EQ(objrt::Unbox<int32_t>((*swaps[0])[1]), 4);

    list->ChangeSquadUI(0, true, false);
    // The drop is 0.1 above slot 4, well within reach.
    list->OnDropUnitToSwap(DropOf(VE::Vector3(4, 0.1f, 0), unit, 1));
    ASSERT_EQ(swaps.size(), 2u) << "the refilled page is read at the drop";
    EXPECT_EQ(objrt::Unbox<int32_t>((*swaps[1])[1]), 4);
}

TEST_F(SquadDragListTest, AUnitFromTheListLandsOnTheNearestSlotUnlessItIsInTheSquad)
{
    Ref<SquadListDragHandler> list = List(Squads({NewUnit(3901)}), 1);
    Recorder moves;
    objrt::AddHandler(SquadListDragHandler::S().OnMoveOrSwitchUnit, Record(&moves));
    Ref<game::Unit> unit = NewUnit(3903);
    // This payload has three elements, [position, unit, already in the squad], without the source
    // slot that a slot's own drop carries.
    auto drop = [&](VE::Vector3 at, bool inSquad) {
        auto args = objrt::Array<Ref<System::Object>>::New(3);
        (*args)[0] = objrt::Box(at);
        (*args)[1] = unit;
        (*args)[2] = objrt::Box(inSquad);
        list->OnDropUnitSelected(args);
    };
    // The drop is 0.1 from slot 2 and 0.9 from slot 3. The event passes on the unit, the flag and
    // the chosen slot, in that order.
    drop(VE::Vector3(2.1f, 0, 0), false);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ((*moves[0])[0].As<game::Unit>().Raw(), unit.Raw());
    EXPECT_FALSE(objrt::Unbox<bool>((*moves[0])[1]));
    EXPECT_EQ(objrt::Unbox<int32_t>((*moves[0])[2]), 2);
    drop(VE::Vector3(2.1f, 0, 0), true);
    // Slot 2 is the nearest here but 3 away, so being nearest is not enough. The drop before it
    // was in reach and is refused for its flag alone.
    drop(VE::Vector3(2, 3, 0), false);
    EXPECT_EQ(moves.size(), 1u) << "a squad unit, or a drop out of reach, moves nothing";
}

TEST_F(SquadDragListTest, ASquadUnitDroppedOnTheUnitListLeavesTheSquad)
{
    Ref<game::Unit> unit = NewUnit(3902);
    Ref<game::PlayerSquadData> squads = Squads({NewUnit(3901), unit});
    Ref<SquadListDragHandler> list = List(squads, 1);
    list->m_refUnitListPosition = Make("UnitListMarker");
    // The height of 5 tells the two readings apart. Taken at height 0, the marker is 0.5 from the
    // drop; at its own height it would be 4.5 away. The nearest slot, at (3, 0, 0), is about 2.06
    // from the drop, so no slot competes.
    list->m_refUnitListPosition->get_transform()->set_position(VE::Vector3(3, 5, -2));
    Recorder selected, swaps;
    objrt::AddHandler(SquadListDragHandler::S().OnUnitSelectedClicked, Record(&selected));
    objrt::AddHandler(SquadListDragHandler::S().OnUnitSwapProcessEvent, RecordSwaps(&swaps));
    // The marker counts at its own height 0: (3, 0, -2).
    list->OnDropUnitToSwap(DropOf(VE::Vector3(3, 0.5f, -2), unit, 1));
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ((*selected[0])[0].As<game::Unit>().Raw(), unit.Raw());
    // The event carries [unit, true, source slot], the same order as a move but with the flag set.
    EXPECT_TRUE(objrt::Unbox<bool>((*selected[0])[1]));
    EXPECT_EQ(objrt::Unbox<int32_t>((*selected[0])[2]), 1);
    // The squad in the player data has changed by the time the drop returns, so the list edits the
    // data itself as well as raising the event.
    EXPECT_FALSE((*squads->get_currentPlayerSquad()->get_units())[1]) << "taken off the squad";
    EXPECT_EQ(swaps.size(), 0u);
}

TEST_F(SquadDragListTest, APageAnswersItsFirstEmptySlotAndWhetherItIsFull)
{
    // Unit 3901 appears twice as two separate objects with different IDs. The second squad starts
    // as a copy of this vector, so both squads share the same first four units.
    objrt::RootedVector<Ref<game::Unit>> four = {NewUnit(3901), NewUnit(3902), NewUnit(3903), NewUnit(3901)};
    objrt::RootedVector<Ref<game::Unit>> five = four;
    five.push_back(NewUnit(3902, 3));
    Ref<SquadListDragHandler> list = List(TwoSquads(four, five), 2);
    Ref<SquadItemHandler> page = list->CurrentPage();
    // Slots 0 to 3 are filled, so 4 is the first empty one.
    EXPECT_EQ(page->GetNextEmptySlot(), 4);
    EXPECT_FALSE(page->IsSquadMaxed());
    list->ChangeSquadUI(1, true, false);
    page = list->CurrentPage();
    // Five units count as a full squad although slot 5 is still empty, so the two answers are
    // independent: a full page can still name an empty slot.
    EXPECT_EQ(page->GetNextEmptySlot(), 5);
    EXPECT_TRUE(page->IsSquadMaxed());
    // The unit in slot 4 has rank 3, and the mark shows the ranks above the first: 3 - 1 = 2.
    EXPECT_EQ(Text(page->m_squadUnitList->get_Item(4)->GetComponent<game::BattleConfirmSquadUnitItem>()->m_promotionLabel),
              "[55FF00]+2");
    // Finding the prefix at position 0 tests how the name starts without fixing the ID that
    // follows. Filling the slot renames its object, so slots cannot be looked up by their first
    // names after that.
    EXPECT_EQ(objrt::ToUtf8(page->m_squadUnitList->get_Item(0)->get_name()).rfind("0 DBID: ", 0), 0u);
    // Slot 4 of the second page redrawn from the first squad, which has none there.
    page->UpdateUnitItem(4);
    // Showing the second page did not change the player's current squad, which Squads set to 0.
    // The single-slot update reads that current squad, whose slot 4 is empty, and not the squad
    // the page was filled from.
    EXPECT_TRUE(page->m_squadUnitList->get_Item(4)->GetComponent<game::BattleConfirmSquadUnitItem>()->IsEmpty());

    list->ChangeSquadUI(0, true, false);
    page = list->CurrentPage();
    // Only the slot's display is emptied; the squad data still has its unit. The answer of 0 shows
    // that the page asks its slots and not the data.
    page->m_squadUnitList->get_Item(0)->GetComponent<game::BattleConfirmSquadUnitItem>()->ShowUnitItem(false);
    EXPECT_EQ(page->GetNextEmptySlot(), 0) << "the lowest empty slot";
}
// The drag list's and the slot's static events are screen events: each carries one
// object array ([source slot, target slot] for a swap; [thumbnail position, unit, true,
// source slot] for a slot's drop).
class SquadEventTypesTest : public SquadDragListTest
{
};

TEST_F(SquadEventTypesTest, TheListsAndTheSlotsStaticEventsAreUlviActions)
{
    // Fields are named by strings, so renaming an event compiles and fails only here, with the
    // field's name in the message.
    const struct
    {
        const objrt::ClassInfo* klass;
        const char* field;
    } events[] = {
        {objrt::ClassOf<SquadListDragHandler>(), "OnMoveOrSwitchUnit"},
        {objrt::ClassOf<SquadListDragHandler>(), "OnUnitSelectedClicked"},
        {objrt::ClassOf<SquadListDragHandler>(), "OnUnitSwapProcessEvent"},
        {objrt::ClassOf<SquadListDragHandler>(), "OnTutorialUnitSwapSuccessEvent"},
        {objrt::ClassOf<game::BattleConfirmSquadUnitItem>(), "OnSetLeaderUnitClickedEvent"},
        {objrt::ClassOf<game::BattleConfirmSquadUnitItem>(), "OnUnitClickedEvent"},
        {objrt::ClassOf<game::BattleConfirmSquadUnitItem>(), "OnEmptyAllyClickedEvent"},
        {objrt::ClassOf<game::BattleConfirmSquadUnitItem>(), "OnSwapUnitClickedEvent"},
        {objrt::ClassOf<game::BattleConfirmSquadUnitItem>(), "OnUnitSelectPopupItemClickedEvent"},
        {objrt::ClassOf<game::BattleConfirmSquadUnitItem>(), "OnPartyUnitShowPopupEvent"},
        {objrt::ClassOf<game::BattleConfirmSquadUnitItem>(), "OnPartyUnitShowDetailsEvent"},
        {objrt::ClassOf<game::BattleConfirmSquadUnitItem>(), "OnPartySetLeaderEvent"},
        {objrt::ClassOf<game::BattleConfirmSquadUnitItem>(), "OnDropUnitToSwapEvent"},
        {objrt::ClassOf<game::BattleConfirmSquadUnitItem>(), "OnUnitRemovedOnSquad"},
    };
    for (const auto& e : events)
    {
        const objrt::FieldInfo* field = objrt::reflection::FindFieldInHierarchy(e.klass, e.field);
        // Has to be fatal, since the lines below read through the pointer.
        ASSERT_NE(field, nullptr) << e.field;
        EXPECT_TRUE(field->IsStatic()) << e.field;
        // The declared type is compared exactly. Record subscribes a UlviAction and tests read its
        // arguments by position, so an event of another delegate type would not fit them.
        EXPECT_EQ(field->type.klass, objrt::ClassOf<UlviAction>()) << e.klass->FullName() << "." << e.field;
    }
}
}
