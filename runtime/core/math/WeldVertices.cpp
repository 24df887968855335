/*
 * Merges equal positions through a chained hash table held in one temporary array. Each vertex is
 * looked up among those already kept; a match only fills `remap`, while a new position is moved
 * down to the next free place and linked into its bucket. Indices are rewritten last, once `remap`
 * is complete.
 */
#include "runtime/core/math/WeldVertices.h"

#include <cstring>

namespace
{
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

uint32_t HashPosition(const Vector3f& p)
{
    // Changing a sign bit adds a multiple of 2^31, which reaches bit 31 alone, and the mask
    // removes it.
    uint32_t h = (Bits(p.x) + 11u * Bits(p.y) - 17u * Bits(p.z)) & 0x7FFFFFFFu;
    return h ^ (h >> 12) ^ (h >> 22);
}

// Floating-point equality of each coordinate: 0 and -0 are equal (they share a bucket,
// the hash drops bit 31), and a coordinate that is not a number equals nothing.
bool SamePosition(const Vector3f& a, const Vector3f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
}

bool WeldVertices(DynamicArray<Vector3f>& vertices, DynamicArray<uint16_t>& indices, DynamicArray<uint16_t>& remap)
{
    const uint32_t count = vertices.Size();
    remap.ResizeUninitialized(count);
    if (remap.Size() != count)
        return false;

    uint32_t bucketCount = 1;
    while (bucketCount < count)
        bucketCount <<= 1;
    // Bucket heads, then one chain link per written vertex; -1 ends a chain.
    DynamicArray<int32_t> work(kMemTempAlloc);
    work.ResizeUninitialized(bucketCount + count);
    if (work.Size() != bucketCount + count)
        return false;
    int32_t* heads = work.Data();
    int32_t* links = heads + bucketCount;
    for (uint32_t b = 0; b < bucketCount; ++b)
        heads[b] = -1;

    uint32_t written = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector3f position = vertices[i];
        // The bucket count is a power of two, so the mask acts as a modulo.
        const uint32_t bucket = HashPosition(position) & (bucketCount - 1);
        int32_t match = heads[bucket];
        while (match != -1 && !SamePosition(vertices[static_cast<uint32_t>(match)], position))
            match = links[match];
        if (match != -1)
        {
            remap[i] = static_cast<uint16_t>(match);
            continue;
        }
        remap[i] = static_cast<uint16_t>(written);
        // `written` never exceeds `i`, so this overwrites no vertex that is still to be read.
        vertices[written] = position;
        links[written] = heads[bucket];
        heads[bucket] = static_cast<int32_t>(written);
        ++written;
    }
    work.ClearAndFree();

    if (written == count)
        return false;
    vertices.ResizeUninitialized(written);
    // Compares with the input count, since these are still old indices.
    for (uint16_t& index : indices)
        if (index < count)
            index = remap[index];
    return true;
}
