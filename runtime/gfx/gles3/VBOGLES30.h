#pragma once
// Vertex buffers of the OpenGL ES 3 device. GLES3VBO holds one mesh in pooled data
// buffers (a stream rewritten while the GPU may still read it rotates among three);
// DynamicGLES3VBO hands out the per-draw chunks, small ones in client memory, larger
// ones in pooled buffers mapped unsynchronised and flushed explicitly. Both draw
// through one attribute set-up: attribute i reads channel-map target
// 1, 2, 3, 5, 6 ... 12, and arrays are switched against a process-wide shadow.
#include "runtime/gfx/vbo/DynamicVBO.h"
#include "runtime/gfx/vbo/VBO.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

class DataBufferGLES30;
class GfxDeviceGLES30;

inline constexpr int kMaxVertexAttribsGLES30 = 11;

// The attributes of one draw.
struct VertexAttribSetupGLES30
{
    uint32_t enabled = 0;
    GLuint buffers[kMaxVertexAttribsGLES30] = {}; // 0: client memory
    struct Attribute
    {
        uintptr_t pointer = 0; // byte offset, or address in client memory
        uint8_t format = 0;    // 0 float, 1 half, 2 unsigned byte, 3 signed byte
        uint8_t dimension = 0;
        uint16_t stride = 0;
    } attributes[kMaxVertexAttribsGLES30];
};

// The channel-map target attribute i reads.
int VertexAttribTargetGLES30(int attribute);
// Binds, points and switches the arrays of the set-up (glVertexAttribPointer for every
// enabled attribute; arrays enabled and disabled against the shadow).
void ApplyVertexAttribsGLES30(const VertexAttribSetupGLES30& setup);
// Disables every attribute array below the driver's count and clears the shadow.
void ResetVertexAttribsGLES30();
uint32_t GetEnabledVertexAttribsGLES30();

// Where one channel lies for the attribute set-up.
struct ChannelSourceGLES30
{
    uintptr_t pointer = 0;
    GLuint buffer = 0;
    uint8_t format = 0;
    uint8_t dimension = 0; // 0: absent
    uint16_t stride = 0;
};
// Fills the set-up from the channel map and the channels' sources, with the texture
// coordinates of the device's units that generate theirs from position or normal.
void SetupVertexAttribsGLES30(VertexAttribSetupGLES30& setup, const VertexChannelMap& channels,
                              const ChannelSourceGLES30 (&sources)[kVertexChannelCount]);

struct VertexStreamGLES30
{
    uint32_t channelMask = 0;
    uint32_t stride = 0;
    int current = 0;
    DataBufferGLES30* buffers[3] = {};
    uint8_t* cpuCopy = nullptr;
};

class GLES3VBO final : public VBO
{
public:
    GLES3VBO() = default;
    ~GLES3VBO() override;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    // Quads are expanded from the CPU index copy; a range past the copy draws nothing.
    void DrawVBO(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount,
                 GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount,
                           GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                           uint32_t drawVertexCount) override;
    void Recreate() override;
    bool MapVertexStream(VertexStreamData& out, unsigned stream) override;
    void UnmapVertexStream(unsigned stream) override;
    bool IsVertexBufferLost() const override { return false; }
    bool UsesClientVertexData() const override { return false; }
    bool UsesClientIndexData() const override { return true; }
    int GetRuntimeMemorySize() const override;
    // The GL buffers go back to the pool and the streams' CPU copies are freed (the
    // OpenGL ES buffers' operation after the base's, kept virtual in that place).
    virtual void ReleaseDeviceBuffers();
    // The GL name of stream 0's current buffer made ready to receive transform feedback
    // (a pooled feedback-output buffer of vertex count x stride bytes; a buffer the GPU
    // may still read hands the writes to the next of the three); 0 when the stream is
    // empty. The buffer counts as written this frame.
    GLuint GetFeedbackBufferGLES30();

    const VertexStreamGLES30& GetVertexStream(int stream) const { return m_GLStreams[stream]; }
    DataBufferGLES30* GetIndexBuffer() const { return m_IndexBuffer; }

private:
    void Draw(const VertexChannelMap& channels, DataBufferGLES30* indexBuffer, GfxPrimitiveType topology,
              uint32_t indexCount, uintptr_t indexOffset, uint32_t vertexCount);

    VertexStreamGLES30 m_GLStreams[kMaxVertexStreams];
    ChannelInfo m_Channels[kVertexChannelCount];
    // Set while a mapped stream's writes go to its CPU copy rather than a GL mapping.
    uint8_t m_StreamMappedCopy[kMaxVertexStreams] = {};
    uint32_t m_VertexCount = 0;
    std::vector<uint16_t> m_Indices;
    DataBufferGLES30* m_IndexBuffer = nullptr;
};

class DynamicGLES3VBO final : public DynamicVBO
{
public:
    DynamicGLES3VBO() = default;
    ~DynamicGLES3VBO() override;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, DynamicPrimitiveType type,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelMap& channels) override;
    void Recreate() override;

    // The chunk's pooled buffers (null: drawn from client memory).
    DataBufferGLES30* GetChunkVertexBuffer() const { return m_VertexBuffer; }
    DataBufferGLES30* GetChunkIndexBuffer() const { return m_IndexBuffer; }

private:
    void ReleaseBuffers();
    DataBufferGLES30* QuadIndexBuffer(uint32_t vertices);

    std::vector<uint8_t> m_CpuVertices;
    std::vector<uint16_t> m_CpuIndices;
    DataBufferGLES30* m_VertexBuffer = nullptr;
    DataBufferGLES30* m_IndexBuffer = nullptr;
    bool m_VertexMapped = false;
    bool m_IndexMapped = false;
    DataBufferGLES30* m_QuadIndexBuffer = nullptr;
    uint32_t m_QuadIndexBytes = 0;
};
