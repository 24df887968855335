#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

// Answers "is this the start of one of my blocks" in a fixed number of steps.
//
// One mark per 16-byte granule of the 48-bit user address space, kept in a radix
// tree of four levels indexed by the address:
//   level 1 (root): bits 36-47, 4096 entries of level-2 tables;
//   level 2:        bits 24-35, 4096 entries of level-3 tables;
//   level 3:        bits 18-23,   64 entries of leaves;
//   leaf:           bits  4-17, 16384 marks.
// A lookup is four dependent loads and a byte test; a missing table means "not set".
// Tables are created on demand (zeroed, from LowLevelAllocator::Calloc) the first
// time an address below them is set. A leaf covers 256 KB of address space, so
// the blocks a thread is using usually lie in one or two leaves (leaves of 64 KB cost
// the heap's fast paths a third of their speed in memo misses).
//
// A mark is a byte of its own, not a bit of a shared word: marking and unmarking
// are plain stores, never atomic read-modify-writes, so threads marking nearby
// blocks at once neither lose each other's marks nor pay for a locked instruction.
// That costs one byte per 16 bytes of the address space the blocks lie in.
//
// Set, ClearIfSet and Test may run on any threads at once without a lock (each
// address is marked and unmarked by one thread at a time: the one that takes or
// gives back the block starting there). Tables are published with compare-and-swap.
//
// Leaves left without a mark are given back by ReclaimEmptyLeaves (the owner calls it
// at the frame's end), so that address space the C library used once and left costs
// nothing: without it every 256 KB ever marked would keep its 16 KB leaf (a few freed
// leaves, kKeptLeaves for the process, are kept for the next leaves made). Readers take no lock,
// so a leaf is freed only once no thread can still hold it:
//   - every operation is bracketed by a per-thread counter (odd while it runs: two
//     plain stores to thread-local memory, no locked instruction);
//   - an empty leaf is first marked retiring and the bitmap's memo tag changes, so that
//     no thread's memo of the leaf matches any more; a slow path that meets a retiring
//     leaf and wants to mark in it makes it active again;
//   - a process-wide memory barrier (membarrier) then makes every thread's counter and
//     every thread's view of the new tag agree, and the reclaimer waits for each
//     operation that was running to end;
//   - a leaf still empty and still retiring is then dead and unlinked; after one more
//     barrier and wait it is freed.
// Without membarrier (an old kernel, a sandbox refusing it) nothing is reclaimed.
// Level-1 to level-3 tables are never freed while the bitmap lives (32 KB for the
// bitmap, 32 KB per 64 GB and 520 bytes per 16 MB region of address space).
// Destroying the bitmap frees them all.
class AddressBitmap
{
public:
    static constexpr int kGranuleShift = 4;
    static constexpr int kLeafBits = 14;
    static constexpr int kLevel3Bits = 6;
    static constexpr int kLevel2Bits = 12;
    static constexpr int kLevel1Bits = 12;
    static constexpr int kAddressBits = kGranuleShift + kLeafBits + kLevel3Bits + kLevel2Bits + kLevel1Bits;
    static_assert(kAddressBits == 48, "the tree covers the 48-bit user address space");

    static constexpr size_t kLeafMarks = size_t(1) << kLeafBits;
    enum LeafState : uint32_t
    {
        kLeafActive = 0, // zeroed memory: a new leaf is active
        kLeafRetiring = 1,
        kLeafDead = 2,
    };
    struct Leaf
    {
        std::atomic<uint8_t> marks[kLeafMarks];
        std::atomic<uint32_t> state;
        // The reclaimer's own: the leaf was empty when it last looked (read and written
        // under the reclaimer's lock only).
        uint32_t seenEmpty;
        // The reclaimer's own too: the 64-byte line of marks where it last found one. A
        // leaf in use usually keeps that mark, so a look at it reads one line, not 16 KB.
        uint32_t markedLine;
    };
    struct Level3
    {
        std::atomic<Leaf*> entries[size_t(1) << kLevel3Bits];
        // The level-3 table made before this one (tables are never freed while the
        // bitmap lives): the reclaimer walks this list, not the whole tree.
        std::atomic<Level3*> next;
    };
    struct Level2
    {
        std::atomic<Level3*> entries[size_t(1) << kLevel2Bits];
    };
    struct Level1
    {
        std::atomic<Level2*> entries[size_t(1) << kLevel1Bits];
    };

