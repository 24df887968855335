/*
 * Draws indexed geometry through OpenGL ES 3.0 from two kinds of storage. GLES3VBO keeps
 * long-lived streams and indices in pooled GL buffers beside CPU copies, which bound the draws and
 * refill the buffers in Recreate. DynamicGLES3VBO handles one short-lived chunk at a time:
 * GetChunk hands out memory, ReleaseChunk settles where the data ends up, and DrawChunk draws it.
 * Both describe their vertex data as per-channel sources, which SetupVertexAttribsGLES30 turns
 * into attribute slots and ApplyVertexAttribsGLES30 sends to GL. The mask of enabled attribute
 * arrays is shared by every draw here, so it must stay in step with the context.
 */
#include "runtime/gfx/gles3/VBOGLES30.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTypes.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/gles3/CapsGLES30.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/programs/ShaderChannels.h"

#include <algorithm>
#include <cstring>

namespace
{
// Bit i is set while attribute array i is enabled in GL. ApplyVertexAttribsGLES30 issues enable
// and disable calls only where this mask differs from the new setup, so enabling an array
// elsewhere without updating it would leave that array on unnoticed.
uint32_t g_EnabledAttribs = 0;

// Maps the attribute index to the shader channel target that feeds it. Targets 0 and 4 have no
// attribute. Attribute 3 is the first texture unit's slot, which is why generated texture
// coordinates go to 3 + unit.
constexpr int kAttribTargets[kMaxVertexAttribsGLES30] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12};

// Unsynchronised access means the driver does not wait for the GPU, so the caller has to check for
// pending use first. Invalidation discards the old contents, so whoever maps must write everything
// a later draw will read.
constexpr GLbitfield kStreamMapAccess = GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT;
// With explicit flushing, only ranges passed to FlushMapped before the unmap are guaranteed to
// reach the buffer. ReleaseChunk does that once the real size is known.
constexpr GLbitfield kChunkMapAccess =
    GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT;
// Chunks below this many bytes are drawn from client memory.
constexpr uint32_t kClientChunkLimit = 1024;

DataBufferPoolGLES30& Pool()
{
    return DataBufferPoolGLES30::GetPool();
}

// Hands the buffer back to the pool and clears the caller's pointer through the reference, so
// releasing the same slot twice does nothing the second time.
void Release(DataBufferGLES30*& buffer)
{
    if (buffer)
        Pool().ReleaseBuffer(buffer);
    buffer = nullptr;
}

// For buffers whose GL context is gone. The name is dropped before the delete and the object
// bypasses the pool, since the name no longer refers to anything in the current context.
void Forget(DataBufferGLES30*& buffer)
{
    if (buffer)
    {
        buffer->ForgetName();
        delete buffer;
    }
    buffer = nullptr;
}

// Rounds up to a multiple of 64: 0 stays 0, 1 becomes 64, 64 stays 64 and 100 becomes (163 & ~63)
// = 128.
uint32_t RoundUp64(uint32_t bytes)
{
    return (bytes + 63u) & ~63u;
}

// Formats outside 1 to 3 count as float. GLES3VBO::Draw skips channels whose format is above 3, so
// from there only format 0 takes the default.
GLenum GLType(int format)
{
    switch (format)
    {
        case 1: return GL_HALF_FLOAT;
        case 2: return GL_UNSIGNED_BYTE;
        case 3: return GL_BYTE;
        default: return GL_FLOAT;
    }
}

// Quads have no case of their own. DrawVBO turns them into triangles before this is reached.
GLenum GLPrimitive(GfxPrimitiveType topology)
{
    switch (topology)
    {
        case kPrimitiveTriangleStrip: return GL_TRIANGLE_STRIP;
        case kPrimitiveLines: return GL_LINES;
        case kPrimitiveLineStrip: return GL_LINE_STRIP;
        case kPrimitivePoints: return GL_POINTS;
        default: return GL_TRIANGLES;
    }
}

bool MappingUsable()
{
    return GetGraphicsCapsGLES30().useBufferMapping;
}

// Overwrites whatever the slot held, so the last call for an attribute wins. Unsigned byte data is
// read as four components regardless of the source's own dimension.
void PointAttributeAt(VertexAttribSetupGLES30& setup, int attribute, const ChannelSourceGLES30& source)
{
    setup.enabled |= 1u << attribute;
    setup.buffers[attribute] = source.buffer;
    VertexAttribSetupGLES30::Attribute& a = setup.attributes[attribute];
    a.pointer = source.pointer;
    a.format = source.format;
    a.dimension = source.format == 2 ? 4 : source.dimension;
    a.stride = source.stride;
}
} // namespace

