// Many threads allocating, reallocating, handing over and freeing blocks through
// the labelled interface at once, with every block's contents checked; and the
// pieces the lock-free allocators are built from.
#include "runtime/core/memory/HeapAllocators.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/memory/MemoryTestSupport.h"
#include "runtime/core/memory/ThreadBlockCache.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace
{
// One live allocation with what is needed to check and free it on whichever thread ends up holding
// it. The label travels with the pointer because FreeWithLabel takes both.
struct Block
{
    unsigned char* pointer;
    size_t size;
    MemoryLabel label;
    unsigned char seed;
};

// Byte i gets seed + i * 31, cut to eight bits: seed 5 gives 5, 36, 67 and so on. As 31 is odd,
// the pattern repeats only after 256 bytes, so contents shifted by a few bytes are noticed too.
void Fill(const Block& block)
{
    for (size_t i = 0; i < block.size; ++i)
        block.pointer[i] = static_cast<unsigned char>(block.seed + i * 31);
}

// Bytes 0 .. size - 1 hold the block's pattern.
bool Holds(const Block& block, size_t size)
{
    // The length is a parameter of its own, apart from block.size, so that after a reallocation
    // just the surviving front part can be checked. Length 0 reads nothing and passes.
    for (size_t i = 0; i < size; ++i)
        if (block.pointer[i] != static_cast<unsigned char>(block.seed + i * 31))
            return false;
    return true;
}

// Blocks handed from one thread to another, which checks and frees them.
class Mailbox
{
public:
    void Post(const Block& block)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Blocks.push_back(block);
    }
    // Returns false and leaves `block` alone when nothing is waiting. The mutex also orders the
    // poster's writes to the memory before the taker's reads, so the contents can be checked
    // without further synchronisation.
    bool Take(Block& block)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Blocks.empty())
            return false;
        block = m_Blocks.back();
        m_Blocks.pop_back();
        return true;
    }

private:
    std::mutex m_Mutex;
    std::vector<Block> m_Blocks;
};
}

