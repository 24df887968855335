/*
 * Manages the memory that Metal draws read: mesh buffers, rings for dynamic geometry and shared
 * indices, and the stages' constant blocks. A ring slot is picked by frame number, and its last
 * frame is compared with the completed frame so that bytes the GPU may still read are not
 * overwritten. Ring users reserve space, fill it, draw from its start offset and advance the slot
 * past it. The draw methods bind vertex buffers, get a layout, apply the draw state and then
 * encode, stopping when a step fails. Constant blocks are reserved, aligned, written, bound and
 * copied forward within a rotating set of buffers.
 */
#include "runtime/gfx/metal/MetalBuffers.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/metal/GfxDeviceMetal.h"

#include <algorithm>
#include <cstring>

namespace
{
// Highest frame reported as finished through SetMetalCompletedFrame; slots stamped with a later
// frame count as still in use.
std::atomic<int> g_CompletedFrame{0};

// The shared index ring and the slot of the current frame.
MetalRingBuffer g_SharedIndexRing[3];
// Points at an element of the ring from the start, so the shared index functions can use it
// without a null check.
MetalRingBuffer* g_SharedIndexSlot = &g_SharedIndexRing[0];

mtl::Device* SystemDevice()
{
    GfxDeviceMetal* device = GetMetalGfxDevice();
    return device ? device->GetMetalDevice() : nullptr;
}
} // namespace

// The caller owns the returned buffer and takes it over with Ref::Adopt. Null bytes only allocate
// the length.
mtl::Buffer* CreateMetalBuffer(const void* bytes, size_t length)
{
    mtl::Device* device = SystemDevice();
    if (!device)
        return nullptr;
    return bytes ? device->newBufferWithBytes(bytes, length, 0) : device->newBufferWithLength(length, 0);
}

// The offset is added only to a real buffer, so a failed allocation stays a null pointer that
// callers can test.
uint8_t* GetMetalBufferContents(mtl::Buffer* buffer, size_t offset)
{
    return buffer ? static_cast<uint8_t*>(buffer->contents()) + offset : nullptr;
}

// Keeps the buffer when its length already matches and overwrites it in place; forceNew asks for a
// fresh one instead. With null bytes and a matching length the old contents stay. The reported
// length is 0 when creation failed.
void UpdateMetalBuffer(mtl::Ref<mtl::Buffer>& buffer, bool forceNew, const void* bytes, size_t length,
                       size_t* outLength)
{
    if (!buffer || forceNew || buffer->length() != length)
        buffer = mtl::Ref<mtl::Buffer>::Adopt(CreateMetalBuffer(bytes, length));
    else if (bytes && length)
        std::memcpy(buffer->contents(), bytes, length);
    if (outLength)
        *outLength = buffer ? buffer->length() : 0;
}

// Guarantees room at slot.offset, or leaves the slot without a buffer. With offset 1024 and a
// rounded size of 256, 1280 bytes are needed; a capacity of 1200 brings a new 1280-byte buffer
// with offset 0. Nothing is copied over, so callers must read buffer and offset after this call.
void ReserveRingBufferSpace(MetalRingBuffer& slot, uint32_t bytes)
{
    const uint64_t needed = uint64_t(slot.offset) + RoundUp64(bytes);
    if (slot.capacity >= needed && slot.buffer)
        return;
    slot.buffer = mtl::Ref<mtl::Buffer>::Adopt(CreateMetalBuffer(nullptr, size_t(needed)));
    slot.capacity = slot.buffer ? static_cast<uint32_t>(needed) : 0;
    slot.offset = 0;
}

MetalRingBuffer& SelectRingSlot(MetalRingBuffer (&ring)[3], int frame)
{
    // The second modulo keeps negative frames in range: frame -1 gives -1 + 3 = 2, hence slot 2.
    MetalRingBuffer& slot = ring[((frame % 3) + 3) % 3];
    // The slot's last frame may still be read by the GPU. Zero capacity makes the next non-empty
    // reservation replace the buffer rather than write into it. Frame 7 returns to slot 1, last
    // used by frame 4; if only frame 3 has completed, the buffer is replaced.
    if (slot.frame > GetMetalCompletedFrame())
        slot.capacity = 0;
    slot.frame = frame;
    slot.offset = 0;
    return slot;
}

