/*
 * Builds the achievement list, checks that the assets behind it are present, then hands the rows
 * to the list widget. Init fills m_achievementList and starts the CheckResources coroutine, which
 * raises the static OnDLCDownloadComplete itself when it gets no downloader; otherwise
 * AllDownloadComplete raises it after a round without failures. The layer listens to that event,
 * so OnDLCComplete, not Init, draws the rows. OnEnable must therefore have subscribed before Init
 * is of use. Row buttons arrive through static events of AchievementListItem, and an accepted
 * claim click ends in a fresh Init.
 */
#include "game/screens/menus/AchievementLayerHandler.h"

#include "api/services/Debug.h"
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/base/Wire.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/ResourceService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/AchievementRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/lists/AchievementListItem.h"
#include "game/widgets/UILabel.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/rooted.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
using Args = AchievementLayerHandler::Args;

// Events without data still carry an array, of length zero, so their handlers get no null array
// from this layer.
Args Empty()
{
    return objrt::Array<Ref<System::Object>>::New(0);
}

void Raise(const Ref<UlviAction>& event, Args args)
{
    VantaExtensions::DelegateExtensions::InvokeEvent(event, args);
}

// Showing goes through get_Blocking(), while hiding reads the m_blockingObject field and bypasses
// the getter. Without a popup service, or with an object that is no longer alive, the call does
// nothing.
void SetBlocking(bool shown)
{
    Ref<PopupService> popups = Popups();
    if (!popups)
        return;
    if (shown)
    {
        if (Ref<VE::GameObject> blocking = popups->get_Blocking(); Alive(blocking))
            blocking->SetActive(true);
    }
    else if (Alive(popups->m_blockingObject))
        popups->m_blockingObject->SetActive(false);
}

// Precondition: a is not null. Compare settles null entries before calling this. An achievement
// without a master record falls back to its own id.
uint32_t MasterId(const Ref<AchievementData>& a)
{
    Ref<MAchievementData> record = a ? a->GetMetaAchievement() : nullptr;
    return record ? record->get_ID() : a->get_AchievementID();
}
}

// ---- ordering

