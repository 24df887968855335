/*
 * Feeds vertices and indices to the GLES 2 device, both for geometry rebuilt for each draw and for
 * meshes that stay. Buffer rings take writes in a CPU staging block and upload them to the next GL
 * buffer in turn. The dynamic buffer lends out chunks of ring or client memory, to be used in the
 * order GetChunk, ReleaseChunk, DrawChunk. Mesh buffers hold their own GL buffers and borrow the
 * dynamic buffer's index rings for expanded quads and custom indices. Both end in the device's
 * DrawBuffers, where buffer name 0 goes with pointers into client memory. After the GL context is
 * lost, the Recreate methods forget the old names and make new ones.
 */
#include "runtime/gfx/gles/VBOGLES20.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/programs/ShaderChannels.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr GLenum kMapWriteBit = 0x0002;
constexpr GLenum kMapInvalidateRangeBit = 0x0004;
constexpr GLenum kMapInvalidateBufferBit = 0x0008;
constexpr GLenum kWriteOnly = 0x88B9; // GL_WRITE_ONLY_OES

using MapBufferRangeFn = void* (*)(GLenum, GLintptr, GLsizeiptr, GLbitfield);
using MapBufferFn = void* (*)(GLenum, GLenum);
using UnmapBufferFn = GLboolean (*)(GLenum);

uint32_t RoundUp(uint32_t value, uint32_t multiple)
{
    // 2400 rounded to 1024 gives 3423 / 1024 = 3, so 3072; 0 stays 0. The sum must fit in 32 bits,
    // which the limits in GetChunk ensure for its own sizes.
    return (value + multiple - 1) / multiple * multiple;
}

const void* VertexAllocationKey(GLuint name)
{
    // Turns a buffer name into a key for the allocation records, which are kept by pointer: name 5
    // becomes 0xC0000005. The result is only a key and must not be dereferenced.
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(name | 0xC0000000u));
}

void RegisterBuffer(GLuint name, size_t size, const void* owner)
{
    // The old record goes first, so a buffer given new storage under the same name is counted
    // once, with its new size.
    UnregisterExternalAllocation(VertexAllocationKey(name));
    RegisterExternalAllocation(VertexAllocationKey(name), size, owner, __FILE__, __LINE__);
}

// Zeroes the caller's name, so a second call does nothing and tests against 0 tell that the buffer
// is gone. It needs the context that made the buffer; after a context loss names are cleared
// without it.
void DeleteBuffer(GLuint& name)
{
    if (name == 0)
        return;
    UnregisterExternalAllocation(VertexAllocationKey(name));
    GL().DeleteBuffers(1, &name);
    name = 0;
}

GfxPrimitiveType TopologyOfChunk(DynamicPrimitiveType type)
{
    switch (type)
    {
        case kDynamicTriangleStrip:
        case kDynamicIndexedTriangleStrip: return kPrimitiveTriangleStrip;
        case kDynamicQuads: return kPrimitiveQuads;
        case kDynamicLines: return kPrimitiveLines;
        case kDynamicPoints: return kPrimitivePoints;
        default: return kPrimitiveTriangles;
    }
}
} // namespace

const std::vector<uint16_t>& GetQuadIndexTableGLES20()
{
    // Built once, on the first call. Quad 1 gives the indices 5, 6, 4, 6, 7, 4. With 16380 quads
    // the last vertex is 65519, which still fits 16 bits.
    static const std::vector<uint16_t> table = [] {
        std::vector<uint16_t> t;
        t.reserve(16380 * 6);
        for (int q = 0; q < 16380; ++q)
        {
            const uint16_t v = static_cast<uint16_t>(q * 4);
            const uint16_t quad[6] = {static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2), v,
                                      static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3), v};
            t.insert(t.end(), quad, quad + 6);
        }
        return t;
    }();
    return table;
}

// ---------------------------------------------------------------------------
// Rings

GlesBufferRing::GlesBufferRing(GLenum target, uint32_t size, int count) : m_Target(target)
{
    size = RoundUp(size, 8);
    m_StagingSize = size;
    m_Staging = static_cast<uint8_t*>(AllocateWithLabel(size, 32, kMemGfxDevice, 0, __FILE__, __LINE__));
    // MakeBuffers uploads the staging block as the first contents, so it must hold defined bytes
    // by then.
    std::memset(m_Staging, 0, size);
    // The count must be at least 1, since EndWrite indexes the list without testing for an empty
    // one.
    m_Buffers.assign(static_cast<size_t>(count), 0);
    m_Sizes.assign(static_cast<size_t>(count), size);
    MakeBuffers();
}

GlesBufferRing::~GlesBufferRing()
{
    for (GLuint& name : m_Buffers)
        DeleteBuffer(name);
    FreeWithLabel(m_Staging, kMemGfxDevice);
}

