/*
 * Sends the start request of an event location, turns the server's answer into a start record or a
 * message, and collects the records that the resulting waves use. SendStart raises the blocker and
 * ReadStartAnswer lowers it, so the completion passed to the first has to call the second.
 * WaveRecords works on the player's current battle, which the caller must have stored beforehand.
 * The remaining functions save the versions of downloaded files, show the download messages and
 * return to the main screen.
 */
#include "game/screens/home/VortexEventStart.h"

#include "api/GameObject.h"
#include "api/services/Debug.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/ServerText.h"
#include "game/base/server/ServerService.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/ResourceService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/EventRecords.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "game/base/Alive.h"

namespace game::vortex
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> S(const char* text) { return String::NewUtf8(text); }
// Null when the loader, its state manager or the player is not there yet; callers test the result.
Ref<GamePlayer> Player()
{
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    Ref<UlviBase::GameStateManager> saver = loader ? loader->get_GameStateManager() : nullptr;
    return saver ? saver->get_GamePlayer().As<GamePlayer>() : Ref<GamePlayer>(nullptr);
}
void Info(const char* title, const char* body)
{
    Popups()->ShowGeneralInfoPopup(S(title), S(body), String::Empty(), false, nullptr, true);
}
}

// The three keys are always present: a missing event gives type 0 and ID 0, a missing location
// gives location 0.
Ref<UlviBase::Dict> StartRequest(const Ref<MEventData>& eventData, const Ref<MEventLocationData>& location)
{
    Ref<UlviBase::Dict> request = objrt::New<UlviBase::Dict>();
    request->Add(S("event_type"), objrt::Box(eventData ? eventData->t : 0));
    request->Add(S("event_id"), objrt::Box(eventData ? eventData->get_ID() : 0u));
    request->Add(S("location_id"), objrt::Box(location ? location->li : 0u));
    return request;
}

void SendStart(const Ref<MEventData>& eventData, const Ref<MEventLocationData>& location, Ref<UlviAction> completion)
{
    Ref<UlviBase::Dict> request = StartRequest(eventData, location);
    // The energy cost is noted with the player before the request goes out, for example 12 for a
    // location whose cs is 12. Without a player this step is skipped and the request is still
    // sent.
    if (Ref<GamePlayer> player = Player())
        player->SetOtherData(S(GameConstant::KEY_EVENT_ENERGY), objrt::Box(location ? location->cs : 0));
    // Raised before the call: if the completion ran while StartEvent was still busy, a blocker
    // raised afterwards would stay up.
    SetBlocking(true);
    UlviBase::Service::Get<UlviBase::ServerService>()->StartEvent(request, 0, completion);
}

// Showing goes through get_Blocking, while hiding looks at the stored m_blockingObject and does
// nothing when that is not alive.
void SetBlocking(bool shown)
{
    Ref<PopupService> popups = Popups();
    if (shown)
    {
        if (Ref<VE::GameObject> blocking = popups->get_Blocking(); Alive(blocking))
            blocking->SetActive(true);
    }
    else if (Alive(popups->m_blockingObject))
        popups->m_blockingObject->SetActive(false);
}

void ShowRetryLimit() { Info("EVENT_RETRY_LIMIT_REACHED_TITLE", "EVENT_RETRY_LIMIT_REACHED_BODY"); }

// Returns the decoded record or null, and on null the failure has been handled. An exhausted try
// limit gets its own message, other server errors go to HandleErrorMessage, and what is left falls
// through to the connection message.
Ref<MEventStartData> ReadStartAnswer(Args param)
{
    // Comes before the tests, so the blocker goes down on each way out.
    SetBlocking(false);
    Ref<UlviBase::HttpResponse> response =
        param && param->Length() > 0 ? (*param)[0].As<UlviBase::HttpResponse>() : nullptr;
    if (response && response->IsSuccess())
    {
        Ref<String> decoded = response->GetDecodedResponse();
        // The answer comes from outside: the line carries its first kilobytes and its length.
        VE::Debug::Log(String::NewUtf8("Server response for start event is " + UlviBase::ServerText::ForLog(decoded)));
        // An answer that does not decode into the record is no battle: it goes the
        // way of a failed connection.
        Ref<MEventStartData> answer = decoded ? UlviBase::Json::Read<MEventStartData>(objrt::ToUtf8(decoded))
                                              : Ref<MEventStartData>(nullptr);
        if (answer)
            return answer;
    }
    else if (response && response->status_data &&
             response->status_data->status_no == UlviBase::StatusCode::EVENT_RETRY_LIMIT_REACHED)
    {
        ShowRetryLimit();
        return nullptr;
    }
    else if (response && PopupService::HandleErrorMessage(response->status_data))
        return nullptr;
    // Reached without a response, with a successful answer that did not decode, and with an error
    // that HandleErrorMessage did not take.
    Info(LocalizationConstant::POPUP_CONNECTION_ERROR_TEXT, LocalizationConstant::POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT);
    return nullptr;
}

Ref<UlviBase::MetaObjectList> WaveRecords()
{
    Ref<GamePlayer> player = Player();
    Ref<BattleData> battle = player ? player->battleData : nullptr;
    Ref<Waves> waves = battle ? battle->get_waveList() : nullptr;
    // Null stands for no wave list, in contrast to the empty list returned when the waves use no
    // records.
    if (!waves)
        return nullptr;
    Ref<UlviBase::MetaObjectList> records = objrt::New<UlviBase::MetaObjectList>();
    for (Ref<WaveData> wave : *waves)
    {
        Ref<UlviBase::MetaObjectList> used = wave ? wave->GetAllMetaObjects() : nullptr;
        if (!used)
            continue;
        // Each record is added once, however many waves use it: waves with A, B and B, C give A,
        // B, C. Null waves and null records are passed over.
        for (Ref<UlviBase::MBaseObject> record : *used)
            if (record && !records->Contains(record))
                records->Add(record);
    }
    return records;
}

// File name and tag are saved as a pair from the same downloader; a null downloader saves nothing.
void SaveVersion(const Ref<UlviBase::Downloader>& downloader)
{
    if (downloader)
        UlviBase::Service::Get<ResourceService>()->SaveAssetVersionLocally(downloader->GetFileName(),
                                                                             downloader->GetTag());
}

// The retry action is handed to the popup, so the caller decides what a new attempt does.
void ShowRetryPopup(Ref<UlviAction> retry)
{
    Popups()->ShowGeneralInfoTopestPopup(S(LocalizationConstant::POPUP_ERROR_TEXT), S("POPUP_DOWNLOAD_FAILED_TEXT"),
                                         S("POPUP_DOWNLOAD_TEXT"), true, retry, true);
}

void ShowLimitPopup(Ref<UlviAction> limit)
{
    Popups()->ShowGeneralInfoTopestPopup(S(LocalizationConstant::POPUP_ERROR_TEXT),
                                         S("POPUP_DOWNLOAD_LIMIT_EXCEED_TEXT"), String::Empty(), true, limit, true);
}

void EnterMainScreen() { UlviBase::Service::Get<SceneService>()->EnterMainScreen(false); }
}
