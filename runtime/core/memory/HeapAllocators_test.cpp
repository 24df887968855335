#include "runtime/core/memory/HeapAllocators.h"

#include "runtime/core/memory/MemoryTestSupport.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{
using DefaultAllocator = VantaDefaultAllocator<LowLevelAllocator>;
using DynamicHeap = DynamicHeapAllocator<LowLevelAllocator>;

constexpr size_t kPoolSize = 1024 * 1024;

bool IsAligned(const void* pointer, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(pointer) % alignment == 0;
}
}

TEST(AddressBitmap, SetTestClearAcrossDistantAddresses)
{
    AddressBitmap bitmap;
    // Addresses far apart need separate tables at every level; marks keep their values.
    constexpr uintptr_t kLeafSpan = uintptr_t(16) << AddressBitmap::kLeafBits;
    const struct
    {
        uintptr_t address;
        uint8_t value;
    } marks[] = {{0x10, 1}, {0x7fff'ffff'fff0, 255}, {0x5555'0000'1000, 7}, {0x5555'0000'1010, 8},
                 {0x5555'0000'1000 + kLeafSpan, 9}};
    for (const auto& mark : marks)
        ASSERT_TRUE(bitmap.Set(reinterpret_cast<void*>(mark.address), mark.value));
    for (const auto& mark : marks)
    {
        EXPECT_EQ(bitmap.Get(reinterpret_cast<void*>(mark.address)), mark.value);
        EXPECT_FALSE(bitmap.Test(reinterpret_cast<void*>(mark.address + 16 * 3)));
        EXPECT_FALSE(bitmap.Test(reinterpret_cast<void*>(mark.address + 1))) << "only 16-byte aligned starts";
    }
    EXPECT_FALSE(bitmap.Set(reinterpret_cast<void*>(uintptr_t(1) << 48)));
    EXPECT_FALSE(bitmap.Test(reinterpret_cast<void*>(uintptr_t(1) << 48)));

    size_t tables = bitmap.GetTableBytes();
    EXPECT_EQ(bitmap.ClearIfSet(reinterpret_cast<void*>(0x5555'0000'1000)), 7);
    EXPECT_EQ(bitmap.ClearIfSet(reinterpret_cast<void*>(0x5555'0000'1000)), 0) << "cleared already";
    EXPECT_TRUE(bitmap.Test(reinterpret_cast<void*>(0x5555'0000'1010)));
    EXPECT_EQ(bitmap.ClearIfSet(reinterpret_cast<void*>(0x5555'0000'1010)), 8);
    EXPECT_EQ(bitmap.GetTableBytes(), tables) << "tables stay while the bitmap lives";
}

// Each thread remembers recently used leaves per bitmap; bitmaps made one after the
// other share those memories in turn, and neighbouring leaves use different ones.
TEST(AddressBitmap, BitmapsSharingLeafMemosKeepTheirOwnMarks)
{
    constexpr int kBitmaps = 2 * AddressBitmap::kMemoBitmaps + 1;
    constexpr uintptr_t kLeafSpan = uintptr_t(16) << AddressBitmap::kLeafBits;
    const uintptr_t base = 0x6000'0000'0000;
    std::vector<std::unique_ptr<AddressBitmap>> bitmaps;
    for (int i = 0; i < kBitmaps; ++i)
        bitmaps.push_back(std::make_unique<AddressBitmap>());
    // Bitmap i marks granule i of leaves 0 to 5 (more than a bitmap's memos) with value
    // i + 1; the calls interleave bitmaps and leaves so that each lookup follows another
    // bitmap's or another leaf's.
    constexpr int kLeaves = AddressBitmap::kMemosPerBitmap + 2;
    for (int leaf = 0; leaf < kLeaves; ++leaf)
        for (int i = 0; i < kBitmaps; ++i)
            ASSERT_TRUE(bitmaps[i]->Set(reinterpret_cast<void*>(base + leaf * kLeafSpan + 16 * i),
                                        static_cast<uint8_t>(i + 1)));
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < kBitmaps; ++i)
            for (int leaf = 0; leaf < kLeaves; ++leaf)
                for (int j = 0; j < kBitmaps; ++j)
                    EXPECT_EQ(bitmaps[i]->Test(reinterpret_cast<void*>(base + leaf * kLeafSpan + 16 * j)), i == j)
                        << "bitmap " << i << " leaf " << leaf << " granule " << j;
    for (int leaf = kLeaves - 1; leaf >= 0; --leaf)
        for (int i = kBitmaps - 1; i >= 0; --i)
        {
            void* at = reinterpret_cast<void*>(base + leaf * kLeafSpan + 16 * i);
            EXPECT_EQ(bitmaps[(i + 1) % kBitmaps]->ClearIfSet(at), 0) << "another bitmap's mark";
            EXPECT_EQ(bitmaps[i]->ClearIfSet(at), i + 1);
            EXPECT_FALSE(bitmaps[i]->Test(at));
        }
    // A bitmap made where another was has none of the old one's leaves.
    bitmaps[0].reset();
    bitmaps[0] = std::make_unique<AddressBitmap>();
    ASSERT_TRUE(bitmaps[1]->Set(reinterpret_cast<void*>(base)));
    EXPECT_FALSE(bitmaps[0]->Test(reinterpret_cast<void*>(base)));
}