int VertexAttribTargetGLES30(int attribute)
{
    return attribute >= 0 && attribute < kMaxVertexAttribsGLES30 ? kAttribTargets[attribute] : -1;
}

uint32_t GetEnabledVertexAttribsGLES30()
{
    return g_EnabledAttribs;
}

// Disables the arrays in GL without consulting the mask, so it also works when the mask can no
// longer be relied on. The limit of 32 matches the number of bits in the mask.
void ResetVertexAttribsGLES30()
{
    g_EnabledAttribs = 0;
    const int count = std::min(GetGraphicsCapsGLES().maxAttributes, 32);
    for (int i = 0; i < count; ++i)
        GL().DisableVertexAttribArray(static_cast<GLuint>(i));
}

// Builds the attribute setup in two passes without touching GL. The first follows the channel map
// and leaves an attribute off when its target is unmapped or its channel has no data. The second
// overrides texture slots whose unit generates coordinates, so it has to come last.
void SetupVertexAttribsGLES30(VertexAttribSetupGLES30& setup, const VertexChannelMap& channels,
                              const ChannelSourceGLES30 (&sources)[kVertexChannelCount])
{
    setup.enabled = 0;
    for (int i = 0; i < kMaxVertexAttribsGLES30; ++i)
    {
        const int target = kAttribTargets[i];
        if (!(channels.GetTargetMask() & (1u << target)))
            continue;
        const int channel = channels.GetSourceForTarget(target);
        if (channel < 0 || channel >= kVertexChannelCount || sources[channel].dimension == 0)
            continue;
        PointAttributeAt(setup, i, sources[channel]);
    }
    // Texture coordinates generated from the position or the normal read that channel.
    const GfxDeviceGLES30* device = GetGLES30Device();
    if (!device)
        return;
    // With at most 8 units the highest slot written is 3 + 7 = 10, the last entry of the target
    // table.
    const int units = std::min(GetGraphicsCaps().maxTexUnits, 8);
    if (sources[kShaderChannelVertex].dimension && device->AnyTexGenUsesPosition())
        for (int unit = 0; unit < units; ++unit)
            if (device->UnitTexGenUsesPosition(unit))
                PointAttributeAt(setup, 3 + unit, sources[kShaderChannelVertex]);
    // Runs after the position pass, so a unit that reports both uses ends up reading the normal.
    if (sources[kShaderChannelNormal].dimension && device->AnyTexGenUsesNormal())
        for (int unit = 0; unit < units; ++unit)
            if (device->UnitTexGenUsesNormal(unit))
                PointAttributeAt(setup, 3 + unit, sources[kShaderChannelNormal]);
}

// Brings GL from the previously enabled arrays to those in the setup. A buffer name of 0 means the
// attribute's pointer is a client memory address; otherwise the pointer is a byte offset into the
// named buffer.
void ApplyVertexAttribsGLES30(const VertexAttribSetupGLES30& setup)
{
    // GL latches the current array buffer at each VertexAttribPointer call. Starting from a known
    // binding of 0 lets the loop rebind only when the name changes, and makes client memory
    // sources work without a further bind.
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
    GLuint bound = 0;
    for (int i = 0; i < kMaxVertexAttribsGLES30; ++i)
    {
        const uint32_t bit = 1u << i;
        if (setup.enabled & bit)
        {
            if (!(g_EnabledAttribs & bit))
                GL().EnableVertexAttribArray(static_cast<GLuint>(i));
            if (setup.buffers[i] != bound)
            {
                bound = setup.buffers[i];
                GL().BindBuffer(GL_ARRAY_BUFFER, bound);
            }
            const VertexAttribSetupGLES30::Attribute& a = setup.attributes[i];
            // Byte formats are normalised, except for the position.
            const bool normalized = i != 0 && (a.format == 2 || a.format == 3);
            GL().VertexAttribPointer(static_cast<GLuint>(i), a.dimension, GLType(a.format),
                                     normalized ? GL_TRUE : GL_FALSE, a.stride,
                                     reinterpret_cast<const void*>(a.pointer));
        }
        else if (g_EnabledAttribs & bit)
        {
            GL().DisableVertexAttribArray(static_cast<GLuint>(i));
        }
    }
    g_EnabledAttribs = setup.enabled;
}

// ---------------------------------------------------------------------------
// GLES3VBO

GLES3VBO::~GLES3VBO()
{
    ReleaseDeviceBuffers();
    Release(m_IndexBuffer);
    m_Indices.clear();
}

