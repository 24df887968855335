// The ally choice, the invitation of social-network contacts and the gift panel, on the
// game bundle's prefabs in a running player on the virtual clock, against the
// development server on 127.0.0.1 with the shipped seed and the social-network SDK's
// stand-in.
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/online/FacebookHelper.h"
#include "game/screens/social/FriendSelectionLayerHandler.h"
#include "game/screens/social/InviteFriendLayerHandler.h"
#include "game/screens/social/SocialGiftPanelHandler.h"
#include "game/screens/village/ItemScrollListItem.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/ui/Extensions.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/ScreenReport.h"
#include "game/widgets/UIPanel.h"
#include "plat/net.h"
#include "plat/social.h"
#include "tests/allies/AlliesTestSupport.h"

#include <algorithm>
#include <set>

namespace
{
using namespace allies_test;
using game::FriendMenuItemHandler;
using game::FriendSelectionLayerHandler;
using game::InviteFriendLayerHandler;
using game::SocialPlayer;

class AlliesTest : public AlliesFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        if (!SetUpScreen({"uilayers/friendselectionlayer", "uilayers/invitefriendlayer", "uilayers/socialgiftpanel",
                          "uilayers/general_infopopup", "persistent/blocking"}))
            return;
        Player()->friend_capacity_purchased = 10;
        MapGraphToServer();
    }
    static int64_t Now() { return UlviBase::UlviBaseUtilities::CurrentTimeStamp(); }
    Ref<SocialPlayer> AddFriend(const std::string& key, int64_t usedAgo)
    {
        Ref<SocialPlayer> p = objrt::New<SocialPlayer>(S(key));
        p->playerName = S("Name " + key);
        p->leaderCard = objrt::New<game::Unit>(3901u);
        p->lastUsedTime = Now() - usedAgo;
        Player()->socialData->friends->set_Item(S(key), objrt::New<game::Friend>(p, game::SYNC_STATUS::SYNCED));
        return Player()->socialData->friends->get_Item(S(key));
    }
    void AddStranger(const std::string& key)
    {
        Ref<SocialPlayer> p = objrt::New<SocialPlayer>(S(key));
        p->playerName = S("Name " + key);
        p->leaderCard = objrt::New<game::Unit>(3902u);
        Player()->socialData->AddStranger(p);
    }
    template <class T> Ref<T> Layer(const char* name)
    {
        PopupService::GameObjectRef layer = OnlyLayer(Popups(), name);
        return Alive(layer) ? layer->GetComponentInChildren<T>() : nullptr;
    }
    Ref<FriendSelectionLayerHandler> OpenAllies()
    {
        Popups()->ShowFriendUILayer();
        Ref<FriendSelectionLayerHandler> layer;
        StepUntil([&] {
            layer = Layer<FriendSelectionLayerHandler>("FriendSelectionLayer");
            return Alive(layer) && !Popups()->get_IsBlocking() && layer->m_friendListHandler->m_createdItems &&
                   layer->m_friendListHandler->m_createdItems->get_Count() > 0;
        }, 600);
        return layer;
    }
    static objrt::RootedVector<Ref<FriendMenuItemHandler>> Rows(const Ref<FriendSelectionLayerHandler>& layer)
    {
        objrt::RootedVector<Ref<FriendMenuItemHandler>> rows;
        auto items = layer->m_friendListHandler->m_createdItems;
        for (int32_t i = 0; items && i < items->get_Count(); ++i)
            if (Ref<VE::GameObject> row = items->get_Item(i); Alive(row) && row->get_activeSelf())
                rows.push_back(row->GetComponent<FriendMenuItemHandler>());
        return rows;
    }
    std::vector<std::string> AnyInfo()
    {
        auto stack = Popups()->m_popupStack->ToArray();
        for (int32_t i = 0; i < stack->Length(); ++i)
            if (std::vector<std::string> texts = InfoTexts((*stack)[i]); !texts.empty())
                return texts;
        return {};
    }
};