// Six threads take 3000 random steps each. Damage shows up either as a broken byte pattern,
// counted in `failures`, or as heap counters that do not return to their starting values.
TEST(AllocatorStress, ThreadsAllocateReallocateHandOverAndFreeWithTheirContentsIntact)
{
    REQUIRE_STANDARD_ALLOCATORS();
    AllocationManager& manager = GetAllocationManager();
    BaseAllocator* heaps[] = {manager.AllocatorForLabel(kMemDefault), manager.AllocatorForLabel(kMemBaseObject),
                              manager.AllocatorForLabel(kMemTexture)};
    // The heaps belong to the whole process and may already hold blocks, so the end of the test
    // compares with these figures and not with zero.
    size_t allocatedBefore[3], blocksBefore[3];
    for (int i = 0; i < 3; ++i)
    {
        allocatedBefore[i] = heaps[i]->GetAllocatedBytes();
        blocksBefore[i] = heaps[i]->GetLiveBlockCount();
    }

    const MemoryLabel labels[] = {kMemDefault, kMemNewDelete, kMemBaseObject, kMemTexture, kMemStaticString,
                                  kMemTempAlloc};
    constexpr int kThreads = 6;
    constexpr int kSteps = 3000;
    Mailbox mailboxes[kThreads];
    std::atomic<int> failures{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            manager.PrepareThread(0);
            // A fixed seed for each thread gives it the same choices in every run; only the
            // interleaving of the threads differs.
            std::mt19937 random(static_cast<unsigned>(t * 7919 + 1));
            std::vector<Block> mine;
            std::vector<Block> temps; // TempAlloc blocks stay with their thread, freed last in first out
            for (int step = 0; step < kSteps; ++step)
            {
                // 0 to 3 allocate, 4 and 5 reallocate, 6 and 7 hand over, 8 and 9 check and free.
                int action = static_cast<int>(random() % 10);
                // Sizes mostly small, some up to a few pages; one in 64 past the block caches.
                size_t size = random() % 64 == 0 ? 70000 + random() % 50000
                                                 : (random() % 4 == 0 ? random() % 20000 : random() % 300);
                // An empty list forces an allocation, since the other branches compute random() %
                // mine.size() and need at least one block.
                if (action < 4 || mine.empty())
                {
                    MemoryLabel label = labels[random() % std::size(labels)];
                    // The alignment is 16, 32 or 64. The size can be 0, and a null result counts
                    // as a failure for that size as well.
                    Block block{static_cast<unsigned char*>(AllocateWithLabel(size, 16 << (random() % 3), label)),
                                size, label, static_cast<unsigned char>(random())};
                    if (!block.pointer)
                    {
                        ++failures;
                        continue;
                    }
                    // Temp blocks get a list of their own, so the branches that reallocate or hand
                    // over, which pick from `mine`, never touch one.
                    Fill(block);
                    (label == kMemTempAlloc ? temps : mine).push_back(block);
                }
                else if (action < 6)
                {
                    size_t index = random() % mine.size();
                    Block& block = mine[index];
                    void* moved = ReallocateWithLabel(block.pointer, size, 16, block.label);
                    // Only the smaller of the two sizes survives a move: growing 200 bytes to 5000
                    // and shrinking 5000 to 200 both check 200. The temporary Block carries just
                    // pointer and seed for Holds, so its size of 0 has no effect.
                    if (!moved || !Holds({static_cast<unsigned char*>(moved), 0, block.label, block.seed},
                                         block.size < size ? block.size : size))
                        ++failures;
                    block.pointer = static_cast<unsigned char*>(moved);
                    block.size = size;
                    // Bytes beyond the old size have no known contents, so the whole block is
                    // filled again; later checks cover its full new size.
                    if (block.pointer)
                        Fill(block);
                }
                else if (action < 8)
                {
                    size_t index = random() % mine.size();
                    Block block = mine[index];
                    // The last block fills the gap, which avoids shifting the vector; the order of
                    // `mine` does not matter. The chosen block was copied out first because this
                    // overwrites it.
                    mine[index] = mine.back();
                    mine.pop_back();
                    // The offset runs from 1 to 5, so a thread never posts to itself: for t = 4
                    // and a remainder of 3, (4 + 1 + 3) % 6 is mailbox 2.
                    mailboxes[(t + 1 + random() % (kThreads - 1)) % kThreads].Post(block);
                }
                else
                {
                    size_t index = random() % mine.size();
                    Block block = mine[index];
                    mine[index] = mine.back();
                    mine.pop_back();
                    if (!Holds(block, block.size))
                        ++failures;
                    FreeWithLabel(block.pointer, block.label);
                }
                Block received;
                // Emptied at every step that gets here, so blocks are freed by a thread other than
                // the one that posted them while all the threads are still allocating.
                while (mailboxes[t].Take(received))
                {
                    if (!Holds(received, received.size))
                        ++failures;
                    FreeWithLabel(received.pointer, received.label);
                }
                // A step adds at most one temp block and this frees one once there are more than
                // 8, so no more than 8 are carried into the next step.
                if (temps.size() > 8 || (action == 9 && !temps.empty()))
                {
                    Block& block = temps.back();
                    if (!Holds(block, block.size))
                        ++failures;
                    FreeWithLabel(block.pointer, kMemTempAlloc);
                    temps.pop_back();
                }
            }
            for (Block& block : mine)
            {
                if (!Holds(block, block.size))
                    ++failures;
                FreeWithLabel(block.pointer, block.label);
            }
            // Taken from the back to keep the last in, first out order, and finished before
            // ReleaseThread ends this thread's use of the manager.
            while (!temps.empty())
            {
                FreeWithLabel(temps.back().pointer, kMemTempAlloc);
                temps.pop_back();
            }
            // Blocks posted to this thread after it stopped taking are freed by the main thread.
            finished.fetch_add(1);
            manager.ReleaseThread();
        });
    for (std::thread& thread : threads)
        thread.join();
    Block received;
    // All threads have been joined, so no mailbox can receive anything more and one pass over them
    // finds every block left behind.
    for (Mailbox& mailbox : mailboxes)
        while (mailbox.Take(received))
        {
            if (!Holds(received, received.size))
                ++failures;
            FreeWithLabel(received.pointer, received.label);
        }
    EXPECT_EQ(failures.load(), 0);
    // Blocks freed by other threads than their own still leave exact statistics.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(heaps[i]->GetAllocatedBytes(), allocatedBefore[i]) << heaps[i]->GetName();
        EXPECT_EQ(heaps[i]->GetLiveBlockCount(), blocksBefore[i]) << heaps[i]->GetName();
        EXPECT_GE(heaps[i]->GetPeakBytes(), heaps[i]->GetAllocatedBytes());
    }
}

