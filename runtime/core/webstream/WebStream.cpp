/*
 * Carries a download from the thread that receives it to the files it contains. Append copies the
 * bytes into fixed-size chunks and queues them, and the stream's worker takes them off, parses the
 * header, creates the matching file stream and feeds it. Update, run for listed streams by
 * UpdateAllWebStreams, compares the processed size with the level ends from the header and
 * publishes how many levels can be loaded. The list lock guards the stream list, the reference
 * counts and the file stream pointer, while each queue has its own lock. Chunks are recycled
 * through a pool shared by all streams.
 */
#include "runtime/core/webstream/WebStream.h"

#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/webstream/FileStreamDiskCache.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <vector>

namespace
{
// The same thread must be able to take this lock again while holding it: UpdateAllWebStreams holds
// it around Update, which locks it too, and LinkWebStream may call CreateWebStreamList.
Mutex& ListMutex()
{
    // Constructed on first use, so static initialisers in other files can lock it whatever order
    // they run in.
    static Mutex s_Mutex;
    return s_Mutex;
}
// The list lock exists from static initialisation on.
[[maybe_unused]] Mutex& g_ListMutexAtStartup = ListMutex();

// Sentinel of the circular stream list; null before start-up and after shutdown.
WebStreamListNode* g_StreamList = nullptr;

// Released chunks wait here for the next stream (at most kMaxPooledDownloadChunks).
struct PooledChunk
{
    // The chunk is allocated with kMemFile and the node with kMemManager; each must be freed with
    // its own label.
    uint8_t* chunk;
    PooledChunk* next;
};
// The mutex guards both fields, and count equals the length of the list. The chunk put back last
// is handed out first.
struct DownloadChunkPool
{
    int count = 0;
    PooledChunk* chunks = nullptr;
    Mutex mutex;
};
// While this is null chunks still work: they come straight from the allocator and go straight back
// to it.
std::atomic<DownloadChunkPool*> g_ChunkPool{nullptr};

// The pointers exist for their initialisers, which register the start-up and shutdown functions
// during static initialisation.
void* const g_StreamListRegistration = RegisterInitCleanupPair(nullptr, &CreateWebStreamList, &ShutdownWebStreams, 0);
void* const g_ChunkPoolRegistration =
    RegisterInitCleanupPair(nullptr, &CreateDownloadChunkPool, &DestroyDownloadChunkPool, 0);

// Gives null when the allocation fails. The object must be ended with DeleteWithLabel and the same
// label, since plain delete does not match this allocator.
template <class T> T* NewWithLabel(MemoryLabel label)
{
    void* memory = AllocateWithLabel(sizeof(T), alignof(T), label, 0, __FILE__, __LINE__);
    return memory ? new (memory) T() : nullptr;
}

template <class T> void DeleteWithLabel(T* object, MemoryLabel label)
{
    if (!object)
        return;
    object->~T();
    FreeWithLabel(object, label);
}
} // namespace

// -------------------------------------------------------------------------------------------------
// The stream list

void LockWebStreamList()
{
    ListMutex().Lock();
}

void UnlockWebStreamList()
{
    ListMutex().Unlock();
}

// Calling it again changes nothing. An empty list is a sentinel linked to itself, so linking and
// unlinking have no special case for the first or last stream.
void CreateWebStreamList()
{
    MutexLock lock(ListMutex());
    if (g_StreamList)
        return;
    g_StreamList = NewWithLabel<WebStreamListNode>(kMemFile);
    g_StreamList->previous = g_StreamList;
    g_StreamList->next = g_StreamList;
}

// Under the list lock.
void LinkWebStream(WebStream* stream)
{
    if (!g_StreamList)
        CreateWebStreamList();
    WebStreamListNode* node = stream;
    // Inserts in front of the sentinel, at the tail, so the walk runs from the oldest stream to
    // the newest. The old tail is read through the sentinel and must be patched before the
    // sentinel's own link is moved.
    node->previous = g_StreamList->previous;
    node->next = g_StreamList;
    g_StreamList->previous->next = node;
    g_StreamList->previous = node;
}

