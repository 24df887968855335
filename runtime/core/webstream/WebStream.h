#pragma once
#include "runtime/core/threads/Mutex.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/core/webstream/FileStream.h"
#include "runtime/core/webstream/WebStreamFormat.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>

// A WebStream turns one download into a readable web stream while the download
// is still running. The download's owner creates it once the bytes received so far
// hold a complete header and appends every further piece; the stream cuts the data
// into chunks of kDownloadChunkSize bytes, which its worker thread decodes into a
// file stream. Once per frame the main thread updates every live stream
// (UpdateAllWebStreams), which counts the levels whose data is present and sets the
// ready flag the owner polls. Streams are reference-counted; every live stream is
// in one global list.

constexpr uint32_t kDownloadChunkSize = 131072;
constexpr int kMaxChunksInUsePerStream = 9;
constexpr int kMaxPooledDownloadChunks = 4;
// How long the worker and a producer waiting for a chunk sleep between looks.
constexpr double kWebStreamPollSeconds = 0.05;

struct DownloadChunk
{
    uint32_t used;
    uint8_t* data;
};

// Membership in the global stream list; both links null when not listed.
struct WebStreamListNode
{
    WebStreamListNode* previous = nullptr;
    WebStreamListNode* next = nullptr;
};

class WebStream : private WebStreamListNode
{
public:
    // Allocated with label File; the owner then takes a reference with Retain. An
    // empty url keeps the data in memory; otherwise it goes to the disk cache under
    // (url, version). expectedCrc 0 means no integrity check.
    static WebStream* Create(const char* url, int version, uint32_t expectedCrc);

    void Retain();
    // Drops a reference; the last one stops the worker and frees the stream.
    void Release();

    // Queues bytes of the download (on the thread that receives them). downloadComplete
    // marks the last piece.
    void Append(const void* data, size_t size, bool downloadComplete);
    // True when failed, or when ready for streaming (with a CRC to check: only once finished).
    bool IsDone() const;
    // Main thread: advances the levels that are ready.
    void Update();
    // Waits for the worker to end, then updates.
    void WaitForWorker();

    bool IsFailed() const { return m_Failed.load(std::memory_order_acquire) != 0; }
    bool IsFinished() const { return m_Finished.load(std::memory_order_acquire) != 0; }
    // Every byte of the download has been appended.
    bool IsDownloadComplete() const { return m_DownloadComplete.load(std::memory_order_acquire) != 0; }
    bool IsHeaderParsed() const { return m_HeaderParsed.load(std::memory_order_acquire) != 0; }
    bool IsReadyForStreaming() const { return m_ReadyForStreaming.load(std::memory_order_acquire) != 0; }
    int GetLevelsReady() const { return m_LevelsReady.load(std::memory_order_acquire); }
    // Valid once failed is set.
    const std::string& GetErrorText() const { return m_ErrorText; }
    // Valid once the header has been parsed.
    const WebStreamHeader& GetHeader() const { return m_Header; }
    // The cache key; emptied when a disk-cached stream falls back to memory.
    std::string GetURL() const;
    int GetVersion() const { return m_Version; }
    uint32_t GetBytesFed() const { return m_BytesFed.load(std::memory_order_acquire); }
    uint32_t GetExpectedCrc() const { return m_ExpectedCrc; }
    // The file stream with the contained files, null before the header is parsed. It stays
    // until the stream is destroyed, except that the worker replaces a disk-cached stream
    // by an in-memory one on its first chunk (under the list lock, see LockWebStreamList).
    FileStream* GetFileStream() const { return m_FileStream; }
    int GetBundleInstanceID() const { return m_BundleInstanceID.load(std::memory_order_relaxed); }
    void SetBundleInstanceID(int id) { m_BundleInstanceID.store(id, std::memory_order_relaxed); }
    int GetChunksInUse() const { return m_ChunksInUse.load(std::memory_order_acquire); }
    // The worker thread, for an owner that changes its priority.
    Thread& GetWorker() { return m_Worker; }
    bool IsListed() const;

private:
    WebStream(const char* url, int version, uint32_t expectedCrc);
    ~WebStream();
    WebStream(const WebStream&) = delete;
    WebStream& operator=(const WebStream&) = delete;

    // Destroys the stream and frees its memory (label File).
    void Destroy();
    static int WorkerMain(void* userData);
    void RunWorker();
    bool ProcessChunk(const uint8_t* data, uint32_t size);
    void CreateFileStream();
    void DestroyFileStream();
    void EndOfStream();
    void Fail(const std::string& text);
    uint8_t* AcquireChunk();
    void ReleaseChunk(uint8_t* chunk);
    void WakeWorker();
    bool WaitForWork();

    friend void UpdateAllWebStreams();
    friend void CreateWebStreamList();
    friend void ShutdownWebStreams();
    friend void UnlinkWebStream(WebStream* stream);
    friend void LinkWebStream(WebStream* stream);
    friend int GetListedWebStreamCount();

    std::atomic<int> m_ChunksInUse{0};
    std::string m_Url;
    int m_Version;
    std::atomic<int> m_LevelsReady{0};
    int m_RefCount = 0;
    // Under the list lock: ShutdownWebStreams holds a pin while it joins the worker; an
    // owner's last Release during that time leaves the destruction to the shutdown.
    int m_ShutdownPins = 0;
    bool m_ReleasedWhilePinned = false;
    std::atomic<uint32_t> m_BytesFed{0};
    std::atomic<int> m_BundleInstanceID{0};
    uint32_t m_ExpectedCrc;
    std::atomic<uint8_t> m_ReadyForStreaming{0};
    std::atomic<uint8_t> m_HeaderParsed{0};
    std::atomic<uint8_t> m_StopRequested{0};
    std::atomic<uint8_t> m_DownloadComplete{0};
    std::atomic<uint8_t> m_Finished{0};
    std::atomic<uint8_t> m_Failed{0};
    std::string m_ErrorText;
    WebStreamHeader m_Header;
    Thread m_Worker;
    FileStream* m_FileStream = nullptr;
    std::list<DownloadChunk> m_Queue;
    Mutex m_QueueMutex;

    // The worker sleeps at most kWebStreamPollSeconds; new full chunks, the end of the
    // download and a stop wake it earlier.
    std::mutex m_WakeMutex;
    std::condition_variable m_WakeCondition;
    bool m_WakeRequested = false;
};

// Runs Update on every listed stream (once per frame, from the player loop).
void UpdateAllWebStreams();
// The list lock: guards the stream list, reference counts and the creation and
// replacement of file streams. Recursive.
void LockWebStreamList();
void UnlockWebStreamList();
int GetListedWebStreamCount();

// Start-up and clean-up entries: the stream list and the chunk pool.
void CreateWebStreamList();
// Stops and joins every listed stream's worker (each cancels its file stream) and
// unlinks the streams; the streams stay with their owners. A stream whose owners
// release it while its worker is being joined is destroyed here once the join is over.
void ShutdownWebStreams();
void CreateDownloadChunkPool();
void DestroyDownloadChunkPool();
int GetPooledDownloadChunkCount();
