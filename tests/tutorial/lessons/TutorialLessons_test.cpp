// The feature lessons in a running player on the virtual clock: each lesson's steps
// over the real screens built as their prefabs hold them, driven by the taps and
// story ends the steps wait for, ending in the checkpoint's saved trigger point.
#include "game/screens/gacha/GachaUnitPopupHandler.h"
#include "game/screens/home/UISideMenu.h"
#include "game/screens/units/UnitSummonPopupHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/UnitSummonSeqState.h"
#include "game/tutorial/sequences/VortexSeqState.h"
#include "game/ui/ProjectCollisionBox.h"
#include "game/ui/Extensions.h"
#include "game/ui/SceneService.h"
#include "Classes/Vanta/ShellBindings.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/screens/party/UnitEvolvePopupHandler.h"
#include "game/screens/party/UnitPromotionDetailsHandler.h"
#include "game/screens/units/UIEquip.h"
#include "game/screens/units/UIUnitSkillItem.h"
#include "game/tutorial/sequences/SkillUpgradeSeqState.h"
#include "game/screens/home/StatusLayerHandler.h"
#include "game/tutorial/sequences/ArenaSeqState.h"
#include "game/tutorial/sequences/GemConverterSeqState.h"
#include "game/tutorial/sequences/UnitEnhanceSeqState.h"
#include "game/tutorial/sequences/UnitEquipSeqState.h"
#include "game/tutorial/sequences/UnitEvolveSeqState.h"
#include "game/tutorial/sequences/UnitPromotionSeqState.h"
#include "tests/unitupgrade/UnitUpgradeTestSupport.h"

namespace
{
using namespace unitupgrade_test;
using game::TriggerPointType;
using game::TutorialService;
using game::UISideMenu;
using game::UIMenuDrop;
using game::UnitSummonSeqState;
using game::VortexSeqState;

// Fires an event that takes no parameters, so the argument array is empty. The level-up report
// carries a flag and builds its own one-element array instead of going through here.
void Raise(const Ref<UlviAction>& event)
{
    VantaExtensions::DelegateExtensions::InvokeEvent(event, objrt::Array<Ref<System::Object>>::New(0));
}

// A null event means nobody has subscribed and counts as 0. Otherwise the length of the invocation
// list is returned, so a handler added twice counts twice, which is how the tests notice a step
// that subscribes again.
int32_t Count(const Ref<UlviAction>& event)
{
    return event ? event->GetInvocationList()->Length() : 0;
}

// The tests follow a lesson through four readings: the checkpoint (Current), the step id
// (get_getCurrentActionID), the arrows on screen and the listener counts of the static events.
// They move it on with Tap and StoryEnd, and build or open screens by hand at the moment the
// lesson should find them.
class TutorialLessonsTest : public UnitUpgradeFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the player, popup service and prefab helpers used
        // further down belong to it.
        UnitUpgradeFixture::SetUp();
        // Touches as the shell hands them to the interface cameras (none come here).
        RegisterShellDisplayAndTouchBindings();
        // A fatal assertion inside the base SetUp only returns from that function. This check
        // keeps the rest of the setup from running on a half-built fixture.
        if (HasFatalFailure())
            return;
        // The arrows, instruction box and story dialogue of the game bundle.
        UseBundlePrefabs({"uilayers/tutorialarrowlayer", "uilayers/tutorialarrowboxlayer", "uilayers/storytellinglayer"});
        // Comes after the prefabs are registered, so the arrow, box and story layers are there
        // before a checkpoint can ask for them.
        TutorialService::InitTutorialCheckpoint();
    }
    Ref<TutorialService> Service() { return UlviBase::Service::Get<TutorialService>(); }
    // Gives the id of the current checkpoint, or -1 when there is none, so a missing checkpoint
    // cannot be mistaken for 30, where the finished lessons end.
    int32_t Current()
    {
        Ref<game::TutorialCPstate> cp = Service()->get_getCurrTutoCP();
        return cp ? cp->GetId() : -1;
    }
    int32_t Setting(const char* key) { return Player()->GetSetting(S(key)); }
    // A list that does not exist reads as 0 arrows, so tests can ask before the first arrow has
    // been shown.
    int32_t Arrows()
    {
        auto list = Popups()->get_GetTutorialArrowList();
        return list ? list->get_Count() : 0;
    }
    // The side menu as the home level carries it: the menu button with its drop list
    // of the unit button (no background animation, so the list opens at once).
    Ref<UISideMenu> Menu()
    {
        Ref<VE::GameObject> side = Make("SideMenu");
        // The object stays inactive while its components are added and their fields filled.
        // Activating it at the end lets them wake with the drop list, blocker and unit button
        // already in place; on an active object they would wake with those fields null.
        side->SetActive(false);
        Ref<VE::GameObject> button = Make("MenuButton", side);
        Ref<VE::GameObject> list = Make("DropList", side);
        Ref<UIMenuDrop> drop = button->AddComponent<UIMenuDrop>();
        drop->m_dropList = list;
        Ref<UISideMenu> menu = side->AddComponent<UISideMenu>();
        menu->m_menuDrop = drop;
        menu->m_blocker = Make("Blocker", side);
        menu->m_unitButton = Button("Unit", list);
        side->SetActive(true);
        return menu;
    }
    // Builds just the part of the popup that the lesson points at, its Yes button. The time of the
    // call matters: the lesson waits for this popup, so a test creates it either after the tap
    // that should open it or before, to let the next step start at once.
    Ref<game::UnitSummonPopupHandler> SummonPopup()
    {
        Ref<VE::GameObject> root = Make("UnitSummonPopup");
        Ref<game::UnitSummonPopupHandler> popup = root->AddComponent<game::UnitSummonPopupHandler>();
        popup->m_summonYesButton = Button("Yes", root);
        return popup;
    }
    // Queues the summon point for the unit, enters checkpoint 22 and returns its running sequence.
    // The trigger unit has to be set before the checkpoint starts, since the lesson looks for that
    // unit in the list. The result is null if another kind of sequence is current, so callers
    // assert it.
    Ref<UnitSummonSeqState> StartSummon(int32_t unitId)
    {
        // The unit's shards queue the point; the home screen starts it.
        Service()->InitSummonTrigger(unitId);
        EXPECT_EQ(TutorialService::get_GetSummonTriggerUnitID(), unitId);
        Service()->TriggerCheckPoint(22, TriggerPointType::TRIGGER, true);
        EXPECT_EQ(Current(), 22);
        return TutorialService::getCurSeqAs<UnitSummonSeqState>();
    }
    // The zone's second checkpoint at its enhance lesson, as its closing sequence hands over.
    Ref<game::UnitEnhanceSeqState> StartEnhance()
    {
        // Entering checkpoint 6 does not start the lesson by itself; the change to sequence 3
        // does. The lesson's entry effects, such as turning saving off or giving a unit, have
        // therefore already happened when this returns.
        Service()->TriggerCheckPoint(6, TriggerPointType::BATTLE_REWARD, true);
        EXPECT_EQ(Current(), 6);
        Service()->get_getCurrTutoCP()->ChangeSeq(3);
        return TutorialService::getCurSeqAs<game::UnitEnhanceSeqState>();
    }
    // A zone checkpoint at the lesson its closing sequence hands over to.
    template <class Lesson> Ref<Lesson> StartZoneLesson(int32_t checkpoint, int32_t sequence)
    {
        // Same route as StartEnhance with the checkpoint and sequence as parameters, for example 9
        // and 2 for the equip lesson. A lesson with nothing to teach can end during ChangeSeq, so
        // a caller expecting that must not rely on the returned reference.
        Service()->TriggerCheckPoint(checkpoint, TriggerPointType::BATTLE_REWARD, true);
        EXPECT_EQ(Current(), checkpoint);
        Service()->get_getCurrTutoCP()->ChangeSeq(sequence);
        return TutorialService::getCurSeqAs<Lesson>();
    }
    // The highest star count, 5, so a unit below it can evolve.
    void MaxEvolveFive()
    {
        // Only row 53 of the seed table is replaced before the whole table is populated again, so
        // the other variables keep their seed values. Call it before checking whether a unit can
        // evolve.
        Ref<UlviBase::Dict> variables =
            game_test::MasterDataFixture("game_variables", VANTA_DEVSERVER_SEEDS "/masterdata");
        variables->get_Item(S("data")).As<UlviBase::Dict>()->set_Item(
            S("53"), UlviBase::Json::Deserialize(std::string_view(R"({"_id": 53, "v": "5"})")));
        m_Manager.Target()->PopulateTable(S("game_variables"), variables);
    }
    // Passes a null item through as a null unit, so a chooser that found nothing fails the
    // comparison instead of crashing the test.
    static Ref<Unit> UnitOf(const Ref<UIUnitDragListItem>& item) { return item ? item->GetUnitData() : nullptr; }
    // Taps on the highlighted box until the lesson waits at the wanted step.
    void Tap() { Raise(game::ProjectCollisionBox::S().OnClicked); }
    // Reports the end of a story directly, without playing the dialogue. It moves a lesson on only
    // at a step that is listening for a story's end.
    void StoryEnd() { Raise(game::StoryTellingHandler::S().OnStoryTellingIsFin); }
    // The common end state of a lesson. For point 22 it expects checkpoint 30 to be current, the
    // setting tutorial_trigger_point_22 to be 1, no arrow left and no listener on the highlighted
    // box. A leftover listener would let a later tap drive a lesson that is already over.
    void ExpectSaved(int32_t point)
    {
        EXPECT_EQ(Current(), 30);
        EXPECT_EQ(Setting(("tutorial_trigger_point_" + std::to_string(point)).c_str()), 1);
        EXPECT_EQ(Arrows(), 0);
        EXPECT_EQ(Count(game::ProjectCollisionBox::S().OnClicked), 0);
    }
};

