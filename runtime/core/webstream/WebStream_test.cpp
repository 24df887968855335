/*
 * Feeds packed web streams, written in memory by the stream writer, into WebStream objects and
 * checks what comes out. A test appends bytes, the stream's worker takes them in the background,
 * and the test either polls with a bounded loop or calls WaitForWorker before reading state.
 * Contents are then compared through the file stream's entries, or through the cache folder when a
 * url and an installed bundle cache send the files to disk. The stream list and the download chunk
 * pool are global, so the fixture creates both before a test and takes them down afterwards. Tests
 * that call ShutdownWebStreams themselves create the list again before they end.
 */
#include "runtime/core/webstream/WebStream.h"

#include "runtime/core/webstream/WebStreamTestSupport.h"

#include "runtime/core/memory/BaseAllocator.h"
#include "runtime/core/memory/MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using namespace wstest;
using vanta::test::TempDir;
using vanta::tools::WebStreamFile;
using vanta::tools::WebStreamOptions;

namespace
{
// Start-up and clean-up of the stream list and the chunk pool around each test.
struct WebStreamFixture : ::testing::Test
{
    WebStreamFixture()
    {
        CreateWebStreamList();
        CreateDownloadChunkPool();
    }
    // GoogleTest runs TearDown before this destructor, so the streams in owned have been released
    // by now. The shutdown comes before the pool is destroyed because it stops workers and can
    // destroy streams, and a destroyed stream hands its chunks back to the pool.
    ~WebStreamFixture() override
    {
        ShutdownWebStreams();
        DestroyDownloadChunkPool();
    }

    // A stream held by one owner, released at the end of the test.
    WebStream* Make(const char* url, uint32_t crc, int version = 0)
    {
        WebStream* stream = WebStream::Create(url, version, crc);
        // A stream fresh from Create has no owner counted yet, so this Retain is the one that the
        // single Release in TearDown balances. A test must not release a stream from Make itself.
        stream->Retain();
        owned.push_back(stream);
        return stream;
    }
    void TearDown() override
    {
        for (WebStream* stream : owned)
            stream->Release();
    }

    // Captures the log from construction on, so a test can count messages; it is cleared between
    // rounds where each round needs its own count.
    LogCapture log;
    std::vector<WebStream*> owned;
};

// Four files of 550000 bytes in total, enough to span several download chunks. The empty one
// checks that an entry without data survives the round trip. Fixed seeds make repeated calls
// return equal contents, so check values and comparisons can use separate calls.
std::vector<WebStreamFile> Files()
{
    return {{"mainData", MakeBytes(200000, 11)},
            {"level0", MakeBytes(90000, 12)},
            {"empty", ""},
            {"sharedassets0.assets", MakeBytes(260000, 13)}};
}

// Feeds the bytes in order and marks the last piece as the end of the download. With 120000 bytes
// and a piece of 50000 the calls carry 50000, 50000 and 20000, and only the third passes true. An
// empty string makes no call at all, so the end must then be signalled by a direct Append. The
// piece must not be 0, or the loop would not advance.
void AppendInChunks(WebStream& stream, const std::string& bytes, size_t piece)
{
    for (size_t at = 0; at < bytes.size(); at += piece)
    {
        size_t length = std::min(piece, bytes.size() - at);
        stream.Append(bytes.data() + at, length, at + length == bytes.size());
    }
}
} // namespace

