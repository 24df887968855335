/*
 * Fills and drives a pooled list from which the player picks an ally for battle. Awake starts the
 * chain: after the tutorial a content check runs and its completion event leads to InitFriendData,
 * while during the tutorial InitFriendData starts directly. That step fetches the candidates,
 * waits for the leader thumbnails and lets InitList build the rows. Choosing a row raises the
 * static OnItemIsSelected event; FriendListHandler listens while enabled, stores the index and
 * marks the row that shows it. Rows change candidates as the list is dragged, so the list keeps
 * the selection as a data index.
 */
#include "game/screens/social/FriendSelectionLayerHandler.h"
#include "game/widgets/WidgetTools.h"

#include "api/services/Debug.h"
#include "game/base/Alive.h"
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/UnitAssetCollection.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/SqlText.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/ScreenContentCheck.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"
#include "objrt/delegate.h"

#include <cstdio>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
using Tasks = System::Collections::Generic::List<Ref<UlviBase::Task>>;

Ref<String> K(const char* key) { return String::NewUtf8(key); }
// Gives an empty string when the lookup returns null, so callers can append to the result without
// a check of their own.
std::string LocalizedUtf8(const char* key)
{
    Ref<String> text = SqlText::LoadSqlText(K(key), nullptr);
    return text ? objrt::ToUtf8(text) : std::string();
}
// Does nothing without the popup service or a live blocking object. InitUILayer turns the overlay
// on, and InitFriendData turns it off on each of its exits; a new exit there has to do the same or
// the screen stays blocked.
void SetBlocking(bool shown)
{
    if (Ref<PopupService> popups = Popups())
        if (Ref<VE::GameObject> blocking = popups->get_Blocking(); Alive(blocking))
            blocking->SetActive(shown);
}
// Starts the coroutine on the host as a task and returns that task's UntilDone object. The caller
// co_yields it to wait for the nested coroutine, whereas Start below returns without anything to
// wait on.
Ref<System::Object> Until(VE::RiziBehaviour* host, objrt::Coro coroutine)
{
    return Ref<System::Object>(VantaExtensions::CoroutineExtensions::StartTask(
                                   host, Ref<System::Collections::IEnumerator>(std::move(coroutine)))
                                   ->get_UntilDone());
}
void Start(VE::RiziBehaviour* host, objrt::Coro coroutine)
{
    VantaExtensions::CoroutineExtensions::StartTask(host, Ref<System::Collections::IEnumerator>(std::move(coroutine)));
}
// The text is set before ConstraintSize, so the size step works on the new text and not on that of
// the row's previous candidate.
void Fitted(const Ref<UILabel>& label, const std::string& text)
{
    if (!Alive(label))
        return;
    label->set_text(String::NewUtf8(text));
    VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}
}

// ---- the layer

void FriendSelectionLayerHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_retryCount = 0;
}

void FriendSelectionLayerHandler::OnEnable()
{
    // The delegates are made once and kept, so that OnDisable can give RemoveHandler the same
    // objects that were added here. Testing one field is enough because both are set together.
    if (!m_onUpdateUnitInfo)
    {
        m_onUpdateUnitInfo = objrt::NewDelegate<UlviAction>(this, &FriendSelectionLayerHandler::OnUpdateUnitInfo);
        m_onDLCComplete = objrt::NewDelegate<UlviAction>(this, &FriendSelectionLayerHandler::OnDLCComplete);
    }
    objrt::AddHandler(FriendMenuItemHandler::S().OnItemIsSelected, m_onUpdateUnitInfo);
    objrt::AddHandler(S().OnDLCDownloadComplete, m_onDLCComplete);
}

// Both events are static and outlive the layer. A handler left attached could still be called, and
// OnDLCComplete would then start loading on a disabled layer.
void FriendSelectionLayerHandler::OnDisable()
{
    objrt::RemoveHandler(FriendMenuItemHandler::S().OnItemIsSelected, m_onUpdateUnitInfo);
    objrt::RemoveHandler(S().OnDLCDownloadComplete, m_onDLCComplete);
}

