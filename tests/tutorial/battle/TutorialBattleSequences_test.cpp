// The tutorial's battle sequences in a running player on the virtual clock: the
// battle reward's steps under each checkpoint that owns them, and the squad
// confirmation's picks over the unit list.
#include "game/base/D.h"
#include "game/data/meta/GameConstant.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/data/player/WaveData.h"
#include "game/screens/battle/BattleRewardSceneNewHandler.h"
#include "game/screens/party/UnitSelectListHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TriggerCheckpoints.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/BattleConfirmSeqState.h"
#include "game/tutorial/sequences/BattleRewardSeqState.h"
#include "game/tutorial/sequences/OldharthEndSeqState.h"
#include "game/tutorial/sequences/Oldharth1BattleSeqState.h"
#include "objrt/box.h"
#include "game/screens/achievements/AchievementListHandler.h"
#include "game/ui/lists/AchievementListItem.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/AchievementRecords.h"
#include "game/screens/menus/AchievementLayerHandler.h"
#include "game/ui/SceneService.h"
#include "game/ui/ProjectCollisionBox.h"
#include "game/widgets/UICamera.h"
#include "game/ui/Extensions.h"
#include "objrt/icalls.h"
#include "tests/popups/PopupsTestSupport.h"
#include <functional>

namespace
{
using namespace popups_test;
using game::BattleConfirmSeqState;
using game::BattleRewardSeqState;
using game::TutorialService;
using SequenceArgs = Ref<objrt::Array<Ref<System::Object>>>;

// Plays the tutorial's battle sequences by raising the game's static events by hand and reading
// back the checkpoint, sequence and step ids. The stub here answers false for every level name,
// and the fixture installs it in place of the engine's own check. Reward tests enter through
// EnterReward, while RewardScene supplies the camera and buttons the sequence works with. Because
// the events are shared, the number of handlers on one tells whether a step is still waiting for
// it. ZoneBattleTest builds on the same fixture but enters the first zone battle instead.
bool NoLevels(System::String*)
{
    return false;
}

// Passes an empty array, not null, so a handler may read its length without a null check.
void RaiseEvent(const Ref<UlviAction>& event)
{
    VantaExtensions::DelegateExtensions::InvokeEvent(event, objrt::Array<Ref<System::Object>>::New(0));
}

// An event field without handlers can be null, which counts as zero here instead of being
// dereferenced.
int32_t HandlerCount(const Ref<UlviAction>& event)
{
    return event ? event->GetInvocationList()->Length() : 0;
}

class TutorialBattleSequencesTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        // Installed before the base set-up, so it is already in place for whatever that starts.
        // The key is the method's full name with its parameter type.
        objrt::icalls::Add("VantaEngine.Application::CanStreamedLevelBeLoaded(System.String)", &NoLevels);
        PopupsFixture::SetUp();
        StartServer();
        // The sequences' errors go through the game's logger.
        m_LogWasOn = D::S().s_enabled;
        D::S().s_enabled = true;
    }
    void TearDown() override
    {
        // The flag is static, so the value from before the test is put back for the tests that
        // follow.
        D::S().s_enabled = m_LogWasOn;
        PopupsFixture::TearDown();
    }
    Ref<TutorialService> Service() { return UlviBase::Service::Get<TutorialService>(); }
    // Gives -1 when no checkpoint is current, so a test can compare ids after a checkpoint has
    // ended without touching null.
    int32_t Current()
    {
        Ref<game::TutorialCPstate> cp = Service()->get_getCurrTutoCP();
        return cp ? cp->GetId() : -1;
    }
    // Has no null check, unlike Current, so it may be called only while a checkpoint is current.
    int32_t Sequence() { return Service()->get_getCurrTutoCP()->CurrentSeqId(); }
    // The reward scene under an interface camera, with its home and next-level buttons.
    Ref<game::BattleRewardSceneNewHandler> RewardScene()
    {
        Ref<VE::GameObject> camera = Make("RewardCamera");
        m_Camera = camera->AddComponent<game::UICamera>();
        Ref<VE::GameObject> root = Make("Reward", camera);
        // The object stays inactive while its fields are filled, so the handler's start-up code
        // runs only at the activation below, with the preview flag and both buttons set.
        // Activating it first would start the handler without them.
        root->SetActive(false);
        Ref<game::BattleRewardSceneNewHandler> reward = root->AddComponent<game::BattleRewardSceneNewHandler>();
        reward->m_isPreviewMode = true;
        reward->m_homeButton = Make("Home", root);
        reward->m_nextLevelButton = Make("NextLevel", root);
        root->SetActive(true);
        return reward;
    }
    // Resets the checkpoints before triggering the wanted one, so cases that run one after another
    // in a test do not inherit progress. The last call casts the current sequence to the reward
    // type, and the callers assert the result before using it.
    Ref<BattleRewardSeqState> EnterReward(int32_t checkpoint)
    {
        TutorialService::InitTutorialCheckpoint();
        Service()->TriggerCheckPoint(checkpoint, game::TriggerPointType::BATTLE_REWARD, true);
        return TutorialService::getCurSeqAs<BattleRewardSeqState>();
    }

    // Set by RewardScene and null until then, so a test that reads it has to build the scene
    // first.
    Ref<game::UICamera> m_Camera;
    bool m_LogWasOn = false;
};