TEST_F(WebStreamFixture, StreamsFedInChunksCompleteWithEveryFileReadable)
{
    std::vector<WebStreamFile> files = Files();
    uint32_t crc = vanta::tools::WebStreamCrc(files);
    TempDir dir;
    TestBundleCache cache(dir.Path());
    ScopedBundleCache installed(&cache);
    for (bool compressed : {true, false})
    {
        // With the cache installed in both rounds, the url decides where the files go: the empty
        // one keeps them in memory, the other sends them to a cache entry.
        for (const char* url : {"", "http://host/bundles/game.unity3d"})
        {
            SCOPED_TRACE(std::string(compressed ? "compressed" : "stored") + " '" + url + "'");
            WebStreamOptions options;
            options.compressed = compressed;
            // Files per level, in file order: mainData, then level0, then the last two together.
            // The counts add up to the four files, giving the three levels expected below.
            options.levelFileCounts = {1, 1, 2};
            std::string bytes = vanta::tools::WriteWebStream(files, options);
            WebStream* stream = Make(url, crc, 2);
            AppendInChunks(*stream, bytes, kDownloadChunkSize);
            stream->WaitForWorker();
            ASSERT_FALSE(stream->IsFailed()) << stream->GetErrorText();
            EXPECT_TRUE(stream->IsFinished());
            EXPECT_TRUE(stream->IsDone());
            EXPECT_EQ(stream->GetLevelsReady(), 3);
            EXPECT_EQ(stream->GetHeader().completeFileSize, bytes.size());
            EXPECT_EQ(stream->GetURL(), url);
            EXPECT_FALSE(stream->IsListed()); // every level complete
            // The header counts towards completeFileSize but not towards the bytes fed, which
            // cover just the data section.
            EXPECT_EQ(stream->GetBytesFed(), bytes.size() - stream->GetHeader().headerSize);
            FileStream* fileStream = stream->GetFileStream();
            ASSERT_NE(fileStream, nullptr);
            if (*url == '\0')
                EXPECT_EQ(ReadListedFiles(*fileStream), AsMap(files));
            else
            {
                // The lookup must use the version given to Make: the entry name is the hash of
                // "game.unity3d@2", so another version would point to a different folder.
                std::string entry = cache.EntryPathFor(url, 2);
                for (const WebStreamFile& file : files)
                    EXPECT_EQ(vanta::test::ReadFile(JoinPath(entry, file.name)), file.bytes) << file.name;
            }
        }
    }
}

TEST_F(WebStreamFixture, LevelsBecomeReadyWhileTheDownloadRuns)
{
    // One file per level; the first level is complete within the first chunk.
    std::vector<WebStreamFile> files = {{"first", MakeBytes(1000, 1)}, {"second", MakeBytes(600000, 2)}};
    struct Case
    {
        int levelsBeforeStreaming;
        bool readyAfterFirstLevel;
    };
    // One level is complete at the check, so thresholds of 0 and 1 are met while 2 is not. With no
    // check value, being done follows readiness during the download.
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}})
    {
        SCOPED_TRACE(c.levelsBeforeStreaming);
        WebStreamOptions options;
        options.compressed = false;
        options.levelFileCounts = {1, 1};
        options.levelsBeforeStreaming = c.levelsBeforeStreaming;
        std::string bytes = vanta::tools::WriteWebStream(files, options);
        WebStream* stream = Make(nullptr, 0);
        // Whole chunks are sent because a partly filled one would wait for the end of the
        // download. The stream must be longer than two chunks, or the size computed for the second
        // Append would wrap around; the 600000-byte file provides for that.
        stream->Append(bytes.data(), 2 * kDownloadChunkSize, false);
        // Waits at least two seconds in the worst case, 400 rounds of 5 ms. Running out of rounds
        // is not an error here; the expectation on the level count then reports it.
        for (int i = 0; i < 400 && stream->GetLevelsReady() == 0; ++i)
        {
            UpdateAllWebStreams();
            Thread::Sleep(0.005);
        }
        EXPECT_EQ(stream->GetLevelsReady(), 1);
        EXPECT_EQ(stream->IsReadyForStreaming(), c.readyAfterFirstLevel);
        EXPECT_EQ(stream->IsDone(), c.readyAfterFirstLevel);
        EXPECT_TRUE(stream->IsListed());
        {
            // The worker may still be alive, so the entries are read under the file stream's
            // mutex, which ReadListedFiles takes. The second file has arrived in part and must not
            // be listed yet.
            std::map<std::string, std::string> listed = ReadListedFiles(*stream->GetFileStream());
            EXPECT_EQ(listed.size(), 1u);
            EXPECT_EQ(listed["first"], files[0].bytes);
        }
        stream->Append(bytes.data() + 2 * kDownloadChunkSize, bytes.size() - 2 * kDownloadChunkSize, true);
        stream->WaitForWorker();
        // No UpdateAllWebStreams call comes between the wait and this check: waiting for the
        // worker has to bring the level count up to date as well.
        EXPECT_EQ(stream->GetLevelsReady(), 2);
        EXPECT_TRUE(stream->IsDone());
        EXPECT_FALSE(stream->IsListed()); // every level complete: no longer updated
        EXPECT_EQ(ReadListedFiles(*stream->GetFileStream()), AsMap(files));
    }
}

