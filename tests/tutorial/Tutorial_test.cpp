// The tutorial service in a running player with a fresh player: where a saved
// progress resumes, the first run's chain of checkpoints with stand-in sequences,
// the trigger points with their pending list, and the waits of the sequence base.
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/tutorial/StartSceneSeqState.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/OpeningCheckpoints.h"
#include "game/tutorial/checkpoints/TriggerCheckpoints.h"
#include "game/online/GameStatus.h"
#include "game/tutorial/sequences/SelectCharacterSeqState.h"
#include "game/ui/FadePopup.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UICamera.h"
#include "objrt/icalls.h"
#include "game/ui/Extensions.h"
#include "tests/popups/PopupsTestSupport.h"

namespace tutorial_test
{
using objrt::Ref;

// A sequence that does nothing on entry; its end does what the real one's end
// does: the boot sequence's moves the tutorial to the prologue fight, the others
// complete their checkpoint.
class StandInSeq : public game::TutorialSeqState
{
    OBJRT_CLASS(StandInSeq, game::TutorialSeqState)

public:
    void ctor(Ref<game::TutorialCPstate> owner, int32_t id, Ref<game::InstFSMManager> fsm)
    {
        game::TutorialSeqState::ctor(owner, id, fsm);
    }
    void EndState() override
    {
        ++m_ends;
        if (m_startsFight)
            game::TutorialService::SetStartSceneFinishState();
        else
            m_tutorialState->compCheckPoint();
    }
    objrt::Bool m_startsFight;
    int32_t m_ends;
};
}

using namespace objrt::attrs;

OBJRT_REGISTER(tutorial_test::StandInSeq, "GameTests", "StandInSeq")
{
    using T = tutorial_test::StandInSeq;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("EndState", &T::EndState, Public | Virtual);
}

namespace
{
using namespace popups_test;
using game::TriggerPointType;
using game::TutorialService;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

int& HomeRequests()
{
    static int n = 0;
    return n;
}

// Whether a level can be loaded: none can (the test has no levels); asking for the
// home screen is counted.
bool StandInCanLoad(System::String* name)
{
    if (name && objrt::ToUtf8(Ref<String>(name)) == "MainScreen")
        ++HomeRequests();
    return false;
}

class TutorialTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        objrt::icalls::Add("VantaEngine.Application::CanStreamedLevelBeLoaded(System.String)", &StandInCanLoad);
        HomeRequests() = 0;
        PopupsFixture::SetUp();
        StartServer();
        if (HasFatalFailure())
            return;
        m_LogWasOn = D::S().s_enabled;
        D::S().s_enabled = true;
    }
    void TearDown() override
    {
        D::S().s_enabled = m_LogWasOn;
        PopupsFixture::TearDown();
    }
    Ref<TutorialService> Service() { return UlviBase::Service::Get<TutorialService>(); }
    int32_t Current()
    {
        Ref<game::TutorialCPstate> cp = Service()->get_getCurrTutoCP();
        return cp ? cp->GetId() : -1;
    }
    int32_t CurrentSeq()
    {
        Ref<game::TutorialCPstate> cp = Service()->get_getCurrTutoCP();
        return cp ? cp->CurrentSeqId() : -1;
    }
    Ref<game::TutorialCPstate> Checkpoint(int32_t id)
    {
        return Service()->m_tutorialFSM->GetState(id).template As<game::TutorialCPstate>();
    }
    int32_t Setting(const std::string& key) { return Player()->GetSetting(S(key)); }
    void Set(const std::string& key, int32_t value) { Player()->SaveSetting(S(key), value); }
    std::vector<int32_t> Pending()
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < Player()->tutorialTriggerList->get_Count(); ++i)
            ids.push_back(Player()->tutorialTriggerList->get_Item(i));
        return ids;
    }
    void SetPending(std::initializer_list<int32_t> ids)
    {
        Player()->tutorialTriggerList->Clear();
        for (int32_t id : ids)
            Player()->tutorialTriggerList->Add(id);
    }
    // The boot sequence, the prologue fight and the character choice replaced by
    // stand-ins that wait to be completed.
    void UseStandIns()
    {
        Replace(0, 0)->m_startsFight = true;
        Replace(1, 0);
        Replace(0, 2);
    }
    Ref<tutorial_test::StandInSeq> Replace(int32_t checkpoint, int32_t seq)
    {
        Ref<game::TutorialCPstate> cp = Checkpoint(checkpoint);
        Ref<tutorial_test::StandInSeq> standIn =
            objrt::New<tutorial_test::StandInSeq>(cp, seq, cp->m_tutorialSeqFSM);
        cp->m_tutorialSeqFSM->m_stateIDMap->set_Item(seq, standIn);
        return standIn;
    }
    void CompleteSeq()
    {
        Ref<game::TutorialSeqState> seq = TutorialService::getCurSeqAs<game::TutorialSeqState>();
        ASSERT_TRUE(seq) << "at checkpoint " << Current();
        seq->completeSeq();
    }
    static void LoadScene()
    {
        VantaExtensions::DelegateExtensions::InvokeEvent(game::SceneService::S().OnPostSceneLoaded,
                                                         objrt::Array<Ref<System::Object>>::New(0));
    }
    static void RaiseTrigger(TriggerPointType type, int32_t id)
    {
        Args args = objrt::Array<Ref<System::Object>>::New(2);
        (*args)[0] = objrt::Box(type);
        (*args)[1] = objrt::Box(id);
        VantaExtensions::DelegateExtensions::InvokeEvent(TutorialService::S().OnTriggerNextSequenceEvent, args);
    }
    static bool AnyStageQuery()
    {
        return TutorialService::IsSettingUpCPStage() || TutorialService::IsOldharth_Boss_Battle_TutorialStage() ||
               TutorialService::IsOldharth_1_Battle_TutorialStage() ||
               TutorialService::IsOldharth_BattleConfirmation_Stage() || TutorialService::IsOldharth_1_TutorialStage() ||
               TutorialService::IsOldharth_2_TutorialStage() || TutorialService::IsUnitEnhance_TutorialStage() ||
               TutorialService::IsUnitPromotion_TutorialStage() ||
               TutorialService::IsOldharth_BattleRewardTutorialStage() || TutorialService::IsGacha_TutorialStage() ||
               TutorialService::IsRegularGacha_TutorialStage() || TutorialService::IsPremiumGacha_TutorialStage() ||
               TutorialService::IsSummonTrigger_TutorialStage() || TutorialService::IsArena_TutorialStage() ||
               TutorialService::IsVortex_TutorialStage() || TutorialService::IsOldharthStage_InProgress(5);
    }

    bool m_LogWasOn = false;
};

