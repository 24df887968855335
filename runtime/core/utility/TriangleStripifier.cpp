/*
 * Builds a single winding-preserving strip from an indexed triangle list in three stages. Init
 * copies the corners into face records and finds shared edges by sorting corner pairs; it has to
 * succeed before Compute does anything. Compute then picks uncovered faces one after another,
 * walks across the links from each and appends the longest walk to two growing lists, one of
 * vertices and one of lengths. Those lists are flattened and copied into a joined list, with
 * filler that keeps each strip at the position parity its winding needs. Failed appends travel up
 * as false or through m_OutOfMemory and end as a return of 0.
 */
#include "runtime/core/utility/TriangleStripifier.h"

#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/utility/RadixSort.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace
{
// This is 1024 values. With doubling, the chunks hold 1024, 2048, 4096 and so on, so a list of
// 10000 values needs four.
constexpr uint32_t kFirstChunkValues = 4096 / sizeof(uint32_t);
}

// ---------------------------------------------------------------------------
// ChunkedIndexList

bool ChunkedIndexList::Append(uint32_t value)
{
    return Append(&value, 1);
}

bool ChunkedIndexList::Append(const uint32_t* values, uint32_t count)
{
    while (count > 0)
    {
        // A chunk is opened only when the last one is full, so reading the used parts in chunk
        // order gives the values in append order. One call may cross chunks: 1500 values put into
        // an empty list are split into 1024 and 476.
        if (m_Chunks.Empty() || m_Chunks.Back().used == m_Chunks.Back().capacity)
        {
            uint32_t capacity = m_Chunks.Empty() ? kFirstChunkValues : m_Chunks.Back().capacity * 2;
            void* data = AllocateWithLabel(sizeof(uint32_t) * static_cast<size_t>(capacity), 16, kMemUtility,
                                           kAllocateOptionMayFail);
            if (!data)
                return false;
            Chunk* chunk = m_Chunks.AppendSlot();
            if (!chunk)
            {
                // The block is not recorded in m_Chunks yet, so Clear could not find it and it has
                // to be freed here.
                FreeWithLabel(data, kMemUtility);
                return false;
            }
            *chunk = {static_cast<uint32_t*>(data), capacity, 0};
        }
        Chunk& chunk = m_Chunks.Back();
        uint32_t n = std::min(count, chunk.capacity - chunk.used);
        std::memcpy(chunk.data + chunk.used, values, sizeof(uint32_t) * n);
        chunk.used += n;
        m_Size += n;
        values += n;
        count -= n;
    }
    return true;
}

const uint32_t* ChunkedIndexList::Flatten()
{
    // The flat array is built once and returned unchanged from then on, so values appended later
    // would be missing from it.
    if (m_Flat || m_Size == 0)
        return m_Flat;
    m_Flat = static_cast<uint32_t*>(
        AllocateWithLabel(sizeof(uint32_t) * static_cast<size_t>(m_Size), 16, kMemUtility, kAllocateOptionMayFail));
    if (!m_Flat)
        return nullptr;
    uint32_t* out = m_Flat;
    for (const Chunk& chunk : m_Chunks)
    {
        std::memcpy(out, chunk.data, sizeof(uint32_t) * chunk.used);
        out += chunk.used;
    }
    return m_Flat;
}

void ChunkedIndexList::Clear()
{
    for (const Chunk& chunk : m_Chunks)
        FreeWithLabel(chunk.data, kMemUtility);
    m_Chunks.ClearAndFree();
    FreeWithLabel(m_Flat, kMemUtility);
    m_Flat = nullptr;
    m_Size = 0;
}

// ---------------------------------------------------------------------------
// TriangleAdjacency

int TriangleAdjacency::FindEdge(const Face& f, uint32_t p, uint32_t q)
{
    // Direction is ignored. In a face with a repeated corner the lowest matching number wins: in
    // (5, 5, 7) the pair {5, 7} gives 1, never 2.
    if ((f.v[0] == p && f.v[1] == q) || (f.v[0] == q && f.v[1] == p))
        return 0;
    if ((f.v[0] == p && f.v[2] == q) || (f.v[0] == q && f.v[2] == p))
        return 1;
    if ((f.v[1] == p && f.v[2] == q) || (f.v[1] == q && f.v[2] == p))
        return 2;
    return -1;
}

