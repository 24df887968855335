// The reward screen of a won quest, from the game bundle's prefab, over a stored stage
// result: the rows, the stars, the popups it waits for, the finish event and the three
// ways on.
#include "game/tests/AnalyticsTestSupport.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/data/player/PlayerRecords.h"
#include "game/online/GameStatus.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/hud/MorvaAnimatedSlider.h"
#include "game/screens/battle/BattleRewardListHandler.h"
#include "game/screens/battle/BattleRewardSceneNewHandler.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UITweener.h"
#include "game/tween/HashTween.h"
#include "game/base/D.h"
#include "game/screens/battle/LevelupPopupHandler.h"
#include "game/screens/battle/MorvaAnimatedText.h"
#include "game/screens/battle/ShopPeddlerUnlockedHandler.h"
#include "game/screens/popups/UnlockNewAreaPopupHandler.h"
#include "game/data/records/EventRecords.h"
#include "tests/reward/RewardTestSupport.h"

namespace
{
using namespace reward_test;
using game::BattleRewardSceneNewHandler;

// A test stores a stage result first and then calls Open, because the screen takes the result
// while it starts; changes meant to be shown have to be made before that. Time is counted in
// frames through Step, with 120 frames for two seconds. The subclasses further down add nothing of
// their own and share these helpers.
class RewardSceneTest : public RewardFixture
{
protected:
    void SetUp() override
    {
        RewardFixture::SetUp();
        // Stops here if the base failed fatally, since its assertion returns only from its own
        // SetUp.
        if (HasFatalFailure())
            return;
        UseBundlePrefabs({"uilayers/battlerewardscenenew_2", "uilayers/battlerewardleveluppopup",
                          "uilayers/battlerewardshoppeddlerpopup"});
        ResetEvents();
    }
    void TearDown() override
    {
        // Handlers capture counters on a test's stack by reference, so the events are emptied
        // before the base tears down the rest.
        ResetEvents();
        game::GameStatus::set_LoadingScene(false);
        RewardFixture::TearDown();
    }
    static void ResetEvents()
    {
        BattleRewardSceneNewHandler::S() = BattleRewardSceneNewHandler::Statics{};
        // For the popups only the completion event is cleared, not their whole statics. Those are
        // the events the scene waits on, and a delegate left there by an earlier scene would be
        // called again by the next one.
        game::LevelupPopupHandler::S().OnLevelUpPopupComplete = nullptr;
        game::ShopPeddlerUnlockedHandler::S().OnShopPeddlerPopupComplete = nullptr;
        game::UnlockNewAreaPopupHandler::S().OnUnlockNewAreaPopupClicked = nullptr;
    }
    Ref<BattleRewardSceneNewHandler> Open()
    {
        // The result popups the scene opens at its start lie above it on the stack.
        Popups()->ShowBattleResultPopup();
        // The scene is looked up by its name and not as the top of the stack, where a result popup
        // may lie.
        PopupService::GameObjectRef layer = OnlyLayer(Popups(), "BattleRewardSceneNew_2");
        // This frame is already spent when a test begins to count its own, which is one reason the
        // frame checks below allow a small range.
        Step();
        // Null stands for a layer that did not open or did not live, so callers assert Alive
        // first.
        return Alive(layer) ? layer->GetComponentInChildren<BattleRewardSceneNewHandler>() : nullptr;
    }
    static std::vector<std::string> RowNames(const Ref<BattleRewardSceneNewHandler>& scene)
    {
        std::vector<std::string> names;
        // Names follow the order in which the list created its rows, so a comparison checks the
        // order of the rewards as well.
        for (const Ref<VE::GameObject>& row : *scene->m_battleRewardList->get_createdItems())
            names.push_back(objrt::ToUtf8(row->get_name()));
        return names;
    }
    // The quantity the row shows: the shard count with its glyph, or the quantity.
    static std::string RowText(const Ref<BattleRewardSceneNewHandler>& scene, int i)
    {
        Ref<game::BattleRewardMenuItemHandler> item = scene->m_battleRewardList->get_createdItems()
                                                          ->get_Item(i)
                                                          ->GetComponent<game::BattleRewardMenuItemHandler>();
        // The active state of the shard label decides which of the two labels counts. A unit row
        // then reads "2{S}", while a material row reads plain "1".
        return item->m_shardQtyLabel->get_gameObject()->get_activeSelf() ? Text(item->m_shardQtyLabel)
                                                                         : Text(item->m_qtyLabel);
    }
    // Frames until the finish line is logged (or the limit).
    int FramesUntilFinished(vanta::test::LogCapture& log, int limit)
    {
        // Counting starts at 1, so the result is the number of frames stepped, including the one
        // that logged the line. A miss gives -1, which fails the callers' lower bounds. The log
        // capture has to exist before the line is written, so tests create it before Open.
        for (int i = 1; i <= limit; ++i)
        {
            Step();
            if (Logged(log, "OnAnimationFinishPlayingEvent!") > 0)
                return i;
        }
        return -1;
    }
};

// The summary button does nothing while the tutorial's reward lesson runs.
class RewardSummaryTutorialTest : public RewardSceneTest
{
};

TEST_F(RewardSummaryTutorialTest, TheSummaryOpensOutsideTheRewardLessonOnly)
{
    StoreResult(10002);
    Ref<BattleRewardSceneNewHandler> scene = Open();
    ASSERT_TRUE(Alive(scene));
    // Counts the tracked views of the statistics window. The list may already hold entries, so the
    // checks compare with the count taken before the clicks and not with zero.
    auto summaries = [] {
        int n = 0;
        for (const std::string& line : game_test::ViewsAndShops())
            n += line == "trackViewCount BattleStatisticsWindow";
        return n;
    };
    const int before = summaries();
    Ref<game::TutorialService> tutorial = UlviBase::Service::Get<game::TutorialService>();
    // The checkpoint is changed first, because the sequence is then set on whatever checkpoint is
    // current. The assertion after it confirms that this pair really is the reward lesson; without
    // it, a click that does nothing could pass for the wrong reason.
    tutorial->changeCPState(5);
    tutorial->get_getCurrTutoCP()->ChangeSeq(0);
    ASSERT_TRUE(game::TutorialService::IsOldharth_BattleRewardTutorialStage());
    scene->OnStatsSummaryClicked();
    EXPECT_EQ(summaries(), before);
    // Leaves the lesson, so the same button on the same scene must now open the window exactly
    // once.
    tutorial->changeCPState(0);
    ASSERT_FALSE(game::TutorialService::IsOldharth_BattleRewardTutorialStage());
    scene->OnStatsSummaryClicked();
    EXPECT_EQ(summaries(), before + 1);
}

TEST_F(RewardSceneTest, TheBundlesSceneShowsTheResultAndWiresItsButtons)
{
    int started = 0;
    // Set before Open, since the start is raised while the scene opens and a later handler would
    // miss it.
    BattleRewardSceneNewHandler::S().OnStartedBattleReward =
        objrt::NewDelegate<::UlviAction>([&started](Ref<objrt::Array<Ref<System::Object>>>) { ++started; });
    // StoreResult returns the object it stored, so the lists filled in below reach the scene as
    // long as they are set before Open.
    Ref<game::StageResult> result = StoreResult(10002);
    result->units = Ints({3901, 3901, 3902});
    result->material_ids = Ints({10001});
    result->equipments = Ints({7});
    result->AddUnitShard(3903, 4);
    Ref<BattleRewardSceneNewHandler> scene = Open();
    ASSERT_TRUE(Alive(scene));
    EXPECT_EQ(started, 1) << "the HUD hears the start once";
    Ref<VE::GameObject> root = scene->get_gameObject();
    // The buttons are compared by the name of the method they call. The compiler does not check
    // that link, so renaming one of these handlers would show up here.
    EXPECT_EQ(MethodOf(root, "HomeButton"), "OnHomeClicked");
    EXPECT_EQ(MethodOf(root, "NextButton"), "OnNextLvlClicked");
    EXPECT_EQ(MethodOf(root, "RetryButton"), "OnRetryClicked");
    EXPECT_EQ(MethodOf(root, "SummaryButton"), "OnStatsSummaryClicked");
    EXPECT_FALSE(Text(scene->m_goldObtainedLabel).empty());
    EXPECT_FALSE(Text(scene->m_homeLabel).empty());
    EXPECT_EQ(scene->get_GetHomeButton(), scene->m_homeButton);
    EXPECT_EQ(scene->get_GetNextLevelButton(), scene->m_nextLevelButton);
    // A big node: the retry button shows between home and next.
    EXPECT_TRUE(scene->m_retryButton->get_activeSelf());
    // Visible and enabled are separate things: activeSelf says that the button is drawn, On that
    // it can be pressed.
    EXPECT_TRUE(On(scene->m_retryButton));
    EXPECT_FLOAT_EQ(scene->m_homeButton->get_transform()->get_localPosition().x, -50.0f);
    EXPECT_FLOAT_EQ(scene->m_nextLevelButton->get_transform()->get_localPosition().x, 50.0f);
    // The rows are read only after two more frames, when the list has been built.
    Step(2);
    // Rows come in the order units, materials, equipment, shards. The unit given twice makes one
    // row at its first place, and the shard row of 3903 comes last although it too is named as a
    // unit.
    EXPECT_EQ(RowNames(scene), (std::vector<std::string>{"Unit ID: 3901", "Unit ID: 3902", "ItemOrEvo ID: 10001",
                                                         "Equipment ID: 7", "Unit ID: 3903"}));
    EXPECT_EQ(RowText(scene, 0), "2{S}") << "a unit given twice is one row of 2";
    EXPECT_EQ(RowText(scene, 2), "1");
    EXPECT_EQ(RowText(scene, 4), "4{S}");
    // The limit is 600 frames. A scene that never finishes makes StepUntil return false and fails
    // here instead of running on.
    ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(scene->m_isRewardPageFinishedPlaying); }, 600));
    EXPECT_FALSE(scene->m_noRewardAnimatedObj->get_activeSelf());
    // Proves that the counter was running before the tap, so that the final amounts below can be
    // put down to the tap.
    EXPECT_TRUE(scene->m_goldObtainedValue->GetComponent<game::MorvaAnimatedText>()->IsAnimationStarted());
    scene->OnTapAnywhereClicked();
    EXPECT_EQ(Text(scene->m_goldObtainedValue), "300") << "a tap ends the count-up on the gold";
    EXPECT_EQ(Text(scene->m_xpObtainedValue), "30");
    // StoreResult was called without a star count, and its default gives three.
    EXPECT_EQ(scene->m_createdStars->get_Count(), 3);
}

