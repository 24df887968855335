// Block caches, the buffered reader and writer, and resource images.
#include "runtime/serialize/SerializeTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

using namespace serialize_test;

namespace
{
// Drives the block caches both directly, through LockBlock and UnlockBlock, and through a buffered
// reader or writer laid over them. A reading test runs InitRead, then positioning and reads, then
// EndRead, which gives the locked block back; a writing test pairs InitWrite with FinishWriting in
// the same way. RecordingCache supplies the stream where a test must see which requests reach the
// cache, while the memory, block-list and file caches are tested on their own data. Failures
// surface as zeroed values, null pointers and log messages, so a LogCapture has to be alive before
// the call whose message is counted.
const char kCorruptedPrefix[] = "The file '";

// Matches the start and the middle of the message separately, because the path between them
// differs from cache to cache. Other messages in the same capture, such as a failed open, are not
// counted.
int CountCorrupted(const objects_test::LogCapture& log)
{
    int n = 0;
    for (const auto& m : log.All())
        if (m.text.rfind(kCorruptedPrefix, 0) == 0 && m.text.find("is corrupted!") != std::string::npos)
            ++n;
    return n;
}

// A stream in memory with a small block size that records what the reader asks of it.
class RecordingCache : public CacheReaderBase
{
public:
    // The factor 7 is odd, so the values repeat only after 256 positions. In a stream of up to 256
    // bytes each value therefore identifies one position, and a read from the wrong offset cannot
    // pass by chance.
    RecordingCache(size_t length, size_t blockSize) : m_Bytes(length), m_BlockSize(blockSize)
    {
        for (size_t i = 0; i < length; ++i)
            m_Bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    // Stores the request before copying, so a test can tell bytes copied past the block cache from
    // bytes taken out of a locked block.
    void ReadUncached(void* destination, size_t position, size_t size) override
    {
        uncached.push_back({position, size});
        std::memcpy(destination, m_Bytes.data() + position, size);
    }
    // The block must start at or before the end of the stream, since the remaining length is an
    // unsigned subtraction. With 40 bytes in blocks of 16, block 2 starts at 32 and is given as 8
    // bytes.
    void LockBlock(int block, uint8_t** begin, uint8_t** end) override
    {
        locked.push_back(block);
        ++lockCount;
        size_t start = static_cast<size_t>(block) * m_BlockSize;
        *begin = m_Bytes.data() + start;
        *end = *begin + std::min(m_BlockSize, m_Bytes.size() - start);
    }
    void UnlockBlock(int) override { --lockCount; }
    size_t GetBlockSize() const override { return m_BlockSize; }
    std::string GetPath() const override { return "recording"; }
    size_t GetLength() const override { return m_Bytes.size(); }

    uint8_t At(size_t i) const { return m_Bytes[i]; }

    // Position and size of each ReadUncached call, in call order.
    std::vector<std::pair<size_t, size_t>> uncached;
    // Block numbers in the order they were locked. Unlocking removes nothing, so this is a history
    // and not the set of blocks held now.
    std::vector<int> locked;
    // Locks minus unlocks; zero after EndRead means the reader gave back every block it took.
    int lockCount = 0;

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_BlockSize;
};

class CacheTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(); }
};
}

TEST_F(CacheTest, ReadAcrossSeveralBlocksTakesHeadWholeBlocksAndTail)
{
    RecordingCache cache(100, 16);
    BufferedCacheReader reader;
    reader.InitRead(cache, 0, 100);
    // Position 5 lies in block 0, which InitRead has locked already, so this adds no entry to the
    // lock history.
    reader.SetPosition(5);
    std::vector<uint8_t> out(50);
    reader.Read(out.data(), out.size());
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], cache.At(5 + i)) << i;
    EXPECT_EQ(reader.GetPosition(), 55u);
    // Head 5..16 from block 0, blocks 1 and 2 uncached in one call, tail 48..55 from block 3.
    EXPECT_EQ(cache.uncached, (std::vector<std::pair<size_t, size_t>>{{16, 32}}));
    // Blocks 1 and 2 are missing here because their 32 bytes went straight to the destination. The
    // three parts add up as 11 + 32 + 7 = 50 bytes.
    EXPECT_EQ(cache.locked, (std::vector<int>{0, 3}));
    EXPECT_EQ(reader.EndRead(), 55u);
    EXPECT_EQ(cache.lockCount, 0);
}

