// The home screen's notices: the inbox badge over letters read and claimed and its
// one fetch a run against the development server, the news count, the early-offer
// and peddler countdowns, the daily-login tap waiting for the login answer, and the
// empty news answer.
#include "game/base/Http.h"
#include "game/data/player/InboxRecords.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/online/InboxService.h"
#include "game/screens/menus/InboxLayerHandler.h"
#include "game/screens/menus/InboxLetterDetailPopupHandler.h"
#include "game/tutorial/TutorialService.h"
#include "tests/home/HomeTestSupport.h"

#include <algorithm>

namespace
{
using namespace home_test;

// Tests of the home screen's notices against the development server. They share the request
// counter, the letter builder and the check of the input blocker, and they read results from the
// home handler's widgets or from the popup stack.
class BadgesTest : public HomeFixture
{
protected:
    // Makes the base SetUp start the server instead of building a bare local player.
    bool WithServer() override { return true; }
    // Counts exact matches among the paths requested so far, so a second fetch of the same address
    // shows up as 2.
    int Requests(const std::string& path)
    {
        std::vector<std::string> paths = Paths();
        return static_cast<int>(std::count(paths.begin(), paths.end(), path));
    }
    // An unread, unclaimed letter that expires one day (86400 seconds) after the fixture's start
    // time, so expiry does not take it out of the count.
    static Ref<game::InboxObject> Letter(int32_t id)
    {
        Ref<game::InboxObject> letter = objrt::New<game::InboxObject>();
        letter->message_id = id;
        letter->title = S("letter");
        letter->expire_time = kStart + 86400;
        return letter;
    }
    // False both when no blocking object exists and when it exists but is inactive.
    bool Blocking()
    {
        Ref<VE::GameObject> blocking = Popups()->get_Blocking();
        return blocking && blocking->get_activeSelf();
    }
};

TEST_F(BadgesTest, TheInboxBadgeCountsUnreadUnclaimedLettersAndFetchesOnceARun)
{
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    home->UpdateInboxCount();
    // The answer arrives some frames later, and this static flag marks it. SetUp clears the flag,
    // so the first update in a test does send a request.
    ASSERT_TRUE(StepUntil([&] { return game::MainScreenSceneHandler::S().gotInboxData; }));
    EXPECT_EQ(Requests("base/inbox/main/"), 1);
    // With the flag set, another update may refresh the badge but must not ask the server again.
    home->UpdateInboxCount();
    Step(3);
    EXPECT_EQ(Requests("base/inbox/main/"), 1) << "one fetch a run";

    // Three letters: one read, one with its reward claimed.
    Ref<game::InboxService> inbox = UlviBase::Service::Get<game::InboxService>();
    // The letters that came from the server are dropped, so the badge counts only those added
    // below.
    inbox->m_inboxBroadcastObjectList->Clear();
    inbox->m_inboxPlayerObjectList->Clear();
    for (int32_t id : {501, 502, 503})
        inbox->m_inboxPlayerObjectList->Add(Letter(id));
    // Letter 501 is read and 502 is claimed. Either one is enough to leave the count, so only 503
    // remains and the label reads 1.
    inbox->m_inboxPlayerObjectList->get_Item(0)->SetIsRead();
    inbox->m_inboxPlayerObjectList->get_Item(1)->is_claimed = true;
    home->UpdateInboxCount();
    Step(2);
    EXPECT_TRUE(home->m_inboxCountObj->get_activeSelf());
    EXPECT_EQ(Text(home->m_inboxCountLabel), "1");
    // The last unread letter read, through the inbox layer's view event.
    inbox->m_inboxPlayerObjectList->get_Item(2)->SetIsRead();
    // The home handler refreshes its badge on this event. With 503 read too, the count is 0 and
    // the badge object is hidden.
    Raise(game::InboxLayerHandler::S().OnInboxView);
    Step(2);
    EXPECT_FALSE(home->m_inboxCountObj->get_activeSelf());
    // A new letter counts once the letter popup's claim says so.
    inbox->m_inboxPlayerObjectList->Add(Letter(504));
    Raise(game::InboxLetterDetailPopupHandler::S().OnInboxDetailClaimRewardsButtonClicked);
    Step(2);
    EXPECT_TRUE(home->m_inboxCountObj->get_activeSelf());
    EXPECT_EQ(Text(home->m_inboxCountLabel), "1");
    // Disabled, the home hears neither.
    home->set_enabled(false);
    // Index 3 is letter 504, the last one that counted. Had the disabled handler heard the event,
    // the badge would have gone; the old 1 still showing proves that it no longer listens.
    inbox->m_inboxPlayerObjectList->get_Item(3)->SetIsRead();
    Raise(game::InboxLayerHandler::S().OnInboxView);
    Step(2);
    EXPECT_EQ(Text(home->m_inboxCountLabel), "1");
    EXPECT_TRUE(home->m_inboxCountObj->get_activeSelf());
}

TEST_F(BadgesTest, TheNewsBadgeShowsWhileAnItemIsUnread)
{
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    const char* five = R"({"news_list":[{"news_id":1},{"news_id":2},{"news_id":3},{"news_id":4},{"news_id":5}]})";
    Player()->newsReadList->Add(2);
    Player()->newsReadList->Add(4);
    // Five items are listed, and 2 and 4 are in the player's read list, which leaves 3 new ones.
    EXPECT_EQ(game::MainScreenSceneHandler::CountNewNews(S(five)), 3);
    home->SetNewsCounterLabel(3);
    EXPECT_TRUE(home->m_newsCountObject->get_activeSelf());
    for (int32_t id : {1, 3, 5})
        Player()->newsReadList->Add(id);
    EXPECT_EQ(game::MainScreenSceneHandler::CountNewNews(S(five)), 0);
    home->SetNewsCounterLabel(0);
    EXPECT_FALSE(home->m_newsCountObject->get_activeSelf());
    // Text that cannot be parsed counts as no news and must not throw.
    EXPECT_EQ(game::MainScreenSceneHandler::CountNewNews(S("not json")), 0);
}

TEST_F(BadgesTest, CountdownsOfTheEarlyOfferAndThePeddler)
{
    // Hours appear only when there are some: 3725 = 3600 + 2 * 60 + 5 gives 01:02:05, while 65
    // gives 01:05. Hours do not roll over into days, so 108000 seconds read as 30:00:00.
    const std::pair<double, const char*> early[] = {
        {3725, "[FFFF00]01:02:05"}, {65, "[FFFF00]01:05"}, {108000, "[FFFF00]30:00:00"}};
    for (const auto& [left, text] : early)
        EXPECT_EQ(objrt::ToUtf8(game::MainScreenSceneHandler::EarlyBirdText(left)), text) << left;
    // Whole days are dropped here: 90061 = 86400 + 3661 leaves 01:01:01, and exactly one day
    // leaves 00:00.
    const std::pair<double, const char*> peddler[] = {{90061, "01:01:01"}, {59, "00:59"}, {86400, "00:00"}};
    for (const auto& [left, text] : peddler)
        EXPECT_EQ(objrt::ToUtf8(game::MainScreenSceneHandler::PeddlerText(left)), text) << left;

    // Under a second left the offer ends for good.
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    const int64_t now = game::GameUtility::GetCurrentServerTime();
    Player()->SetEarlyBirdPromoStatus(1);
    // Despite its name, the duration takes the moment the offer ends, in server seconds, so 65
    // seconds remain.
    Player()->SetEarlyBirdDuration(static_cast<int32_t>(now + 65));
    home->InitEarlyBird(false);
    EXPECT_TRUE(home->m_earlyBirdBtn->get_activeSelf());
    Step(1);
    // The first 8 characters are the colour tag. The digits after it depend on how far the clock
    // has moved, so they are left out.
    EXPECT_EQ(Text(home->m_earlyBirdTimeLeft).substr(0, 8), "[FFFF00]");
    // Moving the end to the current time leaves less than a second. The next update must set
    // status 2, which is the ended offer, and hide the button.
    Player()->SetEarlyBirdDuration(static_cast<int32_t>(now));
    Step(1);
    EXPECT_EQ(Player()->GetEarlyBirdPromoStatus(), 2);
    EXPECT_FALSE(home->m_earlyBirdBtn->get_activeSelf());
}

TEST_F(BadgesTest, TheDailyLoginTapWaitsForTheLoginAnswerAtMostFiveSeconds)
{
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    Prefab("DailyLoginPopup");
    // The login answer is marked as outstanding, so the tap has to block input and wait instead of
    // opening the popup.
    Player()->SetOtherData(S("HAS_LOGIN_DATA"), objrt::Box(false));
    home->OnDailyLoginClicked();
    Step(1);
    EXPECT_TRUE(Blocking());
    Frames(60, 2); // two seconds
    EXPECT_TRUE(Stack().empty());
    Player()->SetOtherData(S("HAS_LOGIN_DATA"), objrt::Box(true));
    // Six frames of two refreshes are a fifth of a second, enough for the waiting tap to notice
    // the answer, lift the block and open the popup.
    Frames(6, 2);
    EXPECT_FALSE(Blocking());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DailyLoginPopup(Clone)"}));

    // The first popup has to be gone, or the empty-stack check of the second wait would fail on
    // it.
    Popups()->CloseAllPopups();
    Step(3);
    Player()->SetOtherData(S("HAS_LOGIN_DATA"), objrt::Box(false));
    home->OnDailyLoginClicked();
    // 120 frames of two refreshes make four seconds, just inside the limit. The same again brings
    // the wait to eight, well past five.
    Frames(30 * 4, 2);
    EXPECT_TRUE(Stack().empty()) << "still waiting after four seconds";
    Frames(30 * 4, 2);
    EXPECT_FALSE(Blocking());
    // Two strings mean that an information or confirmation popup is on top; for another layer
    // TopTexts returns just its name.
    EXPECT_EQ(TopTexts().size(), 2u) << "the connection error after five seconds";
}

TEST_F(BadgesTest, OpeningTheNewsShowsThemAndCountsTheNewOnes)
{
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    Prefab("NewsPopup");
    home->OnNewsButtonCllicked();
    ASSERT_TRUE(StepUntil([&] { return !Stack().empty(); }));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"NewsPopup(Clone)"}));
    EXPECT_EQ(Requests("base/news/listing/"), 1);
    // The fetch for the popup also refreshes the home screen's counter.
    EXPECT_GT(home->m_newsCounter, 0);
    EXPECT_FALSE(Blocking());
}