TEST_F(WebStreamFixture, WithACheckValueTheStreamIsDoneOnlyOnceFinished)
{
    std::vector<WebStreamFile> files = {{"first", MakeBytes(1000, 1)}, {"second", MakeBytes(600000, 2)}};
    uint32_t crc = vanta::tools::WebStreamCrc(files);
    WebStreamOptions options;
    options.compressed = false;
    options.levelFileCounts = {1, 1};
    options.levelsBeforeStreaming = 1;
    std::string bytes = vanta::tools::WriteWebStream(files, options);
    struct Case
    {
        uint32_t crc;
        bool doneBeforeTheEnd;
        bool failed;
    };
    // A check value of 0 means none is given, so the stream may be done early. The right value
    // holds it back until everything has been checked, and the wrong one ends in failure, which
    // also counts as done.
    for (const Case& c : {Case{0, true, false}, Case{crc, false, false}, Case{crc + 1, false, true}})
    {
        WebStream* stream = Make(nullptr, c.crc);
        stream->Append(bytes.data(), 2 * kDownloadChunkSize, false);
        for (int i = 0; i < 400 && stream->GetLevelsReady() == 0; ++i)
        {
            UpdateAllWebStreams();
            Thread::Sleep(0.005);
        }
        // Readiness is the same in the three cases, which leaves the check value as the only cause
        // of the difference in IsDone.
        ASSERT_TRUE(stream->IsReadyForStreaming());
        EXPECT_EQ(stream->IsDone(), c.doneBeforeTheEnd);
        stream->Append(bytes.data() + 2 * kDownloadChunkSize, bytes.size() - 2 * kDownloadChunkSize, true);
        stream->WaitForWorker();
        EXPECT_TRUE(stream->IsDone());
        EXPECT_EQ(stream->IsFailed(), c.failed);
    }
}

TEST_F(WebStreamFixture, AHeaderWithoutLevelsIsNeverReady)
{
    std::vector<WebStreamFile> files = {{"a", MakeBytes(5000, 1)}};
    WebStreamOptions options;
    options.noLevels = true;
    // A threshold of 0 makes a stream with levels ready after its first one, so this shows that
    // the missing levels, not the threshold, keep it from being ready. IsDone stays false even
    // though the download finished without an error.
    options.levelsBeforeStreaming = 0;
    std::string bytes = vanta::tools::WriteWebStream(files, options);
    WebStream* stream = Make(nullptr, 0);
    stream->Append(bytes.data(), bytes.size(), true);
    stream->WaitForWorker();
    EXPECT_FALSE(stream->IsFailed()) << stream->GetErrorText();
    EXPECT_TRUE(stream->IsFinished());
    EXPECT_FALSE(stream->IsReadyForStreaming());
    EXPECT_FALSE(stream->IsDone());
}