// The blocks a thread just used in sixteen neighbouring leaves (4 MB: the engine objects
// of a thousand-item list) are all found again through the thread's memos, without a walk.
TEST(AddressBitmap, SixteenNeighbouringLeavesAreRememberedTogether)
{
    AddressBitmap bitmap;
    constexpr uintptr_t kLeafSpan = uintptr_t(16) << AddressBitmap::kLeafBits;
    const uintptr_t base = 0x6200'0000'0000;
    constexpr int kLeaves = 16;
    for (int leaf = 0; leaf < kLeaves; ++leaf)
        ASSERT_TRUE(bitmap.Set(reinterpret_cast<void*>(base + leaf * kLeafSpan + 32 * leaf), 5));
    // Looking a mark up in each leaf, one after the other, remembers the leaves.
    for (int leaf = 0; leaf < kLeaves; ++leaf)
        ASSERT_TRUE(bitmap.Test(reinterpret_cast<void*>(base + leaf * kLeafSpan + 32 * leaf)));
    for (int leaf = 0; leaf < kLeaves; ++leaf)
    {
        AddressBitmap::OperationScope operation;
        std::atomic<uint8_t>* mark = bitmap.MemoMark(reinterpret_cast<void*>(base + leaf * kLeafSpan + 32 * leaf));
        ASSERT_NE(mark, nullptr) << "leaf " << leaf;
        EXPECT_EQ(mark->load(), 5) << "leaf " << leaf;
    }
    for (int leaf = 0; leaf < kLeaves; ++leaf)
        EXPECT_EQ(bitmap.ClearIfSet(reinterpret_cast<void*>(base + leaf * kLeafSpan + 32 * leaf)), 5);
}

// Leaves left empty go back at the second look in a row; a leaf holding a mark stays,
// and an address whose leaf went is marked again in a new leaf (no thread's memo of the
// old one is used).
TEST(AddressBitmap, EmptyLeavesGoBackAndTheirAddressesCanBeMarkedAgain)
{
    if (!AddressBitmap::CanReclaim())
        GTEST_SKIP() << "this process reclaims no leaves (no membarrier, or the thread checker)";
    AddressBitmap bitmap;
    constexpr uintptr_t kLeafSpan = uintptr_t(16) << AddressBitmap::kLeafBits;
    const uintptr_t base = 0x6100'0000'0000;
    constexpr int kLeaves = 6;
    for (int leaf = 0; leaf < kLeaves; ++leaf)
        ASSERT_TRUE(bitmap.Set(reinterpret_cast<void*>(base + leaf * kLeafSpan + 16 * leaf), 3));
    ASSERT_EQ(bitmap.GetLeafCount(), static_cast<size_t>(kLeaves));
    const size_t tables = bitmap.GetTableBytes();
    // Leaves 0 and 5 keep their mark; the others are emptied.
    for (int leaf = 1; leaf < kLeaves - 1; ++leaf)
        ASSERT_EQ(bitmap.ClearIfSet(reinterpret_cast<void*>(base + leaf * kLeafSpan + 16 * leaf)), 3);
    EXPECT_EQ(bitmap.ReclaimEmptyLeaves(), 0u) << "a first look frees nothing";
    EXPECT_EQ(bitmap.ReclaimEmptyLeaves(), static_cast<size_t>(kLeaves - 2));
    EXPECT_EQ(bitmap.GetLeafCount(), 2u);
    EXPECT_EQ(bitmap.GetTableBytes(), tables - (kLeaves - 2) * sizeof(AddressBitmap::Leaf));
    EXPECT_EQ(bitmap.ReclaimEmptyLeaves(), 0u);
    for (int leaf = 0; leaf < kLeaves; ++leaf)
    {
        void* at = reinterpret_cast<void*>(base + leaf * kLeafSpan + 16 * leaf);
        const bool kept = leaf == 0 || leaf == kLeaves - 1;
        EXPECT_EQ(bitmap.Get(at), kept ? 3 : 0) << leaf;
        // Set and read back twice: the second goes through the thread's memo.
        ASSERT_TRUE(bitmap.Set(at, static_cast<uint8_t>(10 + leaf)));
        ASSERT_TRUE(bitmap.Set(reinterpret_cast<char*>(at) + 16, static_cast<uint8_t>(20 + leaf)));
        EXPECT_EQ(bitmap.Get(at), 10 + leaf);
        EXPECT_EQ(bitmap.Get(reinterpret_cast<char*>(at) + 16), 20 + leaf);
    }
    EXPECT_EQ(bitmap.GetLeafCount(), static_cast<size_t>(kLeaves));
    EXPECT_EQ(bitmap.ReclaimEmptyLeaves(), 0u);
    EXPECT_EQ(bitmap.ReclaimEmptyLeaves(), 0u) << "no leaf is empty";
}