int GetMetalCompletedFrame()
{
    // Pairs with the release store in SetMetalCompletedFrame: a thread that sees the new number
    // also sees what was written before it was stored.
    return g_CompletedFrame.load(std::memory_order_acquire);
}

void SetMetalCompletedFrame(int frame)
{
    g_CompletedFrame.store(frame, std::memory_order_release);
}

// ---- Shared index ring ----

void SelectSharedIndexSlot(int frame)
{
    g_SharedIndexSlot = &SelectRingSlot(g_SharedIndexRing, frame);
}

// Returns where to write at the slot's current offset but does not consume the space;
// AdvanceSharedIndices does that after the draw. Callers must go by byteSize, which may be less
// than they asked for.
uint16_t* ReserveSharedIndices(uint32_t indexCount, uint32_t* byteSize)
{
    // The product is formed in 64 bits before the cap, so a huge index count is cut to the maximum
    // instead of wrapping to a small size.
    const uint32_t bytes = std::min<uint64_t>(uint64_t(indexCount) * 2u, kSharedIndexMaxBytes);
    *byteSize = bytes;
    MetalRingBuffer& slot = *g_SharedIndexSlot;
    if (!slot.buffer)
    {
        // The first buffer of a slot gets at least the minimum size, so small requests share it
        // rather than growing it one by one.
        slot.buffer = mtl::Ref<mtl::Buffer>::Adopt(CreateMetalBuffer(nullptr, std::max(bytes, kSharedIndexRingMinBytes)));
        slot.capacity = slot.buffer ? static_cast<uint32_t>(slot.buffer->length()) : 0;
        slot.offset = 0;
    }
    ReserveRingBufferSpace(slot, bytes);
    if (!slot.buffer)
        return nullptr;
    return reinterpret_cast<uint16_t*>(GetMetalBufferContents(slot.buffer.get(), slot.offset));
}

void AdvanceSharedIndices(uint32_t bytes)
{
    // Must follow the draw that reads slot->offset, since the offset then no longer points at the
    // reserved indices.
    g_SharedIndexSlot->offset += bytes;
}

MetalRingBuffer* GetCurrentSharedIndexSlot()
{
    return g_SharedIndexSlot;
}

void ReleaseSharedIndexRing()
{
    for (MetalRingBuffer& slot : g_SharedIndexRing)
        slot = MetalRingBuffer();
    // Back to an existing, empty slot, so a reservation after the release starts over with a new
    // buffer.
    g_SharedIndexSlot = &g_SharedIndexRing[0];
}

// ---- MetalVBO ----

MetalVBO::~MetalVBO() = default;

// Replaces the streams, channels and vertex count together. A stream with no bytes, or with bytes
// outside the data, loses its buffer and its packed stride, so drawing leaves it unbound. With
// null data the buffers are sized but not filled.
void MetalVBO::UpdateVertexData(const VertexBufferData& data)
{
    m_PackedStrides = 0;
    // A negative count becomes 0, which then releases all stream buffers below.
    const uint32_t vertexCount = data.vertexCount > 0 ? uint32_t(data.vertexCount) : 0u;
    for (int i = 0; i < kMaxVertexStreams; ++i)
    {
        m_Streams[i] = data.streams[i];
        const uint64_t size = uint64_t(data.streams[i].stride) * vertexCount;
        // A stream whose bytes do not lie inside the data is not uploaded.
        const bool inside = !data.data || (data.dataSize >= 0 && data.streams[i].offset <= uint32_t(data.dataSize) &&
                                           size <= uint64_t(data.dataSize) - data.streams[i].offset);
        if (size > 0 && inside)
        {
            UpdateMetalBuffer(m_VertexBuffers[i], false, data.data ? data.data + data.streams[i].offset : nullptr,
                              size_t(size), nullptr);
            // One byte per stream, the key for the layout lookup in PrepareDraw: strides 32 and 8
            // in streams 0 and 1 pack to 32 + 8 * 256 = 2080.
            m_PackedStrides |= uint32_t(data.streams[i].stride) << (8 * i);
        }
        else
            m_VertexBuffers[i].reset();
    }
    std::memcpy(m_Channels, data.channels, sizeof(m_Channels));
    m_VertexCount = vertexCount;
}

