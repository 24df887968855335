#include "runtime/assets/BundleCache.h"

#include "plat/sandbox.h"
#include "runtime/core/files/File.h"
#include "runtime/core/files/PathUtility.h"
#include "runtime/core/files/PlatformFolders.h"
#include "runtime/core/files/StringUtility.h"
#include "runtime/core/webstream/Checksums.h"

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace
{
constexpr const char* kCacheRootName = "VantaCache";
constexpr const char* kTempFolderName = "Temp";
constexpr int kRecordOpenFlags = FileOpenFlags::Silent | FileOpenFlags::Retry;

// The record's lines, blank ones left out; the last line needs no newline.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A leading decimal 32-bit integer (optional sign); 0 when there is none. Values
// beyond 32 bits keep their low 32 bits, as a 32-bit parse would.
int32_t ParseInt(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

bool ReadRecord(const std::string& folder, std::vector<std::string>& lines)
{
    std::string text;
    if (!ReadWholeFile(text, JoinPath(folder, kCacheInfoFileName)))
        return false;
    lines = SplitLines(text);
    return !lines.empty();
}

// Written whole each time: into a temporary file (its ".tmp" name is skipped by
// folder listings) that then replaces the record, so that a record is never left
// half-written; the no-backup attribute is set right after the open.
bool WriteRecord(const std::string& folder, const std::string& text)
{
    const std::string path = JoinPath(folder, kCacheInfoFileName);
    const std::string temporary = path + ".tmp";
    File file;
    if (!file.Open(temporary, FileOpenMode::Write, kRecordOpenFlags))
        return false;
    SetNoBackupAttribute(temporary);
    const bool written = file.Write(text.data(), text.size()) && file.Flush();
    file.Close();
    if (written && RenamePath(PathToAbsolutePath(temporary), PathToAbsolutePath(path)))
        return true;
    RemovePathRecursively(temporary);
    return false;
}

// The bytes of every file below the folder, as a 32-bit count; 0 when it cannot be listed.
int32_t GetDirectorySize(const std::string& path)
{
    std::set<std::string> entries;
    if (!DirectoryExists(path) || !ListDirectoryContents(path, entries))
        return 0;
    uint32_t total = 0;
    for (const std::string& entry : entries)
    {
        if (DirectoryExists(entry))
            total += static_cast<uint32_t>(GetDirectorySize(entry));
        else if (int64_t size = FileSizeAtPath(entry); size > 0)
            total += static_cast<uint32_t>(size);
    }
    return static_cast<int32_t>(total);
}
} // namespace

// ---------------------------------------------------------------------------
// Paths

std::string GetBundleCacheRoot()
{
    const std::string library = plat::GetLibraryDirectory();
    return library.empty() ? std::string() : JoinPath(library, kCacheRootName);
}

std::string GetBundleCachePath(const std::string& relativePath, bool create)
{
    const std::string root = GetBundleCacheRoot();
    if (relativePath.empty() && !create)
        return root;
    std::string path = relativePath.empty() ? root : JoinPath(root, relativePath);
    if (create && !CreateDirectoryRecursive(path))
        return std::string();
    return path;
}

// ---------------------------------------------------------------------------
// The cache

BundleCache::BundleCache() = default;

BundleCache::~BundleCache()
{
    StopScan();
}

void BundleCache::StopScan()
{
    // A scan that has ended is joined too: its thread is only freed by the join.
    m_ScanFinished.store(true, std::memory_order_release);
    m_ScanThread.Join(true);
}

std::string BundleCache::BuildEntryName(const std::string& url, int version)
{
    const size_t slash = url.rfind('/');
    std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
    if (size_t query = name.find('?'); query != std::string::npos)
        name.resize(query);
    if (version != 0)
        name += "@" + std::to_string(version);
    std::string digest;
    Sha1Hex(digest, name.data(), name.size());
    return digest;
}

std::string BundleCache::BuildEntryPath(const std::string& entryName, bool create)
{
    const std::string folder = GetBundleCachePath(m_Folder, create);
    if (folder.empty() && create)
        return std::string();
    if (entryName.empty())
        return folder;
    std::string path = JoinPath(folder, entryName);
    if (create && !CreateDirectoryRecursive(path))
        return std::string();
    return path;
}

int32_t BundleCache::GetTime()
{
    return static_cast<int32_t>(std::time(nullptr));
}

std::string BundleCache::CreateTempFolder()
{
    VantaGUID guid;
    CreateGUID(guid);
    return GetBundleCachePath(JoinPath(kTempFolderName, GUIDToString(guid)), true);
}

bool BundleCache::MoveFolder(const std::string& from, const std::string& to)
{
    return RenamePath(from, to);
}

int32_t BundleCache::WriteEntryInfo(const std::string& folder, const std::vector<std::string>& names, int32_t time)
{
    std::string text = "-1\n" + std::to_string(time) + "\n" + std::to_string(names.size()) + "\n";
    for (const std::string& name : names)
        text += name + "\n";
    return WriteRecord(folder, text) ? static_cast<int32_t>(text.size()) : 0;
}

uint32_t BundleCache::MarkEntryUsedNow(const std::string& folder, const std::vector<std::string>& fileNames)
{
    return static_cast<uint32_t>(WriteEntryInfo(folder, fileNames, GetTime()));
}

bool BundleCache::ReadEntryInfo(const std::string& folder, int32_t* time, std::vector<std::string>* names)
{
    std::vector<std::string> lines;
    if (!ReadRecord(folder, lines))
        return false;
    if (ParseInt(lines[0]) >= 0 || lines.size() < 2)
        return false;
    if (time)
        *time = ParseInt(lines[1]);
    if (lines.size() < 3)
        return false;
    if (!names)
        return true;
    const int32_t count = ParseInt(lines[2]);
    // The count comes from the file: never more names than lines that could hold them.
    if (count < 0 || lines.size() < 4 || static_cast<size_t>(count) > lines.size() - 3)
        return false;
    names->assign(lines.begin() + 3, lines.begin() + 3 + count);
    return true;
}

void BundleCache::WriteInfo(bool touch)
{
    MutexLock lock(m_Mutex);
    WriteInfoLocked(touch);
}

void BundleCache::WriteInfoLocked(bool touch)
{
    const std::string folder = BuildEntryPath(std::string(), false);
    if (!DirectoryExists(folder))
        return;
    if (touch)
        m_ExpirationTime = GetTime() + m_ExpirationDelay;
    const int32_t oldest = m_Entries.empty() ? 0 : m_Entries.begin()->time;
    char text[96];
    std::snprintf(text, sizeof(text), "%llu\n%d\n%llu\n",
                  static_cast<unsigned long long>(static_cast<int64_t>(m_ExpirationTime)), 1,
                  static_cast<unsigned long long>(static_cast<int64_t>(oldest)));
    WriteRecord(folder, text);
}

bool BundleCache::ReadInfo(const std::string& folder, int32_t* expiration, int32_t* oldest)
{
    std::vector<std::string> lines;
    if (!ReadRecord(folder, lines))
        return false;
    if (expiration)
        *expiration = ParseInt(lines[0]);
    if (lines.size() < 2)
        return true;
    if (ParseInt(lines[1]) < 1 || lines.size() < 3)
        return false;
    if (oldest)
        *oldest = ParseInt(lines[2]);
    return true;
}

bool BundleCache::Open(const std::string& folderName)
{
    // The scan of an earlier open ends before the new one starts.
    StopScan();
    m_Folder = folderName;
    m_ExpirationTime = GetTime() + m_ExpirationDelay;
    ReadInfo(BuildEntryPath(std::string(), false), &m_ExpirationTime, nullptr);
    m_ScanFinished.store(false, std::memory_order_release);
    {
        MutexLock lock(m_Mutex);
        m_UsedBytes.store(0, std::memory_order_relaxed);
        m_Entries.clear();
    }
    m_ScanThread.Start(&BundleCache::ScanThread, this);
    return true;
}

int BundleCache::ScanThread(void* cache)
{
    static_cast<BundleCache*>(cache)->Scan();
    return 0;
}

void BundleCache::Scan()
{
    std::set<std::string> paths;
    if (ListDirectoryContents(BuildEntryPath(std::string(), false), paths))
    {
        for (const std::string& path : paths)
        {
            if (m_ScanFinished.load(std::memory_order_acquire))
                break;
            if (DirectoryExists(path))
                AddEntry(path, static_cast<uint32_t>(GetDirectorySize(path)));
            if (m_ScanThread.IsQuitRequested())
                break;
        }
    }
    MutexLock lock(m_Mutex);
    WriteInfoLocked(false);
    m_ScanFinished.store(true, std::memory_order_release);
}

void BundleCache::WaitForScan()
{
    while (!IsScanFinished())
        Thread::Sleep(0.001);
    // Only a join frees the ended scan's thread.
    m_ScanThread.Join(false);
}

void BundleCache::AddEntry(const std::string& folder, uint32_t size)
{
    int32_t time = 0;
    ReadEntryInfo(folder, &time, nullptr);
    if (time >= 1 && static_cast<int64_t>(time) < static_cast<int64_t>(GetTime()) - m_ExpirationDelay)
    {
        RemovePathRecursively(folder);
        return;
    }
    const int32_t signedSize = static_cast<int32_t>(size);
    MutexLock lock(m_Mutex);
    m_UsedBytes.fetch_add(static_cast<uint64_t>(static_cast<int64_t>(signedSize)), std::memory_order_relaxed);
    // A multiset inserts after the entries of equal time: the earlier one counts as older.
    m_Entries.insert(BundleCacheEntry{folder, signedSize, time});
}

void BundleCache::UpdateEntryTime(const std::string& folder, int32_t time)
{
    MutexLock lock(m_Mutex);
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->folder != folder)
            continue;
        BundleCacheEntry entry = *it;
        m_Entries.erase(it);
        entry.time = time;
        m_Entries.insert(std::move(entry));
        return;
    }
}

