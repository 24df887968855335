/*
 * Wraps malloc, calloc, realloc and free so that a block's requested length can be read back from
 * the bytes just before it. The allocating calls check for overflow, ask the C library for 16
 * bytes more and let Finish write the prefix and step past it; freeing, resizing and size queries
 * step back by the same 16 bytes. A pointer from here must therefore not go to std::free directly.
 */
#include "runtime/core/memory/LowLevelAllocator.h"

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
thread_local int t_CallocFailures = 0;

// The prefix: the length, then a word that only keeps the block 16-byte aligned.
void* Finish(void* raw, size_t size)
{
    if (!raw)
        return nullptr;
    size_t prefix[2] = {size, 0};
    std::memcpy(raw, prefix, sizeof(prefix));
    return static_cast<char*>(raw) + LowLevelAllocator::kPrefixSize;
}

}

void* LowLevelAllocator::Malloc(size_t size)
{
    if (size > SIZE_MAX - kPrefixSize)
        return nullptr;
    return Finish(std::malloc(size + kPrefixSize), size);
}

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    if (t_CallocFailures > 0)
    {
        --t_CallocFailures;
        return nullptr;
    }
    // Dividing tests the limit without computing a product that could wrap; size 0 is excluded
    // first because it is the divisor.
    if (size != 0 && count > (SIZE_MAX - kPrefixSize) / size)
        return nullptr;
    return Finish(std::calloc(1, count * size + kPrefixSize), count * size);
}

void* LowLevelAllocator::Realloc(void* pointer, size_t size)
{
    if (!pointer)
        return Malloc(size);
    if (size > SIZE_MAX - kPrefixSize)
        return nullptr;
    // When realloc fails, Finish returns before writing, so the old block and its stored length
    // stay valid.
    return Finish(std::realloc(static_cast<char*>(pointer) - kPrefixSize, size + kPrefixSize), size);
}

void LowLevelAllocator::Free(void* pointer)
{
    if (pointer)
        std::free(static_cast<char*>(pointer) - kPrefixSize);
}

size_t LowLevelAllocator::GetSize(const void* pointer)
{
    size_t size;
    std::memcpy(&size, static_cast<const char*>(pointer) - kPrefixSize, sizeof(size));
    return size;
}

void LowLevelAllocator::FailCallocsForTesting(int count)
{
    t_CallocFailures = count;
}

void LowLevelAllocator::ReturnFreePages()
{
    malloc_trim(0);
}

void LowLevelAllocator::ConfigureProcessHeap()
{
    if (std::getenv("MALLOC_ARENA_MAX") == nullptr)
        mallopt(M_ARENA_MAX, kHeapArenas);
    if (std::getenv("MALLOC_MMAP_THRESHOLD_") == nullptr)
        mallopt(M_MMAP_THRESHOLD, kMapThresholdBytes);
}
