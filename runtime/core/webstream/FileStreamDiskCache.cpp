/*
 * Streams the contained files of a web stream to disk as the bytes arrive and turns them into a
 * cache entry only when the stream completes. Both stream classes read the directory from the
 * first bytes of data, have the writer check it and reserve space, then pass each later piece to
 * the same writer with its position. The writer works in a temporary folder, so its steps must run
 * in the order check, write, commit; a writer destroyed without a commit deletes that folder.
 * Failures travel back as error texts, an empty text meaning success, and the streams store them
 * with SetError.
 */
#include "runtime/core/webstream/FileStreamDiskCache.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/files/PathUtility.h"
#include "runtime/core/files/PlatformFolders.h"
#include "runtime/core/webstream/WebStreamFormat.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>

namespace
{
// Not owned here. Each writer copies this pointer once in its constructor, so installing another
// cache affects later writers only, and the old cache must outlive the writers that hold it. The
// release store and acquire load let a thread that sees the pointer also see the constructed
// object behind it.
std::atomic<BundleCacheAccess*> g_WebStreamBundleCache{nullptr};

} // namespace

bool IsPlainCacheFileName(const std::string& name)
{
    // The NUL test is needed because a std::string can carry one while a C path call stops there:
    // "__lock", NUL, "x" differs from the lock file's name as a string but would open the same
    // file.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && name != kCacheLockFileName && name != kCacheInfoFileName;
}

void SetWebStreamBundleCache(BundleCacheAccess* cache)
{
    g_WebStreamBundleCache.store(cache, std::memory_order_release);
}

BundleCacheAccess* GetWebStreamBundleCache()
{
    return g_WebStreamBundleCache.load(std::memory_order_acquire);
}

// -------------------------------------------------------------------------------------------------
// CacheEntryWriter

CacheEntryWriter::CacheEntryWriter(const std::string& url, int version)
    : m_Url(url), m_Version(version), m_Cache(GetWebStreamBundleCache())
{
    if (!m_Cache)
        return;
    m_TempFolder = m_Cache->CreateCacheTempFolder();
    // The lock file stays open until Commit or the destructor closes it. CheckDirectory also takes
    // its open state as the sign that the folder can be written to.
    if (!m_TempFolder.empty())
        m_LockFile.Open(JoinPath(m_TempFolder, kCacheLockFileName), FileOpenMode::Write);
}

CacheEntryWriter::~CacheEntryWriter()
{
    // After a successful Commit the folder has been renamed away, so the existence test ends the
    // clean-up here.
    if (m_TempFolder.empty() || !DirectoryExists(m_TempFolder))
        return;
    m_DataFile.Close();
    m_LockFile.Close();
    RemovePathRecursively(m_TempFolder);
}

std::string CacheEntryWriter::CheckDirectory(const std::vector<DirectoryEntry>& entries, uint32_t dataSize)
{
    // Without a folder to write into (no cache, or its temporary folder could not be made)
    // nothing can be cached.
    if (m_TempFolder.empty() || !m_LockFile.IsOpen())
        return kCacheErrorWrite;
    std::set<std::string> names;
    uint32_t previousEnd = 0;
    for (const DirectoryEntry& entry : entries)
    {
        if (!IsPlainCacheFileName(entry.name) || !names.insert(entry.name).second)
            return kCacheErrorWrite;
        // Gaps between files are allowed, overlaps are not: after a file at [20, 100) the next may
        // start at 100 or 130, but not at 90. Write relies on this order to need only one open
        // file at a time.
        if (entry.start > entry.end || entry.start < previousEnd || entry.end > dataSize)
            return kCacheErrorWrite;
        previousEnd = entry.end;
    }
    m_Done.assign(entries.size(), 0);
    return {};
}

std::string CacheEntryWriter::ReserveSpace(uint32_t need)
{
    if (!m_Cache)
        return kCacheErrorWrite;
    uint64_t budget = m_Cache->GetByteBudget();
    uint64_t used = m_Cache->GetBytesInUse();
    // Guards the unsigned subtraction: with a budget of 100 and 120 in use the result is 0 rather
    // than a huge number.
    uint64_t available = budget > used ? budget - used : 0;
    if (need > available && !m_Cache->FreeSpace(need))
        return kCacheErrorNoSpace;
    return {};
}