// The full route passes through step ids 0, 1, 2, 3, 4, 6 and 7: opening story, menu button, unit
// button, the unit in the list, the popup's Yes, closing story, finished. Id 5 does not appear on
// this route.
TEST_F(TutorialLessonsTest, TheSummonLessonLeadsFromTheMenuToTheSummonedUnitAndSavesItsPoint)
{
    Own(3901);
    // Not acquired but holding 20 shards, which makes this unit summonable. The unit above is
    // there so the list also holds one that is not the trigger unit.
    Own(3911, false, 0, 20);
    Menu();
    vanta::test::LogCapture log;
    Ref<UnitSummonSeqState> lesson = StartSummon(3911);
    ASSERT_TRUE(lesson);
    EXPECT_EQ(Logged(log, "[UnitSummonSeqState] - Enter unit summon sequence"), 1);
    EXPECT_EQ(lesson->get_getCurrentActionID(), 0);
    StoryEnd();
    // The menu button's arrow; its tap opens the drop list, whose open event brings
    // the unit button's arrow.
    EXPECT_EQ(lesson->get_getCurrentActionID(), 1);
    EXPECT_EQ(Arrows(), 1);
    EXPECT_EQ(Count(game::StoryTellingHandler::S().OnStoryTellingIsFin), 0);
    // Taken before the tap and compared after it: the step change must leave no extra listener on
    // the open event, or opening the menu again later would run the step a second time.
    const int32_t menuListeners = Count(UIMenuDrop::S().OnOpenMenuEvent);
    Tap();
    EXPECT_EQ(lesson->get_getCurrentActionID(), 2);
    EXPECT_EQ(Count(UIMenuDrop::S().OnOpenMenuEvent), menuListeners);
    EXPECT_EQ(Arrows(), 1);
    // The unit screen is not open yet: the step runs again once it is.
    Tap();
    // The frames pass with no unit screen present, so the step id has to stay at 2 rather than
    // move on to a list that does not exist.
    Frames(3);
    EXPECT_EQ(lesson->get_getCurrentActionID(), 2);
    Hub();
    ASSERT_TRUE(StepUntil([&] { return lesson->get_getCurrentActionID() == 3; }, 20));
    EXPECT_EQ(Arrows(), 1);
    Tap();
    Frames(2);
    // Created a little after the tap, so the lesson has to wait for the popup instead of finding
    // it ready.
    SummonPopup();
    ASSERT_TRUE(StepUntil([&] { return lesson->get_getCurrentActionID() == 4; }, 20));
    // While the lesson waits on Yes it also listens for the gold running short, the other way this
    // step can end. The last check of the test expects that listener to be gone.
    EXPECT_EQ(Count(game::UnitSummonPopupHandler::S().OnInsufficientGoldEvent), 1);
    // The tap on Yes alone does not move on: the summoned unit's popup closing does.
    Tap();
    EXPECT_EQ(lesson->get_getCurrentActionID(), 4);
    Raise(game::GachaUnitPopupHandler::S().OnTutorialGachaUnitPopupClickedEvent);
    EXPECT_EQ(lesson->get_getCurrentActionID(), 6);
    // The summoned unit's popup has closed but the point is not saved yet. The closing story's end
    // saves it, so a lesson broken off before then does not count as done.
    EXPECT_NE(Setting("tutorial_trigger_point_22"), 1);
    StoryEnd();
    ExpectSaved(22);
    EXPECT_EQ(lesson->get_getCurrentActionID(), 7);
    EXPECT_EQ(Count(game::UnitSummonPopupHandler::S().OnInsufficientGoldEvent), 0);
}