TEST_F(RewardSceneTest, RewardRowsMergeRepeatsAndKeepAShardRowAlreadyPresent)
{
    Ref<game::StageResult> result = objrt::New<game::StageResult>();
    result->units = Ints({5, 5, 5});
    result->material_ids = Ints({10001, 10002, 10001});
    result->AddUnitShard(5, 7);
    Ref<game::BattleRewardTable> rows = objrt::New<game::BattleRewardTable>();
    // The table already holds a shard row for unit 5 with quantity 1, under the key prefix "s_".
    // The result below brings 7 shards of the same unit, which shows whether an existing row is
    // added to, replaced or kept.
    rows->set_Item(S("s_5"), objrt::New<game::BattleReward>(5, game::ItemType::SHARD, 1));
    BattleRewardSceneNewHandler::AddStandardRewardToDictionary(result, rows);
    std::vector<std::string> got;
    for (auto entry : *rows)
        got.push_back(objrt::ToUtf8(entry.key) + "=" + std::to_string(entry.value->m_itemQty) + "/" +
                      std::to_string(static_cast<int>(entry.value->m_rewardType)));
    // The existing shard row stays at 1 despite the 7 shards. Unit 5 occurs three times and gives
    // u_5 with 3, under a key apart from its shards; material 10001 occurs twice and gives 2,
    // material 10002 gives 1. The number after the slash is the reward type, and unit and shard
    // rows both carry 3. The order is that of insertion, so the row present beforehand leads.
    EXPECT_EQ(got, (std::vector<std::string>{"s_5=1/3", "u_5=3/3", "i_10001=2/4", "i_10002=1/4"}));
    // Nothing at all and a result without lists leave the table alone.
    BattleRewardSceneNewHandler::AddStandardRewardToDictionary(nullptr, rows);
    Ref<game::StageResult> bare = objrt::New<game::StageResult>();
    // The lists are set to null here, which is a different case from empty ones: the method has to
    // check them before it walks them.
    bare->units = nullptr;
    bare->material_ids = nullptr;
    bare->equipments = nullptr;
    BattleRewardSceneNewHandler::AddStandardRewardToDictionary(bare, rows);
    EXPECT_EQ(rows->get_Count(), 4);
}

