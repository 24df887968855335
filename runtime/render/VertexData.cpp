/*
 * Lays out, allocates, converts and serializes a mesh's vertex block, and computes normals over
 * strided channels. UpdateStreams turns a channel mask and two tables into offsets, strides and a
 * byte count without touching the block. Resize calls it, then either reallocates the block or
 * allocates a new one and copies the shared channels through CopyVertexChannels. Reading in
 * Transfer also goes through UpdateStreams, so offsets and strides are computed rather than taken
 * from the stored records, while the byte count comes with the stored data; IsLayoutUsable can
 * then tell whether the two agree. VertexData owns the block.
 */
#include "runtime/render/VertexData.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/blitter/BlitterHalf.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

const StreamLayoutTable kDefaultStreamsLayout = {{0x3F, 0, 0, 0}};
// Entries are indexed by channel number, which is also the channel's bit in the masks, so their
// order matters. All six in one stream give a stride of 12 + 12 + 4 + 8 + 8 + 16 = 60 bytes.
const ChannelFormatTable kDefaultChannelsLayout = {{{kChannelFormatFloat, 3},
                                                    {kChannelFormatFloat, 3},
                                                    {kChannelFormatColor32, 1},
                                                    {kChannelFormatFloat, 2},
                                                    {kChannelFormatFloat, 2},
                                                    {kChannelFormatFloat, 4}}};
// All six channels take 12 + 8 + 4 + 4 + 4 + 8 = 40 bytes. The fourth half of the normal keeps the
// next offset a multiple of 4 (20, where three halves would give 18); converting to a float normal
// of dimension 3 drops it.
const ChannelFormatTable kHalfChannelsLayout = {{{kChannelFormatFloat, 3},
                                                 {kChannelFormatHalf, 4},
                                                 {kChannelFormatColor32, 1},
                                                 {kChannelFormatHalf, 2},
                                                 {kChannelFormatHalf, 2},
                                                 {kChannelFormatHalf, 4}}};
// All six channels take 12 + 4 + 4 + 4 + 4 + 4 = 32 bytes.
const ChannelFormatTable kByteChannelsLayout = {{{kChannelFormatFloat, 3},
                                                 {kChannelFormatByte, 4},
                                                 {kChannelFormatColor32, 1},
                                                 {kChannelFormatHalf, 2},
                                                 {kChannelFormatHalf, 2},
                                                 {kChannelFormatByte, 4}}};

namespace
{
constexpr size_t kDataAlignment = 32;
// Added to each allocation of the block but not counted in m_DataSize. A 16-byte load starting at
// the last data byte still ends inside the block.
constexpr size_t kDataPadding = 16;

bool SameChannel(const ChannelInfo& a, const ChannelInfo& b)
{
    return a.stream == b.stream && a.offset == b.offset && a.format == b.format && a.dimension == b.dimension;
}

bool SameStream(const StreamInfo& a, const StreamInfo& b)
{
    return a.channelMask == b.channelMask && a.offset == b.offset && a.stride == b.stride &&
           a.dividerOp == b.dividerOp && a.frequency == b.frequency;
}

// The stored records of the two arrays: "ChannelInfo" (4 bytes) and "StreamInfo"
// (channel mask, offset, stride, divider op, frequency: 12 bytes).
struct StoredChannel
{
    ChannelInfo info;
    static const char* GetTypeString() { return "ChannelInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // One function serves reading and writing, so the order of these calls is the stored order
        // of the fields.
        transfer.Transfer(info.stream, "stream", 1);
        transfer.Transfer(info.offset, "offset", 1);
        transfer.Transfer(info.format, "format", 1);
        transfer.Transfer(info.dimension, "dimension", 1);
    }
};

struct StoredStream
{
    StreamInfo info;
    static const char* GetTypeString() { return "StreamInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(info.channelMask, "channelMask", 1);
        transfer.Transfer(info.offset, "offset", 1);
        transfer.Transfer(info.stride, "stride", 1);
        transfer.Transfer(info.dividerOp, "dividerOp", 1);
        transfer.Transfer(info.frequency, "frequency", 1);
    }
};
} // namespace