// Two early ends in one loop. With 0 shards the list has no summonable item, so the second tap
// ends the lesson. With 20 shards it reaches the popup at step 4 and ends when the popup reports
// too little gold. Neither way plays a closing story.
TEST_F(TutorialLessonsTest, TheSummonLessonEndsAtOnceWithoutASummonableUnitOrTheGold)
{
    for (bool goldShort : {false, true})
    {
        SCOPED_TRACE(goldShort);
        Player()->units = objrt::New<game::GamePlayer::RecordMap<Unit>>();
        // Both passes save the same point. Without this removal the second pass would find the
        // first one's value and its saved-point check would prove nothing.
        Player()->settings->Remove(S("tutorial_trigger_point_22"));
        Own(3911, false, 0, goldShort ? 20 : 0);
        Ref<UISideMenu> menu = Menu();
        Ref<UIUnitSquad> hub = Hub();
        Ref<UnitSummonSeqState> lesson = StartSummon(3911);
        ASSERT_TRUE(lesson);
        StoryEnd();
        // The hub is already open here, so no frames are needed between the taps: the first goes
        // to the unit button and the second straight to the list.
        Tap();
        Tap();
        if (goldShort)
        {
            ASSERT_EQ(lesson->get_getCurrentActionID(), 3);
            // Made before the tap, so the lesson finds the popup at once and step 4 follows
            // without stepping.
            Ref<game::UnitSummonPopupHandler> popup = SummonPopup();
            Tap();
            ASSERT_EQ(lesson->get_getCurrentActionID(), 4);
            Raise(game::UnitSummonPopupHandler::S().OnInsufficientGoldEvent);
            VE::Object::DestroyImmediate(popup->get_gameObject());
        }
        ExpectSaved(22);
        // Destroyed immediately rather than at the end of the frame, so the next pass cannot find
        // this pass's menu or hub when the lesson searches for its screens.
        VE::Object::DestroyImmediate(menu->get_gameObject());
        VE::Object::DestroyImmediate(hub->get_gameObject());
    }
}

// Three units separate the two conditions. The first 3911 has the right id but no shards given,
// 3912 has shards but the wrong id, and the second 3911 meets both and is chosen. An id that is
// not in the list, or a null hub, gives no item.
TEST_F(TutorialLessonsTest, TheFirstSummonableItemWithTheTriggerUnitGetsTheArrow)
{
    Ref<Unit> owned = Own(3911);
    Ref<Unit> ready = Own(3911, false, 0, 20);
    Own(3912, false, 0, 20);
    Ref<UIUnitSquad> hub = Hub();
    Ref<game::UIUnitDragListItem> item = UnitSummonSeqState::SummonableItem(hub, 3911);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetUnitData().Get(), ready.Get());
    EXPECT_FALSE(UnitSummonSeqState::SummonableItem(hub, 3901));
    EXPECT_FALSE(UnitSummonSeqState::SummonableItem(Ref<UIUnitSquad>(), 3911));
    (void)owned;
}

// Before the home scene is current the lesson may only listen for a scene load. Afterwards it must
// go directly to the button's step, which shows as no listener on the story's end both before and
// after the load.
TEST_F(TutorialLessonsTest, TheVortexLessonWaitsForTheHomeSceneThenSkipsTheTriggerStory)
{
    Service()->TriggerCheckPoint(25, TriggerPointType::TRIGGER, true);
    ASSERT_EQ(Current(), 25);
    Ref<VortexSeqState> lesson = TutorialService::getCurSeqAs<VortexSeqState>();
    ASSERT_TRUE(lesson);
    // No home scene current: nothing shown until the next scene load, then the
    // vortex button's step, which waits for the home screen.
    EXPECT_EQ(Count(game::StoryTellingHandler::S().OnStoryTellingIsFin), 0);
    // Checked as at least one, not exactly one, because the scene event is shared and other
    // listeners may be attached to it.
    EXPECT_EQ(Count(game::SceneService::S().OnPostSceneLoaded) >= 1, true);
    const int32_t before = lesson->get_getCurrentActionID();
    Raise(game::SceneService::S().OnPostSceneLoaded);
    Frames(2);
    // The scene load alone must not change the step: the home screen has not been built, so the
    // button the arrow needs is not there.
    EXPECT_EQ(lesson->get_getCurrentActionID(), before);
    EXPECT_EQ(Count(game::StoryTellingHandler::S().OnStoryTellingIsFin), 0);
}
}

