#pragma once
#include "runtime/core/memory/MemoryLabels.h"

#include <cstddef>

// Allocation entry points of the engine. Memory is freed under the label it was
// taken with. Alignment is raised to at least 16. Options bit 0 ("may fail")
// makes a failed allocation return null without the out-of-memory report.
enum AllocateOptions
{
    kAllocateOptionNone = 0,
    kAllocateOptionMayFail = 1,
};

void* AllocateWithLabel(size_t size, size_t alignment, MemoryLabel label, int options = 0, const char* file = "",
                        int line = 0);
void* ReallocateWithLabel(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options = 0,
                          const char* file = "", int line = 0);
void FreeWithLabel(void* pointer, MemoryLabel label);
void* AllocateForObject(size_t size, MemoryLabel label, size_t alignment, const char* file = "", int line = 0);
void FreeForObject(void* pointer, MemoryLabel label);
// Frees a TempAlloc block (the release function of temporary strings and containers).
void FreeTempAllocation(void* pointer);

#define VANTA_MALLOC(label, size) AllocateWithLabel((size), 16, (label), 0, __FILE__, __LINE__)
#define VANTA_MALLOC_ALIGNED(label, size, align) AllocateWithLabel((size), (align), (label), 0, __FILE__, __LINE__)
#define VANTA_REALLOC(label, ptr, size) ReallocateWithLabel((ptr), (size), 16, (label), 0, __FILE__, __LINE__)
#define VANTA_FREE(label, ptr) FreeWithLabel((ptr), (label))

class BaseAllocator;

// Routes requests by label to the allocator that serves it (see MemoryManager.cpp).
class AllocationManager
{
public:
    // Gives the calling thread its TempAlloc stack; 0 chooses the default size
    // (512 KB on the main thread at set-up, 64 KB otherwise).
    void PrepareThread(size_t stackSize = 0);
    // Takes the calling thread's stack away; on the main thread also tears the allocators down.
    void ReleaseThread();
};

AllocationManager& GetAllocationManager();