// Gives each entry of the ring a new GL buffer of its recorded size, filled from staging. This may
// read up to m_Sizes[i] bytes of staging; it holds that many because EndWrite never records a size
// above m_StagingSize and staging never shrinks.
void GlesBufferRing::MakeBuffers()
{
    GL().GenBuffers(static_cast<GLsizei>(m_Buffers.size()), m_Buffers.data());
    for (size_t i = 0; i < m_Buffers.size(); ++i)
    {
        GL().BindBuffer(m_Target, m_Buffers[i]);
        GL().BufferData(m_Target, m_Sizes[i], m_Staging, GL_STREAM_DRAW);
        RegisterBuffer(m_Buffers[i], m_Sizes[i], this);
    }
    GL().BindBuffer(m_Target, 0);
}

void GlesBufferRing::Recreate()
{
    // The names belonged to the lost context, so they are dropped and not deleted: in the new
    // context the same number could be another object's buffer. The recorded sizes stay, so
    // buffers that had grown come back as large.
    std::fill(m_Buffers.begin(), m_Buffers.end(), 0u);
    MakeBuffers();
}

// Returns the staging block and makes no GL call; the data reaches a buffer in EndWrite. Growing
// may move the block, so a pointer from an earlier BeginWrite must not be used after this one.
void* GlesBufferRing::BeginWrite(uint32_t bytes)
{
    m_PendingSize = bytes;
    if (m_StagingSize < bytes)
    {
        const uint32_t size = RoundUp(bytes, 8);
        m_Staging = static_cast<uint8_t*>(ReallocateWithLabel(m_Staging, size, 32, kMemGfxDevice, 0, __FILE__, __LINE__));
        m_StagingSize = size;
    }
    return m_Staging;
}

void GlesBufferRing::EndWrite(uint32_t bytes)
{
    // Zero means the whole size asked for in BeginWrite, not an empty upload. The clamp below
    // keeps GL from reading past the staging block.
    if (bytes == 0)
        bytes = m_PendingSize;
    bytes = std::min(bytes, m_StagingSize);
    const int k = m_NextBuffer;
    // Each write takes the next buffer and wraps at the end: in a ring of 32, buffer 31 is
    // followed by 0. A buffer used by a recent draw is thus left alone until the ring comes round,
    // which spares the driver a wait.
    m_NextBuffer = k + 1 == static_cast<int>(m_Buffers.size()) ? 0 : k + 1;
    m_LastBuffer = k;
    GL().BindBuffer(m_Target, m_Buffers[static_cast<size_t>(k)]);
    // Buffers grow one at a time, when their turn meets a write too large for them, so sizes
    // within a ring can differ. A smaller write keeps the storage and leaves old bytes after its
    // end.
    if (m_Sizes[static_cast<size_t>(k)] < bytes)
    {
        GL().BufferData(m_Target, bytes, m_Staging, GL_STREAM_DRAW);
        m_Sizes[static_cast<size_t>(k)] = bytes;
        RegisterBuffer(m_Buffers[static_cast<size_t>(k)], bytes, this);
    }
    else
    {
        GL().BufferSubData(m_Target, 0, bytes, m_Staging);
    }
    GL().BindBuffer(m_Target, 0);
    m_PendingSize = 0;
}

GLuint GlesBufferRing::GetLastBuffer() const
{
    return m_LastBuffer >= 0 && m_LastBuffer < static_cast<int>(m_Buffers.size())
               ? m_Buffers[static_cast<size_t>(m_LastBuffer)]
               : 0;
}

// ---------------------------------------------------------------------------
// The dynamic buffer

DynamicGLES2VBO::DynamicGLES2VBO(GfxDeviceGLES20& device) : m_Device(device)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    // Three set-ups result: client memory for vertices and indices with no rings, client vertices
    // with all four rings, or rings alone. In the second the index rings serve the chunks, and the
    // vertex rings serve only requests that force a GL buffer.
    if (gles.clientMemoryDynamicVertices)
    {
        m_ClientVertexCapacity = 8096;
        m_ClientVertices = static_cast<uint8_t*>(AllocateWithLabel(8096, 32, kMemGfxDevice, 0, __FILE__, __LINE__));
        m_ClientIndexCapacity = 4096;
        m_ClientIndices = static_cast<uint8_t*>(AllocateWithLabel(4096, 32, kMemGfxDevice, 0, __FILE__, __LINE__));
        // Leaving the rings null is what marks indices as client memory: GetChunk and DrawChunk
        // test m_SmallIndexRing for it.
        if (gles.clientMemoryIndices)
            return;
    }
    m_SmallVertexRing = std::make_unique<GlesBufferRing>(GL_ARRAY_BUFFER, 8096, 32);
    m_SmallIndexRing = std::make_unique<GlesBufferRing>(GL_ELEMENT_ARRAY_BUFFER, 4096, 16);
    m_LargeVertexRing = std::make_unique<GlesBufferRing>(GL_ARRAY_BUFFER, 32768, 32);
    m_LargeIndexRing = std::make_unique<GlesBufferRing>(GL_ELEMENT_ARRAY_BUFFER, 16384, 32);
}