bool BundleCache::FreeSpace(uint64_t needed)
{
    MutexLock lock(m_Mutex);
    auto fits = [&] {
        return static_cast<int64_t>(m_Budget - m_UsedBytes.load(std::memory_order_relaxed)) >=
               static_cast<int64_t>(needed);
    };
    if (fits())
        return true;
    for (auto it = m_Entries.begin(); it != m_Entries.end() && !fits();)
    {
        auto next = std::next(it);
        const bool gone = !DirectoryExists(it->folder);
        if (gone || (!IsPathLocked(it->folder) && RemovePathRecursively(it->folder)))
        {
            m_UsedBytes.fetch_sub(static_cast<uint64_t>(static_cast<int64_t>(it->size)), std::memory_order_relaxed);
            m_Entries.erase(it);
        }
        it = next;
    }
    return fits();
}

std::vector<BundleCacheEntry> BundleCache::GetEntries()
{
    MutexLock lock(m_Mutex);
    return std::vector<BundleCacheEntry>(m_Entries.begin(), m_Entries.end());
}

// ---------------------------------------------------------------------------
// The registry

BundleCacheRegistry::BundleCacheRegistry()
{
    Reinitialize();
}

void BundleCacheRegistry::Reinitialize()
{
    m_Ready.store(false, std::memory_order_release);
    SetWebStreamBundleCache(nullptr);
    delete m_Active;
    m_Active = nullptr;
    SetActiveCache(kSharedCacheFolder, BundleCache::kUnlimitedBudget);
    CleanTempFolders();
    m_Ready.store(true, std::memory_order_release);
}