TEST_F(CacheTest, InlineReadsUpToTheBlockEndAndSlowPathBeyond)
{
    RecordingCache cache(64, 16);
    BufferedCacheReader reader;
    reader.InitRead(cache, 0, 64);
    reader.SetPosition(12);
    uint32_t value;
    reader.Read(value); // ends exactly at the block end: inline
    // Four bytes remain at position 12 of a 16-byte block, which is just enough. The cursor now
    // stands on the block end, yet block 1 is not locked until something needs it.
    EXPECT_EQ(cache.locked, (std::vector<int>{0}));
    // The expected value is put together lowest byte first, so the test relies on a little-endian
    // machine, as the reader copies the bytes unchanged.
    EXPECT_EQ(value, uint32_t(cache.At(12)) | uint32_t(cache.At(13)) << 8 | uint32_t(cache.At(14)) << 16 |
                         uint32_t(cache.At(15)) << 24);
    reader.SetPosition(30);
    reader.Read(value); // crosses into block 2
    EXPECT_EQ(cache.locked, (std::vector<int>{0, 1, 2}));
    // Bytes 30 and 31 come from block 1, bytes 32 and 33 from block 2. Checking the lowest and the
    // highest byte covers both sides of the boundary.
    EXPECT_EQ(value & 0xff, cache.At(30));
    EXPECT_EQ(value >> 24, cache.At(33));
    uint8_t nothing = 0x55;
    // A read of size zero must leave the destination and the cursor alone; EndRead below still
    // answers 34, the end of the previous read.
    reader.Read(&nothing, 0);
    EXPECT_EQ(nothing, 0x55);
    EXPECT_EQ(reader.EndRead(), 34u);
    EXPECT_EQ(cache.lockCount, 0);
}

TEST_F(CacheTest, ReadsOutsideTheRangeAreReportedOnceAndGiveZeros)
{
    RecordingCache cache(64, 16);
    {
        // Inside the first block the inline path stops at the range end.
        objects_test::LogCapture log;
        BufferedCacheReader reader;
        // The readable range is 2 to 10, which holds exactly two 4-byte values although block 0
        // goes on to 16.
        reader.InitRead(cache, 2, 8);
        uint32_t a, b, c;
        reader.Read(a);
        reader.Read(b);
        reader.Read(c); // 10..14 is past the range end 10
        EXPECT_EQ(a, uint32_t(cache.At(2)) | uint32_t(cache.At(3)) << 8 | uint32_t(cache.At(4)) << 16 |
                         uint32_t(cache.At(5)) << 24);
        EXPECT_EQ(c, 0u);
        // The error state stays set, so this read gives zero again without a second message.
        reader.Read(c); // reported already
        EXPECT_EQ(c, 0u);
        EXPECT_TRUE(reader.HasError());
        ASSERT_EQ(log.All().size(), 1u);
        EXPECT_EQ(log.All()[0].text, "The file 'recording' is corrupted! Remove it and launch vanta again!\n"
                                     "[Position out of bounds! 14 > 10]");
        // The refused reads did not move the cursor; it still stands where the second value ended.
        EXPECT_EQ(reader.EndRead(), 10u);
    }
    {
        // After a block switch, reads inside the new block are checked only by EndRead.
        objects_test::LogCapture log;
        BufferedCacheReader reader;
        reader.InitRead(cache, 0, 20);
        reader.SetPosition(16);
        uint64_t value;
        reader.Read(value); // 16..24, past the range end 20 but inside block 1
        EXPECT_EQ(value & 0xff, cache.At(16));
        EXPECT_TRUE(log.All().empty());
        // EndRead answers the position really reached, 24, even though its own bounds check is
        // what reports the overrun.
        EXPECT_EQ(reader.EndRead(), 24u);
        ASSERT_EQ(log.All().size(), 1u);
        EXPECT_EQ(log.All()[0].text, "The file 'recording' is corrupted! Remove it and launch vanta again!\n"
                                     "[Position out of bounds! 24 > 20]");
    }
    {
        // Before the range start, and past the stream length.
        objects_test::LogCapture log;
        BufferedCacheReader reader;
        // The range is 20 to 30, so position 4 lies before its start even though the stream itself
        // has that byte.
        reader.InitRead(cache, 20, 10);
        reader.SetPosition(4);
        EXPECT_EQ(reader.GetPosition(), 20u); // position changes stop
        BufferedCacheReader beyond;
        // The range would run to 160 but the stream ends at 64, so the limit in the message is 64.
        // Only 4 bytes are left for the 8-byte read, which yields zero as a whole and not a partly
        // filled value.
        beyond.InitRead(cache, 60, 100);
        uint64_t value = 1;
        beyond.Read(value);
        EXPECT_EQ(value, 0u);
        // One message from each reader: the once-only rule belongs to the reader, not to the cache
        // they share.
        ASSERT_EQ(log.All().size(), 2u);
        EXPECT_EQ(log.All()[0].text, "The file 'recording' is corrupted! Remove it and launch vanta again!\n"
                                     "[Position out of bounds! 4 < 20]");
        EXPECT_EQ(log.All()[1].text, "The file 'recording' is corrupted! Remove it and launch vanta again!\n"
                                     "[Position out of bounds! 68 > 64]");
        reader.EndRead();
        beyond.EndRead();
    }
}