bool TriangleAdjacency::HasDirectedEdge(const Face& f, uint32_t from, uint32_t to)
{
    return (f.v[0] == from && f.v[1] == to) || (f.v[2] == from && f.v[0] == to) || (f.v[1] == from && f.v[2] == to);
}

uint32_t TriangleAdjacency::OppositeVertex(const Face& f, uint32_t p, uint32_t q)
{
    // Each edge number selects the corner it leaves out. The default takes 2 but also -1, so the
    // result means something only if {p, q} really is an edge of the face, as it is for the pairs
    // WalkStrip passes.
    switch (FindEdge(f, p, q))
    {
    case 0:
        return f.v[2];
    case 1:
        return f.v[1];
    default:
        return f.v[0];
    }
}

bool TriangleAdjacency::Link(uint32_t faceA, uint32_t faceB, uint32_t p, uint32_t q)
{
    Face& a = m_Faces[faceA];
    Face& b = m_Faces[faceB];
    int edgeA = FindEdge(a, p, q);
    int edgeB = FindEdge(b, p, q);
    if (edgeA < 0 || edgeB < 0)
        return false;
    // Each side stores the other's index and the edge's number there. When (0, 1, 2) as face 0 and
    // (2, 1, 3) as face 1 share {1, 2}, face 0 gets link[2] = 1 and face 1 gets link[0] =
    // 0x80000000, meaning face 0, edge 2. Edge numbers stop at 2, so no link can equal
    // kNoNeighbour.
    a.link[edgeA] = faceB | (static_cast<uint32_t>(edgeB) << 30);
    b.link[edgeB] = faceA | (static_cast<uint32_t>(edgeA) << 30);
    return true;
}

bool TriangleAdjacency::Build(uint32_t faceCount, const uint32_t* indices32, const uint16_t* indices16)
{
    m_Faces.ClearAndFree();
    // The limit also keeps 3 * faceCount within 32 bits: 3 * 0x3FFFFFFF is 0xBFFFFFFD. A count of
    // zero needs no indices and builds an empty adjacency, which counts as success.
    if (faceCount > kMaxFaces || (faceCount > 0 && !indices32 && !indices16))
        return false;
    m_Faces.ResizeUninitialized(faceCount);
    uint32_t edgeCount = 3 * faceCount;
    DynamicArray<uint32_t> smaller(kMemUtility), larger(kMemUtility);
    smaller.ResizeUninitialized(edgeCount);
    larger.ResizeUninitialized(edgeCount);
    // The sizes show whether the resizes got their memory; the loops below write without further
    // checks.
    if (m_Faces.Size() != faceCount || smaller.Size() != edgeCount || larger.Size() != edgeCount)
    {
        m_Faces.ClearAndFree();
        return false;
    }

    for (uint32_t f = 0; f < faceCount; ++f)
    {
        Face& face = m_Faces[f];
        for (int k = 0; k < 3; ++k)
        {
            face.v[k] = indices16 ? indices16[3 * static_cast<size_t>(f) + k] : indices32[3 * static_cast<size_t>(f) + k];
            face.link[k] = kNoNeighbour;
        }
        // {a, b}, {a, c}, {b, c}
        const uint32_t pairs[3][2] = {{face.v[0], face.v[1]}, {face.v[0], face.v[2]}, {face.v[1], face.v[2]}};
        for (int k = 0; k < 3; ++k)
        {
            uint32_t e = 3 * f + k;
            // Ordering the two corners gives both directions of an edge the same key: (0, 1, 2)
            // and (2, 1, 3) both yield smaller 1, larger 2 for their common edge.
            smaller[e] = std::min(pairs[k][0], pairs[k][1]);
            larger[e] = std::max(pairs[k][0], pairs[k][1]);
        }
    }

    // By smaller vertex, then larger vertex: each sort keeps the order of the one before
    // for equal keys, and the first starts from the edges' order, which is by face
    // (edge e belongs to face e / 3).
    IndexRadixSorter sorter;
    // What matters is that equal pairs end up side by side; the order of the groups themselves,
    // and so the signed comparison of vertex numbers, has no effect on the links.
    sorter.Sort(smaller.Data(), edgeCount, true).Sort(larger.Data(), edgeCount, true);
    const uint32_t* order = sorter.GetRanks();

    uint32_t i = 0;
    while (i < edgeCount)
    {
        uint32_t first = order[i];
        uint32_t run = 1;
        while (i + run < edgeCount && smaller[order[i + run]] == smaller[first] &&
               larger[order[i + run]] == larger[first])
            ++run;
        // A run of one is a border edge and keeps kNoNeighbour. A run of two is linked whichever
        // way the faces wind, because WalkStrip tests the winding later. A longer run rejects the
        // whole mesh, as a face has room for one link per edge. The two edges may belong to one
        // face: (5, 5, 7) links to itself through {5, 7}.
        if (run >= 3 || (run == 2 && !Link(first / 3, order[i + 1] / 3, smaller[first], larger[first])))
        {
            m_Faces.ClearAndFree();
            return false;
        }
        i += run;
    }
    return true;
}