// Uses one heap object directly, without labels, from five threads. Since the heap is the test's
// own, its counters must end at exactly zero.
TEST(AllocatorStress, DynamicHeapArenasServeThreadsAtOnce)
{
    DynamicHeapAllocator<LowLevelAllocator> heap(64 * 1024, 0, true, "ALLOC_ARENAS");
    constexpr int kThreads = 5;
    std::atomic<int> failures{0};
    std::vector<Block> handedOver[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t + 40));
            std::vector<Block> mine;
            for (int step = 0; step < 4000; ++step)
            {
                // Below 60 blocks, two steps in three allocate; the rest, and every step at 60,
                // free the newest block. The heap thus keeps growing and shrinking while each
                // thread holds at most 60 blocks.
                if (mine.size() < 60 && random() % 3 != 0)
                {
                    size_t size = 1 + random() % 6000;
                    // The label is only there to complete the record: these blocks come from
                    // `heap` and go back to it.
                    Block block{static_cast<unsigned char*>(heap.Allocate(size, 16)), size, kMemDefault,
                                static_cast<unsigned char>(random())};
                    Fill(block);
                    mine.push_back(block);
                }
                else if (!mine.empty())
                {
                    Block block = mine.back();
                    mine.pop_back();
                    // Contains has to recognise a live block even while other threads are changing
                    // the same heap.
                    if (!Holds(block, block.size) || !heap.Contains(block.pointer))
                        ++failures;
                    heap.Deallocate(block.pointer);
                }
            }
            // Each thread writes only its own element, and the main thread reads them after the
            // joins, so no lock is needed.
            handedOver[t] = mine; // freed by the main thread, whichever arena they are in
        });
    for (std::thread& thread : threads)
        thread.join();
    for (auto& blocks : handedOver)
        for (Block& block : blocks)
        {
            if (!Holds(block, block.size))
                ++failures;
            heap.Deallocate(block.pointer);
        }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(heap.CheckIntegrity());
    EXPECT_EQ(heap.GetAllocatedBytes(), 0u);
    EXPECT_EQ(heap.GetLiveBlockCount(), 0u);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
}

// An emptied pool goes back to the C library at once, with no frame end in between:
// what the C library holds for the process falls back to where it was after every
// round that empties all pools.
TEST(DynamicHeapPoolReleaseTest, EmptiedPoolsGoBackToTheCLibraryAtOnce)
{
    constexpr size_t kPool = 1024 * 1024;
    // The C library's own figures (a sanitizer's allocator keeps none: the pool and
    // reserved-byte checks stand alone there).
    constexpr bool kGlibcFigures = memtest::kCLibraryMayFail;
    // uordblks counts bytes in use inside the malloc arenas and hblkhd those in separately mapped
    // regions. The sum covers a pool whichever way malloc obtained it.
    auto heldByCLibrary = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    DynamicHeapAllocator<LowLevelAllocator> heap(kPool, 0, false, "ALLOC_POOL_RELEASE");
    std::vector<void*> blocks;
    // Reserved before the first measurement, and clear() keeps the capacity, so the vector's own
    // storage never changes the figures being compared.
    blocks.reserve(40);
    for (int round = 0; round < 3; ++round)
    {
        const size_t before = heldByCLibrary();
        for (int i = 0; i < 40; ++i) // 40 blocks of 100 KB: four pools
            blocks.push_back(heap.Allocate(100 * 1000, 16));
        // A pool of 1,048,576 bytes has room for at most ten blocks of 100,000, so 40 blocks need
        // at least four pools.
        const int pools = heap.GetPoolCount();
        EXPECT_GE(pools, 4) << round;
        if (kGlibcFigures)
        {
            EXPECT_GE(heldByCLibrary(), before + size_t(pools) * kPool) << round;
        }
        for (void* block : blocks)
            heap.Deallocate(block);
        blocks.clear();
        EXPECT_EQ(heap.GetPoolCount(), 0) << round;
        EXPECT_EQ(heap.GetReservedBytes(), 0u) << round;
        if (kGlibcFigures)
        {
            // Less than one pool of slack tolerates small unrelated allocations but not a single
            // pool kept.
            EXPECT_LT(heldByCLibrary(), before + kPool) << round << ": no emptied pool is held back";
        }
    }

    // The only block of the only pool: freeing it gives the whole pool back.
    const size_t before = heldByCLibrary();
    void* block = heap.Allocate(100, 16);
    // One block of 100 bytes already reserves a full pool.
    EXPECT_EQ(heap.GetReservedBytes(), kPool);
    heap.Deallocate(block);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
    if (kGlibcFigures)
    {
        EXPECT_LT(heldByCLibrary(), before + kPool);
    }
}

