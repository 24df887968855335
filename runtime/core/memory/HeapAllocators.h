#pragma once
#include "runtime/core/memory/AddressBitmap.h"
#include "runtime/core/memory/BaseAllocator.h"
#include "runtime/core/memory/LowLevelAllocator.h"
#include "runtime/core/threads/Mutex.h"

#include <cstddef>

struct TlsfHeap;

// Block placement shared by the heap allocators. A block handed out is preceded
// by a header word holding size * 2, plus 1 when there is an alignment gap in
// front of the header; the word before the header then holds the gap's length.
// Both words are size_t, so any size fits.
namespace HeapBlock
{
using Word = size_t;
constexpr size_t kWordSize = sizeof(Word);
// Raw bytes asked for a block: size + alignment + header word - 1; 0 on overflow.
size_t RawSize(size_t size, size_t alignment);
// Bookkeeping counted for each live block (the slack of a 16-aligned block).
constexpr size_t kBookkeeping = 16 + kWordSize - 1;
// Gap in front of the header for a block placed in raw memory at raw.
size_t GapFor(const void* raw, size_t alignment);
// Writes the header (and gap word) and returns the block.
void* Place(void* raw, size_t gap, size_t size);
size_t Size(const void* block);
size_t Gap(const void* block);
void* Raw(void* block);
}

// The standard heap: each block from the C library (through LLAlloc), with an
// address bitmap of its live blocks so that Contains is a fixed-depth lookup.
// C library calls run without the lock; statistics and the bitmap under it.
template <class LLAlloc>
class VantaDefaultAllocator : public BaseAllocator
{
public:
    explicit VantaDefaultAllocator(const char* name);
    ~VantaDefaultAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    bool Contains(const void* pointer) override;
    size_t GetBlockSize(const void* pointer) override;
    void* GetBlockHeader(void* pointer) override;

private:
    // Takes a placed block into the statistics and the bitmap; false when the bitmap
    // could not record it (nothing changed then).
    bool RegisterBlock(void* block, size_t size);

    Mutex m_Mutex;
    AddressBitmap m_Bitmap{false};
};

// Behind operator new: the C library's own heap. Its blocks are recorded in a
// lock-free address bitmap, so Contains is exact for any pointer (glibc has no
// safe "is this mine" query). Its statistics stay 0.
class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name = "IOS new_delete") : BaseAllocator(name) {}

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    bool Contains(const void* pointer) override;
    // The usable size, so that a block moved to another allocator keeps its contents.
    size_t GetBlockSize(const void* pointer) override;
    // The C library's usable size of one of this allocator's blocks; 0 for any other pointer.
    virtual size_t MallocSize(const void* pointer);

private:
    AddressBitmap m_Bitmap{true};
};

// A heap of TLSF pools: requests are served from pools of a fixed size (halved
// when memory is short); requests of a quarter pool or more get their own block
// from the C library (the large-allocation list). An emptied pool is released at once.
template <class LLAlloc>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    bool Contains(const void* pointer) override;
    bool CheckIntegrity() override;
    bool ValidatePointer(void*) override { return true; }
    void FreeBlockHistogram(size_t* buckets, int count) override;
    void UsedBlockHistogram(size_t* buckets, int count) override;
    size_t GetBlockSize(const void* pointer) override;
    void* GetBlockHeader(void* pointer) override;

    // The request size after rounding: size + alignment + header word - 1, raised to
    // a multiple of 1/32 of its power of two; 0 on overflow.
    static size_t RequestSize(size_t size, size_t alignment);
    int GetPoolCount();
    int GetLargeAllocationCount();

private:
    struct PoolElement
    {
        PoolElement* prev;
        PoolElement* next;
        TlsfHeap* heap;
        char* memory;
        size_t size;
        size_t allocationCount;
    };
    struct PoolList
    {
        PoolElement* first = nullptr;
        PoolElement* last = nullptr;
    };
    struct LargeAllocation
    {
        LargeAllocation* next;
        void* raw;
        void* block;
        size_t size;
    };

    void Lock();
    void Unlock();
    PoolList& ListFor(size_t request) { return request < m_SplitLimit ? m_SmallPools : m_LargePools; }
    PoolElement* FindPool(const void* raw);
    void* AllocateFromPools(PoolList& list, size_t request, size_t size, PoolElement*& pool);
    PoolElement* CreatePool(PoolList& list, size_t size);
    void ReleasePool(PoolList& list, PoolElement* pool);
    bool ContainsUnlocked(const void* pointer);
    void Histogram(size_t* buckets, int count, bool used);
    static void Unlink(PoolList& list, PoolElement* pool);
    static void PushFront(PoolList& list, PoolElement* pool);

    PoolList m_SmallPools;
    PoolList m_LargePools;
    Mutex m_Mutex;
    bool m_UseLocking;
    size_t m_PoolSize;
    size_t m_SplitLimit;
    LargeAllocation* m_LargeAllocations = nullptr;
};

extern template class VantaDefaultAllocator<LowLevelAllocator>;
extern template class DynamicHeapAllocator<LowLevelAllocator>;