// Under the list lock.
void UnlinkWebStream(WebStream* stream)
{
    WebStreamListNode* node = stream;
    // A null link marks a stream that is not listed, so unlinking twice does nothing. Update,
    // Release, the shutdown and the destructor all rely on this.
    if (!node->next)
        return;
    node->previous->next = node->next;
    node->next->previous = node->previous;
    node->previous = nullptr;
    node->next = nullptr;
}

int GetListedWebStreamCount()
{
    MutexLock lock(ListMutex());
    if (!g_StreamList)
        return 0;
    int count = 0;
    for (WebStreamListNode* node = g_StreamList->next; node != g_StreamList; node = node->next)
        ++count;
    return count;
}

void UpdateAllWebStreams()
{
    MutexLock lock(ListMutex());
    if (!g_StreamList)
        return;
    // Update may unlink the stream it runs on.
    for (WebStreamListNode* node = g_StreamList->next; node != g_StreamList;)
    {
        // Read before the call, because unlinking clears the node's own links.
        WebStreamListNode* next = node->next;
        static_cast<WebStream*>(node)->Update();
        node = next;
    }
}

// Works in three steps: request a stop and pin each listed stream under the lock, join the workers
// without it, then lock again to empty the list and drop the pins. Streams that left the list
// after their last level are not visited; their destructor joins their worker.
void ShutdownWebStreams()
{
    std::vector<WebStream*> streams;
    {
        MutexLock lock(ListMutex());
        if (!g_StreamList)
            return;
        for (WebStreamListNode* node = g_StreamList->next; node != g_StreamList; node = node->next)
        {
            WebStream* s = static_cast<WebStream*>(node);
            // Set before the wake, so the worker finds the request as soon as it runs and need not
            // sleep out another poll interval.
            s->m_StopRequested.store(1, std::memory_order_release);
            s->WakeWorker();
            // Pinned: an owner's Release cannot free the stream while it is joined below.
            ++s->m_ShutdownPins;
            streams.push_back(s);
        }
    }
    // Joined outside the lock: a worker may be waiting for it to create its file stream.
    for (WebStream* s : streams)
        s->m_Worker.Join(true);
    std::vector<WebStream*> released;
    {
        MutexLock lock(ListMutex());
        // Empties the list as it is now instead of going through the collected streams: some of
        // those may have been unlinked by Release meanwhile, and new ones may have been linked.
        while (g_StreamList->next != g_StreamList)
            UnlinkWebStream(static_cast<WebStream*>(g_StreamList->next));
        DeleteWithLabel(g_StreamList, kMemFile);
        g_StreamList = nullptr;
        for (WebStream* s : streams)
            if (--s->m_ShutdownPins == 0 && s->m_ReleasedWhilePinned)
                released.push_back(s);
    }
    // The destructor takes the list lock and joins a worker that has already ended. Streams that
    // were not released stay alive with their owners.
    for (WebStream* s : released)
        s->Destroy();
}

// -------------------------------------------------------------------------------------------------
// The chunk pool

void CreateDownloadChunkPool()
{
    if (g_ChunkPool.load(std::memory_order_acquire))
        return;
    g_ChunkPool.store(NewWithLabel<DownloadChunkPool>(kMemManager), std::memory_order_release);
}

void DestroyDownloadChunkPool()
{
    // The pool is unpublished first, so a chunk released from here on goes straight to the
    // allocator.
    DownloadChunkPool* pool = g_ChunkPool.exchange(nullptr, std::memory_order_acq_rel);
    if (!pool)
        return;
    while (PooledChunk* node = pool->chunks)
    {
        pool->chunks = node->next;
        FreeWithLabel(node->chunk, kMemFile);
        FreeWithLabel(node, kMemManager);
    }
    DeleteWithLabel(pool, kMemManager);
}