DynamicGLES2VBO::~DynamicGLES2VBO()
{
    if (m_ClientVertices)
        FreeWithLabel(m_ClientVertices, kMemGfxDevice);
    if (m_ClientIndices)
        FreeWithLabel(m_ClientIndices, kMemGfxDevice);
    DeleteBuffer(m_SharedQuadIndexBuffer);
}

GlesBufferRing* DynamicGLES2VBO::ChooseRing(GLenum target, uint32_t bytes) const
{
    const bool vertex = target == GL_ARRAY_BUFFER;
    GlesBufferRing* small = vertex ? m_SmallVertexRing.get() : m_SmallIndexRing.get();
    GlesBufferRing* large = vertex ? m_LargeVertexRing.get() : m_LargeIndexRing.get();
    if (!large)
        return small;
    // Small buffers may grow to twice their size before a request moves to the large ring, but
    // once that doubled size reaches half of the large ring's next buffer, the large ring is taken
    // for any size. With next sizes of 8096 and 32768, t is 16192 and half the large one 16384, so
    // 16000 bytes go to the small ring and 17408 to the large.
    const uint32_t t = 2 * small->GetNextSize();
    return bytes > t || t >= large->GetNextSize() / 2 ? large : small;
}

void* DynamicGLES2VBO::ClientBlock(GLenum target, uint32_t bytes)
{
    uint8_t*& block = target == GL_ARRAY_BUFFER ? m_ClientVertices : m_ClientIndices;
    uint32_t& capacity = target == GL_ARRAY_BUFFER ? m_ClientVertexCapacity : m_ClientIndexCapacity;
    // Growth frees the old block without copying, so earlier contents and pointers are lost. There
    // is one block per target, so a chunk has to be drawn before the next is requested.
    if (capacity < bytes)
    {
        FreeWithLabel(block, kMemGfxDevice);
        block = static_cast<uint8_t*>(AllocateWithLabel(bytes, 32, kMemGfxDevice, 0, __FILE__, __LINE__));
        capacity = bytes;
    }
    return block;
}

// Lends memory for one block of raw data, outside the GetChunk path. One ring is remembered until
// ReleaseBufferChunk, so a second request before that would replace it and the first would not be
// uploaded.
void* DynamicGLES2VBO::GetBufferChunk(GLenum target, uint32_t bytes, bool forceGL)
{
    if (GetGraphicsCapsGLES().clientMemoryDynamicVertices && !forceGL && m_ClientVertices)
        return ClientBlock(target, bytes);
    m_ChunkRing = ChooseRing(target, bytes);
    return m_ChunkRing ? m_ChunkRing->BeginWrite(bytes) : nullptr;
}

GLuint DynamicGLES2VBO::ReleaseBufferChunk(uint32_t bytes, bool forceGL)
{
    // This repeats the test of GetBufferChunk, so both calls must be given the same forceGL.
    // Returning 0 tells the caller that the data stayed in client memory.
    if (GetGraphicsCapsGLES().clientMemoryDynamicVertices && !forceGL && m_ClientVertices)
        return 0;
    GlesBufferRing* ring = m_ChunkRing;
    // Cleared before the upload, so a release with no chunk lent returns 0 and does not turn the
    // ring again.
    m_ChunkRing = nullptr;
    if (!ring)
        return 0;
    ring->EndWrite(bytes);
    return ring->GetLastBuffer();
}

