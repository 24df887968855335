// The friend hub, its popup, its requests tab and the search by player key, on the
// game bundle's prefabs in a running player on the virtual clock, against the
// development server on 127.0.0.1 with the shipped seed.
#include "tests/support/ScreenLayoutCheck.h"
#include "game/content/SqlText.h"
#include "game/online/GameServerService.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/ConnectionRetry.h"
#include "game/ui/GeneralPopups.h"
#include "game/base/Response.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/screens/popups/FriendConfirmPopupHandler.h"
#include "game/screens/social/SocialAddFriendListHandler.h"
#include "game/screens/social/SocialFriendLayerHandler.h"
#include "game/screens/social/SocialFriendPopupHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "tests/friends/FriendsTestSupport.h"

namespace
{
using namespace friends_test;
using game::SocialFriendLayerHandler;
using game::SocialFriendPopupHandler;
using game::SocialPlayer;
using game::SocialTabType;

// The tests write friends and requests straight into the player's social data, open the hub, call
// the click methods of its handlers and read back labels, rows, popups, player data and the
// server's record of requests. Screens fill over several steps, so a test polls with StepUntil
// before it reads them, and data the hub should show at its opening must be in place before that.
// Later fixtures add server faults and captured logs to the same helpers. Times are in seconds.
constexpr int64_t kHour = 3600, kDay = 86400;

// Helpers of three kinds: some write records into the player data without the game's checks, some
// open a screen and wait for it, and some turn rows, popups and sent requests into plain values to
// compare.
class FriendsTest : public FriendsFixture
{
protected:
    void SetUp() override
    {
        FriendsFixture::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so without this
        // check the lines below would go on to use the player.
        if (HasFatalFailure())
            return;
        // The first level's 20 and 10 bought: a limit of 30.
        Player()->friend_capacity_purchased = 10;
    }
    // The hook answers 0 where the fixture's Online() answers 2. It is static so that its address
    // stays valid after the return, and the fixture's TearDown puts Online() back.
    static void GoOffline()
    {
        static ShellQueryHooks hooks;
        hooks.internetReachability = [] { return 0; };
        SetShellQueryHooks(&hooks);
    }
    static int64_t Now() { return UlviBase::UlviBaseUtilities::CurrentTimeStamp(); }
    // Builds a record and adds it nowhere. A lastLogin of 0 stands for one hour ago, which the
    // popup test relies on for its "1 hour ago", and a leader of 0 leaves the leader card unset.
    Ref<SocialPlayer> Other(const std::string& key, uint32_t leader = 3901, int64_t lastLogin = 0)
    {
        Ref<SocialPlayer> p = objrt::New<SocialPlayer>(S(key));
        p->playerName = S("Name " + key);
        p->playerLevel = 12;
        p->lastLoginTime = lastLogin ? lastLogin : Now() - kHour;
        if (leader)
            p->leaderCard = objrt::New<game::Unit>(leader);
        return p;
    }
    // Writes into the map directly, so no limit is checked and the count has to be raised by hand.
    // Keys must be new: a repeated key would replace its entry and still raise the count. The
    // returned object is the stored Friend, so a test can watch its flags change.
    Ref<SocialPlayer> AddFriend(const std::string& key, bool favourite = false)
    {
        Ref<SocialPlayer> p = Other(key);
        p->isFavourite = favourite;
        Ref<game::Friend> f = objrt::New<game::Friend>(p, game::SYNC_STATUS::SYNCED);
        Player()->socialData->friends->set_Item(S(key), f);
        ++Player()->socialData->m_currentFriends;
        return f;
    }
    // The expiry is a point in time, not a duration: Now() + kDay gives a live request and Now() -
    // 1 one that has just lapsed.
    void AddRequest(const std::string& key, int64_t expiry)
    {
        Player()->socialData->friendRequests->set_Item(S(key), objrt::New<game::FriendRequest>(Other(key), expiry));
    }
    bool Blocking()
    {
        return Popups()->get_IsBlocking();
    }
    // Returns once nothing blocks and either the empty panel or the count label is active, which
    // tells that the hub has settled on one of its two states. The wait's result is dropped, so
    // callers must check the handler with Alive.
    Ref<SocialFriendLayerHandler> OpenHub()
    {
        Popups()->ShowSocialFriendLayer();
        Ref<SocialFriendLayerHandler> hub;
        StepUntil([&] {
            PopupService::GameObjectRef layer = OnlyLayer(Popups(), "SocialFriendLayer");
            hub = Alive(layer) ? layer->GetComponentInChildren<SocialFriendLayerHandler>() : nullptr;
            return Alive(hub) && !Blocking() &&
                   (hub->m_noFriendsPanel->get_activeSelf() || hub->m_friendCountLabel->get_activeSelf());
        });
        return hub;
    }
    // The layer on top and its handler of the type.
    template <class T> Ref<T> Top()
    {
        // Null comes back for an empty stack, a dead layer and a layer without a T alike, so a
        // poll may call this while the popup is still on its way.
        if (Popups()->m_popupStack->get_Count() == 0)
            return nullptr;
        Ref<VE::GameObject> top = Popups()->m_popupStack->Peek();
        return Alive(top) ? top->GetComponentInChildren<T>() : nullptr;
    }
    // The texts of the information popup open last (stacked or above everything).
    std::vector<std::string> TopInfo()
    {
        // A stack's array starts with the top entry, so the first layer that has texts is the
        // information popup opened last, even with other layers above it.
        auto stack = Popups()->m_popupStack->ToArray();
        for (int32_t i = 0; i < stack->Length(); ++i)
            if (std::vector<std::string> texts = InfoTexts((*stack)[i]); !texts.empty())
                return texts;
        PopupService::GameObjectRef placed;
        // A popup placed outside the stack is found by its name in the layer map, and only after
        // the stack held none.
        if (Popups()->m_layerMap->TryGetValue(S("General_InfoPopup"), placed) && Alive(placed))
            return InfoTexts(placed);
        return {};
    }
    static std::string LabelOf(const Ref<VE::GameObject>& object)
    {
        return objrt::ToUtf8(object->GetComponent<game::UILabel>()->get_text());
    }
    // The names of the rows' players, in row order.
    template <class Row> static std::vector<std::string> Names(const Ref<game::UIObjectList>& list)
    {
        std::vector<std::string> names;
        // The list has no items object until its rows are first built, and that reads as no names.
        // Inactive rows are skipped, so a pooled row that is not in use does not count.
        for (int32_t i = 0; list->m_createdItems && i < list->m_createdItems->get_Count(); ++i)
            if (Ref<VE::GameObject> row = list->m_createdItems->get_Item(i); Alive(row) && row->get_activeSelf())
                names.push_back(Text(row->GetComponent<Row>()->m_playerName));
        return names;
    }
    // The index counts created rows, inactive ones too, unlike Names. Nothing checks its range, so
    // callers first make sure that the row exists.
    template <class Row> static Ref<Row> RowAt(const Ref<game::UIObjectList>& list, int i)
    {
        return list->m_createdItems->get_Item(i)->template GetComponent<Row>();
    }
    // Counts requests whose path equals the given one exactly. Tests compare the count with one
    // taken before the step, or with the total they expect.
    int Sent(const std::string& path)
    {
        int n = 0;
        for (const std::string& p : Paths())
            n += p == path;
        return n;
    }
    // Searches the server's record for lines that contain the path and keeps the last, so a test
    // can look for fields of the request body in it. An empty string means that no such request
    // was recorded.
    std::string LastRequestLine(const std::string& path)
    {
        std::ifstream in(m_Server->RecordPath());
        std::string found;
        for (std::string line; std::getline(in, line);)
            if (line.find(path) != std::string::npos)
                found = line;
        return found;
    }
};

// Opens the hub twice, first without friends and then with seven, to see both of its states and
// the order of the rows.
TEST_F(FriendsTest, TheFriendListPutsFavouritesFirstAndCountsAgainstTheLimit)
{
    {
        Ref<SocialFriendLayerHandler> hub = OpenHub();
        ASSERT_TRUE(Alive(hub));
        EXPECT_TRUE(hub->m_noFriendsPanel->get_activeSelf());
        EXPECT_FALSE(hub->m_friendCountLabel->get_activeSelf());
        EXPECT_TRUE(Names<game::SocialFriendMenuItemHandler>(hub->m_socialFriendListHandler).empty());
        // The tab on show carries "tab_unselected".
        EXPECT_EQ(objrt::ToUtf8(hub->m_friendTab->GetComponentInChildren<game::UISlicedSprite>()->get_spriteName()),
                  "tab_unselected");
        EXPECT_EQ(objrt::ToUtf8(hub->m_requestTab->GetComponentInChildren<game::UISlicedSprite>()->get_spriteName()),
                  "tab_selected");
        // The empty hub is closed and a step passes before the friends are added, so that the
        // second OpenHub shows a hub built from the new data.
        Popups()->CloseAllPopups();
        Step();
    }
    // A and C are favourites and B is not, so the first rows must read A, C, B although B was
    // added before C.
    AddFriend("A", true);
    AddFriend("B");
    AddFriend("C", true);
    for (const char* key : {"D", "E", "F", "G"})
        AddFriend(key);
    Ref<SocialFriendLayerHandler> hub = OpenHub();
    ASSERT_TRUE(Alive(hub));
    const std::vector<std::string> names = Names<game::SocialFriendMenuItemHandler>(hub->m_socialFriendListHandler);
    // Rows only for what the clip shows (and one more), up to the seven friends.
    EXPECT_EQ(hub->m_socialFriendListHandler->m_dataCount, 7);
    ASSERT_GE(names.size(), 3u);
    EXPECT_LE(names.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"Name A", "Name C", "Name B"}));
    // The limit is the first level's 20 plus the 10 that SetUp bought.
    EXPECT_EQ(LabelOf(hub->m_friendCountLabel), "Friends : 7/30");
    EXPECT_FALSE(hub->m_noFriendsPanel->get_activeSelf());
    auto row = RowAt<game::SocialFriendMenuItemHandler>(hub->m_socialFriendListHandler, 0);
    EXPECT_TRUE(row->m_favouriteIcon->get_activeSelf());
    EXPECT_FALSE(RowAt<game::SocialFriendMenuItemHandler>(hub->m_socialFriendListHandler, 2)->m_favouriteIcon->get_activeSelf());

    // The friend tab on show: nothing is rebuilt.
    Ref<VE::GameObject> first = hub->m_socialFriendListHandler->m_createdItems->get_Item(0);
    hub->OnTabClicked(hub->m_friendTab);
    Step(3);
    // A rebuild would replace the row objects, so the old first row being alive after three steps
    // shows that the click left the list as it was.
    EXPECT_TRUE(Alive(first));
}

