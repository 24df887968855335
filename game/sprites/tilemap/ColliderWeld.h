#pragma once
// Welding and duplicate removal shared by the tile map's collider builders.
// Points are ordered by the tolerance comparison (axes in turn, equal within
// 0.01), which is no strict weak order on every input: they are sorted with a
// merge sort of our own, which terminates and stays inside the array for any
// comparison and sorts correctly wherever the comparison is a weak order. Each
// run of points equal to the run's first point becomes one. Faces (triangles or
// edges) are sorted by their index tuples and equal neighbours removed in pairs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace game::sk2dRuntime::TileMap::weld
{
constexpr float kTolerance = 0.01f;

template <class P> float Coord(const P& p, int axis)
{
    if constexpr (requires { p.z; })
        return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    else
        return axis == 0 ? p.x : p.y;
}

// −1, 0 or 1: the first axis on which the points differ by more than the tolerance.
template <int Axes, class P> int Compare(const P& a, const P& b)
{
    const float da[3] = {a.x - b.x, a.y - b.y, Axes == 3 ? Coord(a, 2) - Coord(b, 2) : 0.0f};
    for (int k = 0; k < Axes; ++k)
        if (std::fabs(da[k]) > kTolerance)
            return da[k] > 0 ? 1 : -1;
    return 0;
}

// A merge sort of the indices by `less`, safe for any comparison.
template <class Less> void MergeSort(std::vector<int32_t>& items, Less less)
{
    std::vector<int32_t> buffer(items.size());
    for (size_t width = 1; width < items.size(); width *= 2)
    {
        for (size_t lo = 0; lo < items.size(); lo += 2 * width)
        {
            const size_t mid = std::min(lo + width, items.size()), hi = std::min(lo + 2 * width, items.size());
            size_t a = lo, b = mid, out = lo;
            while (a < mid && b < hi)
                buffer[out++] = less(items[b], items[a]) ? items[b++] : items[a++];
            while (a < mid)
                buffer[out++] = items[a++];
            while (b < hi)
                buffer[out++] = items[b++];
        }
        items.swap(buffer);
    }
}

// Merges the points, remaps the indices (each must lie inside the points) and
// answers the kept points; unreferenced points stay.
template <int Axes, class P, class Cmp>
std::vector<P> Weld(const std::vector<P>& points, std::vector<int32_t>& indices, Cmp compare)
{
    const size_t n = points.size();
    std::vector<P> out;
    if (n == 0)
        return out;
    std::vector<int32_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    MergeSort(order, [&](int32_t a, int32_t b)
              { return compare(points[static_cast<size_t>(a)], points[static_cast<size_t>(b)]) < 0; });
    std::vector<int32_t> remap(n);
    P rep = points[static_cast<size_t>(order[0])];
    out.push_back(rep);
    remap[static_cast<size_t>(order[0])] = 0;
    for (size_t k = 1; k < n; ++k)
    {
        const P& v = points[static_cast<size_t>(order[k])];
        if (compare(v, rep) != 0)
        {
            out.push_back(v);
            rep = v;
        }
        remap[static_cast<size_t>(order[k])] = static_cast<int32_t>(out.size()) - 1;
    }
    for (int32_t& i : indices)
        i = remap[static_cast<size_t>(i)];
    return out;
}
template <int Axes, class P> std::vector<P> Weld(const std::vector<P>& points, std::vector<int32_t>& indices)
{
    return Weld<Axes>(points, indices, [](const P& a, const P& b) { return Compare<Axes>(a, b); });
}

// Orders two faces of N indices by their sorted index tuples starting at a and b:
// the first differing index's difference, 0 when all are equal.
template <int N> int CompareFaces(const std::vector<int32_t>& sorted, size_t a, size_t b)
{
    for (size_t k = 0; k < static_cast<size_t>(N); ++k)
        if (sorted[a + k] != sorted[b + k])
            return sorted[a + k] < sorted[b + k] ? -1 : 1;
    return 0;
}

// Drops pairs of faces of N indices that hold the same indices in any order;
// the rest come out in sorted order with their indices as built.
template <int N, class FaceCmp>
std::vector<int32_t> RemoveDuplicates(const std::vector<int32_t>& indices, FaceCmp compareFaces)
{
    const size_t faces = indices.size() / N;
    std::vector<int32_t> sorted(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(faces * N));
    for (size_t f = 0; f < faces; ++f)
        std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(f * N),
                  sorted.begin() + static_cast<std::ptrdiff_t>(f * N + N));
    std::vector<size_t> order(faces);
    for (size_t f = 0; f < faces; ++f)
        order[f] = f * N;
    auto compare = [&](size_t a, size_t b) { return compareFaces(sorted, a, b); };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return compare(a, b) < 0; });
    std::vector<int32_t> out;
    out.reserve(faces * N);
    for (size_t i = 0; i < order.size(); ++i)
    {
        if (i + 1 < order.size() && compare(order[i], order[i + 1]) == 0)
        {
            ++i;
            continue;
        }
        for (int k = 0; k < N; ++k)
            out.push_back(indices[order[i] + static_cast<size_t>(k)]);
    }
    return out;
}
template <int N> std::vector<int32_t> RemoveDuplicates(const std::vector<int32_t>& indices)
{
    return RemoveDuplicates<N>(indices, [](const std::vector<int32_t>& sorted, size_t a, size_t b)
                               { return CompareFaces<N>(sorted, a, b); });
}
} // namespace game::sk2dRuntime::TileMap::weld
