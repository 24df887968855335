// The first run's sequences in a running player on the virtual clock with a fresh
// player: the boot scene's steps and their content check, and the prologue fight's
// steps as its script takes them, with their touches and the missing avatars.
#include "api/services/Time.h"
#include "api/values/Vector.h"
#include "game/tutorial/BlackTutorialLayerHandler.h"
#include "game/base/D.h"
#include "game/tutorial/StartSceneSeqState.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/sequences/BossFightBattleSeqState.h"
#include "game/tutorial/sequences/GachaSceneSeqState.h"
#include "game/screens/gacha/GachaUnitDetailHandler.h"
#include "game/tutorial/sequences/MainSceneSeqState.h"
#include "game/ui/Extensions.h"
#include "game/ui/Fade.h"
#include "game/ui/GeneralPopups.h"
#include "game/widgets/UICamera.h"
#include "game/ui/SceneService.h"
#include "game/online/GameStatus.h"
#include "objrt/box.h"
#include "objrt/icalls.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;
using game::BossFightBattleSeqState;
using game::MainSceneSeqState;
using game::StartSceneSeqState;
using game::TutorialService;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

// No level can be loaded: the sequences run without their scenes.
bool NoLevels(System::String*)
{
    return false;
}

class FirstRunSequencesTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        objrt::icalls::Add("VantaEngine.Application::CanStreamedLevelBeLoaded(System.String)", &NoLevels);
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
    static int StartsWith(const vanta::test::LogCapture& log, const std::string& text)
    {
        int n = 0;
        for (const auto& message : log.Messages())
            n += message.text.rfind(text, 0) == 0;
        return n;
    }
    // A new player's tutorial at the prologue fight.
    Ref<BossFightBattleSeqState> EnterFight()
    {
        TutorialService::InitTutorialCheckpoint();
        Service()->changeCPState(1);
        return TutorialService::getCurSeqAs<BossFightBattleSeqState>();
    }
    static Ref<UlviBase::Task> StepTask(const Ref<BossFightBattleSeqState>& fight, int32_t id)
    {
        Ref<UlviBase::Task> task{};
        fight->m_actionTaskDict->TryGetValue(id, task);
        return task;
    }
    static Args Drag(float y)
    {
        Args args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = objrt::Box(VantaEngine::Vector2(0.0f, y));
        return args;
    }

    bool m_LogWasOn = false;
};

TEST_F(FirstRunSequencesTest, TheFightsScriptTakesItsStepsInOrderAndTheNineteenthEndsTheFight)
{
    Ref<BossFightBattleSeqState> fight = EnterFight();
    ASSERT_TRUE(fight);
    std::vector<int32_t> ids;
    for (int i = 0; i < 18; ++i)
    {
        Ref<UlviBase::Task> task = fight->getTutorialTask();
        ids.push_back(fight->get_getCurrentActionID());
        ASSERT_TRUE(task) << "step " << i + 1;
        EXPECT_EQ(task.Get(), StepTask(fight, ids.back()).Get());
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 4, 5, 6, 7, 9, 17, 10, 13, 11, 14, 8, 15, 12, 16, 18, 19, 21}));
    ASSERT_EQ(Current(), 1);
    vanta::test::LogCapture log;
    EXPECT_FALSE(fight->getTutorialTask());
    EXPECT_NE(Current(), 1);
    EXPECT_EQ(Logged(log, "[BossBattleCPState] - Ended Boss Battle"), 1);
    // Once ended the sequence hands out nothing more.
    EXPECT_FALSE(fight->getTutorialTask());
}

