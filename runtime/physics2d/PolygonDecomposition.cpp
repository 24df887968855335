#include "runtime/physics2d/PolygonDecomposition.h"

#include "runtime/physics2d/ConvexPolygon.h"

#include <GL/glu.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <deque>
#include <unordered_map>

namespace
{
constexpr float kWeldSquared = 2.5e-5f;
constexpr int kMaxPieceVertices = 8;
// Points of a large outline given to the tessellator at once, and the most one slab may
// hold once the edges that run through it are cut to it.
constexpr size_t kSlabPoints = 256;
constexpr size_t kMaxSlabPoints = 4096;
// The most pairs of edges looked at for crossings over all slabs.
constexpr size_t kMaxCrossingTests = size_t(1) << 25;

struct TessVertex
{
    double coords[3];
    int index;
};

struct TessState
{
    std::deque<TessVertex> vertices; // stable addresses for the tessellator
    std::vector<int> triangleCorners;
};

void OnBegin(GLenum)
{
}

void OnEdgeFlag(GLboolean)
{
    // Registered so that the tessellator hands out separate triangles only.
}

void OnVertex(void* vertex, void* data)
{
    static_cast<TessState*>(data)->triangleCorners.push_back(static_cast<TessVertex*>(vertex)->index);
}

void OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* data)
{
    auto* state = static_cast<TessState*>(data);
    TessVertex vertex;
    vertex.coords[0] = coords[0];
    vertex.coords[1] = coords[1];
    vertex.coords[2] = 0.0;
    vertex.index = static_cast<int>(state->vertices.size());
    state->vertices.push_back(vertex);
    *out = &state->vertices.back();
}

void OnEnd()
{
}

uint64_t EdgeKey(int from, int to)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

float Cross(const Vector2f& o, const Vector2f& a, const Vector2f& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// A counter-clockwise loop of vertex indices that stays strictly convex.
bool IsConvex(const std::vector<int>& loop, const std::vector<Vector2f>& points)
{
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vector2f& a = points[loop[i]];
        const Vector2f& b = points[loop[(i + 1) % n]];
        const Vector2f& c = points[loop[(i + 2) % n]];
        if (!(Cross(a, b, c) > 0.0f))
            return false;
    }
    return true;
}

// The loop of a and b joined along their shared edge, or empty when they share none.
std::vector<int> Merge(const std::vector<int>& a, const std::vector<int>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
    {
        const int u = a[i], v = a[(i + 1) % a.size()];
        for (size_t j = 0; j < b.size(); ++j)
        {
            if (b[j] != v || b[(j + 1) % b.size()] != u)
                continue;
            // a up to u, then b from after v round to before u... b runs v, u, then the rest.
            std::vector<int> merged;
            for (size_t k = 0; k <= i; ++k)
                merged.push_back(a[k]);
            for (size_t k = 2; k < b.size(); ++k)
                merged.push_back(b[(j + k) % b.size()]);
            for (size_t k = i + 1; k < a.size(); ++k)
                merged.push_back(a[k]);
            return merged;
        }
    }
    return {};
}
}