TEST_F(AlliesTest, RestingFriendsCountDownAndTheFirstUsableRowIsChosen)
{
    AddFriend("A", 100);
    AddFriend("B", 3590);
    AddStranger("S");
    Ref<FriendSelectionLayerHandler> layer = OpenAllies();
    ASSERT_TRUE(Alive(layer));
    objrt::RootedVector<Ref<FriendMenuItemHandler>> rows = Rows(layer);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(Text(rows[0]->m_playerName), "Name A");
    EXPECT_EQ(Text(rows[1]->m_playerName), "Name B");
    EXPECT_EQ(Text(rows[2]->m_playerName), "Name S");
    EXPECT_TRUE(rows[0]->m_blockerObject->get_activeSelf());
    // The rest runs on the device's wall clock: a slow run may have crossed a second or two.
    for (const auto& [row, left] : {std::pair{rows[0], 3500}, std::pair{rows[1], 10}})
    {
        const std::string shown = Text(row->m_timerLabel);
        bool near = false;
        for (int late = 0; late <= 2; ++late)
            near = near || shown == FriendMenuItemHandler::GetFormattedTimeLeft(left - late);
        EXPECT_TRUE(near) << shown;
    }
    EXPECT_EQ(FriendMenuItemHandler::GetFormattedTimeLeft(3500), "00:58:20");
    EXPECT_EQ(FriendMenuItemHandler::GetFormattedTimeLeft(90061), "01:01:01");
    EXPECT_FALSE(rows[2]->m_blockerObject->get_activeSelf());
    EXPECT_FALSE(rows[2]->m_timerLabel->get_gameObject()->get_activeSelf());
    // The stranger is chosen; the honour label is filled and hidden.
    EXPECT_EQ(layer->m_friendListHandler->get_SelectedItemIndex(), 2);
    EXPECT_TRUE(rows[2]->m_isSelected);
    EXPECT_FALSE(rows[0]->m_isSelected);
    EXPECT_EQ(Text(rows[0]->m_honor), "Honour points 20");
    EXPECT_FALSE(rows[0]->m_honor->get_gameObject()->get_activeSelf());

    // A resting friend's select raises nothing.
    int raised = 0;
    Ref<UlviAction> count = objrt::NewDelegate<UlviAction>([&raised](Ref<objrt::Array<Ref<System::Object>>>) { ++raised; });
    objrt::AddHandler(FriendMenuItemHandler::S().OnItemIsSelected, count);
    rows[1]->OnFriendSelected();
    EXPECT_EQ(raised, 0);
    // B's hour is over (the rest runs on the device's wall clock): on the next frame the
    // blocker goes and B can be chosen.
    rows[1]->m_friendData->lastUsedTime = Now() - 3600;
    Step(1);
    EXPECT_FALSE(rows[1]->m_blockerObject->get_activeSelf());
    rows[1]->OnFriendSelected();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(layer->m_friendListHandler->get_SelectedItemIndex(), 1);
    EXPECT_TRUE(rows[1]->m_isSelected);
    EXPECT_FALSE(rows[2]->m_isSelected);
    objrt::RemoveHandler(FriendMenuItemHandler::S().OnItemIsSelected, count);
}

TEST_F(AlliesTest, WithNothingUsableNothingIsChosen)
{
    Player()->socialData->strangers->Clear();
    AddFriend("A", 10);
    // The bot as a resting friend: no bot is offered.
    AddFriend(game::SocialData::kBotKey, 10);
    Ref<FriendSelectionLayerHandler> layer = OpenAllies();
    ASSERT_TRUE(Alive(layer));
    objrt::RootedVector<Ref<FriendMenuItemHandler>> rows = Rows(layer);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows)
        EXPECT_FALSE(row->m_isSelected);
}

// A scrolling list's rows, each with the widget it is drawn by, and whether the list's clip
// shows the widget; the list's clip and drag panel on `scroller`.
struct ScrollView
{
    Ref<game::UIPanel> clip;
    Ref<game::MXDraggablePanel> drag;
    bool Drawn(const Ref<game::UIWidget>& w) const { return VE::Object::op_Implicit(w) && clip->IsVisible(w); }
    // The widget lies wholly inside the clip (in the clip's units, along `axis`).
    bool Inside(const Ref<game::UIWidget>& w, int axis) const
    {
        const VE::Vector3 c = clip->get_transform()->InverseTransformPoint(w->get_transform()->get_position());
        const VE::Vector4 r = clip->get_clipRange();
        const float at = axis == 0 ? c.x : c.y;
        const float centre = axis == 0 ? r.x : r.y;
        const float half = (axis == 0 ? r.z : r.w) / 2;
        return at >= centre - half && at <= centre + half;
    }
};

ScrollView ScrollerOf(const Ref<VE::GameObject>& scroller)
{
    return {scroller->GetComponent<game::UIPanel>(), scroller->GetComponent<game::MXDraggablePanel>()};
}