int32_t SortAchievementByAchievementID::Compare(Ref<AchievementData> a, Ref<AchievementData> b)
{
    // Null sorts first: (null, x) gives -1, (x, null) gives 1 and two nulls give 0. Past this test
    // both sides are non-null, as MasterId needs.
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    if (a->get_sortType() != b->get_sortType())
        return 0;
    // The ids are compared, not subtracted, because they are unsigned 32-bit. For x = 1 and y =
    // 3000000000 this gives -1, whereas the difference squeezed into an int32_t would wrap to
    // 1294967297 and reverse the order.
    const uint32_t x = MasterId(a), y = MasterId(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

void SortAchievementByAchievementID::Sort(Ref<AchievementListHandler::Achievements> list)
{
    if (!list || list->get_Count() < 2)
        return;
    // The entries are copied out because the list is emptied and refilled in place: a holder of
    // the reference sees the new order without being given a new list.
    objrt::RootedVector<Ref<AchievementData>> items;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        items.push_back(list->get_Item(i));
    Ref<SortAchievementByAchievementID> comparer = objrt::New<SortAchievementByAchievementID>();
    // Only a negative result counts as "less", so entries that compare equal keep the order they
    // had in the list.
    std::stable_sort(items.begin(), items.end(), [&](const Ref<AchievementData>& a, const Ref<AchievementData>& b) {
        return comparer->Compare(a, b) < 0;
    });
    list->Clear();
    for (const Ref<AchievementData>& a : items)
        list->Add(a);
}

// ---- the layer

void AchievementLayerHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // A starting value only; Init overwrites it. m_retryCount counts the retries the player has
    // accepted, not the failed rounds.
    m_currentList = ACHIEVEMENT_LIST_TYPE::DAILY;
    m_retryCount = 0;
}

void AchievementLayerHandler::OnEnable()
{
    // The four delegates are created together, so testing one of them is enough. Later enables
    // reuse them.
    if (!m_onBack)
    {
        Ref<AchievementLayerHandler> self(this);
        m_onBack = objrt::NewDelegate<System::Action<>>(self, &AchievementLayerHandler::OnCloseBtnClicked);
        m_onClaim = objrt::NewDelegate<UlviAction>(this, &AchievementLayerHandler::OnClaimClick);
        m_onGoing = objrt::NewDelegate<UlviAction>(this, &AchievementLayerHandler::OnGoingClick);
        m_onDLCComplete = objrt::NewDelegate<UlviAction>(this, &AchievementLayerHandler::OnDLCComplete);
    }
    // The Android back button takes the same path as the close button.
    PXUtilServiceManager::add_onAndroidBackClicked(m_onBack);
    objrt::AddHandler(AchievementListItem::S().onClaimClicked, m_onClaim);
    objrt::AddHandler(AchievementListItem::S().onOngoingClicked, m_onGoing);
    objrt::AddHandler(S().OnDLCDownloadComplete, m_onDLCComplete);
}

// Undoes each subscription made in OnEnable. The events are static and outlive the layer, so a
// handler left behind would still be called while the layer is disabled, and twice per event after
// the next enable.
void AchievementLayerHandler::OnDisable()
{
    PXUtilServiceManager::remove_onAndroidBackClicked(m_onBack);
    objrt::RemoveHandler(AchievementListItem::S().onClaimClicked, m_onClaim);
    objrt::RemoveHandler(AchievementListItem::S().onOngoingClicked, m_onGoing);
    objrt::RemoveHandler(S().OnDLCDownloadComplete, m_onDLCComplete);
}

// Rebuilds the list for one list type and starts the resource check. It does not draw; that waits
// for the completion event. OnClaimClick uses it as its refresh as well.
void AchievementLayerHandler::Init(ACHIEVEMENT_LIST_TYPE listType)
{
    m_currentList = listType;
    if (!m_achievementList)
        m_achievementList = objrt::New<Achievements>();
    else
        m_achievementList->Clear();
    AchievementCategory category = AchievementCategory::Daily;
    // Stays true only for the two types that have a title and a category. REPEATABLE and COUNT
    // clear it: the title is left as it was, the list stays empty and the initial Daily category
    // goes unused.
    bool listed = true;
    if (listType == ACHIEVEMENT_LIST_TYPE::TROPHIES)
    {
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_LabelTitle, String::NewUtf8("ACHIEVEMENT_TROPHIES_TEXT"),
                                                              true, nullptr);
        category = AchievementCategory::OneTime;
    }
    else if (listType == ACHIEVEMENT_LIST_TYPE::DAILY)
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_LabelTitle, String::NewUtf8("ACHIEVEMENT_DAILY_TEXT"),
                                                              true, nullptr);
    else
        listed = false;
    Ref<AchievementManager> manager = GameUtility::GetAchievementManager();
    if (listed && manager)
    {
        // Three parts are sorted separately, since one sort over everything would mix the states.
        // With equal sort types, active ids 7 (complete), 3 (ongoing), 5 (complete) and claimed id
        // 2 come out as 5, 7, 3, 2.
        Ref<Achievements> complete = objrt::New<Achievements>();
        Ref<Achievements> ongoing = objrt::New<Achievements>();
        Ref<Achievements> active = manager->GetActiveAchievements(category);
        // A null active list counts as empty. Achievements without a master record are dropped
        // here and get no row.
        for (int32_t i = 0; active && i < active->get_Count(); ++i)
            if (Ref<AchievementData> a = active->get_Item(i); a && a->GetMetaAchievement())
                (a->IsCompleted() ? complete : ongoing)->Add(a);
        Ref<Achievements> claimed = manager->GetClaimedAchievements(category);
        // complete and ongoing are local lists, but claimed is the object the manager returned, so
        // Sort reorders that very object. The record test that active entries passed above is
        // applied to claimed ones while they are appended.
        for (Ref<Achievements> part : {complete, ongoing, claimed})
        {
            if (!part)
                continue;
            SortAchievementByAchievementID::Sort(part);
            for (int32_t i = 0; i < part->get_Count(); ++i)
                if (Ref<AchievementData> a = part->get_Item(i); a && a->GetMetaAchievement())
                    m_achievementList->Add(a);
        }
    }
    // Started for an empty list too, so the check does not depend on there being rows.
    VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(CheckResources()));
}

