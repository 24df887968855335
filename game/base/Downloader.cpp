/*
 * Downloads files from URLs into a local folder, singly or as a queue, in coroutines run by Task.
 * A Downloader polls its request, writes the received bytes as a whole file and tells its delegate
 * how it went. MultiDownloader makes itself the delegate of each queued Downloader, sorts them
 * into a completed and a failed list, and passes the results on to its own delegate. The failed
 * list becomes the queue of a resume or retry. Both classes keep their task after it ends, so
 * Invalidate must come before a new start.
 */
#include "game/base/Downloader.h"
#include "plat/files.h"

#include "api/Attributes.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/base/LzmaAlone.h"
#include "game/base/ManagedText.h"
#include "game/base/Wire.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"

#include <filesystem>
#include <fstream>

namespace UlviBase
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using VantaEngine::WWW;

namespace
{
using game_text::IsEmpty;

// Writes the file whole: a temporary file beside it, then a rename over the old one.
bool WriteWhole(const std::string& path, std::string_view bytes)
{
    std::string failure;
    if (plat::ReplaceFile(path, bytes, failure, 0666, false, ".download"))
        return true;
    // The reason is reported here, since the caller learns only that the write failed.
    plat::ReportWriteError(failure);
    return false;
}
}


void Downloader::ctor()
{
    System::Object::ctor();
    // Limits the time without progress, not the whole download: a slow transfer that keeps moving
    // is never cut off.
    m_timeOut = 20.0f;
}

void Downloader::ctor(Ref<String> url, Ref<String> localPath, Ref<String> localFileName, int32_t tag,
                      Ref<IDownloader> d)
{
    ctor();
    m_url = url;
    m_localPath = localPath;
    m_fileName = localFileName;
    m_tag = tag;
    m_delegate = d;
}

// Null parts count as empty, and a slash is added only where the folder lacks one: "a" and "a/"
// with "b.txt" both give "a/b.txt". Without a folder the result is the bare name.
Ref<String> Downloader::GetCompletePath()
{
    std::string folder = m_localPath ? objrt::ToUtf8(m_localPath) : std::string();
    std::string name = m_fileName ? objrt::ToUtf8(m_fileName) : std::string();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return String::NewUtf8(folder + name);
}

// An existing task is returned as it is, even a finished one, and decompress is then ignored.
Ref<Task> Downloader::StartDownload(bool decompress)
{
    if (!m_task)
        m_task = Task::Create(Download(decompress), true);
    return m_task;
}

// Like StartDownload, but the task is left unstarted so that a ParallelTasks group can start it
// with the others.
Ref<Task> Downloader::PrepareDownload(bool decompress)
{
    if (!m_task)
        m_task = Task::Create(Download(decompress), false);
    return m_task;
}

// Ends a running download without telling the delegate, and lets the next start create a new task.
void Downloader::Invalidate()
{
    if (m_task)
        m_task->Kill();
    m_task = nullptr;
}