void MetalVBO::UpdateIndexData(const IndexBufferData& data)
{
    if (data.indices && data.count > 0)
    {
        size_t length = 0;
        UpdateMetalBuffer(m_IndexBuffer, false, data.indices, size_t(data.count) * 2u, &length);
        // Taken from the buffer and not from the input, so a failed allocation gives 0 and DrawVBO
        // returns at once.
        m_IndexByteSize = static_cast<uint32_t>(length);
    }
    else
    {
        m_IndexBuffer.reset();
        m_IndexByteSize = 0;
    }
}

namespace
{
constexpr uint32_t kIndexTypeUInt16 = 0;

GfxDeviceMetal* DrawDevice()
{
    // Null when the render thread's device is not a Metal one; the draws then do nothing.
    return dynamic_cast<GfxDeviceMetal*>(RenderThreadGfxDevicePtr());
}

void CountDraw(GfxDeviceMetal& device, int count, GfxPrimitiveType type, int vertexCount)
{
    device.GetFrameStats().AddDrawCall(count, type, vertexCount);
}
} // namespace

// Shared by both mesh draws. The layout depends on the requested channels, the mesh's own channels
// and the packed strides. False means the draw state was not applied and nothing may be encoded.
bool MetalVBO::PrepareDraw(GfxDeviceMetal& device, const VertexChannelMap& channels)
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (m_VertexBuffers[s])
            device.SetVertexBufferCached(m_VertexBuffers[s].get(), 0, s);
    const MetalVertexLayout& layout = device.GetMeshVertexDescriptor(channels, m_Channels, m_PackedStrides);
    // Some layouts read a constant in place of a stream, and that needs its own buffer bound.
    if (layout.readsConstant)
        device.BindConstantColorBuffer();
    return device.ApplyDrawState(&layout, channels);
}

void MetalVBO::DrawVBO(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount,
                       GfxPrimitiveType topology, uint32_t, uint32_t vertexCount)
{
    // A mesh without indices is an ordinary case and is skipped without a message, unlike a
    // missing buffer below.
    if (m_IndexByteSize == 0)
        return;
    if (!m_VertexBuffers[0] || !m_IndexBuffer)
    {
        PrintConsole("metal: VB or IB is null\n");
        return;
    }
    // The indices must lie inside the index buffer.
    if (firstIndexByte > m_IndexByteSize || uint64_t(indexCount) * 2u > m_IndexByteSize - firstIndexByte)
        return;
    GfxDeviceMetal* device = DrawDevice();
    if (!device || !PrepareDraw(*device, channels))
        return;
    mtl::RenderCommandEncoder* encoder = device->GetRenderEncoderMetal();
    if (!encoder)
        return;
    if (topology == kPrimitiveQuads)
    {
        uint32_t bytes = 0;
        // Four quad indices become six triangle indices: 10 indices hold two whole quads, so 12
        // are reserved and the last two are ignored.
        uint16_t* out = ReserveSharedIndices(indexCount / 4u * 6u, &bytes);
        if (!out)
            return;
        const uint16_t* quads =
            reinterpret_cast<const uint16_t*>(GetMetalBufferContents(m_IndexBuffer.get(), firstIndexByte));
        uint16_t* end = ExpandQuadIndicesToTriangles(out, bytes, quads, indexCount / 4u);
        // The draw count comes from where the expansion stopped, which also holds when the
        // reservation was capped.
        const uint32_t written = static_cast<uint32_t>(end - out);
        MetalRingBuffer* slot = GetCurrentSharedIndexSlot();
        encoder->drawIndexedPrimitives(MetalPrimitiveType(topology), written, kIndexTypeUInt16, slot->buffer.get(),
                                       slot->offset);
        AdvanceSharedIndices(written * 2u);
    }
    else
        encoder->drawIndexedPrimitives(MetalPrimitiveType(topology), indexCount, kIndexTypeUInt16, m_IndexBuffer.get(),
                                       firstIndexByte);
    // Counted with the caller's own index count and topology, not the expanded triangles.
    CountDraw(*device, int(indexCount), topology, int(vertexCount));
}

