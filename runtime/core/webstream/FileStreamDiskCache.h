#pragma once
#include "runtime/core/files/File.h"
#include "runtime/core/webstream/FileStream.h"

#include <cstdint>
#include <string>
#include <vector>

// The bundle disk cache as the disk-caching web streams use it. The cache itself
// (its folders, byte budget, entry table and entry naming) belongs to asset
// loading, which installs the active cache with SetWebStreamBundleCache.
class BundleCacheAccess
{
public:
    virtual ~BundleCacheAccess() = default;

    // Bytes in use and the byte budget; read without the cache's lock.
    virtual uint64_t GetBytesInUse() = 0;
    virtual uint64_t GetByteBudget() = 0;
    // Deletes old entries until `bytes` fit within the budget; true when they fit.
    virtual bool FreeSpace(uint64_t bytes) = 0;
    // Path of an entry folder (the cache's own folder for an empty name). With `create`
    // the folder and its parents are made, and the result is empty when that fails.
    virtual std::string BuildEntryPath(const std::string& entryName, bool create) = 0;
    // The entry name of a download.
    virtual std::string GetEntryName(const std::string& url, int version) = 0;
    // Writes "__info" into the folder with the current time; bytes written, 0 on failure.
    virtual uint32_t MarkEntryUsedNow(const std::string& folder, const std::vector<std::string>& fileNames) = 0;
    // Registers an entry folder that has been moved into place.
    virtual void AddEntry(const std::string& entryPath, uint32_t size) = 0;
    // A new, empty temporary folder; empty when it cannot be created.
    virtual std::string CreateCacheTempFolder() = 0;
};

// The cache disk-caching streams write to; null (the default) makes them fall back to memory.
void SetWebStreamBundleCache(BundleCacheAccess* cache);
BundleCacheAccess* GetWebStreamBundleCache();

// File names inside a cache entry folder.
constexpr const char* kCacheLockFileName = "__lock";
constexpr const char* kCacheInfoFileName = "__info";

// Whether a file name from a stream's directory or an entry record names one plain
// file of an entry folder: not empty, no folder part (nothing that climbs out), no NUL,
// and none of the cache's own files.
bool IsPlainCacheFileName(const std::string& name);

// Error texts of the disk caches.
constexpr const char* kCacheErrorNoSpace = "Not enough space in cache to write file.";
constexpr const char* kCacheErrorWrite = "Couldn't write to cache file!";
constexpr const char* kCacheErrorHeader = "Couldn't write cache header file.";
constexpr const char* kCacheErrorRemove = "Couldn't remove existing cached file.";
constexpr const char* kCacheErrorMove = "Couldn't move cache data into place.";

// Writes the contained files of one stream into a temporary cache folder while they
// download and moves the folder into place as the cache entry when the stream completes.
class CacheEntryWriter
{
public:
    CacheEntryWriter(const std::string& url, int version);
    // Removes the temporary folder when the entry was not committed.
    ~CacheEntryWriter();
    CacheEntryWriter(const CacheEntryWriter&) = delete;
    CacheEntryWriter& operator=(const CacheEntryWriter&) = delete;

    // The directory must name files that can be written into one folder: plain, distinct
    // names, at ascending offsets without overlapping, within the data section. Returns
    // the error text, empty when the directory can be cached.
    std::string CheckDirectory(const std::vector<DirectoryEntry>& entries, uint32_t dataSize);
    // Makes room for `need` bytes; the error text, empty on success.
    std::string ReserveSpace(uint32_t need);
    // Writes data[pos, pos + size) of the data section to the files it belongs to;
    // the error text, empty on success.
    std::string Write(const std::vector<DirectoryEntry>& entries, uint32_t pos, const uint8_t* data, uint32_t size);
    // Moves the folder into place as the entry of (url, version); the error text, empty on success.
    std::string Commit(const std::vector<DirectoryEntry>& entries);
    // Removes the committed entry of (url, version); the error text, empty on success.
    std::string RemoveCommittedEntry();

    uint32_t GetBytesWritten() const { return m_BytesWritten; }
    const std::string& GetTempFolder() const { return m_TempFolder; }

private:
    File m_DataFile;
    File m_LockFile;
    int m_CurrentFile = -1; // entry whose file is open in m_DataFile
    std::string m_TempFolder;
    std::string m_Url;
    int m_Version;
    uint32_t m_BytesWritten = 0;
    BundleCacheAccess* m_Cache;
    std::vector<uint8_t> m_Done; // per entry: its file has been written completely
};

// LZMA-decoded data written to the disk cache.
class CompressedFileStreamDiskCache : public CompressedFileStream
{
public:
    CompressedFileStreamDiskCache(const std::string& url, int version);

    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Complete() override;
    void Cancel() override;
    int GetStreamKind() const override { return kCompressedFileStreamDiskCache; }

    const CacheEntryWriter& GetWriter() const { return m_Writer; }

protected:
    void WriteDecompressed(uint32_t size) override;

private:
    CacheEntryWriter m_Writer;
};

// Stored data written to the disk cache through a single staging block.
class UncompressedFileStreamDiskCache : public UncompressedFileStream
{
public:
    static constexpr uint32_t kStagingBlockSize = 262144;

    UncompressedFileStreamDiskCache(const std::string& url, int version);

    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Complete() override;
    void Cancel() override;
    void Feed(const uint8_t* data, uint32_t size) override;
    int GetStreamKind() const override { return kUncompressedFileStreamDiskCache; }

    const CacheEntryWriter& GetWriter() const { return m_Writer; }

protected:
    uint8_t** GetDataBlocks() const override { return nullptr; }

private:
    void WriteBlock(const uint8_t* block, uint32_t size);

    CacheEntryWriter m_Writer;
    uint8_t m_SpaceChecked = 0;
};