TEST_F(CacheTest, MemoryReaderGivesNullBeyondTheArray)
{
    DynamicArray<uint8_t> bytes;
    bytes.Resize(512, 1);
    MemoryCacheReader reader(bytes);
    uint8_t* begin;
    uint8_t* end;
    reader.LockBlock(1, &begin, &end);
    EXPECT_EQ(begin, bytes.Data() + 256);
    EXPECT_EQ(end, bytes.Data() + 512);
    reader.LockBlock(2, &begin, &end);
    EXPECT_EQ(begin, nullptr);
    // The request answered with null counts as a lock too, so it needs its UnlockBlock like any
    // other.
    EXPECT_EQ(reader.GetLockCount(), 2);
    EXPECT_EQ(reader.GetPath(), "MemoryStream");
    EXPECT_EQ(reader.GetAddressOfMemory(), bytes.Data());

    // Reading at the very end of an exact multiple of the block size.
    BufferedCacheReader buffered;
    buffered.InitRead(reader, 0, 512);
    // Standing exactly at the end is allowed. The capture starts only after this call, so had the
    // move used up the reader's single report, the count of 1 below would fail.
    buffered.SetPosition(512);
    objects_test::LogCapture log;
    uint32_t value = 7;
    buffered.Read(value);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(CountCorrupted(log), 1);
    buffered.EndRead();
}