int GetPooledDownloadChunkCount()
{
    DownloadChunkPool* pool = g_ChunkPool.load(std::memory_order_acquire);
    if (!pool)
        return 0;
    MutexLock lock(pool->mutex);
    return pool->count;
}

// Holds the producer back while the stream already has kMaxChunksInUsePerStream chunks, which
// bounds the memory of a download that outruns its worker. Gives null when the stream has failed
// or stopped, or when memory runs out.
uint8_t* WebStream::AcquireChunk()
{
    for (;;)
    {
        // Counts first and takes the count back if it is too high, so two callers cannot both get
        // the last slot. With a limit of 4 and 3 in use, the first caller reaches 4 and passes;
        // the next reaches 5 and has to wait.
        if (m_ChunksInUse.fetch_add(1, std::memory_order_seq_cst) + 1 <= kMaxChunksInUsePerStream)
            break;
        m_ChunksInUse.fetch_sub(1, std::memory_order_seq_cst);
        // A failed or stopped stream takes no more data; the producer gives up.
        if (IsFailed() || m_StopRequested.load(std::memory_order_acquire))
            return nullptr;
        Thread::Sleep(kWebStreamPollSeconds);
    }
    if (DownloadChunkPool* pool = g_ChunkPool.load(std::memory_order_acquire))
    {
        MutexLock lock(pool->mutex);
        if (PooledChunk* node = pool->chunks)
        {
            pool->chunks = node->next;
            --pool->count;
            uint8_t* chunk = node->chunk;
            FreeWithLabel(node, kMemManager);
            return chunk;
        }
    }
    uint8_t* chunk = static_cast<uint8_t*>(AllocateWithLabel(kDownloadChunkSize, 16, kMemFile, 0, __FILE__, __LINE__));
    // No chunk was handed out, so its slot must be returned or the stream would be one short from
    // then on.
    if (!chunk)
        m_ChunksInUse.fetch_sub(1, std::memory_order_seq_cst);
    return chunk;
}

// Frees the slot first, which may let a waiting AcquireChunk go on. A pooled chunk belongs to no
// stream and counts against none.
void WebStream::ReleaseChunk(uint8_t* chunk)
{
    m_ChunksInUse.fetch_sub(1, std::memory_order_seq_cst);
    if (DownloadChunkPool* pool = g_ChunkPool.load(std::memory_order_acquire))
    {
        MutexLock lock(pool->mutex);
        if (pool->count < kMaxPooledDownloadChunks)
        {
            void* memory =
                AllocateWithLabel(sizeof(PooledChunk), alignof(PooledChunk), kMemManager, 0, __FILE__, __LINE__);
            if (memory)
            {
                pool->chunks = new (memory) PooledChunk{chunk, pool->chunks};
                ++pool->count;
                return;
            }
        }
    }
    // Reached when there is no pool, when it is full, or when no node could be allocated for the
    // chunk.
    FreeWithLabel(chunk, kMemFile);
}

// -------------------------------------------------------------------------------------------------
// WebStream

WebStream* WebStream::Create(const char* url, int version, uint32_t expectedCrc)
{
    // Placed in memory from the labelled allocator, so a stream must end through Destroy and not
    // through delete.
    void* memory = AllocateWithLabel(sizeof(WebStream), alignof(WebStream), kMemFile, 0, __FILE__, __LINE__);
    if (!memory)
        return nullptr;
    return new (memory) WebStream(url, version, expectedCrc);
}

WebStream::WebStream(const char* url, int version, uint32_t expectedCrc)
    : m_Url(url ? url : ""), m_Version(version), m_ExpectedCrc(expectedCrc)
{
    // A null URL has become an empty one, which makes CreateFileStream choose an in-memory stream.
    // The worker starts before the stream is listed, and just waits until Append has queued
    // something.
    m_Worker.Start(&WebStream::WorkerMain, this);
    MutexLock lock(ListMutex());
    LinkWebStream(this);
}

