#pragma once
#include "runtime/core/memory/BaseAllocator.h"
#include "runtime/core/memory/MemoryLabels.h"
#include "runtime/core/memory/StackAllocator.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// Allocation entry points of the engine. Memory is freed under the label it was
// taken with. Alignment is raised to at least 16. Options bit 0 ("may fail")
// makes a failed allocation return null without the out-of-memory report.
enum AllocateOptions
{
    kAllocateOptionNone = 0,
    kAllocateOptionMayFail = 1,
};

inline void* AllocateWithLabel(size_t size, size_t alignment, MemoryLabel label, int options = 0, const char* file = "",
                        int line = 0);
void* ReallocateWithLabel(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options = 0,
                          const char* file = "", int line = 0);
inline void FreeWithLabel(void* pointer, MemoryLabel label);
void* AllocateForObject(size_t size, MemoryLabel label, size_t alignment, const char* file = "", int line = 0);
void FreeForObject(void* pointer, MemoryLabel label);
// Frees a TempAlloc block (the release function of temporary strings and containers).
void FreeTempAllocation(void* pointer);

#define VANTA_MALLOC(label, size) AllocateWithLabel((size), 16, (label), 0, __FILE__, __LINE__)
#define VANTA_MALLOC_ALIGNED(label, size, align) AllocateWithLabel((size), (align), (label), 0, __FILE__, __LINE__)
#define VANTA_REALLOC(label, ptr, size) ReallocateWithLabel((ptr), (size), 16, (label), 0, __FILE__, __LINE__)
#define VANTA_FREE(label, ptr) FreeWithLabel((ptr), (label))

class BaseAllocator;
class StackAllocator;
class AllocationManager;

namespace AllocationManagerInstance
{
extern std::atomic<AllocationManager*> g_Manager;
// Whether the standard allocators are set up (the manager's IsReady).
extern std::atomic<bool> g_Ready;
AllocationManager& Build();
}
class LowLevelAllocator;
template <class T>
class TLSAllocator;
template <class T>
class DynamicHeapAllocator;

// Alignment as the allocators receive it: a multiple of 16, at least the one asked for.
inline size_t EffectiveAlignment(size_t alignment)
{
    return ((alignment - 1) | 15) + 1;
}

// Routes requests by label to the allocator that serves it.
//
// Built on first use inside a static arena (it never uses the heap for its own
// storage), it serves everything from the fallback heap "ALLOC_FALLBACK" until
// the main thread's first PrepareThread creates the standard allocators, and
// again after the main thread's ReleaseThread has torn them down.
class AllocationManager
{
public:
    static constexpr int kMaxAllocators = 16;
    static constexpr size_t kFallbackPoolSize = 1024 * 1024;
    static constexpr size_t kMainThreadStackSize = 512 * 1024;
    static constexpr size_t kThreadStackSize = 64 * 1024;

    AllocationManager();

    // TempAlloc is served inline from the calling thread's stack; every other label
    // goes to its allocator without any lock: the standard heaps' common case through
    // one out-of-line call that makes no call itself, the rest through the full route.
    void* Allocate(size_t size, size_t alignment, MemoryLabel label, int options = 0, const char* file = "",
                   int line = 0)
    {
        if (label == kMemTempAlloc)
        {
            if (void* block = AllocateTemp(size, alignment))
                return block;
            return AllocateSlow(size, alignment, label, options, file, line);
        }
        if (void* block = AllocateFast(size, alignment, label))
            return block;
        return AllocateRouted(size, alignment, label, options, file, line);
    }
    void* Reallocate(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options = 0,
                     const char* file = "", int line = 0);
    // The label's allocator frees the block if it owns it, in one step; anything else
    // is freed wherever it belongs.
    void Deallocate(void* pointer, MemoryLabel label)
    {
        if (label == kMemTempAlloc)
        {
            if (!DeallocateTemp(pointer))
                DeallocateSlow(pointer, label);
            return;
        }
        if (!DeallocateFast(pointer, label))
            DeallocateRouted(pointer, label);
    }

    // TempAlloc from the calling thread's stack itself (not its overflow); null when it has none or no room.
    static void* AllocateTemp(size_t size, size_t alignment)
    {
        StackAllocator* stack = StackAllocatorThread::t_Current;
        return stack && IsReady() ? stack->AllocateInBlock(size, EffectiveAlignment(alignment)) : nullptr;
    }
    // Frees a block of the calling thread's stack itself; false for anything else.
    static bool DeallocateTemp(void* pointer)
    {
        StackAllocator* stack = StackAllocatorThread::t_Current;
        return stack && IsReady() && (stack->PopTop(pointer) || stack->FreeBelowTop(pointer));
    }

    // The allocator serving a label 0 to 85; null for any other value.
    BaseAllocator* AllocatorForLabel(MemoryLabel label) const
    {
        return reinterpret_cast<BaseAllocator*>(RouteOf(label) & ~kRouteKindMask);
    }
    BaseAllocator* FindOwningAllocator(const void* pointer);
    void FreeAnywhere(void* pointer);

