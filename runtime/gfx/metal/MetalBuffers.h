#pragma once
// The Metal device's buffers in shared CPU/GPU memory: static vertex and index buffers
// of meshes, the per-frame buffer of CPU-built geometry, the ring of constant buffers
// each draw takes its uniform blocks from, and the process-wide ring of 16-bit indices
// for quads and caller-supplied indices. Nothing waits for the GPU: storage the GPU may
// still read (its frame is newer than the last completed one) is replaced, not reused.
#include "platform/metal/Metal.h"
#include "runtime/gfx/vbo/DynamicVBO.h"
#include "runtime/gfx/vbo/VBO.h"

#include <atomic>
#include <cstdint>

class GfxDeviceMetal;

// ---- Buffer helpers ----

// A new buffer (one reference) with the bytes, or zeroed without them.
mtl::Buffer* CreateMetalBuffer(const void* bytes, size_t length);
uint8_t* GetMetalBufferContents(mtl::Buffer* buffer, size_t offset);
// A new buffer when there is none, when forced or when the length differs; else the
// bytes (if any) are written into the existing one. The length of the result.
void UpdateMetalBuffer(mtl::Ref<mtl::Buffer>& buffer, bool forceNew, const void* bytes, size_t length,
                       size_t* outLength);

// One slot of a three-frame ring.
struct MetalRingBuffer
{
    mtl::Ref<mtl::Buffer> buffer;
    uint32_t capacity = 0; // 0 forces a new buffer at the next reservation
    uint32_t offset = 0;
    int32_t frame = 0;
};

inline constexpr uint32_t RoundUp64(uint32_t bytes)
{
    return (bytes + 63u) & ~63u;
}
// Makes room for the bytes (rounded up to 64) at the slot's offset: a slot that is too
// small gets a new buffer of exactly offset + rounded bytes, and offset 0.
void ReserveRingBufferSpace(MetalRingBuffer& slot, uint32_t bytes);
// The slot for the frame (frame mod 3): one the GPU may still read loses its capacity.
MetalRingBuffer& SelectRingSlot(MetalRingBuffer (&ring)[3], int frame);

// The frame the GPU finished last (set from the completion thread).
int GetMetalCompletedFrame();
void SetMetalCompletedFrame(int frame);

// ---- Shared index ring ----

inline constexpr uint32_t kSharedIndexRingMinBytes = 131072;
inline constexpr uint32_t kSharedIndexMaxBytes = 128000; // 64,000 indices
void SelectSharedIndexSlot(int frame);
// CPU room for the indices (at most 64,000) in the current slot; byteSize receives the
// bytes reserved. The slot's offset is not advanced (see AdvanceSharedIndices).
uint16_t* ReserveSharedIndices(uint32_t indexCount, uint32_t* byteSize);
void AdvanceSharedIndices(uint32_t bytes);
MetalRingBuffer* GetCurrentSharedIndexSlot();
void ReleaseSharedIndexRing();

// ---- Static vertex buffers ----

class MetalVBO final : public VBO
{
public:
    MetalVBO() = default;
    ~MetalVBO() override;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    // Checks the buffers; encoding the draw waits for the draw preparation.
    void DrawVBO(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount,
                 GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount,
                           GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                           uint32_t drawVertexCount) override;
    bool MapVertexStream(VertexStreamData& out, unsigned stream) override;
    void UnmapVertexStream(unsigned) override {}
    bool IsVertexBufferLost() const override { return false; }
    int GetRuntimeMemorySize() const override;

