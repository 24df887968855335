/*
 * Routes allocations by label to a set of heaps, finds the owner of a block when the label does
 * not lead to it, and keeps a separate registry of memory held elsewhere. The manager starts with
 * just a fallback heap; the main thread's first PrepareThread builds the standard heaps in a
 * static arena and publishes them through g_Ready, and its ReleaseThread retires them. A request
 * tries a short path for cached blocks, then the full route, then the out-of-memory report. Frees
 * go the same way, ending in a search through the heaps.
 */
#include "runtime/core/memory/MemoryManager.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/HeapAllocators.h"
#include "runtime/core/memory/StackAllocator.h"
#include "runtime/core/threads/Mutex.h"
#include "runtime/core/threads/Thread.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

namespace
{
using FallbackHeap = DynamicHeapAllocator<LowLevelAllocator>;
using DefaultAllocator = VantaDefaultAllocator<LowLevelAllocator>;
using ThreadAllocator = TLSAllocator<StackAllocator>;

// ---------------------------------------------------------------------------------------------
// Static arena: the manager and every allocator it creates live here, handed out
// by a bump pointer and never freed. Sized from the objects it must hold.

constexpr size_t kArenaSlot = 64;
// Rounds up to a multiple of 64 by adding 63 and clearing the low six bits: 100 becomes 163, then
// 128, while 64 stays 64.
constexpr size_t ArenaSlot(size_t size)
{
    return (size + kArenaSlot - 1) & ~(kArenaSlot - 1);
}
// The four default heaps are ALLOC_DEFAULT, ALLOC_GAMEOBJECT, ALLOC_GFX and ALLOC_PROFILER.
// Creating another allocator in the arena needs a term here too, or ArenaAllocate traps.
constexpr size_t kArenaSize = ArenaSlot(sizeof(AllocationManager)) + ArenaSlot(sizeof(FallbackHeap)) +
                              ArenaSlot(sizeof(ThreadAllocator)) + 4 * ArenaSlot(sizeof(DefaultAllocator)) +
                              ArenaSlot(sizeof(IphoneNewLabelAllocator));

alignas(kArenaSlot) unsigned char g_Arena[kArenaSize];
size_t g_ArenaUsed = 0; // written while the manager is built and by set-up on the main thread

void* ArenaAllocate(size_t size)
{
    size = ArenaSlot(size);
    // g_ArenaUsed never passes kArenaSize, so this subtraction cannot wrap, whereas adding size to
    // the used count could.
    if (size > kArenaSize - g_ArenaUsed)
        __builtin_trap(); // more allocators than the arena was sized for
    void* memory = g_Arena + g_ArenaUsed;
    g_ArenaUsed += size;
    return memory;
}


size_t Smaller(size_t a, size_t b)
{
    return a < b ? a : b;
}
}

// Both atomics are constant-initialised, so a static constructor that allocates before this file's
// dynamic initialisation already sees null and false rather than garbage.
std::atomic<AllocationManager*> AllocationManagerInstance::g_Manager{nullptr};
std::atomic<bool> AllocationManagerInstance::g_Ready{false};

AllocationManager& AllocationManagerInstance::Build()
{
    // The function-local static lets one thread construct while others that arrive wait. The
    // constructor must not allocate through GetAllocationManager, since that would re-enter this
    // initialisation while it is still running.
    static AllocationManager* manager = new (ArenaAllocate(sizeof(AllocationManager))) AllocationManager();
    // Pairs with the acquire load in GetAllocationManager: a thread that sees the pointer also
    // sees the finished manager.
    g_Manager.store(manager, std::memory_order_release);
    return *manager;
}

// ---------------------------------------------------------------------------------------------
// Set-up and tear-down

AllocationManager::AllocationManager()
{
    // The heap has to exist before the loop, which points the labels at it, so that requests can
    // be served before the standard allocators exist.
    m_FallbackHeap = new (ArenaAllocate(sizeof(FallbackHeap)))
        FallbackHeap(kFallbackPoolSize, 0, true, "ALLOC_FALLBACK");
    for (int label = 0; label < kMemLabelCount; ++label)
        SetLabel(static_cast<MemoryLabel>(label), m_FallbackHeap);
}