bool DynamicGLES2VBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                               DynamicPrimitiveType type, void** outVertices, void** outIndices)
{
    BeginChunk(channelMask, type);
    m_LendedChunk = true;
    const bool clientVertices = m_ClientVertices != nullptr;
    const bool clientIndices = clientVertices && !m_SmallIndexRing;
    // Computed in 64 bits because stride times count can pass 32. A vertex maximum of 0 asks for
    // room for 8.
    const uint64_t wanted = static_cast<uint64_t>(m_LastChunkStride) * (maxVertices ? maxVertices : 8);
    // The limit is 2^31 - 1024, itself a multiple of 1024, so the rounding below can neither wrap
    // nor leave the positive range of a signed 32-bit size.
    if (wanted > 0x7FFFFC00u)
        return false;
    const uint32_t vertexBytes = RoundUp(static_cast<uint32_t>(wanted), 1024);
    // Both are cleared because ReleaseChunk and DrawChunk act on whatever ring is set: a ring left
    // from the previous chunk would be turned again, or its buffer drawn, when this chunk uses
    // client memory or has no indices.
    m_CurrentVertexRing = nullptr;
    m_CurrentIndexRing = nullptr;
    if (clientVertices)
        *outVertices = ClientBlock(GL_ARRAY_BUFFER, vertexBytes);
    else
    {
        m_CurrentVertexRing = ChooseRing(GL_ARRAY_BUFFER, vertexBytes);
        *outVertices = m_CurrentVertexRing->BeginWrite(vertexBytes);
    }
    if (!*outVertices)
        return false;
    if (outIndices)
        *outIndices = nullptr;
    if (maxIndices > 0 && DynamicPrimitiveUsesIndices(type) && outIndices)
    {
        // Twice this limit is 0x7FFFFC00, the same bound as for vertices, so doubling and rounding
        // stay within 32 bits.
        if (maxIndices > 0x3FFFFE00u)
            return false;
        const uint32_t indexBytes = RoundUp(maxIndices * 2, 1024);
        if (clientIndices)
            *outIndices = ClientBlock(GL_ELEMENT_ARRAY_BUFFER, indexBytes);
        else
        {
            m_CurrentIndexRing = ChooseRing(GL_ELEMENT_ARRAY_BUFFER, indexBytes);
            *outIndices = m_CurrentIndexRing->BeginWrite(indexBytes);
        }
        if (!*outIndices)
            return false;
    }
    return true;
}

void DynamicGLES2VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    // The rings are closed before EndChunk decides whether there is anything to draw, so a write
    // that was begun is ended on either outcome. A count of 0 makes EndWrite upload the full size
    // requested.
    if (m_CurrentVertexRing)
        m_CurrentVertexRing->EndWrite(actualVertices * m_LastChunkStride);
    if (m_CurrentIndexRing)
        m_CurrentIndexRing->EndWrite(actualIndices * 2);
    if (!EndChunk(actualVertices, actualIndices))
        return;
    uint32_t offset = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        // Channels are interleaved in index order. If only channels 0 and 2 are present, with 12
        // and 4 bytes, channel 0 lies at 0 and channel 2 at 12. Absent channels get the running
        // offset too, but DrawChunk does not read it.
        m_ChannelOffsets[c] = offset;
        if (m_LastChunkChannels & (1u << c))
            offset += static_cast<uint32_t>(GetDefaultChannelByteSize(c));
    }
}

void DynamicGLES2VBO::DrawChunk(const VertexChannelMap& channels)
{
    if (m_LastChunkChannels == 0)
        return;
    const bool clientVertices = m_ClientVertices != nullptr;
    const bool clientIndices = clientVertices && !m_SmallIndexRing;
    // The buffer is looked up as the last one written in its ring, so another write to that ring
    // between ReleaseChunk and this draw would make it draw the wrong data.
    const GLuint vertexBuffer = clientVertices ? 0 : m_CurrentVertexRing ? m_CurrentVertexRing->GetLastBuffer() : 0;
    GLuint indexBuffer = 0;
    const void* indices = nullptr;
    const DynamicPrimitiveType type = m_LastRenderMode;
    int indexCount = static_cast<int>(m_LastChunkIndices);
    if (type == kDynamicQuads)
    {
        // The quad indices are the same for every chunk, so one static buffer is made on the first
        // quad draw and kept. It is used with client vertices as well.
        if (m_SharedQuadIndexBuffer == 0)
        {
            const std::vector<uint16_t>& table = GetQuadIndexTableGLES20();
            GL().GenBuffers(1, &m_SharedQuadIndexBuffer);
            GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_SharedQuadIndexBuffer);
            GL().BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(table.size() * 2), table.data(),
                            GL_STATIC_DRAW);
            RegisterBuffer(m_SharedQuadIndexBuffer, table.size() * 2, this);
        }
        indexBuffer = m_SharedQuadIndexBuffer;
        // The table holds 16,380 quads; a larger chunk draws the quads it covers.
        indexCount = static_cast<int>(std::min<uint32_t>(m_LastChunkVertices, 16380 * 4) / 4 * 6);
    }
    else if (type == kDynamicTriangleStrip)
    {
        // Any indices are ignored for this type; the branch before the last draw call handles it.
        indexCount = 0;
    }
    else if (clientIndices)
        indices = m_ClientIndices;
    else
        indexBuffer = m_CurrentIndexRing ? m_CurrentIndexRing->GetLastBuffer() : 0;

    VertexChannelSourcesGLES20 sources;
    // With a null base the channel offsets stand alone, as positions within the bound vertex
    // buffer; otherwise they are added to the client block.
    const uint8_t* base = clientVertices ? m_ClientVertices : nullptr;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!(m_LastChunkChannels & (1u << c)))
            continue;
        sources.pointers[c] = ClientOrBufferPointerGLES(base, m_ChannelOffsets[c]);
        sources.strides[c] = m_LastChunkStride;
        const bool bytes = GetDefaultChannelFormat(c) == 2;
        sources.components[c] = bytes ? 4 : GetDefaultChannelDimension(c); // byte colours: four components
        sources.types[c] = bytes ? GL_UNSIGNED_BYTE : GL_FLOAT;
    }
    // Channels the shader reads but the chunk does not hold; the device is told of them, as no
    // pointer is set for them.
    const uint32_t missing = channels.GetSourceMask() & ~m_LastChunkChannels;
    // DrawBuffers is told of an unindexed draw by a negative count in place of the index count: a
    // strip of 6 vertices passes -6.
    if (type == kDynamicTriangleStrip)
    {
        // Not indexed: drawn from the vertices in order.
        m_Device.DrawBuffers(vertexBuffer, 0, channels, sources, missing, nullptr,
                             -static_cast<int>(m_LastChunkVertices), kPrimitiveTriangleStrip,
                             static_cast<int>(m_LastChunkVertices));
        return;
    }
    m_Device.DrawBuffers(vertexBuffer, indexBuffer, channels, sources, missing, indices, indexCount,
                         TopologyOfChunk(type) == kPrimitiveQuads ? kPrimitiveTriangles : TopologyOfChunk(type),
                         static_cast<int>(m_LastChunkVertices));
}

