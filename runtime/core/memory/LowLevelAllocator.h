#pragma once
#include <cstddef>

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
    // The length stored in the prefix of a block.
    static size_t GetSize(const void* pointer);
    // Gives the C library's free pages back to the system (the pages inside its heaps
    // that no block uses, not only those at a heap's top): some milliseconds for a heap
    // of hundreds of MB, for moments like the end of a level load.
    static void ReturnFreePages();
    // Sets the C library's heap up for a long-running player, before its threads start.
    // At most kHeapArenas heaps for all threads: a heap per thread (the default, up to
    // eight per core) leaves each worker's freed blocks scattered in a heap of its own,
    // so a player that loads level after level keeps growing by their free space. And
    // blocks from kMapThresholdBytes up in pages of their own, given back when freed:
    // by default the threshold rises to the largest such block freed (up to 32 MB), so
    // after the first levels their textures, meshes and tables go into the heap too and
    // leave holes between the blocks that stay. Both keep the player's size level from
    // the second level on. A setting the environment makes (MALLOC_ARENA_MAX,
    // MALLOC_MMAP_THRESHOLD_) is left as it is.
    static constexpr int kHeapArenas = 2;
    static constexpr int kMapThresholdBytes = 256 * 1024;
    static void ConfigureProcessHeap();

    // Fault injection for tests: the calling thread's next `count` Calloc calls fail
    // (Calloc serves the allocators' bookkeeping tables). 0 turns it off.
    static void FailCallocsForTesting(int count);
};