void AllocationManager::SetLabel(MemoryLabel label, BaseAllocator* allocator, RouteKind kind)
{
    // A 64-byte aligned address has six zero bits at its low end, which hold the route kind:
    // address 0x1040 with kind 1 is stored as 0x1041, and masking with ~63 gives 0x1040 back.
    uintptr_t address = reinterpret_cast<uintptr_t>(allocator);
    if (address & kRouteKindMask)
        __builtin_trap(); // allocators are placed at arena slots
    // A single store changes allocator and kind together, so no reader can pair one heap with
    // another's kind. Release order also makes the constructed allocator visible to whoever loads
    // the route.
    m_LabelRoutes[label].store(address | kind, std::memory_order_release);
}

BaseAllocator* AllocationManager::GetFallbackHeap() const
{
    return m_FallbackHeap;
}

void AllocationManager::AddAllocator(BaseAllocator* allocator)
{
    if (m_NumAllocators >= kMaxAllocators)
        __builtin_trap();
    // The list drives end-of-frame work, thread release, owner searches and the memory overview;
    // an allocator that is not added here takes part in them only where it is named separately.
    m_Allocators[m_NumAllocators++] = allocator;
}

void AllocationManager::CreateStandardAllocators()
{
    // This allocator and the fallback heap stay out of the list, so the other methods reach them
    // through their own pointers.
    ThreadAllocator* threadAllocator = new (ArenaAllocate(sizeof(ThreadAllocator))) ThreadAllocator("ALLOC_TEMP_THREAD");

    BaseAllocator* defaultAllocator = new (ArenaAllocate(sizeof(DefaultAllocator))) DefaultAllocator("ALLOC_DEFAULT");
    AddAllocator(defaultAllocator);
    // Every label gets the default heap first and the lines below override some of them; run
    // later, this loop would undo those choices.
    for (int label = 0; label < kMemLabelCount; ++label)
        SetLabel(static_cast<MemoryLabel>(label), defaultAllocator, kRouteDefault);
    SetLabel(kMemTempAlloc, threadAllocator);
    // The fallback heap outlives tear-down, so this label keeps the same heap before set-up,
    // during normal running and afterwards.
    SetLabel(kMemStaticString, m_FallbackHeap);

    BaseAllocator* newDelete =
        new (ArenaAllocate(sizeof(IphoneNewLabelAllocator))) IphoneNewLabelAllocator("IOS new_delete");
    AddAllocator(newDelete);
    // The kind must match the allocator's real type, because the routing code casts by it without
    // a check.
    SetLabel(kMemNewDelete, newDelete, kRouteNewDelete);

    BaseAllocator* gameObject = new (ArenaAllocate(sizeof(DefaultAllocator))) DefaultAllocator("ALLOC_GAMEOBJECT");
    AddAllocator(gameObject);
    BaseAllocator* gfx = new (ArenaAllocate(sizeof(DefaultAllocator))) DefaultAllocator("ALLOC_GFX");
    AddAllocator(gfx);
    BaseAllocator* profiler = new (ArenaAllocate(sizeof(DefaultAllocator))) DefaultAllocator("ALLOC_PROFILER");
    AddAllocator(profiler);

    SetLabel(kMemBaseObject, gameObject, kRouteDefault);
    for (MemoryLabel label : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry,
                              kMemBatchedGeometry, kMemTexture})
        SetLabel(label, gfx, kRouteDefault);
    for (MemoryLabel label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        SetLabel(label, profiler, kRouteDefault);

    // Relaxed is enough because the release store to g_Ready follows: a thread that finds IsReady
    // true also sees this pointer and the routes set above.
    m_ThreadAllocator.store(threadAllocator, std::memory_order_relaxed);
    // TearDown does not clear this flag, so the main thread cannot build a second set, for which
    // the arena has no room.
    m_SetUpDone = true;
    AllocationManagerInstance::g_Ready.store(true, std::memory_order_release);
}