Coro Downloader::Download(bool decompress)
{
    // A refused download makes no request at all, so the delegate gets null in place of the
    // request and must allow for it.
    if (m_refusal)
    {
        // Counted as a failed download, so that the caller's failure popup shows.
        Ref<Downloader> self(this);
        VantaEngine::Debug::LogError(objrt::text::Concat(String::NewUtf8("Download refused: "), m_refusal));
        if (m_delegate)
            m_delegate->DownloadFailed(self, nullptr);
        co_return;
    }
    Ref<WWW> www = objrt::New<WWW>(m_url);
    float idle = 0.0f;
    float previous = 0.0f;
    while (!www->get_isDone())
    {
        if (idle >= m_timeOut)
            break;
        // Any change in progress sets the idle time back to zero. With 0.5 passing per frame and a
        // limit of 20, 40 unchanged polls in a row end the wait.
        float progress = www->get_progress();
        if (progress != previous)
        {
            idle = 0.0f;
            previous = progress;
        }
        else
            idle += VantaEngine::Time::get_deltaTime();
        // Gives control back between polls, so the request can advance and time can pass.
        co_yield nullptr;
    }
    Ref<Downloader> self(this);
    if (idle >= m_timeOut)
    {
        if (m_delegate)
            m_delegate->DownloadFailed(self, www);
    }
    else if (!IsEmpty(www->get_error()) || !www->get_bytes() || www->get_bytes()->Length() == 0)
    {
        if (m_delegate)
            m_delegate->DownloadFailed(self, www);
    }
    else
    {
        Ref<String> path = GetCompletePath();
        std::string file = objrt::ToUtf8(path);
        // The view owns no bytes, so the request must not be disposed before the file is written.
        std::string_view received = wire::View(www->get_bytes());
        std::optional<std::string> decoded;
        if (decompress)
        {
            decoded = DecodeLzmaAlone(received);
            if (!decoded)
            {
                // A damaged stream is not an input/output error: no callback, the
                // task logs the error and nothing is written.
                www->Dispose();
                // The throw skips the cleanup at the end of the coroutine, which is why the
                // request is disposed just before it.
                objrt::ThrowInvalidOperation("Data error: the LZMA stream is damaged");
            }
        }
        std::error_code ec;
        // With an error code passed in, a folder that cannot be made does not throw; it reaches
        // the delegate as a failed download, like a failed write. A folder that already exists is
        // no error.
        if (!IsEmpty(m_localPath))
            std::filesystem::create_directories(objrt::ToUtf8(m_localPath), ec);
        if (!ec && WriteWhole(file, decoded ? std::string_view(*decoded) : received))
        {
            // Counted before the delegate is told, so a callback that looks at the downloaded
            // content already sees the count moved.
            UlviBase::LocalPath::NoteDLCWrite();
            if (m_delegate)
                m_delegate->DownloadSuccess(self, www, path);
            VantaEngine::iPhone::SetNoBackupFlag(path);
        }
        else if (m_delegate)
            m_delegate->DownloadFailed(self, www);
    }
    // Reached after success, timeout and ordinary failure alike; a refusal or a damaged stream
    // leaves earlier.
    objrt::gc::Collect();
    www->Dispose();
}

void MultiDownloader::ctor()
{
    System::Object::ctor();
    // True while no run is under way. The queue loops also test it before taking more entries.
    m_idle = true;
}

void MultiDownloader::ctor(Ref<Queue> p_tasks, Ref<IMultiDownloader> d)
{
    ctor();
    m_taskQueue = p_tasks;
    m_delegate = d;
    // Taken now because a run removes entries from the queue, so the queue's count cannot serve as
    // the total later.
    m_totalTasks = p_tasks ? p_tasks->get_Count() : 0;
}

void MultiDownloader::SetParallelTask(int32_t parallel_load, Ref<VantaEngine::RiziBehaviour> rizi)
{
    // Zero downloads one file after another; a positive number is the size of the groups that run
    // together.
    m_parallel_load = parallel_load;
    m_rizi = rizi;
}

Ref<Task> MultiDownloader::StartDownloading(bool decompress)
{
    // A task left from a finished run also stops a new start; Invalidate clears it.
    if (!m_idle || m_task)
        return m_task;
    m_idle = false;
    m_task = Task::Create(ProcessHttpTaskQueue(decompress), true);
    return m_task;
}

// Kills only the queue's own task; the tasks of the single entries are not touched here.
void MultiDownloader::Invalidate()
{
    if (m_task)
        m_task->Kill();
    m_task = nullptr;
    m_idle = true;
}

// Runs the failed entries again as part of the same job: the completed list and the total stay.
// With 10 files of which 3 failed, the total is still 10, while retryFailedRequest starts over
// with a total of 3. Returns null when nothing failed.
Ref<Task> MultiDownloader::resumeFailedRequest(bool decompress)
{
    if (!m_failedTask || m_failedTask->get_Count() == 0)
        return nullptr;
    // Must come first, or StartDownloading would hand back the old task.
    Invalidate();
    m_taskQueue = m_failedTask;
    // The list is now the queue being emptied, so new failures need a list of their own.
    m_failedTask = nullptr;
    return StartDownloading(decompress);
}

