#pragma once
// The content check of the screens that show units: the files the records' assets
// need that are missing or outdated on the device are fetched with
// GameConstant::DLC_PARALLEL_TASK_COUNT downloads at once, the screen acting as the
// downloader's delegate; a failed pass offers a retry until the screen's count passes
// GameConstant::DLC_RETRY_COUNT, then only the way back to the main screen.
#include "api/Behaviours.h"
#include "game/base/Downloader.h"
#include "game/base/Records.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace game
{
class ScreenContentCheck
{
public:
    // Collects what `records` miss and logs `logText` (a literal: nothing with a
    // destructor lives across the coroutine's waits) followed by the seconds it took;
    // `*downloader` becomes the downloader of the missing files, or null when nothing
    // is missing. Then, with nothing missing, raises `*event` (when given) with an
    // empty array; otherwise starts the downloads with `delegate` and, with `wait`,
    // ends when they have ended. `host` runs the coroutines and holds the fields.
    static objrt::Coro Run(VantaEngine::RiziBehaviour* host, objrt::Ref<UlviBase::IMultiDownloader> delegate,
                           objrt::Ref<UlviBase::MetaObjectList> records, const char* logText,
                           objrt::Ref<UlviAction>* event, objrt::Ref<UlviBase::MultiDownloader>* downloader,
                           bool wait);
    // Records the version of a file that arrived.
    static void SaveVersion(objrt::Ref<UlviBase::Downloader> downloader);
    // The end of a pass of `*downloader`: without failures the count goes back to 0 and
    // `*event` is raised; otherwise the topmost retry popup (its button counts one more
    // retry and fetches the failed files again) or, once `*retryCount` is above the
    // limit, the popup whose button resets the count and enters the main screen. The
    // pointers are fields of `owner`, which the popups' actions keep alive.
    static void Complete(objrt::Ref<System::Object> owner, int32_t failCount, int32_t* retryCount,
                         objrt::Ref<UlviBase::MultiDownloader>* downloader, objrt::Ref<UlviAction>* event);
};
}