// A full friend list lies in a clipped scroller with a drag panel: its rows are those the
// clip shows and one more, the last past the clip until a drag brings it up.
TEST_F(FriendsTest, AFullFriendListScrollsInsideItsClip)
{
    // Thirty friends fill the limit of 30 exactly and are far more than the clip has room for.
    for (int i = 0; i < 30; ++i)
        AddFriend("K" + std::to_string(i));
    Ref<SocialFriendLayerHandler> hub = OpenHub();
    ASSERT_TRUE(Alive(hub));
    Ref<game::SocialFriendListHandler> list = hub->m_socialFriendListHandler;
    // The clip and the drag panel sit on the list's parent, so moving that object moves the rows
    // together.
    Ref<VE::GameObject> scroller = list->get_transform()->get_parent()->get_gameObject();
    Ref<game::UIPanel> clip = scroller->GetComponent<game::UIPanel>();
    Ref<game::MXDraggablePanel> drag = scroller->GetComponent<game::MXDraggablePanel>();
    ASSERT_TRUE(Alive(clip));
    ASSERT_TRUE(Alive(drag));
    EXPECT_NE(clip->get_clipping(), game::UIDrawCall::Clipping::None);
    EXPECT_EQ(list->m_dataCount, 30);
    // The data count stays at 30 while the number of row objects is smaller. At least two are
    // needed for a last row that differs from the first.
    const int32_t rows = list->m_createdItems->get_Count();
    ASSERT_GE(rows, 2);
    EXPECT_LT(rows, 30) << "the rows are pooled";
    // Each row hands its touches' drags to the scroller.
    Ref<game::MXDragPanelContents> contents = list->m_createdItems->get_Item(0)->GetComponent<game::MXDragPanelContents>();
    ASSERT_TRUE(Alive(contents));
    EXPECT_EQ(contents->draggablePanel, drag);
    // The last row's centre in the scroller's units lies below the clip.
    const VE::Vector4 range = clip->get_clipRange();
    // The row's position is in the list's own units, so the list's scale converts it before it is
    // compared with the clip.
    const float last = list->m_createdItems->get_Item(rows - 1)->get_transform()->get_localPosition().y *
                       list->get_transform()->get_localScale().y;
    // The clip range holds the centre in y and the height in w. A clip centred on 0 and 200 high
    // would end at -100, and the last row must lie lower than that.
    EXPECT_LT(last, range.y - range.w / 2) << "rows lie past the clip";
    const VE::Vector3 before = scroller->get_transform()->get_localPosition();
    drag->MoveRelative(VE::Vector3(0, 100, 0));
    EXPECT_NE(scroller->get_transform()->get_localPosition(), before) << "a drag moves the rows";
}