// A leaf's marks move about while it is in use: whichever of them is left, and
// wherever it lies, keeps the leaf; the leaf goes once the last one is cleared.
TEST(AddressBitmap, ALeafStaysWhileAnyOfItsMarksIsLeftWhereverItLies)
{
    if (!AddressBitmap::CanReclaim())
        GTEST_SKIP() << "this process reclaims no leaves (no membarrier, or the thread checker)";
    AddressBitmap bitmap;
    const uintptr_t base = 0x6200'0000'0000;
    constexpr uintptr_t kLeafSpan = uintptr_t(16) << AddressBitmap::kLeafBits;
    const auto at = [&](uintptr_t offset) { return reinterpret_cast<void*>(base + offset); };
    // Marks near the start, in the middle, just before and at the very end of the leaf.
    const uintptr_t offsets[] = {16 * 3, kLeafSpan / 2, kLeafSpan / 2 - 16 * 64, kLeafSpan - 16};
    for (uintptr_t offset : offsets)
        ASSERT_TRUE(bitmap.Set(at(offset)));
    ASSERT_EQ(bitmap.GetLeafCount(), 1u);
    for (uintptr_t offset : offsets)
    {
        for (int look = 0; look < 3; ++look)
            EXPECT_EQ(bitmap.ReclaimEmptyLeaves(), 0u) << "marks are left beside " << offset;
        ASSERT_EQ(bitmap.ClearIfSet(at(offset)), 1);
    }
    EXPECT_EQ(bitmap.ReclaimEmptyLeaves(), 0u) << "a first look frees nothing";
    EXPECT_EQ(bitmap.ReclaimEmptyLeaves(), 1u);
    EXPECT_EQ(bitmap.GetLeafCount(), 0u);
    // A mark set again before the place of the last one found is found.
    ASSERT_TRUE(bitmap.Set(at(kLeafSpan - 16)));
    EXPECT_EQ(bitmap.ReclaimEmptyLeaves(), 0u);
    ASSERT_TRUE(bitmap.Set(at(16)));
    ASSERT_EQ(bitmap.ClearIfSet(at(kLeafSpan - 16)), 1);
    for (int look = 0; look < 3; ++look)
        EXPECT_EQ(bitmap.ReclaimEmptyLeaves(), 0u) << "the mark before the last one found keeps the leaf";
    EXPECT_EQ(bitmap.Get(at(16)), 1);
}

// A leaf lies outside the C library's heap in pages of its own: marking one block in each
// of many 256 KB stretches costs the heap nothing and the process a page a leaf (a leaf in
// the heap was 16 KB of it), and once the leaves are given back their pages are too
// (but for the few kept for reuse).
TEST(AddressBitmap, LeavesTakeNoHeapAndOnlyThePagesTheirMarksLieIn)
{
    if (!AddressBitmap::CanReclaim())
        GTEST_SKIP() << "this process reclaims no leaves (no membarrier, or the thread checker)";
    const auto residentBytes = [] {
        long pages = 0, resident = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r"))
        {
            if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose(statm);
        }
        return static_cast<long>(resident * sysconf(_SC_PAGESIZE));
    };
    constexpr uintptr_t kLeafSpan = uintptr_t(16) << AddressBitmap::kLeafBits;
    constexpr int kLeaves = 256;
    const uintptr_t base = 0x6300'0000'0000;
    AddressBitmap bitmap;
    // The first leaf makes the tables above the leaves.
    ASSERT_TRUE(bitmap.Set(reinterpret_cast<void*>(base)));
    const size_t heapBefore = mallinfo2().uordblks;
    const long residentBefore = residentBytes();
    for (int leaf = 1; leaf < kLeaves; ++leaf)
        ASSERT_TRUE(bitmap.Set(reinterpret_cast<void*>(base + leaf * kLeafSpan + 4096 * leaf)));
    ASSERT_EQ(bitmap.GetLeafCount(), static_cast<size_t>(kLeaves));
    const long heapGrowth = static_cast<long>(mallinfo2().uordblks) - static_cast<long>(heapBefore);
    const long residentGrowth = residentBytes() - residentBefore;
    EXPECT_LT(heapGrowth, 256 << 10) << "leaves in the heap: " << kLeaves << " x " << sizeof(AddressBitmap::Leaf);
    EXPECT_LT(residentGrowth, long(kLeaves) * 8192) << "more than two pages a leaf";
    for (int leaf = 1; leaf < kLeaves; ++leaf)
        EXPECT_EQ(bitmap.Get(reinterpret_cast<void*>(base + leaf * kLeafSpan + 4096 * leaf)), 1) << leaf;

    for (int leaf = 0; leaf < kLeaves; ++leaf)
        ASSERT_EQ(bitmap.ClearIfSet(reinterpret_cast<void*>(base + leaf * kLeafSpan + 4096 * leaf)), 1);
    for (int round = 0; round < 2 * kLeaves && bitmap.GetLeafCount() > 0; ++round)
        bitmap.ReclaimEmptyLeaves();
    ASSERT_EQ(bitmap.GetLeafCount(), 0u);
    // The few leaves kept for reuse keep the pages their marks made resident (and the
    // page of their state).
    const long kept = long(AddressBitmap::kKeptLeaves) * 3 * 4096;
    EXPECT_LT(residentBytes() - residentBefore, (256 << 10) + kept) << "the leaves' pages stayed resident";
}

// Leaves scattered over many 64 GB regions and 16 MB tables, some made while the
// reclaimer is part-way round, are all looked at: a budget of a few looks a call
// frees every emptied leaf within two rounds and keeps every marked one.
// Reclaimed leaves are reused for the leaves made next, by any bitmap: a reused leaf
// starts with no mark, active and looked at afresh, over rounds of marking, clearing and
// reclaiming more leaves than are kept.
TEST(AddressBitmap, ReusedLeavesStartEmptyInAnyBitmap)
{
    if (!AddressBitmap::CanReclaim())
        GTEST_SKIP() << "this process reclaims no leaves (no membarrier, or the thread checker)";
    constexpr uintptr_t kLeafSpan = uintptr_t(16) << AddressBitmap::kLeafBits;
    constexpr int kLeaves = 40;
    AddressBitmap first, second;
    for (int round = 0; round < 4; ++round)
    {
        AddressBitmap& bitmap = round % 2 ? second : first;
        // Each round marks other granules of other leaves than the round before.
        const uintptr_t base = 0x6400'0000'0000 + uintptr_t(round) * kLeaves * kLeafSpan;
        const auto at = [&](int leaf, int granule) {
            return reinterpret_cast<void*>(base + uintptr_t(leaf) * kLeafSpan + 16 * uintptr_t(granule));
        };
        for (int leaf = 0; leaf < kLeaves; ++leaf)
        {
            for (int other = 0; other < 4; ++other)
                EXPECT_EQ(bitmap.Get(at(leaf, 1000 * other + round)), 0) << round << " " << leaf;
            ASSERT_TRUE(bitmap.Set(at(leaf, 1000 * (leaf % 4) + round), static_cast<uint8_t>(leaf + 1)));
        }
        ASSERT_EQ(bitmap.GetLeafCount(), static_cast<size_t>(kLeaves));
        for (int leaf = 0; leaf < kLeaves; ++leaf)
        {
            for (int other = 0; other < 4; ++other)
                EXPECT_EQ(bitmap.Get(at(leaf, 1000 * other + round)), other == leaf % 4 ? leaf + 1 : 0);
            ASSERT_EQ(bitmap.ClearIfSet(at(leaf, 1000 * (leaf % 4) + round)), leaf + 1);
        }
        for (int look = 0; look < 4 * kLeaves && bitmap.GetLeafCount() > 0; ++look)
            bitmap.ReclaimEmptyLeaves();
        ASSERT_EQ(bitmap.GetLeafCount(), 0u) << round;
    }
}