// Drops the GL buffers and the vertex copies but keeps m_Indices. Recreate can therefore still
// rebuild the index buffer afterwards, while the streams need new data from UpdateVertexData.
void GLES3VBO::ReleaseDeviceBuffers()
{
    Release(m_IndexBuffer);
    for (VertexStreamGLES30& stream : m_GLStreams)
    {
        for (DataBufferGLES30*& buffer : stream.buffers)
            Release(buffer);
        delete[] stream.cpuCopy;
        stream.cpuCopy = nullptr;
        stream.current = 0;
    }
}

// Replaces all streams. Each is reset first, so one that is absent from the new data keeps no old
// stride, mask or buffer. Each stream present gets one filled buffer and a CPU copy of the same
// size; the other two buffer slots stay empty until a map or feedback request needs them.
void GLES3VBO::UpdateVertexData(const VertexBufferData& data)
{
    for (VertexStreamGLES30& stream : m_GLStreams)
    {
        for (DataBufferGLES30*& buffer : stream.buffers)
            Release(buffer);
        delete[] stream.cpuCopy;
        stream = VertexStreamGLES30{};
    }
    const uint32_t vertexCount = data.vertexCount > 0 ? static_cast<uint32_t>(data.vertexCount) : 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& info = data.streams[s];
        m_Streams[s] = info;
        if (info.channelMask == 0)
            continue;
        VertexStreamGLES30& stream = m_GLStreams[s];
        const uint32_t size = vertexCount * info.stride;
        stream.channelMask = info.channelMask;
        stream.stride = info.stride;
        // Data that does not cover the stream is not read: the storage stays unfilled.
        const bool hasData = data.data && (data.dataSize <= 0 || static_cast<uint64_t>(info.offset) + size <=
                                                                     static_cast<uint64_t>(data.dataSize));
        const int kind = m_StreamModes[s] == kStreamModeDynamic ? kDataBufferDynamicVertex : kDataBufferStaticVertex;
        stream.buffers[0] = Pool().AcquireBuffer(size, kind);
        stream.buffers[0]->Upload(size, hasData ? data.data + info.offset : nullptr);
        // At least one byte is allocated, so the copy is non-null even for a stream without
        // vertices.
        stream.cpuCopy = new uint8_t[std::max<uint32_t>(size, 1)];
        if (hasData)
            std::memcpy(stream.cpuCopy, data.data + info.offset, size);
        else
            std::memset(stream.cpuCopy, 0, size);
    }
    m_VertexCount = vertexCount;
    std::copy(std::begin(data.channels), std::end(data.channels), m_Channels);
}

// Sets the index buffer and its CPU copy together, because DrawVBO checks ranges against the copy
// while GL reads the buffer. Null or empty input clears both.
void GLES3VBO::UpdateIndexData(const IndexBufferData& data)
{
    const uint32_t count = data.indices && data.count > 0 ? static_cast<uint32_t>(data.count) : 0;
    const uint32_t bytes = count * 2;
    // A buffer the GPU may still be reading is given up rather than overwritten; a replacement is
    // acquired below.
    if (m_IndexBuffer && m_IndexBuffer->IsInUse())
        Release(m_IndexBuffer);
    if (bytes == 0)
    {
        Release(m_IndexBuffer);
        m_Indices.clear();
        return;
    }
    if (!m_IndexBuffer)
        m_IndexBuffer = Pool().AcquireBuffer(bytes, m_IndicesDynamic ? kDataBufferDynamicIndex
                                                                     : kDataBufferStaticIndex);
    m_IndexBuffer->Upload(bytes, data.indices);
    m_Indices.assign(data.indices, data.indices + count);
}

