// The bundle cache on disk: entry names, the two record formats, the scan with its
// expiry, eviction around locked entries and the cleaning of "Temp".
#include "runtime/assets/BundleCache.h"

#include "plat/sandbox.h"
#include "runtime/core/files/File.h"
#include "runtime/core/files/PathUtility.h"
#include "runtime/core/webstream/Checksums.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{
// Expected entry names are built with this digest rather than written out, so a name check shows
// exactly which text the cache hashed.
std::string Sha1(const std::string& text)
{
    std::string digest;
    Sha1Hex(digest, text.data(), text.size());
    return digest;
}

// A failed ASSERT leaves only this helper. The failure is recorded with the path as its message,
// and the calling test runs on.
void WriteText(const std::string& path, const std::string& text)
{
    ASSERT_TRUE(WriteWholeFile(text.data(), text.size(), path)) << path;
}

// Each test works below a home directory of its own, so no entry passes from one test to the next.
// The home directory must be set before a cache is opened: Open("Shared") is given only a name,
// and the tests expect it to land in m_Shared.
class BundleCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plat::SetHomeDirectory(m_Home.Path());
        m_Shared = JoinPath(JoinPath(m_Home.Path(), "Library/VantaCache"), "Shared");
        ASSERT_TRUE(CreateDirectoryRecursive(m_Shared));
    }
    // The cache is destroyed while the home directory still stands, so its scan has ended before
    // the folders it walks are removed.
    void TearDown() override { m_Cache.reset(); }

    // An entry folder with a record of the given time and a data file of `bytes` bytes.
    std::string MakeEntry(const std::string& name, int32_t time, size_t bytes)
    {
        std::string folder = JoinPath(m_Shared, name);
        EXPECT_TRUE(CreateDirectoryRecursive(folder));
        WriteText(JoinPath(folder, "data"), std::string(bytes, 'x'));
        // A time of 0 writes no record at all. That is how a test makes an entry whose age cannot
        // be read.
        if (time != 0)
        {
            EXPECT_GT(BundleCache::WriteEntryInfo(folder, {"data"}, time), 0);
        }
        return folder;
    }
    // Waits for the scan, so the entry list and the byte total are complete when a test looks at
    // them. The fixture owns the cache: a second call replaces it and leaves the earlier reference
    // dangling.
    BundleCache& OpenScanned()
    {
        m_Cache = std::make_unique<BundleCache>();
        m_Cache->SetBudget(BundleCache::kUnlimitedBudget);
        m_Cache->Open("Shared");
        m_Cache->WaitForScan();
        return *m_Cache;
    }
    static std::vector<std::string> Folders(BundleCache& cache)
    {
        std::vector<std::string> folders;
        for (const BundleCacheEntry& entry : cache.GetEntries())
            folders.push_back(entry.folder);
        return folders;
    }

    // Declared first and so destroyed last: the directory outlives the cache that works inside it.
    vanta::test::TempDir m_Home;
    std::string m_Shared;
    std::unique_ptr<BundleCache> m_Cache;
};
} // namespace

TEST(BundleCacheNames, TheLastPathComponentCutAtTheQueryWithTheVersion)
{
    EXPECT_EQ(BundleCache::BuildEntryName("http://host/a/b/data.bundle?x=1", 3), Sha1("data.bundle@3"));
    EXPECT_EQ(BundleCache::BuildEntryName("http://host/a/b/data.bundle?x=1", 0), Sha1("data.bundle"));
    EXPECT_EQ(BundleCache::BuildEntryName("http://other/c/data.bundle", 3), Sha1("data.bundle@3"));
    EXPECT_EQ(BundleCache::BuildEntryName("data.bundle", -2), Sha1("data.bundle@-2"));
    EXPECT_EQ(BundleCache::BuildEntryName("http://host/dir/", 0), Sha1(""));
    EXPECT_EQ(Sha1("data.bundle").size(), 40u);
}

