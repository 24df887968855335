/*
 * Exercises label-based allocation in the three states of the process: before the standard
 * allocators exist, while they serve their labels, and after they are torn down. It also covers
 * the global operator new and the registry of external allocations. The tests share one
 * process-wide manager whose set-up happens once, so their order could matter. Tests that need the
 * state before set-up, or that tear the allocators down, run their body in a fresh child process;
 * most others set the allocators up on demand and skip when that is no longer possible.
 */
#include "runtime/core/memory/MemoryManager.h"

#include "runtime/core/memory/HeapAllocators.h"
#include "runtime/core/memory/MemoryTestSupport.h"
#include "runtime/core/memory/StackAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace
{
AllocationManager& Manager()
{
    return GetAllocationManager();
}

BaseAllocator* Fallback()
{
    return Manager().GetFallbackHeap();
}

// Matches the exact name among the listed allocators only. The fallback heap and the thread's temp
// allocator are not in that list, and the list is empty before set-up, so callers that use the
// result directly must have set the allocators up first.
BaseAllocator* ListedAllocator(const char* name)
{
    for (int i = 0; i < Manager().GetAllocatorCount(); ++i)
        if (std::strcmp(Manager().GetAllocator(i)->GetName(), name) == 0)
            return Manager().GetAllocator(i);
    return nullptr;
}

// The alignment is a divisor here, so it must not be zero.
bool IsAligned(const void* pointer, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(pointer) % alignment == 0;
}

// Writes byte i as i * 7 modulo 256, for example 259 - 256 = 3 at i = 37. As 7 is odd, the pattern
// repeats only after 256 bytes, so contents shifted by less than that do not pass Filled, which
// has to use the same formula.
void Fill(void* block, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        static_cast<unsigned char*>(block)[i] = static_cast<unsigned char>(i * 7);
}

bool Filled(const void* block, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        if (static_cast<const unsigned char*>(block)[i] != static_cast<unsigned char>(i * 7))
            return false;
    return true;
}

// GTEST_SKIP returns from the enclosing function, so this works only directly inside a function
// returning void. In a child process a skip is not a failure: the child exits with 0 and the
// parent test passes.
#define SKIP_IF_SET_UP()                                                                                           \
    if (Manager().IsSetUpDone())                                                                                   \
    GTEST_SKIP() << "needs a process in which the standard allocators were never set up"
}

TEST(MemoryManager, EffectiveAlignmentIsAMultipleOfSixteen)
{
    // Each pair is the requested alignment and the expected one: requests below 16 rise to 16,
    // larger powers of two stay as they are.
    const size_t cases[][2] = {{1, 16}, {4, 16}, {8, 16}, {16, 16}, {32, 32}, {64, 64}, {4096, 4096}};
    for (auto& c : cases)
        EXPECT_EQ(EffectiveAlignment(c[0]), c[1]) << c[0];
}

TEST(MemoryManager, BlocksAreAlignedBeforeAndAfterSetUp)
{
    const MemoryLabel labels[] = {kMemDefault, kMemNewDelete, kMemBaseObject, kMemTexture, kMemTempAlloc,
                                  kMemStaticString, kMemProfiler};
    const size_t alignments[] = {1, 4, 16, 32, 64, 256};
    for (int phase = 0; phase < 2; ++phase)
    {
        // The phase is tested first because StandardAllocatorsReady performs the set-up itself;
        // calling it in phase 0 would leave nothing to check from before set-up. If the allocators
        // were already torn down, only phase 0 runs.
        if (phase == 1 && !memtest::StandardAllocatorsReady())
            break;
        for (MemoryLabel label : labels)
            for (size_t alignment : alignments)
            {
                void* block = AllocateWithLabel(24, alignment, label);
                ASSERT_NE(block, nullptr);
                // Requests for 1 and 4 are held to 16, the minimum the manager promises; 32 and
                // above are checked as requested.
                EXPECT_TRUE(IsAligned(block, alignment < 16 ? 16 : alignment))
                    << GetMemoryLabelName(label) << " " << alignment << " phase " << phase;
                FreeWithLabel(block, label);
            }
    }
}

