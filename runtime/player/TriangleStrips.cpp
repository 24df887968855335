#include "runtime/player/TriangleStrips.h"

#include <cstddef>
#include <map>
#include <utility>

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
    size_t start = out.size();
    out.resize(start + 3 * static_cast<size_t>(CountStripTriangles(strip, count)), 0);
    if (out.size() > start)
        StripToTriangleList32(strip, count, out.data() + start);
}

bool StripifyTriangleList(const uint32_t* triangles, int indexCount, std::vector<uint32_t>& out)
{
    out.clear();
    if (indexCount <= 0)
        return false;
    TriangleStripifier stripifier;
    if (!stripifier.SetTriangles(triangles, indexCount / 3))
        return false;
    stripifier.BuildStrips();
    const std::vector<std::vector<uint32_t>>& strips = stripifier.GetStrips();
    if (strips.size() != 1)
        return false;
    const std::vector<uint32_t>& strip = strips[0];
    if (out.capacity() != strip.size())
    {
        std::vector<uint32_t> exact;
        exact.reserve(strip.size());
        out.swap(exact);
    }
    out.assign(strip.begin(), strip.end());
    return true;
}

bool TriangleStripifier::SetTriangles(const uint32_t* indices, int triangleCount)
{
    m_Strips.clear();
    if (!indices || triangleCount <= 0)
        return false;
    m_Triangles.assign(indices, indices + 3 * static_cast<size_t>(triangleCount));
    return true;
}

void TriangleStripifier::BuildStrips()
{
    m_Strips.clear();
    size_t count = m_Triangles.size() / 3;
    std::vector<bool> used(count, false);
    // Directed edge (a, b) of a triangle's winding -> triangles with that edge.
    std::multimap<std::pair<uint32_t, uint32_t>, size_t> edges;
    for (size_t t = 0; t < count; ++t)
    {
        const uint32_t* v = &m_Triangles[3 * t];
        for (int k = 0; k < 3; ++k)
            edges.emplace(std::make_pair(v[k], v[(k + 1) % 3]), t);
    }
    // The unused triangle holding the directed edge (a, b), and its third corner.
    auto findNext = [&](uint32_t a, uint32_t b, uint32_t& third) -> bool {
        auto range = edges.equal_range(std::make_pair(a, b));
        for (auto it = range.first; it != range.second; ++it)
        {
            size_t t = it->second;
            if (used[t])
                continue;
            const uint32_t* v = &m_Triangles[3 * t];
            for (int k = 0; k < 3; ++k)
                if (v[k] == a && v[(k + 1) % 3] == b)
                {
                    third = v[(k + 2) % 3];
                    used[t] = true;
                    return true;
                }
        }
        return false;
    };

    for (size_t start = 0; start < count; ++start)
    {
        if (used[start])
            continue;
        used[start] = true;
        const uint32_t* v = &m_Triangles[3 * start];
        std::vector<uint32_t> strip{v[0], v[1], v[2]};
        for (;;)
        {
            // Triangle i of the strip has the winding (s[i], s[i+1]) when i is even, (s[i+1], s[i]) when odd.
            size_t next = strip.size() - 2;
            uint32_t u = strip[strip.size() - 2];
            uint32_t w = strip[strip.size() - 1];
            uint32_t third;
            bool found = (next & 1) == 0 ? findNext(u, w, third) : findNext(w, u, third);
            if (!found)
                break;
            strip.push_back(third);
        }
        m_Strips.push_back(std::move(strip));
    }
}