TEST_F(FirstRunSequencesTest, ASwipeCountsOnlyPastTwentyPointsUpward)
{
    struct Case
    {
        float y;
        int32_t after;
    };
    const Case cases[] = {{20.0f, 17}, {-40.0f, 17}, {20.01f, 10}, {120.0f, 10}};
    Ref<BossFightBattleSeqState> fight = EnterFight();
    ASSERT_TRUE(fight);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        fight->setAction(17);
        fight->OnDragged(Drag(c.y));
        EXPECT_EQ(fight->get_getCurrentActionID(), c.after);
    }
    // A drag without its distance changes nothing.
    fight->setAction(17);
    fight->OnDragged(objrt::Array<Ref<System::Object>>::New(0));
    EXPECT_EQ(fight->get_getCurrentActionID(), 17);
}

TEST_F(FirstRunSequencesTest, AStepWhoseAvatarIsMissingLogsAndCompletes)
{
    Ref<BossFightBattleSeqState> fight = EnterFight();
    ASSERT_TRUE(fight);
    // The combo tap on slot 4 and the swipe on slot 0, without the fight's HUD.
    struct Case
    {
        int32_t step;
        const char* line;
        int32_t after;
    };
    const Case cases[] = {{5, "[BossFightBattleSeqState] no push avatar button for formationID : 4", 6},
                          {17, "[BossFightBattleSeqState] no push avatar button for formationID : 0", 10}};
    fight->PrepareSteps();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        vanta::test::LogCapture log;
        fight->setAction(c.step);
        Ref<UlviBase::Task> task = StepTask(fight, c.step);
        ASSERT_TRUE(task);
        task->Start();
        EXPECT_TRUE(StepUntil([&] { return fight->get_getCurrentActionID() == c.after; }, 200));
        EXPECT_EQ(StartsWith(log, c.line), 1);
        EXPECT_EQ(Current(), 1);
    }
}

TEST_F(FirstRunSequencesTest, TheBootStepsWaitForTheBootSceneAndTheCheckMovesOnToTheFight)
{
    vanta::test::LogCapture log;
    TutorialService::InitTutorialCheckpoint();
    EXPECT_EQ(Logged(log, "[TutorialService]: InitTutorialCheckpoint - -1"), 1);
    Ref<StartSceneSeqState> boot = TutorialService::getCurSeqAs<StartSceneSeqState>();
    ASSERT_TRUE(boot);
    // A level without the boot scene: the terms cannot open, the sequence waits.
    VantaExtensions::DelegateExtensions::InvokeEvent(game::SceneService::S().OnPostSceneLoaded,
                                                     objrt::Array<Ref<System::Object>>::New(0));
    EXPECT_EQ(StartsWith(log, "[StartSceneSeqState] no boot scene for the terms"), 1);
    EXPECT_EQ(Current(), 0);
    // Failed downloads keep the player on the boot scene behind the retry popup.
    UseBundlePopups();
    boot->AllDownloadComplete(2);
    EXPECT_EQ(Logged(log, "StartSceneSeqState Going to show Downloading fail popup"), 1);
    EXPECT_EQ(Current(), 0);
    // The end checks the first zone's content: nothing is missing, the fight follows.
    boot->EndState();
    EXPECT_TRUE(StepUntil([&] { return Current() == 1; }, 400));
    EXPECT_EQ(StartsWith(log, "StartSceneSeqState ========== Resource Checking time is "), 1);
    EXPECT_EQ(Service()->get_getCurrTutoCP()->CurrentSeqId(), 0);
}

TEST_F(FirstRunSequencesTest, ACleanDownloadMovesOnAtOnce)
{
    TutorialService::InitTutorialCheckpoint();
    Ref<StartSceneSeqState> boot = TutorialService::getCurSeqAs<StartSceneSeqState>();
    ASSERT_TRUE(boot);
    boot->m_retryCount = 3;
    boot->AllDownloadComplete(0);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(boot->m_retryCount, 0);
}