void MetalVBO::DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount,
                                 GfxPrimitiveType topology, uint32_t, uint32_t vertexCount, uint32_t)
{
    if (!m_VertexBuffers[0])
    {
        PrintConsole("metal: VB is null\n");
        return;
    }
    if (!indices || indexCount == 0)
        return;
    uint32_t bytes = 0;
    // The copy is made before the draw state is known to apply. If a later step fails the slot is
    // not advanced, so the next reservation reuses the space.
    uint16_t* out = ReserveSharedIndices(indexCount, &bytes);
    if (!out)
        return;
    std::memcpy(out, indices, bytes);
    GfxDeviceMetal* device = DrawDevice();
    if (!device || !PrepareDraw(*device, channels))
        return;
    mtl::RenderCommandEncoder* encoder = device->GetRenderEncoderMetal();
    if (!encoder)
        return;
    MetalRingBuffer* slot = GetCurrentSharedIndexSlot();
    // Draws the indices that were copied, bytes / 2, since the reservation may have been capped
    // below indexCount.
    encoder->drawIndexedPrimitives(MetalPrimitiveType(topology), bytes / 2u, kIndexTypeUInt16, slot->buffer.get(),
                                   slot->offset);
    AdvanceSharedIndices(RoundUp64(bytes));
    CountDraw(*device, int(indexCount), topology, int(vertexCount));
}

bool MetalVBO::MapVertexStream(VertexStreamData& out, unsigned stream)
{
    if (stream >= unsigned(kMaxVertexStreams) || !m_VertexBuffers[stream])
    {
        PrintConsole("metal: attempt to map null vertex buffer\n");
        return false;
    }
    // Hands out the buffer's own memory, so writes through it change the mesh directly and no
    // unmap step follows. The pointer holds only while the stream keeps this buffer.
    out.buffer = static_cast<uint8_t*>(m_VertexBuffers[stream]->contents());
    out.channelMask = m_Streams[stream].channelMask;
    out.stride = m_Streams[stream].stride;
    out.vertexCount = m_VertexCount;
    return true;
}

int MetalVBO::GetRuntimeMemorySize() const
{
    uint32_t strides = 0;
    for (int i = 0; i < kMaxVertexStreams; ++i)
        strides += m_Streams[i].stride;
    // Derived from the recorded strides: 100 vertices with strides 24 and 8 plus 600 index bytes
    // give 3800.
    return static_cast<int>(m_IndexByteSize + m_VertexCount * strides);
}

// ---- DynamicMetalVBO ----

DynamicMetalVBO::DynamicMetalVBO(uint32_t vertexBytes, uint32_t indexBytes, int frame)
{
    for (int i = 0; i < 3; ++i)
    {
        m_VertexRing[i].buffer = mtl::Ref<mtl::Buffer>::Adopt(CreateMetalBuffer(nullptr, vertexBytes));
        // Capacity is recorded only for a buffer that exists, so a failed allocation is tried
        // again at the next reservation.
        m_VertexRing[i].capacity = m_VertexRing[i].buffer ? vertexBytes : 0;
        m_IndexRing[i].buffer = mtl::Ref<mtl::Buffer>::Adopt(CreateMetalBuffer(nullptr, indexBytes));
        m_IndexRing[i].capacity = m_IndexRing[i].buffer ? indexBytes : 0;
    }
    // Sets the current slots, which the chunk and immediate methods dereference without a check.
    SelectDynamicSlots(frame);
}

DynamicMetalVBO::~DynamicMetalVBO() = default;

// Moves both rings to the same frame's slot. It rewinds their offsets, so chunks handed out before
// must no longer be drawn.
void DynamicMetalVBO::SelectDynamicSlots(int frame)
{
    m_CurrentVertex = &SelectRingSlot(m_VertexRing, frame);
    m_CurrentIndex = &SelectRingSlot(m_IndexRing, frame);
}

bool DynamicMetalVBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                               DynamicPrimitiveType type, void** outVertices, void** outIndices)
{
    m_LendedChunk = true;
    BeginChunk(channelMask, type);
    if (maxVertices == 0)
        maxVertices = 8;
    // Sizes are worked out in 64 bits and checked before they are narrowed to 32, so an oversized
    // request fails instead of reserving too little.
    const uint64_t vertexBytes = uint64_t(m_LastChunkStride) * maxVertices;
    if (vertexBytes > 0x7FFFFFFFu || uint64_t(maxIndices) * 2u > 0x7FFFFFFFu)
    {
        m_LendedChunk = false;
        return false;
    }
    ReserveRingBufferSpace(*m_CurrentVertex, static_cast<uint32_t>(vertexBytes));
    // Read after the reservation, because growing the slot resets its offset to 0. DrawChunk binds
    // the vertices from this saved value.
    m_VertexOffset = m_CurrentVertex->offset;
    *outVertices = GetMetalBufferContents(m_CurrentVertex->buffer.get(), m_VertexOffset);
    if (outIndices)
        *outIndices = nullptr;
    // Types that do not use indices leave the index ring alone, and the caller gets the null set
    // above.
    if (maxIndices != 0 && DynamicPrimitiveUsesIndices(type))
    {
        ReserveRingBufferSpace(*m_CurrentIndex, maxIndices * 2u);
        m_IndexOffset = m_CurrentIndex->offset;
        if (outIndices)
            *outIndices = GetMetalBufferContents(m_CurrentIndex->buffer.get(), m_IndexOffset);
    }
    return *outVertices != nullptr;
}

void DynamicMetalVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    if (!EndChunk(actualVertices, actualIndices))
        return;
    // Advances by what was really written, not by the maximum reserved: a chunk reserved for 1000
    // vertices and filled with 10 gives the rest back. When EndChunk returns false nothing is
    // consumed.
    m_CurrentVertex->offset += RoundUp64(actualVertices * m_LastChunkStride);
    m_CurrentIndex->offset += RoundUp64(actualIndices * 2u);
}

uint32_t DynamicMetalVBO::ChunkQuadCount() const
{
    // Leftover vertices are dropped: 10 vertices make two quads.
    return std::min(m_LastChunkVertices / 4u, kMaxQuads);
}

// Built on first use and shared by chunk and immediate quads. It works for any vertex data with
// four consecutive corners per quad, because the start is chosen by the vertex buffer offset.
mtl::Buffer* DynamicMetalVBO::QuadIndexBuffer()
{
    if (!m_QuadIndices)
    {
        std::vector<uint16_t> indices(size_t(kMaxQuads) * 6u);
        for (uint32_t q = 0; q < kMaxQuads; ++q)
        {
            // Quad 1 starts at vertex 4 and becomes 5, 6, 4 and 6, 7, 4. The indices are 16 bits
            // wide, so kMaxQuads * 4 must not exceed 65536.
            const uint16_t a = static_cast<uint16_t>(q * 4u);
            uint16_t* six = indices.data() + size_t(q) * 6u;
            six[0] = uint16_t(a + 1);
            six[1] = uint16_t(a + 2);
            six[2] = a;
            six[3] = uint16_t(a + 2);
            six[4] = uint16_t(a + 3);
            six[5] = a;
        }
        m_QuadIndices = mtl::Ref<mtl::Buffer>::Adopt(CreateMetalBuffer(indices.data(), indices.size() * 2u));
    }
    return m_QuadIndices.get();
}

void DynamicMetalVBO::DrawChunk(const VertexChannelMap& channels)
{
    if (m_LastChunkChannels == 0)
        return;
    GfxDeviceMetal* device = DrawDevice();
    if (!device)
        return;
    // Binds at the saved start of the chunk; the slot's own offset has already moved past it in
    // ReleaseChunk.
    device->SetVertexBufferCached(m_CurrentVertex->buffer.get(), m_VertexOffset, 0);
    const MetalVertexLayout& layout = device->GetDynamicVertexDescriptor(channels, m_LastChunkChannels);
    if (layout.readsConstant)
        device->BindConstantColorBuffer();
    if (!device->ApplyDrawState(&layout, channels))
        return;
    mtl::RenderCommandEncoder* encoder = device->GetRenderEncoderMetal();
    if (!encoder)
        return;
    const uint32_t vertices = m_LastChunkVertices, indices = m_LastChunkIndices;
    switch (m_LastRenderMode)
    {
    case kDynamicTriangleStrip:
        encoder->drawPrimitives(MetalPrimitiveType(kPrimitiveTriangleStrip), 0, vertices);
        CountDraw(*device, int(vertices), kPrimitiveTriangleStrip, int(vertices));
        break;
    case kDynamicQuads:
    {
        // At most the quads of the quad index buffer; the rest is dropped.
        const uint32_t quads = ChunkQuadCount();
        encoder->drawIndexedPrimitives(MetalPrimitiveType(kPrimitiveTriangles), quads * 6u, kIndexTypeUInt16,
                                       QuadIndexBuffer(), 0);
        CountDraw(*device, int(quads * 4u), kPrimitiveQuads, int(vertices));
        break;
    }
    case kDynamicTriangles:
    case kDynamicIndexedTriangleStrip:
    case kDynamicLines:
    case kDynamicPoints:
    {
        // Indexed directly by the render mode, so the order must follow the mode values. The strip
        // and quad modes with their own cases above do not read it.
        static constexpr GfxPrimitiveType kTypes[] = {kPrimitiveTriangles, kPrimitiveTriangleStrip, kPrimitiveQuads,
                                                      kPrimitiveTriangleStrip, kPrimitiveLines, kPrimitivePoints};
        const GfxPrimitiveType type = kTypes[m_LastRenderMode];
        encoder->drawIndexedPrimitives(MetalPrimitiveType(type), indices, kIndexTypeUInt16, m_CurrentIndex->buffer.get(),
                                       m_IndexOffset);
        CountDraw(*device, int(indices), type, int(vertices));
        break;
    }
    }
}