void BundleCacheRegistry::SetActiveCache(const std::string& folderName, uint64_t budget)
{
    SetWebStreamBundleCache(nullptr);
    delete m_Active;
    m_Active = new BundleCache();
    m_Active->SetBudget(budget);
    m_Active->Open(folderName);
    SetWebStreamBundleCache(m_Active);
}

void BundleCacheRegistry::CleanTempFolders()
{
    const std::string temp = GetBundleCachePath(kTempFolderName, false);
    std::set<std::string> entries;
    if (temp.empty() || !DirectoryExists(temp) || !ListDirectoryContents(temp, entries))
        return;
    for (const std::string& entry : entries)
    {
        if (FileExists(JoinPath(entry, kCacheLockFileName)) && IsPathLocked(entry))
            continue;
        RemovePathRecursively(entry);
    }
}

void BundleCacheRegistry::StopScan()
{
    if (m_Active)
        m_Active->StopScan();
}

BundleCacheRegistry& GetBundleCacheRegistry()
{
    // Made by whichever thread asks first; the others wait for the construction. The
    // registry stays for clients that come late, but the active cache's scan thread is
    // joined at the exit: a thread that has ended is freed only by its join.
    static BundleCacheRegistry* s_Registry = [] {
        auto* registry = new BundleCacheRegistry();
        std::atexit([] { GetBundleCacheRegistry().StopScan(); });
        return registry;
    }();
    return *s_Registry;
}