TEST_F(TutorialBattleSequencesTest, TheClosingStoryFollowsTheOwningCheckpoint)
{
    const std::pair<int32_t, const char*> rows[] = {
        {6, "OLDHARTH_02_COMPLETE_STORY_TEXT"},          {7, "OLDHARTH_04_COMPLETE_STORY_TEXT"},
        {9, "OLDHARTH_13_COMPLETE_STORY_TEXT"},          {26, "HEROIC_DUNGEON_TRIGGER_COMPLETE_STORY_TEXT"},
        {27, "GEM_CONVERTER_TRIGGER_COMPLETE_STORY_TEXT"}, {28, "SKILL_UPGRADE_TRIGGER_COMPLETE_STORY_TEXT"},
        {5, ""},                                         {30, ""}};
    TutorialService::InitTutorialCheckpoint();
    for (const auto& [checkpoint, text] : rows)
        EXPECT_STREQ(BattleRewardSeqState::ClosingStoryText(checkpoint), text) << checkpoint;
    // The arena and vortex rows follow the tutorial's stage.
    Service()->changeCPState(24);
    EXPECT_STREQ(BattleRewardSeqState::ClosingStoryText(24), "ARENA_TRIGGER_COMPLETE_STORY_TEXT");
    Service()->changeCPState(25);
    EXPECT_STREQ(BattleRewardSeqState::ClosingStoryText(25), "VORTEX_TRIGGER_COMPLETE_STORY_TEXT");
}

TEST_F(TutorialBattleSequencesTest, TheRewardStepsLeadToTheCheckpointsButtonAndOnFromIt)
{
    struct Case
    {
        int32_t checkpoint;
        bool story;
        int32_t button; // 2 home, 3 next level
        int32_t sequenceAfter; // -1: the checkpoint is completed
    };
    // Case {6, true, 2, 2}: the animation's end leads to step 1, the story's end to step 2 (the
    // home button), and the tap moves checkpoint 6 on to sequence 2. Case {26, true, 3, -1} ends
    // at the next-level button, and its tap completes the checkpoint.
    const Case cases[] = {{26, true, 3, -1}, {24, true, 2, 1}, {28, true, 2, 1}, {5, false, 2, 1}, {6, true, 2, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.checkpoint);
        // Built before the sequence is entered, so the camera is there to be switched off and the
        // buttons are there to be pointed at.
        RewardScene();
        Ref<BattleRewardSeqState> reward = EnterReward(c.checkpoint);
        ASSERT_TRUE(reward);
        ASSERT_EQ(Current(), c.checkpoint);
        // Touch stays off on the reward scene until its animation has played.
        EXPECT_FALSE(m_Camera->get_enabled());
        // This event is what turns touch back on: the camera is checked as disabled just before it
        // and as enabled just after.
        RaiseEvent(game::BattleRewardSceneNewHandler::S().OnAnimationFinishPlayingEvent);
        EXPECT_TRUE(m_Camera->get_enabled());
        if (c.story)
        {
            EXPECT_EQ(reward->get_getCurrentActionID(), 1);
            RaiseEvent(game::StoryTellingHandler::S().OnStoryTellingIsFin);
        }
        EXPECT_EQ(reward->get_getCurrentActionID(), c.button);
        // The single handler is the button step waiting for its tap. It must be gone after the
        // tap, or a later one would drive the finished step again and the next case would count
        // two.
        EXPECT_EQ(HandlerCount(game::ProjectCollisionBox::S().OnClicked), 1);
        RaiseEvent(game::ProjectCollisionBox::S().OnClicked);
        EXPECT_EQ(HandlerCount(game::ProjectCollisionBox::S().OnClicked), 0);
        // Once the checkpoint is completed its sequence id is not read, because Sequence needs a
        // current checkpoint.
        if (c.sequenceAfter < 0)
            EXPECT_NE(Current(), c.checkpoint);
        else
        {
            EXPECT_EQ(Current(), c.checkpoint);
            EXPECT_EQ(Sequence(), c.sequenceAfter);
        }
        // The reward scene is a child of the camera object and goes with it. Destroying it at once
        // keeps two reward scenes from existing together when the next case builds its own.
        VE::Object::DestroyImmediate(m_Camera->get_gameObject());
    }
}