TEST_F(WebStreamFixture, OnlyFullChunksAreProcessedUntilTheDownloadEnds)
{
    std::vector<WebStreamFile> files = {{"f", MakeBytes(300000, 5)}};
    WebStreamOptions options;
    options.compressed = false;
    std::string bytes = vanta::tools::WriteWebStream(files, options);
    WebStream* stream = Make(nullptr, 0);
    stream->Append(bytes.data(), kDownloadChunkSize - 1, false);
    // Three poll periods give the worker time to take the chunk if it wrongly would. One byte is
    // missing, so the header must stay unparsed although its bytes have probably long arrived.
    Thread::Sleep(3 * kWebStreamPollSeconds);
    EXPECT_FALSE(stream->IsHeaderParsed());
    EXPECT_EQ(stream->GetChunksInUse(), 1);
    // The missing byte fills the chunk. The header must now be parsed with the download still
    // open, since the end flag is false.
    stream->Append(bytes.data() + kDownloadChunkSize - 1, 1, false);
    for (int i = 0; i < 400 && !stream->IsHeaderParsed(); ++i)
        Thread::Sleep(0.005);
    EXPECT_TRUE(stream->IsHeaderParsed());
    stream->Append(bytes.data() + kDownloadChunkSize, bytes.size() - kDownloadChunkSize, true);
    stream->WaitForWorker();
    EXPECT_FALSE(stream->IsFailed()) << stream->GetErrorText();
    EXPECT_EQ(ReadListedFiles(*stream->GetFileStream()), AsMap(files));

    // A short download arriving at once is one partly filled chunk, processed at the end.
    std::vector<WebStreamFile> small = {{"s", MakeBytes(69000, 6)}};
    std::string smallBytes = vanta::tools::WriteWebStream(small, options);
    // Guards the premise that header and data together stay within one chunk, so that the end flag
    // alone triggers the processing.
    ASSERT_LT(smallBytes.size(), 70000u);
    WebStream* second = Make(nullptr, 0);
    second->Append(smallBytes.data(), smallBytes.size(), true);
    second->WaitForWorker();
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(ReadListedFiles(*second->GetFileStream()), AsMap(small));
    // Released chunks wait in the pool for the next stream.
    EXPECT_GE(GetPooledDownloadChunkCount(), 1);
    EXPECT_LE(GetPooledDownloadChunkCount(), kMaxPooledDownloadChunks);
}

TEST_F(WebStreamFixture, FailuresGiveTheirErrorTexts)
{
    std::vector<WebStreamFile> files = Files();
    uint32_t crc = vanta::tools::WebStreamCrc(files);
    std::string compressed = vanta::tools::WriteWebStream(files);
    WebStreamOptions rawOptions;
    rawOptions.compressed = false;
    std::string raw = vanta::tools::WriteWebStream(files, rawOptions);
    WebStreamOptions oldRawOptions = rawOptions;
    // In this format version the header carries no complete file size. Stored data depends on that
    // field, so the header is refused instead of the length being checked later.
    oldRawOptions.formatVersion = 1;
    std::string oldRaw = vanta::tools::WriteWebStream(files, oldRawOptions);
    // Bytes of a stream up to the end of its header.
    std::string headerOnly = compressed.substr(0, compressed.size() - DataSection(compressed).size());

    struct Case
    {
        const char* name;
        std::string bytes;
        uint32_t crc;
        std::string error;
    };
    // Flipping one bit with crc ^ 0x10 gives a value sure to differ from the real one. The stored
    // stream cut by a byte is given the right check value, yet must report the length and not a
    // CRC mismatch. The 13 bytes named in the last text are the LZMA header: 5 of properties and 8
    // of size.
    const Case cases[] = {
        {"wrong check value", compressed, crc ^ 0x10,
         FormatString("CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle",
                      crc ^ 0x10, crc)},
        {"truncated compressed", compressed.substr(0, compressed.size() - 1000), 0, "Bad file length."},
        {"truncated stored", raw.substr(0, raw.size() - 1), crc, "Bad file length."},
        {"longer stored", raw + "extra", 0, "Bad file length."},
        {"not a web stream", "<html>not found</html>", 0, "Invalid Vanta Web File (Can't parse header)."},
        {"stored without a file size", oldRaw, 0, "Invalid Vanta Web File (Can't parse header)."},
        {"nothing at all", "", 0, "Invalid Vanta Web File (Can't parse header)."},
        {"header alone", headerOnly, 0, "Invalid Vanta Web File (LZMA header to short, got 0, needed 13)."},
    };
    for (const Case& c : cases)
    {
        WebStream* stream = Make(nullptr, c.crc);
        // AppendInChunks makes no call for an empty string, so the stream would never learn that
        // the download had ended.
        if (c.bytes.empty())
            stream->Append(nullptr, 0, true);
        else
            AppendInChunks(*stream, c.bytes, 50000);
        stream->WaitForWorker();
        EXPECT_TRUE(stream->IsFailed()) << c.name;
        EXPECT_EQ(stream->GetErrorText(), c.error) << c.name;
        EXPECT_TRUE(stream->IsDone()) << c.name;
    }
}

