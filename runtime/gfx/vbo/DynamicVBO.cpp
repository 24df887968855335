/*
 * Holds the default vertex layout, the bookkeeping of dynamic chunks and two copy helpers. The
 * per-channel tables feed the getters and the stride, which BeginChunk stores for the chunk being
 * built. EndChunk relies on the type BeginChunk stored, so the two must run in that order.
 */
#include "runtime/gfx/vbo/DynamicVBO.h"

#include "runtime/gfx/device/GfxDeviceTypes.h"
#include "runtime/gfx/programs/ShaderChannels.h"

#include <cstring>

static_assert(kVertexChannelCount == kShaderChannelCount, "one channel record per shader channel");

namespace
{
// The three tables are indexed by channel and must change together. Each size is the dimension
// times 4, as in 3 x 4 = 12 for channel 0; all six channels add up to 60 bytes.
constexpr int kChannelByteSize[kVertexChannelCount] = {12, 12, 4, 8, 8, 16};
constexpr int kChannelFormat[kVertexChannelCount] = {0, 0, 2, 0, 0, 0};
constexpr int kChannelDimension[kVertexChannelCount] = {3, 3, 1, 2, 2, 4};

bool ValidChannel(int channel)
{
    return channel >= 0 && channel < kVertexChannelCount;
}
} // namespace

int GetDefaultChannelByteSize(int channel)
{
    return ValidChannel(channel) ? kChannelByteSize[channel] : 0;
}

int GetDefaultChannelFormat(int channel)
{
    return ValidChannel(channel) ? kChannelFormat[channel] : 0;
}

int GetDefaultChannelDimension(int channel)
{
    return ValidChannel(channel) ? kChannelDimension[channel] : 0;
}

uint32_t GetDefaultVertexStride(uint32_t channelMask)
{
    uint32_t stride = 0;
    // Mask 0x0B selects channels 0, 1 and 3: 12 + 12 + 8 = 32. Bits above channel 5 are ignored.
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (channelMask & (1u << c))
            stride += kChannelByteSize[c];
    return stride;
}

void DynamicVBO::BeginChunk(uint32_t channelMask, DynamicPrimitiveType type)
{
    m_LendedChunk = true;
    m_LastChunkChannels = channelMask;
    m_LastRenderMode = type;
    m_LastChunkStride = GetDefaultVertexStride(channelMask);
}

bool DynamicVBO::EndChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    // 4 vertices without indices pass as a strip but are dropped as triangles. A dropped chunk
    // shows as channel mask 0, while its counts stay recorded.
    if (actualVertices == 0 || (DynamicPrimitiveUsesIndices(m_LastRenderMode) && actualIndices == 0))
    {
        m_LastChunkChannels = 0;
        return false;
    }
    return true;
}

uint16_t* ExpandQuadIndicesToTriangles(uint16_t* destination, size_t capacityBytes, const uint16_t* quads,
                                       size_t quadCount)
{
    // A quad needs 12 bytes, so 30 bytes hold 2 quads and the rest stays unused. The ranges must
    // not overlap, since 6 indices are written for every 4 read.
    const size_t fit = capacityBytes / (6 * sizeof(uint16_t));
    const size_t count = quadCount < fit ? quadCount : fit;
    for (size_t q = 0; q < count; ++q, quads += 4)
    {
        *destination++ = quads[0];
        *destination++ = quads[1];
        *destination++ = quads[2];
        *destination++ = quads[0];
        *destination++ = quads[2];
        *destination++ = quads[3];
    }
    return destination;
}

void CopyVertexStream(const VertexBufferData& source, uint8_t* destination, unsigned stream)
{
    if (source.data == nullptr || source.vertexCount <= 0)
        return;
    const StreamInfo& info = source.streams[stream];
    // Widened before multiplying, so the product is not computed in int. Neither range is checked
    // here; CopyVertexStreams checks both beforehand.
    std::memcpy(destination, source.data + info.offset, size_t(source.vertexCount) * info.stride);
}