TEST_F(CacheTest, MemoryWriterGrowsInBlocksAndTrimsToTheLength)
{
    DynamicArray<uint8_t> bytes;
    MemoryCacheWriter cache(bytes);
    BufferedCacheWriter writer;
    writer.InitWrite(cache);
    std::vector<uint8_t> data(256);
    std::iota(data.begin(), data.end(), 0);
    // Filling block 0 to its last byte already grows the array to two blocks, 512 bytes, although
    // only 256 have been written.
    writer.Write(data.data(), data.size()); // ends exactly at the block end: the next block is locked
    EXPECT_EQ(bytes.Size(), 512u);
    EXPECT_EQ(writer.GetPosition(), 256u);
    writer.Write(data.data(), 3);
    // The position goes from 259 to 260, and the skipped byte must hold zero, which the check of
    // bytes[259] confirms.
    writer.Align();
    EXPECT_EQ(writer.GetPosition(), 260u);
    // Finishing cuts the array from whole blocks down to the written length, in capacity as well
    // as size. The contents are complete and exactly sized only after this call.
    EXPECT_TRUE(writer.FinishWriting());
    EXPECT_EQ(cache.GetLockCount(), 0);
    ASSERT_EQ(bytes.Size(), 260u);
    EXPECT_EQ(bytes.Capacity(), 260u);
    EXPECT_EQ(bytes[255], 255);
    // The second write put 0, 1, 2 at positions 256 to 258.
    EXPECT_EQ(bytes[258], 2);
    EXPECT_EQ(bytes[259], 0);

    objects_test::LogCapture log;
    EXPECT_EQ(cache.GetAddressOfMemory(), nullptr);
    EXPECT_EQ(log.CountMessages("GetAddressOfMemory called on CacheWriterBase which does not support it"), 1);

    DynamicArray<uint8_t> empty;
    MemoryCacheWriter emptyCache(empty);
    BufferedCacheWriter emptyWriter;
    emptyWriter.InitWrite(emptyCache);
    // Finishing without a single write is a success and leaves no memory behind in the array.
    EXPECT_TRUE(emptyWriter.FinishWriting());
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_EQ(empty.Data(), nullptr);
}

TEST_F(CacheTest, MemoryWriterPastTheArrayLimitWritesNothingAndReportsTheFailure)
{
    DynamicArray<uint8_t> bytes;
    MemoryCacheWriter cache(bytes);
    BufferedCacheWriter writer;
    writer.InitWrite(cache);
    const uint32_t value = 0x12345678;
    writer.Write(value);
    // A position past what the array can hold (2 GiB): the writer gets a scratch block,
    // never memory past the array, and the stream reports the failure.
    writer.SetPosition(size_t(DynamicArray<uint8_t>::kMaxCapacity) + 1);
    writer.Write(value);
    // A failure anywhere spoils the whole stream: the array ends up empty, so the first value,
    // which was written at a valid position, is gone as well.
    EXPECT_FALSE(writer.FinishWriting());
    EXPECT_EQ(cache.GetLockCount(), 0);
    EXPECT_EQ(bytes.Size(), 0u);
}

TEST_F(CacheTest, BlockWriterKeepsItsBlocksAndReadsBackWithoutCopy)
{
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    EXPECT_EQ(blocks.GetPath(), "MemoryStream");
    EXPECT_EQ(blocks.GetBlockSize(), 256u);
    EXPECT_EQ(blocks.GetLength(), 0u);

    struct Case
    {
        size_t length;
        uint32_t blocks;
    };
    // The count is the number of full blocks plus one: 1000 / 256 gives 3, so 4 blocks, and a
    // length of exactly 256 keeps an empty second block. Going from 1000 to 300 afterwards also
    // shows that finishing can shrink the list.
    for (Case c : {Case{0, 1}, Case{256, 2}, Case{257, 2}, Case{1000, 4}})
    {
        blocks.FinishWriting(c.length);
        EXPECT_EQ(blocks.GetBlockCount(), c.blocks) << c.length;
        EXPECT_EQ(blocks.GetLength(), c.length);
    }
    blocks.FinishWriting(300); // two blocks
    uint8_t* begin;
    uint8_t* end;
    // Taken before the list grows, to be compared with the same entry afterwards.
    uint8_t* first = blocks.GetBlocks()[0];
    EXPECT_FALSE(blocks.QueryFlag());
    // Locking block 5 of a two-block stream creates the blocks in between as well, giving 6 in
    // all.
    EXPECT_EQ(blocks.LockBlock(5, &begin, &end), 1) << "the new lock count";
    EXPECT_EQ(blocks.GetBlockCount(), 6u);
    EXPECT_EQ(end - begin, 256);
    EXPECT_EQ(blocks.GetBlocks()[0], first); // blocks never move
    EXPECT_EQ(blocks.LockBlock(1, &begin, &end), 2);
    EXPECT_EQ(blocks.GetBlockCount(), 6u);
    blocks.UnlockBlock(1);
    blocks.UnlockBlock(5);
    EXPECT_EQ(blocks.GetLockCount(), 0);

    // A value written through the buffered writer reads back from the same blocks.
    TestEverything written = MakeEverything();
    // 700 bytes cannot fit in two blocks of 256, so both writing and reading have to cross block
    // boundaries inside one array.
    written.bytes.assign(700, 0x5a); // several blocks
    BlockMemoryCacheWriter stream(kMemTempAlloc);
    WriteTransfer write;
    write.GetCache().InitWrite(stream);
    write.Transfer(written, "Base");
    // The stream's length is read from here on, so finishing has to come first.
    ASSERT_TRUE(write.GetCache().FinishWriting());
    // Both ways of writing must give the same number of bytes, whatever the cache behind the
    // writer.
    EXPECT_EQ(stream.GetLength(), WriteToBytes(written).size());

    // The reader borrows the block list from the stream, which must outlive it and must not grow
    // or shrink while it is read.
    MemoryCacherReadBlocks blockReader(stream.GetBlocks(), stream.GetLength(), BlockMemoryCacheWriter::kBlockSize);
    TestEverything read;
    // Ending at the full length shows that the read consumed exactly what was written, neither
    // more nor less.
    EXPECT_EQ(ReadFromCache(read, blockReader, 0, stream.GetLength()), stream.GetLength());
    EXPECT_TRUE(read == written);
}