// Copies the caller's vertices into the current vertex slot and draws them at once, with no
// GetChunk or ReleaseChunk around it.
void DynamicMetalVBO::DrawImmediateVertices(GfxPrimitiveType type, int unitCount, const VertexChannelMap& channels,
                                            uint32_t vertexCount, const void* vertices)
{
    m_LastChunkStride = kMetalImmediateVertexStride;
    GfxDeviceMetal* device = DrawDevice();
    const uint64_t bytes = uint64_t(vertexCount) * kMetalImmediateVertexStride;
    if (!device || vertexCount == 0 || !vertices || bytes > 0x7FFFFFFFu)
        return;
    ReserveRingBufferSpace(*m_CurrentVertex, static_cast<uint32_t>(bytes));
    // Saved before the slot is advanced, since the binding below needs the start of these
    // vertices.
    const uint32_t offset = m_CurrentVertex->offset;
    uint8_t* target = GetMetalBufferContents(m_CurrentVertex->buffer.get(), offset);
    if (!target)
        return;
    std::memcpy(target, vertices, size_t(bytes));
    // The space is consumed before the draw state is applied, so it stays used even when the draw
    // is then skipped.
    m_CurrentVertex->offset += RoundUp64(static_cast<uint32_t>(bytes));
    device->SetVertexBufferCached(m_CurrentVertex->buffer.get(), offset, 0);
    const MetalVertexLayout& layout = device->GetImmediateVertexDescriptor(unitCount, channels.GetSourceMask());
    if (layout.readsConstant)
        device->BindConstantColorBuffer();
    if (!device->ApplyDrawState(&layout, channels))
        return;
    mtl::RenderCommandEncoder* encoder = device->GetRenderEncoderMetal();
    if (!encoder)
        return;
    const int count = int(vertexCount);
    switch (type)
    {
    case kPrimitiveTriangles:
    case kPrimitiveTriangleStrip:
    case kPrimitiveLines:
        encoder->drawPrimitives(MetalPrimitiveType(type), 0, vertexCount);
        CountDraw(*device, count, type, count);
        break;
    case kPrimitiveQuads:
    {
        const uint32_t quads = std::min(vertexCount / 4u, kMaxQuads);
        encoder->drawIndexedPrimitives(MetalPrimitiveType(kPrimitiveTriangles), quads * 6u, kIndexTypeUInt16,
                                       QuadIndexBuffer(), 0);
        CountDraw(*device, int(quads * 4u), kPrimitiveQuads, count);
        break;
    }
    // Other types draw nothing, although their vertices were copied.
    default: break;
    }
}

// ---- MetalConstantBufferSet ----

void MetalConstantBufferSet::BeginConstantFrame(int frame)
{
    // Set before the advance, which stamps the chosen buffer with this frame and uses it in the
    // label.
    m_Frame = frame;
    AdvanceConstantBuffer();
    std::fill(std::begin(m_StageOffsets), std::end(m_StageOffsets), 0);
    std::fill(std::begin(m_StageSizes), std::end(m_StageSizes), 0);
    m_BlockSize = 0;
}

// Steps to the next buffer in the circle and starts at its beginning. m_BlockSize is left alone,
// because the block being laid out still needs its size afterwards.
void MetalConstantBufferSet::AdvanceConstantBuffer()
{
    m_Current = (m_Current + 1) % kBufferCount;
    // A buffer is reused only once its last frame has completed: stamped 12 with frame 11
    // completed, it is replaced by a new one.
    if (!m_Buffers[m_Current] || m_BufferFrames[m_Current] > m_CompletedFrame.load(std::memory_order_relaxed))
    {
        m_Buffers[m_Current] = mtl::Ref<mtl::Buffer>::Adopt(CreateMetalBuffer(nullptr, kBufferBytes));
        if (m_Buffers[m_Current])
            m_Buffers[m_Current]->setLabel("ConstBuffer_" + std::to_string(m_Frame));
    }
    m_BufferFrames[m_Current] = m_Frame;
    // Null when the allocation failed, which StageBlock and CommitConstantBlocks check for.
    m_Contents = GetMetalBufferContents(m_Buffers[m_Current].get(), 0);
    m_BlockBase = 0;
}