// Common path for GLES3VBO draws. Channel descriptions become sources in each stream's current
// buffer, the device state is prepared, then attributes and indices are bound and drawn. A null
// index buffer ends the draw early, which covers the state after ReleaseDeviceBuffers, where the
// index copy outlives its buffer.
void GLES3VBO::Draw(const VertexChannelMap& channels, DataBufferGLES30* indexBuffer, GfxPrimitiveType topology,
                    uint32_t indexCount, uintptr_t indexOffset, uint32_t vertexCount)
{
    GfxDeviceGLES30* device = GetGLES30Device();
    if (!device || !indexBuffer)
        return;
    ChannelSourceGLES30 sources[kVertexChannelCount];
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        const ChannelInfo& info = m_Channels[c];
        if (info.dimension == 0 || info.stream >= kMaxVertexStreams)
            continue;
        const VertexStreamGLES30& stream = m_GLStreams[info.stream];
        DataBufferGLES30* buffer = stream.buffers[stream.current];
        // A channel is used only if its stream really carries it and has a buffer. Otherwise its
        // source keeps its defaults and is not pointed at a buffer.
        if (!(stream.channelMask & (1u << c)) || !buffer || info.format > 3)
            continue;
        sources[c] = {info.offset, buffer->GetName(), info.format, info.dimension,
                      static_cast<uint16_t>(stream.stride)};
    }
    device->SetColorChannelFlag(channels.GetSourceForTarget(2) == kShaderChannelColor);
    SetPrimitiveKind(GetGlesSharedState(), topology);
    device->BeforeDrawCall(false);
    VertexAttribSetupGLES30 setup;
    SetupVertexAttribsGLES30(setup, channels, sources);
    ApplyVertexAttribsGLES30(setup);
    // While an index buffer is bound, the pointer argument of DrawElements is a byte offset into
    // it, hence the cast of indexOffset.
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer->GetName());
    const int64_t start = GetMonotonicTicks();
    GL().DrawElements(GLPrimitive(topology), static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT,
                      reinterpret_cast<const void*>(indexOffset));
    device->GetFrameStats().counters.AddDrawTimeTicks(GetMonotonicTicks() - start);
    device->GetFrameStats().AddDrawCall(static_cast<int>(indexCount), topology, static_cast<int>(vertexCount));
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // The current buffer of every stream is marked, including streams this draw took no channel
    // from. The IsInUse checks before later writes depend on the marking.
    for (VertexStreamGLES30& stream : m_GLStreams)
        if (DataBufferGLES30* buffer = stream.buffers[stream.current])
            buffer->MarkUsed();
    indexBuffer->MarkUsed();
}

// Draws a range of the stored indices, which starts at a byte offset. Offset 12 means index 6, so
// with 12 stored indices a count of 6 passes and 7 draws nothing. Odd offsets are refused because
// an index takes two bytes.
void GLES3VBO::DrawVBO(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount,
                       GfxPrimitiveType topology, uint32_t, uint32_t vertexCount)
{
    // The range must lie within the indices given (the CPU copy mirrors the buffer).
    const uint64_t first = firstIndexByte / 2;
    if ((firstIndexByte & 1u) || first + indexCount > m_Indices.size() || indexCount == 0)
        return;
    if (topology != kPrimitiveQuads)
    {
        Draw(channels, m_IndexBuffer, topology, indexCount, firstIndexByte, vertexCount);
        return;
    }
    // Each quad's 4 indices become 6, or 12 bytes. Ten indices give 2 quads, 12 triangle indices
    // and a 24-byte buffer; the two left over are dropped.
    const uint32_t quads = indexCount / 4;
    if (quads == 0)
        return;
    std::vector<uint16_t> triangles(static_cast<size_t>(quads) * 6);
    // The expansion reads the CPU copy, so the GL index buffer never has to be read back.
    ExpandQuadIndicesToTriangles(triangles.data(), triangles.size() * 2, m_Indices.data() + first, quads);
    DataBufferGLES30* temporary = Pool().AcquireBuffer(quads * 12, kDataBufferDynamicIndex);
    temporary->Upload(quads * 12, triangles.data());
    Draw(channels, temporary, kPrimitiveTriangles, quads * 6, 0, vertexCount);
    Pool().ReleaseBuffer(temporary);
}

// Draws the stored vertices with the caller's own indices, uploaded to a temporary buffer. The
// vertex range feeds only the draw statistics: 10 to 34 counts 24 vertices, and an empty or
// reversed range counts none.
void GLES3VBO::DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount,
                                 GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                 uint32_t)
{
    if (!indices || indexCount == 0)
        return;
    DataBufferGLES30* temporary = Pool().AcquireBuffer(indexCount * 2, kDataBufferDynamicIndex);
    temporary->Upload(indexCount * 2, indices);
    Draw(channels, temporary, topology, indexCount, 0,
         vertexRangeEnd > vertexRangeBegin ? vertexRangeEnd - vertexRangeBegin : 0);
    Pool().ReleaseBuffer(temporary);
}

// Rebuilds the GL side from the CPU copies after the context is lost. Old buffers are forgotten
// rather than released, and each stream restarts at slot 0, the only one refilled. Streams without
// vertices or without a copy stay without a buffer.
void GLES3VBO::Recreate()
{
    Forget(m_IndexBuffer);
    if (!m_Indices.empty())
    {
        const uint32_t bytes = static_cast<uint32_t>(m_Indices.size() * 2);
        m_IndexBuffer =
            Pool().AcquireBuffer(bytes, m_IndicesDynamic ? kDataBufferDynamicIndex : kDataBufferStaticIndex);
        m_IndexBuffer->Upload(bytes, m_Indices.data());
    }
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        VertexStreamGLES30& stream = m_GLStreams[s];
        for (DataBufferGLES30*& buffer : stream.buffers)
            Forget(buffer);
        stream.current = 0;
        const uint32_t size = m_VertexCount * stream.stride;
        if (size == 0 || !stream.cpuCopy)
            continue;
        const int kind = m_StreamModes[s] == kStreamModeDynamic ? kDataBufferDynamicVertex : kDataBufferStaticVertex;
        stream.buffers[0] = Pool().AcquireBuffer(size, kind);
        stream.buffers[0]->Upload(size, stream.cpuCopy);
    }
}

