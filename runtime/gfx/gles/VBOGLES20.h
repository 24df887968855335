#pragma once
// Vertex buffers of the OpenGL ES 2 device: GLES2VBO holds one mesh (vertex streams
// and 16-bit indices), DynamicGLES2VBO the device's per-frame geometry written chunk
// by chunk. Small dynamic data may be drawn straight from client memory; GL buffers
// written every frame live in rings so the CPU never rewrites one the GPU may still read.
#include "runtime/gfx/vbo/BufferedVBO.h"
#include "runtime/gfx/vbo/DynamicVBO.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <vector>

class GfxDeviceGLES20;
struct VertexChannelSourcesGLES20;

// A ring of GL buffers of one target, written through a CPU staging block.
class GlesBufferRing
{
public:
    GlesBufferRing(GLenum target, uint32_t size, int count);
    ~GlesBufferRing();
    GlesBufferRing(const GlesBufferRing&) = delete;
    GlesBufferRing& operator=(const GlesBufferRing&) = delete;

    // The staging block, at least `bytes` large.
    void* BeginWrite(uint32_t bytes);
    // Uploads the staging block into the next buffer (bytes 0: what BeginWrite asked).
    void EndWrite(uint32_t bytes);
    // Makes the buffers again after a context loss.
    void Recreate();

    GLuint GetLastBuffer() const;
    uint32_t GetNextSize() const { return m_Sizes[static_cast<size_t>(m_NextBuffer)]; }
    int GetCount() const { return static_cast<int>(m_Buffers.size()); }
    int GetNextIndex() const { return m_NextBuffer; }

private:
    void MakeBuffers();

    GLenum m_Target;
    std::vector<GLuint> m_Buffers;
    std::vector<uint32_t> m_Sizes;
    int m_NextBuffer = 0;
    int m_LastBuffer = -1;
    uint8_t* m_Staging = nullptr;
    uint32_t m_StagingSize = 0;
    uint32_t m_PendingSize = 0;
};

class DynamicGLES2VBO final : public DynamicVBO
{
public:
    explicit DynamicGLES2VBO(GfxDeviceGLES20& device);
    ~DynamicGLES2VBO() override;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, DynamicPrimitiveType type,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelMap& channels) override;
    void Recreate() override;

    // Memory for `bytes` of vertex or index data (client memory unless forced to GL);
    // the release gives the GL buffer that holds it, 0 for client memory.
    void* GetBufferChunk(GLenum target, uint32_t bytes, bool forceGL);
    GLuint ReleaseBufferChunk(uint32_t bytes, bool forceGL);

    bool HasRings() const { return m_SmallVertexRing != nullptr; }
    GlesBufferRing* GetSmallVertexRing() const { return m_SmallVertexRing.get(); }

private:
    GlesBufferRing* ChooseRing(GLenum target, uint32_t bytes) const;
    void* ClientBlock(GLenum target, uint32_t bytes);

    GfxDeviceGLES20& m_Device;
    uint8_t* m_ClientVertices = nullptr;
    uint32_t m_ClientVertexCapacity = 0;
    uint8_t* m_ClientIndices = nullptr;
    uint32_t m_ClientIndexCapacity = 0;
    std::unique_ptr<GlesBufferRing> m_SmallVertexRing, m_LargeVertexRing, m_SmallIndexRing, m_LargeIndexRing;
    GlesBufferRing* m_CurrentVertexRing = nullptr;
    GlesBufferRing* m_CurrentIndexRing = nullptr;
    GlesBufferRing* m_ChunkRing = nullptr; // of the GetBufferChunk in progress
    GLuint m_SharedQuadIndexBuffer = 0;
    uint32_t m_ChannelOffsets[kVertexChannelCount] = {};
};

// The shared quad index table: 16,380 quads, v+1, v+2, v, v+2, v+3, v for v = 4q.
const std::vector<uint16_t>& GetQuadIndexTableGLES20();

class GLES2VBO final : public BufferedVBO
{
public:
    explicit GLES2VBO(GfxDeviceGLES20& device);
    ~GLES2VBO() override;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount,
                 GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount,
                           GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                           uint32_t drawVertexCount) override;
    void Recreate() override;
    bool MapVertexStream(VertexStreamData& out, unsigned stream) override;
    void UnmapVertexStream(unsigned stream) override;
    bool IsVertexBufferLost() const override;
    bool IsIndexBufferLost() const override;
    bool UsesClientVertexData() const override { return !m_VerticesInBuffer; }
    bool UsesClientIndexData() const override { return !m_IndicesInBuffer; }
    int GetRuntimeMemorySize() const override { return 0; }
    void MarkBuffersLost() override;
    void DeleteBuffers();

    int GetVertexBufferCount() const;
    GLuint GetVertexBuffer(int i) const { return m_VertexBuffers[i]; }
    GLuint GetIndexBuffer() const { return m_IndexBuffer; }

private:
    bool UseGLVertexBuffer() const;
    bool UseGLIndexBuffer() const;
    void UploadVertexBuffer(bool full);
    void UploadIndexBuffer();
    void ChannelSources(bool fromBuffer, VertexChannelSourcesGLES20& sources, uint32_t& present) const;
    void Draw(const VertexChannelMap& channels, GLuint indexBuffer, const void* indices, uint32_t indexCount,
              GfxPrimitiveType topology, uint32_t vertexCount);

    GfxDeviceGLES20& m_Device;
    GLuint m_VertexBuffers[3] = {};
    int m_CurrentVertexBuffer = 0;
    GLuint m_IndexBuffer = 0;
    uint32_t m_IndexBufferSize = 0;
    std::vector<uint16_t> m_Indices; // the indices last given (quads are expanded from them)
    GLenum m_VertexUsage = GL_STATIC_DRAW;
    GLenum m_IndexUsage = GL_STATIC_DRAW;
    bool m_VerticesInBuffer = true;
    bool m_IndicesInBuffer = true;
    bool m_MappedWholeBuffer = false;
};