std::string CacheEntryWriter::Write(const std::vector<DirectoryEntry>& entries, uint32_t pos, const uint8_t* data,
                                    uint32_t size)
{
    std::string error;
    if (m_Done.size() != entries.size())
        m_Done.assign(entries.size(), 0);
    // Added in 64 bits, since pos + size could wrap in 32 bits and make later files look as if
    // they lay beyond the piece.
    uint64_t pieceEnd = uint64_t(pos) + size;
    // Passes over the entries in directory order; with the order CheckDirectory demands,
    // one pass completes everything this piece holds.
    for (;;)
    {
        bool leftForNextPass = false;
        bool progressed = false;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const DirectoryEntry& entry = entries[i];
            if (m_Done[i])
                continue;
            // Before the piece (an empty file exactly at pos still gets its file), or after it.
            if (entry.end < pos || (entry.end == pos && entry.start < entry.end) || entry.start > pieceEnd)
                continue;
            if (m_CurrentFile != static_cast<int>(i))
            {
                // Another entry's file is still open in m_DataFile, so this one has to wait for a
                // further pass.
                if (m_CurrentFile >= 0)
                {
                    leftForNextPass = true;
                    continue;
                }
                if (!m_DataFile.Open(JoinPath(m_TempFolder, entry.name), FileOpenMode::Write))
                {
                    error = kCacheErrorWrite;
                    continue;
                }
                m_CurrentFile = static_cast<int>(i);
            }
            // Intersects the piece with the file. For a file at [100, 150) and a piece of 40 bytes
            // at 80, fileOffset is 0, piecePosition 20 and length 20; the file stays open, and the
            // next piece at 120 continues it at fileOffset 20.
            uint32_t fileOffset = pos > entry.start ? pos - entry.start : 0;
            uint32_t piecePosition = entry.start > pos ? entry.start - pos : 0;
            uint32_t length = std::min(size - piecePosition, entry.GetSize() - fileOffset);
            if (length > 0 && !m_DataFile.WriteAt(fileOffset, data + piecePosition, length))
                error = kCacheErrorWrite;
            m_BytesWritten += length;
            progressed = true;
            // Also true at once for an empty file, which is thereby created and closed without a
            // write.
            if (fileOffset + length == entry.GetSize())
            {
                m_DataFile.Close();
                m_CurrentFile = -1;
                m_Done[i] = 1;
            }
        }
        // The progress test ends the loop when the waiting entries depend on a file that this
        // piece cannot finish.
        if (!leftForNextPass || !progressed)
            break;
    }
    return error;
}

std::string CacheEntryWriter::Commit(const std::vector<DirectoryEntry>& entries)
{
    if (!m_Cache || m_TempFolder.empty())
        return kCacheErrorHeader;
    // Called for its side effect: the cache's own folder must exist before the temporary folder
    // can be renamed into it.
    m_Cache->BuildEntryPath("", true);
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const DirectoryEntry& entry : entries)
        names.push_back(entry.name);
    // Written while the folder is still temporary, so the info file arrives together with the data
    // in the single rename below.
    uint32_t infoSize = m_Cache->MarkEntryUsedNow(m_TempFolder, names);
    if (infoSize == 0)
        return kCacheErrorHeader;
    m_BytesWritten += infoSize;

    std::string entryPath = m_Cache->BuildEntryPath(m_Cache->GetEntryName(m_Url, m_Version), false);
    // An older entry for the same url and version has to go first to free the target path.
    if (DirectoryExists(entryPath) && !RemovePathRecursively(entryPath))
        return kCacheErrorRemove;
    // Both files are closed before the rename, and the lock file is deleted so that it does not
    // become part of the entry.
    m_DataFile.Close();
    m_LockFile.Close();
    RemovePathRecursively(JoinPath(m_TempFolder, kCacheLockFileName));
    if (!RenamePath(m_TempFolder, entryPath))
        return kCacheErrorMove;
    for (const std::string& name : names)
        SetNoBackupAttribute(JoinPath(entryPath, name));
    PrintConsole("%s cached to %s\n", m_Url.c_str(), entryPath.c_str());
    m_Cache->AddEntry(entryPath, m_BytesWritten);
    return {};
}

std::string CacheEntryWriter::RemoveCommittedEntry()
{
    // Without a cache there is nothing to remove, so cancelling is no error. The temporary folder
    // is left to the destructor.
    if (!m_Cache)
        return {};
    std::string entryPath = m_Cache->BuildEntryPath(m_Cache->GetEntryName(m_Url, m_Version), false);
    if (DirectoryExists(entryPath) && !RemovePathRecursively(entryPath))
        return kCacheErrorRemove;
    return {};
}

// -------------------------------------------------------------------------------------------------
// CompressedFileStreamDiskCache

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const std::string& url, int version)
    : m_Writer(url, version)
{
}

