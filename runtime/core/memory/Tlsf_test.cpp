/*
 * Exercises the heap over vector-backed pools. Fixed scenarios cover creation, exhaustion,
 * in-place and moving reallocation and a damaged header, and a seeded random run mixes the
 * operations. TlsfCheck judges the heap's own records, while byte patterns in the payloads reveal
 * blocks that overlap or lose their contents.
 */
#include "runtime/core/memory/Tlsf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// The heap lives inside memory, so the vector must not be resized while the heap is in use. heap
// is null when the pool is too small.
struct Pool
{
    explicit Pool(size_t bytes) : memory(bytes) { heap = TlsfCreate(memory.data(), bytes); }
    std::vector<unsigned char> memory;
    TlsfHeap* heap;
};

struct WalkTotals
{
    size_t used = 0, free = 0, blocks = 0;
};

// Sums payload bytes without headers, so the free total grows by a header when two free blocks
// merge.
void CountBlock(void*, size_t size, bool used, void* user)
{
    WalkTotals* totals = static_cast<WalkTotals*>(user);
    (used ? totals->used : totals->free) += size;
    ++totals->blocks;
}

// A live block with the byte pattern written into it, to catch overlapping blocks.
struct Live
{
    unsigned char* pointer;
    size_t size;
    unsigned char fill;
};

bool PatternIntact(const Live& live)
{
    for (size_t i = 0; i < live.size; ++i)
        if (live.pointer[i] != live.fill)
            return false;
    return true;
}
}

TEST(Tlsf, CreateRejectsPoolsTooSmallToHoldABlock)
{
    // Of the 64 extra bytes, 32 go to the first header and the sentinel. That leaves 32 for a
    // payload, or 16 if aligning the start costs some bytes.
    std::vector<unsigned char> memory(TlsfControlSize() + 64);
    EXPECT_EQ(TlsfCreate(memory.data(), TlsfControlSize()), nullptr);
    EXPECT_EQ(TlsfCreate(nullptr, 1 << 20), nullptr);
    EXPECT_NE(TlsfCreate(memory.data(), memory.size()), nullptr);
}

TEST(Tlsf, FreshPoolIsOneFreeBlockAndExhaustionGivesNull)
{
    Pool pool(64 * 1024);
    ASSERT_NE(pool.heap, nullptr);
    WalkTotals totals;
    TlsfWalk(pool.heap, &CountBlock, &totals);
    EXPECT_EQ(totals.blocks, 1u);
    EXPECT_EQ(totals.used, 0u);
    size_t capacity = totals.free;

    // capacity is a multiple of 16, so one byte more rounds up to capacity + 16.
    EXPECT_EQ(TlsfAllocate(pool.heap, capacity + 1), nullptr);
    std::vector<void*> blocks;
    while (void* p = TlsfAllocate(pool.heap, 1000))
    {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        EXPECT_GE(TlsfBlockSize(p), 1000u);
        blocks.push_back(p);
    }
    // With 64-bit pointers the control structure takes about 8 KB. A block uses 1008 + 16 = 1024
    // bytes of the rest, which gives about 55 blocks.
    EXPECT_GT(blocks.size(), 50u);
    EXPECT_EQ(TlsfCheck(pool.heap), 0);
    // The blocks are freed in address order, so each one after the first merges with its
    // predecessor, and the last also with the unused tail.
    for (void* p : blocks)
        TlsfFree(pool.heap, p);
    EXPECT_EQ(TlsfCheck(pool.heap), 0);
    // Everything merged back into one block.
    totals = {};
    TlsfWalk(pool.heap, &CountBlock, &totals);
    EXPECT_EQ(totals.blocks, 1u);
    EXPECT_EQ(totals.free, capacity);
}