// The data block as the typeless field sees it: reading sizes the block anew.
struct VertexDataBytes
{
    // References to the store's own pointer and size, so a resize during reading changes the
    // VertexData directly.
    uint8_t*& data;
    uint32_t& size;
};

template <>
struct ArrayAccess<VertexDataBytes>
{
    using Element = uint8_t;
    // A store whose block was freed (its layout kept) writes no bytes.
    static uint32_t Size(const VertexDataBytes& bytes) { return bytes.data ? bytes.size : 0; }
    static uint8_t* Data(VertexDataBytes& bytes) { return bytes.data; }
    // Frees first and keeps nothing of the old bytes: the new block is uninitialised until the
    // reader fills it. Alignment, padding and label match those of VertexData::Allocate, because
    // the store later reallocates or frees this block as its own.
    static uint32_t Resize(VertexDataBytes& bytes, uint32_t size)
    {
        if (bytes.data)
            FreeWithLabel(bytes.data, kMemVertexData);
        bytes.size = size;
        bytes.data = static_cast<uint8_t*>(
            AllocateWithLabel(static_cast<size_t>(size) + kDataPadding, kDataAlignment, kMemVertexData));
        return size;
    }
};

// An unknown format counts as 0 bytes, so it would add nothing to a stride; IsLayoutUsable rejects
// such formats before it relies on the size.
int GetChannelFormatSize(int format)
{
    switch (format)
    {
    case kChannelFormatFloat: return 4;
    case kChannelFormatHalf: return 2;
    case kChannelFormatColor32: return 4;
    case kChannelFormatByte: return 1;
    default: return 0;
    }
}

VertexData::~VertexData()
{
    Deallocate();
}

void VertexData::Deallocate()
{
    if (m_Data)
        FreeWithLabel(m_Data, kMemVertexData);
    // Clearing the pointer makes a second call, or the destructor after it, do nothing. m_DataSize
    // keeps its value, so IsLayoutUsable reports a freed non-empty store as missing its data.
    m_Data = nullptr;
}

void VertexData::Allocate()
{
    // Overwrites m_Data without freeing it, so the caller must hold or have freed the old block.
    // m_DataSize must already be set by UpdateStreams.
    m_Data = static_cast<uint8_t*>(
        AllocateWithLabel(static_cast<size_t>(m_DataSize) + kDataPadding, kDataAlignment, kMemVertexData));
}

void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    // Ownership of the block moves with the pointer; no vertex bytes are copied, and iterators
    // made earlier keep pointing into the same block, now held by the other store.
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
}

void VertexData::UpdateStreams(uint32_t channelMask, uint32_t vertexCount, const StreamLayoutTable& streams,
                               const ChannelFormatTable& channels)
{
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_VertexSize = 0;
    uint32_t offset = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        // A full reset, so a divider op or frequency set before does not survive a new layout.
        stream = StreamInfo{};
        const uint32_t mask = streams.channelMasks[s] & channelMask;
        stream.channelMask = mask;
        if (mask == 0)
            continue;
        m_CurrentChannels |= mask;
        uint32_t stride = 0;
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            if (!((mask >> c) & 1u))
                continue;
            const ChannelFormatTable::Entry& entry = channels.channels[c];
            // Channels are packed in ascending channel number: the offset is the sum of the sizes
            // of the channels already placed in this stream.
            m_Channels[c] = ChannelInfo{static_cast<uint8_t>(s), static_cast<uint8_t>(stride), entry.format,
                                        entry.dimension};
            stride += static_cast<uint32_t>(GetChannelFormatSize(entry.format)) * entry.dimension;
        }
        stream.stride = static_cast<uint8_t>(stride);
        // Each stream starts on a 16-byte boundary. With masks 0x01 and 0x3E, default formats and
        // 3 vertices, stream 0 ends at 12 * 3 = 36, so stream 1 starts at (36 + 15) & ~15 = 48;
        // its stride is 48 and the total is 48 + 144 = 192.
        stream.offset = (offset + 15u) & ~15u;
        offset = stream.offset + stride * vertexCount;
        m_VertexSize += stride;
    }
    // Absent channels are cleared because a dimension of 0 is how MakeIterator, GetChannelEnd and
    // IsLayoutUsable recognise them.
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (!((m_CurrentChannels >> c) & 1u))
            m_Channels[c] = ChannelInfo{};
    m_DataSize = offset;
}

