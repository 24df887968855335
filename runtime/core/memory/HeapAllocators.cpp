#include "runtime/core/memory/HeapAllocators.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/Tlsf.h"
#include "runtime/core/threads/Thread.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <malloc.h>

namespace
{
constexpr size_t kMinAlignment = 16;

inline size_t RaiseAlignment(size_t alignment)
{
    return alignment < kMinAlignment ? kMinAlignment : alignment;
}

inline HeapBlock::Word ReadWord(const void* at)
{
    return *static_cast<const HeapBlock::Word*>(at);
}

inline void WriteWord(void* at, HeapBlock::Word value)
{
    *static_cast<HeapBlock::Word*>(at) = value;
}

inline int FloorLog2(size_t value)
{
    return 63 - __builtin_clzll(value);
}
}

// ---------------------------------------------------------------------------------------------
// Block placement

size_t HeapBlock::RawSize(size_t size, size_t alignment)
{
    size_t slack = alignment + kWordSize - 1;
    return size > SIZE_MAX - slack ? 0 : size + slack;
}

size_t HeapBlock::GapFor(const void* raw, size_t alignment)
{
    uintptr_t header = reinterpret_cast<uintptr_t>(raw) + kWordSize;
    return (alignment - header % alignment) % alignment;
}

void* HeapBlock::Place(void* raw, size_t gap, size_t size)
{
    char* header = static_cast<char*>(raw) + gap;
    WriteWord(header, size * 2 + (gap != 0 ? 1 : 0));
    if (gap != 0)
        WriteWord(header - kWordSize, gap);
    return header + kWordSize;
}

size_t HeapBlock::Size(const void* block)
{
    return ReadWord(static_cast<const char*>(block) - kWordSize) / 2;
}

size_t HeapBlock::Gap(const void* block)
{
    const char* header = static_cast<const char*>(block) - kWordSize;
    return (ReadWord(header) & 1) ? ReadWord(header - kWordSize) : 0;
}

void* HeapBlock::Raw(void* block)
{
    return static_cast<char*>(block) - kWordSize - Gap(block);
}

// ---------------------------------------------------------------------------------------------
// VantaDefaultAllocator

template <class LLAlloc>
VantaDefaultAllocator<LLAlloc>::VantaDefaultAllocator(const char* name) : BaseAllocator(name)
{
}

template <class LLAlloc>
VantaDefaultAllocator<LLAlloc>::~VantaDefaultAllocator()
{
}

template <class LLAlloc>
bool VantaDefaultAllocator<LLAlloc>::RegisterBlock(void* block, size_t size)
{
    MutexLock lock(m_Mutex);
    size_t tablesBefore = m_Bitmap.GetTableBytes();
    if (!m_Bitmap.Set(block))
        return false;
    m_BookkeepingBytes.Add(m_Bitmap.GetTableBytes() - tablesBefore);
    RegisterAllocation(size, HeapBlock::kBookkeeping);
    m_ReservedBytes.Add(size + HeapBlock::kBookkeeping);
    return true;
}

template <class LLAlloc>
void* VantaDefaultAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
{
    alignment = RaiseAlignment(alignment);
    size_t rawSize = HeapBlock::RawSize(size, alignment);
    if (rawSize == 0)
        return nullptr;
    void* raw = LLAlloc::Malloc(rawSize);
    if (!raw)
        return nullptr;
    void* block = HeapBlock::Place(raw, HeapBlock::GapFor(raw, alignment), size);
    if (!RegisterBlock(block, size))
    {
        LLAlloc::Free(raw);
        return nullptr;
    }
    return block;
}

template <class LLAlloc>
void VantaDefaultAllocator<LLAlloc>::Deallocate(void* pointer)
{
    if (!pointer)
        return;
    size_t size = HeapBlock::Size(pointer);
    {
        MutexLock lock(m_Mutex);
        RegisterDeallocation(size, HeapBlock::kBookkeeping);
        m_ReservedBytes.Sub(size + HeapBlock::kBookkeeping);
        size_t tablesBefore = m_Bitmap.GetTableBytes();
        m_Bitmap.Clear(pointer);
        m_BookkeepingBytes.Sub(tablesBefore - m_Bitmap.GetTableBytes());
    }
    LLAlloc::Free(HeapBlock::Raw(pointer));
}

