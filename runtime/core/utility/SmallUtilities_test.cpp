#include "runtime/core/files/MurmurHash.h"
#include "runtime/core/utility/CollisionVoxelCache.h"
#include "runtime/core/utility/CombinerWord.h"
#include "runtime/core/utility/PerlinNoise.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cmath>

namespace
{
// ---------------------------------------------------------------------------
// Perlin noise

TEST(PerlinNoise2D, MatchesValuesWorkedByHand)
{
    // (0.5, 0.5): X = Y = 0, A = P[0] = 151, B = P[1] = 160; the corner hashes
    // P[P[151]], P[P[160]], P[P[152]], P[P[161]] have gradients 4, 6, 12 and 0.
    // g00 = grad 4 (dx=.5, dy=.5) = .5 - .5 = 0; g10 = grad 6 (-.5, .5) = -(-.5) - .5 = 0;
    // g01 = grad 12 (.5, -.5) = -.5 + .5 = 0; g11 = grad 0 (-.5, -.5) = -1.
    // u = v = fade(.5) = .5: lerp(.5, lerp(.5, 0, 0), lerp(.5, 0, -1)) = -.25.
    struct Case
    {
        float x, y, expected;
    };
    const Case cases[] = {
        {0.5f, 0.5f, -0.25f},
        // Same cell, fades fade(.75) = 459/512 and fade(.25) = 53/512.
        {0.75f, 0.25f, -459.0f / 2048.0f},
        {1.25f, 2.75f, 162027.0f / 1048576.0f},
        {100.5f, 7.25f, 821.0f / 2048.0f},
        // Lattice points.
        {0.0f, 0.0f, 0.0f},
        {3.0f, 7.0f, 0.0f},
        {255.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PerlinNoise2D(c.x, c.y), c.expected) << c.x << ", " << c.y;
        // Mirrored at both axes, period 256 along each.
        EXPECT_EQ(PerlinNoise2D(-c.x, c.y), c.expected);
        EXPECT_EQ(PerlinNoise2D(c.x, -c.y), c.expected);
        EXPECT_EQ(PerlinNoise2D(c.x + 256.0f, c.y), c.expected);
        EXPECT_EQ(PerlinNoise2D(c.x, c.y + 512.0f), c.expected);
    }
    // Inputs beyond the integer range give a finite value.
    EXPECT_TRUE(std::isfinite(PerlinNoise2D(3e9f, 1e38f)));
}

// ---------------------------------------------------------------------------
// Combiner word

TEST(CombinerWord, DecodesTheBitLayout)
{
    struct Case
    {
        uint32_t word;
        bool allow10;
        uint32_t operation;
        uint32_t sources[3];
        uint32_t operands[3];
        uint32_t scale;
    };
    const Case cases[] = {
        {0x01000000u, true, 0, {0, 0, 0}, {0, 0, 0}, 1},
        // Three-argument form, index 2: operation 10 only when allowed; operand 2 is 1.
        {0x0100C000u, true, 10, {0, 0, 0}, {0, 0, 1}, 1},
        {0x0100C000u, false, 5, {0, 0, 0}, {0, 0, 1}, 1},
        // Index 3 with bits 10-12 holding 2: operation 9, argument 2 from the previous
        // stage, one minus alpha; with 6 the operand is 7 (taken unchanged).
        {0x0100E000u | (2u << 10), true, 9, {0, 0, 0}, {0, 0, 3}, 1},
        {0x0100E000u | (6u << 10), true, 9, {0, 0, 0}, {0, 0, 7}, 1},
        // Index 0 and 1, with argument 2 from the primary colour.
        {0x00008300u, true, 5, {0, 0, 3}, {0, 0, 1}, 0},
        {0x0000A100u, false, 8, {0, 0, 1}, {0, 0, 1}, 0},
        // Two-argument form: every field, and an operation byte above 10 passed through.
        {(4u << 24) | (3u << 16) | (2u << 18) | (1u << 8) | 1u | (3u << 2), true, 1, {3, 1, 0}, {2, 3, 0}, 4},
        {(0x7Fu << 8) | 2u | (0x3Fu << 2) | (0x3Fu << 18), false, 0x7F, {0, 2, 0}, {0x3F, 0x3F, 0}, 0},
        {0xFFFFFFFFu, true, 9, {3, 3, 3}, {0x3F, 0x3F, 7}, 255},
    };
    for (const Case& c : cases)
    {
        DecodedCombiner d = DecodeCombinerWord(c.word, c.allow10);
        EXPECT_EQ(d.operation, c.operation) << std::hex << c.word;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(d.sources[i], c.sources[i]) << std::hex << c.word << " argument " << i;
            EXPECT_EQ(d.operands[i], c.operands[i]) << std::hex << c.word << " argument " << i;
        }
        EXPECT_EQ(d.scale, c.scale) << std::hex << c.word;
    }
}

// ---------------------------------------------------------------------------
// Particle collision voxel cache

CollisionVoxelRecord Record(uint8_t fill)
{
    CollisionVoxelRecord r;
    std::memset(r.bytes, fill, sizeof(r.bytes));
    return r;
}