    AddressBitmap();
    ~AddressBitmap();
    AddressBitmap(const AddressBitmap&) = delete;
    AddressBitmap& operator=(const AddressBitmap&) = delete;

    // Sets the mark of the granule holding the address. False when a table could not
    // be created or the address lies outside the covered space; nothing is set then.
    // A mark may carry a small value (1 to 255) for its owner; Set(address) marks with 1.
    bool Set(const void* address, uint8_t value = 1)
    {
        OperationScope operation;
        if (std::atomic<uint8_t>* mark = MemoMark(address))
        {
            mark->store(value ? value : 1, std::memory_order_relaxed);
            return true;
        }
        return SetSlow(address, value);
    }
    // Clears the mark of a 16-byte aligned address and answers the value it had (0: not set).
    uint8_t ClearIfSet(const void* address)
    {
        OperationScope operation;
        if (std::atomic<uint8_t>* mark = MemoMark(address))
        {
            uint8_t value = mark->load(std::memory_order_relaxed);
            if (value)
                mark->store(0, std::memory_order_relaxed);
            return value;
        }
        return ClearIfSetSlow(address);
    }
    // True when the address is 16-byte aligned and its mark is set.
    bool Test(const void* address) const { return Get(address) != 0; }
    // The value of the mark of a 16-byte aligned address (0: not set, as for any other address).
    uint8_t Get(const void* address) const
    {
        OperationScope operation;
        if (const std::atomic<uint8_t>* mark = MemoMark(address))
            return mark->load(std::memory_order_relaxed);
        return GetSlow(address);
    }
    // Brackets one operation of the calling thread on any bitmap: a leaf it reaches stays
    // allocated until the scope ends. Set, ClearIfSet and Get/Test open their own; a
    // caller of MemoMark opens one around the look-up and its use of the mark. Scopes do
    // not nest (no bitmap call inside one).
    class OperationScope
    {
    public:
        [[gnu::always_inline]] OperationScope() : m_Begun(t_Operations.load(std::memory_order_relaxed) + 1)
        {
            t_Operations.store(m_Begun, std::memory_order_relaxed);
            // The reclaimer's barrier orders this store before the loads that follow.
            std::atomic_signal_fence(std::memory_order_seq_cst);
        }
        [[gnu::always_inline]] ~OperationScope() { t_Operations.store(m_Begun + 1, std::memory_order_release); }
        OperationScope(const OperationScope&) = delete;
        OperationScope& operator=(const OperationScope&) = delete;

    private:
        uint64_t m_Begun;
    };

    // The mark of a 16-byte aligned address whose leaf the calling thread has just
    // used (no call, no table walk); null otherwise: then use Set, ClearIfSet or Test.
    // Only within an OperationScope.
    std::atomic<uint8_t>* MemoMark(const void* address) const
    {
        uintptr_t at = reinterpret_cast<uintptr_t>(address);
        Leaf* leaf = (at & 15) == 0 ? MemoLeaf(at) : nullptr;
        return leaf ? &leaf->marks[MarkIndex(at)] : nullptr;
    }

    // Bytes of tables currently allocated.
    size_t GetTableBytes() const { return m_TableBytes.load(std::memory_order_relaxed); }
    // Leaves currently allocated.
    size_t GetLeafCount() const { return m_Leaves.load(std::memory_order_relaxed); }

    // Looks at up to maxLooks leaves (going round the level-3 tables from where the last
    // call stopped) and frees those found empty at two looks in a row, once no thread can
    // hold them; answers the number freed. A round costs the leaves' slots, not the tree:
    // address space spread over many 64 GB regions (a sanitizer's heap) walks no empty
    // level-2 entries. One thread at a time per process (the others
    // wait); 0 when the process cannot reclaim (no membarrier).
    size_t ReclaimEmptyLeaves(int maxLooks = kLooksPerReclaim);
    static constexpr int kLooksPerReclaim = 16;
    // At most this many leaves are retired by one call.
    static constexpr int kMaxRetiredPerReclaim = 16;
    // Freed leaves kept (for all bitmaps of the process) for the next ones made.
    static constexpr int kKeptLeaves = 16;
    // True when the process can reclaim leaves (asks the kernel once).
    static bool CanReclaim();

