/*
 * Provides the reallocation, query and release paths of three heap allocators and the contended
 * path of a spin lock. The first and third read a block's size and raw address from a HeapBlock
 * header in front of it; the second stores no header and asks the C library for the usable size.
 * The first two look blocks up in a bitmap whose marks also tell the thread cache class. The third
 * serves requests from TLSF pools grouped into arenas, falls back to separate large allocations,
 * and touches an arena's pools and lists under that arena's lock. Reallocation in all three tries
 * to keep the block in place before it copies.
 */
#include "runtime/core/memory/HeapAllocators.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/ThreadBlockCache.h"
#include "runtime/core/memory/Tlsf.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <malloc.h>
#include <thread>

namespace
{
// Requests at or below this alignment can use a plain C library block, which is aligned this far
// on 64-bit glibc.
constexpr size_t kMinAlignment = 16;

// An alignment of 0, 1 or 8 becomes 16, while 64 stays 64, so later gap calculations never see an
// alignment of zero.
inline size_t RaiseAlignment(size_t alignment)
{
    return alignment < kMinAlignment ? kMinAlignment : alignment;
}

// The value must not be 0, because the builtin is undefined there; callers rule that out first.
// For 48 there are 58 leading zero bits, so the result is 63 - 58 = 5.
inline int FloorLog2(size_t value)
{
    return 63 - __builtin_clzll(value);
}

inline size_t Smaller(size_t a, size_t b)
{
    return a < b ? a : b;
}

// A block kept where it is by a reallocation must not waste more than half of what it holds.
inline bool FitsInPlace(size_t needed, size_t capacity)
{
    // Up to kMaxClassSize any shrink stays in place. Above it, a block of capacity C is kept down
    // to a need of C / 2, and a smaller need moves it so that the large block can be released.
    return needed <= capacity && (capacity <= ThreadBlockCache::kMaxClassSize || needed >= capacity / 2);
}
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

// The block stays where it is when its memory holds the new size at the same
// alignment gap; otherwise a new block is taken, the smaller of the two sizes
// copied and the old block freed. The new block is recorded before the old one is
// given up, so a failure leaves the old block as it was.
template <class LLAlloc>
void* VantaDefaultAllocator<LLAlloc>::Reallocate(void* pointer, size_t size, size_t alignment)
{
    if (!pointer)
        return Allocate(size, alignment);
    alignment = RaiseAlignment(alignment);
    size_t rawSize = HeapBlock::RawSize(size, alignment);
    // A raw size of 0 stands for a request that cannot be met. Returning here leaves the old block
    // valid and owned by the caller.
    if (rawSize == 0)
        return nullptr;
    // The mark is looked up before the header is read, since an address that is not in the bitmap
    // need not have a header in front of it.
    uint8_t mark = m_Bitmap.Get(pointer);
    if (!mark)
        return nullptr; // not one of this allocator's blocks
    size_t oldSize = HeapBlock::Size(pointer);
    void* raw = HeapBlock::Raw(pointer);
    size_t gap = HeapBlock::Gap(pointer);
    int cls = BlockMark::ClassOf(mark);
    // A classed block holds its full class size, whatever size was asked for, so it can grow up to
    // that without a call to the low-level allocator.
    size_t capacity = cls >= 0 ? ThreadBlockCache::ClassSize(cls) : LLAlloc::GetSize(raw);
    // The contents start after the gap and one word, so they can stay only if the new alignment
    // gives the same gap. The gap and the word count towards the space needed.
    if (gap == HeapBlock::GapFor(raw, alignment) && FitsInPlace(gap + HeapBlock::kWordSize + size, capacity))
    {
        HeapBlock::Place(raw, gap, size);
        // Both sizes are made signed before subtracting, because a shrink must give a negative
        // change: from 100 to 40 it is -60. The block itself is still the same one, so the other
        // statistics do not move.
        int64_t change = static_cast<int64_t>(size) - static_cast<int64_t>(oldSize);
        m_Stats.Change(ThreadSlots::Current(), change, 0, 0, 0);
        return pointer;
    }
    void* moved = Allocate(size, alignment);
    if (!moved)
        return nullptr;
    std::memcpy(moved, pointer, Smaller(oldSize, size));
    Deallocate(pointer);
    return moved;
}

template <class LLAlloc>
bool VantaDefaultAllocator<LLAlloc>::Contains(const void* pointer)
{
    return m_Bitmap.Test(pointer);
}

// Answers the size recorded in the header, not the capacity of the memory behind it. The pointer
// must be a live block of this allocator, since the header is read without a bitmap lookup.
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

// The member templates are defined in this source file, so they are instantiated here for the
// low-level allocator in use. Another LLAlloc would need its own line to link.
template class VantaDefaultAllocator<LowLevelAllocator>;

// ---------------------------------------------------------------------------------------------
// IphoneNewLabelAllocator

namespace
{
// A plain C library block for `size` bytes at 16-byte alignment: rounded up to a
// class of the thread's block cache when it has one. `mark` receives the value the
// block's mark carries.
void* TakePlainBlock(size_t size, uint8_t& mark)
{
    int cls = ThreadBlockCache::ClassOf(size);
    mark = cls >= 0 ? BlockMark::OfClass(cls) : BlockMark::kUnclassedMark;
    return cls >= 0 ? ThreadBlockCache::TakeOrMalloc(cls) : std::malloc(size);
}
}

// The mark decides where the block goes: a class mark leads straight to that class of the thread
// cache, and for an unclassed one the C library is asked for the usable size.
void IphoneNewLabelAllocator::GiveBack(void* block, uint8_t mark)
{
    int cls = BlockMark::ClassOf(mark);
    if (cls < 0)
    {
        // Any other block that holds a class's size is as good as one of that class.
        size_t usable = malloc_usable_size(block);
        // Rounds down, because the next taker of the class relies on the whole class size being
        // there. A block whose usable size lies between two classes therefore joins the smaller
        // one.
        cls = usable <= ThreadBlockCache::kMaxClassSize ? ThreadBlockCache::FloorClassOf(usable) : -1;
    }
    if (cls >= 0)
        ThreadBlockCache::GiveOrFree(cls, block);
    else
        std::free(block);
}

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t alignment)
{
    void* pointer = nullptr;
    // Blocks from posix_memalign keep this mark, so GiveBack later works out their class from the
    // usable size.
    uint8_t mark = BlockMark::kUnclassedMark;
    if (alignment > kMinAlignment)
    {
        // Never 0 bytes: the usable size the C library then answers may not be readable.
        if (posix_memalign(&pointer, alignment, size != 0 ? size : 1) != 0)
            return nullptr;
    }
    else
        pointer = TakePlainBlock(size, mark);
    if (!pointer)
        return nullptr;
    // A block that cannot be recorded is not handed out, because Contains and MallocSize would
    // deny knowing it. It goes back with the mark it was taken with, and the caller sees an
    // ordinary failure.
    if (!m_Bitmap.Set(pointer, mark))
    {
        GiveBack(pointer, mark);
        return nullptr;
    }
    return pointer;
}

