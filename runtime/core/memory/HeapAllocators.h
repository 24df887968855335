#pragma once
#include "runtime/core/memory/AddressBitmap.h"
#include "runtime/core/memory/AllocatorStatistics.h"
#include "runtime/core/memory/BaseAllocator.h"
#include "runtime/core/memory/LowLevelAllocator.h"
#include "runtime/core/memory/ThreadBlockCache.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

struct TlsfHeap;

// Block placement shared by the heap allocators. A block handed out is preceded
// by a header word holding size * 2, plus 1 when there is an alignment gap in
// front of the header; the word before the header then holds the gap's length.
// Both words are size_t, so any size fits.
namespace HeapBlock
{
using Word = size_t;
constexpr size_t kWordSize = sizeof(Word);
// Bookkeeping counted for each live block (the slack of a 16-aligned block).
constexpr size_t kBookkeeping = 16 + kWordSize - 1;

inline Word ReadWord(const void* at)
{
    return *static_cast<const Word*>(at);
}
inline void WriteWord(void* at, Word value)
{
    *static_cast<Word*>(at) = value;
}
// Raw bytes asked for a block: size + alignment + header word - 1; 0 on overflow.
inline size_t RawSize(size_t size, size_t alignment)
{
    size_t slack = alignment + kWordSize - 1;
    return size > SIZE_MAX - slack ? 0 : size + slack;
}
// Gap in front of the header for a block placed in raw memory at raw (alignment is a power of two).
inline size_t GapFor(const void* raw, size_t alignment)
{
    uintptr_t header = reinterpret_cast<uintptr_t>(raw) + kWordSize;
    return (0 - header) & (alignment - 1);
}
// Writes the header (and gap word) and returns the block.
inline void* Place(void* raw, size_t gap, size_t size)
{
    char* header = static_cast<char*>(raw) + gap;
    WriteWord(header, size * 2 + (gap != 0 ? 1 : 0));
    if (gap != 0)
        WriteWord(header - kWordSize, gap);
    return header + kWordSize;
}
inline size_t Size(const void* block)
{
    return ReadWord(static_cast<const char*>(block) - kWordSize) / 2;
}
inline size_t Gap(const void* block)
{
    const char* header = static_cast<const char*>(block) - kWordSize;
    return (ReadWord(header) & 1) ? ReadWord(header - kWordSize) : 0;
}
inline void* Raw(void* block)
{
    return static_cast<char*>(block) - kWordSize - Gap(block);
}
}

// What a heap block's bitmap mark tells about its memory: class + 1 for a block of
// the thread block cache's class (a plain C library block of ClassSize bytes, kept in
// the cache when freed), kUnclassedMark for any other block.
namespace BlockMark
{
constexpr uint8_t kUnclassedMark = 255;
static_assert(ThreadBlockCache::kClassCount < kUnclassedMark);
inline uint8_t OfClass(int cls)
{
    return static_cast<uint8_t>(cls + 1);
}
inline int ClassOf(uint8_t mark)
{
    return mark != kUnclassedMark ? mark - 1 : -1;
}
}

// The standard heap: each block's raw memory from the C library (a cache-class block
// from the calling thread's block cache when the raw size fits a class, otherwise
// through LLAlloc), with a lock-free address bitmap of its live blocks, whose marks
// also tell each block's class, so that Contains is a fixed-depth lookup. No lock
// anywhere: the statistics are per-thread shards summed when read.
template <class LLAlloc>
class VantaDefaultAllocator : public BaseAllocator
{
public:
    explicit VantaDefaultAllocator(const char* name);
    ~VantaDefaultAllocator() override;

    void* Allocate(size_t size, size_t alignment) override
    {
        if (void* block = alignment <= 16 ? TryAllocateFast(size) : nullptr)
            return block;
        return AllocateInline(size, alignment);
    }
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    // Only this allocator's blocks: anything else is left alone.
    void Deallocate(void* pointer) override { TryDeallocateFast(pointer) || TryDeallocateInline(pointer); }
    bool TryDeallocate(void* pointer) override { return TryDeallocateFast(pointer) || TryDeallocateInline(pointer); }
    bool Contains(const void* pointer) override;
    size_t GetBlockSize(const void* pointer) override;
    void* GetBlockHeader(void* pointer) override;
    // The peak catches up with highs made of several threads' blocks; a few bitmap
    // leaves left empty go back.
    void EndOfFrame(int) override
    {
        m_Stats.RefreshPeak();
        m_Bitmap.ReclaimEmptyLeaves();
    }
    // The bitmap's leaves (for tests and reports).
    size_t GetBitmapLeafCount() const { return m_Bitmap.GetLeafCount(); }

