/*
 * Runs a screen's content pass from the search for missing files to its outcome. Run is a
 * coroutine that fills a list through the resource service, turns it into a downloader stored in
 * the caller's field, and either raises the caller's event at once or starts the downloads. Once
 * downloads start, Run no longer raises the event; that is left to Complete, which also picks the
 * popup after failures. The retry count, the downloader and the event stay in the caller's fields
 * and are reached through pointers, so those fields must outlive the pass.
 */
#include "game/ui/ScreenContentCheck.h"

#include "api/services/Debug.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/base/Wire.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/ResourceService.h"
#include "game/data/meta/GameConstant.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "objrt/delegate.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
using Args = Ref<objrt::Array<Ref<System::Object>>>;

// The event is read through the pointer at the moment of raising, so a handler set while the
// coroutine waited is the one invoked.
void Raise(Ref<UlviAction>* event)
{
    if (event)
        VantaExtensions::DelegateExtensions::InvokeEvent(*event, objrt::Array<Ref<System::Object>>::New(0));
}
}

objrt::Coro ScreenContentCheck::Run(VE::RiziBehaviour* host, Ref<UlviBase::IMultiDownloader> delegate,
                              Ref<UlviBase::MetaObjectList> records, const char* logText, Ref<UlviAction>* event,
                              Ref<UlviBase::MultiDownloader>* downloader, bool wait)
{
    Ref<VE::RiziBehaviour> keep(host);
    Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>();
    Ref<ResourceService::DownloadList> missing = objrt::New<ResourceService::DownloadList>();
    const double started = UlviBase::UlviBaseUtilities::GetCurrentTime();
    // Without the service the list stays empty and the downloader below becomes null, so the pass
    // ends as if nothing were missing.
    if (resources)
        co_yield Ref<System::Object>(
            VantaExtensions::CoroutineExtensions::StartTask(
                host, Ref<System::Collections::IEnumerator>(resources->GetMissingResources(
                          records ? records : objrt::New<UlviBase::MetaObjectList>(), missing, true)))
                ->get_UntilDone());
    // The screen may have gone while the check ran: nothing starts on a destroyed host.
    if (!VE::Object::op_Implicit(Ref<VE::Object>(keep)))
        co_return;
    VE::Debug::Log(String::NewUtf8(std::string(logText) +
                                   std::to_string(UlviBase::UlviBaseUtilities::GetCurrentTime() - started)));
    *downloader = resources ? resources->GetDownloaderForResources(missing) : nullptr;
    Ref<UlviBase::MultiDownloader> files = *downloader;
    if (!files)
    {
        Raise(event);
        co_return;
    }
    // The delegate and the parallel limit are set before the start so that they already hold for
    // the first download.
    files->SetDelegate(delegate);
    files->SetParallelTask(GameConstant::DLC_PARALLEL_TASK_COUNT, keep);
    Ref<UlviBase::Task> task = files->StartDownloading(false);
    // Without `wait` the coroutine ends here while the downloads go on.
    if (wait && task)
        co_yield Ref<System::Object>(task->get_UntilDone());
}

void ScreenContentCheck::SaveVersion(Ref<UlviBase::Downloader> downloader)
{
    if (downloader)
        if (Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>())
            resources->SaveAssetVersionLocally(downloader->GetFileName(), downloader->GetTag());
}

void ScreenContentCheck::Complete(Ref<System::Object> owner, int32_t failCount, int32_t* retryCount,
                            Ref<UlviBase::MultiDownloader>* downloader, Ref<UlviAction>* event)
{
    if (failCount < 1)
    {
        *retryCount = 0;
        Raise(event);
        return;
    }
    Ref<PopupService> popups = Popups();
    if (!popups)
        return;
    // The count grows by button presses, not by failures: with a limit of 3, counts 0 to 3 still
    // offer a retry, so the fifth failed pass in a row is the first to get this popup.
    if (*retryCount > GameConstant::DLC_RETRY_COUNT)
    {
        popups->ShowGeneralInfoTopestPopup(
            String::NewUtf8(LocalizationConstant::POPUP_ERROR_TEXT), String::NewUtf8("POPUP_DOWNLOAD_LIMIT_EXCEED_TEXT"),
            String::Empty(), true, objrt::NewDelegate<UlviAction>([owner, retryCount](Args) {
                (void)owner; // held so that the fields the pointers reach stay alive
                *retryCount = 0;
                if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
                    scenes->EnterMainScreen(false);
            }),
            true);
        return;
    }
    popups->ShowGeneralInfoTopestPopup(String::NewUtf8(LocalizationConstant::POPUP_ERROR_TEXT),
                                       String::NewUtf8("POPUP_DOWNLOAD_FAILED_TEXT"),
                                       String::NewUtf8("POPUP_DOWNLOAD_TEXT"), true,
                                       objrt::NewDelegate<UlviAction>([owner, retryCount, downloader](Args) {
                                           (void)owner; // as above
                                           ++*retryCount;
                                           // Read at the press, not when the popup opened, so the
                                           // retry goes to whatever downloader the field holds by
                                           // then.
                                           if (*downloader)
                                               (*downloader)->retryFailedRequest(false);
                                       }),
                                       true);
}
}