void FriendSelectionLayerHandler::InitUILayer()
{
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playBGM(K("BGM_QUEST"), 1.0f, 1.0f, 128);
    if (Alive(m_friendListLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_friendListLabel, K("FRIEND_LIST_TEXT"), false, nullptr);
    // The overlay goes up before either coroutine starts, because InitFriendData takes it down
    // again. Raised afterwards, it could cover a layer whose loading had already ended.
    SetBlocking(true);
    if (TutorialService::isTutorialCompleted())
        Start(this, CheckResources());
    else
        Start(this, InitFriendData());
}

// Runs the content check with this layer as the download listener. The next step is not started
// here: Run gets the address of the OnDLCDownloadComplete event, and OnDLCComplete, attached in
// OnEnable, carries on when that event is raised.
objrt::Coro FriendSelectionLayerHandler::CheckResources()
{
    co_yield Until(this, ScreenContentCheck::Run(this, Ref<UlviBase::IMultiDownloader>(this),
                                           GameUtility::GetOtherObjectsToDownload(true),
                                           "Social Friend Layer Handler ========== Resource Checking time is ",
                                           &S().OnDLCDownloadComplete, &m_downloader, true));
}

void FriendSelectionLayerHandler::SingleDownloadSuccess(Ref<UlviBase::Downloader> downloader, Ref<VE::WWW>, Ref<String>)
{
    ScreenContentCheck::SaveVersion(downloader);
}

// The retry counter, the downloader and the event are passed by address, so
// ScreenContentCheck::Complete works on the layer's own state. The counter starts at 0 in ctor and
// is not reset here, so it carries over from one call to the next.
void FriendSelectionLayerHandler::AllDownloadComplete(int32_t failCount)
{
    ScreenContentCheck::Complete(Ref<System::Object>(this), failCount, &m_retryCount, &m_downloader,
                           &S().OnDLCDownloadComplete);
}

void FriendSelectionLayerHandler::OnDLCComplete(Args)
{
    Start(this, InitFriendData());
}

objrt::Coro FriendSelectionLayerHandler::InitFriendData()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Dropped first, so that a run that ends early leaves no candidates from an earlier one.
    m_friendListData = nullptr;
    if (!player)
    {
        SetBlocking(false);
        co_return;
    }
    if (TutorialService::isTutorialCompleted())
        m_friendListData = player->getAllies(static_cast<ELEMENT_TYPE>(0), false);
    else
    {
        Ref<Unit> leader = player->GetCurrentLeaderUnit();
        Ref<MUnit> master;
        // The master record is needed only for the leader's element. It stays null when there is
        // no meta manager, which the call to getAllies below allows for.
        if (leader)
            if (Ref<GameMetaManager> manager = GameUtility::GetMetaManager())
                master = manager->GetMetaObject(leader->unit_id, K("unit_stats")).As<MUnit>();
        if (!leader)
        {
            // Nothing to list: the overlay goes, and the layer stays for the player to close.
            if (Ref<PopupService> popups = Popups())
                popups->ShowGeneralInfoPopup(K("Error"), K("Please make sure you have a leader unit equip"),
                                             String::Empty(), false, nullptr, false);
            SetBlocking(false);
            co_return;
        }
        // A leader without a master record is treated as element 0, the value the branch after the
        // tutorial passes as well; the second argument still tells the two cases apart.
        m_friendListData =
            player->getAllies(static_cast<ELEMENT_TYPE>(master ? master->get_UnitElement() : 0), true);
    }
    // LoadUnitThumbnailData ends with InitList, so this wait covers the building of the rows too,
    // and the overlay is lifted only when the list is there.
    co_yield Until(this, LoadUnitThumbnailData());
    SetBlocking(false);
}

objrt::Coro FriendSelectionLayerHandler::LoadUnitThumbnailData()
{
    // Collects each leader's unit id once: leaders with the ids 7, 9 and 7 give the list 7, 9.
    // Null entries and players without a leader card are passed over here, but InitList still
    // counts them.
    auto ids = objrt::New<UnitAssetService::Ids>();
    for (int32_t i = 0; m_friendListData && i < m_friendListData->get_Count(); ++i)
        if (Ref<SocialPlayer> p = m_friendListData->get_Item(i); p && p->leaderCard && !ids->Contains(p->leaderCard->unit_id))
            ids->Add(p->leaderCard->unit_id);
    // Stays null without the asset service. The loop in LoadParallelTask accepts a null list and
    // simply adds no task.
    Ref<Tasks> tasks = nullptr;
    if (Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>())
        tasks = assets->generateListLoadTask(ids, static_cast<int32_t>(UNIT_ASSET_TYPE::THUMB), false);
    co_yield Until(this, LoadParallelTask(tasks));
    // Comes after the wait, so the rows ask for their icons once the thumbnail tasks are done.
    InitList();
}

