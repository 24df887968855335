#pragma once
// Turns an indexed triangle list into one triangle strip that draws the same
// triangles with the same winding: edge adjacency between the triangles, greedy
// strips grown from the least-connected triangles (the longest of three candidates
// per start), then all strips joined into one with degenerate triangles.
#include "runtime/core/memory/DynamicArray.h"

#include <cstdint>

// An append-only list of 32-bit values that grows in chunks (the first of 4096
// bytes, each further one twice the previous) and is flattened into one array once,
// when the result is collected.
class ChunkedIndexList
{
public:
    ChunkedIndexList() = default;
    ~ChunkedIndexList() { Clear(); }
    ChunkedIndexList(const ChunkedIndexList&) = delete;
    ChunkedIndexList& operator=(const ChunkedIndexList&) = delete;

    // False when a chunk could not be allocated (nothing was appended).
    bool Append(uint32_t value);
    bool Append(const uint32_t* values, uint32_t count);
    uint32_t Size() const { return m_Size; }
    // All values in one array, owned by the list; null when the list is empty or
    // the array could not be allocated. Appending afterwards is not allowed.
    const uint32_t* Flatten();
    void Clear();

private:
    struct Chunk
    {
        uint32_t* data;
        uint32_t capacity;
        uint32_t used;
    };
    DynamicArray<Chunk> m_Chunks{kMemUtility};
    uint32_t* m_Flat = nullptr;
    uint32_t m_Size = 0;
};

// Edge adjacency of a triangle list. Edge numbers inside a face (undirected):
// 0 = {a, b}, 1 = {a, c}, 2 = {b, c}. A link is kNoNeighbour or the neighbouring
// face's index (bits 0-29) with the number of the shared edge inside that neighbour
// (bits 30-31).
class TriangleAdjacency
{
public:
    static constexpr uint32_t kNoNeighbour = 0xFFFFFFFFu;
    static constexpr uint32_t kFaceMask = 0x3FFFFFFFu;
    // Face indices must fit the link's 30 bits.
    static constexpr uint32_t kMaxFaces = 0x3FFFFFFFu;

    struct Face
    {
        uint32_t v[3];
        uint32_t link[3];
    };

    // Builds from the 16-bit indices when given, else from the 32-bit ones. False
    // (and empty) for non-manifold input: three or more faces on one undirected edge.
    bool Build(uint32_t faceCount, const uint32_t* indices32, const uint16_t* indices16);

    uint32_t GetFaceCount() const { return m_Faces.Size(); }
    const Face& GetFace(uint32_t i) const { return m_Faces[i]; }

    // The undirected edge number of {p, q} in the face, or -1.
    static int FindEdge(const Face& face, uint32_t p, uint32_t q);
    // Whether the face's winding holds the directed edge from -> to
    // (a to b, c to a, b to c).
    static bool HasDirectedEdge(const Face& face, uint32_t from, uint32_t to);
    // The corner that is not on the edge {p, q}.
    static uint32_t OppositeVertex(const Face& face, uint32_t p, uint32_t q);

private:
    bool Link(uint32_t faceA, uint32_t faceB, uint32_t p, uint32_t q);

    DynamicArray<Face> m_Faces{kMemUtility};
};

struct StripifierInput
{
    uint32_t faceCount = 0;
    const uint32_t* indices32 = nullptr;
    const uint16_t* indices16 = nullptr;
};

// The strips handed back: `stripCount` strips of `lengths[k]` vertices each, one
// after the other in `vertices`. Owned by the stripifier until it is destroyed or
// initialised again.
struct StripifierResult
{
    uint32_t stripCount = 0;
    const uint32_t* lengths = nullptr;
    const uint32_t* vertices = nullptr;
};

class TriangleStripifier
{
public:
    TriangleStripifier() = default;
    ~TriangleStripifier() { Release(); }
    TriangleStripifier(const TriangleStripifier&) = delete;
    TriangleStripifier& operator=(const TriangleStripifier&) = delete;

    // Releases an earlier use and builds the adjacency; 1, or 0 when the input is
    // not manifold (or too large, or a count without indices).
    int Init(const StripifierInput& input);
    // Builds the strips and joins them into one; 1, or 0 without a successful Init.
    int Compute(StripifierResult& result);

private:
    struct Pass
    {
        DynamicArray<uint32_t> strip{kMemUtility};
        DynamicArray<uint32_t> faces{kMemUtility};
        uint32_t forward = 0;
        uint32_t length = 0;
    };

    void Release();
    uint32_t LongestStripFromFace(uint32_t face);
    uint32_t WalkStrip(uint32_t face, uint32_t oldest, uint32_t middle, uint32_t parity, uint32_t* strip,
                       uint32_t* faces);
    bool JoinStrips(uint32_t stripCount, const uint32_t* lengths, const uint32_t* vertices);

    TriangleAdjacency* m_Adjacency = nullptr;
    DynamicArray<uint8_t> m_Tags{kMemUtility};
    // The tags as one pass sees them: the real tags plus the faces the pass walked.
    DynamicArray<uint8_t> m_PassTags{kMemUtility};
    Pass m_Passes[3];
    bool m_OutOfMemory = false;
    ChunkedIndexList m_StripLengths; // one length per strip
    ChunkedIndexList m_StripVertices;
    uint32_t m_JoinedLength = 0;
    ChunkedIndexList m_JoinedVertices;
};
