/*
 * Runs the social hub: it switches between the friends, requests and add-friends tabs and fills
 * the first two with recycled rows. Awake shows the friends tab and starts a resource check, whose
 * completion event leads to OnDLCComplete, which builds the requests or the friends list depending
 * on m_screenType. Requests come by a longer path: a server call, the answer stored in the
 * GamePlayer, another resource check, then the rows. Both lists load the leaders' thumbnails
 * before creating rows and pass the whole player list in slot 0 of the data array. Decisions made
 * in rows and popups come back through static events.
 */
#include "game/screens/social/SocialFriendLayerHandler.h"

#include "api/services/Debug.h"
#include "game/base/Alive.h"
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/base/Wire.h"
#include "game/base/server/ServerService.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/UnitAssetCollection.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/SqlText.h"
#include "game/content/UnitAssetService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/social/SocialAddFriendListHandler.h"
#include "game/screens/social/SocialGiftPanelHandler.h"
#include "game/ui/ScreenContentCheck.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/delegate.h"
#include "game/ui/AnswerFailure.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
using Tasks = System::Collections::Generic::List<Ref<UlviBase::Task>>;

Ref<String> K(const char* key) { return String::NewUtf8(key); }
// Gives an empty text when the entry is missing, so captions built from it lose that part but keep
// the number or time that follows.
std::string LocalizedUtf8(const char* key)
{
    Ref<String> text = SqlText::LoadSqlText(K(key), nullptr);
    return text ? objrt::ToUtf8(text) : std::string();
}
// Accepts objects that are null or destroyed, which lets the tab and panel lists hold empty
// entries.
void Show(const Ref<VE::GameObject>& object, bool shown)
{
    if (Alive(object))
        object->SetActive(shown);
}
void Caption(const Ref<VE::GameObject>& object, const char* key)
{
    if (Alive(object))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(object, K(key), false, nullptr);
}
void Caption(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, K(key), false, nullptr);
}
// The label has to sit on the object itself, because GetComponent does not look into its children.
void SetLabelText(const Ref<VE::GameObject>& object, const std::string& text)
{
    if (!Alive(object))
        return;
    if (Ref<UILabel> label = object->GetComponent<UILabel>(); Alive(label))
        label->set_text(String::NewUtf8(text));
}
// The overlay is a plain switch and does not count its users: the last call wins. A path that
// turns it on therefore depends on a later step, often in another coroutine or a server answer, to
// turn it off.
void SetBlocking(bool shown)
{
    if (Ref<PopupService> popups = Popups())
        if (Ref<VE::GameObject> blocking = popups->get_Blocking(); Alive(blocking))
            blocking->SetActive(shown);
}
// Starts the coroutine as a task on the host and returns what the caller must co_yield to resume
// once that task is done. Calling it without yielding would start the work but not wait for it.
Ref<System::Object> Until(VE::RiziBehaviour* host, objrt::Coro coroutine)
{
    return Ref<System::Object>(VantaExtensions::CoroutineExtensions::StartTask(
                                   host, Ref<System::Collections::IEnumerator>(std::move(coroutine)))
                                   ->get_UntilDone());
}
// Starts the coroutine without waiting: the caller goes on at once and gets no result, so whatever
// depends on the outcome belongs inside the coroutine.
void Start(VE::RiziBehaviour* host, objrt::Coro coroutine)
{
    VantaExtensions::CoroutineExtensions::StartTask(host, Ref<System::Collections::IEnumerator>(std::move(coroutine)));
}
std::string Utf8(const Ref<String>& text) { return text ? objrt::ToUtf8(text) : std::string(); }
// The connection popup, or with `refused` the popup of an answer that came and could not be read.
void ShowConnectionError(bool refused = false)
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowGeneralInfoPopup(SqlText::LoadSqlText(K(AnswerFailure::TitleKey(refused)), nullptr),
                                     SqlText::LoadSqlText(K(AnswerFailure::DescriptionKey(refused)), nullptr),
                                     String::Empty(), false, nullptr, false);
}
// Destroys the rows a list made (at once) and forgets them.
void ClearRows(UIObjectList& list)
{
    // No list has been created yet, so there is nothing to destroy.
    if (!list.m_createdItems)
        return;
    // Immediate destruction matters because ShowFriendRows creates the new rows in the same call,
    // and a deferred one would leave old and new rows side by side until the frame ends.
    for (int32_t i = 0; i < list.m_createdItems->get_Count(); ++i)
        if (Ref<VE::GameObject> row = list.m_createdItems->get_Item(i); Alive(row))
            VE::Object::DestroyImmediate(row);
    // Without this the list would go on holding references to destroyed rows.
    list.m_createdItems->Clear();
}
}

// ---- the hub

void SocialFriendLayerHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // Matches the tab that Awake puts on show, so a click on the friends tab right after opening
    // counts as a repeat and is ignored.
    m_screenType = SocialTabType::FRIENDS;
    m_retryCount = 0;
}

// Subscribes to the static events through delegates kept in members, since OnDisable has to remove
// the very same ones.
void SocialFriendLayerHandler::OnEnable()
{
    // Made once and reused each time the hub is enabled again; one null check is enough because
    // the three are always created together.
    if (!m_onRefreshFriends)
    {
        m_onRefreshFriends = objrt::NewDelegate<UlviAction>(this, &SocialFriendLayerHandler::RefreshFriendList);
        m_onAcceptReject = objrt::NewDelegate<UlviAction>(this, &SocialFriendLayerHandler::AcceptRejectFriendList);
        m_onDLCComplete = objrt::NewDelegate<UlviAction>(this, &SocialFriendLayerHandler::OnDLCComplete);
    }
    // Deleting a friend and changing a favourite both change the friend list, so they share one
    // handler that rebuilds it.
    objrt::AddHandler(SocialFriendPopupHandler::S().OnDeleteFriendComplete, m_onRefreshFriends);
    objrt::AddHandler(SocialFriendPopupHandler::S().OnFavouriteFriendComplete, m_onRefreshFriends);
    objrt::AddHandler(SocialRequestMenuItemHandler::S().OnAcceptOrRejectRequest, m_onAcceptReject);
    objrt::AddHandler(S().OnDLCDownloadComplete, m_onDLCComplete);
}

