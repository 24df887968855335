#include "runtime/physics2d/PolygonDecomposition.h"

#include "runtime/physics2d/ConvexPolygon.h"

#include <GL/glu.h>

#include <cmath>
#include <deque>

namespace
{
constexpr float kWeldSquared = 2.5e-5f;
constexpr int kMaxPieceVertices = 8;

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

std::vector<ConvexPiece> DecomposePolygon(const std::vector<DynamicArray<Vector2f>>& paths, const Matrix4x4f& m)
{
    std::vector<ConvexPiece> pieces;
    TessState state;
    std::vector<std::vector<int>> contours;
    bool anyPath = false;
    for (const DynamicArray<Vector2f>& path : paths)
    {
        if (path.Size() < 3)
            continue;
        anyPath = true;
        std::vector<int> contour;
        bool usable = true;
        const size_t first = state.vertices.size();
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
                const TessVertex& last = state.vertices[static_cast<size_t>(contour.back())];
                const float dx = x - static_cast<float>(last.coords[0]);
                const float dy = y - static_cast<float>(last.coords[1]);
                if (dx * dx + dy * dy <= kWeldSquared)
                    continue;
            }
            TessVertex vertex{{x, y, 0.0}, static_cast<int>(state.vertices.size())};
            state.vertices.push_back(vertex);
            contour.push_back(vertex.index);
        }
        if (!usable)
        {
            state.vertices.resize(first);
            continue;
        }
        contours.push_back(std::move(contour));
    }
    if (!anyPath)
        return pieces;

    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return pieces;
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&OnBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG, reinterpret_cast<_GLUfuncptr>(&OnEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OnCombine));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&OnEnd));
    gluTessBeginPolygon(tess, &state);
    for (const std::vector<int>& contour : contours)
    {
        gluTessBeginContour(tess);
        for (int index : contour)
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
    std::vector<bool> used(loops.size(), false);
    for (size_t i = 0; i < loops.size(); ++i)
    {
        if (used[i])
            continue;
        bool grew = true;
        while (grew)
        {
            grew = false;
            for (size_t j = i + 1; j < loops.size(); ++j)
            {
                if (used[j] || loops[i].size() + loops[j].size() - 2 > kMaxPieceVertices)
                    continue;
                std::vector<int> merged = Merge(loops[i], loops[j]);
                if (merged.empty() || !IsConvex(merged, points))
                    continue;
                loops[i] = std::move(merged);
                used[j] = true;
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
    return pieces;
}