// Every task in one ParallelTasks, started and waited on until all are done.
objrt::Coro FriendSelectionLayerHandler::LoadParallelTask(Ref<Tasks> tasks)
{
    Ref<UlviBase::ParallelTasks> parallel = objrt::New<UlviBase::ParallelTasks>(UlviBase::Task::Host(this));
    for (int32_t i = 0; tasks && i < tasks->get_Count(); ++i)
        parallel->addTask(tasks->get_Item(i));
    // Started after the loop, when the group already holds all its tasks.
    parallel->Start();
    co_yield parallel->get_UntilDone();
}

void FriendSelectionLayerHandler::InitList()
{
    const int32_t count = m_friendListData ? m_friendListData->get_Count() : 0;
    VE::Debug::LogWarning(String::NewUtf8("FRIEND DATA COUNT IS : " + std::to_string(count)));
    if (!Alive(m_friendListHandler))
        return;
    // The candidates travel as element 0 of a one-element array, which is where
    // FriendMenuItemHandler::SetData looks for them. They are set before CreateList because
    // InitItem fills a row from them at once; without them PopulateData returns and the row stays
    // unfilled.
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = m_friendListData;
    m_friendListHandler->SetData(data);
    // The rows keep the candidates' order: usable friends, resting friends, strangers, bots.
    // Rows only for what the clipped list shows (recycled while it is dragged), whatever
    // the answer's length.
    const int32_t rows = m_friendListHandler->PoolForClip(
        m_friendListHandler->m_displayHeight + m_friendListHandler->m_gapHeight, std::min(count, 64));
    // rows is the number of row objects and count the length of the data. The step given to
    // PoolForClip, 130 + 10 = 140, is also the item size that FriendListHandler::CreateList uses;
    // the two must stay equal, or the pool is sized for a different spacing. The limit passed is
    // at most 64: 200 candidates give 64, 5 give 5.
    m_friendListHandler->CreateList(rows, count, ListType::Vertical, false);
    // Has to follow CreateList, since it walks the created rows.
    m_friendListHandler->SelectNextAvailableFriendForBattle();
}

// Closes the topmost popup and loads no scene itself; the chosen player has already been announced
// through OnItemIsSelected.
void FriendSelectionLayerHandler::GoToBattleConfirmScene()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}

// ---- the list

void FriendListHandler::ctor()
{
    UIObjectList::ctor();
    m_displayHeight = 130;
    m_gapHeight = 10;
    m_selectedItemIndex = 0;
}

// The delegate is kept for the same reason as in the layer: OnDisable must remove the object that
// was added.
void FriendListHandler::OnEnable()
{
    if (!m_onItemSelected)
        m_onItemSelected = objrt::NewDelegate<UlviAction>(this, &FriendListHandler::OnFriendItemSelected);
    objrt::AddHandler(FriendMenuItemHandler::S().OnItemIsSelected, m_onItemSelected);
}

void FriendListHandler::OnDisable()
{
    objrt::RemoveHandler(FriendMenuItemHandler::S().OnItemIsSelected, m_onItemSelected);
}

// Supplies the item size the caller leaves out: height plus gap, 130 + 10 = 140 with the values
// from ctor.
void FriendListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(createCount, dataCount, m_displayHeight + m_gapHeight, listType, loop);
}

// Looks only at the created rows, not at the whole data. If rows 0 and 1 are resting and row 2 is
// usable, row 2 is chosen; if 8 rows exist and candidate 10 is the first usable one, nothing is
// chosen.
void FriendListHandler::SelectNextAvailableFriendForBattle()
{
    for (int32_t i = 0; m_createdItems && i < m_createdItems->get_Count(); ++i)
        if (Ref<VE::GameObject> row = m_createdItems->get_Item(i); Alive(row))
            if (Ref<FriendMenuItemHandler> item = row->GetComponent<FriendMenuItemHandler>();
                Alive(item) && item->IsFriendAvailableForBattle())
            {
                // Only raises the event. The highlight comes back through OnFriendItemSelected, so
                // the list must be enabled for the mark to appear.
                item->SelectFriendForBattle();
                return;
            }
}

