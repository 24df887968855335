// The helper choice's rows and list: the count-down of a friend that helped within
// the hour, the automatic choice of the first candidate that can help, the highlight,
// the download retries, and the setup layer taking the chosen helper.
#include "game/base/Wire.h"
#include "game/content/SqlText.h"
#include "game/ui/Extensions.h"
#include "game/data/meta/GameConstant.h"
#include "game/screens/battle/BattleSetupLayerHandler.h"
#include "game/screens/battle/PartyFriendLayerHandler.h"
#include "tests/setup/SetupTestSupport.h"

namespace
{
using namespace setup_test;
using game::PartyFriendMenuItemHandler;

// Rows announce a choice through the static state of PartyFriendMenuItemHandler, so tests here
// share it unless it is reset around each of them.
class HelperListTest : public SetupFixture
{
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A fresh Statics drops any handlers still attached to OnItemIsSelected.
        PartyFriendMenuItemHandler::S() = PartyFriendMenuItemHandler::Statics{};
    }
    void TearDown() override
    {
        // One test attaches a recorder that is a local variable and does not detach it. Resetting
        // here keeps a later choice from calling into a recorder that no longer exists.
        PartyFriendMenuItemHandler::S() = PartyFriendMenuItemHandler::Statics{};
        SetupFixture::TearDown();
    }
    static int64_t Now() { return UlviBase::UlviBaseUtilities::CurrentTimeStamp(); }
    // A candidate with the leader unit; a friend of the player when usedAgo is set.
    Ref<game::SocialPlayer> Candidate(const char* key, int32_t level, int64_t usedAgo = -1)
    {
        Ref<game::SocialPlayer> p = objrt::New<game::SocialPlayer>(S(key));
        p->playerName = S(std::string("Name of ") + key);
        p->playerLevel = level;
        p->leaderCard = objrt::New<game::Unit>(3901u);
        // Zero counts as a friend who helped just now; a negative value leaves the candidate out
        // of the friends and its last use untouched. The unit is seconds, so 59 * 60 means 3540
        // seconds ago, one minute short of the hour.
        if (usedAgo >= 0)
        {
            p->lastUsedTime = Now() - usedAgo;
            Ref<game::Friend> f = objrt::New<game::Friend>(p, static_cast<game::SYNC_STATUS>(0));
            Player()->socialData->friends->set_Item(S(key), f);
        }
        return p;
    }
    // A row with its widgets, holding the candidates as its list's data.
    Ref<PartyFriendMenuItemHandler> Row(const objrt::RootedVector<Ref<game::SocialPlayer>>& candidates, int index,
                                        const Ref<VE::GameObject>& parent = nullptr)
    {
        Ref<VE::GameObject> root = Make("Row", parent);
        Ref<PartyFriendMenuItemHandler> row = root->AddComponent<PartyFriendMenuItemHandler>();
        row->m_selectedBgObj = Make("Background", root);
        row->m_selectedBgObj->AddComponent<game::UISprite>();
        row->m_selectedFriendIcon = Make("Selected", root);
        row->m_playerName = Label(root, "Name");
        row->m_status = Label(root, "Status");
        row->m_level = Label(root, "Level");
        row->m_tickSpriteIcon = Make("Tick", root)->AddComponent<game::UISprite>();
        row->m_blockerObject = Make("Blocker", root);
        // The blocker starts hidden, so when a test finds it active the row itself has turned it
        // on.
        row->m_blockerObject->SetActive(false);
        auto list = objrt::New<PartyFriendMenuItemHandler::Candidates>();
        for (const auto& c : candidates)
            list->Add(c);
        // The row's data is an array with a single element, the whole candidate list. The row
        // picks its own candidate from that list by index.
        auto data = game::ListRecycling::Data::New(1);
        (*data)[0] = list;
        row->SetData(data);
        row->m_currentIndex = index;
        // Comes last, because it needs both the data and the widgets set above.
        row->PopulateData(index);
        return row;
    }
};