TEST_F(CacheTest, BlockReaderClipsCopiesAndRefusesBlocksPastTheEnd)
{
    std::vector<uint8_t> a(8), b(8), c(8);
    std::iota(a.begin(), a.end(), 0);
    std::iota(b.begin(), b.end(), 8);
    std::iota(c.begin(), c.end(), 16);
    uint8_t* list[] = {a.data(), b.data(), c.data()};
    // The three blocks could hold 24 bytes but the stream has 20, so only the first 4 bytes of the
    // last block belong to it.
    MemoryCacherReadBlocks reader(list, 20, 8);
    std::vector<uint8_t> out(13);
    // Takes 2 bytes from the first block, 8 from the second and 3 from the third. Each expected
    // value equals its stream position.
    reader.ReadUncached(out.data(), 6, 13);
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i], 6 + i);
    // A copy of zero bytes must not touch the destination, which may be null.
    reader.ReadUncached(nullptr, 0, 0);
    uint8_t* begin;
    uint8_t* end;
    reader.LockBlock(2, &begin, &end);
    EXPECT_EQ(begin, c.data());
    EXPECT_EQ(end - begin, 4);
    // Block 3 would start at 24, past the length of 20.
    reader.LockBlock(3, &begin, &end);
    EXPECT_EQ(begin, nullptr);
    EXPECT_EQ(reader.GetPath(), "none");
    // This is only the first block. The blocks are separate allocations here, so the pointer must
    // not be used to reach beyond the first 8 bytes.
    EXPECT_EQ(reader.GetAddressOfMemory(), a.data());
}

