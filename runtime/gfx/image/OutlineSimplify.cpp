// Simplification of traced outlines to a point budget, collinear-point removal and the
// triangulation of outlines through the GLU tessellator.
#include "runtime/gfx/image/SpriteOutline.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>

namespace
{
// Reduces traced outlines to fewer points and turns the result into an indexed triangle list.
// SimplifyOutline restarts from sourcePoints and writes points, either by picking a subset of the
// source or, in mode 1, by removing vertices one at a time and then clipping an outer outline to
// its bounds. The removal loop keeps its state in the outline itself: dirtyIndices names the
// vertices whose normal, convexity and cost must be refreshed before the next removal is chosen.
// TessellateOutlines reads points, not sourcePoints, so simplification must run first to affect
// the triangles. It works on copies with collinear points removed, and the GLU callbacks collect
// their output in a TessState.
int Wrap(int i, int n)
{
    return ((i % n) + n) % n;
}

// Distance between two floats in units in the last place (sign-aware ordering).
int64_t UlpDistance(float a, float b)
{
    auto ordered = [](float f) {
        int32_t bits;
        std::memcpy(&bits, &f, sizeof(bits));
        return bits < 0 ? static_cast<int64_t>(INT32_MIN) - bits : static_cast<int64_t>(bits);
    };
    return std::llabs(ordered(a) - ordered(b));
}

float Distance(const OutlinePoint& a, const OutlinePoint& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Distance from p to the segment a-b, the projection clamped to the segment's ends.
float DistanceToSegment(const OutlinePoint& p, const OutlinePoint& a, const OutlinePoint& b)
{
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float lengthSq = ex * ex + ey * ey;
    float t = 0.0f;
    // Coincident ends leave t at 0, which avoids a division by zero and gives the distance to a.
    if (lengthSq > 0.0f)
        t = std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / lengthSq, 0.0f, 1.0f);
    const float cx = a.x + t * ex - p.x, cy = a.y + t * ey - p.y;
    return std::sqrt(cx * cx + cy * cy);
}

// ---------------------------------------------------------------------------
// Farthest-point selection

struct OutlineSpan
{
    int start, end, split, length;
};
static_assert(sizeof(OutlineSpan) == 16);

// Ties go to the highest index because of the >= comparison. If all points coincide, the answer is
// the last index, whatever from is; only an empty list gives -1.
int FindFarthestPoint(const std::vector<OutlinePoint>& p, int from)
{
    int best = -1;
    float largest = -1.0f;
    for (int i = 0; i < static_cast<int>(p.size()); ++i)
    {
        const float d = Distance(p[i], p[from]);
        if (d >= largest)
        {
            largest = d;
            best = i;
        }
    }
    return best;
}

OutlineSpan FindSplitPoint(const std::vector<OutlinePoint>& p, int start, int end)
{
    OutlineSpan span{start, end, -1, 0};
    if (start == end)
        return span;
    const int n = static_cast<int>(p.size());
    float largest = -1.0f;
    // The walk includes start, whose distance is 0. Since a later point with an equal distance
    // replaces it, a span of two or more steps yields a split other than start, even when its
    // points are all collinear. A one-step span yields start itself.
    for (int i = start; i != end; i = (i + 1) % n)
    {
        ++span.length;
        const float d = DistanceToSegment(p[i], p[start], p[end]);
        if (d >= largest)
        {
            largest = d;
            span.split = i;
        }
    }
    return span;
}

// Seeds the selection with two far-apart points, then repeatedly splits the span with the most
// index steps at its point farthest from the chord. The chord distance only decides where a span
// is split, not which span comes next. Needs at least one source point.
void SelectFarthestPoints(Outline& outline, int target)
{
    const std::vector<OutlinePoint>& p = outline.sourcePoints;
    const int n = static_cast<int>(p.size());
    std::vector<char> chosen(static_cast<size_t>(n), 0);
    const int i1 = FindFarthestPoint(p, 0);
    const int i2 = FindFarthestPoint(p, i1);
    // If all points coincide, i1 equals i2, both spans are empty and the result is a single point.
    chosen[i1] = chosen[i2] = 1;
    auto longer = [](const OutlineSpan& a, const OutlineSpan& b) { return a.length < b.length; };
    std::vector<OutlineSpan> heap;
    auto push = [&](const OutlineSpan& span) {
        if (span.split < 0)
            return;
        heap.push_back(span);
        std::push_heap(heap.begin(), heap.end(), longer);
    };
    push(FindSplitPoint(p, i1, i2));
    push(FindSplitPoint(p, i2, i1));
    // Two points are already chosen, so a target of 10 leaves 8 splits. The floor of 4 keeps the
    // budget at 2 or more, so the decrement below meets zero exactly.
    int budget = std::max(target, 4) - 2;
    while (!heap.empty())
    {
        std::pop_heap(heap.begin(), heap.end(), longer);
        const OutlineSpan span = heap.back();
        heap.pop_back();
        chosen[span.split] = 1;
        // One-step spans come back as themselves when split, so this budget, not an empty heap, is
        // what ends the loop once every point has been chosen.
        if (--budget == 0)
            break;
        push(FindSplitPoint(p, span.start, span.split));
        push(FindSplitPoint(p, span.split, span.end));
    }
    // Copying by ascending index restores the source order, whatever order the points were chosen
    // in.
    outline.points.clear();
    for (int i = 0; i < n; ++i)
        if (chosen[i])
            outline.points.push_back(p[i]);
}

// ---------------------------------------------------------------------------
// Enclosing collapse

void ComputeVertexConvexity(std::vector<OutlinePoint>& p, int i)
{
    const int n = static_cast<int>(p.size());
    if (n < 3)
        return;
    const OutlinePoint& P = p[Wrap(i - 1, n)];
    const OutlinePoint& N = p[Wrap(i + 1, n)];
    OutlinePoint& V = p[i];
    const float c = (V.x - P.x) * (P.y - N.y) + (V.y - P.y) * (N.x - P.x);
    const float key = (P.y - N.y) != 0.0f ? (P.y - N.y) : (N.x - P.x);
    V.convexity = c > 0.0f || (c == 0.0f && key < 0.0f) ? 1 : -1;
}

// The cost is twice the area of triangle P-V-N, the same quantity whose sign sets the convexity. A
// negative value becomes -1, which FindCheapestCollapse skips.
void ComputeDirectCollapse(std::vector<OutlinePoint>& p, int i)
{
    const int n = static_cast<int>(p.size());
    if (n < 3)
        return;
    const OutlinePoint& P = p[Wrap(i - 1, n)];
    const OutlinePoint& N = p[Wrap(i + 1, n)];
    OutlinePoint& V = p[i];
    const float t = (V.y - P.y) * (N.x - P.x) - (P.x - V.x) * (P.y - N.y);
    V.collapseCost = t >= 0.0f ? t : -1.0f;
    V.collapseOffset = 0.0f;
}

// The distance e by which P and N slide along their normals until P'-N' passes through
// V; false when there is none.
bool SolveSlide(const OutlinePoint& P, const OutlinePoint& V, const OutlinePoint& N, float& e)
{
    const float dot = P.nx * N.nx + P.ny * N.ny;
    // Normals at a right angle or wider apart are refused, as are dot products within 10 float
    // steps of 0 or 1.
    if (dot < 0.0f || dot == 0.0f || UlpDistance(dot, 0.0f) <= 10 || UlpDistance(dot, 1.0f) <= 10)
        return false;
    // Requiring V to lie on the line P'-N' gives A * e * e - B * e + C = 0, where C is the negated
    // cross product of N - P and V - P.
    const float A = P.ny * N.nx - P.nx * N.ny;
    const float B = (N.nx - P.nx) * (V.y - P.y) - (N.ny - P.ny) * (V.x - P.x) + P.ny * (P.x - N.x) -
                    P.nx * (P.y - N.y);
    const float C = (P.x - N.x) * (V.y - P.y) - (P.y - N.y) * (V.x - P.x);
    // With A close to zero the equation is linear, and dividing by it below would blow up. The
    // negated comparison also turns a NaN into -1, so it ends as a failure.
    if (std::fabs(A) < 1e-5f)
    {
        if (std::fabs(B) <= 1e-5f)
            return false;
        e = C / B;
        if (!(e > -1.0f))
            e = -1.0f;
    }
    else
    {
        const float D = B * B - 4.0f * A * C;
        if (D < 0.0f)
            return false;
        const float r1 = (B + std::sqrt(D)) * (0.5f / A);
        const float r2 = (0.5f / A) * (B - std::sqrt(D));
        // Takes the smaller slide when both roots are positive, otherwise the larger root: 2 and 5
        // give 2, -3 and 4 give 4. Two negative roots stay negative and fail the final test.
        e = r1 > 0.0f && r2 > 0.0f ? std::min(r1, r2) : std::max(r1, r2);
    }
    return e >= 0.0f;
}

// Prices the removal of V when P and N must move to P' and N' to make up for it. It reads the
// normals of both neighbours, so those must be current. The cost stays at -1, meaning not
// removable, unless a slide is found.
void ComputeSlideCollapse(std::vector<OutlinePoint>& p, int i)
{
    const int n = static_cast<int>(p.size());
    OutlinePoint& V = p[i];
    V.collapseCost = -1.0f;
    V.collapseOffset = 0.0f;
    // Five points are needed for Q, P, V, N and M to be distinct vertices.
    if (n < 5)
        return;
    const OutlinePoint& Q = p[Wrap(i - 2, n)];
    const OutlinePoint& P = p[Wrap(i - 1, n)];
    const OutlinePoint& N = p[Wrap(i + 1, n)];
    const OutlinePoint& M = p[Wrap(i + 2, n)];
    float e = 0.0f;
    if (!SolveSlide(P, V, N, e))
        return;
    const float px = P.x + e * P.nx, py = P.y + e * P.ny;
    const float qx = N.x + e * N.nx, qy = N.y + e * N.ny; // N'
    // Twice the summed signed areas of the triangles Q-P-P', P-P'-V, V-N-N' and N-N'-M, so it is
    // on the same scale as the direct collapse cost.
    V.collapseCost = (P.y - Q.y) * (px - Q.x) - (Q.y - py) * (Q.x - P.x) + (P.y - py) * (V.x - px) -
                     (py - V.y) * (px - P.x) + (qx - V.x) * (N.y - V.y) - (V.x - N.x) * (V.y - qy) +
                     (N.y - qy) * (M.x - qx) - (qy - M.y) * (qx - N.x);
    V.collapseOffset = e;
}

int FindCheapestCollapse(const std::vector<OutlinePoint>& p)
{
    int best = -1;
    float cheapest = std::numeric_limits<float>::infinity();
    for (int i = 0; i < static_cast<int>(p.size()); ++i)
    {
        // Written as a negation so that a NaN cost is skipped along with the negative ones.
        if (!(p[i].collapseCost >= 0.0f))
            continue;
        // accumulatedCost holds what earlier removals next to this vertex cost, so the loss is
        // spread around the outline instead of piling up in one place. Equal totals go to the
        // lowest index.
        const float cost = p[i].collapseCost + p[i].accumulatedCost;
        if (best < 0 || cost < cheapest)
        {
            cheapest = cost;
            best = i;
        }
    }
    return best;
}

// Removes at most one vertex and returns false when none can go. A candidate whose new edges would
// hit the outline gets cost -1 and the next cheapest is tried, so each failed attempt shrinks the
// pool and n + 1 attempts are enough. A rejected vertex stays out until its cost is recomputed.
bool CollapseCheapestVertex(Outline& outline)
{
    std::vector<OutlinePoint>& p = outline.points;
    const int n = static_cast<int>(p.size());
    if (n < 5)
        return false;
    for (int attempt = 0; attempt <= n; ++attempt)
    {
        const int i = FindCheapestCollapse(p);
        if (i < 0)
            return false;
        OutlinePoint& V = p[i];
        const int q = Wrap(i - 2, n), pi = Wrap(i - 1, n), ni = Wrap(i + 1, n), m = Wrap(i + 2, n);
        if (V.convexity <= 0)
        {
            const float e = V.collapseOffset;
            // The moved neighbours are built as copies, so a rejected slide leaves the outline
            // untouched.
            OutlinePoint P2 = p[pi], N2 = p[ni];
            P2.x += e * p[pi].nx;
            P2.y += e * p[pi].ny;
            N2.x += e * p[ni].nx;
            N2.y += e * p[ni].ny;
            if (SegmentCrossesOutline(p, p[q], P2) || SegmentCrossesOutline(p, P2, N2) ||
                SegmentCrossesOutline(p, N2, p[m]))
            {
                V.collapseCost = -1.0f;
                continue;
            }
            p[pi].x = P2.x;
            p[pi].y = P2.y;
            p[ni].x = N2.x;
            p[ni].y = N2.y;
            // Must happen before the erase, since V refers to a slot that the erase fills with the
            // next vertex.
            p[pi].accumulatedCost += V.collapseCost;
            p[ni].accumulatedCost += V.collapseCost;
            for (int d : {q, pi, ni, m})
                outline.dirtyIndices.push_back(d);
        }
        else
        {
            if (SegmentCrossesOutline(p, p[pi], p[ni]))
            {
                V.collapseCost = -1.0f;
                continue;
            }
            p[pi].accumulatedCost += V.collapseCost;
            p[ni].accumulatedCost += V.collapseCost;
            outline.dirtyIndices.push_back(i);
            outline.dirtyIndices.push_back(ni);
        }
        p.erase(p.begin() + i);
        const int size = n - 1;
        // Re-bases the indices after the erase. Removing vertex 2 of 6 by a slide marks 0, 1, 3
        // and 4, which become 0, 1, 2 and 3. An index equal to i now names the following vertex,
        // and wraps to 0 if the removed one was last.
        for (int& d : outline.dirtyIndices)
        {
            if (d > i)
                --d;
            d = Wrap(d, size);
        }
        return true;
    }
    return false;
}

void CollapseEnclosing(Outline& outline, int target)
{
    target = std::max(target, 5);
    std::vector<OutlinePoint>& p = outline.points;
    outline.dirtyIndices.clear();
    for (int i = 0; i < static_cast<int>(p.size()); ++i)
        outline.dirtyIndices.push_back(i);
    while (true)
    {
        // Normals and convexity are finished for all dirty vertices before any cost is computed,
        // because a slide cost reads the normals of its neighbours.
        for (int i : outline.dirtyIndices)
        {
            ComputeVertexNormal(p, i);
            ComputeVertexConvexity(p, i);
        }
        for (int i : outline.dirtyIndices)
        {
            if (p[i].convexity >= 1)
                ComputeDirectCollapse(p, i);
            else
                ComputeSlideCollapse(p, i);
        }
        outline.dirtyIndices.clear();
        // The count is taken before the collapse, so the pass that starts at the target still
        // removes a vertex: 8 points with a target of 6 run through 8, 7 and 6 and end with 5.
        const int count = static_cast<int>(p.size());
        if (!CollapseCheapestVertex(outline) || count <= target)
            break;
    }
    outline.dirtyIndices.clear();
}

// One Sutherland-Hodgman pass against x >= bound (axis 0, keepGreater), x <= bound, y >= bound or y <= bound.
void ClipPass(std::vector<OutlinePoint>& points, int axis, bool keepGreater, float bound)
{
    const size_t n = points.size();
    if (n == 0)
        return;
    auto inside = [&](const OutlinePoint& p) {
        const float v = axis == 0 ? p.x : p.y;
        return keepGreater ? v >= bound : v <= bound;
    };
    // Expects the inside point first. For in (2,3), out (-2,5) and x bound 0, the slope is -0.5
    // and the intercept 4, giving (0,4). The x values differ when clipping on x, so the slope is
    // finite there; when clipping on y a vertical edge has an infinite slope and keeps in.x.
    auto crossing = [&](const OutlinePoint& in, const OutlinePoint& out) {
        const double m = (static_cast<double>(out.y) - in.y) / (static_cast<double>(out.x) - in.x);
        const double intercept = in.y - in.x * m;
        OutlinePoint c;
        if (axis == 0)
        {
            c.x = bound;
            c.y = static_cast<float>(intercept + m * bound);
        }
        else
        {
            c.y = bound;
            c.x = std::isfinite(m) ? static_cast<float>((bound - intercept) / m) : in.x;
        }
        return c;
    };
    std::vector<OutlinePoint> out;
    out.reserve(n + 4);
    for (size_t k = 0; k < n; ++k)
    {
        const OutlinePoint& cur = points[k];
        const OutlinePoint& next = points[(k + 1) % n];
        const bool a = inside(cur), b = inside(next);
        if (a && b)
            out.push_back(next);
        else if (a)
            out.push_back(crossing(cur, next));
        else if (b)
        {
            out.push_back(crossing(next, cur));
            out.push_back(next);
        }
    }
    points.swap(out);
}

// Measures to the segment, not the infinite line: with a (0,0) and b (4,0), the point (6,0) is 2
// away and is kept as the tip of a spike. A duplicate of either end counts as collinear.
bool IsCollinear(const OutlinePoint& p, const OutlinePoint& a, const OutlinePoint& b)
{
    return DistanceToSegment(p, a, b) <= 1e-4f;
}

// ---------------------------------------------------------------------------
// Tessellation

struct TessState
{
    std::deque<Vector2f> extra; // vertices the tessellator made at crossings
    std::vector<Vector2f> triangleVertices;
};

// The pointer is the one given to gluTessVertex, or the one TessCombine returned.
void TessVertex(void* vertex, void* user)
{
    static_cast<TessState*>(user)->triangleVertices.push_back(*static_cast<const Vector2f*>(vertex));
}

void TessBegin(GLenum, void*)
{
}

void TessEnd(void*)
{
}

// Registered so that only separate triangles come out (no fans or strips).
void TessEdgeFlag(GLboolean, void*)
{
}

// Supplies the vertex GLU needs where contours intersect. Only the position is kept, so the
// neighbouring vertices and their weights are not used.
void TessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* user)
{
    auto* state = static_cast<TessState*>(user);
    state->extra.emplace_back(static_cast<float>(coords[0]), static_cast<float>(coords[1]));
    *out = &state->extra.back();
}

