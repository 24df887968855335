/*
 * Passes vertex buffer work from the calling thread to the real device, by direct call or by
 * command, and builds single-draw chunks on the calling side. The cell stands for the real buffer
 * in both cases: the constructor fills it at once without threading, otherwise the worker fills it
 * and m_RealVBO stays null. While recording, the inherited CPU copy backs mapping:
 * UpdateVertexData fills it, MapVertexStream lends it and UnmapVertexStream sends the written
 * bytes. Chunks go through GetChunk, ReleaseChunk and DrawChunk in that order, with m_ChunkReady
 * carrying the outcome of the release to the draw.
 */
#include "runtime/gfx/threaded/ThreadedVBO.h"

#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/threaded/GfxDeviceClient.h"

#include <algorithm>

ThreadedVBO::ThreadedVBO(GfxDeviceClient& client) : m_Client(client), m_Cell(new RealVBOCell(nullptr))
{
    if (!client.IsThreaded())
    {
        // The real buffer is kept twice: m_RealVBO lets the loss and size queries ask it directly,
        // and the cell lets the other methods use one lookup whether or not there is a worker.
        m_RealVBO = RenderThreadGfxDevice().CreateVBO();
        *m_Cell = m_RealVBO;
        return;
    }
    GfxCommandWriter& writer = client.GetWriter();
    writer.CreateVBO(m_Cell);
    writer.Publish();
}

ThreadedVBO::~ThreadedVBO()
{
    // Same test as in the constructor, so the side that created the real buffer also deletes it.
    // Serialising() would be the wrong question here, since it tells how commands travel and not
    // who owns the buffer.
    if (!m_Client.IsThreaded())
    {
        if (m_RealVBO)
            RenderThreadGfxDevice().DeleteVBO(m_RealVBO);
        delete m_Cell;
    }
    else
        m_Client.GetWriter().DeleteVBO(m_Cell); // the worker frees the cell after the real buffer
    m_RealVBO = nullptr;
    m_Cell = nullptr;
}

bool ThreadedVBO::Serialising() const
{
    return m_Client.IsRecordingToStream();
}

void ThreadedVBO::UpdateVertexData(const VertexBufferData& data)
{
    if (!Serialising())
    {
        if (m_RealVBO)
            m_RealVBO->UpdateVertexData(data);
        else if (VBO* real = *m_Cell)
            real->UpdateVertexData(data);
    }
    else
    {
        // The worker's buffer and the local copy are both brought up to date, because a later
        // MapVertexStream reads only the local one. With m_DropCPUCopy set the old copy is freed
        // instead, and mapping then fails until an update makes a new one.
        m_Client.GetWriter().UpdateVertexData(m_Cell, data);
        if (!m_DropCPUCopy)
            CopyAllVertexStreams(data);
        else
            FreeCPUData();
    }
    m_VertexDataSize = data.dataSize;
    m_VertexBufferLost = false;
}

void ThreadedVBO::UpdateIndexData(const IndexBufferData& data)
{
    if (!Serialising())
    {
        if (VBO* real = *m_Cell)
            real->UpdateIndexData(data);
    }
    else
        m_Client.GetWriter().UpdateIndexData(m_Cell, data);
    // Indices are 16 bits wide, so 36 indices count as 72 bytes.
    m_IndexDataSize = data.count * 2;
    m_IndexBufferLost = false;
}

void ThreadedVBO::DrawVBO(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount,
                          GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount)
{
    // Comes before the choice of path, so its work precedes the draw whether the draw is called
    // directly or recorded.
    m_Client.BeforeDrawCall(false);
    if (!Serialising())
    {
        if (VBO* real = *m_Cell)
            real->DrawVBO(channels, firstIndexByte, indexCount, topology, firstVertex, vertexCount);
        return;
    }
    m_Client.GetWriter().DrawVBO(m_Cell, channels, firstIndexByte, indexCount, topology, firstVertex, vertexCount);
}

void ThreadedVBO::DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount,
                                    GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                    uint32_t drawVertexCount)
{
    m_Client.BeforeDrawCall(false);
    if (!Serialising())
    {
        if (VBO* real = *m_Cell)
            real->DrawCustomIndexed(channels, indices, indexCount, topology, vertexRangeBegin, vertexRangeEnd,
                                    drawVertexCount);
        return;
    }
    m_Client.GetWriter().DrawCustomIndexed(m_Cell, channels, indices, indexCount, topology, vertexRangeBegin,
                                           vertexRangeEnd, drawVertexCount);
}

void ThreadedVBO::Recreate()
{
    if (!Serialising())
    {
        if (VBO* real = *m_Cell)
            real->Recreate();
        return;
    }
    m_Client.GetWriter().RecreateVBO(m_Cell);
}

bool ThreadedVBO::MapVertexStream(VertexStreamData& out, unsigned stream)
{
    if (stream >= static_cast<unsigned>(kMaxVertexStreams))
        return false;
    if (!Serialising())
    {
        VBO* real = *m_Cell;
        m_StreamMapped[stream] = real && real->MapVertexStream(out, stream) ? 1 : 0;
        return m_StreamMapped[stream] != 0;
    }
    // The base raises the flag only for a stream that is not static and has a CPU copy behind it,
    // and the flag is the answer here.
    BufferedVBO::MapVertexStream(out, stream);
    return m_StreamMapped[stream] != 0;
}