// The elapsed text is checked first as a plain function of two times, then through the row's and
// the popup's own formatters, which read the clock themselves.
TEST_F(FriendsTest, TheLastLoginShowsTheLargestUnit)
{
    const int64_t now = Now();
    struct Case
    {
        int64_t ago;
        std::string shown;
    };
    // The largest unit that fits is used and the rest is dropped: 26 hours are 93600 seconds, one
    // day of 86400 and a remainder, hence "1 day ago", and two hours and five seconds give "2
    // hours ago". A count of one takes the singular. Zero and negative spans, a login now or in
    // the future, give an empty text.
    for (const Case& c : {Case{26 * kHour, "1 day ago"}, Case{59 * 60, "59 minutes ago"}, Case{25 * kHour, "1 day ago"},
                          Case{50 * kHour, "2 days ago"}, Case{kHour + 5, "1 hour ago"}, Case{60, "1 minute ago"},
                          Case{1, "1 second ago"}, Case{2 * kHour + 5, "2 hours ago"}, Case{7, "7 seconds ago"},
                          Case{0, ""}, Case{-60, ""}})
        EXPECT_EQ(game::SocialElapsedText(now - c.ago, now), c.shown) << c.ago;
    // The row's text and the popup's read the clock (the wall clock: a day is safe).
    EXPECT_EQ(objrt::ToUtf8(game::SocialFriendMenuItemHandler::FormatTimeText(now - 26 * kHour)),
              "[FFFFFF]Last login\n1 day ago");
    EXPECT_EQ(objrt::ToUtf8(SocialFriendPopupHandler::FormatTimeText(now - 26 * kHour)), "1 day ago");
    // A login an hour ahead has no elapsed text, so only the row's heading and its line break
    // remain.
    EXPECT_EQ(objrt::ToUtf8(game::SocialFriendMenuItemHandler::FormatTimeText(now + kHour)), "[FFFFFF]Last login\n");
}

// Calls the hub's download callback directly with a chosen retry count, so the limit is reached
// without a hundred real failures.
TEST_F(FriendsTest, AFailedDownloadOffersRetriesUntilTheLimitThenTheWayHome)
{
    Ref<SocialFriendLayerHandler> hub = OpenHub();
    ASSERT_TRUE(Alive(hub));
    struct Case
    {
        int32_t retries;
        std::vector<std::string> popup;
    };
    const char* failed = "The game data could not be downloaded.";
    // The two counts around the limit: at 100 the popup still offers "Download", at 101 it says
    // that too many failed and offers "OK".
    for (const Case& c : {Case{0, {"Error", failed, "Download"}}, Case{100, {"Error", failed, "Download"}},
                          Case{101, {"Error", "Too many downloads failed. Please try again later.", "OK"}}})
    {
        hub->m_retryCount = c.retries;
        hub->AllDownloadComplete(1);
        Step();
        // The loop closes no popup, so this relies on TopInfo finding the newest one first.
        const std::vector<std::string> texts = TopInfo();
        ASSERT_EQ(texts.size(), 3u) << c.retries;
        EXPECT_EQ(texts[1], c.popup[1]) << c.retries;
        EXPECT_EQ(texts[2], c.popup[2]) << c.retries;
    }
    // No failures: the count starts again and the list is built.
    hub->m_retryCount = 7;
    hub->AllDownloadComplete(0);
    EXPECT_EQ(hub->m_retryCount, 0);
}

TEST_F(FriendsTest, OfflineTheHubTellsThePlayerAndLeavesNoOverlay)
{
    // The hook is set before the hub opens, because the first connection popup comes from the
    // opening itself.
    GoOffline();
    Ref<SocialFriendLayerHandler> hub = OpenHub();
    ASSERT_TRUE(Alive(hub));
    EXPECT_EQ(TopInfo(), (std::vector<std::string>{"Connection error",
                                                   "The server cannot be reached. Check your connection and try again.",
                                                   "OK"}));
    // The first popup is closed so that the three texts found after the tab click belong to a
    // second one.
    Popups()->CloseTopestPopup(true);
    hub->OnTabClicked(hub->m_requestTab);
    Step(3);
    EXPECT_FALSE(Blocking());
    EXPECT_EQ(TopInfo().size(), 3u);
    // The tab click must stop before the request, not fail after sending it.
    EXPECT_EQ(Sent("base/friend/get_request/"), 0);
}