template <class LLAlloc>
void* VantaDefaultAllocator<LLAlloc>::Reallocate(void* pointer, size_t size, size_t alignment)
{
    if (!pointer)
        return Allocate(size, alignment);
    alignment = RaiseAlignment(alignment);
    size_t rawSize = HeapBlock::RawSize(size, alignment);
    if (rawSize == 0)
        return nullptr;
    size_t oldSize = HeapBlock::Size(pointer);
    size_t oldGap = HeapBlock::Gap(pointer);
    void* raw = HeapBlock::Raw(pointer);

    // The bit goes before the C library may hand the memory to another thread, whose
    // block could start at the same address; its leaf stays pinned so that a failed
    // move can put the bit back without creating anything.
    {
        MutexLock lock(m_Mutex);
        m_Bitmap.Unpin(pointer);
        RegisterDeallocation(oldSize, HeapBlock::kBookkeeping);
        m_ReservedBytes.Sub(oldSize + HeapBlock::kBookkeeping);
    }
    char* newRaw = static_cast<char*>(LLAlloc::Realloc(raw, rawSize));
    MutexLock lock(m_Mutex);
    if (!newRaw)
    {
        // The old block is still there: keep it as it was.
        m_Bitmap.Repin(pointer);
        RegisterAllocation(oldSize, HeapBlock::kBookkeeping);
        m_ReservedBytes.Add(oldSize + HeapBlock::kBookkeeping);
        return nullptr;
    }
    size_t newGap = HeapBlock::GapFor(newRaw, alignment);
    if (newGap != oldGap)
        std::memmove(newRaw + newGap + HeapBlock::kWordSize, newRaw + oldGap + HeapBlock::kWordSize,
                     oldSize < size ? oldSize : size);
    void* block = HeapBlock::Place(newRaw, newGap, size);
    size_t tablesBefore = m_Bitmap.GetTableBytes();
    bool recorded = m_Bitmap.Set(block);
    m_Bitmap.ReleasePin(pointer);
    m_BookkeepingBytes.Set(m_BookkeepingBytes.Get() + m_Bitmap.GetTableBytes() - tablesBefore);
    if (!recorded)
    {
        // No memory left even for a bitmap leaf: the block cannot be tracked.
        LLAlloc::Free(newRaw);
        return nullptr;
    }
    RegisterAllocation(size, HeapBlock::kBookkeeping);
    m_ReservedBytes.Add(size + HeapBlock::kBookkeeping);
    return block;
}

template <class LLAlloc>
bool VantaDefaultAllocator<LLAlloc>::Contains(const void* pointer)
{
    MutexLock lock(m_Mutex);
    return m_Bitmap.Test(pointer);
}

template <class LLAlloc>
size_t VantaDefaultAllocator<LLAlloc>::GetBlockSize(const void* pointer)
{
    return HeapBlock::Size(pointer);
}

template <class LLAlloc>
void* VantaDefaultAllocator<LLAlloc>::GetBlockHeader(void* pointer)
{
    return pointer;
}

template class VantaDefaultAllocator<LowLevelAllocator>;

// ---------------------------------------------------------------------------------------------
// IphoneNewLabelAllocator

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t alignment)
{
    void* pointer = nullptr;
    if (alignment > 4)
    {
        if (posix_memalign(&pointer, alignment, size) != 0)
            return nullptr;
    }
    else
        pointer = std::malloc(size);
    if (!pointer)
        return nullptr;
    if (!m_Bitmap.Set(pointer))
    {
        std::free(pointer);
        return nullptr;
    }
    return pointer;
}