TEST(AddressBitmap, ScatteredLeavesAreAllReachedByTheReclaimer)
{
    if (!AddressBitmap::CanReclaim())
        GTEST_SKIP() << "this process reclaims no leaves (no membarrier, or the thread checker)";
    AddressBitmap bitmap;
    constexpr uintptr_t kRegion = uintptr_t(1) << 36;  // one level-2 table's span
    constexpr uintptr_t kTable3 = uintptr_t(1) << 24;  // one level-3 table's span
    constexpr uintptr_t kLeafSpan = uintptr_t(16) << AddressBitmap::kLeafBits;
    const uintptr_t base = 0x5000'0000'0000;
    auto at = [&](int i) {
        return reinterpret_cast<void*>(base + uintptr_t(i % 40) * kRegion + uintptr_t(i % 3) * kTable3 +
                                       uintptr_t(i % 7) * kLeafSpan + 16 * uintptr_t(i));
    };
    constexpr int kFirst = 60, kLater = 30, kLooks = 4;
    for (int i = 0; i < kFirst; ++i)
        ASSERT_TRUE(bitmap.Set(at(i)));
    const size_t firstLeaves = bitmap.GetLeafCount();
    ASSERT_EQ(firstLeaves, static_cast<size_t>(kFirst));
    // Half way round, more tables and leaves appear.
    for (size_t looked = 0; looked < firstLeaves / 2; looked += kLooks)
        EXPECT_EQ(bitmap.ReclaimEmptyLeaves(kLooks), 0u);
    for (int i = kFirst; i < kFirst + kLater; ++i)
        ASSERT_TRUE(bitmap.Set(at(i)));
    ASSERT_EQ(bitmap.GetLeafCount(), static_cast<size_t>(kFirst + kLater));
    // Every odd leaf is emptied; two rounds at kLooks a call give them all back.
    int emptied = 0;
    for (int i = 1; i < kFirst + kLater; i += 2, ++emptied)
        ASSERT_EQ(bitmap.ClearIfSet(at(i)), 1);
    size_t freed = 0;
    for (int call = 0; call < 2 * (kFirst + kLater) / kLooks + 2; ++call)
        freed += bitmap.ReclaimEmptyLeaves(kLooks);
    EXPECT_EQ(freed, static_cast<size_t>(emptied));
    EXPECT_EQ(bitmap.GetLeafCount(), static_cast<size_t>(kFirst + kLater - emptied));
    for (int i = 0; i < kFirst + kLater; ++i)
        EXPECT_EQ(bitmap.Test(at(i)), i % 2 == 0) << i;
}

// Threads mark and unmark their own granules spread over a few leaves, which are empty
// most of the time, while another thread reclaims leaves without pause: no mark set is
// ever lost, and every read sees the thread's own last write.
TEST(AddressBitmap, MarksSurviveReclaimingUnderConcurrentUse)
{
    if (!AddressBitmap::CanReclaim())
        GTEST_SKIP() << "this process reclaims no leaves (no membarrier, or the thread checker)";
    AddressBitmap bitmap;
    constexpr uintptr_t kLeafSpan = uintptr_t(16) << AddressBitmap::kLeafBits;
    const uintptr_t base = 0x6200'0000'0000;
    constexpr int kThreads = 4;
    constexpr int kLeaves = 64;
    constexpr int kRounds = 50000;
    std::atomic<bool> done{false};
    std::atomic<size_t> reclaimed{0};
    std::atomic<int> lost{0};
    std::thread reclaimer([&] {
        while (!done.load(std::memory_order_relaxed))
            reclaimed.fetch_add(bitmap.ReclaimEmptyLeaves(), std::memory_order_relaxed);
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t + 1));
            // At least kRounds, and on until a few hundred leaves went (two minutes at
            // most: a hang guard, a loaded machine takes its time).
            const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
            for (int round = 0; round < kRounds || (reclaimed.load(std::memory_order_relaxed) < 300 &&
                                                    std::chrono::steady_clock::now() < end);
                 ++round)
            {
                const int leaf = static_cast<int>(random() % kLeaves);
                void* at = reinterpret_cast<void*>(base + leaf * kLeafSpan + 16 * (t + 1) + 4096 * (round % 4));
                const uint8_t value = static_cast<uint8_t>(1 + round % 200);
                if (!bitmap.Set(at, value) || bitmap.Get(at) != value)
                    lost.fetch_add(1, std::memory_order_relaxed);
                if (bitmap.ClearIfSet(at) != value || bitmap.Test(at))
                    lost.fetch_add(1, std::memory_order_relaxed);
            }
            // One mark left per thread and leaf: each must still be there at the end.
            for (int leaf = 0; leaf < kLeaves; ++leaf)
                bitmap.Set(reinterpret_cast<void*>(base + leaf * kLeafSpan + 16 * (t + 1)), static_cast<uint8_t>(t + 1));
        });
    for (std::thread& worker : workers)
        worker.join();
    // The reclaimer goes on a while with every leaf marked.
    for (int i = 0; i < 4; ++i)
        bitmap.ReclaimEmptyLeaves();
    done.store(true);
    reclaimer.join();
    EXPECT_EQ(lost.load(), 0);
    for (int t = 0; t < kThreads; ++t)
        for (int leaf = 0; leaf < kLeaves; ++leaf)
            EXPECT_EQ(bitmap.Get(reinterpret_cast<void*>(base + leaf * kLeafSpan + 16 * (t + 1))), t + 1)
                << "thread " << t << " leaf " << leaf;
    EXPECT_EQ(bitmap.GetLeafCount(), static_cast<size_t>(kLeaves));
    EXPECT_GT(reclaimed.load(), 0u) << "the leaves were empty often enough to be reclaimed";
}