void AllocationManager::TearDown()
{
    m_ThreadAllocator.store(nullptr, std::memory_order_relaxed);
    // From here on the slow paths take their not-ready branches, which do not use the thread
    // allocator pointer that was just cleared.
    AllocationManagerInstance::g_Ready.store(false, std::memory_order_release);
    // The allocators leave the list but stay in the arena as they are: nothing new is
    // allocated from them, but a block of theirs freed later (by a static's destructor at
    // the process's exit) still goes back through them, so that what the engine allocated
    // is freed; they also answer the size of their blocks for a reallocation.
    for (int i = m_NumAllocators - 1; i >= 0; --i)
    {
        if (m_NumRetired < kMaxAllocators)
            m_Retired[m_NumRetired++] = m_Allocators[i];
        m_Allocators[i] = nullptr;
    }
    m_NumAllocators = 0;
    // New requests go to the fallback heap again. A free of an older block then misses there and
    // reaches its retired heap through FreeAnywhere.
    for (int label = 0; label < kMemLabelCount; ++label)
        SetLabel(static_cast<MemoryLabel>(label), m_FallbackHeap);
}

size_t AllocationManager::RetiredBlockSize(const void* pointer)
{
    BaseAllocator* retired = FindRetiredOwner(pointer);
    return retired ? retired->GetBlockSize(pointer) : 0;
}

BaseAllocator* AllocationManager::FindRetiredOwner(const void* pointer)
{
    // A linear search, meant for the rare blocks that outlive tear-down; before it the list is
    // empty and the answer is null.
    for (int i = 0; i < m_NumRetired; ++i)
        if (m_Retired[i]->Contains(pointer))
            return m_Retired[i];
    return nullptr;
}

void AllocationManager::PrepareThread(size_t stackSize)
{
    size_t size = kThreadStackSize;
    // Set-up comes first because the code below needs the thread allocator it creates, and the
    // stack object itself is allocated under the Manager label.
    if (Thread::IsMainThread() && !m_SetUpDone)
    {
        CreateStandardAllocators();
        size = kMainThreadStackSize;
    }
    // An explicit size overrides both defaults, including the larger one for the main thread's
    // first call.
    if (stackSize != 0)
        size = stackSize;
    ThreadAllocator* threadAllocator = GetThreadAllocator();
    if (!threadAllocator || threadAllocator->GetCurrentAllocator())
        return; // before set-up or after tear-down, or the thread has its stack already
    void* memory = Allocate(sizeof(StackAllocator), 16, kMemManager, 0, __FILE__, __LINE__);
    // Without a stack the thread still works: its TempAlloc requests fall through AllocateSlow to
    // the Default label.
    if (!memory)
        return;
    threadAllocator->PrepareThread(new (memory) StackAllocator(size, "ALLOC_TEMP_THREAD"));
}

void AllocationManager::ReleaseThread()
{
    // Tear-down has to come last, since it empties this list and clears the thread allocator
    // pointer that the next step reads.
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ReleaseThread();
    if (ThreadAllocator* threadAllocator = GetThreadAllocator())
        threadAllocator->ReleaseThread();
    if (Thread::IsMainThread())
        TearDown();
}

void AllocationManager::EndOfFrame(int flag)
{
    // The thread allocator is not in the list, so it gets its own call.
    if (ThreadAllocator* threadAllocator = GetThreadAllocator())
        threadAllocator->EndOfFrame(flag);
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->EndOfFrame(flag);
}

void AllocationManager::SetThreadTempStackSize(size_t size)
{
    // Does nothing before set-up, after tear-down or on a thread that has no stack.
    if (ThreadAllocator* threadAllocator = GetThreadAllocator())
        if (StackAllocator* stack = threadAllocator->GetCurrentAllocator())
            stack->SetBlockSize(size);
}

// ---------------------------------------------------------------------------------------------
// Routing

// The common path makes no call, so it saves no registers: the standard heaps' cached
// blocks. Null (or false) sends the caller on to the full route.
void* AllocationManager::AllocateFast(size_t size, size_t alignment, MemoryLabel label)
{
    // One load yields both allocator and kind. A value that is not a label gives 0, whose kind is
    // virtual, so it falls through to the null at the end.
    uintptr_t route = RouteOf(label);
    // Casting from void* to the concrete type adjusts no address, so this relies on BaseAllocator
    // lying at the very start of these allocators.
    void* allocator = reinterpret_cast<void*>(route & ~kRouteKindMask);
    // Larger alignments are left to the full route, which passes the alignment on to the
    // allocator; the fast call takes only a size.
    if (alignment > 16)
        return nullptr;
    if ((route & kRouteKindMask) == kRouteDefault)
        return static_cast<DefaultAllocator*>(allocator)->TryAllocateFast(size);
    if ((route & kRouteKindMask) == kRouteNewDelete)
        return static_cast<IphoneNewLabelAllocator*>(allocator)->TryAllocateFast(size);
    return nullptr;
}