void ThreadedVBO::UnmapVertexStream(unsigned stream)
{
    if (stream >= static_cast<unsigned>(kMaxVertexStreams))
        return;
    if (!Serialising())
    {
        if (VBO* real = *m_Cell)
            real->UnmapVertexStream(stream);
    }
    else if (m_StreamMapped[stream])
    {
        BufferedVBO::UnmapVertexStream(stream);
        // Exact byte count without the padding between streams: 5 vertices of stride 12 send 60
        // bytes, although the next stream starts 64 bytes further on.
        const uint32_t size = uint32_t(m_Streams[stream].stride) * static_cast<uint32_t>(m_VertexCount);
        m_Client.GetWriter().UnmapVertexStream(m_Cell, stream, GetStreamPointer(stream), size);
    }
    m_StreamMapped[stream] = 0;
}

bool ThreadedVBO::IsVertexBufferLost() const
{
    // Without a direct real buffer the local flag answers, so the caller does not wait for the
    // worker. MarkBuffersLost and ReleaseDeviceBuffers raise it, and the next UpdateVertexData
    // clears it.
    return m_RealVBO ? m_RealVBO->IsVertexBufferLost() : m_VertexBufferLost;
}

bool ThreadedVBO::IsIndexBufferLost() const
{
    return m_RealVBO ? m_RealVBO->IsIndexBufferLost() : m_IndexBufferLost;
}

void ThreadedVBO::SetVertexStreamMode(unsigned stream, VertexStreamMode mode)
{
    if (stream >= static_cast<unsigned>(kMaxVertexStreams) || m_StreamModes[stream] == mode)
        return;
    // Stored here as well as forwarded, because the layout and mapping code of the base reads the
    // local mode. Modes start as static, so setting static on a new buffer sends nothing.
    m_StreamModes[stream] = mode;
    if (!Serialising())
    {
        if (VBO* real = *m_Cell)
            real->SetVertexStreamMode(stream, mode);
        return;
    }
    m_Client.GetWriter().SetVertexStreamMode(m_Cell, stream, mode);
}

void ThreadedVBO::SetIndicesDynamic(bool dynamic)
{
    if (m_IndicesDynamic == dynamic)
        return;
    m_IndicesDynamic = dynamic;
    if (!Serialising())
    {
        if (VBO* real = *m_Cell)
            real->SetIndicesDynamic(dynamic);
        return;
    }
    m_Client.GetWriter().SetIndicesDynamic(m_Cell, dynamic);
}

int ThreadedVBO::GetRuntimeMemorySize() const
{
    if (m_RealVBO)
        return m_RealVBO->GetRuntimeMemorySize();
    // Reads the published value without waiting, so it can trail behind changes still queued in
    // the stream.
    return m_Cell->memorySize.load(std::memory_order_acquire);
}

void ThreadedVBO::ReleaseDeviceBuffers()
{
    // The mode alone decides, even for a stream without channels. The index flag is left as it
    // was.
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        if (m_StreamModes[stream] == kStreamModeDynamic)
            m_VertexBufferLost = true;
}

void ThreadedVBO::ReservedOperation()
{
    if (!Serialising())
    {
        if (VBO* real = *m_Cell)
            real->ReservedOperation();
        return;
    }
    m_Client.GetWriter().VBOReservedOperation(m_Cell);
}

// ---- dynamic buffer ----

bool ThreadedDynamicVBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                                  DynamicPrimitiveType type, void** outVertices, void** outIndices)
{
    // Must come first, since it computes the stride that sizes the vertex array. A mask with
    // channels 0 and 2 gives 12 + 4 = 16 bytes, so 100 vertices take 1600.
    BeginChunk(channelMask, type);
    m_LendedChunk = true;
    m_VertexBytes.ResizeUninitialized(m_LastChunkStride * maxVertices);
    // Sized in indices, not bytes, because the array's elements are uint16_t.
    m_IndexBytes.ResizeUninitialized(maxIndices);
    // The maximum counts are kept as the ceiling that ReleaseChunk clamps to. The pointers handed
    // out lead into the two arrays, so a later GetChunk may invalidate them.
    m_LastChunkVertices = maxVertices;
    m_LastChunkIndices = maxIndices;
    if (outVertices)
        *outVertices = m_VertexBytes.Data();
    if (outIndices)
        *outIndices = m_IndexBytes.Data();
    return true;
}

void ThreadedDynamicVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    // Never more than was handed out.
    const bool askedIndices = m_LastChunkIndices != 0;
    actualVertices = std::min(actualVertices, m_LastChunkVertices);
    actualIndices = std::min(actualIndices, m_LastChunkIndices);
    // Whether indices are required follows from what GetChunk was asked for, not from the
    // primitive type. With 0 asked, releasing 4 vertices and 0 indices ships the chunk; with 6
    // asked, the same release drops it.
    if (actualVertices == 0 || (askedIndices && actualIndices == 0))
    {
        m_ChunkReady = false;
        return;
    }
    m_ChunkReady = true;
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    m_Client.GetWriter().ReleaseChunk(m_LastChunkChannels, m_LastChunkStride, actualVertices, actualIndices,
                                      m_LastRenderMode, m_VertexBytes.Data(), m_IndexBytes.Data());
}

void ThreadedDynamicVBO::DrawChunk(const VertexChannelMap& channels)
{
    // A dropped chunk ends here, before BeforeDrawCall. The flag survives a draw, so one released
    // chunk can be drawn several times.
    if (!m_ChunkReady)
        return;
    m_Client.BeforeDrawCall(false);
    m_Client.GetWriter().DrawChunk(channels);
}