void TessError(GLenum, void*)
{
}
} // namespace

// Tests a-b against every edge, including the closing one from the last point to the first. Edges
// sharing an exactly equal endpoint with a-b are skipped, since neighbours would otherwise always
// count as hits. Near-parallel edges are skipped too, so a collinear overlap is not reported.
bool SegmentCrossesOutline(const std::vector<OutlinePoint>& p, const OutlinePoint& a, const OutlinePoint& b)
{
    const int n = static_cast<int>(p.size());
    auto same = [](const OutlinePoint& u, const OutlinePoint& v) { return u.x == v.x && u.y == v.y; };
    for (int k = 1; k <= n; ++k)
    {
        const OutlinePoint& e0 = p[k - 1];
        const OutlinePoint& e1 = p[k % n];
        if (same(e0, a) || same(e1, b) || same(e0, b) || same(e1, a))
            continue;
        const float rx = b.x - a.x, ry = b.y - a.y;
        const float sx = e1.x - e0.x, sy = e1.y - e0.y;
        const float denom = rx * sy - ry * sx;
        if (std::fabs(denom) < 1e-5f)
            continue;
        const float wx = e0.x - a.x, wy = e0.y - a.y;
        const double t = static_cast<double>(wx * sy - wy * sx) / static_cast<double>(denom);
        const double u = static_cast<double>(wx * ry - wy * rx) / static_cast<double>(denom);
        // Both ranges are closed, so merely touching counts as a crossing. For a (0,0), b (4,0)
        // and an edge from (2,-1) to (2,1), denom is 8 and t and u are both 0.5.
        if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0)
            return true;
    }
    return false;
}

