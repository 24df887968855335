/*
 * Feeds hand-built data sections, both LZMA-compressed and stored, to the two disk-cache streams
 * and then looks at the folders they leave on disk. The streams get just a URL and a version; the
 * cache they write to is the globally installed one, which the fixture sets up over a temporary
 * directory before each test body runs. A download first fills a temporary folder during Feed, and
 * Complete turns that folder into the committed entry. The tests follow this path through success,
 * replacement, cancelling, failure in the first Feed and eviction.
 */
#include "runtime/core/webstream/FileStreamDiskCache.h"

#include "runtime/core/webstream/WebStreamFormat.h"
#include "runtime/core/webstream/WebStreamTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace wstest;
using vanta::test::ReadFile;
using vanta::test::TempDir;
using vanta::tools::WebStreamFile;
using vanta::tools::WebStreamOptions;

namespace
{
// Big-endian, as the directory stores its numbers: 0x00000102 becomes the bytes 0, 0, 1, 2.
std::string U32(uint32_t value)
{
    // Built from a list of four chars, so zero bytes are kept; a C string would end at the first
    // one.
    return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                       static_cast<char>(value)};
}

// A data section with a hand-made directory: (name, offset, size) entries, then
// filler bytes up to `size`, each byte its offset modulo 251.
std::string MakeData(const std::vector<std::tuple<std::string, uint32_t, uint32_t>>& entries, uint32_t size)
{
    // The directory of the first test takes 4 + 12 + 12 + 14 = 42 bytes, so its first file at
    // offset 100 leaves a gap of filler. Offsets are used as given and not checked against the
    // directory's length, which lets tests build broken layouts.
    std::string data = U32(static_cast<uint32_t>(entries.size()));
    for (const auto& [name, offset, length] : entries)
        data += name + std::string(1, '\0') + U32(offset) + U32(length);
    // 251 is prime, so data shifted by a power of two does not match itself: a shift of 262,144
    // bytes changes the pattern by 100. A directory already longer than the size is left uncut.
    while (data.size() < size)
        data.push_back(static_cast<char>(data.size() % 251));
    return data;
}

std::string Compress(const std::string& data)
{
    return vanta::tools::CompressLzma(data);
}

// Reduces each listed path to its last component, so a test can compare against plain names
// whatever the listing order or the folder's location.
std::set<std::string> FolderContents(const std::string& folder)
{
    std::set<std::string> entries;
    ListDirectoryContents(folder, entries);
    std::set<std::string> names;
    for (const std::string& entry : entries)
        names.insert(GetLastPathComponent(entry));
    // ListDirectoryContents skips names starting with "."; the cache's own files start with "__".
    return names;
}

// Member order matters: destruction runs backwards, so the installation ends before the cache it
// points to, and the cache goes before its directory object.
struct CacheFixture : ::testing::Test
{
    TempDir dir;
    TestBundleCache cache{dir.Path()};
    ScopedBundleCache installed{&cache};
    LogCapture log;
};
} // namespace

TEST_F(CacheFixture, FilesAppearAsTheyArriveAndTheCommitMovesThemIntoPlace)
{
    // Three files at 100 (50 bytes), 150 (empty) and 150 (30 bytes), fed in one piece.
    std::string data = MakeData({{"one", 100, 50}, {"two", 150, 0}, {"three", 150, 30}}, 180);
    const std::string url = "http://host/path/bundle.unity3d?token=1";
    // Both passes use the same URL and version, so the stored pass also has to replace the entry
    // committed by the compressed one.
    for (bool compressed : {true, false})
    {
        SCOPED_TRACE(compressed ? "compressed" : "stored");
        std::unique_ptr<FileStream> stream;
        // Points into the stream, so it may be used only until the stream is reset.
        const CacheEntryWriter* writer;
        if (compressed)
        {
            auto* s = new CompressedFileStreamDiskCache(url, 3);
            writer = &s->GetWriter();
            stream.reset(s);
            std::string section = Compress(data);
            stream->Feed(Bytes(section), static_cast<uint32_t>(section.size()));
        }
        else
        {
            auto* s = new UncompressedFileStreamDiskCache(url, 3);
            // A stored section does not carry its own length, so the size has to be set before the
            // first Feed.
            s->SetExpectedSize(static_cast<uint32_t>(data.size()));
            writer = &s->GetWriter();
            stream.reset(s);
            stream->Feed(Bytes(data), static_cast<uint32_t>(data.size()));
        }
        ASSERT_EQ(stream->GetError(), "");
        std::string temp = writer->GetTempFolder();
        // Complete has not run yet, but all three files exist, the empty one included. The lock
        // file belongs to the temporary folder; after the commit the entry holds an info file
        // instead.
        EXPECT_EQ(FolderContents(temp), (std::set<std::string>{"__lock", "one", "two", "three"}));
        EXPECT_EQ(ReadFile(JoinPath(temp, "one")), data.substr(100, 50));
        EXPECT_EQ(ReadFile(JoinPath(temp, "two")), "");
        EXPECT_EQ(ReadFile(JoinPath(temp, "three")), data.substr(150, 30));
        // 50 + 0 + 30: the directory and the filler between the files are not counted.
        EXPECT_EQ(writer->GetBytesWritten(), 80u);
        {
            // Entries of the disk caches have no blocks: their bytes are on disk.
            MutexLock lock(stream->GetMutex());
            ASSERT_EQ(stream->GetEntries().size(), 3u);
            EXPECT_EQ(stream->GetEntries()[0].blocks, nullptr);
        }

        stream->Complete();
        ASSERT_EQ(stream->GetError(), "");
        std::string entry = cache.EntryPathFor(url, 3);
        EXPECT_FALSE(DirectoryExists(temp));
        EXPECT_EQ(FolderContents(entry), (std::set<std::string>{"__info", "one", "two", "three"}));
        std::string info = ReadFile(JoinPath(entry, "__info"));
        EXPECT_EQ(info, "-1\n1700000000\n3\none\ntwo\nthree\n");
        ASSERT_FALSE(cache.added.empty());
        // The size reported to the cache includes the info file: its text is 30 bytes long, so the
        // entry counts as 110 bytes.
        EXPECT_EQ(cache.added.back(), std::make_pair(entry, static_cast<uint32_t>(80 + info.size())));
        EXPECT_NE(log.ConsoleText().find(url + " cached to " + entry + "\n"), std::string::npos);
        stream.reset();
        EXPECT_TRUE(DirectoryExists(entry)); // a committed entry outlives its stream
    }
}