// Mirrors OnEnable line by line. The events are static and outlive the hub, so a handler left
// behind would still be called while the hub is disabled, and enabling it again would add a second
// one.
void SocialFriendLayerHandler::OnDisable()
{
    objrt::RemoveHandler(SocialFriendPopupHandler::S().OnDeleteFriendComplete, m_onRefreshFriends);
    objrt::RemoveHandler(SocialFriendPopupHandler::S().OnFavouriteFriendComplete, m_onRefreshFriends);
    objrt::RemoveHandler(SocialRequestMenuItemHandler::S().OnAcceptOrRejectRequest, m_onAcceptReject);
    objrt::RemoveHandler(S().OnDLCDownloadComplete, m_onDLCComplete);
}

// The four object lists have to be filled before SetActiveTab and SetActivePanel, which loop over
// them. The resource check starts last, when the tab it will fill is already on show.
void SocialFriendLayerHandler::Awake()
{
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playBGM(K("BGM_INTERFACE"), 1.0f, 1.0f, 128);
    // Being offline only brings up the popup; the hub still opens and goes on with its set-up.
    if (UlviBase::UlviBaseUtilities::IsNetworkNotAvailable())
        ShowConnectionError();
    m_activeTabLabelList = objrt::New<GOList>();
    for (const GO& label : {m_requestActiveLabelObj, m_addFriendActiveLabelObj, m_friendActiveLabelObj})
        m_activeTabLabelList->Add(label);
    m_inActivetabLabelList = objrt::New<GOList>();
    for (const GO& label : {m_requestInactiveLabelObj, m_addFriendInactiveLabelObj, m_friendInactiveLabelObj})
        m_inActivetabLabelList->Add(label);
    m_tabList = objrt::New<GOList>();
    for (const GO& tab : {m_friendTab, m_requestTab, m_addFriendTab})
        m_tabList->Add(tab);
    m_panelList = objrt::New<GOList>();
    for (const GO& panel : {m_friendPanel, m_requestListPanel, m_addFriendListPanel, m_noFriendsPanel, m_noRequestPanel})
        m_panelList->Add(panel);
    // The handlers' own objects join the panels, so SetActivePanel hides them as well. That is why
    // ShowFriendRows, InitRequestList and InitList each switch their handler's object on again. A
    // missing handler adds a null entry, which Show skips.
    m_panelList->Add(Alive(m_socialFriendListHandler) ? m_socialFriendListHandler->get_gameObject() : GO(nullptr));
    m_panelList->Add(Alive(m_requestListHandler) ? m_requestListHandler->get_gameObject() : GO(nullptr));
    m_panelList->Add(Alive(m_addFriendListHandler) ? m_addFriendListHandler->get_gameObject() : GO(nullptr));
    InitLocalizedText();
    SetActiveTab(m_friendTab, m_friendActiveLabelObj);
    SetActivePanel(m_friendPanel);
    Start(this, CheckResources());
}

// Runs once from Awake. Active and inactive labels of a tab get the same text, since only one of
// the two is visible at a time.
void SocialFriendLayerHandler::InitLocalizedText()
{
    if (Alive(m_requestRefreshBtn))
        if (Ref<UILabel> label = m_requestRefreshBtn->GetComponentInChildren<UILabel>(); Alive(label))
            Caption(label, "REFRESH_TEXT");
    Caption(m_requestActiveLabelObj, "REQUESTS_TAB_TEXT");
    Caption(m_requestInactiveLabelObj, "REQUESTS_TAB_TEXT");
    Caption(m_addFriendActiveLabelObj, "ADDFRIENDS_TAB_TEXT");
    Caption(m_addFriendInactiveLabelObj, "ADDFRIENDS_TAB_TEXT");
    Caption(m_friendActiveLabelObj, "FRIENDS_TAB_TEXT");
    Caption(m_friendInactiveLabelObj, "FRIENDS_TAB_TEXT");
    Caption(m_noFriendsLabel, "NOFRIENDS_MESSAGE_TEXT");
    Caption(m_noRequestsLabel, "NOREQUEST_MESSAGE_TEXT");
    Caption(m_addFriendsBtnLabel, "ADDFRIENDS_TAB_TEXT");
    Caption(m_acceptRequestBtnLabel, "ACCEPT_TEXT");
    Caption(m_rejectRequestBtnLabel, "REJECT_TEXT");
    // These two are kept as texts because the count labels join them with numbers each time a list
    // is shown.
    m_friendsText = SqlText::LoadSqlText(K("FRIENDS_TAB_TEXT"), nullptr);
    m_totalRequestText = SqlText::LoadSqlText(K("TOTAL_REQUEST_TEXT"), nullptr);
}

// Puts all tabs into the resting state first and then raises the chosen one, so it need not know
// which tab was on show before. It leaves m_screenType alone; that is up to OnTabClicked.
void SocialFriendLayerHandler::SetActiveTab(GO tab, GO activeLabel)
{
    // The counts belong to a filled list and come back only when ShowFriendRows or InitRequestList
    // has rows to count.
    HideAllCountItems();
    auto sprite = [](const GO& t, const char* name) {
        if (Alive(t))
            if (Ref<UISlicedSprite> s = t->GetComponentInChildren<UISlicedSprite>(); Alive(s))
                VantaExtensions::GeneralExtensions::SetSprite(s, K(name), false, 0);
    };
    // This includes the chosen tab, whose sprite is replaced by the last call of the method;
    // swapping the two steps would make all three tabs look alike.
    for (int32_t i = 0; m_tabList && i < m_tabList->get_Count(); ++i)
        sprite(m_tabList->get_Item(i), "tab_selected");
    for (int32_t i = 0; m_activeTabLabelList && i < m_activeTabLabelList->get_Count(); ++i)
        Show(m_activeTabLabelList->get_Item(i), false);
    for (int32_t i = 0; m_inActivetabLabelList && i < m_inActivetabLabelList->get_Count(); ++i)
        Show(m_inActivetabLabelList->get_Item(i), true);
    // The loops above left all inactive labels visible, so the chosen tab must drop its own. For
    // the requests tab the result is its active label plus the inactive labels of the other two.
    if (tab == m_friendTab)
        Show(m_friendInactiveLabelObj, false);
    else if (tab == m_requestTab)
        Show(m_requestInactiveLabelObj, false);
    else if (tab == m_addFriendTab)
        Show(m_addFriendInactiveLabelObj, false);
    Show(activeLabel, true);
    // The tab on show carries "tab_unselected", the others "tab_selected".
    sprite(tab, "tab_unselected");
}