bool AllocationManager::DeallocateFast(void* pointer, MemoryLabel label)
{
    uintptr_t route = RouteOf(label);
    void* allocator = reinterpret_cast<void*>(route & ~kRouteKindMask);
    // A false answer is not an error: the block may belong to another heap or need more than the
    // short path does, and DeallocateRouted decides that.
    if ((route & kRouteKindMask) == kRouteDefault)
        return static_cast<DefaultAllocator*>(allocator)->TryDeallocateFast(pointer);
    if ((route & kRouteKindMask) == kRouteNewDelete)
        return static_cast<IphoneNewLabelAllocator*>(allocator)->TryDeallocateFast(pointer);
    return false;
}

// Until set-up and after tear-down every label leads to the fallback heap, so the
// same route serves then too; only the out-of-memory report waits for set-up.
void* AllocationManager::AllocateRouted(size_t size, size_t alignment, MemoryLabel label, int options,
                                        const char* file, int line)
{
    uintptr_t route = RouteOf(label);
    BaseAllocator* allocator = reinterpret_cast<BaseAllocator*>(route & ~kRouteKindMask);
    // Rounds up to a multiple of 16: 8 becomes 16, 40 becomes 48, and 64 stays 64.
    alignment = EffectiveAlignment(alignment);
    void* block;
    switch (route & kRouteKindMask)
    {
    case kRouteNewDelete:
        // Naming the class in the call skips virtual dispatch, as the route kind has already
        // settled the type.
        block = static_cast<IphoneNewLabelAllocator*>(allocator)->IphoneNewLabelAllocator::Allocate(size, alignment);
        break;
    case kRouteDefault:
        block = static_cast<DefaultAllocator*>(allocator)->AllocateInline(size, alignment);
        break;
    default:
        // The constructor fills every label's entry, so null here means a number outside 0 to 85.
        // AllocateSlow serves it from the fallback heap until set-up and treats it as a failed
        // allocation afterwards.
        if (!allocator) // not a label
            return AllocateSlow(size, alignment, label, options, file, line);
        block = allocator->Allocate(size, alignment);
        break;
    }
    if (block || !IsReady())
        return block;
    return AllocationFailed(size, alignment, label, options, file, line);
}

void AllocationManager::DeallocateRouted(void* pointer, MemoryLabel label)
{
    uintptr_t route = RouteOf(label);
    BaseAllocator* allocator = reinterpret_cast<BaseAllocator*>(route & ~kRouteKindMask);
    bool freed;
    switch (route & kRouteKindMask)
    {
    case kRouteNewDelete:
        freed = static_cast<IphoneNewLabelAllocator*>(allocator)->TryDeallocateInline(pointer);
        break;
    case kRouteDefault:
        freed = static_cast<DefaultAllocator*>(allocator)->TryDeallocateInline(pointer);
        break;
    default:
        if (!allocator) // not a label
        {
            DeallocateSlow(pointer, label);
            return;
        }
        // Ownership test and free are one step; false means that the block lies in some other
        // heap.
        freed = pointer && allocator->TryDeallocate(pointer);
        break;
    }
    // Covers a block freed under another label than it was taken with, and one taken from the
    // fallback heap before set-up switched the label's route.
    if (!freed && pointer)
        FreeAnywhere(pointer);
}

void* AllocationManager::AllocateSlow(size_t size, size_t alignment, MemoryLabel label, int options,
                                      const char* file, int line)
{
    alignment = EffectiveAlignment(alignment);
    // Runs at most twice: the only way round is the step from TempAlloc to Default, and Default
    // always returns.
    for (;;)
    {
        if (!IsReady())
            return m_FallbackHeap->Allocate(size, alignment);
        if (label == kMemTempAlloc)
        {
            // Null means the thread has no stack (or its overflow failed): go on as Default.
            if (void* block = GetThreadAllocator()->Allocate(size, alignment))
                return block;
            // Changing the label also changes the report: a temporary request that fails in the
            // end is reported as Default.
            label = kMemDefault;
            continue;
        }
        BaseAllocator* allocator = AllocatorForLabel(label);
        if (void* block = allocator ? allocator->Allocate(size, alignment) : nullptr)
            return block;
        return AllocationFailed(size, alignment, label, options, file, line);
    }
}