// The order matters: the worker uses the file stream without the list lock, so it has to be joined
// before the file stream is destroyed, and joined without that lock held because it may be waiting
// for it.
WebStream::~WebStream()
{
    m_StopRequested.store(1, std::memory_order_release);
    WakeWorker();
    m_Worker.Join(true);
    {
        MutexLock lock(ListMutex());
        UnlinkWebStream(this);
        DestroyFileStream();
    }
    std::list<DownloadChunk> queue;
    {
        MutexLock lock(m_QueueMutex);
        // Takes all chunks out under the lock and releases them outside it, so the queue lock and
        // the pool lock are not nested.
        queue.swap(m_Queue);
    }
    for (DownloadChunk& chunk : queue)
        ReleaseChunk(chunk.data);
}

void WebStream::Retain()
{
    MutexLock lock(ListMutex());
    // A plain counter guarded by the list lock, so a change to it cannot interleave with the
    // shutdown's pinning.
    ++m_RefCount;
}

void WebStream::Release()
{
    {
        MutexLock lock(ListMutex());
        if (--m_RefCount > 0)
            return;
        // Unlinked here so that the per-frame walk never meets a stream being destroyed.
        UnlinkWebStream(this);
        // The shutdown is joining the worker: it destroys the stream when it is done.
        if (m_ShutdownPins > 0)
        {
            m_ReleasedWhilePinned = true;
            return;
        }
    }
    // Destroyed outside the lock: the worker may need it before it can stop.
    Destroy();
}

// Counterpart of Create: runs the destructor by hand and frees the memory with the same label. The
// object must not be touched afterwards.
void WebStream::Destroy()
{
    this->~WebStream();
    FreeWithLabel(this, kMemFile);
}

bool WebStream::IsListed() const
{
    MutexLock lock(ListMutex());
    return next != nullptr;
}

std::string WebStream::GetURL() const
{
    // Copied under the lock, because the worker clears the URL when it falls back to an uncached
    // stream.
    MutexLock lock(ListMutex());
    return m_Url;
}

// The bytes are copied, so the caller may reuse its buffer at once. The call may block in
// AcquireChunk. It needs one producer at a time, since the tail chunk leaves the queue while it is
// being filled and a second producer could queue its bytes ahead of it.
void WebStream::Append(const void* data, size_t size, bool downloadComplete)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    while (size > 0)
    {
        DownloadChunk chunk{0, nullptr};
        {
            MutexLock lock(m_QueueMutex);
            // Taking the partly filled tail out keeps the worker from processing it during the
            // copy below.
            if (!m_Queue.empty() && m_Queue.back().used < kDownloadChunkSize)
            {
                chunk = m_Queue.back();
                m_Queue.pop_back();
            }
        }
        if (!chunk.data)
        {
            chunk.data = AcquireChunk();
            if (!chunk.data)
                break; // the stream failed or stopped: the rest is dropped
        }
        // With 10 bytes free in the chunk and 25 to store, 10 are copied here and the next round
        // puts the other 15 into a new chunk.
        uint32_t copied = static_cast<uint32_t>(std::min<size_t>(kDownloadChunkSize - chunk.used, size));
        std::memcpy(chunk.data + chunk.used, bytes, copied);
        chunk.used += copied;
        bytes += copied;
        size -= copied;
        {
            MutexLock lock(m_QueueMutex);
            m_Queue.push_back(chunk);
        }
        // A partly filled chunk wakes nobody, as the worker leaves it alone until it is full or
        // the download has ended.
        if (chunk.used == kDownloadChunkSize)
            WakeWorker();
    }
    if (downloadComplete)
    {
        // Stored after the last chunk is queued, so a worker that sees the flag also finds all the
        // data. It is set even if the rest was dropped, so that the worker can end.
        m_DownloadComplete.store(1, std::memory_order_release);
        WakeWorker();
    }
}

