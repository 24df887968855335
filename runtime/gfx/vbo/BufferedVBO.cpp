/*
 * Keeps a buffer's vertex streams in one CPU allocation and tells where streams and channels lie
 * inside it. CopyVertexStreams plans the layout, allocates and then fills, while its two wrappers
 * only choose which stream modes take part. Mapping and the pointer lookups rely on the layout and
 * block it leaves behind. After FreeCPUData mapping fails, but the channel offsets can still be
 * read.
 */
#include "runtime/gfx/vbo/BufferedVBO.h"

#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/vbo/DynamicVBO.h"

namespace
{
// Added even when no stream is copied, so the size of a finished copy is at least 16 and never 0.
constexpr int kSpareBytes = 16;
// Aligns the start of the block; with stream offsets at multiples of 16, each stream then starts
// on a 16-byte boundary.
constexpr size_t kCopyAlignment = 32;
} // namespace

BufferedVBO::BufferedVBO()
    : m_Channels()
    , m_Data(nullptr)
    , m_DataSize(0)
    , m_VertexCount(0)
    , m_AllocatedSize(0)
{
}

BufferedVBO::~BufferedVBO()
{
    FreeCPUData();
}

void BufferedVBO::FreeCPUData()
{
    // The size doubles as the ownership mark: 0 means there is no block to free, so a repeated
    // call does nothing.
    if (m_AllocatedSize != 0)
        FreeWithLabel(m_Data, kMemVertexData);
    m_Data = nullptr;
    m_AllocatedSize = 0;
}

void BufferedVBO::CopyVertexStreams(const VertexBufferData& source, const bool modeFilter[3])
{
    for (int c = 0; c < kVertexChannelCount; ++c)
        m_Channels[c] = source.channels[c];

    // Sizes are computed in 64 bits: a layout whose copy would not fit an int is
    // refused (nothing copied, no copy kept) rather than wrapped round.
    // A source with bytes must hold every stream it lays out: a stream that would be
    // read past the source's end refuses the copy the same way.
    const int64_t vertexCount = source.vertexCount > 0 ? source.vertexCount : 0;
    const int64_t sourceSize = source.dataSize > 0 ? source.dataSize : 0;
    bool copied[kMaxVertexStreams] = {};
    bool sourceTooSmall = false;
    int64_t offset = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& from = source.streams[s];
        const uint8_t mode = m_StreamModes[s];
        // The mode indexes modeFilter, so its range is tested first.
        if (mode < 3 && modeFilter[mode] && from.channelMask != 0)
        {
            const int64_t streamSize = int64_t(from.stride) * vertexCount;
            // The unpadded size is compared: a stream at offset 64 with 5 vertices of stride 12
            // needs 124 source bytes, so a dataSize of 120 refuses the copy.
            if (source.data != nullptr && vertexCount > 0 && int64_t(from.offset) + streamSize > sourceSize)
                sourceTooSmall = true;
            m_Streams[s] = from;
            m_Streams[s].offset = static_cast<uint32_t>(offset);
            offset += streamSize;
            // Rounds up to a multiple of 16: 60 becomes 64, and 64 stays 64.
            offset = (offset + 15) & ~int64_t(15);
            copied[s] = true;
        }
        else
            m_Streams[s] = StreamInfo();
    }
    if (sourceTooSmall || offset + kSpareBytes > INT32_MAX)
    {
        FreeCPUData();
        for (StreamInfo& stream : m_Streams)
            stream = StreamInfo();
        m_DataSize = 0;
        m_VertexCount = 0;
        return;
    }

    const int required = static_cast<int>(offset) + kSpareBytes;
    // A block of exactly the right size is reused, and a source without data then leaves its old
    // bytes in place. FreeCPUData resets m_AllocatedSize, so the new size has to be stored after
    // it.
    if (required != m_AllocatedSize)
    {
        FreeCPUData();
        m_AllocatedSize = required;
        m_Data = static_cast<uint8_t*>(AllocateWithLabel(required, kCopyAlignment, kMemVertexData));
    }
    m_DataSize = static_cast<int>(offset);
    m_VertexCount = static_cast<int>(vertexCount);

    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (copied[s])
            CopyVertexStream(source, m_Data + m_Streams[s].offset, s);
}

void BufferedVBO::CopyAllVertexStreams(const VertexBufferData& source)
{
    const bool all[3] = {true, true, true};
    CopyVertexStreams(source, all);
}

void BufferedVBO::CopyWritableVertexStreams(const VertexBufferData& source)
{
    // Indexed by mode, static first. A static stream gets an empty StreamInfo and takes no room in
    // the copy.
    const bool writable[3] = {false, true, true};
    CopyVertexStreams(source, writable);
}

uint8_t* BufferedVBO::GetChannelPointer(unsigned channel, uint32_t& stride) const
{
    const ChannelInfo& info = m_Channels[channel];
    if (info.dimension == 0 || info.stream >= kMaxVertexStreams)
    {
        stride = 0;
        return nullptr;
    }
    // The address adds both offsets: a stream at 64 and a channel at 12 give m_Data + 76, and each
    // further vertex lies one stride on.
    const StreamInfo& stream = m_Streams[info.stream];
    stride = stream.stride;
    // No CPU copy (freed after an upload, or never made): no address either.
    return m_Data ? m_Data + stream.offset + info.offset : nullptr;
}

void BufferedVBO::GetChannelPointers(uint8_t* pointers[kVertexChannelCount], uint32_t strides[kVertexChannelCount]) const
{
    for (int c = 0; c < kVertexChannelCount; ++c)
        pointers[c] = GetChannelPointer(c, strides[c]);
}

void BufferedVBO::GetChannelOffsets(uint32_t offsets[kVertexChannelCount], uint32_t strides[kVertexChannelCount]) const
{
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        const ChannelInfo& info = m_Channels[c];
        // An out-of-range stream number falls back to stream 0, which keeps the lookup inside the
        // array.
        const StreamInfo& stream = m_Streams[info.stream < kMaxVertexStreams ? info.stream : 0];
        offsets[c] = stream.offset + info.offset;
        strides[c] = stream.stride;
    }
}

bool BufferedVBO::MapVertexStream(VertexStreamData& out, unsigned stream)
{
    // On failure `out` is left untouched. The stream number must already be in range, which
    // ThreadedVBO checks before calling.
    if (m_StreamModes[stream] == kStreamModeStatic || m_Data == nullptr)
        return false;
    const StreamInfo& info = m_Streams[stream];
    // Points straight into the copy, so it is valid only until the copy is freed or reallocated.
    out.buffer = m_Data + info.offset;
    out.channelMask = info.channelMask;
    out.stride = info.stride;
    out.vertexCount = static_cast<uint32_t>(m_VertexCount);
    m_StreamMapped[stream] = 1;
    return true;
}

void BufferedVBO::UnmapVertexStream(unsigned stream)
{
    m_StreamMapped[stream] = 0;
}
