#pragma once
// Marsaglia's xorshift128 over four 32-bit words. Seeding with s gives x = s and each
// following word the one before times 1812433253 plus 1 (modulo 2^32), so seed 0 gives
// (0, 1, 0x6C078966, 0x714ACB3F). The particle modules, the built-in rotation texture
// and the scripts' random numbers all draw from it.
#include <bit>
#include <cstdint>

class RandomGenerator
{
public:
    static constexpr uint32_t kSeedMultiplier = 1812433253u;

    RandomGenerator() { SetSeed(0); }
    explicit RandomGenerator(uint32_t seed) { SetSeed(seed); }

    void SetSeed(uint32_t seed)
    {
        x = seed;
        y = x * kSeedMultiplier + 1u;
        z = y * kSeedMultiplier + 1u;
        w = z * kSeedMultiplier + 1u;
    }

    // The next 32-bit value (the new w).
    uint32_t Get()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // The low 23 bits times the float one unit above 2^-23 (bits 0x34000001): [0, 1],
    // where the largest value rounds to exactly 1.
    static float ToFloat(uint32_t value) { return static_cast<float>(value & 0x7FFFFFu) * std::bit_cast<float>(0x34000001u); }
    // Bits 15 to 22 of a value.
    static uint32_t ToByte(uint32_t value) { return (value >> 15) & 0xFFu; }

    float GetFloat() { return ToFloat(Get()); }
    uint32_t GetByte() { return ToByte(Get()); }

    uint32_t x, y, z, w;
};

// The first float of a fresh generator seeded with seed + offset: the stateless random
// value of one property of one particle.
inline float RandomFloatForSeed(uint32_t seed, uint32_t offset)
{
    RandomGenerator generator(seed + offset);
    return generator.GetFloat();
}