    // The allocation manager's common path, without any call: a block of at most 16-byte
    // alignment from the calling thread's cache, with its mark's leaf and the thread's
    // statistics shard at hand. Every step is checked before any is taken, so null
    // (use AllocateInline) leaves nothing to undo.
    [[gnu::always_inline]] void* TryAllocateFast(size_t size)
    {
        if (size > ThreadBlockCache::kMaxClassSize)
            return nullptr;
        int cls = ThreadBlockCache::ClassOf(HeapBlock::RawSize(size, 16));
        void* raw = cls >= 0 ? ThreadBlockCache::Peek(cls) : nullptr;
        // The C library's blocks are 16-byte aligned: the header takes the second word.
        if (!raw || (reinterpret_cast<uintptr_t>(raw) & 15) != 0)
            return nullptr;
        constexpr size_t gap = HeapBlock::kWordSize;
        AddressBitmap::OperationScope operation;
        std::atomic<uint8_t>* mark = m_Bitmap.MemoMark(static_cast<char*>(raw) + gap + HeapBlock::kWordSize);
        AllocatorStatistics::Shard* shard = m_Stats.OwnShard();
        if (!mark || !shard || !AllocatorStatistics::CanAddPlain(*shard, size))
            return nullptr;
        ThreadBlockCache::TakePeeked(cls, raw);
        void* block = HeapBlock::Place(raw, gap, size);
        mark->store(BlockMark::OfClass(cls), std::memory_order_relaxed);
        AllocatorStatistics::AddPlain(*shard, size);
        return block;
    }
    // The free that matches TryAllocateFast: true when done; false (nothing changed)
    // sends the pointer to TryDeallocateInline.
    [[gnu::always_inline]] bool TryDeallocateFast(void* pointer)
    {
        AddressBitmap::OperationScope operation;
        std::atomic<uint8_t>* mark = m_Bitmap.MemoMark(pointer);
        AllocatorStatistics::Shard* shard = m_Stats.OwnShard();
        int cls = mark ? BlockMark::ClassOf(mark->load(std::memory_order_relaxed)) : -1;
        // A class mark (not 0, not unclassed): one of this allocator's live blocks, whose header can be read.
        if (cls < 0 || !shard || !ThreadBlockCache::HasRoom(cls))
            return false;
        mark->store(0, std::memory_order_relaxed);
        AllocatorStatistics::SubPlain(*shard, HeapBlock::Size(pointer));
        ThreadBlockCache::Keep(cls, HeapBlock::Raw(pointer));
        return true;
    }

    // Allocate and TryDeallocate for any block, without the virtual call, for the
    // allocation manager's route (which knows the allocators it made).
    void* AllocateInline(size_t size, size_t alignment)
    {
        alignment = alignment < 16 ? 16 : alignment;
        size_t rawSize = HeapBlock::RawSize(size, alignment);
        if (rawSize == 0)
            return nullptr;
        int cls = ThreadBlockCache::ClassOf(rawSize);
        uint8_t mark = cls >= 0 ? BlockMark::OfClass(cls) : BlockMark::kUnclassedMark;
        void* raw = cls >= 0 ? ThreadBlockCache::TakeOrMalloc(cls) : LLAlloc::Malloc(rawSize);
        if (!raw)
            return nullptr;
        void* block = HeapBlock::Place(raw, HeapBlock::GapFor(raw, alignment), size);
        if (!m_Bitmap.Set(block, mark))
        {
            GiveBack(raw, mark);
            return nullptr;
        }
        m_Stats.Add(ThreadSlots::Current(), size, 0, 0, 1);
        return block;
    }
    bool TryDeallocateInline(void* pointer)
    {
        uint8_t mark = pointer ? m_Bitmap.ClearIfSet(pointer) : 0;
        if (!mark)
            return false;
        Release(pointer, mark);
        return true;
    }