// Hides everything before showing the one panel, because that panel is itself in m_panelList and
// would otherwise be switched off again. It also clears away the no-friends and no-requests panels
// of an earlier visit.
void SocialFriendLayerHandler::SetActivePanel(GO panel)
{
    for (int32_t i = 0; m_panelList && i < m_panelList->get_Count(); ++i)
        Show(m_panelList->get_Item(i), false);
    Show(panel, true);
}

// Each branch ignores a click on the tab already on show, which spares a rebuild of the list or
// another server call. Otherwise it switches tab and panel, records the new m_screenType and
// starts filling the content.
void SocialFriendLayerHandler::OnTabClicked(GO tab)
{
    if (!Alive(tab))
        return;
    if (tab == m_friendTab)
    {
        if (m_screenType == SocialTabType::FRIENDS)
            return;
        SetActiveTab(m_friendTab, m_friendActiveLabelObj);
        SetActivePanel(m_friendPanel);
        m_screenType = SocialTabType::FRIENDS;
        Start(this, InitFriendList());
    }
    else if (tab == m_requestTab)
    {
        if (m_screenType == SocialTabType::REQUEST)
            return;
        // The rows do not appear here. PopulateRequestFromServer sends the call, and the list is
        // built after the answer and the resource check that follows it.
        SetActiveTab(m_requestTab, m_requestActiveLabelObj);
        SetActivePanel(m_requestListPanel);
        PopulateRequestFromServer();
        // OnDLCComplete reads this to pick the requests list, so it has to be set by the time the
        // server's answer has been handled.
        m_screenType = SocialTabType::REQUEST;
    }
    else if (tab == m_addFriendTab)
    {
        if (m_screenType == SocialTabType::ADD_FRIENDS)
            return;
        SetActiveTab(m_addFriendTab, m_addFriendActiveLabelObj);
        SetActivePanel(m_addFriendListPanel);
        m_screenType = SocialTabType::ADD_FRIENDS;
        InitList(SocialTabType::ADD_FRIENDS);
    }
}

// The event's arguments are not needed: the list is read anew from the GamePlayer, so a deleted
// friend drops out and a new favourite moves to the front.
void SocialFriendLayerHandler::RefreshFriendList(Args)
{
    HideAllCountItems();
    Start(this, InitFriendList());
}

// Ends both resource checks, the one from opening the hub and the one after a requests answer.
// m_screenType is read now, not when the check began, so a tab change in between counts.
void SocialFriendLayerHandler::OnDLCComplete(Args)
{
    if (m_screenType == SocialTabType::REQUEST)
        Start(this, InitRequestList());
    else
        Start(this, InitFriendList());
}

void SocialFriendLayerHandler::HideAllCountItems()
{
    Show(m_requestCountLabel, false);
    Show(m_friendCountLabel, false);
}

void SocialFriendLayerHandler::InitList(SocialTabType type)
{
    switch (type)
    {
    case SocialTabType::FRIENDS:
        Start(this, InitFriendList());
        break;
    case SocialTabType::REQUEST:
        Start(this, InitRequestList());
        break;
    case SocialTabType::ADD_FRIENDS:
        // SetActivePanel has switched this handler's object off along with the panels, so it is
        // switched on before Init prepares the tab.
        if (Alive(m_addFriendListHandler))
        {
            m_addFriendListHandler->get_gameObject()->SetActive(true);
            m_addFriendListHandler->Init();
        }
        break;
    case SocialTabType::INFO:
        break;
    }
}

// Passes the hub both as coroutine host and as downloader listener, so results come back through
// SingleDownloadSuccess and AllDownloadComplete. The completion event handed over here is the one
// OnEnable subscribes to, which links this check to the building of the list.
objrt::Coro SocialFriendLayerHandler::CheckResources()
{
    co_yield Until(this, ScreenContentCheck::Run(this, Ref<UlviBase::IMultiDownloader>(this),
                                           GameUtility::GetOtherObjectsToDownload(true),
                                           "Social Friend Layer Handler ========== Resource Checking time is ",
                                           &S().OnDLCDownloadComplete, &m_downloader, true));
}

void SocialFriendLayerHandler::SingleDownloadSuccess(Ref<UlviBase::Downloader> downloader, Ref<VE::WWW>, Ref<String>)
{
    ScreenContentCheck::SaveVersion(downloader);
}

// The retry count and the downloader go in by address, so Complete works on the hub's own state
// and can change it between attempts.
void SocialFriendLayerHandler::AllDownloadComplete(int32_t failCount)
{
    ScreenContentCheck::Complete(Ref<System::Object>(this), failCount, &m_retryCount, &m_downloader,
                           &S().OnDLCDownloadComplete);
}

// Walks the list twice, favourites first and then the others, so each group keeps its incoming
// order: with B and D as favourites, A B C D becomes B D A C. The result is a new list and the
// player's own stays untouched. Null entries are dropped, and a null list gives an empty one.
Ref<SocialPlayers> SocialFriendLayerHandler::SortFavouritesFirst(Ref<SocialPlayers> friends)
{
    Ref<SocialPlayers> sorted = objrt::New<SocialPlayers>();
    if (!friends)
        return sorted;
    for (bool favourites : {true, false})
        for (int32_t i = 0; i < friends->get_Count(); ++i)
            if (Ref<SocialPlayer> f = friends->get_Item(i); f && static_cast<bool>(f->isFavourite) == favourites)
                sorted->Add(f);
    return sorted;
}