namespace
{
// The route here is 9, 0, 1, 2, 3, 4, 5, 10 and 11. The opening story is 9 and the closing one 10,
// so the ids name steps and do not give their order.
TEST_F(TutorialLessonsTest, TheEnhanceLessonLevelsTheTutorialUnitWithAPotionWhileSavingIsOff)
{
    Own(3901, true, ExpOfLevel(5));
    Ref<Unit> tutorial = Own(game::GameConstant::TUTORIAL_ENHANCE_UNIT_ID, true, 0);
    Player()->AddItem(80001, 5);
    Menu();
    Ref<UIUnitSquad> hub = Hub();
    // The list items are later read from the hub's children, so the hub gets time to build them
    // before the lesson starts.
    Step(90);
    vanta::test::LogCapture log;
    Ref<game::UnitEnhanceSeqState> lesson = StartEnhance();
    ASSERT_TRUE(lesson);
    EXPECT_EQ(Logged(log, "[UnitEnhanceSeqState] - Enter state"), 1);
    // Saving goes off on entry and must stay off through the closing story. It is back on only
    // once the point is saved, as the checks near the end confirm.
    EXPECT_TRUE(Player()->isSaveDisable);
    EXPECT_EQ(Player()->GetAllUnits()->get_Count(), 2) << "a player with units gets none";
    EXPECT_EQ(lesson->get_getCurrentActionID(), 9);
    StoryEnd();
    EXPECT_EQ(lesson->get_getCurrentActionID(), 0);
    Tap();
    EXPECT_EQ(lesson->get_getCurrentActionID(), 1);
    Tap();
    ASSERT_TRUE(StepUntil([&] { return lesson->get_getCurrentActionID() == 2; }, 30));
    EXPECT_EQ(Arrows(), 1);
    Tap();
    EXPECT_EQ(lesson->get_getCurrentActionID(), 3);
    EXPECT_EQ(Logged(log, "[UnitEnhanceSeqState] - Potions count: 80001"), 1);
    // Selected by hand before the page is opened, so that the level-up page works on the tutorial
    // unit and not on 3901.
    hub->m_currentUnit = tutorial;
    Ref<UILevelUpPageHandler> page = Page(hub);
    hub->OnLevelUpPageClicked();
    Step(2);
    Tap();
    ASSERT_TRUE(StepUntil([&] { return lesson->get_getCurrentActionID() == 4; }, 30));
    Tap();
    ASSERT_TRUE(StepUntil([&] { return lesson->get_getCurrentActionID() == 5; }, 30));
    EXPECT_EQ(Count(game::ProjectCollisionBox::S().OnRelease), 1);
    // Letting go of the potion is not enough to finish: with no level-up reported, the step stays
    // at 5.
    Raise(game::ProjectCollisionBox::S().OnRelease);
    EXPECT_EQ(lesson->get_getCurrentActionID(), 5);
    // The potion's use on the page reports the level-up; the closing story follows.
    PotionAt(page, 0)->OnPotionClicked();
    Step(2);
    EXPECT_EQ(Logged(log, "Unit has leveled up press potion : True"), 1);
    EXPECT_EQ(lesson->get_getCurrentActionID(), 10);
    EXPECT_TRUE(Player()->isSaveDisable);
    StoryEnd();
    ExpectSaved(6);
    EXPECT_FALSE(Player()->isSaveDisable);
    EXPECT_EQ(lesson->get_getCurrentActionID(), 11);
}

// Follows the same route up to the potion at step 5, then sends the level-up report by hand, first
// false and then true. False has to leave the step open; true has to move it to the closing story.
TEST_F(TutorialLessonsTest, AFalseLevelUpReportBringsTheArrowBackToThePotionAndKeepsListening)
{
    Own(game::GameConstant::TUTORIAL_ENHANCE_UNIT_ID, true, 0);
    Player()->AddItem(80001, 5);
    Menu();
    Ref<UIUnitSquad> hub = Hub();
    Step(90);
    Ref<game::UnitEnhanceSeqState> lesson = StartEnhance();
    ASSERT_TRUE(lesson);
    StoryEnd();
    Tap();
    Tap();
    ASSERT_TRUE(StepUntil([&] { return lesson->get_getCurrentActionID() == 2; }, 30));
    Tap();
    Page(hub);
    hub->OnLevelUpPageClicked();
    Step(2);
    Tap();
    ASSERT_TRUE(StepUntil([&] { return lesson->get_getCurrentActionID() == 4; }, 30));
    Tap();
    ASSERT_TRUE(StepUntil([&] { return lesson->get_getCurrentActionID() == 5; }, 30));
    // The event takes one bool, passed as a boxed object in an array of length 1. Raise sends an
    // empty array and would not match the handler's parameter.
    auto report = [](bool flag) {
        Args args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = objrt::Box(flag);
        VantaExtensions::DelegateExtensions::InvokeEvent(UILevelUpPageHandler::S().OnTutorialUnitLevelUp, args);
    };
    report(false);
    EXPECT_EQ(lesson->get_getCurrentActionID(), 5);
    EXPECT_EQ(Arrows(), 1);
    // The step was shown a second time after the false report, yet exactly one release listener
    // may exist. Two would mean the repeat subscribed again without removing the earlier handler.
    EXPECT_EQ(Count(game::ProjectCollisionBox::S().OnRelease), 1);
    report(true);
    EXPECT_EQ(lesson->get_getCurrentActionID(), 10);
    StoryEnd();
    ExpectSaved(6);
}

// A player without units gets exactly one on entry, the tutorial unit, so the list is never empty
// at step 2. With no potions added, the tap on that unit ends the lesson directly, skipping the
// level-up page and the closing story, and still saves the point and turns saving back on.
TEST_F(TutorialLessonsTest, TheEnhanceLessonGivesTheStartingUnitAndEndsWithoutPotions)
{
    ASSERT_EQ(Player()->GetAllUnits()->get_Count(), 0);
    Menu();
    vanta::test::LogCapture log;
    Ref<game::UnitEnhanceSeqState> lesson = StartEnhance();
    ASSERT_TRUE(lesson);
    ASSERT_EQ(Player()->GetAllUnits()->get_Count(), 1);
    EXPECT_EQ(Player()->GetAllUnits()->get_Values()->get_Item(0)->unit_id, game::GameConstant::TUTORIAL_ENHANCE_UNIT_ID);
    // Opened after the lesson has started, so the list is built with the unit the lesson has just
    // given.
    Hub();
    Step(90);
    StoryEnd();
    Tap();
    Tap();
    ASSERT_TRUE(StepUntil([&] { return lesson->get_getCurrentActionID() == 2; }, 30));
    // Checked right before the deciding tap, to show that this tap ends the lesson and that it had
    // not already ended.
    EXPECT_NE(Setting("tutorial_trigger_point_6"), 1);
    Tap();
    EXPECT_EQ(Logged(log, "[UnitEnhanceSeqState] - No potions available, ending tutorial"), 1);
    ExpectSaved(6);
    EXPECT_FALSE(Player()->isSaveDisable);
}

TEST_F(TutorialLessonsTest, TheEnhanceArrowPrefersTheTutorialUnitThenAnyUnitThatCanStillLevel)
{
    struct Row
    {
        uint32_t kind;
        bool acquired;
        int32_t level;
    };
    // One player roster and the expected choice. In the first case 3901 stands before the tutorial
    // unit and index 1 is still chosen, so list order does not decide. In the second the tutorial
    // unit is not acquired and the choice falls to 3901, again index 1. With nothing acquired no
    // item comes back.
    struct Case
    {
        const char* name;
        std::vector<Row> rows;
        int32_t chosen; // index into rows, -1 none
    };
    const uint32_t tutorial = game::GameConstant::TUTORIAL_ENHANCE_UNIT_ID;
    const Case cases[] = {
        {"tutorial unit after others", {{3901, true, 5}, {tutorial, true, 1}}, 1},
        {"tutorial unit not acquired", {{tutorial, false, 1}, {3901, true, 5}}, 1},
        {"nothing acquired", {{tutorial, false, 1}, {3901, false, 1}}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Player()->units = objrt::New<game::GamePlayer::RecordMap<Unit>>();
        objrt::RootedVector<Ref<Unit>> units;
        for (const Row& r : c.rows)
            units.push_back(Own(r.kind, r.acquired, ExpOfLevel(r.level)));
        // A new hub for each case, since its list is built from the units the player holds at that
        // time.
        Ref<UIUnitSquad> hub = Hub();
        Step(90);
        Ref<UIUnitDragListItem> item =
            game::UnitEnhanceSeqState::ChooseUnitItem(hub->GetComponentsInChildren<UIUnitDragListItem>());
        if (c.chosen < 0)
            EXPECT_FALSE(item);
        else
            EXPECT_EQ(UnitOf(item).Get(), units[c.chosen].Get());
        VE::Object::DestroyImmediate(hub->get_gameObject());
    }
}

// Calls the two choosers separately on the same items. With only 3901 owned, SelectEnhanceUnit
// finds nothing and SelectAnyUnit finds it. A tutorial unit that is not acquired satisfies
// neither.
TEST_F(TutorialLessonsTest, EachEnhanceChooserPointsOnlyAtItsOwnKindOfUnit)
{
    struct Row
    {
        uint32_t kind;
        bool acquired;
    };
    struct Case
    {
        const char* name;
        std::vector<Row> rows;
        bool tutorialFound; // SelectEnhanceUnit places an arrow
        bool anyFound;      // SelectAnyUnit places an arrow
    };
    const uint32_t tutorial = game::GameConstant::TUTORIAL_ENHANCE_UNIT_ID;
    const Case cases[] = {
        {"tutorial unit and another", {{3901, true}, {tutorial, true}}, true, true},
        {"only another unit", {{3901, true}}, false, true},
        {"tutorial unit not acquired", {{tutorial, false}}, false, false},
    };
    Menu();
    // The lesson is started once and its choosers are called directly. The unit it gives the empty
    // player on entry does not matter, as each case replaces the roster.
    Ref<game::UnitEnhanceSeqState> lesson = StartEnhance();
    ASSERT_TRUE(lesson);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Player()->units = objrt::New<game::GamePlayer::RecordMap<Unit>>();
        objrt::RootedVector<Ref<Unit>> units;
        for (const Row& r : c.rows)
            units.push_back(Own(r.kind, r.acquired, ExpOfLevel(3)));
        Ref<UIUnitSquad> hub = Hub();
        Step(90);
        auto items = hub->GetComponentsInChildren<UIUnitDragListItem>();
        // Clears the arrow and tap listener of the previous call. The counts are compared with
        // exactly 1 or 0, so a leftover would make a chooser that found nothing look successful.
        lesson->CleanUpPreviousAction();
        EXPECT_EQ(lesson->SelectEnhanceUnit(items, "UNIT_LEVELUP_TEXT_03", false), c.tutorialFound);
        EXPECT_EQ(Count(game::ProjectCollisionBox::S().OnClicked), c.tutorialFound ? 1 : 0);
        lesson->CleanUpPreviousAction();
        EXPECT_EQ(lesson->SelectAnyUnit(items, "UNIT_LEVELUP_TEXT_03", false), c.anyFound);
        EXPECT_EQ(Count(game::ProjectCollisionBox::S().OnClicked), c.anyFound ? 1 : 0);
        if (c.anyFound)
        {
            EXPECT_EQ(Arrows(), 1);
        }
        lesson->CleanUpPreviousAction();
        VE::Object::DestroyImmediate(hub->get_gameObject());
    }
}
}

