/*
 * Turns one event into a scrolling list of locations and carries a click on one of them through to
 * the battle confirmation. InitEventData passes the event and its locations to the list handler,
 * whose rows pick their location by index and keep copies of its values. A click finds its row,
 * tests the stamina and sends the start request; the answer becomes the player's battle, and a
 * coroutine then fetches what its waves lack. The confirmation opens directly when nothing has to
 * be fetched, otherwise from AllDownloadComplete.
 */
#include "game/screens/home/VortexEventLayerHandler.h"

#include "api/CommonClasses.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/ResourceService.h"
#include "game/content/SqlText.h"
#include "game/base/GameLoader.h"
#include "game/data/player/GamePlayer.h"
#include "game/screens/home/StaminaBarLayerHandler.h"
#include "game/screens/home/VortexEventStart.h"
#include "game/screens/home/VortexMenus.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "objrt/delegate.h"
#include "objrt/fmt.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> S(const char* text) { return String::NewUtf8(text); }
// Objects that are not alive are skipped, so callers can pass icon, star and background references
// without testing them first.
void Show(const Ref<VE::GameObject>& object, bool shown)
{
    if (Alive(object))
        object->SetActive(shown);
}
// Runs the coroutine as a task on the host and returns the task's wait object, so that another
// coroutine can yield it and go on once the inner one has ended.
Ref<System::Object> UntilDone(VE::RiziBehaviour* host, objrt::Coro coroutine)
{
    return Ref<System::Object>(VantaExtensions::CoroutineExtensions::StartTask(
                                   Ref<VE::RiziBehaviour>(host), Ref<System::Collections::IEnumerator>(std::move(coroutine)))
                                   ->get_UntilDone());
}
}

// ---- the location list ----

void VortexEventMenuListHandler::ctor()
{
    // The base constructor runs first, so the sizes set after it stand.
    UIObjectList::ctor();
    m_displayHeight = 130;
    m_gapHeight = 10;
}

// Takes four arguments where the base takes five, because the row pitch is worked out here: 130 +
// 10 gives 140. InitEventData sizes its pool with the same sum, so the two have to change
// together.
void VortexEventMenuListHandler::CreateList(int32_t displayCount, int32_t realCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(displayCount, realCount, m_displayHeight + m_gapHeight, listType, loop);
}

void VortexEventMenuListHandler::OnBackToQuestClicked() { VE::Debug::LogWarning(S("Back to Quest Clicked!")); }

void VortexEventMenuItem::ctor()
{
    UIObjectListItem::ctor();
    // The list must exist before Awake, since a row can be filled while it is still inactive and
    // CollectStars reads the count at once.
    m_difficultyList = objrt::New<Stars>();
    m_selectedIdx = -1;
}

void VortexEventMenuItem::Awake()
{
    // Collecting comes first because the loop below hides the entries of this list.
    CollectStars();
    // A row filled before it woke (its layer still inactive) keeps its stars.
    if (!m_locationData)
        for (const Ref<VE::GameObject>& star : *m_difficultyList)
            Show(star, false);
}

void VortexEventMenuItem::CollectStars()
{
    // Awake and PopulateData both call this, in either order; the test for an empty list keeps the
    // second call from adding the stars again. The order of the list is the order in which the
    // stars light up.
    if (m_difficultyList->get_Count() == 0)
        for (const Ref<VE::GameObject>& star : {m_starIconObj_1, m_starIconObj_2, m_starIconObj_3, m_starIconObj_4})
            m_difficultyList->Add(star);
}

// Expects the event in entry 0 and the location list in entry 1, the layout InitEventData builds.
// A null or shorter array changes nothing. This has to run before InitItem or UpdateItem, as
// PopulateData returns at once without a location list.
void VortexEventMenuItem::SetData(Ref<ListRecycling::Data> data)
{
    if (!data || data->Length() < 2)
        return;
    m_eventData = (*data)[0].As<MEventData>();
    m_locationDataList = (*data)[1].As<EventLocations>();
}

void VortexEventMenuItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                   int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    // Stored before the rest because PopulateData picks the location through m_dataIndex.
    m_dataIndex = index;
    get_gameObject()->set_name(objrt::fmt::ToString(index));
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData();
}

