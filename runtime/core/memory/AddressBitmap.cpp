#include "runtime/core/memory/AddressBitmap.h"

#include "runtime/core/memory/LowLevelAllocator.h"

#include <type_traits>

namespace
{
constexpr int kLeafShift = AddressBitmap::kGranuleShift;
constexpr int kLevel3Shift = kLeafShift + AddressBitmap::kLeafBits;
constexpr int kLevel2Shift = kLevel3Shift + AddressBitmap::kLevel3Bits;
constexpr int kLevel1Shift = kLevel2Shift + AddressBitmap::kLevel2Bits;

inline size_t Index(uintptr_t address, int shift, int bits)
{
    return (address >> shift) & ((uintptr_t(1) << bits) - 1);
}

inline bool InRange(uintptr_t address)
{
    return (address >> AddressBitmap::kAddressBits) == 0;
}

// Tables are plain arrays of atomics; zeroed memory is their empty state.
template <class T>
T* NewTable()
{
    static_assert(std::is_trivially_destructible_v<T>);
    return static_cast<T*>(LowLevelAllocator::Calloc(1, sizeof(T)));
}
}

AddressBitmap::~AddressBitmap()
{
    Level1* root = m_Root.load(std::memory_order_acquire);
    if (!root)
        return;
    for (auto& e1 : root->entries)
    {
        Level2* l2 = e1.load(std::memory_order_relaxed);
        if (!l2)
            continue;
        for (auto& e2 : l2->entries)
        {
            Level3* l3 = e2.load(std::memory_order_relaxed);
            if (!l3)
                continue;
            for (auto& e3 : l3->entries)
                LowLevelAllocator::Free(e3.load(std::memory_order_relaxed));
            LowLevelAllocator::Free(l3);
        }
        LowLevelAllocator::Free(l2);
    }
    LowLevelAllocator::Free(root);
}

template <class T>
T* AddressBitmap::GetOrCreate(std::atomic<T*>& slot)
{
    T* table = slot.load(std::memory_order_acquire);
    if (table)
        return table;
    T* created = NewTable<T>();
    if (!created)
        return nullptr;
    if (m_Concurrent)
    {
        if (!slot.compare_exchange_strong(table, created, std::memory_order_acq_rel, std::memory_order_acquire))
        {
            LowLevelAllocator::Free(created);
            return table;
        }
    }
    else
        slot.store(created, std::memory_order_release);
    m_TableBytes.fetch_add(sizeof(T), std::memory_order_relaxed);
    return created;
}