Ref<Task> MultiDownloader::retryFailedRequest(bool decompress)
{
    if (!m_failedTask || m_failedTask->get_Count() == 0)
        return nullptr;
    if (m_completeTask)
        m_completeTask->Clear();
    // Read before the resume, which takes the failed list away.
    m_totalTasks = m_failedTask->get_Count();
    return resumeFailedRequest(decompress);
}

void MultiDownloader::DownloadSuccess(Ref<Downloader> downloader, Ref<WWW> www, Ref<String> path)
{
    // The delegate hears of the file before it joins the completed list, so counts read inside
    // this callback do not include it yet.
    if (m_delegate)
        m_delegate->SingleDownloadSuccess(downloader, www, path);
    VantaEngine::Debug::Log(String::NewUtf8("Downloading Success for file = " + objrt::ToUtf8(downloader->GetFileName()) +
                                            " At Path = " + LocalPath::ForLog(objrt::ToUtf8(downloader->GetCompletePath()))));
    if (!m_completeTask)
        m_completeTask = objrt::New<Queue>();
    m_completeTask->Add(downloader);
    // Only a parallel run reports progress here; the one-by-one loop reports it itself after each
    // file, so no file is reported twice.
    if (m_delegate && m_parallel_load >= 1)
        m_delegate->DownloadProgress(GetCompletedCount(), GetFailedCount(), m_totalTasks);
}

// Makes no progress call of its own. In a parallel run the failed count therefore reaches the
// delegate with a later success or with AllDownloadComplete.
void MultiDownloader::DownloadFailed(Ref<Downloader> downloader, Ref<WWW> www)
{
    if (m_delegate)
        m_delegate->SingleDownloadFailed(downloader, www);
    VantaEngine::Debug::Log(String::NewUtf8("Downloading Failed for file = " + objrt::ToUtf8(downloader->GetFileName()) +
                                            " From url = " + objrt::ToUtf8(downloader->GetUrl())));
    if (!m_failedTask)
        m_failedTask = objrt::New<Queue>();
    m_failedTask->Add(downloader);
}

