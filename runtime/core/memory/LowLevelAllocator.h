#pragma once
#include "runtime/core/memory/ThreadBlockCache.h"

#include <cstddef>
#include <cstring>

// The C library under the heap allocators. Every block carries a 16-byte prefix
// holding the requested length, so the pointer handed out keeps the C library's
// 16-byte alignment. Sizes that would overflow with the prefix fail with null.
class LowLevelAllocator
{
public:
    static constexpr size_t kPrefixSize = 16;

    static void* Malloc(size_t size);
    static void* Calloc(size_t count, size_t size);
    static void* Realloc(void* pointer, size_t size);
    static void Free(void* pointer);
    // Like Malloc, but the block is rounded up to a size class of the calling thread's
    // block cache (ThreadBlockCache) and taken from it when it has one; the prefix then
    // holds the class size. FreeCached keeps such a block in the calling thread's cache
    // (any other block, or a full cache, goes to Free).
    static void* MallocCached(size_t size)
    {
        int cls = ThreadBlockCache::ClassOf(size);
        if (cls >= 0)
            if (void* block = ThreadBlockCache::Take(ThreadBlockCache::kLowLevelBlocks, cls))
                return block;
        return MallocForCache(size, cls);
    }
    static void FreeCached(void* pointer)
    {
        if (!pointer)
            return;
        int cls = CacheClassOf(pointer);
        if (cls < 0 || !ThreadBlockCache::Give(ThreadBlockCache::kLowLevelBlocks, cls, pointer))
            Free(pointer);
    }
    // The block-cache class of a block from MallocCached; -1 for any other block.
    static int CacheClassOf(const void* pointer)
    {
        size_t cacheClass;
        std::memcpy(&cacheClass, static_cast<const char*>(pointer) - kPrefixSize + sizeof(size_t), sizeof(cacheClass));
        return static_cast<int>(cacheClass) - 1;
    }
    // A new block of the class's size (of `size` bytes when cls is -1).
    static void* MallocForCache(size_t size, int cls);
    // The length stored in the prefix of a block.
    static size_t GetSize(const void* pointer);

    // Fault injection for tests: the calling thread's next `count` Calloc calls fail
    // (Calloc serves the allocators' bookkeeping tables). 0 turns it off.
    static void FailCallocsForTesting(int count);
};
