/*
 * Checks the stack allocator on its own and then as the source of temporary memory behind the
 * allocation manager. The first group builds small stacks directly, so block order, header space,
 * peaks and overflow follow from known sizes. The second group allocates under kMemTempAlloc on
 * the main thread and on new threads, where PrepareThread and ReleaseThread bracket the use of a
 * thread's stack. Those tests share the manager and its default allocator with the rest of the
 * program, so they compare against a starting value or ask about particular blocks.
 */
#include "runtime/core/memory/StackAllocator.h"

#include "runtime/core/memory/HeapAllocators.h"
#include "runtime/core/memory/MemoryTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
char* Alloc(StackAllocator& stack, size_t size, size_t alignment = 16)
{
    return static_cast<char*>(stack.Allocate(size, alignment));
}

// Null both when the manager has no thread allocator and when the calling thread has no stack.
StackAllocator* CurrentStack()
{
    TLSAllocator<StackAllocator>* threadAllocator = GetAllocationManager().GetThreadAllocator();
    return threadAllocator ? threadAllocator->GetCurrentAllocator() : nullptr;
}

BaseAllocator* DefaultAllocator()
{
    return GetAllocationManager().GetAllocator(0);
}
}

TEST(StackAllocator, BlocksFreedOutOfOrderArePoppedWithTheBlocksAbove)
{
    StackAllocator stack(4096, "ALLOC_TEMP_TEST");
    char* a = Alloc(stack, 100);
    char* b = Alloc(stack, 100);
    char* c = Alloc(stack, 100);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(stack.GetTop(), c);
    EXPECT_EQ(stack.GetAllocatedBytes(), 300u);
    // Only headers are added, not padding: from an aligned start a takes offsets 16 to 116 and b's
    // header begins at 128, yet the 12 bytes between are not counted.
    EXPECT_EQ(stack.GetTotalUsedBytes(), 300u + 3 * 16);

    stack.Deallocate(b);
    EXPECT_EQ(stack.GetTop(), c) << "a block below the top is only marked";
    // The bytes are uncounted when b is marked, so popping it later with c must not subtract them
    // again.
    EXPECT_EQ(stack.GetAllocatedBytes(), 200u);
    char* d = Alloc(stack, 50);
    EXPECT_GT(d, c) << "b's space is not reused while c is live";
    stack.Deallocate(d);
    stack.Deallocate(c);
    EXPECT_EQ(stack.GetTop(), a) << "freeing c pops the freed b as well";
    char* e = Alloc(stack, 100);
    // With c and b gone the free space starts at a's end, offset 116, which aligns to 128 and puts
    // the new block at 144, where b was.
    EXPECT_EQ(e, b) << "the space above a is free again";
    stack.Deallocate(e);
    stack.Deallocate(a);
    EXPECT_EQ(stack.GetTop(), nullptr);
    EXPECT_EQ(stack.GetAllocatedBytes(), 0u);
    EXPECT_EQ(stack.GetLiveBlockCount(), 0u);
    EXPECT_EQ(Alloc(stack, 10), a) << "an empty stack starts again at the bottom";
}

// The peak is the highest the allocated bytes have been, whether read while the blocks
// live or after they are gone, through frees in and out of order and reallocations.
TEST(StackAllocator, PeakIsTheHighestAllocatedTotal)
{
    StackAllocator stack(4096, "ALLOC_TEMP_TEST");
    EXPECT_EQ(stack.GetPeakBytes(), 0u);
    char* a = Alloc(stack, 100);
    char* b = Alloc(stack, 200);
    // No block has been freed yet, so the stored peak is still 0 and the 300 comes from the
    // allocated bytes, the larger of the two.
    EXPECT_EQ(stack.GetPeakBytes(), 300u) << "read while both live";
    stack.Deallocate(a); // out of order
    stack.Deallocate(b);
    EXPECT_EQ(stack.GetAllocatedBytes(), 0u);
    EXPECT_EQ(stack.GetPeakBytes(), 300u);
    char* c = Alloc(stack, 50);
    c = static_cast<char*>(stack.Reallocate(c, 400, 16)); // the top grows in place
    EXPECT_EQ(stack.GetPeakBytes(), 400u);
    c = static_cast<char*>(stack.Reallocate(c, 10, 16)); // and shrinks
    // The 400 has to be stored before the shrink lowers the allocated bytes to 10, or this high
    // would be lost.
    EXPECT_EQ(stack.GetPeakBytes(), 400u);
    stack.Deallocate(c);
    EXPECT_EQ(stack.GetPeakBytes(), 400u);
}