TEST_F(TutorialTest, SavedProgressDecidesWhereTheTutorialStartsAndWhetherHomeFollows)
{
    struct Case
    {
        const char* name;
        int32_t step;      // saved "tutorial-step", -1 none
        bool completed;    // trigger point 50 saved
        const char* line;  // the first log line
        int32_t checkpoint;
        int homes;
    };
    const Case cases[] = {
        {"new player", -1, false, "[TutorialService]: InitTutorialCheckpoint - -1", 0, 0},
        {"saved 1", 1, false, nullptr, 1, 0},
        {"saved 6", 6, false, nullptr, 6, 1},
        {"done, no step", -1, true, nullptr, -1, 1},
        {"done, idle", 30, true, nullptr, 30, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UlviBase::Service::Remove<TutorialService>();
        TutorialService::S() = {};
        game::StoryTellingHandler::S().OnStoryTellingIsFin = nullptr;
        Player()->settings->Clear();
        if (c.step >= 0)
            Set("tutorial-step", c.step);
        if (c.completed)
            Set("tutorial_trigger_point_50", 1);
        HomeRequests() = 0;
        UseStandIns();
        vanta::test::LogCapture log;
        TutorialService::InitTutorialCheckpoint();
        if (c.line)
        {
            EXPECT_TRUE(Logged(log, c.line) > 0);
        }
        EXPECT_EQ(Current(), c.checkpoint);
        EXPECT_EQ(HomeRequests(), c.homes);
        EXPECT_EQ(TutorialService::isTutorialCompleted(), c.completed);
        if (c.checkpoint >= 0)
        {
            EXPECT_EQ(Setting("tutorial-step"), c.checkpoint);
        }
        if (c.checkpoint < 0)
        {
            EXPECT_TRUE(Service()->IsIdle());
            EXPECT_FALSE(AnyStageQuery());
        }
    }
    // The cached step logged is the one from before the completion query.
    vanta::test::LogCapture log;
    TutorialService::InitTutorialCheckpoint();
    EXPECT_TRUE(Logged(log, "[TutorialService]: InitTutorialCheckpoint - 30") > 0);
}

// The tutorial's progress lines are warnings of the game's logger and its refused states
// errors: the first run's checkpoints, the trigger points and the completion, each line at
// its level.
class TutorialLogLevelsTest : public TutorialTest
{
};

TEST_F(TutorialLogLevelsTest, ProgressLinesAreWarningsAndRefusedStatesErrors)
{
    UseStandIns();
    vanta::test::LogCapture log;
    TutorialService::InitTutorialCheckpoint();
    CompleteSeq(); // the boot steps end: the prologue fight
    CompleteSeq(); // the fight ends: back to the set-up
    CompleteSeq(); // the set-up ends: the regular summon
    Service()->TriggerCheckPoint(22, TriggerPointType::TRIGGER, false);
    Service()->SaveTriggerPointState(22);
    Service()->TriggerCheckPoint(22, TriggerPointType::TRIGGER, false);
    TutorialService::CompleteTutorial();
    struct Line
    {
        const char* text;
        int mode; // the mode bit it is logged with
    };
    const Line lines[] = {
        {"[TutorialService]: InitTutorialCheckpoint - -1", kLogScriptingWarning},
        {"[BossBattleCPState] - Ended Boss Battle", kLogScriptingWarning},
        {"[SettingUpCPState] - End Tutorial", kLogScriptingWarning},
        {"Triggering Checkpoint : 22", kLogScriptingWarning},
        {"Adding trigger to queue: 22", kLogScriptingWarning},
        {"[TutorialService] - Save triggerpoint: 22", kLogScriptingWarning},
        {"Trigger already completed for : 22", kLogScriptingWarning},
        {"[TutorialService] CompleteTutorial()", kLogScriptingWarning},
        {"[TutorialService] - Oldharth 1 is completed. Tutorial is completed, but trigger tutorial may still appear!",
         kLogScriptingError},
        {"[Idle] - Checkpoint is completed!", kLogScriptingWarning},
    };
    for (const Line& line : lines)
    {
        SCOPED_TRACE(line.text);
        const vanta::test::LoggedMessage* m = nullptr;
        for (const vanta::test::LoggedMessage& each : log.All())
            if (each.text.find(line.text) != std::string::npos)
                m = &each;
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->mode & line.mode) << std::hex << m->mode;
        EXPECT_FALSE(m->mode & kLogMessage) << std::hex << m->mode;
    }
}