// Goes from achievement to offered unit, to unit record, to that record's meta objects, and
// collects the last. The result is not null: without a list or a meta manager it is simply empty.
Ref<UlviBase::MetaObjectList> AchievementLayerHandler::GetDownloadableObjectFromList(Ref<Achievements> list)
{
    Ref<UlviBase::MetaObjectList> objects = objrt::New<UlviBase::MetaObjectList>();
    Ref<GameMetaManager> meta = GameUtility::GetMetaManager();
    if (!list || !meta)
        return objects;
    // Objects are told apart by address, not by id. One that is reached through two achievements
    // fails the second insert and so is listed once.
    std::unordered_set<UlviBase::MBaseObject*> seen;
    Ref<String> table = String::NewUtf8("unit_stats");
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Ref<AchievementData> a = list->get_Item(i);
        Ref<MAchievementData> record = a ? a->GetMetaAchievement() : nullptr;
        // A missing record or unit table leaves units null, and the loop below then runs zero
        // times.
        auto units = record && record->unit ? record->unit->get_Values() : nullptr;
        for (int32_t k = 0; units && k < units->get_Count(); ++k)
        {
            Ref<MItemRequest> request = units->get_Item(k);
            if (!request)
                continue;
            Ref<MUnit> unit = meta->GetMetaObject(static_cast<int64_t>(request->get_ID()), table).As<MUnit>();
            Ref<UlviBase::MetaObjectList> all = unit ? unit->GetAllMetaObjects() : nullptr;
            for (int32_t j = 0; all && j < all->get_Count(); ++j)
                if (Ref<UlviBase::MBaseObject> o = all->get_Item(j); o && seen.insert(o.Get()).second)
                    objects->Add(o);
        }
    }
    return objects;
}

// Has two waits, one for the resource check and one for the download. It raises the completion
// event only when there is no downloader; after a download the decision lies with
// AllDownloadComplete.
objrt::Coro AchievementLayerHandler::CheckResources()
{
    // Holds a reference to the layer while the coroutine is suspended. A held reference does not
    // mean the engine object still exists, hence the separate test after the first wait.
    Ref<AchievementLayerHandler> self(this);
    SetBlocking(true);
    Ref<UlviBase::MetaObjectList> objects = GetDownloadableObjectFromList(m_achievementList);
    Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>();
    Ref<ResourceService::DownloadList> missing = objrt::New<ResourceService::DownloadList>();
    const double started = UlviBase::UlviBaseUtilities::GetCurrentTime();
    // missing is handed to the nested task to be filled, so it is read only after this wait.
    // Without the resource service the step is skipped, m_downloader becomes null and the
    // completion event follows directly.
    if (resources)
        co_yield Ref<System::Object>(
            VantaExtensions::CoroutineExtensions::StartTask(
                this, Ref<System::Collections::IEnumerator>(resources->GetMissingResources(objects, missing, true)))
                ->get_UntilDone());
    // The layer can be destroyed during the wait; leaving here keeps the code below from working
    // on a dead object.
    if (!VE::Object::op_Implicit(Ref<VE::Object>(self)))
        co_return;
    VE::Debug::Log(String::NewUtf8("Achievement Layer Handler ========== Resource Checking time is " +
                                   std::to_string(UlviBase::UlviBaseUtilities::GetCurrentTime() - started)));
    // Kept in a field because the retry callback in AllDownloadComplete needs the same downloader
    // after this local scope has ended.
    m_downloader = resources ? resources->GetDownloaderForResources(missing) : nullptr;
    if (!m_downloader)
    {
        Raise(S().OnDLCDownloadComplete, Empty());
        co_return;
    }
    // Delegate and parallel count are set before the start, so that even the first finished file
    // reports to this layer.
    m_downloader->SetDelegate(Ref<UlviBase::IMultiDownloader>(this));
    m_downloader->SetParallelTask(GameConstant::DLC_PARALLEL_TASK_COUNT, self);
    Ref<UlviBase::Task> task = m_downloader->StartDownloading(false);
    // Nothing follows this wait: success or failure arrives through AllDownloadComplete, not
    // through the coroutine.
    if (task)
        co_yield Ref<System::Object>(task->get_UntilDone());
}

void AchievementLayerHandler::PopulateData(Ref<Achievements> list, ACHIEVEMENT_LIST_TYPE listType)
{
    // Returns before SetData when there is nothing to show, so InitList does not get a count of
    // zero from here.
    if (!list || list->get_Count() == 0 || !Alive(m_achievementListHandler))
        return;
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = list;
    // The data goes in first, because InitList receives only the count, the direction and the list
    // type, not the achievements themselves.
    m_achievementListHandler->SetData(data);
    m_achievementListHandler->InitList(list->get_Count(), static_cast<int32_t>(ListType::Vertical), 0, listType);
}

void AchievementLayerHandler::OnCloseBtnClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
    // Raised even when there was no popup service to close anything, so listeners learn of the
    // close either way.
    Raise(S().OnCloseAchievementPopupEvent, Empty());
}