Coro MultiDownloader::ProcessHttpTaskQueue(bool decompress)
{
    Ref<Queue> queue = m_taskQueue;
    Ref<IDownloader> self(this);
    if (m_parallel_load == 0)
    {
        while (queue && queue->get_Count() > 0 && !m_idle)
        {
            Ref<Downloader> front = queue->get_Item(0);
            front->SetDelegate(self);
            // An entry from an earlier run still holds its finished task, which would be returned
            // instead of downloading again.
            front->Invalidate();
            co_yield front->StartDownload(decompress)->get_UntilDone();
            // Removed only after its download has ended, so an entry cut off by Invalidate is
            // still first in the queue for the next start.
            queue->RemoveAt(0);
            if (m_delegate)
                m_delegate->DownloadProgress(GetCompletedCount(), GetFailedCount(), m_totalTasks);
        }
        m_idle = true;
        if (m_delegate)
            m_delegate->AllDownloadComplete(GetFailedCount());
        co_return;
    }
    while (queue && queue->get_Count() > 0 && !m_idle)
    {
        // Seven entries with a load of 3 run as groups of 3, 3 and 1, and a group starts only once
        // the one before it is done.
        Ref<ParallelTasks> group = objrt::New<ParallelTasks>(m_rizi);
        for (int32_t i = 0; i < m_parallel_load && queue->get_Count() > 0; ++i)
        {
            Ref<Downloader> front = queue->get_Item(0);
            front->SetDelegate(self);
            front->Invalidate();
            group->addTask(front->PrepareDownload(decompress));
            // Here entries leave the queue before their group starts, unlike in the loop above.
            queue->RemoveAt(0);
        }
        group->Start();
        co_yield group->get_UntilDone();
    }
    if (m_delegate)
        m_delegate->AllDownloadComplete(GetFailedCount());
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(UlviBase::IDownloader, "UlviBase", "IDownloader")
{
    using T = UlviBase::IDownloader;
    c.Method("DownloadSuccess", &T::DownloadSuccess, Public | Virtual | Abstract);
    c.Method("DownloadFailed", &T::DownloadFailed, Public | Virtual | Abstract);
}

OBJRT_REGISTER(UlviBase::IMultiDownloader, "UlviBase", "IMultiDownloader")
{
    using T = UlviBase::IMultiDownloader;
    c.Method("SingleDownloadSuccess", &T::SingleDownloadSuccess, Public | Virtual | Abstract);
    c.Method("SingleDownloadFailed", &T::SingleDownloadFailed, Public | Virtual | Abstract);
    c.Method("AllDownloadComplete", &T::AllDownloadComplete, Public | Virtual | Abstract);
    c.Method("DownloadProgress", &T::DownloadProgress, Public | Virtual | Abstract);
}

OBJRT_REGISTER(UlviBase::Downloader, "UlviBase", "Downloader")
{
    using T = UlviBase::Downloader;
    c.Field("m_timeOut", &T::m_timeOut, Private);
    c.Field("m_delegate", &T::m_delegate, Private);
    c.Field("m_url", &T::m_url, Private);
    c.Field("m_localPath", &T::m_localPath, Private);
    c.Field("m_fileName", &T::m_fileName, Private);
    c.Field("m_tag", &T::m_tag, Private);
    c.Field("m_task", &T::m_task, Private);
    c.Field("m_refusal", &T::m_refusal, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>, objrt::Ref<System::String>, objrt::Ref<System::String>, int32_t,
                objrt::Ref<UlviBase::IDownloader>)>(&T::ctor);
    c.Method("SetDelegate", &T::SetDelegate, Public);
    c.Method("GetTag", &T::GetTag, Public);
    c.Method("GetFileName", &T::GetFileName, Public);
    c.Method("GetUrl", &T::GetUrl, Public);
    c.Method("GetCompletePath", &T::GetCompletePath, Public);
    c.Method("StartDownload", &T::StartDownload, Public);
    c.Method("Invalidate", &T::Invalidate, Public);
}

OBJRT_REGISTER(UlviBase::MultiDownloader, "UlviBase", "MultiDownloader")
{
    using T = UlviBase::MultiDownloader;
    c.Implements<UlviBase::IDownloader>();
    c.Field("m_taskQueue", &T::m_taskQueue, Private);
    c.Field("m_delegate", &T::m_delegate, Private);
    c.Field("m_idle", &T::m_idle, Private);
    c.Field("m_task", &T::m_task, Private);
    c.Field("m_failedTask", &T::m_failedTask, Private);
    c.Field("m_completeTask", &T::m_completeTask, Private);
    c.Field("m_totalTasks", &T::m_totalTasks, Private);
    c.Field("m_parallel_load", &T::m_parallel_load, Private);
    c.Field("m_rizi", &T::m_rizi, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::MultiDownloader::Queue>, objrt::Ref<UlviBase::IMultiDownloader>)>(&T::ctor);
    c.Method("SetParallelTask", &T::SetParallelTask, Public);
    c.Method("SetDelegate", &T::SetDelegate, Public);
    // The null setter makes the property read-only.
    c.Property("TotalTask", &T::get_TotalTask, nullptr, Public);
    c.Method("GetFailedCount", &T::GetFailedCount, Public);
    c.Method("StartDownloading", &T::StartDownloading, Public);
    c.Method("Invalidate", &T::Invalidate, Public);
    c.Method("resumeFailedRequest", &T::resumeFailedRequest, Public);
    c.Method("retryFailedRequest", &T::retryFailedRequest, Public);
    c.Method("DownloadSuccess", &T::DownloadSuccess, Public | Virtual);
    c.Method("DownloadFailed", &T::DownloadFailed, Public | Virtual);
}