// Reads the boxed index from element 0 and ignores the player in element 1. A null or empty array,
// or a null first element, leaves the former selection unchanged.
void FriendListHandler::OnFriendItemSelected(Args param)
{
    if (!param || param->Length() < 1 || !(*param)[0])
        return;
    m_selectedItemIndex = objrt::Unbox<int32_t>((*param)[0]);
    // The index alone cannot tell whether a choice was made, because ctor sets it to 0 and 0 is
    // also the first candidate. Without this flag UpdateItem would mark candidate 0 before
    // anything was chosen.
    m_hasSelection = true;
    if (!m_createdItems)
        return;
    // The rows are recycled: the chosen candidate is marked on the row that shows it,
    // whichever of the pool that is, and on no other.
    for (int32_t i = 0; i < m_createdItems->get_Count(); ++i)
        if (Ref<VE::GameObject> row = m_createdItems->get_Item(i); Alive(row))
            if (Ref<FriendMenuItemHandler> other = row->GetComponent<FriendMenuItemHandler>(); Alive(other))
                other->setSelected(other->m_dataIndex == m_selectedItemIndex);
}

// ---- the rows

void FriendMenuItemHandler::ctor()
{
    UIObjectListItem::ctor();
    m_selectIdx = -1;
}

// PopulateData comes after the base call because it depends on m_dataIndex, which belongs to the
// base class.
void FriendMenuItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                     int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    NameAfter(index);
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData();
}

// Takes the candidate list from element 0, as packed by InitList. Null or empty data leaves the
// row without a list, and PopulateData then returns at its first check.
void FriendMenuItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    m_friendListData = data && data->Length() > 0 ? (*data)[0].As<Candidates>() : Ref<Candidates>(nullptr);
}

void FriendMenuItemHandler::UpdateItem(int32_t index)
{
    NameAfter(index);
    // The list keeps only the rows its clip shows and moves them on as it is dragged:
    // a row that now shows another candidate is filled from it whole (name, level,
    // avatar, cool-down) and is marked when that candidate is the chosen one.
    m_friendData = nullptr;
    // With both references cleared, a row for which PopulateData finds no entry holds no player:
    // the timer step returns early and IsFriendAvailableForBattle is false, so the former
    // candidate cannot be picked from it.
    m_unitData = nullptr;
    // Reads m_dataIndex and not the index argument, so m_dataIndex must already hold the new
    // position when UpdateItem is called.
    PopulateData();
    Ref<FriendListHandler> list = WidgetTools::FindInParents<FriendListHandler>(get_gameObject());
    setSelected(Alive(list) && list->m_hasSelection && list->m_selectedItemIndex == index);
}

// A candidate without a leader card counts as level 0, which is also what the level label then
// shows.
int32_t FriendMenuItemHandler::get_FriendLevel()
{
    return m_unitData ? m_unitData->GetCurrentLevel() : 0;
}

// Copies one candidate into the row's fields and labels. A missing list, an index outside it or a
// null entry returns early and leaves the labels as they were.
void FriendMenuItemHandler::PopulateData()
{
    if (!m_friendListData || m_dataIndex < 0 || m_dataIndex >= m_friendListData->get_Count())
        return;
    m_friendData = m_friendListData->get_Item(m_dataIndex);
    if (!m_friendData)
        return;
    m_unitData = m_friendData->leaderCard;
    m_friendName = m_friendData->get_name();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Decides both the status text and the honor: a friend gets FRIEND_TEXT and the reward points,
    // anyone else ADVENTURER_TEXT and 0. Without a player object everyone counts as no friend.
    m_isFriend = player && player->IsFriend(m_friendData->playerKey);
    m_friendHonor = m_isFriend ? GameConstant::SELECTED_FRIEND_REWARD_POINTS : 0;
    Fitted(m_playerName, m_friendName ? objrt::ToUtf8(m_friendName) : std::string());
    if (Alive(m_btnSelectLabel))
        m_btnSelectLabel->set_text(SqlText::LoadSqlText(K("SELECT_TEXT"), nullptr));
    if (Alive(m_status))
        m_status->set_text(SqlText::LoadSqlText(K(m_isFriend ? "FRIEND_TEXT" : "ADVENTURER_TEXT"), nullptr));
    Fitted(m_level, LocalizedUtf8("UNIT_LEVEL_TEXT") + " " + std::to_string(get_FriendLevel()));
    Fitted(m_honor, LocalizedUtf8("HONOR_POINTS_TEXT") + " " + std::to_string(m_friendHonor));
    // The honor text is filled in but its object is switched off; the value remains available
    // through get_FriendHonor.
    if (Alive(m_honor))
        m_honor->get_gameObject()->SetActive(false);
    // Stripes the list by data index, not by pool position, so a candidate keeps its background
    // when another row takes it over: 0, 2 and 4 have the overlay, 1 and 3 do not.
    if (Alive(m_bgOverlay))
        m_bgOverlay->SetActive(m_dataIndex % 2 == 0);
    if (m_unitData && Alive(m_avatarTexture))
    {
        MorvaCommon::SetUnitIconTexture(m_avatarTexture, m_unitData->unit_id, false);
        // Opaque white leaves the icon untinted.
        m_avatarTexture->set_color(VE::Color(1, 1, 1, 1));
    }
    // Also called from Update; doing it here gives a refilled row the right cover and count-down
    // at once.
    UpdateFriendTimer();
}