TEST_F(TutorialBattleSequencesTest, TheButtonWaitsForTheRewardSceneAndAnotherStoryListenerIsKept)
{
    // Entered without a reward scene on purpose; the scene is added only near the end of the test.
    Ref<BattleRewardSeqState> reward = EnterReward(24);
    ASSERT_TRUE(reward);
    RaiseEvent(game::BattleRewardSceneNewHandler::S().OnAnimationFinishPlayingEvent);
    ASSERT_EQ(reward->get_getCurrentActionID(), 1);
    // Someone else listens for the story's end too: the sequence stays subscribed.
    bool heard = false;
    Ref<UlviAction> other = objrt::NewDelegate<UlviAction>([&heard](auto) { heard = true; });
    objrt::AddHandler(game::StoryTellingHandler::S().OnStoryTellingIsFin, other);
    RaiseEvent(game::StoryTellingHandler::S().OnStoryTellingIsFin);
    EXPECT_TRUE(heard);
    // Two handlers: the sequence's own and the one added above. Raising the event has removed
    // neither of them.
    EXPECT_EQ(HandlerCount(game::StoryTellingHandler::S().OnStoryTellingIsFin), 2);
    // The handler writes to a local variable through a reference while the event is static, so it
    // must come off before the test returns.
    objrt::RemoveHandler(game::StoryTellingHandler::S().OnStoryTellingIsFin, other);
    // No reward scene yet: the home button is pointed at once it exists.
    EXPECT_EQ(reward->get_getCurrentActionID(), 1);
    // Several frames pass without a scene, to show that the step keeps waiting rather than giving
    // up or moving on.
    Frames(3);
    EXPECT_EQ(reward->get_getCurrentActionID(), 1);
    RewardScene();
    // The scene is noticed on a later frame, not at the moment it is built, so the check allows up
    // to 20 steps.
    EXPECT_TRUE(StepUntil([&] { return reward->get_getCurrentActionID() == 2; }, 20));
}

