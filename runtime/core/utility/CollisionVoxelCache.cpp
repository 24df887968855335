#include "runtime/core/utility/CollisionVoxelCache.h"

#include "runtime/core/files/MurmurHash.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr uint64_t kSeed = 0xDEADBEEF186726FEull;

// floor(v) as a 32-bit integer; values outside its range (and NaN) give INT32_MIN,
// as the processor's conversion does, without undefined behaviour.
int32_t FloorToInt(float v)
{
    float f = std::floor(v);
    if (!(f >= -2147483648.0f && f < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(f);
}
}

CollisionVoxelCache::CollisionVoxelCache()
    : m_EmptyKey(HashCell(INT32_MAX, INT32_MAX, INT32_MAX)), m_DeletedKey(HashCell(0, 0, 0))
{
    Rehash(kMinBuckets);
}

uint64_t CollisionVoxelCache::HashCell(int32_t cx, int32_t cy, int32_t cz)
{
    uint8_t bytes[12];
    const int32_t cells[3] = {cx, cy, cz};
    for (int i = 0; i < 3; ++i)
    {
        uint32_t c = static_cast<uint32_t>(cells[i]);
        for (int k = 0; k < 4; ++k)
            bytes[4 * i + k] = static_cast<uint8_t>(c >> (8 * k));
    }
    return MurmurHash64A(bytes, 12, kSeed);
}

int CollisionVoxelCache::DirectionCode(const float v[3])
{
    float ax = std::fabs(v[0]), ay = std::fabs(v[1]), az = std::fabs(v[2]);
    if (ax >= ay && ax >= az)
        return v[0] > 0.0f ? 0 : 1;
    if (ay >= az)
        return v[1] > 0.0f ? 2 : 3;
    return v[2] > 0.0f ? 4 : 5;
}

uint64_t CollisionVoxelCache::MakeKey(const float p[3], const float v[3], float s)
{
    int32_t cx = FloorToInt(p[0] / s);
    int32_t cy = FloorToInt(p[1] / (4.0f * s));
    int32_t cz = FloorToInt(p[2] / s);
    return HashCell(cx, cy, cz) ^ static_cast<uint64_t>(DirectionCode(v));
}

uint32_t CollisionVoxelCache::Probe(uint64_t key) const
{
    uint32_t mask = m_Buckets.Size() - 1;
    uint32_t bucket = static_cast<uint32_t>(key >> 32) & mask;
    for (uint32_t probes = 1;; ++probes)
    {
        const Bucket& b = m_Buckets[bucket];
        if (b.key == key || b.key == m_EmptyKey)
            return bucket;
        bucket = (bucket + probes) & mask;
    }
}

void CollisionVoxelCache::Rehash(uint32_t bucketCount)
{
    DynamicArray<Bucket> old(kMemSTL);
    old.Swap(m_Buckets);
    m_Buckets.ResizeUninitialized(bucketCount);
    if (m_Buckets.Size() != bucketCount)
    {
        // Out of memory (reported by the allocator): keep the old table.
        m_Buckets.Swap(old);
        return;
    }
    for (Bucket& b : m_Buckets)
        b.key = m_EmptyKey;
    for (const Bucket& b : old)
        if (b.key != m_EmptyKey)
            m_Buckets[Probe(b.key)] = b;
}

bool CollisionVoxelCache::Set(const float position[3], const float movement[3], const CollisionVoxelRecord& record,
                              int first, int second, float voxelSize)
{
    uint64_t key = MakeKey(position, movement, voxelSize);
    // The reserved keys cannot be stored: that cell and direction are cast every time.
    if (key == m_EmptyKey || key == m_DeletedKey)
        return true;
    // Grow before an insert that would make the table more than half full: the
    // smallest power of two (at least 32) that stays under half full.
    if (m_Count + 1 > m_Buckets.Size() / 2)
    {
        uint32_t size = kMinBuckets;
        while (m_Count + 1 >= size / 2)
            size *= 2;
        if (size > m_Buckets.Size())
            Rehash(size);
    }
    uint32_t index = Probe(key);
    Bucket& b = m_Buckets[index];
    if (b.key != key)
    {
        if (m_Count + 1 >= m_Buckets.Size())
            return true; // the table could not grow: one bucket must stay empty
        b.key = key;
        ++m_Count;
    }
    b.record = record;
    b.first = first;
    b.second = second;
    return true;
}

bool CollisionVoxelCache::Get(const float position[3], const float movement[3], CollisionVoxelRecord& record,
                              int& first, int& second, float voxelSize) const
{
    uint64_t key = MakeKey(position, movement, voxelSize);
    if (key == m_EmptyKey || key == m_DeletedKey)
        return false;
    const Bucket& b = m_Buckets[Probe(key)];
    if (b.key != key)
        return false;
    record = b.record;
    first = b.first;
    second = b.second;
    return true;
}