    // Gives the calling thread its TempAlloc stack; 0 chooses the default size
    // (512 KB on the main thread at set-up, 64 KB otherwise). The main thread's
    // first call sets the standard allocators up. A thread that has a stack keeps it.
    void PrepareThread(size_t stackSize = 0);
    // Takes the calling thread's stack away; on the main thread also tears the allocators down.
    void ReleaseThread();
    void EndOfFrame(int flag);
    // Gives the calling thread's stack a new block; only while it has no live TempAlloc blocks.
    void SetThreadTempStackSize(size_t size);
    // Appends the overview of the listed allocators.
    void WriteMemoryOverview(std::string& text);
    void PassBegin() {}
    void PassEnd() {}

    static bool IsReady() { return AllocationManagerInstance::g_Ready.load(std::memory_order_acquire); }
    bool IsSetUpDone() const { return m_SetUpDone; }
    int GetAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* GetAllocator(int index) const { return m_Allocators[index]; }
    BaseAllocator* GetFallbackHeap() const;
    TLSAllocator<StackAllocator>* GetThreadAllocator() const
    {
        return m_ThreadAllocator.load(std::memory_order_relaxed);
    }

private:
    // How the common path calls a label's allocator, kept in the low bits of the
    // label's entry (allocators live at 64-byte aligned places of the manager's arena),
    // so that the allocator and its kind are read together.
    enum RouteKind : uintptr_t
    {
        kRouteVirtual = 0,   // through the virtual interface
        kRouteDefault = 1,   // a standard heap (VantaDefaultAllocator<LowLevelAllocator>)
        kRouteNewDelete = 2, // the new/delete allocator (IphoneNewLabelAllocator)
    };
    static constexpr uintptr_t kRouteKindMask = 63;
    // A label's entry: its allocator with the route kind in the low bits; 0 for any other value.
    uintptr_t RouteOf(MemoryLabel label) const
    {
        return static_cast<unsigned>(label) < kMemLabelCount ? m_LabelRoutes[label].load(std::memory_order_acquire)
                                                               : 0;
    }

    // The standard heaps' common case, without any call inside: null (false) when it
    // does not apply, having changed nothing.
    void* AllocateFast(size_t size, size_t alignment, MemoryLabel label);
    bool DeallocateFast(void* pointer, MemoryLabel label);
    // Every route.
    void* AllocateRouted(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
    void DeallocateRouted(void* pointer, MemoryLabel label);
    void* AllocateSlow(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
    // Reports (unless the request may fail) and answers null.
    static void* AllocationFailed(size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                                  int line);
    void DeallocateSlow(void* pointer, MemoryLabel label);
    void CreateStandardAllocators();
    void TearDown();
    void AddAllocator(BaseAllocator* allocator);
    void SetLabel(MemoryLabel label, BaseAllocator* allocator, RouteKind kind = kRouteVirtual);
    // Size of a block of an allocator retired at tear-down (0 when none has it).
    size_t RetiredBlockSize(const void* pointer);
    // The torn-down allocator that holds the block, or null.
    BaseAllocator* FindRetiredOwner(const void* pointer);

    int m_NumAllocators = 0;
    BaseAllocator* m_Allocators[kMaxAllocators] = {};
    bool m_SetUpDone = false;
    std::atomic<TLSAllocator<StackAllocator>*> m_ThreadAllocator{nullptr};
    DynamicHeapAllocator<LowLevelAllocator>* m_FallbackHeap = nullptr;
    std::atomic<uintptr_t> m_LabelRoutes[kMemLabelCount];
    // Torn-down allocators: kept (never freed into) so their blocks' sizes stay known.
    int m_NumRetired = 0;
    BaseAllocator* m_Retired[kMaxAllocators] = {};
};


// The manager, built on the first call.
inline AllocationManager& GetAllocationManager()
{
    AllocationManager* manager = AllocationManagerInstance::g_Manager.load(std::memory_order_acquire);
    return manager ? *manager : AllocationManagerInstance::Build();
}

inline void* AllocateWithLabel(size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                               int line)
{
    if (label == kMemTempAlloc)
        if (void* block = AllocationManager::AllocateTemp(size, alignment))
            return block;
    return GetAllocationManager().Allocate(size, alignment, label, options, file, line);
}

inline void FreeWithLabel(void* pointer, MemoryLabel label)
{
    if (label == kMemTempAlloc && AllocationManager::DeallocateTemp(pointer))
        return;
    GetAllocationManager().Deallocate(pointer, label);
}

// Writes the out-of-memory report (console and log); the allocation then returns null.
void ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file);

// Memory that lives outside the allocators (graphics buffers and textures), by a
// key chosen by the caller. A null owner records the key as its own owner.
struct ExternalAllocation
{
    size_t size;
    const void* owner;
    const char* file;
    int line;
};
void RegisterExternalAllocation(const void* key, size_t size, const void* owner, const char* file, int line);
void UnregisterExternalAllocation(const void* key);
bool FindExternalAllocation(const void* key, ExternalAllocation* record);