// The home's entry fetches the news for their badge only: the early-bird offer the
// tutorial check opens stands alone, nothing follows it when it closes, and the news
// open from their button.
TEST_F(BadgesTest, TheEntryOpensTheOfferAloneAndTheNewsFromTheirButton)
{
    Prefab("StatusLayer")->AddComponent<game::StatusLayerHandler>();
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    Prefab("NewsPopup");
    Prefab("EarlyBirdPopup");
    Player()->SetEarlyBirdPromoStatus(0);
    // The tutorial check reads this saved setting. Without the completed state the player would
    // not count as past the tutorial, which the assertion below makes sure of.
    Player()->SaveSetting(S("tutorial_trigger_point_50"), game::TutorialService::COMPLETED_TRIGGER_STATE);
    ASSERT_TRUE(game::TutorialService::isTutorialCompleted()) << "a player past the tutorial";
    // No real count is negative, so a value of 0 or more later shows that the listing was answered
    // and counted.
    home->m_newsCounter = -1;
    home->init();
    home->InitEarlyBird(true);
    ASSERT_TRUE(StepUntil([&] { return Requests("base/news/listing/") == 1 && home->m_newsCounter >= 0; }));
    // Two more seconds give a wrongly queued news popup time to appear before the stack is
    // checked.
    Frames(60, 2);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"EarlyBirdPopup(Clone)"}));
    // Searched by object name as well, which also finds a popup that was created without being put
    // on the stack.
    EXPECT_FALSE(Alive(VE::GameObject::Find(S("NewsPopup(Clone)")))) << "no news under the offer";
    Popups()->CloseAllPopups();
    Frames(60, 2);
    EXPECT_TRUE(Stack().empty()) << "nothing opens behind the offer";
    // A later entry does not open them either.
    home->init();
    Frames(60, 2);
    EXPECT_TRUE(Stack().empty());
    home->OnNewsButtonCllicked();
    ASSERT_TRUE(StepUntil([&] { return !Stack().empty(); }));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"NewsPopup(Clone)"}));
}

