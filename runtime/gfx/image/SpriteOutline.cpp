/*
 * Turns the opaque pixels of an RGBA image into closed polygon loops on pixel corners. The pixels
 * become a corner bitmap, kept twice in the tracer: `reference` stays as built, while `work` is
 * used up as loops are found. Each pass takes the first set cell of `work`, walks around its
 * region and flips the region's interior, so that holes, and then islands inside holes, come up in
 * later passes. Kept loops are straightened, offset and bounded one by one. Simplification waits
 * until all are collected, because the automatic amount depends on their total area, and rounding
 * to whole coordinates comes last.
 */
#include "runtime/gfx/image/SpriteOutline.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

// ---------------------------------------------------------------------------
// Bitmap

void OutlineBitmap::Reset(int width, int height)
{
    // Negative sizes count as 0. Rows are packed without padding, so cell (x, y) is bit x + y *
    // width and a row can start inside a word: 33 x 3 cells are 99 bits in 4 words.
    m_Width = std::max(0, width);
    m_Height = std::max(0, height);
    m_BitCount = m_Width * m_Height;
    m_WordCount = (m_BitCount + 31) / 32;
    m_Words.assign(static_cast<size_t>(m_WordCount), 0u);
}

bool OutlineBitmap::Get(int x, int y) const
{
    // The contour walk probes neighbours beyond the border and relies on this test. Without it,
    // (-1, 1) would read index width - 1, the last cell of row 0.
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return false;
    return GetIndex(x + y * m_Width);
}

void OutlineBitmap::Set(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    const int index = x + y * m_Width;
    m_Words[index >> 5] |= 1u << (index & 31);
}

void OutlineBitmap::Clear(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    const int index = x + y * m_Width;
    m_Words[index >> 5] &= ~(1u << (index & 31));
}

// Toggling the same range twice restores it, which XorOutlineInterior uses to cancel a row. An
// empty or reversed range changes nothing.
void OutlineBitmap::ToggleRow(int y, int x0, int x1)
{
    if (y < 0 || y >= m_Height)
        return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m_Width);
    if (x0 >= x1)
        return;
    int begin = y * m_Width + x0;
    const int end = y * m_Width + x1;
    // Whole words where the range covers them, single bits at the ends.
    while (begin < end && (begin & 31) != 0)
    {
        m_Words[begin >> 5] ^= 1u << (begin & 31);
        ++begin;
    }
    // For cells 10 to 79 of row 0 in a bitmap 100 wide, bits 10-31 flip singly, bits 32-63 as one
    // word, and bits 64-79 singly.
    while (begin + 32 <= end)
    {
        m_Words[begin >> 5] ^= 0xFFFFFFFFu;
        begin += 32;
    }
    while (begin < end)
    {
        m_Words[begin >> 5] ^= 1u << (begin & 31);
        ++begin;
    }
}

int OutlineBitmap::FindFirstSet(int from) const
{
    if (from < 0)
        from = 0;
    // Also covers an empty bitmap, which has no word to read.
    if (from >= m_BitCount)
        return -1;
    int word = from >> 5;
    // Hides the cells before `from` in its word: for 37, bits 0-4 of word 1 are masked off.
    uint32_t bits = m_Words[word] & (0xFFFFFFFFu << (from & 31));
    while (true)
    {
        // The zero test has to come first, since __builtin_ctz is undefined for 0.
        if (bits)
        {
            const int index = (word << 5) + __builtin_ctz(bits);
            return index < m_BitCount ? index : -1;
        }
        if (++word >= m_WordCount)
            return -1;
        bits = m_Words[word];
    }
}

// ---------------------------------------------------------------------------
// Tracing

