#pragma once
// A stable LSD radix sort of 32-bit keys that returns a permutation of indices.
#include <cstdint>

class IndexRadixSorter
{
public:
    IndexRadixSorter() = default;
    ~IndexRadixSorter();
    IndexRadixSorter(const IndexRadixSorter&) = delete;
    IndexRadixSorter& operator=(const IndexRadixSorter&) = delete;

    // Orders the key indices by ascending key. Equal keys keep the order the ranks
    // had before the call, so successive sorts of the same count compose into a sort
    // by several keys, the key sorted last being the most significant. A count other
    // than the previous one starts from the identity order.
    IndexRadixSorter& Sort(const uint32_t* keys, uint32_t count, bool isSigned);
    IndexRadixSorter& Sort(const int32_t* keys, uint32_t count)
    {
        return Sort(reinterpret_cast<const uint32_t*>(keys), count, true);
    }

    // The key indices in sorted order (GetCount() entries).
    const uint32_t* GetRanks() const { return m_Ranks; }
    uint32_t GetCount() const { return m_Count; }

private:
    // Fills the four byte histograms; true when the keys are already in rank order.
    template <class Key>
    bool CountBytesAndCheckOrder(const Key* keys, uint32_t count);
    void Resize(uint32_t count);

    uint32_t m_Histogram[4 * 256] = {};
    uint32_t m_Offsets[256] = {};
    uint32_t* m_Ranks = nullptr;
    uint32_t* m_Spare = nullptr;
    uint32_t m_Capacity = 0;
    uint32_t m_Count = 0;
};