TEST_F(CacheTest, FileReaderEvictsTheLeastRecentlyUsedUnlockedBlock)
{
    vanta::test::TempDir dir;
    std::string content;
    for (int i = 0; i < 80; ++i)
        content.push_back(static_cast<char>('A' + i % 26));
    ASSERT_TRUE(vanta::test::WriteFile(dir / "blocks.bin", content));

    // Five blocks of 16 bytes with room for two unlocked ones, so the third block requested forces
    // a choice.
    FileCacherRead file(dir / "blocks.bin", 16, 2);
    EXPECT_EQ(file.GetLength(), 80u);
    EXPECT_EQ(file.GetPath(), dir / "blocks.bin");
    uint8_t* begin;
    uint8_t* end;
    file.LockBlock(0, &begin, &end);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(begin), 16), content.substr(0, 16));
    file.UnlockBlock(0);
    file.LockBlock(1, &begin, &end);
    file.UnlockBlock(1);
    file.LockBlock(0, &begin, &end); // block 0 is now the most recently used
    file.UnlockBlock(0);
    file.LockBlock(2, &begin, &end); // evicts block 1
    file.UnlockBlock(2);
    EXPECT_TRUE(file.IsBlockCached(0));
    EXPECT_FALSE(file.IsBlockCached(1));
    EXPECT_TRUE(file.IsBlockCached(2));

    // With every cached block locked the cache grows; the next unlock to 0 evicts one.
    file.LockBlock(0, &begin, &end);
    file.LockBlock(2, &begin, &end);
    file.LockBlock(4, &begin, &end);
    EXPECT_EQ(end - begin, 16);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(begin), 16), content.substr(64, 16));
    EXPECT_EQ(file.GetCachedBlockCount(), 3);
    file.UnlockBlock(2);
    // Block 2 goes although block 0 was used longer ago, because blocks 0 and 4 are still locked
    // and a locked block is never evicted.
    EXPECT_EQ(file.GetCachedBlockCount(), 2);
    EXPECT_FALSE(file.IsBlockCached(2));
    file.UnlockBlock(0);
    file.UnlockBlock(4);
    // The cache is back at its limit of two, so releasing the remaining locks evicts nothing more.
    EXPECT_EQ(file.GetCachedBlockCount(), 2);

    // Reading whole objects through it, across blocks.
    BufferedCacheReader reader;
    // The range 3 to 73 touches all five blocks: 13 bytes in block 0, 48 in blocks 1 to 3 and 9 in
    // block 4.
    reader.InitRead(file, 3, 70);
    std::string text(70, '\0');
    reader.Read(text.data(), text.size());
    EXPECT_EQ(text, content.substr(3, 70));
    EXPECT_EQ(reader.EndRead(), 73u);

    objects_test::LogCapture log;
    // Filled with a nonzero value so that the zeros found later must have been written by the
    // read.
    std::vector<uint8_t> tail(10, 0xee);
    // Only 5 of the 10 bytes exist. The request is logged, yet the available part is still
    // delivered.
    file.ReadUncached(tail.data(), 75, 10);
    EXPECT_EQ(log.CountMessages("m_FileSize - position < size"), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(tail.data()), 5), content.substr(75));
    EXPECT_EQ(tail[5], 0); // what the file did not give reads as zero
    EXPECT_EQ(file.GetAddressOfMemory(), nullptr);
    EXPECT_EQ(log.CountMessages("GetAddressOfMemory called on CacheReaderBase which does not support it"), 1);
}

TEST_F(CacheTest, MissingFileIsReportedAndReadsAsEmpty)
{
    vanta::test::TempDir dir;
    objects_test::LogCapture log;
    // The capture is created before the cache because the constructor itself logs the failed open.
    FileCacherRead file(dir / "missing.bin", FileCacherRead::kDefaultBlockSize, FileCacherRead::kDefaultMaxCachedBlocks);
    EXPECT_EQ(log.CountMessages("Could not open file " + (dir / "missing.bin") + " for read"), 1);
    EXPECT_EQ(file.GetLength(), 0u);

    BufferedCacheReader reader;
    // Starting a read on an empty stream is allowed; the error comes with the first value
    // requested.
    reader.InitRead(file, 0, 8);
    uint32_t value = 3;
    reader.Read(value);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(CountCorrupted(log), 1);
    reader.EndRead();
}