void DilateBitmap(OutlineBitmap& bitmap, int extrude)
{
    const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
    if (w == 0 || h == 0)
        return;
    std::vector<uint32_t> distance(static_cast<size_t>(w) * h);
    // Larger than the longest city-block distance in the bitmap, w + h - 2, yet small enough that
    // adding 1 does not wrap around as the maximum uint32_t would.
    const uint32_t far = static_cast<uint32_t>(w) + static_cast<uint32_t>(h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint32_t& d = distance[static_cast<size_t>(y) * w + x];
            if (bitmap.Get(x, y))
            {
                d = 0;
                continue;
            }
            d = far;
            if (y > 0)
                d = std::min(d, distance[static_cast<size_t>(y - 1) * w + x] + 1);
            if (x > 0)
                d = std::min(d, distance[static_cast<size_t>(y) * w + x - 1] + 1);
        }
    // The first pass carries distances from above and from the left; this one runs backwards to
    // bring them from below and from the right.
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x)
        {
            uint32_t& d = distance[static_cast<size_t>(y) * w + x];
            if (y < h - 1)
                d = std::min(d, distance[static_cast<size_t>(y + 1) * w + x] + 1);
            if (x < w - 1)
                d = std::min(d, distance[static_cast<size_t>(y) * w + x + 1] + 1);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (distance[static_cast<size_t>(y) * w + x] <= static_cast<uint32_t>(extrude))
                bitmap.Set(x, y);
}

// Alpha must be strictly greater than the tolerance, so 0 accepts any non-zero alpha and 255
// accepts none. Growth happens on pixels, before corners are made, and stops at the image's edge.
// `rgba` must hold width * height * 4 bytes.
void BuildCornerBitmap(OutlineBitmap& out, const uint8_t* rgba, int width, int height, uint8_t alphaTolerance,
                       uint8_t extrude)
{
    OutlineBitmap pixels;
    pixels.Reset(width, height);
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j)
            if (rgba[(static_cast<size_t>(i) * width + j) * 4 + 3] > alphaTolerance)
                pixels.Set(j, i);
    if (extrude != 0)
        DilateBitmap(pixels, extrude);
    // One more column and row than the pixels, as n pixels have n + 1 corners. Neighbours share
    // corners, so a gap one pixel wide closes: pixels 0 and 2 of a row set corners 0 to 3.
    out.Reset(width + 1, height + 1);
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j)
            if (pixels.Get(j, i))
            {
                out.Set(j, i);
                out.Set(j + 1, i);
                out.Set(j, i + 1);
                out.Set(j + 1, i + 1);
            }
}

// Only the signs of the differences count, so points need not be adjacent. NextContourPoint and
// StraightenOutline depend on this numbering, where neighbouring codes modulo 8 are neighbouring
// directions.
int StepDirection(const OutlinePoint& from, const OutlinePoint& to)
{
    const float dx = to.x - from.x, dy = to.y - from.y;
    if (dx > 0)
        return dy < 0 ? 0 : dy == 0 ? 1 : 2;
    if (dx < 0)
        return dy > 0 ? 4 : dy == 0 ? 5 : 6;
    if (dy > 0)
        return 3;
    if (dy < 0)
        return 7;
    return -1;
}