void* AllocationManager::AllocationFailed(size_t size, size_t alignment, MemoryLabel label, int options,
                                          const char* file, int line)
{
    if (!(options & kAllocateOptionMayFail))
        ReportOutOfMemory(size, alignment, label, line, file);
    return nullptr;
}

void AllocationManager::DeallocateSlow(void* pointer, MemoryLabel label)
{
    if (!pointer)
        return;
    // The thread allocator pointer is null in this state, so the block's owner is searched for
    // instead.
    if (!IsReady())
    {
        FreeAnywhere(pointer);
        return;
    }
    if (label == kMemTempAlloc)
    {
        if (GetThreadAllocator()->TryDeallocate(pointer))
            return;
        // Mirrors AllocateSlow: a temporary block that found no room on the stack came from the
        // Default heap, though the caller still frees it as TempAlloc.
        label = kMemDefault;
    }
    // The label's allocator answers whether it owns the block and frees it in one step.
    BaseAllocator* allocator = AllocatorForLabel(label);
    if (!allocator || !allocator->TryDeallocate(pointer))
        FreeAnywhere(pointer);
}

void* AllocationManager::Reallocate(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options,
                                    const char* file, int line)
{
    if (!pointer)
        return Allocate(size, alignment, label, options, file, line);
    alignment = EffectiveAlignment(alignment);
    if (!IsReady())
    {
        // Blocks of the fallback heap can be resized in place of a move, as that heap is still in
        // use.
        if (m_FallbackHeap->Contains(pointer))
            return m_FallbackHeap->Reallocate(pointer, size, alignment);
        // A block of an allocator torn down since: move it to the fallback heap.
        void* moved = m_FallbackHeap->Allocate(size, alignment);
        // The old block is freed only after the copy, and if the new allocation fails it is left
        // untouched for the caller.
        if (moved)
        {
            std::memcpy(moved, pointer, Smaller(RetiredBlockSize(pointer), size));
            if (BaseAllocator* retired = FindRetiredOwner(pointer))
                retired->Deallocate(pointer);
        }
        return moved;
    }
    if (label == kMemTempAlloc)
    {
        if (void* block = GetThreadAllocator()->Reallocate(pointer, size, alignment))
            return block;
        // The stack could not resize the block. If it lies on the stack, the Default heap will not
        // contain it and the move at the end copies it over.
        label = kMemDefault;
    }
    BaseAllocator* allocator = AllocatorForLabel(label);
    // Reallocate may be called only on the heap that holds the block, so ownership is checked
    // before.
    if (allocator && allocator->Contains(pointer))
    {
        if (void* block = allocator->Reallocate(pointer, size, alignment))
            return block;
        if (!(options & kAllocateOptionMayFail))
            ReportOutOfMemory(size, alignment, label, line, file);
        return nullptr;
    }
    // The block came from another allocator: move it.
    void* moved = Allocate(size, alignment, label, options, file, line);
    // Allocate has already reported the failure if the options ask for it, and the old block is
    // still the caller's.
    if (!moved)
        return nullptr;
    BaseAllocator* owner = FindOwningAllocator(pointer);
    size_t oldSize = owner ? owner->GetBlockSize(pointer) : 0;
    // Copies the shorter of the two lengths: growing from 100 to 300 bytes and shrinking from 300
    // to 100 both copy 100, which stays inside either block.
    std::memcpy(moved, pointer, Smaller(oldSize, size));
    FreeAnywhere(pointer);
    return moved;
}

BaseAllocator* AllocationManager::FindOwningAllocator(const void* pointer)
{
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        // ServesCallingThread is asked first, so an allocator that declines the calling thread is
        // not searched for the pointer.
        if (allocator->ServesCallingThread() && allocator->Contains(pointer))
            return allocator;
    }
    // Checked separately because the fallback heap is not listed, though blocks taken from it
    // before set-up may be freed at any later time.
    if (m_FallbackHeap->Contains(pointer))
        return m_FallbackHeap;
    ThreadAllocator* threadAllocator = GetThreadAllocator();
    if (threadAllocator && threadAllocator->Contains(pointer))
        return threadAllocator;
    return nullptr;
}