void DynamicGLES2VBO::Recreate()
{
    // Forgotten, not deleted, since it went with the old context; the next quad chunk finds 0 and
    // builds the buffer again from the table. Rings are null when all chunks use client memory.
    m_SharedQuadIndexBuffer = 0;
    for (GlesBufferRing* ring : {m_SmallVertexRing.get(), m_LargeVertexRing.get(), m_SmallIndexRing.get(),
                                 m_LargeIndexRing.get()})
        if (ring)
            ring->Recreate();
}

// ---------------------------------------------------------------------------
// Mesh buffers

GLES2VBO::GLES2VBO(GfxDeviceGLES20& device) : m_Device(device)
{
}

GLES2VBO::~GLES2VBO()
{
    DeleteBuffers();
}

int GLES2VBO::GetVertexBufferCount() const
{
    return (m_VertexBuffers[0] != 0) + (m_VertexBuffers[1] != 0) + (m_VertexBuffers[2] != 0);
}

bool GLES2VBO::UseGLVertexBuffer() const
{
    // Dynamic data of up to 1024 bytes is drawn from client memory where the device prefers that;
    // larger or static data goes to a GL buffer.
    const bool dynamic = HasStreamWithMode(kStreamModeDynamic);
    return !(dynamic && GetGraphicsCapsGLES().clientMemoryDynamicVertices && m_DataSize <= 1024);
}

bool GLES2VBO::UseGLIndexBuffer() const
{
    // Reads the size of m_Indices, so the list must be up to date before this is asked. Dynamic
    // lists of up to 512 indices stay in client memory where that is preferred.
    if (m_IndicesDynamic && GetGraphicsCapsGLES().clientMemoryDynamicVertices)
        return m_Indices.size() > 512;
    return true;
}

void GLES2VBO::UpdateVertexData(const VertexBufferData& data)
{
    const int previousSize = m_DataSize;
    CopyAllVertexStreams(data);
    // Data that has grown needs new storage; data of the same or a smaller size is written over
    // the old.
    UploadVertexBuffer(m_DataSize > previousSize);
}