namespace
{
OutlinePoint MakePoint(float x, float y)
{
    OutlinePoint p;
    p.x = x;
    p.y = y;
    return p;
}

// The Moore-neighbour step: the first set neighbour of cur, searching clockwise from
// the direction we came from. False when there is none.
bool NextContourPoint(const OutlineBitmap& work, const OutlinePoint& prev, const OutlinePoint& cur,
                      OutlinePoint& next)
{
    // Clockwise from the left neighbour. After a step with code k, the previous cell is entry k -
    // 1, so the search starts just past it and tries it last, which lets the walk leave a dead
    // end. Moving right (k = 1) starts at (-1, -1) and ends at (-1, 0).
    static const int kOffsets[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};
    const int k = StepDirection(prev, cur);
    if (k < 0)
        return false;
    const int cx = static_cast<int>(cur.x), cy = static_cast<int>(cur.y);
    for (int i = 0; i < 8; ++i)
    {
        const int* o = kOffsets[(k + i) & 7];
        if (work.Get(cx + o[0], cy + o[1]))
        {
            next = MakePoint(static_cast<float>(cx + o[0]), static_cast<float>(cy + o[1]));
            return true;
        }
    }
    return false;
}

// Exact comparison is fine here, since traced coordinates are whole numbers converted from int.
bool SamePosition(const OutlinePoint& a, const OutlinePoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// Appends the points to keep after `first` up to and including `last`, in loop order. Because
// `first` is left out, calls over consecutive corners emit a shared corner once. Indices wrap
// around the end of the loop.
void SplitBetweenCorners(const std::vector<OutlinePoint>& p, int first, int last, std::vector<int>& kept)
{
    const int n = static_cast<int>(p.size());
    while (last != (first + 1) % n && last != first)
    {
        const OutlinePoint& f = p[first];
        const OutlinePoint& l = p[last];
        // (dx, dy) is perpendicular to the chord, so the deviation below is the distance from the
        // chord times the chord's length.
        const double dx = static_cast<double>(f.y) - l.y, dy = static_cast<double>(l.x) - f.x;
        double largest = -1.0;
        int g = first;
        for (int i = first;; i = (i + 1) % n)
        {
            const double deviation = std::fabs(dx * (p[i].x - f.x) + dy * (p[i].y - f.y));
            if (deviation > largest)
            {
                largest = deviation;
                g = i;
            }
            if (i == last)
                break;
        }
        // Allows half a pixel, measured along the chord's minor axis. For the chord (0,0)-(4,1)
        // the limit is 2: point (2,0) deviates by 2 and passes, (1,1) by 3 and splits. Both ends
        // deviate by 0, so a split point lies strictly between them and the recursion ends.
        if (largest <= std::max(std::fabs(dx), std::fabs(dy)) * 0.5)
            break;
        SplitBetweenCorners(p, first, g, kept);
        first = g;
    }
    kept.push_back(last);
}
} // namespace

// Flips each row between the first point's column and the contour, so cells between the left and
// right sides flip an odd number of times and those outside an even number. Set interior cells
// become clear, and clear ones inside a hole become set for a later trace.
void XorOutlineInterior(OutlineBitmap& work, const std::vector<OutlinePoint>& p)
{
    const int n = static_cast<int>(p.size());
    if (n == 0)
        return;
    const int x0 = static_cast<int>(p[0].x);
    // The loop is closed, so the point before the first one is the last.
    float prevY = p[n - 1].y;
    int i = 0;
    while (i < n)
    {
        OutlinePoint cur = p[i];
        int j = i;
        while (j + 1 < n && p[j + 1].y == cur.y)
        {
            const int e = StepDirection(cur, p[j + 1]);
            // A run along one row counts as a single crossing. Reached from above it is
            // represented by its right end, from below by its left end: entering at x = 3 from
            // above and moving right to 6 uses 6.
            if ((e == 1 && prevY < cur.y) || (e == 5 && prevY > cur.y))
                cur = p[j + 1];
            j = j + 1;
        }
        const int cx = static_cast<int>(cur.x), cy = static_cast<int>(cur.y);
        work.ToggleRow(cy, std::min(x0, cx), std::max(x0, cx));
        // The outline turns back at this row: its cells were passed twice.
        if (j + 1 < n && prevY != cur.y && p[j + 1].y == prevY)
            work.ToggleRow(cy, std::min(x0, cx), std::max(x0, cx));
        prevY = cur.y;
        i = j + 1;
    }
    // Must follow the flips, which may have set contour cells again. Clearing them keeps this loop
    // from being found a second time.
    for (const OutlinePoint& point : p)
        work.Clear(static_cast<int>(point.x), static_cast<int>(point.y));
}

bool FindNextOutline(SpriteOutlineTracer& tracer, std::vector<OutlinePoint>& points, int& sign, float& area,
                     int& scanFrom)
{
    OutlineBitmap& work = tracer.work;
    const int width = work.GetWidth();
    // A trace never longer than four visits of every cell (each cell has four sides).
    const size_t limit = static_cast<size_t>(work.GetBitCount()) * 4 + 8;
    while (true)
    {
        points.clear();
        // Cells before the last start are never set again: the flip of an outline's
        // interior starts at its own first cell.
        const int index = work.FindFirstSet(scanFrom);
        if (index < 0)
            return false;
        scanFrom = index;
        const int y = index / width, x = index % width;
        // A cell set in `work` but clear in `reference` was set by flipping a surrounding outline,
        // so it belongs to a hole.
        sign = tracer.reference.Get(x, y) ? Outline::kOuter : Outline::kHole;
        const OutlinePoint start = MakePoint(static_cast<float>(x), static_cast<float>(y));
        // The scan found no earlier set cell, so the left neighbour is clear and a valid place to
        // have come from. At x = 0 it lies outside the bitmap but serves only to give a direction.
        OutlinePoint cur = start, prev = MakePoint(static_cast<float>(x - 1), static_cast<float>(y));
        double sum = 0.0;
        while (points.size() < limit)
        {
            points.push_back(cur);
            OutlinePoint next;
            if (!NextContourPoint(work, prev, cur, next))
                break;
            // Shoelace sum. The closing edge is added before the test for the start, and the start
            // is not stored twice.
            sum += (static_cast<double>(cur.x) * next.y - static_cast<double>(next.x) * cur.y) * 0.5;
            if (SamePosition(next, start))
                break;
            prev = cur;
            cur = next;
        }
        // Has to run before the area test: a loop that is dropped without being flipped out would
        // be found again at the same cell forever.
        XorOutlineInterior(work, points);
        // A single pixel gives area 1 and is dropped, a 2 x 2 block gives 4 and stays. Holes are
        // traced on their clear corners, so a 4 x 4 pixel hole has 3 x 3 of them and also gives 4.
        if (std::fabs(sum) < 4.0)
            continue;
        // Leaves outer loops with a positive sum and holes with a negative one.
        // ComputeVertexNormal needs this winding for its normals to point away from the opaque
        // side.
        if ((sign == Outline::kOuter && sum < 0) || (sign == Outline::kHole && sum > 0))
            std::reverse(points.begin(), points.end());
        area = static_cast<float>(std::fabs(sum));
        return true;
    }
}

// Adds the unit perpendiculars of the two adjoining edges and normalizes the sum. For the outer
// corner (1,0) between (0,0) and (1,1) they are (0,-1) and (1,0), giving about (0.71, -0.71).
// Edges that double back cancel out and give a zero normal.
void ComputeVertexNormal(std::vector<OutlinePoint>& p, int i)
{
    const int n = static_cast<int>(p.size());
    if (n < 3)
        return;
    const OutlinePoint& prev = p[(i + n - 1) % n];
    const OutlinePoint& next = p[(i + 1) % n];
    OutlinePoint& v = p[i];
    auto perpendicular = [](float x, float y, float& ox, float& oy) {
        const float length = std::sqrt(x * x + y * y);
        if (length <= 1e-5f)
        {
            ox = oy = 0;
            return;
        }
        ox = -y / length;
        oy = x / length;
    };
    float ax, ay, bx, by;
    perpendicular(prev.x - v.x, prev.y - v.y, ax, ay);
    perpendicular(v.x - next.x, v.y - next.y, bx, by);
    const float sx = ax + bx, sy = ay + by;
    const float length = std::sqrt(sx * sx + sy * sy);
    if (length <= 1e-5f)
    {
        v.nx = v.ny = 0;
        return;
    }
    v.nx = sx / length;
    v.ny = sy / length;
}

void StraightenOutline(Outline& outline, float offset)
{
    std::vector<OutlinePoint>& p = outline.points;
    const int n = static_cast<int>(p.size());
    if (n < 3)
        return;
    // Point 0 is always a corner, and later ones are added in increasing order, so the pairs below
    // cover the whole loop.
    std::vector<int> corners{0};
    bool used[8] = {};
    int usedCount = 0;
    int runStart = -1;
    for (int index = 0; index < n; ++index)
    {
        const int e = StepDirection(p[index], p[(index + 1) % n]);
        if (e < 0)
            continue;
        if (!used[e])
        {
            used[e] = true;
            ++usedCount;
        }
        // A run may use two neighbouring directions, as a drawn straight line does. Codes 1, 2, 1,
        // 2 continue it; 1 then 3 ends it, and so does 1, 2, 0, as a third direction. The step
        // that ends a run is not counted in the next.
        if (runStart < 0)
            runStart = e;
        else if ((e != runStart && e != (runStart + 1) % 8 && e != (runStart + 7) % 8) || usedCount > 2)
        {
            std::fill(std::begin(used), std::end(used), false);
            usedCount = 0;
            runStart = -1;
            corners.push_back(index);
        }
    }
    std::vector<int> kept;
    for (size_t c = 0; c < corners.size(); ++c)
        SplitBetweenCorners(p, corners[c], corners[(c + 1) % corners.size()], kept);
    std::vector<OutlinePoint> straightened;
    straightened.reserve(kept.size());
    for (int index : kept)
        straightened.push_back(p[index]);
    p.swap(straightened);
    const int m = static_cast<int>(p.size());
    for (int i = 0; i < m; ++i)
        ComputeVertexNormal(p, i);
    // Moves points only after all normals are known, since each normal reads its neighbours'
    // positions. The distance applies along the normal, so at a right angle with offset 1 each
    // edge shifts by about 0.71.
    for (OutlinePoint& point : p)
    {
        point.x += offset * point.nx;
        point.y += offset * point.ny;
    }
}

void ComputeOutlineBounds(Outline& outline)
{
    float minX = FLT_MAX, minY = FLT_MAX, maxX = FLT_MIN, maxY = FLT_MIN;
    for (const OutlinePoint& p : outline.points)
    {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const float w = static_cast<float>(outline.width), h = static_cast<float>(outline.height);
    // The offset can push points beyond the image, so the bounds are limited to it; the points
    // themselves are not.
    outline.minX = std::clamp(minX, 0.0f, w);
    outline.minY = std::clamp(minY, 0.0f, h);
    outline.maxX = std::clamp(maxX, 0.0f, w);
    outline.maxY = std::clamp(maxY, 0.0f, h);
}

// `area` stays that of the traced loop, not of the straightened one. The source copy is taken
// last, so it includes the offset and normals.
void MakeOutline(Outline& outline, const std::vector<OutlinePoint>& points, int width, int height, int sign,
                 float area, float offset)
{
    outline.points = points;
    outline.width = width;
    outline.height = height;
    outline.sign = sign;
    outline.area = area;
    StraightenOutline(outline, offset);
    ComputeOutlineBounds(outline);
    outline.sourcePoints = outline.points;
}

void TraceSpriteOutlines(SpriteOutlineTracer* tracer, const uint8_t* rgba, int width, int height, float reduction,
                         uint8_t alphaTolerance, bool detectHoles, uint8_t extrude, float offset, int simplifyMode)
{
    tracer->outlines.clear();
    if (!rgba || width <= 0 || height <= 0)
        return;
    BuildCornerBitmap(tracer->reference, rgba, width, height, alphaTolerance, extrude);
    tracer->work = tracer->reference;

    std::vector<OutlinePoint> points;
    int sign = Outline::kOuter;
    float area = 0;
    int scanFrom = 0;
    float signedAreaSum = 0;
    while (FindNextOutline(*tracer, points, sign, area, scanFrom))
    {
        const bool hole = sign == Outline::kHole;
        // Holes are traced even when unwanted, because flipping them out is what brings up islands
        // inside them.
        if (hole && !detectHoles)
            continue;
        // With the automatic amount, holes under a quarter of the image are dropped: in a 100 x 40
        // image, those below 1000 square pixels.
        if (reduction < 0 && hole && area < static_cast<float>(width) * height * 0.25f)
            continue;
        tracer->outlines.emplace_back();
        MakeOutline(tracer->outlines.back(), points, width, height, sign, area, offset);
        signedAreaSum += hole ? -area : area;
    }
    if (reduction < 0)
        reduction = ComputeAutomaticReduction(tracer, 4.0690103e-4f, signedAreaSum);
    for (Outline& outline : tracer->outlines)
        SimplifyOutline(&outline, reduction, simplifyMode);
    // Offsets can leave fractions; this returns the points to whole coordinates, halves going up
    // (2.5 becomes 3, -2.5 becomes -2).
    for (Outline& outline : tracer->outlines)
        for (OutlinePoint& p : outline.points)
        {
            p.x = std::floor(p.x + 0.5f);
            p.y = std::floor(p.y + 0.5f);
        }
}

// Merges the bounds stored in each outline rather than reading its points. When it returns false,
// `out` is left as it was.
bool GetOutlinesBounds(const SpriteOutlineTracer* tracer, Rectf* out)
{
    if (tracer->outlines.empty())
        return false;
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const Outline& o : tracer->outlines)
    {
        minX = std::min(minX, o.minX);
        minY = std::min(minY, o.minY);
        maxX = std::max(maxX, o.maxX);
        maxY = std::max(maxY, o.maxY);
    }
    *out = Rectf(minX, minY, maxX - minX, maxY - minY);
    return true;
}