void AllocationManager::FreeAnywhere(void* pointer)
{
    if (!pointer)
        return;
    // The order matters: std::free accepts only pointers the C library returned, so live and
    // retired heaps must both disown the block first. Until set-up and after tear-down, a pointer
    // that nobody claims is left alone.
    if (BaseAllocator* owner = FindOwningAllocator(pointer))
        owner->Deallocate(pointer);
    else if (BaseAllocator* retired = FindRetiredOwner(pointer))
        retired->Deallocate(pointer); // freed after the tear-down (a static's destructor at exit)
    else if (IsReady())
        std::free(pointer); // memory the C library handed out directly
}

// ---------------------------------------------------------------------------------------------
// Reports

void AllocationManager::WriteMemoryOverview(std::string& text)
{
    char line[1024];
    text += "Memory overview\n\n";
    // Only listed allocators appear, so the fallback heap and the thread stacks are not counted,
    // and after tear-down just the heading remains.
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        std::snprintf(line, sizeof(line), "\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n",
                      allocator->GetName(), allocator->GetAllocatedBytes(), allocator->GetPeakBytes(),
                      allocator->GetReservedBytes());
        text += line;
    }
}

void ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file)
{
    // Building the report allocates; should that fail too, it must not report again.
    static thread_local bool t_Reporting = false;
    // The guard is per thread: a nested failure returns quietly here, while another thread that
    // runs out at the same moment still writes its own report.
    if (t_Reporting)
        return;
    t_Reporting = true;
    try
    {
        std::string text;
        // Reserving up front takes the memory in one request, so the appends that fit need no
        // further allocation halfway through the report.
        text.reserve(30720);
        char buffer[10240];
        std::snprintf(buffer, sizeof(buffer), "Could not allocate memory: System out of memory!\n");
        text += buffer;
        std::snprintf(buffer, sizeof(buffer), "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size,
                      static_cast<int>(alignment), GetMemoryLabelName(label));
        text += buffer;
        std::snprintf(buffer, sizeof(buffer), "Allocation happend at: Line:%d in %s\n", line, file ? file : "");
        text += buffer;
        GetAllocationManager().WriteMemoryOverview(text);
        PrintConsole("%s", text.c_str());
        LogEngineMessage(text.c_str(), 0, "", __LINE__, kLogReportBug | kLogFatal | kLogError, nullptr, 0);
    }
    catch (const std::bad_alloc&)
    {
        // Reached when even the report finds no memory; this fixed text needs no string to be
        // built.
        PrintConsole("%s", "Could not allocate memory: System out of memory!\n");
    }
    // Both the finished report and the short message arrive here, so a later failure on this
    // thread is reported again.
    t_Reporting = false;
}

// ---------------------------------------------------------------------------------------------
// Entry points

void* ReallocateWithLabel(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options,
                          const char* file, int line)
{
    return GetAllocationManager().Reallocate(pointer, size, alignment, label, options, file, line);
}

#if defined(VANTA_OBJECTS_ON_MALLOC)
// Sanitizer builds: every engine object is its own C-library block, so the address
// sanitizer sees a use of a freed object (the engine heaps would hand the block out again).
void* AllocateForObject(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    // posix_memalign wants a power of two that is a multiple of the pointer size; raising small
    // values meets that and keeps the usual malloc alignment.
    if (alignment < alignof(std::max_align_t))
        alignment = alignof(std::max_align_t);
    void* memory = nullptr;
    // A size of 0 may give null even on success, so one byte is requested and the object gets an
    // address of its own.
    if (posix_memalign(&memory, alignment, size ? size : 1) != 0)
    {
        ReportOutOfMemory(size, alignment, label, line, file);
        return nullptr;
    }
    return memory;
}

void FreeForObject(void* pointer, MemoryLabel)
{
    std::free(pointer);
}
#else
void* AllocateForObject(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    // Options are 0, so a failure is reported before null comes back.
    return GetAllocationManager().Allocate(size, alignment, label, 0, file, line);
}