// The sequences' and the trigger checkpoints' entry lines are warnings; a summon trigger's
// activation line is an error.
TEST_F(TutorialLogLevelsTest, EntryLinesAreWarningsAndTheSummonTriggersActivationAnError)
{
    struct Case
    {
        int32_t checkpoint;
        int32_t sequence;  // -1: the checkpoint's entry alone
        const char* line;
    };
    const Case cases[] = {
        {3, 1, "RegGachaSceneSeqState - REG GACHA"},
        {2, 1, "[GachaSceneSeqState]"},
        {4, 1, "[BattleConfirmSeqState] - Enter State, disable all squad saving until battle is completed!"},
        {5, 0, "[BattleRewardSeqState] - Enter battle reward state"},
        {5, 1, "[OldharthEndSeqState] - ENTER : "},
        {22, -1, "[UnitSummonCPstate] -  UnitSummonCPstate checkpoint state!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        vanta::test::LogCapture log;
        Service()->changeCPState(c.checkpoint);
        if (c.sequence >= 0)
            Checkpoint(c.checkpoint)->ChangeSeq(c.sequence);
        const vanta::test::LoggedMessage* m = nullptr;
        for (const vanta::test::LoggedMessage& each : log.All())
            if (each.text.rfind(c.line, 0) == 0)
                m = &each;
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->mode & kLogScriptingWarning) << std::hex << m->mode;
        EXPECT_FALSE(m->mode & kLogMessage) << std::hex << m->mode;
    }
    // The summon trigger (22, current now) reports every event it receives as an error.
    vanta::test::LogCapture log;
    RaiseTrigger(TriggerPointType::TRIGGER, 23);
    const vanta::test::LoggedMessage* activation = nullptr;
    for (const vanta::test::LoggedMessage& each : log.All())
        if (each.text.rfind("Activitating trigger point!", 0) == 0)
            activation = &each;
    ASSERT_TRUE(activation);
    EXPECT_TRUE(activation->mode & kLogScriptingError) << std::hex << activation->mode;
}

TEST_F(TutorialTest, ASkipInTheSetUpPassesThroughCompletionToIdle)
{
    UseStandIns();
    TutorialService::InitTutorialCheckpoint();
    ASSERT_EQ(Current(), 0);
    HomeRequests() = 0;
    TutorialService::CompleteTutorial();
    EXPECT_EQ(Current(), 30);
    EXPECT_EQ(Service()->get_getPrevTutoCPID(), 50);
    EXPECT_EQ(Setting("tutorial_trigger_point_50"), 1);
    EXPECT_EQ(Setting("tutorial-step"), 30);
    EXPECT_TRUE(TutorialService::isTutorialCompleted());
    EXPECT_TRUE(Service()->IsIdle());
    EXPECT_EQ(HomeRequests(), 1);
}