void FriendMenuItemHandler::Update()
{
    // The pooled row's own place check first: a row scrolled out of the pool's window
    // moves to its other end and takes the entry there.
    UIObjectListItem::Update();
    // Repeating this on each Update makes the count-down run and lifts the cover by itself once
    // CanUseForBattle turns true.
    UpdateFriendTimer();
}

// Label and blocker follow the same flag, so a resting friend has both and a usable one neither.
// The text is written even while the label is hidden, which is harmless because
// GetFormattedTimeLeft turns a negative rest into zero.
void FriendMenuItemHandler::UpdateFriendTimer()
{
    if (!m_friendData)
        return;
    const bool resting = !m_friendData->CanUseForBattle();
    if (Alive(m_timerLabel))
    {
        m_timerLabel->get_gameObject()->SetActive(resting);
        m_timerLabel->set_text(String::NewUtf8(GetFormattedTimeLeft(m_friendData->GetRemainingCooldownTime())));
    }
    if (Alive(m_blockerObject))
        m_blockerObject->SetActive(resting);
}

std::string FriendMenuItemHandler::GetFormattedTimeLeft(int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    char text[32];
    // 3725 seconds give 01:02:05, and 90000 seconds, which are 25 hours, give 01:00:00 because
    // whole days are dropped. After the clamp each part has two digits, so the result is 8
    // characters and fits the buffer.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

bool FriendMenuItemHandler::IsFriendAvailableForBattle()
{
    return m_friendData && m_friendData->CanUseForBattle();
}

// Tests availability at the moment of the choice, because SelectFriendForBattle has no test of its
// own; SelectNextAvailableFriendForBattle makes the same test before calling it.
void FriendMenuItemHandler::OnFriendSelected()
{
    if (IsFriendAvailableForBattle())
        SelectFriendForBattle();
}

void FriendMenuItemHandler::SelectFriendForBattle()
{
    // Listeners rely on this order: the boxed index first, the player second. OnFriendItemSelected
    // unboxes element 0 as int32_t, so the index must stay of that type.
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(m_currentIndex);
    (*args)[1] = m_friendData;
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnItemIsSelected, args);
}

// Changes the flag and the highlight together, and accepts a row without a highlight object.
void FriendMenuItemHandler::setSelected(bool selected)
{
    m_isSelected = selected;
    if (Alive(m_selectedBgObj))
        m_selectedBgObj->SetActive(selected);
}
}

using namespace objrt::attrs;