namespace
{
using Contour = std::vector<Vector2f>;

// Tessellates the contours (odd winding) and appends the convex pieces of their
// triangles, merged greedily while convex and at most 8 vertices.
void AppendPieces(const std::vector<Contour>& contours, std::vector<ConvexPiece>& pieces)
{
    TessState state;
    std::vector<std::vector<int>> indices;
    for (const Contour& contour : contours)
    {
        std::vector<int> loop;
        for (const Vector2f& p : contour)
        {
            TessVertex vertex{{p.x, p.y, 0.0}, static_cast<int>(state.vertices.size())};
            state.vertices.push_back(vertex);
            loop.push_back(vertex.index);
        }
        indices.push_back(std::move(loop));
    }

    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return;
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&OnBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG, reinterpret_cast<_GLUfuncptr>(&OnEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OnCombine));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&OnEnd));
    gluTessBeginPolygon(tess, &state);
    for (const std::vector<int>& loop : indices)
    {
        gluTessBeginContour(tess);
        for (int index : loop)
        {
            TessVertex& vertex = state.vertices[static_cast<size_t>(index)];
            gluTessVertex(tess, vertex.coords, &vertex);
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);

    std::vector<Vector2f> points;
    points.reserve(state.vertices.size());
    for (const TessVertex& vertex : state.vertices)
        points.emplace_back(static_cast<float>(vertex.coords[0]), static_cast<float>(vertex.coords[1]));

    // Triangles, counter-clockwise, then merged greedily in order while convex.
    std::vector<std::vector<int>> loops;
    for (size_t i = 0; i + 2 < state.triangleCorners.size(); i += 3)
    {
        std::vector<int> loop{state.triangleCorners[i], state.triangleCorners[i + 1], state.triangleCorners[i + 2]};
        if (Cross(points[loop[0]], points[loop[1]], points[loop[2]]) < 0.0f)
            std::swap(loop[1], loop[2]);
        loops.push_back(std::move(loop));
    }
    // Each directed edge names the loop that holds it, so that the neighbour across an
    // edge is one look-up away and the merge costs a constant per triangle.
    std::unordered_map<uint64_t, size_t> edgeOwner;
    edgeOwner.reserve(loops.size() * 3);
    for (size_t i = 0; i < loops.size(); ++i)
        for (size_t k = 0; k < 3; ++k)
            edgeOwner[EdgeKey(loops[i][k], loops[i][(k + 1) % 3])] = i;
    std::vector<bool> used(loops.size(), false);
    for (size_t i = 0; i < loops.size(); ++i)
    {
        if (used[i])
            continue;
        bool grew = true;
        while (grew)
        {
            grew = false;
            const std::vector<int>& loop = loops[i];
            for (size_t k = 0; k < loop.size() && !grew; ++k)
            {
                auto across = edgeOwner.find(EdgeKey(loop[(k + 1) % loop.size()], loop[k]));
                if (across == edgeOwner.end())
                    continue;
                const size_t j = across->second;
                if (j <= i || used[j] || loop.size() + loops[j].size() - 2 > kMaxPieceVertices)
                    continue;
                std::vector<int> merged = Merge(loop, loops[j]);
                if (merged.empty() || !IsConvex(merged, points))
                    continue;
                loops[i] = std::move(merged);
                used[j] = true;
                const std::vector<int>& grown = loops[i];
                for (size_t e = 0; e < grown.size(); ++e)
                    edgeOwner[EdgeKey(grown[e], grown[(e + 1) % grown.size()])] = i;
                grew = true;
            }
        }
        ConvexPiece piece;
        for (int index : loops[i])
        {
            const Vector2f& p = points[static_cast<size_t>(index)];
            if (piece.count > 0)
            {
                const Vector2f d = p - piece.points[piece.count - 1];
                if (d.x * d.x + d.y * d.y <= kWeldSquared)
                    continue;
            }
            piece.points[piece.count++] = p;
        }
        if (piece.count >= 3 && ValidateConvexPolygon(piece.points, piece.count))
            pieces.push_back(piece);
    }
}

// The contours cut into the vertical slabs between the cuts (ascending; slab s runs
// from cuts[s - 1] to cuts[s], the first and last open outwards): each slab gets, per
// contour that reaches it, the points inside it and where the edges cross its sides, in
// contour order, as clipping the contour to the slab gives. Stretches outside become
// straight links between those crossings, so every point inside keeps its winding
// number and the odd rule fills the same area there. Each edge costs only the slabs it
// reaches. False once more than `budget` points were made.
bool SplitIntoSlabs(const std::vector<Contour>& contours, const std::vector<float>& cuts,
                    std::vector<std::vector<Contour>>& slabs, size_t budget)
{
    const size_t slabCount = cuts.size() + 1;
    slabs.assign(slabCount, {});
    std::vector<Contour> parts(slabCount);
    std::vector<size_t> touched;
    size_t made = 0;
    for (const Contour& contour : contours)
    {
        const size_t n = contour.size();
        for (size_t i = 0; i < n; ++i)
        {
            const Vector2f& a = contour[i];
            const Vector2f& b = contour[(i + 1) % n];
            const size_t first = static_cast<size_t>(std::lower_bound(cuts.begin(), cuts.end(), std::min(a.x, b.x)) - cuts.begin());
            const size_t last = static_cast<size_t>(std::upper_bound(cuts.begin(), cuts.end(), std::max(a.x, b.x)) - cuts.begin());
            for (size_t slab = first; slab <= last && slab < slabCount; ++slab)
            {
                const float lo = slab > 0 ? cuts[slab - 1] : -std::numeric_limits<float>::infinity();
                const float hi = slab < cuts.size() ? cuts[slab] : std::numeric_limits<float>::infinity();
                Contour& out = parts[slab];
                if (out.empty())
                    touched.push_back(slab);
                auto keep = [&](const Vector2f& p) {
                    if (!out.empty())
                    {
                        const Vector2f d = p - out.back();
                        if (d.x * d.x + d.y * d.y <= kWeldSquared)
                            return;
                    }
                    out.push_back(p);
                    ++made;
                };
                if (a.x >= lo && a.x <= hi)
                    keep(a);
                // Where the edge crosses the slab's sides, in its own order.
                struct Side
                {
                    float t, x;
                } sides[2];
                int crossings = 0;
                if ((a.x < lo) != (b.x < lo))
                    sides[crossings++] = {(lo - a.x) / (b.x - a.x), lo};
                if ((a.x > hi) != (b.x > hi))
                    sides[crossings++] = {(hi - a.x) / (b.x - a.x), hi};
                if (crossings == 2 && sides[1].t < sides[0].t)
                    std::swap(sides[0], sides[1]);
                for (int k = 0; k < crossings; ++k)
                    keep(Vector2f(sides[k].x, a.y + (b.y - a.y) * sides[k].t));
            }
            if (made > budget)
                return false;
        }
        for (size_t slab : touched)
        {
            if (parts[slab].size() >= 3)
                slabs[slab].push_back(std::move(parts[slab]));
            parts[slab].clear();
        }
        touched.clear();
    }
    return true;
}

