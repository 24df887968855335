#pragma once
#include <cstddef>
#include <cstdlib>

// Set when the address sanitizer instruments this build (gcc defines the first
// macro, clang answers only the feature test).
#if defined(__SANITIZE_ADDRESS__)
#define VANTA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTA_ADDRESS_SANITIZER 1
#endif
#endif

// A per-thread cache of C library blocks in front of the heap allocators (the
// standard heaps and "IOS new_delete" share it), so that the common allocation and
// free of a thread take no lock and make no C library call. Blocks are kept by size
// class (16-byte steps up to 256 bytes, then eight classes per power of two up to
// 64 KB); a block of class c is a C library block of at least ClassSize(c) bytes.
//
// Retention is bounded: a thread keeps at most kMaxBytes in all and kMaxBlocksPerClass
// blocks of each class; anything beyond goes straight back to the C library. A
// thread's cache is emptied when the thread exits (blocks freed after that go to
// the C library at once), and TrimCurrentThread empties it on request.
namespace ThreadBlockCache
{
constexpr size_t kMaxBytes = 2 * 1024 * 1024;
constexpr unsigned kMaxBlocksPerClass = 512;
constexpr int kClassCount = 80;
constexpr size_t kMaxClassSize = 65536;

// The smallest class holding `size` bytes; -1 when larger than every class.
inline int ClassOf(size_t size)
{
    if (size <= 256)
        return size == 0 ? 0 : static_cast<int>((size + 15) / 16) - 1;
    if (size > kMaxClassSize)
        return -1;
    int f = 63 - __builtin_clzll(size - 1); // 8 .. 15
    return 16 + (f - 8) * 8 + static_cast<int>(((size - 1) >> (f - 3)) - 8);
}

constexpr size_t ComputeClassSize(int cls)
{
    if (cls < 16)
        return static_cast<size_t>(cls + 1) * 16;
    int octave = (cls - 16) / 8;
    int index = (cls - 16) % 8;
    size_t base = size_t(256) << octave;
    return base + (base / 8) * static_cast<size_t>(index + 1);
}

namespace detail
{
struct ClassSizes
{
    size_t sizes[kClassCount];
    constexpr ClassSizes() : sizes()
    {
        for (int cls = 0; cls < kClassCount; ++cls)
            sizes[cls] = ComputeClassSize(cls);
    }
};
inline constexpr ClassSizes kClassSizes{};
static_assert(kClassSizes.sizes[kClassCount - 1] == kMaxClassSize);
}

inline size_t ClassSize(int cls)
{
    return detail::kClassSizes.sizes[cls];
}

// The largest class whose size is at most `capacity`; -1 below 16 bytes.
inline int FloorClassOf(size_t capacity)
{
    if (capacity >= kMaxClassSize)
        return kClassCount - 1;
    int cls = ClassOf(capacity);
    return ClassSize(cls) == capacity ? cls : cls - 1;
}

namespace detail
{
// The blocks of one class, as an array of pointers: taking and keeping a block
// never touches the block's own memory (which is usually cold by then).
struct Bin
{
    void** items;
    unsigned count;
    unsigned capacity;
};
// Zero-initialised and trivially destructible: reading it costs one thread-local access.
struct Cache
{
    Bin bins[kClassCount];
    size_t bytes;
    int state; // 0: nothing kept yet; 1: keeps blocks; 2: the thread is exiting
};
extern constinit thread_local Cache t_Cache;
bool GiveSlow(int cls, void* block);
#if defined(VANTA_ADDRESS_SANITIZER)
void Poison(void* block, size_t size);
void Unpoison(void* block, size_t size);
#else
inline void Poison(void*, size_t) {}
inline void Unpoison(void*, size_t) {}
#endif
}

// The block Take would answer, without taking it; null when the class has none.
inline void* Peek(int cls)
{
    const detail::Bin& bin = detail::t_Cache.bins[cls];
    return bin.count != 0 ? bin.items[bin.count - 1] : nullptr;
}

// Takes the block Peek answered.
inline void TakePeeked(int cls, void* block)
{
    detail::Cache& cache = detail::t_Cache;
    detail::Bin& bin = cache.bins[cls];
    unsigned left = --bin.count;
    // The next block of the class is likely wanted soon: start bringing it in.
    if (left != 0)
        __builtin_prefetch(bin.items[left - 1], 1);
    cache.bytes -= ClassSize(cls);
    detail::Unpoison(block, ClassSize(cls));
}

// A cached block of the class, or null.
inline void* Take(int cls)
{
    void* block = Peek(cls);
    if (block)
        TakePeeked(cls, block);
    return block;
}

// Whether Give would keep a block of the class without growing the cache.
inline bool HasRoom(int cls)
{
    const detail::Cache& cache = detail::t_Cache;
    const detail::Bin& bin = cache.bins[cls];
    return bin.count != bin.capacity && cache.bytes + ClassSize(cls) <= kMaxBytes;
}

// Keeps a block of the class; HasRoom must have answered true.
inline void Keep(int cls, void* block)
{
    detail::Cache& cache = detail::t_Cache;
    detail::Bin& bin = cache.bins[cls];
    bin.items[bin.count++] = block;
    cache.bytes += ClassSize(cls);
    detail::Poison(block, ClassSize(cls));
}

// Keeps the block for the calling thread; false when the cache is full or the
// thread is exiting (the caller then frees the block itself).
inline bool Give(int cls, void* block)
{
    if (!HasRoom(cls))
        return detail::GiveSlow(cls, block);
    Keep(cls, block);
    return true;
}

// A block of the class: a cached one, else a new one from the C library (null when it has none).
inline void* TakeOrMalloc(int cls)
{
    if (void* block = Take(cls))
        return block;
    return std::malloc(ClassSize(cls));
}
// Gives a block of the class back: to the cache, or to the C library when the cache keeps no more.
inline void GiveOrFree(int cls, void* block)
{
    if (!Give(cls, block))
        std::free(block);
}

// Frees every block the calling thread keeps.
void TrimCurrentThread();
// Bytes the calling thread keeps.
size_t CurrentThreadBytes();

namespace detail
{
// Called once per thread at exit: empties the cache and makes later Give calls fail.
void RetireCurrentThread();
}
}