// The strings are the registered names and are independent of the C++ identifiers, so renaming a
// member in C++ does not rename it here. The run-time state is marked NotSerialized; the list and
// label references are not.
OBJRT_REGISTER(game::FriendSelectionLayerHandler, "", "FriendSelectionLayerHandler")
{
    using T = game::FriendSelectionLayerHandler;
    // CheckResources passes this layer as an IMultiDownloader, and the four download methods
    // registered below belong to that interface.
    c.Implements<UlviBase::IMultiDownloader>();
    c.Ctor(&T::ctor);
    c.StaticField("OnDLCDownloadComplete", &T::Statics::OnDLCDownloadComplete, Public);
    c.Field("m_friendListHandler", &T::m_friendListHandler, Public);
    c.Field("m_friendListLabel", &T::m_friendListLabel, Public);
    c.Field("m_friendListData", &T::m_friendListData, Private | NotSerialized);
    c.Field("m_downloader", &T::m_downloader, Private | NotSerialized);
    c.Field("m_retryCount", &T::m_retryCount, Private | NotSerialized);
    c.Field("m_onUpdateUnitInfo", &T::m_onUpdateUnitInfo, Private | NotSerialized);
    c.Field("m_onDLCComplete", &T::m_onDLCComplete, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnDLCComplete", &T::OnDLCComplete, Private);
    c.Method("OnUpdateUnitInfo", &T::OnUpdateUnitInfo, Private);
    c.Method("GoToBattleConfirmScene", &T::GoToBattleConfirmScene, Public);
    c.Method("SingleDownloadSuccess", &T::SingleDownloadSuccess, Public | Virtual);
    c.Method("SingleDownloadFailed", &T::SingleDownloadFailed, Public | Virtual);
    c.Method("AllDownloadComplete", &T::AllDownloadComplete, Public | Virtual);
    c.Method("DownloadProgress", &T::DownloadProgress, Public | Virtual);
}

OBJRT_REGISTER(game::FriendListHandler, "", "FriendListHandler")
{
    using T = game::FriendListHandler;
    c.Ctor(&T::ctor);
    c.Field("m_displayHeight", &T::m_displayHeight, Private | NotSerialized);
    c.Field("m_gapHeight", &T::m_gapHeight, Private | NotSerialized);
    c.Field("m_selectedItemIndex", &T::m_selectedItemIndex, Private | NotSerialized);
    c.Field("m_hasSelection", &T::m_hasSelection, Private | NotSerialized);
    c.Field("m_onItemSelected", &T::m_onItemSelected, Private | NotSerialized);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("SelectNextAvailableFriendForBattle", &T::SelectNextAvailableFriendForBattle, Public);
    c.Method("OnFriendItemSelected", &T::OnFriendItemSelected, Private);
    // Registered without a setter: the index changes only through OnFriendItemSelected, which also
    // sets m_hasSelection and updates the marks.
    c.Property("SelectedItemIndex", &T::get_SelectedItemIndex, nullptr, Public);
}

OBJRT_REGISTER(game::FriendMenuItemHandler, "", "FriendMenuItemHandler")
{
    using T = game::FriendMenuItemHandler;
    c.Ctor(&T::ctor);
    c.StaticField("OnItemIsSelected", &T::Statics::OnItemIsSelected, Public);
    c.StaticField("onFriendSelected", &T::Statics::onFriendSelected, Public);
    c.Field("m_selectedBgObj", &T::m_selectedBgObj, Public);
    c.Field("m_selectBtnObj", &T::m_selectBtnObj, Public);
    c.Field("m_playerName", &T::m_playerName, Public);
    c.Field("m_status", &T::m_status, Public);
    c.Field("m_level", &T::m_level, Public);
    c.Field("m_honor", &T::m_honor, Public);
    c.Field("m_btnSelectLabel", &T::m_btnSelectLabel, Public);
    c.Field("m_timerLabel", &T::m_timerLabel, Public);
    c.Field("m_bgOverlay", &T::m_bgOverlay, Public);
    c.Field("m_avatarTexture", &T::m_avatarTexture, Public);
    c.Field("m_blockerObject", &T::m_blockerObject, Public);
    c.Field("m_isSelected", &T::m_isSelected, Private | NotSerialized);
    c.Field("m_selectIdx", &T::m_selectIdx, Private | NotSerialized);
    c.Field("m_friendListData", &T::m_friendListData, Private | NotSerialized);
    c.Field("m_friendData", &T::m_friendData, Private | NotSerialized);
    c.Field("m_unitData", &T::m_unitData, Private | NotSerialized);
    c.Field("m_friendName", &T::m_friendName, Private | NotSerialized);
    c.Field("m_isFriend", &T::m_isFriend, Private | NotSerialized);
    c.Field("m_friendHonor", &T::m_friendHonor, Private | NotSerialized);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("Update", &T::Update, Private);
    c.Method("OnFriendSelected", &T::OnFriendSelected, Public);
    c.Method("GetFriendData", &T::GetFriendData, Public);
    c.Property("getSelectBtnObj", &T::get_getSelectBtnObj, nullptr, Public);
    c.Property("FriendName", &T::get_FriendName, nullptr, Public);
    c.Property("IsFriend", &T::get_IsFriend, nullptr, Public);
    c.Property("FriendLevel", &T::get_FriendLevel, nullptr, Public);
    c.Property("FriendHonor", &T::get_FriendHonor, nullptr, Public);
    // The setter behind this property stores the flag only. To switch the highlight object as
    // well, setSelected has to be called.
    c.Property("isSelected", &T::get_isSelected, &T::set_isSelected, Public);
    c.Property("selectIdx", &T::get_selectIdx, &T::set_selectIdx, Public);
}