TEST_F(CacheFixture, AFileSpanningSeveralPiecesIsWrittenAcrossThem)
{
    // 600,000 bytes decode in three output pieces of at most 262,144 bytes.
    std::string data = MakeData({{"big", 64, 599000}, {"tail", 599064, 936}}, 600000);
    std::string section = Compress(data);
    CompressedFileStreamDiskCache stream("http://h/big.bundle", 0);
    // Fed in small pieces, as a download arrives.
    for (size_t at = 0; at < section.size(); at += 5000)
        stream.Feed(Bytes(section) + at, static_cast<uint32_t>(std::min<size_t>(5000, section.size() - at)));
    ASSERT_EQ(stream.GetError(), "");
    // The big file covers 64 to 599,064 and so crosses both piece boundaries, at 262,144 and
    // 524,288. The tail lies wholly in the third piece. The files are read from the temporary
    // folder because the stream is not completed here.
    EXPECT_EQ(ReadFile(JoinPath(stream.GetWriter().GetTempFolder(), "big")), data.substr(64, 599000));
    EXPECT_EQ(ReadFile(JoinPath(stream.GetWriter().GetTempFolder(), "tail")), data.substr(599064));
    // All 600,000 bytes except the 64 in front of the first file.
    EXPECT_EQ(stream.GetWriter().GetBytesWritten(), 599936u);
}

TEST_F(CacheFixture, ASecondDownloadReplacesTheEntryAndACancelRemovesIt)
{
    const std::string url = "http://h/a/x.bundle";
    // Runs one whole download in its own scope, so the stream is already destroyed when the caller
    // inspects the entry.
    auto commit = [&](const std::string& payload)
    {
        // The directory is padded to exactly 64 bytes, which puts the payload at the offset the
        // directory names.
        std::string data = MakeData({{"f", 64, static_cast<uint32_t>(payload.size())}}, 64) + payload;
        UncompressedFileStreamDiskCache stream(url, 1);
        stream.SetExpectedSize(static_cast<uint32_t>(data.size()));
        stream.Feed(Bytes(data), static_cast<uint32_t>(data.size()));
        stream.Complete();
        EXPECT_EQ(stream.GetError(), "");
    };
    commit("first");
    std::string entry = cache.EntryPathFor(url, 1);
    EXPECT_EQ(ReadFile(JoinPath(entry, "f")), "first");
    commit("second");
    EXPECT_EQ(ReadFile(JoinPath(entry, "f")), "second");
    // Version 0 and another version name other entries.
    EXPECT_NE(cache.EntryPathFor(url, 0), entry);

    // A stream stopped halfway: its temporary folder goes, and so does the committed entry.
    std::string data = MakeData({{"f", 64, 1000}}, 1064);
    // Declared outside the scope, because the folder is checked after the stream is gone.
    std::string temp;
    {
        UncompressedFileStreamDiskCache stream(url, 1);
        stream.SetExpectedSize(static_cast<uint32_t>(data.size()));
        // 500 of 1,064 bytes: the file has been created but holds at most 436 of its 1,000 bytes.
        stream.Feed(Bytes(data), 500);
        temp = stream.GetWriter().GetTempFolder();
        EXPECT_TRUE(FileExists(JoinPath(temp, "f")));
        stream.Cancel();
        // Cancelling is not an error, so the text stays empty.
        EXPECT_EQ(stream.GetError(), "");
    }
    EXPECT_FALSE(DirectoryExists(temp));
    EXPECT_FALSE(DirectoryExists(entry));
}