// Reuses the row for another location: the row that showed index 0 may be handed index 7. The
// index, the object's name and the contents change, and the base class is not called.
void VortexEventMenuItem::UpdateItem(int32_t index)
{
    m_dataIndex = index;
    get_gameObject()->set_name(objrt::fmt::ToString(index));
    PopulateData();
}

void VortexEventMenuItem::PopulateData()
{
    // An index equal to the count is already outside: with 5 locations, 0 to 4 are valid. Without
    // a list, or with an index outside it, the row keeps what it held.
    if (!m_locationDataList || m_dataIndex < 0 || m_dataIndex >= m_locationDataList->get_Count())
        return;
    m_locationData = m_locationDataList->get_Item(m_dataIndex);
    if (!m_locationData)
        return;
    if (Alive(m_eventTitleLabel))
        m_eventTitleLabel->set_text(m_locationData->_nm);
    // Later calls work from these copies: the click handler tests m_staminaCost and the getters
    // return the others. A reused row must rewrite them together, or it would mix two locations.
    m_locationID = m_locationData->li;
    m_difficulty = m_locationData->d;
    m_name = m_locationData->_nm;
    m_staminaCost = m_locationData->cs;
    m_isNewLocation = m_eventData && m_eventData->IsLocationNew(m_locationData);
    // Shown for indexes 0, 2, 4 and so on, which stripes the list. The index belongs to the
    // location and not to the row object, so a location keeps its stripe when another row shows
    // it.
    Show(m_bgSpriteObject, m_dataIndex % 2 == 0);
    // A row can be filled before Awake has run; without this call the loop below would find no
    // stars.
    CollectStars();
    // Lights the first m_difficulty stars and hides the rest: 3 shows entries 0, 1 and 2 and hides
    // entry 3. A value of 0 hides all four, and anything above 4 shows all four.
    for (int32_t i = 0; i < m_difficultyList->get_Count(); ++i)
        Show(m_difficultyList->get_Item(i), i < m_difficulty);
    // The location whose li equals the event's pcl is shown open without asking IsLocationLocked,
    // which decides for the others. A row without an event shows no lock.
    const bool locked =
        m_eventData && m_locationData->li != m_eventData->pcl && m_eventData->IsLocationLocked(m_locationData);
    Show(m_lockedIcon, locked);
    Show(m_lockedBG, locked);
    if (Alive(m_staminaCostLabel))
        m_staminaCostLabel->set_text(objrt::fmt::ToString(m_staminaCost));
}

// ---- the layer ----

void VortexEventLayerHandler::InitEventData(Ref<MEventData> eventData, int32_t imageID)
{
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_eventDifficultyLabel, S("DIFFICULTY_TEXT"), true, nullptr);
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_timeLeftLabel, S("TIME_LEFT_TEXT"), true, nullptr);
    Ref<PopupService> popups = Popups();
    // The vortex scene shows no stamina bar; the start's stamina check needs one.
    if (!Alive(popups->get_GetStaminaLayerObj()))
        popups->ShowStaminaLayer();
    // Read again after ShowStaminaLayer, because the layer may have been put up just above.
    Ref<VE::GameObject> stamina = popups->get_GetStaminaLayerObj();
    // The header is destroyed and not merely hidden, which is why OnCloseClicked has to show it
    // anew.
    if (Alive(popups->GetHeaderLayerObj()))
        VE::Object::DestroyObject(popups->GetHeaderLayerObj());
    if (Alive(stamina))
    {
        // The handler is kept although its layer is hidden next: OnBattleEventClicked asks it
        // whether the stamina suffices.
        m_staminaHandler = stamina->GetComponentInChildren<StaminaBarLayerHandler>();
        stamina->SetActive(false);
    }
    // Without an event the layer stops here, with the fixed labels and the stamina handler set up
    // but no list built.
    if (!eventData)
    {
        D::Error(S("Event data is null!, Something is wrong"), false);
        return;
    }
    m_eventData = eventData;
    m_locationDataList = eventData->get_LocationIds();
    if (Alive(m_titleLabel))
        m_titleLabel->set_text(eventData->_nm);
    if (Alive(m_eventNameLabel))
        m_eventNameLabel->set_text(vortex::StripEvent(eventData->_nm));
    vortex::SetCreatureTexture(m_creatureSprite, imageID);
    // A negative sd makes the event a daily one, which has no countdown: -1 hides the time label
    // and lets Update return early, while 0 or more shows it.
    m_isDailyEvent = eventData->sd < 0;
    if (Alive(m_eventTimeLeftLabel))
        m_eventTimeLeftLabel->get_gameObject()->SetActive(!m_isDailyEvent);
    if (!Alive(m_eventListHandler))
        return;
    // The order of the two entries must match what VortexEventMenuItem::SetData reads. The data
    // goes to the list before CreateList, so that it is in place when the rows are made.
    auto data = ListRecycling::Data::New(2);
    (*data)[0] = eventData;
    (*data)[1] = m_locationDataList;
    m_eventListHandler->SetData(data);
    const int32_t count = m_locationDataList ? m_locationDataList->get_Count() : 0;
    // Rows only for what the clipped list shows (recycled while it is dragged), whatever the
    // event's number of locations.
    const int32_t rows = m_eventListHandler->PoolForClip(m_eventListHandler->m_displayHeight +
                                                             m_eventListHandler->m_gapHeight,
                                                         std::min(count, 64));
    m_eventListHandler->CreateList(rows, count, ListType::Vertical, false);
}