TEST_F(TutorialTest, TheFirstRunWalksEveryCheckpointInOrder)
{
    UseStandIns();
    vanta::test::LogCapture log;
    TutorialService::InitTutorialCheckpoint();
    std::vector<int32_t> seen{Current()};
    auto next = [&] {
        CompleteSeq();
        seen.push_back(Current());
    };
    next();                               // the boot steps end: the prologue fight
    EXPECT_EQ(Setting("tutorial-sub-step"), 0);
    next();                               // the fight ends: back to the set-up
    EXPECT_EQ(CurrentSeq(), 2);
    Ref<game::TutorialCPstate> settingUp = Checkpoint(0);
    next();                               // the character choice ends the set-up
    EXPECT_EQ(settingUp->CurrentSeqId(), 3);
    EXPECT_EQ(CurrentSeq(), 0);
    Checkpoint(3)->ChangeSeq(1);          // the home screen's steps lead to the summon
    next();
    Checkpoint(2)->ChangeSeq(1);
    next();
    EXPECT_EQ(CurrentSeq(), 0);
    // The first zone battle's result raises its chapter.
    Service()->InitNextTutorialTriggerPoint(10001, TriggerPointType::BATTLE_REWARD, true);
    seen.push_back(Current());
    EXPECT_EQ(CurrentSeq(), 0);
    EXPECT_TRUE(TutorialService::IsOldharth_BattleRewardTutorialStage());
    EXPECT_TRUE(Player()->isSaveDisable);
    CompleteSeq();                        // the reward steps hand over to the chapter's end
    EXPECT_EQ(CurrentSeq(), 1);
    next();                               // the chapter ends: the closing story
    EXPECT_EQ(CurrentSeq(), -1);
    VantaExtensions::DelegateExtensions::InvokeEvent(game::StoryTellingHandler::S().OnStoryTellingIsFin,
                                                     objrt::Array<Ref<System::Object>>::New(0));
    seen.push_back(Service()->get_getPrevTutoCPID());
    seen.push_back(Current());
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 0, 3, 2, 4, 5, 40, 50, 30}));
    EXPECT_EQ(Service()->get_getPrevTutoCPID(), 50);
    EXPECT_EQ(Setting("tutorial_trigger_point_5"), 1);
    EXPECT_EQ(Setting("tutorial_trigger_point_50"), 1);
    EXPECT_EQ(Setting("tutorial-step"), 30);
    EXPECT_FALSE(Player()->isSaveDisable);
    EXPECT_TRUE(Pending().empty());
    // What the completed checkpoints reported: the set-up its end sequence, the
    // closing story none, completion and idle none (empty machines).
    EXPECT_EQ(settingUp->CurrentSeqId(), 3);
    EXPECT_EQ(Checkpoint(40)->CurrentSeqId(), -1);
    EXPECT_EQ(Checkpoint(50)->CurrentSeqId(), -1);
    EXPECT_EQ(Checkpoint(30)->CurrentSeqId(), -1);
    EXPECT_TRUE(Logged(log, "[BossBattleCPState] - Ended Boss Battle") > 0);
    EXPECT_TRUE(Logged(log, "[SettingUpCPState] - End Tutorial") > 0);
    EXPECT_TRUE(Logged(log, "[EndTutorialCPState]: 5") > 0);
}

TEST_F(TutorialTest, TheBuiltInSequencesOfANewPlayerLeadToHomeAndTheRegularSummon)
{
    vanta::test::LogCapture log;
    TutorialService::InitTutorialCheckpoint();
    EXPECT_EQ(Current(), 0);
    // The boot steps end with the content check, which moves on to the prologue fight;
    // the fight's end leads to the wake-up.
    ASSERT_TRUE(TutorialService::getCurSeqAs<game::StartSceneSeqState>());
    EXPECT_EQ(HomeRequests(), 0);
    CompleteSeq();
    EXPECT_TRUE(StepUntil([&] { return Current() == 1; }, 400));
    CompleteSeq();
    EXPECT_EQ(Current(), 0);
    EXPECT_TRUE(TutorialService::getCurSeqAs<game::SelectCharacterSeqState>());
    EXPECT_FALSE(TutorialService::getCurSeqAs<game::StartSceneSeqState>());
    auto storyShown = [] {
        Ref<UlviAction> fin = game::StoryTellingHandler::S().OnStoryTellingIsFin;
        return fin && fin->GetInvocationList()->Length() > 0;
    };
    EXPECT_TRUE(StepUntil(storyShown, 400));
    // Until the wake-up's story is read a level's load does not end the sequence.
    LoadScene();
    EXPECT_EQ(Current(), 0);
    // The prologue fight's own scene change never ends here (its preparation waits for
    // assets the test does not have): it is let go, so that the next changes run.
    game::GameStatus::set_LoadingScene(false);
    Ref<game::SceneService> scenes = UlviBase::Service::Get<game::SceneService>();
    auto scene = [&] { return objrt::ToUtf8(scenes->get_CurrentScene()); };
    // The story read: the home screen is entered (no character choice), and its load
    // ends the sequence and the set-up.
    VantaExtensions::DelegateExtensions::InvokeEvent(game::StoryTellingHandler::S().OnStoryTellingIsFin,
                                                     objrt::Array<Ref<System::Object>>::New(0));
    EXPECT_TRUE(StepUntil([&] { return scene() == "MainScreen" && !game::GameStatus::get_LoadingScene(); }, 600));
    EXPECT_NE(scenes->get_LastScene() ? objrt::ToUtf8(scenes->get_LastScene()) : std::string(), "CharacterSelect");
    EXPECT_EQ(Current(), 0);
    LoadScene();
    EXPECT_EQ(Current(), 3);
    EXPECT_EQ(Setting("tutorial-step"), 3);
    EXPECT_EQ(Setting("tutorial-sub-step"), 0);
    // A later scene load finds nothing to finish.
    LoadScene();
    EXPECT_EQ(Current(), 3);
    std::vector<std::string> order;
    for (const auto& m : log.Messages())
    {
        const std::string first = m.text.substr(0, m.text.find('\n'));
        if (first.rfind("[TutorialService]: InitTutorialCheckpoint", 0) == 0 ||
            first == "[BossBattleCPState] - Ended Boss Battle" || first == "[SettingUpCPState] - End Tutorial")
            order.push_back(first);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"[TutorialService]: InitTutorialCheckpoint - -1",
                                               "[BossBattleCPState] - Ended Boss Battle",
                                               "[SettingUpCPState] - End Tutorial"}));
}