    // Only the allocated bytes and the blocks are counted: each block adds its size
    // plus HeapBlock::kBookkeeping to the reserved bytes and kBookkeeping to the
    // bookkeeping, which also holds the bitmap's tables.
    size_t GetAllocatedBytes() override { return m_Stats.Allocated(); }
    size_t GetTotalUsedBytes() override { return m_Stats.Allocated() + GetBookkeepingBytes(); }
    size_t GetReservedBytes() override { return m_Stats.Allocated() + HeapBlock::kBookkeeping * m_Stats.Blocks(); }
    size_t GetPeakBytes() override { return m_Stats.Peak(); }
    size_t GetBookkeepingBytes() const override
    {
        return HeapBlock::kBookkeeping * m_Stats.Blocks() + m_Bitmap.GetTableBytes();
    }
    size_t GetLiveBlockCount() const override { return m_Stats.Blocks(); }

private:
    // Frees a block whose mark (its value given) is already cleared.
    void Release(void* pointer, uint8_t mark)
    {
        size_t size = HeapBlock::Size(pointer);
        m_Stats.Sub(ThreadSlots::Current(), size, 0, 0, 1);
        // The mark is already clear: once the memory is given back, another thread may
        // get the same address and set it again.
        GiveBack(HeapBlock::Raw(pointer), mark);
    }
    static void GiveBack(void* raw, uint8_t mark)
    {
        int cls = BlockMark::ClassOf(mark);
        if (cls >= 0)
            ThreadBlockCache::GiveOrFree(cls, raw);
        else
            LLAlloc::Free(raw);
    }

    AddressBitmap m_Bitmap;
    AllocatorStatistics m_Stats;
};

// Behind operator new: the C library's own heap, with the calling thread's block
// cache in front. Its blocks are recorded in a lock-free address bitmap, so
// Contains is exact for any pointer (glibc has no safe "is this mine" query). Its
// statistics stay 0.
class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name = "IOS new_delete") : BaseAllocator(name) {}

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override { return TryDeallocateInline(pointer); }
    bool Contains(const void* pointer) override;
    // The usable size, so that a block moved to another allocator keeps its contents.
    size_t GetBlockSize(const void* pointer) override;
    // The C library's usable size of one of this allocator's blocks; 0 for any other pointer.
    virtual size_t MallocSize(const void* pointer);
    // A few bitmap leaves left empty go back.
    void EndOfFrame(int) override { m_Bitmap.ReclaimEmptyLeaves(); }
    size_t GetBitmapLeafCount() const { return m_Bitmap.GetLeafCount(); }

    // The allocation manager's common path, without any call: a 16-aligned block from the
    // calling thread's cache whose mark's leaf is at hand; null (nothing taken) otherwise.
    [[gnu::always_inline]] void* TryAllocateFast(size_t size)
    {
        int cls = size <= ThreadBlockCache::kMaxClassSize ? ThreadBlockCache::ClassOf(size) : -1;
        void* block = cls >= 0 ? ThreadBlockCache::Peek(cls) : nullptr;
        AddressBitmap::OperationScope operation;
        std::atomic<uint8_t>* mark = block ? m_Bitmap.MemoMark(block) : nullptr;
        if (!mark)
            return nullptr;
        ThreadBlockCache::TakePeeked(cls, block);
        mark->store(BlockMark::OfClass(cls), std::memory_order_relaxed);
        return block;
    }
    // The free that matches TryAllocateFast: true when done; false (nothing changed)
    // sends the pointer to TryDeallocateInline.
    [[gnu::always_inline]] bool TryDeallocateFast(void* pointer)
    {
        AddressBitmap::OperationScope operation;
        std::atomic<uint8_t>* mark = m_Bitmap.MemoMark(pointer);
        int cls = mark ? BlockMark::ClassOf(mark->load(std::memory_order_relaxed)) : -1;
        if (cls < 0 || !ThreadBlockCache::HasRoom(cls))
            return false;
        mark->store(0, std::memory_order_relaxed);
        ThreadBlockCache::Keep(cls, pointer);
        return true;
    }

    // TryDeallocate without the virtual call, for the allocation manager's route.
    bool TryDeallocateInline(void* pointer)
    {
        uint8_t mark = pointer ? m_Bitmap.ClearIfSet(pointer) : 0;
        if (!mark)
            return false;
        GiveBack(pointer, mark);
        return true;
    }