// Twenty friends, three strangers and a bot are more candidates than the layer shows: they
// lie in a clipped scroller whose drag panel every row hands its touches to; the rows are
// the clip's and one more, those below the clip are not drawn, and a drag brings the last
// candidate into it.
TEST_F(AlliesTest, AFullCandidateListScrollsInsideItsClipToItsLastRow)
{
    for (int i = 0; i < 20; ++i)
        AddFriend("F" + std::to_string(i), 7200);
    for (const char* key : {"S1", "S2", "S3"})
        AddStranger(key);
    Ref<FriendSelectionLayerHandler> layer = OpenAllies();
    ASSERT_TRUE(Alive(layer));
    objrt::RootedVector<Ref<FriendMenuItemHandler>> rows = Rows(layer);
    const int32_t count = layer->m_friendListData->get_Count();
    ASSERT_GE(count, 23);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_LT(rows.size(), static_cast<size_t>(count)) << "the rows are pooled";
    const ScrollView view = ScrollerOf(layer->m_friendListHandler->get_transform()->get_parent()->get_gameObject());
    ASSERT_TRUE(Alive(view.clip));
    ASSERT_TRUE(Alive(view.drag));
    EXPECT_NE(view.clip->get_clipping(), game::UIDrawCall::Clipping::None);
    for (const auto& row : rows)
    {
        Ref<game::MXDragPanelContents> contents = row->GetComponent<game::MXDragPanelContents>();
        ASSERT_TRUE(Alive(contents));
        EXPECT_TRUE(objrt::ReferenceEquals(contents->draggablePanel, view.drag));
        Ref<game::MXDragPanelContents> button = row->m_selectBtnObj->GetComponent<game::MXDragPanelContents>();
        ASSERT_TRUE(Alive(button)) << "a drag begun on the select button scrolls too";
        EXPECT_TRUE(objrt::ReferenceEquals(button->draggablePanel, view.drag));
    }
    EXPECT_TRUE(view.Inside(rows[0]->m_playerName, 1));
    EXPECT_TRUE(view.Drawn(rows[0]->m_playerName));
    EXPECT_FALSE(view.Drawn(rows.back()->m_playerName)) << "a row below the clip is not drawn";
    // The row showing entry `index`, if one does.
    auto rowOf = [&](int32_t index) {
        for (const auto& row : Rows(layer))
            if (row->m_dataIndex == index)
                return row;
        return Ref<FriendMenuItemHandler>(nullptr);
    };
    auto inside = [&](int32_t index) {
        Ref<FriendMenuItemHandler> row = rowOf(index);
        return row && view.Inside(row->m_playerName, 1);
    };
    // Up a few points a frame until the last candidate's row is in the clip.
    int frames = 0;
    while (!inside(count - 1) && frames++ < 400)
    {
        view.drag->MoveRelative(VE::Vector3(0, 10, 0));
        Step(1);
    }
    EXPECT_TRUE(inside(count - 1)) << "the last candidate is reachable";
    EXPECT_TRUE(view.Drawn(rowOf(count - 1)->m_playerName));
    Ref<FriendMenuItemHandler> first = rowOf(0);
    EXPECT_FALSE(first && view.Drawn(first->m_playerName)) << "the first candidate left the clip at the top";
}

// Each row's leader icon is drawn over the row's shading (every other row shaded): the
// screen's line counts no picture drawn under its row.
TEST_F(AlliesTest, EveryRowDrawsItsLeaderOverItsShading)
{
    for (int i = 0; i < 4; ++i)
        AddFriend("F" + std::to_string(i), 7200);
    Ref<FriendSelectionLayerHandler> layer = OpenAllies();
    ASSERT_TRUE(Alive(layer));
    objrt::RootedVector<Ref<FriendMenuItemHandler>> rows = Rows(layer);
    ASSERT_GE(rows.size(), 4u);
    // Each leader's icon as it is once downloaded.
    for (const auto& row : rows)
    {
        row->m_avatarTexture->get_gameObject()->SetActive(true);
        row->m_avatarTexture->set_enabled(true);
        row->m_avatarTexture->set_mainTexture(objrt::New<VE::Texture2D>(4, 4));
    }
    Step(2);
    const std::string line =
        game::ScreenReport::Describe(OnlyLayer(Popups(), "FriendSelectionLayer"), "FriendSelectionLayer");
    EXPECT_NE(line.find("; pictures " + std::to_string(rows.size()) + " (0 empty);"), std::string::npos) << line;
}

TEST_F(AlliesTest, InTheTutorialWithoutALeaderThePlayerIsTold)
{
    Player()->SaveSetting(S("tutorial_trigger_point_50"), 0);
    Popups()->ShowFriendUILayer();
    Step(10);
    Ref<FriendSelectionLayerHandler> layer = Layer<FriendSelectionLayerHandler>("FriendSelectionLayer");
    ASSERT_TRUE(Alive(layer));
    EXPECT_EQ(AnyInfo(), (std::vector<std::string>{"Error", "Please make sure you have a leader unit equip", "OK"}));
    EXPECT_FALSE(Popups()->get_IsBlocking());
    EXPECT_TRUE(Rows(layer).empty());
}

TEST_F(AlliesTest, AFailedDownloadOffersRetriesUntilTheLimitThenTheWayHome)
{
    Ref<FriendSelectionLayerHandler> layer = OpenAllies();
    ASSERT_TRUE(Alive(layer));
    for (int32_t retries : {0, 100, 101})
    {
        layer->m_retryCount = retries;
        layer->AllDownloadComplete(2);
        Step();
        PopupService::GameObjectRef placed;
        ASSERT_TRUE(Popups()->m_layerMap->TryGetValue(S("General_InfoPopup"), placed) && Alive(placed));
        EXPECT_EQ(InfoTexts(placed)[1], retries > 100 ? "Too many downloads failed. Please try again later."
                                                      : "The game data could not be downloaded.")
            << retries;
    }
}

