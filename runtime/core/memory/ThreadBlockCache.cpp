#include "runtime/core/memory/ThreadBlockCache.h"

#include "runtime/core/memory/AllocatorStatistics.h"
#include "runtime/core/memory/LowLevelAllocator.h"

#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace
{
enum State
{
    kUnused,  // nothing kept yet; the exit hook is not armed
    kActive,  // keeps blocks; emptied at thread exit
    kRetired, // the thread is exiting: nothing is kept any more
};

void FreeBlock(ThreadBlockCache::Family family, void* block)
{
    if (family == ThreadBlockCache::kLowLevelBlocks)
        LowLevelAllocator::Free(block);
    else
        std::free(block);
}
}

thread_local ThreadBlockCache::detail::Cache ThreadBlockCache::detail::t_Cache;

// The rest of a waiting block (after its link) is poisoned for the address sanitizer.
#if defined(__SANITIZE_ADDRESS__)
void ThreadBlockCache::detail::Poison(void* block, size_t size)
{
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + sizeof(void*), size - sizeof(void*));
}
void ThreadBlockCache::detail::Unpoison(void* block, size_t size)
{
    ASAN_UNPOISON_MEMORY_REGION(block, size);
}
#endif

bool ThreadBlockCache::detail::GiveSlow(Family family, int cls, void* block)
{
    Cache& cache = t_Cache;
    if (cache.state == kRetired)
        return false;
    if (cache.state == kUnused)
    {
        // The first block kept: make sure the thread's exit empties the cache.
        ThreadSlots::Current();
        cache.state = kActive;
        return Give(family, cls, block);
    }
    return false; // full
}

void ThreadBlockCache::TrimCurrentThread()
{
    detail::Cache& cache = detail::t_Cache;
    for (int family = 0; family < kFamilyCount; ++family)
        for (int cls = 0; cls < kClassCount; ++cls)
        {
            detail::Bin& bin = cache.bins[family][cls];
            while (void* block = bin.head)
            {
                detail::Unpoison(block, ClassSize(cls));
                bin.head = *static_cast<void**>(block);
                FreeBlock(static_cast<Family>(family), block);
            }
            bin.count = 0;
        }
    cache.bytes = 0;
}

size_t ThreadBlockCache::CurrentThreadBytes()
{
    return detail::t_Cache.bytes;
}

void ThreadBlockCache::detail::RetireCurrentThread()
{
    TrimCurrentThread();
    t_Cache.state = kRetired;
}
