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

namespace
{
std::atomic<uint64_t> g_NextBitmapId{1};

// Leaf indexes fit below bit 30 of a tag (48-bit addresses, 18 bits per leaf); the id
// goes from bit 40 up, so ids below 2^24 make tags that no other bitmap can have.
constexpr int kMemoIdShift = 40;
constexpr uint64_t kMemoIdLimit = uint64_t(1) << (64 - kMemoIdShift);
// A tag no memo entry ever holds (entries hold real tags, or 0 before their first use).
constexpr uintptr_t kNoMemo = ~uintptr_t(0);
static_assert(AddressBitmap::kAddressBits - AddressBitmap::kGranuleShift - AddressBitmap::kLeafBits <= kMemoIdShift);

}

constinit thread_local AddressBitmap::LeafMemo AddressBitmap::t_LeafMemos[AddressBitmap::kLeafMemos] = {};

AddressBitmap::AddressBitmap() : m_Id(g_NextBitmapId.fetch_add(1, std::memory_order_relaxed))
{
    m_MemoTag = m_Id < kMemoIdLimit ? static_cast<uintptr_t>(m_Id) << kMemoIdShift : kNoMemo;
    m_MemoBase = static_cast<int>(m_Id % kMemoBitmaps) * kMemosPerBitmap;
}

AddressBitmap::Leaf* AddressBitmap::FindLeafFast(uintptr_t address) const
{
    if (m_MemoTag == kNoMemo)
        return FindLeaf(address);
    uintptr_t key = LeafKey(address);
    LeafMemo& memo = MemoFor(key);
    if (memo.tag == (key | m_MemoTag))
        return memo.leaf;
    Leaf* leaf = FindLeaf(address);
    if (leaf)
        memo = LeafMemo{key | m_MemoTag, leaf};
    return leaf;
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
    if (!slot.compare_exchange_strong(table, created, std::memory_order_acq_rel, std::memory_order_acquire))
    {
        LowLevelAllocator::Free(created);
        return table;
    }
    m_TableBytes.fetch_add(sizeof(T), std::memory_order_relaxed);
    return created;
}

bool AddressBitmap::SetSlow(const void* pointer, uint8_t value)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (!InRange(address))
        return false;
    Leaf* leaf = FindLeafFast(address);
    if (!leaf)
    {
        Level1* root = GetOrCreate(m_Root);
        if (!root)
            return false;
        Level2* l2 = GetOrCreate(root->entries[Index(address, kLevel1Shift, kLevel1Bits)]);
        if (!l2)
            return false;
        Level3* l3 = GetOrCreate(l2->entries[Index(address, kLevel2Shift, kLevel2Bits)]);
        if (!l3)
            return false;
        leaf = GetOrCreate(l3->entries[Index(address, kLevel3Shift, kLevel3Bits)]);
        if (!leaf)
            return false;
    }
    ChangeMark(address, leaf, value ? value : 1);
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

uint8_t AddressBitmap::ChangeMark(uintptr_t address, Leaf* leaf, uint8_t value)
{
    std::atomic<uint8_t>& mark = leaf->marks[Index(address, kLeafShift, kLeafBits)];
    uint8_t old = mark.load(std::memory_order_relaxed);
    if (old == value)
        return old;
    mark.store(value, std::memory_order_relaxed);
    return old;
}

uint8_t AddressBitmap::ClearIfSetSlow(const void* pointer)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (address & ((uintptr_t(1) << kGranuleShift) - 1))
        return 0;
    Leaf* leaf = FindLeafFast(address);
    if (!leaf)
        return 0;
    return ChangeMark(address, leaf, 0);
}

uint8_t AddressBitmap::GetSlow(const void* pointer) const
{
    uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (address & ((uintptr_t(1) << kGranuleShift) - 1))
        return 0;
    Leaf* leaf = FindLeafFast(address);
    return leaf ? leaf->marks[Index(address, kLeafShift, kLeafBits)].load(std::memory_order_relaxed) : 0;
}