TEST(StackAllocator, AlignmentAndHeaderSpace)
{
    StackAllocator stack(8192, "ALLOC_TEMP_TEST");
    char* a = Alloc(stack, 1, 16);
    char* b = Alloc(stack, 1, 64);
    char* c = Alloc(stack, 1, 256);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 256, 0u);
    // At least a's single byte and b's 16-byte header lie between the two.
    EXPECT_GE(b - a, 16 + 1);
    // The size is kept as requested, not rounded up to the alignment.
    EXPECT_EQ(stack.GetBlockSize(c), 1u);
    stack.Deallocate(c);
    stack.Deallocate(b);
    stack.Deallocate(a);
}

TEST(StackAllocator, ReallocateGrowsTheTopInPlaceAndMovesBlocksBelowIt)
{
    StackAllocator stack(4096, "ALLOC_TEMP_TEST");
    char* a = Alloc(stack, 64);
    std::memset(a, 'a', 64);
    char* b = Alloc(stack, 64);
    EXPECT_EQ(stack.Reallocate(b, 1000, 16), b) << "the top grows in place while it fits";
    EXPECT_EQ(stack.GetBlockSize(b), 1000u);
    EXPECT_EQ(stack.GetAllocatedBytes(), 1064u);
    // Only the size in a's header changes. The free space still starts after b, so the 32 bytes
    // given up cannot be handed out yet.
    EXPECT_EQ(stack.Reallocate(a, 32, 16), a) << "a block below the top shrinks in place";

    char* moved = static_cast<char*>(stack.Reallocate(a, 200, 16));
    ASSERT_NE(moved, a);
    EXPECT_GT(moved, b);
    // Only 32 bytes are compared, since a had shrunk to that size before the move.
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(moved[i], 'a');
    // The 1000 bytes of b plus the 200 of the moved block; the 32 of the old a are already
    // uncounted.
    EXPECT_EQ(stack.GetAllocatedBytes(), 1200u) << "the old block was freed";
    EXPECT_EQ(stack.GetTop(), moved);
    stack.Deallocate(moved);
    stack.Deallocate(b);
    EXPECT_EQ(stack.GetTop(), nullptr) << "the old a was freed out of order and popped";

    void* fresh = stack.Reallocate(nullptr, 10, 16);
    EXPECT_EQ(fresh, stack.GetTop());
    stack.Deallocate(fresh);
}

TEST(StackAllocator, WhatDoesNotFitGoesToTheOverflowAllocator)
{
    StackAllocator stack(1024, "ALLOC_TEMP_TEST");
    BaseAllocator* overflow = GetAllocationManager().AllocatorForLabel(kMemTempOverflow);
    // Others may hold blocks in the overflow allocator too, so the counts below are measured from
    // this value.
    size_t overflowLive = overflow->GetLiveBlockCount();
    char* inside = Alloc(stack, 100);
    char* big = Alloc(stack, 2000);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(stack.OwnsBlock(big));
    EXPECT_TRUE(stack.Contains(big)) << "the overflow allocator's blocks count as the stack's";
    EXPECT_EQ(stack.GetBlockSize(big), 2000u);
    // The large request left the stack as it was, with no header and no new top.
    EXPECT_EQ(stack.GetTop(), inside);
    std::memset(big, 'b', 2000);
    char* bigger = static_cast<char*>(stack.Reallocate(big, 5000, 16));
    ASSERT_NE(bigger, nullptr);
    EXPECT_EQ(bigger[1999], 'b');
    // Growing the top beyond the block moves it to the overflow allocator.
    char* grown = static_cast<char*>(stack.Reallocate(inside, 3000, 16));
    // The top ends at 116, which aligns to 128 and leaves a room of 896; 896 + 100 is not above
    // 3000, so the block has to move.
    EXPECT_FALSE(stack.OwnsBlock(grown));
    EXPECT_EQ(stack.GetTop(), nullptr);
    EXPECT_EQ(overflow->GetLiveBlockCount(), overflowLive + 2);
    stack.Deallocate(bigger);
    stack.Deallocate(grown);
    EXPECT_EQ(overflow->GetLiveBlockCount(), overflowLive);
}