void VortexEventLayerHandler::Update()
{
    // Until InitEventData has stored an event there is nothing to count down, and a daily event
    // has its label hidden, so the text is rebuilt for timed events only.
    if (!m_eventData || m_isDailyEvent || !Alive(m_eventTimeLeftLabel))
        return;
    m_eventTimeLeftLabel->set_text(String::NewUtf8(vortex::SpanText(m_eventData->GetTimeRemaining())));
}

void VortexEventLayerHandler::OnBattleEventClicked(Ref<VE::GameObject> clicked)
{
    VE::Debug::LogWarning(S("Battle Clicked!"));
    Ref<VortexEventMenuItem> row = nullptr;
    // The clicked object may sit deep inside a row, so the search climbs through its parents until
    // one carries the row component. A button two levels below its row is resolved on the third
    // pass. When the top is reached without a row, the click is ignored.
    for (Ref<VE::Transform> at = Alive(clicked) ? clicked->get_transform() : nullptr; Alive(at) && !Alive(row);
         at = at->get_parent())
        row = at->get_gameObject()->GetComponent<VortexEventMenuItem>();
    if (!Alive(row))
        return;
    // Without the handler the cost cannot be tested, so no request is sent.
    if (!Alive(m_staminaHandler))
    {
        D::Error(S("No stamina bar handler!!"), false);
        return;
    }
    // Compares the cost the row copied from its location's cs, the same field SendStart records
    // for the player. A refusal ends here, before the blocker is raised.
    if (!m_staminaHandler->IsSufficientStamina(row->m_staminaCost))
        return;
    // The start continues in StartEventRequestCompleted, which the delegate binds to this layer.
    vortex::SendStart(row->get_EventData(), row->get_LocationData(),
                      objrt::NewDelegate<UlviAction>(this, &VortexEventLayerHandler::StartEventRequestCompleted));
}

void VortexEventLayerHandler::StartEventRequestCompleted(Args param)
{
    // ReadStartAnswer has already lowered the blocker and dealt with a failure, so a null answer
    // needs no message here.
    Ref<MEventStartData> answer = vortex::ReadStartAnswer(param);
    if (!answer)
        return;
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    Ref<UlviBase::GameStateManager> saver = loader ? loader->get_GameStateManager() : nullptr;
    Ref<GamePlayer> player = saver ? saver->get_GamePlayer().As<GamePlayer>() : Ref<GamePlayer>(nullptr);
    if (!player)
        return;
    // The battle is stored before the coroutine starts, because WaveRecords reads the waves back
    // from the player's battleData.
    player->battleData = player->GetBattleForQuest(answer, nullptr, nullptr);
    VantaExtensions::CoroutineExtensions::StartTask(this,
                                                    Ref<System::Collections::IEnumerator>(CheckAndDownloadMissingItems()));
}

