#include "runtime/core/memory/ThreadBlockCache.h"

#include "runtime/core/memory/AllocatorStatistics.h"
#include "runtime/core/memory/LowLevelAllocator.h"

#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VANTA_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define VANTA_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define VANTA_POISON(address, size) ((void)(address), (void)(size))
#define VANTA_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace
{
enum State : uint8_t
{
    kUnused,  // nothing kept yet; the exit hook is not armed
    kActive,  // keeps blocks; emptied at thread exit
    kRetired, // the thread is exiting: nothing is kept any more
};

struct Bin
{
    void* head;
    unsigned count;
};

// Zero-initialised and trivially destructible: reading it costs one thread-local access.
struct Cache
{
    Bin bins[ThreadBlockCache::kFamilyCount][ThreadBlockCache::kClassCount];
    size_t bytes;
    State state;
};
thread_local Cache t_Cache;

// A cached block's first word links it to the next block of its bin; the rest of
// it is poisoned for the address sanitizer while it waits.
inline void*& Next(void* block)
{
    return *static_cast<void**>(block);
}

void FreeBlock(ThreadBlockCache::Family family, void* block)
{
    if (family == ThreadBlockCache::kLowLevelBlocks)
        LowLevelAllocator::Free(block);
    else
        std::free(block);
}
}

void* ThreadBlockCache::Take(Family family, int cls)
{
    Cache& cache = t_Cache;
    Bin& bin = cache.bins[family][cls];
    void* block = bin.head;
    if (!block)
        return nullptr;
    bin.head = Next(block);
    --bin.count;
    cache.bytes -= ClassSize(cls);
    VANTA_UNPOISON(block, ClassSize(cls));
    return block;
}

bool ThreadBlockCache::Give(Family family, int cls, void* block)
{
    Cache& cache = t_Cache;
    size_t size = ClassSize(cls);
    if (cache.state != kActive)
    {
        if (cache.state == kRetired)
            return false;
        // The first block kept: make sure the thread's exit empties the cache.
        ThreadSlots::Current();
        cache.state = kActive;
    }
    Bin& bin = cache.bins[family][cls];
    if (bin.count >= kMaxBlocksPerClass || cache.bytes + size > kMaxBytes)
        return false;
    Next(block) = bin.head;
    bin.head = block;
    ++bin.count;
    cache.bytes += size;
    VANTA_POISON(static_cast<char*>(block) + sizeof(void*), size - sizeof(void*));
    return true;
}

void ThreadBlockCache::TrimCurrentThread()
{
    Cache& cache = t_Cache;
    for (int family = 0; family < kFamilyCount; ++family)
        for (int cls = 0; cls < kClassCount; ++cls)
        {
            Bin& bin = cache.bins[family][cls];
            while (void* block = bin.head)
            {
                VANTA_UNPOISON(block, ClassSize(cls));
                bin.head = Next(block);
                FreeBlock(static_cast<Family>(family), block);
            }
            bin.count = 0;
        }
    cache.bytes = 0;
}

size_t ThreadBlockCache::CurrentThreadBytes()
{
    return t_Cache.bytes;
}

void ThreadBlockCache::detail::RetireCurrentThread()
{
    TrimCurrentThread();
    t_Cache.state = kRetired;
}