// The invitation layer keeps a saved invitation up to its very second: the wall clock
// stands still while an invitation test runs, so that a slow run (a collection before
// every allocation) cannot step past the second the test wrote its times against.
int64_t g_InviteTicks = 0;
int64_t InviteClock()
{
    return g_InviteTicks;
}

class InvitesTest : public AlliesTest
{
protected:
    void SetUp() override
    {
        g_InviteTicks = objrt::time::UtcNowTicks();
        objrt::time::SetClock(&InviteClock);
        AlliesTest::SetUp();
    }
    void TearDown() override
    {
        AlliesTest::TearDown();
        objrt::time::SetClock(nullptr);
    }
    Ref<InviteFriendLayerHandler> OpenInvites(int frames = 120)
    {
        Popups()->ShowInviteFriendPopup(false);
        Ref<InviteFriendLayerHandler> layer;
        StepUntil([&] {
            layer = Layer<InviteFriendLayerHandler>("InviteFriendLayer");
            return Alive(layer) && layer->m_invitableFriends;
        }, frames);
        return layer;
    }
    static std::vector<std::string> Shown(const Ref<InviteFriendLayerHandler>& layer)
    {
        std::vector<std::string> names;
        auto items = layer->m_listHandler->m_createdItems;
        for (int32_t i = 0; items && i < items->get_Count(); ++i)
            if (Ref<VE::GameObject> row = items->get_Item(i); Alive(row) && row->get_activeSelf())
                names.push_back(Text(row->GetComponent<game::InviteFriendItemHandler>()->m_nameLabel));
        return names;
    }
    void SaveInvitations(std::initializer_list<std::pair<const char*, int64_t>> entries)
    {
        Ref<UlviBase::Dict> saved = objrt::New<UlviBase::Dict>();
        for (const auto& [id, until] : entries)
            saved->set_Item(S(id), objrt::Box(until));
        Player()->SaveExtraInfo(S("Social"), S("FbFriends"), saved);
    }
};

TEST_F(InvitesTest, ACancelledLoginLeavesTheLayerEmpty)
{
    Reset(plat::SocialLoginOutcome::Cancel);
    vanta::test::LogCapture log;
    OpenInvites(60);
    ASSERT_TRUE(Alive(Layer<InviteFriendLayerHandler>("InviteFriendLayer")));
    EXPECT_EQ(Logged(log, "CallFBLogin() called"), 1);
    EXPECT_EQ(Logged(log, "LoginCallback Cancelled by Player"), 1);
    EXPECT_EQ(plat::SocialNetworkFake::Get().InitCount(), 1);
    EXPECT_TRUE(Shown(Layer<InviteFriendLayerHandler>("InviteFriendLayer")).empty());
}

TEST_F(InvitesTest, LoggedInTheFriendsWhoDoNotPlayAreListedAndAPostedInvitationHidesOne)
{
    // An entry at this very second stays; one a second earlier lapsed.
    const int64_t now = Now();
    SaveInvitations({{"10000005", now}, {"10000004", now - 1}});
    Ref<InviteFriendLayerHandler> layer = OpenInvites(600);
    ASSERT_TRUE(Alive(layer));
    ASSERT_TRUE(StepUntil([&] { return Shown(layer).size() == 2; }));
    EXPECT_EQ(Shown(layer), (std::vector<std::string>{"Gale Friend", "Moss Friend"}));
    EXPECT_FALSE(layer->m_previousInvitedData->ContainsKey(S("10000004")));
    // The silhouette has no picture to fetch.
    EXPECT_EQ(objrt::ToUtf8(layer->m_invitableFriends->get_Item(0)->pictureURL), "http://127.0.0.1/content/gale-friend.png");
    EXPECT_FALSE(layer->m_invitableFriends->get_Item(1)->pictureURL);

    // Invite Moss Friend: the post's time is saved seven days ahead and the row goes.
    auto rows = layer->m_listHandler->m_createdItems;
    rows->get_Item(1)->GetComponent<game::InviteFriendItemHandler>()->OnInviteFriendButtonClicked();
    ASSERT_TRUE(StepUntil([&] { return Shown(layer).size() == 1; }));
    Ref<UlviBase::Dict> saved = Player()->GetExtraInfo(S("Social"), S("FbFriends"));
    ASSERT_TRUE(saved && saved->ContainsKey(S("10000004")));
    EXPECT_EQ(objrt::Unbox<int64_t>(saved->get_Item(S("10000004"))), Now() + 604800);
    EXPECT_EQ(Shown(layer), (std::vector<std::string>{"Gale Friend"}));
}

// The friends' cards show the empty portrait over their placeholder until a picture
// arrives: the screen's line counts no picture drawn under its card.
TEST_F(InvitesTest, TheCardsDrawTheirPicturesOverTheirPlaceholders)
{
    Ref<InviteFriendLayerHandler> layer = OpenInvites(600);
    ASSERT_TRUE(Alive(layer));
    ASSERT_TRUE(StepUntil([&] { return Shown(layer).size() == 3; }));
    Step(2);
    const std::string line = game::ScreenReport::Describe(OnlyLayer(Popups(), "InviteFriendLayer"), "InviteFriendLayer");
    EXPECT_NE(line.find("; pictures 3 (0 empty);"), std::string::npos) << line;
}

