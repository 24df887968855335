#pragma once
// Downloads of files into the sandbox: Downloader fetches one URL into one local
// file (optionally LZMA-alone decoded), giving up after 20 seconds without
// progress; MultiDownloader runs a queue of them one or several at a time, counts
// successes and failures, reports progress and the end of the batch, and can run
// the failed ones again.
#include "api/services/WWW.h"
#include "game/base/CompositeTasks.h"
#include "game/base/Task.h"
#include "objrt/coro.h"
#include "objrt/interfaces.h"
#include "objrt/prelude.h"
#include "System/Collections/Generic/List.h"

namespace UlviBase
{
class Downloader;

class IDownloader : public objrt::Interface
{
    OBJRT_INTERFACE(IDownloader)

public:
    virtual void DownloadSuccess(objrt::Ref<Downloader> downloader, objrt::Ref<VantaEngine::WWW> www,
                                 objrt::Ref<System::String> path) = 0;
    virtual void DownloadFailed(objrt::Ref<Downloader> downloader, objrt::Ref<VantaEngine::WWW> www) = 0;
};

class IMultiDownloader : public objrt::Interface
{
    OBJRT_INTERFACE(IMultiDownloader)

public:
    virtual void SingleDownloadSuccess(objrt::Ref<Downloader> downloader, objrt::Ref<VantaEngine::WWW> www,
                                       objrt::Ref<System::String> path) = 0;
    virtual void SingleDownloadFailed(objrt::Ref<Downloader> downloader, objrt::Ref<VantaEngine::WWW> www) = 0;
    virtual void AllDownloadComplete(int32_t failCount) = 0;
    virtual void DownloadProgress(int32_t completedCount, int32_t failedCount, int32_t totalCount) = 0;
};

class Downloader : public System::Object
{
    OBJRT_CLASS(Downloader, System::Object)

public:
    float m_timeOut;
    objrt::Ref<IDownloader> m_delegate;
    objrt::Ref<System::String> m_url;
    objrt::Ref<System::String> m_localPath;
    objrt::Ref<System::String> m_fileName;
    int32_t m_tag;
    objrt::Ref<Task> m_task;
    // Why the download is refused without a request (a name that would leave its
    // folder); null for a download that is made. A refused one fails each time it runs.
    objrt::Ref<System::String> m_refusal;

    void ctor();
    void ctor(objrt::Ref<System::String> url, objrt::Ref<System::String> localPath,
              objrt::Ref<System::String> localFileName, int32_t tag, objrt::Ref<IDownloader> d);

    void SetDelegate(objrt::Ref<IDownloader> d) { m_delegate = d; }
    void Refuse(objrt::Ref<System::String> why) { m_refusal = why; }
    int32_t GetTag() { return m_tag; }
    objrt::Ref<System::String> GetFileName() { return m_fileName; }
    objrt::Ref<System::String> GetUrl() { return m_url; }
    objrt::Ref<System::String> GetCompletePath();
    objrt::Ref<Task> StartDownload(bool decompress);
    void Invalidate();

    // The download task, created unstarted for a parallel group to start, so that
    // its coroutine has one driver and is stepped once a frame.
    objrt::Ref<Task> PrepareDownload(bool decompress);
    objrt::Coro Download(bool decompress);
};

class MultiDownloader : public System::Object, public IDownloader
{
    OBJRT_CLASS(MultiDownloader, System::Object)

public:
    using Queue = System::Collections::Generic::List<objrt::Ref<Downloader>>;

    objrt::Ref<Queue> m_taskQueue;
    objrt::Ref<IMultiDownloader> m_delegate;
    objrt::Bool m_idle;
    objrt::Ref<Task> m_task;
    objrt::Ref<Queue> m_failedTask;
    objrt::Ref<Queue> m_completeTask;
    int32_t m_totalTasks;
    int32_t m_parallel_load;
    objrt::Ref<VantaEngine::RiziBehaviour> m_rizi;

    void ctor();
    void ctor(objrt::Ref<Queue> p_tasks, objrt::Ref<IMultiDownloader> d);

    void SetParallelTask(int32_t parallel_load, objrt::Ref<VantaEngine::RiziBehaviour> rizi);
    void SetDelegate(objrt::Ref<IMultiDownloader> d) { m_delegate = d; }
    int32_t get_TotalTask() { return m_totalTasks; }
    int32_t GetFailedCount() { return m_failedTask ? m_failedTask->get_Count() : 0; }
    int32_t GetCompletedCount() { return m_completeTask ? m_completeTask->get_Count() : 0; }
    objrt::Ref<Task> StartDownloading(bool decompress);
    void Invalidate();
    objrt::Ref<Task> resumeFailedRequest(bool decompress);
    objrt::Ref<Task> retryFailedRequest(bool decompress);

    void DownloadSuccess(objrt::Ref<Downloader> downloader, objrt::Ref<VantaEngine::WWW> www,
                         objrt::Ref<System::String> path) override;
    void DownloadFailed(objrt::Ref<Downloader> downloader, objrt::Ref<VantaEngine::WWW> www) override;

    objrt::Coro ProcessHttpTaskQueue(bool decompress);
};
}
