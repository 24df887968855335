#include "runtime/core/memory/LowLevelAllocator.h"

#include "runtime/core/memory/ThreadBlockCache.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
thread_local int t_CallocFailures = 0;

void* Finish(void* raw, size_t size)
{
    if (!raw)
        return nullptr;
    std::memcpy(raw, &size, sizeof(size));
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
    return Finish(std::realloc(static_cast<char*>(pointer) - kPrefixSize, size + kPrefixSize), size);
}

void LowLevelAllocator::Free(void* pointer)
{
    if (pointer)
        std::free(static_cast<char*>(pointer) - kPrefixSize);
}

void* LowLevelAllocator::MallocCached(size_t size)
{
    int cls = ThreadBlockCache::ClassOf(size);
    if (cls < 0)
        return Malloc(size);
    if (void* block = ThreadBlockCache::Take(ThreadBlockCache::kLowLevelBlocks, cls))
        return block;
    return Malloc(ThreadBlockCache::ClassSize(cls));
}

void LowLevelAllocator::FreeCached(void* pointer)
{
    if (!pointer)
        return;
    size_t size = GetSize(pointer);
    int cls = ThreadBlockCache::ClassOf(size);
    if (cls >= 0 && ThreadBlockCache::ClassSize(cls) == size &&
        ThreadBlockCache::Give(ThreadBlockCache::kLowLevelBlocks, cls, pointer))
        return;
    Free(pointer);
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