// Covers the screen while it works and uncovers it on both ways out. It reads the friends the
// GamePlayer already holds and makes no server call.
objrt::Coro SocialFriendLayerHandler::InitFriendList()
{
    SetBlocking(true);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<SocialPlayers> friends = player ? player->getFriends() : nullptr;
    if (!friends || friends->get_Count() == 0)
    {
        // Rows may be left from before, for instance when the last friend has just been deleted,
        // so they go even though no new ones follow.
        if (Alive(m_socialFriendListHandler))
            m_socialFriendListHandler->ClearAllItems();
        // A refused friends answer is not an empty list: the popup says the answer came and
        // was refused (the refusal was logged where the answer was read).
        const bool refused = player && player->socialData && player->socialData->m_friendsAnswerRefused;
        // Passing false also hides the panel if an earlier run had shown it, so the popup and the
        // empty-list message do not appear together.
        Show(m_noFriendsPanel, !refused);
        if (refused)
            ShowConnectionError(true);
        SetBlocking(false);
        co_return;
    }
    // The player needs no null check here: without one the friends would be null and the branch
    // above would have returned.
    const int32_t limit = player->GetCurrentFriendLimit();
    // Rows set their icon as soon as they are created, so the thumbnails have to be loaded before
    // that. The coroutine pauses here, and the rows are built when it resumes.
    co_yield Until(this, LoadUnitThumbnailData(friends));
    ShowFriendRows(SortFavouritesFirst(friends), limit);
    SetBlocking(false);
}

// Expects the list already sorted, because rows pick their friend by position. The count label is
// filled first and therefore appears even when the list handler is missing.
void SocialFriendLayerHandler::ShowFriendRows(Ref<SocialPlayers> friends, int32_t limit)
{
    const int32_t count = friends ? friends->get_Count() : 0;
    Show(m_friendCountLabel, true);
    // With 12 friends, a limit of 30 and the caption Friends this reads "Friends : 12/30".
    SetLabelText(m_friendCountLabel,
                 Utf8(m_friendsText) + " : " + std::to_string(count) + "/" + std::to_string(limit));
    if (!Alive(m_socialFriendListHandler))
        return;
    // Old rows go first, since CreateList is about to make a new set.
    m_socialFriendListHandler->ClearAllItems();
    m_socialFriendListHandler->get_gameObject()->SetActive(true);
    // One slot holds the whole list, not one slot per friend. SocialFriendMenuItemHandler::SetData
    // takes it from slot 0, and each row then looks up its own entry by m_dataIndex.
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = friends;
    m_socialFriendListHandler->SetData(data);
    // Rows only for what the clipped list shows (recycled while it is dragged), whatever
    // the answer's length.
    const int32_t rows = m_socialFriendListHandler->PoolForClip(
        m_socialFriendListHandler->m_displayHeight + m_socialFriendListHandler->m_gapHeight, std::min(count, 64));
    // The first number is how many row objects to make, the second how many friends they have to
    // cover. For 300 friends the cap passed to PoolForClip is min(300, 64) = 64, with a row step
    // of 150 + 10 = 160; for 5 friends the cap is 5.
    m_socialFriendListHandler->CreateList(rows, count, ListType::Vertical, false);
}

// Collects the leaders' unit ids and loads their thumbnails, for friends and requests alike.
// Players without a leader are passed over, and two players with the same leader add its id twice.
objrt::Coro SocialFriendLayerHandler::LoadUnitThumbnailData(Ref<SocialPlayers> players)
{
    auto ids = objrt::New<UnitAssetService::Ids>();
    for (int32_t i = 0; players && i < players->get_Count(); ++i)
        if (Ref<SocialPlayer> p = players->get_Item(i); p && p->leaderCard)
            ids->Add(p->leaderCard->unit_id);
    // The service's tasks are copied into a list of its own, so a missing service or a null answer
    // simply leaves nothing to load and the coroutine goes on.
    Ref<Tasks> tasks = objrt::New<Tasks>();
    if (Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>())
        if (Ref<Tasks> made = assets->generateListLoadTask(ids, static_cast<int32_t>(UNIT_ASSET_TYPE::THUMB), false))
            for (int32_t i = 0; i < made->get_Count(); ++i)
                tasks->Add(made->get_Item(i));
    co_yield Until(this, LoadParallelTask(tasks));
}

// Adds all tasks before starting the group and then waits for the group as a whole, so the caller
// resumes when the last thumbnail is done.
objrt::Coro SocialFriendLayerHandler::LoadParallelTask(Ref<Tasks> tasks)
{
    Ref<UlviBase::ParallelTasks> parallel = objrt::New<UlviBase::ParallelTasks>(UlviBase::Task::Host(this));
    for (int32_t i = 0; tasks && i < tasks->get_Count(); ++i)
        parallel->addTask(tasks->get_Item(i));
    parallel->Start();
    co_yield parallel->get_UntilDone();
}

// ---- the requests tab

bool SocialFriendLayerHandler::NetworkOrTell()
{
    // On failure it also takes down the blocking overlay that both callers have just put up, so
    // they can return at once without locking the screen.
    if (!UlviBase::UlviBaseUtilities::IsNetworkNotAvailable())
        return true;
    SetBlocking(false);
    ShowConnectionError();
    return false;
}

// Covers the screen and asks the server. On success the overlay stays up through the answer and
// the resource check, and InitRequestList takes it down at the end.
void SocialFriendLayerHandler::PopulateRequestFromServer()
{
    HideAllCountItems();
    SetBlocking(true);
    if (!NetworkOrTell())
        return;
    if (Ref<UlviBase::ServerService> server = UlviBase::Service::Get<UlviBase::ServerService>())
        server->GetFriendRequests(kRequestNumber, kRequestTime, 0,
                                  objrt::NewDelegate<UlviAction>(this, &SocialFriendLayerHandler::GetFriendRequestsResponse));
}