void VertexData::Resize(uint32_t vertexCount, uint32_t channelMask, const StreamLayoutTable& streams,
                        const ChannelFormatTable& channels)
{
    // The old layout must be saved before UpdateStreams overwrites it, since the copy below needs
    // it to find the old data.
    ChannelInfo oldChannels[kVertexChannelCount];
    StreamInfo oldStreams[kMaxVertexStreams];
    std::copy(std::begin(m_Channels), std::end(m_Channels), oldChannels);
    std::copy(std::begin(m_Streams), std::end(m_Streams), oldStreams);
    const uint32_t oldMask = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    uint8_t* oldData = m_Data;

    UpdateStreams(channelMask, vertexCount, streams, channels);

    // Stream offsets are compared too. A single stream stays at offset 0 for any vertex count and
    // can simply be reallocated, but with several streams a new count can move the later ones, and
    // then the data must be copied across.
    bool sameLayout = true;
    for (int c = 0; c < kVertexChannelCount && sameLayout; ++c)
        sameLayout = SameChannel(oldChannels[c], m_Channels[c]);
    for (int s = 0; s < kMaxVertexStreams && sameLayout; ++s)
        sameLayout = SameStream(oldStreams[s], m_Streams[s]);
    if (oldData && sameLayout)
    {
        m_Data = static_cast<uint8_t*>(ReallocateWithLabel(oldData, static_cast<size_t>(m_DataSize) + kDataPadding,
                                                           kDataAlignment, kMemVertexData));
        return;
    }
    Allocate();
    if (oldData)
    {
        // Only vertices and channels present in both layouts are copied. The old block is freed
        // after the copy, as it is the source.
        CopyVertexChannels(std::min(vertexCount, oldCount), m_CurrentChannels & oldMask, oldChannels, oldStreams,
                           oldData, m_Channels, m_Streams, m_Data);
        FreeWithLabel(oldData, kMemVertexData);
    }
}

ChannelFormatTable VertexData::GetChannelsLayout() const
{
    // Returned by value, so Transfer can pass the result to UpdateStreams while that function
    // rewrites m_Channels.
    ChannelFormatTable table{};
    for (int c = 0; c < kVertexChannelCount; ++c)
        table.channels[c] = {m_Channels[c].format, m_Channels[c].dimension};
    return table;
}

bool VertexData::ConformsToStreamsLayout(const StreamLayoutTable& layout) const
{
    // A stream may hold fewer channels than the layout allows, but none outside it: a store with
    // channel 1 in stream 1 fails the default layout, whose mask for stream 1 is 0.
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (m_Streams[s].channelMask & ~layout.channelMasks[s])
            return false;
    return true;
}

bool VertexData::ConformsToChannelsLayout(const ChannelFormatTable& layout) const
{
    // Absent channels match any layout.
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (m_Channels[c].dimension != 0 && (m_Channels[c].format != layout.channels[c].format ||
                                             m_Channels[c].dimension != layout.channels[c].dimension))
            return false;
    return true;
}

const uint8_t* VertexData::GetChannelEnd(int channel) const
{
    const ChannelInfo& info = m_Channels[channel];
    if (!info.dimension || !m_Data)
        return nullptr;
    const StreamInfo& stream = m_Streams[info.stream];
    // The position an iterator reaches after m_VertexCount steps, meant as a loop bound. It is not
    // the address just after the channel's last element, because a whole stride is added for the
    // last vertex too.
    return m_Data + stream.offset + info.offset + static_cast<size_t>(m_VertexCount) * stream.stride;
}