TEST_F(WebStreamFixture, AFullCacheFallsBackToMemory)
{
    TempDir dir;
    // The budget of 1000 bytes is far below the 550000 bytes of files. The entry table is empty,
    // so FreeSpace has nothing to delete and returns false.
    TestBundleCache cache(dir.Path(), 1000);
    ScopedBundleCache installed(&cache);
    std::vector<WebStreamFile> files = Files();
    for (bool compressed : {true, false})
    {
        WebStreamOptions options;
        options.compressed = compressed;
        std::string bytes = vanta::tools::WriteWebStream(files, options);
        WebStream* stream = Make("http://h/full.bundle", vanta::tools::WebStreamCrc(files));
        AppendInChunks(*stream, bytes, 70000);
        stream->WaitForWorker();
        ASSERT_FALSE(stream->IsFailed()) << stream->GetErrorText();
        EXPECT_EQ(stream->GetURL(), ""); // the download is no longer cached
        EXPECT_EQ(stream->GetFileStream()->GetStreamKind(),
                  compressed ? kCompressedFileStreamMemory : kUncompressedFileStream);
        EXPECT_EQ(ReadListedFiles(*stream->GetFileStream()), AsMap(files));
        // EntryPathFor only computes the path and does not create the folder, so the check itself
        // cannot make the entry exist.
        EXPECT_FALSE(DirectoryExists(cache.EntryPathFor("http://h/full.bundle", 0)));
    }
    // A temporary folder made before the cache was given up must be gone too, for both kinds of
    // stream.
    std::set<std::string> temps;
    ListDirectoryContents(cache.TempRoot(), temps);
    EXPECT_TRUE(temps.empty());
}

TEST_F(WebStreamFixture, AFailedStreamStopsTakingData)
{
    WebStream* stream = Make(nullptr, 0);
    // Exactly one chunk, so the worker looks at it without waiting for the end of the download and
    // fails on the header.
    std::string junk(kDownloadChunkSize, 'j');
    stream->Append(junk.data(), junk.size(), false);
    for (int i = 0; i < 400 && !stream->IsFailed(); ++i)
        Thread::Sleep(0.005);
    ASSERT_TRUE(stream->IsFailed());
    // The worker is gone: chunks pile up to the limit, then Append gives up instead of waiting.
    for (int i = 0; i < 2 * kMaxChunksInUsePerStream; ++i)
        stream->Append(junk.data(), junk.size(), false);
    EXPECT_EQ(stream->GetChunksInUse(), kMaxChunksInUsePerStream);
}

