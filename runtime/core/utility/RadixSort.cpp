/*
 * Sorts indices rather than keys, one byte per pass from the lowest to the highest, moving them
 * between two arrays that swap roles after each pass. All byte counts are taken once up front,
 * since reordering does not change them. The ranks survive between calls of equal count and serve
 * as the starting order of the next one.
 */
#include "runtime/core/utility/RadixSort.h"

#include "runtime/core/memory/MemoryManager.h"

#include <cstring>
#include <utility>

IndexRadixSorter::~IndexRadixSorter()
{
    FreeWithLabel(m_Ranks, kMemUtility);
    FreeWithLabel(m_Spare, kMemUtility);
}

// Grows the arrays when needed, never shrinks them, and always restarts from the identity order,
// so the old ranks need no copying.
void IndexRadixSorter::Resize(uint32_t count)
{
    if (count > m_Capacity)
    {
        FreeWithLabel(m_Ranks, kMemUtility);
        FreeWithLabel(m_Spare, kMemUtility);
        m_Ranks = static_cast<uint32_t*>(AllocateWithLabel(sizeof(uint32_t) * count, 16, kMemUtility));
        m_Spare = static_cast<uint32_t*>(AllocateWithLabel(sizeof(uint32_t) * count, 16, kMemUtility));
        m_Capacity = count;
    }
    for (uint32_t i = 0; i < count; ++i)
        m_Ranks[i] = i;
    m_Count = count;
}

// Needs at least one key, as it reads the first rank before the loop. Key decides the comparison:
// 0xFFFFFFFF is -1 when signed and the largest value otherwise.
template <class Key>
bool IndexRadixSorter::CountBytesAndCheckOrder(const Key* keys, uint32_t count)
{
    uint32_t* h0 = m_Histogram;
    uint32_t* h1 = m_Histogram + 256;
    uint32_t* h2 = m_Histogram + 512;
    uint32_t* h3 = m_Histogram + 768;
    bool sorted = true;
    Key previous = keys[m_Ranks[0]];
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t key = static_cast<uint32_t>(keys[i]);
        ++h0[key & 0xFF];
        ++h1[(key >> 8) & 0xFF];
        ++h2[(key >> 16) & 0xFF];
        ++h3[key >> 24];
        const Key inOrder = keys[m_Ranks[i]];
        if (inOrder < previous)
            sorted = false;
        previous = inOrder;
    }
    return sorted;
}

IndexRadixSorter& IndexRadixSorter::Sort(const uint32_t* keys, uint32_t count, bool isSigned)
{
    if (count != m_Count || !m_Ranks)
        Resize(count);
    std::memset(m_Histogram, 0, sizeof(m_Histogram));
    if (count == 0)
        return *this;

    // One pass counts all four bytes and checks whether the keys, read in the
    // current rank order, are already in order.
    const bool sorted = isSigned ? CountBytesAndCheckOrder(reinterpret_cast<const int32_t*>(keys), count)
                                 : CountBytesAndCheckOrder(keys, count);
    if (sorted)
        return *this;

    // A set top bit in the highest byte marks a negative key, so bytes 128 to 255 count them.
    uint32_t negatives = 0;
    if (isSigned)
        for (int v = 128; v < 256; ++v)
            negatives += m_Histogram[768 + v];

    for (int b = 0; b < 4; ++b)
    {
        const uint32_t* histogram = m_Histogram + 256 * b;
        // Every key has the same byte here: the pass would change nothing.
        if (histogram[(keys[0] >> (8 * b)) & 0xFF] == count)
            continue;
        if (b == 3 && isSigned)
        {
            // Negative keys go first, with the others behind them. For keys 5, -1, 3 there is one
            // negative: byte 255 starts at 0 and byte 0 at 1, and the final ranks are 1, 2, 0.
            m_Offsets[0] = negatives;
            for (int v = 1; v < 128; ++v)
                m_Offsets[v] = m_Offsets[v - 1] + histogram[v - 1];
            m_Offsets[128] = 0;
            for (int v = 129; v < 256; ++v)
                m_Offsets[v] = m_Offsets[v - 1] + histogram[v - 1];
        }
        else
        {
            m_Offsets[0] = 0;
            for (int v = 1; v < 256; ++v)
                m_Offsets[v] = m_Offsets[v - 1] + histogram[v - 1];
        }
        const int shift = 8 * b;
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t index = m_Ranks[i];
            // Walking the ranks forwards and advancing the offset after each write keeps equal
            // bytes in their earlier order, which the later passes rely on.
            m_Spare[m_Offsets[(keys[index] >> shift) & 0xFF]++] = index;
        }
        // After the swap m_Ranks holds the newest order, so a pointer taken from GetRanks before a
        // sort must be fetched again.
        std::swap(m_Ranks, m_Spare);
    }
    return *this;
}