// Brings the GL buffers in line with the CPU copy: one buffer for static data, three for dynamic,
// which MapVertexStream goes through in turn. `full` asks for new storage and is forced whenever a
// name has just been generated, because writing into a buffer without storage is a GL error.
void GLES2VBO::UploadVertexBuffer(bool full)
{
    const bool dynamic = HasStreamWithMode(kStreamModeDynamic);
    const int ringLength = dynamic ? 3 : 1;
    if (m_VertexBuffers[0] == 0)
    {
        GL().GenBuffers(ringLength, m_VertexBuffers);
        full = true;
    }
    else if (dynamic && m_VertexBuffers[1] == 0)
    {
        // The mesh has turned dynamic: the first buffer is kept and two are added. In the opposite
        // case below, the two extra ones are deleted.
        GL().GenBuffers(2, m_VertexBuffers + 1);
        full = true;
    }
    else if (!dynamic && m_VertexBuffers[1] != 0)
    {
        DeleteBuffer(m_VertexBuffers[1]);
        DeleteBuffer(m_VertexBuffers[2]);
    }
    m_VertexUsage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    m_VerticesInBuffer = UseGLVertexBuffer();
    if (m_VerticesInBuffer && m_Data)
    {
        GfxFrameCounters& counters = m_Device.GetFrameStats().counters;
        // Every copy gets the same data, so any of them can be drawn. The counters therefore grow
        // by 3 for one update of a dynamic mesh.
        for (int i = 0; i < ringLength; ++i)
        {
            GL().BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[i]);
            if (full)
            {
                GL().BufferData(GL_ARRAY_BUFFER, m_DataSize, m_Data, m_VertexUsage);
                RegisterBuffer(m_VertexBuffers[i], static_cast<size_t>(m_DataSize), this);
            }
            else
            {
                GL().BufferSubData(GL_ARRAY_BUFFER, 0, m_DataSize, m_Data);
            }
            counters.vboUploads += 1;
            counters.vboUploadBytes += m_DataSize;
        }
        // Without a dynamic or persistent stream the GL buffer becomes the only copy. Recreate
        // then has nothing to upload, and the mesh counts as lost until it is given new data.
        if (!dynamic && !HasStreamWithMode(kStreamModePersistent))
            FreeCPUData();
    }
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
    // Buffer 0 exists in both modes; an index of 1 or 2 would point at a deleted buffer after a
    // change from dynamic to static.
    m_CurrentVertexBuffer = 0;
}

void GLES2VBO::UpdateIndexData(const IndexBufferData& data)
{
    // The indices are kept: quads are expanded from them at every draw.
    if (data.indices && data.count > 0)
        m_Indices.assign(data.indices, data.indices + data.count);
    else
        m_Indices.clear();
    UploadIndexBuffer();
}

void GLES2VBO::UploadIndexBuffer()
{
    m_IndexUsage = m_IndicesDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    m_IndicesInBuffer = UseGLIndexBuffer();
    // Draws then read m_Indices directly, so a buffer left from a longer list is released.
    if (!m_IndicesInBuffer)
    {
        DeleteBuffer(m_IndexBuffer);
        return;
    }
    if (m_IndexBuffer == 0)
        GL().GenBuffers(1, &m_IndexBuffer);
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(m_Indices.size() * 2);
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    // The storage is specified anew at each upload, so the list can change length freely; an empty
    // list gives a buffer of zero bytes.
    GL().BufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, m_Indices.empty() ? nullptr : m_Indices.data(), m_IndexUsage);
    RegisterBuffer(m_IndexBuffer, static_cast<size_t>(bytes), this);
    GfxFrameCounters& counters = m_Device.GetFrameStats().counters;
    counters.vboUploads += 1;
    counters.vboUploadBytes += static_cast<int32_t>(bytes);
    m_IndexBufferSize = static_cast<uint32_t>(bytes);
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Fills in where and how each channel is read, as offsets for a GL buffer or as pointers into the
// CPU copy. `present` starts as the union of the streams' channels and loses those whose format
// cannot be drawn, so that Draw reports them to the device as missing.
void GLES2VBO::ChannelSources(bool fromBuffer, VertexChannelSourcesGLES20& sources, uint32_t& present) const
{
    uint8_t* pointers[kVertexChannelCount] = {};
    uint32_t offsets[kVertexChannelCount] = {};
    if (fromBuffer)
        GetChannelOffsets(offsets, sources.strides);
    else
        GetChannelPointers(pointers, sources.strides);
    present = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        present |= m_Streams[s].channelMask;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        const ChannelInfo& info = m_Channels[c];
        if (info.dimension == 0)
            continue;
        // With a buffer bound, GL takes the pointer argument as a byte offset, hence the cast from
        // integer.
        sources.pointers[c] = fromBuffer ? reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(offsets[c]))
                                         : pointers[c];
        switch (info.format)
        {
            case 0: sources.types[c] = GL_FLOAT; break;
            case 1: sources.types[c] = static_cast<GLenum>(GetGraphicsCapsGLES().halfFloatType); break;
            case 2: sources.types[c] = GL_UNSIGNED_BYTE; break;
            case 3: sources.types[c] = GL_BYTE; break;
            default:
                ErrorString("Vertex channel has invalid type for GLES");
                present &= ~(1u << c);
                continue;
        }
        // Byte colours are read as four components whatever their dimension says, since a colour
        // packed into one 32-bit element may have dimension 1.
        sources.components[c] = info.format == 2 && c == kShaderChannelColor ? 4 : info.dimension;
    }
}

void GLES2VBO::Draw(const VertexChannelMap& channels, GLuint indexBuffer, const void* indices, uint32_t indexCount,
                    GfxPrimitiveType topology, uint32_t vertexCount)
{
    VertexChannelSourcesGLES20 sources;
    uint32_t present = 0;
    ChannelSources(m_VerticesInBuffer, sources, present);
    const GLuint vertexBuffer = m_VerticesInBuffer ? m_VertexBuffers[m_CurrentVertexBuffer] : 0;
    m_Device.DrawBuffers(vertexBuffer, indexBuffer, channels, sources, channels.GetSourceMask() & ~present, indices,
                         static_cast<int>(indexCount), topology, static_cast<int>(vertexCount));
}

