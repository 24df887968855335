#pragma once
// The recording device's vertex buffers. They live on the calling thread; their real
// buffers live with the real device. Serialising (the device records to a stream),
// each operation becomes a command carrying the buffer's cell, which the worker fills
// with the real buffer; otherwise the real buffer is called directly.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/gfx/threaded/GfxCommandStream.h"
#include "runtime/gfx/vbo/BufferedVBO.h"
#include "runtime/gfx/vbo/DynamicVBO.h"

class GfxDeviceClient;

class ThreadedVBO final : public BufferedVBO
{
public:
    explicit ThreadedVBO(GfxDeviceClient& client);
    ~ThreadedVBO() override;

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
    void SetDropCPUCopy(bool drop) override { m_DropCPUCopy = drop; }
    void SetVertexStreamMode(unsigned stream, VertexStreamMode mode) override;
    void SetIndicesDynamic(bool dynamic) override;
    // Threaded: the size the worker published after the last change of the data.
    int GetRuntimeMemorySize() const override;
    void MarkBuffersLost() override { m_VertexBufferLost = m_IndexBufferLost = true; }
    // Marks the vertex buffer lost when a stream is dynamic; nothing is sent.
    void ReleaseDeviceBuffers();
    void ReservedOperation() override;

    RealVBOCell* GetCell() const { return m_Cell; }
    VBO* GetDirectVBO() const { return m_RealVBO; }
    int GetVertexDataSize() const { return m_VertexDataSize; }
    int GetIndexDataSize() const { return m_IndexDataSize; }

private:
    bool Serialising() const;

    GfxDeviceClient& m_Client;
    RealVBOCell* m_Cell = nullptr;
    VBO* m_RealVBO = nullptr;
    int m_VertexDataSize = 0;
    int m_IndexDataSize = 0;
    bool m_DropCPUCopy = false;
    bool m_VertexBufferLost = false;
    bool m_IndexBufferLost = false;
};

// The dynamic buffer of a threaded recording device: chunks are built here and shipped
// to the real device's dynamic buffer when released.
class ThreadedDynamicVBO final : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client) : m_Client(client) {}

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, DynamicPrimitiveType type,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelMap& channels) override;

    bool IsChunkReady() const { return m_ChunkReady; }

private:
    GfxDeviceClient& m_Client;
    DynamicArray<uint8_t> m_VertexBytes{kMemDynamicArray};
    DynamicArray<uint16_t> m_IndexBytes{kMemDynamicArray};
    bool m_ChunkReady = false;
};