// ---------------------------------------------------------------------------
// TriangleStripifier

void TriangleStripifier::Release()
{
    delete m_Adjacency;
    m_Adjacency = nullptr;
    m_Tags.ClearAndFree();
    m_PassTags.ClearAndFree();
    for (Pass& pass : m_Passes)
    {
        pass.strip.ClearAndFree();
        pass.faces.ClearAndFree();
    }
    m_StripLengths.Clear();
    m_StripVertices.Clear();
    m_JoinedLength = 0;
    m_JoinedVertices.Clear();
}

int TriangleStripifier::Init(const StripifierInput& input)
{
    Release();
    m_Adjacency = new (std::nothrow) TriangleAdjacency();
    if (!m_Adjacency)
        return 0;
    if (!m_Adjacency->Build(input.faceCount, input.indices32, input.indices16))
    {
        // A failed build must leave m_Adjacency null, since that is what Compute tests.
        delete m_Adjacency;
        m_Adjacency = nullptr;
        return 0;
    }
    return 1;
}

// Lays a strip from `face` until the next triangle is missing, already tagged or wound the wrong
// way. The first face gives three vertices and each further one adds a vertex, so the return value
// is the number of faces plus 2. `parity` is 0 when the first triangle is read in strip order and
// 1 when its first two corners are swapped. The first face is not checked against m_PassTags,
// which lets the backward walk begin on a face the forward walk has tagged.
uint32_t TriangleStripifier::WalkStrip(uint32_t face, uint32_t oldest, uint32_t middle, uint32_t parity,
                                       uint32_t* strip, uint32_t* faces)
{
    strip[0] = oldest;
    strip[1] = middle;
    uint32_t count = 2;
    for (;;)
    {
        const TriangleAdjacency::Face& current = m_Adjacency->GetFace(face);
        uint32_t newest = TriangleAdjacency::OppositeVertex(current, oldest, middle);
        strip[count++] = newest;
        *faces++ = face;
        // Tagging before the link is followed makes a ring of triangles, or a face linked to
        // itself, end the walk.
        m_PassTags[face] = 1;

        int edge = TriangleAdjacency::FindEdge(current, middle, newest);
        uint32_t link = edge < 0 ? TriangleAdjacency::kNoNeighbour : current.link[edge];
        parity ^= 1;
        if (link == TriangleAdjacency::kNoNeighbour)
            break;
        uint32_t next = link & TriangleAdjacency::kFaceMask;
        if (m_PassTags[next])
            break;
        // The next triangle must run the shared edge in the direction its place in
        // the strip gives it, so that it keeps its winding.
        const TriangleAdjacency::Face& nextFace = m_Adjacency->GetFace(next);
        // After 0, 1, 2 at parity 0 the next triangle is odd and read as (2, 1, x), so it must
        // hold 2 -> 1: (2, 1, 3) passes, while (1, 2, 3) ends the walk.
        bool keepsWinding = parity ? TriangleAdjacency::HasDirectedEdge(nextFace, newest, middle)
                                   : TriangleAdjacency::HasDirectedEdge(nextFace, middle, newest);
        if (!keepsWinding)
            break;
        oldest = middle;
        middle = newest;
        face = next;
    }
    return count;
}