// The heap's frame end gives back the leaves of blocks freed long ago: blocks spread
// over many leaves, freed, and two frame ends later the bitmap holds only the leaves of
// the blocks still live; those stay found.
TEST(VantaDefaultAllocator, FrameEndsGiveBackTheLeavesOfFreedBlocks)
{
    if (!AddressBitmap::CanReclaim())
        GTEST_SKIP() << "this process reclaims no leaves (no membarrier, or the thread checker)";
    DefaultAllocator allocator("ALLOC_TEST");
    // Blocks too large for the block cache, each a C library mapping of its own.
    std::vector<void*> blocks;
    for (int i = 0; i < 40; ++i)
        blocks.push_back(allocator.Allocate(300 * 1024, 16));
    void* kept = allocator.Allocate(100, 16);
    const size_t leaves = allocator.GetBitmapLeafCount();
    ASSERT_GE(leaves, 20u);
    for (void* block : blocks)
        allocator.Deallocate(block);
    for (int frame = 0; frame < 2 * (int(leaves) / AddressBitmap::kLooksPerReclaim + 2); ++frame)
        allocator.EndOfFrame(0);
    EXPECT_LE(allocator.GetBitmapLeafCount(), 2u);
    EXPECT_TRUE(allocator.Contains(kept));
    EXPECT_EQ(allocator.GetBlockSize(kept), 100u);
    allocator.Deallocate(kept);
    EXPECT_EQ(allocator.GetAllocatedBytes(), 0u);
}

TEST(VantaDefaultAllocator, AlignsBlocksAndReportsTheRequestedSize)
{
    DefaultAllocator allocator("ALLOC_TEST");
    struct Case
    {
        size_t size, alignment;
    } cases[] = {{1, 16}, {100, 16}, {100, 32}, {3000, 64}, {7, 128}, {0, 16}, {65536, 4096}};
    std::vector<void*> blocks;
    size_t total = 0;
    for (const Case& c : cases)
    {
        void* block = allocator.Allocate(c.size, c.alignment);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(IsAligned(block, c.alignment)) << c.alignment;
        EXPECT_EQ(allocator.GetBlockSize(block), c.size);
        EXPECT_EQ(allocator.GetBlockHeader(block), block);
        std::memset(block, 0xab, c.size);
        blocks.push_back(block);
        total += c.size;
    }
    EXPECT_EQ(allocator.GetAllocatedBytes(), total);
    EXPECT_EQ(allocator.GetPeakBytes(), total);
    EXPECT_EQ(allocator.GetLiveBlockCount(), std::size(cases));
    for (void* block : blocks)
        allocator.Deallocate(block);
    EXPECT_EQ(allocator.GetAllocatedBytes(), 0u);
    EXPECT_EQ(allocator.GetReservedBytes(), 0u);
    EXPECT_EQ(allocator.GetLiveBlockCount(), 0u);
    EXPECT_EQ(allocator.GetPeakBytes(), total);
}

TEST(VantaDefaultAllocator, ContainsOnlyTheStartOfLiveBlocks)
{
    DefaultAllocator allocator("ALLOC_TEST");
    DefaultAllocator other("ALLOC_OTHER");
    char* block = static_cast<char*>(allocator.Allocate(256, 16));
    char* foreign = static_cast<char*>(other.Allocate(256, 16));
    alignas(16) char onStack[32];
    EXPECT_TRUE(allocator.Contains(block));
    EXPECT_FALSE(allocator.Contains(block + 16));
    EXPECT_FALSE(allocator.Contains(block + 1));
    EXPECT_FALSE(allocator.Contains(foreign));
    EXPECT_FALSE(allocator.Contains(onStack));
    EXPECT_FALSE(allocator.Contains(nullptr));
    allocator.Deallocate(block);
    EXPECT_FALSE(allocator.Contains(block));
    other.Deallocate(foreign);
}