// Hands out memory for rewriting a whole stream: a mapping of the current GL buffer if possible,
// otherwise the CPU copy. Only a bad stream index returns false. A mapping starts with undefined
// contents, so the caller must fill it completely, and UnmapVertexStream must follow before the
// data is drawn.
bool GLES3VBO::MapVertexStream(VertexStreamData& out, unsigned streamIndex)
{
    if (streamIndex >= kMaxVertexStreams)
        return false;
    VertexStreamGLES30& stream = m_GLStreams[streamIndex];
    const uint32_t size = m_VertexCount * stream.stride;
    uint8_t* pointer = stream.cpuCopy;
    // Assumes the CPU copy until a mapping succeeds. UnmapVertexStream reads this flag to choose
    // between unmapping and uploading.
    m_StreamMappedCopy[streamIndex] = 1;
    // An empty stream hands out what it has (no bytes) without a GL buffer.
    if (stream.cpuCopy && size != 0)
    {
        const int kind =
            m_StreamModes[streamIndex] == kStreamModeDynamic ? kDataBufferDynamicVertex : kDataBufferStaticVertex;
        if (stream.buffers[stream.current] && stream.buffers[stream.current]->IsInUse())
        {
            // The GPU may still read the buffer: the next of the three takes the writes.
            stream.current = (stream.current + 1) % 3;
            if (!stream.buffers[stream.current])
                stream.buffers[stream.current] = Pool().AcquireBuffer(size, kind);
        }
        if (!stream.buffers[stream.current])
            stream.buffers[stream.current] = Pool().AcquireBuffer(size, kind);
        if (MappingUsable())
            if (void* mapped = stream.buffers[stream.current]->Map(0, size, kStreamMapAccess))
            {
                pointer = static_cast<uint8_t*>(mapped);
                m_StreamMappedCopy[streamIndex] = 0;
            }
    }
    out.buffer = pointer;
    out.channelMask = stream.channelMask;
    out.stride = stream.stride;
    out.vertexCount = m_VertexCount;
    m_StreamMapped[streamIndex] = 1;
    return true;
}

// Ends a map and makes the writes visible to draws. A call for a stream that is not mapped does
// nothing, so a repeated unmap is harmless.
void GLES3VBO::UnmapVertexStream(unsigned streamIndex)
{
    if (streamIndex >= kMaxVertexStreams || !m_StreamMapped[streamIndex])
        return;
    VertexStreamGLES30& stream = m_GLStreams[streamIndex];
    DataBufferGLES30* buffer = stream.buffers[stream.current];
    const uint32_t size = m_VertexCount * stream.stride;
    if (buffer && stream.cpuCopy && size != 0)
    {
        // The writes went where the mapping put them: into the GL buffer, or into the
        // CPU copy (mapping unusable or refused), which the buffer then receives.
        if (!m_StreamMappedCopy[streamIndex])
            buffer->Unmap();
        else
            buffer->Upload(size, stream.cpuCopy);
    }
    m_StreamMapped[streamIndex] = 0;
    m_StreamMappedCopy[streamIndex] = 0;
}

// Supplies a GL buffer for the GPU to write stream 0 into, or 0 when the stream is empty or its
// size does not fit in 32 bits. The chosen slot becomes the stream's current one, so the next Draw
// reads what was written there.
GLuint GLES3VBO::GetFeedbackBufferGLES30()
{
    VertexStreamGLES30& stream = m_GLStreams[0];
    const uint64_t size = static_cast<uint64_t>(m_VertexCount) * stream.stride;
    if (size == 0 || size > 0xffffffffu)
        return 0;
    // Makes a slot hold a feedback buffer of sufficient size, replacing one of another kind. The
    // slot is non-null afterwards, which the IsInUse call below relies on.
    auto prepare = [&](DataBufferGLES30*& slot) {
        if (slot && slot->GetKind() != kDataBufferFeedback)
            Release(slot);
        if (!slot)
            slot = Pool().AcquireBuffer(static_cast<uint32_t>(size), kDataBufferFeedback);
        slot->EnsureStorage(static_cast<uint32_t>(size));
    };
    prepare(stream.buffers[stream.current]);
    // If the GPU may still use the current buffer, the next slot in the ring of three is taken: 0,
    // 1, 2, then 0 again. That slot may be empty or of another kind, so it needs preparing too.
    if (stream.buffers[stream.current]->IsInUse())
    {
        stream.current = (stream.current + 1) % 3;
        prepare(stream.buffers[stream.current]);
    }
    DataBufferGLES30* buffer = stream.buffers[stream.current];
    buffer->MarkWritten();
    return buffer->GetName();
}