TEST(MemoryManager, LabelsAreServedByTheirAllocators)
{
    REQUIRE_STANDARD_ALLOCATORS();
    const char* const order[] = {"ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX",
                                 "ALLOC_PROFILER"};
    // A fatal check, since the loop below indexes five entries.
    ASSERT_EQ(Manager().GetAllocatorCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(Manager().GetAllocator(i)->GetName(), order[i]);

    // Several labels share an allocator, and two of the names, ALLOC_FALLBACK and
    // ALLOC_TEMP_THREAD, are absent from the list above: a label can be served by an allocator
    // that the list does not show.
    struct Case
    {
        MemoryLabel label;
        const char* allocator;
    } cases[] = {{kMemDefault, "ALLOC_DEFAULT"},          {kMemNewDelete, "IOS new_delete"},
                 {kMemManager, "ALLOC_DEFAULT"},          {kMemDynamicGeometry, "ALLOC_GFX"},
                 {kMemVertexData, "ALLOC_GFX"},           {kMemImmediateGeometry, "ALLOC_GFX"},
                 {kMemGeometry, "ALLOC_GFX"},             {kMemBatchedGeometry, "ALLOC_GFX"},
                 {kMemParticles, "ALLOC_DEFAULT"},        {kMemTexture, "ALLOC_GFX"},
                 {kMemBaseObject, "ALLOC_GAMEOBJECT"},    {kMemTempOverflow, "ALLOC_DEFAULT"},
                 {kMemProfiler, "ALLOC_PROFILER"},        {kMemMemoryProfiler, "ALLOC_PROFILER"},
                 {kMemMemoryProfilerString, "ALLOC_PROFILER"}, {kMemStaticString, "ALLOC_FALLBACK"},
                 {kMemDynamicArray, "ALLOC_DEFAULT"},     {kMemTempAlloc, "ALLOC_TEMP_THREAD"},
                 {kMemWinRTTLS, "ALLOC_DEFAULT"}};
    for (const Case& c : cases)
    {
        ASSERT_NE(Manager().AllocatorForLabel(c.label), nullptr);
        EXPECT_STREQ(Manager().AllocatorForLabel(c.label)->GetName(), c.allocator) << GetMemoryLabelName(c.label);
    }
    // One past the last label and one below the first both give null, not the fallback heap.
    EXPECT_EQ(Manager().AllocatorForLabel(kMemLabelCount), nullptr);
    EXPECT_EQ(Manager().AllocatorForLabel(static_cast<MemoryLabel>(-1)), nullptr);
    EXPECT_STREQ(GetMemoryLabelName(kMemTempAlloc), "TempAlloc");
    EXPECT_STREQ(GetMemoryLabelName(86), "Custom");
}

TEST(MemoryManager, BlocksAreFreedUnderTheirLabel)
{
    REQUIRE_STANDARD_ALLOCATORS();
#if defined(VANTA_OBJECTS_ON_MALLOC)
    // Objects are C-library blocks in this build.
    void* object = AllocateForObject(200, kMemBaseObject, 64, __FILE__, __LINE__);
    EXPECT_EQ(Manager().FindOwningAllocator(object), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(object) % 64, 0u);
    FreeForObject(object, kMemBaseObject);
#else
    BaseAllocator* gameObject = ListedAllocator("ALLOC_GAMEOBJECT");
    // Other objects may be alive already, so the checks compare against this starting value
    // instead of zero.
    size_t before = gameObject->GetAllocatedBytes();
    void* object = AllocateForObject(200, kMemBaseObject, 16, __FILE__, __LINE__);
    EXPECT_EQ(Manager().FindOwningAllocator(object), gameObject);
    // The statistics count the 200 bytes requested, without rounding or bookkeeping.
    EXPECT_EQ(gameObject->GetAllocatedBytes(), before + 200);
    // At alignment 16 the block starts at the pointer handed out, with no header in front of it.
    EXPECT_EQ(gameObject->GetBlockHeader(object), object);
    FreeForObject(object, kMemBaseObject);
    // The freed pointer is used only as an address. This allocator answers for single live blocks,
    // so the answer changes as soon as the block is returned.
    EXPECT_FALSE(gameObject->Contains(object));
    EXPECT_EQ(gameObject->GetAllocatedBytes(), before);
#endif

    // Freed under another label, the block still finds its owner.
    void* texture = AllocateWithLabel(64, 16, kMemTexture);
    FreeWithLabel(texture, kMemDefault);
    EXPECT_FALSE(ListedAllocator("ALLOC_GFX")->Contains(texture));
    FreeWithLabel(nullptr, kMemDefault);
}

// The fallback heap's Contains answers for whole pools, so its live block count
// tells whether a block went back to it.
static void BlocksFromBeforeSetUpAreFreedByTheFallbackHeapAfterwardsBody()
{
    SKIP_IF_SET_UP();
    EXPECT_FALSE(Manager().IsReady());
    EXPECT_STREQ(Manager().AllocatorForLabel(kMemBaseObject)->GetName(), "ALLOC_FALLBACK");
    // The fallback heap may already hold blocks from program start, so the counts below are
    // relative to this one.
    size_t liveBefore = Fallback()->GetLiveBlockCount();
    void* object = AllocateWithLabel(100, 16, kMemBaseObject);
    void* temp = AllocateWithLabel(100, 16, kMemTempAlloc);
    void* newDelete = AllocateWithLabel(100, 16, kMemNewDelete);
    void* moving = AllocateWithLabel(100, 16, kMemTexture);
    // After set-up these four labels lead to four different allocators; before it they all end in
    // the fallback heap.
    for (void* block : {object, temp, newDelete, moving})
        EXPECT_EQ(Manager().FindOwningAllocator(block), Fallback());
    EXPECT_EQ(Fallback()->GetLiveBlockCount(), liveBefore + 4);
    Fill(moving, 100);

    // Performs the set-up. From here on the labels point to the new allocators while the four
    // blocks stay where they are, so each free has to find the real owner.
    Manager().PrepareThread(0);
    ASSERT_TRUE(Manager().IsReady());
    FreeWithLabel(object, kMemBaseObject);
    FreeWithLabel(temp, kMemTempAlloc);
    FreeWithLabel(newDelete, kMemNewDelete); // the exact IOS lookup sends it to the fallback heap
    // Three of the four blocks are back; only the one labelled texture is still live.
    EXPECT_EQ(Fallback()->GetLiveBlockCount(), liveBefore + 1);

    // Reallocation follows the label's present allocator, not the block's old one: the 100 bytes
    // are copied to ALLOC_GFX and the old block is returned, which brings the count back to its
    // start.
    void* moved = ReallocateWithLabel(moving, 300, 16, kMemTexture);
    EXPECT_TRUE(ListedAllocator("ALLOC_GFX")->Contains(moved));
    EXPECT_TRUE(Filled(moved, 100));
    EXPECT_EQ(Fallback()->GetLiveBlockCount(), liveBefore);
    FreeWithLabel(moved, kMemTexture);
}

TEST(MemoryManager, BlocksFromBeforeSetUpAreFreedByTheFallbackHeapAfterwards)
{
    RUN_IN_FRESH_PROCESS(BlocksFromBeforeSetUpAreFreedByTheFallbackHeapAfterwardsBody);
}

TEST(MemoryManager, ReallocateMovesBlocksBetweenAllocators)
{
    REQUIRE_STANDARD_ALLOCATORS();
    BaseAllocator* gfx = ListedAllocator("ALLOC_GFX");
    BaseAllocator* gameObject = ListedAllocator("ALLOC_GAMEOBJECT");

    // Reallocating null is a plain allocation under the given label.
    void* fresh = ReallocateWithLabel(nullptr, 40, 16, kMemTexture);
    EXPECT_TRUE(gfx->Contains(fresh));

    // Shrinking into another allocator copies the new size; growing copies the old one.
    struct Case
    {
        // For 100 to 50 the first 50 bytes must survive; for 100 to 400 the first 100 must, and
        // the other 300 have no defined contents.
        size_t oldSize, newSize;
    } cases[] = {{100, 50}, {100, 400}};
    for (const Case& c : cases)
    {
        void* block = AllocateWithLabel(c.oldSize, 16, kMemBaseObject);
        Fill(block, c.oldSize);
        // Label, size and alignment all change in one call, from 16 to 64 for the alignment.
        void* moved = ReallocateWithLabel(block, c.newSize, 64, kMemTexture);
        ASSERT_NE(moved, nullptr);
        EXPECT_TRUE(IsAligned(moved, 64));
        EXPECT_TRUE(gfx->Contains(moved));
        EXPECT_FALSE(gameObject->Contains(block));
        EXPECT_EQ(gfx->GetBlockSize(moved), c.newSize);
        EXPECT_TRUE(Filled(moved, c.oldSize < c.newSize ? c.oldSize : c.newSize));
        FreeWithLabel(moved, kMemTexture);
    }

    // A block of the C library's heap keeps its contents when it moves.
    void* newDelete = AllocateWithLabel(100, 16, kMemNewDelete);
    Fill(newDelete, 100);
    void* moved = ReallocateWithLabel(newDelete, 1000, 16, kMemDefault);
    EXPECT_TRUE(ListedAllocator("ALLOC_DEFAULT")->Contains(moved));
    EXPECT_FALSE(ListedAllocator("IOS new_delete")->Contains(newDelete));
    EXPECT_TRUE(Filled(moved, 100));
    FreeWithLabel(moved, kMemDefault);
    FreeWithLabel(fresh, kMemTexture);
}

TEST(MemoryManager, FailedAllocationPrintsTheReportUnlessItMayFail)
{
    REQUIRE_STANDARD_ALLOCATORS();
    // So close to the top of the range that adding a header or padding wraps around: 16 more bytes
    // would give 7. The request must be refused, not served with a tiny block.
    const size_t huge = SIZE_MAX - 8;
    {
        // The inner scope ends this capture before the next one starts, so the silent failures and
        // the reported one are judged separately.
        memtest::ConsoleCapture console;
        EXPECT_EQ(AllocateWithLabel(huge, 4, kMemTexture, kAllocateOptionMayFail), nullptr);
        void* block = AllocateWithLabel(8, 16, kMemTexture);
        // A failed reallocation leaves the old block with the caller, which is why it is still
        // freed below.
        EXPECT_EQ(ReallocateWithLabel(block, huge, 16, kMemTexture, kAllocateOptionMayFail), nullptr);
        EXPECT_EQ(console.ConsoleText(), "");
        FreeWithLabel(block, kMemTexture);
    }
    memtest::ConsoleCapture console;
    // Without the may-fail option the call still returns null, but only after the report. The
    // requested alignment of 4 appears there as 16, the effective one.
    EXPECT_EQ(AllocateWithLabel(huge, 4, kMemTexture, 0, "Renderer.cpp", 77), nullptr);
    std::string text = console.ConsoleText();
    std::string report = "Could not allocate memory: System out of memory!\n"
                         "Trying to allocate: " +
                         std::to_string(huge) +
                         "B with 16 alignment. MemoryLabel: Texture\n"
                         "Allocation happend at: Line:77 in Renderer.cpp\n"
                         "Memory overview\n\n";
    EXPECT_NE(text.find(report), std::string::npos) << text;
    EXPECT_EQ(memtest::Count(text, report), 2u) << "printed, then logged";
    // The report holds one line for each listed allocator and is written twice, hence two matches
    // per name. The fallback heap is not listed and so has none.
    for (const char* name : {"ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER"})
        EXPECT_EQ(memtest::Count(text, std::string("\n[ ") + name + " ] used: "), 2u) << name;
    EXPECT_EQ(memtest::Count(text, "ALLOC_FALLBACK"), 0u);
}

TEST(MemoryManager, MemoryOverviewListsTheAllocatorsInOrder)
{
    REQUIRE_STANDARD_ALLOCATORS();
    // Keeps at least 1000 bytes in use in the profiler allocator, so its figure cannot be zero.
    void* block = AllocateWithLabel(1000, 16, kMemProfiler);
    std::string overview;
    Manager().WriteMemoryOverview(overview);
    // The expected text is built from counters read after the overview was written. Growing these
    // strings may call operator new, but its allocator keeps no statistics, so the figures still
    // agree.
    std::string expected = "Memory overview\n\n";
    for (int i = 0; i < Manager().GetAllocatorCount(); ++i)
    {
        BaseAllocator* a = Manager().GetAllocator(i);
        expected += FormatString("\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", a->GetName(),
                                 a->GetAllocatedBytes(), a->GetPeakBytes(), a->GetReservedBytes());
    }
    EXPECT_EQ(overview, expected);
    EXPECT_NE(overview.find("[ ALLOC_PROFILER ] used: "), std::string::npos);
    EXPECT_GE(ListedAllocator("ALLOC_PROFILER")->GetAllocatedBytes(), 1000u);
    FreeWithLabel(block, kMemProfiler);
}

static void OperatorNewOfSizeZeroTakesFourBytesBody()
{
    SKIP_IF_SET_UP();
    // Volatile makes the compiler read the size at run time instead of treating it as a constant
    // zero.
    volatile size_t zero = 0;
    void* block = ::operator new(zero);
    // Before set-up a replaced operator new can only be served by the fallback heap, so another
    // owner, or none, shows that the library's own version is in use.
    if (Manager().FindOwningAllocator(block) != Fallback())
    {
        ::operator delete(block);
        GTEST_SKIP() << "operator new is not replaced in this build";
    }
    EXPECT_EQ(Fallback()->GetBlockSize(block), 4u);
    size_t live = Fallback()->GetLiveBlockCount();
    void* nothrowBlock = ::operator new(zero, std::nothrow);
    // The nothrow form passes zero through unchanged; only the throwing forms raise it to 4.
    EXPECT_EQ(Fallback()->GetBlockSize(nothrowBlock), 0u);
    void* array = ::operator new[](zero);
    EXPECT_EQ(Fallback()->GetBlockSize(array), 4u);
    ::operator delete(block);
    ::operator delete(nothrowBlock, std::nothrow);
    ::operator delete[](array);
    // The count was taken with the first block already live: two more were added and three freed,
    // so live + 2 - 3.
    EXPECT_EQ(Fallback()->GetLiveBlockCount(), live - 1);
}

TEST(MemoryManager, OperatorNewOfSizeZeroTakesFourBytes)
{
    RUN_IN_FRESH_PROCESS(OperatorNewOfSizeZeroTakesFourBytesBody);
}

TEST(MemoryManager, OperatorNewUsesTheNewDeleteAllocatorAfterSetUp)
{
    REQUIRE_STANDARD_ALLOCATORS();
    int* value = new int(5);
    BaseAllocator* owner = Manager().FindOwningAllocator(value);
    if (owner == nullptr)
    {
        delete value;
        GTEST_SKIP() << "operator new is not replaced in this build";
    }
    EXPECT_STREQ(owner->GetName(), "IOS new_delete");
    // An alignment above the default for new makes the compiler choose the overloads that take
    // std::align_val_t, for both new and delete.
    struct alignas(128) Wide
    {
        char bytes[128];
    };
    Wide* wide = new Wide();
    EXPECT_TRUE(IsAligned(wide, 128));
    delete wide;
    delete value;
    EXPECT_FALSE(owner->Contains(value));
}

static void TearDownReturnsEveryLabelToTheFallbackHeapBody()
{
    REQUIRE_STANDARD_ALLOCATORS();
    // Blocks left in torn-down allocators and freed later go back through them (as a
    // static's destructor at the exit frees its memory).
    void* kept = AllocateWithLabel(100, 16, kMemDefault);
    Fill(kept, 100);
    void* freedLater = AllocateWithLabel(100, 16, kMemBaseObject);
    // The owners are looked up now because tear-down empties the list; the allocator objects
    // themselves can still be asked afterwards.
    BaseAllocator* keptOwner = Manager().FindOwningAllocator(kept);
    BaseAllocator* freedLaterOwner = Manager().FindOwningAllocator(freedLater);
    ASSERT_NE(keptOwner, nullptr);
    ASSERT_NE(freedLaterOwner, nullptr);

    // On the main thread this tears down the standard allocators, not just the thread's own one.
    Manager().ReleaseThread();
    EXPECT_FALSE(Manager().IsReady());
    EXPECT_EQ(Manager().GetAllocatorCount(), 0);
    EXPECT_EQ(Manager().GetThreadAllocator(), nullptr);
    for (int label = 0; label < kMemLabelCount; ++label)
        EXPECT_EQ(Manager().AllocatorForLabel(static_cast<MemoryLabel>(label)), Fallback());

    void* block = AllocateWithLabel(100, 16, kMemTempAlloc);
    EXPECT_TRUE(Fallback()->Contains(block));
    FreeWithLabel(block, kMemTempAlloc);
    FreeWithLabel(freedLater, kMemBaseObject);
    EXPECT_FALSE(freedLaterOwner->Contains(freedLater)) << "returned through its torn-down allocator";
    // The label now leads to the fallback heap, so the block moves there: its 100 bytes are copied
    // out of the torn-down allocator before the old block is returned to it.
    void* moved = ReallocateWithLabel(kept, 200, 16, kMemDefault);
    EXPECT_TRUE(Fallback()->Contains(moved));
    EXPECT_TRUE(Filled(moved, 100)) << "the block of a torn-down allocator keeps its contents";
    EXPECT_FALSE(keptOwner->Contains(kept)) << "the block it moved from is returned";
    FreeWithLabel(moved, kMemDefault);

    Manager().PrepareThread(0);
    EXPECT_FALSE(Manager().IsReady()) << "set-up happens once";
}

TEST(MemoryManager, TearDownReturnsEveryLabelToTheFallbackHeap)
{
    RUN_IN_FRESH_PROCESS(TearDownReturnsEveryLabelToTheFallbackHeapBody);
}

TEST(MemoryManager, ThreadsShareTheStandardAllocators)
{
    REQUIRE_STANDARD_ALLOCATORS();
    const MemoryLabel labels[] = {kMemDefault, kMemNewDelete, kMemBaseObject, kMemTexture, kMemProfiler,
                                  kMemStaticString, kMemTempAlloc};
    constexpr int kThreads = 6;
    // One vector per thread, so the workers can append without a lock; the main thread reads them
    // only after joining.
    std::vector<void*> handedOver[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &labels, &handedOver] {
            GetAllocationManager().PrepareThread(0);
            for (int i = 0; i < 600; ++i)
            {
                // The offset t makes the threads start on different labels, so at any step they
                // tend to hit different allocators: with i = 0, thread 2 begins with
                // kMemBaseObject.
                MemoryLabel label = labels[(i + t) % std::size(labels)];
                // The two sizes vary independently, so blocks both grow and shrink: i = 25 goes
                // from 41 to 1341 bytes, i = 60 from 436 to 196.
                void* block = AllocateWithLabel(16 + (i * 37) % 900, 16, label);
                block = ReallocateWithLabel(block, 16 + (i * 53) % 1500, 16, label);
                // Temp blocks come from the thread's own allocator, so they are freed here before
                // ReleaseThread; blocks of the other labels may outlive their thread.
                if (label != kMemTempAlloc && i % 5 == 0)
                    handedOver[t].push_back(block); // freed by the main thread
                else
                    FreeWithLabel(block, label);
            }
            GetAllocationManager().ReleaseThread();
        });
    for (auto& thread : threads)
        thread.join();
    for (auto& blocks : handedOver)
        for (void* block : blocks)
        {
            BaseAllocator* owner = Manager().FindOwningAllocator(block);
            ASSERT_NE(owner, nullptr);
            // All workers have ended, so no other test thread changes the count between this
            // reading and the check below.
            size_t live = owner->GetLiveBlockCount();
            // Frees by pointer alone, since the label was not handed over with the block.
            Manager().FreeAnywhere(block);
            if (owner != Fallback())
            {
                EXPECT_FALSE(owner->Contains(block));
            }
            if (live != 0) // IOS new_delete keeps no statistics
            {
                EXPECT_EQ(owner->GetLiveBlockCount(), live - 1);
            }
        }
}

