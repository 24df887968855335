#include "runtime/core/memory/ThreadBlockCache.h"

#include "runtime/core/memory/AllocatorStatistics.h"

#include <cstdint>
#include <cstdlib>

#if defined(VANTA_ADDRESS_SANITIZER)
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
}

constinit thread_local ThreadBlockCache::detail::Cache ThreadBlockCache::detail::t_Cache = {};

// A waiting block is poisoned for the address sanitizer.
#if defined(VANTA_ADDRESS_SANITIZER)
void ThreadBlockCache::detail::Poison(void* block, size_t size)
{
    ASAN_POISON_MEMORY_REGION(block, size);
}
void ThreadBlockCache::detail::Unpoison(void* block, size_t size)
{
    ASAN_UNPOISON_MEMORY_REGION(block, size);
}
#endif

// A bin without room: its array grows (up to kMaxBlocksPerClass) unless the cache
// is full or the thread is exiting.
bool ThreadBlockCache::detail::GiveSlow(int cls, void* block)
{
    Cache& cache = t_Cache;
    if (cache.state == kRetired)
        return false;
    if (cache.state == kUnused)
    {
        // The first block kept: make sure the thread's exit empties the cache.
        ThreadSlots::Current();
        cache.state = kActive;
    }
    Bin& bin = cache.bins[cls];
    if (cache.bytes + ClassSize(cls) > kMaxBytes || bin.capacity >= kMaxBlocksPerClass)
        return false;
    unsigned capacity = bin.capacity == 0 ? 16 : bin.capacity * 2;
    void** items = static_cast<void**>(std::realloc(bin.items, capacity * sizeof(void*)));
    if (!items)
        return false;
    bin.items = items;
    bin.capacity = capacity;
    return Give(cls, block);
}

void ThreadBlockCache::TrimCurrentThread()
{
    detail::Cache& cache = detail::t_Cache;
    for (int cls = 0; cls < kClassCount; ++cls)
    {
        detail::Bin& bin = cache.bins[cls];
        while (bin.count > 0)
        {
            void* block = bin.items[--bin.count];
            detail::Unpoison(block, ClassSize(cls));
            std::free(block);
        }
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
    Cache& cache = t_Cache;
    for (Bin& bin : cache.bins)
    {
        std::free(bin.items);
        bin = Bin{};
    }
    cache.state = kRetired;
}