// Counts the GL buffers only, not the CPU copies. The sum is kept in 64 bits and capped at the
// largest int.
int GLES3VBO::GetRuntimeMemorySize() const
{
    uint64_t bytes = m_IndexBuffer ? m_IndexBuffer->GetSize() : 0;
    for (const VertexStreamGLES30& stream : m_GLStreams)
        for (const DataBufferGLES30* buffer : stream.buffers)
            if (buffer)
                bytes += buffer->GetSize();
    return static_cast<int>(std::min<uint64_t>(bytes, 0x7fffffff));
}

// ---------------------------------------------------------------------------
// DynamicGLES3VBO

DynamicGLES3VBO::~DynamicGLES3VBO()
{
    ReleaseBuffers();
    Release(m_QuadIndexBuffer);
}

// Unmaps before releasing, so no buffer goes back to the pool while still mapped. The quad index
// buffer is kept, since it does not depend on the chunk.
void DynamicGLES3VBO::ReleaseBuffers()
{
    if (m_VertexBuffer && m_VertexMapped)
        m_VertexBuffer->Unmap();
    if (m_IndexBuffer && m_IndexMapped)
        m_IndexBuffer->Unmap();
    m_VertexMapped = m_IndexMapped = false;
    Release(m_VertexBuffer);
    Release(m_IndexBuffer);
}

void DynamicGLES3VBO::Recreate()
{
    // The pool forgot the context's buffers; the chunk's and the quad buffer follow.
    m_VertexMapped = m_IndexMapped = false;
    Forget(m_VertexBuffer);
    Forget(m_IndexBuffer);
    Forget(m_QuadIndexBuffer);
    // The next quad draw sees no cached buffer and builds it again.
    m_QuadIndexBytes = 0;
}

// Starts a new chunk and drops the previous one. Vertices and indices are placed independently,
// each in a mapped buffer or in a CPU vector, so one chunk may mix the two. The pointers stay
// usable only until ReleaseChunk.
bool DynamicGLES3VBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                               DynamicPrimitiveType type, void** outVertices, void** outIndices)
{
    ReleaseBuffers();
    m_LastChunkVertices = m_LastChunkIndices = 0;
    BeginChunk(channelMask, type);
    // The stride is read after BeginChunk, which receives the new channel mask.
    const uint32_t vertexBytes = RoundUp64(maxVertices * m_LastChunkStride);
    const uint32_t indexBytes = RoundUp64(maxIndices * 2);
    const GraphicsCapsGLES30& caps = GetGraphicsCapsGLES30();
    const bool mapped = MappingUsable() && !caps.disableMappedDynamicBuffers;
    void* vertices = nullptr;
    // The limit applies to the rounded size. With a stride of 32, 30 vertices take 960 bytes and
    // stay on the CPU, while 33 take 1056, rounded to 1088, and are mapped. The capability flag
    // sends small chunks to a mapping as well.
    if (mapped && (vertexBytes >= kClientChunkLimit || caps.avoidBufferSubData))
    {
        m_VertexBuffer = Pool().AcquireBuffer(vertexBytes, kDataBufferDynamicVertex);
        vertices = m_VertexBuffer->Map(0, vertexBytes, kChunkMapAccess);
        m_VertexMapped = vertices != nullptr;
        if (!vertices)
            Release(m_VertexBuffer);
    }
    // Reached for small chunks, when mapping is off and when a mapping fails. The vector only
    // grows, so later chunks reuse its memory.
    if (!vertices)
    {
        if (m_CpuVertices.size() < vertexBytes)
            m_CpuVertices.resize(vertexBytes);
        vertices = m_CpuVertices.data();
    }
    void* indices = nullptr;
    // The extra test for zero keeps chunks without indices from mapping an empty range, which GL
    // rejects.
    if (mapped && (indexBytes >= kClientChunkLimit || (indexBytes != 0 && caps.avoidBufferSubData)))
    {
        m_IndexBuffer = Pool().AcquireBuffer(indexBytes, kDataBufferDynamicIndex);
        indices = m_IndexBuffer->Map(0, indexBytes, kChunkMapAccess);
        m_IndexMapped = indices != nullptr;
        if (!indices)
            Release(m_IndexBuffer);
    }
    if (!indices)
    {
        if (m_CpuIndices.size() * 2 < indexBytes)
            m_CpuIndices.resize(indexBytes / 2);
        indices = m_CpuIndices.data();
    }
    if (outVertices)
        *outVertices = vertices;
    if (outIndices)
        *outIndices = indices;
    return true;
}