// Expects [AchievementData, list type boxed as int32_t] from the row. Anything shorter or of other
// types is ignored.
void AchievementLayerHandler::OnClaimClick(Args args)
{
    if (!args || args->Length() < 2)
        return;
    Ref<AchievementData> achievement = (*args)[0].As<AchievementData>();
    Ref<System::Object> boxed = (*args)[1];
    // Unbox takes the value to be an int32_t, so the class of the box is compared first.
    if (!achievement || !boxed || boxed->klass() != objrt::ClassOf<int32_t>())
        return;
    const int32_t listType = objrt::Unbox<int32_t>(boxed);
    if (S().OnAchievementClaim)
    {
        auto claimed = objrt::Array<Ref<System::Object>>::New(1);
        (*claimed)[0] = achievement;
        Raise(S().OnAchievementClaim, claimed);
    }
    // Comes after the claim event, so its handlers have been called before the manager is asked
    // for the lists again. It runs without a subscriber too, and takes the list type from the row
    // rather than from m_currentList.
    Init(static_cast<ACHIEVEMENT_LIST_TYPE>(listType));
}

void AchievementLayerHandler::OnGoingClick(Args args)
{
    Ref<AchievementData> achievement = args && args->Length() > 0 ? (*args)[0].As<AchievementData>() : nullptr;
    Ref<MAchievementData> record = achievement ? achievement->GetMetaAchievement() : nullptr;
    if (!record)
        return;
    const AchievementType type = record->get_Type();
    // Packs the target and the boxed type into the two slots listeners read. Without a subscriber
    // no array is built.
    auto raise = [&](Ref<System::Object> target) {
        if (!S().OnAchievementOnGoingClick)
            return;
        auto out = objrt::Array<Ref<System::Object>>::New(2);
        (*out)[0] = target;
        (*out)[1] = objrt::Box(type);
        Raise(S().OnAchievementOnGoingClick, out);
    };
    // This type raises the event and leaves the popup open; the others close it first. ValueX is
    // boxed uncast here but as int32_t for zones, so a listener must look at the type in slot 1
    // before unboxing slot 0.
    if (type == AchievementType::LevelCleared)
    {
        raise(objrt::Box(record->get_ValueX()));
        return;
    }
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
    if (type == AchievementType::ZoneCompletedWithStars || type == AchievementType::EliteZoneCompletedWithStars)
    {
        // With chapter 3 unlocked, a ValueX of 3 raises [3, type], while 5 ends here: the popup is
        // already closed and no event follows.
        const int32_t zone = static_cast<int32_t>(record->get_ValueX());
        if (zone > GameUtility::GetUnlockedChapter())
            return;
        raise(objrt::Box(zone));
        return;
    }
    // The remaining types carry no target; the 0 keeps the array at two slots.
    raise(objrt::Box(int32_t{0}));
}

// The order matters to listeners: the blocking object is hidden and the rows are handed over
// before OnAchievementListInitComplete is raised.
void AchievementLayerHandler::OnDLCComplete(Args)
{
    SetBlocking(false);
    PopulateData(m_achievementList, m_currentList);
    if (S().OnAchievementListInitComplete)
        Raise(S().OnAchievementListInitComplete, Empty());
}

// Versions are saved file by file, so files that arrived in a round with failures are on record
// before the failed ones are retried.
void AchievementLayerHandler::SingleDownloadSuccess(Ref<UlviBase::Downloader> downloader, Ref<VE::WWW>, Ref<String>)
{
    if (downloader)
        if (Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>())
            resources->SaveAssetVersionLocally(downloader->GetFileName(), downloader->GetTag());
}

// Called at the end of a download round. Zero failures lead to the completion event; otherwise a
// popup offers a retry or, past the limit, closes the layer.
void AchievementLayerHandler::AllDownloadComplete(int32_t failCount)
{
    if (failCount < 1)
    {
        Raise(S().OnDLCDownloadComplete, Empty());
        return;
    }
    Ref<PopupService> popups = Popups();
    if (!popups)
        return;
    // Captured by the popup callbacks, which run later, when the player answers.
    Ref<AchievementLayerHandler> self(this);
    // The test is "greater than", so the limit itself still allows a retry. If DLC_RETRY_COUNT
    // were 3, counts 0, 1, 2 and 3 would each offer one, and the fourth accepted retry would raise
    // the count to 4 and bring up the limit popup on the next failure.
    if (m_retryCount > GameConstant::DLC_RETRY_COUNT)
    {
        popups->ShowGeneralInfoTopestPopup(String::NewUtf8(LocalizationConstant::POPUP_ERROR_TEXT),
                                           String::NewUtf8("POPUP_DOWNLOAD_LIMIT_EXCEED_TEXT"), String::Empty(), true,
                                           objrt::NewDelegate<UlviAction>([self](Args) {
                                               // Reset before closing, so the same layer starts
                                               // with its full number of retries when it is used
                                               // again.
                                               self->m_retryCount = 0;
                                               self->OnCloseBtnClicked();
                                           }),
                                           true);
        return;
    }
    popups->ShowGeneralInfoTopestPopup(String::NewUtf8(LocalizationConstant::POPUP_ERROR_TEXT),
                                       String::NewUtf8("POPUP_DOWNLOAD_FAILED_TEXT"),
                                       String::NewUtf8("POPUP_DOWNLOAD_TEXT"), true,
                                       objrt::NewDelegate<UlviAction>([self](Args) {
                                           // Counted when the player accepts, so an unanswered
                                           // popup uses up nothing. The retry goes through the
                                           // downloader kept by CheckResources, which has this
                                           // layer as its delegate.
                                           ++self->m_retryCount;
                                           if (self->m_downloader)
                                               self->m_downloader->retryFailedRequest(false);
                                       }),
                                       true);
}
}

