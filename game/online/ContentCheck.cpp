/*
 * Runs one pass over the unit records' files as a coroutine, with this object as both the
 * coroutine's owner and the downloader's delegate. Start makes the check and hands Run to the
 * host; Run asks the resource service what is missing, then lets a multi-file downloader fetch it.
 * While Run waits, the downloader's callbacks record and count what arrives, so the count is
 * complete only once the final callback logs it.
 */
#include "game/online/ContentCheck.h"

#include "api/services/Debug.h"
#include "game/base/Service.h"
#include "game/content/ResourceService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "objrt/exceptions.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;

Ref<ContentCheck> ContentCheck::Start(Ref<VantaEngine::RiziBehaviour> host)
{
    Ref<ContentCheck> check = objrt::New<ContentCheck>();
    host->StartCoroutine(Ref<System::Collections::IEnumerator>(check->Run(host)));
    return check;
}

// The result is a list in every case, empty when there is no manager, when the table lookup raises
// or when the table has no data, so Run can pass it on without a check.
Ref<UlviBase::MetaObjectList> ContentCheck::Records()
{
    Ref<UlviBase::MetaObjectList> records = objrt::New<UlviBase::MetaObjectList>();
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    if (!manager)
        return records;
    Ref<UlviBase::MetaTable<MPlayerUnitData>> table = nullptr;
    try
    {
        table = manager->GetMetaTable<UlviBase::MetaTable<MPlayerUnitData>>("unit_data");
    }
    catch (const objrt::ManagedException&)
    {
        return records;
    }
    if (table && table->data)
        for (auto entry : *table->data)
            records->Add(entry.value);
    return records;
}

objrt::Coro ContentCheck::Run(Ref<VantaEngine::RiziBehaviour> host)
{
    Ref<ResourceService> service = UlviBase::Service::Get<ResourceService>();
    Ref<ResourceService::DownloadList> downloads = objrt::New<ResourceService::DownloadList>();
    // The service fills the downloads list while its task runs. The coroutine resumes only when
    // that task is done, so the list must not be read before this point.
    co_yield objrt::Ref<System::Object>(objrt::New<UlviBase::Task>(
        Ref<VantaEngine::RiziBehaviour>(service),
        Ref<System::Collections::IEnumerator>(service->GetMissingResources(Records(), downloads, true)), true)
                                            ->get_UntilDone());
    m_downloader = service->GetDownloaderForResources(downloads);
    VantaEngine::Debug::Log(String::NewUtf8("ContentCheck: " + std::to_string(downloads->get_Count()) +
                                            " files to download"));
    // Without a downloader the check ends here, after the count has been logged; no delegate
    // callback follows.
    if (!m_downloader)
        co_return;
    // The delegate and the parallel limit are set before the start, so that even the first file to
    // arrive is recorded.
    m_downloader->SetDelegate(Ref<UlviBase::IMultiDownloader>(this));
    m_downloader->SetParallelTask(GameConstant::DLC_PARALLEL_TASK_COUNT, host);
    co_yield m_downloader->StartDownloading(false)->get_UntilDone();
}

void ContentCheck::SingleDownloadSuccess(Ref<UlviBase::Downloader> downloader, Ref<VantaEngine::WWW>, Ref<String>)
{
    // The tag saved is the one the downloader carried for this file. Only this callback writes a
    // version, since the failure callback does nothing.
    UlviBase::Service::Get<ResourceService>()->SaveAssetVersionLocally(downloader->GetFileName(), downloader->GetTag());
    ++m_received;
}

// The failures are counted by the downloader, the arrivals here: with 12 files of which 2 fail,
// the log reads "10 files downloaded, 2 failed".
void ContentCheck::AllDownloadComplete(int32_t failCount)
{
    // A file that did not arrive is not recorded, so the next start asks for it again.
    VantaEngine::Debug::Log(String::NewUtf8("ContentCheck: " + std::to_string(m_received) + " files downloaded, " +
                                            std::to_string(failCount) + " failed"));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ContentCheck, "", "ContentCheck")
{
    using T = game::ContentCheck;
    c.Implements<UlviBase::IMultiDownloader>();
    c.Field("m_downloader", &T::m_downloader, Private);
    c.Field("m_received", &T::m_received, Private);
    c.Ctor(&T::ctor);
    c.Method("Run", &T::Run, Public);
    c.Method("SingleDownloadSuccess", &T::SingleDownloadSuccess, Public | Virtual);
    c.Method("SingleDownloadFailed", &T::SingleDownloadFailed, Public | Virtual);
    c.Method("AllDownloadComplete", &T::AllDownloadComplete, Public | Virtual);
    c.Method("DownloadProgress", &T::DownloadProgress, Public | Virtual);
}