// The block stays where it is when it holds the new size at the alignment asked
// for; otherwise a new block is taken and recorded first, the smaller of the two
// sizes copied and the old block freed. A failure at any step leaves the old block
// as it was, still owned (the C library's realloc would already have freed it).
void* IphoneNewLabelAllocator::Reallocate(void* pointer, size_t size, size_t alignment)
{
    if (!pointer)
        return Allocate(size, alignment);
    // No requested size is stored with these blocks, so the usable size stands in for it. The copy
    // below may thus carry more bytes than the caller once asked for, but never more than either
    // size allows.
    size_t oldSize = malloc_usable_size(pointer);
    // An alignment of 0 is taken as 1 to avoid a division by zero. A block at address 4128 stays
    // for alignment 32 (4128 % 32 = 0) but moves for 64 (4128 % 64 = 32).
    if (reinterpret_cast<uintptr_t>(pointer) % (alignment > 0 ? alignment : 1) == 0 && size != 0 &&
        FitsInPlace(size, oldSize))
        return pointer;
    // Also for size 0: glibc's realloc would free the block and answer null.
    void* moved = Allocate(size, alignment);
    if (!moved)
        return nullptr;
    std::memcpy(moved, pointer, Smaller(oldSize, size));
    Deallocate(pointer);
    return moved;
}

