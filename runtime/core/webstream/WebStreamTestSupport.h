#pragma once
// Helpers shared by the web stream tests: a bundle cache over a temporary folder,
// log capture and stream contents.
#include "runtime/core/files/File.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/files/PathUtility.h"
#include "runtime/core/webstream/Checksums.h"
#include "runtime/core/webstream/FileStream.h"
#include "runtime/core/webstream/FileStreamDiskCache.h"
#include "tests/support/TempDir.h"
#include "tools/webstream/WebStreamWriter.h"

#include "plat/sandbox.h"

#include "tests/support/LogCapture.h"

#include <cstdarg>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace wstest
{
// A bundle cache in the manner of the asset loader's: entries are folders under
// <root>/Shared named by the SHA-1 of the url's file name (and "@version"), temporary
// folders under <root>/Temp, a byte budget, and an entry table in insertion order
// from which FreeSpace deletes the oldest first.
class TestBundleCache : public BundleCacheAccess
{
public:
    explicit TestBundleCache(const std::string& root, uint64_t budget = uint64_t(1) << 40)
        : m_Root(root), m_Budget(budget)
    {
        CreateDirectoryRecursive(JoinPath(m_Root, "Shared"));
    }

    uint64_t GetBytesInUse() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_BytesInUse;
    }
    uint64_t GetByteBudget() override { return m_Budget; }
    bool FreeSpace(uint64_t bytes) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++freeSpaceCalls;
        while (m_BytesInUse + bytes > m_Budget && !m_Entries.empty())
        {
            RemovePathRecursively(m_Entries.front().first);
            m_BytesInUse -= m_Entries.front().second;
            m_Entries.erase(m_Entries.begin());
        }
        return m_BytesInUse + bytes <= m_Budget;
    }
    std::string BuildEntryPath(const std::string& entryName, bool create) override
    {
        std::string path = JoinPath(JoinPath(m_Root, "Shared"), entryName);
        if (create && !CreateDirectoryRecursive(path))
            return {};
        return path;
    }
    std::string GetEntryName(const std::string& url, int version) override
    {
        std::string key = GetLastPathComponent(url);
        key = key.substr(0, key.find('?'));
        if (version != 0)
            key += "@" + std::to_string(version);
        std::string name;
        Sha1Hex(name, key.data(), key.size());
        return name;
    }
    uint32_t MarkEntryUsedNow(const std::string& folder, const std::vector<std::string>& fileNames) override
    {
        std::string text = "-1\n" + std::to_string(kNow) + "\n" + std::to_string(fileNames.size()) + "\n";
        for (const std::string& name : fileNames)
            text += name + "\n";
        if (!WriteWholeFile(text.data(), text.size(), JoinPath(folder, kCacheInfoFileName)))
            return 0;
        return static_cast<uint32_t>(text.size());
    }
    void AddEntry(const std::string& entryPath, uint32_t size) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_BytesInUse += size;
        m_Entries.emplace_back(entryPath, size);
        added.emplace_back(entryPath, size);
    }
    std::string CreateCacheTempFolder() override
    {
        unsigned char uuid[16];
        plat::GenerateUUID(uuid);
        static const char kDigits[] = "0123456789abcdef";
        std::string name;
        for (unsigned char byte : uuid)
        {
            name += kDigits[byte >> 4];
            name += kDigits[byte & 15];
        }
        std::string path = JoinPath(JoinPath(m_Root, "Temp"), name);
        if (failTempFolder || !CreateDirectoryRecursive(path))
            return {};
        lastTempFolder = path;
        return path;
    }

    // Pretends that other entries use the budget already.
    void SetBytesInUse(uint64_t bytes)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_BytesInUse = bytes;
    }
    std::string EntryPathFor(const std::string& url, int version)
    {
        return BuildEntryPath(GetEntryName(url, version), false);
    }
    std::string TempRoot() const { return JoinPath(m_Root, "Temp"); }

    static constexpr long kNow = 1700000000;
    int freeSpaceCalls = 0;
    bool failTempFolder = false;
    std::string lastTempFolder;
    std::vector<std::pair<std::string, uint32_t>> added;

private:
    std::mutex m_Mutex;
    std::string m_Root;
    uint64_t m_Budget;
    uint64_t m_BytesInUse = 0;
    std::vector<std::pair<std::string, uint32_t>> m_Entries;
};

// Installs a cache for the life of the object.
struct ScopedBundleCache
{
    explicit ScopedBundleCache(BundleCacheAccess* cache) { SetWebStreamBundleCache(cache); }
    ~ScopedBundleCache() { SetWebStreamBundleCache(nullptr); }
};

using vanta::test::LogCapture;

// Deterministic file contents: compressible text with a seed-dependent pattern.
inline std::string MakeBytes(size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i)
    {
        state = state * 1103515245u + 12345u;
        // Runs of repeated characters keep LZMA busy without making the data random.
        bytes[i] = static_cast<char>('a' + ((state >> 16) % 7) + (i / 97) % 3);
    }
    return bytes;
}

// The listed files of a stream, read through their entries.
inline std::map<std::string, std::string> ReadListedFiles(const FileStream& stream)
{
    std::map<std::string, std::string> files;
    MutexLock lock(stream.GetMutex());
    for (const DirectoryEntry& entry : stream.GetEntries())
    {
        std::string bytes(entry.GetSize(), '\0');
        size_t copied = ReadDirectoryEntry(entry, 0, bytes.data(), bytes.size());
        bytes.resize(copied);
        files[entry.name] = bytes;
    }
    return files;
}

inline std::map<std::string, std::string> AsMap(const std::vector<vanta::tools::WebStreamFile>& files)
{
    std::map<std::string, std::string> map;
    for (const auto& file : files)
        map[file.name] = file.bytes;
    return map;
}

inline const uint8_t* Bytes(const std::string& text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

// The data section of a stream the writer produced (everything after the header).
inline std::string DataSection(const std::string& stream)
{
    uint32_t headerSize = 0;
    // headerSize is the word after storedWord: skip signature, version, two texts, storedWord.
    size_t at = stream.find('\0') + 1 + 4;
    at = stream.find('\0', at) + 1;
    at = stream.find('\0', at) + 1;
    at += 4;
    for (int i = 0; i < 4; ++i)
        headerSize = (headerSize << 8) | static_cast<uint8_t>(stream[at + i]);
    return stream.substr(headerSize);
}
} // namespace wstest