TEST_F(TutorialBattleSequencesTest, EachPickPointsAtTheNthListItemHoldingAUnit)
{
    Ref<VE::GameObject> listObject = Make("UnitList");
    Ref<game::UnitSelectListHandler> list = listObject->AddComponent<game::UnitSelectListHandler>();
    objrt::RootedVector<Ref<VE::GameObject>> withUnit;
    // The units are the second, third and fifth children, so picks 1, 2 and 3 must skip the two
    // empty cells; pick 3 is the fifth child.
    for (bool hasUnit : {false, true, true, false, true})
    {
        Ref<VE::GameObject> item = Make(hasUnit ? "Unit" : "Empty", listObject);
        Ref<game::UnitSelectListItem> entry = item->AddComponent<game::UnitSelectListItem>();
        // An empty cell still has the list item component and lacks only the unit, so the pick has
        // to look at the unit data and not just at the component.
        if (hasUnit)
        {
            entry->m_unitData = objrt::New<game::Unit>();
            withUnit.push_back(item);
        }
    }
    // Picks count from 1 while the vector counts from 0, hence the n - 1.
    for (int32_t n = 1; n <= 3; ++n)
        EXPECT_EQ(BattleConfirmSeqState::NthUnitItem(list, n).Get(), withUnit[n - 1].Get()) << n;
    // Asking past the last of the three units gives null, and so does a null list.
    EXPECT_FALSE(BattleConfirmSeqState::NthUnitItem(list, 4));
    EXPECT_FALSE(BattleConfirmSeqState::NthUnitItem(nullptr, 1));

    // A copy of a cell that was picked answers with its own game object.
    Ref<VE::GameObject> otherList = Make("OtherList");
    Ref<game::UnitSelectListHandler> other = otherList->AddComponent<game::UnitSelectListHandler>();
    // Copied after the original was picked, so anything remembered on the cell could have come
    // along with the copy.
    Ref<VE::GameObject> copy = VE::Object::Instantiate(withUnit[0]).Cast<VE::GameObject>();
    ASSERT_TRUE(copy);
    copy->get_transform()->set_parent(otherList->get_transform());
    // A unit of its own makes the copy eligible for a pick, whatever copying did with this field.
    copy->GetComponent<game::UnitSelectListItem>()->m_unitData = objrt::New<game::Unit>();
    EXPECT_EQ(BattleConfirmSeqState::NthUnitItem(other, 1).Get(), copy.Get());
    // The original list must still answer with the original cell after the copy was made and
    // picked.
    EXPECT_EQ(BattleConfirmSeqState::NthUnitItem(list, 1).Get(), withUnit[0].Get());
}

// The list's cells are searched once and kept: every kind of change to the list
// below the grid (a cell moved first, made inactive, destroyed, its cell component
// removed, moved out, a new cell added) must show in the next pick.
TEST_F(TutorialBattleSequencesTest, APickSeesEveryChangeToTheListSinceThePreviousPick)
{
    Ref<VE::GameObject> listObject = Make("UnitList");
    Ref<game::UnitSelectListHandler> list = listObject->AddComponent<game::UnitSelectListHandler>();
    Ref<VE::GameObject> elsewhere = Make("Elsewhere");
    objrt::RootedVector<Ref<VE::GameObject>> cells;
    for (int i = 0; i < 4; ++i)
    {
        Ref<VE::GameObject> item = Make("Unit", listObject);
        item->AddComponent<game::UnitSelectListItem>()->m_unitData = objrt::New<game::Unit>();
        cells.push_back(item);
    }
    // The expected cell is a function, so it is looked up after the change has been applied and
    // not when the table is built.
    struct Change
    {
        const char* what;
        std::function<void()> apply;
        std::function<Ref<VE::GameObject>()> first;
    };
    // Each change builds on the ones before, so their order matters. Cells 0 1 2 3 become 3 0 1 2;
    // then 3 is switched off, 0 destroyed, 1 stripped of its component and 2 moved away, which
    // leaves no pick until 3 is active again.
    const std::vector<Change> changes = {
        {"the last cell moved first", [&] { cells[3]->get_transform()->SetAsFirstSibling(); }, [&] { return cells[3]; }},
        {"that cell made inactive", [&] { cells[3]->SetActive(false); }, [&] { return cells[0]; }},
        {"the first cell destroyed", [&] { VE::Object::DestroyImmediate(cells[0]); }, [&] { return cells[1]; }},
        {"the next cell's component removed",
         [&] { VE::Object::DestroyImmediate(cells[1]->GetComponent<game::UnitSelectListItem>()); },
         [&] { return cells[2]; }},
        {"the next cell moved out", [&] { cells[2]->get_transform()->set_parent(elsewhere->get_transform()); },
         [] { return Ref<VE::GameObject>(); }},
        {"the inactive cell active again", [&] { cells[3]->SetActive(true); }, [&] { return cells[3]; }},
    };
    // The pick before any change makes the list search its cells once, so the changes below are
    // tested against a search that is already stored.
    EXPECT_EQ(BattleConfirmSeqState::NthUnitItem(list, 1).Get(), cells[0].Get());
    for (const Change& change : changes)
    {
        change.apply();
        EXPECT_EQ(BattleConfirmSeqState::NthUnitItem(list, 1).Get(), change.first().Get()) << change.what;
    }
    Ref<VE::GameObject> added = Make("Unit", listObject);
    added->AddComponent<game::UnitSelectListItem>()->m_unitData = objrt::New<game::Unit>();
    // Cell 3 is the first pick again, and cell 1 is still in the list but has no component, so the
    // added cell comes second.
    EXPECT_EQ(BattleConfirmSeqState::NthUnitItem(list, 2).Get(), added.Get()) << "a new cell";
}