// Receives the answer to both calls, fetching the requests and deciding on one. The GamePlayer
// stores it first, even if the hub is gone by then, because InitRequestList later reads the
// requests from there and not from these arguments.
void SocialFriendLayerHandler::GetFriendRequestsResponse(Args param)
{
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
        player->GetFriendRequestsResponse(param);
    // The answer may come after the hub was closed.
    if (Alive(Ref<SocialFriendLayerHandler>(this)))
        Start(this, CheckResources());
}

// Turns the row's event into a plain call: slot 0 holds the player key that Decided put there. A
// missing argument or a null key becomes an empty text.
void SocialFriendLayerHandler::AcceptRejectFriendList(Args param)
{
    Ref<System::Object> first = param && param->Length() > 0 ? (*param)[0] : nullptr;
    AcceptRejectFriendRequest(first ? first->ToString() : String::Empty());
}

// Sends the key of the request just decided and uses the same answer handler as the plain fetch,
// so the list is rebuilt from what the server returns and not by removing a single row.
void SocialFriendLayerHandler::AcceptRejectFriendRequest(Ref<String> playerKey)
{
    HideAllCountItems();
    SetBlocking(true);
    if (!NetworkOrTell())
        return;
    if (Ref<UlviBase::ServerService> server = UlviBase::Service::Get<UlviBase::ServerService>())
        server->AcceptRejectFriendRequests(
            kRequestNumber, kRequestTime, playerKey, 0,
            objrt::NewDelegate<UlviAction>(this, &SocialFriendLayerHandler::GetFriendRequestsResponse));
}

// Last step of the requests path, reached through OnDLCComplete. Like InitFriendList it covers the
// screen, loads thumbnails, then makes the rows, and it uncovers the screen on both ways out.
objrt::Coro SocialFriendLayerHandler::InitRequestList()
{
    Show(m_requestRefreshBtn, true);
    SetBlocking(true);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<SocialPlayers> requests = player ? player->getFriendRequests() : nullptr;
    const int32_t count = requests ? requests->get_Count() : 0;
    VE::Debug::LogWarning(K("------------SocialFriendLayerHandler ------------------------"));
    VE::Debug::LogWarning(String::NewUtf8("NUMBER OF FRIEND REQUEST: " + std::to_string(count)));
    // Done before the count is tested, so the rows of requests already decided disappear in the
    // empty case too.
    if (Alive(m_requestListHandler))
        m_requestListHandler->ClearAllItems();
    if (count < 1)
    {
        Show(m_noRequestPanel, true);
        SetBlocking(false);
        co_return;
    }
    // As with the friends, the icons must be there before the rows are created and ask for them.
    co_yield Until(this, LoadUnitThumbnailData(requests));
    Show(m_requestCountLabel, true);
    SetLabelText(m_requestCountLabel, Utf8(m_totalRequestText) + " : " + std::to_string(count));
    if (Alive(m_requestListHandler))
    {
        // Switched on here because SetActivePanel hid the handler's object when the tab was
        // opened.
        m_requestListHandler->get_gameObject()->SetActive(true);
        auto data = ListRecycling::Data::New(1);
        (*data)[0] = requests;
        m_requestListHandler->SetData(data);
        // The step is 140 + 10 = 150 for requests, and the pool is again capped at 64 rows however
        // many requests there are.
        const int32_t rows = m_requestListHandler->PoolForClip(
            m_requestListHandler->m_displayHeight + m_requestListHandler->m_gapHeight, std::min(count, 64));
        m_requestListHandler->CreateList(rows, count, ListType::Vertical, false);
    }
    SetBlocking(false);
}

// ---- the friend list and its rows

void SocialFriendListHandler::ctor()
{
    UIObjectList::ctor();
    // Row height and gap are used in two places, the pool size in ShowFriendRows and the item size
    // in CreateList. Both add them up to 160, so a change made here reaches both.
    m_displayHeight = 150;
    m_gapHeight = 10;
    m_selectedItemIndex = 0;
}

// Adds the item size to the base class's call, 150 + 10 = 160, so callers give only the numbers of
// rows and of data entries.
void SocialFriendListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(createCount, dataCount, m_displayHeight + m_gapHeight, listType, loop);
}

void SocialFriendListHandler::ClearAllItems()
{
    ClearRows(*this);
}

void SocialFriendMenuItemHandler::ctor()
{
    UIObjectListItem::ctor();
    m_selectIdx = -1;
}

// PopulateData comes last because it looks up the friend by m_dataIndex, which has to stand for
// the new index by then.
void SocialFriendMenuItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                           int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    NameAfter(index);
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData();
}

void SocialFriendMenuItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    // Null only logs a warning and keeps the earlier list, whereas an empty array sets the list to
    // null, after which PopulateData does nothing.
    if (!data)
    {
        D::Warn(K("SETTING DATA NULL"), false);
        return;
    }
    m_friendListData = data->Length() > 0 ? (*data)[0].As<SocialPlayers>() : Ref<SocialPlayers>(nullptr);
}

void SocialFriendMenuItemHandler::UpdateItem(int32_t index)
{
    NameAfter(index);
    // The list keeps only the rows its clip shows and moves them on as it is dragged:
    // a row that now shows another friend is filled from that friend whole.
    m_friendData = nullptr;
    // If the new index has no friend, PopulateData returns early and m_friendData stays null, so a
    // tap cannot open the popup on the friend this row showed before.
    PopulateData();
}

