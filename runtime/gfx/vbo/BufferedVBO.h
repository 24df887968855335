#pragma once
#include "runtime/gfx/vbo/VBO.h"

// Base of the vertex buffers that keep a copy of their vertex data in CPU memory: the
// derived buffer uploads it (or draws straight from it), skinning writes into it through
// map and unmap, and it survives a loss of the graphics context.
//
// Layout of the copy: the copied streams one after another in stream order, each at a
// multiple of 16 bytes and padded to the next one; 16 spare bytes follow the last.
class BufferedVBO : public VBO
{
public:
    BufferedVBO();
    ~BufferedVBO() override;

    bool MapVertexStream(VertexStreamData& out, unsigned stream) override;
    void UnmapVertexStream(unsigned stream) override;
    void UnloadSourceVertices() override { FreeCPUData(); }
    int GetRuntimeMemorySize() const override { return m_AllocatedSize; }

    // Frees the copy; the layout, data size and vertex count stay.
    void FreeCPUData();

    // Lays the copy out for the streams whose mode passes the filter (indexed by
    // VertexStreamMode) and copies their bytes from the source.
    void CopyVertexStreams(const VertexBufferData& source, const bool modeFilter[3]);
    void CopyAllVertexStreams(const VertexBufferData& source);
    // Only the streams that can be mapped (Persistent and Dynamic).
    void CopyWritableVertexStreams(const VertexBufferData& source);

    uint8_t* GetStreamPointer(unsigned stream) const { return m_Data + m_Streams[stream].offset; }
    // Null and stride 0 for an absent channel.
    uint8_t* GetChannelPointer(unsigned channel, uint32_t& stride) const;
    void GetChannelPointers(uint8_t* pointers[kVertexChannelCount], uint32_t strides[kVertexChannelCount]) const;
    // Offsets inside the copy (and so inside a device buffer holding its bytes
    // unchanged), reported for absent channels too.
    void GetChannelOffsets(uint32_t offsets[kVertexChannelCount], uint32_t strides[kVertexChannelCount]) const;

    const ChannelInfo& GetChannel(unsigned channel) const { return m_Channels[channel]; }
    const uint8_t* GetCPUData() const { return m_Data; }
    int GetDataSize() const { return m_DataSize; }
    int GetVertexCount() const { return m_VertexCount; }

protected:
    ChannelInfo m_Channels[kVertexChannelCount];
    uint8_t* m_Data;
    int m_DataSize;
    int m_VertexCount;
    int m_AllocatedSize;
};