TEST_F(HelperListTest, AFriendWhoHelpedWithinTheHourCountsDownAndIsFreedAtTheHour)
{
    // 3540 of the 3600 seconds have passed, which leaves 60 and gives 00:01:00 on the label.
    Ref<game::SocialPlayer> recent = Candidate("friend-a", 20, 59 * 60);
    Ref<PartyFriendMenuItemHandler> row = Row({recent}, 0);
    EXPECT_TRUE(row->m_isFriend);
    EXPECT_TRUE(row->m_blockerObject->get_activeSelf());
    // The cool-down runs on the wall clock: a slow run may have crossed a second or two.
    const std::string status = Text(row->m_status);
    EXPECT_TRUE(status == "[FF5319]Available in: [FFFFFF]00:01:00" || status == "[FF5319]Available in: [FFFFFF]00:00:59" ||
                status == "[FF5319]Available in: [FFFFFF]00:00:58")
        << status;
    EXPECT_NEAR(row->m_playerName->get_alpha(), 0.5f, 1e-4f);
    EXPECT_FALSE(row->IsFriendAvailableForBattle());
    row->OnFriendSelected();  // a tap while cooling down does nothing

    // Exactly 3600 seconds is the boundary, and the friend is free at it, not one second later.
    // The same row is updated in place, so the blocker and the dimmed name have to be undone by
    // the timer.
    recent->lastUsedTime = Now() - 3600;
    row->UpdateFriendTimer();
    EXPECT_FALSE(row->m_blockerObject->get_activeSelf());
    // Finding the text at position 0 is a test of how the label starts. Just the colour code is
    // compared, not the wording after it.
    EXPECT_EQ(Text(row->m_status).rfind("[2AFF00]", 0), 0u) << Text(row->m_status);
    EXPECT_NEAR(row->m_playerName->get_alpha(), 1.0f, 1e-4f);
    EXPECT_TRUE(row->IsFriendAvailableForBattle());
}

TEST_F(HelperListTest, ANonFriendIsNeverCoveredAndTheTimeDropsWholeDays)
{
    Ref<PartyFriendMenuItemHandler> row = Row({Candidate("stranger", 5)}, 0);
    EXPECT_FALSE(row->m_isFriend);
    EXPECT_FALSE(row->m_blockerObject->get_activeSelf());
    EXPECT_TRUE(row->IsFriendAvailableForBattle());
    EXPECT_EQ(Text(row->m_playerName), "Name of stranger");
    // 90061 seconds are one day (86400) plus 3661, and the day is dropped: 3661 is one hour, one
    // minute and one second, so 01:01:01 remains.
    const std::pair<int64_t, const char*> times[] = {{3600, "01:00:00"}, {60, "00:01:00"}, {90061, "01:01:01"}, {0, "00:00:00"}};
    for (const auto& [seconds, text] : times)
        EXPECT_EQ(PartyFriendMenuItemHandler::GetFormattedTimeLeft(seconds), text) << seconds;
}