TEST(VantaDefaultAllocator, ReallocateKeepsContentsAndMovesOwnership)
{
    DefaultAllocator allocator("ALLOC_TEST");
    char* block = static_cast<char*>(allocator.Allocate(64, 16));
    for (int i = 0; i < 64; ++i)
        block[i] = static_cast<char>(i);
    // Grow a lot (moves), with a larger alignment (changes the gap).
    char* grown = static_cast<char*>(allocator.Reallocate(block, 1 << 20, 256));
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(IsAligned(grown, 256));
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(grown[i], static_cast<char>(i));
    EXPECT_TRUE(allocator.Contains(grown));
    if (grown != block)
    {
        EXPECT_FALSE(allocator.Contains(block));
    }
    EXPECT_EQ(allocator.GetBlockSize(grown), size_t(1) << 20);
    EXPECT_EQ(allocator.GetAllocatedBytes(), size_t(1) << 20);
    EXPECT_EQ(allocator.GetLiveBlockCount(), 1u);

    // A size that cannot be had fails and leaves the block as it was.
    EXPECT_EQ(allocator.Reallocate(grown, SIZE_MAX - 8, 16), nullptr);
    if (memtest::kCLibraryMayFail)
    {
        EXPECT_EQ(allocator.Reallocate(grown, SIZE_MAX / 2, 16), nullptr) << "refused by the C library";
    }
    EXPECT_TRUE(allocator.Contains(grown));
    EXPECT_EQ(allocator.GetBlockSize(grown), size_t(1) << 20);
    EXPECT_EQ(grown[63], 63);

    void* fresh = allocator.Reallocate(nullptr, 32, 16);
    EXPECT_TRUE(allocator.Contains(fresh));
    allocator.Deallocate(fresh);
    allocator.Deallocate(grown);
    EXPECT_EQ(allocator.GetAllocatedBytes(), 0u);
}

TEST(VantaDefaultAllocator, ThreadsAllocateAndFreeAtOnce)
{
    DefaultAllocator allocator("ALLOC_TEST");
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t));
            std::vector<char*> mine;
            for (int i = 0; i < 3000; ++i)
            {
                if (mine.size() < 50 && random() % 3 != 0)
                {
                    char* p = static_cast<char*>(allocator.Allocate(16 + random() % 500, 16));
                    *p = static_cast<char>(t);
                    mine.push_back(p);
                }
                else if (!mine.empty())
                {
                    char* p = mine.back();
                    mine.pop_back();
                    if (!allocator.Contains(p) || *p != static_cast<char>(t))
                        ++failures[t];
                    allocator.Deallocate(p);
                }
            }
            for (char* p : mine)
                allocator.Deallocate(p);
        });
    for (auto& thread : threads)
        thread.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
    EXPECT_EQ(allocator.GetAllocatedBytes(), 0u);
    EXPECT_EQ(allocator.GetLiveBlockCount(), 0u);
}

// Each thread's statistics are its own; a total made of several threads' blocks that
// no single thread's high brought about reaches the peak at the end of the frame.
TEST(VantaDefaultAllocator, EndOfFrameBringsThePeakUpToAHighOfSeveralThreads)
{
    for (bool endOfFrame : {false, true})
    {
        DefaultAllocator allocator("ALLOC_TEST");
        std::barrier step(3);
        auto worker = [&](int turn) {
            // Turn by turn, each thread reaches its own high of 1,000 bytes alone.
            for (int phase = 0; phase < 2; ++phase)
            {
                if (phase == turn)
                    allocator.Deallocate(allocator.Allocate(1000, 16));
                step.arrive_and_wait();
            }
            // Then both hold 1,000 bytes at once, each within its own high.
            void* block = allocator.Allocate(1000, 16);
            step.arrive_and_wait();
            step.arrive_and_wait(); // the main thread looks at the frame's end here
            allocator.Deallocate(block);
        };
        std::thread first(worker, 0), second(worker, 1);
        step.arrive_and_wait();
        step.arrive_and_wait();
        step.arrive_and_wait();
        if (endOfFrame)
            allocator.EndOfFrame(0);
        step.arrive_and_wait();
        first.join();
        second.join();
        EXPECT_EQ(allocator.GetAllocatedBytes(), 0u);
        EXPECT_EQ(allocator.GetPeakBytes(), endOfFrame ? 2000u : 1000u)
            << (endOfFrame ? "the frame's end saw both blocks" : "no thread's own high saw both blocks");
    }
}