// Twelve friends to invite: five cards side by side recycle under the list's clip (three in
// view), the cards past it not drawn; a drag sideways shows the next friends in the recycled
// cards until the last one lies in the clip.
TEST_F(InvitesTest, ALongInvitationListScrollsSidewaysThroughItsRecycledCards)
{
    Ref<InviteFriendLayerHandler> layer = OpenInvites(600);
    ASSERT_TRUE(Alive(layer));
    ASSERT_TRUE(StepUntil([&] { return !Shown(layer).empty(); }));
    layer->m_invitableFriends = objrt::New<game::FacebookFriends>();
    for (int i = 0; i < 12; ++i)
        layer->m_invitableFriends->Add(objrt::New<game::FacebookFriend>(S("2000" + std::to_string(i)),
                                                                        S("Friend " + std::to_string(i))));
    layer->FilterAndDisplayFriends();
    Step(1);
    Ref<game::InviteFriendListHandler> list = layer->m_listHandler;
    const ScrollView view = ScrollerOf(list->get_gameObject());
    ASSERT_TRUE(Alive(view.clip));
    ASSERT_TRUE(Alive(view.drag));
    EXPECT_TRUE(objrt::ReferenceEquals(list->m_panel, view.drag));
    ASSERT_EQ(list->m_createdItems->get_Count(), 5);
    auto card = [&](int32_t i) { return list->m_createdItems->get_Item(i)->GetComponent<game::InviteFriendItemHandler>(); };
    for (int32_t i = 0; i < 5; ++i)
    {
        Ref<game::MXDragPanelContents> contents = card(i)->GetComponent<game::MXDragPanelContents>();
        ASSERT_TRUE(Alive(contents)) << i;
        EXPECT_TRUE(objrt::ReferenceEquals(contents->draggablePanel, view.drag)) << i;
        EXPECT_EQ(view.Drawn(card(i)->m_nameLabel), i < 3) << i;
    }
    // Which friends the cards in the clip show.
    auto inView = [&] {
        std::set<std::string> names;
        for (int32_t i = 0; i < 5; ++i)
            if (view.Inside(card(i)->m_nameLabel, 0))
                names.insert(Text(card(i)->m_nameLabel));
        return names;
    };
    EXPECT_EQ(inView(), (std::set<std::string>{"Friend 0", "Friend 1", "Friend 2"}));
    // Left ten of the list's units a frame, nine cards' widths: the last three friends in view.
    for (int step = 0; step < 9 * 27; ++step)
    {
        view.drag->MoveRelative(VE::Vector3(-10, 0, 0));
        Step(1);
    }
    EXPECT_EQ(inView(), (std::set<std::string>{"Friend 9", "Friend 10", "Friend 11"}));
}

// Sixteen friends to invite, the list dragged sideways one way and back in jumps as long as a
// finger's 220-point drag (660 of the list's units) and in small steps: the cards in the clip
// follow, each friend is shown by one card at most, and the first friends come back.
class InviteDragTest : public InvitesTest
{
};