// A failed stream counts as done, so nobody waits for it for ever. With an expected checksum the
// answer stays false until the worker has finished, since the comparison is settled only then;
// without one, enough loaded levels will do.
bool WebStream::IsDone() const
{
    if (IsFailed())
        return true;
    if (m_ExpectedCrc == 0 || IsFinished())
        return IsReadyForStreaming();
    return false;
}

void WebStream::WakeWorker()
{
    std::lock_guard<std::mutex> lock(m_WakeMutex);
    // Remembered under the mutex, so a wake that arrives while the worker is busy makes its next
    // wait return at once instead of being lost.
    m_WakeRequested = true;
    m_WakeCondition.notify_one();
}

// Sleeps until woken or the poll interval has passed; false when a stop was requested.
bool WebStream::WaitForWork()
{
    {
        std::unique_lock<std::mutex> lock(m_WakeMutex);
        m_WakeCondition.wait_for(lock, std::chrono::duration<double>(kWebStreamPollSeconds),
                                 [this] { return m_WakeRequested; });
        m_WakeRequested = false;
    }
    return !m_StopRequested.load(std::memory_order_acquire);
}

int WebStream::WorkerMain(void* userData)
{
    static_cast<WebStream*>(userData)->RunWorker();
    return 0;
}

// Each pass handles all the chunks it may, then sleeps. It ends through EndOfStream when the
// download is complete, through a failed chunk, or through a stop request.
void WebStream::RunWorker()
{
    bool running = !m_StopRequested.load(std::memory_order_acquire);
    while (running)
    {
        // Read once per pass: the last, partly filled chunk is processed only once the
        // download had ended when the pass began.
        bool complete = m_DownloadComplete.load(std::memory_order_acquire) != 0;
        for (;;)
        {
            enum class Next
            {
                Wait,
                Process,
                End,
            } next;
            DownloadChunk chunk{0, nullptr};
            {
                MutexLock lock(m_QueueMutex);
                // An empty queue means the end only if the download had ended when the pass began;
                // otherwise more chunks may still come.
                if (m_Queue.empty())
                    next = complete ? Next::End : Next::Wait;
                else if (m_Queue.front().used < kDownloadChunkSize && !complete)
                    next = Next::Wait;
                else
                {
                    // The chunk now belongs to the worker, and processing it without the queue
                    // lock lets Append go on meanwhile.
                    chunk = m_Queue.front();
                    m_Queue.pop_front();
                    next = Next::Process;
                }
            }
            if (next == Next::Wait)
                break;
            if (next == Next::End)
            {
                EndOfStream();
                return;
            }
            bool processed = ProcessChunk(chunk.data, chunk.used);
            // Released before the result is looked at, so a failing chunk is returned as well.
            ReleaseChunk(chunk.data);
            if (!processed)
                return;
            if (m_StopRequested.load(std::memory_order_acquire))
                break;
        }
        running = WaitForWork();
    }
    // Reached only after a stop request; the other ways out return above, having completed,
    // cancelled or failed the stream themselves.
    if (m_FileStream)
        m_FileStream->Cancel();
}

void WebStream::Fail(const std::string& text)
{
    // The text is written before the flag is set with release order, so a thread that sees the
    // flag through an acquiring read also sees the whole text.
    m_ErrorText = text;
    m_Failed.store(1, std::memory_order_release);
}