void FreeForObject(void* pointer, MemoryLabel label)
{
    GetAllocationManager().Deallocate(pointer, label);
}
#endif

void FreeTempAllocation(void* pointer)
{
    // Takes no label, so it can be passed where a release function of one pointer is expected;
    // blocks that overflowed to the Default heap are handled too.
    GetAllocationManager().Deallocate(pointer, kMemTempAlloc);
}

// ---------------------------------------------------------------------------------------------
// External allocation registry

namespace
{
// Nodes of the registry are memory of label MemoryProfiler.
template <class T>
struct ProfilerAllocator
{
    using value_type = T;
    ProfilerAllocator() = default;
    // std::map converts the allocator to one for its own node type, which needs this constructor;
    // there is no state to carry over.
    template <class U>
    ProfilerAllocator(const ProfilerAllocator<U>&)
    {
    }
    T* allocate(size_t count)
    {
        void* memory = AllocateWithLabel(count * sizeof(T), 16, kMemMemoryProfiler, 0, __FILE__, __LINE__);
        // Standard containers do not check for null, so failure has to be an exception.
        if (!memory)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* pointer, size_t) { FreeWithLabel(pointer, kMemMemoryProfiler); }
    // Equal means that memory taken through one instance may be freed through another, which holds
    // because both use the same label.
    template <class U>
    bool operator==(const ProfilerAllocator<U>&) const
    {
        return true;
    }
};

using ExternalMap = std::map<const void*, ExternalAllocation, std::less<const void*>,
                             ProfilerAllocator<std::pair<const void* const, ExternalAllocation>>>;
// Created by the first registration and read or changed only under the mutex. It is never deleted,
// so static destructors can still unregister their entries.
ExternalMap* g_ExternalAllocations = nullptr;

// Created by a static initialiser (or earlier, on first use) and never destroyed.
Mutex& ExternalAllocationMutex()
{
    // Raw storage with placement new registers no destructor, so the mutex stays usable while the
    // process exits.
    alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
    static Mutex* mutex = new (storage) Mutex();
    return *mutex;
}
[[maybe_unused]] Mutex& g_ExternalAllocationMutexAtStartUp = ExternalAllocationMutex();
}

void RegisterExternalAllocation(const void* key, size_t size, const void* owner, const char* file, int line)
{
    // The name is later formatted with %s, which needs a real string. Only the pointer is stored,
    // so the text must outlive the record.
    if (!file)
        file = "";
    // Filled under the lock, because it reads the stored record, but reported after the lock is
    // released, so the error output does not run while the registry is held.
    std::string duplicate;
    {
        MutexLock lock(ExternalAllocationMutex());
        if (!g_ExternalAllocations)
            g_ExternalAllocations = new ExternalMap();
        auto found = g_ExternalAllocations->find(key);
        // The first registration wins: a second one for the same key leaves the record as it is
        // and only produces the error.
        if (found == g_ExternalAllocations->end())
        {
            g_ExternalAllocations->emplace(key, ExternalAllocation{size, owner ? owner : key, file, line});
            return;
        }
        const ExternalAllocation& stored = found->second;
        duplicate = FormatString("allocation 0x%p already registered @ %s:l%d size %d; now calling from %s:l%d size %d?",
                                 key, stored.file, stored.line, static_cast<int>(stored.size), file, line,
                                 static_cast<int>(size));
    }
    ErrorString(duplicate.c_str());
}

void UnregisterExternalAllocation(const void* key)
{
    if (!key)
        return;
    MutexLock lock(ExternalAllocationMutex());
    // Removing a key that was never registered has no effect.
    if (g_ExternalAllocations)
        g_ExternalAllocations->erase(key);
}

bool FindExternalAllocation(const void* key, ExternalAllocation* record)
{
    MutexLock lock(ExternalAllocationMutex());
    if (!g_ExternalAllocations)
        return false;
    auto found = g_ExternalAllocations->find(key);
    if (found == g_ExternalAllocations->end())
        return false;
    // The record is copied out under the lock, so the caller's copy stays valid after an
    // unregister. A null record just asks whether the key exists, and on false the caller's record
    // is not written.
    if (record)
        *record = found->second;
    return true;
}
