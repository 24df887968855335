/*
 * Converts 16-bit triangle strips to lists and triangle lists to a single strip. Both fixed-buffer
 * converters share one template, and the appending form counts first, then expands into the space
 * it added. Counting and expanding must skip the same degenerate triangles, or the reserved size
 * would not match what is written.
 */
#include "runtime/player/TriangleStrips.h"

#include "runtime/core/utility/TriangleStripifier.h"

#include <cstddef>

namespace
{
bool IsDegenerate(uint32_t a, uint32_t b, uint32_t c)
{
    return a == b || a == c || b == c;
}

template <class Out>
void ExpandStrip(const uint16_t* strip, int count, Out* out)
{
    for (int i = 0; i + 2 < count; ++i)
    {
        uint16_t a = strip[i];
        uint16_t b = strip[i + 1];
        uint16_t c = strip[i + 2];
        if (IsDegenerate(a, b, c))
            continue;
        // Parity follows the strip position, and skipped triangles count too. Strip 0 1 2 3 gives
        // (0, 1, 2) and (2, 1, 3), so both wind the same way.
        if ((i & 1) == 0)
        {
            *out++ = a;
            *out++ = b;
        }
        else
        {
            *out++ = b;
            *out++ = a;
        }
        *out++ = c;
    }
}
}

int CountStripTriangles(const uint16_t* strip, int count)
{
    int triangles = 0;
    for (int i = 0; i + 2 < count; ++i)
        if (!IsDegenerate(strip[i], strip[i + 1], strip[i + 2]))
            ++triangles;
    return triangles;
}

void StripToTriangleList(const uint16_t* strip, int count, uint16_t* out)
{
    ExpandStrip(strip, count, out);
}

void StripToTriangleList32(const uint16_t* strip, int count, uint32_t* out)
{
    ExpandStrip(strip, count, out);
}

void AppendStripAsTriangles(const uint16_t* strip, int count, std::vector<uint32_t>& out)
{
    // Taken as an offset because resize may move the storage.
    size_t start = out.size();
    out.resize(start + 3 * static_cast<size_t>(CountStripTriangles(strip, count)), 0);
    if (out.size() > start)
        StripToTriangleList32(strip, count, out.data() + start);
}

bool StripifyTriangleList(const uint32_t* triangles, int indexCount, std::vector<uint32_t>& out)
{
    // Cleared first, so every failure returns an empty vector.
    out.clear();
    if (indexCount < 3 || !triangles)
        return false;
    StripifierInput input;
    // Integer division drops leftover indices: 8 indices make 2 faces.
    input.faceCount = static_cast<uint32_t>(indexCount / 3);
    input.indices32 = triangles;
    TriangleStripifier stripifier;
    StripifierResult result;
    // Only a single strip is accepted, since just the first length is copied below.
    if (!stripifier.Init(input) || !stripifier.Compute(result) || result.stripCount != 1)
        return false;
    // Exactly the strip's size, no spare capacity.
    std::vector<uint32_t> exact(result.vertices, result.vertices + result.lengths[0]);
    out.swap(exact);
    return true;
}
