#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

// Answers "is this the start of one of my blocks" in a fixed number of steps.
//
// One bit per 16-byte granule of the 48-bit user address space, kept in a radix
// tree of four levels indexed by the address:
//   level 1 (root): bits 36-47, 4096 entries of level-2 tables;
//   level 2:        bits 24-35, 4096 entries of level-3 tables;
//   level 3:        bits 15-23,  512 entries of leaves;
//   leaf:           bits  4-14, 2048 bits in 32 words, plus the count of its set bits.
// A lookup is four dependent loads and a bit test; a missing table means "not set".
// Tables are created on demand (zeroed, from LowLevelAllocator::Calloc) the first
// time an address below them is set. A leaf covers 32 KB of address space.
//
// Two modes:
// - locked: the owner serialises every call with its own mutex; a leaf whose count
//   returns to 0 is freed at once.
// - concurrent: Set, Clear and Test may run on any threads at once without a lock.
//   Tables are published with compare-and-swap and never freed while the bitmap
//   lives, so a lock-free reader never meets freed memory.
// Interior tables stay until the bitmap is destroyed, which frees everything.
class AddressBitmap
{
public:
    static constexpr int kGranuleShift = 4;
    static constexpr int kLeafBits = 11;
    static constexpr int kLevel3Bits = 9;
    static constexpr int kLevel2Bits = 12;
    static constexpr int kLevel1Bits = 12;
    static constexpr int kAddressBits = kGranuleShift + kLeafBits + kLevel3Bits + kLevel2Bits + kLevel1Bits;
    static_assert(kAddressBits == 48, "the tree covers the 48-bit user address space");

    static constexpr size_t kLeafWords = (size_t(1) << kLeafBits) / 64;
    struct Leaf
    {
        std::atomic<uint64_t> words[kLeafWords];
        std::atomic<size_t> count;
    };
    struct Level3
    {
        std::atomic<Leaf*> entries[size_t(1) << kLevel3Bits];
    };
    struct Level2
    {
        std::atomic<Level3*> entries[size_t(1) << kLevel2Bits];
    };
    struct Level1
    {
        std::atomic<Level2*> entries[size_t(1) << kLevel1Bits];
    };

    explicit AddressBitmap(bool concurrent) : m_Concurrent(concurrent) {}
    ~AddressBitmap();
    AddressBitmap(const AddressBitmap&) = delete;
    AddressBitmap& operator=(const AddressBitmap&) = delete;

    // Sets the bit of the granule holding the address. False when a table could not
    // be created or the address lies outside the covered space; nothing is set then.
    bool Set(const void* address);
    // Clears the bit. In locked mode an emptied leaf is freed.
    void Clear(const void* address);
    // Clears the bit of a 16-byte aligned address and answers whether it was set, in
    // one atomic step in concurrent mode (of two threads racing, one gets true).
    bool ClearIfSet(const void* address);
    // Locked mode, for moving a block: Unpin clears the bit but keeps its leaf counted,
    // so that Repin can set it again without creating anything; ReleasePin drops
    // that count afterwards (and frees the leaf when it was the last).
    void Unpin(const void* address);
    void Repin(const void* address);
    void ReleasePin(const void* address);
    // True when the address is 16-byte aligned and its bit is set.
    bool Test(const void* address) const;

    // Bytes of tables currently allocated.
    size_t GetTableBytes() const { return m_TableBytes.load(std::memory_order_relaxed); }

private:
    template <class T>
    T* GetOrCreate(std::atomic<T*>& slot);
    Leaf* FindLeaf(uintptr_t address) const;
    // Changes the bit of an existing leaf; returns the leaf or null.
    Leaf* ChangeBit(uintptr_t address, bool set, bool& changed);
    void ReleaseLeafIfEmpty(uintptr_t address, Leaf* leaf);

    bool m_Concurrent;
    std::atomic<Level1*> m_Root{nullptr};
    std::atomic<size_t> m_TableBytes{0};
};
