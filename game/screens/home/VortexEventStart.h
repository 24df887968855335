#pragma once
// The start of an event location, shared by the event layer and the difficulty
// popup: the request, the answer's handling, the content check of the answer's
// waves and the download callbacks with their retry popups.
#include "api/Behaviours.h"
#include "game/base/Downloader.h"
#include "game/base/Records.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

#include "objrt/delegate.h"

namespace UlviBase
{
class HttpResponse;
class MultiDownloader;
}

namespace game
{
class MEventData;
class MEventLocationData;
class MEventStartData;

namespace vortex
{
using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

// {"event_type", "event_id", "location_id"} of the event and location.
objrt::Ref<UlviBase::Dict> StartRequest(const objrt::Ref<MEventData>& eventData,
                                        const objrt::Ref<MEventLocationData>& location);
// Keeps the location's stamina cost in the player's other data, shows the blocking
// overlay and sends the request; the completion receives the HTTP response.
void SendStart(const objrt::Ref<MEventData>& eventData, const objrt::Ref<MEventLocationData>& location,
               objrt::Ref<UlviAction> completion);
// Removes the blocking overlay and reads the answer: the decoded start record on
// success (logged), else null after the failure's popup (702: the retry limit;
// maintenance: the popup service's own; otherwise, or an answer that does not
// decode, the connection error).
objrt::Ref<MEventStartData> ReadStartAnswer(Args param);
// The retry-limit popup.
void ShowRetryLimit();
// The records the battle's waves use, each once in first-use order; null without
// a battle or waves.
objrt::Ref<UlviBase::MetaObjectList> WaveRecords();

// Shows or removes the blocking overlay.
void SetBlocking(bool shown);
// Records a downloaded file's version locally.
void SaveVersion(const objrt::Ref<UlviBase::Downloader>& downloader);
// The download failure popups: the retry popup (its button runs `retry`) and the
// limit popup (its button runs `limit`).
void ShowRetryPopup(objrt::Ref<UlviAction> retry);
void ShowLimitPopup(objrt::Ref<UlviAction> limit);
void EnterMainScreen();
// The downloads failed: the retry popup while the owner's retry count is at most
// the retry limit (its button counts the retry and retries the failed downloads),
// then the limit popup (its button clears the count and returns to the main
// screen). The blocking overlay stays up under either.
template <class Owner> void ShowDownloadFailure(const objrt::Ref<Owner>& owner)
{
    if (owner->m_retryCount <= 100)
        ShowRetryPopup(objrt::NewDelegate<UlviAction>([owner](Args) {
            ++owner->m_retryCount;
            if (owner->m_downloader)
                owner->m_downloader->retryFailedRequest(false);
        }));
    else
        ShowLimitPopup(objrt::NewDelegate<UlviAction>([owner](Args) {
            owner->m_retryCount = 0;
            EnterMainScreen();
        }));
}
}
}