TEST_F(HelperListTest, TheFirstCandidateThatCanHelpIsChosenAndNoneWhenAllCoolDown)
{
    Ref<VE::GameObject> root = Make("FriendList");
    Ref<game::PartyFriendListHandler> list = root->AddComponent<game::PartyFriendListHandler>();
    // The list is enabled by hand before the choice and disabled again at the end, since this test
    // steps no frames of its own.
    list->OnEnable();
    // Helped 10, 7200 and 20 seconds ago, only f2 is past the hour, so index 1 is the expected
    // choice although f1 comes first in the list.
    objrt::RootedVector<Ref<game::SocialPlayer>> candidates = {Candidate("f1", 30, 10), Candidate("f2", 20, 7200),
                                                       Candidate("f3", 10, 20)};
    // The rows are added in the order of the candidates, so a row's place in m_createdItems equals
    // its index in the data.
    for (int i = 0; i < 3; ++i)
        list->m_createdItems->Add(Row(candidates, i, root)->get_gameObject());
    Recorder chosen;
    objrt::AddHandler(PartyFriendMenuItemHandler::S().OnItemIsSelected, Record(&chosen));
    list->SelectNextAvailableFriendForBattle();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(objrt::Unbox<int32_t>((*chosen[0])[0]), 1);
    // The raw pointers are compared, so the event must carry the very same player object and not
    // an equal one. The argument before it is the boxed index.
    EXPECT_EQ((*chosen[0])[1].As<game::SocialPlayer>().Raw(), candidates[1].Raw());
    auto row = [&](int i) { return list->m_createdItems->get_Item(i)->GetComponent<PartyFriendMenuItemHandler>(); };
    EXPECT_FALSE(row(0)->m_isSelected);
    EXPECT_TRUE(row(1)->m_isSelected) << "the list highlights the chosen row";
    EXPECT_TRUE(row(1)->m_selectedFriendIcon->get_activeSelf());
    EXPECT_EQ(objrt::ToUtf8(row(1)->m_selectedBgObj->GetComponent<game::UISprite>()->get_spriteName()),
              "cell_container_3Parts_selected");

    // Now f2 helped 5 seconds ago as well, so none of the three is free. The count staying at 1
    // shows that the event was not raised a second time.
    candidates[1]->lastUsedTime = Now() - 5;
    list->SelectNextAvailableFriendForBattle();
    EXPECT_EQ(chosen.size(), 1u) << "every friend cooling down: no choice";
    list->OnDisable();
}

TEST_F(HelperListTest, FailedDownloadsOfferARetryAHundredAndOneTimesThenTheWayBack)
{
    Ref<VE::GameObject> root = Make("PartyFriendLayer");
    // The object stays inactive, so the test alone drives the handler through the two lines in the
    // loop.
    root->SetActive(false);
    Ref<game::PartyFriendLayerHandler> layer = root->AddComponent<game::PartyFriendLayerHandler>();
    // The limit lies between the last two values: 100 retries still offer another, 101 do not.
    // Counting from 0 to 100 gives the hundred and one offers.
    for (int32_t retries : {0, 100, 101})
    {
        SCOPED_TRACE(retries);
        // The popup of the pass before is closed first, so that the one found below belongs to
        // this retry count.
        Popups()->CloseAllPopups();
        Step();
        layer->m_retryCount = retries;
        layer->AllDownloadComplete(2);
        Step();
        PopupService::GameObjectRef popup = OnlyLayer(Popups(), "General_InfoPopup");
        ASSERT_TRUE(Alive(popup));
        const std::vector<std::string> texts = InfoTexts(popup);
        ASSERT_EQ(texts.size(), 3u);
        // The expected wording is loaded by its key, so the test follows the text table when a
        // sentence is changed there. It is compared with the middle entry, the popup's message.
        const std::string expected = objrt::ToUtf8(game::SqlText::LoadSqlText(
            S(retries > 100 ? "POPUP_DOWNLOAD_LIMIT_EXCEED_TEXT" : "POPUP_DOWNLOAD_FAILED_TEXT"), nullptr));
        EXPECT_EQ(texts[1], expected);
    }
}