    // Each thread remembers, for each of a few bitmaps, the last leaf it used for each
    // value of the leaf index's low four bits, so that the common lookup near the blocks
    // it just used (which often lie in neighbouring leaves: the engine objects a list
    // makes and destroys spread over a dozen) is one compare instead of four loads. An entry's tag is the leaf index with the bitmap's memo tag above
    // it; the tag changes whenever leaves are retired, so no entry outlives its leaf.
    struct LeafMemo
    {
        uintptr_t tag;
        Leaf* leaf;
    };
    static constexpr int kMemoBitmaps = 8;
    static constexpr int kMemosPerBitmap = 16;
    static constexpr int kLeafMemos = kMemosPerBitmap * kMemoBitmaps;
    static constinit thread_local LeafMemo t_LeafMemos[kLeafMemos];
    // The calling thread's operation counter: odd while an operation runs.
    static constinit thread_local std::atomic<uint64_t> t_Operations;

private:
    static size_t MarkIndex(uintptr_t address)
    {
        return (address >> kGranuleShift) & ((uintptr_t(1) << kLeafBits) - 1);
    }
    static uintptr_t LeafKey(uintptr_t address) { return address >> (kGranuleShift + kLeafBits); }
    LeafMemo& MemoFor(uintptr_t key) const { return t_LeafMemos[m_MemoBase + (key & (kMemosPerBitmap - 1))]; }
    Leaf* MemoLeaf(uintptr_t address) const
    {
        uintptr_t key = LeafKey(address);
        const LeafMemo& memo = MemoFor(key);
        return memo.tag == (key | m_MemoTag.load(std::memory_order_relaxed)) ? memo.leaf : nullptr;
    }
    bool SetSlow(const void* address, uint8_t value);
    uint8_t ClearIfSetSlow(const void* address);
    uint8_t GetSlow(const void* address) const;
    template <class T>
    T* GetOrCreate(std::atomic<T*>& slot);
    // The leaf for marking at the address, made active (a dead one is unlinked and a new
    // one made in its place); null when a table could not be made.
    Leaf* GetOrCreateLeaf(std::atomic<Leaf*>& slot);
    Leaf* FindLeaf(uintptr_t address) const;
    // FindLeaf through the calling thread's memo of the leaves it used last. For a write
    // the leaf answered is active (null: none); a read may get a retiring or dead leaf,
    // whose marks it may read and clear but never set.
    Leaf* FindLeafFast(uintptr_t address, bool write) const;
    // The slow paths of threads that cannot take part in reclamation (unregistered, or
    // past their thread-local destructors) run under the reclaimer's lock.
    template <class F>
    auto SlowPath(F&& f) const;
    // Sets (value != 0) or clears the mark of the address in an existing leaf; answers
    // its old value.
    uint8_t ChangeMark(uintptr_t address, Leaf* leaf, uint8_t value);

    uint64_t m_Id; // tells bitmaps apart in the threads' leaf memos, even one built where another was
    // The id placed above the leaf index in a memo tag (kNoMemo: this bitmap uses no memo),
    // and the first of the bitmap's kMemosPerBitmap memo entries.
    std::atomic<uintptr_t> m_MemoTag;
    int m_MemoBase;
    std::atomic<Level1*> m_Root{nullptr};
    std::atomic<size_t> m_TableBytes{0};
    std::atomic<size_t> m_Leaves{0};
    // Every level-3 table, the newest first (pushed when it is published).
    std::atomic<Level3*> m_Level3s{nullptr};
    // Where the next ReclaimEmptyLeaves starts looking: a level-3 table (null: the newest)
    // and a slot in it (the reclaimer's own).
    Level3* m_ReclaimTable = nullptr;
    size_t m_ReclaimSlot = 0;
};
