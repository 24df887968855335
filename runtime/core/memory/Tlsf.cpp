/*
 * Carves one pool into a chain of blocks, where a block's successor is found by address
 * arithmetic, and threads the free ones onto lists indexed by size. Allocating finds a large
 * enough free block, unlinks it, marks it used and gives back a sizeable tail; freeing unlinks
 * free physical neighbours, absorbs them and lists the result. A block's list is recomputed from
 * its size, so a free block must leave its list before its size changes. Whether a block's
 * predecessor is free is recorded in the block's own header, so a change of state must reach the
 * successor too.
 */
#include "runtime/core/memory/Tlsf.h"

#include <cstdint>
#include <cstring>

namespace
{
constexpr int kAlignShift = 4;
constexpr size_t kAlign = size_t(1) << kAlignShift;
constexpr int kSecondLevelShift = 5;
constexpr int kSecondLevelCount = 1 << kSecondLevelShift;
// Equals 9, so sizes below 512 share first level 0, whose 32 lists are 512 / 32 = 16 bytes apart,
// exactly one alignment step.
constexpr int kFirstLevelShift = kSecondLevelShift + kAlignShift;
constexpr size_t kSmallBlockSize = size_t(1) << kFirstLevelShift;
constexpr int kFirstLevelMax = 40;
// 32 levels: level 0 is the linear range, and levels 1 to 31 cover 2^9 up to just under 2^40.
constexpr int kFirstLevelCount = kFirstLevelMax - kFirstLevelShift + 1;
constexpr size_t kMaxBlockSize = size_t(1) << kFirstLevelMax;

// Sizes are multiples of 16, which leaves the low four bits of the size word for flags.
constexpr size_t kFreeBit = 1;
constexpr size_t kPrevFreeBit = 2;
constexpr size_t kFlagMask = kAlign - 1;

// Only the first two fields are overhead. The links overlap the payload, so they are meaningful
// only while the block is free.
struct Block
{
    Block* prevPhysical;
    size_t sizeAndFlags; // payload bytes | flags
    // The payload of a free block starts with its list links.
    Block* nextFree;
    Block* prevFree;

    size_t Size() const { return sizeAndFlags & ~kFlagMask; }
    // Keeps the flags; size must be a multiple of 16, or its low bits would land in them.
    void SetSize(size_t size) { sizeAndFlags = size | (sizeAndFlags & kFlagMask); }
    bool IsFree() const { return sizeAndFlags & kFreeBit; }
    bool IsPrevFree() const { return sizeAndFlags & kPrevFreeBit; }
    void SetFree(bool value) { sizeAndFlags = value ? (sizeAndFlags | kFreeBit) : (sizeAndFlags & ~kFreeBit); }
    void SetPrevFree(bool value)
    {
        sizeAndFlags = value ? (sizeAndFlags | kPrevFreeBit) : (sizeAndFlags & ~kPrevFreeBit);
    }
    char* Payload() { return reinterpret_cast<char*>(this) + kHeaderSize; }
    // Walks must stop at the sentinel: its size is 0, so its successor address is already the end
    // of the heap.
    Block* Next() { return reinterpret_cast<Block*>(Payload() + Size()); }

    static constexpr size_t kHeaderSize = 2 * sizeof(void*);
    static Block* FromPayload(const void* pointer)
    {
        return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(pointer)) - kHeaderSize);
    }
};
static_assert(Block::kHeaderSize == kAlign, "block headers keep payloads 16-byte aligned");

constexpr size_t kMinBlockSize = 2 * sizeof(void*); // room for the list links

// Rounds down. The value must not be zero, for which the builtin is undefined; the callers pass at
// least 512.
int Log2(size_t value)
{
    return 63 - __builtin_clzll(value);
}

// Finds the list for a block of exactly this size. For 1200 bytes, f is 10, 1200 >> 5 is 37 and
// clearing the leading bit leaves sl 5, with fl = 10 - 8 = 2; that list holds sizes 1184 to 1215.
void Mapping(size_t size, int& fl, int& sl)
{
    if (size < kSmallBlockSize)
    {
        fl = 0;
        sl = static_cast<int>(size / (kSmallBlockSize / kSecondLevelCount));
    }
    else
    {
        int f = Log2(size);
        sl = static_cast<int>((size >> (f - kSecondLevelShift)) ^ (size_t(1) << kSecondLevelShift));
        fl = f - (kFirstLevelShift - 1);
    }
}