TEST_F(WebStreamFixture, TheLastReleaseDestroysAndShutdownStopsWorkers)
{
    // Made without the fixture's Make, which would add an owner and a Release in TearDown. Being
    // listed does not count as an owner: two Retains and two Releases are enough to destroy the
    // stream and take it off the list.
    WebStream* stream = WebStream::Create(nullptr, 0, 0);
    stream->Retain();
    stream->Retain();
    EXPECT_EQ(GetListedWebStreamCount(), 1);
    stream->Release();
    EXPECT_EQ(GetListedWebStreamCount(), 1);
    stream->Release();
    EXPECT_EQ(GetListedWebStreamCount(), 0);

    // Shutdown with a stream halfway: the worker stops, the stream stays with its owner.
    std::string bytes = vanta::tools::WriteWebStream(Files());
    WebStream* running = WebStream::Create(nullptr, 0, 0);
    running->Retain();
    // Half of the bytes without the end flag leaves the worker waiting for more, so the stream
    // cannot finish before the shutdown.
    running->Append(bytes.data(), bytes.size() / 2, false);
    ShutdownWebStreams();
    EXPECT_EQ(GetListedWebStreamCount(), 0);
    EXPECT_FALSE(running->IsFinished());
    running->Release();
    // Puts a list back for the fixture's destructor, which runs ShutdownWebStreams once more.
    CreateWebStreamList();
}

// The shutdown joins the workers outside the list lock. An owner that lets go of a
// stream meanwhile must not free it under the shutdown: the shutdown destroys it once
// the join is over.
TEST_F(WebStreamFixture, ShutdownKeepsEachStreamAliveWhileJoiningItsWorker)
{
    WebStreamOptions options;
    options.compressed = false;
    std::string bytes = vanta::tools::WriteWebStream(Files(), options);
    ASSERT_GT(bytes.size(), 3 * kDownloadChunkSize);

    // The first stream's worker is held inside its file stream, so the shutdown's join of
    // it waits while the second stream's owner lets go.
    WebStream* slow = Make(nullptr, 0);
    slow->Append(bytes.data(), kDownloadChunkSize, false);
    FileStream* fileStream = nullptr;
    for (int i = 0; i < 400 && !fileStream; ++i)
    {
        Thread::Sleep(0.005);
        // The worker is running and may be setting up the file stream, so the pointer is read
        // under the list lock. The lock is dropped between rounds so that others can take it.
        LockWebStreamList();
        fileStream = slow->GetFileStream();
        UnlockWebStreamList();
    }
    ASSERT_NE(fileStream, nullptr);
    // The second stream holds a partly filled chunk, which goes to the chunk pool when
    // the stream is destroyed.
    WebStream* released = WebStream::Create(nullptr, 0, 0);
    released->Retain();
    released->Append(bytes.data(), 100, false);

    // Taken before the rest of the data is appended; otherwise the worker could get through it and
    // leave the shutdown nothing to wait for.
    fileStream->GetMutex().Lock();
    slow->Append(bytes.data() + kDownloadChunkSize, bytes.size() - kDownloadChunkSize, true);
    Thread::Sleep(0.05); // the worker waits for the file stream
    std::thread shutdown([] { ShutdownWebStreams(); });
    Thread::Sleep(0.1); // the shutdown is joining the first worker
    int pooled = GetPooledDownloadChunkCount();
    // The pool keeps a limited number of chunks. If it were full already, destroying the stream
    // could not raise the count, and the last comparison would prove nothing.
    ASSERT_LT(pooled, kMaxPooledDownloadChunks);
    // Drops the only owner while the shutdown is waiting. An unchanged pool count shows that the
    // partly filled chunk, and so the stream, still exists.
    released->Release();
    EXPECT_EQ(GetPooledDownloadChunkCount(), pooled); // still alive
    // Lets the worker go on so that the shutdown can join it. This must come before joining the
    // shutdown thread, or both would wait forever.
    fileStream->GetMutex().Unlock();
    shutdown.join();

    EXPECT_GT(GetPooledDownloadChunkCount(), pooled); // destroyed by the shutdown
    EXPECT_EQ(GetListedWebStreamCount(), 0);
    // The data was complete, but the worker was told to stop before it had consumed it. The stream
    // itself is still valid because the fixture owns it until TearDown.
    EXPECT_FALSE(slow->IsFinished());
    CreateWebStreamList();
}