TEST_F(FirstRunSequencesTest, TheHomeStepsWaitForTheHomeScreenThenTellOfTheSummonOnce)
{
    TutorialService::InitTutorialCheckpoint();
    for (int32_t checkpoint : {3, 2})
    {
        SCOPED_TRACE(checkpoint);
        vanta::test::LogCapture log;
        Service()->changeCPState(checkpoint);
        Ref<MainSceneSeqState> home = TutorialService::getCurSeqAs<MainSceneSeqState>();
        ASSERT_TRUE(home);
        const std::string line = "[MainSceneSeqState] OnEnterMainScreen() Id: " + std::to_string(checkpoint);
        // Not on the home screen: it is loaded first.
        EXPECT_EQ(Logged(log, line), 0);
        for (int loads = 0; loads < 2; ++loads)
            VantaExtensions::DelegateExtensions::InvokeEvent(game::SceneService::S().OnPostSceneLoaded,
                                                             objrt::Array<Ref<System::Object>>::New(0));
        EXPECT_EQ(Logged(log, line), 1);
        // The summon's story is up, waiting for its end.
        EXPECT_EQ(home->get_getCurrentActionID(), 9);
        Ref<UlviAction> fin = game::StoryTellingHandler::S().OnStoryTellingIsFin;
        ASSERT_TRUE(fin);
        EXPECT_EQ(fin->GetInvocationList()->Length(), 1);
    }
}

TEST_F(FirstRunSequencesTest, ACheckpointsTouchSwitchSparesTheLoadingScreensCamera)
{
    // The loading screen switched its camera off with its cover; a checkpoint's entry
    // switches the screens' touches on and must leave it off.
    Ref<VE::GameObject> loading = Make("Loading");
    loading->AddComponent<game::Fade>();
    Ref<VE::GameObject> camera = Make("Camera", loading);
    camera->AddComponent<VE::Camera>();
    Ref<game::UICamera> loadingCamera = camera->AddComponent<game::UICamera>();
    loadingCamera->set_enabled(false);
    Ref<VE::GameObject> screen = Make("Screen");
    screen->AddComponent<VE::Camera>();
    Ref<game::UICamera> screenCamera = screen->AddComponent<game::UICamera>();
    screenCamera->set_enabled(false);
    TutorialService::EnableTouch(true);
    EXPECT_TRUE(screenCamera->get_enabled());
    EXPECT_FALSE(loadingCamera->get_enabled());
}

TEST_F(FirstRunSequencesTest, FailedDownloadsOfferARetryThatCountsAndLeavingMarksTheSequenceDone)
{
    TutorialService::InitTutorialCheckpoint();
    Ref<StartSceneSeqState> boot = TutorialService::getCurSeqAs<StartSceneSeqState>();
    ASSERT_TRUE(boot);
    UseBundlePopups();
    boot->AllDownloadComplete(2);
    Step();
    Ref<game::GeneralInfoPopupHandler> info = VE::Object::FindObjectOfType<game::GeneralInfoPopupHandler>();
    ASSERT_TRUE(Alive(info));
    info->OnOkClicked();
    EXPECT_EQ(boot->m_retryCount, 1);
    EXPECT_EQ(Current(), 0);
    // Leaving the sequence sets its last action.
    Service()->changeCPState(1);
    EXPECT_EQ(boot->get_getCurrentActionID(), 6);
}

TEST_F(FirstRunSequencesTest, AFightStepsWaitEndsWhenTheSequenceIsLeftAndASecondStoryListenerStays)
{
    Ref<BossFightBattleSeqState> fight = EnterFight();
    ASSERT_TRUE(fight);
    Ref<UlviBase::Task> task = fight->getTutorialTask();  // the pre-battle dialogue
    ASSERT_TRUE(task);
    task->Start();
    auto listeners = [] {
        Ref<UlviAction> fin = game::StoryTellingHandler::S().OnStoryTellingIsFin;
        return fin ? fin->GetInvocationList()->Length() : 0;
    };
    ASSERT_TRUE(StepUntil([&] { return listeners() == 1; }, 400)) << "the dialogue is up";
    // Another listener beside the fight's: a step's end leaves both.
    int others = 0;
    objrt::AddHandler(game::StoryTellingHandler::S().OnStoryTellingIsFin,
                      objrt::NewDelegate<UlviAction>([&others](Args) { ++others; }));
    fight->onActionFin(objrt::Array<Ref<System::Object>>::New(0));
    EXPECT_EQ(listeners(), 2);
    EXPECT_EQ(fight->get_getCurrentActionID(), 4);
    // The dialogue's wait ended with its id; the next dialogue's wait ends when the
    // sequence is left.
    Ref<UlviBase::Task> next = StepTask(fight, 4);
    ASSERT_TRUE(next);
    next->Start();
    Step(90);
    EXPECT_TRUE(next->get_Running());
    fight->EndState();
    EXPECT_NE(Current(), 1);
    EXPECT_TRUE(StepUntil([&] { return !next->get_Running(); }, 200));
    game::StoryTellingHandler::S().OnStoryTellingIsFin = nullptr;
}