TEST_F(InviteDragTest, TheInviteListDraggedBothWaysAndBackShowsEachFriendOnce)
{
    Ref<InviteFriendLayerHandler> layer = OpenInvites(600);
    ASSERT_TRUE(Alive(layer));
    ASSERT_TRUE(StepUntil([&] { return !Shown(layer).empty(); }));
    layer->m_invitableFriends = objrt::New<game::FacebookFriends>();
    for (int i = 0; i < 16; ++i)
        layer->m_invitableFriends->Add(objrt::New<game::FacebookFriend>(S("2000" + std::to_string(i)),
                                                                        S("Friend " + std::to_string(i))));
    layer->FilterAndDisplayFriends();
    Step(1);
    Ref<game::InviteFriendListHandler> list = layer->m_listHandler;
    const ScrollView view = ScrollerOf(list->get_gameObject());
    ASSERT_TRUE(Alive(view.drag));
    auto card = [&](int32_t i) { return list->m_createdItems->get_Item(i)->GetComponent<game::InviteFriendItemHandler>(); };
    // The friends the cards in the clip show, and whether any shows twice among the active cards.
    auto inView = [&](bool& twice) {
        std::vector<std::string> names;
        std::set<std::string> all;
        twice = false;
        for (int32_t i = 0; i < list->m_createdItems->get_Count(); ++i)
        {
            Ref<game::InviteFriendItemHandler> c = card(i);
            if (!c->get_gameObject()->get_activeSelf())
                continue;
            const std::string name = Text(c->m_nameLabel);
            twice = twice || !all.insert(name).second;
            if (view.Inside(c->m_nameLabel, 0))
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    bool twice = false;
    const std::vector<std::string> first = inView(twice);
    ASSERT_EQ(first, (std::vector<std::string>{"Friend 0", "Friend 1", "Friend 2"}));
    for (const float jump : {660.0f, 30.0f})
    {
        SCOPED_TRACE(jump);
        for (const float direction : {-1.0f, 1.0f})
        {
            // To the end of the list each way (thirteen cards' widths past the three in view) while
            // pressed; the release springs the list within its bounds.
            view.drag->Press(true);
            for (int move = 0; (move + 1) * jump <= 13 * 270 + 1; ++move)
            {
                view.drag->MoveRelative(VE::Vector3(direction * jump, 0, 0));
                Step(1);
                const std::vector<std::string> shown = inView(twice);
                ASSERT_FALSE(twice) << "move " << move;
                ASSERT_FALSE(shown.empty()) << "move " << move << ": no card in view";
            }
            view.drag->Press(false);
            Step(90);
            ASSERT_FALSE(inView(twice).empty()) << direction << ": the release leaves no card in view";
        }
        EXPECT_EQ(inView(twice), first) << "the first friends come back";
    }
}

TEST_F(InvitesTest, AnInvitationWithinTheWeekHidesTheFriendAndAnAnswerWithoutPostIdStoresNothing)
{
    const int64_t now = Now();
    // Invited six days ago: still hidden; seven days ago: listed again.
    SaveInvitations({{"10000003", now - 6 * 86400 + 604800}, {"10000004", now - 7 * 86400 + 604800 - 1}});
    Ref<InviteFriendLayerHandler> layer = OpenInvites(600);
    ASSERT_TRUE(Alive(layer));
    ASSERT_TRUE(StepUntil([&] { return Shown(layer).size() == 2; }));
    EXPECT_EQ(Shown(layer), (std::vector<std::string>{"Moss Friend", "Reed Friend"}));
    layer->m_currFriendToInvite = layer->m_invitableFriends->get_Item(0);
    for (const char* answer : {"{\"id\":\"x\"}", "[]", "not json", ""})
        layer->FeedFriendResponse(objrt::New<game::FBResult>(S(answer), nullptr));
    layer->FeedFriendResponse(objrt::New<game::FBResult>(S("{\"post_id\":\"1\"}"), S("cancelled")));
    // Nothing stored: the saved record is as it was.
    EXPECT_EQ(objrt::Unbox<int64_t>(Player()->GetExtraInfo(S("Social"), S("FbFriends"))->get_Item(S("10000004"))),
              now - 7 * 86400 + 604800 - 1);
    EXPECT_EQ(Shown(layer).size(), 2u);
}

// The SDK tells the layer whether the game shows while its login dialog covers it; the
// friends are logged a line each under their list's heading; a score given as decimal text
// counts as a score.
using InviteSdkTest = InvitesTest;

TEST_F(InviteSdkTest, TheLoginTellsWhetherTheGameShowsAndEachFriendHasItsLogLine)
{
    vanta::test::LogCapture log;
    Ref<InviteFriendLayerHandler> layer = OpenInvites(600);
    ASSERT_TRUE(Alive(layer));
    ASSERT_TRUE(StepUntil([&] { return Shown(layer).size() == 3; }));
    EXPECT_EQ(Logged(log, "Is game showing? False"), 1);
    EXPECT_EQ(Logged(log, "Is game showing? True"), 1);
    EXPECT_EQ(Logged(log, " ============================================ INVITEABLE FRIEND "
                          "======================================"),
              1);
    ASSERT_EQ(layer->m_invitableFriends->get_Count(), 3);
    for (int32_t i = 0; i < layer->m_invitableFriends->get_Count(); ++i)
    {
        const std::string name = objrt::ToUtf8(layer->m_invitableFriends->get_Item(i)->FbName);
        EXPECT_EQ(Logged(log, "----- " + name), 1) << name;
    }
}

TEST_F(InviteSdkTest, AScoreGivenAsDecimalTextIsAScore)
{
    struct Case
    {
        const char* score;
        bool plays;
        int32_t value;
    };
    const Case cases[] = {
        {"\"9\"", true, 9},           {"\"-12\"", true, -12}, {"120", true, 120},
        {"\"4294967296\"", false, 0}, {"\"9x\"", false, 0},   {"\"\"", false, 0},
        {"\" 9\"", false, 0},
    };
    for (const Case& c : cases)
    {
        const std::string answer = std::string(R"({"data":[{"id":"1","name":"P","scores":{"data":[{"score":)") +
                                   c.score + R"(,"application":{"id":"vanta-dev-app"}}]}}]})";
        auto invitable = objrt::New<game::FacebookFriends>();
        auto playing = objrt::New<game::FacebookFriends>();
        std::string next, previous;
        ASSERT_TRUE(InviteFriendLayerHandler::ReadFriends(answer, "vanta-dev-app", invitable, playing, &next, &previous))
            << answer;
        ASSERT_EQ(playing->get_Count(), c.plays ? 1 : 0) << c.score;
        EXPECT_EQ(invitable->get_Count(), c.plays ? 0 : 1) << c.score;
        if (c.plays)
        {
            EXPECT_EQ(playing->get_Item(0)->score, c.value) << c.score;
        }
    }
}

TEST_F(InvitesTest, TheGraphAnswersFieldsAreCheckedForTheirTypes)
{
    struct Case
    {
        const char* answer;
        std::vector<std::string> invitable;
        std::vector<std::string> playing;
    };
    const Case cases[] = {
        {R"({"data":{"id":"1"}})", {}, {}},
        {R"({"data":[{"id":"1","name":"A","picture":[1]},{"id":"2"},7,{"id":{},"name":"C"}]})", {"A"}, {}},
        {R"({"data":[{"id":3,"name":"N","picture":{"data":{"is_silhouette":false,"url":5}}}]})", {"N"}, {}},
        {R"({"data":[{"id":"1","name":"P","scores":{"data":[{"score":"9","application":{"id":"vanta-dev-app"}}]}}]})",
         {}, {"P"}},
        {R"({"data":[{"id":"1","name":"P","scores":{"data":[{"score":4294967296,"application":{"id":"vanta-dev-app"}}]}}]})",
         {"P"}, {}},
        {R"({"data":[{"id":"1","name":"Q","scores":{"data":[{"score":9,"application":{"id":"vanta-dev-app"}}]}}]})",
         {}, {"Q"}},
        {R"({"data":[{"id":"1","name":"R","scores":{"data":[{"score":9,"application":{"id":"other"}}]}}]})", {"R"}, {}},
    };
    for (const Case& c : cases)
    {
        auto invitable = objrt::New<game::FacebookFriends>();
        auto playing = objrt::New<game::FacebookFriends>();
        std::string next, previous;
        EXPECT_TRUE(InviteFriendLayerHandler::ReadFriends(c.answer, "vanta-dev-app", invitable, playing, &next, &previous))
            << c.answer;
        auto names = [](const Ref<game::FacebookFriends>& list) {
            std::vector<std::string> out;
            for (int32_t i = 0; i < list->get_Count(); ++i)
                out.push_back(objrt::ToUtf8(list->get_Item(i)->FbName));
            return out;
        };
        EXPECT_EQ(names(invitable), c.invitable) << c.answer;
        EXPECT_EQ(names(playing), c.playing) << c.answer;
    }
    auto a = objrt::New<game::FacebookFriends>();
    auto b = objrt::New<game::FacebookFriends>();
    std::string next, previous;
    EXPECT_FALSE(InviteFriendLayerHandler::ReadFriends("[1]", "x", a, b, &next, &previous));

    // A saved record's value that is no whole number is dropped.
    Ref<UlviBase::Dict> saved = objrt::New<UlviBase::Dict>();
    saved->set_Item(S("a"), S("1999999999"));
    saved->set_Item(S("b"), objrt::Box(1.5e10));
    saved->set_Item(S("c"), objrt::Box(int64_t{1999999999}));
    saved->set_Item(S("d"), objrt::Box(int32_t{1999999999}));
    Ref<UlviBase::Dict> kept = InviteFriendLayerHandler::CurrentInvitations(saved, 1000);
    EXPECT_EQ(kept->get_Count(), 2);
    EXPECT_TRUE(kept->ContainsKey(S("c")) && kept->ContainsKey(S("d")));
}

class GiftsTest : public AlliesTest
{
protected:
    Ref<game::SocialGiftPanelHandler> OpenGifts()
    {
        PopupService::GameObjectRef layer = Popups()->CreateUiLayer(S("SocialGiftPanel"), false);
        Ref<game::SocialGiftPanelHandler> panel =
            Alive(layer) ? layer->GetComponentInChildren<game::SocialGiftPanelHandler>() : nullptr;
        if (Alive(panel))
            panel->Init();
        Step();
        return panel;
    }
    static int Rows(const Ref<game::UIObjectList>& list)
    {
        int n = 0;
        for (int32_t i = 0; list->m_createdItems && i < list->m_createdItems->get_Count(); ++i)
            n += list->m_createdItems->get_Item(i)->get_activeSelf();
        return n;
    }
};

TEST_F(GiftsTest, CellsPerItemAreItsStacksWithinTheItemLimit)
{
    using game::SocialGiftInventoryLayerHandler;
    struct Case
    {
        int32_t amount, stack, cap, cells;
    };
    for (const Case& c : {Case{1, 99, 50, 1}, Case{99, 99, 50, 1}, Case{100, 99, 50, 2}, Case{25, 10, 50, 3},
                          Case{20, 10, 50, 2}, Case{5, 0, 50, 1}, Case{5, -3, 50, 1}, Case{0, 10, 50, 0},
                          Case{2000000000, 1, 50, 50}, Case{2147483647, 2147483647, 50, 1}})
        EXPECT_EQ(SocialGiftInventoryLayerHandler::CellsOf(c.amount, c.stack, c.cap), c.cells)
            << c.amount << " of " << c.stack;

    if (Player()->item_inventory)
        Player()->item_inventory->Clear();
    Ref<game::SocialGiftPanelHandler> panel = OpenGifts();
    ASSERT_TRUE(Alive(panel));
    panel->OnSendGiftClicked();
    Step();
    EXPECT_EQ(panel->m_sendGiftInventoryHandler->m_inventoryList->get_Count(), 0);
    EXPECT_TRUE(panel->m_sendGiftPanel->get_activeSelf());
    // The small potion stacks by 99: 100 take two cells of the same item; two billion
    // of it no more than the item limit.
    Player()->AddItem(4801, 100);
    panel->OnSendGiftClicked();
    Step();
    EXPECT_EQ(panel->m_sendGiftInventoryHandler->m_inventoryList->get_Count(), 2);
    EXPECT_EQ(panel->m_sendGiftInventoryHandler->m_itemHouseInvenItemListHandler->m_invenSlotCount, 2);
    Player()->item_inventory->Clear();
    Player()->AddItem(4801, 2000000000);
    panel->OnSendGiftClicked();
    Step();
    EXPECT_EQ(panel->m_sendGiftInventoryHandler->m_inventoryList->get_Count(),
              std::max(1, Player()->GetCurrentItemInventoryLimit()));
}

TEST_F(GiftsTest, OnlyACellTapInTheSendInventoryOpensTheFriendListOfFourRows)
{
    Ref<game::SocialGiftPanelHandler> panel = OpenGifts();
    ASSERT_TRUE(Alive(panel));
    EXPECT_EQ(Rows(panel->m_giftListHandler), 4);
    EXPECT_TRUE(panel->m_wishListPanel->get_activeSelf());
    EXPECT_FALSE(panel->m_giftInventoryPanel->get_activeSelf());
    auto tap = [] {
        VantaExtensions::DelegateExtensions::InvokeEvent(game::ItemScrollListItem::S().OnItemHouseItemClicked,
                                                         objrt::Array<Ref<System::Object>>::New(0));
    };
    panel->OnSelectWishList2Clicked();
    EXPECT_EQ(panel->m_currentGiftInventoryType, game::GiftInventoryType::WISHLIST);
    EXPECT_TRUE(panel->m_giftInventoryPanel->get_activeSelf());
    tap();
    EXPECT_FALSE(panel->m_giftFriendPanel->get_activeSelf());
    panel->OnCloseWishListPanel();
    EXPECT_FALSE(panel->m_giftInventoryPanel->get_activeSelf());
    panel->OnSendGiftClicked();
    tap();
    EXPECT_TRUE(panel->m_giftFriendPanel->get_activeSelf());
    EXPECT_FALSE(panel->m_sendGiftPanel->get_activeSelf());
    EXPECT_EQ(Rows(panel->m_giftFriendListHandler), 4);
    panel->OnCloseWishList1();
    EXPECT_FALSE(panel->m_wishList_1->get_activeSelf());
    EXPECT_TRUE(panel->m_wishListSelectGift_1->get_activeSelf());
}
}

// The send inventory's grid takes a new cell list in place of the one it shows: its counts
// and shown cells follow the new list, each cell handed the new data.
class GiftGridRefreshTest : public GiftsTest
{
};

TEST_F(GiftGridRefreshTest, ANewCellListReplacesTheShownOne)
{
    if (Player()->item_inventory)
        Player()->item_inventory->Clear();
    Player()->AddItem(4801, 100);
    Ref<game::SocialGiftPanelHandler> panel = OpenGifts();
    ASSERT_TRUE(Alive(panel));
    panel->OnSendGiftClicked();
    Step();
    Ref<game::SocialGiftInventoryListHandler> grid = panel->m_sendGiftInventoryHandler->m_itemHouseInvenItemListHandler;
    ASSERT_EQ(grid->m_invenSlotCount, 2);

    Ref<game::SocialGiftInventoryLayerHandler::Items> cells = objrt::New<game::SocialGiftInventoryLayerHandler::Items>();
    Ref<game::Item> potion = panel->m_sendGiftInventoryHandler->m_inventoryList->get_Item(0);
    for (int i = 0; i < 4; ++i)
        cells->Add(potion);
    grid->RefreshList(cells);
    Step();
    EXPECT_EQ(grid->m_invenSlotCount, 4);
    EXPECT_EQ(grid->m_realDataCount, 4);
    EXPECT_EQ(grid->get_lastChoice(), 0);
    ASSERT_TRUE(grid->m_data && grid->m_data->Length() == 1);
    EXPECT_EQ((*grid->m_data)[0].Raw(), cells.Raw()) << "the grid holds the new list";

    grid->RefreshList(objrt::New<game::SocialGiftInventoryLayerHandler::Items>());
    Step();
    EXPECT_EQ(grid->m_invenSlotCount, 0);
    EXPECT_EQ(grid->m_realDataCount, 0);
}
