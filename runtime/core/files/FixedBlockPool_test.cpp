/*
 * Checks the pool through block addresses, counters and logged messages. The first tests each use
 * a local pool to cover block size, carving, reuse and refused requests. The last one works on the
 * process-wide list, so it has to find that list empty and leaves it destroyed.
 */
#include "runtime/core/files/FixedBlockPool.h"

#include "runtime/core/files/Log.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using vanta::test::LogCapture;

TEST(FixedBlockPool, BlockSizeIsRaisedToHoldTheFreeLink)
{
    // Two bytes cannot hold a link. With 8-byte pointers the size becomes 8, and 1024 / 8 gives
    // 128 blocks.
    FixedBlockPool pool(true, "test", 2, 1024, kMemPoolAlloc);
    EXPECT_EQ(pool.GetBlockSize(), FixedBlockPool::kMinBlockSize);
    EXPECT_EQ(pool.GetBlocksPerBubble(), 1024 / FixedBlockPool::kMinBlockSize);
    char* a = static_cast<char*>(pool.Allocate());
    char* b = static_cast<char*>(pool.Allocate());
    EXPECT_EQ(b - a, FixedBlockPool::kMinBlockSize);
}

TEST(FixedBlockPool, CarvesWholeBlocksInAddressOrderAndAddsBubblesWhenEmpty)
{
    // 100 / 24 gives 4 whole blocks, 96 bytes, with 4 left over.
    FixedBlockPool pool(true, "test", 24, 100, kMemPoolAlloc);
    EXPECT_EQ(pool.GetBlocksPerBubble(), 4);
    // Construction allocates nothing; the first bubble comes with the first request.
    EXPECT_EQ(pool.GetBubbleCount(), 0);

    std::vector<char*> first;
    for (int i = 0; i < 4; ++i)
        first.push_back(static_cast<char*>(pool.Allocate(24)));
    EXPECT_EQ(pool.GetBubbleCount(), 1);
    // The first block is the start of the bubble and shares its alignment; the next one, 24 bytes
    // on, does not.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first[0]) % 16, 0u);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(first[i] - first[i - 1], 24) << "block " << i;

    // The last 4 bytes of the bubble are never handed out: the fifth block comes from a new bubble.
    char* fifth = static_cast<char*>(pool.Allocate());
    EXPECT_EQ(pool.GetBubbleCount(), 2);
    EXPECT_FALSE(fifth >= first[0] && fifth < first[0] + 100);

    // Blocks are distinct and writable over their whole size.
    std::set<char*> distinct(first.begin(), first.end());
    distinct.insert(fifth);
    EXPECT_EQ(distinct.size(), 5u);
    // This also overwrites the old links, which is allowed because the pool keeps no data in a
    // block that is in use.
    for (char* block : distinct)
        std::memset(block, 0xab, 24);

    // A freed block is the next one handed out, most recently freed first.
    pool.Deallocate(first[1]);
    pool.Deallocate(first[3]);
    // Null must not disturb the list: the two blocks below still come back in reverse order of
    // release.
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.Allocate(), first[3]);
    EXPECT_EQ(pool.Allocate(), first[1]);

    // FreeAll gives every bubble back; the pool then starts over.
    pool.FreeAll();
    EXPECT_EQ(pool.GetBubbleCount(), 0);
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 1);
}

TEST(FixedBlockPool, RequestLargerThanBlockSizeLogsAndFails)
{
    LogCapture log;
    FixedBlockPool pool(true, "test", 24, 4096, kMemPoolAlloc);
    EXPECT_EQ(pool.Allocate(25), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "requested larger amount than block size! requested: 25, blocksize: 24");
    EXPECT_EQ(log.Messages()[0].mode, kLogError);
    EXPECT_EQ(log.Messages()[0].line, 144);
    // An oversized request is refused before the pool grows.
    EXPECT_EQ(pool.GetBubbleCount(), 0);
    EXPECT_NE(pool.Allocate(24), nullptr);
    EXPECT_EQ(log.Messages().size(), 1u);
}

TEST(FixedBlockPool, BubbleSmallerThanABlockHandsOutNothingAndAllocatesNothing)
{
    FixedBlockPool pool(true, "test", 64, 32, kMemPoolAlloc);
    EXPECT_EQ(pool.Allocate(), nullptr);
    // Asked twice, since the list stays empty and each request tries to grow the pool again.
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 0);
}

TEST(FixedBlockPool, PoolListOwnsRegisteredPoolsUntilCleanUp)
{
    // Holds only if no earlier code in this process has left a pool registered.
    EXPECT_EQ(GetRegisteredFixedBlockPoolCount(), 0);
    CreateFixedBlockPoolList();
    FixedBlockPool* nodes20 = NewRegisteredFixedBlockPool("mempoolalloc", 20);
    FixedBlockPool* nodes48 = NewRegisteredFixedBlockPool("mempoolalloc", 48);
    ASSERT_NE(nodes20, nullptr);
    ASSERT_NE(nodes48, nullptr);
    EXPECT_EQ(nodes20->GetBubbleSize(), 32768);
    EXPECT_EQ(GetRegisteredFixedBlockPoolCount(), 2);
    // A bubble holds 32768 / 20 = 1638 blocks, so 5000 requests need four bubbles.
    for (int i = 0; i < 5000; ++i) // several bubbles
        ASSERT_NE(nodes20->Allocate(), nullptr);
    EXPECT_NE(nodes48->Allocate(), nullptr);

    // Clean-up frees the pools and the list (leak-checked in sanitizer builds).
    DestroyFixedBlockPoolList();
    EXPECT_EQ(GetRegisteredFixedBlockPoolCount(), 0);

    // Registering without a list makes one.
    NewRegisteredFixedBlockPool("mempoolalloc", 16);
    EXPECT_EQ(GetRegisteredFixedBlockPoolCount(), 1);
    DestroyFixedBlockPoolList();
}