void* IphoneNewLabelAllocator::Reallocate(void* pointer, size_t size, size_t alignment)
{
    if (alignment > 4)
    {
        // Also for size 0: glibc's realloc would free the block and answer null.
        void* moved = nullptr;
        if (posix_memalign(&moved, alignment, size) != 0)
            return nullptr;
        if (!m_Bitmap.Set(moved))
        {
            std::free(moved);
            return nullptr;
        }
        if (pointer)
        {
            size_t oldSize = malloc_usable_size(pointer);
            std::memcpy(moved, pointer, oldSize < size ? oldSize : size);
            Deallocate(pointer);
        }
        return moved;
    }
    if (pointer)
        m_Bitmap.Clear(pointer);
    void* moved = std::realloc(pointer, size);
    if (!moved)
    {
        if (pointer && size != 0)
            m_Bitmap.Set(pointer); // the old block stays; its tables exist already
        return nullptr;
    }
    if (!m_Bitmap.Set(moved))
    {
        std::free(moved);
        return nullptr;
    }
    return moved;
}

void IphoneNewLabelAllocator::Deallocate(void* pointer)
{
    if (!pointer)
        return;
    m_Bitmap.Clear(pointer);
    std::free(pointer);
}

bool IphoneNewLabelAllocator::Contains(const void* pointer)
{
    return pointer && m_Bitmap.Test(pointer);
}

size_t IphoneNewLabelAllocator::GetBlockSize(const void* pointer)
{
    return MallocSize(pointer);
}

size_t IphoneNewLabelAllocator::MallocSize(const void* pointer)
{
    return Contains(pointer) ? malloc_usable_size(const_cast<void*>(pointer)) : 0;
}

// ---------------------------------------------------------------------------------------------
// DynamicHeapAllocator

template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking,
                                                    const char* name)
    : BaseAllocator(name), m_UseLocking(useLocking), m_PoolSize(poolSize), m_SplitLimit(splitLimit)
{
}