TEST(Tlsf, ReallocateGrowsInPlaceIntoAFreeNeighbourAndMovesOtherwise)
{
    Pool pool(64 * 1024);
    char* a = static_cast<char*>(TlsfAllocate(pool.heap, 100));
    std::memset(a, 'a', 100);
    // The rest of the pool follows a: it grows in place.
    char* grown = static_cast<char*>(TlsfReallocate(pool.heap, a, 5000));
    EXPECT_EQ(grown, a);
    // Takes the front of the only free block, which begins right after a.
    char* b = static_cast<char*>(TlsfAllocate(pool.heap, 100));
    // Now b sits behind a: growing a moves it, keeping the contents.
    char* moved = static_cast<char*>(TlsfReallocate(pool.heap, a, 8000));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, a);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(moved[i], 'a');
    // Shrinking stays in place; a failed move leaves the block alone.
    EXPECT_EQ(TlsfReallocate(pool.heap, moved, 64), moved);
    // 1 MB exceeds the whole 64 KB pool, so the move has nowhere to go.
    EXPECT_EQ(TlsfReallocate(pool.heap, b, 1 << 20), nullptr);
    EXPECT_GE(TlsfBlockSize(b), 100u);
    EXPECT_EQ(TlsfCheck(pool.heap), 0);
    // Size 0 frees.
    EXPECT_EQ(TlsfReallocate(pool.heap, b, 0), nullptr);
    TlsfFree(pool.heap, moved);
    EXPECT_EQ(TlsfCheck(pool.heap), 0);
}

TEST(Tlsf, RandomizedAllocateReallocateFreeKeepsTheHeapConsistent)
{
    Pool pool(1 << 20);
    ASSERT_NE(pool.heap, nullptr);
    // The fixed seed repeats the same sequence, so a failing step can be reproduced.
    std::mt19937 random(1234);
    std::vector<Live> live;
    unsigned char nextFill = 1;
    for (int step = 0; step < 4000; ++step)
    {
        int action = static_cast<int>(random() % 10);
        // Mostly small sizes, sometimes large ones, so that both list levels are used.
        size_t size = random() % 8 == 0 ? 1 + random() % 60000 : 1 + random() % 700;
        // Actions 0 to 4 allocate, 5 to 7 free, and 8 and 9 reallocate; with nothing live, the
        // step allocates whatever the action.
        if (action < 5 || live.empty())
        {
            unsigned char* p = static_cast<unsigned char*>(TlsfAllocate(pool.heap, size));
            if (p)
            {
                std::memset(p, nextFill, size);
                live.push_back({p, size, nextFill++});
            }
        }
        else if (action < 8)
        {
            size_t index = random() % live.size();
            ASSERT_TRUE(PatternIntact(live[index])) << "step " << step;
            TlsfFree(pool.heap, live[index].pointer);
            // The last entry fills the gap, as the order of live blocks does not matter.
            live[index] = live.back();
            live.pop_back();
        }
        else
        {
            Live& block = live[random() % live.size()];
            ASSERT_TRUE(PatternIntact(block)) << "step " << step;
            unsigned char* p = static_cast<unsigned char*>(TlsfReallocate(pool.heap, block.pointer, size));
            // size is at least 1, so null means a failed reallocation, and the entry keeps its old
            // pointer, size and pattern.
            if (p)
            {
                size_t kept = block.size < size ? block.size : size;
                for (size_t i = 0; i < kept; ++i)
                    ASSERT_EQ(p[i], block.fill) << "step " << step;
                // Refilled over the full new size, so that later checks cover the grown part too.
                std::memset(p, block.fill, size);
                block.pointer = p;
                block.size = size;
            }
        }
        ASSERT_EQ(TlsfCheck(pool.heap), 0) << "step " << step;
    }
    for (const Live& block : live)
    {
        ASSERT_TRUE(PatternIntact(block));
        TlsfFree(pool.heap, block.pointer);
    }
    EXPECT_EQ(TlsfCheck(pool.heap), 0);
}

TEST(Tlsf, CheckFindsACorruptedHeader)
{
    Pool pool(64 * 1024);
    void* a = TlsfAllocate(pool.heap, 256);
    void* b = TlsfAllocate(pool.heap, 256);
    ASSERT_EQ(TlsfCheck(pool.heap), 0);
    // Overrun a into b's header (the size word just before b's payload).
    std::memset(static_cast<char*>(b) - sizeof(size_t), 0x5a, sizeof(size_t));
    // The 0x5a bytes set b's prev-free bit although a is in use, and give b a size reaching far
    // past the pool, where the chain walk gives up.
    EXPECT_GT(TlsfCheck(pool.heap), 0);
    (void)a;
}