void IphoneNewLabelAllocator::Deallocate(void* pointer)
{
    if (!pointer)
        return;
    // The mark must be cleared before the block is given back. Once released, the same address can
    // be handed to another thread, and a late clear would wipe out the mark that thread had just
    // set.
    uint8_t mark = m_Bitmap.ClearIfSet(pointer);
    GiveBack(pointer, mark ? mark : BlockMark::kUnclassedMark);
}

bool IphoneNewLabelAllocator::Contains(const void* pointer)
{
    return pointer && m_Bitmap.Test(pointer);
}

size_t IphoneNewLabelAllocator::GetBlockSize(const void* pointer)
{
    return MallocSize(pointer);
}

// Pointers that are null or not in the bitmap give 0 and never reach malloc_usable_size, which is
// valid only for C library blocks. The result is the usable size, so it can exceed the size asked
// for.
size_t IphoneNewLabelAllocator::MallocSize(const void* pointer)
{
    return Contains(pointer) ? malloc_usable_size(const_cast<void*>(pointer)) : 0;
}

// ---------------------------------------------------------------------------------------------
// ArenaLock

void ArenaLock::LockSlow()
{
    for (;;)
    {
        for (int spin = 0; spin < 100; ++spin)
        {
            // The plain load comes first so that waiting threads read a shared cache line instead
            // of fighting over it with writes. Only the exchange takes the lock, and its acquire
            // order keeps the guarded accesses from moving ahead of it.
            if (!m_Locked.load(std::memory_order_relaxed) && !m_Locked.exchange(true, std::memory_order_acquire))
                return;
            __builtin_ia32_pause();
        }
        // After 100 failed tries the holder may itself be waiting for a processor, so this thread
        // offers its own before it spins again.
        std::this_thread::yield();
    }
}

// ---------------------------------------------------------------------------------------------
// DynamicHeapAllocator

template <class LLAlloc>
class DynamicHeapAllocator<LLAlloc>::ArenaGuard
{
public:
    // Holds the arena's lock for the guard's scope, so the early returns and breaks in the methods
    // below release it too.
    explicit ArenaGuard(Arena& arena) : m_Arena(arena) { m_Arena.lock.Lock(); }
    ~ArenaGuard() { m_Arena.lock.Unlock(); }
    // A copy would unlock the same arena a second time, perhaps while another thread holds it.
    ArenaGuard(const ArenaGuard&) = delete;
    ArenaGuard& operator=(const ArenaGuard&) = delete;

private:
    Arena& m_Arena;
};

// Without locking there is a single arena, so HomeArena answers 0 for all threads. The pool size
// is a starting value: CreatePool may settle for less when memory is short.
template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking,
                                                    const char* name)
    : BaseAllocator(name), m_ArenaCount(useLocking ? kArenaCount : 1), m_PoolSize(poolSize), m_SplitLimit(splitLimit)
{
}

template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::~DynamicHeapAllocator()
{
    // Large allocations are not freed: their blocks may still be in use.
    for (Arena& arena : m_Arenas)
    {
        // Blocks served from pools become invalid here, because their memory goes with the pool.
        // The first pool is unlinked before it is freed, so the loop never reads a link out of
        // released memory.
        ArenaGuard guard(arena);
        for (PoolList* list : {&arena.smallPools, &arena.largePools})
        {
            while (PoolElement* pool = list->first)
            {
                Unlink(*list, pool);
                TlsfDestroy(pool->heap);
                FreePool(pool);
            }
        }
    }
}