TEST_F(TutorialTest, BothSummonsClaimedPassStraightToTheFirstBattle)
{
    Set("tutorial_reg_gacha_claim", 1);
    Set("tutorial_premium_gacha_claim", 1);
    Service()->changeCPState(3);
    EXPECT_EQ(Current(), 4);
    EXPECT_EQ(CurrentSeq(), 0);
    EXPECT_EQ(Service()->get_getPrevTutoCPID(), 2);
}

TEST_F(TutorialTest, IdsWithoutACheckpointChangeNothing)
{
    Service()->changeCPState(24);
    {
        vanta::test::LogCapture log;
        Service()->changeCPState(-1);
        EXPECT_TRUE(Logged(log, "[ERROR]InstFSMManager->ChangeState Error: Invalid state ID -1") > 0);
    }
    for (int32_t id : {21, 42, 43, 44, 45, 99})
    {
        Service()->changeCPState(id);
        EXPECT_EQ(Current(), 24) << id;
    }
}

TEST_F(TutorialTest, TriggerCheckpointsChooseTheirSequenceByHowTheyWereRaised)
{
    // The arena: a battle reward starts its reward steps, a trigger its own lesson,
    // and a second event while it runs changes nothing.
    Service()->TriggerCheckPoint(24, TriggerPointType::BATTLE_REWARD, true);
    EXPECT_EQ(Current(), 24);
    EXPECT_EQ(CurrentSeq(), 0);
    Service()->TriggerCheckPoint(24, TriggerPointType::TRIGGER, true);
    EXPECT_EQ(CurrentSeq(), 1);
    const int32_t prev = Checkpoint(24)->get_getPrevSeqID();
    RaiseTrigger(TriggerPointType::TRIGGER, 24);
    EXPECT_EQ(CurrentSeq(), 1);
    EXPECT_EQ(Checkpoint(24)->get_getPrevSeqID(), prev);
    // The second zone chapter has no sequence 0.
    Service()->TriggerCheckPoint(6, TriggerPointType::BATTLE_REWARD, true);
    EXPECT_EQ(CurrentSeq(), 1);
    Service()->TriggerCheckPoint(6, TriggerPointType::DEBUG_CONSOLE, true);
    EXPECT_EQ(CurrentSeq(), 2);
    // The evolution lesson answers TRIGGER only.
    Service()->TriggerCheckPoint(23, TriggerPointType::DEBUG_CONSOLE, true);
    EXPECT_EQ(CurrentSeq(), -1);
    Service()->TriggerCheckPoint(23, TriggerPointType::TRIGGER, true);
    EXPECT_EQ(CurrentSeq(), 0);
}