template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::~DynamicHeapAllocator()
{
    MutexLock lock(m_Mutex);
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        PoolElement* pool = list->first;
        while (pool)
        {
            PoolElement* next = pool->next;
            TlsfDestroy(pool->heap);
            LLAlloc::Free(pool->memory);
            LLAlloc::Free(pool);
            pool = next;
        }
        list->first = list->last = nullptr;
    }
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Lock()
{
    if (m_UseLocking)
        m_Mutex.Lock();
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Unlock()
{
    if (m_UseLocking)
        m_Mutex.Unlock();
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Unlink(PoolList& list, PoolElement* pool)
{
    (pool->prev ? pool->prev->next : list.first) = pool->next;
    (pool->next ? pool->next->prev : list.last) = pool->prev;
    pool->prev = pool->next = nullptr;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::PushFront(PoolList& list, PoolElement* pool)
{
    pool->prev = nullptr;
    pool->next = list.first;
    (list.first ? list.first->prev : list.last) = pool;
    list.first = pool;
}

template <class LLAlloc>
size_t DynamicHeapAllocator<LLAlloc>::RequestSize(size_t size, size_t alignment)
{
    size_t request = HeapBlock::RawSize(size, RaiseAlignment(alignment));
    if (request > 32)
    {
        size_t step = size_t(1) << (FloorLog2(request) - 5);
        if (request > SIZE_MAX - (step - 1))
            return 0;
        request = (request + step - 1) & ~(step - 1);
    }
    return request;
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolElement* DynamicHeapAllocator<LLAlloc>::CreatePool(PoolList& list,
                                                                                                size_t size)
{
    size_t poolSize = m_PoolSize;
    void* memory = LLAlloc::Malloc(poolSize);
    while (!memory && poolSize / 2 > 2 * size)
    {
        poolSize /= 2;
        memory = LLAlloc::Malloc(poolSize);
    }
    if (!memory)
        return nullptr;
    TlsfHeap* heap = TlsfCreate(memory, poolSize);
    PoolElement* pool = heap ? static_cast<PoolElement*>(LLAlloc::Malloc(sizeof(PoolElement))) : nullptr;
    if (!pool)
    {
        LLAlloc::Free(memory);
        return nullptr;
    }
    pool->heap = heap;
    pool->memory = static_cast<char*>(memory);
    pool->size = poolSize;
    pool->allocationCount = 0;
    m_ReservedBytes.Add(poolSize);
    MutexLock lock(m_Mutex);
    PushFront(list, pool);
    return pool;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::ReleasePool(PoolList& list, PoolElement* pool)
{
    {
        MutexLock lock(m_Mutex);
        Unlink(list, pool);
    }
    TlsfDestroy(pool->heap);
    m_ReservedBytes.Sub(pool->size);
    LLAlloc::Free(pool->memory);
    LLAlloc::Free(pool);
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateFromPools(PoolList& list, size_t request, size_t size,
                                                       PoolElement*& served)
{
    for (PoolElement* pool = list.last; pool; pool = pool->prev)
    {
        void* raw = TlsfAllocate(pool->heap, request);
        if (!raw)
            continue;
        MutexLock lock(m_Mutex);
        Unlink(list, pool);
        PushFront(list, pool);
        served = pool;
        return raw;
    }
    PoolElement* pool = CreatePool(list, size);
    if (!pool)
        return nullptr;
    void* raw = TlsfAllocate(pool->heap, request);
    if (!raw)
    {
        // A pool halved below the request: give it back and go to the large path.
        ReleasePool(list, pool);
        return nullptr;
    }
    served = pool;
    return raw;
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
{
    alignment = RaiseAlignment(alignment);
    size_t request = RequestSize(size, alignment);
    void* raw = nullptr;
    if (request != 0)
    {
        Lock();
        PoolList& list = ListFor(request);
        PoolElement* pool = list.first;
        if (pool)
            raw = TlsfAllocate(pool->heap, request);
        if (!raw && size < m_PoolSize / 4)
            raw = AllocateFromPools(list, request, size, pool);
        LargeAllocation* large = nullptr;
        if (raw)
            ++pool->allocationCount;
        else
        {
            large = static_cast<LargeAllocation*>(LLAlloc::Malloc(sizeof(LargeAllocation)));
            raw = large ? LLAlloc::Malloc(request) : nullptr;
            if (raw)
            {
                MutexLock listLock(m_Mutex);
                large->next = m_LargeAllocations;
                large->raw = raw;
                large->size = size;
                m_LargeAllocations = large;
                m_ReservedBytes.Add(size);
            }
            else
                LLAlloc::Free(large);
        }
        if (raw)
        {
            void* block = HeapBlock::Place(raw, HeapBlock::GapFor(raw, alignment), size);
            if (large)
                large->block = block;
            RegisterAllocation(size, HeapBlock::kBookkeeping);
            Unlock();
            return block;
        }
        Unlock();
    }
    PrintConsole("%s", "DynamicHeapAllocator out of memory - Could not get memory for large allocation");
    return nullptr;
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolElement* DynamicHeapAllocator<LLAlloc>::FindPool(const void* raw)
{
    const char* at = static_cast<const char*>(raw);
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
        for (PoolElement* pool = list->first; pool; pool = pool->next)
            if (at >= pool->memory && at < pool->memory + pool->size)
                return pool;
    return nullptr;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Deallocate(void* pointer)
{
    if (!pointer)
        return;
    bool found = true;
    Lock();
    size_t size = HeapBlock::Size(pointer);
    void* raw = HeapBlock::Raw(pointer);
    if (PoolElement* pool = FindPool(raw))
    {
        RegisterDeallocation(size, HeapBlock::kBookkeeping);
        TlsfFree(pool->heap, raw);
        if (--pool->allocationCount == 0)
        {
            bool small = false;
            for (PoolElement* p = m_SmallPools.first; p && !small; p = p->next)
                small = p == pool;
            ReleasePool(small ? m_SmallPools : m_LargePools, pool);
        }
    }
    else
    {
        MutexLock listLock(m_Mutex);
        LargeAllocation** link = &m_LargeAllocations;
        while (*link && (*link)->raw != raw)
            link = &(*link)->next;
        if (LargeAllocation* large = *link)
        {
            RegisterDeallocation(size, HeapBlock::kBookkeeping);
            m_ReservedBytes.Sub(large->size);
            *link = large->next;
            LLAlloc::Free(large->raw);
            LLAlloc::Free(large);
        }
        else
            found = false;
    }
    Unlock();
    if (!found)
        ErrorString("Could not find reallocpointer in LargeAllocationlist");
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Reallocate(void* pointer, size_t size, size_t alignment)
{
    if (!pointer)
        return Allocate(size, alignment);
    alignment = RaiseAlignment(alignment);
    size_t request = HeapBlock::RawSize(size, alignment);
    if (request == 0)
        return nullptr;
    Lock();
    size_t oldSize = HeapBlock::Size(pointer);
    size_t oldGap = HeapBlock::Gap(pointer);
    void* raw = HeapBlock::Raw(pointer);
    if (PoolElement* pool = FindPool(raw))
    {
        if (char* newRaw = static_cast<char*>(TlsfReallocate(pool->heap, raw, request)))
        {
            size_t newGap = HeapBlock::GapFor(newRaw, alignment);
            if (newGap != oldGap)
                std::memmove(newRaw + newGap + HeapBlock::kWordSize, newRaw + oldGap + HeapBlock::kWordSize,
                             oldSize < size ? oldSize : size);
            void* block = HeapBlock::Place(newRaw, newGap, size);
            RegisterDeallocation(oldSize, HeapBlock::kBookkeeping);
            RegisterAllocation(size, HeapBlock::kBookkeeping);
            Unlock();
            return block;
        }
    }
    Unlock();
    return MoveToNewBlock(pointer, oldSize, size, alignment);
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::ContainsUnlocked(const void* pointer)
{
    const char* at = static_cast<const char*>(pointer);
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
        for (PoolElement* pool = list->first; pool; pool = pool->next)
            if (at >= pool->memory && at < pool->memory + pool->size)
                return true;
    for (LargeAllocation* large = m_LargeAllocations; large; large = large->next)
        if (large->block == pointer)
            return true;
    return false;
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::Contains(const void* pointer)
{
    if (m_UseLocking || !Thread::IsMainThread())
    {
        MutexLock lock(m_Mutex);
        return ContainsUnlocked(pointer);
    }
    return ContainsUnlocked(pointer);
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::CheckIntegrity()
{
    MutexLock lock(m_Mutex);
    int errors = 0;
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
        for (PoolElement* pool = list->first; pool; pool = pool->next)
        {
            errors += TlsfCheck(pool->heap);
            TlsfWalk(pool->heap, [](void*, size_t, bool, void*) {}, nullptr);
        }
    return errors == 0;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Histogram(size_t* buckets, int count, bool used)
{
    if (!buckets || count <= 0)
        return;
    MutexLock lock(m_Mutex);
    for (int i = 0; i < count; ++i)
        buckets[i] = 0;
    struct Context
    {
        size_t* buckets;
        int count;
        bool used;
    } context{buckets, count, used};
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
        for (PoolElement* pool = list->first; pool; pool = pool->next)
            TlsfWalk(
                pool->heap,
                [](void*, size_t blockSize, bool blockUsed, void* user) {
                    Context* c = static_cast<Context*>(user);
                    if (blockUsed != c->used || blockSize == 0)
                        return;
                    int bucket = FloorLog2(blockSize);
                    ++c->buckets[bucket < c->count - 1 ? bucket : c->count - 1];
                },
                &context);
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::FreeBlockHistogram(size_t* buckets, int count)
{
    Histogram(buckets, count, false);
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::UsedBlockHistogram(size_t* buckets, int count)
{
    Histogram(buckets, count, true);
}

template <class LLAlloc>
size_t DynamicHeapAllocator<LLAlloc>::GetBlockSize(const void* pointer)
{
    return HeapBlock::Size(pointer);
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::GetBlockHeader(void* pointer)
{
    return pointer;
}

template <class LLAlloc>
int DynamicHeapAllocator<LLAlloc>::GetPoolCount()
{
    MutexLock lock(m_Mutex);
    int count = 0;
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
        for (PoolElement* pool = list->first; pool; pool = pool->next)
            ++count;
    return count;
}

template <class LLAlloc>
int DynamicHeapAllocator<LLAlloc>::GetLargeAllocationCount()
{
    MutexLock lock(m_Mutex);
    int count = 0;
    for (LargeAllocation* large = m_LargeAllocations; large; large = large->next)
        ++count;
    return count;
}

template class DynamicHeapAllocator<LowLevelAllocator>;