bool AddressBitmap::Set(const void* pointer)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (!InRange(address))
        return false;
    Level1* root = GetOrCreate(m_Root);
    if (!root)
        return false;
    Level2* l2 = GetOrCreate(root->entries[Index(address, kLevel1Shift, kLevel1Bits)]);
    if (!l2)
        return false;
    Level3* l3 = GetOrCreate(l2->entries[Index(address, kLevel2Shift, kLevel2Bits)]);
    if (!l3)
        return false;
    Leaf* leaf = GetOrCreate(l3->entries[Index(address, kLevel3Shift, kLevel3Bits)]);
    if (!leaf)
        return false;
    size_t bit = Index(address, kLeafShift, kLeafBits);
    std::atomic<uint64_t>& word = leaf->words[bit / 64];
    uint64_t mask = uint64_t(1) << (bit % 64);
    if (m_Concurrent)
    {
        word.fetch_or(mask, std::memory_order_relaxed);
        return true;
    }
    uint64_t old = word.load(std::memory_order_relaxed);
    if (!(old & mask))
    {
        word.store(old | mask, std::memory_order_relaxed);
        leaf->count.store(leaf->count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    return true;
}

AddressBitmap::Leaf* AddressBitmap::FindLeaf(uintptr_t address) const
{
    if (!InRange(address))
        return nullptr;
    Level1* root = m_Root.load(std::memory_order_acquire);
    if (!root)
        return nullptr;
    Level2* l2 = root->entries[Index(address, kLevel1Shift, kLevel1Bits)].load(std::memory_order_acquire);
    if (!l2)
        return nullptr;
    Level3* l3 = l2->entries[Index(address, kLevel2Shift, kLevel2Bits)].load(std::memory_order_acquire);
    if (!l3)
        return nullptr;
    return l3->entries[Index(address, kLevel3Shift, kLevel3Bits)].load(std::memory_order_acquire);
}

AddressBitmap::Leaf* AddressBitmap::ChangeBit(uintptr_t address, bool set, bool& changed)
{
    changed = false;
    Leaf* leaf = FindLeaf(address);
    if (!leaf)
        return nullptr;
    size_t bit = Index(address, kLeafShift, kLeafBits);
    std::atomic<uint64_t>& word = leaf->words[bit / 64];
    uint64_t mask = uint64_t(1) << (bit % 64);
    if (m_Concurrent)
    {
        uint64_t old = set ? word.fetch_or(mask, std::memory_order_relaxed)
                           : word.fetch_and(~mask, std::memory_order_relaxed);
        changed = ((old & mask) != 0) != set;
        return leaf;
    }
    uint64_t old = word.load(std::memory_order_relaxed);
    if (((old & mask) != 0) == set)
        return leaf;
    word.store(set ? (old | mask) : (old & ~mask), std::memory_order_relaxed);
    changed = true;
    return leaf;
}

void AddressBitmap::Clear(const void* pointer)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    bool changed;
    Leaf* leaf = ChangeBit(address, false, changed);
    if (!changed || m_Concurrent)
        return;
    leaf->count.store(leaf->count.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    ReleaseLeafIfEmpty(address, leaf);
}

bool AddressBitmap::ClearIfSet(const void* pointer)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (address & ((uintptr_t(1) << kGranuleShift) - 1))
        return false;
    bool changed;
    Leaf* leaf = ChangeBit(address, false, changed);
    if (!changed)
        return false;
    if (!m_Concurrent)
    {
        leaf->count.store(leaf->count.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
        ReleaseLeafIfEmpty(address, leaf);
    }
    return true;
}

void AddressBitmap::Unpin(const void* pointer)
{
    bool changed;
    ChangeBit(reinterpret_cast<uintptr_t>(pointer), false, changed);
}

void AddressBitmap::Repin(const void* pointer)
{
    bool changed;
    ChangeBit(reinterpret_cast<uintptr_t>(pointer), true, changed);
}

void AddressBitmap::ReleasePin(const void* pointer)
{
    if (m_Concurrent)
        return;
    uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    Leaf* leaf = FindLeaf(address);
    if (!leaf)
        return;
    leaf->count.store(leaf->count.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    ReleaseLeafIfEmpty(address, leaf);
}

void AddressBitmap::ReleaseLeafIfEmpty(uintptr_t address, Leaf* leaf)
{
    if (leaf->count.load(std::memory_order_relaxed) != 0)
        return;
    Level1* root = m_Root.load(std::memory_order_relaxed);
    Level2* l2 = root->entries[Index(address, kLevel1Shift, kLevel1Bits)].load(std::memory_order_relaxed);
    Level3* l3 = l2->entries[Index(address, kLevel2Shift, kLevel2Bits)].load(std::memory_order_relaxed);
    l3->entries[Index(address, kLevel3Shift, kLevel3Bits)].store(nullptr, std::memory_order_relaxed);
    LowLevelAllocator::Free(leaf);
    m_TableBytes.fetch_sub(sizeof(Leaf), std::memory_order_relaxed);
}

bool AddressBitmap::Test(const void* pointer) const
{
    uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (address & ((uintptr_t(1) << kGranuleShift) - 1))
        return false;
    Leaf* leaf = FindLeaf(address);
    if (!leaf)
        return false;
    size_t bit = Index(address, kLeafShift, kLeafBits);
    return (leaf->words[bit / 64].load(std::memory_order_relaxed) >> (bit % 64)) & 1;
}