// Extends a strip at both ends of the start face for each of its three edges and keeps the
// longest; a tie keeps the earlier pass. Returns the number of newly covered faces, at least 1
// even if storing the strip fails, so Compute's loop still advances.
uint32_t TriangleStripifier::LongestStripFromFace(uint32_t face)
{
    const TriangleAdjacency::Face& start = m_Adjacency->GetFace(face);
    // The pairs a-b, c-a and b-c follow the face's own winding, which is what a walk starting at
    // parity 0 expects.
    const uint32_t firsts[3] = {start.v[0], start.v[2], start.v[1]};
    const uint32_t seconds[3] = {start.v[1], start.v[0], start.v[2]};

    for (int p = 0; p < 3; ++p)
    {
        Pass& pass = m_Passes[p];
        uint32_t* s = pass.strip.Data();
        uint32_t* l = pass.faces.Data();
        uint32_t forward = WalkStrip(face, firsts[p], seconds[p], 0, s, l);
        // Reversing puts the start face last, its vertices beginning at s[forward - 3]. The
        // backward walk starts on that face again, rewrites the same three vertices and leaves
        // through the opposite side, hence the 3 taken off the length. For (0, 1, 2) and (2, 1,
        // 3), forward gives 0 1 2 3, reversed 3 2 1 0; backward rewrites 2 1 0, and the length is
        // 4 - 3 + 3 = 4.
        std::reverse(s, s + forward);
        std::reverse(l, l + (forward - 2));
        uint32_t backward = WalkStrip(face, s[forward - 3], s[forward - 2], 1, s + (forward - 3), l + (forward - 3));
        pass.forward = forward;
        pass.length = forward - 3 + backward;
        // The next pass sees the real tags again.
        for (uint32_t k = 0; k + 2 < pass.length; ++k)
            m_PassTags[l[k]] = 0;
    }

    int best = 0;
    for (int p = 1; p < 3; ++p)
        if (m_Passes[p].length > m_Passes[best].length)
            best = p;
    Pass& chosen = m_Passes[best];
    uint32_t* s = chosen.strip.Data();
    uint32_t length = chosen.length;
    uint32_t covered = length - 2;
    for (uint32_t k = 0; k < covered; ++k)
    {
        // m_Tags keeps Compute from starting at these faces again; m_PassTags stays set this time,
        // so later walks stop at them.
        m_Tags[chosen.faces[k]] = 1;
        m_PassTags[chosen.faces[k]] = 1;
    }

    // A strip whose start face ended up at an odd position is turned around so that
    // its first triangle has the winding of the input.
    if (chosen.forward & 1)
    {
        // With one or two triangles, swapping the middle vertices flips the winding without adding
        // a vertex: 2 1 0 becomes 2 0 1.
        if (length == 3 || length == 4)
            std::swap(s[1], s[2]);
        else
        {
            // Reversal flips the vertex order of each triangle and moves position i to length - 3
            // - i. With an odd length the parity of the position stays, so the winding flips as
            // wanted. With an even length the parity changes too and cancels the flip, so the
            // first vertex is doubled to shift the strip by one place.
            std::reverse(s, s + length);
            if ((length - chosen.forward) & 1)
            {
                std::memmove(s + 1, s, sizeof(uint32_t) * length);
                ++length;
            }
        }
    }
    if (!m_StripVertices.Append(s, length) || !m_StripLengths.Append(length))
        m_OutOfMemory = true;
    return covered;
}