objrt::Coro VortexEventLayerHandler::CheckAndDownloadMissingItems()
{
    // Null and empty mean different things: null says there is no player, battle or wave list and
    // ends the run without a confirmation, while an empty list says the waves exist but use no
    // records.
    Ref<UlviBase::MetaObjectList> records = vortex::WaveRecords();
    if (!records)
        co_return;
    // Waves that use no record have nothing to fetch.
    if (records->get_Count() == 0)
    {
        EnterBattleConfirm();
        co_return;
    }
    Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>();
    Ref<ResourceService::DownloadList> missing = objrt::New<ResourceService::DownloadList>();
    // The task gets the list to fill, so missing may be read only after this wait.
    co_yield UntilDone(this, resources->GetMissingResources(records, missing, true));
    // A null downloader is taken to mean that nothing is left to fetch; the confirmation then
    // opens without the blocker being raised.
    m_downloader = resources->GetDownloaderForResources(missing);
    if (!m_downloader)
    {
        EnterBattleConfirm();
        co_return;
    }
    vortex::SetBlocking(true);
    // The delegate is set before the downloads start, so that no report can come in without a
    // receiver.
    m_downloader->SetDelegate(Ref<UlviBase::IMultiDownloader>(this));
    Ref<UlviBase::Task> downloads = m_downloader->StartDownloading(false);
    // Nothing follows this wait on purpose of the flow: AllDownloadComplete opens the
    // confirmation, and opening it here as well would do so twice.
    if (downloads)
        co_yield Ref<System::Object>(downloads->get_UntilDone());
}

// Reached when the waves use no records, when no downloader is needed and when the downloads have
// succeeded.
void VortexEventLayerHandler::EnterBattleConfirm()
{
    Ref<PopupService> popups = Popups();
    popups->SetLayerVisible(S("VortexEventLayer"), false);
    // The layer is stacked as a popup, outside the layer table: hidden through the
    // reference the popup service keeps.
    Show(popups->get_GetVortexEventLayerObj(), false);
    popups->ShowBattleConfirmScene();
}

void VortexEventLayerHandler::SingleDownloadSuccess(Ref<UlviBase::Downloader> downloader, Ref<VE::WWW>, Ref<String>)
{
    // Versions are saved file by file, so a file that arrived keeps its version even when another
    // one of the batch fails.
    vortex::SaveVersion(downloader);
}

void VortexEventLayerHandler::AllDownloadComplete(int32_t failCount)
{
    // A count of 0 means that every file arrived: the retry count starts afresh, the blocker
    // raised by the coroutine goes down and the confirmation opens. With 1 or more failures the
    // layer is handed to ShowDownloadFailure and the confirmation stays closed.
    if (failCount <= 0)
    {
        m_retryCount = 0;
        vortex::SetBlocking(false);
        EnterBattleConfirm();
        return;
    }
    vortex::ShowDownloadFailure(Ref<VortexEventLayerHandler>(this));
}

// Undoes what InitEventData did to the surroundings: once the popup is closed, the destroyed
// header is shown again with the events title, and so is the stamina layer that was switched off.
void VortexEventLayerHandler::OnCloseClicked()
{
    Ref<PopupService> popups = Popups();
    popups->CloseTopestPopup(true);
    popups->ShowHeaderLayer(SqlText::LoadSqlText(S(LocalizationConstant::EVENTS_TEXT), get_gameObject()), true, true);
    popups->ShowStaminaLayer();
}
}

using namespace objrt::attrs;