TEST(StackAllocator, SetBlockSizeReplacesTheBlock)
{
    StackAllocator stack(1024, "ALLOC_TEMP_TEST");
    stack.SetBlockSize(256 * 1024);
    EXPECT_EQ(stack.GetReservedBytes(), 256u * 1024);
    char* block = Alloc(stack, 200 * 1024);
    // 200 KB could not fit in the first 1024 bytes, so owning the block proves the new size is in
    // use.
    EXPECT_TRUE(stack.OwnsBlock(block));
    stack.Deallocate(block);
}

TEST(TLSAllocator, OnlyOneInstanceIsExpected)
{
    REQUIRE_STANDARD_ALLOCATORS();
    memtest::ConsoleCapture console;
    {
        // The manager's own thread allocator is the first instance, so this one finds a count
        // above 0. Leaving the scope takes the count down again.
        TLSAllocator<StackAllocator> second("ALLOC_TEMP_THREAD");
    }
    EXPECT_EQ(memtest::Count(console.ConsoleText(),
                             "Only one instance of the TLS allocator is allowed because of TLS implementation"),
              1u);
}

TEST(TempAlloc, MainThreadHasA512KBStack)
{
    REQUIRE_STANDARD_ALLOCATORS();
    ASSERT_NE(CurrentStack(), nullptr);
    EXPECT_EQ(CurrentStack()->GetStackBlockSize(), 512u * 1024);
    void* block = AllocateWithLabel(300 * 1024, 16, kMemTempAlloc);
    // 300 KB would overflow the 64 KB stack other threads get by default.
    EXPECT_TRUE(CurrentStack()->OwnsBlock(block));
    FreeTempAllocation(block);
    EXPECT_EQ(CurrentStack()->GetTop(), nullptr);
}

TEST(TempAlloc, OtherThreadsGet64KBAndOverflowToTempOverflow)
{
    REQUIRE_STANDARD_ALLOCATORS();
    std::thread([] {
        AllocationManager& manager = GetAllocationManager();
        manager.PrepareThread(0);
        StackAllocator* stack = CurrentStack();
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->GetStackBlockSize(), 64u * 1024);

        void* small = AllocateWithLabel(1000, 16, kMemTempAlloc);
        EXPECT_TRUE(stack->OwnsBlock(small));
        // 70000 bytes exceed the whole 65536-byte block, so this goes to the overflow allocator
        // even though the stack is nearly empty.
        void* big = AllocateWithLabel(70000, 16, kMemTempAlloc);
        ASSERT_NE(big, nullptr);
        EXPECT_FALSE(stack->OwnsBlock(big));
        EXPECT_TRUE(DefaultAllocator()->Contains(big)) << "served by ALLOC_DEFAULT through TempOverflow";
        EXPECT_TRUE(manager.GetThreadAllocator()->Contains(big));
        EXPECT_STREQ(manager.AllocatorForLabel(kMemTempOverflow)->GetName(), "ALLOC_DEFAULT");

        // Reallocation of TempAlloc blocks, in the stack and out of it.
        void* grown = ReallocateWithLabel(small, 2000, 16, kMemTempAlloc);
        // The small block is still the top, since the big one never entered the stack, so it can
        // grow where it is.
        EXPECT_TRUE(stack->OwnsBlock(grown));
        void* moved = ReallocateWithLabel(grown, 100000, 16, kMemTempAlloc);
        EXPECT_FALSE(stack->OwnsBlock(moved));
        EXPECT_EQ(stack->GetTop(), nullptr);

        // Both blocks now lie outside the stack, yet they are freed under the label they were
        // asked for; the caller need not know where a block ended up.
        FreeWithLabel(big, kMemTempAlloc);
        FreeWithLabel(moved, kMemTempAlloc);
        EXPECT_FALSE(DefaultAllocator()->Contains(big));
        EXPECT_FALSE(DefaultAllocator()->Contains(moved));
        manager.ReleaseThread();
        // Asked afresh because ReleaseThread destroyed the stack that the local pointer still
        // names.
        EXPECT_EQ(CurrentStack(), nullptr);
        EXPECT_TRUE(manager.IsReady()) << "only the main thread tears down";
    }).join();
}

