#pragma once
// The particle world-collision cache: per box of space ("voxel", four times taller
// along y than along x and z) and per main direction of travel, the collision record
// that the last ray cast found there, so that particles need not cast a ray every
// frame. The record and the two integers are the caller's; the cache only keeps them.
//
// An open-addressing table from a 64-bit key: buckets of 32 bytes, their count a
// power of two (at least 32), home bucket = the key's high word masked, triangular
// probing, at most half full. Nothing is ever removed. One cache per collision
// module, used by one thread; no lock.
#include "runtime/core/memory/DynamicArray.h"

#include <cstdint>

struct CollisionVoxelRecord
{
    uint8_t bytes[16];
};

class CollisionVoxelCache
{
public:
    static constexpr uint32_t kMinBuckets = 32;

    CollisionVoxelCache();

    // Stores the record and the integers under the key of (position, movement);
    // replaces the value of a key already present. True.
    bool Set(const float position[3], const float movement[3], const CollisionVoxelRecord& record, int first,
             int second, float voxelSize);
    // Copies the value out when the key is present; otherwise false and the outputs
    // are untouched.
    bool Get(const float position[3], const float movement[3], CollisionVoxelRecord& record, int& first, int& second,
             float voxelSize) const;

    // The key: the hash of the voxel cell, its low word exclusive-or'd with the
    // direction code (0/1 +x/-x, 2/3 +y/-y, 4/5 +z/-z by the largest component of
    // the movement; a zero movement gives 1).
    static uint64_t MakeKey(const float position[3], const float movement[3], float voxelSize);
    static uint64_t HashCell(int32_t cx, int32_t cy, int32_t cz);
    static int DirectionCode(const float movement[3]);

    uint32_t GetBucketCount() const { return m_Buckets.Size(); }
    uint32_t GetEntryCount() const { return m_Count; }
    // The reserved keys: the hash of the cell (INT32_MAX, INT32_MAX, INT32_MAX)
    // marks an empty bucket, that of the cell (0, 0, 0) a deleted one. A key equal to
    // either is never stored nor found.
    uint64_t GetEmptyKey() const { return m_EmptyKey; }
    uint64_t GetDeletedKey() const { return m_DeletedKey; }

private:
    struct Bucket
    {
        uint64_t key;
        CollisionVoxelRecord record;
        int32_t first;
        int32_t second;
    };
    static_assert(sizeof(Bucket) == 32, "buckets are 32 bytes");

    // The bucket holding the key, or the empty bucket where it would go.
    uint32_t Probe(uint64_t key) const;
    void Rehash(uint32_t bucketCount);

    DynamicArray<Bucket> m_Buckets{kMemSTL};
    uint32_t m_Count = 0;
    uint64_t m_EmptyKey;
    uint64_t m_DeletedKey;
};