// Opens the popup once for each kind and compares its five buttons as a row of flags, then opens
// it once more to look at the stars and the statistics.
TEST_F(FriendsTest, ThePopupShowsTheButtonsOfItsKindAndTheLeadersStars)
{
    struct Case
    {
        SocialTabType type;
        bool favourite;
        std::vector<bool> shown;  // add, favourite, unfavourite, delete, OK
    };
    // Friends get delete and one of the two favourite buttons, depending on the flag; requests and
    // plain information get OK alone; a player found by search gets add alone.
    for (const Case& c : {Case{SocialTabType::FRIENDS, false, {false, true, false, true, false}},
                          Case{SocialTabType::FRIENDS, true, {false, false, true, true, false}},
                          Case{SocialTabType::REQUEST, false, {false, false, false, false, true}},
                          Case{SocialTabType::INFO, false, {false, false, false, false, true}},
                          Case{SocialTabType::ADD_FRIENDS, false, {true, false, false, false, false}}})
    {
        Ref<SocialPlayer> p = Other("P", 3906);
        p->isFavourite = c.favourite;
        Popups()->ShowSocialFriendPopup(c.type, p, true);
        Ref<SocialFriendPopupHandler> popup;
        // The popup object exists before its data are set, so the wait covers both; the buttons
        // and labels are read only after that.
        ASSERT_TRUE(StepUntil([&] {
            popup = Top<SocialFriendPopupHandler>();
            return Alive(popup) && popup->m_friendData;
        }));
        std::vector<bool> shown;
        // The order here must be that of the flags in the cases: add, favourite, unfavourite,
        // delete, OK.
        for (const auto& b : {popup->m_addButton, popup->m_favouriteButton, popup->m_unFavouriteButton,
                              popup->m_deleteButton, popup->m_okButton})
            shown.push_back(b->get_activeSelf());
        EXPECT_EQ(shown, c.shown) << static_cast<int>(c.type);
        EXPECT_EQ(Text(popup->m_playernameValue), "Name P");
        EXPECT_EQ(Text(popup->m_lastLoginValue), "1 hour ago");
        // Without the close, the next round's wait could be met at once by the popup of this
        // round.
        Popups()->CloseAllPopups();
        Step();
    }
    // Sky Dancer's base rarity is 4: four copies 20 apart along x.
    Popups()->ShowSocialFriendPopup(SocialTabType::INFO, Other("P", 3906), true);
    Ref<SocialFriendPopupHandler> popup;
    ASSERT_TRUE(StepUntil([&] {
        popup = Top<SocialFriendPopupHandler>();
        return Alive(popup) && popup->m_friendData;
    }));
    // The stars are siblings of the template under one parent, so that parent's children are
    // listed and the template is left out. Positions are taken relative to the template, which
    // puts the first star at 0.
    Ref<VE::Transform> row = popup->m_unitStarTemplate->get_transform()->get_parent();
    const VE::Vector3 at = popup->m_unitStarTemplate->get_transform()->get_localPosition();
    std::vector<std::pair<std::string, float>> stars;
    for (int32_t i = 0; i < row->get_childCount(); ++i)
    {
        Ref<VE::Transform> child = row->GetChild(i);
        if (child->get_gameObject() != popup->m_unitStarTemplate)
            stars.emplace_back(objrt::ToUtf8(child->get_gameObject()->get_name()), child->get_localPosition().x - at.x);
    }
    EXPECT_EQ(stars, (std::vector<std::pair<std::string, float>>{{"Star_0", 0}, {"Star_1", 20}, {"Star_2", 40},
                                                                 {"Star_3", 60}}));
    // The template serves as the pattern alone; left active, it would show as one star too many.
    EXPECT_FALSE(popup->m_unitStarTemplate->get_activeSelf());
    // The master record's base statistics.
    EXPECT_EQ(Text(popup->m_hpValue), "672");
}

// Follows one friend through three clicks in the popup: made a favourite, a delete that is
// cancelled, and a delete that is confirmed. The hub stays open beneath, so its rows show whether
// it was rebuilt.
TEST_F(FriendsTest, FavouriteAndDeleteChangeThePlayerDataAndRebuildTheHub)
{
    AddFriend("A", true);
    // The stored Friend, so the flag set by the popup can be read from it later.
    Ref<SocialPlayer> b = AddFriend("B");
    Ref<SocialFriendLayerHandler> hub = OpenHub();
    ASSERT_TRUE(Alive(hub));
    auto open = [&](const Ref<SocialPlayer>& p) {
        Popups()->ShowSocialFriendPopup(SocialTabType::FRIENDS, p, true);
        Ref<SocialFriendPopupHandler> popup;
        StepUntil([&] {
            popup = Top<SocialFriendPopupHandler>();
            return Alive(popup) && popup->m_friendData;
        });
        return popup;
    };
    // The flag is cleared before the click; otherwise the check for a dirty player below could
    // pass because of an earlier change.
    Player()->set_IsDirty(false);
    open(b)->OnFavouriteClicked();
    // Two rows may be there from before the click and meet this wait at once, so the thirty steps
    // that follow give the rebuild its time.
    StepUntil([&] { return !Blocking() && Names<game::SocialFriendMenuItemHandler>(hub->m_socialFriendListHandler).size() == 2; });
    Step(30);
    EXPECT_TRUE(b->isFavourite);
    EXPECT_TRUE(Player()->get_IsDirty());
    // B stays in the second row, now after another favourite, so the icon at index 1 is B's.
    EXPECT_TRUE(RowAt<game::SocialFriendMenuItemHandler>(hub->m_socialFriendListHandler, 1)->m_favouriteIcon->get_activeSelf());

    // Delete, cancelled: nothing changes; confirmed: B goes and the list is rebuilt.
    Ref<SocialFriendPopupHandler> popup = open(b);
    popup->OnDeleteClicked();
    Step();
    Ref<game::FriendConfirmPopupHandler> confirm = Top<game::FriendConfirmPopupHandler>();
    ASSERT_TRUE(Alive(confirm));
    EXPECT_EQ(Text(confirm->m_labelMessage2), "Name B");
    confirm->OnNoClicked();
    Step(30);
    EXPECT_TRUE(Player()->IsFriend(S("B")));
    // "No" closes the confirmation and leaves the friend's popup open, which is why the same popup
    // can take the second delete.
    EXPECT_TRUE(Alive(popup));
    // Cleared again, so that a dirty player afterwards can be laid to the confirmed delete.
    Player()->set_IsDirty(false);
    popup->OnDeleteClicked();
    Step();
    Top<game::FriendConfirmPopupHandler>()->OnYesClicked();
    // The row count falls from two to one only when the list has been rebuilt without B, so it
    // serves as the signal that the delete is through.
    StepUntil([&] { return Names<game::SocialFriendMenuItemHandler>(hub->m_socialFriendListHandler).size() == 1; }, 200);
    EXPECT_FALSE(Player()->IsFriend(S("B")));
    EXPECT_TRUE(Player()->get_IsDirty());
    EXPECT_EQ(Names<game::SocialFriendMenuItemHandler>(hub->m_socialFriendListHandler),
              (std::vector<std::string>{"Name A"}));
}