TEST(ExternalAllocations, DuplicateKeysKeepTheFirstRecord)
{
    int owner = 0;
    // The keys are made-up addresses that are compared and printed but never dereferenced.
    const void* key = reinterpret_cast<const void*>(uintptr_t(0x7100000000000123));
    RegisterExternalAllocation(key, 4096, nullptr, "Buffer.cpp", 10);
    memtest::ConsoleCapture console;
    RegisterExternalAllocation(key, 8192, &owner, "Texture.cpp", 20);
    // Formatting the key with the same function keeps the platform's spelling of %p equal on both
    // sides.
    std::string expected = FormatString(
        "allocation 0x%p already registered @ Buffer.cpp:l10 size 4096; now calling from Texture.cpp:l20 size 8192?",
        key);
    EXPECT_EQ(memtest::Count(console.ConsoleText(), expected), 1u) << console.ConsoleText();

    ExternalAllocation record{};
    ASSERT_TRUE(FindExternalAllocation(key, &record));
    EXPECT_EQ(record.size, 4096u);
    EXPECT_EQ(record.owner, key) << "no owner given: the key owns itself";
    EXPECT_STREQ(record.file, "Buffer.cpp");

    const void* other = reinterpret_cast<const void*>(uintptr_t(0x42));
    RegisterExternalAllocation(other, 16, &owner, "", 0);
    ASSERT_TRUE(FindExternalAllocation(other, &record));
    EXPECT_EQ(record.owner, &owner);

    // Removing an unknown key or null has no effect; the lookup of the neighbouring key 0x42 below
    // confirms that. A null record pointer asks only whether the key exists.
    UnregisterExternalAllocation(reinterpret_cast<const void*>(uintptr_t(0x43)));
    UnregisterExternalAllocation(nullptr);
    EXPECT_TRUE(FindExternalAllocation(other, nullptr));
    // One removal is enough although the key was registered twice, because the duplicate added no
    // second record.
    UnregisterExternalAllocation(key);
    UnregisterExternalAllocation(other);
    EXPECT_FALSE(FindExternalAllocation(key, nullptr));
    EXPECT_FALSE(FindExternalAllocation(other, nullptr));
}