TEST(ThreadBlockCache, SizeClassesCoverEverySizeUpToTheLargest)
{
    using namespace ThreadBlockCache;
    for (int cls = 0; cls < kClassCount; ++cls)
    {
        size_t size = ClassSize(cls);
        // ClassOf rounds up and FloorClassOf rounds down, so they agree exactly at a class size.
        // The checks below try the sizes just beside each boundary, where the two must part.
        ASSERT_EQ(ClassOf(size), cls) << size;
        ASSERT_EQ(FloorClassOf(size), cls) << size;
        if (cls > 0)
        {
            ASSERT_GT(size, ClassSize(cls - 1));
            ASSERT_EQ(ClassOf(ClassSize(cls - 1) + 1), cls) << size;
            ASSERT_EQ(FloorClassOf(size - 1), cls - 1) << size;
            // At most an eighth (16 bytes for small classes) is wasted.
            ASSERT_LE(size - ClassSize(cls - 1), size / 8 > 16 ? size / 8 : 16);
        }
    }
    // A request of 0 bytes uses the smallest class and one above the largest has none. Rounding
    // down, 15 bytes fill no class, while an oversized block still counts as the largest.
    EXPECT_EQ(ClassOf(0), 0);
    EXPECT_EQ(ClassOf(kMaxClassSize + 1), -1);
    EXPECT_EQ(FloorClassOf(15), -1);
    EXPECT_EQ(FloorClassOf(kMaxClassSize * 4), kClassCount - 1);
}

TEST(ThreadBlockCache, AThreadKeepsABoundedAmountAndEmptiesItAtExit)
{
    // A thread of its own starts without cached blocks from other tests and lets the exit happen
    // inside this one.
    std::thread thread([] {
        using namespace ThreadBlockCache;
        const int large = ClassOf(30000);
        std::vector<void*> blocks;
        // All 200 are taken before any is given back, so the cache is offered at least 6,000,000
        // bytes in one go and has to stay within kMaxBytes.
        for (int i = 0; i < 200; ++i)
            blocks.push_back(TakeOrMalloc(large));
        for (void* block : blocks)
            GiveOrFree(large, block);
        EXPECT_GT(CurrentThreadBytes(), 0u);
        EXPECT_LE(CurrentThreadBytes(), kMaxBytes);
        void* again = TakeOrMalloc(large);
        EXPECT_LT(CurrentThreadBytes(), kMaxBytes) << "taken from the cache";
        GiveOrFree(large, again);
        TrimCurrentThread();
        EXPECT_EQ(CurrentThreadBytes(), 0u);
        GiveOrFree(ClassOf(100), TakeOrMalloc(ClassOf(100)));
        EXPECT_GT(CurrentThreadBytes(), 0u); // emptied when the thread exits (leak checkers see it)
    });
    thread.join();
}