// Three limits are tried around the number of friends. With 30 of 30 the popup's own check lets
// the add through and the player data refuse it; with 30 of 31 it succeeds; with 31 of 29 the
// popup's check stops it first. The different titles tell which of the two refused.
TEST_F(FriendsTest, AddingChecksTheLimitBeforeThePlayerData)
{
    for (int i = 0; i < 30; ++i)
        AddFriend("F" + std::to_string(i));
    // Opens the add popup for a player who is not a friend, clicks, and returns "title|message" of
    // the popup that follows, or an empty string if none came. Everything is closed again, so
    // calls do not see each other's popups.
    auto add = [&](const std::string& key) {
        Popups()->ShowSocialFriendPopup(SocialTabType::ADD_FRIENDS, Other(key), true);
        Ref<SocialFriendPopupHandler> popup;
        StepUntil([&] {
            popup = Top<SocialFriendPopupHandler>();
            return Alive(popup) && popup->m_friendData;
        });
        popup->OnAddClicked();
        Step(30);
        std::vector<std::string> texts = TopInfo();
        Popups()->CloseAllPopups();
        Step();
        return texts.empty() ? std::string() : texts[0] + "|" + texts[1];
    };
    // At the limit the player data refuse.
    EXPECT_EQ(add("X"), "Already a friend|X\nis already your friend, or your friend list is full.");
    EXPECT_FALSE(Player()->IsFriend(S("X")));
    // Below it the player is added.
    Player()->friend_capacity_purchased = 11;
    EXPECT_EQ(add("Y"), "Friend added|The player is now your friend.");
    EXPECT_TRUE(Player()->IsFriend(S("Y")));
    // More friends than the limit: the limit popup, nothing changed.
    Player()->friend_capacity_purchased = 9;
    EXPECT_EQ(add("Z"), "Friend list full|Your friend list is full.");
    EXPECT_FALSE(Player()->IsFriend(S("Z")));
}

// Mixes requests held in the player data with those the server returns, accepts one of them, and
// then tries the two refusals that must send nothing.
TEST_F(FriendsTest, TheRequestsTabListsTheServersRequestsAndAcceptSendsTheKey)
{
    AddFriend("A");
    // Of the three local requests this one alone is to be listed: the next has lapsed and the last
    // comes from A, who is already a friend.
    AddRequest("local-1", Now() + kDay);
    AddRequest("lapsed", Now() - 1);
    AddRequest("A", Now() + kDay);
    Ref<SocialFriendLayerHandler> hub = OpenHub();
    ASSERT_TRUE(Alive(hub));
    hub->OnTabClicked(hub->m_requestTab);
    auto rows = [&] { return Names<game::SocialRequestMenuItemHandler>(hub->m_requestListHandler); };
    // One local request and two from the server. The tab asks the server first, so the rows are
    // complete only when the overlay is gone.
    ASSERT_TRUE(StepUntil([&] { return !Blocking() && rows().size() == 3; }));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Name local-1", "Edric", "Fenna"}));
    EXPECT_EQ(LabelOf(hub->m_requestCountLabel), "Requests : 3");
    std::vector<std::string> backgrounds;
    for (int i = 0; i < 3; ++i)
        backgrounds.push_back(objrt::ToUtf8(RowAt<game::SocialRequestMenuItemHandler>(hub->m_requestListHandler, i)
                                                ->m_selectedBgObj->GetComponent<game::UISprite>()
                                                ->get_spriteName()));
    // The background alternates with the row's index, beginning with "division1".
    EXPECT_EQ(backgrounds, (std::vector<std::string>{"division1", "division2", "division1"}));
    const std::string get = LastRequestLine("base/friend/get_request/");
    EXPECT_NE(get.find("\"friend_request_number\":5"), std::string::npos) << get;
    EXPECT_NE(get.find("\"friend_request_time\":0"), std::string::npos) << get;

    // Row 1 is Edric, whose key the server knows as "dev-friend-3".
    RowAt<game::SocialRequestMenuItemHandler>(hub->m_requestListHandler, 1)->OnAcceptFriendClicked();
    // Waits for the request and for the list to shrink, so that the checks below see the state
    // after the server's answer.
    ASSERT_TRUE(StepUntil([&] { return !Blocking() && rows().size() == 2 && Sent("base/friend/accept_reject/") == 1; }));
    EXPECT_TRUE(Player()->IsFriend(S("dev-friend-3")));
    const std::string accept = LastRequestLine("base/friend/accept_reject/");
    EXPECT_NE(accept.find("\"friend_key\":\"dev-friend-3\""), std::string::npos) << accept;
    EXPECT_EQ(rows(), (std::vector<std::string>{"Name local-1", "Fenna"}));

    // At the limit the accept is refused, and a reject of a key the data no longer
    // hold too: the popup, nothing sent.
    Player()->friend_capacity_purchased = 0;
    // With nothing bought the limit is 20, and the count is set to it by hand; the map itself
    // holds far fewer friends.
    Player()->socialData->m_currentFriends = 20;
    // Fenna has moved up to row 1 now that Edric's row is gone.
    RowAt<game::SocialRequestMenuItemHandler>(hub->m_requestListHandler, 1)->OnAcceptFriendClicked();
    Step(3);
    EXPECT_EQ(TopInfo().size(), 3u);
    // Closed so that the three texts after the reject come from a popup of its own.
    Popups()->CloseTopestPopup(true);
    // The key is taken from the data while its row is still on show, so the click acts on a
    // request that no longer exists.
    Player()->socialData->friendRequests->Remove(S("local-1"));
    RowAt<game::SocialRequestMenuItemHandler>(hub->m_requestListHandler, 0)->OnRemoveFriendClicked();
    Step(3);
    EXPECT_EQ(TopInfo().size(), 3u);
    // Still the one request of the successful accept.
    EXPECT_EQ(Sent("base/friend/accept_reject/"), 1);
    EXPECT_FALSE(Player()->IsFriend(S("dev-friend-4")));
}

// Accept at a full friend list says the list is full, not that the server cannot be reached,
// and sends nothing.
class FullListAcceptTest : public FriendsTest
{
};