TEST_F(RewardSceneTest, StarsFollowTheResultsCount)
{
    struct Case
    {
        int32_t stars;
        std::vector<float> xs;
    };
    // Stars fill the places from the left, so n stars take the first n of the offsets -58, 0 and
    // 58. A single star therefore sits at -58 and not in the middle.
    const Case cases[] = {{0, {}}, {1, {-58.0f}}, {2, {-58.0f, 0.0f}}, {3, {-58.0f, 0.0f, 58.0f}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stars);
        StoreResult(10002, c.stars);
        Ref<BattleRewardSceneNewHandler> scene = Open();
        ASSERT_TRUE(Alive(scene));
        // The hidden template's position is the origin of the offsets: the second star is expected
        // exactly at home, the first 58 to its left.
        const float home = scene->m_starAnimatedObj->get_transform()->get_localPosition().x;
        ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(scene->m_isRewardPageFinishedPlaying); }, 600));
        EXPECT_TRUE(scene->m_starPanel->get_activeSelf());
        EXPECT_FALSE(scene->m_starAnimatedObj->get_activeSelf()) << "the template stays hidden";
        ASSERT_EQ(scene->m_createdStars->get_Count(), static_cast<int32_t>(c.xs.size()));
        for (size_t i = 0; i < c.xs.size(); ++i)
        {
            Ref<VE::GameObject> star = scene->m_createdStars->get_Item(static_cast<int32_t>(i));
            // Names count from 1 while the list counts from 0, so item 0 is "Star_1".
            EXPECT_EQ(objrt::ToUtf8(star->get_name()), "Star_" + std::to_string(i + 1));
            EXPECT_FLOAT_EQ(star->get_transform()->get_localPosition().x, home + c.xs[i]);
            EXPECT_TRUE(star->get_activeSelf());
        }
        // Closed before the next round, so that the next Open deals with its own scene alone.
        Popups()->CloseAllPopups();
        Step();
    }
}

