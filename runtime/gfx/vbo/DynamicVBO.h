#pragma once
// The device's buffer for geometry the CPU builds for a single draw, and the vertex
// layout functions shared by the vertex buffers.
#include "runtime/gfx/vbo/VBO.h"

#include <cstddef>

// Primitive kinds of a dynamic chunk.
enum DynamicPrimitiveType : int32_t
{
    kDynamicTriangles = 0,         // indexed
    kDynamicTriangleStrip = 1,     // not indexed
    kDynamicQuads = 2,             // not indexed, four vertices a quad
    kDynamicIndexedTriangleStrip = 3,
    kDynamicLines = 4,             // indexed
    kDynamicPoints = 5,            // indexed
};

// Whether a chunk of the type carries 16-bit indices.
constexpr bool DynamicPrimitiveUsesIndices(int type)
{
    return type != kDynamicTriangleStrip && type != kDynamicQuads;
}

// Chunk protocol: GetChunk hands out memory for at most the maximum counts of vertices
// (interleaved in channel order, each present channel in its default layout) and
// 16-bit indices; the caller writes into it; ReleaseChunk records what was written;
// DrawChunk draws the last released chunk. A chunk released without vertices, or
// without indices for a type that needs them, is dropped and draws nothing.
class DynamicVBO
{
public:
    DynamicVBO() = default;
    virtual ~DynamicVBO() = default;
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    virtual bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, DynamicPrimitiveType type,
                          void** outVertices, void** outIndices) = 0;
    virtual void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) = 0;
    virtual void DrawChunk(const VertexChannelMap& channels) = 0;
    // After a loss of the graphics context.
    virtual void Recreate() {}

    uint32_t GetChannelMask() const { return m_LastChunkChannels; }
    uint32_t GetStride() const { return m_LastChunkStride; }
    uint32_t GetVertexCount() const { return m_LastChunkVertices; }
    uint32_t GetIndexCount() const { return m_LastChunkIndices; }
    DynamicPrimitiveType GetPrimitiveType() const { return m_LastRenderMode; }
    bool IsChunkHandedOut() const { return m_LendedChunk; }

protected:
    // The shared parts of the protocol, for the implementations to call first.
    // BeginChunk stores mask and type and computes the stride.
    void BeginChunk(uint32_t channelMask, DynamicPrimitiveType type);
    // EndChunk records the counts and drops a chunk that cannot be drawn; false then.
    bool EndChunk(uint32_t actualVertices, uint32_t actualIndices);

    uint32_t m_LastChunkChannels = 0;
    uint32_t m_LastChunkStride = 0;
    uint32_t m_LastChunkVertices = 0;
    uint32_t m_LastChunkIndices = 0;
    DynamicPrimitiveType m_LastRenderMode = kDynamicTriangles;
    bool m_LendedChunk = false;
};

// Default layout of channels 0..5 (VERTEX, NORMAL, COLOR, TEXCOORD, TEXCOORD1, TANGENT).
int GetDefaultChannelByteSize(int channel);
int GetDefaultChannelFormat(int channel); // 0 float, 2 four bytes
int GetDefaultChannelDimension(int channel);
// Bytes of one vertex holding the channels of the mask in their default layout.
uint32_t GetDefaultVertexStride(uint32_t channelMask);

// Writes the two triangles (a, b, c) and (a, c, d) of each quad (a, b, c, d), as many
// quads as fit in the destination; answers the position after the last index written.
uint16_t* ExpandQuadIndicesToTriangles(uint16_t* destination, size_t capacityBytes, const uint16_t* quads,
                                       size_t quadCount);

// Copies vertex count x stride bytes of one stream of the source; nothing when the
// source has no data.
void CopyVertexStream(const VertexBufferData& source, uint8_t* destination, unsigned stream);