// The class whose every block is large enough: round the size up to the next class first.
void MappingSearch(size_t size, int& fl, int& sl)
{
    // A 1040-byte request becomes 1071 and maps to the level 2 list that starts at 1056.
    // Unrounded, it would map to the list before, whose blocks may be as small as 1024. The price
    // is that this search passes over a free block of exactly 1040 bytes.
    if (size >= kSmallBlockSize)
        size += (size_t(1) << (Log2(size) - kSecondLevelShift)) - 1;
    Mapping(size, fl, sl);
}

// Turns a request into a payload size: 0 becomes 16 and 1000 becomes 1008. A result of 0 means too
// large; testing before rounding also keeps the addition from overflowing.
size_t AdjustRequest(size_t size)
{
    if (size >= kMaxBlockSize)
        return 0;
    size_t adjusted = (size + kAlign - 1) & ~(kAlign - 1);
    return adjusted < kMinBlockSize ? kMinBlockSize : adjusted;
}
}

// A second-level bit is set exactly while its list has a head, and a first-level bit exactly while
// its second-level map is non-zero. FindSuitable relies on this when it returns a list head
// without testing it.
struct TlsfHeap
{
    uint64_t firstLevelMap;
    uint32_t secondLevelMap[kFirstLevelCount];
    Block* lists[kFirstLevelCount][kSecondLevelCount];
    Block* first;
    char* end; // one past the end sentinel's header

    void Insert(Block* block)
    {
        int fl, sl;
        Mapping(block->Size(), fl, sl);
        Block* head = lists[fl][sl];
        block->nextFree = head;
        block->prevFree = nullptr;
        if (head)
            head->prevFree = block;
        lists[fl][sl] = block;
        firstLevelMap |= uint64_t(1) << fl;
        secondLevelMap[fl] |= uint32_t(1) << sl;
    }

    void Remove(Block* block)
    {
        int fl, sl;
        // The size must still be the one the block was listed under, or the wrong list and bits
        // would be updated.
        Mapping(block->Size(), fl, sl);
        if (block->prevFree)
            block->prevFree->nextFree = block->nextFree;
        else
            lists[fl][sl] = block->nextFree;
        if (block->nextFree)
            block->nextFree->prevFree = block->prevFree;
        if (!lists[fl][sl])
        {
            secondLevelMap[fl] &= ~(uint32_t(1) << sl);
            if (!secondLevelMap[fl])
                firstLevelMap &= ~(uint64_t(1) << fl);
        }
    }

    Block* FindSuitable(size_t size)
    {
        int fl, sl;
        MappingSearch(size, fl, sl);
        // Rounding up can carry a size just under 2^40 into level 32, which does not exist.
        if (fl >= kFirstLevelCount)
            return nullptr;
        uint32_t slMap = secondLevelMap[fl] & (~uint32_t(0) << sl);
        if (!slMap)
        {
            // Any block of a higher level fits, so the lowest non-empty level is taken. A shift by
            // 64 would be undefined.
            uint64_t flMap = fl + 1 < 64 ? firstLevelMap & (~uint64_t(0) << (fl + 1)) : 0;
            if (!flMap)
                return nullptr;
            fl = __builtin_ctzll(flMap);
            slMap = secondLevelMap[fl];
        }
        sl = __builtin_ctz(slMap);
        return lists[fl][sl];
    }

    // Marks a block free (or used) and tells its physical successor.
    static void MarkFree(Block* block, bool isFree)
    {
        block->SetFree(isFree);
        block->Next()->SetPrevFree(isFree);
    }