TEST_F(TutorialBattleSequencesTest, TheFirstChapterEndsOnTheNextHomeLoadAndCompletes)
{
    Ref<BattleRewardSeqState> reward = EnterReward(5);
    ASSERT_TRUE(reward);
    // Ends the reward sequence directly instead of playing its steps. Checkpoint 5 then moves to
    // sequence 1, the same place the home button's tap leads to in the reward steps test.
    reward->EndState();
    ASSERT_EQ(Sequence(), 1);
    Ref<game::OldharthEndSeqState> end = TutorialService::getCurSeqAs<game::OldharthEndSeqState>();
    ASSERT_TRUE(end);
    // Straight after the battle reward it waits for the next scene load.
    EXPECT_EQ(Current(), 5);
    // Started only after the ending sequence was entered, so the expected line can come only from
    // the scene load below.
    vanta::test::LogCapture log;
    RaiseEvent(game::SceneService::S().OnPostSceneLoaded);
    EXPECT_NE(Current(), 5);
    EXPECT_EQ(Logged(log, "[OldharthEndSeqState] - EXIT5"), 1);
    EXPECT_EQ(HandlerCount(game::ProjectCollisionBox::S().OnClicked), 0) << "no arrow in the first chapter";
}

TEST_F(TutorialBattleSequencesTest, TheClaimStepPointsAtAClaimableAchievementOrGoesToTheCloseButton)
{
    Ref<BattleRewardSeqState> reward = EnterReward(6);
    ASSERT_TRUE(reward);
    // For checkpoint 6 the sequence after the reward is the chapter's ending, which holds the
    // claim step under test.
    reward->EndState();
    Ref<game::OldharthEndSeqState> end = TutorialService::getCurSeqAs<game::OldharthEndSeqState>();
    ASSERT_TRUE(end);
    Ref<VE::GameObject> screenObject = Make("Achievements");
    Ref<game::AchievementLayerHandler> screen = screenObject->AddComponent<game::AchievementLayerHandler>();
    screen->m_closeButton = Make("Close", screenObject);
    Ref<game::AchievementListHandler> list = Make("Daily", screenObject)->AddComponent<game::AchievementListHandler>();
    screen->m_achievementListHandler = list;
    list->m_createdItems = objrt::New<game::ListRecycling::Items>();
    SequenceArgs none = objrt::Array<Ref<System::Object>>::New(0);
    {
        // A row without its item component.
        vanta::test::LogCapture log;
        list->m_createdItems->Add(Make("Row", screenObject));
        end->setAction(2);
        // With a row but no item component the step logs its error and stays at 2, instead of
        // going on to the close button.
        end->DoIndicateClaimAchievementButton(none);
        EXPECT_EQ(Logged(log, "[OldharthEndSeqState] - Achievement List Item is null"), 1);
        EXPECT_EQ(end->get_getCurrentActionID(), 2);
    }
    Ref<VE::GameObject> row = Make("Row", screenObject);
    Ref<game::AchievementListItem> item = row->AddComponent<game::AchievementListItem>();
    item->m_claimButton = Make("Claim", row);
    // Replaces the bad row in its slot, so the list still holds one row and the step finds a
    // usable item first.
    list->m_createdItems->set_Item(0, row);
    struct Case
    {
        bool completed, claimed;
        int32_t action;
    };
    // The row's achievement: a master record that wants a count of 5.
    Ref<game::MAchievementData> record = objrt::New<game::MAchievementData>();
    // The cases below use a count of 5 for completed and 4 for one short.
    record->tvy = 5;
    // Only a completed and unclaimed achievement leads to step 4. One already claimed, or one
    // still short of its count, leads to step 6, the close button.
    for (const Case& c : {Case{true, false, 4}, Case{true, true, 6}, Case{false, false, 6}})
    {
        Ref<game::AchievementData> shown = objrt::New<game::AchievementData>();
        shown->_ref = record;
        shown->currentCount = c.completed ? 5 : 4;
        shown->isClaimed = c.claimed;
        item->m_achievementData = shown;
        // The previous pass has moved the sequence on, so each case goes back to the claim step
        // first.
        end->setAction(2);
        end->DoIndicateClaimAchievementButton(none);
        EXPECT_EQ(end->get_getCurrentActionID(), c.action) << c.completed << c.claimed;
        // Takes the sequence's handler off the shared click event, so handlers do not pile up over
        // the passes and a later tap is not handled twice.
        objrt::RemoveHandler(game::ProjectCollisionBox::S().OnClicked, end->m_onActionFin);
    }
    // The close button's tap ends the chapter: the enhance lesson follows.
    end->setAction(6);
    // The step was set by hand, so its tap handler is added by hand as well.
    objrt::AddHandler(game::ProjectCollisionBox::S().OnClicked, end->m_onActionFin);
    RaiseEvent(game::ProjectCollisionBox::S().OnClicked);
    EXPECT_EQ(Current(), 6);
    // Only the sequence has changed: checkpoint 6 stays current and goes on to its sequence 3.
    EXPECT_EQ(Sequence(), 3);
}