TEST_F(CacheTest, ResourceImagesFeedArraysByOffset)
{
    vanta::test::TempDir dir;
    std::string base = dir / "level0";
    std::string image;
    for (int i = 0; i < 64; ++i)
        image.push_back(static_cast<char>(i));
    // The .resG file is left out on purpose of the group, so that its entry stays null while the
    // other two load.
    ASSERT_TRUE(vanta::test::WriteFile(base + ".resS", "streamed"));
    ASSERT_TRUE(vanta::test::WriteFile(base + ".res", image));

    ResourceImageGroup group;
    group.LoadForFile(base);
    ASSERT_EQ(group.Get(ResourceImageGroup::kGPUData), nullptr);
    ASSERT_NE(group.Get(ResourceImageGroup::kResource), nullptr);
    ASSERT_NE(group.Get(ResourceImageGroup::kStreamed), nullptr);
    EXPECT_EQ(group.Get(ResourceImageGroup::kResource)->GetSize(), 64u);
    EXPECT_EQ(group.Get(ResourceImageGroup::kResource)->GetPath(), "");
    EXPECT_EQ(group.Get(ResourceImageGroup::kStreamed)->GetData(), nullptr);
    EXPECT_EQ(group.Get(ResourceImageGroup::kStreamed)->GetPath(), base + ".resS");

    // Stream: {count 3, offset 10} for the first array, then an ordinary array of 2.
    std::vector<uint8_t> stream = {3, 0, 0, 0, 10, 0, 0, 0, 2, 0, 0, 0, 7, 8, 0, 0,
                                   // a third array whose offset lies outside the image
                                   4, 0, 0, 0, 62, 0, 0, 0};
    DynamicArray<uint8_t> buffer;
    buffer.Assign(stream.data(), stream.data() + stream.size());
    MemoryCacheReader memory(buffer);
    ReadTransfer transfer;
    transfer.GetCache().InitRead(memory, 0, buffer.Size());
    // The reader picks the active image from the pointers set here, so this must come before
    // SetActiveResourceImage. The group keeps ownership of the images and has to outlive their
    // use.
    transfer.GetCache().SetResourceImages(&group);
    transfer.GetCache().SetActiveResourceImage(ResourceImageGroup::kResource);
    // With an image active, an array is stored as a count and an offset into that image; without
    // one, its elements follow the count in the stream.
    std::vector<uint8_t> fromImage, inline_;
    transfer.Transfer(fromImage, "m_AudioData");
    EXPECT_EQ(fromImage, (std::vector<uint8_t>{10, 11, 12}));
    EXPECT_EQ(transfer.GetCache().GetActiveResourceImage(), nullptr); // one array only
    // Reads count 2 and the bytes 7 and 8 at positions 8 to 14; two bytes of padding then bring
    // the cursor to 16, where the third array starts.
    transfer.Transfer(inline_, "next");
    EXPECT_EQ(inline_, (std::vector<uint8_t>{7, 8}));

    objects_test::LogCapture log;
    transfer.GetCache().SetActiveResourceImage(ResourceImageGroup::kResource);
    // Starts with one element, so an empty result shows that the refused array also cleared the
    // old contents. The request covers 62 to 66 and the image ends at 64.
    std::vector<uint8_t> outside{1};
    transfer.Transfer(outside, "outside");
    EXPECT_TRUE(outside.empty());
    EXPECT_EQ(CountCorrupted(log), 1);

    StreamedResourceInfo info;
    transfer.GetCache().SetActiveResourceImage(ResourceImageGroup::kStreamed);
    // The offset and size are handed on as given: 16 + 4 lies beyond the 8 bytes of the streamed
    // file, and no error results.
    transfer.GetCache().GetStreamedResourceInfo(16, 4, info);
    EXPECT_EQ(info.path, base + ".resS");
    EXPECT_EQ(info.offset, 16u);
    EXPECT_EQ(info.size, 4u);
    transfer.GetCache().SetActiveResourceImage(ResourceImageGroup::kResource);
    // Byte i of the image holds the value i, so the value found equals the offset asked for.
    EXPECT_EQ(transfer.GetCache().FetchResourceImageData(5)[0], 5);
    transfer.GetCache().ClearActiveResourceImage();
    EXPECT_EQ(transfer.GetCache().FetchResourceImageData(5), nullptr);
    EXPECT_EQ(log.CountMessages("Resource image for 'MemoryStream' couldn't be loaded!"), 1);
    // The refused array still consumed its count and offset, so the cursor stands at 24, the end
    // of the stream.
    EXPECT_EQ(transfer.GetCache().EndRead(), stream.size());
}