TEST_F(TutorialTest, ARestartResumesAtTheFirstSceneLoad)
{
    // The vortex lesson stopped in its reward steps resumes at the lesson itself.
    Set("tutorial-sub-step", 0);
    Service()->changeCPState(25);
    EXPECT_EQ(CurrentSeq(), -1);
    {
        vanta::test::LogCapture log;
        LoadScene();
        EXPECT_TRUE(Logged(log, "[VortexTriggerCPState] EnterLastSubCheckPoint: 1") > 0);
    }
    EXPECT_EQ(CurrentSeq(), 1);
    // The heroic dungeon completes instead.
    Set("tutorial-sub-step", 0);
    Service()->changeCPState(26);
    LoadScene();
    EXPECT_EQ(Setting("tutorial_trigger_point_26"), 1);
    EXPECT_EQ(Current(), 30);
    // Without a saved sub-step every member waits for its event.
    Player()->settings->Remove(S("tutorial-sub-step"));
    Service()->changeCPState(28);
    LoadScene();
    EXPECT_EQ(Current(), 28);
    EXPECT_EQ(CurrentSeq(), -1);
    // A checkpoint left before the load resumes nothing.
    Set("tutorial-sub-step", 0);
    Service()->changeCPState(24);
    Service()->changeCPState(30);
    LoadScene();
    EXPECT_EQ(Current(), 30);
    EXPECT_EQ(Checkpoint(24)->CurrentSeqId(), 2);
}

TEST_F(TutorialTest, TheFifthZoneChapterCompletesOnceAtTheNextLoad)
{
    vanta::test::LogCapture log;
    Service()->changeCPState(8);
    RaiseTrigger(TriggerPointType::TRIGGER, 8);
    LoadScene();
    EXPECT_EQ(Current(), 30);
    EXPECT_EQ(Setting("tutorial_trigger_point_8"), 1);
    EXPECT_EQ(Logged(log, "[TutorialService] - Save triggerpoint: 8"), 1);
}

TEST_F(TutorialTest, OnlyTheArenaEndStopsTheWaitsOnTheService)
{
    for (int32_t checkpoint : {24, 25})
    {
        SCOPED_TRACE(checkpoint);
        Service()->TriggerCheckPoint(checkpoint, TriggerPointType::TRIGGER, true);
        int runs = 0;
        game::TutorialSeqState::StartOnService(game::TutorialSeqState::DoWaitTillFindSelectedType<game::FadePopup>(
            objrt::NewDelegate<UlviAction>([&runs](Args) { ++runs; })));
        // The checkpoint's own end, not its lesson's (the lessons stop the waits themselves).
        Service()->get_getCurrTutoCP()->compCheckPoint();
        EXPECT_EQ(Current(), 30);
        Ref<VE::GameObject> fade = Make("Fade");
        fade->AddComponent<game::FadePopup>();
        Step(3);
        EXPECT_EQ(runs, checkpoint == 24 ? 0 : 1);
        VE::Object::DestroyImmediate(fade);
    }
}

TEST_F(TutorialTest, ThePendingListHoldsEachPointOnceAndTheHomeScreenStartsThemInTurn)
{
    {
        vanta::test::LogCapture log;
        Service()->InitArenaTrigger(0, false);
        Service()->InitArenaTrigger(0, false);
        EXPECT_EQ(Pending(), std::vector<int32_t>{24});
        EXPECT_EQ(Logged(log, "Triggering Checkpoint : 24"), 2);
        EXPECT_EQ(Logged(log, "Adding trigger to queue: 24"), 1);
    }
    // Completed points only log.
    Set("tutorial_trigger_point_27", 1);
    {
        vanta::test::LogCapture log;
        Service()->InitGemConverterTrigger(2, true);
        EXPECT_TRUE(Logged(log, "Trigger already completed for : 27") > 0);
        EXPECT_EQ(Pending(), std::vector<int32_t>{24});
    }
    Player()->settings->Remove(S("tutorial_trigger_point_27"));
    // Started points go to the end of the list until they are completed.
    SetPending({25, 27});
    EXPECT_TRUE(TutorialService::CheckAllTrigger());
    EXPECT_EQ(Current(), 25);
    EXPECT_EQ(Pending(), (std::vector<int32_t>{27, 25}));
    EXPECT_TRUE(TutorialService::CheckAllTrigger());
    EXPECT_EQ(Current(), 27);
    EXPECT_EQ(Pending(), (std::vector<int32_t>{25, 27}));
    // A point whose lesson runs is taken out without a restart.
    Service()->TriggerCheckPoint(25, TriggerPointType::TRIGGER, true);
    SetPending({25});
    {
        vanta::test::LogCapture log;
        EXPECT_FALSE(TutorialService::CheckAllTrigger());
        EXPECT_TRUE(Logged(log, "Trigger is currently on-going: 25") > 0);
    }
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(CurrentSeq(), 1);
    // Zone dungeons outside the map raise nothing.
    Service()->changeCPState(30);
    Service()->InitNextTutorialTriggerPoint(10003, TriggerPointType::BATTLE_REWARD, true);
    EXPECT_EQ(Current(), 30);
    EXPECT_EQ(Service()->GetOldharthCheckpointId(10003), -1);
    Service()->InitNextTutorialTriggerPoint(10004, TriggerPointType::BATTLE_REWARD, true);
    EXPECT_EQ(Current(), 7);
    // The summon or evolution that came first.
    Service()->changeCPState(30);
    SetPending({23, 5, 22});
    Service()->CheckGachaTrigger();
    EXPECT_EQ(Current(), 23);
    EXPECT_EQ(Pending(), (std::vector<int32_t>{5, 22, 23}));
}