// Closes the chunk with the counts actually written. Mapped data is flushed and unmapped, larger
// CPU data is copied into a pooled buffer, and smaller CPU data stays where it is for DrawChunk to
// read directly. The limit is applied to the used bytes, not to the size requested.
void DynamicGLES3VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    const uint32_t stride = m_LastChunkStride;
    // Never more than was handed out.
    const uint32_t vertexCapacity =
        m_VertexMapped ? m_VertexBuffer->GetSize() : static_cast<uint32_t>(m_CpuVertices.size());
    const uint32_t indexCapacity =
        m_IndexMapped ? m_IndexBuffer->GetSize() / 2 : static_cast<uint32_t>(m_CpuIndices.size());
    // A 1088-byte mapping with stride 32 holds 34 vertices, so a count of 40 becomes 34. The test
    // also avoids dividing by a zero stride.
    if (stride)
        actualVertices = std::min(actualVertices, vertexCapacity / stride);
    actualIndices = std::min(actualIndices, indexCapacity);

    const uint32_t vertexBytes = actualVertices * stride;
    if (m_VertexMapped)
    {
        // The flush must precede the unmap. Its length is rounded up to 64 bytes, then capped so
        // that it never runs past the end of the buffer.
        m_VertexBuffer->FlushMapped(0, std::min(RoundUp64(vertexBytes), m_VertexBuffer->GetSize()));
        m_VertexBuffer->Unmap();
        m_VertexMapped = false;
    }
    else if (vertexBytes >= kClientChunkLimit)
    {
        m_VertexBuffer = Pool().AcquireBuffer(vertexBytes, kDataBufferDynamicVertex);
        m_VertexBuffer->Update(0, vertexBytes, m_CpuVertices.data());
    }
    const uint32_t indexBytes = actualIndices * 2;
    if (m_IndexMapped)
    {
        m_IndexBuffer->FlushMapped(0, std::min(RoundUp64(indexBytes), m_IndexBuffer->GetSize()));
        m_IndexBuffer->Unmap();
        m_IndexMapped = false;
    }
    else if (indexBytes >= kClientChunkLimit)
    {
        m_IndexBuffer = Pool().AcquireBuffer(indexBytes, kDataBufferDynamicIndex);
        m_IndexBuffer->Update(0, indexBytes, m_CpuIndices.data());
    }
    EndChunk(actualVertices, actualIndices);
}

// Returns indices that draw consecutive groups of four vertices as two triangles each. The pattern
// does not depend on the vertex data, so a larger cached buffer also serves smaller requests.
DataBufferGLES30* DynamicGLES3VBO::QuadIndexBuffer(uint32_t vertices)
{
    // 16384 quads use 65536 vertices, so the highest index is 65535, the last one that 16 bits can
    // hold.
    const uint32_t quads = std::min<uint32_t>(vertices / 4, 16384);
    const uint32_t bytes = quads * 12;
    if (m_QuadIndexBuffer && m_QuadIndexBytes >= bytes)
        return m_QuadIndexBuffer;
    std::vector<uint16_t> indices(static_cast<size_t>(quads) * 6);
    for (uint32_t q = 0; q < quads; ++q)
    {
        // Quad 1 has b = 4 and yields 5, 6, 4 and 6, 7, 4.
        const uint16_t b = static_cast<uint16_t>(4 * q);
        const uint16_t six[6] = {static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b,
                                 static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3), b};
        std::copy(six, six + 6, indices.begin() + q * 6);
    }
    if (m_QuadIndexBuffer && m_QuadIndexBuffer->IsInUse())
        Release(m_QuadIndexBuffer);
    if (!m_QuadIndexBuffer)
        m_QuadIndexBuffer = Pool().AcquireBuffer(bytes, kDataBufferStaticIndex);
    m_QuadIndexBuffer->Upload(bytes, indices.data());
    m_QuadIndexBytes = bytes;
    return m_QuadIndexBuffer;
}