void MetalConstantBufferSet::ResetConstantBlocks()
{
    // Steps over the previous block before its size is cleared, so the bytes bound for earlier
    // draws stay as they were.
    m_BlockBase += m_BlockSize;
    std::fill(std::begin(m_StageOffsets), std::end(m_StageOffsets), 0);
    std::fill(std::begin(m_StageSizes), std::end(m_StageSizes), 0);
    m_BlockSize = 0;
}

// Appends a stage to the block: 80 bytes for stage 1 and then 48 for stage 2 give offsets 0 and 80
// and a block of 128. Offsets count from the block's base, so they survive a move of the block.
void MetalConstantBufferSet::ReserveConstantBlock(int stage, int size)
{
    if (stage < 1 || stage > 5 || size < 0)
        return;
    m_StageOffsets[stage] = m_BlockSize;
    m_StageSizes[stage] = size;
    m_BlockSize += size;
}

// Call it after the last reservation and before writing. If the block does not fit, it moves to
// the next buffer, and nothing is copied because no values have been stored yet.
void MetalConstantBufferSet::AlignConstantBlocks()
{
    m_BlockSize = static_cast<int>(RoundUp64(static_cast<uint32_t>(m_BlockSize)));
    if (uint32_t(m_BlockBase + m_BlockSize) > kBufferBytes)
        AdvanceConstantBuffer();
}

// Copies the block to fresh bytes and makes that copy current. Later writes leave the bytes
// already bound unchanged, and values not written again carry over. The stages must be bound
// again, since the base has moved.
void MetalConstantBufferSet::CommitConstantBlocks()
{
    if (m_BlockSize <= 0 || !m_Contents)
        return;
    const uint8_t* from = m_Contents + m_BlockBase;
    // The copy goes right behind the block: base 256 and size 128 give 384, and the copy must end
    // within the buffer at 512.
    int base = m_BlockBase + m_BlockSize;
    mtl::Ref<mtl::Buffer> previous;
    if (uint32_t(base + m_BlockSize) > kBufferBytes)
    {
        previous = m_Buffers[m_Current]; // kept alive for the copy
        AdvanceConstantBuffer();
        base = 0;
    }
    // Checked a second time because the advance may have failed to get a buffer.
    if (!m_Contents)
        return;
    std::memmove(m_Contents + base, from, size_t(m_BlockSize));
    m_BlockBase = base;
}

void MetalConstantBufferSet::BindConstantBlock(int stage, mtl::RenderCommandEncoder* encoder)
{
    if (!encoder || !m_Buffers[m_Current])
        return;
    // Stage 1 binds to the vertex side; any other value binds stage 2's range to the fragment
    // side.
    if (stage == 1)
        encoder->setVertexBuffer(m_Buffers[m_Current].get(), size_t(m_BlockBase + m_StageOffsets[1]), 0);
    else
        encoder->setFragmentBuffer(m_Buffers[m_Current].get(), size_t(m_BlockBase + m_StageOffsets[2]), 0);
}

// The pointer is good until the block moves, so it should be fetched again after a commit, reset
// or advance. WriteProgramValues takes a null result as nothing to write.
uint8_t* MetalConstantBufferSet::StageBlock(int stage) const
{
    if (!m_Contents || stage < 1 || stage > 5)
        return nullptr;
    return m_Contents + m_BlockBase + m_StageOffsets[stage];
}

void MetalConstantBufferSet::Clear()
{
    for (auto& buffer : m_Buffers)
        buffer.reset();
    std::fill(std::begin(m_BufferFrames), std::end(m_BufferFrames), 0);
    std::fill(std::begin(m_StageOffsets), std::end(m_StageOffsets), 0);
    std::fill(std::begin(m_StageSizes), std::end(m_StageSizes), 0);
    m_BlockBase = m_BlockSize = 0;
    // The pointer went stale with the buffers. While it is null, StageBlock returns null and
    // commits do nothing until an advance supplies a buffer.
    m_Contents = nullptr;
}