// The same refusal as in the test before, here with the popup's wording compared as well.
TEST_F(FullListAcceptTest, AcceptAtAFullListSaysTheListIsFull)
{
    AddRequest("local-1", Now() + kDay);
    Ref<SocialFriendLayerHandler> hub = OpenHub();
    ASSERT_TRUE(Alive(hub));
    hub->OnTabClicked(hub->m_requestTab);
    auto rows = [&] { return Names<game::SocialRequestMenuItemHandler>(hub->m_requestListHandler); };
    // Any row will do: the server's requests are listed too, and the accept is refused whichever
    // row it comes from.
    ASSERT_TRUE(StepUntil([&] { return !Blocking() && !rows().empty(); }));
    // The list becomes full only after the hub has opened and the row is there, so the check has
    // to happen at the click.
    Player()->friend_capacity_purchased = 0;
    Player()->socialData->m_currentFriends = 20;
    // Taken before the click, so the comparison at the end shows that the click itself sent
    // nothing.
    const int sent = Sent("base/friend/accept_reject/");
    RowAt<game::SocialRequestMenuItemHandler>(hub->m_requestListHandler, 0)->OnAcceptFriendClicked();
    Step(3);
    const std::vector<std::string> info = TopInfo();
    ASSERT_GE(info.size(), 2u);
    EXPECT_EQ(info[0], "Friend list full");
    EXPECT_EQ(info[1], "Your friend list is full.");
    EXPECT_EQ(Sent("base/friend/accept_reject/"), sent);
}

// The Requests tab with two requests as a player sees it: the headers over the accept and
// reject buttons read "Accept" and "Reject", apart from each other, and no text runs over a
// button or off the screen.
class RequestsHeaderTest : public FriendsTest
{
};

// Checks the two header labels by their texts first, then by the layout faults found on the whole
// layer, and last by the rectangles they take up on it.
TEST_F(RequestsHeaderTest, TheHeadersReadAcceptAndRejectApartOverNoButton)
{
    // The server's two requests.
    Ref<SocialFriendLayerHandler> hub = OpenHub();
    ASSERT_TRUE(Alive(hub));
    hub->OnTabClicked(hub->m_requestTab);
    auto rows = [&] { return Names<game::SocialRequestMenuItemHandler>(hub->m_requestListHandler); };
    ASSERT_TRUE(StepUntil([&] { return !Blocking() && rows().size() == 2; }));
    Step(3);
    EXPECT_EQ(objrt::ToUtf8(hub->m_acceptRequestBtnLabel->get_text()), "Accept");
    EXPECT_EQ(objrt::ToUtf8(hub->m_rejectRequestBtnLabel->get_text()), "Reject");
    Ref<VE::GameObject> layer = hub->get_gameObject();
    // Climbs to the object without a parent, so that the layout is measured over the whole layer
    // and not just the part below the handler.
    while (layer->get_transform()->get_parent())
        layer = layer->get_transform()->get_parent()->get_gameObject();
    // The headers' own faults (their texts, their buttons): the hub's other controls at this screen's shape are the
    // screens' fit check's (content/game/layout/screen_fit_test.py).
    std::vector<std::string> faults;
    // The first letter is left out of the search, so "Accept" and "accept", "Reject" and "reject"
    // are all caught.
    for (const std::string& fault : screen_check::Faults(layer))
        if (fault.find("ccept") != std::string::npos || fault.find("eject") != std::string::npos)
            faults.push_back(fault);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << (faults.empty() ? "" : faults.front());
    screen_check::Rect accept, reject;
    // The headers are recognised by their transform and not by their text, as another label with
    // the same word could otherwise be taken for one. A header that is not among the shown texts
    // leaves its rectangle empty, which the two assertions below catch before the edges are
    // compared.
    for (const screen_check::Shown& text : screen_check::ShownTexts(layer, screen_check::FrameOf(layer)))
        if (text.at.Raw() == hub->m_acceptRequestBtnLabel->get_transform().Raw())
            accept = text.rect;
        else if (text.at.Raw() == hub->m_rejectRequestBtnLabel->get_transform().Raw())
            reject = text.rect;
    ASSERT_FALSE(accept.Empty());
    ASSERT_FALSE(reject.Empty());
    EXPECT_LT(accept.right, reject.left) << accept.Text() << " and " << reject.Text() << " touch";
}

// Searches three times through the hub's search tab: for a key nobody has, for the player's own
// and for another player's. Each outcome opens a different popup.
TEST_F(FriendsTest, TheSearchSendsTheKeyUpperCasedAndOpensThePopupOfItsKind)
{
    Ref<SocialFriendLayerHandler> hub = OpenHub();
    ASSERT_TRUE(Alive(hub));
    hub->OnTabClicked(hub->m_addFriendTab);
    Step();
    Ref<game::SocialAddFriendListHandler> search = hub->m_addFriendListHandler;
    ASSERT_TRUE(search->get_gameObject()->get_activeSelf());
    // The count from before the click lets the wait tell this search from earlier ones. The sixty
    // steps after it give the popup time to open and fill.
    auto find = [&](const std::string& typed) {
        search->m_friendUserID->set_text(S(typed));
        const int before = Sent("base/friend/search_by_playerkey/");
        search->OnSearchClicked();
        StepUntil([&] { return Sent("base/friend/search_by_playerkey/") > before && !Blocking(); });
        Step(60);
    };
    find("ab12");
    // The key was typed as "ab12", so the capitals can only come from the search itself.
    EXPECT_NE(LastRequestLine("base/friend/search_by_playerkey/").find("\"friend_key\":\"AB12\""), std::string::npos);
    EXPECT_EQ(TopInfo(), (std::vector<std::string>{"Player not found", "No player has that key.", "OK"}));
    EXPECT_FALSE(Blocking());
    Popups()->CloseTopestPopup(true);

    // One's own key: the popup as one's own record; another's: to add.
    Player()->game_user_id = S("dev-friend-2");
    find("dev-friend-2");
    Ref<SocialFriendPopupHandler> popup = Top<SocialFriendPopupHandler>();
    ASSERT_TRUE(Alive(popup));
    EXPECT_EQ(popup->m_popupType, SocialTabType::INFO);
    EXPECT_FALSE(Blocking());
    Popups()->CloseTopestPopup(true);
    find("DEV-FRIEND-1");
    popup = Top<SocialFriendPopupHandler>();
    ASSERT_TRUE(Alive(popup));
    // A player who is neither oneself nor a friend opens the popup with the add button.
    EXPECT_EQ(popup->m_popupType, SocialTabType::ADD_FRIENDS);
    EXPECT_EQ(Text(popup->m_playernameValue), "Corvin");
}