// Returns false once it has recorded the failure, after which the worker ends.
bool WebStream::ProcessChunk(const uint8_t* data, uint32_t size)
{
    if (!m_HeaderParsed.load(std::memory_order_relaxed))
    {
        HeaderParseResult result = ParseWebStreamHeader(m_Header, data, data + size);
        // A stored section's size is completeFileSize minus headerSize: without a usable
        // completeFileSize there is nothing to size the data by.
        bool rawSizeUnknown = result == HeaderParseResult::Complete && !m_Header.compressed &&
                              (m_Header.formatVersion < 2 || m_Header.completeFileSize < m_Header.headerSize);
        // An incomplete header is an error too: the first chunk has to hold all of it, as no later
        // chunk is joined to it.
        if (result != HeaderParseResult::Complete || rawSizeUnknown)
        {
            // Lets a producer waiting in AcquireChunk give up, since no more data will be taken.
            m_StopRequested.store(1, std::memory_order_release);
            Fail(kWebStreamErrorHeader);
            return false;
        }
        m_HeaderParsed.store(1, std::memory_order_release);
        // What follows the header in this chunk is already section data: a chunk of 1000 bytes
        // with a header of 60 leaves 940 to feed.
        data += m_Header.headerSize;
        size -= m_Header.headerSize;
    }

    // Starting over in memory is possible only with the first chunk, while all section data
    // received so far is still at hand; earlier chunks have been released.
    bool createdNow = false;
    if (!m_FileStream)
    {
        CreateFileStream();
        createdNow = true;
    }
    if (!m_FileStream)
    {
        Fail(kWebStreamErrorHeader);
        return false;
    }
    m_FileStream->Feed(data, size);
    if (!m_FileStream->HasError())
    {
        // Counts section bytes that were accepted, without the header.
        m_BytesFed.fetch_add(size, std::memory_order_release);
        return true;
    }

    // A disk-cached stream that fails on its first chunk (no space, no cache file, a
    // directory that cannot be cached) continues in memory, uncached.
    int kind = m_FileStream->GetStreamKind();
    if (createdNow && (kind == kCompressedFileStreamDiskCache || kind == kUncompressedFileStreamDiskCache))
    {
        // Cancelled and destroyed before the replacement is made. The empty URL is what turns the
        // next CreateFileStream to the in-memory kind, and the same chunk is then fed again from
        // its start.
        m_FileStream->Cancel();
        {
            MutexLock lock(ListMutex());
            DestroyFileStream();
            m_Url.clear();
        }
        CreateFileStream();
        if (m_FileStream)
        {
            m_FileStream->Feed(data, size);
            if (!m_FileStream->HasError())
            {
                m_BytesFed.fetch_add(size, std::memory_order_release);
                return true;
            }
        }
    }
    if (!m_FileStream)
    {
        Fail(kWebStreamErrorHeader);
        return false;
    }
    // Covers a failure on a later chunk as well as one that the in-memory stream repeated.
    Fail(m_FileStream->GetError());
    m_FileStream->Cancel();
    return false;
}

// The header picks compressed or stored, and the URL picks disk cache or memory. The pointer stays
// null if the memory cannot be allocated, which callers have to check. The lock is held because
// Update reads the pointer on another thread.
void WebStream::CreateFileStream()
{
    MutexLock lock(ListMutex());
    if (!m_Header.headerComplete)
        return;
    FileStream* stream = nullptr;
    void* memory = nullptr;
    if (m_Header.compressed)
    {
        if (!m_Url.empty())
        {
            if ((memory =
                     AllocateWithLabel(sizeof(CompressedFileStreamDiskCache), 16, kMemFile, 0, __FILE__, __LINE__)))
                stream = new (memory) CompressedFileStreamDiskCache(m_Url, m_Version);
        }
        else if ((memory = AllocateWithLabel(sizeof(CompressedFileStreamMemory), 16, kMemFile, 0, __FILE__, __LINE__)))
            stream = new (memory) CompressedFileStreamMemory();
    }
    else
    {
        UncompressedFileStream* raw = nullptr;
        if (!m_Url.empty())
        {
            if ((memory =
                     AllocateWithLabel(sizeof(UncompressedFileStreamDiskCache), 16, kMemFile, 0, __FILE__, __LINE__)))
                raw = new (memory) UncompressedFileStreamDiskCache(m_Url, m_Version);
        }
        else if ((memory = AllocateWithLabel(sizeof(UncompressedFileStream), 16, kMemFile, 0, __FILE__, __LINE__)))
            raw = new (memory) UncompressedFileStream();
        // A file size of 1000 with a header of 60 gives 940. ProcessChunk has already refused a
        // file size smaller than the header, so the unsigned subtraction cannot wrap.
        if (raw)
            raw->SetExpectedSize(m_Header.completeFileSize - m_Header.headerSize);
        stream = raw;
    }
    // Has to be set before the first Feed, and again on a replacement stream, which knows nothing
    // of the first one's settings.
    if (stream)
        stream->SetExpectedCrc(m_ExpectedCrc);
    m_FileStream = stream;
}