namespace
{
// Runs once with an empty inventory, where piece 1000 is given, and once holding 9001, where
// nothing is added. Both passes end up with one piece, so the test also checks which one it is.
TEST_F(TutorialLessonsTest, TheEquipLessonGivesOnePieceOnlyToAnEmptyInventoryAndEquipsIt)
{
    UseBundlePrefabs({"uilayers/uiequip", "persistent/uiequiptooltip"});
    EquipmentRows({{1000, 1, ""}, {9001, 1, ""}});
    for (bool holdsAny : {false, true})
    {
        SCOPED_TRACE(holdsAny);
        Player()->units = objrt::New<game::GamePlayer::RecordMap<Unit>>();
        // A null inventory, not just an empty one, is the starting state of each pass; the 9001
        // piece is then added for the second.
        Player()->equipment_inventory = nullptr;
        Player()->settings->Remove(S("tutorial_trigger_point_9"));
        if (holdsAny)
            Player()->AddEquipment(9001, 1);
        Ref<Unit> other = Own(3901, true, ExpOfLevel(5));
        Ref<Unit> tutorial = Own(game::GameConstant::TUTORIAL_ENHANCE_UNIT_ID, true, ExpOfLevel(5));
        // Both units get empty equipment sets, so neither wears a weapon and the lesson has a unit
        // to teach with.
        other->equipments = objrt::New<Unit::Equipments>();
        tutorial->equipments = objrt::New<Unit::Equipments>();
        Ref<UIUnitSquad> hub = Hub();
        Step(90);
        vanta::test::LogCapture log;
        Ref<game::UnitEquipSeqState> lesson = StartZoneLesson<game::UnitEquipSeqState>(9, 2);
        ASSERT_TRUE(lesson);
        EXPECT_EQ(Logged(log, "[UnitEquipSeqState] - Enter unit equip sequence"), 1);
        // The step id alone does not show that the arrow has been placed, so both are awaited
        // before the inventory is read.
        ASSERT_TRUE(StepUntil([&] { return lesson->get_getCurrentActionID() == 0 && Arrows() == 1; }, 30));
        // The gift has not been made at step 0. It comes with the tap on the unit, so an empty
        // inventory still counts 0 here and 1 after step 1 begins.
        EXPECT_EQ(Player()->equipment_inventory ? Player()->equipment_inventory->get_Count() : 0, holdsAny ? 1 : 0);
        Tap();
        ASSERT_TRUE(StepUntil([&] { return lesson->get_getCurrentActionID() == 1; }, 30));
        ASSERT_TRUE(Player()->equipment_inventory);
        EXPECT_EQ(Player()->equipment_inventory->get_Count(), 1);
        EXPECT_EQ(Player()->GetEquipmentFromInventory(holdsAny ? 9001 : 1000) != nullptr, true);
        // The weapon button's tap opens the equip screen.
        Tap();
        Popups()->ShowEquipPopup(game::EquipmentType::Weapon, tutorial);
        ASSERT_TRUE(StepUntil([&] { return lesson->get_getCurrentActionID() == 2; }, 30));
        EXPECT_EQ(Arrows(), 1);
        Tap();
        EXPECT_EQ(lesson->get_getCurrentActionID(), 3);
        StoryEnd();
        ExpectSaved(9);
        // The equip screen was opened through the popup service and is not part of the hub, so it
        // is closed on its own before the next pass.
        Popups()->CloseAllPopups();
        VE::Object::DestroyImmediate(hub->get_gameObject());
        Step(2);
    }
}

TEST_F(TutorialLessonsTest, TheEquipLessonEndsAtOnceWhenEveryUnitHasAWeapon)
{
    EquipmentRows({{9001, 1, ""}});
    Ref<Unit> unit = Own(game::GameConstant::TUTORIAL_ENHANCE_UNIT_ID, true, ExpOfLevel(5));
    unit->equipments = objrt::New<Unit::Equipments>();
    Player()->AddEquipment(9001, 1);
    // Asserted, because if the unit did not take the weapon the lesson would have something to
    // teach and the checks below would fail for the wrong reason.
    ASSERT_TRUE(unit->AddEquipment(9001, 1));
    Hub();
    Step(90);
    // Nothing to teach: the lesson ends on entry.
    StartZoneLesson<game::UnitEquipSeqState>(9, 2);
    ExpectSaved(9);
    // The early end must come before the gift: a lesson that teaches nothing may not leave piece
    // 1000 in the inventory.
    EXPECT_FALSE(Player()->GetEquipmentFromInventory(1000));
}

// After the opening story the route is 1 and 2 for the menu, 3 for the unit, 4 for its evolve
// button, 5 for the popup's Yes and 6 for the closing story. Here the tap on Yes itself leads to
// the closing story, unlike the summon lesson.
TEST_F(TutorialLessonsTest, TheEvolveLessonRunsOnItsTriggerAndLeadsToTheEvolvePopupsYes)
{
    MaxEvolveFive();
    Ref<Unit> ready = Own(3905, true, ExpOfLevel(10), 999);
    // One star is below the limit of 5 set above, and 999 shards cover the cost, so the unit meets
    // the evolve conditions. The next line confirms this before the lesson depends on it.
    ready->rarity = 1;
    ASSERT_TRUE(ready->get_isCanEvolve());
    Menu();
    Ref<UIUnitSquad> hub = Hub();
    Step(90);
    Service()->InitEvolveTrigger(3905);
    // A console request does not start the lesson; the trigger does.
    Service()->TriggerCheckPoint(23, TriggerPointType::DEBUG_CONSOLE, true);
    // The cast gives null because no evolve sequence is running, and the missing story listener
    // shows that nothing was left waiting either.
    EXPECT_FALSE(TutorialService::getCurSeqAs<game::UnitEvolveSeqState>());
    EXPECT_EQ(Count(game::StoryTellingHandler::S().OnStoryTellingIsFin), 0);
    vanta::test::LogCapture log;
    Service()->TriggerCheckPoint(23, TriggerPointType::TRIGGER, true);
    ASSERT_EQ(Current(), 23);
    Ref<game::UnitEvolveSeqState> lesson = TutorialService::getCurSeqAs<game::UnitEvolveSeqState>();
    ASSERT_TRUE(lesson);
    EXPECT_EQ(Logged(log, "[UnitEvolveSeqState] - Enter Unit Evolution Seq"), 1);
    StoryEnd();
    EXPECT_EQ(lesson->get_getCurrentActionID(), 1);
    Tap();
    EXPECT_EQ(lesson->get_getCurrentActionID(), 2);
    Tap();
    ASSERT_TRUE(StepUntil([&] { return lesson->get_getCurrentActionID() == 3; }, 30));
    Tap();
    EXPECT_EQ(lesson->get_getCurrentActionID(), 4);
    Tap();
    // Built after the tap on the evolve button, so the lesson has to wait for the popup to appear.
    Ref<VE::GameObject> popupObject = Make("UnitEvolvePopup");
    Ref<game::UnitEvolvePopupHandler> popup = popupObject->AddComponent<game::UnitEvolvePopupHandler>();
    popup->m_evolveBtn = Button("Yes", popupObject);
    ASSERT_TRUE(StepUntil([&] { return lesson->get_getCurrentActionID() == 5; }, 30));
    EXPECT_EQ(Count(game::UnitEvolvePopupHandler::S().OnInsufficientGoldEvent), 1);
    Tap();
    EXPECT_EQ(lesson->get_getCurrentActionID(), 6);
    StoryEnd();
    ExpectSaved(23);
    EXPECT_EQ(Count(game::UnitEvolvePopupHandler::S().OnInsufficientGoldEvent), 0);
    (void)hub;
}

TEST_F(TutorialLessonsTest, TheEvolveLessonPassesOverTheTriggerUnitWithoutShardsAndEnds)
{
    MaxEvolveFive();
    // Same unit and level as in the full lesson but with 0 shards, so the shards are what keeps it
    // from being chosen.
    Own(3905, true, ExpOfLevel(10), 0)->rarity = 1;
    Menu();
    Hub();
    Step(90);
    Service()->InitEvolveTrigger(3905);
    Service()->TriggerCheckPoint(23, TriggerPointType::TRIGGER, true);
    Ref<game::UnitEvolveSeqState> lesson = TutorialService::getCurSeqAs<game::UnitEvolveSeqState>();
    ASSERT_TRUE(lesson);
    StoryEnd();
    Tap();
    Tap();
    // Waits for checkpoint 30 instead of a step id, since the lesson ends at the list and does not
    // reach the next step.
    ASSERT_TRUE(StepUntil([&] { return Current() == 30; }, 30));
    ExpectSaved(23);
}

// Three rows take three ways out. "promoted" goes through steps 0, 1, 2, 3 and 4 with the closing
// story at 3. "gold short" goes from 2 to 4 without that story. "nothing to promote" ends on
// entry. In each the point is saved and saving is on again.
TEST_F(TutorialLessonsTest, ThePromotionLessonPointsAtAPromotableUnitWithSavingOffUntilItsPoint)
{
    struct Case
    {
        const char* name;
        bool materials;  // the promotion's materials are held
        bool goldShort;  // the popup reports the gold missing
    };
    const Case cases[] = {{"promoted", true, false}, {"gold short", true, true}, {"nothing to promote", false, false}};
    MaxEvolveFive();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Player()->units = objrt::New<game::GamePlayer::RecordMap<Unit>>();
        // Materials from an earlier row would make the unit promotable in the last row, which
        // relies on having none.
        Player()->item_inventory = nullptr;
        Player()->settings->Remove(S("tutorial_trigger_point_7"));
        // The tutorial unit is at its top rank; the other one can be promoted.
        Ref<Unit> tutorial = Own(game::GameConstant::TUTORIAL_PROMOTION_UNIT_ID, true, ExpOfLevel(5));
        // At its top rank the tutorial unit cannot be promoted, so the chooser has to pass over it
        // and take the other one.
        tutorial->rank = tutorial->get_MaxPromoRank();
        Ref<Unit> unit = Own(3905, true, ExpOfLevel(20));
        unit->rank = 2;
        unit->rarity = 1;
        if (c.materials)
        {
            Player()->AddItem(1002, 3);
            Player()->AddItem(4802, 4);
            Player()->AddItem(4803, 2);
            Player()->AddItem(4801, 1);
        }
        Ref<UIUnitSquad> hub = Hub();
        Step(90);
        vanta::test::LogCapture log;
        // Confirms the setup before the lesson starts: the materials alone decide whether the unit
        // can be promoted.
        EXPECT_EQ(unit->get_isCanPromote(), c.materials);
        Ref<game::UnitPromotionSeqState> lesson = StartZoneLesson<game::UnitPromotionSeqState>(7, 2);
        EXPECT_EQ(Logged(log, "[UnitPromotionSeqState] - Enter unit promotion sequence"), 1);
        if (!c.materials)
        {
            // Nothing to teach: the lesson ends on entry.
            ExpectSaved(7);
            EXPECT_FALSE(Player()->isSaveDisable);
            VE::Object::DestroyImmediate(hub->get_gameObject());
            continue;
        }
        // The lesson is asserted only after the branch above, since in the row with nothing to
        // promote it has already ended and the reference may be null.
        ASSERT_TRUE(lesson);
        EXPECT_TRUE(Player()->isSaveDisable);
        ASSERT_TRUE(StepUntil([&] { return lesson->get_getCurrentActionID() == 0 && Arrows() == 1; }, 30));
        Ref<UIUnitDragListItem> item =
            game::UnitPromotionSeqState::ChooseUnitItem(hub->GetComponentsInChildren<UIUnitDragListItem>());
        EXPECT_EQ(UnitOf(item).Get(), unit.Get());
        Tap();
        EXPECT_EQ(lesson->get_getCurrentActionID(), 1);
        Tap();
        Ref<VE::GameObject> popupObject = Make("UnitPromotionPopup");
        Ref<game::UnitPromotionDetailsHandler> popup = popupObject->AddComponent<game::UnitPromotionDetailsHandler>();
        popup->m_yesButton = Button("Yes", popupObject);
        ASSERT_TRUE(StepUntil([&] { return lesson->get_getCurrentActionID() == 2; }, 30));
        EXPECT_EQ(Count(game::UnitPromotionDetailsHandler::S().OnTutorialInsufficientGoldPromote), 1);
        if (c.goldShort)
        {
            Raise(game::UnitPromotionDetailsHandler::S().OnTutorialInsufficientGoldPromote);
            EXPECT_EQ(Logged(log, "UnitPromotionSeqState - not enough gold to promote in tutorial, ending state now"), 1);
        }
        else
        {
            Tap();
            // Once Yes is tapped the gold report must no longer reach the lesson, or it could end
            // a second time during the closing story.
            EXPECT_EQ(Count(game::UnitPromotionDetailsHandler::S().OnTutorialInsufficientGoldPromote), 0);
            EXPECT_EQ(lesson->get_getCurrentActionID(), 3);
            EXPECT_TRUE(Player()->isSaveDisable);
            StoryEnd();
        }
        ExpectSaved(7);
        EXPECT_FALSE(Player()->isSaveDisable);
        EXPECT_EQ(lesson->get_getCurrentActionID(), 4);
        VE::Object::DestroyImmediate(popupObject);
        VE::Object::DestroyImmediate(hub->get_gameObject());
    }
}
}