// Draws the chunk closed by ReleaseChunk, from GL buffers or client memory. The data is left in
// place, so the same chunk can be drawn again until GetChunk or ReleaseBuffers drops it.
void DynamicGLES3VBO::DrawChunk(const VertexChannelMap& channels)
{
    const uint32_t vertices = m_LastChunkVertices;
    const uint32_t indexCount = m_LastChunkIndices;
    GfxDeviceGLES30* device = GetGLES30Device();
    if (vertices == 0 || m_LastChunkChannels == 0 || !device)
        return;
    ChannelSourceGLES30 sources[kVertexChannelCount];
    // With a GL buffer, channel pointers are offsets from 0; without one, they are real addresses
    // in the CPU vector, paired with buffer name 0.
    const uintptr_t base = m_VertexBuffer ? 0 : reinterpret_cast<uintptr_t>(m_CpuVertices.data());
    const GLuint name = m_VertexBuffer ? m_VertexBuffer->GetName() : 0;
    uint32_t offset = 0;
    // Channels are interleaved in ascending channel order with no gaps. If the first one present
    // takes 12 bytes, the next one present starts at offset 12. Whoever fills the chunk has to use
    // the same layout.
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!(m_LastChunkChannels & (1u << c)))
            continue;
        sources[c] = {base + offset, name, static_cast<uint8_t>(GetDefaultChannelFormat(c)),
                      static_cast<uint8_t>(c == kShaderChannelColor ? 4 : GetDefaultChannelDimension(c)),
                      static_cast<uint16_t>(m_LastChunkStride)};
        offset += static_cast<uint32_t>(GetDefaultChannelByteSize(c));
    }
    const int mode = m_LastRenderMode;
    GfxPrimitiveType kind = kPrimitiveTriangles;
    if (mode == kDynamicTriangleStrip || mode == kDynamicIndexedTriangleStrip)
        kind = kPrimitiveTriangleStrip;
    else if (mode == kDynamicLines)
        kind = kPrimitiveLines;
    else if (mode == kDynamicPoints)
        kind = kPrimitivePoints;
    SetPrimitiveKind(GetGlesSharedState(), kind);
    device->SetColorChannelFlag(channels.GetSourceForTarget(2) == kShaderChannelColor);
    device->BeforeDrawCall(false);
    VertexAttribSetupGLES30 setup;
    SetupVertexAttribsGLES30(setup, channels, sources);
    ApplyVertexAttribsGLES30(setup);

    const void* indices = nullptr;
    if (m_IndexBuffer)
        GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer->GetName());
    else
    {
        // Index buffer 0 makes GL treat the pointer as a client address. With a buffer bound, the
        // same address would be taken as an offset.
        GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        indices = indexCount ? m_CpuIndices.data() : nullptr;
    }
    DataBufferGLES30* quads = mode == kDynamicQuads ? QuadIndexBuffer(vertices) : nullptr;
    int primitives = 0;
    const int64_t start = GetMonotonicTicks();
    switch (mode)
    {
        case kDynamicTriangleStrip:
            GL().DrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(vertices));
            primitives = static_cast<int>(vertices) - 2;
            break;
        case kDynamicQuads:
        {
            // Replaces the index binding made above, since quads use the shared pattern instead of
            // the chunk's own indices. For example, 40 vertices give 10 quads, 60 indices and 20
            // triangles.
            GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quads->GetName());
            GL().DrawElements(GL_TRIANGLES, static_cast<GLsizei>(std::min<uint32_t>(vertices / 4, 16384) * 6),
                              GL_UNSIGNED_SHORT, nullptr);
            quads->MarkUsed();
            primitives = static_cast<int>(vertices / 2);
            break;
        }
        case kDynamicIndexedTriangleStrip:
            GL().DrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, indices);
            // A strip of 6 indices makes 4 triangles. Fewer than 3 make none, and the test keeps
            // the count from going negative.
            primitives = indexCount < 3 ? 0 : static_cast<int>(indexCount) - 2;
            break;
        case kDynamicLines:
            GL().DrawElements(GL_LINES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, indices);
            primitives = static_cast<int>(indexCount / 2);
            break;
        case kDynamicPoints:
            GL().DrawElements(GL_POINTS, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, indices);
            primitives = static_cast<int>(indexCount);
            break;
        default:
            GL().DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, indices);
            primitives = static_cast<int>(indexCount / 3);
            break;
    }
    GfxFrameCounters& counters = device->GetFrameStats().counters;
    // Measures CPU time spent in the draw call, not the time the GPU takes.
    counters.AddDrawTimeTicks(GetMonotonicTicks() - start);
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Only chunk data held in GL buffers needs marking; client memory has no buffer to track.
    if (m_VertexBuffer)
        m_VertexBuffer->MarkUsed();
    if (m_IndexBuffer)
        m_IndexBuffer->MarkUsed();
    counters.drawCalls += 1;
    // Line and point primitives are added to the triangle counters as well.
    counters.triangles += primitives;
    counters.trianglesAlt += primitives;
    counters.vertices += static_cast<int32_t>(vertices);
}
