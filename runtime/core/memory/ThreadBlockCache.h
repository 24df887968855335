#pragma once
#include <cstddef>

// A per-thread cache of C library blocks in front of the heap allocators, so that
// the common allocation and free of a thread take no lock and make no C library
// call. Blocks are kept by size class (16-byte steps up to 256 bytes, then eight
// classes per power of two up to 64 KB); a block of class c can hold at least
// ClassSize(c) bytes.
//
// Two families are kept apart: blocks of LowLevelAllocator (with its prefix) for
// the default heaps, and plain C library blocks for "IOS new_delete".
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

enum Family
{
    kLowLevelBlocks,
    kPlainBlocks,
    kFamilyCount
};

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

inline size_t ClassSize(int cls)
{
    if (cls < 16)
        return static_cast<size_t>(cls + 1) * 16;
    int octave = (cls - 16) / 8;
    int index = (cls - 16) % 8;
    size_t base = size_t(256) << octave;
    return base + (base / 8) * static_cast<size_t>(index + 1);
}

// The largest class whose size is at most `capacity`; -1 below 16 bytes.
inline int FloorClassOf(size_t capacity)
{
    if (capacity >= kMaxClassSize)
        return kClassCount - 1;
    int cls = ClassOf(capacity);
    return ClassSize(cls) == capacity ? cls : cls - 1;
}

// A cached block of the class, or null.
void* Take(Family family, int cls);
// Keeps the block for the calling thread; false when the cache is full or the
// thread is exiting (the caller then frees the block itself).
bool Give(Family family, int cls, void* block);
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