TEST_F(TutorialTest, AStartUpWithTwentyPendingPointsClearsThemNineteenStay)
{
    Service();
    for (int count : {19, 20})
    {
        SCOPED_TRACE(count);
        Player()->tutorialTriggerList->Clear();
        for (int i = 0; i < count; ++i)
            Player()->tutorialTriggerList->Add(100 + i);
        vanta::test::LogCapture log;
        Service()->InitTriggerPointData();
        EXPECT_EQ(Logged(log, "[TutorialService] - Pending tutorial checkpoints: 118"), 1);
        EXPECT_EQ(Logged(log, "[TutorialService] -  Queue exceeds max queue trigger size, clearing the data!"),
                  count == 20 ? 1 : 0);
        EXPECT_EQ(Player()->tutorialTriggerList->get_Count(), count == 20 ? 0 : 19);
    }
    // A player without a list: a warning, and the drain starts nothing.
    Player()->tutorialTriggerList = nullptr;
    vanta::test::LogCapture log;
    Service()->InitTriggerPointData();
    EXPECT_TRUE(Logged(log, "[TutorialService] - Trigger queue is null!") > 0);
    EXPECT_FALSE(TutorialService::CheckAllTrigger());
    EXPECT_TRUE(Logged(log, "[MainScreenSceneHandler] - Tutorial Trigger Queue is empty!!") > 0);
}

TEST_F(TutorialTest, SummonAndEvolveTriggersSaveTheirUnitUnlessCompleted)
{
    Service()->InitSummonTrigger(1001);
    Service()->InitEvolveTrigger(2002);
    EXPECT_EQ(TutorialService::get_GetSummonTriggerUnitID(), 1001);
    EXPECT_EQ(TutorialService::get_GetEvolveTriggerUnitID(), 2002);
    EXPECT_EQ(Pending(), (std::vector<int32_t>{22, 23}));
    Set("tutorial_trigger_point_22", 1);
    Service()->InitSummonTrigger(3003);
    EXPECT_EQ(TutorialService::get_GetSummonTriggerUnitID(), 1001);
    // Completing a point takes it out of the list and switches saving back on.
    Service()->DisableSaving();
    Service()->SaveTriggerPointState(23);
    EXPECT_EQ(Pending(), std::vector<int32_t>{22});
    EXPECT_FALSE(Player()->isSaveDisable);
    EXPECT_TRUE(TutorialService::IsTriggerPointCompleted(23));
}

TEST_F(TutorialTest, StageQueriesNameTheirCheckpointAndSequence)
{
    Service()->TriggerCheckPoint(6, TriggerPointType::BATTLE_REWARD, true);
    EXPECT_TRUE(TutorialService::IsOldharth_BattleRewardTutorialStage());
    EXPECT_TRUE(TutorialService::IsOldharth_2_TutorialStage());
    EXPECT_TRUE(TutorialService::IsOldharthStage_InProgress(6));
    Checkpoint(6)->ChangeSeq(0);
    EXPECT_EQ(CurrentSeq(), 1);
    Checkpoint(6)->ChangeSeq(3);
    EXPECT_FALSE(TutorialService::IsOldharth_BattleRewardTutorialStage());
    EXPECT_TRUE(TutorialService::IsUnitEnhance_TutorialStage());
    EXPECT_FALSE(TutorialService::IsGacha_TutorialStage());
    EXPECT_FALSE(Service()->IsIdle());
}

// ---- the sequence base

TEST_F(TutorialTest, ASequenceKeepsItsLastTwoActionIdsAndSavesItsIdOnEntry)
{
    Ref<game::TutorialCPstate> cp = Checkpoint(0);
    Ref<game::TutorialSeqState> seq = objrt::New<game::TutorialSeqState>(cp, 7, cp->m_tutorialSeqFSM);
    EXPECT_EQ(seq->get_getCurrentActionID(), -1);
    EXPECT_EQ(seq->get_getPrevActionID(), -1);
    seq->setAction(3);
    seq->setAction(5);
    EXPECT_EQ(seq->get_getCurrentActionID(), 5);
    EXPECT_EQ(seq->get_getPrevActionID(), 3);
    Replace(0, 2);
    Service()->changeCPState(1);
    CompleteSeq();  // the prologue fight ends
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(Setting("tutorial-sub-step"), 2);
    EXPECT_TRUE(TutorialService::getCurSeqAs<game::TutorialSeqState>());
    EXPECT_FALSE(TutorialService::getCurSeqAs<game::StartSceneSeqState>());
}