    // Cuts the tail beyond size off a block into a new free block, merged with a free successor.
    void TrimToFree(Block* block, size_t size)
    {
        // The tail must hold a header and a minimum payload, 32 bytes together. Cutting a block of
        // 160 down to 112 leaves 48, enough for a new block; cutting 128 down to 112 leaves 16,
        // which stays with the block as slack.
        if (block->Size() < size + Block::kHeaderSize + kMinBlockSize)
            return;
        Block* rest = reinterpret_cast<Block*>(block->Payload() + size);
        size_t restSize = block->Size() - size - Block::kHeaderSize;
        block->SetSize(size);
        rest->prevPhysical = block;
        // A plain assignment, because this header lies in former payload and SetSize would keep
        // whatever flag bits were there.
        rest->sizeAndFlags = restSize; // flags: prev (block) is not free
        Block* next = rest->Next();
        next->prevPhysical = rest;
        // Only a shrinking reallocation meets a free successor here, since a free block never has
        // a free neighbour.
        if (next->IsFree())
        {
            Remove(next);
            rest->SetSize(rest->Size() + Block::kHeaderSize + next->Size());
            rest->Next()->prevPhysical = rest;
        }
        MarkFree(rest, true);
        Insert(rest);
    }
};

size_t TlsfControlSize()
{
    return (sizeof(TlsfHeap) + kAlign - 1) & ~(kAlign - 1);
}

size_t TlsfBlockOverhead()
{
    return Block::kHeaderSize;
}

TlsfHeap* TlsfCreate(void* memory, size_t bytes)
{
    if (!memory)
        return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(memory);
    uintptr_t aligned = (start + kAlign - 1) & ~(kAlign - 1);
    if (bytes < aligned - start)
        return nullptr;
    size_t usable = (bytes - (aligned - start)) & ~(kAlign - 1);
    size_t fixed = TlsfControlSize() + 2 * Block::kHeaderSize; // control, first header, sentinel
    if (usable < fixed + kMinBlockSize)
        return nullptr;
    size_t payload = usable - fixed;
    if (payload >= kMaxBlockSize)
        return nullptr;

    TlsfHeap* heap = reinterpret_cast<TlsfHeap*>(aligned);
    std::memset(static_cast<void*>(heap), 0, sizeof(TlsfHeap));
    Block* first = reinterpret_cast<Block*>(aligned + TlsfControlSize());
    first->prevPhysical = nullptr;
    first->sizeAndFlags = payload;
    // The sentinel is never free, so forward merging stops at it, and it gives the last real block
    // a successor to flag.
    Block* sentinel = first->Next();
    sentinel->prevPhysical = first;
    sentinel->sizeAndFlags = 0;
    heap->first = first;
    heap->end = reinterpret_cast<char*>(sentinel) + Block::kHeaderSize;
    // Must follow the sentinel's setup, which would wipe the prev-free bit set here.
    TlsfHeap::MarkFree(first, true);
    heap->Insert(first);
    return heap;
}

void TlsfDestroy(TlsfHeap*)
{
}

void* TlsfAllocate(TlsfHeap* heap, size_t size)
{
    size_t adjusted = AdjustRequest(size);
    if (!adjusted)
        return nullptr;
    Block* block = heap->FindSuitable(adjusted);
    if (!block)
        return nullptr;
    // Unlinking needs the links still in the payload, and TrimToFree expects a block already
    // marked used.
    heap->Remove(block);
    TlsfHeap::MarkFree(block, false);
    heap->TrimToFree(block, adjusted);
    return block->Payload();
}

void TlsfFree(TlsfHeap* heap, void* pointer)
{
    if (!pointer)
        return;
    Block* block = Block::FromPayload(pointer);
    // The flag guards the use of prevPhysical for merging. Sizes 64 and 112 merge into 64 + 16 +
    // 112 = 192, the swallowed header becoming payload.
    if (block->IsPrevFree())
    {
        Block* prev = block->prevPhysical;
        heap->Remove(prev);
        prev->SetSize(prev->Size() + Block::kHeaderSize + block->Size());
        block = prev;
        // The successor still points at the absorbed header.
        block->Next()->prevPhysical = block;
    }
    Block* next = block->Next();
    if (next->IsFree())
    {
        heap->Remove(next);
        block->SetSize(block->Size() + Block::kHeaderSize + next->Size());
        block->Next()->prevPhysical = block;
    }
    TlsfHeap::MarkFree(block, true);
    heap->Insert(block);
}