TEST_F(HelperListTest, TheSetupLayerTakesTheChosenHelperIntoTheSquad)
{
    Ref<VE::GameObject> root = Make("BattlesetupLayer");
    root->SetActive(false);
    Ref<game::BattleSetupLayerHandler> layer = root->AddComponent<game::BattleSetupLayerHandler>();
    layer->m_squadData = root->AddComponent<game::PlayerSquadData>();
    // The qualified name is needed because this fixture's own Row, which builds a helper row,
    // hides the base one that builds the squad row.
    layer->m_battleSetupSquadListHandler = SetupFixture::Row(root);
    Ref<game::GamePlayer::IntList> formation = Player()->formations->get_Item(0);
    formation->set_Item(0, static_cast<int32_t>(Player()->AddUnit(3901, true, false)->get_ID()));
    // No slot is marked for the ally and slot 0 holds a unit, so the helper is expected in slot 1.
    Player()->allies_positions->set_Item(0, -1);
    Player()->curr_formation_id = 0;
    // The layer has to be enabled before the event is raised, or it would not be listening; its
    // object is inactive, so this is done by hand.
    layer->OnEnable();
    Ref<game::SocialPlayer> helper = Candidate("stranger", 9);
    // The arguments have the same shape as those a real choice sends: the boxed index, then the
    // player.
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(0);
    (*args)[1] = helper;
    VantaExtensions::DelegateExtensions::InvokeEvent(PartyFriendMenuItemHandler::S().OnItemIsSelected, args);
    layer->OnDisable();
    EXPECT_EQ(Player()->GetOtherData(S(game::GameConstant::KEY_SELECTED_ALLY)).As<game::SocialPlayer>().Raw(),
              helper.Raw());
    EXPECT_EQ(Player()->GetAllyLocation(0), 1) << "the first empty slot";
}

// The records the helper list has checked before it shows: the leader units of the
// friends, then of the strangers, then (asked for, as the list does) of the players
// who sent a request.
TEST_F(HelperListTest, TheHelperListChecksTheLeadersOfFriendsStrangersAndRequests)
{
    Ref<game::SocialData> social = Player()->socialData;
    // Whatever the player already had is removed, so that the first record of the result can be
    // expected to be the buddy's.
    social->friends->Clear();
    social->strangers->Clear();
    social->friendRequests->Clear();
    // The age of 7200 seconds puts this one among the friends. The other two are given none and
    // are entered by hand below. The three leaders are of different kinds, so their records can be
    // told apart.
    Ref<game::SocialPlayer> buddy = Candidate("buddy", 10, 7200);
    Ref<game::SocialPlayer> stranger = Candidate("stranger", 11);
    stranger->leaderCard = objrt::New<game::Unit>(3902u);
    social->strangers->set_Item(S("stranger"), stranger);
    Ref<game::SocialPlayer> asking = Candidate("asking", 12);
    asking->leaderCard = objrt::New<game::Unit>(3903u);
    Ref<game::FriendRequest> request = objrt::New<game::FriendRequest>();
    request->player = asking;
    // The request runs out an hour from now, so it is still open when the lists are built.
    request->expiry = Now() + 3600;
    social->friendRequests->set_Item(S("asking"), request);
    auto records = [](const Ref<game::SocialPlayer>& p) { return p->leaderCard->GetAllMetaObjects(); };
    // Asks whether the list contains all the wanted records, in any order. An empty wanted list
    // would pass, which is why the loop below first asserts that each leader has records.
    auto holds = [](const Ref<UlviBase::MetaObjectList>& list, const Ref<UlviBase::MetaObjectList>& wanted) {
        for (Ref<UlviBase::MBaseObject> record : *wanted)
            if (!list->Contains(record))
                return false;
        return true;
    };
    for (const auto& p : {buddy, stranger, asking})
        ASSERT_GT(records(p)->get_Count(), 0);
    Ref<UlviBase::MetaObjectList> without = game::GameUtility::GetOtherObjectsToDownload(false);
    Ref<UlviBase::MetaObjectList> with = game::GameUtility::GetOtherObjectsToDownload(true);
    EXPECT_EQ(without->get_Item(0), records(buddy)->get_Item(0)) << "friends first";
    EXPECT_TRUE(holds(without, records(stranger)));
    EXPECT_FALSE(without->Contains(records(asking)->get_Item(0))) << "requests only when asked";
    EXPECT_TRUE(holds(with, records(asking)));
    // The order is judged by the first record of each leader; the checks above have already found
    // both in the lists.
    EXPECT_GT(with->IndexOf(records(asking)->get_Item(0)), with->IndexOf(records(stranger)->get_Item(0)))
        << "requests after strangers";
}
}