// Slots that differ by a multiple of the arena count share an arena: with 4 arenas, slots 1 and 5
// both get arena 1. A home arena is therefore not private to a thread and still needs its lock.
template <class LLAlloc>
int DynamicHeapAllocator<LLAlloc>::HomeArena() const
{
    return m_ArenaCount == 1 ? 0 : ThreadSlots::Current() % m_ArenaCount;
}

// The pool must be in this very list. At either end, where there is no neighbour, the list's own
// first or last pointer is updated instead. The arena's lock must be held.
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
    // ReleasePool takes the pool out of its list through this pointer, so it has to be set
    // whenever a pool is linked.
    pool->list = &list;
}

// Rounds the raw size up to a step of 1/32 of its power of two, so close sizes ask the pools for
// the same amount. A request of 1000 has FloorLog2 9 and step 16, giving 1008. Returns 0 when the
// size cannot be represented, which Allocate treats as failure.
template <class LLAlloc>
size_t DynamicHeapAllocator<LLAlloc>::RequestSize(size_t size, size_t alignment)
{
    size_t request = HeapBlock::RawSize(size, RaiseAlignment(alignment));
    // Above 32 the logarithm is at least 5, which keeps the shift count below from going negative.
    if (request > 32)
    {
        size_t step = size_t(1) << (FloorLog2(request) - 5);
        // Tested before the addition, which would otherwise wrap round to a tiny request.
        if (request > SIZE_MAX - (step - 1))
            return 0;
        request = (request + step - 1) & ~(step - 1);
    }
    return request;
}

// The pool record is a separate allocation that holds the pointer to the memory, so the memory
// goes first. Unlinking and statistics are left to the caller.
template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::FreePool(PoolElement* pool)
{
    LLAlloc::Free(pool->memory);
    LLAlloc::Free(pool);
}

// The pool size, halved after each failure while the half is still more than twice
// the request.
template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolElement*
DynamicHeapAllocator<LLAlloc>::CreatePool(Arena&, int index, PoolList& list, size_t size)
{
    size_t poolSize = m_PoolSize;
    void* memory = LLAlloc::Malloc(poolSize);
    // With a pool size of 65536 and a request of 10000, a failure leads to one more try at 32768.
    // The next half, 16384, is not more than 20000, so the loop gives up there.
    while (!memory && poolSize / 2 > 2 * size)
    {
        poolSize /= 2;
        memory = LLAlloc::Malloc(poolSize);
    }
    if (!memory)
        return nullptr;
    auto* pool = static_cast<PoolElement*>(LLAlloc::Malloc(sizeof(PoolElement)));
    if (!pool)
    {
        LLAlloc::Free(memory);
        return nullptr;
    }
    pool->memory = static_cast<char*>(memory);
    pool->size = poolSize;
    pool->heap = TlsfCreate(pool->memory, pool->size);
    // The pool is neither linked nor counted yet, so FreePool is enough here; ReleasePool would
    // unlink it and subtract a size that was never added.
    if (!pool->heap)
    {
        FreePool(pool);
        return nullptr;
    }
    pool->allocationCount = 0;
    // Counts the size really obtained, which may be a halved one. ReleasePool subtracts the same
    // pool->size, so the two balance.
    m_Stats.Change(index, 0, 0, static_cast<int64_t>(pool->size), 0);
    PushFront(list, pool);
    return pool;
}

// Undoes CreatePool in reverse: unlink, destroy the heap, subtract the size, free. The caller must
// hold the arena's lock and must not touch the pool afterwards.
template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::ReleasePool(Arena&, int index, PoolElement* pool)
{
    Unlink(*pool->list, pool);
    TlsfDestroy(pool->heap);
    pool->heap = nullptr;
    m_Stats.Change(index, 0, 0, -static_cast<int64_t>(pool->size), 0);
    FreePool(pool);
}