TEST(FirstRunNodeArrowTest, TheNodesArrowRisesAboveItAndGrowsLeftAndUpWithTheMapsScale)
{
    struct Case
    {
        float scale;
        VantaEngine::Vector3 offset;
    };
    const Case cases[] = {{0.8f, {0, 50, 0}}, {1.0f, {0, 50, 0}}, {1.5f, {-75, 75, 0}}, {2.0f, {-100, 100, 0}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        const VantaEngine::Vector3 offset = MainSceneSeqState::NodeArrowOffset(c.scale);
        EXPECT_FLOAT_EQ(offset.x, c.offset.x);
        EXPECT_FLOAT_EQ(offset.y, c.offset.y);
        EXPECT_FLOAT_EQ(offset.z, c.offset.z);
    }
}

TEST_F(FirstRunSequencesTest, TheSummonButtonsTapEndsTheHomeStepsForTheSummonSequence)
{
    TutorialService::InitTutorialCheckpoint();
    Service()->changeCPState(3);
    Ref<MainSceneSeqState> home = TutorialService::getCurSeqAs<MainSceneSeqState>();
    ASSERT_TRUE(home);
    vanta::test::LogCapture log;
    home->setAction(10);  // the arrow on the summon button
    home->onActionFin(objrt::Array<Ref<System::Object>>::New(0));
    EXPECT_EQ(Logged(log, "[MainSceneSeqState] - OnExitMainScreen 3"), 1);
    EXPECT_EQ(Current(), 3);
    EXPECT_EQ(Service()->get_getCurrTutoCP()->CurrentSeqId(), 1);
}

TEST_F(FirstRunSequencesTest, OffTheHomeScreenThePremiumSummonsDialogueComesAtOnce)
{
    TutorialService::InitTutorialCheckpoint();
    Service()->changeCPState(2);
    vanta::test::LogCapture log;
    Service()->get_getCurrTutoCP()->ChangeSeq(1);
    Ref<game::GachaSceneSeqState> summon = TutorialService::getCurSeqAs<game::GachaSceneSeqState>();
    ASSERT_TRUE(summon);
    EXPECT_EQ(Logged(log, "StoryTellingLayer EXPLAIN_PREMIUM_GACHA_TUTORIAL_TEXT"), 1);
    EXPECT_EQ(summon->get_getCurrentActionID(), 1);
    Ref<UlviAction> fin = game::StoryTellingHandler::S().OnStoryTellingIsFin;
    ASSERT_TRUE(fin);
    EXPECT_EQ(fin->GetInvocationList()->Length(), 1);
}

// The premium summon's wait for its animation first waits for the summon's result screen:
// it listens to the animation's end only once that screen exists.
class FirstRunSummonWaitTest : public FirstRunSequencesTest
{
};

TEST_F(FirstRunSummonWaitTest, TheAnimationsEndIsAwaitedOnceTheResultScreenExists)
{
    TutorialService::InitTutorialCheckpoint();
    Service()->changeCPState(2);
    Service()->get_getCurrTutoCP()->ChangeSeq(1);
    Ref<game::GachaSceneSeqState> summon = TutorialService::getCurSeqAs<game::GachaSceneSeqState>();
    ASSERT_TRUE(summon);
    auto listeners = [] {
        Ref<UlviAction> end = game::GachaUnitDetailHandler::S().OnTutorialGachaAnimationFinished;
        return end ? end->GetInvocationList()->Length() : 0;
    };
    game::GachaUnitDetailHandler::S().OnTutorialGachaAnimationFinished = nullptr;
    summon->DoIndicateWaitForGacha();
    Step(3);
    EXPECT_EQ(listeners(), 0) << "no result screen yet";
    Ref<VE::GameObject> screen = Make("GachaUnitDetail");
    screen->AddComponent<game::GachaUnitDetailHandler>();
    EXPECT_TRUE(StepUntil([&] { return listeners() == 1; }, 10));
    Step(3);
    EXPECT_EQ(listeners(), 1) << "once";
}

TEST_F(FirstRunSequencesTest, TheWakeUpShowsEachLineForItsTimeThenTheStoryWhoseEndLeadsHome)
{
    UseBundlePrefabs({"uilayers/blacktutoriallayer"});
    Ref<BossFightBattleSeqState> fight = EnterFight();
    ASSERT_TRUE(fight);
    fight->EndState();  // the fight ends: the wake-up
    Ref<game::BlackTutorialLayerHandler> black;
    ASSERT_TRUE(StepUntil([&] {
        black = VE::Object::FindObjectOfType<game::BlackTutorialLayerHandler>();
        return Alive(black);
    }, 400));
    const float d = black->m_animationDuration;
    ASSERT_GT(d, 0.0f);
    const float shown = VE::Time::get_time();
    auto storyListeners = [] {
        Ref<UlviAction> fin = game::StoryTellingHandler::S().OnStoryTellingIsFin;
        return fin ? fin->GetInvocationList()->Length() : 0;
    };
    // The wake-up line for d seconds, then the guide creature's for 3 d, then the story.
    ASSERT_TRUE(StepUntil([&] { return !black->m_wakeupTextObject->get_activeSelf(); }, 2000));
    EXPECT_NEAR(VE::Time::get_time() - shown, d, 0.05f);
    EXPECT_TRUE(black->m_snerpoTextObject->get_activeSelf());
    ASSERT_TRUE(StepUntil([&] { return storyListeners() == 1; }, 4000));
    EXPECT_NEAR(VE::Time::get_time() - shown, 4.0f * d, 0.1f);
    EXPECT_FALSE(Alive(VE::Object::FindObjectOfType<game::BlackTutorialLayerHandler>())) << "closed";
    // The story's end leads to the home screen (no character choice); a second end finds
    // no listener. The home screen's load ends the sequence and the set-up, once.
    Ref<game::SceneService> scenes = UlviBase::Service::Get<game::SceneService>();
    ASSERT_TRUE(scenes);
    // The prologue fight's own scene change never ends here (its preparation waits for
    // assets the test does not have): it is let go, so that the next change runs.
    game::GameStatus::set_LoadingScene(false);
    VantaExtensions::DelegateExtensions::InvokeEvent(game::StoryTellingHandler::S().OnStoryTellingIsFin,
                                                     objrt::Array<Ref<System::Object>>::New(0));
    EXPECT_EQ(storyListeners(), 0);
    EXPECT_TRUE(StepUntil([&] { return objrt::ToUtf8(scenes->get_CurrentScene()) == "MainScreen"; }, 600));
    EXPECT_EQ(Current(), 0);
    VantaExtensions::DelegateExtensions::InvokeEvent(game::SceneService::S().OnPostSceneLoaded,
                                                     objrt::Array<Ref<System::Object>>::New(0));
    EXPECT_EQ(Current(), 3);
    VantaExtensions::DelegateExtensions::InvokeEvent(game::SceneService::S().OnPostSceneLoaded,
                                                     objrt::Array<Ref<System::Object>>::New(0));
    EXPECT_EQ(Current(), 3);
}
}
