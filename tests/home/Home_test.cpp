// The home screen's handler over the fixture player: doors locked by level and
// unlocked by a level-up, the squad's special animations, node taps and the
// dungeon reopened after a battle, the squad's leader first, the back key and the
// subscriptions of an enabled handler.
#include "game/battle/data/PlayerSquadData.h"
#include "api/YieldInstructions.h"
#include "game/battle/data/Squad.h"
#include "game/data/player/BattleData.h"
#include "game/debug/MorvaCheatLayerHandler.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/screens/battle/LevelupPopupHandler.h"
#include "game/screens/menus/EditPlayerNamePopupHandler.h"
#include "game/screens/menus/InboxLayerHandler.h"
#include "game/screens/menus/InboxLetterDetailPopupHandler.h"
#include "game/screens/menus/NavigationLayerHandler.h"
#include "game/screens/shop/ShopLayerNewHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/SceneService.h"
#include "tests/home/HomeTestSupport.h"

namespace
{
using namespace home_test;

// Drives the home screen's handler the way the running game does: a test prepares the fixture
// player, makes the home, then calls a click method or raises one of the static events that other
// screens own. The effect is read back from the popup stack, the labels and sprites, the player's
// fields or an event's subscriber count. Player state that the home reads while it is built or on
// an event has to be set before that step. The popup stack, the player and the static events are
// shared, so a test that opens several homes or popups clears them between rounds.
class HomeTest : public HomeFixture
{
protected:
    // An event without handlers is a null delegate, not one with an empty list, so null counts as
    // zero subscribers.
    static int Subscribers(const Ref<System::Delegate>& event)
    {
        return event ? event->GetInvocationList()->Length() : 0;
    }
    // Event arguments travel as an array of objects, so the id is boxed as an unsigned 32-bit
    // value into an array of one.
    static Args Uint(uint32_t id)
    {
        Args args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = objrt::Box(id);
        return args;
    }
    // The dungeon the last confirmation layer was opened for.
    std::vector<std::string> Confirmations()
    {
        std::vector<std::string> out;
        for (const std::string& call : Calls())
            if (call.rfind("DungeonConfirmLayerHandler.initWithData", 0) == 0 || call.rfind("DungeonConfirmLayer", 0) == 0)
                out.push_back(call);
        return out;
    }
    // Counts the confirmation layers open on the popup stack; each name comparison adds 0 or 1.
    // Because open layers stay counted, a second opening shows as 2.
    int ConfirmLayers()
    {
        int n = 0;
        for (const std::string& name : Stack())
            n += name == "DungeonConfirmLayer(Clone)";
        return n;
    }
};

TEST_F(HomeTest, DoorsAreGreyBelowTheirLevelAndAnswerWithTheLockPopup)
{
    const int32_t arena = game::GameUtility::GetUnlockArenaLevel();
    // The locked case below uses the level one lower, which must still be at least 1.
    ASSERT_GT(arena, 1);
    // The level is set before the home is made and initialised, so the door starts out locked.
    SetLevel(arena - 1);
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    home->init();
    EXPECT_EQ(SpriteName(home->m_imgArenaButton), "btn_arena_grey");
    home->OnArenaClicked();
    std::vector<std::string> texts = TopTexts();
    // Exactly two texts, the title and then the message; stopping here on any other count keeps
    // the index below in range.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find(std::to_string(arena)), std::string::npos) << texts[1] << ": the lock names the level";

    // A level-up (here the cheat's maximum-level event) turns the door to its sprite.
    Popups()->CloseAllPopups();
    Step(3);
    SetLevel(arena);
    Raise(game::MorvaCheatLayerHandler::S().OnplayerMaxLevelEvent);
    EXPECT_EQ(SpriteName(home->m_imgArenaButton), "btn_arena");
    EXPECT_EQ(objrt::ToUtf8(home->m_labelPlayerLevel->get_text()), "Lv " + std::to_string(arena));
    // Read after the lock popup has been closed, so that another lock popup would raise the count
    // by one.
    const int32_t before = Popups()->m_popupStack->get_Count();
    home->OnArenaClicked();
    EXPECT_EQ(Popups()->m_popupStack->get_Count(), before) << "at the unlock level the arena opens";
}

// Every label under a button shows the button's caption; the counters that run after it
// write their badges' counts, and a badge hidden at the time keeps its text.
class HomeCaptionsTest : public HomeTest
{
};

TEST_F(HomeCaptionsTest, EveryLabelUnderAButtonGetsItsCaption)
{
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    home->m_dailyloginBtn = Make("Calendar", home->m_uiRoot);
    Ref<game::UILabel> caption = Label("Label", home->m_dailyloginBtn);
    // This label sits one object deeper than the first, which shows that the caption reaches
    // nested labels and not just direct children.
    Ref<game::UILabel> second = Label("Count", Make("DailyLoginCount", home->m_dailyloginBtn));
    // The placeholder tells a label that was written from one that was left alone.
    second->set_text(S("!"));
    Ref<VE::GameObject> hiddenBadge = Make("Badge", home->m_dailyloginBtn);
    Ref<game::UILabel> hidden = Label("Count", hiddenBadge);
    hidden->set_text(S("!"));
    // Hidden before the captions are set, since what counts is whether the badge is active at that
    // moment.
    hiddenBadge->SetActive(false);
    home->initLocalizedText();
    const std::string calendar = objrt::ToUtf8(game::SqlText::LoadSqlText(S("CALENDAR_TEXT"), nullptr));
    EXPECT_EQ(objrt::ToUtf8(caption->get_text()), calendar);
    EXPECT_EQ(objrt::ToUtf8(second->get_text()), calendar);
    EXPECT_EQ(objrt::ToUtf8(hidden->get_text()), "!");
}

TEST_F(HomeTest, SpecialAnimationsComeFiveToTenSecondsApartWithASquadOnly)
{
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    // Six slots with units in the first three, so an animated index of 3 or more would mean an
    // empty slot was picked.
    auto units = game::Squad::Units::New(6);
    for (int i = 0; i < 3; ++i)
        (*units)[i] = objrt::New<game::Unit>();
    auto squads = objrt::Array<Ref<game::Squad>>::New(1);
    (*squads)[0] = objrt::New<game::Squad>(nullptr, 0, -1, units);
    home->m_unitListHandler->createListWithData(squads);
    VantaExtensions::CoroutineExtensions::StartTask(home, home->PlayRandomUnitSpecialAnimation());
    std::vector<int> at;
    // 1800 frames at 30 a second make one minute. Even with the longest wait of ten seconds each
    // time, five animations fit in, which is what the later count relies on.
    for (int frame = 0, seen = 0; frame < 30 * 60; ++frame)
    {
        Frames(1, 2);
        // The counter is compared with its last seen value, so an animation is recorded once, at
        // the frame where it started.
        if (home->m_unitListHandler->m_specialAnimations != seen)
        {
            seen = home->m_unitListHandler->m_specialAnimations;
            at.push_back(frame);
            EXPECT_LT(home->m_unitListHandler->m_lastAnimated, 3);
        }
    }
    ASSERT_GE(at.size(), 5u);
    for (size_t i = 1; i < at.size(); ++i)
    {
        // Frames become seconds: a gap of 150 frames is 5.0 and one of 300 is 10.0. The bounds
        // leave a tenth of a second, three frames, on either side for rounding to whole frames.
        const double gap = (at[i] - at[i - 1]) / 30.0;
        EXPECT_GE(gap, 4.9) << i;
        EXPECT_LE(gap, 10.1) << i;
    }
    // Away from the home view nothing plays.
    home->m_notInMainScreen = true;
    const int32_t played = home->m_unitListHandler->m_specialAnimations;
    // Twenty-five seconds is more than twice the longest wait, so an animation that was still
    // allowed would have been due at least twice.
    Frames(30 * 25, 2);
    EXPECT_EQ(home->m_unitListHandler->m_specialAnimations, played);
}

TEST_F(HomeTest, ANodeTapGivesAFreshBattleAndOpensTheConfirmation)
{
    MakeHome();
    // Kept from before the tap, so that the inequality below proves the battle object was replaced
    // and not merely refilled.
    Ref<game::BattleData> before = Player()->battleData;
    Raise(game::UIMapHandler::S().OnNodeClickEvent, Uint(1004));
    ASSERT_TRUE(Player()->battleData);
    EXPECT_NE(Player()->battleData, before);
    EXPECT_EQ(ConfirmLayers(), 1);
    // The first layer is still open, so a count of 1 means that nothing was added.
    Raise(game::UIMapHandler::S().OnNodeClickEvent, NoArgs());
    EXPECT_EQ(ConfirmLayers(), 1) << "an empty event does nothing";
}

TEST_F(HomeTest, TheDungeonToOpenAfterABattleOpensOnceAndIsCleared)
{
    Player()->set_LevelStatToOpen(1004);
    MakeHome();
    Raise(game::SceneService::S().OnPostSceneLoaded);
    EXPECT_EQ(ConfirmLayers(), 1);
    // Minus one stands for no dungeon waiting; this reset is what keeps the second scene load
    // below from opening it again.
    EXPECT_EQ(Player()->get_LevelStatToOpen(), -1);
    Raise(game::SceneService::S().OnPostSceneLoaded);
    EXPECT_EQ(ConfirmLayers(), 1) << "once";
}

TEST_F(HomeTest, AutoOpeningGoesToTheCurrentNodeOrRefusesALockedElite)
{
    // One round: the node asked for (-1 for none), the confirmation layers expected, the text key
    // of the refusal's title (null when nothing is refused), and the node still stored afterwards.
    struct Case
    {
        int32_t next;
        int confirmations;
        const char* title;
        int32_t nextAfter;
    };
    // With -1 the current node, 1005, is opened; 2003 is a locked elite, so it is refused with a
    // popup and stays stored; 1006 is opened and its stored value goes back to -1.
    const Case cases[] = {{-1, 1, nullptr, -1}, {2003, 0, "ELITE_DUNGEON_LOCKED_TITLE", 2003}, {1006, 1, nullptr, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.next);
        Player()->m_curNormalNode = 1005;
        Player()->set_isAutoOpenDungeon(true);
        Player()->set_nextAutoOpenDungeon(c.next);
        Ref<game::MainScreenSceneHandler> home = MakeHome();
        Raise(game::SceneService::S().OnPostSceneLoaded);
        EXPECT_EQ(ConfirmLayers(), c.confirmations);
        EXPECT_FALSE(Player()->get_isAutoOpenDungeon()) << "cleared in every case";
        EXPECT_EQ(Player()->get_nextAutoOpenDungeon(), c.nextAfter);
        if (c.title)
        {
            std::vector<std::string> texts = TopTexts();
            ASSERT_FALSE(texts.empty());
            EXPECT_EQ(texts[0], objrt::ToUtf8(game::SqlText::LoadSqlText(S(c.title), nullptr))) << "a localized key";
        }
        // The old home goes before the next round, otherwise it could answer the next scene load
        // as well and add a second confirmation. The popups are closed too, because the layers are
        // counted over the whole stack.
        VE::Object::DestroyImmediate(home->get_gameObject());
        Popups()->CloseAllPopups();
        Step(3);
        ResetStatics();
    }
}

// The home screen's formation goes through the screen's squad holder, leader first.
class HomeFormationTest : public HomeTest
{
};

TEST_F(HomeFormationTest, TheFormationIsHandedToTheSquadHolderAndShownLeaderFirst)
{
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    Ref<game::PlayerSquadData> holder = home->get_gameObject()->AddComponent<game::PlayerSquadData>();
    home->m_squadData = holder;
    Ref<game::GamePlayer> player = Player();
    Ref<game::Unit> unit = player->AddUnit(3901, true, false);
    player->formations = objrt::New<game::GamePlayer::Formations>();
    Ref<game::GamePlayer::IntList> slots = objrt::New<game::GamePlayer::IntList>();
    // The formation holds unit ids by position, with 0 for an empty slot: here 0, 0, the unit's
    // id, 0, 0, 0.
    for (int32_t i = 0; i < 6; ++i)
        slots->Add(i == 2 ? static_cast<int32_t>(unit->get_ID()) : 0);
    player->formations->Add(slots);
    // Selects the list just added, which is at index 0.
    player->curr_formation_id = 0;
    home->getFormation();
    // The list must exist before its count is read. Present but empty means that it was handed
    // over and then emptied, while null would mean it never arrived.
    ASSERT_TRUE(holder->get_playerSquadList()) << "the holder got the list";
    EXPECT_EQ(holder->get_playerSquadList()->get_Count(), 0) << "cleared once shown";
}

TEST_F(HomeTest, TheLeaderComesFirstAndEmptySlotsGo)
{
    auto units = game::Squad::Units::New(5);
    // The zero leaves its slot null, so the squad has a gap in second place.
    const uint32_t ids[] = {11, 0, 33, 44, 55};
    for (int i = 0; i < 5; ++i)
        if (ids[i])
        {
            (*units)[i] = objrt::New<game::Unit>();
            (*units)[i]->set_ID(ids[i]);
        }
    // The leader is given by id, 33, and stands third; the 2 is the ally's position, which sorting
    // must carry over unchanged.
    Ref<game::Squad> squad = objrt::New<game::Squad>(nullptr, 33, 2, units);
    Ref<game::Squad> sorted = game::MainScreenSceneHandler::SortSquadLeaderFirst(squad);
    std::vector<uint32_t> order, idOrder;
    for (int32_t i = 0; i < sorted->m_units->Length(); ++i)
        order.push_back((*sorted->m_units)[i]->get_ID());
    for (int32_t i = 0; i < sorted->m_unitIDs->Length(); ++i)
        idOrder.push_back(static_cast<uint32_t>((*sorted->m_unitIDs)[i]));
    // 33 moves to the front, the gap disappears and the others keep their order, so five slots
    // become four units.
    EXPECT_EQ(order, (std::vector<uint32_t>{33, 11, 44, 55}));
    // The id array runs parallel to the units and has to be reordered with them.
    EXPECT_EQ(idOrder, order);
    EXPECT_EQ(sorted->m_leadeId, 33);
    EXPECT_EQ(sorted->m_allyPosIdx, 2);
}

TEST_F(HomeTest, TheBackKeyAsksBeforeQuittingOnlyWithoutAPopup)
{
    MakeHome();
    VantaExtensions::DelegateExtensions::InvokeEvent(game::PXUtilServiceManager::S().onAndroidBackClicked);
    ASSERT_EQ(Stack().size(), 1u);
    EXPECT_EQ(TopTexts(), (std::vector<std::string>{"Quit", "Do you want to quit the game?"}));
    VantaExtensions::DelegateExtensions::InvokeEvent(game::PXUtilServiceManager::S().onAndroidBackClicked);
    EXPECT_EQ(Stack().size(), 1u) << "a popup is open: nothing";
    EXPECT_TRUE(game::MainScreenSceneHandler::S().s_quitAction) << "the quit action made once";
}

TEST_F(HomeTest, EnablingTwiceSubscribesOnceAndDisablingRemovesEverything)
{
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    // The home starts out enabled. If disabling left its handler behind, the two rounds would
    // bring the count to 3 instead of 1.
    for (int i = 0; i < 2; ++i)
    {
        home->set_enabled(false);
        home->set_enabled(true);
    }
    EXPECT_EQ(Subscribers(game::UIMapHandler::S().OnNodeClickEvent), 1);
    EXPECT_EQ(Subscribers(game::PXUtilServiceManager::S().onAndroidBackClicked), 1);
    EXPECT_EQ(Subscribers(game::SceneService::S().OnPostSceneLoaded), 2) << "load finished and the refresh";
    // The events are static and outlive the handler, so a subscription left here would still be
    // called after the home is gone. Each count must therefore drop to zero.
    home->set_enabled(false);
    EXPECT_EQ(Subscribers(game::UIMapHandler::S().OnNodeClickEvent), 0);
    EXPECT_EQ(Subscribers(game::PXUtilServiceManager::S().onAndroidBackClicked), 0);
    EXPECT_EQ(Subscribers(game::SceneService::S().OnPostSceneLoaded), 0);
    EXPECT_EQ(Subscribers(game::AchievementLayerHandler::S().OnAchievementClaim), 0);
    EXPECT_EQ(Subscribers(game::NavigationLayerHandler::S().OnCampButtonClick), 0);
    EXPECT_EQ(Subscribers(game::LevelupPopupHandler::S().OnLevelUpPopupComplete), 0);
    EXPECT_EQ(Subscribers(game::InboxLayerHandler::S().OnInboxView), 0);
    EXPECT_EQ(Subscribers(game::InboxLayerHandler::S().OnInboxClose), 0);
    EXPECT_EQ(Subscribers(game::InboxLetterDetailPopupHandler::S().OnInboxDetailClaimRewardsButtonClicked), 0);
    EXPECT_EQ(Subscribers(game::ShopLayerNewHandler::S().OnInAppPurchaseSuccess), 0);
}

// The inbox's close button brings the home's status bar back; a gem purchase redraws
// the profile block (its VIP level may have changed).
TEST_F(HomeTest, TheInboxsCloseAndAGemPurchaseRedrawTheHome)
{
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    EXPECT_EQ(Subscribers(game::InboxLayerHandler::S().OnInboxClose), 1);
    EXPECT_EQ(Subscribers(game::ShopLayerNewHandler::S().OnInAppPurchaseSuccess), 1);
    Ref<VE::GameObject> status = Make("StatusLayer");
    // Hidden first, so that finding it active later can only come from the close.
    status->SetActive(false);
    Popups()->m_statusLayerObj = status;
    Ref<game::InboxLayerHandler> inbox = Make("InboxLayer")->AddComponent<game::InboxLayerHandler>();
    inbox->OnCloseBtnClicked();
    EXPECT_TRUE(status->get_activeSelf());
    // The rank is changed before the event, as the redraw reads it from the player.
    Player()->vip_rank = 3;
    Raise(game::ShopLayerNewHandler::S().OnInAppPurchaseSuccess);
    EXPECT_EQ(Text(home->m_labelPlayerVIP), "VIP 3");
}

TEST_F(HomeTest, TheHomeTabReturnsFromAnotherScreenAndTheNameFollowsItsEdit)
{
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    Raise(game::NavigationLayerHandler::S().OnNonCampButtonClick);
    EXPECT_TRUE(home->m_notInMainScreen);
    // The root is hidden by hand, so the return has to show it again as well as clear the flag,
    // the same one that holds back the special animations.
    home->m_uiRoot->SetActive(false);
    Raise(game::NavigationLayerHandler::S().OnCampButtonClick);
    EXPECT_FALSE(home->m_notInMainScreen);
    EXPECT_TRUE(home->m_uiRoot->get_activeSelf());
    // The event is raised without a name, so the label has to take it from the player, who must be
    // renamed first.
    Player()->name = S("Renamed");
    Raise(game::EditPlayerNamePopupHandler::S().OnEditPlayerName);
    EXPECT_EQ(Text(home->m_labelPlayerName), "Renamed");
}

TEST_F(HomeTest, TheClaimBadgeCountsCompletedUnclaimedAchievementsAndFollowsAClaim)
{
    m_Manager.Target()->PopulateTable(S("achievement"), game_test::MasterDataFixture("achievement", VANTA_HOME_FIXTURES));
    Ref<game::AchievementManager> achievements = Player()->achievementMGR;
    achievements->m_achievements = objrt::New<game::AchievementManager::Achievements>();
    for (uint32_t id : {11u, 12u, 13u})
    {
        Ref<game::AchievementData> record = objrt::New<game::AchievementData>(id);
        record->currentCount = 1;
        // All three records have a count of 1, but 13 is already claimed, which leaves 11 and 12
        // for the badge.
        record->isClaimed = id == 13;
        // Records are keyed by the id written as text, such as "11", which is how they are looked
        // up below.
        achievements->m_achievements->Add(objrt::Box(id)->ToString(), record);
    }
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    // The first count is asked for directly; the later ones must follow from the claim event
    // alone.
    home->UpdateAchievementClaimCount();
    EXPECT_TRUE(home->m_claimCountObj->get_activeSelf());
    EXPECT_EQ(Text(home->m_claimCountLabel), "2") << "the daily and the one-time one";
    achievements->m_achievements->get_Item(S("11"))->isClaimed = true;
    Raise(game::AchievementLayerHandler::S().OnAchievementClaim);
    EXPECT_EQ(Text(home->m_claimCountLabel), "1");
    achievements->m_achievements->get_Item(S("12"))->isClaimed = true;
    Raise(game::AchievementLayerHandler::S().OnAchievementClaim);
    // With nothing left to claim the badge itself is hidden instead of showing a zero.
    EXPECT_FALSE(home->m_claimCountObj->get_activeSelf());
}
}