bool VertexData::IsLayoutUsable(const char** problem) const
{
    auto fail = [problem](const char* text) {
        if (problem)
            *problem = text;
        return false;
    };
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        const ChannelInfo& info = m_Channels[c];
        if (info.dimension == 0)
            continue;
        if (info.format > kChannelFormatByte || info.dimension > 4)
            return fail("a channel has an unknown format or dimension");
        // The range test comes first, since the stream number indexes m_Streams in the second
        // half.
        if (info.stream >= kMaxVertexStreams || !((m_Streams[info.stream].channelMask >> c) & 1u))
            return fail("a channel is outside its stream");
        // For example, four halves at offset 12 end at 12 + 2 * 4 = 20, so the stride must be at
        // least 20.
        const uint32_t end = info.offset + static_cast<uint32_t>(GetChannelFormatSize(info.format)) * info.dimension;
        if (end > m_Streams[info.stream].stride)
            return fail("a channel is outside its stream");
    }
    // The sum is made in 64 bits so that a large stored vertex count cannot wrap round and pass.
    for (const StreamInfo& stream : m_Streams)
        if (stream.channelMask != 0 &&
            static_cast<uint64_t>(stream.offset) + static_cast<uint64_t>(stream.stride) * m_VertexCount > m_DataSize)
            return fail("the vertex data is shorter than its layout");
    if (m_DataSize > 0 && !m_Data)
        return fail("the vertex data is missing");
    return true;
}

VertexBufferData VertexData::GetBufferData() const
{
    VertexBufferData data;
    std::copy(std::begin(m_Channels), std::end(m_Channels), data.channels);
    std::copy(std::begin(m_Streams), std::end(m_Streams), data.streams);
    // Hands out the address of the store's block, not a copy of it, so the result must not be used
    // after the block is resized or freed.
    data.data = m_Data;
    data.dataSize = static_cast<int32_t>(m_DataSize);
    data.vertexCount = static_cast<int32_t>(m_VertexCount);
    return data;
}

template <class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels", 1);
    transfer.Transfer(m_VertexCount, "m_VertexCount", 1);
    std::vector<StoredChannel> channels;
    std::vector<StoredStream> streams;
    if (!transfer.IsReading())
    {
        for (const ChannelInfo& info : m_Channels)
            channels.push_back({info});
        for (const StreamInfo& info : m_Streams)
            streams.push_back({info});
    }
    transfer.Transfer(channels, "m_Channels", 1);
    transfer.Transfer(streams, "m_Streams", 1);
    if constexpr (TransferFunction::IsReading())
    {
        // A stored array of another length is ignored, and the channels keep the values they had.
        if (channels.size() == kVertexChannelCount)
            for (int c = 0; c < kVertexChannelCount; ++c)
                m_Channels[c] = channels[static_cast<size_t>(c)].info;
        // Only the channel masks are taken from the stored streams. With a wrong stream count they
        // stay 0, which leads to the default layout below.
        StreamLayoutTable layout{};
        if (streams.size() == kMaxVertexStreams)
            for (int s = 0; s < kMaxVertexStreams; ++s)
                layout.channelMasks[s] = streams[static_cast<size_t>(s)].info.channelMask;
        const uint32_t mask = layout.channelMasks[0] | layout.channelMasks[1] | layout.channelMasks[2] |
                              layout.channelMasks[3];
        // Without stream masks, the layout is built from m_CurrentChannels with the default
        // tables. Either way UpdateStreams sets m_DataSize, so it has to run before the bytes are
        // transferred.
        if (mask != 0)
            UpdateStreams(mask, m_VertexCount, layout, GetChannelsLayout());
        else
            UpdateStreams(m_CurrentChannels, m_VertexCount, kDefaultStreamsLayout, kDefaultChannelsLayout);
    }
    // The file's byte count replaces the computed one.
    VertexDataBytes bytes{m_Data, m_DataSize};
    transfer.TransferTypeless(bytes, "m_DataSize", 1);
    transfer.Align();
}

// The template's body is in this source file, so each transfer type used elsewhere needs its
// instantiation here or linking fails.
template void VertexData::Transfer(ReadTransfer&);
template void VertexData::Transfer(WriteTransfer&);
template void VertexData::Transfer(TypeTreeTransfer&);
template void VertexData::Transfer(RemapPPtrsTransfer&);