void* TlsfReallocate(TlsfHeap* heap, void* pointer, size_t size)
{
    if (!pointer)
        return TlsfAllocate(heap, size);
    if (size == 0)
    {
        TlsfFree(heap, pointer);
        return nullptr;
    }
    size_t adjusted = AdjustRequest(size);
    if (!adjusted)
        return nullptr;
    Block* block = Block::FromPayload(pointer);
    size_t current = block->Size();
    Block* next = block->Next();
    if (adjusted > current)
    {
        // In-place growth looks only at the successor: 112 bytes before a free block of 208 can
        // reach 112 + 16 + 208 = 336.
        size_t combined = current + Block::kHeaderSize + next->Size();
        if (!next->IsFree() || combined < adjusted)
        {
            void* moved = TlsfAllocate(heap, size);
            if (!moved)
                return nullptr;
            // Copies the whole old payload, which fits because the new block holds at least
            // adjusted bytes, and that is more than current.
            std::memcpy(moved, pointer, current);
            TlsfFree(heap, pointer);
            return moved;
        }
        heap->Remove(next);
        block->SetSize(combined);
        block->Next()->prevPhysical = block;
        // The absorbed block was free, so its successor still has the prev-free bit set; freeing
        // that successor would then merge it into this used block.
        block->Next()->SetPrevFree(false);
    }
    // Serves both directions: gives back the surplus of a merge or the tail of a shrink.
    heap->TrimToFree(block, adjusted);
    return pointer;
}

size_t TlsfBlockSize(const void* pointer)
{
    return pointer ? Block::FromPayload(pointer)->Size() : 0;
}

// Makes one pass along the physical chain and one across the lists; both must meet the same number
// of free blocks.
int TlsfCheck(TlsfHeap* heap)
{
    int errors = 0;
    auto expect = [&errors](bool condition) {
        if (!condition)
            ++errors;
    };

    // The physical chain.
    size_t freeInChain = 0;
    Block* previous = nullptr;
    Block* block = heap->first;
    for (;;)
    {
        char* at = reinterpret_cast<char*>(block);
        // Tested before the header is read, since a damaged size can send the walk out of the pool
        // or off alignment.
        if (at + Block::kHeaderSize > heap->end || (reinterpret_cast<uintptr_t>(at) & (kAlign - 1)))
        {
            ++errors;
            return errors; // the chain is broken; nothing further can be trusted
        }
        expect(block->prevPhysical == previous);
        expect(block->IsPrevFree() == (previous && previous->IsFree()));
        if (at + Block::kHeaderSize == heap->end)
        {
            expect(block->Size() == 0 && !block->IsFree()); // the sentinel
            break;
        }
        expect(block->Size() >= kMinBlockSize);
        if (block->IsFree())
        {
            ++freeInChain;
            expect(!(previous && previous->IsFree())); // free neighbours are always merged
        }
        previous = block;
        block = block->Next();
    }

    // The free lists and their bitmaps.
    size_t freeInLists = 0;
    for (int fl = 0; fl < kFirstLevelCount; ++fl)
    {
        expect(((heap->firstLevelMap >> fl) & 1) == (heap->secondLevelMap[fl] != 0));
        for (int sl = 0; sl < kSecondLevelCount; ++sl)
        {
            Block* head = heap->lists[fl][sl];
            expect(((heap->secondLevelMap[fl] >> sl) & 1) == (head != nullptr));
            Block* prev = nullptr;
            for (Block* b = head; b; b = b->nextFree)
            {
                char* at = reinterpret_cast<char*>(b);
                // The count also ends a list that loops back on itself.
                if (at < reinterpret_cast<char*>(heap->first) || at >= heap->end ||
                    freeInLists > freeInChain)
                {
                    ++errors;
                    break;
                }
                ++freeInLists;
                expect(b->IsFree());
                expect(b->prevFree == prev);
                expect(b->Next()->IsPrevFree());
                int bfl, bsl;
                Mapping(b->Size(), bfl, bsl);
                expect(bfl == fl && bsl == sl);
                prev = b;
            }
        }
    }
    expect(freeInLists == freeInChain);
    return errors;
}

void TlsfWalk(TlsfHeap* heap, TlsfWalker walker, void* user)
{
    // The successor is computed after the callback returns, so the callback must not free or
    // resize the block it is given.
    for (Block* block = heap->first; reinterpret_cast<char*>(block) + Block::kHeaderSize < heap->end;
         block = block->Next())
        walker(block->Payload(), block->Size(), !block->IsFree(), user);
}