void GLES2VBO::DrawVBO(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount,
                       GfxPrimitiveType topology, uint32_t, uint32_t vertexCount)
{
    // Index ranges come from mesh files: a range past the indices given draws nothing.
    const uint64_t end = static_cast<uint64_t>(firstIndexByte) + 2ull * indexCount;
    // An odd byte offset cannot start a 16-bit index. With 12 indices held, offset 8 and count 8
    // end at byte 24 and pass; a count of 9 ends at 26 and is refused.
    if ((firstIndexByte & 1u) || end > m_Indices.size() * 2ull)
        return;
    const uint16_t* source = m_Indices.data() + firstIndexByte / 2;
    if (topology == kPrimitiveQuads)
    {
        // Leftover indices are dropped: 10 indices make 2 quads, which become 12 triangle indices
        // in 24 bytes.
        const uint32_t quads = indexCount / 4;
        const uint32_t bytes = quads * 6 * 2;
        // The list is a local one and may go once Draw returns, because GL reads client indices
        // during the draw call itself.
        if (GetGraphicsCapsGLES().clientMemoryDynamicVertices || !m_Device.GetDynamicGLES2VBO())
        {
            std::vector<uint16_t> triangles(quads * 6);
            ExpandQuadIndicesToTriangles(triangles.data(), bytes, source, quads);
            Draw(channels, 0, triangles.data(), quads * 6, kPrimitiveTriangles, vertexCount);
            return;
        }
        DynamicGLES2VBO& dynamic = *m_Device.GetDynamicGLES2VBO();
        auto* destination = static_cast<uint16_t*>(dynamic.GetBufferChunk(GL_ELEMENT_ARRAY_BUFFER, bytes, true));
        if (!destination)
            return;
        ExpandQuadIndicesToTriangles(destination, bytes, source, quads);
        // The release uploads the expanded indices and names their buffer, so it has to come after
        // the expansion and before the draw.
        const GLuint buffer = dynamic.ReleaseBufferChunk(bytes, true);
        Draw(channels, buffer, nullptr, quads * 6, kPrimitiveTriangles, vertexCount);
        return;
    }
    // The same range is given as a byte offset into the index buffer or as a pointer into
    // m_Indices.
    if (m_IndicesInBuffer)
        Draw(channels, m_IndexBuffer, reinterpret_cast<const void*>(static_cast<uintptr_t>(firstIndexByte)),
             indexCount, topology, vertexCount);
    else
        Draw(channels, 0, source, indexCount, topology, vertexCount);
}

void GLES2VBO::DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount,
                                 GfxPrimitiveType topology, uint32_t, uint32_t, uint32_t drawVertexCount)
{
    if (!indices || indexCount == 0)
        return;
    DynamicGLES2VBO* dynamic = m_Device.GetDynamicGLES2VBO();
    // Without rings GetBufferChunk would have nothing to lend, so the caller's array is then
    // passed directly; otherwise it is copied through an index ring.
    if (GetGraphicsCapsGLES().clientMemoryIndices || !dynamic || !dynamic->HasRings())
    {
        Draw(channels, 0, indices, indexCount, topology, drawVertexCount);
        return;
    }
    const uint32_t bytes = indexCount * 2;
    void* destination = dynamic->GetBufferChunk(GL_ELEMENT_ARRAY_BUFFER, bytes, true);
    if (!destination)
        return;
    std::memcpy(destination, indices, bytes);
    const GLuint buffer = dynamic->ReleaseBufferChunk(bytes, true);
    Draw(channels, buffer, nullptr, indexCount, topology, drawVertexCount);
}