TEST(CollisionVoxelCache, KeysFollowCellsAndDirections)
{
    const float plusX[3] = {1, 0.5f, -0.5f}, minusX[3] = {-1, 0.5f, 0.5f}, plusY[3] = {0, 2, 1};
    const float p0[3] = {0.5f, 3.9f, 0.5f}, p1[3] = {0.5f, 0.1f, 0.5f}, p2[3] = {0.5f, 4.0f, 0.5f};
    using C = CollisionVoxelCache;
    // y cells are four units tall with voxel size 1.
    EXPECT_EQ(C::MakeKey(p0, plusX, 1), C::MakeKey(p1, plusX, 1));
    EXPECT_NE(C::MakeKey(p0, plusX, 1), C::MakeKey(p2, plusX, 1));
    EXPECT_NE(C::MakeKey(p0, plusX, 1), C::MakeKey(p0, minusX, 1));
    EXPECT_EQ(C::MakeKey(p2, plusY, 1), C::HashCell(0, 1, 0) ^ 2u);
    // Negative coordinates floor downwards.
    const float negative[3] = {-0.1f, 0, 0};
    EXPECT_EQ(C::MakeKey(negative, plusX, 1), C::HashCell(-1, 0, 0));
    // The cell's bytes, little-endian, hashed with the fixed seed.
    const uint8_t bytes[12] = {0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0x80};
    EXPECT_EQ(C::HashCell(-1, 2, INT32_MIN), MurmurHash64A(bytes, 12, 0xDEADBEEF186726FEull));

    struct Direction
    {
        float v[3];
        int code;
    };
    const Direction directions[] = {
        {{2, 1, -1}, 0}, {{-2, 1, 1}, 1}, {{1, 2, 1}, 2}, {{1, -2, 1}, 3},
        {{0, 1, 3}, 4},  {{0, 1, -3}, 5}, {{0, 0, 0}, 1}, {{1, 1, 1}, 0}, // ties go to x, then y
        {{0, -1, 1}, 3},
    };
    for (const Direction& d : directions)
        EXPECT_EQ(C::DirectionCode(d.v), d.code) << d.v[0] << " " << d.v[1] << " " << d.v[2];
}

TEST(CollisionVoxelCache, SetReplacesAndGetLeavesOutputsAloneWhenAbsent)
{
    CollisionVoxelCache cache;
    const float p[3] = {5.5f, 1, 2}, v[3] = {0, 0, 1};
    CollisionVoxelRecord out = Record(0xEE);
    int a = 7, b = 8;
    EXPECT_FALSE(cache.Get(p, v, out, a, b, 1));
    EXPECT_EQ(out.bytes[0], 0xEE);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
    EXPECT_TRUE(cache.Set(p, v, Record(1), 10, 11, 1));
    EXPECT_TRUE(cache.Set(p, v, Record(2), 20, 21, 1));
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    ASSERT_TRUE(cache.Get(p, v, out, a, b, 1));
    EXPECT_EQ(std::memcmp(out.bytes, Record(2).bytes, 16), 0);
    EXPECT_EQ(a, 20);
    EXPECT_EQ(b, 21);
}

TEST(CollisionVoxelCache, TheReservedCellIsNeverFound)
{
    // Cell (0, 0, 0) moving mainly towards +x is the deleted-bucket key.
    CollisionVoxelCache cache;
    const float p[3] = {0.25f, 3.5f, 0.75f}, v[3] = {1, 0.5f, 0};
    EXPECT_EQ(CollisionVoxelCache::MakeKey(p, v, 1), cache.GetDeletedKey());
    EXPECT_TRUE(cache.Set(p, v, Record(3), 1, 2, 1));
    CollisionVoxelRecord out;
    int a = 0, b = 0;
    EXPECT_FALSE(cache.Get(p, v, out, a, b, 1));
    // The same cell in another direction is stored as usual.
    const float back[3] = {-1, 0, 0};
    EXPECT_TRUE(cache.Set(p, back, Record(4), 1, 2, 1));
    EXPECT_TRUE(cache.Get(p, back, out, a, b, 1));
}

TEST(CollisionVoxelCache, GrowsBeforeItWouldBeMoreThanHalfFull)
{
    CollisionVoxelCache cache;
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    const float v[3] = {0, -1, 0};
    auto position = [](int i, float out[3]) {
        out[0] = static_cast<float>(i) + 0.5f;
        out[1] = 9;
        out[2] = -3;
    };
    float p[3];
    for (int i = 0; i < 16; ++i)
    {
        position(i, p);
        cache.Set(p, v, Record(static_cast<uint8_t>(i)), i, -i, 1);
    }
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    position(16, p);
    cache.Set(p, v, Record(16), 16, -16, 1);
    EXPECT_EQ(cache.GetBucketCount(), 64u);
    for (int i = 17; i < 1000; ++i)
    {
        position(i, p);
        cache.Set(p, v, Record(static_cast<uint8_t>(i)), i, -i, 1);
    }
    EXPECT_EQ(cache.GetEntryCount(), 1000u);
    EXPECT_EQ(cache.GetBucketCount(), 2048u);
    for (int i = 0; i < 1000; ++i)
    {
        position(i, p);
        CollisionVoxelRecord out;
        int a = 0, b = 0;
        ASSERT_TRUE(cache.Get(p, v, out, a, b, 1)) << i;
        EXPECT_EQ(a, i);
        EXPECT_EQ(b, -i);
        EXPECT_EQ(out.bytes[15], static_cast<uint8_t>(i));
    }
}
}