TEST_F(TutorialTest, AWaitForAScreenRunsOnceWhenTheScreenFirstExists)
{
    int runs = 0;
    Ref<UlviAction> count = objrt::NewDelegate<UlviAction>([&runs](Args) { ++runs; });
    using game::TutorialSeqState;
    // Created three frames later: run in the frame it is found, once.
    TutorialSeqState::StartOnService(TutorialSeqState::DoWaitTillFindSelectedType<game::FadePopup>(count));
    Step(3);
    EXPECT_EQ(runs, 0);
    Ref<VE::GameObject> fade = Make("Fade");
    fade->AddComponent<game::FadePopup>();
    Step(1);
    EXPECT_EQ(runs, 1);
    Step(3);
    EXPECT_EQ(runs, 1);
    // Already there: run inside the start call.
    TutorialSeqState::StartOnService(TutorialSeqState::DoWaitTillFindSelectedType<game::FadePopup>(count));
    EXPECT_EQ(runs, 2);
    VE::Object::DestroyImmediate(fade);
    // A checkpoint change cancels a pending wait.
    TutorialSeqState::StartOnService(TutorialSeqState::DoWaitTillFindSelectedType<game::FadePopup>(count));
    Service()->changeCPState(30);
    fade = Make("Fade");
    fade->AddComponent<game::FadePopup>();
    Step(3);
    EXPECT_EQ(runs, 2);
}

// The screen a wait looks for counts once it is up: not on an inactive object, not
// one made and destroyed between two frames; the frame it comes up the wait ends.
TEST_F(TutorialTest, AWaitForAScreenEndsTheFrameTheScreenComesUp)
{
    int runs = 0;
    Ref<UlviAction> count = objrt::NewDelegate<UlviAction>([&runs](Args) { ++runs; });
    using game::TutorialSeqState;
    TutorialSeqState::StartOnService(TutorialSeqState::DoWaitTillFindSelectedType<game::FadePopup>(count));
    Ref<VE::GameObject> fade = Make("Fade");
    fade->SetActive(false);
    fade->AddComponent<game::FadePopup>();
    Step(2);
    EXPECT_EQ(runs, 0);
    Ref<VE::GameObject> passing = Make("Passing");
    passing->AddComponent<game::FadePopup>();
    VE::Object::DestroyImmediate(passing);
    Step(2);
    EXPECT_EQ(runs, 0);
    fade->SetActive(true);
    Step(1);
    EXPECT_EQ(runs, 1);
    Step(2);
    EXPECT_EQ(runs, 1);
    VE::Object::DestroyImmediate(fade);
}

TEST_F(TutorialTest, AWaitOfSecondsRunsAfterThatMuchGameTime)
{
    int runs = 0;
    float ranAt = -1;
    const float start = VE::Time::get_time();
    game::TutorialSeqState::StartOnService(game::TutorialSeqState::doWaitforSecond(
        1.5f, objrt::NewDelegate<UlviAction>([&](Args) {
            ++runs;
            ranAt = VE::Time::get_time();
        })));
    for (int i = 0; i < 240 && runs == 0; ++i)
        Step(1);
    Step(10);
    EXPECT_EQ(runs, 1);
    EXPECT_GE(ranAt - start, 1.5f);
    EXPECT_LT(ranAt - start, 1.6f);
    // One frame: at the end of the frame it was started in.
    int frames = 0;
    game::TutorialSeqState::StartOnService(
        game::TutorialSeqState::doWaitOneFrame(objrt::NewDelegate<UlviAction>([&](Args) { ++frames; })));
    EXPECT_EQ(frames, 0);
    Step(1);
    EXPECT_EQ(frames, 1);
}

TEST_F(TutorialTest, BlockingTouchSparesAFadingPopup)
{
    Ref<VE::GameObject> plain = Make("Plain");
    plain->AddComponent<VE::Camera>();
    Ref<game::UICamera> plainCamera = plain->AddComponent<game::UICamera>();
    Ref<VE::GameObject> fading = Make("Fading");
    fading->AddComponent<VE::Camera>();
    Ref<game::UICamera> fadingCamera = fading->AddComponent<game::UICamera>();
    Make("Fade", fading)->AddComponent<game::FadePopup>();
    TutorialService::EnableTouch(false);
    EXPECT_FALSE(plainCamera->get_enabled());
    EXPECT_TRUE(fadingCamera->get_enabled());
    TutorialService::EnableTouch(true);
    EXPECT_TRUE(plainCamera->get_enabled());
}
}