TEST(TempAlloc, AnUnpreparedThreadIsServedByTheDefaultAllocator)
{
    REQUIRE_STANDARD_ALLOCATORS();
    std::thread([] {
        // Without PrepareThread the thread's pointer stays null, so there is also nothing to
        // release at the end.
        EXPECT_EQ(CurrentStack(), nullptr);
        void* block = AllocateWithLabel(100, 16, kMemTempAlloc);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(DefaultAllocator()->Contains(block));
        void* grown = ReallocateWithLabel(block, 5000, 16, kMemTempAlloc);
        EXPECT_TRUE(DefaultAllocator()->Contains(grown));
        FreeTempAllocation(grown);
        EXPECT_FALSE(DefaultAllocator()->Contains(grown));
    }).join();
}

TEST(TempAlloc, ThreadStackSizeCanBeRaised)
{
    REQUIRE_STANDARD_ALLOCATORS();
    std::thread([] {
        AllocationManager& manager = GetAllocationManager();
        manager.PrepareThread(0);
        // Done right after PrepareThread, while the stack is empty, as a change of its block
        // requires.
        manager.SetThreadTempStackSize(256 * 1024);
        EXPECT_EQ(CurrentStack()->GetStackBlockSize(), 256u * 1024);
        void* block = AllocateWithLabel(200 * 1024, 16, kMemTempAlloc);
        EXPECT_TRUE(CurrentStack()->OwnsBlock(block));
        FreeTempAllocation(block);
        manager.ReleaseThread();
    }).join();
    std::thread([] {
        GetAllocationManager().PrepareThread(32 * 1024);
        EXPECT_EQ(CurrentStack()->GetStackBlockSize(), 32u * 1024) << "a given size replaces the default";
        GetAllocationManager().ReleaseThread();
    }).join();
}

TEST(TempAlloc, ManyThreadsUseTheirOwnStacksAtOnce)
{
    REQUIRE_STANDARD_ALLOCATORS();
    TLSAllocator<StackAllocator>* threadAllocator = GetAllocationManager().GetThreadAllocator();
    size_t reservedBefore = threadAllocator->GetReservedBytes();
    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    // Each thread writes its own element, and the main thread reads them only after the joins.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &failures] {
            GetAllocationManager().PrepareThread(0);
            for (int round = 0; round < 200; ++round)
            {
                std::vector<unsigned char*> blocks;
                for (int i = 0; i < 10; ++i)
                {
                    // Sizes run from 100 to 100 + 997 * 15 = 15055. When round % 7 is 0 the ten
                    // blocks add up to 45865 bytes and fit in 64 KB; from 2 on they pass 65536, so
                    // the last ones overflow and both paths are used.
                    size_t size = 100 + 997 * static_cast<size_t>(i + round % 7);
                    auto* p = static_cast<unsigned char*>(AllocateWithLabel(size, 16, kMemTempAlloc));
                    // The fill differs per thread, so a block shared by two threads would show a
                    // foreign value in the check below.
                    std::memset(p, t, size);
                    blocks.push_back(p);
                }
                // Free in a mixed order: odd ones first, then the rest from the top.
                for (size_t i = 1; i < blocks.size(); i += 2)
                    FreeTempAllocation(blocks[i]);
                // The test comes before the decrement, so the body sees 9 down to 0 and the
                // unsigned index never wraps inside it. Freeing an even block that is the top also
                // pops the marked odd one beneath it.
                for (size_t i = blocks.size(); i-- > 0;)
                {
                    if (i % 2 == 1)
                        continue;
                    if (blocks[i][0] != t)
                        ++failures[t];
                    FreeTempAllocation(blocks[i]);
                }
                if (CurrentStack()->GetTop() != nullptr)
                    ++failures[t];
            }
            GetAllocationManager().ReleaseThread();
        });
    for (auto& thread : threads)
        thread.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
    // The total covers registered stacks only, so it returns to its old value just when each
    // thread's ReleaseThread has cleared its entry.
    EXPECT_EQ(threadAllocator->GetReservedBytes(), reservedBefore) << "released stacks leave the statistics";
}