// Under the list lock.
void WebStream::DestroyFileStream()
{
    if (!m_FileStream)
        return;
    m_FileStream->~FileStream();
    FreeWithLabel(m_FileStream, kMemFile);
    // A null pointer lets CreateFileStream's caller and EndOfStream tell that there is no stream.
    m_FileStream = nullptr;
}

void WebStream::EndOfStream()
{
    if (!m_FileStream)
    {
        // The download ended before a single byte arrived: there is no header.
        Fail(kWebStreamErrorHeader);
        m_Finished.store(1, std::memory_order_release);
        return;
    }
    // Both directions count as a wrong length: 900 of 1000 bytes is a download cut short, and 110
    // of 100 is one that sent too much.
    if (m_FileStream->GetProcessedSize() != m_FileStream->GetTotalSize() && !IsFailed())
    {
        Fail(kWebStreamErrorLength);
        m_Finished.store(1, std::memory_order_release);
        m_FileStream->Cancel();
        return;
    }
    m_FileStream->Complete();
    if (m_FileStream->HasError())
        Fail(m_FileStream->GetError());
    // Stored last, so a thread that sees the stream finished also sees a failure recorded just
    // before.
    m_Finished.store(1, std::memory_order_release);
}

// Publishes progress under the list lock, so the worker cannot replace or destroy the file stream
// in the middle of it.
void WebStream::Update()
{
    MutexLock lock(ListMutex());
    if (IsFailed() || !m_FileStream)
        return;
    uint32_t processed = m_FileStream->GetProcessedSize();
    int ready = m_LevelsReady.load(std::memory_order_relaxed);
    uint32_t level = static_cast<uint32_t>(ready);
    uint32_t levelCount = m_Header.levels.Size();
    // Stops at the first level that is not fully there. With level ends at 100, 250 and 400 and
    // 260 bytes processed, two levels are ready.
    while (level < levelCount && processed >= m_Header.levels[level].dataEnd)
        ++level;
    if (level == static_cast<uint32_t>(ready))
        return;
    int kind = m_FileStream->GetStreamKind();
    if (kind == kCompressedFileStreamMemory || kind == kUncompressedFileStream)
    {
        // Leaves the stored level count untouched on failure, so the next Update finds the same
        // progress and tries again.
        if (!m_FileStream->RefreshDirectory(true))
            return; // the directory is not complete yet
    }
    else if (!IsFinished())
        return; // a cached stream reports no level before it has been completed
    m_LevelsReady.store(static_cast<int>(level), std::memory_order_release);
    m_ReadyForStreaming.store(level >= m_Header.levelsBeforeStreaming ? 1 : 0, std::memory_order_release);
    // Nothing is left to report, so the stream leaves the per-frame walk. It stays alive until its
    // owner releases it.
    if (level == levelCount)
        UnlinkWebStream(this);
}

void WebStream::WaitForWorker()
{
    // Returns once the worker has ended, so without a failure or a stop request the download must
    // have been marked complete first.
    m_Worker.Join();
    // Publishes the final levels at once instead of at the next per-frame walk; a cached stream
    // can report its levels only now that it has finished.
    Update();
}