// Hands the search's callback answers built by hand, so that malformed bodies can be tried without
// the server sending them. A title tells which of the two refusals was taken.
TEST_F(FriendsTest, AnAnswerThatIsNoRecordReadsAsNoRecord)
{
    Ref<SocialFriendLayerHandler> hub = OpenHub();
    ASSERT_TRUE(Alive(hub));
    hub->OnTabClicked(hub->m_addFriendTab);
    Step();
    struct Case
    {
        const char* answer;
        const char* title;
    };
    // The first answer has its required fields and lacks only the leader, which gives the title
    // "Invalid Friend Data". The others fail as records: a missing last login, a number as the
    // key, a string as the level, an array in place of an object, and an empty body.
    for (const Case& c :
         {Case{R"({"player_key":"K","name":"N","level":3,"last_login":5})", "Invalid Friend Data"},
          Case{R"({"player_key":"K","name":"N","level":3})", "Invalid Friend"},
          Case{R"({"player_key":7,"name":"N","level":3,"last_login":5,"leader":{"unit_id":3901}})", "Invalid Friend"},
          Case{R"({"player_key":"K","name":"N","level":"3","last_login":5,"leader":{"unit_id":3901}})", "Invalid Friend"},
          Case{R"([1,2])", "Invalid Friend"}, Case{"", "Invalid Friend"}})
    {
        Ref<UlviBase::HttpResponse> response = objrt::New<UlviBase::HttpResponse>();
        // The status is a success throughout, so the refusal must come from reading the body and
        // not from the handling of a failed request.
        response->status_data = objrt::New<UlviBase::ResponseStatus>(UlviBase::StatusCode::SUCCESS, S(""));
        response->call_data = S(c.answer);
        // The callback takes its arguments as an array and finds the response in the first place.
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = response;
        hub->m_addFriendListHandler->SearchFriendRequestCompleted(args);
        Step(3);
        const std::vector<std::string> texts = TopInfo();
        ASSERT_EQ(texts.size(), 3u) << c.answer;
        EXPECT_EQ(texts[0], c.title) << c.answer;
        EXPECT_FALSE(Blocking()) << c.answer;
        // Closed each round, so that the next title read is that of the next answer.
        Popups()->CloseTopestPopup(true);
    }
}
}

namespace
{
// A friends answer that is refused (it does not read, or its entries name no player)
// leaves the hub saying so with the refused-answer popup (it came: no lost connection), not
// "No friends yet."; an answer
// with some nameless entries keeps the others and logs the rest.
class RefusedFriendsTest : public FriendsTest
{
protected:
    // Counts the messages that begin with the given text; rfind from position 0 can match only at
    // the very start. A message with more text after the prefix still counts.
    int Logged(const vanta::test::LogCapture& log, const std::string& start)
    {
        int n = 0;
        for (const auto& m : log.Messages())
            n += m.text.rfind(start, 0) == 0;
        return n;
    }
};

TEST_F(RefusedFriendsTest, ARefusedFriendsAnswerShowsThePopupNotAnEmptyList)
{
    // Both texts are loaded by key from the game's own table, so the comparison holds when their
    // wording changes.
    const std::string title = objrt::ToUtf8(game::SqlText::LoadSqlText(S("POPUP_ERROR_TEXT"), nullptr));
    const std::string refused =
        objrt::ToUtf8(game::SqlText::LoadSqlText(S("POPUP_ANSWER_REFUSED_DESCRIPTION_TEXT"), nullptr));
    // The logged text serves as the signal that the answer has been handled. The popup flag and
    // the row count are separate, as an answer may lose some entries and still fill the list.
    const struct
    {
        const char* name;
        const char* answer;
        const char* logged;
        bool popup;
        size_t rows;
    } cases[] = {
        {"entries without fields", R"({"friend_info": [{}, {}]})",
         "The friends answer: 2 of 2 entries name no player (no \"player_key\") and are left out", true, 0},
        {"a list that is no list", R"({"friend_info": 5})", R"(The friends answer is refused: "friend_info" (5))", true,
         0},
        {"one good entry of two",
         R"({"friend_info": [{}, {"player_key": "good", "name": "Good", "level": 4, "last_login": 1}]})",
         "The friends answer: 1 of 2 entries name no player (no \"player_key\") and are left out", false, 1},
    };
    for (const auto& c : cases)
    {
        // A new capture for each case, so that a message of an earlier round cannot end this
        // round's wait.
        vanta::test::LogCapture log;
        // Both the map and its count are emptied, so the rows found later come from this answer.
        Player()->socialData->friends->Clear();
        Player()->socialData->m_currentFriends = 0;
        // The answer is wrapped as the response's data: the second case is sent as {"call_data":
        // {"friend_info": 5}}.
        ASSERT_TRUE(m_Server->SetFault("base/friend/update/", std::string(R"({"call_data": )") + c.answer + "}"));
        Player()->updateSocialData();
        ASSERT_TRUE(StepUntil([&] { return Logged(log, c.logged) > 0; })) << c.name;
        // The refusal is stored with the social data before the hub opens, and the hub is opened
        // only after it.
        EXPECT_EQ(Player()->socialData->m_friendsAnswerRefused, c.popup) << c.name;
        Popups()->ShowSocialFriendLayer();
        Ref<SocialFriendLayerHandler> hub;
        ASSERT_TRUE(StepUntil([&] {
            PopupService::GameObjectRef layer = OnlyLayer(Popups(), "SocialFriendLayer");
            hub = Alive(layer) ? layer->GetComponentInChildren<SocialFriendLayerHandler>() : nullptr;
            return Alive(hub) && !Blocking();
        })) << c.name;
        Frames(5);
        // The panel stays hidden in all three cases: twice because the answer was refused, and
        // once because there is a friend to list.
        EXPECT_EQ(hub->m_noFriendsPanel->get_activeSelf(), false) << c.name;
        const std::vector<std::string> info = TopInfo();
        // The size is checked before the texts are indexed, since no popup gives an empty list.
        // The whole expression must equal the flag, so a popup in the third case fails as surely
        // as a missing one in the others.
        EXPECT_EQ(info.size() > 1 && info[0] == title && info[1] == refused, c.popup) << c.name;
        EXPECT_EQ(Names<game::SocialFriendMenuItemHandler>(hub->m_socialFriendListHandler).size(), c.rows) << c.name;
        Popups()->CloseAllPopups();
        Frames(3);
    }
}
}