TEST_F(CacheTest, ReadNulTerminatedString)
{
    struct Case
    {
        std::string buffer;
        std::vector<std::string> texts; // read one after another to the end
    };
    const Case cases[] = {
        {std::string("abc\0de\0", 7), {"abc", "de"}},
        {std::string("\0x", 2), {"", "x"}}, // the last one has no NUL
        {"", {}},
    };
    for (const Case& c : cases)
    {
        const auto* cursor = reinterpret_cast<const uint8_t*>(c.buffer.data());
        const auto* end = cursor + c.buffer.size();
        std::vector<std::string> texts;
        // The comparison has to be "less than": after a text without a NUL the cursor stands one
        // past the end and would never equal it.
        while (cursor < end)
        {
            std::string text;
            EXPECT_TRUE(ReadNulTerminatedString(text, cursor, end));
            texts.push_back(text);
        }
        EXPECT_EQ(texts, c.texts);
        // An empty buffer has no last character to look at, so it is left out of this check.
        if (!c.buffer.empty())
        {
            EXPECT_EQ(cursor, end + (c.buffer.back() == '\0' ? 0 : 1));
        }
    }
}

// Whether more bytes can be read is settled by the range and the stream's end wherever
// the cursor stands: in the first block or a later one, on a block boundary, or past
// the range's end after reads that the locked block still held.
TEST_F(CacheTest, CanReadFollowsTheRangeAndTheStreamEndInEveryBlock)
{
    struct Case
    {
        size_t length, blockSize, start, count;
    };
    // The cases differ in where the limit falls: 5 + 60 ends inside block 4, 20 + 200 is cut to
    // the stream length 100, 16 + 32 ends on a block boundary, and the 100-byte block puts
    // everything into the first block.
    const Case cases[] = {
        {100, 16, 0, 100}, {100, 16, 5, 60}, {100, 16, 20, 200}, {64, 16, 16, 32}, {100, 100, 10, 50}, {40, 16, 0, 40},
    };
    for (const Case& c : cases)
    {
        const size_t limit = std::min(c.start + c.count, c.length);
        // Positions go up to 4 past the limit where the stream has them, and sizes go at least 2
        // past what is left, so both answers occur at every position.
        for (size_t position = c.start; position <= std::min(limit + 4, c.length); ++position)
            for (size_t size = 0; size <= limit + 2 - std::min(position, limit); ++size)
                for (bool bySetting : {true, false})
                {
                    SCOPED_TRACE(testing::Message() << "stream " << c.length << "/" << c.blockSize << " range "
                                                    << c.start << "+" << c.count << " at " << position << " size "
                                                    << size << (bySetting ? " set" : " read"));
                    // Cache and reader are new for each combination, because an error stays set
                    // and would decide all later answers.
                    RecordingCache cache(c.length, c.blockSize);
                    objects_test::LogCapture log;
                    BufferedCacheReader reader;
                    reader.InitRead(cache, c.start, c.count);
                    // SetPosition is used only up to the limit; positions beyond it are reached by
                    // reading in both passes.
                    if (bySetting && position <= limit)
                        reader.SetPosition(position);
                    else
                    {
                        // Byte by byte, so that reads inside a later block may run past the range.
                        uint8_t byte = 0;
                        for (size_t i = c.start; i < position; ++i)
                            reader.Read(byte);
                    }
                    // Walking past the limit sets the error when the slow path is needed, as at 48
                    // in the range 16 + 32, but not while the locked block still holds the bytes,
                    // as from 65 to 69 in the range 5 + 60.
                    const bool before = reader.HasError();
                    // Past the limit even a size of zero is refused, since the position alone
                    // already exceeds it.
                    const bool expected = !before && position + size <= limit;
                    EXPECT_EQ(reader.CanRead(size), expected);
                    // A refusal must leave the error set, and a granted request must not set it.
                    EXPECT_EQ(reader.HasError(), !expected);
                    reader.EndRead();
                }
    }
}