void CompressedFileStreamDiskCache::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    MutexLock lock(m_Mutex);
    // The initialisers follow the member order of DirectoryEntry, where end comes before start;
    // swapping the two numbers would still compile.
    m_Entries.push_back(DirectoryEntry{name, end, nullptr, start});
}

void CompressedFileStreamDiskCache::WriteDecompressed(uint32_t size)
{
    uint32_t pos = GetProcessedSize();
    uint32_t total = GetTotalSize();
    if (pos == 0)
    {
        std::string error = m_Writer.ReserveSpace(total);
        if (error.empty() && !ReadDirectory(GetOutputBuffer(), size))
            return;
        if (error.empty())
            error = m_Writer.CheckDirectory(m_Entries, total);
        if (!error.empty())
        {
            SetError(error);
            return;
        }
    }
    // Cuts off output beyond the declared size: with a total of 300000 and pos 262144, at most
    // 37856 bytes are passed on.
    size = std::min(size, total - pos);
    std::string error = m_Writer.Write(m_Entries, pos, GetOutputBuffer(), size);
    if (!error.empty())
        SetError(error);
}

void CompressedFileStreamDiskCache::Complete()
{
    // A stream that failed earlier is never committed, so a partly written folder does not become
    // an entry.
    if (HasError())
        return;
    std::string error = m_Writer.Commit(m_Entries);
    if (!error.empty())
    {
        SetError(error);
        return;
    }
    ReleaseDecoder();
}

void CompressedFileStreamDiskCache::Cancel()
{
    std::string error = m_Writer.RemoveCommittedEntry();
    if (!error.empty())
        SetError(error);
    // This override replaces the base class's Cancel, so it has to release the decoder itself.
    ReleaseDecoder();
}

// -------------------------------------------------------------------------------------------------
// UncompressedFileStreamDiskCache

UncompressedFileStreamDiskCache::UncompressedFileStreamDiskCache(const std::string& url, int version)
    : m_Writer(url, version)
{
}

void UncompressedFileStreamDiskCache::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    MutexLock lock(m_Mutex);
    m_Entries.push_back(DirectoryEntry{name, end, nullptr, start});
}

void UncompressedFileStreamDiskCache::Feed(const uint8_t* data, uint32_t size)
{
    uint8_t** blocks = m_Blocks.load(std::memory_order_relaxed);
    if (!blocks)
    {
        if (!AllocateBlocks(1, kStagingBlockSize))
            return;
        blocks = m_Blocks.load(std::memory_order_relaxed);
    }
    if (GetProcessedSize() > m_ExpectedSize || size == 0)
        return;
    while (size > 0 && !HasError())
    {
        // Input is cut to the staging block: 600000 bytes go through as 262144, 262144 and 75712.
        uint32_t step = std::min(size, kStagingBlockSize);
        std::memcpy(blocks[0], data, step);
        WriteBlock(blocks[0], step);
        // Advanced only after WriteBlock, which takes the processed size as the position of the
        // block it is given.
        m_ReceivedSize.store(GetProcessedSize() + step, std::memory_order_release);
        data += step;
        size -= step;
    }
}

void UncompressedFileStreamDiskCache::WriteBlock(const uint8_t* block, uint32_t size)
{
    uint32_t pos = GetProcessedSize();
    if (!m_SpaceChecked)
    {
        // The directory lies at the start of the data section, so it is read from the first block.
        if (pos != 0)
        {
            SetError(kWebStreamErrorDirectory);
            return;
        }
        if (!ReadDirectory(block, size))
            return;
        // The directory is checked before space is reserved, so a rejected one does not cause old
        // entries to be deleted.
        std::string error = m_Writer.CheckDirectory(m_Entries, m_ExpectedSize);
        if (error.empty())
            error = m_Writer.ReserveSpace(m_ExpectedSize);
        if (!error.empty())
        {
            SetError(error);
            return;
        }
        // Set only once the directory is accepted and the space reserved; later blocks then go
        // straight to the writer.
        m_SpaceChecked = 1;
    }
    std::string error = m_Writer.Write(m_Entries, pos, block, size);
    if (!error.empty())
        SetError(error);
}

void UncompressedFileStreamDiskCache::Complete()
{
    if (HasError())
        return;
    std::string error = m_Writer.Commit(m_Entries);
    if (!error.empty())
        SetError(error);
}

void UncompressedFileStreamDiskCache::Cancel()
{
    std::string error = m_Writer.RemoveCommittedEntry();
    if (!error.empty())
        SetError(error);
}
