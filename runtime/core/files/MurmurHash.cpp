/*
 * Computes three variants of MurmurHash2 over a byte buffer that is only read. Each one multiplies
 * and folds whole words into a running hash, adds the bytes left over, and ends with shifts and
 * multiplies that spread the last input over the other bits. The two 32-bit functions share Mix32
 * but treat the tail and the length differently, so their results cannot be exchanged. Constants,
 * shifts and the order of steps all decide the result; changing one changes the hashes.
 */
#include "runtime/core/files/MurmurHash.h"

#include <cstring>

namespace
{
// The engine runs on little-endian machines only; words are read with memcpy (no alignment needed).
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "words are read little-endian");

inline uint64_t Read64(const unsigned char* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline uint32_t Read32(const unsigned char* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

constexpr uint32_t kMix32 = 0x5bd1e995u;

inline void Mix32(uint32_t& h, uint32_t k)
{
    k *= kMix32;
    k ^= k >> 24;
    k *= kMix32;
    h *= kMix32;
    h ^= k;
}
}

uint64_t MurmurHash64A(const void* data, int length, uint64_t seed)
{
    const uint64_t m = 0xc6a4a7935bd1e995ull;
    const int r = 47;
    // The length is a signed 32-bit value widened to 64 bits.
    uint64_t h = seed ^ (static_cast<uint64_t>(static_cast<int64_t>(length)) * m);

    const unsigned char* p = static_cast<const unsigned char*>(data);
    // Stops after the last whole word so that no read passes the buffer: 13 bytes give one 8-byte
    // word and leave 13 & 7 = 5 for the switch.
    const unsigned char* end = p + (length > 0 ? (length / 8) * 8 : 0);
    for (; p != end; p += 8)
    {
        uint64_t k = Read64(p);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }

    // Enters at the highest leftover byte and falls through to the lowest. With no bytes left, the
    // multiply under case 1 is skipped too.
    switch (length & 7)
    {
    case 7:
        h ^= static_cast<uint64_t>(p[6]) << 48;
        [[fallthrough]];
    case 6:
        h ^= static_cast<uint64_t>(p[5]) << 40;
        [[fallthrough]];
    case 5:
        h ^= static_cast<uint64_t>(p[4]) << 32;
        [[fallthrough]];
    case 4:
        h ^= static_cast<uint64_t>(p[3]) << 24;
        [[fallthrough]];
    case 3:
        h ^= static_cast<uint64_t>(p[2]) << 16;
        [[fallthrough]];
    case 2:
        h ^= static_cast<uint64_t>(p[1]) << 8;
        [[fallthrough]];
    case 1:
        h ^= static_cast<uint64_t>(p[0]);
        h *= m;
    }

    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}

uint32_t MurmurHash2A(const void* data, int length, uint32_t seed)
{
    const uint32_t l = static_cast<uint32_t>(length);
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint32_t h = seed;
    int remaining = length;
    while (remaining >= 4)
    {
        Mix32(h, Read32(p));
        p += 4;
        remaining -= 4;
    }

    uint32_t t = 0;
    switch (remaining)
    {
    case 3:
        t ^= static_cast<uint32_t>(p[2]) << 16;
        [[fallthrough]];
    case 2:
        t ^= static_cast<uint32_t>(p[1]) << 8;
        [[fallthrough]];
    case 1:
        t ^= p[0];
    }

    // Mixed in even when no bytes remain and t is 0, unlike MurmurHash2, which skips its tail step
    // then.
    Mix32(h, t);
    Mix32(h, l);
    h ^= h >> 13;
    h *= kMix32;
    h ^= h >> 15;
    return h;
}

uint32_t MurmurHash2(const void* data, int length, uint32_t seed)
{
    // A negative length counts as 0 and hashes like an empty buffer.
    const int count = length > 0 ? length : 0;
    uint32_t h = seed ^ static_cast<uint32_t>(count);
    const unsigned char* p = static_cast<const unsigned char*>(data);
    const unsigned char* end = p + (count / 4) * 4;
    for (; p != end; p += 4)
        Mix32(h, Read32(p));
    switch (count & 3)
    {
    case 3:
        // Tail bytes go straight into h here, without passing through Mix32.
        h ^= static_cast<uint32_t>(p[2]) << 16;
        [[fallthrough]];
    case 2:
        h ^= static_cast<uint32_t>(p[1]) << 8;
        [[fallthrough]];
    case 1:
        h ^= static_cast<uint32_t>(p[0]);
        h *= kMix32;
    }
    h ^= h >> 13;
    h *= kMix32;
    h ^= h >> 15;
    return h;
}
