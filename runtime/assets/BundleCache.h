#pragma once
// The on-disk cache of downloaded bundles under the application's Library folder
// ("VantaCache"): one folder per entry with its data files and an "__info" record,
// a cache record in the cache's own folder, an in-memory table of the entries by last
// use, a byte budget and an expiry of 150 days applied when the cache is scanned. One
// cache is in use at a time ("Shared"), reached through the registry, which also hands
// it to the disk-caching web streams.
#include "runtime/core/threads/Mutex.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/core/webstream/FileStreamDiskCache.h"

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct BundleCacheEntry
{
    std::string folder; // the entry's full folder path
    int32_t size = 0;   // bytes of the whole folder, records included
    int32_t time = 0;   // last use, seconds since the epoch; 0 when the record was unreadable
};

class BundleCache final : public BundleCacheAccess
{
public:
    static constexpr int32_t kExpirationDelay = 12960000; // 150 days
    static constexpr uint64_t kUnlimitedBudget = 0x7FFFFFFFFFFFFFFFull;

    BundleCache();
    // Stops the scan after the path it is on and joins it.
    ~BundleCache() override;
    BundleCache(const BundleCache&) = delete;
    BundleCache& operator=(const BundleCache&) = delete;

    // Sets the folder (relative to the cache root), reads the cache record, empties
    // the table and starts the scan thread, which registers every entry folder.
    bool Open(const std::string& folderName);
    void SetBudget(uint64_t budget) { m_Budget = budget; }
    // True once the scan has registered every entry folder (read without the lock).
    bool IsScanFinished() const { return m_ScanFinished.load(std::memory_order_acquire); }
    // Waits for the scan and joins its thread (tests, benchmarks).
    void WaitForScan();
    // Ends the scan, if one runs, and joins its thread.
    void StopScan();
    // Tests: the cache behaves as while its scan still runs.
    void MarkScanUnfinishedForTests() { m_ScanFinished.store(false, std::memory_order_release); }

    // The entry name of a download: SHA-1 hex of the URL's last path component cut at
    // "?", with "@<version>" for a version other than 0.
    static std::string BuildEntryName(const std::string& url, int version);
    // Seconds since the epoch, the time of the records.
    static int32_t GetTime();
    // "Temp/<32 hex digits>" under the cache root, created; empty on failure.
    static std::string CreateTempFolder();
    static bool MoveFolder(const std::string& from, const std::string& to);

    // The entry record "__info" of a folder: -1, the time, the file count, the names.
    // Written whole with the no-backup attribute; the bytes written, 0 on failure.
    static int32_t WriteEntryInfo(const std::string& folder, const std::vector<std::string>& names, int32_t time);
    // False for a missing or malformed record; `time` and `names` may be null.
    static bool ReadEntryInfo(const std::string& folder, int32_t* time, std::vector<std::string>* names);
    // The cache record "__info" of the cache folder: expiration, format 1, oldest use.
    void WriteInfo(bool touch);
    static bool ReadInfo(const std::string& folder, int32_t* expiration, int32_t* oldest);

    // Registers an entry folder (an expired one is deleted instead).
    void AddEntry(const std::string& folder, uint32_t size) override;
    // Moves the table entry of the folder to the given time; nothing when absent.
    void UpdateEntryTime(const std::string& folder, int32_t time);
    // Deletes least recently used entries, skipping locked ones, until `needed` bytes
    // fit within the budget; true when they fit.
    bool FreeSpace(uint64_t needed) override;

    // The web streams' side.
    uint64_t GetBytesInUse() override { return m_UsedBytes.load(std::memory_order_relaxed); }
    uint64_t GetByteBudget() override { return m_Budget; }
    std::string BuildEntryPath(const std::string& entryName, bool create) override;
    std::string GetEntryName(const std::string& url, int version) override { return BuildEntryName(url, version); }
    uint32_t MarkEntryUsedNow(const std::string& folder, const std::vector<std::string>& fileNames) override;
    std::string CreateCacheTempFolder() override { return CreateTempFolder(); }

    const std::string& GetFolder() const { return m_Folder; }
    int32_t GetExpirationTime() const { return m_ExpirationTime; }
    // The table in its order, least recently used first (a copy, under the lock).
    std::vector<BundleCacheEntry> GetEntries();

private:
    struct EntryOrder
    {
        bool operator()(const BundleCacheEntry& a, const BundleCacheEntry& b) const { return a.time < b.time; }
    };
    static int ScanThread(void* cache);
    void Scan();
    void WriteInfoLocked(bool touch);

    std::string m_Folder;
    int32_t m_ExpirationTime = 0x7FFFFFFF;
    std::atomic<uint64_t> m_UsedBytes{0};
    uint64_t m_Budget = 0;
    int32_t m_ExpirationDelay = kExpirationDelay;
    Thread m_ScanThread;
    Mutex m_Mutex;
    std::atomic<bool> m_ScanFinished{false};
    std::multiset<BundleCacheEntry, EntryOrder> m_Entries;
};

// The cache in use. Made once, on first use, by whichever client comes first (thread
// safe); it makes the shared cache active, cleans "Temp" and is then ready.
class BundleCacheRegistry
{
public:
    static constexpr const char* kSharedCacheFolder = "Shared";

    BundleCache& GetActiveCache() { return *m_Active; }
    bool IsReady() const { return m_Ready.load(std::memory_order_acquire); }
    // Replaces the active cache with a new one opened on the folder (also handed to
    // the disk-caching web streams).
    void SetActiveCache(const std::string& folderName, uint64_t budget);
    // Removes every "Temp" sub-folder except those holding "__lock" and a locked file.
    static void CleanTempFolders();
    // Starts over as at first use (tests: a new Library folder).
    void Reinitialize();
    // Ends the active cache's scan and joins its thread (at the process's exit).
    void StopScan();

private:
    friend BundleCacheRegistry& GetBundleCacheRegistry();
    BundleCacheRegistry();

    BundleCache* m_Active = nullptr;
    std::atomic<bool> m_Ready{false};
};
BundleCacheRegistry& GetBundleCacheRegistry();

// The cache root: the Library folder joined with "VantaCache" (empty without a Library folder).
std::string GetBundleCacheRoot();
// The root joined with a relative path; with `create` the folders are made, empty on failure.
std::string GetBundleCachePath(const std::string& relativePath, bool create);