// Each pass clips the result of the one before. The outline may gain points at the bounds or end
// up empty.
void ClipOutlineToBounds(Outline& outline)
{
    ClipPass(outline.points, 0, true, outline.minX);
    ClipPass(outline.points, 0, false, outline.maxX);
    ClipPass(outline.points, 1, true, outline.minY);
    ClipPass(outline.points, 1, false, outline.maxY);
}

// Returns a fraction in 0..1. A single outer outline of 12 points gives n = 10, and with k *
// signedAreaSum = 4 the result is 0.6.
float ComputeAutomaticReduction(const SpriteOutlineTracer* tracer, float k, float signedAreaSum)
{
    float n = 0.0f;
    for (const Outline& o : tracer->outlines)
        n += o.sign == Outline::kHole ? 2.0f : static_cast<float>(o.sourcePoints.size()) - 2.0f;
    // Tiny outlines can bring the sum to zero or below, which would make the division meaningless.
    if (!(n > 0.0f))
        return 0.0f;
    const float value = 1.0f - k * signedAreaSum / n;
    return value < 0.0f ? 0.0f : std::min(1.0f, value);
}

void SimplifyOutline(Outline* outline, float reduction, int mode)
{
    // Starting again from the source means repeated calls do not compound their reductions.
    // Outlines under 5 points keep all of them.
    outline->points = outline->sourcePoints;
    const int n = static_cast<int>(outline->points.size());
    if (n >= 5)
    {
        const float r = std::clamp(reduction, 0.0f, 1.0f);
        // Truncates toward zero: 20 points at a reduction of 0.25 give 15. Both methods then apply
        // their own lower limit.
        const int target = static_cast<int>(static_cast<float>(n) * (1.0f - r));
        if (mode == 1)
            CollapseEnclosing(*outline, target);
        else
            SelectFarthestPoints(*outline, target);
    }
    // Sliding can push vertices past the bounds, so clipping comes last, and the final count may
    // exceed what the collapse left.
    if (mode == 1 && outline->sign == Outline::kOuter)
        ClipOutlineToBounds(*outline);
}