TEST_F(BundleCacheTest, EntryRecordsAreReadAsWrittenAndRefusedWhenMalformed)
{
    const std::string folder = JoinPath(m_Shared, "entry");
    ASSERT_TRUE(CreateDirectoryRecursive(folder));
    // The return value is the length of the record in bytes. Here the lines take 3 + 11 + 2 + 8 +
    // 8 = 32 bytes, newlines included.
    EXPECT_EQ(BundleCache::WriteEntryInfo(folder, {"CAB-one", "CAB-two"}, 1700000000),
              static_cast<int32_t>(std::string("-1\n1700000000\n2\nCAB-one\nCAB-two\n").size()));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(text, JoinPath(folder, "__info")));
    EXPECT_EQ(text, "-1\n1700000000\n2\nCAB-one\nCAB-two\n");

    // The two flags differ because a read without names asks less of the record: a marker, a time
    // and some count line. With names, the count must be positive and covered by the lines that
    // follow, so counts of 0, -3 and 99999999 pass the first read and fail the second.
    struct Case
    {
        const char* record;
        bool timeOnly;  // read without the names
        bool withNames; // read with the names
        int32_t time;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"-1\n42\n2\na\nb\n", true, true, 42, {"a", "b"}},
        {"-1\n42\n\n2\na\n\nb", true, true, 42, {"a", "b"}}, // blank lines, no final newline
        {"-7\n42\n1\na\nextra\n", true, true, 42, {"a"}},    // any negative marker; later lines ignored
        {"1\n42\n2\na\nb\n", false, false, 0, {}},           // not a marker
        {"-1\n42\n2\na\n", true, false, 42, {}},             // one name short
        {"-1\n42\n0\n", true, false, 42, {}},                // no files: time only
        {"-1\n42\n", false, false, 42, {}},                  // no count
        {"-1\n42\n-3\na\n", true, false, 42, {}},            // a negative count
        {"-1\n42\n99999999\na\n", true, false, 42, {}},      // a count past the lines
        {"", false, false, 0, {}},
    };
    for (const Case& c : cases)
    {
        WriteText(JoinPath(folder, "__info"), c.record);
        int32_t time = 0;
        EXPECT_EQ(BundleCache::ReadEntryInfo(folder, &time, nullptr), c.timeOnly) << c.record;
        // The time is compared only after an accepted read. The record without a count is refused,
        // so its 42 is not checked.
        if (c.timeOnly)
        {
            EXPECT_EQ(time, c.time) << c.record;
        }
        std::vector<std::string> names;
        EXPECT_EQ(BundleCache::ReadEntryInfo(folder, nullptr, &names), c.withNames) << c.record;
        if (c.withNames)
        {
            EXPECT_EQ(names, c.names) << c.record;
        }
    }
    // Both outputs may be null, which turns the read into a plain test for a valid record.
    EXPECT_FALSE(BundleCache::ReadEntryInfo(JoinPath(m_Shared, "missing"), nullptr, nullptr));
    // A record that cannot be written gives 0.
    EXPECT_EQ(BundleCache::WriteEntryInfo(JoinPath(m_Shared, "missing/deeper"), {"a"}, 1), 0);
}

