#pragma once
// The draw order of a render loop's pass records by precomputed key words: stable radix
// sorts of the 32-bit halves of the words that differ between records, least
// significant first. Records are made in entry order, so equal keys keep it. A radix
// sort because a comparison sort of a camera's records mispredicts about one branch per
// comparison, which costs more than the few byte passes most scenes need.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/core/utility/RadixSort.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace pass_sort
{
// A distance as an unsigned key of the same order; a NaN takes one fixed place (as
// +infinity) so that the order stays strict, -0 the place of +0.
inline uint32_t OrderedBits(float distance)
{
    if (std::isnan(distance))
        distance = std::numeric_limits<float>::infinity();
    if (distance == 0.0f)
        distance = 0.0f;
    const uint32_t bits = std::bit_cast<uint32_t>(distance);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

inline uint64_t Biased16(int16_t value)
{
    return static_cast<uint16_t>(static_cast<uint16_t>(value) ^ 0x8000u);
}

inline uint64_t Biased32(int32_t value)
{
    return static_cast<uint32_t>(value) ^ 0x80000000u;
}

// The record indices in draw order. `keyOf(i)` gives record i's `Words` key words, most
// significant first; `skipLowHalf` leaves out the last word's low half (when it only
// repeats the record order).
// `differ` holds, per word, the bits in which some record's key differs from the first
// record's (DifferingBits, or gathered by the caller as it makes the keys).
template <int Words, class KeyOf>
const uint32_t* SortRecords(uint32_t count, KeyOf keyOf, const uint64_t (&differingBits)[Words], bool skipLowHalf,
                            IndexRadixSorter& sorter, DynamicArray<uint32_t>& identity)
{
    uint64_t differ[Words];
    for (int w = 0; w < Words; ++w)
        differ[w] = differingBits[w];
    if (skipLowHalf)
        differ[Words - 1] &= ~uint64_t{0xFFFFFFFFu};
    DynamicArray<uint32_t> keys{kMemTempAlloc};
    bool sorted = false;
    for (int w = Words - 1; w >= 0; --w)
        for (int shift = 0; shift < 64; shift += 32)
        {
            if (((differ[w] >> shift) & 0xFFFFFFFFu) == 0)
                continue;
            keys.ResizeUninitialized(count);
            for (uint32_t i = 0; i < count; ++i)
                keys[i] = static_cast<uint32_t>(keyOf(i)[w] >> shift);
            sorter.Sort(keys.Data(), count, false);
            sorted = true;
        }
    if (sorted)
        return sorter.GetRanks();
    // Nothing differs: the records' own order.
    identity.ResizeUninitialized(count);
    for (uint32_t i = 0; i < count; ++i)
        identity[i] = i;
    return identity.Data();
}

// Per word, the bits in which some record's key differs from the first record's.
template <int Words, class KeyOf>
void DifferingBits(uint32_t count, KeyOf keyOf, uint64_t (&differ)[Words])
{
    for (int w = 0; w < Words; ++w)
        differ[w] = 0;
    if (count == 0)
        return;
    const uint64_t* first = keyOf(0);
    for (uint32_t i = 1; i < count; ++i)
    {
        const uint64_t* key = keyOf(i);
        for (int w = 0; w < Words; ++w)
            differ[w] |= key[w] ^ first[w];
    }
}

template <int Words, class KeyOf>
const uint32_t* SortRecords(uint32_t count, KeyOf keyOf, bool skipLowHalf, IndexRadixSorter& sorter,
                            DynamicArray<uint32_t>& identity)
{
    uint64_t differ[Words];
    DifferingBits<Words>(count, keyOf, differ);
    return SortRecords<Words>(count, keyOf, differ, skipLowHalf, sorter, identity);
}
} // namespace pass_sort