bool GLES2VBO::MapVertexStream(VertexStreamData& out, unsigned stream)
{
    if (stream >= kMaxVertexStreams)
        return false;
    const bool dynamic = HasStreamWithMode(kStreamModeDynamic);
    // Moves on to the next of the three copies before writing, so the copy used by the latest
    // draws is not the one being changed.
    if (dynamic)
        m_CurrentVertexBuffer = (m_CurrentVertexBuffer + 1) % 3;
    const StreamInfo& info = m_Streams[stream];
    const uint32_t length = info.stride * static_cast<uint32_t>(m_VertexCount);
    const bool whole = info.offset == 0 && static_cast<int>(length) == m_DataSize;
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    const GlesExtFunctions* ext = GetGlesExtFunctions();
    const void* mapBuffer = GetGlesExtraFunctions().mapBufferOES;
    const bool range = gles.hasMapBufferRange && ext && ext->mapBufferRange;
    // A range mapping can open one stream alone. The older call maps the entire buffer, so it is
    // used only when this stream is all of it. If neither applies, the base class serves the
    // request at the end.
    if (m_VerticesInBuffer && m_VertexBuffers[m_CurrentVertexBuffer] && (range || (whole && gles.hasMapBuffer && mapBuffer)))
    {
        GL().BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentVertexBuffer]);
        uint8_t* pointer = nullptr;
        // The invalidate flags let the driver discard the old contents of the buffer or range, so
        // the caller must write every vertex and cannot read the old ones.
        if (range)
            pointer = static_cast<uint8_t*>(reinterpret_cast<MapBufferRangeFn>(ext->mapBufferRange)(
                GL_ARRAY_BUFFER, info.offset, length,
                kMapWriteBit | (whole ? kMapInvalidateBufferBit : kMapInvalidateRangeBit)));
        else
        {
            pointer = static_cast<uint8_t*>(reinterpret_cast<MapBufferFn>(const_cast<void*>(mapBuffer))(GL_ARRAY_BUFFER, kWriteOnly));
            if (pointer)
                pointer += info.offset;
        }
        if (!pointer)
            return false;
        // Writes now go to the GL buffer alone, which would leave the CPU copy out of date.
        FreeCPUData();
        m_StreamMapped[stream] = 1;
        m_MappedWholeBuffer = whole && gles.hasMapBuffer;
        out.buffer = pointer;
        out.channelMask = info.channelMask;
        out.stride = info.stride;
        out.vertexCount = static_cast<uint32_t>(m_VertexCount);
        return true;
    }
    return BufferedVBO::MapVertexStream(out, stream);
}

void GLES2VBO::UnmapVertexStream(unsigned stream)
{
    if (stream >= kMaxVertexStreams)
        return;
    // Ends the write in one of two ways: by unmapping the buffer, or by sending the CPU copy when
    // no unmap call applies. It has to run before the mesh is drawn, as GL refuses to draw from a
    // mapped buffer, and with the same m_CurrentVertexBuffer that was mapped.
    m_StreamMapped[stream] = 0;
    if (m_VerticesInBuffer)
    {
        GL().BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentVertexBuffer]);
        const GlesExtFunctions* ext = GetGlesExtFunctions();
        if ((GetGraphicsCapsGLES().hasMapBufferRange || m_MappedWholeBuffer) && ext && ext->unmapBuffer)
            reinterpret_cast<UnmapBufferFn>(ext->unmapBuffer)(GL_ARRAY_BUFFER);
        else if (m_Data)
            GL().BufferSubData(GL_ARRAY_BUFFER, 0, m_DataSize, m_Data);
        GL().BindBuffer(GL_ARRAY_BUFFER, 0);
    }
    m_MappedWholeBuffer = false;
}

bool GLES2VBO::IsVertexBufferLost() const
{
    // MarkBuffersLost zeroes the names, so a mesh counts as lost from then until an upload
    // generates new ones.
    return m_VerticesInBuffer && m_VertexBuffers[m_CurrentVertexBuffer] == 0;
}

bool GLES2VBO::IsIndexBufferLost() const
{
    return m_IndicesInBuffer && m_IndexBuffer == 0;
}

// Only the records and names are dropped; no GL delete is made, because the buffers went with
// their context.
void GLES2VBO::MarkBuffersLost()
{
    for (GLuint& name : m_VertexBuffers)
    {
        UnregisterExternalAllocation(VertexAllocationKey(name));
        name = 0;
    }
    UnregisterExternalAllocation(VertexAllocationKey(m_IndexBuffer));
    m_IndexBuffer = 0;
    // Vertices in client memory are given up as well. Setting the flag while the name is 0 makes
    // IsVertexBufferLost report the mesh as lost; the next upload works the flag out again.
    if (!m_VerticesInBuffer)
    {
        FreeCPUData();
        m_VerticesInBuffer = true;
    }
    m_IndicesInBuffer = true;
}

void GLES2VBO::Recreate()
{
    MarkBuffersLost();
    // Vertices come back only if their CPU copy still exists after the marking above; otherwise
    // the names stay 0. Indices can be uploaded again because m_Indices is kept, and a size of 0
    // means no index data has been sent.
    if (m_DataSize > 0 && m_Data)
        UploadVertexBuffer(true);
    if (m_IndexBufferSize > 0)
        UploadIndexBuffer();
}

void GLES2VBO::DeleteBuffers()
{
    for (GLuint& name : m_VertexBuffers)
        DeleteBuffer(name);
    DeleteBuffer(m_IndexBuffer);
    // Leaves both targets unbound, so later GL calls do not act on a binding left by this mesh.
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}