TEST(IphoneNewLabelAllocator, ContainsIsExactForForeignPointers)
{
    IphoneNewLabelAllocator allocator;
    DefaultAllocator heap("ALLOC_TEST");
    void* block = allocator.Allocate(100, 16);
    void* heapBlock = heap.Allocate(100, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(allocator.Contains(block));
    EXPECT_GE(allocator.MallocSize(block), 100u);
    // Pointers the C library never handed to this allocator are not its own.
    EXPECT_FALSE(allocator.Contains(heapBlock));
    EXPECT_EQ(allocator.MallocSize(heapBlock), 0u);
    EXPECT_FALSE(allocator.Contains(nullptr));
    EXPECT_EQ(allocator.GetAllocatedBytes(), 0u) << "its statistics stay 0";

    std::memset(block, 'x', 100);
    void* moved = allocator.Reallocate(block, 5000, 64);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(IsAligned(moved, 64));
    EXPECT_EQ(static_cast<char*>(moved)[99], 'x');
    EXPECT_TRUE(allocator.Contains(moved));
    // Reallocating to 0 bytes still gives a block (glibc's realloc would free and answer null).
    void* empty = allocator.Reallocate(moved, 0, 16);
    EXPECT_NE(empty, nullptr);
    EXPECT_TRUE(allocator.Contains(empty));
    allocator.Deallocate(empty);
    EXPECT_FALSE(allocator.Contains(empty));
    heap.Deallocate(heapBlock);
}

TEST(DynamicHeapAllocator, RequestSizeRoundsToAThirtySecondOfItsPowerOfTwo)
{
    // n = size + alignment + header word - 1.
    const size_t slack = 16 + HeapBlock::kWordSize - 1;
    struct Case
    {
        size_t n, expected;
    } cases[] = {{slack, slack}, {32, 32}, {33, 33}, {63, 63}, {64, 64}, {65, 66}, {1000, 1008}, {1008, 1008},
                 {4097, 4224}};
    for (const Case& c : cases)
        EXPECT_EQ(DynamicHeap::RequestSize(c.n - slack, 16), c.expected) << c.n;
    EXPECT_EQ(DynamicHeap::RequestSize(SIZE_MAX - 20, 16), 0u) << "overflow";
}

TEST(DynamicHeapAllocator, FreeingTheLastBlockOfAPoolReleasesIt)
{
    DynamicHeap heap(kPoolSize, 0, true, "ALLOC_FALLBACK");
    void* block = heap.Allocate(1000, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(heap.Contains(block));
    EXPECT_EQ(heap.GetPoolCount(), 1);
    EXPECT_EQ(heap.GetReservedBytes(), kPoolSize);
    EXPECT_EQ(heap.GetBlockSize(block), 1000u);
    EXPECT_EQ(heap.GetBlockHeader(block), block);
    heap.Deallocate(block);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
    EXPECT_FALSE(heap.Contains(block));
}

TEST(DynamicHeapAllocator, QuarterPoolRequestsAreLargeAllocations)
{
    DynamicHeap heap(kPoolSize, 0, true, "ALLOC_FALLBACK");
    // With no pool yet, a quarter pool or more gets its own block.
    char* large = static_cast<char*>(heap.Allocate(kPoolSize / 4, 16));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 1);
    EXPECT_EQ(heap.GetReservedBytes(), kPoolSize / 4);
    EXPECT_TRUE(heap.Contains(large));
    EXPECT_FALSE(heap.Contains(large + 16)) << "a large block is known by its start only";
    // Just below a quarter: a pool is made for it.
    void* pooled = heap.Allocate(kPoolSize / 4 - 1, 16);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    // More than the pool holds: large again.
    void* larger = heap.Allocate(kPoolSize, 16);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 2);
    EXPECT_EQ(heap.GetReservedBytes(), kPoolSize + kPoolSize / 4 + kPoolSize);
    heap.Deallocate(large);
    heap.Deallocate(larger);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 0);
    EXPECT_EQ(heap.GetReservedBytes(), kPoolSize);
    heap.Deallocate(pooled);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
}

TEST(DynamicHeapAllocator, FreeingAnUnknownPointerLogsAndChangesNothing)
{
    DynamicHeap heap(kPoolSize, 0, true, "ALLOC_FALLBACK");
    void* block = heap.Allocate(64, 16);
    // A pointer with a well-formed header that the heap never handed out.
    alignas(16) size_t foreign[4] = {0, 32 * 2, 0, 0};
    memtest::ConsoleCapture console;
    heap.Deallocate(&foreign[2]);
    EXPECT_EQ(memtest::Count(console.ConsoleText(), "Could not find reallocpointer in LargeAllocationlist"), 1u);
    EXPECT_EQ(heap.GetAllocatedBytes(), 64u);
    EXPECT_EQ(heap.GetLiveBlockCount(), 1u);
    EXPECT_TRUE(heap.Contains(block));
    heap.Deallocate(block);
}

TEST(DynamicHeapAllocator, ReallocateInPoolToLargeAndBack)
{
    DynamicHeap heap(kPoolSize, 0, true, "ALLOC_FALLBACK");
    char* block = static_cast<char*>(heap.Allocate(100, 16));
    for (int i = 0; i < 100; ++i)
        block[i] = static_cast<char>(i);
    char* grown = static_cast<char*>(heap.Reallocate(block, 4000, 16));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(heap.GetBlockSize(grown), 4000u);
    char* large = static_cast<char*>(heap.Reallocate(grown, 2 * kPoolSize, 16));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(heap.GetLargeAllocationCount(), 1);
    char* back = static_cast<char*>(heap.Reallocate(large, 50, 64));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(IsAligned(back, 64));
    EXPECT_EQ(heap.GetLargeAllocationCount(), 0);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(back[i], static_cast<char>(i));
    EXPECT_EQ(heap.GetAllocatedBytes(), 50u);
    EXPECT_EQ(heap.GetLiveBlockCount(), 1u);
    heap.Deallocate(back);
}

TEST(DynamicHeapAllocator, FailedReallocateKeepsTheOldBlock)
{
    DynamicHeap heap(kPoolSize, 0, true, "ALLOC_FALLBACK");
    char* block = static_cast<char*>(heap.Allocate(100, 16));
    std::memset(block, 'k', 100);
    memtest::ConsoleCapture console;
    EXPECT_EQ(heap.Reallocate(block, SIZE_MAX - 64, 16), nullptr);
    if (memtest::kCLibraryMayFail)
    {
        EXPECT_EQ(heap.Reallocate(block, SIZE_MAX / 2, 16), nullptr) << "refused by the C library";
    }
    EXPECT_TRUE(heap.Contains(block));
    EXPECT_EQ(heap.GetBlockSize(block), 100u);
    EXPECT_EQ(block[99], 'k');
    EXPECT_EQ(heap.GetAllocatedBytes(), 100u);
    EXPECT_EQ(heap.Allocate(SIZE_MAX - 64, 16), nullptr);
    EXPECT_NE(console.ConsoleText().find("DynamicHeapAllocator out of memory - Could not get memory for large allocation"),
              std::string::npos);
    heap.Deallocate(block);
    EXPECT_EQ(heap.GetPoolCount(), 0);
}