TEST_F(RewardSceneTest, OneStarComesAfterTheTitleWithoutThePauseOfSeveral)
{
    StoreResult(10002, 1);
    Ref<BattleRewardSceneNewHandler> scene = Open();
    ASSERT_TRUE(Alive(scene));
    int frames = 0;
    // The loop has its own limit. If no star ever comes, it ends at 400 frames and the upper bound
    // below fails.
    while (scene->m_createdStars->get_Count() == 0 && frames < 400)
    {
        Step();
        ++frames;
    }
    // 1.0 s before the title and 0.5 s after it, the frames of each task's wait on top.
    EXPECT_GE(frames, 88);
    // The waits of 1.0 s and 0.5 s make 90 frames at 60 a second. The range from 88 to 100 leaves
    // room for the frame already stepped in Open and for those the tasks need to hand over.
    EXPECT_LE(frames, 100);
    EXPECT_TRUE(scene->m_questCompletedAnimatedObj->get_activeSelf());
    EXPECT_TRUE(scene->m_fxPanel->get_activeSelf());
}

TEST_F(RewardSceneTest, AResultWithoutItemsShowsTheNoRewardPanelAndBuildsNoRows)
{
    StoreResult(10002);
    Ref<BattleRewardSceneNewHandler> scene = Open();
    ASSERT_TRUE(Alive(scene));
    ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(scene->m_isRewardPageFinishedPlaying); }, 600));
    // The flag, the panel and the empty list are checked together, because the panel must appear
    // in place of the rows and not above them.
    EXPECT_FALSE(scene->m_hasRewardItems);
    EXPECT_TRUE(scene->m_noRewardAnimatedObj->get_activeSelf());
    EXPECT_EQ(scene->m_battleRewardList->get_createdItems()->get_Count(), 0);
    EXPECT_FALSE(Text(scene->m_norewardLabel).empty());
}

TEST_F(RewardSceneTest, WithoutAPopupTheFinishEventComesTwoSecondsAfterTheStart)
{
    int raised = 0;
    BattleRewardSceneNewHandler::S().OnAnimationFinishPlayingEvent =
        objrt::NewDelegate<::UlviAction>([&raised](Ref<objrt::Array<Ref<System::Object>>>) { ++raised; });
    StoreResult(10002);
    // The capture starts before the scene does, so the finish line cannot be written unseen.
    vanta::test::LogCapture log;
    Ref<BattleRewardSceneNewHandler> scene = Open();
    ASSERT_TRUE(Alive(scene));
    // The counter holds the number of result popups still open. At zero the scene has nothing to
    // wait for, and the delay runs from its start.
    EXPECT_EQ(scene->m_battleRewardPopupCounter, 0);
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), 1) << "no popup over the scene";
    const int frames = FramesUntilFinished(log, 300);
    // Two seconds are 120 frames, with two frames of tolerance on either side.
    EXPECT_GE(frames, 118);
    EXPECT_LE(frames, 122);
    EXPECT_EQ(raised, 1);
    // Another 300 frames, more than twice the delay, would reveal an event that repeats.
    Step(300);
    EXPECT_EQ(raised, 1) << "once";
}

// The finish line goes out as a warning.
class RewardFinishLineTest : public RewardSceneTest
{
};

TEST_F(RewardFinishLineTest, TheFinishLineIsAWarning)
{
    StoreResult(10002);
    vanta::test::LogCapture log;
    Ref<BattleRewardSceneNewHandler> scene = Open();
    ASSERT_TRUE(Alive(scene));
    // Waits until the line has been written, since there is no level to ask for before that.
    ASSERT_GT(FramesUntilFinished(log, 300), 0);
    EXPECT_EQ(log.ConsoleLevelOf("OnAnimationFinishPlayingEvent!"), kConsoleWarning);
}