// Fills the row from entry m_dataIndex of the shared list. An index outside the list, a null list
// or a null entry ends it before any label changes.
void SocialFriendMenuItemHandler::PopulateData()
{
    if (!m_friendListData || m_dataIndex < 0 || m_dataIndex >= m_friendListData->get_Count())
        return;
    m_friendData = m_friendListData->get_Item(m_dataIndex);
    if (!m_friendData)
        return;
    m_friendName = m_friendData->get_name();
    m_friendLevel = m_friendData->playerLevel;
    m_friendPlayerID = m_friendData->playerKey;
    // Copied at fill time; a later change of favourite reaches the row when the popup's event
    // makes the hub rebuild the list.
    m_isFavouriteFriend = m_friendData->IsFavouriteFriend();
    if (Alive(m_playerName))
        m_playerName->set_text(m_friendName ? m_friendName : String::Empty());
    if (Alive(m_level))
        m_level->set_text(String::NewUtf8(LocalizedUtf8("UNIT_LEVEL_TEXT") + " " + std::to_string(m_friendLevel)));
    if (Alive(m_onlineStatus))
        m_onlineStatus->set_text(FormatTimeText(m_friendData->get_last_login()));
    // Set in both directions, because a recycled row may still carry the icon of a favourite it
    // showed before.
    Show(m_favouriteIcon, m_isFavouriteFriend);
    // Stripes the list: rows 0, 2 and 4 show their background, rows 1 and 3 make it fully
    // transparent.
    if (Alive(m_selectedBgObj))
        if (Ref<UISlicedSprite> bg = m_selectedBgObj->GetComponent<UISlicedSprite>(); Alive(bg))
            bg->set_alpha(m_dataIndex % 2 == 0 ? 1.0f : 0.0f);
    if (m_friendData->leaderCard && Alive(m_avatarTexture))
    {
        MorvaCommon::SetUnitIconTexture(m_avatarTexture, m_friendData->leaderCard->unit_id, false);
        m_avatarTexture->set_color(VE::Color(1, 1, 1, 1));
    }
}

Ref<String> SocialFriendMenuItemHandler::FormatTimeText(int64_t lastLogin)
{
    return String::NewUtf8("[FFFFFF]" + LocalizedUtf8("LAST_LOGIN_TEXT") + "\n" +
                           SocialElapsedText(lastLogin, UlviBase::UlviBaseUtilities::CurrentTimeStamp()));
}

// Opens the popup on the row's current friend. What is deleted or marked there comes back through
// the popup's events, which lead to RefreshFriendList.
void SocialFriendMenuItemHandler::OnThisItemSelected()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowSocialFriendPopup(SocialTabType::FRIENDS, m_friendData, true);
}

// ---- the request list and its rows

void SocialRequestListHandler::ctor()
{
    UIObjectList::ctor();
    // Requests use a lower row than friends: 140 + 10 gives a step of 150 instead of 160.
    m_displayHeight = 140;
    m_gapHeight = 10;
    m_selectedItemIndex = 0;
}

void SocialRequestListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(createCount, dataCount, m_displayHeight + m_gapHeight, listType, loop);
}

void SocialRequestListHandler::ClearAllItems()
{
    ClearRows(*this);
}

void SocialRequestMenuItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                            int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    NameAfter(index);
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData();
}

// Null and an empty array both clear the list here, unlike in the friend row, where null keeps the
// old one.
void SocialRequestMenuItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    m_requestListData = data && data->Length() > 0 ? (*data)[0].As<SocialPlayers>() : Ref<SocialPlayers>(nullptr);
}

void SocialRequestMenuItemHandler::UpdateItem(int32_t index)
{
    NameAfter(index);
    // As the friends' rows: a recycled row is filled from its new request.
    m_requestData = nullptr;
    // The cleared m_requestData remains null when the index has no request, and OnThisItemSelected
    // then logs an error and opens nothing.
    PopulateData();
}

// Also stores the player key in m_friendPlayerID, which the accept and remove buttons send, so the
// buttons act on the request this row was last filled from.
void SocialRequestMenuItemHandler::PopulateData()
{
    if (!m_requestListData || m_dataIndex < 0 || m_dataIndex >= m_requestListData->get_Count())
        return;
    m_requestData = m_requestListData->get_Item(m_dataIndex);
    if (!m_requestData)
        return;
    m_friendName = m_requestData->playerName;
    m_friendLevel = m_requestData->playerLevel;
    m_friendPlayerID = m_requestData->playerKey;
    if (Alive(m_playerName))
        m_playerName->set_text(m_friendName ? m_friendName : String::Empty());
    if (Alive(m_level))
        m_level->set_text(String::NewUtf8(LocalizedUtf8("UNIT_LEVEL_TEXT") + " " + std::to_string(m_friendLevel)));
    // Alternates two sprites by row, division1 for 0, 2, 4 and division2 for 1, 3, 5, where the
    // friend rows change the alpha of a single background.
    if (Alive(m_selectedBgObj))
        if (Ref<UISprite> bg = m_selectedBgObj->GetComponent<UISprite>(); Alive(bg))
            VantaExtensions::GeneralExtensions::SetSprite(bg, K(m_dataIndex % 2 == 0 ? "division1" : "division2"),
                                                          false, 0);
    if (m_requestData->leaderCard && Alive(m_avatarTexture))
        MorvaCommon::SetUnitIconTexture(m_avatarTexture, m_requestData->leaderCard->unit_id, false);
}

void SocialRequestMenuItemHandler::OnThisItemSelected()
{
    if (!m_requestData)
    {
        D::Error(K("Request Data is NULL!"), false);
        return;
    }
    if (Ref<PopupService> popups = Popups())
        popups->ShowSocialFriendPopup(SocialTabType::REQUEST, m_requestData, true);
}

// Shared end of accepting and removing. Only a success raises the event, whose slot 0 carries the
// player key; the hub's AcceptRejectFriendList listens and sends it to the server. A failure shows
// the connection popup and leaves the list as it is.
void SocialRequestMenuItemHandler::Decided(bool done)
{
    if (!done)
    {
        ShowConnectionError();
        return;
    }
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = m_friendPlayerID;
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnAcceptOrRejectRequest, args);
}