namespace
{
void CopyChannel(uint32_t vertexCount, const ChannelInfo& from, const StreamInfo& fromStream, const uint8_t* source,
                 const ChannelInfo& to, const StreamInfo& toStream, uint8_t* dest)
{
    const uint8_t* src = source + fromStream.offset + from.offset;
    uint8_t* dst = dest + toStream.offset + to.offset;
    const uint32_t srcStride = fromStream.stride, dstStride = toStream.stride;
    if (from.format == to.format)
    {
        // Equal formats are copied as raw bytes, up to the smaller dimension. If the destination
        // has more components, the extra ones are left as they were.
        const size_t bytes = static_cast<size_t>(GetChannelFormatSize(from.format)) *
                             std::min(from.dimension, to.dimension);
        for (uint32_t v = 0; v < vertexCount; ++v, src += srcStride, dst += dstStride)
            std::memcpy(dst, src, bytes);
        return;
    }
    if (to.format == kChannelFormatFloat && to.dimension <= 4 &&
        (from.format == kChannelFormatHalf || from.format == kChannelFormatByte))
    {
        // Bytes are read unsigned.
        const int n = std::min(from.dimension, to.dimension);
        for (uint32_t v = 0; v < vertexCount; ++v, src += srcStride, dst += dstStride)
        {
            // Components the source lacks become 0, unlike in the raw copy above. A byte maps from
            // 0..255 to -1..1: 0 gives -1, 255 gives 1 and 128 gives about 0.004. The limit of 4
            // on the destination dimension keeps the copy inside this array.
            float out[4] = {0, 0, 0, 0};
            for (int i = 0; i < n; ++i)
            {
                if (from.format == kChannelFormatHalf)
                {
                    uint16_t half;
                    // Copied out bytewise, so the source address need not be aligned for a 16-bit
                    // read.
                    std::memcpy(&half, src + 2 * i, sizeof half);
                    out[i] = blitter::HalfToFloat(half);
                }
                else
                    out[i] = static_cast<float>(src[i]) / 255.0f * 2.0f - 1.0f;
            }
            std::memcpy(dst, out, sizeof(float) * to.dimension);
        }
        return;
    }
    ErrorString("Unsupported conversion of vertex formats");
}
} // namespace

void CopyVertexChannels(uint32_t vertexCount, uint32_t mask, const ChannelInfo* sourceChannels,
                        const StreamInfo* sourceStreams, const uint8_t* source, const ChannelInfo* destChannels,
                        const StreamInfo* destStreams, uint8_t* dest)
{
    // Both layouts must have each channel in the mask, as Resize ensures by passing the
    // intersection. Source and destination must not overlap, because the copies use memcpy.
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!((mask >> c) & 1u))
            continue;
        const ChannelInfo& from = sourceChannels[c];
        const ChannelInfo& to = destChannels[c];
        CopyChannel(vertexCount, from, sourceStreams[from.stream], source, to, destStreams[to.stream], dest);
    }
}

void CalculateVertexNormals(const VertexStrideIterator<Vector3f>& positions, const int32_t* indices,
                            uint32_t vertexCount, uint32_t triangleCount, const VertexStrideIterator<Vector3f>& normals)
{
    auto at = [](const VertexStrideIterator<Vector3f>& channel, uint32_t i) -> Vector3f& {
        return *reinterpret_cast<Vector3f*>(channel.pointer + size_t(channel.stride) * i);
    };
    // Zeroed first because the faces are summed in place; the normals must not share memory with
    // the positions, which are still read below.
    for (uint32_t i = 0; i < vertexCount; ++i)
        at(normals, i) = Vector3f(0, 0, 0);
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        const uint32_t a = static_cast<uint32_t>(indices[3 * t]), b = static_cast<uint32_t>(indices[3 * t + 1]),
                       c = static_cast<uint32_t>(indices[3 * t + 2]);
        // The cast to unsigned lets one test catch negative indices too: -1 becomes 4294967295.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        const Vector3f p0 = at(positions, a);
        // The cross product's length is twice the triangle's area, which gives the weighting:
        // edges (2, 0, 0) and (0, 1, 0) give (0, 0, 2) for an area of 1. Reversing the index order
        // flips the normal.
        const Vector3f face = Cross(at(positions, b) - p0, at(positions, c) - p0);
        at(normals, a) += face;
        at(normals, b) += face;
        at(normals, c) += face;
    }
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        Vector3f& n = at(normals, i);
        const float length = Magnitude(n);
        // Vertices used by no triangle, or whose faces cancel out, keep a zero normal instead of
        // being divided by zero.
        if (length > 0)
            n = n / length;
    }
}