bool TriangleStripifier::JoinStrips(uint32_t stripCount, const uint32_t* lengths, const uint32_t* vertices)
{
    uint32_t total = 0;
    bool ok = true;
    const uint32_t* strip = vertices;
    const uint32_t* previousLast = nullptr;
    for (uint32_t k = 0; k < stripCount; ++k)
    {
        uint32_t length = lengths[k];
        const uint32_t* next = strip + length;
        if (k > 0 && length > 0)
        {
            // Repeating the last vertex and the next first one yields only triangles with two
            // equal corners, which draw nothing.
            ok &= m_JoinedVertices.Append(*previousLast);
            ok &= m_JoinedVertices.Append(strip[0]);
            total += 2;
            // A strip starting at an odd index would have its winding swapped. After a strip of
            // three, 3 + 2 = 5, so one more filler moves the next strip to index 6. If that strip
            // already opens with a doubled vertex, dropping one copy corrects the parity instead.
            if (total & 1)
            {
                if (length > 1 && strip[1] == strip[0])
                {
                    ++strip;
                    --length;
                }
                else
                {
                    ok &= m_JoinedVertices.Append(strip[0]);
                    total += 1;
                }
            }
        }
        if (length > 0)
        {
            ok &= m_JoinedVertices.Append(strip, length);
            total += length;
            previousLast = strip + length - 1;
        }
        strip = next;
    }
    m_JoinedLength = total;
    return ok;
}

int TriangleStripifier::Compute(StripifierResult& result)
{
    if (!m_Adjacency)
        return 0;
    uint32_t faceCount = m_Adjacency->GetFaceCount();

    // Start order: fewest neighbours first, ties in input order.
    DynamicArray<uint32_t> neighbours(kMemUtility);
    neighbours.ResizeUninitialized(faceCount);
    m_Tags.Resize(faceCount, 0);
    m_PassTags.Resize(faceCount, 0);
    for (Pass& pass : m_Passes)
    {
        // A strip has at most faceCount + 2 vertices, plus one when its first vertex is doubled.
        pass.strip.ResizeUninitialized(faceCount + 5);
        pass.faces.ResizeUninitialized(faceCount + 2);
    }
    bool allocated = neighbours.Size() == faceCount && m_Tags.Size() == faceCount && m_PassTags.Size() == faceCount;
    for (const Pass& pass : m_Passes)
        allocated &= pass.strip.Size() == faceCount + 5 && pass.faces.Size() == faceCount + 2;
    if (!allocated)
        return 0;
    for (uint32_t f = 0; f < faceCount; ++f)
    {
        const TriangleAdjacency::Face& face = m_Adjacency->GetFace(f);
        uint32_t count = 0;
        for (uint32_t link : face.link)
            count += link != TriangleAdjacency::kNoNeighbour;
        neighbours[f] = count;
    }
    IndexRadixSorter sorter;
    const uint32_t* order = sorter.Sort(neighbours.Data(), faceCount, true).GetRanks();

    // Clearing frees the arrays an earlier result points to, so a second Compute ends that result
    // as well.
    m_OutOfMemory = false;
    m_StripLengths.Clear();
    m_StripVertices.Clear();
    m_JoinedVertices.Clear();
    m_JoinedLength = 0;
    uint32_t covered = 0;
    uint32_t cursor = 0;
    // Tags are not cleared inside this loop, so the cursor only moves forward and the order is
    // scanned once in total.
    while (covered != faceCount && cursor < faceCount)
    {
        while (cursor < faceCount && m_Tags[order[cursor]])
            ++cursor;
        if (cursor == faceCount)
            break;
        covered += LongestStripFromFace(order[cursor]);
    }

    // The working arrays are released before flattening, which needs a second copy of both lists.
    neighbours.ClearAndFree();
    m_Tags.ClearAndFree();
    m_PassTags.ClearAndFree();
    for (Pass& pass : m_Passes)
    {
        pass.strip.ClearAndFree();
        pass.faces.ClearAndFree();
    }
    // Each strip appended one length (or ran out of memory).
    const uint32_t stripCount = m_StripLengths.Size();
    const uint32_t* lengths = m_StripLengths.Flatten();
    const uint32_t* vertices = m_StripVertices.Flatten();
    if (m_OutOfMemory || (stripCount > 0 && (!lengths || !vertices)))
        return 0;
    if (!JoinStrips(stripCount, lengths, vertices))
        return 0;
    // An empty mesh also succeeds, as one strip of length 0 with null vertices.
    result.stripCount = 1;
    result.lengths = &m_JoinedLength;
    result.vertices = m_JoinedVertices.Flatten();
    return 1;
}