namespace
{
// Without a server during the tutorial, the friends' exchange offers one connection popup
// with a retry, and its button sends it again; the daily-login check adds none (it goes
// through the shared error handling). Past the tutorial the friends' exchange stays quiet.
class ConnectionRetryTest : public FriendsTest
{
protected:
    void TearDown() override
    {
        // Pending retries are kept outside the fixture, so one left over would be counted by the
        // next test. They are dropped before the base takes the rest down.
        game::ConnectionRetry::Reset();
        FriendsTest::TearDown();
    }
    int Logged(const vanta::test::LogCapture& log, const std::string& start)
    {
        int n = 0;
        for (const auto& m : log.Messages())
            n += m.text.rfind(start, 0) == 0;
        return n;
    }
    // Counts on the stack alone, so a second popup lying beneath the top one is noticed, which
    // TopInfo would not show.
    int InfoPopups()
    {
        int n = 0;
        for (Ref<VE::GameObject> layer : *Popups()->m_popupStack->ToArray())
            n += !InfoTexts(layer).empty();
        return n;
    }
};

// Runs in three parts: both exchanges fail during the tutorial, the retry button succeeds once the
// server answers again, and the friends' exchange fails once more after the tutorial. The log
// counts carry over from part to part, so later checks compare with earlier values.
TEST_F(ConnectionRetryTest, TheTutorialsFriendsUpdateOffersARetryAndTheDailyLoginCheckNone)
{
    vanta::test::LogCapture log;
    // These two settings decide whether the tutorial counts as completed: step 3 with the trigger
    // at 0 does not, step 30 with it at 1 does. The assertion confirms it before anything is sent.
    Player()->SaveSetting(S("tutorial-step"), 3);
    Player()->SaveSetting(S("tutorial_trigger_point_50"), 0);
    ASSERT_FALSE(game::TutorialService::isTutorialCompleted());
    for (const char* path : {"base/friend/update/", "base/daily_login/main/"})
        ASSERT_TRUE(m_Server->SetFault(path, R"({"http_status": 503})"));
    Player()->updateSocialData();
    ASSERT_TRUE(StepUntil([&] { return game::ConnectionRetry::Pending() == 1; }))
        << game::ConnectionRetry::Pending() << " " << Logged(log, "No connection") << " "
        << Logged(log, "UpdateFriendsResponse failed") << " " << Logged(log, "Request Failed");
    Ref<game::GameServerService> game = UlviBase::Service::Get<game::GameServerService>();
    ASSERT_TRUE(game);
    // The friends' update may have logged failures already, so the wait looks for one more than
    // there are now.
    const int failures = Logged(log, "Request Failed");
    game->StartCoroutine(game->CheckDailyLogin());
    ASSERT_TRUE(StepUntil([&] { return Logged(log, "Request Failed") > failures; }));
    Frames(3);
    // Still one after the second failure: the daily-login check has neither added a retry nor
    // opened a popup of its own.
    EXPECT_EQ(game::ConnectionRetry::Pending(), 1);
    EXPECT_EQ(InfoPopups(), 1);
    std::vector<std::string> info = TopInfo();
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info[0], objrt::ToUtf8(game::SqlText::LoadSqlText(S("POPUP_CONNECTION_ERROR_TEXT"), nullptr)));
    EXPECT_EQ(info[2], objrt::ToUtf8(game::SqlText::LoadSqlText(S("POPUP_RETRY_TEXT"), nullptr)));
    EXPECT_EQ(Logged(log, "No connection to the server: the friends' update failed"), 1);
    EXPECT_EQ(Logged(log, "No connection to the server: the daily-login check failed"), 0);

    // The server answers again: the retry sends the friends' update.
    m_Server->ClearFaults();
    // Both counts are taken before the click, so the friends' update must rise and the daily-login
    // count must stay.
    const int updates = Sent("base/friend/update/"), checks = Sent("base/daily_login/main/");
    Ref<game::GeneralInfoPopupHandler> popup =
        Popups()->m_popupStack->Peek()->GetComponentInChildren<game::GeneralInfoPopupHandler>();
    ASSERT_TRUE(Alive(popup));
    // The popup's OK button carries the retry text here, so this click is the retry.
    popup->OnOkClicked();
    // Waits for the request and for its success in the log, since the pending retry is checked
    // right after.
    ASSERT_TRUE(StepUntil([&] {
        return Sent("base/friend/update/") > updates && Logged(log, "UpdateFriendsResponse success") > 0;
    }));
    EXPECT_EQ(game::ConnectionRetry::Pending(), 0);
    EXPECT_EQ(Sent("base/daily_login/main/"), checks);

    // Past the tutorial the friends' exchange fails quietly.
    Popups()->CloseAllPopups();
    Frames(3);
    Player()->SaveSetting(S("tutorial-step"), 30);
    Player()->SaveSetting(S("tutorial_trigger_point_50"), 1);
    ASSERT_TRUE(game::TutorialService::isTutorialCompleted());
    // The earlier faults were cleared for the retry, so this one has to be set again.
    ASSERT_TRUE(m_Server->SetFault("base/friend/update/", R"({"http_status": 503})"));
    const int failed = Logged(log, "UpdateFriendsResponse failed");
    Player()->updateSocialData();
    // Waiting for the new failure makes the next check mean something: before the answer arrives,
    // nothing would be pending in any case.
    ASSERT_TRUE(StepUntil([&] { return Logged(log, "UpdateFriendsResponse failed") > failed; }));
    EXPECT_EQ(game::ConnectionRetry::Pending(), 0);
    // The one message is from the tutorial part; the second failure has added none.
    EXPECT_EQ(Logged(log, "No connection to the server: the friends' update failed"), 1);
}
}