// The names are plain strings, separate from the C++ members, so renaming a member does not rename
// its entry here. The same holds for the two registrations below.
OBJRT_REGISTER(game::VortexEventMenuListHandler, "", "VortexEventMenuListHandler")
{
    using T = game::VortexEventMenuListHandler;
    c.Field("m_displayHeight", &T::m_displayHeight, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_gapHeight", &T::m_gapHeight, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_selectedIdx", &T::m_selectedIdx, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("OnBackToQuestClicked", &T::OnBackToQuestClicked, Public);
    c.Property("createdItemCount", &T::get_createdItemCount, nullptr, Public);
    c.Property("createdItems", &T::get_createdItems, nullptr, Public);
}

OBJRT_REGISTER(game::VortexEventMenuItem, "", "VortexEventMenuItem")
{
    using T = game::VortexEventMenuItem;
    c.StaticField("OnEventMenuSelected", &T::Statics::OnEventMenuSelected, Public);
    c.StaticField("OnEventMenuUnSelected", &T::Statics::OnEventMenuUnSelected, Public);
    // The row's data and the values derived from it are marked NotSerialized, as PopulateData and
    // SetData supply them at run time; the label and object references further down carry no such
    // flag.
    c.Field("m_eventData", &T::m_eventData, Private | NotSerialized);
    c.Field("m_locationDataList", &T::m_locationDataList, Private | NotSerialized);
    c.Field("m_locationData", &T::m_locationData, Private | NotSerialized);
    c.Field("m_locationID", &T::m_locationID, Private | NotSerialized);
    c.Field("m_difficulty", &T::m_difficulty, Private | NotSerialized);
    c.Field("m_name", &T::m_name, Private | NotSerialized);
    c.Field("m_staminaCost", &T::m_staminaCost, Private | NotSerialized);
    c.Field("m_isNewLocation", &T::m_isNewLocation, Private | NotSerialized);
    c.Field("m_eventID", &T::m_eventID, Private | NotSerialized);
    c.Field("m_difficultyList", &T::m_difficultyList, Private | NotSerialized);
    c.Field("m_starIconObj_1", &T::m_starIconObj_1, Public);
    c.Field("m_starIconObj_2", &T::m_starIconObj_2, Public);
    c.Field("m_starIconObj_3", &T::m_starIconObj_3, Public);
    c.Field("m_starIconObj_4", &T::m_starIconObj_4, Public);
    c.Field("m_eventTitleLabel", &T::m_eventTitleLabel, Public);
    c.Field("m_staminaCostLabel", &T::m_staminaCostLabel, Public);
    c.Field("m_lockedBG", &T::m_lockedBG, Public);
    c.Field("m_lockedIcon", &T::m_lockedIcon, Public);
    c.Field("m_bgSpriteObject", &T::m_bgSpriteObject, Public);
    c.Field("m_selectorObj", &T::m_selectorObj, Public);
    c.Field("m_selectedIdx", &T::m_selectedIdx, Private | NotSerialized);
    c.Field("m_worldPos", &T::m_worldPos, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Property("EventData", &T::get_EventData, nullptr, Public);
    c.Property("LocationID", &T::get_LocationID, nullptr, Public);
    c.Property("StaminaCost", &T::get_StaminaCost, nullptr, Public);
    c.Property("EventID", &T::get_EventID, nullptr, Public);
    c.Property("Name", &T::get_Name, nullptr, Public);
    c.Property("Difficulty", &T::get_Difficulty, nullptr, Public);
    c.Property("IsNewLocation", &T::get_IsNewLocation, nullptr, Public);
}

OBJRT_REGISTER(game::VortexEventLayerHandler, "", "VortexEventLayerHandler")
{
    using T = game::VortexEventLayerHandler;
    // The layer passes itself to the downloader as an IMultiDownloader, and the interface is
    // declared to the runtime here, next to the base class given in OBJRT_CLASS.
    c.Implements<UlviBase::IMultiDownloader>();
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_eventNameLabel", &T::m_eventNameLabel, Public);
    c.Field("m_eventTimeLeftLabel", &T::m_eventTimeLeftLabel, Public);
    c.Field("m_creatureSprite", &T::m_creatureSprite, Public);
    c.Field("m_eventListHandler", &T::m_eventListHandler, Public);
    c.Field("m_eventDifficultyLabel", &T::m_eventDifficultyLabel, Public);
    c.Field("m_timeLeftLabel", &T::m_timeLeftLabel, Public);
    c.Field("m_eventData", &T::m_eventData, Private | NotSerialized);
    c.Field("m_locationDataList", &T::m_locationDataList, Private | NotSerialized);
    c.Field("m_isDailyEvent", &T::m_isDailyEvent, Private | NotSerialized);
    c.Field("m_staminaHandler", &T::m_staminaHandler, Private | NotSerialized);
    c.Field("m_downloader", &T::m_downloader, Private | NotSerialized);
    c.Field("m_retryCount", &T::m_retryCount, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitEventData", &T::InitEventData, Public);
    c.Method("Update", &T::Update, Private);
    c.Method("OnBattleEventClicked", &T::OnBattleEventClicked, Public);
    c.Method("StartEventRequestCompleted", &T::StartEventRequestCompleted, Public);
    c.Method("CheckAndDownloadMissingItems", &T::CheckAndDownloadMissingItems, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
    c.Method("SingleDownloadSuccess", &T::SingleDownloadSuccess, Public | Virtual);
    c.Method("SingleDownloadFailed", &T::SingleDownloadFailed, Public | Virtual);
    c.Method("AllDownloadComplete", &T::AllDownloadComplete, Public | Virtual);
    c.Method("DownloadProgress", &T::DownloadProgress, Public | Virtual);
}