void SocialRequestMenuItemHandler::OnAcceptFriendClicked()
{
    // The limit is tested only when both player and key are there. If either is missing, the code
    // falls through to Decided with false, so that case gets the connection popup and not the
    // limit message.
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // A full friend list takes no one more: said as such, not as a lost connection.
    if (player && m_friendPlayerID && !player->HasCapacityForNewFriend())
    {
        if (Ref<PopupService> popups = Popups())
            popups->ShowGeneralInfoPopup(SqlText::LoadSqlText(K("FRIEND_LIMIT_TEXT"), nullptr),
                                         SqlText::LoadSqlText(K("FRIEND_LIMIT_MESSAGE_TEXT"), nullptr), String::Empty(),
                                         false, nullptr, false);
        return;
    }
    // The tests run from left to right, so AcceptFriendRequest is called only with a player and a
    // key at hand.
    Decided(player && m_friendPlayerID && player->AcceptFriendRequest(m_friendPlayerID));
}

// Needs no capacity test, since turning a request down adds no friend.
void SocialRequestMenuItemHandler::OnRemoveFriendClicked()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Decided(player && m_friendPlayerID && player->RejectFriendRequest(m_friendPlayerID));
}
}

using namespace objrt::attrs;

// Lists the hub's members by name for the runtime. The Public objects and handlers come from
// outside, while the NotSerialized fields are state that the hub builds itself in its constructor,
// OnEnable, Awake and later calls.
OBJRT_REGISTER(game::SocialFriendLayerHandler, "", "SocialFriendLayerHandler")
{
    using T = game::SocialFriendLayerHandler;
    // Declares the interface under which CheckResources passes the hub on; its callbacks are the
    // Virtual methods at the end of this list.
    c.Implements<UlviBase::IMultiDownloader>();
    c.Ctor(&T::ctor);
    c.StaticField("OnDLCDownloadComplete", &T::Statics::OnDLCDownloadComplete, Public);
    c.Field("m_friendTab", &T::m_friendTab, Public);
    c.Field("m_requestTab", &T::m_requestTab, Public);
    c.Field("m_addFriendTab", &T::m_addFriendTab, Public);
    c.Field("m_friendActiveLabelObj", &T::m_friendActiveLabelObj, Public);
    c.Field("m_friendInactiveLabelObj", &T::m_friendInactiveLabelObj, Public);
    c.Field("m_requestActiveLabelObj", &T::m_requestActiveLabelObj, Public);
    c.Field("m_requestInactiveLabelObj", &T::m_requestInactiveLabelObj, Public);
    c.Field("m_addFriendActiveLabelObj", &T::m_addFriendActiveLabelObj, Public);
    c.Field("m_addFriendInactiveLabelObj", &T::m_addFriendInactiveLabelObj, Public);
    c.Field("m_friendPanel", &T::m_friendPanel, Public);
    c.Field("m_requestListPanel", &T::m_requestListPanel, Public);
    c.Field("m_addFriendListPanel", &T::m_addFriendListPanel, Public);
    c.Field("m_noFriendsPanel", &T::m_noFriendsPanel, Public);
    c.Field("m_noRequestPanel", &T::m_noRequestPanel, Public);
    c.Field("m_friendCountLabel", &T::m_friendCountLabel, Public);
    c.Field("m_requestCountLabel", &T::m_requestCountLabel, Public);
    c.Field("m_requestRefreshBtn", &T::m_requestRefreshBtn, Public);
    c.Field("m_socialFriendListHandler", &T::m_socialFriendListHandler, Public);
    c.Field("m_requestListHandler", &T::m_requestListHandler, Public);
    c.Field("m_addFriendListHandler", &T::m_addFriendListHandler, Public);
    c.Field("m_noFriendsLabel", &T::m_noFriendsLabel, Public);
    c.Field("m_noRequestsLabel", &T::m_noRequestsLabel, Public);
    c.Field("m_addFriendsBtnLabel", &T::m_addFriendsBtnLabel, Public);
    c.Field("m_acceptRequestBtnLabel", &T::m_acceptRequestBtnLabel, Public);
    c.Field("m_rejectRequestBtnLabel", &T::m_rejectRequestBtnLabel, Public);
    c.Field("m_giftPanelHandler", &T::m_giftPanelHandler, Public);
    c.Field("m_giftListPanel", &T::m_giftListPanel, Public);
    c.Field("m_activeTabLabelList", &T::m_activeTabLabelList, Private | NotSerialized);
    c.Field("m_inActivetabLabelList", &T::m_inActivetabLabelList, Private | NotSerialized);
    c.Field("m_tabList", &T::m_tabList, Private | NotSerialized);
    c.Field("m_panelList", &T::m_panelList, Private | NotSerialized);
    c.Field("m_friendsText", &T::m_friendsText, Private | NotSerialized);
    c.Field("m_totalRequestText", &T::m_totalRequestText, Private | NotSerialized);
    c.Field("m_screenType", &T::m_screenType, Private | NotSerialized);
    c.Field("m_downloader", &T::m_downloader, Private | NotSerialized);
    c.Field("m_retryCount", &T::m_retryCount, Private | NotSerialized);
    c.Field("m_onRefreshFriends", &T::m_onRefreshFriends, Private | NotSerialized);
    c.Field("m_onAcceptReject", &T::m_onAcceptReject, Private | NotSerialized);
    c.Field("m_onDLCComplete", &T::m_onDLCComplete, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnTabClicked", &T::OnTabClicked, Public);
    c.Method("OnAddFriendsClicked", &T::OnAddFriendsClicked, Public);
    c.Method("OnRefreshRequestClicked", &T::OnRefreshRequestClicked, Public);
    c.Method("RefreshRequestList", &T::RefreshRequestList, Public);
    c.Method("RefreshFriendList", &T::RefreshFriendList, Public);
    c.Method("OnDLCComplete", &T::OnDLCComplete, Private);
    c.Method("GetFriendRequestsResponse", &T::GetFriendRequestsResponse, Private);
    c.Method("AcceptRejectFriendList", &T::AcceptRejectFriendList, Private);
    c.Method("PopulateRequestFromServer", &T::PopulateRequestFromServer, Public);
    c.Method("AcceptRejectFriendRequest", &T::AcceptRejectFriendRequest, Public);
    c.Method("InitRequestList", &T::InitRequestList, Private);
    c.Method("SingleDownloadSuccess", &T::SingleDownloadSuccess, Public | Virtual);
    c.Method("SingleDownloadFailed", &T::SingleDownloadFailed, Public | Virtual);
    c.Method("AllDownloadComplete", &T::AllDownloadComplete, Public | Virtual);
    c.Method("DownloadProgress", &T::DownloadProgress, Public | Virtual);
}

OBJRT_REGISTER(game::SocialFriendListHandler, "", "SocialFriendListHandler")
{
    using T = game::SocialFriendListHandler;
    c.Ctor(&T::ctor);
    c.Field("m_displayHeight", &T::m_displayHeight, Private | NotSerialized);
    c.Field("m_gapHeight", &T::m_gapHeight, Private | NotSerialized);
    c.Field("m_selectedItemIndex", &T::m_selectedItemIndex, Private | NotSerialized);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("ClearAllItems", &T::ClearAllItems, Public);
    // The null setter makes the property read-only to callers that go by name.
    c.Property("SelectedItemIndex", &T::get_SelectedItemIndex, nullptr, Public);
}

// The NotSerialized fields mirror the friend the row is showing and are overwritten each time
// PopulateData finds an entry. Of the properties, just isExpanded and selectIdx can be written.
OBJRT_REGISTER(game::SocialFriendMenuItemHandler, "", "SocialFriendMenuItemHandler")
{
    using T = game::SocialFriendMenuItemHandler;
    c.Ctor(&T::ctor);
    c.Field("m_playerName", &T::m_playerName, Public);
    c.Field("m_level", &T::m_level, Public);
    c.Field("m_onlineStatus", &T::m_onlineStatus, Public);
    c.Field("m_favouriteIcon", &T::m_favouriteIcon, Public);
    c.Field("m_selectedBgObj", &T::m_selectedBgObj, Public);
    c.Field("m_avatarTexture", &T::m_avatarTexture, Public);
    c.Field("m_friendListData", &T::m_friendListData, Private | NotSerialized);
    c.Field("m_friendData", &T::m_friendData, Private | NotSerialized);
    c.Field("m_friendName", &T::m_friendName, Private | NotSerialized);
    c.Field("m_friendPlayerID", &T::m_friendPlayerID, Private | NotSerialized);
    c.Field("m_friendLevel", &T::m_friendLevel, Private | NotSerialized);
    c.Field("m_isFavouriteFriend", &T::m_isFavouriteFriend, Private | NotSerialized);
    c.Field("m_isExpanded", &T::m_isExpanded, Private | NotSerialized);
    c.Field("m_selectIdx", &T::m_selectIdx, Private | NotSerialized);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("OnThisItemSelected", &T::OnThisItemSelected, Public);
    c.Property("FriendID", &T::get_FriendID, nullptr, Public);
    c.Property("FriendName", &T::get_FriendName, nullptr, Public);
    c.Property("IsFriend", &T::get_IsFriend, nullptr, Public);
    c.Property("FriendLevel", &T::get_FriendLevel, nullptr, Public);
    c.Property("FriendHonor", &T::get_FriendHonor, nullptr, Public);
    c.Property("isExpanded", &T::get_isExpanded, &T::set_isExpanded, Public);
    c.Property("selectIdx", &T::get_selectIdx, &T::set_selectIdx, Public);
}

// The same set of entries as the friend list's, with OnEnable and OnDisable registered in
// addition.
OBJRT_REGISTER(game::SocialRequestListHandler, "", "SocialRequestListHandler")
{
    using T = game::SocialRequestListHandler;
    c.Ctor(&T::ctor);
    c.Field("m_displayHeight", &T::m_displayHeight, Private | NotSerialized);
    c.Field("m_gapHeight", &T::m_gapHeight, Private | NotSerialized);
    c.Field("m_selectedItemIndex", &T::m_selectedItemIndex, Private | NotSerialized);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("ClearAllItems", &T::ClearAllItems, Public);
    c.Property("SelectedItemIndex", &T::get_SelectedItemIndex, nullptr, Public);
}

OBJRT_REGISTER(game::SocialRequestMenuItemHandler, "", "SocialRequestMenuItemHandler")
{
    using T = game::SocialRequestMenuItemHandler;
    c.Ctor(&T::ctor);
    // The hub subscribes to this event in OnEnable, and Decided raises it after a successful
    // accept or removal.
    c.StaticField("OnAcceptOrRejectRequest", &T::Statics::OnAcceptOrRejectRequest, Public);
    c.StaticField("OnItemIsSelected", &T::Statics::OnItemIsSelected, Public);
    c.Field("m_playerName", &T::m_playerName, Public);
    c.Field("m_level", &T::m_level, Public);
    c.Field("m_avatarTexture", &T::m_avatarTexture, Public);
    c.Field("m_selectedBgObj", &T::m_selectedBgObj, Public);
    c.Field("m_requestListData", &T::m_requestListData, Private | NotSerialized);
    c.Field("m_requestData", &T::m_requestData, Private | NotSerialized);
    c.Field("m_friendName", &T::m_friendName, Private | NotSerialized);
    c.Field("m_friendPlayerID", &T::m_friendPlayerID, Private | NotSerialized);
    c.Field("m_friendLevel", &T::m_friendLevel, Private | NotSerialized);
    c.Field("m_isFriend", &T::m_isFriend, Private | NotSerialized);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("OnThisItemSelected", &T::OnThisItemSelected, Public);
    c.Method("OnAcceptFriendClicked", &T::OnAcceptFriendClicked, Public);
    c.Method("OnRemoveFriendClicked", &T::OnRemoveFriendClicked, Public);
    c.Property("FriendID", &T::get_FriendID, nullptr, Public);
    c.Property("FriendName", &T::get_FriendName, nullptr, Public);
    c.Property("IsFriend", &T::get_IsFriend, nullptr, Public);
    c.Property("FriendLevel", &T::get_FriendLevel, nullptr, Public);
}