TEST(DynamicHeapAllocator, SmallListBelowTheThresholdAndHistograms)
{
    DynamicHeap heap(64 * 1024, 256, false, "ALLOC_SPLIT");
    void* small = heap.Allocate(100, 16); // request 123: below the threshold
    void* other = heap.Allocate(1000, 16);
    EXPECT_EQ(heap.GetPoolCount(), 2) << "one pool per list";
    size_t used[32], free[32];
    heap.UsedBlockHistogram(used, 32);
    heap.FreeBlockHistogram(free, 32);
    size_t usedCount = 0, freeCount = 0;
    for (int i = 0; i < 32; ++i)
    {
        usedCount += used[i];
        freeCount += free[i];
    }
    EXPECT_EQ(usedCount, 2u);
    EXPECT_EQ(freeCount, 2u);
    EXPECT_EQ(used[6] + used[7], 1u) << "the 100-byte block: log2 of 128 or so";
    size_t clamped[2];
    heap.FreeBlockHistogram(clamped, 2);
    EXPECT_EQ(clamped[1], 2u) << "large blocks fall into the last bucket";
    EXPECT_TRUE(heap.CheckIntegrity());
    heap.Deallocate(small);
    heap.Deallocate(other);
    EXPECT_EQ(heap.GetPoolCount(), 0);
}

TEST(DynamicHeapAllocator, ManyPoolsUnderRandomUseAcrossThreads)
{
    DynamicHeap heap(64 * 1024, 0, true, "ALLOC_FALLBACK");
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(100 + t));
            std::vector<std::pair<unsigned char*, size_t>> mine;
            for (int i = 0; i < 2000; ++i)
            {
                size_t size = 1 + random() % 3000;
                int action = static_cast<int>(random() % 4);
                if (action < 2 || mine.empty())
                {
                    auto* p = static_cast<unsigned char*>(heap.Allocate(size, 16));
                    std::memset(p, t + 1, size);
                    mine.emplace_back(p, size);
                }
                else
                {
                    size_t index = random() % mine.size();
                    auto [p, oldSize] = mine[index];
                    if (p[0] != t + 1 || p[oldSize - 1] != t + 1 || !heap.Contains(p))
                        ++failures[t];
                    if (action == 2)
                    {
                        heap.Deallocate(p);
                        mine[index] = mine.back();
                        mine.pop_back();
                    }
                    else
                    {
                        p = static_cast<unsigned char*>(heap.Reallocate(p, size, 16));
                        std::memset(p, t + 1, size);
                        mine[index] = {p, size};
                    }
                }
            }
            for (auto& [p, size] : mine)
                heap.Deallocate(p);
        });
    for (auto& thread : threads)
        thread.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
    EXPECT_TRUE(heap.CheckIntegrity());
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
}

// A reallocation whose new block cannot be recorded (no table can be made for its
// address) must fail as a whole: the caller still owns the old block, which keeps
// its contents and is freed once, later, like any other block.
TEST(HeapAllocators, ReallocateThatCannotRecordTheNewBlockKeepsTheOldOne)
{
    IphoneNewLabelAllocator newDelete;
    DefaultAllocator heap("ALLOC_TEST");
    struct Case
    {
        BaseAllocator* allocator;
        size_t alignment;
    } cases[] = {{&heap, 16}, {&newDelete, 16}, {&newDelete, 4}};
    for (const Case& c : cases)
    {
        char* block = static_cast<char*>(c.allocator->Allocate(200, c.alignment));
        ASSERT_NE(block, nullptr);
        std::memset(block, 'q', 200);
        // 64 MB lands in a fresh mapping, far from every table made so far.
        LowLevelAllocator::FailCallocsForTesting(1000);
        void* moved = c.allocator->Reallocate(block, size_t(64) << 20, c.alignment);
        LowLevelAllocator::FailCallocsForTesting(0);
        EXPECT_EQ(moved, nullptr) << c.allocator->GetName() << " " << c.alignment;
        ASSERT_TRUE(c.allocator->Contains(block)) << c.allocator->GetName() << " " << c.alignment;
        EXPECT_EQ(block[0], 'q');
        EXPECT_EQ(block[199], 'q');
        c.allocator->Deallocate(block);
        EXPECT_FALSE(c.allocator->Contains(block));
    }
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
}

// A block placed behind a large alignment gap keeps its contents when it is
// reallocated in its pool with a smaller alignment (its data sit behind the old gap
// until they are moved, so the pool block must not be cut to the new request first).
TEST(DynamicHeapAllocator, ReallocateToASmallerAlignmentKeepsTheContents)
{
    DynamicHeap heap(kPoolSize, 0, true, "ALLOC_FALLBACK");
    for (size_t newSize : {size_t(100), size_t(200), size_t(3000)})
    {
        std::vector<void*> fillers; // make the block land behind a gap
        char* block = nullptr;
        for (int i = 0; i < 16 && (!block || HeapBlock::Gap(block) < 128); ++i)
        {
            if (block)
                fillers.push_back(block);
            block = static_cast<char*>(heap.Allocate(200, 256));
        }
        ASSERT_GE(HeapBlock::Gap(block), 128u);
        for (int i = 0; i < 200; ++i)
            block[i] = static_cast<char>(i * 3);
        char* moved = static_cast<char*>(heap.Reallocate(block, newSize, 16));
        ASSERT_NE(moved, nullptr);
        for (size_t i = 0; i < 200 && i < newSize; ++i)
            ASSERT_EQ(moved[i], static_cast<char>(i * 3)) << newSize << " at " << i;
        heap.Deallocate(moved);
        for (void* filler : fillers)
            heap.Deallocate(filler);
    }
    EXPECT_TRUE(heap.CheckIntegrity());
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
}
