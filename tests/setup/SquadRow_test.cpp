// The squad row of the battle setup and its unit slots: the full-squad label, the
// promotion mark, the leader-choice arrows, and the taps, drags and drops the slots
// turn into events.
#include "game/base/D.h"
#include "game/screens/units/UnitThumbnailPopupHandler.h"
#include "tests/setup/SetupTestSupport.h"

#include <memory>

namespace
{
using namespace setup_test;

class SquadRowTest : public SetupFixture
{
};

TEST_F(SquadRowTest, FiveUnitsShowTheFullSquadLabelInEverySlotAndFourThePlusButtons)
{
    Ref<game::BattleSetupSquadListHandler> row = Row(nullptr);
    // Both counts run on the same row, so the second pass also shows that the labels and plus
    // buttons switch over on a redraw.
    for (int count : {4, 5})
    {
        SCOPED_TRACE(count);
        objrt::RootedVector<Ref<game::Unit>> units;
        // The unit ids repeat after three: five units are 3901, 3902, 3903, 3901, 3902. Each is an
        // object of its own.
        for (int i = 0; i < count; ++i)
            units.push_back(NewUnit(3901 + i % 3));
        // Setting the data comes first, as the populate call draws the slots from it.
        row->SetPlayerSquadData(Squads(units));
        row->PopulateCurrentSquadData();
        for (int i = 0; i < 6; ++i)
        {
            Ref<game::BattleConfirmSquadUnitItem> slot = SlotOf(row, i);
            // The label and the plus button sit under the empty frame, and activeSelf reads an
            // object's own flag whatever its parent does. That is why the check holds for filled
            // slots too.
            EXPECT_EQ(slot->m_maxedUnitLabel->get_gameObject()->get_activeSelf(), count == 5) << i;
            EXPECT_EQ(slot->m_plusButton->get_activeSelf(), count != 5) << i;
            EXPECT_EQ(slot->IsUnit(), i < count) << i;
            EXPECT_EQ(slot->IsEmpty(), i >= count) << i;
            EXPECT_EQ(slot->collider->get_enabled(), i < count) << "an empty slot takes no touches";
            EXPECT_EQ(slot->m_dataIndex, i);
        }
        EXPECT_FALSE(row->IsLeaderMode());
    }
}

TEST_F(SquadRowTest, ThePromotionMarkShowsTheRankAboveTheFirst)
{
    Ref<game::BattleSetupSquadListHandler> row = Row(nullptr);
    // The mark is the rank less one: rank 1 shows nothing and hides its background, rank 2 gives
    // +1 and rank 4 gives +3. The colour prefix differs between +1 and +3.
    row->SetPlayerSquadData(Squads({NewUnit(3901, 1), NewUnit(3902, 2), NewUnit(3903, 4)}));
    row->PopulateCurrentSquadData();
    EXPECT_EQ(Text(SlotOf(row, 0)->m_promotionLabel), "");
    EXPECT_FALSE(SlotOf(row, 0)->m_promotionBG->get_activeSelf());
    EXPECT_EQ(Text(SlotOf(row, 1)->m_promotionLabel), "[55FF00]+1");
    EXPECT_TRUE(SlotOf(row, 1)->m_promotionBG->get_activeSelf());
    EXPECT_EQ(Text(SlotOf(row, 2)->m_promotionLabel), "[00AAFF]+3");
    // Compared with the level the unit itself computes, so the test does not depend on the numbers
    // in the seed tables.
    EXPECT_EQ(Text(SlotOf(row, 0)->m_lvlLabel), std::to_string(SlotOf(row, 0)->m_unitData->GetCurrentLevel()));
}

TEST_F(SquadRowTest, LeaderModeArrowsSkipTheFriendAndAnEmptySquadStillEntersIt)
{
    Ref<game::BattleSetupSquadListHandler> row = Row(nullptr);
    Ref<game::Unit> own = NewUnit(3901), helper = NewUnit(3902);
    // The helper is both the chosen ally and the unit in slot 1, which the squad below marks as
    // the ally's position.
    Ally(helper);
    row->SetPlayerSquadData(Squads({own, helper}, 1));
    row->PopulateCurrentSquadData();
    row->ShowSetLeaderArrowIcon();
    EXPECT_TRUE(row->IsLeaderMode());
    EXPECT_TRUE(SlotOf(row, 0)->IsArrowActive());
    EXPECT_FALSE(SlotOf(row, 1)->IsArrowActive()) << "no arrow on the friend";
    EXPECT_FALSE(Popups()->IsExist(S("General_InfoPopup")));

    // A tap on an arrowed unit picks it as leader; the row leaves leader mode.
    Recorder leader;
    objrt::AddHandler(game::BattleConfirmSquadUnitItem::S().OnSetLeaderUnitClickedEvent, Record(&leader));
    // Called by hand and matched by OnDisable below, before the row gets its next squad.
    row->OnEnable();
    // The same tap means something else outside leader mode, where it takes the unit off the
    // squad. The mode has to be on at this point.
    SlotOf(row, 0)->OnUnitClicked();
    ASSERT_EQ(leader.size(), 1u);
    EXPECT_EQ((*leader[0])[0].As<game::Unit>().Raw(), own.Raw());
    EXPECT_FALSE(row->IsLeaderMode());
    EXPECT_FALSE(SlotOf(row, 0)->IsArrowActive());
    row->OnDisable();

    // The squad's one unit is the ally in slot 0, so there is no unit of the player's own to
    // choose. The row enters leader mode all the same and opens the info popup.
    row->SetPlayerSquadData(Squads({helper}, 0));
    row->PopulateCurrentSquadData();
    row->ShowSetLeaderArrowIcon();
    EXPECT_TRUE(row->IsLeaderMode()) << "the mode is kept";
    ASSERT_TRUE(Popups()->IsExist(S("General_InfoPopup")));
    EXPECT_EQ(InfoTexts(Popups()->m_popupStack->Peek())[1], "Please assign a unit to your squad");
}

TEST_F(SquadRowTest, ATapTakesTheUnitOffAndASlotPastTheRowIsRefused)
{
    vanta::test::LogCapture log;
    Ref<game::BattleSetupSquadListHandler> row = Row(nullptr);
    Ref<game::Unit> unit = NewUnit(3903);
    row->SetPlayerSquadData(Squads({NewUnit(3901), unit}));
    row->PopulateCurrentSquadData();
    Recorder removed;
    objrt::AddHandler(game::BattleConfirmSquadUnitItem::S().OnUnitRemovedOnSquad, Record(&removed));
    // The row is not in leader mode, so the tap removes the unit. The event carries [unit, true,
    // slot index].
    SlotOf(row, 1)->OnUnitClicked();
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ((*removed[0])[0].As<game::Unit>().Raw(), unit.Raw());
    EXPECT_TRUE(objrt::Unbox<bool>((*removed[0])[1]));
    EXPECT_EQ(objrt::Unbox<int32_t>((*removed[0])[2]), 1);
    // The slot lets go of its unit during the tap itself, which is why the second tap on it raises
    // nothing.
    EXPECT_FALSE(SlotOf(row, 1)->m_unitData);
    SlotOf(row, 1)->OnUnitClicked();
    // Slot 4 never had a unit, unlike slot 1, which was emptied a moment ago. Both have to stay
    // silent.
    SlotOf(row, 4)->OnUnitClicked();
    EXPECT_EQ(removed.size(), 1u) << "an emptied or empty slot raises nothing";

    const bool enabled = ::D::S().s_enabled;
    ::D::S().s_enabled = true;
    // The row has slots 0 to 5, so 6 is the first index past it. Logging is on just for this call,
    // and the static flag gets its former value back.
    row->SetUnitData(6, unit);
    ::D::S().s_enabled = enabled;
    EXPECT_EQ(Logged(log, "Index exceed squad unit count"), 1);
}

TEST_F(SquadRowTest, ADragOpensTheThumbnailAndItsReleaseRaisesTheDropWherever)
{
    UseBundlePrefabs({"uilayers/unitthumbnailpopup"});
    Ref<game::BattleSetupSquadListHandler> row = Row(nullptr);
    Ref<game::Unit> unit = NewUnit(3902);
    row->SetPlayerSquadData(Squads({NewUnit(3901), unit}));
    row->PopulateCurrentSquadData();
    Recorder dropped;
    objrt::AddHandler(game::BattleConfirmSquadUnitItem::S().OnDropUnitToSwapEvent, Record(&dropped));
    Ref<game::BattleConfirmSquadUnitItem> slot = SlotOf(row, 1);
    // The popup is looked up only after a step, which gives it time to open.
    slot->OnDrag();
    Step();
    PopupService::GameObjectRef popup;
    ASSERT_TRUE(Popups()->m_layerMap->TryGetValue(S("UnitThumbnailPopup"), popup) && Alive(popup));
    Ref<game::UnitThumbnailPopupHandler> thumbnail = popup->GetComponentInChildren<game::UnitThumbnailPopupHandler>();
    ASSERT_TRUE(Alive(thumbnail));
    slot->OnDrag();
    Step();
    // The second lookup must give the very same object. Checking merely that a popup exists would
    // also pass if the first had been replaced.
    EXPECT_EQ(popup.Raw(), [&] {
        PopupService::GameObjectRef again;
        Popups()->m_layerMap->TryGetValue(S("UnitThumbnailPopup"), again);
        return again.Raw();
    }()) << "a second drag opens no second thumbnail";
    // Far from every slot.
    thumbnail->get_transform()->set_position(VE::Vector3(900, -700, 0));
    // The expected position is read back from the transform, so the comparison is with what the
    // thumbnail really holds after the move.
    const VE::Vector3 at = thumbnail->get_transform()->get_position();
    slot->OnUnitRelease();
    // The slot raises its drop however far away the release is. Whether a slot is within reach is
    // decided by the drag list that receives the event.
    ASSERT_EQ(dropped.size(), 1u);
    const VE::Vector3 position = objrt::Unbox<VE::Vector3>((*dropped[0])[0]);
    EXPECT_FLOAT_EQ(position.x, at.x);
    EXPECT_FLOAT_EQ(position.y, at.y);
    // Fatal on purpose: the checks below index up to element 3.
    ASSERT_EQ(dropped[0]->Length(), 4);
    EXPECT_EQ((*dropped[0])[1].As<game::Unit>().Raw(), unit.Raw());
    EXPECT_TRUE(objrt::Unbox<bool>((*dropped[0])[2]));
    EXPECT_EQ(objrt::Unbox<int32_t>((*dropped[0])[3]), 1);
    // The popup is checked after a step, as its closing need not be complete when the release
    // returns.
    Step();
    EXPECT_FALSE(Popups()->IsExist(S("UnitThumbnailPopup")));
    // The first release ended the drag, so a repeated one finds nothing to drop.
    slot->OnUnitRelease();
    EXPECT_EQ(dropped.size(), 1u) << "a release without a drag raises nothing";
}
}