TEST_F(BundleCacheTest, TheCacheRecordKeepsItsExpirationAndRefusesFormatZero)
{
    // The lines are expiration, format and oldest time. The expiration standing alone is accepted,
    // but once a format line follows, the oldest time must be there too.
    struct Case
    {
        const char* record;
        bool accepted;
        int32_t expiration;
        int32_t oldest;
    };
    const Case cases[] = {
        {"2000000000\n1\n1500000000\n", true, 2000000000, 1500000000},
        {"2000000000\n0\n1500000000\n", false, 2000000000, 0},
        {"2000000000\n1\n", false, 2000000000, 0},
        {"1234\n", true, 1234, 0},
        {"\n\n", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        WriteText(JoinPath(m_Shared, "__info"), c.record);
        int32_t expiration = 0, oldest = 0;
        EXPECT_EQ(BundleCache::ReadInfo(m_Shared, &expiration, &oldest), c.accepted) << c.record;
        // Compared for refused records as well: with format 0 the read fails, yet the expiration
        // from the first line has been delivered.
        EXPECT_EQ(expiration, c.expiration) << c.record;
        EXPECT_EQ(oldest, c.oldest) << c.record;
    }
    // Opened, the record's expiration is taken; the scan writes the record back with
    // the oldest entry's time (a negative expiration printed as unsigned 64-bit).
    WriteText(JoinPath(m_Shared, "__info"), "-5\n1\n0\n");
    MakeEntry("e1", 1900000000 - 1, 3);
    // Replaces the time MakeEntry wrote with the current one. The last check then takes the time
    // from the cache's own entry, so the test depends on no fixed clock value.
    BundleCache::WriteEntryInfo(JoinPath(m_Shared, "e1"), {"data"}, BundleCache::GetTime());
    BundleCache& cache = OpenScanned();
    EXPECT_EQ(cache.GetExpirationTime(), -5);
    std::string text;
    ASSERT_TRUE(ReadWholeFile(text, JoinPath(m_Shared, "__info")));
    // The first line is -5 taken modulo 2 to the 64th: 18446744073709551616 - 5 =
    // 18446744073709551611.
    EXPECT_EQ(text, "18446744073709551611\n1\n" + std::to_string(cache.GetEntries().at(0).time) + "\n");
}

TEST_F(BundleCacheTest, TheScanDeletesExpiredEntriesAndKeepsUnreadableOnesFirstInLine)
{
    const int32_t now = BundleCache::GetTime();
    const std::string fresh = MakeEntry("fresh", now - 10, 100);
    const std::string older = MakeEntry("older", now - 1000, 50);
    // Past the expiration delay by 100, so the result does not hang on the moment at which the
    // scan runs.
    const std::string expired = MakeEntry("expired", now - BundleCache::kExpirationDelay - 100, 70);
    const std::string unreadable = MakeEntry("unreadable", 0, 30);
    // A plain file beside the entry folders must not become an entry; the list compared below
    // would show it as a fourth one.
    WriteText(JoinPath(m_Shared, "loose-file"), "not an entry");
    BundleCache& cache = OpenScanned();
    EXPECT_FALSE(DirectoryExists(expired));
    // The order is oldest time first. The entry without a record counts as time 0 and so comes
    // before now - 1000 and now - 10.
    EXPECT_EQ(Folders(cache), (std::vector<std::string>{unreadable, older, fresh}));
    // Sizes count the whole folder, records included.
    const std::vector<BundleCacheEntry> entries = cache.GetEntries();
    EXPECT_EQ(entries[0].time, 0);
    EXPECT_EQ(entries[0].size, 30);
    EXPECT_EQ(cache.GetBytesInUse(), static_cast<uint64_t>(entries[0].size + entries[1].size + entries[2].size));

    // Using an entry moves it to the end; the next eviction takes the unreadable one first.
    cache.UpdateEntryTime(older, now);
    // An unknown folder is ignored and adds nothing to the list.
    cache.UpdateEntryTime(JoinPath(m_Shared, "not-there"), now);
    EXPECT_EQ(Folders(cache), (std::vector<std::string>{unreadable, fresh, older}));
    // With the budget equal to the bytes in use, a request for a single byte forces an eviction.
    // The first entry's 30 bytes are enough, so the other two stay.
    cache.SetBudget(cache.GetBytesInUse());
    EXPECT_TRUE(cache.FreeSpace(1));
    EXPECT_FALSE(DirectoryExists(unreadable));
    EXPECT_EQ(Folders(cache), (std::vector<std::string>{fresh, older}));
}

TEST_F(BundleCacheTest, FreeSpaceSkipsLockedEntriesAndDropsVanishedOnes)
{
    const int32_t now = BundleCache::GetTime();
    const std::string oldest = MakeEntry("a-oldest", now - 300, 100);
    const std::string vanished = MakeEntry("b-vanished", now - 200, 100);
    const std::string newest = MakeEntry("c-newest", now - 100, 100);
    BundleCache& cache = OpenScanned();
    const uint64_t used = cache.GetBytesInUse();
    // Enough room: nothing on disk is touched.
    cache.SetBudget(used + 10);
    // The limit is inclusive: the bytes in use plus 10 exactly meet the budget.
    EXPECT_TRUE(cache.FreeSpace(10));
    EXPECT_EQ(cache.GetEntries().size(), 3u);

    // The oldest entry's file is in use elsewhere.
    int descriptor = open(JoinPath(oldest, "data").c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    // flock ties the lock to this open file description, so a second open of the same file
    // conflicts with it even inside this process.
    ASSERT_EQ(flock(descriptor, LOCK_EX), 0);
    // Removed behind the cache's back: the entry is still listed, and its bytes still counted,
    // until FreeSpace comes to it.
    ASSERT_TRUE(RemovePathRecursively(vanished));
    cache.SetBudget(used);
    EXPECT_TRUE(cache.FreeSpace(50)); // the vanished entry's bytes are enough
    EXPECT_TRUE(DirectoryExists(oldest));
    EXPECT_EQ(Folders(cache), (std::vector<std::string>{oldest, newest}));
    // More than the unlocked entries hold: the newest goes, the locked one stays, false.
    EXPECT_FALSE(cache.FreeSpace(used));
    EXPECT_TRUE(DirectoryExists(oldest));
    EXPECT_FALSE(DirectoryExists(newest));
    EXPECT_EQ(Folders(cache), std::vector<std::string>{oldest});
    flock(descriptor, LOCK_UN);
    close(descriptor);
}

TEST_F(BundleCacheTest, DestroyingTheCacheDuringItsScanStopsIt)
{
    // Two hundred entries make it likely that the scan is still running at the reset. The test
    // passes when the destructor returns without hanging or crashing.
    for (int i = 0; i < 200; ++i)
        MakeEntry("entry" + std::to_string(i), BundleCache::GetTime(), 1);
    auto cache = std::make_unique<BundleCache>();
    cache->Open("Shared");
    cache.reset(); // joins the scan
    SUCCEED();
}

TEST_F(BundleCacheTest, TheRegistryCleansTempAndServesTheWebStreams)
{
    // The three folders are the cases the cleaning tells apart: no lock file, a lock file nobody
    // holds, and a lock file that is held. Only the last may survive.
    const std::string temp = JoinPath(m_Home.Path(), "Library/VantaCache/Temp");
    const std::string stale = JoinPath(temp, "stale");
    const std::string unlocked = JoinPath(temp, "unlocked");
    const std::string writing = JoinPath(temp, "writing");
    for (const std::string& folder : {stale, unlocked, writing})
        ASSERT_TRUE(CreateDirectoryRecursive(folder));
    WriteText(JoinPath(stale, "data"), "x");
    WriteText(JoinPath(unlocked, "__lock"), "");
    WriteText(JoinPath(writing, "__lock"), "");
    int descriptor = open(JoinPath(writing, "__lock").c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(flock(descriptor, LOCK_EX), 0);

    BundleCacheRegistry& registry = GetBundleCacheRegistry();
    // Called once the folders exist and the lock is held, because the result of the cleaning is
    // checked right after it.
    registry.Reinitialize();
    EXPECT_TRUE(registry.IsReady());
    EXPECT_FALSE(DirectoryExists(stale));
    EXPECT_FALSE(DirectoryExists(unlocked));
    EXPECT_TRUE(DirectoryExists(writing));
    flock(descriptor, LOCK_UN);
    close(descriptor);

    BundleCache& cache = registry.GetActiveCache();
    EXPECT_EQ(GetWebStreamBundleCache(), &cache);
    EXPECT_EQ(cache.GetByteBudget(), BundleCache::kUnlimitedBudget);
    EXPECT_EQ(cache.BuildEntryPath("", false), m_Shared);
    const std::string folder = BundleCache::CreateTempFolder();
    EXPECT_EQ(folder.rfind(temp + "/", 0), 0u);
    // The temporary folder's own name is 32 characters long, after the separator.
    EXPECT_EQ(folder.size(), temp.size() + 1 + 32);
    EXPECT_TRUE(DirectoryExists(folder));
    cache.WaitForScan();
    // The web streams hold a plain pointer to the cache; clearing it keeps this test's cache out
    // of later ones.
    SetWebStreamBundleCache(nullptr);
}