namespace
{
// Ids 0 and 1 cover the menu, 2 the unit's details, 3 the skills tab, 4 the skill's button and 5
// the closing story, with 7 at the end. The lesson starts outside the home scene, so the first
// arrow appears only when the scene-loaded event is raised.
TEST_F(TutorialLessonsTest, TheSkillLessonWaitsForTheHomeSceneThenLeadsToTheFirstRaisableSkill)
{
    // Level 25 and rank 3 give the unit a skill that can be raised, which the check on
    // RaisableSkill confirms before the arrow is tested.
    Ref<Unit> unit = Own(3905, true, ExpOfLevel(25));
    unit->rank = 3;
    Menu();
    Ref<UIUnitSquad> hub = Hub();
    Step(30);
    vanta::test::LogCapture log;
    Service()->TriggerCheckPoint(28, TriggerPointType::TRIGGER, true);
    ASSERT_EQ(Current(), 28);
    Ref<game::SkillUpgradeSeqState> lesson = TutorialService::getCurSeqAs<game::SkillUpgradeSeqState>();
    ASSERT_TRUE(lesson);
    EXPECT_EQ(Logged(log, "[SkillUpgradeSeqState] - Enter skill upgrade Seq"), 1);
    // Another scene is current: nothing until the next load, then no opening story.
    EXPECT_EQ(Arrows(), 0);
    EXPECT_EQ(Count(game::StoryTellingHandler::S().OnStoryTellingIsFin), 0);
    Raise(game::SceneService::S().OnPostSceneLoaded);
    EXPECT_EQ(lesson->get_getCurrentActionID(), 0);
    EXPECT_EQ(Arrows(), 1);
    Tap();
    EXPECT_EQ(lesson->get_getCurrentActionID(), 1);
    Tap();
    EXPECT_EQ(lesson->get_getCurrentActionID(), 2);
    // The taps reach the controls: the unit's details, then its skills tab.
    ASSERT_TRUE(hub->ProcessUnitClicked(unit, 0, false));
    // Opened before the tap, so that the skills tab is on screen when the lesson moves to step 3
    // and looks for it.
    hub->OnUnitDetailButtonClicked();
    Tap();
    EXPECT_EQ(lesson->get_getCurrentActionID(), 3);
    hub->OnSkillButtonClicked();
    // Gives the skill list time to build its items. RaisableSkill searches that list and would
    // find nothing if it ran too early.
    Step(12);
    Ref<UIUnitSkillItem> raisable = game::SkillUpgradeSeqState::RaisableSkill(hub->m_unitSkillListHandler);
    ASSERT_TRUE(raisable);
    // The arrow is of use only if the button under it accepts taps, so its collider has to be
    // enabled.
    EXPECT_TRUE(raisable->get_IsSkillButtonColliderEnable());
    Tap();
    EXPECT_EQ(lesson->get_getCurrentActionID(), 4);
    EXPECT_EQ(Arrows(), 1);
    Tap();
    EXPECT_EQ(lesson->get_getCurrentActionID(), 5);
    StoryEnd();
    ExpectSaved(28);
    EXPECT_EQ(lesson->get_getCurrentActionID(), 7);
    // A late completion only cleans up.
    lesson->onActionFin(nullptr);
    // The lesson had already finished, so completing it once more must not move the checkpoint
    // away from 30.
    EXPECT_EQ(Current(), 30);
}

// The one unit is not acquired and so has no skills to teach. The lesson gets through the two menu
// taps and ends where it would choose a unit, with the point saved.
TEST_F(TutorialLessonsTest, TheSkillLessonEndsWithoutAnOwnedUnit)
{
    Own(3905, false, 0, 1);
    Menu();
    Hub();
    Step(30);
    Service()->TriggerCheckPoint(28, TriggerPointType::TRIGGER, true);
    Raise(game::SceneService::S().OnPostSceneLoaded);
    Tap();
    Tap();
    ExpectSaved(28);
}
}