TEST_F(CacheFixture, FirstFeedErrors)
{
    std::string good = MakeData({{"f", 64, 100}}, 164);
    // One input with the cache state it meets and the exact error both kinds of stream must report
    // from a single Feed.
    struct Case
    {
        const char* name;
        std::string data;
        uint64_t bytesInUse;
        bool failTempFolder;
        std::string error;
    };
    // Each bad directory breaks one rule. The two files named f cover 64 to 74 and 80 to 90, so
    // just the name clashes; a ends at 114 while b starts at 100; the 500-byte file ends at 564 of
    // 164. The last case has a count of 1 and a name without its closing zero, and reports the
    // directory error, not a cache error.
    const Case cases[] = {
        {"cache full", good, (uint64_t(1) << 40) - 10, false, kCacheErrorNoSpace},
        {"no temporary folder", good, 0, true, kCacheErrorWrite},
        {"name with a folder", MakeData({{"../escape", 64, 100}}, 164), 0, false, kCacheErrorWrite},
        {"name of the cache's lock", MakeData({{"__lock", 64, 100}}, 164), 0, false, kCacheErrorWrite},
        {"same name twice", MakeData({{"f", 64, 10}, {"f", 80, 10}}, 164), 0, false, kCacheErrorWrite},
        {"overlapping files", MakeData({{"a", 64, 50}, {"b", 100, 10}}, 164), 0, false, kCacheErrorWrite},
        {"file beyond the data", MakeData({{"a", 64, 500}}, 164), 0, false, kCacheErrorWrite},
        {"unreadable directory", std::string("\0\0\0\1abc", 7), 0, false, kWebStreamErrorDirectory},
    };
    for (const Case& c : cases)
    {
        // Both settings are written for each case, so nothing carries over from the one before.
        cache.SetBytesInUse(c.bytesInUse);
        cache.failTempFolder = c.failTempFolder;
        for (bool compressed : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (compressed ? " compressed" : " stored"));
            std::unique_ptr<FileStream> stream;
            if (compressed)
            {
                stream.reset(new CompressedFileStreamDiskCache("http://h/c.bundle", 0));
                std::string section = Compress(c.data);
                stream->Feed(Bytes(section), static_cast<uint32_t>(section.size()));
            }
            else
            {
                auto* s = new UncompressedFileStreamDiskCache("http://h/c.bundle", 0);
                s->SetExpectedSize(static_cast<uint32_t>(c.data.size()));
                stream.reset(s);
                stream->Feed(Bytes(c.data), static_cast<uint32_t>(c.data.size()));
            }
            EXPECT_EQ(stream->GetError(), c.error);
            // The stream is destroyed first, so the check covers what remains after both the
            // failure and the cleanup.
            stream.reset();
            // Nothing is left behind, inside the cache or outside it.
            EXPECT_TRUE(FolderContents(cache.TempRoot()).empty());
            EXPECT_FALSE(FileExists(dir / "escape"));
        }
    }
    // The counter runs over all the cases: at least one of them must have asked the cache to free
    // space before giving up.
    EXPECT_GT(cache.freeSpaceCalls, 0);
}

TEST_F(CacheFixture, FreeingSpaceDeletesOlderEntries)
{
    TempDir other;
    // Each entry takes 200 bytes plus its info file, so two fit into 600 but three do not.
    TestBundleCache small(other.Path(), 600);
    // Takes the place of the fixture's cache: the streams below write to this one.
    SetWebStreamBundleCache(&small);
    auto commit = [&](const std::string& url)
    {
        std::string data = MakeData({{"f", 64, 200}}, 264);
        UncompressedFileStreamDiskCache stream(url, 0);
        stream.SetExpectedSize(static_cast<uint32_t>(data.size()));
        stream.Feed(Bytes(data), static_cast<uint32_t>(data.size()));
        stream.Complete();
        return stream.GetError();
    };
    EXPECT_EQ(commit("http://h/one"), "");
    EXPECT_EQ(commit("http://h/two"), "");
    // After two commits nothing has been evicted yet, so the loss of this entry below is due to
    // the third.
    EXPECT_TRUE(DirectoryExists(small.EntryPathFor("http://h/one", 0)));
    // The third needs room: the oldest entry goes.
    EXPECT_EQ(commit("http://h/three"), "");
    EXPECT_FALSE(DirectoryExists(small.EntryPathFor("http://h/one", 0)));
    EXPECT_TRUE(DirectoryExists(small.EntryPathFor("http://h/three", 0)));
}