void RemoveCollinearPoints(std::vector<OutlinePoint>* points)
{
    std::vector<OutlinePoint>& p = *points;
    if (p.size() < 3)
        return;
    size_t cursor = 0;
    while (cursor + 2 < p.size())
    {
        // The cursor stays put after an erase, so the next point is tested against the same anchor
        // and a long straight run shrinks to its two ends.
        if (IsCollinear(p[cursor + 1], p[cursor], p[cursor + 2]))
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(cursor + 1));
        else
            ++cursor;
    }
    // The loop never tests the first and last points as middle points, so the seam is handled
    // here. A fully collinear loop can end with two points.
    if (p.size() >= 3 && IsCollinear(p[0], p.back(), p[1]))
        p.erase(p.begin());
    if (p.size() >= 3 && IsCollinear(p.back(), p[p.size() - 2], p[0]))
        p.pop_back();
}

// The source list is unchanged; index must be within it.
void CopyOutlineCleaned(Outline* out, const std::vector<Outline>& outlines, int index)
{
    *out = outlines[static_cast<size_t>(index)];
    RemoveCollinearPoints(&out->points);
}

void TessellateOutlines(const std::vector<Outline>& outlines, std::vector<Vector2f>* vertices,
                        std::vector<int>* indices)
{
    // An empty list returns before the clearing below, so the outputs keep their previous
    // contents.
    if (outlines.empty())
        return;
    vertices->clear();
    indices->clear();
    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return;
    TessState state;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&TessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&TessVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&TessEnd));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&TessEdgeFlag));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&TessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&TessError));
    // A region is filled unless its windings cancel, so a hole is cut out only if it runs opposite
    // to the outline around it.
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0.0, 0.0, 1.0);

    // The cleaned loops and their coordinates stay in place until the polygon ends.
    std::vector<std::vector<Vector2f>> loops;
    std::vector<std::vector<GLdouble>> coords;
    loops.reserve(outlines.size());
    coords.reserve(outlines.size());
    gluTessBeginPolygon(tess, &state);
    for (const Outline& outline : outlines)
    {
        std::vector<OutlinePoint> points = outline.points;
        RemoveCollinearPoints(&points);
        if (points.empty())
            continue;
        loops.emplace_back();
        coords.emplace_back();
        std::vector<Vector2f>& loop = loops.back();
        std::vector<GLdouble>& xyz = coords.back();
        loop.reserve(points.size());
        xyz.reserve(points.size() * 3);
        for (const OutlinePoint& p : points)
        {
            loop.emplace_back(p.x, p.y);
            xyz.insert(xyz.end(), {static_cast<GLdouble>(p.x), static_cast<GLdouble>(p.y), 0.0});
        }
        gluTessBeginContour(tess);
        // Pointers are taken only after both arrays are filled, so no later growth can move what
        // GLU refers to.
        for (size_t i = 0; i < loop.size(); ++i)
            gluTessVertex(tess, &xyz[i * 3], &loop[i]);
        gluTessEndContour(tess);
    }
    // The triangles are delivered during this call, so state, loops and coords must still be alive
    // here.
    gluTessEndPolygon(tess);

    const size_t usable = state.triangleVertices.size() / 3 * 3;
    // Builds the index list by reusing any earlier vertex within 1e-5 on both axes. The linear
    // search makes the cost grow with the square of the vertex count.
    for (size_t k = 0; k < usable; ++k)
    {
        const Vector2f& v = state.triangleVertices[k];
        int found = -1;
        for (size_t j = 0; j < vertices->size(); ++j)
            if (std::fabs((*vertices)[j].x - v.x) <= 1e-5f && std::fabs((*vertices)[j].y - v.y) <= 1e-5f)
            {
                found = static_cast<int>(j);
                break;
            }
        if (found < 0)
        {
            found = static_cast<int>(vertices->size());
            vertices->push_back(v);
        }
        indices->push_back(found);
    }
    // Rounds to whole units, halves upward: 2.5 becomes 3 and -2.5 becomes -2. It runs after
    // merging, so vertices that round to the same position keep separate indices.
    for (Vector2f& v : *vertices)
    {
        v.x = std::floor(v.x + 0.5f);
        v.y = std::floor(v.y + 0.5f);
    }
    gluDeleteTess(tess);
}