namespace
{
// Runs the same start from two scenes. In "Lobby" no story is awaited until a scene load. In
// "MainScreen" the lesson begins at step 1 with the closing story of the trigger. Both then wait
// for the home screen's handler with no arrow and no tap listener.
TEST_F(TutorialLessonsTest, TheArenaLessonWaitsForTheHomeSceneOrTellsTheClosingStoryWhenResumed)
{
    Ref<game::SceneService> scenes = UlviBase::Service::Get<game::SceneService>();
    ASSERT_TRUE(scenes);
    for (bool home : {false, true})
    {
        SCOPED_TRACE(home);
        // Puts the service back at checkpoint 30, so that the second pass enters 24 afresh instead
        // of staying in the first pass's lesson.
        Service()->changeCPState(30);
        scenes->set_CurrentScene(S(home ? "MainScreen" : "Lobby"));
        vanta::test::LogCapture log;
        // Resumed straight into the lesson: no battle-reward sequence ran before it.
        Service()->TriggerCheckPoint(24, TriggerPointType::TRIGGER, true);
        ASSERT_EQ(Current(), 24);
        Ref<game::ArenaSeqState> lesson = TutorialService::getCurSeqAs<game::ArenaSeqState>();
        ASSERT_TRUE(lesson);
        EXPECT_EQ(Logged(log, "[ArenaSeqState] - Enter Arena Seq"), 1);
        // Read before any story end or scene load is raised, because those events move the lesson
        // on.
        const int32_t entered = lesson->get_getCurrentActionID();
        if (home)
        {
            EXPECT_EQ(entered, 1) << "the arena trigger's closing story first";
            StoryEnd();
        }
        else
        {
            EXPECT_EQ(Count(game::StoryTellingHandler::S().OnStoryTellingIsFin), 0);
            Raise(game::SceneService::S().OnPostSceneLoaded);
        }
        // The home screen's handler is not there: the arrow waits for it.
        Frames(3);
        EXPECT_EQ(Arrows(), 0);
        EXPECT_EQ(Count(game::ProjectCollisionBox::S().OnClicked), 0);
        // The lesson is still waiting for the home screen when a pass ends. Stopping the service's
        // coroutines keeps that wait from running on into the next pass.
        Service()->StopAllCoroutines();
    }
}

// The ids run 1, 0, 2 and 4: the trigger's story, the merchant's introduction, the gold plus
// button, finished. The two story ends are needed one after the other, and the tap saves the point
// with no closing story after it.
TEST_F(TutorialLessonsTest, TheConverterLessonIntroducesTheMerchantThenOpensTheConversionOnTheTap)
{
    Ref<game::SceneService> scenes = UlviBase::Service::Get<game::SceneService>();
    ASSERT_TRUE(scenes);
    scenes->set_CurrentScene(S("MainScreen"));
    Ref<VE::GameObject> statusObject = Make("StatusLayer");
    // Inactive until the plus button is set, so the status handler wakes with the button the
    // lesson's arrow will point at.
    statusObject->SetActive(false);
    Ref<game::StatusLayerHandler> status = statusObject->AddComponent<game::StatusLayerHandler>();
    status->m_goldPlusButton = Button("GoldPlus", statusObject);
    statusObject->SetActive(true);
    vanta::test::LogCapture log;
    Service()->TriggerCheckPoint(27, TriggerPointType::TRIGGER, true);
    ASSERT_EQ(Current(), 27);
    Ref<game::GemConverterSeqState> lesson = TutorialService::getCurSeqAs<game::GemConverterSeqState>();
    ASSERT_TRUE(lesson);
    EXPECT_EQ(Logged(log, "[GemConverterSeqState] - Enter gem converter Seq"), 1);
    EXPECT_EQ(lesson->get_getCurrentActionID(), 1);
    StoryEnd();
    EXPECT_EQ(lesson->get_getCurrentActionID(), 0) << "the merchant's introduction";
    StoryEnd();
    EXPECT_EQ(lesson->get_getCurrentActionID(), 2);
    EXPECT_EQ(Arrows(), 1);
    Tap();
    ExpectSaved(27);
    EXPECT_EQ(lesson->get_getCurrentActionID(), 4);
}
}