// The right column's Rank opens the arena's rankings with both lists fetched here; a
// failed list answers with the connection error and no rankings.
TEST_F(BadgesTest, RankOpensTheArenasRankingsWithBothLists)
{
    // The arena's unlock level lets the tap get past the level check and on to the two requests.
    SetLevel(game::GameUtility::GetUnlockArenaLevel());
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    Prefab("UIPVPRanking");
    home->OnRankClicked();
    ASSERT_TRUE(StepUntil([&] { return !Stack().empty(); }));
    // If an error popup opened instead, its message is printed with the failure.
    ASSERT_EQ(Stack(), (std::vector<std::string>{"UIPVPRanking(Clone)"})) << TopTexts().back();
    // The lists are cast to their record types, so the check covers both that they were stored and
    // what they were stored as.
    EXPECT_TRUE(Player()->GetPVPData(S("pvp_overall_list")).As<game::ArenaOverallRankingList>());
    EXPECT_TRUE(Player()->GetPVPData(S("pvp_friend_list")).As<game::ArenaFriendRankingList>());
    EXPECT_FALSE(Blocking());

    Popups()->CloseAllPopups();
    Step(3);
    // Removes the list kept from the successful run. Otherwise the last check would find the old
    // list and say nothing about the failed request.
    Player()->ClearPVPData(S("pvp_overall_list"));
    ASSERT_TRUE(m_Server->SetFault("base/arena/get_arena_overall_ranking/", R"({"status_no": 1})"));
    home->OnRankClicked();
    ASSERT_TRUE(StepUntil([&] { return !Stack().empty(); }));
    EXPECT_NE(Stack().front(), "UIPVPRanking(Clone)");
    EXPECT_FALSE(Player()->GetPVPData(S("pvp_overall_list")));
}