    mtl::Buffer* GetVertexBuffer(int stream) const { return m_VertexBuffers[stream].get(); }
    mtl::Buffer* GetIndexBuffer() const { return m_IndexBuffer.get(); }
    uint32_t GetPackedStrides() const { return m_PackedStrides; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetIndexByteSize() const { return m_IndexByteSize; }

private:
    // Binds the streams, finds the layout and readies the draw state; false: no draw.
    bool PrepareDraw(GfxDeviceMetal& device, const VertexChannelMap& channels);
    mtl::Ref<mtl::Buffer> m_VertexBuffers[kMaxVertexStreams];
    mtl::Ref<mtl::Buffer> m_IndexBuffer;
    ChannelInfo m_Channels[kVertexChannelCount];
    uint32_t m_IndexByteSize = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_PackedStrides = 0;
};

// ---- The per-frame buffer ----

class DynamicMetalVBO final : public DynamicVBO
{
public:
    // Quads the quad index buffer covers (six 16-bit indices each).
    static constexpr uint32_t kMaxQuads = 16380;
    DynamicMetalVBO(uint32_t vertexBytes, uint32_t indexBytes, int frame);
    ~DynamicMetalVBO() override;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, DynamicPrimitiveType type,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelMap& channels) override;
    // Draws immediate-mode vertices (76 bytes each) gathered on the CPU: triangles,
    // triangle strips, quads (through the quad indices, at most kMaxQuads) and lines;
    // other types draw nothing.
    void DrawImmediateVertices(GfxPrimitiveType type, int unitCount, const VertexChannelMap& channels,
                               uint32_t vertexCount, const void* vertices);

    void SelectDynamicSlots(int frame);
    const MetalRingBuffer& CurrentVertexSlot() const { return *m_CurrentVertex; }
    const MetalRingBuffer& CurrentIndexSlot() const { return *m_CurrentIndex; }
    uint32_t ChunkVertexOffset() const { return m_VertexOffset; }
    // Quads the last chunk draws (a quad chunk above kMaxQuads draws the first kMaxQuads).
    uint32_t ChunkQuadCount() const;
    mtl::Buffer* QuadIndexBuffer();

private:
    MetalRingBuffer m_VertexRing[3];
    MetalRingBuffer m_IndexRing[3];
    MetalRingBuffer* m_CurrentVertex = &m_VertexRing[0];
    MetalRingBuffer* m_CurrentIndex = &m_IndexRing[0];
    uint32_t m_VertexOffset = 0;
    uint32_t m_IndexOffset = 0;
    mtl::Ref<mtl::Buffer> m_QuadIndices;
};

// ---- Constant buffers ----

class MetalConstantBufferSet
{
public:
    static constexpr int kBufferCount = 4;
    static constexpr uint32_t kBufferBytes = 524288;
    MetalConstantBufferSet() = default;
    ~MetalConstantBufferSet() { Clear(); }
    MetalConstantBufferSet(const MetalConstantBufferSet&) = delete;
    MetalConstantBufferSet& operator=(const MetalConstantBufferSet&) = delete;

    void BeginConstantFrame(int frame);
    void AdvanceConstantBuffer();
    void SetCompletedFrame(int frame) { m_CompletedFrame.store(frame, std::memory_order_relaxed); }
    void ResetConstantBlocks();
    void ReserveConstantBlock(int stage, int size);
    void AlignConstantBlocks();
    void CommitConstantBlocks();
    void BindConstantBlock(int stage, mtl::RenderCommandEncoder* encoder);
    uint8_t* StageBlock(int stage) const;
    void Clear();

    int CurrentBufferIndex() const { return m_Current; }
    mtl::Buffer* CurrentBuffer() const { return m_Buffers[m_Current].get(); }
    mtl::Buffer* Buffer(int index) const { return m_Buffers[index].get(); }
    int BlockBase() const { return m_BlockBase; }
    int BlockSize() const { return m_BlockSize; }
    int StageOffset(int stage) const { return m_StageOffsets[stage]; }
    // Bytes reserved for the stage's block in the current draw (0: none).
    int StageBlockSize(int stage) const { return stage >= 1 && stage <= 5 ? m_StageSizes[stage] : 0; }

private:
    int m_BlockBase = 0;
    int m_StageOffsets[6] = {};
    int m_StageSizes[6] = {};
    int m_BlockSize = 0;
    mtl::Ref<mtl::Buffer> m_Buffers[kBufferCount];
    uint8_t* m_Contents = nullptr;
    int m_Current = kBufferCount - 1; // the first frame advances to buffer 0
    int m_Frame = 0;
    std::atomic<int> m_CompletedFrame{0};
    int m_BufferFrames[kBufferCount] = {};
};