TEST_F(RewardSceneTest, TheFinishEventWaitsForTheResultPopupsToClose)
{
    struct Case
    {
        const char* what;
        int32_t levels;
        int32_t peddler;
        const char* view;
    };
    // Each case sets one of the two fields and leaves the other at zero, so exactly one popup
    // opens and the counter stands at 1.
    const Case cases[] = {
        {"a level gained", 2, 0, "LevelupWindow"},
        {"a peddler met", 0, 1, "ShopPeddlerAquired"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears the popup events between rounds. Otherwise Invoke in the second round could still
        // reach the handlers of the scene closed in the first.
        ResetEvents();
        Ref<game::StageResult> result = StoreResult(10002);
        result->m_totalLevelGain = c.levels;
        result->m_shopPeddlerResult = c.peddler;
        vanta::test::LogCapture log;
        Ref<BattleRewardSceneNewHandler> scene = Open();
        ASSERT_TRUE(Alive(scene));
        const std::vector<std::string> views = game_test::ViewsAndShops();
        // The tracked view name tells which popup was opened, which the counter alone cannot.
        EXPECT_NE(std::find(views.begin(), views.end(), std::string("trackViewCount ") + c.view), views.end());
        EXPECT_EQ(scene->m_battleRewardPopupCounter, 1);
        // 300 frames are five seconds, well past the two after which the event comes when no popup
        // is open. Silence here therefore means that the scene is waiting.
        Step(300);
        EXPECT_EQ(Logged(log, "OnAnimationFinishPlayingEvent!"), 0) << "the popup is still open";
        // Completion is raised straight through the popup's static event with an empty argument
        // array, without pressing anything in the popup itself.
        Ref<objrt::Array<Ref<System::Object>>> none = objrt::Array<Ref<System::Object>>::New(0);
        if (c.levels > 0)
            game::LevelupPopupHandler::S().OnLevelUpPopupComplete->Invoke(none);
        else
            game::ShopPeddlerUnlockedHandler::S().OnShopPeddlerPopupComplete->Invoke(none);
        EXPECT_EQ(scene->m_battleRewardPopupCounter, 0);
        const int frames = FramesUntilFinished(log, 300);
        // The same range as without a popup, although 300 frames have already gone by: the two
        // seconds begin when the counter falls to zero, not when the scene starts.
        EXPECT_GE(frames, 118);
        EXPECT_LE(frames, 122);
        if (c.levels > 0)
        {
            // The two levels shown by the scene must lie as far apart as the stored gain of 2.
            EXPECT_EQ(scene->m_playerNewLevel - scene->m_playerOldLevel, 2);
            EXPECT_EQ(Logged(log, "OnLevelupPopupComplete!"), 1);
        }
        Popups()->CloseAllPopups();
        Step();
    }
}

TEST_F(RewardSceneTest, AnEliteDungeonWithoutTriesLeftDisablesRetry)
{
    // Three used tries leave none and the button is off; one used try leaves some and it is on.
    // The larger number comes first, so the second round also shows that the refresh gives tries
    // back.
    for (int32_t used : {3, 1})
    {
        SCOPED_TRACE(used);
        // Restores the tries before they are spent, so neither round depends on what the other
        // used.
        Player()->RefreshEliteDungeon(20001);
        for (int32_t i = 0; i < used; ++i)
            Player()->DeductEliteDungeonTries(20001);
        StoreResult(20001);
        Ref<BattleRewardSceneNewHandler> scene = Open();
        ASSERT_TRUE(Alive(scene));
        EXPECT_TRUE(scene->m_retryButton->get_activeSelf()) << "shown either way";
        // With 3 used, 3 < 3 is false and the button must be disabled; with 1 used it must be
        // enabled. It stays visible in both rounds.
        EXPECT_EQ(On(scene->m_retryButton), used < 3);
        Popups()->CloseAllPopups();
        Step();
    }
}

TEST_F(RewardSceneTest, WithoutAStoredResultNothingStarts)
{
    Player()->battleData = objrt::New<game::BattleData>();
    // Fresh battle data still hands out a result object, so the field is set to null by hand to
    // reach the case without one.
    Player()->battleData->m_lastStageResult = nullptr;
    vanta::test::LogCapture log;
    Ref<BattleRewardSceneNewHandler> scene = Open();
    ASSERT_TRUE(Alive(scene));
    EXPECT_EQ(Logged(log, "Last Stage Result is NULL"), 1);
    // 400 frames cover the title, the stars and the two-second finish delay, so anything that had
    // been started would have shown by now.
    Step(400);
    EXPECT_FALSE(scene->m_questCompletedAnimatedObj->get_activeSelf());
    EXPECT_FALSE(scene->m_isRewardPageFinishedPlaying);
    EXPECT_EQ(Logged(log, "OnAnimationFinishPlayingEvent!"), 0);
    // The ways on need the result.
    scene->OnRetryClicked();
    scene->OnNextLvlClicked();
    // The loading flag is the sign that a scene change began; it stays false because both handlers
    // stop without a result.
    EXPECT_FALSE(game::GameStatus::get_LoadingScene());
}

TEST_F(RewardSceneTest, HomeRetryAndNextLeaveWithTheDungeonToReopen)
{
    struct Case
    {
        const char* what;
        uint32_t finished;
        int32_t curNode;
        int32_t chapter;
        bool retry;
        // The dungeon expected to open again on the selection screen, which may be the finished
        // one itself.
        int32_t reopen;
        // The chapter expected to be selected afterwards. It differs from the one before only
        // where the next dungeon belongs to another chapter.
        int32_t chapterAfter;
    };
    // Retry reopens the finished 10002 even though the current node is 10003. Next from 10002
    // reaches 10003 in two ways, either because that is the current node or because it is the
    // first big node after it. From 10015 nothing follows in the chapter, so the finished dungeon
    // itself is reopened. From 4501 the selection moves from chapter 1 to 9 while the dungeon to
    // reopen stays 4501, whether or not the current node matches.
    const Case cases[] = {
        {"retry", 10002, 10003, 1, true, 10002, 1},
        {"next when the next dungeon is the current node", 10002, 10003, 1, false, 10003, 1},
        {"next: the first big node after it in its chapter", 10002, 10002, 1, false, 10003, 1},
        {"next from the chapter's last node: none qualifies", 10015, 10015, 1, false, 10015, 1},
        {"next into another chapter: the current node number matches", 4501, 1, 1, false, 4501, 9},
        {"next into another chapter: nothing matches", 4501, -1, 1, false, 4501, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoreResult(c.finished);
        Ref<BattleRewardSceneNewHandler> scene = Open();
        ASSERT_TRUE(Alive(scene));
        // The player's state is set after Open and just before the click, so that what is checked
        // afterwards comes from the click.
        Player()->m_curNormalNode = c.curNode;
        Player()->m_selectedChapter = c.chapter;
        Player()->set_isAutoOpenDungeon(false);
        // No case expects -1, so a handler that failed to set the dungeon could not pass on a
        // value left by the round before.
        Player()->set_nextAutoOpenDungeon(-1);
        game::GameStatus::set_LoadingScene(false);
        if (c.retry)
            scene->OnRetryClicked();
        else
            scene->OnNextLvlClicked();
        EXPECT_TRUE(Player()->get_isAutoOpenDungeon());
        EXPECT_EQ(Player()->get_nextAutoOpenDungeon(), c.reopen);
        EXPECT_EQ(Player()->m_selectedChapter, c.chapterAfter);
        EXPECT_EQ(LastScene(), "DungeonSelect");
        Popups()->CloseAllPopups();
        Step();
    }
    // Home goes to the main screen and marks nothing.
    StoreResult(10002);
    // The last round left this true. It is cleared so that the check at the end tells whether Home
    // set it.
    Player()->set_isAutoOpenDungeon(false);
    game::GameStatus::set_LoadingScene(false);
    Ref<BattleRewardSceneNewHandler> scene = Open();
    ASSERT_TRUE(Alive(scene));
    scene->OnHomeClicked();
    EXPECT_EQ(LastScene(), "MainScreen");
    EXPECT_FALSE(Player()->get_isAutoOpenDungeon());
}

TEST_F(RewardSceneTest, NextAfterAnEventStageGoesToTheVortexAndForgetsTheResult)
{
    StoreResult(10002);
    // The presence of event data is what makes this an event stage. The stored result still names
    // dungeon 10002, so the test also shows that the event takes precedence over the ordinary next
    // dungeon.
    Player()->battleData->event_data = objrt::New<game::MEventStartData>();
    Player()->set_isAutoOpenDungeon(false);
    Ref<BattleRewardSceneNewHandler> scene = Open();
    ASSERT_TRUE(Alive(scene));
    scene->OnNextLvlClicked();
    EXPECT_EQ(LastScene(), "VortexScene");
    // The result object remains and can be asked; only its dungeon record has been emptied.
    EXPECT_FALSE(Player()->battleData->GetLastStageResult()->m_dungeonData) << "the result is cleared";
    EXPECT_FALSE(Player()->get_isAutoOpenDungeon());
}

// The squad's row of the bundle's reward screen over the data the screen gives it: the
// bar runs from where the unit stood before the battle to where it stands, a start
// below empty shows the level-up mark, rank 2 and above shows the promotion rank, and a
// squad entry without its unit is logged and left hidden.
TEST_F(RewardSceneTest, SquadRowsShowTheExperienceEachUnitGained)
{
    // The script class is created only when it is not yet registered, so the test can run after
    // others that have already done so.
    if (FindRiziScriptByClassName("HashTween") == nullptr)
        CreateRiziScriptForClass(game::HashTween::StaticClass());
    // The switch is remembered here and put back by the last statement, because it is static and
    // would otherwise stay on for later tests.
    const bool logWasOn = ::D::S().s_enabled;
    ::D::S().s_enabled = true;
    StoreResult(10002);
    Ref<BattleRewardSceneNewHandler> scene = Open();
    ASSERT_TRUE(Alive(scene));
    Ref<game::BattleResultUnitListHandler> list = scene->m_playerUnitList;
    ASSERT_TRUE(Alive(list));
    struct Case
    {
        const char* name;
        float stood;  // the level's share filled now
        float gained; // the battle's experience as a share of the level's
        uint32_t kind;
        int32_t rank;
        bool levelUp;
        const char* rankText;
    };
    // A start of 0.4 - 0.3 = 0.1 lies inside the level, so no mark is shown. A start of 0.1 - 0.3
    // = -0.2 lies below empty, so the unit must have risen a level. The rank text counts from rank
    // 1: rank 1 gives nothing, rank 3 gives +2.
    const Case cases[] = {
        {"within the level", 0.4f, 0.3f, 3904, 1, false, ""},
        {"across a level", 0.1f, 0.3f, 3902, 3, true, "[55FF00]+2"},
    };
    // The units' kinds and levels beside the dungeon tables.
    Ref<game::GameMetaManager> tables = UlviBase::GameLoader::get_Instance()->get_MetaDataManager().As<game::GameMetaManager>();
    ASSERT_TRUE(tables);
    // Both tables are filled before the first unit is added, since the loop below asks each unit
    // for the experience of its levels.
    for (const char* table : {"unit_data", "unit_xp_data"})
        tables->PopulateTable(S(table), game_test::MasterDataFixture(table, VANTA_DEVSERVER_SEEDS "/masterdata"));
    using Table = game::BattleResultUnitItemHandler::SquadTable;
    Ref<Table> squad = objrt::New<Table>();
    // Units are appended in the order of the cases, so index i means the same unit in cases, in
    // units and in the rows.
    objrt::RootedVector<Ref<game::Unit>> units;
    int32_t gained = 0;
    for (const Case& c : cases)
    {
        Ref<game::Unit> unit = Player()->AddUnit(c.kind, true, false);
        ASSERT_TRUE(unit);
        // Within level 2: the table gives each level the experience that ends it.
        const float start = static_cast<float>(unit->GetXPForLevel(1));
        const float need = static_cast<float>(unit->GetLevelXP(2));
        // The level must have some width, or the share filled in below would have no meaning.
        ASSERT_GT(need, start);
        // Places the unit at the wanted share of level 2. For a level from 100 to 200, a share of
        // 0.4 would give 140; the cast cuts off any fraction.
        unit->exp = static_cast<int32_t>(start + c.stood * (need - start));
        ASSERT_EQ(unit->GetCurrentLevel(), 2);
        unit->rank = c.rank;
        // Overwritten in each round, so the value left after the loop is the second unit's, and it
        // is handed to both rows. That is why the checks below work the starting point out again
        // from this number and do not use the share in the case.
        gained = static_cast<int32_t>(c.gained * need);
        Ref<game::UnitData> data = objrt::New<game::UnitData>();
        data->set_unit(unit);
        squad->set_Item(data, 0);
        units.push_back(unit);
    }
    // One gain for the whole squad, as the screen gives it.
    Ref<game::ListRecycling::Data> data = game::ListRecycling::Data::New(2);
    (*data)[0] = squad;
    (*data)[1] = objrt::Box(gained);
    // The data goes in before CreateList, which builds the rows from it: slot 0 holds the squad
    // table and slot 1 the boxed gain.
    list->SetData(data);
    list->CreateList(squad->get_Count(), squad->get_Count(), game::ListType::Horizontal, false);
    Ref<game::ListRecycling::Items> rows = list->GetAllMenuItems();
    ASSERT_EQ(rows->get_Count(), 2);
    // The level-up mark starts its fade and rise at once.
    Ref<game::UILabel> mark = rows->get_Item(1)->GetComponent<game::BattleResultUnitItemHandler>()->m_levelupLabel;
    // Looked at before any frame is stepped, on row 1, the case that crosses a level. After the
    // tweens had run out, these flags could no longer show that they had started.
    EXPECT_TRUE(mark->GetComponent<game::TweenAlpha>()->get_enabled());
    EXPECT_TRUE(mark->GetComponent<game::TweenPosition>()->get_enabled());
    // A bar of 0.4 s: two seconds see it at its end (to the slider's 200 steps).
    Step(120);
    for (int32_t i = 0; i < 2; ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        Ref<VE::GameObject> row = rows->get_Item(i);
        EXPECT_EQ(objrt::ToUtf8(row->get_name()), std::to_string(i));
        // Rows stand 110 apart, so row 0 lies at 0 and row 1 at 110.
        EXPECT_FLOAT_EQ(row->get_transform()->get_localPosition().x, 110.0f * static_cast<float>(i));
        Ref<game::BattleResultUnitItemHandler> item = row->GetComponent<game::BattleResultUnitItemHandler>();
        ASSERT_TRUE(Alive(item));
        EXPECT_EQ(Text(item->m_expValueLabel), "+ " + std::to_string(gained) + " Exp");
        EXPECT_EQ(Text(item->m_levelLabel), std::to_string(units[i]->GetCurrentLevel()));
        EXPECT_TRUE(item->m_unitIconTexture->get_gameObject()->get_activeSelf());
        const float now = units[i]->GetCurrentExpPercent();
        // The start of the bar is the present share less the gain as a share of the level's
        // experience. It can be negative, which is the level-up case.
        const float from = now - static_cast<float>(gained) / static_cast<float>(units[i]->GetLevelXP(units[i]->GetCurrentLevel()));
        // The duration grows with the distance: a change of 0.3 is 60 of 200 steps, and at 150
        // steps a second that takes 0.4 s.
        EXPECT_NEAR(item->m_sliderBar->GetDuration(), std::fabs(now - from) * 200.0f / 150.0f, 1e-5f);
        // The slider moves in steps, and 200 positions have 199 gaps between them, so the end
        // value may be off by one gap.
        EXPECT_NEAR(item->m_sliderBar->m_slider->get_sliderValue(), now, 1.0f / 199.0f);
        EXPECT_EQ(item->m_levelupLabel->get_gameObject()->get_activeSelf(), c.levelUp);
        if (c.levelUp)
        {
            EXPECT_EQ(Text(item->m_levelupLabel), "Level Up!");
        }
        EXPECT_EQ(item->m_unitPromoteRankBackground->get_activeSelf(), c.rank >= 2);
        EXPECT_EQ(Text(item->m_unitPromoteRankLabel), c.rankText);
        EXPECT_EQ(item->m_unitStarControl->m_rarity, units[i]->GetRarity());
    }

    // A squad entry without its unit: logged, its icon hidden.
    vanta::test::LogCapture log;
    Ref<Table> broken = objrt::New<Table>();
    // The entry's data object exists but set_unit was never called on it, so the row finds a null
    // unit inside a valid entry.
    broken->set_Item(objrt::New<game::UnitData>(), 0);
    (*data)[0] = broken;
    // Only slot 0 was exchanged, and the gain from before is still in slot 1. The list is built
    // again from the same array, and its first row is now the broken entry.
    list->SetData(data);
    list->CreateList(1, 1, game::ListType::Horizontal, false);
    Ref<game::BattleResultUnitItemHandler> item =
        list->GetAllMenuItems()->get_Item(0)->GetComponent<game::BattleResultUnitItemHandler>();
    // Exactly one line is expected for one broken entry; the capture was created after the good
    // rows were built.
    EXPECT_EQ(Logged(log, "[BattleResultUnitItemHandler] Unit is null!"), 1);
    EXPECT_FALSE(item->m_unitIconTexture->get_gameObject()->get_activeSelf());
    ::D::S().s_enabled = logWasOn;
}
}

namespace
{
// A won event battle's result, filled from its end answer as the battle's end fills it:
// no dungeon record, the answer's three stars, the zone's gold, two of one material and
// an equipment.
class EventResultSceneTest : public RewardSceneTest
{
};

TEST_F(EventResultSceneTest, TheEventsResultShowsItsStarsGoldAndRewardRows)
{
    Ref<game::BattleData> battle = objrt::New<game::BattleData>();
    Player()->battleData = battle;
    // The stars, experience and currency lie on the answer itself, while gold and items lie in its
    // zone rewards. The checks below draw on both levels, so they show that each is copied.
    Ref<game::MEventEndData> answer = objrt::New<game::MEventEndData>();
    answer->stars = 3;
    answer->exp = 120;
    answer->primary_currency = 5;
    answer->zone_rewards = objrt::New<game::StageResult>();
    answer->zone_rewards->gold = 300;
    answer->zone_rewards->material_ids = Ints({4802, 4802});
    answer->zone_rewards->equipments = Ints({4901});
    // Called once the answer is complete, and into the result the new battle data already holds.
    // StoreResult is not used, so no dungeon record is set.
    battle->GetLastStageResult()->CopyRewardFromEventResult(answer);
    Ref<BattleRewardSceneNewHandler> scene = Open();
    ASSERT_TRUE(Alive(scene));
    ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(scene->m_isRewardPageFinishedPlaying); }, 600));
    EXPECT_TRUE(scene->m_starPanel->get_activeSelf()) << "the stars' panel shows";
    // The other results in these tests have a dungeon and show this button; here it must be
    // hidden, not just disabled.
    EXPECT_FALSE(scene->m_retryButton->get_activeSelf()) << "no retry of an event battle here";
    ASSERT_EQ(scene->m_createdStars->get_Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(scene->m_createdStars->get_Item(i)->get_activeSelf()) << i;
    // The gold counter runs up to the zone's gold (a tap ends the count-up).
    scene->OnTapAnywhereClicked();
    // The gold of 300 comes from the zone rewards and the experience of 120 from the answer.
    EXPECT_EQ(Text(scene->m_goldObtainedValue), "300");
    EXPECT_EQ(Text(scene->m_xpObtainedValue), "120");
    // The two entries of 4802 merge into one row, and materials come before equipment, as with a
    // dungeon's result.
    EXPECT_EQ(RowNames(scene), (std::vector<std::string>{"ItemOrEvo ID: 4802", "Equipment ID: 4901"}));
    // Neither row is a unit or a shard, so the plain quantity label is read and no glyph follows
    // the number.
    EXPECT_EQ(RowText(scene, 0), "2");
    EXPECT_EQ(RowText(scene, 1), "1");
}
}