// Searches the existing pools and then tries a new one. On success `served` names the pool the
// memory came from, so that the caller can count the block there; on failure it is left unchanged.
// The arena's lock must be held.
template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateFromPools(Arena& arena, int index, PoolList& list, size_t request,
                                                       size_t size, PoolElement*& served)
{
    for (PoolElement* pool = list.last; pool; pool = pool->prev)
    {
        void* raw = TlsfAllocate(pool->heap, request);
        if (!raw)
            continue;
        // The pool that had room moves to the front, because Allocate tries the front pool first
        // and the next request is likely to fit there as well. Returning right away keeps the
        // changed links from upsetting the walk.
        Unlink(list, pool);
        PushFront(list, pool);
        served = pool;
        return raw;
    }
    PoolElement* pool = CreatePool(arena, index, list, size);
    if (!pool)
        return nullptr;
    void* raw = TlsfAllocate(pool->heap, request);
    if (!raw)
    {
        // A pool halved below the request: give it back and go to the large path.
        ReleasePool(arena, index, pool);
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
    if (request != 0)
    {
        int index = HomeArena();
        Arena& arena = m_Arenas[index];
        ArenaGuard guard(arena);
        PoolList& list = ListFor(arena, request);
        PoolElement* pool = list.first;
        void* raw = pool ? TlsfAllocate(pool->heap, request) : nullptr;
        // Sizes from a quarter of the pool size up do not search further or create a pool. With
        // pools of 1048576 bytes, a block of 262144 that the front pool cannot hold becomes a
        // large allocation.
        if (!raw && size < m_PoolSize / 4)
            raw = AllocateFromPools(arena, index, list, request, size, pool);
        LargeAllocation* large = nullptr;
        if (raw)
            ++pool->allocationCount;
        else
        {
            // The list record is taken before the memory itself, so memory is never obtained
            // without a record to find it by. If either step fails, nothing has been linked into
            // the arena.
            large = static_cast<LargeAllocation*>(LLAlloc::Malloc(sizeof(LargeAllocation)));
            raw = large ? LLAlloc::Malloc(request) : nullptr;
            if (raw)
            {
                large->next = arena.largeAllocations;
                large->raw = raw;
                large->size = size;
                arena.largeAllocations = large;
            }
            else
                LLAlloc::Free(large);
        }
        if (raw)
        {
            void* block = HeapBlock::Place(raw, HeapBlock::GapFor(raw, alignment), size);
            // Both addresses are kept because they serve different lookups: Contains compares the
            // caller's pointer, while DeallocateInArena compares the raw one.
            if (large)
                large->block = block;
            m_Stats.Add(index, size, HeapBlock::kBookkeeping, large ? size : 0, 1);
            return block;
        }
    }
    // Also reached when the request size overflowed. The guard's scope has ended, so the message
    // is printed without holding the arena's lock.
    PrintConsole("%s", "DynamicHeapAllocator out of memory - Could not get memory for large allocation");
    return nullptr;
}

// Finds the owning pool by address range, with the end excluded, in a walk over both lists. Null
// means the address belongs to no pool of this arena, as with a large allocation. The arena's lock
// must be held.
template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolElement* DynamicHeapAllocator<LLAlloc>::FindPool(Arena& arena,
                                                                                              const void* raw)
{
    const char* at = static_cast<const char*>(raw);
    for (PoolList* list : {&arena.smallPools, &arena.largePools})
        for (PoolElement* pool = list->first; pool; pool = pool->next)
            if (at >= pool->memory && at < pool->memory + pool->size)
                return pool;
    return nullptr;
}

// Answers false and changes nothing when the block is not in this arena, which lets Deallocate go
// on to the next one.
template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::DeallocateInArena(Arena& arena, int index, void* pointer)
{
    // Size and raw address come from the block's own header, so they must be read before its
    // memory is released.
    size_t size = HeapBlock::Size(pointer);
    void* raw = HeapBlock::Raw(pointer);
    if (PoolElement* pool = FindPool(arena, raw))
    {
        m_Stats.Sub(index, size, HeapBlock::kBookkeeping, 0, 1);
        TlsfFree(pool->heap, raw);
        // The last block to leave a pool takes the pool with it. The count must therefore match
        // the live blocks exactly: Allocate raises it once per block, and an in-place reallocation
        // leaves it alone.
        if (--pool->allocationCount == 0)
            ReleasePool(arena, index, pool);
        return true;
    }
    // Walks the links rather than the records, so that removing the first record and removing a
    // later one are the same assignment.
    LargeAllocation** link = &arena.largeAllocations;
    while (*link && (*link)->raw != raw)
        link = &(*link)->next;
    LargeAllocation* large = *link;
    if (!large)
        return false;
    m_Stats.Sub(index, size, HeapBlock::kBookkeeping, large->size, 1);
    *link = large->next;
    LLAlloc::Free(large->raw);
    LLAlloc::Free(large);
    return true;
}

// The block is looked for in the calling thread's arena first (where it usually was
// taken), then in the others.
template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Deallocate(void* pointer)
{
    if (!pointer)
        return;
    int home = HomeArena();
    for (int i = 0; i < m_ArenaCount; ++i)
    {
        // With 4 arenas and home 2 the order is 2, 3, 0, 1. The guard lives for one pass, so a
        // thread never holds two arena locks here and cannot deadlock with another one searching
        // from a different home.
        int index = (home + i) % m_ArenaCount;
        ArenaGuard guard(m_Arenas[index]);
        if (DeallocateInArena(m_Arenas[index], index, pointer))
            return;
    }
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
    size_t oldSize = HeapBlock::Size(pointer);
    size_t oldGap = HeapBlock::Gap(pointer);
    void* raw = HeapBlock::Raw(pointer);
    // The contents kept sit behind the old gap until they are moved to the new one:
    // the pool block must hold them there first (a larger old gap than the new
    // alignment needs would otherwise cut them short).
    size_t kept = oldGap + HeapBlock::kWordSize + Smaller(oldSize, size);
    if (kept > request)
        request = kept;
    int home = HomeArena();
    for (int i = 0; i < m_ArenaCount; ++i)
    {
        int index = (home + i) % m_ArenaCount;
        Arena& arena = m_Arenas[index];
        ArenaGuard guard(arena);
        PoolElement* pool = FindPool(arena, raw);
        // A large allocation is in no pool, so the loop runs through all arenas and the block is
        // moved to a new one below.
        if (!pool)
            continue;
        char* newRaw = static_cast<char*>(TlsfReallocate(pool->heap, raw, request));
        // Leaving the loop also ends the guard's scope. The arena must be unlocked before the
        // move, because the lock is not recursive and taking a new block through Allocate would
        // lock the home arena again.
        if (!newRaw)
            break;
        size_t newGap = HeapBlock::GapFor(newRaw, alignment);
        // The pool carries the contents along at their old offset, so they are shifted when the
        // gap differs; the two ranges can overlap, hence memmove. This must precede Place, which
        // writes the header in front of the new position, and with a larger gap that is where old
        // contents still lie.
        if (newGap != oldGap)
            std::memmove(newRaw + newGap + HeapBlock::kWordSize, newRaw + oldGap + HeapBlock::kWordSize,
                         Smaller(oldSize, size));
        void* block = HeapBlock::Place(newRaw, newGap, size);
        // The block stays in the same pool, so the pool's count and the number of blocks are
        // unchanged and just the size difference is recorded.
        m_Stats.Change(index, static_cast<int64_t>(size) - static_cast<int64_t>(oldSize), 0, 0, 0);
        return block;
    }
    return MoveToNewBlock(pointer, oldSize, size, alignment);
}

// In a pool any address within its memory counts, even one inside a block or in free space. A
// large allocation matches only by the exact pointer that was handed out.
template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::Contains(const void* pointer)
{
    const char* at = static_cast<const char*>(pointer);
    for (int index = 0; index < m_ArenaCount; ++index)
    {
        Arena& arena = m_Arenas[index];
        ArenaGuard guard(arena);
        for (PoolList* list : {&arena.smallPools, &arena.largePools})
            for (PoolElement* pool = list->first; pool; pool = pool->next)
                if (at >= pool->memory && at < pool->memory + pool->size)
                    return true;
        for (LargeAllocation* large = arena.largeAllocations; large; large = large->next)
            if (large->block == pointer)
                return true;
    }
    return false;
}

// Adds up the errors TlsfCheck reports for the pools of all arenas. Large allocations have no heap
// structure and are not examined.
template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::CheckIntegrity()
{
    int errors = 0;
    for (Arena& arena : m_Arenas)
    {
        ArenaGuard guard(arena);
        for (PoolList* list : {&arena.smallPools, &arena.largePools})
            for (PoolElement* pool = list->first; pool; pool = pool->next)
            {
                errors += TlsfCheck(pool->heap);
                TlsfWalk(pool->heap, [](void*, size_t, bool, void*) {}, nullptr);
            }
    }
    return errors == 0;
}

// Bucket n counts blocks of 2^n up to 2^(n+1) - 1 bytes, and the last bucket also takes everything
// larger. With 8 buckets, a block of 100 falls into bucket 6 and one of 5000 (logarithm 12) into
// bucket 7. Large allocations are not included.
template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Histogram(size_t* buckets, int count, bool used)
{
    if (!buckets || count <= 0)
        return;
    for (int i = 0; i < count; ++i)
        buckets[i] = 0;
    // The visitor captures nothing, so what it needs travels through the walk's user pointer.
    struct Context
    {
        size_t* buckets;
        int count;
        bool used;
    } context{buckets, count, used};
    for (Arena& arena : m_Arenas)
    {
        ArenaGuard guard(arena);
        for (PoolList* list : {&arena.smallPools, &arena.largePools})
            for (PoolElement* pool = list->first; pool; pool = pool->next)
                TlsfWalk(
                    pool->heap,
                    [](void*, size_t blockSize, bool blockUsed, void* user) {
                        Context* c = static_cast<Context*>(user);
                        // Size 0 has to be skipped because FloorLog2 is undefined for it.
                        if (blockUsed != c->used || blockSize == 0)
                            return;
                        int bucket = FloorLog2(blockSize);
                        ++c->buckets[bucket < c->count - 1 ? bucket : c->count - 1];
                    },
                    &context);
    }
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

// The peak catches up with highs made of several threads' blocks (the statistics are
// kept per arena).
template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::EndOfFrame(int)
{
    m_Stats.RefreshPeak();
}

// Arenas are locked one after another, so while other threads allocate the total is not a snapshot
// of a single moment.
template <class LLAlloc>
int DynamicHeapAllocator<LLAlloc>::GetPoolCount()
{
    int count = 0;
    for (Arena& arena : m_Arenas)
    {
        ArenaGuard guard(arena);
        for (PoolList* list : {&arena.smallPools, &arena.largePools})
            for (PoolElement* pool = list->first; pool; pool = pool->next)
                ++count;
    }
    return count;
}

template <class LLAlloc>
int DynamicHeapAllocator<LLAlloc>::GetLargeAllocationCount()
{
    int count = 0;
    for (Arena& arena : m_Arenas)
    {
        ArenaGuard guard(arena);
        for (LargeAllocation* large = arena.largeAllocations; large; large = large->next)
            ++count;
    }
    return count;
}

template class DynamicHeapAllocator<LowLevelAllocator>;