private:
    // Gives a block back, to the thread's cache when it fits a class, else to the C library.
    static void GiveBack(void* block, uint8_t mark);

    // Each block's mark (BlockMark) carries its block-cache class, so that a free needs
    // no C library call to put the block back in the cache.
    AddressBitmap m_Bitmap;
};

// A short lock for the dynamic heap's arenas: spins a little, then yields.
class ArenaLock
{
public:
    void Lock()
    {
        if (!m_Locked.exchange(true, std::memory_order_acquire))
            return;
        LockSlow();
    }
    void Unlock() { m_Locked.store(false, std::memory_order_release); }

private:
    void LockSlow();
    std::atomic<bool> m_Locked{false};
};

// A heap of TLSF pools: requests are served from pools of a fixed size (halved
// when memory is short); requests of a quarter pool or more get their own block
// from the C library (the large-allocation list). An emptied pool goes back to the C
// library at once, so the heap holds no memory beyond its live pools.
//
// With locking on, the pools are spread over arenas, one per group of threads
// (by thread slot), each with its own short lock, so threads allocating at once
// rarely meet; a block is freed in the arena that holds its pool, whichever thread
// frees it. With locking off there is one arena.
template <class LLAlloc>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    static constexpr int kArenaCount = 8;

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
    void EndOfFrame(int flag) override;

    size_t GetAllocatedBytes() override { return m_Stats.Allocated(); }
    size_t GetTotalUsedBytes() override { return m_Stats.Allocated() + m_Stats.Bookkeeping(); }
    size_t GetReservedBytes() override { return m_Stats.Reserved(); }
    size_t GetPeakBytes() override { return m_Stats.Peak(); }
    size_t GetBookkeepingBytes() const override { return m_Stats.Bookkeeping(); }
    size_t GetLiveBlockCount() const override { return m_Stats.Blocks(); }

    // The request size after rounding: size + alignment + header word - 1, raised to
    // a multiple of 1/32 of its power of two; 0 on overflow.
    static size_t RequestSize(size_t size, size_t alignment);
    int GetPoolCount();
    int GetLargeAllocationCount();

private:
    struct PoolList;
    struct PoolElement
    {
        PoolElement* prev;
        PoolElement* next;
        TlsfHeap* heap;
        char* memory;
        size_t size;
        size_t allocationCount;
        PoolList* list;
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
    struct alignas(64) Arena
    {
        ArenaLock lock;
        PoolList smallPools;
        PoolList largePools;
        LargeAllocation* largeAllocations = nullptr;
    };
    class ArenaGuard;

    int HomeArena() const;
    PoolList& ListFor(Arena& arena, size_t request)
    {
        return request < m_SplitLimit ? arena.smallPools : arena.largePools;
    }
    static PoolElement* FindPool(Arena& arena, const void* raw);
    void* AllocateFromPools(Arena& arena, int index, PoolList& list, size_t request, size_t size,
                            PoolElement*& pool);
    PoolElement* CreatePool(Arena& arena, int index, PoolList& list, size_t size);
    void ReleasePool(Arena& arena, int index, PoolElement* pool);
    void FreePool(PoolElement* pool);
    bool DeallocateInArena(Arena& arena, int index, void* pointer);
    void Histogram(size_t* buckets, int count, bool used);
    static void Unlink(PoolList& list, PoolElement* pool);
    static void PushFront(PoolList& list, PoolElement* pool);

    Arena m_Arenas[kArenaCount];
    int m_ArenaCount;
    size_t m_PoolSize;
    size_t m_SplitLimit;
    AllocatorStatistics m_Stats;
};

extern template class VantaDefaultAllocator<LowLevelAllocator>;
extern template class DynamicHeapAllocator<LowLevelAllocator>;