TEST_F(TutorialBattleSequencesTest, APlayerWithoutUnitsGetsTheFirstBuiltInUnit)
{
    Ref<game::GamePlayer> player = Player();
    ASSERT_TRUE(player);
    // A missing unit map counts as zero units, the same as an empty one.
    auto count = [&] {
        auto units = player->GetAllUnits();
        return units ? units->get_Count() : 0;
    };
    // A player without any unit gets the first of the built-in units.
    player->units = objrt::New<game::GamePlayer::RecordMap<game::Unit>>();
    ASSERT_EQ(count(), 0);
    game::OldharthEndSeqState::AddUnitsToPlayerInventory();
    ASSERT_EQ(count(), 1);
    Ref<objrt::Array<uint32_t>> builtIn = game::GameConstant::S().INIT_HARDCODED_UNIT_ID_LIST;
    ASSERT_TRUE(builtIn && builtIn->Length() > 0);
    // The map holds exactly one entry at this point, so the loop checks that one unit against the
    // first id of the built-in list.
    for (auto entry : *player->GetAllUnits())
        EXPECT_EQ(entry.value->unit_id, (*builtIn)[0]);
    // Once the player holds a unit nothing more is added.
    const int32_t now = count();
    // The second call must change nothing, so calling this again for a player who already has
    // units is harmless.
    game::OldharthEndSeqState::AddUnitsToPlayerInventory();
    EXPECT_EQ(count(), now);
}

class ZoneBattleTest : public TutorialBattleSequencesTest
{
protected:
    // The first zone battle's sequence, as the battle confirmation hands over to it.
    Ref<game::Oldharth1BattleSeqState> EnterBattle()
    {
        // The order matters: the checkpoints are reset, 4 is made current, and only then is
        // sequence 2 chosen, because ChangeSeq is called on the current checkpoint.
        TutorialService::InitTutorialCheckpoint();
        Service()->changeCPState(4);
        Service()->get_getCurrTutoCP()->ChangeSeq(2);
        return TutorialService::getCurSeqAs<game::Oldharth1BattleSeqState>();
    }
    // Builds the arguments a drag event carries: one boxed vector. Its x is zero, so the vertical
    // part alone decides the outcome.
    static SequenceArgs Drag(float y)
    {
        SequenceArgs args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = objrt::Box(VantaEngine::Vector2(0.0f, y));
        return args;
    }
};