// Whether segments ab and cd cross at a point inside both.
bool SegmentsCross(const Vector2f& a, const Vector2f& b, const Vector2f& c, const Vector2f& d)
{
    const float d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    return ((d1 > 0.0f && d2 < 0.0f) || (d1 < 0.0f && d2 > 0.0f)) && ((d3 > 0.0f && d4 < 0.0f) || (d3 < 0.0f && d4 > 0.0f));
}

// The crossings between edges of the contours; false (stopping early) once the pairs it
// looked at pass `tests`, which it counts down.
bool CountCrossings(const std::vector<Contour>& contours, size_t& crossings, size_t& tests)
{
    struct Edge
    {
        Vector2f a, b;
        float minY, maxY;
    };
    std::vector<Edge> edges;
    for (const Contour& contour : contours)
        for (size_t i = 0; i < contour.size(); ++i)
        {
            const Vector2f& a = contour[i];
            const Vector2f& b = contour[(i + 1) % contour.size()];
            edges.push_back({a, b, std::min(a.y, b.y), std::max(a.y, b.y)});
        }
    // Sorted by their lowest point, an edge meets only those that start below its top.
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.minY < r.minY; });
    crossings = 0;
    for (size_t i = 0; i < edges.size(); ++i)
        for (size_t j = i + 1; j < edges.size() && edges[j].minY <= edges[i].maxY; ++j)
        {
            if (tests == 0)
                return false;
            --tests;
            if (SegmentsCross(edges[i].a, edges[i].b, edges[j].a, edges[j].b))
                ++crossings;
        }
    return true;
}
}

std::vector<ConvexPiece> DecomposePolygon(const std::vector<DynamicArray<Vector2f>>& paths, const Matrix4x4f& m,
                                          bool* refused)
{
    if (refused)
        *refused = false;
    std::vector<ConvexPiece> pieces;
    std::vector<Contour> contours;
    bool anyPath = false;
    size_t pointCount = 0;
    for (const DynamicArray<Vector2f>& path : paths)
    {
        if (path.Size() < 3)
            continue;
        anyPath = true;
        Contour contour;
        bool usable = true;
        for (const Vector2f& p : path)
        {
            const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3);
            const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3);
            const float z = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 3);
            if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || x * x + y * y + z * z > 1e12f)
            {
                usable = false;
                break;
            }
            if (!contour.empty())
            {
                const float dx = x - contour.back().x;
                const float dy = y - contour.back().y;
                if (dx * dx + dy * dy <= kWeldSquared)
                    continue;
            }
            contour.emplace_back(x, y);
        }
        if (!usable)
            continue;
        pointCount += contour.size();
        contours.push_back(std::move(contour));
    }
    if (!anyPath)
        return pieces;
    size_t tests = kMaxCrossingTests;
    if (pointCount <= 2 * kSlabPoints)
    {
        // Every crossing is a new point for the tessellator: a small outline of many
        // crossings costs it as much as a large one.
        size_t crossings = 0;
        CountCrossings(contours, crossings, tests);
        if (pointCount + 2 * crossings > kMaxSlabPoints)
        {
            if (refused)
                *refused = true;
            return {};
        }
        AppendPieces(contours, pieces);
        return pieces;
    }

    // A large outline goes to the tessellator in vertical slabs of about kSlabPoints
    // points each: its cost grows with the square of the points it is given at once.
    std::vector<float> xs;
    xs.reserve(pointCount);
    for (const Contour& contour : contours)
        for (const Vector2f& p : contour)
            xs.push_back(p.x);
    std::sort(xs.begin(), xs.end());
    std::vector<float> cuts;
    for (size_t i = kSlabPoints; i + kSlabPoints / 2 < xs.size(); i += kSlabPoints)
        if (cuts.empty() || xs[i] > cuts.back())
            cuts.push_back(xs[i]);
    std::vector<std::vector<Contour>> slabs;
    if (!SplitIntoSlabs(contours, cuts, slabs, 8 * pointCount))
    {
        if (refused)
            *refused = true;
        return {};
    }
    size_t crossings = 0;
    for (const std::vector<Contour>& slab : slabs)
    {
        size_t slabPointCount = 0;
        for (const Contour& part : slab)
            slabPointCount += part.size();
        // Long edges through many slabs, or many crossings (each a new point of the
        // slab), make an outline no bundle needs: refused whole rather than tessellated
        // at any cost.
        size_t slabCrossings = 0;
        const bool counted = slabPointCount <= kMaxSlabPoints && CountCrossings(slab, slabCrossings, tests);
        crossings += slabCrossings;
        if (!counted || slabPointCount + 2 * slabCrossings > kMaxSlabPoints ||
            crossings > static_cast<size_t>(kMaxOutlineCrossings))
        {
            if (refused)
                *refused = true;
            return {};
        }
        AppendPieces(slab, pieces);
    }
    return pieces;
}