TEST_F(BadgesTest, AnEmptyNewsListAnswersWithTheNoNewsPopupAndHidesTheBadge)
{
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    // Shows the badge first, so that hiding it can be observed.
    home->SetNewsCounterLabel(2);
    ASSERT_TRUE(m_Server->SetFault("base/news/listing/", R"({"call_data": {"news_list": []}})"));
    home->OnNewsButtonCllicked();
    ASSERT_TRUE(StepUntil([&] { return !Stack().empty(); }));
    EXPECT_FALSE(home->m_newsCountObject->get_activeSelf());
    std::vector<std::string> texts = TopTexts();
    // Fatal, because the next line reads the second entry, which is the popup's message.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], objrt::ToUtf8(game::SqlText::LoadSqlText(S("NEWS_NO_NEWS_TEXT"), nullptr)));
}

TEST_F(BadgesTest, MaintenanceIsTheOnlyPopupOfAFailedRequest)
{
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    ASSERT_TRUE(m_Server->SetFault("base/inbox/main/", R"({"status_no": 5})"));
    home->OnInboxClicked();
    ASSERT_TRUE(StepUntil([&] { return !Stack().empty(); }));
    // Extra steps give a second popup time to open, since the error path could add its own after
    // the maintenance notice.
    Step(5);
    ASSERT_EQ(Stack().size(), 1u) << "no connection error beside it";
    EXPECT_EQ(TopTexts()[0], objrt::ToUtf8(game::SqlText::LoadSqlText(S("UNDER_MAINTANACE_TITLE"), nullptr)));
    EXPECT_FALSE(Blocking());
    // A failed answer must not count as fetched, or the inbox would not be asked for again in this
    // run.
    EXPECT_FALSE(game::MainScreenSceneHandler::S().gotInboxData);
}

// The inbox opened against an answer that came and is refused (unreadable, or a bomb): the
// refused popup alone, no "Connection error" under it.
class RefusedInboxOpenTest : public BadgesTest
{
};

// Both refused answers must end the same way: one popup with the error title and the input blocker
// lifted.
TEST_F(RefusedInboxOpenTest, ARefusedInboxAnswerShowsOnePopup)
{
    Ref<game::MainScreenSceneHandler> home = MakeHome();
    for (const char* fault : {R"({"body": "not-zlib"})", R"({"body": "bomb"})"})
    {
        SCOPED_TRACE(fault);
        // Empties the stack before each round. A popup left from the previous answer would end the
        // wait below at once.
        Popups()->CloseAllPopups();
        Step(3);
        ASSERT_TRUE(m_Server->SetFault("base/inbox/main/", fault));
        home->OnInboxClicked();
        ASSERT_TRUE(StepUntil([&] { return !Stack().empty(); }));
        Step(10);
        ASSERT_EQ(Stack().size(), 1u) << "one popup";
        EXPECT_EQ(TopTexts()[0], objrt::ToUtf8(game::SqlText::LoadSqlText(S("POPUP_ERROR_TEXT"), nullptr)));
        EXPECT_FALSE(Blocking());
    }
}
}