TEST_F(ZoneBattleTest, TheFirstWaveWaitsForTheStoryAndUnknownStepsHandOutNothing)
{
    Ref<game::Oldharth1BattleSeqState> battle = EnterBattle();
    ASSERT_TRUE(battle);
    ASSERT_EQ(battle->get_getCurrentActionID(), 0);
    Ref<UlviBase::Task> story = battle->getTutorialTask();
    ASSERT_TRUE(story);
    // The test starts the task itself, as no battle is running here to do it.
    story->Start();
    Frames(3);
    EXPECT_TRUE(story->get_Running()) << "the battle waits while the story is up";
    RaiseEvent(game::StoryTellingHandler::S().OnStoryTellingIsFin);
    // The event only releases the task, which ends on a later frame, so the test steps until it
    // has stopped.
    EXPECT_TRUE(StepUntil([&] { return !story->get_Running(); }, 10));
    EXPECT_EQ(battle->get_getCurrentActionID(), 6);
    // The steps a tap reaches have no task of their own.
    for (int32_t id : {2, 4, 5, 7})
    {
        // A new capture for each step, so the expected single line belongs to that id alone.
        vanta::test::LogCapture log;
        battle->setAction(id);
        EXPECT_FALSE(battle->getTutorialTask()) << id;
        EXPECT_EQ(Logged(log, "m_actionTaskDict at Oldharth1BattleSeq does not contains that key!!"), 1) << id;
    }
    battle->setAction(10);
    // Step 10 hands out no task either; here only the task is checked, not the log.
    EXPECT_FALSE(battle->getTutorialTask());
}

TEST_F(ZoneBattleTest, TheWaveBeingEnteredPicksTheNextLesson)
{
    struct Case
    {
        int32_t previous, wave, next;
    };
    // The answer depends on both values: wave 3 leads to 6 after step 0 but to 3 after step 7.
    // Each of the two steps has one wave that opens a lesson (2 after step 0, 3 after step 7), and
    // the other waves tried fall back to 6.
    const Case cases[] = {{0, 2, 1}, {0, 3, 6}, {0, 1, 6}, {7, 3, 3}, {7, 4, 6}, {7, 2, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(game::Oldharth1BattleSeqState::NextLesson(c.previous, c.wave), c.next)
            << c.previous << " " << c.wave;
    // The transition's task is made anew after each run.
    Ref<game::Oldharth1BattleSeqState> battle = EnterBattle();
    ASSERT_TRUE(battle);
    battle->setAction(6);
    Ref<UlviBase::Task> first = battle->getTutorialTask();
    ASSERT_TRUE(first);
    first->Start();
    EXPECT_TRUE(StepUntil([&] { return !first->get_Running(); }, 10));
    EXPECT_EQ(battle->get_getCurrentActionID(), 6) << "no battle: no wave to enter";
    Ref<UlviBase::Task> second = battle->getTutorialTask();
    ASSERT_TRUE(second);
    // The first task is still held here, so the second cannot merely be a new task at the same
    // address.
    EXPECT_NE(second.Get(), first.Get());
}

TEST_F(ZoneBattleTest, AnUpwardSwipePastTwentyEndsTheHeroicRushAndAMissingComboUnitIsLogged)
{
    Ref<game::Oldharth1BattleSeqState> battle = EnterBattle();
    ASSERT_TRUE(battle);
    // The limit itself does not count: 20.0 stays at step 7 while 20.5 moves on to 6. The sign
    // matters too, as -60 is a longer swipe but points down and changes nothing.
    for (const auto& [y, after] : {std::pair{20.0f, 7}, {-60.0f, 7}, {20.5f, 6}})
    {
        // Set again for each swipe, since one that passes leaves step 7.
        battle->setAction(7);
        battle->OnDragged(Drag(y));
        EXPECT_EQ(battle->get_getCurrentActionID(), after) << y;
    }
    // A party without the combo's units: the error, no arrow, and the battle goes on.
    vanta::test::LogCapture log;
    battle->setAction(5);
    EXPECT_FALSE(battle->DoSelectAvatarButton(game::ELEMENT_TYPE::FIRE, 1));
    EXPECT_EQ(Logged(log, "[OldharthBattle1SeqState] no combo found for element type : FIRE"), 1);
    // No handler on the click event means that no arrow is left waiting for a tap that cannot
    // come.
    EXPECT_EQ(HandlerCount(game::ProjectCollisionBox::S().OnClicked), 0);
    battle->setAction(3);
    Ref<UlviBase::Task> combo = battle->getTutorialTask();
    ASSERT_TRUE(combo);
    combo->Start();
    // The combo step's task has to end by itself although no unit can be pointed at; if it kept
    // running, the battle would wait on it for good. It ends at step 10.
    EXPECT_TRUE(StepUntil([&] { return !combo->get_Running(); }, 20));
    EXPECT_EQ(battle->get_getCurrentActionID(), 10);
}
}
