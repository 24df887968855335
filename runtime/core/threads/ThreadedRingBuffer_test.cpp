#include "runtime/core/threads/ThreadedRingBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
uint32_t WordAt(const uint8_t* storage, uint32_t offset)
{
    uint32_t word;
    std::memcpy(&word, storage + offset, 4);
    return word;
}

std::vector<uint8_t> Pattern(size_t size, unsigned seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 31 + seed * 7) ^ (i >> 8));
    return bytes;
}
} // namespace

TEST(ThreadedRingBuffer, WriteDataSplitsIntoMarkedChunksAndGrowsKeepingItsContents)
{
    ThreadedRingBuffer buffer;
    buffer.Create(ThreadedRingBuffer::kModeGrowable, 64);
    std::vector<uint8_t> data = Pattern(10000, 1);
    buffer.WriteData(data.data(), 10000, 4, 4096);

    // Length word, then chunks of 4,096, 4,096 and 1,808 bytes, each followed by 1234.
    const uint8_t* storage = buffer.GetStorage();
    EXPECT_EQ(WordAt(storage, 0), 10000u);
    EXPECT_EQ(std::memcmp(storage + 4, data.data(), 4096), 0);
    EXPECT_EQ(WordAt(storage, 4100), 1234u);
    EXPECT_EQ(std::memcmp(storage + 4104, data.data() + 4096, 4096), 0);
    EXPECT_EQ(WordAt(storage, 8200), 1234u);
    EXPECT_EQ(std::memcmp(storage + 8204, data.data() + 8192, 1808), 0);
    EXPECT_EQ(WordAt(storage, 10012), 1234u);
    EXPECT_EQ(buffer.GetCurrentSize(), 10016u);
    EXPECT_EQ(buffer.GetWriter().publishedPosition, 10016u);

    // A region pushed past the end by its alignment still fits after growing.
    buffer.WriteData(data.data(), 3, 64, 4096);
    EXPECT_EQ(WordAt(buffer.GetStorage(), 10016), 3u);
    EXPECT_EQ(std::memcmp(buffer.GetStorage() + 10048, data.data(), 3), 0);

    // Replaying the recording reads the same bytes back.
    std::vector<uint8_t> recorded(buffer.GetStorage(), buffer.GetStorage() + buffer.GetCurrentSize());
    ThreadedRingBuffer replay;
    replay.CreateForReading(recorded.data(), static_cast<uint32_t>(recorded.size()));
    std::vector<uint8_t> back(10000);
    replay.ReadData(back.data(), 10000, 4, 4096);
    EXPECT_EQ(back, data);
    uint8_t three[3];
    replay.ReadData(three, 3, 64, 4096);
    EXPECT_EQ(std::memcmp(three, data.data(), 3), 0);
    replay.Destroy();
    buffer.Destroy();
    EXPECT_EQ(buffer.GetStorage(), nullptr);
    EXPECT_EQ(buffer.GetMode(), ThreadedRingBuffer::kModeFixed);

    ThreadedRingBuffer never;
    never.Destroy(); // nothing to free
    EXPECT_EQ(never.GetCurrentSize(), 0u);
}

TEST(ThreadedRingBuffer, WriterStartsOverAtZeroAndStopsAtTheReadersPosition)
{
    ThreadedRingBuffer buffer;
    buffer.Create(ThreadedRingBuffer::kModeRing, 1024);
    ThreadedRingBuffer::PositionRecord& writer = buffer.GetWriter();
    ThreadedRingBuffer::PositionRecord& reader = buffer.GetReader();

    // Fill 1,000 bytes and publish; the reader has read 600 of them and released them.
    uint32_t start = 0, end = 1000;
    writer.position = end;
    buffer.SubmitWrites();
    start = 0;
    end = 600;
    buffer.WaitForReadData(start, end);
    EXPECT_EQ(reader.limit, 1000u);
    reader.position = 600;
    buffer.ReleaseReads();

    // 100 more bytes do not fit before the end: the region starts over at 0 in the next wrap,
    // where the writer may go up to the reader's published position.
    start = 1000;
    end = 1100;
    buffer.WaitForWriteSpace(start, end);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 100u);
    EXPECT_EQ(writer.wrapCount, 1u);
    EXPECT_EQ(writer.limit, 600u);
    writer.position = end;
    buffer.SubmitWrites();
    EXPECT_EQ(writer.publishedWrapCount, 1u);

    // A region ending beyond the reader's position waits until the reader has moved on.
    std::thread readerThread(
        [&]
        {
            // The rest of the first wrap, then the same region the writer moved to 0.
            uint32_t s = 600, e = 1000;
            if (e > reader.limit)
                buffer.WaitForReadData(s, e);
            reader.position = e;
            s = 1000;
            e = 1100;
            buffer.WaitForReadData(s, e);
            EXPECT_EQ(s, 0u);
            reader.position = e;
            buffer.ReleaseReads();
        });
    start = 100;
    end = 700;
    buffer.WaitForWriteSpace(start, end);
    readerThread.join();
    EXPECT_EQ(reader.wrapCount, 1u);
    // Both sides are in the same wrap again: the whole storage is the writer's limit.
    EXPECT_EQ(writer.limit, 1024u);
    buffer.Destroy();
}

TEST(ThreadedRingBuffer, AReaderThreadSeesTheSameBytesAcrossManyWraps)
{
    ThreadedRingBuffer buffer;
    buffer.Create(ThreadedRingBuffer::kModeRing, 2048);
    const int messages = 400;
    std::vector<std::vector<uint8_t>> sent;
    for (int i = 0; i < messages; ++i)
        sent.push_back(Pattern(1 + (i * 37) % 700, i));

    std::vector<std::vector<uint8_t>> received(messages);
    std::thread reader(
        [&]
        {
            for (int i = 0; i < messages; ++i)
            {
                received[i].resize(sent[i].size());
                // Alignments and chunk sizes as the writer uses them.
                buffer.ReadData(received[i].data(), static_cast<uint32_t>(sent[i].size()), i % 2 ? 4 : 16, 256);
            }
        });
    for (int i = 0; i < messages; ++i)
        buffer.WriteData(sent[i].data(), static_cast<uint32_t>(sent[i].size()), i % 2 ? 4 : 16, 256);
    reader.join();
    for (int i = 0; i < messages; ++i)
        ASSERT_EQ(received[i], sent[i]) << i;
    EXPECT_GT(buffer.GetWriter().wrapCount, 10u);
    EXPECT_EQ(buffer.GetReader().wrapCount, buffer.GetWriter().wrapCount);
    buffer.Destroy();
}

TEST(ThreadedRingBuffer, RecordsInACallersBlock)
{
    alignas(16) uint8_t block[40 + 512];
    ThreadedRingBuffer buffer;
    buffer.CreateInBlock(ThreadedRingBuffer::kModeExternal, sizeof(block), block);
    EXPECT_EQ(buffer.GetStorage(), block + 40);
    EXPECT_EQ(buffer.GetCurrentSize(), 512u);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&buffer.GetReader()), block);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&buffer.GetWriter()), block + 20);
    EXPECT_EQ(buffer.GetWriter().limit, 512u);
    std::vector<uint8_t> data = Pattern(100, 3);
    buffer.WriteData(data.data(), 100, 4, 4096);
    EXPECT_EQ(std::memcmp(block + 44, data.data(), 100), 0);
    buffer.Destroy(); // the block is the caller's
}