namespace
{
// The most any allocator serving the labels of stream data has held, in bytes.
size_t PeakStreamMemory()
{
    size_t peak = 0;
    // Both labels may be served by the same allocator, which must count once: a shared peak of 10
    // MiB gives 10, not 20. Separate allocators are added up, which can only overstate the
    // combined peak. The array has one slot per label in the loop, so a further label needs a
    // further slot.
    BaseAllocator* seen[2] = {nullptr, nullptr};
    int count = 0;
    for (MemoryLabel label : {kMemFile, kMemNewDelete})
    {
        BaseAllocator* allocator = GetAllocationManager().AllocatorForLabel(label);
        if (!allocator || std::find(seen, seen + count, allocator) != seen + count)
            continue;
        seen[count++] = allocator;
        peak += allocator->GetPeakBytes();
    }
    return peak;
}

// Overwrites four bytes in place, so at + 4 must not exceed the size. For 0x11223344 the
// big-endian shifts 24, 16, 8, 0 store 11 22 33 44, and the little-endian ones store 44 33 22 11.
void PutU32(std::string& bytes, size_t at, uint32_t value, bool bigEndian)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (bigEndian ? 24 - 8 * i : 8 * i));
}
} // namespace

// A short download whose header claims 4 GiB of data: memory is taken only for the bytes
// that arrive. A stored stream fails once, when the download ends short; a compressed one
// at once, its declared size being past the limit.
TEST_F(WebStreamFixture, ADeclaredSizeTakesNoMemoryBeforeTheDataArrives)
{
    std::vector<WebStreamFile> files = {{"tiny", "a few bytes"}};
    WebStreamOptions rawOptions;
    rawOptions.compressed = false;
    rawOptions.formatVersion = 2; // completeFileSize is the header's last word
    std::string raw = vanta::tools::WriteWebStream(files, rawOptions);
    size_t rawHeaderSize = raw.size() - DataSection(raw).size();
    PutU32(raw, rawHeaderSize - 4, 0xFFFFFFFFu, true);
    std::string compressed = vanta::tools::WriteWebStream(files);
    size_t compressedHeaderSize = compressed.size() - DataSection(compressed).size();
    // The LZMA header starts the data section with 5 property bytes, then a little-endian size of
    // 8 bytes. This replaces the low half of that size.
    PutU32(compressed, compressedHeaderSize + 5, 0xFFFFFFFFu, false); // the LZMA header's size
    ASSERT_LT(raw.size(), 200u);
    ASSERT_LT(compressed.size(), 200u);

    for (const std::string* bytes : {&raw, &compressed})
    {
        SCOPED_TRACE(bytes == &raw ? "stored" : "compressed");
        log.Clear();
        // The peak is a high-water mark, so the growth during this round is what counts. The bound
        // below is 32 MiB, against a claim of nearly 4096 MiB.
        size_t peakBefore = PeakStreamMemory();
        WebStream* stream = Make(nullptr, 0);
        stream->Append(bytes->data(), bytes->size(), true);
        stream->WaitForWorker();
        EXPECT_TRUE(stream->IsFailed());
        if (bytes == &raw)
        {
            EXPECT_EQ(stream->GetErrorText(), "Bad file length.");
            // The declared size, less the header, is recorded as the stream's total even though
            // memory for it was not taken.
            EXPECT_EQ(stream->GetFileStream()->GetTotalSize(), 0xFFFFFFFFu - rawHeaderSize);
        }
        else
        {
            EXPECT_EQ(stream->GetErrorText(),
                      FormatString("Invalid Vanta Web File (Uncompressed size %u is larger than the limit of %u bytes).",
                                   0xFFFFFFFFu, kDefaultMaxDecompressedWebStreamSize));
            // The limit is checked before the declared size is adopted, so the total stays 0.
            EXPECT_EQ(stream->GetFileStream()->GetTotalSize(), 0u);
        }
        // The decoder's buffers and a block or two, nowhere near the declared size.
        EXPECT_LT(PeakStreamMemory() - peakBefore, size_t(32) << 20);
        EXPECT_EQ(log.Count("Could not allocate"), 0u);
    }
}