using namespace objrt::attrs;

// Names and numbers repeat the C++ enum and must change together with it, since list types also
// travel as plain integers in claim events.
OBJRT_REGISTER(game::ACHIEVEMENT_LIST_TYPE, "", "ACHIEVEMENT_LIST_TYPE")
{
    c.Enum({{"DAILY", 0}, {"REPEATABLE", 1}, {"TROPHIES", 2}, {"COUNT", 3}});
}

OBJRT_REGISTER(game::SortAchievementByAchievementID, "", "SortAchievementByAchievementID")
{
    using T = game::SortAchievementByAchievementID;
    c.Ctor(&T::ctor);
    c.Method("Compare", &T::Compare, Public | Virtual);
}

// Makes the layer known to the object runtime by name. The interface entry matches the type under
// which CheckResources passes the layer to the downloader.
OBJRT_REGISTER(game::AchievementLayerHandler, "", "AchievementLayerHandler")
{
    using T = game::AchievementLayerHandler;
    c.Implements<UlviBase::IMultiDownloader>();
    c.Ctor(&T::ctor);
    c.StaticField("OnAchievementClaim", &T::Statics::OnAchievementClaim, Public);
    c.StaticField("OnAchievementOnGoingClick", &T::Statics::OnAchievementOnGoingClick, Public);
    c.StaticField("OnAchievementListInitComplete", &T::Statics::OnAchievementListInitComplete, Public);
    c.StaticField("OnCloseAchievementPopupEvent", &T::Statics::OnCloseAchievementPopupEvent, Public);
    c.StaticField("OnDLCDownloadComplete", &T::Statics::OnDLCDownloadComplete, Public);
    c.Field("m_achievementListHandler", &T::m_achievementListHandler, Public);
    c.Field("m_LabelTitle", &T::m_LabelTitle, Public);
    c.Field("m_closeButton", &T::m_closeButton, Public);
    // The entries from here to m_onDLCComplete are working state that Init, CheckResources and
    // OnEnable fill at run time, hence NotSerialized.
    c.Field("m_achievementList", &T::m_achievementList, Private | NotSerialized);
    c.Field("m_downloader", &T::m_downloader, Private | NotSerialized);
    c.Field("m_currentList", &T::m_currentList, Private | NotSerialized);
    c.Field("m_retryCount", &T::m_retryCount, Private | NotSerialized);
    c.Field("m_onBack", &T::m_onBack, Private | NotSerialized);
    c.Field("m_onClaim", &T::m_onClaim, Private | NotSerialized);
    c.Field("m_onGoing", &T::m_onGoing, Private | NotSerialized);
    c.Field("m_onDLCComplete", &T::m_onDLCComplete, Private | NotSerialized);
    c.Method("Start", &T::Start, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("CheckResources", &T::CheckResources, Private);
    c.Method("GetDownloadableObjectFromList", &T::GetDownloadableObjectFromList, Private);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("OnCloseBtnClicked", &T::OnCloseBtnClicked, Public);
    c.Method("OnClaimClick", &T::OnClaimClick, Private);
    c.Method("OnGoingClick", &T::OnGoingClick, Private);
    c.Method("OnDLCComplete", &T::OnDLCComplete, Private);
    c.Method("SingleDownloadSuccess", &T::SingleDownloadSuccess, Public | Virtual);
    c.Method("SingleDownloadFailed", &T::SingleDownloadFailed, Public | Virtual);
    c.Method("DownloadProgress", &T::DownloadProgress, Public | Virtual);
    c.Method("AllDownloadComplete", &T::AllDownloadComplete, Public | Virtual);
    c.Property("GetDailyAchievementList", &T::get_GetDailyAchievementList, nullptr, Public);
    c.Property("GetCloseButton", &T::get_GetCloseButton, nullptr, Public);
}
